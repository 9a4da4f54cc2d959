// graphics/display_list/markglyph_test.cpp: the areas written for markers against cairo's own fill
// and stroke of the same shapes, pixel by pixel on an image, at the screen's scale and at four
// times it: circles, squares, triangles and diamonds as the marker code makes them, every pen,
// outline only, fill and outline in one colour, fill only; and the shapes it must refuse.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/display_list/markglyph_internal.h"

namespace {

constexpr int side = 96;

// Coverage (0..255) of an image drawn by draw, black on white.
template <class F>
std::vector<int> coverage(double scale, F draw)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, 4, 4);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    std::vector<int> v;
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) v.push_back(255 - d[y * stride + 4 * x]);   // blue channel
    cairo_surface_destroy(s);
    return v;
}

struct shape {
    std::string name;
    std::vector<int> outline;   // empty: a circle of w
    int w;
};

std::vector<shape> shapes()
{
    std::vector<shape> v;
    for (int s : {2, 3, 5, 8, 13}) {
        v.push_back({"circle " + std::to_string(s), {}, 2 * s});
        v.push_back({"square " + std::to_string(s), {0, 0, 2 * s, 0, 2 * s, 2 * s, 0, 2 * s}, 0});
        v.push_back({"triangle " + std::to_string(s), {0, 2 * s, 2 * s, 2 * s, s, 0}, 0});
        v.push_back({"diamond " + std::to_string(s), {s, 0, 0, s, s, 2 * s, 2 * s, s}, 0});
        v.push_back({"narrow triangle " + std::to_string(s), {0, 3 * s, s, 3 * s, s / 2, 0}, 0});
    }
    return v;
}

// The marker as gdraw draws it straight: the path at +0.5, filled, then stroked.
void straight(cairo_t* cr, const shape& sh, int what, double pen)
{
    if (sh.outline.empty()) {
        cairo_save(cr);
        cairo_translate(cr, 0.5 + sh.w / 2.0, 0.5 + sh.w / 2.0);
        cairo_scale(cr, sh.w / 2.0, sh.w / 2.0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    } else {
        cairo_move_to(cr, sh.outline[0] + 0.5, sh.outline[1] + 0.5);
        for (size_t i = 2; i < sh.outline.size(); i += 2) cairo_line_to(cr, sh.outline[i] + 0.5, sh.outline[i + 1] + 0.5);
        cairo_close_path(cr);
    }
    if (what & 1) cairo_fill_preserve(cr);
    cairo_set_line_width(cr, pen);
    if (what & 2) cairo_stroke(cr);
    cairo_new_path(cr);
}

}  // namespace

TEST(MarkGlyph, AreasCoverWhatTheFillAndStrokeCover)
{
    for (const shape& sh : shapes())
        for (double pen : {1.0, 2.0, 3.0})
            for (int what : {1, 2, 3})
                for (double scale : {1.0, 4.0}) {
                    std::vector<outline_piece> pieces;
                    if (!mark_outline(what, sh.outline, sh.w, sh.w, pen, 10, &pieces)) {
                        ADD_FAILURE() << sh.name << " refused, pen " << pen << ", what " << what;
                        continue;
                    }
                    const auto want = coverage(scale, [&](cairo_t* cr) { straight(cr, sh, what, pen); });
                    const auto got = coverage(scale, [&](cairo_t* cr) {
                        double box[4];
                        trace_outline(cr, pieces, box);
                        cairo_fill(cr);
                    });
                    // anti-aliased edges may differ a little; nothing may be a pixel off
                    int worst = 0;
                    long sum_want = 0, sum_got = 0;
                    for (size_t k = 0; k < want.size(); ++k) {
                        worst = std::max(worst, std::abs(want[k] - got[k]));
                        sum_want += want[k], sum_got += got[k];
                    }
                    const std::string what_s = sh.name + ", pen " + std::to_string(pen) + ", what " + std::to_string(what) +
                                               ", scale " + std::to_string(scale);
                    EXPECT_LE(worst, 80) << what_s;
                    EXPECT_NEAR(double(sum_got), double(sum_want), 0.03 * double(sum_want) + 255) << what_s;
                }
}

TEST(MarkGlyph, RefusesWhatItCannotWrite)
{
    std::vector<outline_piece> p;
    EXPECT_FALSE(mark_outline(2, {}, 6, 4, 1, 10, &p)) << "an ellipse";
    EXPECT_FALSE(mark_outline(3, {0, 0, 4, 0, 4, 4, 2, 1, 0, 4}, 0, 0, 1, 10, &p)) << "not convex";
    EXPECT_FALSE(mark_outline(2, {0, 0, 0, 0, 4, 4}, 0, 0, 1, 10, &p)) << "an edge of no length";
    EXPECT_FALSE(mark_outline(2, {0, 0, 20, 0, 10, 1}, 0, 0, 1, 10, &p)) << "past the miter limit";
    EXPECT_FALSE(mark_outline(2, {0, 0, 8, 0, 16, 0}, 0, 0, 1, 10, &p)) << "no area";
    // a pen wider than the shape leaves no hole: one piece
    p.clear();
    ASSERT_TRUE(mark_outline(2, {}, 2, 2, 3, 10, &p));
    EXPECT_EQ(p.size(), 1u);
    p.clear();
    ASSERT_TRUE(mark_outline(2, {0, 0, 2, 0, 2, 2, 0, 2}, 0, 0, 3, 10, &p));
    EXPECT_EQ(p.size(), 1u);
}
