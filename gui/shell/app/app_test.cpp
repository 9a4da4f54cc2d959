// Tests of the main toolbar, the application delegate's item rules and its minimize and restore,
// and the add_recentfiles command.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/interp/programs.h"
#include "engine/interp/tokenizer.h"
#include "gui/app.h"
#include "gui/frames.h"
#include "gui/menus.h"
#include "gui/recent.h"
#include "gui/shell/app/controller.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/app/toolbar.h"

TEST(Toolbar, StatusTextAndTheFolder)
{
    NXMainToolbarController* t = NXMainToolbarController::sharedInstance();
    ASSERT_NE(t, nullptr);
    drawstatus("reading file...");
    char got[499];
    getcurstat(got, sizeof got);
    EXPECT_STREQ(got, "reading file...");
    EXPECT_EQ(t->pathField()->text(), QStringLiteral("reading file..."));

    drawstatus(nullptr);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    EXPECT_EQ(t->pathField()->text().toStdString(), std::string(cwd) + "/");
    getcurstat(got, sizeof got);
    EXPECT_STREQ(got, "reading file...");
}

TEST(Toolbar, ProgressShownOnceKeepsItsKind)
{
    NXMainToolbarController* t = NXMainToolbarController::sharedInstance();
    t->hideProgress();
    show_progress(0);
    EXPECT_FALSE(t->progressIndicator()->isHidden());
    EXPECT_TRUE(t->pathField()->isHidden());
    EXPECT_EQ(t->progressIndicator()->maximum(), 40);
    show_progress(1);   // already shown: stays determinate
    EXPECT_EQ(t->progressIndicator()->maximum(), 40);
    set_progress_value(20);
    EXPECT_EQ(t->progressIndicator()->value(), 20);
    hide_progress();
    EXPECT_TRUE(t->progressIndicator()->isHidden());
    EXPECT_FALSE(t->pathField()->isHidden());
}

TEST(Toolbar, StatusRowHidesAndShowsWithTheTopEdgeKept)
{
    NXMainToolbarController* t = NXMainToolbarController::sharedInstance();
    setupMainToolbar();
    t->show();
    QApplication::processEvents();
    t->storeFrame();   // the frame as shown, as the start-up layout takes it
    // The content's 55 and 34 points, in pixels of the screen.
    ASSERT_EQ(t->height(), pt_to_px(55));
    double top = t->location()[1] + t->location()[3];
    t->disclosure()->click();
    EXPECT_EQ(t->height(), pt_to_px(34));
    EXPECT_EQ(gPrefs.status, 0);
    EXPECT_EQ(t->location()[1] + t->location()[3], top);
    t->disclosure()->click();
    EXPECT_EQ(t->height(), pt_to_px(55));
    EXPECT_EQ(t->location()[1] + t->location()[3], top);
    t->hide();
}

TEST(Toolbar, ZoomedWindowsEndBelowTheToolbarAcrossTheirCorner)
{
    NXMainToolbarController* t = NXMainToolbarController::sharedInstance();
    t->show();
    t->move(0, 22);
    QApplication::processEvents();
    const QRect tb = t->frameGeometry();
    const QRect vis(0, 22, 1000, 700);
    const QRect z = NXWindowController::standardFrameFor(vis);
    EXPECT_EQ(z.top(), tb.top() + tb.height());   // right below the toolbar
    EXPECT_EQ(z.bottom(), vis.bottom());          // the bottom edge stays
    EXPECT_EQ(z.left(), vis.left());
    EXPECT_EQ(z.width(), vis.width());
    // Clear of the frame's top-left strip: the default frame as it is.
    const QRect lower(0, tb.top() + tb.height() + 40, 1000, 500);
    EXPECT_EQ(NXWindowController::standardFrameFor(lower), lower);
    t->hide();
    EXPECT_EQ(NXWindowController::standardFrameFor(vis), vis);
}

TEST(Toolbar, ButtonsAreEnabledByTag)
{
    NXMainToolbarController* t = NXMainToolbarController::sharedInstance();
    enable_toolbar_button(7, 0);
    EXPECT_FALSE(t->button(7)->isEnabled());
    enable_toolbar_button(7, 1);
    EXPECT_TRUE(t->button(7)->isEnabled());
    enable_toolbar_button(13, 0);   // no such button: nothing
}

TEST(About, ThreeVersionLines)
{
    QStringList lines = about_version_text().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Nexum ")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Qt ")));
}

TEST(Toolbar, BreakButtonSetsTheBreakFlags)
{
    NXMainToolbarController* t = NXMainToolbarController::sharedInstance();
    stopflag = 0;
    altstopflag = 0;
    t->button(12)->click();
    EXPECT_EQ(stopflag, stopflag_val);
    EXPECT_EQ(altstopflag, altstopflag_val);
    stopflag = 0;
    altstopflag = 0;
}

TEST(Delegate, ItemsAreValidatedByTheDataAndTheEditors)
{
    NXAppDelegate* d = NXAppDelegate::sharedInstance();
    struct {
        int sstate, updata, nvar;
        const char* action;
        bool enabled;
    } cases[] = {
        {0, 0, 0, "openDocument:", true},     {1, 0, 0, "openDocument:", false},
        {3, 0, 0, "openDocument:", false},    {1, 0, 0, "quitNexum:", true},
        {1, 0, 0, "aboutNexum:", true},       {0, 0, 2, "saveDocument:", false},
        {0, 1, 2, "saveDocument:", true},     {0, 1, 0, "saveDocument:", false},
        {1, 1, 2, "saveDocument:", false},    {0, 0, 2, "saveDocumentAs:", true},
        {0, 0, 0, "saveDocumentAs:", false},  {0, 0, 0, "printDocument:", false},
    };
    int saved_sstate = sstate, saved_updata = updata, saved_nvar = nvar;
    for (const auto& c : cases) {
        sstate = c.sstate;
        updata = c.updata;
        nvar = c.nvar;
        QString title;
        EXPECT_EQ(d->validate(c.action, &title), c.enabled) << c.action << " sstate " << c.sstate;
        if (std::string(c.action) == "saveDocument:") {
            EXPECT_EQ(title, QStringLiteral("Save..."));
        }
    }
    sstate = saved_sstate;
    updata = saved_updata;
    nvar = saved_nvar;
}

TEST(Delegate, AddRecentFilesCommandReadsTheNameAndTheLevel)
{
    QMenu* m = recent_files_menu();
    clear_recentfiles(m);
    struct {
        const char* line;
        int program_level, rc;
    } cases[] = {
        {"\"/d/a b.dta\"", 0, 0},
        {"/d/c.dta, rlevel(1)", 1, 0},
        {"/d/d.dta", 1, 0},   // level 0 inside a program: not taken
        {"/d/e.dta, rlevel(x)", 0, 198},
        {"/d/f.dta, other(1)", 0, 101},
    };
    for (const auto& c : cases) {
        char line[200];
        std::snprintf(line, sizeof line, "%s", c.line);
        settok(line);
        nexum_level = c.program_level;
        EXPECT_EQ(add_recentfiles_cmd(), c.rc) << c.line;
    }
    nexum_level = 0;
    ASSERT_EQ(recent_count(m), 2);
    EXPECT_EQ(m->actions()[0]->text(), QStringLiteral("/d/c.dta"));
    EXPECT_EQ(m->actions()[1]->text(), QStringLiteral("/d/a b.dta"));
    clear_recentfiles(m);
}

TEST(Delegate, EditorsDisableTheToolbarsCommandButtons)
{
    NXMainToolbarController* t = NXMainToolbarController::sharedInstance();
    struct {
        bool editor;
        std::vector<int> off;
    } cases[] = {{true, {1, 2, 4, 12}}, {false, {1, 2, 4, 9, 10, 12}}};
    // The run-time menus follow too.
    const char* const menus[] = {"Data", "Graphics", "Statistics", "User"};
    for (const auto& c : cases) {
        makeModal(true, c.editor);
        for (int tag = 1; tag <= 10; ++tag) {
            bool off = std::find(c.off.begin(), c.off.end(), tag) != c.off.end();
            EXPECT_EQ(t->button(tag)->isEnabled(), !off) << tag;
        }
        for (const char* m : menus) EXPECT_FALSE(main_menu(QString::fromLatin1(m))->isEnabled()) << m;
        makeModal(false, c.editor);
        for (int tag : c.off) EXPECT_TRUE(t->button(tag)->isEnabled()) << tag;
        for (const char* m : menus) EXPECT_TRUE(main_menu(QString::fromLatin1(m))->isEnabled()) << m;
    }
}

TEST(Toolbar, ItemsFindTheirIconsAndFollowTheirRule)
{
    struct {
        const char* icon;
        int size;
        bool has_icon;
        int width;
    } cases[] = {{"graph", 0, true, 24}, {"graph", 2, true, 16}, {"no_such_icon", 0, false, 0}};
    for (const auto& c : cases) {
        NXToolbarItem item(QStringLiteral("Graph"), c.icon, c.size, QStringLiteral("Show the graph"));
        EXPECT_EQ(item.text(), QStringLiteral("Graph"));
        EXPECT_EQ(!item.icon().isNull(), c.has_icon) << c.icon;
        if (c.has_icon) {
            EXPECT_EQ(item.icon().availableSizes().front().width(), c.width);
        }
    }
    NXToolbarItem item(QStringLiteral("Print"), "print", 0, QString());
    bool allowed = false;
    item.setValidator([&](NXToolbarItem*) { return allowed; });
    item.validate();
    EXPECT_FALSE(item.isEnabled());
    allowed = true;
    item.validate();
    EXPECT_TRUE(item.isEnabled());
}

TEST(Delegate, MinimizeAndRestoreGiveBackTheWindowsThatWereShown)
{
    QWidget shown, minimized, closed;
    shown.show();
    minimized.show();
    minimized.showMinimized();
    ASSERT_FALSE(application_is_hidden());
    set_application_hidden(true);
    EXPECT_TRUE(application_is_hidden());
    EXPECT_TRUE(shown.isMinimized());
    EXPECT_FALSE(closed.isVisible());
    set_application_hidden(false);
    EXPECT_FALSE(application_is_hidden());
    EXPECT_FALSE(shown.isMinimized());
    // A window the user had minimized before stays so; one never shown is not shown.
    EXPECT_TRUE(minimized.isMinimized());
    EXPECT_FALSE(closed.isVisible());
}
