// carbon/app/dialogs.cpp: stand-ins for the Carbon dialogs' entry points until their dialogs land.
#include "carbon/app/carbon.h"

int prefdlg() { return 0; }
int showwindowpref() { return 0; }
