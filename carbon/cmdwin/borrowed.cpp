// carbon/cmdwin/borrowed.cpp: the shared windows of gui/shell (Review, Variables, the
// application delegate) reach the Command window through the class names of
// gui/shell/cmdwin/cmdwin.h; here those names lead to nexum-carbon's own Command and Results windows.
#include <QKeyEvent>

#include "carbon/app/alerts.h"
#include "carbon/cmdwin/cmdwin.h"
#include "carbon/controls/vlpopup.h"
#include "carbon/menus/menubar.h"
#include "carbon/menus/usermenu.h"
#include "carbon/textwin/results.h"
#include "carbon/toolbar/toolbar.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "gui/frontend.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/recovery.h"

NXCommandView* NXCommandView::sharedInstance() { return nullptr; }
NXCommandWindowController* NXCommandWindowController::sharedInstance() { return nullptr; }

void NXCommandView::enterCommand(const QString& text, bool submit)
{
    std::string t = text.toUtf8().toStdString();
    replace_text_command_window(t.c_str(), static_cast<int>(t.size()));
    if (submit) edit_enter();
}

void command_window_enter(const std::string& line)
{
    replace_text_command_window(line.c_str(), static_cast<int>(line.size()));
    edit_enter();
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
    offer_kept_texts();
}
