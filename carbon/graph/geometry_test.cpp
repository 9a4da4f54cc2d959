// The graph windows' arithmetic: angles, sizing, the Graph submenu and text anchors.
#include "carbon/graph/geometry.h"

#include <gtest/gtest.h>

using namespace carbon_graph;

TEST(CarbonGraphGeometry, MapAngle)
{
    const struct { double in, out; } cases[] = {{0, 90}, {89.5, 0.5}, {90, 360}, {-30, 480}, {180, 270}};
    for (auto c : cases) EXPECT_DOUBLE_EQ(MapAngle(c.in), c.out) << c.in;
}

TEST(CarbonGraphGeometry, WindowFollowsGraphProportions)
{
    gph_bars bars;   // small toolbar: bar 1 is 28 high, bar 4 one scroll-bar width
    int ew = -1, eh = -1;
    const qd_rect v = gi_calc_view_bounds({0, 0, 300, 500}, bars, &ew, &eh);
    EXPECT_EQ(v, (qd_rect{28, 0, 285, 500}));
    EXPECT_EQ(ew, 0);
    EXPECT_EQ(eh, 43);
    // A 2:1 graph whose view is 200 high is 400 wide plus the bars (mode 1).
    const qd_rect w = gi_calc_window_bounds({10, 20, 10 + 200 + eh, 999}, 6, 3, bars, 1);
    EXPECT_EQ(w, (qd_rect{10, 20, 10 + 243, 20 + 400}));
    // Mode 0: the height follows the width.
    EXPECT_EQ(gi_calc_window_bounds({0, 0, 1, 400}, 6, 3, bars, 0), (qd_rect{0, 0, 200 + 43, 400}));
    // Too wide at full height: full width, the height derived from it.
    const qd_rect avail{40, 0, 840, 1000};
    const qd_rect o = gph_optimum(avail, 4, 1, bars);
    EXPECT_EQ(o[3], 1000);
    EXPECT_EQ(o[2], 40 + 43 + 250);
    // Fitting at full height.
    EXPECT_EQ(gph_optimum(avail, 1, 1, bars), (qd_rect{40, 0, 840, 757}));
}

TEST(CarbonGraphGeometry, LargeToolbar)
{
    gph_bars small, large;
    large.icon_size = 256;
    EXPECT_EQ(large.bar1_height(), 36);
    EXPECT_EQ(large.button_size(24), 32);
    EXPECT_EQ(small.bar1_height(), 28);
    EXPECT_EQ(small.button_size(24), 24);
    int ew = 0, eh = 0;
    gi_calc_view_bounds({0, 0, 100, 100}, large, &ew, &eh);
    EXPECT_EQ(eh, 36 + 15);
}

TEST(CarbonGraphGeometry, MenuBarAboveTheBars)
{
    // The window's menu bar takes its height above bar 1 (and bar 2 in the editor), so the view
    // starts below both and a window sized to the graph is that much taller.
    gph_bars bars;
    bars.menu_bar = 19;
    int ew = -1, eh = -1;
    EXPECT_EQ(gi_calc_view_bounds({0, 0, 300, 500}, bars, &ew, &eh), (qd_rect{19 + 28, 0, 285, 500}));
    EXPECT_EQ(eh, 19 + 43);
    bars.editor = true;
    EXPECT_EQ(gi_calc_view_bounds({0, 0, 300, 500}, bars, &ew, &eh), (qd_rect{19 + 2 * 28 - 1, 28, 285, 500}));
    bars.editor = false;
    EXPECT_EQ(gi_calc_window_bounds({10, 20, 10 + 200 + 62, 999}, 6, 3, bars, 1), (qd_rect{10, 20, 272, 420}));
}

TEST(CarbonGraphGeometry, DiagonalKeptAndOnePixelTolerated)
{
    int W = 0, H = 0;
    EXPECT_FALSE(gph_keep_diagonal(400, 300, 4, 3, &W, &H));
    EXPECT_FALSE(gph_keep_diagonal(401, 300, 4, 3, &W, &H));
    ASSERT_TRUE(gph_keep_diagonal(500, 500, 2, 1, &W, &H));
    EXPECT_EQ(W, 632);   // sqrt(500000) / sqrt(1.25)
    EXPECT_EQ(H, 316);
}

TEST(CarbonGraphGeometry, ResetPlaces)
{
    const auto p = gph_reset_places({50, 60, 450, 610}, 3);
    EXPECT_EQ(p[0], (qd_rect{50, 60, 450, 610}));
    EXPECT_EQ(p[1], (qd_rect{70, 80, 470, 630}));
    EXPECT_EQ(p[2], p[1]);
}

TEST(CarbonGraphGeometry, GraphSubmenuIdentifiersAndSeparator)
{
    graph_menu m({"Bring", "Close All", "-"});
    int a = 0, b = 0, c = 0;
    a = m.add(a, "Graph");
    EXPECT_EQ(a, 5000);
    EXPECT_EQ(m.titles(), (std::vector<std::string>{"Bring", "Close All", "Graph", "-", "-"}));
    EXPECT_TRUE(m.enabled);
    b = m.add(b, "Graph (g2)");
    EXPECT_EQ(b, 5001);
    EXPECT_EQ(m.titles()[3], "Graph (g2)");
    EXPECT_EQ(m.add(b, "Graph (h)"), 5001);   // a retitle keeps its place
    EXPECT_EQ(m.titles()[3], "Graph (h)");
    m.remove(a);
    EXPECT_EQ(a, 0);
    c = m.add(c, "Graph");
    EXPECT_EQ(c, 5000);
    m.remove(b);
    m.remove(c);
    EXPECT_EQ(m.titles(), (std::vector<std::string>{"Bring", "Close All", "-"}));
    EXPECT_FALSE(m.enabled);
    m.del_graph_menuid(42);   // not a graph identifier: ignored
    EXPECT_EQ(m.get_graph_menuid(), 5000);
}

TEST(CarbonGraphGeometry, TextAnchors)
{
    struct row { int align, angle, w; bool bitmap; int x, y; };
    // Width 11, ascent 9, descent 3, anchor (100, 100).
    const row rows[] = {
        {ta_left | ta_base, 450, 11, false, 100, 100},     // untouched
        {ta_right | ta_base, 0, 11, false, 89, 100},       // full width left
        {ta_center | ta_base, 0, 11, false, 95, 100},      // half, 5 from 11
        {ta_center | ta_base, 900, 11, false, 100, 105},   // at 90 degrees: down by half the width
        {ta_left | ta_top, 0, 11, false, 100, 109},        // baseline down by the ascent
        {ta_left | ta_bottom, 0, 11, false, 100, 97},      // up by the descent
        {ta_right | ta_base, 1350, 11, true, 91, 111},     // bitmap: 135 taken as 90
    };
    for (const row& r : rows) {
        int x = 100, y = 100;
        XTransformPoint(r.align, r.angle, r.w, 9, 3, r.bitmap, &x, &y);
        EXPECT_EQ(x, r.x) << r.align << " " << r.angle;
        EXPECT_EQ(y, r.y) << r.align << " " << r.angle;
    }
}
