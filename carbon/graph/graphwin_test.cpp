// Graph windows: showing the drawing every 101st step, redrawing in place, live resizing, the
// toolbar sizes, the sleep record, a sized bitmap export.
#include <gtest/gtest.h>

#include "carbon/graph/graphwin.h"

#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "carbon/app/window_info.h"
#include "carbon/controls/ctlbase.h"
#include "engine/base/poll.h"

#include "engine/interp/interp_state.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/translator.h"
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

TEST(CarbonGraphWindow, SmallToolbarAtSmallChangesNothing)
{
    graphics = 1;
    gi_closegraph("_all");
    ASSERT_EQ(nxtest::run_line("gdi init 4 3 255 255 255"), 0);
    ginfo* gi = CurGi;
    gdiend();
    graph_window* w = carbon_graph_window(gi);
    ASSERT_NE(w, nullptr);
    gph_set_icon_size(w, 64);
    auto layout = [w] {
        std::vector<QRect> r{w->wi.window->geometry(), w->bar1->geometry(), w->view->geometry()};
        for (QToolButton* b : w->buttons) r.push_back(b->geometry());
        return r;
    };
    const auto before = layout();
    const int replays = w->replays;
    gph_set_icon_size(w, 64);
    EXPECT_EQ(layout(), before);
    EXPECT_EQ(w->replays, replays);
    EXPECT_EQ(before[1].height(), 28);
    gph_set_icon_size(w, 256);
    EXPECT_EQ(w->bar1->height(), 36);
    gi_closegraph("_all");
}

namespace {
// A clock that moves one tick at every reading.
uint32_t ticks_now = 1000, ticks_first = 0, ticks_read = 0;
uint32_t next_tick()
{
    if (ticks_read++ == 0) ticks_first = ticks_now + 1;
    return ++ticks_now;
}
}  // namespace

TEST(CarbonGraphWindow, SleepRecordWaitsWholeTicksTakingEvents)
{
    const int rate = poll_rate;
    poll_rate = 1;
    set_tick_source(next_tick);
    // ms · 60 / 1000 ticks, truncated.
    const struct { int ms; uint32_t ticks; } rows[] = {{1000, 60}, {50, 3}, {16, 0}, {17, 1}, {0, 0}, {-40, 0}};
    for (auto r : rows) {
        bool events = false;
        QTimer::singleShot(0, [&events] { events = true; });
        ticks_read = 0;
        xgdlsleep(nullptr, r.ms);
        EXPECT_EQ(ticks_read ? ticks_now - ticks_first : 0u, r.ticks) << r.ms;
        if (r.ticks >= 60) { EXPECT_TRUE(events) << r.ms; }
        QCoreApplication::processEvents();
    }
    // The display list's sleep record reaches it.
    graphics = 1;
    gi_closegraph("_all");
    ASSERT_EQ(nxtest::run_line("gdi init 4 3 255 255 255"), 0);
    ticks_read = 0;
    ASSERT_EQ(nxtest::run_line("gdi sleep 50"), 0);
    EXPECT_EQ(ticks_now - ticks_first, 3u);
    gdiend();
    gi_closegraph("_all");
    set_tick_source(nullptr);
    poll_rate = rate;
}

namespace {
// The window as the picture is drawn.
struct seen { bool visible = true; QSize size; bool no_resize = false; };
seen during;
tr_bitmap_window_hooks window_side;
void watch_begin(ginfo* gi, int width, int height)
{
    window_side.begin(gi, width, height);
    const graph_window* w = carbon_graph_window(gi);
    during = {w->wi.window->isVisible(), w->wi.window->size(), w->no_resize};
}
}  // namespace

TEST(CarbonGraphWindow, SizedBitmapExportHidesAndSizesTheWindow)
{
    nxtest::scratch_dir dir;
    graphics = 1;
    gi_closegraph("_all");
    ASSERT_EQ(nxtest::run_line("gdi init 6 4 255 255 255"), 0);
    ginfo* gi = CurGi;
    ASSERT_EQ(nxtest::run_line("gdi line 1000 1000 20000 15000"), 0);
    gdiend();
    graph_window* w = carbon_graph_window(gi);
    ASSERT_NE(w, nullptr);
    QWidget* win = w->wi.window;
    MyShowWindow(win);
    const QSize before = win->size();
    window_side = tr_bitmap_window;
    tr_bitmap_window.begin = watch_begin;
    during = {};
    const int rc = nxtest::run_line("translate @Graph g.png, width(600)");
    tr_bitmap_window = window_side;
    ASSERT_EQ(rc, 0);
    const int s = GetScrollBarWidth();
    EXPECT_FALSE(during.visible);
    EXPECT_EQ(during.size, QSize(605 + s, 405 + s));
    EXPECT_TRUE(during.no_resize);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->size(), before);
    EXPECT_FALSE(w->no_resize);
    // The picture itself: 600 x 400 (IHDR width and height, big-endian).
    const std::string png = nxtest::slurp(dir.file("g.png"));
    ASSERT_GT(png.size(), 24u);
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 | uint32_t(uint8_t(png[at + 2])) << 8 |
               uint8_t(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 600u);
    EXPECT_EQ(be32(20), 400u);
    // Without a size the window is left alone.
    during = {};
    tr_bitmap_window.begin = watch_begin;
    EXPECT_EQ(nxtest::run_line("translate @Graph h.png"), 0);
    tr_bitmap_window = window_side;
    EXPECT_TRUE(during.size.isEmpty());
    gi_closegraph("_all");
}
