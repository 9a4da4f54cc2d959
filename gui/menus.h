// gui/menus.h: the one main menu bar, built in code. Each item sends an action along the action
// chain (gui/actions.h); every menu validates its items before it shows and each item again
// before it is chosen. Later windows add their items by menu title.
#pragma once

#include <string>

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
QMenu* main_menu(const QString& title);
QAction* add_menu_item(const QString& menu, const QString& title, const std::string& action, int tag = 0,
                       const QKeySequence& key = QKeySequence());
// Validates every item of the menu (enabled state and title) as before it shows.
void validate_menu(QMenu* menu);
// The menu or item at a path of titles separated by ">" (mnemonic marks ignored), or null.
QAction* menu_item_at(const std::string& path);
QMenu* menu_at(const std::string& path);
// A key that only modifies others (Shift, Control, Alt, Meta, AltGr, the lock keys): pressed alone
// it starts a combination, so a window that hands typing on to another keeps it.
bool is_modifier_key(int key);
