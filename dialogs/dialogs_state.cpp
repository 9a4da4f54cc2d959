// dialogs/dialogs_state.cpp: definitions of the dialog-box language's globals.
#include "dialogs/dialogs_state.h"

char curdialogs[dlg_maxtable][33];
int ndlgs = 0;
int dlg_lastpos[4] = {0, 0, 0, 0};
