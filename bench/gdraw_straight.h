// bench/gdraw_straight.h: the limit rows of bench/gexport.sh and bench/gwin.sh: the shapes of
// their display list (circle markers filled blue and outlined black, black line segments) drawn
// straight through cairo, without a display list, the way the renderer draws them: on an image,
// each marker a copy of one drawn circle composited over the picture (the renderer's stamps);
// on a PDF, markers as glyph runs of a font of two glyphs, the fill and the outline ring, a run
// taking markers that do not overlap, shown row by row; each line its own stroke on an image,
// runs of 16384 lines one stroke on a PDF.
#pragma once
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace straight {

struct pt {
    int x, y;
};

// Deterministic positions in device units (32000 x 23272 for a 11 x 8 inch graph).
inline std::vector<pt> points(int count, unsigned seed)
{
    std::vector<pt> v(count);
    for (auto& p : v) {
        seed = seed * 1103515245u + 12345u;
        p.x = static_cast<int>((seed >> 8) % 32000);
        seed = seed * 1103515245u + 12345u;
        p.y = static_cast<int>((seed >> 8) % 23000);
    }
    return v;
}

// src OVER dst for premultiplied ARGB32 at (x0, y0), clipped to dst.
inline void over(cairo_surface_t* dst, cairo_surface_t* src, int x0, int y0)
{
    const int W = cairo_image_surface_get_width(dst), H = cairo_image_surface_get_height(dst);
    const int sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
    const int xa = std::max(0, x0), xb = std::min(W, x0 + sw), ya = std::max(0, y0), yb = std::min(H, y0 + sh);
    if (xa >= xb || ya >= yb) return;
    unsigned char* dd = cairo_image_surface_get_data(dst);
    const unsigned char* sd = cairo_image_surface_get_data(src);
    const int ds = cairo_image_surface_get_stride(dst), ss = cairo_image_surface_get_stride(src);
    for (int y = ya; y < yb; ++y) {
        auto* d = reinterpret_cast<uint32_t*>(dd + static_cast<std::ptrdiff_t>(y) * ds);
        const auto* s = reinterpret_cast<const uint32_t*>(sd + static_cast<std::ptrdiff_t>(y - y0) * ss);
        for (int x = xa; x < xb; ++x) {
            const uint32_t p = s[x - x0], a = p >> 24;
            if (a == 0) continue;
            if (a == 255) {
                d[x] = p;
                continue;
            }
            const uint32_t q = d[x], ia = 255 - a;
            uint32_t out = 0;
            for (int k = 0; k < 32; k += 8) {
                uint32_t t = ((q >> k) & 0xff) * ia + 0x80;
                t = (t + (t >> 8)) >> 8;
                out |= std::min<uint32_t>(255, t + ((p >> k) & 0xff)) << k;
            }
            d[x] = out;
        }
    }
}

// The black segments a[i] to b[i], `per_stroke` of them a stroke.
inline void segments(cairo_t* cr, int h, double sx, double sy, const std::vector<pt>& a, const std::vector<pt>& b,
                     size_t per_stroke = 1)
{
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_new_path(cr);
    for (size_t i = 0; i < a.size(); ++i) {
        cairo_move_to(cr, a[i].x * sx + 0.5, h - 1 - a[i].y * sy + 0.5);
        cairo_line_to(cr, b[i].x * sx + 0.5, h - 1 - b[i].y * sy + 0.5);
        if ((i + 1) % per_stroke == 0 || i + 1 == a.size()) cairo_stroke(cr);
    }
}

// The picture on an image surface of w x h: white, markers of radius r, then the lines.
inline void image(cairo_surface_t* s, int w, int h, const std::vector<pt>& dots, const std::vector<pt>& a,
                  const std::vector<pt>& b, int r)
{
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const int margin = 3, side = 2 * r + 2 * margin + 1;
    cairo_surface_t* one = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* sc = cairo_create(one);
    cairo_arc(sc, margin + r + 0.5, margin + r + 0.5, r, 0, 2 * M_PI);
    cairo_set_source_rgb(sc, 0, 0, 1);
    cairo_fill_preserve(sc);
    cairo_set_source_rgb(sc, 0, 0, 0);
    cairo_set_line_width(sc, 1);
    cairo_stroke(sc);
    cairo_destroy(sc);
    cairo_surface_flush(one);
    cairo_surface_flush(s);
    const double sx = (w - 1) / 32000.0, sy = (h - 2) / 32000.0;
    for (const pt& p : dots)
        over(s, one, static_cast<int>(p.x * sx) - r - margin, h - 1 - static_cast<int>(p.y * sy) - r - margin);
    cairo_surface_mark_dirty(s);
    cairo_surface_destroy(one);
    segments(cr, h, sx, sy, a, b);
    cairo_destroy(cr);
    cairo_surface_flush(s);
}

namespace detail {
inline double radius = 1;
inline cairo_status_t font_extents(cairo_scaled_font_t*, cairo_t*, cairo_font_extents_t* e)
{
    e->ascent = e->descent = e->height = e->max_x_advance = e->max_y_advance = 65536;
    return CAIRO_STATUS_SUCCESS;
}
inline cairo_status_t glyph(cairo_scaled_font_t*, unsigned long g, cairo_t* cr, cairo_text_extents_t* e)
{
    const double r = radius, c = r + 0.5;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_arc(cr, c, c, g == 0 ? r : r + 0.5, 0, 2 * M_PI);
    if (g == 1 && r > 0.5) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, c, c, r - 0.5, 0, 2 * M_PI);
    }
    cairo_fill(cr);
    e->x_bearing = e->y_bearing = -1;
    e->width = e->height = 2 * r + 3;
    e->x_advance = e->y_advance = 0;
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace detail

// The picture on a PDF surface of w x h points.
inline void pdf(cairo_surface_t* s, int w, int h, const std::vector<pt>& dots, const std::vector<pt>& a,
                const std::vector<pt>& b, int r)
{
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    detail::radius = r;
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_user_font_face_set_init_func(face, detail::font_extents);
    cairo_user_font_face_set_render_glyph_func(face, detail::glyph);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, 1);
    std::vector<cairo_glyph_t> fills, rings;
    std::vector<std::array<int, 4>> boxes;
    auto by_rows = [](const cairo_glyph_t& p, const cairo_glyph_t& q) { return p.y != q.y ? p.y < q.y : p.x < q.x; };
    auto show = [&] {
        std::sort(fills.begin(), fills.end(), by_rows);
        std::sort(rings.begin(), rings.end(), by_rows);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_show_glyphs(cr, fills.data(), static_cast<int>(fills.size()));
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_show_glyphs(cr, rings.data(), static_cast<int>(rings.size()));
        fills.clear(), rings.clear(), boxes.clear();
    };
    const double sx = (w - 1) / 32000.0, sy = (h - 2) / 32000.0;
    for (const pt& p : dots) {
        const int x = static_cast<int>(p.x * sx) - r, y = h - 1 - static_cast<int>(p.y * sy) - r, m = 3;
        const std::array<int, 4> box = {x - m, y - m, x + 2 * r + m, y + 2 * r + m};
        bool apart = boxes.size() < 256;
        for (size_t i = 0; apart && i < boxes.size(); ++i)
            apart = box[2] < boxes[i][0] || boxes[i][2] < box[0] || box[3] < boxes[i][1] || boxes[i][3] < box[1];
        if (!apart) show();
        boxes.push_back(box);
        fills.push_back({0, double(x), double(y)});
        rings.push_back({1, double(x), double(y)});
    }
    show();
    cairo_font_face_destroy(face);
    segments(cr, h, sx, sy, a, b, 16384);
    cairo_destroy(cr);
}

}  // namespace straight
