// gui/shell/cmdwin/usermenu.h: the menus filled at run time (Data, Graphics, Statistics, User and
// File > Import / Export) from nexum10.mnu and by `window menu`, their items and what choosing one
// does (a command run silently, XEQ built-ins, DB dialogs, CHECK marks bound to a global macro).
#pragma once

#include <QAction>

class QMenu;

class NXUserMenuItem : public QAction {
public:
    NXUserMenuItem(const char* title, const char* action, const char* name, QObject* parent);
    const char* name() const { return name_; }
    const char* actionText() const { return action_; }
    void handleUserMenu();
    void handleCheck();

private:
    void handleXEQ();
    void handleDB();
    char action_[504] = "";
    char name_[80] = "";
};

class NXUserMenuController {
public:
    // Makes User > Data, Graphics, Statistics and File > Import, Export (once).
    static void setup();
    // A menu-file tag at the top level: nxData ... nxExport; null for others.
    static QMenu* menuForTag(const char* tag);
    // nxUser and its three submenus by tag, any other name searched in the User menu.
    static QMenu* searchUsermenuWithCString(const char* name);
    static QMenu* menuWithCString(QMenu* menu, const char* name);
    static void clearMenu(QMenu* menu);
    static void clearUserMenu();
    // While an editor holds the interface the run-time menus are disabled.
    static void disableMenus(bool disable);
};

// The builder the menu-file reader uses (gui/mnufile.h).
void* addmenu(const char* label, const char* tag, void* parent);
int additem(const char* label, const char* action, void* menu);
// `window menu` on these user menus, which nexum64's nxcreatemenu answers with.
int shell_window_menu();
NXUserMenuItem* macadditem(const char* label, const char* name, const char* action, QMenu* menu);
// Registers the builder and reads nexum10.mnu (once, in an interactive run).
void build_user_menus();
