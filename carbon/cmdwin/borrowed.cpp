// carbon/cmdwin/borrowed.cpp: the windows nexum-carbon still borrows from nexum64 (Review,
// Variables, graphs, the application delegate) reach the Command window through
// nexum64's class names; here those names lead to nexum-carbon's own Command and Results windows.
#include <QKeyEvent>

#include "carbon/app/alerts.h"
#include "carbon/cmdwin/cmdwin.h"
#include "carbon/controls/vlpopup.h"
#include "carbon/menus/menubar.h"
#include "carbon/menus/usermenu.h"
#include "carbon/textwin/results.h"
#include "carbon/toolbar/toolbar.h"
#include "cocoa/app/delegate.h"
#include "cocoa/cmdwin/cmdwin.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"

NXCommandView* NXCommandView::sharedInstance() { return nullptr; }
NXCommandWindowController* NXCommandWindowController::sharedInstance() { return nullptr; }

void NXCommandView::enterCommand(const QString& text, bool submit)
{
    std::string t = text.toUtf8().toStdString();
    replace_text_command_window(t.c_str(), static_cast<int>(t.size()));
    if (submit) edit_enter();
}

void NXCommandView::submitCStringCommand(const char* text) { submitCommand(QString::fromUtf8(text)); }
void NXCommandView::clear() { replace_text_command_window("", 0); }
void NXCommandView::show(bool show) { show_command_window(show ? 1 : 0); }
void NXCommandView::setFocus() { cwindow_setfocus(); }

void NXCommandView::smartInsertString(const QString& text)
{
    std::string t = text.toUtf8().toStdString();
    add_to_cwindow(t.c_str(), reinterpret_cast<void*>(static_cast<intptr_t>(4)));
}

void NXCommandView::commandViewKeyDown(QKeyEvent* e) { carbon::command_window_key(e); }

// The windows of an interactive run: the toolbar, Results, then the Command window key.
void ShowWindows()
{
    if (batchmode) return;
    setupCommandWindow();
    carbon::SetupToolBar();
    carbon::SetupToolBarButtons(&carbon::wdrToolBar);
    carbon::populate_toolbar();
    if (carbon::bToolBar) MyShowWindow(carbon::wdrToolBar.window);
    carbon::show_scrolltxt();
    SetupVLPopupWindow();
    if (carbon::text_window* r = carbon::results_window()) MyShowWindow(r->window());
    select_command_window(1, 1);
    select_text_command_window(32767, 32767);
    carbon::fit_default_layout();
    NXAppDelegate::sharedInstance()->openStartupFile();
    open_launch_documents();
    carbon::SetupMenus();
    carbon::carbon_makenexummenus();
}
