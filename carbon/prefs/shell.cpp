// carbon/prefs/shell.cpp: the shared preferences object leaves this program's dialog, graph and
// Command windows, and its Preferences dialog, to this program's own preferences.
#include <QFont>

#include "gui/shell/app/controller.h"
#include "gui/shell/prefs/prefs.h"

void prefs_reset_dialog_windows(bool) {}
void prefs_reset_graph_windows() {}
void prefs_reset_command_window(bool) {}

// The Window pane does not edit this program's Command window font.
QFont prefs_command_font() { return NXWindowController::defaultFixedFont(); }
void prefs_set_command_font(const QFont&) {}

void prefs_window_actions() {}
