// carbon/cmdwin/cmdwin_test.cpp: the Command window's zoom between the user's bounds and its
// ideal size, and the Results scroll bar following the front window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QScrollBar>

#include "carbon/cmdwin/cmdwin.h"
#include "carbon/textwin/results.h"

using namespace carbon;

namespace {

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

const qdrect screen{22, 0, 800, 1200};

}  // namespace

TEST(CommandZoom, OutToTheIdealSizeAndBackToTheUsersBounds)
{
    // 80 columns of 7 pixels, a 15-pixel scroll-bar column and 6: 581 by 32.
    qdrect user{600, 100, 700, 500};
    zoom_result out = command_zoom(user, nullptr, screen, 7, 15, 20);
    EXPECT_FALSE(out.in);
    EXPECT_EQ(out.bounds, (qdrect{600, 100, 632, 681}));
    zoom_result back = command_zoom(out.bounds, &user, screen, 7, 15, 20);
    EXPECT_TRUE(back.in);
    EXPECT_EQ(back.bounds, user);
    // The ideal size partly off the available area is not the standard state: out, moved in.
    zoom_result off = command_zoom(qdrect{790, 1000, 822, 1581}, &user, screen, 7, 15, 20);
    EXPECT_FALSE(off.in);
    EXPECT_EQ(off.bounds, (qdrect{768, 619, 800, 1200}));
    // Another default font width is another ideal size.
    EXPECT_FALSE(command_zoom(out.bounds, &user, screen, 8, 15, 20).in);
}

TEST(CommandZoom, StandardStateStaysOnTheAvailableArea)
{
    struct {
        qdrect current;
        int charw, minh;
        qdrect want;
    } cases[] = {
        // Near the right and bottom edges: moved in so the whole ideal size fits.
        {{790, 1000, 800, 1190}, 7, 20, {768, 619, 800, 1200}},
        // Wider than the screen: the screen's width from its left edge.
        {{100, 50, 200, 300}, 20, 20, {100, 0, 132, 1200}},
        // A font taller than 32 pixels keeps the window's smallest height.
        {{100, 50, 200, 300}, 7, 40, {100, 50, 140, 631}},
    };
    for (const auto& c : cases) {
        zoom_result z = command_zoom(c.current, nullptr, screen, c.charw, 15, c.minh);
        EXPECT_FALSE(z.in);
        EXPECT_EQ(z.bounds, c.want);
        // Zooming in from there without user bounds leaves the window where it is.
        zoom_result again = command_zoom(z.bounds, nullptr, screen, c.charw, 15, c.minh);
        EXPECT_TRUE(again.in);
        EXPECT_EQ(again.bounds, c.want);
    }
}

TEST(CommandZoom, TheWindowZoomsAndReturns)
{
    setupCommandWindow();
    QWidget* w = command_window()->window();
    w->show();
    w->setGeometry(100, 300, 400, 90);
    pump(20);
    QRect before = w->geometry();
    command_window_zoom();
    EXPECT_EQ(w->height(), std::max(command_zoom_height, w->minimumHeight()));
    EXPECT_EQ(w->width(), 80 * current_metrics().char_width + GetScrollBarWidth() + 6);
    EXPECT_EQ(w->geometry().topLeft(), before.topLeft());
    command_window_zoom();
    EXPECT_EQ(w->geometry(), before);
}

TEST(ResultsScrollBar, ActiveOnlyWhileTheWindowIsInFront)
{
    show_scrolltxt();
    setupCommandWindow();
    text_window* tw = results_window();
    ASSERT_TRUE(tw);
    QWidget* cmd = command_window()->window();
    tw->window()->show();
    cmd->show();
    tw->window()->activateWindow();
    pump(50);
    ASSERT_TRUE(tw->window()->isActiveWindow());
    EXPECT_TRUE(tw->scrollbar()->isEnabled());
    cmd->activateWindow();
    pump(50);
    ASSERT_TRUE(cmd->isActiveWindow());
    EXPECT_FALSE(tw->scrollbar()->isEnabled());
    // The record's activation switches the bar directly.
    tw->activate(true);
    EXPECT_TRUE(tw->scrollbar()->isEnabled());
    MyActivateWindow(tw->wi(), false);
    EXPECT_FALSE(tw->scrollbar()->isEnabled());
    tw->window()->activateWindow();
    pump(50);
    EXPECT_TRUE(tw->scrollbar()->isEnabled());
}

TEST(CommandWindow, DividerLineShowsWhetherTheWindowIsInFront)
{
    show_scrolltxt();
    setupCommandWindow();
    text_window* tw = results_window();
    ASSERT_TRUE(tw);
    QWidget* cmd = command_window()->window();
    cmd->show();
    tw->window()->show();
    EXPECT_NE(command_divider_colour(true), command_divider_colour(false));
    auto line_at = [cmd](int y) {
        return cmd->grab().toImage().pixelColor(cmd->width() - GetScrollBarWidth(), y);
    };
    int below = cmd->height() - GetScrollBarWidth();
    for (bool front : {true, false}) {
        (front ? cmd : tw->window())->activateWindow();
        pump(50);
        ASSERT_EQ(cmd->isActiveWindow(), front);
        QColor c = command_divider_colour(front);
        EXPECT_EQ(line_at(0), c);
        EXPECT_EQ(line_at(below - 1), c);
        // The grow box's column below the corner is not part of the line.
        if (below + 2 < cmd->height()) { EXPECT_NE(line_at(below + 2), c); }
    }
}
