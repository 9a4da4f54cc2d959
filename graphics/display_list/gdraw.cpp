// graphics/display_list/gdraw.cpp: the drawing layer on cairo (see gdraw.h).
#include "graphics/display_list/gdraw.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "graphics/display_list/gwin_internal.h"

gi_view* gi_view_image(int w, int h)
{
    auto* v = new gi_view;
    v->width = std::max(1, w);
    v->height = std::max(1, h);
    v->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, v->width, v->height);
    return v;
}

gi_view* gi_view_on(cairo_surface_t* surface, int w, int h)
{
    auto* v = new gi_view;
    v->width = w;
    v->height = h;
    v->surface = cairo_surface_reference(surface);
    return v;
}

// A scatter of a million points draws a million equal ovals; building each one's arc and
// rasterising it again costs far more than compositing one drawn copy at a whole-pixel offset,
// which gives the same pixels on an image surface.
struct gi_stamps {
    struct entry {
        double key[11];
        cairo_surface_t* image;
        int margin;
    };
    std::vector<entry> kept;
    ~gi_stamps()
    {
        for (auto& e : kept) cairo_surface_destroy(e.image);
    }
};

void gi_view_free(gi_view* v)
{
    if (!v) return;
    delete v->stamps;
    if (v->cr) cairo_destroy(v->cr);
    if (v->surface) cairo_surface_destroy(v->surface);
    delete v;
}

void gi_set_view(ginfo* gi, gi_view* v)
{
    gi_view_free(gi_view_of(gi));
    gi->view = v;
}

namespace {

// The context of an open port, or null (no view, or no port open). A context that went into
// cairo's sticky error state (a font the rasteriser refused, say) is replaced, so one bad record
// does not blank the rest of the picture.
cairo_t* port(ginfo* gi)
{
    gi_view* v = gi_view_of(gi);
    if (!v || !v->cr) return nullptr;
    if (cairo_status(v->cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(v->cr);
        v->cr = cairo_create(v->surface);
        v->path_open = false;
    }
    return v->cr;
}

void set_rgb(cairo_t* cr, const gi_rgb16& c, double alpha)
{
    cairo_set_source_rgba(cr, static_cast<float>(c.red / 65535.0), static_cast<float>(c.green / 65535.0),
                          static_cast<float>(c.blue / 65535.0), alpha);
}

void set_stroke(gi_view* v)
{
    cairo_set_source_rgba(v->cr, v->stroke[0], v->stroke[1], v->stroke[2], v->stroke[3]);
    cairo_set_line_width(v->cr, v->pen);
}

// Shapes are drawn on their own path; an open path is set aside meanwhile.
struct aside {
    cairo_t* cr;
    cairo_path_t* kept = nullptr;
    explicit aside(cairo_t* c) : cr(c)
    {
        kept = cairo_copy_path(cr);
        cairo_new_path(cr);
    }
    ~aside()
    {
        cairo_new_path(cr);
        if (kept) {
            if (kept->num_data > 0) cairo_append_path(cr, kept);
            cairo_path_destroy(kept);
        }
    }
    aside(const aside&) = delete;
    aside& operator=(const aside&) = delete;
};

// Pixel centres: a one-pixel line on whole coordinates lands on a row, not between two.
double c(int v) { return v + 0.5; }

// A shape's fill: the colour, or under a shade pattern 8 x 8 pixels repeated, 1 bits in the colour
// and 0 bits in the graph's background.
void set_fill(ginfo* gi, cairo_t* cr, const gi_rgb16& col, double alpha)
{
    const gi_view* v = gi_view_of(gi);
    if (v->fill_pattern < 0 || v->fill_pattern > 8 || alpha <= 0) {
        set_rgb(cr, col, alpha);
        return;
    }
    static const unsigned char patterns[9][8] = {
        {0x80, 0, 0, 0, 0x08, 0, 0, 0},                          {0x80, 0, 0x08, 0, 0x80, 0, 0x08, 0},
        {0x88, 0, 0x22, 0, 0x88, 0, 0x22, 0},                    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},        {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41, 0x80},
        {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},        {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
        {0x55, 0x22, 0x55, 0x88, 0x55, 0x22, 0x55, 0x88}};
    auto argb = [](const gi_rgb16& k) {
        return 0xFF000000u | uint32_t(k.red >> 8) << 16 | uint32_t(k.green >> 8) << 8 | uint32_t(k.blue >> 8);
    };
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    const int stride = cairo_image_surface_get_stride(tile);
    for (int y = 0; y < 8 && data; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t p = (patterns[v->fill_pattern][y] >> (7 - x)) & 1 ? argb(col) : argb(gi->bg_color);
            std::memcpy(data + y * stride + 4 * x, &p, 4);
        }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pat);
    cairo_pattern_destroy(pat);
    cairo_surface_destroy(tile);
}

void fill_stroke(ginfo* gi, cairo_t* cr)
{
    set_fill(gi, cr, gi->fill_color, gi->fill_alpha);
    cairo_fill_preserve(cr);
    set_stroke(gi_view_of(gi));
    cairo_stroke(cr);
}

}  // namespace

void XCreatePort(ginfo* gi)
{
    gi_view* v = gi_view_of(gi);
    if (!v || v->cr) return;
    v->cr = cairo_create(v->surface);
    v->path_open = false;
    cairo_set_line_join(v->cr, CAIRO_LINE_JOIN_MITER);
    v->quickdraw = false;
    v->fill_pattern = -1;
    if (gdraw_port_setup) gdraw_port_setup(gi, v->cr);
}

void (*gdraw_port_setup)(ginfo* gi, cairo_t* cr) = nullptr;

void XClosePort(ginfo* gi)
{
    gi_view* v = gi_view_of(gi);
    if (!v || !v->cr) return;
    cairo_destroy(v->cr);
    v->cr = nullptr;
    v->path_open = false;
    cairo_surface_flush(v->surface);
}

void XPenSize(ginfo* gi, double width)
{
    if (gi_view* v = gi_view_of(gi)) v->pen = width >= 1 ? std::min(width, 100000.0) : 1.0;
}

void XStrokeColor(ginfo* gi, const gi_rgb16& col, double alpha)
{
    gi_view* v = gi_view_of(gi);
    if (!v) return;
    v->stroke[0] = static_cast<float>(col.red / 65535.0);
    v->stroke[1] = static_cast<float>(col.green / 65535.0);
    v->stroke[2] = static_cast<float>(col.blue / 65535.0);
    v->stroke[3] = alpha;
}

void XTextFont(ginfo* gi, const char* face, double size)
{
    gi_view* v = gi_view_of(gi);
    if (!v) return;
    v->face = face && face[0] ? face : "sans-serif";
    // Sizes beyond any view would put the context in an error state; NaN becomes 1.
    v->font_size = size >= 1 ? std::min(size, 10000.0) : 1.0;
}

void XMoveTo(ginfo* gi, int x, int y)
{
    cairo_t* cr = port(gi);
    if (!cr) return;
    if (gi_view_of(gi)->path_open) cairo_move_to(cr, c(x), c(y));
}

void XDrawLine(ginfo* gi, int x0, int y0, int x1, int y1, int cap)
{
    cairo_t* cr = port(gi);
    if (!cr) return;
    gi_view* v = gi_view_of(gi);
    if (v->path_open) {
        // A segment that does not continue the outline starts a new subpath.
        double cx = 0, cy = 0;
        if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &cx, &cy);
        if (!cairo_has_current_point(cr) || cx != c(x0) || cy != c(y0)) cairo_move_to(cr, c(x0), c(y0));
        cairo_line_to(cr, c(x1), c(y1));
        return;
    }
    cairo_new_path(cr);
    cairo_move_to(cr, c(x0), c(y0));
    cairo_line_to(cr, c(x1), c(y1));
    cairo_set_line_cap(cr, cap == 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    set_stroke(v);
    cairo_stroke(cr);
}

void XDrawDashedLine(ginfo* gi, int x0, int y0, int x1, int y1, const double* lengths, int n, double offset)
{
    cairo_t* cr = port(gi);
    if (!cr || gi_view_of(gi)->path_open) return;
    cairo_new_path(cr);
    cairo_move_to(cr, c(x0), c(y0));
    cairo_line_to(cr, c(x1), c(y1));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    set_stroke(gi_view_of(gi));
    cairo_set_dash(cr, lengths, n, offset);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void XFrameRect(ginfo* gi, const int r[4])
{
    cairo_t* cr = port(gi);
    if (!cr) return;
    aside keep(cr);
    cairo_rectangle(cr, c(r[1]), c(r[0]), r[3] - r[1], r[2] - r[0]);
    set_stroke(gi_view_of(gi));
    cairo_stroke(cr);
}

void XPaintRect(ginfo* gi, const int r[4], const gi_rgb16& col, double alpha, bool shaded)
{
    cairo_t* cr = port(gi);
    if (!cr) return;
    aside keep(cr);
    cairo_rectangle(cr, r[1], r[0], r[3] - r[1] + 1, r[2] - r[0] + 1);
    if (shaded) set_fill(gi, cr, col, alpha);
    else set_rgb(cr, col, alpha);
    cairo_fill(cr);
}

void XPathBegin(ginfo* gi)
{
    cairo_t* cr = port(gi);
    if (!cr) return;
    cairo_new_path(cr);
    gi_view_of(gi)->path_open = true;
    gi_view_of(gi)->path_dashes = 0;
}

void XPathClose(ginfo* gi)
{
    cairo_t* cr = port(gi);
    if (cr && gi_view_of(gi)->path_open && cairo_has_current_point(cr)) cairo_close_path(cr);
}

void XPathFillStroke(ginfo* gi)
{
    cairo_t* cr = port(gi);
    if (!cr || !gi_view_of(gi)->path_open) return;
    if (cairo_has_current_point(cr)) cairo_close_path(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    fill_stroke(gi, cr);
    gi_view_of(gi)->path_open = false;
}

void XPathStroke(ginfo* gi)
{
    cairo_t* cr = port(gi);
    if (!cr || !gi_view_of(gi)->path_open) return;
    if (cairo_has_current_point(cr)) cairo_close_path(cr);
    set_stroke(gi_view_of(gi));
    cairo_stroke(cr);
    gi_view_of(gi)->path_open = false;
}

void XFillStrokePolygon(ginfo* gi, const int* xy, int n)
{
    cairo_t* cr = port(gi);
    if (!cr || n < 2) return;
    aside keep(cr);
    cairo_move_to(cr, c(xy[0]), c(xy[1]));
    for (int i = 1; i < n; ++i) cairo_line_to(cr, c(xy[2 * i]), c(xy[2 * i + 1]));
    cairo_close_path(cr);
    fill_stroke(gi, cr);
}

namespace {

void oval_path(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Only small ovals on an image with no transform are stamped; vector surfaces keep their shapes.
constexpr int stamp_max = 96;
constexpr std::size_t stamps_kept = 32;

// src OVER dst for premultiplied ARGB32, rounded as pixman rounds, written straight into the
// image: going through a pattern and cairo_paint for each of a million stamps costs more than
// the pixels themselves.
void composite_over(cairo_surface_t* dst, cairo_surface_t* src, int x0, int y0)
{
    const int W = cairo_image_surface_get_width(dst), H = cairo_image_surface_get_height(dst);
    const int sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
    const int xa = std::max(0, x0), xb = std::min(W, x0 + sw);
    const int ya = std::max(0, y0), yb = std::min(H, y0 + sh);
    if (xa >= xb || ya >= yb) return;
    cairo_surface_flush(dst);
    unsigned char* dd = cairo_image_surface_get_data(dst);
    const unsigned char* sd = cairo_image_surface_get_data(src);
    const int ds = cairo_image_surface_get_stride(dst), ss = cairo_image_surface_get_stride(src);
    for (int y = ya; y < yb; ++y) {
        auto* d = reinterpret_cast<uint32_t*>(dd + static_cast<std::ptrdiff_t>(y) * ds);
        const auto* sp = reinterpret_cast<const uint32_t*>(sd + static_cast<std::ptrdiff_t>(y - y0) * ss);
        for (int x = xa; x < xb; ++x) {
            const uint32_t p = sp[x - x0];
            const uint32_t a = p >> 24;
            if (a == 0) continue;
            if (a == 255) {
                d[x] = p;
                continue;
            }
            const uint32_t q = d[x], ia = 255 - a;
            uint32_t out = 0;
            for (int sh8 = 0; sh8 < 32; sh8 += 8) {
                uint32_t t = ((q >> sh8) & 0xff) * ia + 0x80;
                t = (t + (t >> 8)) >> 8;
                out |= std::min<uint32_t>(255, t + ((p >> sh8) & 0xff)) << sh8;
            }
            d[x] = out;
        }
    }
    cairo_surface_mark_dirty_rectangle(dst, xa, ya, xb - xa, yb - ya);
}

bool stamp_oval(ginfo* gi, cairo_t* cr, int l, int t, int w, int h)
{
    gi_view* v = gi_view_of(gi);
    if (w > stamp_max || h > stamp_max || v->pen > stamp_max) return false;
    if (cairo_surface_get_type(v->surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_get_line_join(cr) != CAIRO_LINE_JOIN_MITER ||
        cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT)   // stamps are drawn smoothed
        return false;
    if (cairo_get_group_target(cr) != v->surface || cairo_image_surface_get_format(v->surface) != CAIRO_FORMAT_ARGB32)
        return false;
    double cx1, cy1, cx2, cy2;   // the stamp is written past cairo, so only where nothing is clipped
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    if (cx1 > 0 || cy1 > 0 || cx2 < cairo_image_surface_get_width(v->surface) ||
        cy2 < cairo_image_surface_get_height(v->surface))
        return false;
    const double key[11] = {double(w), double(h), v->pen, gi->fill_color.red / 65535.0,
                            gi->fill_color.green / 65535.0, gi->fill_color.blue / 65535.0, gi->fill_alpha,
                            v->stroke[0], v->stroke[1], v->stroke[2], v->stroke[3]};
    if (!v->stamps) v->stamps = new gi_stamps;
    auto& kept = v->stamps->kept;
    gi_stamps::entry* hit = nullptr;
    for (auto& e : kept)
        if (std::memcmp(e.key, key, sizeof key) == 0) { hit = &e; break; }
    if (!hit) {
        const int margin = static_cast<int>(std::ceil(v->pen / 2)) + 2;
        cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w + 2 * margin + 1, h + 2 * margin + 1);
        cairo_t* sc = cairo_create(img);
        cairo_set_line_join(sc, CAIRO_LINE_JOIN_MITER);
        oval_path(sc, c(margin), c(margin), w, h);
        set_rgb(sc, gi->fill_color, gi->fill_alpha);
        cairo_fill_preserve(sc);
        cairo_set_source_rgba(sc, v->stroke[0], v->stroke[1], v->stroke[2], v->stroke[3]);
        cairo_set_line_width(sc, v->pen);
        cairo_stroke(sc);
        cairo_destroy(sc);
        if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(img);
            return false;
        }
        if (kept.size() == stamps_kept) {
            cairo_surface_destroy(kept.front().image);
            kept.erase(kept.begin());
        }
        gi_stamps::entry e;
        std::memcpy(e.key, key, sizeof key);
        e.image = img;
        e.margin = margin;
        kept.push_back(e);
        hit = &kept.back();
    }
    composite_over(v->surface, hit->image, l - hit->margin, t - hit->margin);
    return true;
}

}  // namespace

void XFillStrokeOval(ginfo* gi, int l, int t, int r, int b)
{
    cairo_t* cr = port(gi);
    if (!cr) return;
    if (r <= l || b <= t) return;
    if (stamp_oval(gi, cr, l, t, r - l, b - t)) return;
    aside keep(cr);
    oval_path(cr, c(l), c(t), r - l, b - t);
    fill_stroke(gi, cr);
}

void XFillStrokePie(ginfo* gi, int cx, int cy, int radius, double from_deg, double to_deg)
{
    cairo_t* cr = port(gi);
    if (!cr || radius <= 0) return;   // cairo refuses a negative radius for good
    // Angles read from a file may be anything; cairo gives up on ones it cannot turn into a
    // few turns, so the same slice is drawn from angles brought within a turn or two.
    if (!std::isfinite(from_deg) || !std::isfinite(to_deg)) return;
    double span = to_deg - from_deg;
    if (!std::isfinite(span)) return;
    if (span < 0) {
        span = std::fmod(span, 360.0) + 360.0;
        if (span >= 360.0) span -= 360.0;
    } else if (span > 720.0) {
        span = 720.0;
    }
    from_deg = std::fmod(from_deg, 360.0);
    to_deg = from_deg + span;
    aside keep(cr);
    // A whole turn is a plain circle; anything less a wedge closed through the centre.
    if (span >= 360.0) cairo_new_sub_path(cr);
    else cairo_move_to(cr, c(cx), c(cy));
    cairo_arc(cr, c(cx), c(cy), radius, from_deg * M_PI / 180, to_deg * M_PI / 180);
    cairo_close_path(cr);
    fill_stroke(gi, cr);
}

void XDot(ginfo* gi, int x, int y)
{
    cairo_t* cr = port(gi);
    if (!cr) return;
    aside keep(cr);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, 1, 1);
    set_rgb(cr, gi->pen_color, 1.0);
    cairo_fill(cr);
    cairo_restore(cr);
}

std::string gi_text_utf8(const char* text)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x80) out += static_cast<char>(*p);
        else put_utf8(out, charset_codepoint(*p, vmlcharset));
    }
    return out;
}

namespace {

void select_font(cairo_t* cr, const gi_view* v)
{
    cairo_select_font_face(cr, v->face.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, v->font_size);
}

}  // namespace

double gi_font_ascent(ginfo* gi)
{
    cairo_t* cr = port(gi);
    if (!cr) return 0;
    select_font(cr, gi_view_of(gi));
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // cairo's height is ascent + descent + line gap: the leading is what exceeds the two.
    double leading = std::max(0.0, fe.height - fe.ascent - fe.descent);
    return fe.ascent + leading;
}

void (*gdraw_text_proc)(ginfo* gi, int x, int y, const char* text) = nullptr;

void gi_text_extents(ginfo* gi, double ax, double ay, double x0, double y0, double x1, double y1, double angle)
{
    xgdltextextents(gi, ax, ay, x0, y0, x1, y1, angle);
}

void XDrawText(ginfo* gi, int x, int y, const char* text)
{
    cairo_t* cr = port(gi);
    if (!cr) return;
    if (gdraw_text_proc) return gdraw_text_proc(gi, x, y, text);
    gi_view* v = gi_view_of(gi);
    aside keep(cr);
    select_font(cr, v);
    std::string s = gi_text_utf8(text);
    cairo_font_extents_t fe;
    cairo_text_extents_t te;
    cairo_font_extents(cr, &fe);
    cairo_text_extents(cr, s.c_str(), &te);
    double w = te.x_advance;
    double dx = 0, dy = 0;
    if (gi->text_flags & 2) dx = -w / 2;
    else if (gi->text_flags & 4) dx = -w;
    if (gi->text_flags & 8) dy = fe.ascent;
    else if (gi->text_flags & 32) dy = -fe.descent;
    else if (!(gi->text_flags & 16)) dy = (fe.ascent - fe.descent) / 2;   // centred between ascender and descender
    double angle = gi->text_rotation / 10.0 * M_PI / 180.0;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -angle);
    cairo_move_to(cr, dx, dy);
    set_rgb(cr, gi->text_color, 1.0);
    cairo_show_text(cr, s.c_str());
    cairo_restore(cr);
    // The box in the text's own frame, anchored at its baseline start, then rotated about the anchor.
    double bx = x + dx, by = y + dy;
    xgdltextextents(gi, x, y, bx, by + fe.descent, bx + std::round(w), by - fe.ascent, -angle);
}

void gi_get_view_bounds(ginfo* gi, int* w, int* h)
{
    gi_view* v = gi_view_of(gi);
    *w = v ? v->width : 0;
    *h = v ? v->height : 0;
}
