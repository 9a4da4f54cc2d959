// carbon/menus/menubar.h: nexum-carbon's menu bar. Every menu has its fixed id and every item a
// four-character command id, which is also the name of its action on gui's action chain, so a
// window answers the commands it supports and the application's defaults answer the rest.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace carbon {

// Menu ids.
enum : int {
    mFile = 1, mEdit = 2, mPrefs = 3, mTools = 4, mData = 5, mGraphics = 6, mStatistics = 7, mUser = 8,
    mWindow = 9, mFind = 10, mFontSize = 11, mLog = 12, mImport = 13, mExport = 14, mToolbar = 15,
    mViewers = 16, mGraphs = 17, mRecent = 18, mRecentDo = 19, mDoFileWindows = 20, mPrint = 21,
    mPrintPopup = 22, mPrefSets = 23, mLogPopup = 1007
};

// The menu with an id, or null when none is registered under it.
QMenu* menu_by_id(int id);
// A submenu that validates its items before it shows.
QMenu* new_menu(const QString& title, QWidget* parent = nullptr);
// Appends an item whose choice sends the command id along the action chain.
QAction* add_command(QMenu* menu, const QString& title, const std::string& id, int tag = 0,
                     const QKeySequence& key = QKeySequence());
// The first item carrying the command id in the bar and the registered menus, or null.
QAction* item_with_command(const std::string& id);

// The Print submenu and pop-up: three fixed items, then each source's windows (title, print).
using print_source = std::function<std::vector<std::pair<QString, std::function<void()>>>()>;
void add_print_source(print_source source);
void update_print_menu(QMenu* menu);

// Builds the bar (once) and registers the application's command handlers.
void MenuBarInit();
// A batch run: every menu disabled but Tools, whose only enabled item is Break.
void setupmenusforbatchmode();
// The start-up state that depends on the loaded preferences (the proxy port).
void SetupMenus();
// As if the command's item had been chosen: 0 when it ran, 1 when no item carries it, 700 when
// the command is disabled.
int send_commandid(const std::string& id);

// Places the line in the Command window and submits it. Unlike MyEnterCommand it handles no
// events in between, so that nothing queued (a script's next line) can run before it.
void enter_command(const std::string& line);

// New Viewer: a new Viewer showing the Viewer's own help, its look-up field shown.
void HandleViewerChoice();

// The log menus' refusals and commands; the begin dialog's log command.
void HandleLogChoice(const std::string& id);
// The toolbar: its icon size (64 or 256) and the status text of a working directory.
void set_toolbar_icon_size(int size);
std::string status_of_directory(const std::string& cwd);

// The toolbar's log button: begin a log, or the options of the open one.
void HandleLogButton();
int logex_dialog();

// The translate dialog and the command it builds.
int translate_dialog(std::string* input, std::string* output, bool* replace);
void get_translate_command();

// The preference-set menu's choices and its contents.
void pop_load_preferences(QMenu* menu);
void load_preferences_item(const QString& text, const std::string& id);
int save_preferences();
void load_preferences();
int readin_preferences(const std::string& dir, const std::string& file);
// Splits a path into folder (kept in *path, ending in "/") and name; 0, or 1 when it ends in "/"
// or has no "/".
int parse_pref_path(std::string* path, std::string* name);

// The File menu's commands.
void MyOpenFile();
void DoFile();
// A chosen file as a command (word empty: by its extension); 0 to go on with more files, 1 to stop.
int MyOutputFilename(const std::string& path, const std::string& word, const std::string& suffix);
// The Save As dialog for the dataset (current: its file name); 1 when a save was entered.
int save_as_dialog(const std::string& current);
// Kind 0 data, 1 do-file, 2 graph (null name: answers 3): 1 save, 3 don't save, 2 cancel. A
// document's name (its window's title) is said in the alert.
int AskSaveChanges(int kind, const char* graph_name, const QString& document = QString());

}  // namespace carbon
