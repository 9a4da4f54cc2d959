// graphics/editor/gesture_test.cpp: presses, drags and releases in the overlay, the drag geometry,
// the timers, the grid and the feedback drawn.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "graphics/display_list/serset.h"
#include "graphics/editor/editor_testing.h"

using nxtest::run_line;

namespace {

// Records every primitive as a line of text.
class recorder : public ge_painter {
public:
    std::vector<std::string> ops;
    void begin() override { ops.push_back("begin"); }
    void end() override { ops.push_back("end"); }
    void rgba(double, double, double, double a) override { ops.push_back("rgba " + fmt(a)); }
    void pen(double w, bool butt) override { ops.push_back("pen " + fmt(w) + (butt ? " butt" : "")); }
    void rectangle(double x, double y, double w, double h) override
    {
        ops.push_back("rect " + fmt(x) + " " + fmt(y) + " " + fmt(w) + " " + fmt(h));
    }
    void move_to(double x, double y) override { ops.push_back("move " + fmt(x) + " " + fmt(y)); }
    void line_to(double x, double y) override { ops.push_back("line " + fmt(x) + " " + fmt(y)); }
    void stroke() override { ops.push_back("stroke"); }
    void fill() override { ops.push_back("fill"); }
    int width() const override { return 600; }
    int height() const override { return 400; }
    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& o : ops) n += o.rfind(prefix, 0) == 0;
        return n;
    }

private:
    static std::string fmt(double v)
    {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        return b;
    }
};

std::string captured(const std::function<void()>& fn)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    fn();
    spoutflush();
    std::string out = testing::internal::GetCapturedStdout();
    return out + testing::internal::GetCapturedStderr();
}

class Gestures : public edtest::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ge_level = 3;   // blocking lines echo, so the test reads what ran
    }
    std::string press(int x, int y, bool alt = false)
    {
        return captured([&] { gr_edit_button_press(gi, x, y, 600, 400, true, alt); });
    }
    std::string move(int x, int y, bool shift = false)
    {
        return captured([&] { gr_edit_mouse_moved(gi, x, y, 600, 400, false, shift, true, 7); });
    }
    std::string release(int x, int y)
    {
        return captured([&] { gr_edit_button_release(gi, x, y, 600, 400, false, false); });
    }
    static bool has(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }
};

TEST_F(Gestures, AWiggleIsAClickAMoveIsADrag)
{
    select_px(100, 100, 200, 150, 1);
    // Within the threshold the press on the selection waits and is a click at release.
    EXPECT_EQ(press(150, 120), "");
    EXPECT_EQ(gi->ge_pending, 1);
    EXPECT_EQ(move(156, 124), "");
    EXPECT_EQ(gi->ge_dragging, 0);
    std::string out = release(156, 124);
    EXPECT_TRUE(has(out, ".G1.LeftClick 150 120 600 400 ")) << out;
    EXPECT_EQ(edtest::drain_ring(), std::vector<std::string>{".G1.ButtonUp 156 124 600 400"});

    // Past it the held click goes when the drag starts, then one ButtonUp at the drop point.
    press(150, 120);
    out = move(158, 120);
    EXPECT_TRUE(has(out, ".G1.LeftClick 150 120 600 400 ")) << out;
    EXPECT_EQ(gi->ge_dragging, 1);
    move(170, 130);
    EXPECT_EQ(gi->ge_dragx, 120);
    EXPECT_EQ(gi->ge_dragy, 110);
    EXPECT_EQ(gi->ge_dragw, 100);
    EXPECT_EQ(gi->ge_dragh, 50);
    EXPECT_EQ(release(170, 130), "");
    EXPECT_EQ(edtest::drain_ring(), std::vector<std::string>{".G1.ButtonUp 170 130 600 400"});
    EXPECT_EQ(gi->ge_dragging, 1);   // until the graph object says otherwise
}

TEST_F(Gestures, DragableLimitsTheFeedback)
{
    struct row { int dragable; int x, y; double dragx, dragy; };
    // The selection's top left is (100, 100); the press at (150, 120), the drag to (x, y).
    const row rows[] = {{1, 180, 150, 130, 130}, {2, 180, 150, 130, 100}, {3, 180, 150, 100, 130},
                        {0, 180, 150, 100, 100},
                        // the extent's right edge (200) stops at the overlay's (600)
                        {1, 590, 120, 500, 100}};
    for (const row& r : rows) {
        select_px(100, 100, 200, 150, r.dragable);
        gi->ge_dragx = gi->ge_dragy = -1;
        press(150, 120);
        move(160, 120);   // the drag starts; the held click goes
        move(r.x, r.y);
        EXPECT_EQ(gi->ge_dragx, r.dragx) << r.dragable << " " << r.x;
        EXPECT_EQ(gi->ge_dragy, r.dragy) << r.dragable << " " << r.x;
        release(r.x, r.y);
        edtest::drain_ring();
    }
    // A press outside the selection is a click at once; Shift makes it the alternate click.
    EXPECT_TRUE(has(press(10, 10, true), ".G1.LeftClick 10 10 600 400 AltLeftClick"));
    gi->editor_on = 0;
    EXPECT_EQ(press(10, 10), "");
}

TEST_F(Gestures, TheShiftTimerSnapsALineWithTheMouseStill)
{
    gi->ge_mode = 3;
    press(100, 100);
    EXPECT_TRUE(called("timer 1 1"));
    move(150, 110);
    EXPECT_EQ(gi->ge_dragy, 110);
    EXPECT_EQ(gi->ge_extcode, 10);
    // The same point again is ignored, unless the timer ticked.
    gr_edit_mouse_moved(gi, 150, 110, 600, 400, false, true, true, 7);
    EXPECT_EQ(gi->ge_dragy, 110);
    gi_shiftchk(gi, 150, 110, 600, 400, false, true);
    EXPECT_EQ(gi->ge_dragx, 150);
    EXPECT_EQ(gi->ge_dragy, 100);
    edtest::calls.clear();
    release(150, 110);
    EXPECT_TRUE(called("timer 1 0"));
    EXPECT_EQ(gi->ge_dragging, 0);
}

TEST_F(Gestures, TheWatchdogEndsABusyCursorLeftOn)
{
    const unsigned char busy = nexum_busy;
    nexum_busy = 0;
    gedicursor(gi, 1);
    EXPECT_TRUE(called("timer 2 1"));
    std::string out;
    for (int tick = 0; tick < 3; ++tick) out += captured([&] { gi_busy_chk(gi); });
    EXPECT_EQ(gi->ge_busy, 1);
    nexum_busy = 1;   // a command running resets the count
    gi_busy_chk(gi);
    nexum_busy = 0;
    for (int tick = 0; tick < 3; ++tick) out += captured([&] { gi_busy_chk(gi); });
    EXPECT_EQ(gi->ge_busy, 1);
    out += captured([&] { gi_busy_chk(gi); });
    nexum_busy = busy;
    EXPECT_EQ(gi->ge_busy, 0);
    EXPECT_TRUE(called("timer 2 0"));
    EXPECT_NE(out.find("An internal error has occured (error #w1210)."), std::string::npos) << out;
}

TEST_F(Gestures, CursorByToolAndPlace)
{
    struct row { int mode, extcode, dragable, pending, busy, x, y, kind; };
    // Selection (100, 100)-(200, 150); an arrow's extent is its end points.
    const row rows[] = {
        {1, 8, 1, 0, 0, 150, 120, 4}, {1, 8, 1, 0, 0, 50, 50, 0},   {1, 8, 0, 0, 0, 150, 120, 0},
        {1, 8, 1, 1, 0, 150, 120, 0}, {5, 8, 1, 0, 0, 150, 120, 4}, {3, 8, 1, 0, 0, 150, 120, 2},
        {6, 8, 1, 0, 0, 50, 50, 2},   {4, 8, 1, 0, 0, 150, 120, 3}, {1, 8, 1, 0, 1, 150, 120, 1},
        {1, 10, 1, 0, 0, 150, 125, 4}, {1, 10, 1, 0, 0, 150, 140, 0},
    };
    for (const row& r : rows) {
        select_px(100, 100, 200, 150, r.dragable);
        gi->ge_mode = r.mode, gi->ge_extcode = r.extcode, gi->ge_pending = r.pending, gi->ge_busy = r.busy;
        edtest::calls.clear();
        gi_set_cursor_from_pt(gi, r.x, r.y);
        EXPECT_TRUE(called("cursor " + std::to_string(r.kind))) << r.mode << " " << r.extcode << " " << r.x;
    }
}

// ---- geometry ---------------------------------------------------------------------------------------

TEST(EditorGeometry, ConstrainEndpoints)
{
    struct row { int x, y, flags, ex, ey; };
    // Reference (100, 100); one point in each octant, y growing downward.
    const row rows[] = {
        {130, 110, 1, 100, 110}, {130, 110, 2, 130, 100}, {130, 110, 3, 130, 100}, {130, 110, 7, 130, 130},
        {110, 130, 1, 100, 130}, {110, 130, 2, 110, 100}, {110, 130, 3, 100, 130}, {110, 130, 7, 130, 130},
        {70, 110, 3, 70, 100},   {70, 110, 7, 70, 130},   {90, 130, 3, 100, 130},  {90, 130, 7, 70, 130},
        {130, 90, 3, 130, 100},  {130, 90, 7, 130, 70},   {110, 70, 3, 100, 70},   {110, 70, 7, 130, 70},
        {70, 90, 2, 70, 100},    {70, 90, 7, 70, 70},     {90, 70, 1, 100, 70},    {90, 70, 7, 70, 70},
        // near an axis the snap goes to the axis
        {140, 105, 7, 140, 100}, {105, 140, 7, 100, 140},
    };
    for (const row& r : rows) {
        int x = r.x, y = r.y;
        constrain_endpoints(&x, &y, 100, 100, r.flags);
        EXPECT_EQ(x, r.ex) << r.x << "," << r.y << " flags " << r.flags;
        EXPECT_EQ(y, r.ey) << r.x << "," << r.y << " flags " << r.flags;
    }
}

TEST(EditorGeometry, GridDirection)
{
    const ge_rect cell{100, 0, 140, 200};   // 40 high: a quarter is 10
    struct row { int x, y, code; };
    const row rows[] = {{100, 103, 2}, {100, 112, 5}, {100, 137, 1}, {5, 120, 4}, {196, 120, 3}, {100, 120, 5}};
    for (const row& r : rows) EXPECT_EQ(get_grid_dir(r.x, r.y, cell), r.code) << r.x << "," << r.y;
    EXPECT_EQ(get_grid_dir(100, 100, ge_rect{100, 0, 100, 200}), 1);   // on a row line
}

class EditorFeedback : public edtest::EditorFixture {};

TEST_F(EditorFeedback, PointOnLine)
{
    struct row { int x0, y0, x1, y1, px, py; bool on; };
    const row rows[] = {
        {0, 0, 10, 40, 5, 20, true},   {0, 0, 10, 40, 7, 20, false},   // steep
        {0, 0, 40, 10, 20, 5, true},   {0, 0, 40, 10, 20, 7, false},   // shallow
        {10, 0, 10, 40, 10, 20, true}, {0, 5, 40, 5, 30, 5, true},     // vertical, horizontal
        {0, 40, 40, 0, 10, 30, true},  {0, 40, 40, 0, 10, 20, false},  // falling
        {0, 0, 10, 40, 50, 20, false},                                 // outside the extent
    };
    for (const row& r : rows) {
        select_px(r.x0, r.y0, r.x1, r.y1, 1);
        EXPECT_EQ(pt_on_line(gi, r.px, r.py), r.on) << r.x0 << "," << r.y0 << "-" << r.x1 << "," << r.y1;
    }
    gi->ge_has_selection = 0;
    EXPECT_FALSE(pt_on_line(gi, 10, 20));
}

TEST_F(EditorFeedback, PlotExtentMarksAtMostAbout300)
{
    // y = 2 and x = the observation's index.
    serset_discard();
    serinit_begin();
    serinit_addvar("y", "%9.0g", nx_long);
    serinit_addvar("x", "%9.0g", nx_long);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    for (int i = 0; i < 1000; ++i) {
        char* rec = addobs();
        ASSERT_NE(rec, nullptr);
        ser_store(rec, 0, 2);
        ser_store(rec, 1, i);
    }
    serinit_finish();
    int id = -1;
    serset_borrow(&id);
    ASSERT_GE(id, 0);
    ASSERT_EQ(run_line("_gedi plotextent 1 scatter " + std::to_string(id) + " 2 1 0 1 0 1 0"), 0);
    recorder p;
    draw_plotextent(gi, p, false);
    // A plus is two strokes: the first move of each is 4 pixels left of the mark's centre.
    std::vector<int> centres;
    for (size_t i = 0; i < p.ops.size(); ++i)
        if (p.ops[i].rfind("move", 0) == 0 && i % 4 == 0) centres.push_back(std::atoi(p.ops[i].c_str() + 5) + 4);
    ASSERT_EQ(centres.size(), 250u);
    for (size_t i = 0; i < centres.size(); ++i) ASSERT_EQ(centres[i], static_cast<int>(4 * i));
    // One observation alone, and no box around it.
    gi->ge_obs = 7;
    recorder one;
    draw_plotextent(gi, one, true);
    EXPECT_EQ(one.count("move"), 2);
    EXPECT_EQ(one.ops.front(), "move 3 399");
    EXPECT_EQ(one.count("rect"), 0);
    serset_discard();
}

TEST_F(EditorFeedback, GridLinesTargetAndDrawing)
{
    ASSERT_EQ(run_line("._Gr_Global.Declare array grid_rowpos = {100, 300, 200}"), 0);
    ASSERT_EQ(run_line("._Gr_Global.Declare array grid_colpos = {}"), 0);
    EXPECT_TRUE(load_grid_lines(gi));
    EXPECT_EQ(gi->ge_nrows, 3);
    EXPECT_EQ(gi->ge_rowpos, (std::vector<int32_t>{100, 300, 200, 100, 300}));
    EXPECT_EQ(gi->ge_ncols, 0);
    EXPECT_EQ(gi->ge_colpos, (std::vector<int32_t>{32000, 0}));
    // With no column lines the cell's sides degenerate to the point and the search ends.
    ge_rect r;
    gridrect_from_pt(gi, 50, 150, &r);
    EXPECT_EQ(r.top, 101);      // graph 300
    EXPECT_EQ(r.bottom, 201);   // graph 200
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right, 50);

    ASSERT_EQ(run_line("._Gr_Global.grid_colpos = {0, 300, 600}"), 0);
    handle_gedigridinit(gi);
    // A point on a row line: a cell of height 0, the bottom edge.
    gridrect_from_pt(gi, 50, 201, &r);
    EXPECT_EQ(r.top, 201);
    EXPECT_EQ(r.bottom, 201);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(get_grid_dir(50, 201, r), 1);
    EXPECT_EQ(query_draw_grid_target(gi, 150, 150), 0);   // not dragable
    gi->ge_dragable = 1;
    EXPECT_EQ(query_draw_grid_target(gi, 150, 150), 1);
    recorder p;
    EXPECT_TRUE(draw_grid_target(gi, p, 150, 150));
    EXPECT_EQ(query_draw_grid_target(gi, 150, 152), 2);   // the same cell
    EXPECT_EQ(query_draw_grid_target(gi, 150, 103), 1);   // its top edge
    EXPECT_EQ(gi->ge_griddir, 5);
    // The filled cell, then three row lines and three column lines across the grid.
    EXPECT_EQ(p.ops[0], "rgba 0.5");
    EXPECT_EQ(p.ops[1], "pen 5 butt");
    EXPECT_EQ(p.ops[2], "rect 0 101 300 100");
    EXPECT_EQ(p.ops[3], "fill");
    EXPECT_EQ(p.count("line"), 6);

    cls_unlink_name("_Gr_Global", 0);
    EXPECT_FALSE(load_grid_lines(gi));
    EXPECT_TRUE(gi->ge_rowpos.empty());
}

TEST_F(EditorFeedback, SelectionDrawing)
{
    select_px(100, 100, 200, 150, 1);
    recorder p;
    ge_draw_overlay(gi, p);
    const std::vector<std::string> box = {"begin", "pen 1", "rgba 0.75", "rect 100 100 100 50", "stroke", "end"};
    EXPECT_EQ(p.ops, box);
    // The graph itself (a name without a period) is shown by the overlay's edge.
    std::snprintf(gi->ge_extobject, sizeof gi->ge_extobject, "G1");
    recorder whole;
    ge_draw_overlay(gi, whole);
    EXPECT_EQ(whole.ops[3], "rect 1 1 597 397");
    // An arrow is a line with a handle at each end; a pending click draws nothing.
    gi->ge_extcode = 10;
    recorder arrow;
    ge_draw_overlay(gi, arrow);
    EXPECT_EQ(arrow.count("rect"), 2);
    EXPECT_EQ(arrow.ops[3], "move 100 100");
    gi->ge_pending = 1;
    recorder none;
    ge_draw_overlay(gi, none);
    EXPECT_TRUE(none.ops.empty());
    // Without an editor (and so without an overlay) nothing is drawn.
    gi->ge_pending = 0;
    gi->editor_on = 0;
    recorder off;
    ge_draw_overlay(gi, off);
    EXPECT_TRUE(off.ops.empty());
}

TEST(EditorPrimitives, BoundingBoxHandles)
{
    recorder p;
    draw_boundbox(p, 10, 20, 31, 41, true);
    // The box, then eight 4 x 4 squares centred on the corners and the edge middles.
    const std::vector<std::string> want = {"rect 10 20 21 21", "stroke", "rect 8 18 4 4", "stroke", "rect 18 18 4 4",
                                           "stroke", "rect 29 18 4 4", "stroke", "rect 29 28 4 4", "stroke",
                                           "rect 29 39 4 4", "stroke", "rect 18 39 4 4", "stroke", "rect 8 39 4 4",
                                           "stroke", "rect 8 28 4 4", "stroke"};
    EXPECT_EQ(p.ops, want);
    recorder plain;
    draw_boundbox(plain, 10, 20, 31, 41, false);
    EXPECT_EQ(plain.count("rect"), 1);
}

}  // namespace
