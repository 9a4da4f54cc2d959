// carbon/toolbar/toolbar_test.cpp: the toolbar's layouts, its placement, the window's controls,
// menus on buttons and the progress bar.
#include <gtest/gtest.h>

#include <string>

#include <QMenu>
#include <QProgressBar>
#include <QToolButton>

#include "carbon/app/prefs.h"
#include "carbon/menus/menubar.h"
#include "carbon/toolbar/toolbar.h"
#include "engine/base/frontend.h"
#include "gui/toolwidgets.h"

namespace {

using namespace carbon;

TEST(CarbonToolbarLayout, BothSizesKeepTheStatusLineBelowTheButtons)
{
    for (int size : {64, 256}) {
        toolbar_layout l = layout_for_icon_size(size);
        EXPECT_EQ(l.minimumWidth, l.controls[tb_last_button].right) << size;
        EXPECT_EQ(l.statusHeight, l.height - l.area.bottom + 1) << size;
        // Buttons left to right, inside the area; the progress bar fits the narrowest window.
        for (int id = tb_first_button; id <= tb_last_button; ++id) {
            const qdrect& b = l.controls[id];
            EXPECT_GE(b.top, l.area.top);
            EXPECT_LE(b.bottom, l.area.bottom);
            if (id > tb_first_button) { EXPECT_GT(b.left, l.controls[id - 1].right - 1) << id; }
        }
        EXPECT_GE(l.controls[tb_status].top, l.area.bottom);
        EXPECT_LE(progress_bar_rect.right, l.minimumWidth);
        EXPECT_LE(progress_bar_rect.bottom, l.height);
    }
    EXPECT_GT(layout_for_icon_size(256).minimumWidth, layout_for_icon_size(64).minimumWidth);
}

TEST(CarbonToolbarLayout, AnchoredAndFloatingPlacement)
{
    const toolbar_layout l = layout_for_icon_size(256);
    const qdrect screen{0, 0, 768, 1024};
    const int h = l.height, shorter = l.height - l.statusHeight;
    struct row {
        bool anchored, status;
        qdrect saved, want;
    } rows[] = {
        // Anchored: the whole width below the menu bar, wherever it was saved.
        {true, true, {300, 200, 357, 600}, {22, 0, 22 + h, 1024}},
        {true, false, {300, 200, 357, 600}, {22, 0, 22 + shorter, 1024}},
        // Floating: the saved corner at the minimum width.
        {false, true, {100, 50, 0, 0}, {100, 50, 100 + h, 50 + l.minimumWidth}},
        {false, false, {100, 50, 0, 0}, {100, 50, 100 + shorter, 50 + l.minimumWidth}},
        // Back onto the screen: off the right and bottom edges, above the menu bar.
        {false, true, {760, 1000, 0, 0}, {768 - h, 1024 - l.minimumWidth, 768, 1024}},
        {false, true, {-40, -90, 0, 0}, {22, 0, 22 + h, l.minimumWidth}},
    };
    for (const row& r : rows) {
        qdrect got = toolbar_content_rect(l, r.anchored, r.status, r.saved, screen, 22);
        EXPECT_EQ(got, r.want) << r.anchored << r.status << " " << got.top << "," << got.left << "," << got.bottom
                               << "," << got.right;
    }
    // A screen narrower than the window makes it narrower.
    qdrect narrow = toolbar_content_rect(l, false, true, {0, 0, 0, 0}, {0, 0, 600, 300}, 22);
    EXPECT_EQ(narrow.width(), 300);
}

class CarbonToolbarWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        MenuBarInit();
        saved_size = gPrefs.toolbarIconSize;
        gPrefs.toolbarIconSize = 256;
        SetupToolBar();
        SetupToolBarButtons(&wdrToolBar);
        populate_toolbar();
    }
    void TearDown() override
    {
        hide_progress();
        MyDisposeWindow(&wdrToolBar);
        gPrefs.toolbarIconSize = saved_size;
    }
    int saved_size = 256;
};

TEST_F(CarbonToolbarWindow, ButtonsCarryTheirMenusAfterAHoldOrAtOnce)
{
    struct row {
        int id, menu;
        double delay;
    } rows[] = {{2, mRecent, 0.5}, {4, mPrintPopup, 0.5}, {5, mLogPopup, 0}, {6, mViewers, 0.5},
                {8, mGraphs, 0.5}, {9, mDoFileWindows, 0.5}};
    for (const row& r : rows) {
        auto* b = dynamic_cast<NXMenuButton*>(toolbar_control(r.id));
        ASSERT_TRUE(b) << r.id;
        EXPECT_EQ(static_cast<QObject*>(b->buttonMenu()), static_cast<QObject*>(menu_by_id(r.menu))) << r.id;
        EXPECT_DOUBLE_EQ(b->delay(), r.delay) << r.id;
    }
    for (int id : {3, 7, 10, 11, 12, 13}) EXPECT_FALSE(dynamic_cast<NXMenuButton*>(toolbar_control(id))->buttonMenu()) << id;
    // The graph and more buttons start deactivated; the engine's tags count from Open.
    EXPECT_FALSE(toolbar_control(8)->isEnabled());
    EXPECT_FALSE(toolbar_control(12)->isEnabled());
    enable_toolbar_button(7, 1);
    EXPECT_TRUE(toolbar_control(8)->isEnabled());
    enable_toolbar_button(13, 1);   // no such button: nothing
    EXPECT_EQ(wdrToolBar.kind, wk_toolbar);
    EXPECT_EQ(toolbarHeight, layout_for_icon_size(256).height);
}

TEST_F(CarbonToolbarWindow, StatusTextAndProgressBar)
{
    drawstatus("Percent complete: 10");
    char out[64];
    getcurstat(out, sizeof out);
    EXPECT_STREQ(out, "Percent complete: 10");
    // The working directory is shown without becoming the kept text.
    drawstatus(nullptr);
    getcurstat(out, sizeof out);
    EXPECT_STREQ(out, "Percent complete: 10");
    getcurstat(out, 5);
    EXPECT_STREQ(out, "Perc");

    show_progress(0);
    QProgressBar* bar = toolbar_progress_bar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->geometry(), QRect(86, 38, 265, 16));
    EXPECT_EQ(bar->maximum(), 40);
    show_progress(1);   // one bar at a time
    EXPECT_EQ(toolbar_progress_bar(), bar);
    set_progress_value(17);
    EXPECT_EQ(bar->value(), 17);
    hide_progress();
    EXPECT_EQ(toolbar_progress_bar(), nullptr);
    show_progress(1);
    ASSERT_TRUE(toolbar_progress_bar());
    EXPECT_EQ(toolbar_progress_bar()->maximum(), 0);
    // Rebuilding the window for the other size takes the bar with it.
    set_toolbar_icon_size(64);
    EXPECT_EQ(toolbar_progress_bar(), nullptr);
    EXPECT_EQ(wdrToolBar.window->windowTitle(), "Small Toolbar");
    QWidget* before = wdrToolBar.window;
    set_toolbar_icon_size(64);   // the size in use: nothing
    EXPECT_EQ(wdrToolBar.window, before);
}

TEST_F(CarbonToolbarWindow, HidingTheStatusLineShortensTheWindow)
{
    bool was = gPrefs.status;
    set_status_shown(true);
    int tall = wdrToolBar.window->height();
    set_status_shown(false);
    EXPECT_EQ(wdrToolBar.window->height(), tall - statusHeight);
    EXPECT_FALSE(qobject_cast<QToolButton*>(toolbar_control(tb_switch))->isChecked());
    set_status_shown(was);
}

}  // namespace
