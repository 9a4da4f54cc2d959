// dialogs/cocoa/dialogs_cocoa.h: what the rest of the windowed front end asks of the dialog windows.
#pragma once

// Every open dialog window disabled (while an editor holds the interface) or enabled again.
void dialog_windows_set_enabled(bool on);
// The sheets up on the shown dialog windows (child dialogs, the expression builder) are closed.
void dialog_close_sheets();
