// A graph window while its graph is drawn: it shows the drawing every 101st step.
#include <gtest/gtest.h>

#include "carbon/graph/graphwin.h"
#include "engine/interp/interp_state.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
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
