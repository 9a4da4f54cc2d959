// Graph text of nexum-carbon's drawing layer: metrics, turning, placement of drawn text and the
// picture comments of rotated text.
#include "carbon/graph/gtext.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "carbon/graph/graphwin.h"
#include "carbon/graph/pict.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/ginfo.h"

using namespace carbon_graph;

TEST(CarbonGraphText, MetricsRules)
{
    struct row { double adv; bool smoothed, atsui, none; int w; };
    const row rows[] = {
        {10.6, true, false, false, 10},   // drawn advance, truncated
        {10.6, true, true, false, 11},    // typographic bounds, rounded
        {10.5, true, true, false, 11},    // halves up
        {10.4, false, false, false, 10},  // whole pixels
        {10.4, false, false, true, 0},    // whole pixels: no text is no width
        {10.6, true, false, true, 10},    // smoothed: the sample alphabet's width
    };
    for (const row& r : rows) {
        const text_metrics m = text_metrics_of(r.adv, 9.5, 2.4, r.smoothed, r.atsui, r.none);
        EXPECT_EQ(m.width, r.w) << r.adv << r.smoothed << r.atsui << r.none;
        EXPECT_EQ(m.ascent, 10);
        EXPECT_EQ(m.descent, 2);
    }
}

TEST(CarbonGraphText, RotateBitsDirections)
{
    // 3 wide, 2 high: a b c / d e f.
    const std::vector<unsigned char> src = {'a', 'b', 'c', 'd', 'e', 'f'};
    struct row { int dir, w, h; const char* out; };
    const row rows[] = {
        {0, 2, 3, "daebfc"},             // clockwise: d a / e b / f c
        {1, 2, 3, "cfbead"},             // counter-clockwise: c f / b e / a d
        {2, 3, 2, "fedcba"},             // half turn
    };
    for (const row& r : rows) {
        int w = 0, h = 0;
        const std::vector<unsigned char> out = RotateBits(src, 3, 2, r.dir, &w, &h);
        EXPECT_EQ(w, r.w);
        EXPECT_EQ(h, r.h);
        EXPECT_EQ(std::string(out.begin(), out.end()), r.out) << r.dir;
    }
}

namespace {

// A small image port with one text drawn at (50, 50).
struct drawn {
    ginfo gi{};
    gi_view* v = nullptr;
    int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;   // the ink's box
    bool grey = false;                          // a pixel neither background nor ink

    drawn(int engine, int angle, int quadrant, int flags, bool comments, const char* text = "HHHH")
    {
        const int keep_engine = macgphengine;
        const unsigned char keep_comments = piccomments;
        macgphengine = engine;
        piccomments = comments;
        v = gi_view_image(100, 100);
        gi.view = v;
        gi.page_xsize = gi.page_ysize = 1;
        gi.bounds[2] = gi.bounds[3] = 100;
        gi.width = gi.height = 100;
        XCreatePort(&gi);
        cairo_set_source_rgb(v->cr, 1, 1, 1);
        cairo_paint(v->cr);
        XTextFont(&gi, "sans-serif", 14);
        gi.text_rotation = angle;
        gi.text_quadrant = quadrant;
        gi.text_flags = flags;
        gi.text_color = {0, 0, 0};
        XDrawText(&gi, 50, 50, text);
        cairo_surface_flush(v->surface);
        const unsigned char* d = cairo_image_surface_get_data(v->surface);
        const int stride = cairo_image_surface_get_stride(v->surface);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                uint32_t p;
                std::memcpy(&p, d + y * stride + 4 * x, 4);
                p &= 0xFFFFFF;
                if (p == 0xFFFFFF) continue;
                if (p != 0) grey = true;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        macgphengine = keep_engine;
        piccomments = keep_comments;
    }
    ~drawn()
    {
        XClosePort(&gi);
        gi.view = nullptr;
        gi_view_free(v);
    }
};

}  // namespace

TEST(CarbonGraphText, WholePixelPlacement)
{
    constexpr int left_base = ta_left | ta_base;
    {
        // 45 degrees: drawn horizontally, wider than high.
        drawn t(1, 450, 1, left_base, false);
        ASSERT_GE(t.x1, 0);
        EXPECT_GT(t.x1 - t.x0, t.y1 - t.y0);
        EXPECT_FALSE(t.grey);
    }
    {
        // 90 degrees, quadrant 1: reads upward, its bottom-left on the anchor (one pixel lower).
        drawn t(1, 900, 1, left_base, false);
        ASSERT_GE(t.x1, 0);
        EXPECT_GT(t.y1 - t.y0, t.x1 - t.x0);
        EXPECT_GE(t.x0, 50);
        EXPECT_LE(t.y1, 50);
        EXPECT_GT(t.y1, 44);
        EXPECT_FALSE(t.grey);
    }
    {
        // 270 degrees, quadrant 3: reads downward, hanging from the anchor to its left.
        drawn t(1, 2700, 3, left_base, false);
        ASSERT_GE(t.x1, 0);
        EXPECT_GT(t.y1 - t.y0, t.x1 - t.x0);
        EXPECT_LT(t.x1, 50);
        EXPECT_GE(t.y0, 51);
        EXPECT_LT(t.y0, 57);
    }
    {
        // -30 degrees counts as turned (quadrant 3 here), not horizontal.
        drawn t(1, -300, 3, left_base, false);
        EXPECT_GT(t.y1 - t.y0, t.x1 - t.x0);
    }
}

TEST(CarbonGraphText, SmoothedTextTurnsAndAligns)
{
    {
        drawn t(0, 900, 1, ta_left | ta_base, false);
        ASSERT_GE(t.x1, 0);
        EXPECT_GT(t.y1 - t.y0, t.x1 - t.x0);
        EXPECT_LE(t.y1, 51);        // reads upward from the anchor
        EXPECT_LE(t.x1, 51);        // glyphs stand left of the baseline
    }
    {
        // Right-aligned at 0: the text ends at the anchor.
        drawn t(0, 0, 0, ta_right | ta_base, false);
        ASSERT_GE(t.x1, 0);
        EXPECT_LE(t.x1, 50);
        EXPECT_GT(t.x1, 45);
        EXPECT_LE(t.y1, 50);
    }
}

TEST(CarbonGraphText, RotatedTextKeptForPictures)
{
    {
        drawn t(1, 900, 1, ta_left | ta_base, true, "Hi");
        const auto& texts = pict_texts_of(t.v);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].angle, 90);
        EXPECT_EQ(texts[0].text, "Hi");
        EXPECT_EQ(texts[0].x, 50);
        EXPECT_EQ(texts[0].y, 51);
    }
    {
        drawn t(1, 0, 0, ta_left | ta_base, true);   // no angle, no comments
        EXPECT_TRUE(pict_texts_of(t.v).empty());
    }
    {
        drawn t(1, 900, 1, ta_left | ta_base, false);   // comments off
        EXPECT_TRUE(pict_texts_of(t.v).empty());
    }
    // In the picture: 150 with its block, 154, an invisible copy, 151, before the pixels.
    const std::vector<uint32_t> px(4, 0xFFFFFFFFu);
    const std::string p = pict_picture(reinterpret_cast<const unsigned char*>(px.data()), 2, 2, 8, 72, 72,
                                       {{50, 51, 90, "Hi"}});
    const unsigned char want[] = {
        0x00, 0xA1, 0x00, 150, 0x00, 16, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xA6, 0, 0, 0, 0, 0xFF, 0xA6, 0x00, 0x00,
        0x00, 0xA1, 0x00, 154, 0x00, 8, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0x01, 0x00, 10, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0x28, 0, 51, 0, 50, 2, 'H', 'i', 0,
        0x00, 0x01, 0x00, 10, 0, 0, 0, 0, 0, 2, 0, 2,
        0x00, 0xA0, 0x00, 151,
        0x00, 0x9A};
    const std::string w(reinterpret_cast<const char*>(want), sizeof want);
    EXPECT_NE(p.find(w), std::string::npos);
    EXPECT_EQ(p.size() % 2, 0u);
}
