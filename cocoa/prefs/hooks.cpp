// cocoa/prefs/hooks.cpp: the preferences reach nexum64's own dialog, graph and Command windows,
// and its Preferences window is the shared one.
#include <QFont>

#include "dialogs/cocoa/views.h"
#include "gui/actions.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/graph/graphwin.h"
#include "gui/shell/prefs/prefs.h"

void prefs_reset_dialog_windows(bool defaults) { NXDialogWindowController::resetUsingDefaults(defaults); }

// Graph windows are laid out afresh either way.
void prefs_reset_graph_windows() { NXGraphWindowController::resetUsingDefaults(); }

void prefs_reset_command_window(bool defaults) { NXCommandWindowController::resetUsingDefaults(defaults); }

QFont prefs_command_font() { return NXCommandWindowController::fontInstance(); }

void prefs_set_command_font(const QFont& f) { NXCommandWindowController::setFontInstance(f); }

void prefs_window_actions()
{
    register_action(nullptr, "openPreferences:", {[](int tag) { run_preferences(tag >= 0 && tag <= 3 ? tag : 0); }, nullptr});
    register_action(nullptr, "windowPreferencesAction:", {[](int tag) { run_window_preferences(tag); }, nullptr});
}
