// dialogs/dialogs_state.cpp: definitions of the dialog-box language's globals.
#include "dialogs/dialogs_state.h"

#include "engine/base/build.h"

dialog_table curdialogs;
int dialog_table::stride() { return older_build() ? 37 : 33; }
int ndlgs = 0;
int dlg_lastpos[4] = {0, 0, 0, 0};
int nexum_maxdb = 50;
bool dlg_newer_alerted = false;
