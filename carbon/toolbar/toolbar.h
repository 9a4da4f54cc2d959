// carbon/toolbar/toolbar.h: nexum-carbon's main toolbar window (kind 3): buttons 2-13 over the
// button area 100, the status line (text 0, switch 1) below it, the download progress bar, and
// its placement anchored below the menu bar or floating.
#pragma once

#include "carbon/app/window_info.h"
#include "carbon/toolbar/layout.h"

class QProgressBar;
class QToolButton;
class QWidget;

namespace carbon {

extern window_info wdrToolBar;

// Builds the window from the layout of the icon size in use and places it; the window.
QWidget* SetupToolBar();
void SetupToolBarButtons(window_info* wi);
// Icons, menus and the status text.
void populate_toolbar();
// Places the window; with recreate, builds it again first and shows it after.
void ResetToolBarWindow(bool recreate);
bool IsToolBarVisible();
// The control with a number (0-13, 100), or null.
QWidget* toolbar_control(int id);
void set_status_text(const char* text);
// The progress bar (range 0-40) in its place in the window; the one already shown, if any.
QProgressBar* CreateProgressBar(bool indeterminate);
QProgressBar* toolbar_progress_bar();
// The menu of that id on a button: after a 30-tick press with delay, else at once.
void set_button_menu(QToolButton* button, int menu_id, bool delay);
void set_control_tooltip(QWidget* control, const char* text);
// Shows or hides the status line (the switch, Show/Hide Status Bar).
void set_status_shown(bool shown);
// Shows or hides the window (Show/Hide Toolbar) and anchors or floats it.
void set_toolbar_visible(bool visible);
void set_toolbar_anchored(bool anchored);

}  // namespace carbon
