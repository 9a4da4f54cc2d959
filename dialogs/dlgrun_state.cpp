// dialogs/dlgrun_state.cpp: the running dialogs' globals.
#include "dialogs/dlgrun_internal.h"

int scriptdepth = 0;
std::string pgm_reason;
dlg_point cascade_point{0, 0};
dlg_point last_point{0, 0};
