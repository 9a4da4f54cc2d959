// carbon/app/dialogs.cpp: stand-ins for the Carbon dialogs' entry points until their dialogs land.
#include "carbon/app/carbon.h"

int focus_dialog() { return 0; }
int labeldefine_dlg() { return 0; }
int notes_dlg_wrk() { return 0; }
