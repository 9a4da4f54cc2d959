// gui/shell/app/menus.cpp: nexum64's items of the main menu bar and the application's own actions.
// The windows that come later add theirs.
#include <QKeySequence>
#include <QMenu>

#include "gui/actions.h"
#include "gui/menus.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/textwin/textwin.h"
#include "gui/shell/textwin/viewer.h"

#include "gui/shell/app/menudelegates.h"
#include "gui/shell/cmdwin/usermenu.h"

void selectResultsWindow();
void build_delegate_menus();

void build_main_menus()
{
    static bool built = false;
    if (built) return;
    built = true;
    register_action(nullptr, "selectResultsWindow:", {[](int) { selectResultsWindow(); }, nullptr});
    register_action(nullptr, "selectCommandWindow:", {[](int) { NXCommandView::show(true); }, nullptr});
    add_menu_item("Nexum", "Quit Nexum", "quitNexum:", 0, QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The Command-key equivalents are Control keys here. Undo and Redo go to the window in front:
    // a Do-file Editor's text, the graph editor.
    add_menu_item("Edit", "&Undo", "undo:", 0, QKeySequence(Qt::CTRL | Qt::Key_Z));
    add_menu_item("Edit", "&Redo", "redo:", 0, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    main_menu("Edit")->addSeparator();
    add_menu_item("Edit", "Cu&t", "cut:", 0, QKeySequence(Qt::CTRL | Qt::Key_X));
    add_menu_item("Edit", "&Copy", "copy:", 0, QKeySequence(Qt::CTRL | Qt::Key_C));
    add_menu_item("Edit", "Copy Table", "copyTable:");
    add_menu_item("Edit", "Copy as HTML", "copyAsHTML:");
    add_menu_item("Edit", "&Paste", "paste:", 0, QKeySequence(Qt::CTRL | Qt::Key_V));
    main_menu("Edit")->addSeparator();
    add_menu_item("Edit", "Select &All", "selectAll:", 0, QKeySequence(Qt::CTRL | Qt::Key_A));
    add_menu_item("Window", "Command", "showCommand:", 0, QKeySequence(Qt::CTRL | Qt::Key_1));
    add_menu_item("Window", "Results", "showResults:", 0, QKeySequence(Qt::CTRL | Qt::Key_2));
    main_menu("Window")->addSeparator();
    // The window in front to its standard frame (a graph window at its graph's shape); enabled
    // for the windows that zoom.
    add_menu_item("Window", "Zoom", "performZoom:");
    add_menu_item("Window", "Make Text Bigger", "makeTextBiggerAction:", 0, QKeySequence(Qt::CTRL | Qt::Key_Plus));
    add_menu_item("Window", "Make Text Smaller", "makeTextSmallerAction:", 0, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    NXUserMenuController::setup();
    build_delegate_menus();
    build_menu_delegates();
    setup_viewer_frontend();
}
