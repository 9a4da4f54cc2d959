// dialogs/cocoa/layout.cpp: nexum64 keeps the engine's window layout and placement, and moves a
// control without resizing it. It has no programmable dialog: `window` gains no subcommand.
#include "engine/base/frontend.h"

int fe_dlg_layout(int, int, int, const bool*, nx_dlg_layout*) { return 0; }
int fe_dlg_place(void*, void*) { return 0; }
void nx_ctl_setposition_real(void* control, int x, int y, int, int) { nx_ctl_set_origin(control, x, y); }
int fe_window_subcmd(const char*, int*) { return 0; }
