// Graph windows: showing the drawing every 101st step, redrawing in place, live resizing.
#include <gtest/gtest.h>

#include "carbon/graph/graphwin.h"

#include <QTimer>
#include <QWidget>

#include "engine/interp/interp_state.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdraw.h"
#include "gui/graphview.h"
#include "tests/support/engine_fixture.h"

TEST(CarbonGraphWindow, DrawingStepsShowEvery101st)
{
    graphics = 1;
    gi_closegraph("_all");
    ASSERT_EQ(nxtest::run_line("gdi init 4 3 255 255 255"), 0);
    ginfo* gi = CurGi;
    ASSERT_NE(gi, nullptr);
    graph_window* w = carbon_graph_window(gi);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->wi.kind, 5);
    const int before = w->paints;
    gi->display_requests = 0;
    for (int i = 0; i < 250; ++i) disp_graph(gi);
    EXPECT_EQ(w->paints - before, 2);
    gdiend();
    gi_closegraph("_all");
    EXPECT_EQ(carbon_graph_window(gi), nullptr);
}

TEST(CarbonGraphWindow, InvalidatedWindowsRedrawInPlace)
{
    graphics = 1;
    gi_closegraph("_all");
    ASSERT_EQ(nxtest::run_line("gdi init 4 3 255 255 255"), 0);
    ginfo* gi = CurGi;
    gdiend();
    graph_window* w = carbon_graph_window(gi);
    ASSERT_NE(w, nullptr);
    const int before = w->replays;
    EXPECT_EQ(loopgi(gi_inval_win_proc, nullptr), nullptr);
    EXPECT_EQ(w->replays, before + 1);
    EXPECT_FALSE(w->no_select_once);
    EXPECT_TRUE(gi->drawn);
    gi_closegraph("_all");
}

TEST(CarbonGraphWindow, LiveResizeStretchesTheKeptPicture)
{
    graphics = 1;
    gi_closegraph("_all");
    ASSERT_EQ(nxtest::run_line("gdi init 4 3 255 255 255"), 0);
    ginfo* gi = CurGi;
    gdiend();
    graph_window* w = carbon_graph_window(gi);
    ASSERT_NE(w, nullptr);
    w->view->invalidate();
    const QSize before = w->view->size();
    CreateResize(w);
    ASSERT_FALSE(w->resize_snapshot.isNull());
    EXPECT_EQ(w->resize_snapshot.size(), before);
    const int replays = w->replays;
    QWidget* win = w->wi.window;
    win->resize(win->width() + 40, win->height() + 30);
    EXPECT_EQ(w->replays, replays);                   // no replay while the user resizes
    EXPECT_TRUE(w->resize_done->isActive());
    const QImage shown = w->view->grab().toImage();
    EXPECT_EQ(shown.size(), w->view->size());
    gph_resize_completed(w);
    EXPECT_TRUE(w->resize_snapshot.isNull());
    EXPECT_EQ(w->replays, replays + 1);               // once, at the final size
    int vw = 0, vh = 0;
    gi_get_view_bounds(gi, &vw, &vh);
    EXPECT_EQ(QSize(vw, vh), w->view->size());
    gi_closegraph("_all");
}
