// gui/shell/app/menudelegates.h: the Window, Log, Tools and File menus and the Print submenu. Most
// items end in a command submitted through the Command window, so it is echoed, reviewed and run
// like a typed one; every item is disabled while an editor holds the interface unless said.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

class QMenu;

// Submits "PREFIX "PATH"SUFFIX" (the path quoted); without a prefix opens the file by its kind.
// False when the path cannot be put into a command line.
bool outputFilename(const std::string& path, const char* prefix, const char* suffix);

class NXFileMenuDelegate {
public:
    // An open panel (types: extensions; empty for any file); each chosen file through
    // outputFilename with the prefix, or opened by its kind without one.
    static void openAndOutputFilename(const QString& title, const QString& prompt, const QStringList& types,
                                      const char* prefix);
    // Save or Save As of the dataset (asks to overwrite, the "Save Data" panel): true when a
    // save command was submitted.
    static bool saveAndOutputFilename(bool saveAs);
};

// ---- window lists in the Window menu ---------------------------------------------------------------
// A list submenu of the Window menu (Graph, and later others) has three fixed items. The first
// entry puts a separator at index 2 and the entries go between it and the last fixed item; the
// last entry to go takes the separator with it. An entry is keyed by its owner (any pointer) and
// brings its window forward when chosen.
QMenu* window_list_menu(const QString& title);
void window_menu_set_entry(QMenu* menu, const void* key, const QString& title, std::function<void()> focus);
void window_menu_remove_entry(QMenu* menu, const void* key);
QStringList window_menu_titles(QMenu* menu);

// ---- the Print submenu -----------------------------------------------------------------------------
// Rebuilt each time it opens: its three fixed items, then for each source in order (0 Viewers,
// 1 graph windows, 2 Do-file Editor documents) a separator and one item per window.
struct print_entry {
    QString title;
    std::function<void()> print;
};
void print_menu_add_source(int order, std::function<std::vector<print_entry>()> list);

// The log items (Begin, Append, Close, Suspend, Resume) into a menu: the File menu's Log submenu
// and the toolbar's log button.
void add_log_items(QMenu* menu);
// The graph editor's current tool gets the check mark in the Tools menu.
void setSelectedGEMenuItemWithTag(int tag);

// The Data Editor's window forward (Window > Data Editor while it is open); a stand-in in
// app/pending.cpp until that window lands.
void show_edit(int front);

// Builds the menus and registers their actions (once).
void build_menu_delegates();
