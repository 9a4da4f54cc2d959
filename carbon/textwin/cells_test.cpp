// carbon/textwin/cells_test.cpp: the whole-cell arithmetic of nexum-carbon's text windows.
#include <gtest/gtest.h>

#include "carbon/textwin/cells.h"

using namespace carbon;

namespace {

cell_metrics results_metrics()
{
    cell_metrics m;
    m.lineheight = 13;
    m.charwidth = 7;
    m.statusheight = 15;
    m.scrollbar = 15;
    return m;
}

}  // namespace

TEST(Cells, ResizeNeverLeavesAPartialRowOrColumn)
{
    cell_metrics m = results_metrics();
    qdrect largest{0, 0, 700, 900};
    for (int w = 40; w < 1100; w += 37)
        for (int h = 30; h < 900; h += 29) {
            qdrect r = constrain_resize(m, qdrect{20, 30, 20 + h, 30 + w}, &largest);
            EXPECT_EQ((r.height() - m.statusheight - m.topmargin - 1) % m.lineheight, 0) << w << "x" << h;
            EXPECT_EQ((r.width() - m.leftmargin - m.scrollbar) % m.charwidth, 0) << w << "x" << h;
            EXPECT_LE(r.width(), largest.width());
            EXPECT_LE(r.height(), largest.height());
            EXPECT_EQ(r.top, 20);
            EXPECT_EQ(r.left, 30);
        }
}

TEST(Cells, FeedbackOfAnEightyByTwentyFiveWindowIsCentred)
{
    cell_metrics m = results_metrics();
    qdrect b{100, 200, 100 + height_for(m, 25), 200 + width_for(m, 80)};
    EXPECT_EQ(feedback_text(m, b), "80 x 25");
    qdrect box = feedback_box(b);
    EXPECT_EQ(box.width(), 60);
    EXPECT_EQ(box.height(), 20);
    EXPECT_EQ(box.left - b.left, (b.width() - 60) / 2);
    EXPECT_EQ(box.top - b.top, (b.height() - 20) / 2);
}

TEST(Cells, FontStepsStayWithinSixToTwentyFour)
{
    struct { int size; bool bigger; bool ok; int after; } cases[] = {
        {6, false, false, 6}, {24, true, false, 24}, {6, true, true, 7}, {24, false, true, 23}, {12, true, true, 13},
    };
    for (const auto& c : cases) {
        int s = c.size;
        EXPECT_EQ(font_step(&s, c.bigger), c.ok) << c.size;
        EXPECT_EQ(s, c.after);
    }
}

TEST(Cells, ZoomFillsTheAreaBelowAToolbarAtTheTop)
{
    cell_metrics m = results_metrics();
    qdrect avail{22, 0, 768, 1024};
    qdrect r = optimum_size(m, avail, 20, nullptr, 2);
    EXPECT_EQ(r.top, 42);
    EXPECT_EQ(rows_for(m, r.height()), (768 - 42 - 15 - 3 - 1) / 13);
    EXPECT_EQ(cols_for(m, r.width()), (1024 - 3 - 15) / 7);
    qdrect toolbar{22, 0, 80, 600};
    r = optimum_size(m, avail, 20, &toolbar, 2);
    EXPECT_EQ(r.top, 80 + 2 + 1 + 20);
    EXPECT_LE(r.bottom, avail.bottom);
    // A toolbar elsewhere on the screen leaves the top alone.
    qdrect low{400, 0, 450, 600};
    EXPECT_EQ(optimum_size(m, avail, 20, &low, 2).top, 42);
}

TEST(Cells, ScrollBarCountsFromTheFirstKeptLine)
{
    EXPECT_EQ(scroll_maximum(200, 23, 0), 177);
    EXPECT_EQ(scroll_value(177, 0), 177);
    // A scroll-back that dropped 50 lines: value 0 shows the oldest kept line.
    EXPECT_EQ(scroll_maximum(200, 23, 50), 127);
    EXPECT_EQ(scroll_value(50, 50), 0);
    EXPECT_EQ(scroll_maximum(10, 23, 0), 0);
}

TEST(Cells, WheelFactorsCombine)
{
    struct { int delta, rows; bool ctl, opt, cmd; int want; } cases[] = {
        {1, 24, false, false, false, 1}, {1, 24, true, false, false, 6},  {-2, 24, false, true, false, -24},
        {1, 24, false, true, true, 288}, {1, 3, true, false, false, 1},   {0, 24, true, true, true, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(wheel_lines(c.delta, c.rows, c.ctl, c.opt, c.cmd), c.want) << c.delta;
}
