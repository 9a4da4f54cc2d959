// carbon/app/prefs_test.cpp: the default window rectangles, whose fixed lengths are points shown
// in pixels of the screen's density.
#include <gtest/gtest.h>

#include "carbon/app/prefs.h"

using namespace carbon;

namespace {

layout_metrics screen(double scale)
{
    layout_metrics m;
    m.screen_w = 1280;
    m.screen_h = 1024;
    m.char_width = 10;
    m.scale = scale;
    m.title = m.px(22);
    m.window_bar = 19;
    return m;
}

}  // namespace

TEST(DefaultLayout, FixedLengthsArePointsAndWindowsMakeRoomForTheirMenuBars)
{
    const int saved_height = toolbarHeight, saved_status = statusHeight;
    toolbarHeight = statusHeight = 0;   // no toolbar band
    struct expected {
        double scale;
        int graph_w, graph_h, dialog_w, dialog_h, document_h;
    };
    // At 72 dpi a length has as many pixels as points; at 96 dpi a third more. Graph windows and
    // the document windows with a menu bar grow by its height.
    const expected cases[] = {
        {1.0, 600, 400 + 19, 32, 156, 370 + 19},
        {4.0 / 3, 800, 533 + 19, 43, 208, 493 + 19},
    };
    for (const expected& c : cases) {
        SCOPED_TRACE(c.scale);
        const layout_metrics m = screen(c.scale);
        const qdrect g = GetWindowSizeDefaults(wk_graph, m);
        EXPECT_EQ(g.width(), c.graph_w);
        EXPECT_EQ(g.height(), c.graph_h);
        EXPECT_EQ(g.right, 1280 - m.px(12));
        const qdrect d = GetWindowSizeDefaults(wk_dialog, m);
        EXPECT_EQ(d.width(), c.dialog_w);
        EXPECT_EQ(d.height(), c.dialog_h);
        for (int kind : {wk_viewer, wk_data_editor, wk_doeditor}) {
            const qdrect r = GetWindowSizeDefaults(kind, m);
            EXPECT_EQ(r.height(), c.document_h) << kind;
            EXPECT_EQ(r.width(), 80 * 10 + m.scrollbar + 10) << kind;
        }
        // The Do-file Editor and the Data Editor stand one and two title bars lower and further
        // right than the Viewer, so that each title shows.
        const qdrect v = GetWindowSizeDefaults(wk_viewer, m), t = GetWindowSizeDefaults(wk_doeditor, m),
                     e = GetWindowSizeDefaults(wk_data_editor, m);
        EXPECT_EQ(t.top - v.top, m.title + 3);
        EXPECT_EQ(t.left - v.left, m.title + 3);
        EXPECT_EQ(e.top - v.top, 2 * (m.title + 3));
        EXPECT_EQ(e.left - v.left, 2 * (m.title + 3));
        // The Data Editor opens over the graph window, whose title bar still shows at its right.
        EXPECT_LT(e.top, g.top);
        EXPECT_GT(e.bottom, g.top);
        EXPECT_GE(g.right - e.right, m.px(100));
    }
    toolbarHeight = saved_height;
    statusHeight = saved_status;
}

TEST(DefaultLayout, ResultsHoldEightyColumnsOfTheirOwnFontOnTheScreen)
{
    struct expected {
        int screen_w, results_cw;
        int left;   // the Results and Command windows' left edge
    };
    // The default font's cell is 10 pixels wide; a Results font of another size (one the other
    // program stored) sizes the Results and Command windows, moved left to stay on the screen.
    const expected cases[] = {
        {1280, 0, 264},
        {1280, 7, 264},
        {1280, 13, 1280 - (80 * 13 + 21)},
        {1024, 10, 1024 - (80 * 10 + 21)},
        {800, 10, 0},
    };
    for (const expected& c : cases) {
        SCOPED_TRACE(c.screen_w * 100 + c.results_cw);
        layout_metrics m = screen(1.0);
        m.screen_w = c.screen_w;
        m.results_char_width = c.results_cw;
        m.results_line_height = c.results_cw ? c.results_cw + 6 : 0;
        const int cw = c.results_cw ? c.results_cw : m.char_width, lh = c.results_cw ? c.results_cw + 6 : m.line_height;
        const qdrect r = GetWindowSizeDefaults(wk_results, m), k = GetWindowSizeDefaults(wk_command, m);
        EXPECT_EQ(r.width(), 80 * cw + m.scrollbar + 6);
        EXPECT_EQ(r.height(), m.window_bar + 25 * lh + m.scrollbar + 6);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(k.left, r.left);
        EXPECT_EQ(k.width(), r.width());
        EXPECT_GT(k.top, r.bottom);
    }
    // Defaults give the default font, so their rectangle is the default font's.
    layout_metrics m = screen(1.0);
    m.results_char_width = 13;
    m.results_line_height = 19;
    const unsigned char saved_bar = bToolBar, saved_status = gPrefs.status, saved_anchor = bToolBarAnchor;
    window_prefs w;
    GetWindowDefaults(&w, wk_results, m);
    EXPECT_EQ(w.bounds.width(), 80 * 10 + m.scrollbar + 6);
    bToolBar = saved_bar;
    gPrefs.status = saved_status;
    bToolBarAnchor = saved_anchor;
}
