// carbon/graph/gtext.cpp: graph text of nexum-carbon's drawing layer (see gtext.h).
#include "carbon/graph/gtext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "carbon/graph/geometry.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/ginfo.h"

namespace carbon_graph {

namespace {

// Text is drawn on a path of its own; an open outline being built is kept meanwhile.
struct path_kept {
    cairo_t* cr;
    cairo_path_t* path;
    explicit path_kept(cairo_t* c) : cr(c), path(cairo_copy_path(c)) { cairo_save(cr), cairo_new_path(cr); }
    ~path_kept()
    {
        cairo_restore(cr);
        cairo_new_path(cr);
        if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, path);
        cairo_path_destroy(path);
    }
    path_kept(const path_kept&) = delete;
    path_kept& operator=(const path_kept&) = delete;
};

int half_up(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// A view's rotated texts; an export's view is gone once drawn, so its texts go at the next port.
struct port_texts {
    bool offscreen = false;
    std::vector<pict_text> texts;
};
std::map<const gi_view*, port_texts>& kept_texts()
{
    static std::map<const gi_view*, port_texts> m;
    return m;
}
const gi_view* last_port = nullptr;

void select_font(cairo_t* cr, const gi_view* v)
{
    cairo_select_font_face(cr, v->face.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, v->font_size);
}

void set_text_colour(cairo_t* cr, const ginfo* gi)
{
    cairo_set_source_rgba(cr, gi->text_color.red / 65535.0, gi->text_color.green / 65535.0,
                          gi->text_color.blue / 65535.0, 1.0);
}

// The font's leading: what cairo's line height has beyond ascent and descent.
int leading_of(cairo_t* cr)
{
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    return std::max(0, half_up(fe.height - fe.ascent - fe.descent));
}

// The whole-pixel engine's turned text: drawn into a one-byte mask, turned, painted through it.
void draw_turned(cairo_t* cr, const gi_view* v, const ginfo* gi, const std::string& utf8, const text_metrics& m, int x,
                 int y)
{
    const int w = std::max(1, m.width), h = std::max(1, m.ascent + m.descent + leading_of(cr));
    cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    {
        cairo_t* t = cairo_create(src);
        cairo_set_antialias(t, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_get_font_options(cr, fo);
        cairo_set_font_options(t, fo);
        cairo_font_options_destroy(fo);
        select_font(t, v);
        cairo_move_to(t, 0, m.ascent);
        cairo_show_text(t, utf8.c_str());
        cairo_destroy(t);
    }
    cairo_surface_flush(src);
    const int stride = cairo_image_surface_get_stride(src);
    const unsigned char* d = cairo_image_surface_get_data(src);
    std::vector<unsigned char> bits(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) bits[static_cast<size_t>(r) * w + c] = d[static_cast<size_t>(r) * stride + c] >= 128 ? 255 : 0;
    cairo_surface_destroy(src);
    int dw = 0, dh = 0;
    int dir = 2, left = 0, top = 0;
    if (gi->text_quadrant == 1) dir = 1;
    else if (gi->text_quadrant == 3) dir = 0;
    std::vector<unsigned char> turned = RotateBits(bits, w, h, dir, &dw, &dh);
    // Quadrant 1 hangs its bottom-left corner on the anchor, 3 its top-right, others bottom-right.
    if (dir == 1) left = x, top = y - dh;
    else if (dir == 0) left = x - dw, top = y;
    else left = x - dw, top = y - dh;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, dw, dh);
    cairo_surface_flush(mask);
    const int ms = cairo_image_surface_get_stride(mask);
    unsigned char* md = cairo_image_surface_get_data(mask);
    for (int r = 0; r < dh; ++r) std::copy_n(turned.data() + static_cast<size_t>(r) * dw, dw, md + static_cast<size_t>(r) * ms);
    cairo_surface_mark_dirty(mask);
    cairo_save(cr);
    set_text_colour(cr, gi);
    cairo_mask_surface(cr, mask, left, top);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

}  // namespace

text_metrics text_metrics_of(double advance, double ascent, double descent, bool smoothed, bool atsui, bool none)
{
    text_metrics m;
    if (smoothed) {
        m.width = atsui ? half_up(advance) - half_up(0.0) : static_cast<int>(advance);
        m.ascent = half_up(ascent);
        m.descent = half_up(descent);
    } else {
        m.width = none ? 0 : half_up(advance);
        m.ascent = half_up(ascent);
        m.descent = half_up(descent);
    }
    return m;
}

void XGetStringExtents(ginfo* gi, const char* text, int* width, int* ascent, int* descent)
{
    gi_view* v = gi_view_of(gi);
    if (!v || !v->cr) {
        if (width) *width = 0;
        if (ascent) *ascent = 0;
        if (descent) *descent = 0;
        return;
    }
    cairo_t* cr = v->cr;
    cairo_save(cr);
    select_font(cr, v);
    const std::string s = gi_text_utf8(text ? text : sample_text);
    cairo_font_extents_t fe;
    cairo_text_extents_t te;
    cairo_font_extents(cr, &fe);
    cairo_text_extents(cr, s.c_str(), &te);
    cairo_restore(cr);
    const text_metrics m = text_metrics_of(te.x_advance, fe.ascent, fe.descent, !v->quickdraw, use_atsui_graph != 0, !text);
    if (width) *width = m.width;
    if (ascent) *ascent = m.ascent;
    if (descent) *descent = m.descent;
}

std::vector<unsigned char> RotateBits(const std::vector<unsigned char>& src, int w, int h, int dir, int* dw, int* dh)
{
    *dw = dir == 2 ? w : h;
    *dh = dir == 2 ? h : w;
    std::vector<unsigned char> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int tx, ty;
            if (dir == 0) tx = h - 1 - y, ty = x;
            else if (dir == 1) tx = y, ty = w - 1 - x;
            else tx = w - 1 - x, ty = h - 1 - y;
            out[static_cast<size_t>(ty) * *dw + tx] = src[static_cast<size_t>(y) * w + x];
        }
    return out;
}

const std::vector<pict_text>& pict_texts_of(const gi_view* v)
{
    static const std::vector<pict_text> none;
    auto it = kept_texts().find(v);
    return it == kept_texts().end() ? none : it->second.texts;
}

const std::vector<pict_text>& last_pict_texts() { return pict_texts_of(last_port); }

void pict_texts_reset(const gi_view* v)
{
    std::erase_if(kept_texts(), [](const auto& e) { return e.second.offscreen; });
    kept_texts().erase(v);
    last_port = v;
}

void carbon_draw_text(ginfo* gi, int x, int y, const char* text)
{
    gi_view* v = gi_view_of(gi);
    if (!v || !v->cr || !text) return;
    cairo_t* cr = v->cr;
    int w = 0, a = 0, d = 0;
    XGetStringExtents(gi, text, &w, &a, &d);
    const std::string s = gi_text_utf8(text);
    const int deg = gi->text_rotation / 10;
    const int flags = gi->text_flags;
    // The anchor moves from the alignment point to the baseline's start.
    int tx = x, ty = y;
    if (!v->quickdraw) {
        XTransformPoint(flags, gi->text_rotation, w, a, d, false, &tx, &ty);
        path_kept keep(cr);
        select_font(cr, v);
        set_text_colour(cr, gi);
        cairo_translate(cr, tx, ty);
        cairo_rotate(cr, -deg * M_PI / 180.0);
        cairo_move_to(cr, 0, 0);
        cairo_show_text(cr, s.c_str());
    } else {
        // The bitmap lands one pixel lower, where QuickDraw's baseline sits.
        ++y;
        tx = x, ty = y;
        XTransformPoint(flags, gi->text_rotation, w, a, d, false, &tx, &ty);
        if (gi->text_rotation != 0 && piccomments) {
            port_texts& kept = kept_texts()[v];
            kept.offscreen = v->offscreen;
            kept.texts.push_back({tx, ty, deg, text});
        }
        path_kept keep(cr);
        select_font(cr, v);
        if (deg >= 0 && deg <= 89) {
            // Below a quarter turn only the anchor follows the angle.
            set_text_colour(cr, gi);
            cairo_move_to(cr, tx, ty);
            cairo_show_text(cr, s.c_str());
        } else {
            int bx = x, by = y;
            XTransformPoint(flags, gi->text_rotation, w, a, d, true, &bx, &by);
            draw_turned(cr, v, gi, s, text_metrics{w, a, d}, bx, by);
        }
    }
    gi_text_extents(gi, tx, ty, tx, ty + d, tx + w, ty - a, -deg * M_PI / 180.0);
}

}  // namespace carbon_graph
