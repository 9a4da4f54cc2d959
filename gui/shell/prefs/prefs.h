// gui/shell/prefs/prefs.h: nexum64's preferences: the preferences object (defaults, reading and
// saving every front-end setting, named sets, factory defaults) and the Preferences window.
#pragma once

#include <string>

class QFont;
class QMenu;

class NXPreferencesObject {
public:
    // The defaults of the front-end settings, then the stored ones from the open store.
    static void setupDefaults();
    static void readPreferences();
    // Every front-end setting and every window's preferences into the open store; full: also
    // what only an interactive run has (toolbar, Viewer class, Open Recent).
    static void savePreferences(bool full = true);

    // A set: 0, or 1 when the file cannot be written or read as a store (nothing changes then).
    static int savePreferenceFile(const std::string& path);
    static int readPreferenceFile(const std::string& path);

    // Factory defaults of all preferences; the default frames, fonts and colours of every window
    // class (defaults false: each applies its current settings again).
    static void restoreDefaults();
    static void resetWindowsUsingDefaults(bool defaults);

    // The sets listed between the Preferences menu's fixed items.
    static void populatePreferencesMenu();
    static QMenu* preferencesMenu();

    // The menu actions.
    static void openPreferencesAction();
    static void savePreferencesAction();
    static void openPreferencesItemAction(const std::string& title);
    static void restoreDefaultsAction();
    static void restoreDefaultWindowingAction();
};

// The program's default layout of its main windows once the window manager has framed them (the
// one of the first start), which factory defaults lay out again; none until the program sets it.
void set_default_layout(void (*fit)());

// The file of the set NAME, "<folder>NAME.rc" (null folder: the preferences folder), or "" when
// NAME cannot name a set: empty, holding a "/", or longer than the store's file names allow.
std::string prefs_set_path(const char* folder, const char* name);

// The Preferences window on a pane (0 General, 1 Graph, 2 Window, 3 Internet), and on the
// Window pane's tab (0 Results, 1 Viewer, 2 Data Editor, 3 Do-file Editor). Return once closed.
void run_preferences(int pane);
void run_window_preferences(int tab);

// The actions and the Preferences menu of the main menu bar.
void build_preferences_menus();

// Each program's own, for the windows the preferences reach that it has of its own: its dialog
// windows, graph windows and Command window laid out afresh (defaults: at their default frames
// and fonts), the Command window's font that the Window pane edits, and the actions that open
// its Preferences window ("openPreferences:", "windowPreferencesAction:").
void prefs_reset_dialog_windows(bool defaults);
void prefs_reset_graph_windows();
void prefs_reset_command_window(bool defaults);
QFont prefs_command_font();
void prefs_set_command_font(const QFont& f);
void prefs_window_actions();
