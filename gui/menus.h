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

// The bar with Nexum, File, Edit, Data, Graphics, Statistics, User, Tools, Window and Help.
QMenuBar* main_menu_bar();
QMenu* main_menu(const QString& title);
QAction* add_menu_item(const QString& menu, const QString& title, const std::string& action, int tag = 0,
                       const QKeySequence& key = QKeySequence());
// Validates every item of the menu (enabled state and title) as before it shows.
void validate_menu(QMenu* menu);
// The menu or item at a path of titles separated by ">" (mnemonic marks ignored), or null.
QAction* menu_item_at(const std::string& path);
QMenu* menu_at(const std::string& path);
