// graphics/display_list/gwin_test.cpp: the screen renderer, drawing into small views whose pixels
// are read back (away from edges, where anti-aliasing is cairo's own), and the stroke-font tables.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/output/output_state.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/display_list/gwin_internal.h"
#include "graphics/display_list/strokefont.h"
#include "tests/support/engine_fixture.h"

namespace {

// ---- conversions and mappings without a view ------------------------------------------------------

TEST(ScreenMaps, PixelConversions)
{
    ginfo gi{};
    gi.width = 1000, gi.height = 500;
    gi.bounds[0] = 0, gi.bounds[1] = 0, gi.bounds[2] = 51, gi.bounds[3] = 101;
    EXPECT_EQ(get_x(&gi, 500), 50);
    EXPECT_EQ(get_x(&gi, 1000), 100);
    EXPECT_EQ(get_x_size(&gi, 5), 1);   // 0.5 rounds up
    EXPECT_EQ(get_y(&gi, 0), 51);       // the bottom row
    EXPECT_EQ(get_y(&gi, 500), 1);      // bottom - (bottom - top - 1)
    EXPECT_DOUBLE_EQ(x2gdl(&gi, 50), 500);
    EXPECT_DOUBLE_EQ(y2gdl(&gi, 41), 100);   // the x scale serves y too
}

TEST(ScreenMaps, PrintColourModes)
{
    struct row {
        int mode, colortype, r, g, b, want_r, want_g, want_b;
    } rows[] = {
        {3, 0, 255, 255, 255, 255, 255, 255},   // gs2 of white
        {3, 2, 255, 255, 255, 0, 0, 0},         // inverted on a graph of colour type 2
        {3, 0, 100, 0, 0, 30, 30, 30},          // 0.299 * 100 rounded
        {0, 1, 10, 20, 30, 10, 20, 30},         // automatic leaves other colour types alone
        {0, 0, 10, 20, 30, 10, 20, 30},
        {0, 2, 10, 20, 31, 235, 235, 235},      // automatic on type 2: mean 20.33 -> 20, inverted
        {1, 2, 10, 20, 30, 10, 20, 30},         // asis
        {2, 0, 10, 20, 31, 20, 20, 20},         // gs1
        {4, 0, 10, 200, 30, 200, 200, 200},     // gs3: the largest
        {9, 0, 1, 2, 4, 2, 2, 2},               // unknown modes are gs1
    };
    for (const row& t : rows) {
        ginfo gi{};
        gi.colortype = static_cast<unsigned char>(t.colortype);
        int r = t.r, g = t.g, b = t.b;
        maprgb(&gi, &r, &g, &b, t.mode);
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{t.want_r, t.want_g, t.want_b}))
            << "mode " << t.mode << " type " << t.colortype;
    }
}

TEST(ScreenMaps, WidthsNeverBelowOnePixel)
{
    ginfo gi{};
    gi.width = 1000;
    gi.bounds[3] = 101;
    double w = 3;                 // 100 * 3 / 1000 = 0.3 pixels
    xgdlmapwidth(&gi, 1, &w);
    EXPECT_EQ(w, 1);
    w = 50;
    xgdlmapwidth(&gi, 1, &w);
    EXPECT_EQ(w, 5);
    gi.usepens = 1;
    gi.pens[2].thick = 3;
    xgdlmapwidth(&gi, 2, &w);
    EXPECT_EQ(w, 3);
}

TEST(ScreenMaps, TextExtentsRoundXOutwardAndYInward)
{
    ginfo gi{};
    gi.width = 1000, gi.height = 1000;
    gi.bounds[2] = 101, gi.bounds[3] = 101;   // 10 device units per pixel
    // Pixel box x 10.5..20.5, y 30..40 (baseline 40): x 105..205 units, y 610..710.
    xgdltextextents(&gi, 10, 40, 10.5, 40, 20.5, 30, 0);
    EXPECT_EQ(gi.x0text, 100);   // x truncated to pixel 10, then floor
    EXPECT_EQ(gi.x1text, 200);
    EXPECT_EQ(gi.y0text, 610);
    EXPECT_EQ(gi.y1text, 710);
    // A quarter turn about the anchor: the box stands up from it.
    xgdltextextents(&gi, 50, 50, 50, 50, 60, 45, -M_PI / 2);
    EXPECT_EQ(gi.x0text, 450);
    EXPECT_EQ(gi.x1text, 500);
    EXPECT_EQ(gi.y0text, 510);
    EXPECT_EQ(gi.y1text, 610);
}

TEST(ScreenMaps, MarkerHalfSizes)
{
    ginfo gi{};
    gi.symmag_d = gi.symmag_O = 100;
    EXPECT_EQ(marker_halfsize(&gi, 30, 5), 20);   // olddiamond: two thirds
    EXPECT_EQ(marker_halfsize(&gi, 30, 8), 42);   // diamond: 30 * sqrt 2
    EXPECT_EQ(marker_halfsize(&gi, 30, 12), 30);  // not magnified
    gi.symmag_O = 150;
    EXPECT_EQ(marker_halfsize(&gi, 30, 1), 45);
}

TEST(ScreenMaps, TextGoesToCairoAsUtf8)
{
    const unsigned char saved = vmlcharset;
    vmlcharset = 1;   // Latin-1
    EXPECT_EQ(gi_text_utf8("caf\xe9 5"), "caf\xc3\xa9 5");
    vmlcharset = 0;   // Mac Roman: 0x8e is e acute
    EXPECT_EQ(gi_text_utf8("caf\x8e"), "caf\xc3\xa9");
    vmlcharset = saved;
}

TEST(ScreenMaps, LabelMembers)
{
    EXPECT_EQ(label_member(-3), "__D_N3");
    EXPECT_EQ(label_member(7), "__D_7");
    EXPECT_EQ(label_member(2.9), "__D_2");
}

// ---- drawing into a 200 x 150 view ------------------------------------------------------------------

constexpr uint32_t white = 0xffffffff;
constexpr uint32_t black = 0xff000000;

class Screen : public testing::Test {
protected:
    ginfo* gi = nullptr;
    void SetUp() override
    {
        graphics = 1;
        gi_closegraph("_all");
        serset_discard();
        ginfo* g = newgi();
        g->view_size[0] = 200, g->view_size[1] = 150;
        ASSERT_EQ(nxtest::run_line("gdi init 4 3 255 255 255"), 0);
        gi = CurGi;
        ASSERT_EQ(gi, g);
        ASSERT_NE(gi->view, nullptr);
        run("gdi linergb = 0 0 0");
        run("gdi gm_linewidth = 1");
        run("gdi penchange");
        run("gdi shadepattern = pattern1");   // the reset pattern is none
    }
    void TearDown() override
    {
        gdiend();
        gi_closegraph("_all");
        serset_discard();
    }
    static void run(const std::string& line) { ASSERT_EQ(nxtest::run_line(line), 0) << line; }
    // The pixel at view column x, row y, as 0xAARRGGBB.
    uint32_t px(int x, int y) const
    {
        gi_view* v = gi_view_of(gi);
        cairo_surface_flush(v->surface);
        const unsigned char* d = cairo_image_surface_get_data(v->surface);
        return *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(v->surface) + 4 * x);
    }
    // Device units of a view pixel (the view is 200 x 150 for 32000 x 24000 units).
    static int ux(int p) { return p * 32000 / 199; }
    static int uy(int p) { return p * 24000 / 148; }
    int Y(int p) const { return get_y(gi, uy(p)); }
};

TEST_F(Screen, ViewTakesTheFrontEndSizeAndTheBackground)
{
    int w, h;
    gi_get_view_bounds(gi, &w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 150);
    EXPECT_EQ(px(0, 0), white);
    EXPECT_EQ(px(199, 149), white);
    EXPECT_EQ(px(100, 75), white);
    int rw, rh;
    gi_view_reset_size(4, 3, &rw, &rh);
    EXPECT_EQ(rw, 533);
    EXPECT_EQ(rh, 400);
}

TEST_F(Screen, RectanglesFillWithTheShadeAtItsLevel)
{
    run("gdi shadergb = 200 100 0");
    run("gdi shadelevel = 100");
    run("gdi shadechange");
    gdlrectangle(gi, ux(10), uy(10), ux(50), uy(50));
    EXPECT_EQ(px(30, 120), 0xffc86400u);
    run("gdi shadelevel = 50");
    run("gdi shadechange");
    gdlrectangle(gi, ux(60), uy(10), ux(100), uy(50));
    EXPECT_EQ(px(80, 120), 0xff643200u);
    // Pattern 99: the inside stays the background while the outline shows.
    run("gdi shadepattern = none");
    run("gdi shadechange");
    gdlrectangle(gi, ux(110), uy(10), ux(150), uy(50));
    EXPECT_EQ(px(130, 120), white);
    EXPECT_EQ(px(130, Y(10)) & 0xffffff, 0u);   // the bottom edge, black
}

TEST_F(Screen, QuickDrawFillsWithShadePatternsAndGrowsRectanglesByThePen)
{
    gi_view_of(gi)->quickdraw = true;
    run("gdi shadergb = 0 0 0");
    run("gdi shadelevel = 100");
    run("gdi shadepattern = pattern5");   // the rising diagonal
    run("gdi shadechange");
    gdlrectangle(gi, ux(10), uy(10), ux(60), uy(60));
    for (int y = 100; y < 116; ++y)
        for (int x = 20; x < 36; ++x) EXPECT_EQ(px(x, y) == black, (x + y) % 8 == 7) << x << "," << y;
    run("gdi shadepattern = pattern10");  // solid
    run("gdi shadechange");
    gdlrectangle(gi, ux(70), uy(10), ux(100), uy(60));
    EXPECT_EQ(px(85, 110), black);
    // Outlined only: the pen hangs right and down, so the right edge moves one pixel out.
    run("gdi shadepattern = none");
    run("gdi shadechange");
    auto right_edge = [&](int row) {
        int last = -1;
        for (int x = 100; x < 200; ++x)
            if (px(x, row) == black) last = x;
        return last;
    };
    gi_view_of(gi)->quickdraw = false;
    gdlrectangle(gi, ux(120), uy(10), ux(150), uy(60));
    const int smooth = right_edge(110);
    run("gdi shadechange");
    gi_view_of(gi)->quickdraw = true;
    gdlrectangle(gi, ux(160), uy(10), ux(190), uy(60));
    EXPECT_EQ(right_edge(110) - 190 + 150, smooth + 1);
    EXPECT_EQ(px(175, 110), white);
}

TEST_F(Screen, LinesDarkenTheirRowOnly)
{
    gdlline(gi, ux(20), uy(75), ux(180), uy(75));
    const int row = Y(75);
    EXPECT_EQ(get_y(gi, 0), 149);
    EXPECT_EQ(px(100, row), 0xff000000u);
    EXPECT_EQ(px(100, row - 3), white);
    EXPECT_EQ(px(100, row + 3), white);
    EXPECT_EQ(gi->xcur, ux(180));
}

TEST_F(Screen, DashedPensLeaveGapsAndStrokeTextDraws)
{
    // Dashes and gaps of 600 units, about 3.7 pixels each on this view.
    run("gdi linedash = 600 600");
    run("gdi penchange");
    gdlline(gi, ux(10), uy(75), ux(190), uy(75));
    const int row = Y(75);
    int ink = 0, gaps = 0;
    for (int x = 12; x < 188; ++x) (px(x, row) == white ? gaps : ink)++;
    EXPECT_GT(ink, 20);
    EXPECT_GT(gaps, 20);
    EXPECT_EQ(gi->xcur, ux(190));
    // Stroke text draws undashed lines in the text colour; the pen and dash come back.
    gi->stickfont = 1;
    run("gdi textrgb = 0 0 255");
    run("gdi textsize = 40");
    run("gdi textchange");
    gdltextout(gi, ux(20), uy(20), "AAA");
    int blue = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) blue += px(x, y) == 0xff0000ffu;
    EXPECT_GT(blue, 10);
    EXPECT_GT(gi->screen_dash_n, 0);
    EXPECT_EQ(gi->xcur, ux(20));
}

// A dashed line is one stroke whose dashes fall where the pattern puts them along the whole
// line: from its first point on the page, through the corners of a polyline, and from a point
// far off the page (whose part beyond the page's margin is passed over, not dashed).
TEST_F(Screen, DashesFallWhereThePatternPutsThemAlongTheWholeLine)
{
    run("gdi linedash = 3200 3200");   // 6500 pattern units on, 6500 off: about 20 pixels each
    run("gdi penchange");
    const struct {
        int row;
        int from;                      // the line's first x in device units
        std::vector<int> corners;      // device x of the points after it
    } lines[] = {
        {30, ux(10), {ux(190)}},
        {60, ux(10), {ux(70), ux(71), ux(130), ux(190)}},
        {90, -32768, {ux(190)}},
        {120, ux(190), {-32768}},
    };
    for (const auto& l : lines) {
        gdlmoveto(gi, l.from, uy(l.row));
        for (int x : l.corners) gdllineto(gi, x, uy(l.row));
        const int y = Y(l.row);
        const double last = l.corners.back();
        int checked = 0;
        for (int p = 12; p < 188; ++p) {
            // Distance along the line from its first point, in pattern units (65000 a page side).
            const double device = p * 32000.0 / 199;
            const double along = std::fabs(device - l.from) * 65000 / 32000;
            const double phase = std::fmod(along, 13000);
            if ((device - l.from) * (last - l.from) < 0) continue;
            // Pixels near a dash's end are partly covered.
            if (std::fabs(phase - 6500) < 600 || phase < 600 || phase > 12400) continue;
            ++checked;
            EXPECT_EQ(px(p, y) == white, phase > 6500) << "row " << l.row << " pixel " << p << " phase " << phase;
        }
        EXPECT_GT(checked, 100) << l.row;
    }
}

// Into an open path dashes go piece by piece; a fine pattern along many edges stops cutting once
// the path holds more dashes than any drawing needs, and the edges go in whole.
TEST_F(Screen, AnOpenPathHoldsABoundedNumberOfDashes)
{
    run("gdi linedash = 4 4");   // 16 pattern units a period: 1270 dashes along each edge below
    run("gdi penchange");
    gdlpolybegin(gi);
    gdlmoveto(gi, 0, uy(75));
    for (int i = 0; i < 100; ++i) gdllineto(gi, i % 2 ? 0 : 10000, uy(75));
    // Cut into dashes while there was room (1270 an edge), then whole edges.
    const long long cut = gi_view_of(gi)->path_dashes;
    EXPECT_GT(cut, 60000);
    EXPECT_LE(cut, 65536);
    gdlpolyend(gi);
    EXPECT_FALSE(gi_view_of(gi)->path_open);
}

TEST_F(Screen, UsePensDrawsWithTheSchemePen)
{
    gdlregsetusepens(gi, 1);
    run("gdi pen = 1");
    run("gdi linergb = 255 0 0");
    run("gdi penchange");
    gdlline(gi, ux(20), uy(75), ux(180), uy(75));
    const gi_pen& p = gi->pens[1];
    const uint32_t want = 0xff000000u | (p.red << 16) | (p.green << 8) | p.blue;
    EXPECT_EQ(px(100, Y(75)), want);
    EXPECT_NE(want, 0xffff0000u);
}

TEST_F(Screen, CircleMarkerAndDot)
{
    run("gdi shadergb = 0 0 255");
    run("gdi shadelevel = 100");
    run("gdi shadechange");
    gdlregsetsym(gi, 1);
    gdlspoint(gi, ux(50), uy(50), 2000);   // radius 12 pixels
    EXPECT_EQ(px(50, Y(50)), 0xff0000ffu);
    EXPECT_EQ(px(50 + 20, Y(50)), white);
    // Size 0: one dot in the pen colour, whatever the symbol.
    gdlspoint(gi, ux(120), uy(50), 0);
    EXPECT_EQ(px(120, Y(50)), 0xff000000u);
    EXPECT_EQ(px(122, Y(50)), white);
    // None draws nothing but still moves the current point.
    gdlregsetsym(gi, 255);
    gdlspoint(gi, ux(150), uy(100), 2000);
    EXPECT_EQ(px(150, Y(100)), white);
    EXPECT_EQ(gi->xcur, ux(150));
    EXPECT_EQ(gi->ycur, uy(100));
}

TEST_F(Screen, PieSliceCoversItsQuadrantOnly)
{
    run("gdi shadergb = 0 128 0");
    run("gdi shadelevel = 100");
    run("gdi shadechange");
    gdlpieslice(gi, ux(100), uy(75), ux(40), 0, 90);
    const int cx = 100, cy = Y(75);
    EXPECT_EQ(px(cx + 15, cy - 15), 0xff008000u);   // upper right
    EXPECT_EQ(px(cx - 15, cy - 15), white);
    EXPECT_EQ(px(cx - 15, cy + 15), white);
    EXPECT_EQ(px(cx + 15, cy + 15), white);
}

// Arcs about (100, row 75) of radius 30: a whole turn is a plain circle, less is a wedge closed
// through the centre; shading 'c' (none) outlines only, 9 (pattern10) fills solid, 4 (pattern5)
// fills with the rising diagonal in whole pixels.
TEST_F(Screen, ArcsAndShadingTypes)
{
    // ne, sw: an 8 x 8 block inside at 45 and at 225 degrees: '-' background, '#' solid black,
    // '/' the rising diagonal.
    struct row { double from, to; const char* pattern; bool quickdraw; bool spokes; char ne, sw; };
    const row rows[] = {
        {0, 360, "none", false, false, '-', '-'},     {0, 90, "none", false, true, '-', '-'},
        {0, 360, "pattern10", false, false, '#', '#'}, {0, 90, "pattern10", false, true, '#', '-'},
        {0, 360, "none", true, false, '-', '-'},      {0, 90, "pattern5", true, true, '/', '-'},
        {-270, 90, "none", false, false, '-', '-'},
    };
    run("gdi shadergb = 0 0 0");
    run("gdi shadelevel = 100");
    const int cx = 100, cy = Y(75);
    auto ink_near = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (px(x + dx, y + dy) != white) return true;
        return false;
    };
    auto block = [&](int x0, int y0) {
        bool bg = true, solid = true, diagonal = true;
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = x0; x < x0 + 8; ++x) {
                const uint32_t p = px(x, y);
                bg = bg && p == white;
                solid = solid && p == black;
                diagonal = diagonal && p == ((x + y) % 8 == 7 ? black : white);
            }
        return bg ? '-' : solid ? '#' : diagonal ? '/' : '?';
    };
    const int whole[4] = {0, 0, 150, 200};
    for (const row& r : rows) {
        const std::string at = std::to_string(int(r.from)) + "-" + std::to_string(int(r.to)) + " " + r.pattern;
        XPaintRect(gi, whole, gi->bg_color, 1.0);
        gi_view_of(gi)->quickdraw = r.quickdraw;
        run(std::string("gdi shadepattern = ") + r.pattern);
        run("gdi shadechange");
        gdlpieslice(gi, ux(100), uy(75), ux(30), r.from, r.to);
        // Unfilled, the spokes to 3 and to 12 o'clock are a wedge's only.
        if (r.ne == '-') {
            EXPECT_EQ(px(cx + 15, cy) != white, r.spokes) << at;
            EXPECT_EQ(px(cx, cy - 15) != white, r.spokes) << at;
        }
        EXPECT_TRUE(ink_near(cx + 21, cy - 21)) << at;          // the arc at 45 degrees
        EXPECT_EQ(ink_near(cx - 30, cy), !r.spokes) << at;      // and at 180 for a circle
        EXPECT_EQ(block(cx + 6, cy - 14), r.ne) << at;
        EXPECT_EQ(block(cx - 14, cy + 6), r.sw) << at;
    }
}

TEST_F(Screen, PathEndThenMoreLinesFillsEverySubpath)
{
    run("gdi shadergb = 255 0 0");
    run("gdi shadelevel = 100");
    run("gdi shadechange");
    gdlpolybegin(gi);
    gdlmoveto(gi, ux(10), uy(10));
    gdllineto(gi, ux(50), uy(10));
    gdllineto(gi, ux(50), uy(50));
    gdllineto(gi, ux(10), uy(50));
    gdlpathend(gi);
    gdlmoveto(gi, ux(100), uy(10));
    gdllineto(gi, ux(140), uy(10));
    gdllineto(gi, ux(140), uy(50));
    gdllineto(gi, ux(100), uy(50));
    gdlpolyend(gi);
    EXPECT_EQ(px(30, Y(30)), 0xffff0000u);
    EXPECT_EQ(px(120, Y(30)), 0xffff0000u);
    EXPECT_EQ(px(75, Y(30)), white);   // nothing joins the two
}

TEST_F(Screen, WildOperandsLeaveTheViewDrawable)
{
    // A negative pie radius and absurd text sizes must not stop the drawing that follows.
    gdlpieslice(gi, ux(100), uy(75), -500, 0, 90);
    run("gdi textsize = 1000000");
    run("gdi textchange");
    gdltextout(gi, 8000, 12000, "x");
    gdlline(gi, ux(20), uy(75), ux(180), uy(75));
    EXPECT_EQ(px(100, Y(75)), 0xff000000u);
}

TEST_F(Screen, MiddleTextSitsHalfTheAscentAbove)
{
    run("gdi textsize = 20");
    run("gdi textvalign = top");
    run("gdi textchange");
    gdltextout(gi, 8000, 12000, "Hg");
    const double top_y1 = gi->y1text;
    EXPECT_EQ(gi->xcur, 8000);
    run("gdi textvalign = middle");
    run("gdi textchange");
    gdltextout(gi, 8000, 12000, "Hg");
    const int a = static_cast<int>(gi_font_ascent(gi));
    ASSERT_GT(a, 0);
    const int h = axboc(a, gi->height, 148);
    EXPECT_NEAR(gi->y1text - top_y1, h / 2.0, 2 * 24000.0 / 148);
    EXPECT_EQ(gi->ycur, 12000);
}

// A text longer than the view holds from its anchor (a long title in a small picture) is drawn
// smaller about that anchor, so none of it leaves the view, level or upright; one that fits keeps
// its size wherever it is anchored.
TEST_F(Screen, ATextTheViewCannotHoldIsDrawnSmallerAboutItsAnchor)
{
    run("gdi textsize = 12");
    const std::string title(60, 'M');
    const struct {
        const char* halign;
        int x;
    } cases[] = {{"center", 16000}, {"left", 4000}, {"right", 28000}};
    for (const auto& c : cases) {
        run(std::string("gdi texthalign = ") + c.halign);
        run("gdi textchange");
        gdltextout(gi, c.x, 12000, title.c_str());
        EXPECT_GE(gi->x0text, 0) << c.halign;
        EXPECT_LE(gi->x1text, ux(200)) << c.halign;
        const int anchor = c.halign[0] == 'c' ? (gi->x0text + gi->x1text) / 2 : c.halign[0] == 'l' ? gi->x0text : gi->x1text;
        EXPECT_NEAR(anchor, c.x, ux(2)) << c.halign;
    }
    run("gdi textangle = 90");
    run("gdi texthalign = center");
    run("gdi textchange");
    gdltextout(gi, 16000, 12000, title.c_str());
    EXPECT_GE(std::min(gi->y0text, gi->y1text), 0);
    EXPECT_LE(std::max(gi->y0text, gi->y1text), uy(150));
    run("gdi textangle = 0");
    int widths[2];
    for (int i = 0; i < 2; ++i) {
        run(i ? "gdi texthalign = left" : "gdi texthalign = center");
        run("gdi textchange");
        gdltextout(gi, i ? 1000 : 16000, 12000, "MMMM");
        widths[i] = gi->x1text - gi->x0text;
    }
    EXPECT_NEAR(widths[0], widths[1], ux(1));
    EXPECT_GT(widths[0], ux(10));
}

TEST_F(Screen, RedrawReplaysIntoAViewOfTheNewSize)
{
    gdlline(gi, ux(20), uy(75), ux(180), uy(75));
    gdiend();
    gi_redraw(gi, 100, 75);
    int w, h;
    gi_get_view_bounds(gi, &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 75);
    EXPECT_EQ(px(50, get_y(gi, uy(75))), 0xff000000u);
    EXPECT_EQ(px(50, get_y(gi, uy(75)) - 4), white);
    EXPECT_EQ(px(5, 5), white);
}

TEST_F(Screen, CloseThenEndFinishesOnce)
{
    gdlclos(gi);
    EXPECT_EQ(gi->drawn, 1);
    gi->drawn = 0;                     // a second finish would set it again
    gdl_end_renderer(gi);
    EXPECT_EQ(gi->drawn, 0);
}

// ---- scatters at drawing time ----------------------------------------------------------------------

int make_serset(const std::vector<std::vector<double>>& num)
{
    serinit_begin();
    for (size_t j = 0; j < num.size(); ++j) serinit_addvar(("v" + std::to_string(j)).c_str(), "%9.0g", nx_double);
    EXPECT_EQ(serinit_finish_addvar(), 0);
    for (size_t i = 0; i < num[0].size(); ++i) {
        char* rec = addobs();
        for (size_t j = 0; j < num.size(); ++j) ser_store(rec, static_cast<int>(j), num[j][i]);
    }
    serinit_finish();
    int id = -1;
    serset_borrow(&id);
    return id;
}

class ScreenScatter : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        // Data 0..10 onto view pixels 20..170 across and 20..95 up: 15 and 7.5 pixels a unit.
        gi->xalpha = ux(20), gi->xbeta = ux(15);
        gi->yalpha = uy(20), gi->ybeta = uy(15) / 2.0;
        XPenSize(gi, 3);
    }
    bool dark(double dx, double dy) const
    {
        const int x = get_x(gi, static_cast<int>(gdi_x(gi, dx))), y = get_y(gi, static_cast<int>(gdi_y(gi, dy)));
        return (px(x, y) & 0xff) < 128;
    }
};

TEST_F(ScreenScatter, LineConnections)
{
    struct row {
        int type, across;
        std::vector<double> x, y;
        std::vector<std::pair<double, double>> dark, light;
    } rows[] = {
        {2, 0, {0, 10}, {0, 5}, {{5, 0}, {10, 2.5}}, {{5, 2.5}}},        // stairstep
        {3, 0, {0, 10}, {0, 5}, {{0, 2.5}, {5, 5}}, {{5, 2.5}}},         // stairstep_up
        {1, 0, {0, 10}, {0, 5}, {{5, 2.5}}, {{5, 0}}},                   // direct
        {4, 0, {10, 0, 5}, {5, 5, 0}, {{2.5, 2.5}}, {{5, 5}}},           // ascending: no way back
        {1, 0, {0, misval, 10}, {5, 5, 5}, {}, {{5, 5}}},                // broken at a missing
        {1, 1, {0, misval, 10}, {5, 5, 5}, {{5, 5}}, {}},                // joined across it
    };
    for (const row& t : rows) {
        const int all[4] = {0, 0, 149, 199};
        XPaintRect(gi, all, gi->bg_color, 1.0);
        gi->connect_type = static_cast<unsigned char>(t.type);
        gi->connect_missing = static_cast<unsigned char>(t.across);
        xgdlscatterline(gi, make_serset({t.x, t.y}), 0, 1);
        for (auto [x, y] : t.dark) EXPECT_TRUE(dark(x, y)) << "type " << t.type << " at " << x << "," << y;
        for (auto [x, y] : t.light) EXPECT_FALSE(dark(x, y)) << "type " << t.type << " at " << x << "," << y;
    }
}

TEST_F(ScreenScatter, NegativeWeightsSkip)
{
    gdlregsetsym(gi, 10);
    gdlregsetsymsize(gi, 600);
    xgdlscatterweight(gi, make_serset({{2, 8}, {5, 5}, {-1, 1}}), 0, 1, 2, 1.0);
    EXPECT_FALSE(dark(2, 5));
    EXPECT_TRUE(dark(8, 5));
}

TEST_F(ScreenScatter, PointCloudCrossesTheAxes)
{
    gdlregsetsym(gi, 255);
    const int box[4] = {0, 0, 100, 200};
    xgdlpointcloud(gi, make_serset({{0, 10}, {10, 0}}), 0, 1, box);
    EXPECT_EQ(gi->xcur, 0);
    EXPECT_EQ(gi->ycur, 100);
}

// ---- stroke font ------------------------------------------------------------------------------------

std::vector<int> glyph_bytes(int code)
{
    int start, count;
    fntep(fnt_index(code), &start, &count);
    std::vector<int> b;
    for (int i = 0; i < count; ++i) b.push_back(fnt(start + i));
    return b;
}

TEST(StrokeFont, TellingGlyphsAndLayout)
{
    EXPECT_EQ(glyph_bytes(' '), (std::vector<int>{255}));
    EXPECT_EQ(glyph_bytes('!'), (std::vector<int>{56, 16, 184, 40, 184, 40, 200, 16, 200, 16, 184, 255, 255, 32, 136,
                                                  32, 0}));
    EXPECT_EQ(glyph_bytes('A'),
              (std::vector<int>{255, 0, 200, 128, 0, 255, 200, 255, 255, 32, 152, 224, 152}));
    int start, count;
    fntep(98, &start, &count);
    EXPECT_EQ(start + count, 2293);
    EXPECT_EQ(glyph_bytes(131), glyph_bytes(' '));
    EXPECT_EQ(glyph_bytes(31), glyph_bytes(' '));
    // Every glyph: a width, then whole points, none lifting the pen twice or ending the table early.
    int end = 0;
    for (int i = 0; i < 99; ++i) {
        fntep(i, &start, &count);
        EXPECT_EQ(start, end);
        EXPECT_EQ(count % 2, 1) << i;
        end = start + count;
    }
}

}  // namespace

// Ovals drawn again and again reuse one drawn copy; every copy must give the pixels the oval
// gives when drawn on its own, at any position and after the colours change.
TEST(ScreenOvals, RepeatedOvalsMatchOneDrawnAlone)
{
    struct oval { int l, t, w, h; double pen; int red; };
    const oval cases[] = {{10, 10, 24, 24, 1, 65535}, {57, 13, 24, 24, 1, 65535}, {31, 70, 24, 24, 1, 0},
                          {90, 60, 7, 11, 3, 30000}, {5, 100, 7, 11, 3, 30000}, {120, 20, 1, 1, 1, 65535},
                          {-6, -4, 24, 24, 1, 65535}, {148, 118, 24, 24, 2, 65535}};   // the last two cross the edges
    auto draw = [&](bool alone) {
        auto gi = std::make_unique<ginfo>();
        gi_view* v = gi_view_image(160, 130);
        gi->view = v;
        XCreatePort(gi.get());
        for (const oval& o : cases) {
            gi->fill_color = {static_cast<unsigned short>(o.red), 20000, 40000};
            gi->fill_alpha = 1.0;
            XPenSize(gi.get(), o.pen);
            XStrokeColor(gi.get(), {0, 0, 0}, 1.0);
            if (alone) {   // the oval as cairo draws it on its own: pixel centres, fill, then stroke
                cairo_t* cr = cairo_create(v->surface);
                cairo_save(cr);
                cairo_translate(cr, o.l + 0.5 + o.w / 2.0, o.t + 0.5 + o.h / 2.0);
                cairo_scale(cr, o.w / 2.0, o.h / 2.0);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr);
                cairo_set_source_rgb(cr, float(o.red / 65535.0), float(20000 / 65535.0), float(40000 / 65535.0));
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_set_line_width(cr, o.pen);
                cairo_stroke(cr);
                cairo_destroy(cr);
            } else {
                XFillStrokeOval(gi.get(), o.l, o.t, o.l + o.w, o.t + o.h);
            }
        }
        XClosePort(gi.get());
        cairo_surface_flush(v->surface);
        const unsigned char* d = cairo_image_surface_get_data(v->surface);
        std::vector<unsigned char> bytes(d, d + cairo_image_surface_get_stride(v->surface) * 130);
        gi_view_free(v);
        gi->view = nullptr;
        return bytes;
    };
    const auto kept = draw(false), alone = draw(true);
    ASSERT_EQ(kept.size(), alone.size());
    int worst = 0, inked = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        worst = std::max(worst, std::abs(int(kept[i]) - int(alone[i])));
        inked += kept[i] != 0;
    }
    EXPECT_LE(worst, 1);   // compositing a drawn copy may round one step apart
    EXPECT_GT(inked, 1000);
}
