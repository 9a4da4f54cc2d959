// gui/menus.h: the one main menu bar, built in code. Each item sends an action along the action
// chain (gui/actions.h); every menu validates its items before it shows and each item again
// before it is chosen. Later windows add their items by menu title.
#pragma once

#include <string>
#include <vector>

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The bar with Nexum, File, Edit, Data, Graphics, Statistics, User, Tools, Window and Help. It
// holds the application's menus and is never shown itself: each window a person works in shows
// a copy of it (window_menu_bar).
QMenuBar* main_menu_bar();
// The menu bar of a window: the main bar's menus, the same objects in the same order, kept so as
// the main bar gains, loses or reorders menus. The window places it (a layout's menu bar, a main
// window's). Made once per window.
QMenuBar* window_menu_bar(QWidget* window);
// Gives a window its copy of the bar at its top: a main window's menu bar, else its layout's.
void give_menu_bar(QWidget* window);
// While `holder` (the Results window) is hidden, `stand_in` (the Command window) shows the bar at
// its top, growing by its height with its top edge kept; shown again, the holder takes it back.
void menu_bar_stand_in(QWidget* holder, QWidget* stand_in);
// The bar whose menus the keys of `window` open (Alt with a menu's letter, F10) while the window
// shows no bar of its own (the Command window's is the Results window's). A stand-in's lender is
// its holder.
void menu_bar_lender(QWidget* window, QWidget* lender);
// The window a window borrows its bar from (the Command window's Results window), or null.
QWidget* menu_bar_lender_of(const QWidget* window);
// A menu of the main bar that shows only in the bars of windows of one kind (a graph window's
// Graph and Object menus); a window names its kind with show_window_menus.
void set_window_menu(QMenu* menu, const char* kind);
void show_window_menus(QWidget* window, const char* kind);
// Each title of the list with a mnemonic ("&" before its letter), unique within the list: a mark
// already given keeps its letter while no earlier title holds it; the others take the first free
// letter that starts a word, else the first free letter or digit. A title without a free letter
// stays unmarked. The menus of the bar mark their items so as they show, the bar its menus as
// they are added; lists of names (an item with the property nx_no_mnemonic) keep their titles.
std::vector<QString> mnemonic_titles(const std::vector<QString>& titles);
void mark_menu(QMenu* menu);
// A title as it shows, without its marks.
QString menu_title_unmarked(const QString& title);
QMenu* main_menu(const QString& title);
QAction* add_menu_item(const QString& menu, const QString& title, const std::string& action, int tag = 0,
                       const QKeySequence& key = QKeySequence());
// The bar's item with that key equivalent, or null. Each window's copy of the bar holds it, so a
// window gives none of its own actions that key: a key has one owner in a window.
QAction* menu_item_with_key(const QKeySequence& key);
// Validates every item of the menu (enabled state and title) as before it shows.
void validate_menu(QMenu* menu);
// A submenu of the menu with nothing to choose (File > Import while no menu file fills it) shows
// disabled, as the desktop shows one; it is enabled again once it has an item. validate_menu does
// it; a rule that sets a submenu's state after that calls it again.
void disable_empty_submenus(QMenu* menu);
// The menu or item at a path of titles separated by ">" (mnemonic marks ignored), or null.
QAction* menu_item_at(const std::string& path);
QMenu* menu_at(const std::string& path);
// A key that only modifies others (Shift, Control, Alt, Meta, AltGr, the lock keys): pressed alone
// it starts a combination, so a window that hands typing on to another keeps it.
bool is_modifier_key(int key);
