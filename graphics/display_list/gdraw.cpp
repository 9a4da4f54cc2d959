// graphics/display_list/gdraw.cpp: the drawing layer on cairo (see gdraw.h).
#include "graphics/display_list/gdraw.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "graphics/display_list/gwin_internal.h"
#include "graphics/display_list/markglyph_internal.h"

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
    // Markers on a vector surface: glyphs of a font of this view's own, whose glyph n is the n-th
    // outline met; the marks that follow one another wait here to be shown at once, one run of
    // glyphs per colour layer (the fill, then the outline, of a two-colour marker).
    cairo_font_face_t* face = nullptr;
    void* outlines = nullptr;   // the outline table, owned by face
    struct layer {
        double rgb[3];
        std::vector<cairo_glyph_t> glyphs;
    };
    std::vector<layer> pending;
    std::vector<std::array<int, 4>> boxes;   // of a two-layer run's marks: they must not overlap
    // Plain lines on a vector surface: those that follow one another in one opaque colour, width
    // and cap wait here to be stroked as one path. Held marks and held lines never wait together,
    // so the records keep their order.
    struct held_lines {
        double rgb[3] = {0, 0, 0};
        double width = 1;
        int cap = 0;
        std::vector<int> xy;       // x0, y0, x1, y1 of each line
    } held;
    ~gi_stamps()
    {
        for (auto& e : kept) cairo_surface_destroy(e.image);
        if (face) cairo_font_face_destroy(face);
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
cairo_t* port_held(ginfo* gi)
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

void flush_marks(gi_view* v);

// The port for any drawing but a marker's, a dot's or a plain line's: what is held back for one
// batch goes first, so the picture keeps the order of the records.
cairo_t* port(ginfo* gi)
{
    cairo_t* cr = port_held(gi);
    if (cr) flush_marks(gi_view_of(gi));
    return cr;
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
    if (port_held(gi)) flush_marks(v);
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

namespace {
bool hold_line(ginfo* gi, cairo_t* cr, int x0, int y0, int x1, int y1, int cap);
bool glyph_dot(ginfo* gi, cairo_t* cr, int x, int y);
}

void XDrawLine(ginfo* gi, int x0, int y0, int x1, int y1, int cap)
{
    cairo_t* cr = port_held(gi);
    if (!cr) return;
    gi_view* v = gi_view_of(gi);
    if (hold_line(gi, cr, x0, y0, x1, y1, cap)) return;
    flush_marks(v);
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

namespace {
bool glyph_polygon(ginfo* gi, cairo_t* cr, const int* xy, int n);
}

void XFillStrokePolygon(ginfo* gi, const int* xy, int n)
{
    cairo_t* cr = port_held(gi);
    if (!cr || n < 2) return;
    if (n <= 8 && glyph_polygon(gi, cr, xy, n)) return;   // markers: a few points
    flush_marks(gi_view_of(gi));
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

// ---- markers as glyphs -------------------------------------------------------------------------
//
// On a PDF or PostScript surface cairo records every path of a page until the page ends, and
// writes each one out: a million markers cost a million fills and strokes twice over. A marker
// in opaque colours covers at most two areas: its fill (the bare shape) and its outline (the
// ring between the outline's outer and inner edges), or one area when both are one colour (the
// shape grown by half the pen). Each area is a glyph of a font made for the view, which cairo
// writes once into the document (a Type 3 glyph), and markers that follow one another are shown
// as runs of glyphs, one per colour: each marker is then a position in the document and one
// entry of a glyph array in cairo's recording. Shown as runs, all fills of a run come before its
// outlines, so a two-colour run takes only markers that do not overlap; one-colour markers cover
// the same pixels in any order. Translucent markers, shade-pattern fills and any area not
// written so are drawn as before.

struct outline_table {
    std::vector<std::vector<double>> keys;
    std::vector<std::vector<outline_piece>> glyphs;
    std::size_t last = 0;   // the glyph met last
};

const cairo_user_data_key_t outlines_key = {};

cairo_status_t render_mark(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr, cairo_text_extents_t* extents)
{
    auto* table = static_cast<outline_table*>(cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &outlines_key));
    if (!table || glyph >= table->glyphs.size()) return CAIRO_STATUS_SUCCESS;
    double box[4];
    trace_outline(cr, table->glyphs[glyph], box);
    cairo_fill(cr);
    // the box a document clips the glyph to: the outlines with a unit to spare
    extents->x_bearing = std::floor(box[0]) - 1;
    extents->y_bearing = std::floor(box[1]) - 1;
    extents->width = std::ceil(box[2]) + 1 - extents->x_bearing;
    extents->height = std::ceil(box[3]) + 1 - extents->y_bearing;
    extents->x_advance = extents->y_advance = 0;
    return CAIRO_STATUS_SUCCESS;
}

// The font's metrics: cairo bounds a run of glyphs by them before it looks at the glyphs
// themselves (and clips the run to that bound), so they cover any marker.
cairo_status_t init_marks(cairo_scaled_font_t*, cairo_t*, cairo_font_extents_t* extents)
{
    extents->ascent = extents->descent = extents->height = 65536;
    extents->max_x_advance = extents->max_y_advance = 65536;
    return CAIRO_STATUS_SUCCESS;
}

void flush_held(gi_view* v)
{
    gi_stamps* st = v->stamps;
    if (!st || st->held.xy.empty() || !v->cr) return;
    cairo_t* cr = v->cr;
    gi_stamps::held_lines& h = st->held;
    aside keep(cr);
    for (std::size_t i = 0; i + 3 < h.xy.size(); i += 4) {
        cairo_move_to(cr, c(h.xy[i]), c(h.xy[i + 1]));
        cairo_line_to(cr, c(h.xy[i + 2]), c(h.xy[i + 3]));
    }
    // the state a line drawn alone leaves behind: its cap, the pen's colour and width
    cairo_set_line_cap(cr, h.cap == 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_source_rgba(cr, h.rgb[0], h.rgb[1], h.rgb[2], 1);
    cairo_set_line_width(cr, h.width);
    cairo_stroke(cr);
    h.xy.clear();
}

void flush_marks(gi_view* v)
{
    flush_held(v);
    gi_stamps* st = v->stamps;
    if (!st || st->pending.empty() || !v->cr) return;
    cairo_t* cr = v->cr;
    cairo_save(cr);   // showing glyphs leaves an open path as it is
    cairo_set_font_face(cr, st->face);
    cairo_set_font_size(cr, 1);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
    for (gi_stamps::layer& l : st->pending) {
        // The marks of one layer cover the same pixels in any order (one colour, or marks apart):
        // by rows, the document gives most of them one offset each instead of two.
        std::sort(l.glyphs.begin(), l.glyphs.end(), [](const cairo_glyph_t& a, const cairo_glyph_t& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        cairo_set_source_rgb(cr, l.rgb[0], l.rgb[1], l.rgb[2]);
        cairo_show_glyphs(cr, l.glyphs.data(), static_cast<int>(l.glyphs.size()));
    }
    cairo_restore(cr);
    st->pending.clear();
    st->boxes.clear();
}

constexpr std::size_t held_most = 16384;     // lines stroked as one path
constexpr std::size_t glyphs_most = 4096;    // outlines one view's font holds
constexpr std::size_t run_most = 16384;      // one-colour marks shown at once
constexpr std::size_t boxed_most = 256;      // two-colour marks (each checked against the others)

// The glyph of one area of a marker (what: 1 fill, 2 outline, 3 both), added to the font when new;
// false when the font is full or the area cannot be written as outlines.
bool glyph_of(gi_stamps* st, int what, const std::vector<int>& outline, int w, int h, double pen, double miter,
              unsigned long* index)
{
    auto* table = static_cast<outline_table*>(st->outlines);
    // markers mostly repeat the last few shapes: the key is built on the stack and the glyphs
    // met last are looked at first
    double key[6 + 16];
    const std::size_t len = 6 + std::min<std::size_t>(outline.size(), 16);
    if (outline.size() > 16) return false;
    key[0] = what, key[1] = w, key[2] = h, key[3] = what == 1 ? 0.0 : pen, key[4] = miter, key[5] = double(outline.size());
    for (std::size_t i = 0; i < outline.size(); ++i) key[6 + i] = outline[i];
    auto same = [&](std::size_t k) {
        return table->keys[k].size() == len && std::equal(key, key + len, table->keys[k].begin());
    };
    const std::size_t n = table->keys.size();
    for (std::size_t back = 0; back < n; ++back) {
        const std::size_t k = (table->last + n - back) % n;
        if (same(k)) {
            table->last = k;
            *index = k;
            return true;
        }
    }
    if (n == glyphs_most) return false;
    std::vector<outline_piece> pieces;
    if (!mark_outline(what, outline, w, h, pen, miter, &pieces)) return false;
    table->keys.emplace_back(key, key + len);
    table->glyphs.push_back(std::move(pieces));
    table->last = n;
    *index = n;
    return true;
}

// The areas of one mark at (ox, oy) (at most two: a fill and an outline, each in its colour) as
// glyphs of the view's font, added to the run that waits; false when they are to be drawn
// otherwise (the marks held back then still wait: the caller shows them first).
struct mark_area {
    int what;
    const double* rgb;
};

bool glyph_areas(ginfo* gi, cairo_t* cr, const mark_area* areas, int n, const std::vector<int>& outline, int w, int h,
                 double ox, double oy)
{
    gi_view* v = gi_view_of(gi);
    if (!v->stamps) v->stamps = new gi_stamps;
    gi_stamps* st = v->stamps;
    flush_held(v);
    if (!st->face) {
        st->face = cairo_user_font_face_create();
        cairo_user_font_face_set_init_func(st->face, init_marks);
        cairo_user_font_face_set_render_glyph_func(st->face, render_mark);
        auto* made = new outline_table;
        if (cairo_font_face_set_user_data(st->face, &outlines_key, made,
                                          [](void* p) { delete static_cast<outline_table*>(p); }) != CAIRO_STATUS_SUCCESS)
            delete made;
        else
            st->outlines = made;
    }
    if (!st->outlines) return false;
    const double miter = cairo_get_miter_limit(cr);
    unsigned long index[2];
    for (int k = 0; k < n; ++k)
        if (!glyph_of(st, areas[k].what, outline, w, h, v->pen, miter, &index[k])) return false;

    // a run of the same colours, of at most so many marks; two colours: of marks apart
    bool same = st->pending.size() == std::size_t(n);
    for (int k = 0; same && k < n; ++k)
        same = std::equal(areas[k].rgb, areas[k].rgb + 3, st->pending[std::size_t(k)].rgb);
    if (!same) flush_marks(v);
    if (n == 2) {
        int lo_x = 0, lo_y = 0, hi_x = w, hi_y = h;
        for (std::size_t i = 0; i + 1 < outline.size(); i += 2) {
            lo_x = std::min(lo_x, outline[i]), hi_x = std::max(hi_x, outline[i]);
            lo_y = std::min(lo_y, outline[i + 1]), hi_y = std::max(hi_y, outline[i + 1]);
        }
        const int m = static_cast<int>(std::ceil(v->pen / 2 * std::max(1.0, miter))) + 2;
        const int x = static_cast<int>(ox), y = static_cast<int>(oy);
        const std::array<int, 4> box = {x + lo_x - m, y + lo_y - m, x + hi_x + m, y + hi_y + m};
        bool apart = st->boxes.size() < boxed_most;
        for (std::size_t i = 0; apart && i < st->boxes.size(); ++i) {
            const auto& b = st->boxes[i];
            apart = box[2] < b[0] || b[2] < box[0] || box[3] < b[1] || b[3] < box[1];
        }
        if (!apart) flush_marks(v);
        st->boxes.push_back(box);
    } else if (!st->pending.empty() && st->pending[0].glyphs.size() == run_most) {
        flush_marks(v);
    }
    if (st->pending.empty())
        for (int k = 0; k < n; ++k) st->pending.push_back({{areas[k].rgb[0], areas[k].rgb[1], areas[k].rgb[2]}, {}});
    for (int k = 0; k < n; ++k) st->pending[std::size_t(k)].glyphs.push_back({index[k], ox, oy});
    return true;
}

bool vector_target(cairo_t* cr)
{
    const cairo_surface_type_t type = cairo_surface_get_type(cairo_get_target(cr));
    return (type == CAIRO_SURFACE_TYPE_PDF || type == CAIRO_SURFACE_TYPE_PS) && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER;
}

// A marker at (ox, oy) as glyphs; false when it is to be drawn otherwise (the marks held back
// then still wait: the caller shows them first).
bool glyph_mark(ginfo* gi, cairo_t* cr, const std::vector<int>& outline, int w, int h, int ox, int oy)
{
    gi_view* v = gi_view_of(gi);
    if (!vector_target(cr)) return false;
    if ((v->fill_pattern >= 0 && v->fill_pattern <= 8 && gi->fill_alpha > 0) || cairo_get_line_join(cr) != CAIRO_LINE_JOIN_MITER)
        return false;
    // the colours exactly as set_rgb and set_stroke give them to cairo
    const double fill[3] = {static_cast<float>(gi->fill_color.red / 65535.0), static_cast<float>(gi->fill_color.green / 65535.0),
                            static_cast<float>(gi->fill_color.blue / 65535.0)};
    const bool filled = gi->fill_alpha > 0, outlined = v->stroke[3] > 0;
    if ((filled && gi->fill_alpha != 1) || (outlined && v->stroke[3] != 1)) return false;
    if (!filled && !outlined) return true;   // nothing to see
    mark_area areas[2];
    int n = 0;
    if (filled && outlined && fill[0] == v->stroke[0] && fill[1] == v->stroke[1] && fill[2] == v->stroke[2]) {
        areas[n++] = {3, v->stroke};
    } else {
        if (filled) areas[n++] = {1, fill};
        if (outlined) areas[n++] = {2, v->stroke};
    }
    return glyph_areas(gi, cr, areas, n, outline, w, h, ox, oy);
}

// A dot, the pixel (x, y) in the pen colour, as a glyph: the unit square, whose outline the glyph
// takes half a pixel on as a polygon's.
bool glyph_dot(ginfo* gi, cairo_t* cr, int x, int y)
{
    if (!vector_target(cr)) return false;
    // the colour exactly as set_rgb gives it to cairo
    const double rgb[3] = {static_cast<float>(gi->pen_color.red / 65535.0), static_cast<float>(gi->pen_color.green / 65535.0),
                           static_cast<float>(gi->pen_color.blue / 65535.0)};
    const mark_area area = {1, rgb};
    static const std::vector<int> square = {0, 0, 1, 0, 1, 1, 0, 1};
    return glyph_areas(gi, cr, &area, 1, square, 0, 0, x - 0.5, y - 0.5);
}

// A plain line on a vector surface added to the held path; false when it is to be drawn alone
// (what is held then still waits: the caller draws it first).
bool hold_line(ginfo* gi, cairo_t* cr, int x0, int y0, int x1, int y1, int cap)
{
    gi_view* v = gi_view_of(gi);
    if (!vector_target(cr) || v->path_open || v->stroke[3] != 1 || cairo_get_dash_count(cr) != 0) return false;
    if (!v->stamps) v->stamps = new gi_stamps;
    gi_stamps* st = v->stamps;
    if (!st->pending.empty()) flush_marks(v);
    gi_stamps::held_lines& h = st->held;
    const bool same = std::equal(v->stroke, v->stroke + 3, h.rgb) && h.width == v->pen && h.cap == cap;
    if (!same || h.xy.size() >= 4 * held_most) flush_held(v);
    if (h.xy.empty()) {
        std::copy(v->stroke, v->stroke + 3, h.rgb);
        h.width = v->pen;
        h.cap = cap;
    }
    h.xy.insert(h.xy.end(), {x0, y0, x1, y1});
    return true;
}

// A marker's polygon as glyphs placed at its first point.
bool glyph_polygon(ginfo* gi, cairo_t* cr, const int* xy, int n)
{
    std::vector<int> outline(static_cast<std::size_t>(2 * n));
    for (int i = 0; i < n; ++i) {
        outline[static_cast<std::size_t>(2 * i)] = xy[2 * i] - xy[0];
        outline[static_cast<std::size_t>(2 * i + 1)] = xy[2 * i + 1] - xy[1];
    }
    return glyph_mark(gi, cr, outline, 0, 0, xy[0], xy[1]);
}

}  // namespace

void XFillStrokeOval(ginfo* gi, int l, int t, int r, int b)
{
    cairo_t* cr = port_held(gi);
    if (!cr) return;
    if (r <= l || b <= t) return;
    if (glyph_mark(gi, cr, {}, r - l, b - t, l, t)) return;
    flush_marks(gi_view_of(gi));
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
    cairo_t* cr = port_held(gi);
    if (!cr) return;
    if (glyph_dot(gi, cr, x, y)) return;
    flush_marks(gi_view_of(gi));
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

// The scale (at most 1) at which a level or upright text of advance w, anchored at (x, y) as the
// text flags say, keeps within the view: a long title in a small picture, whose letters take
// whole pixels and so more room than the layout gave them, is drawn smaller about its anchor
// rather than cut off at the edges. 1 for other angles and for an anchor outside the view.
double fit_scale(const ginfo* gi, const gi_view* v, int x, int y, double w)
{
    const int turn = ((gi->text_rotation % 3600) + 3600) % 3600;
    if (!(w > 0) || (turn != 0 && turn != 900)) return 1;
    // the room behind the anchor and ahead of it along the baseline (upright text reads upward)
    const double behind = turn == 0 ? x : v->height - y, ahead = turn == 0 ? v->width - x : y;
    if (behind < 0 || ahead < 0) return 1;
    const double before = (gi->text_flags & 2) ? w / 2 : (gi->text_flags & 4) ? w : 0, after = w - before;
    double k = 1;
    if (before > behind) k = std::min(k, behind / before);
    if (after > ahead) k = std::min(k, ahead / after);
    return k > 0 ? k : 1;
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
    // Smaller sizes round their letters to whole pixels too, so the fit is taken again at each.
    double size = v->font_size;
    for (int tries = 0; tries < 8; ++tries) {
        const double k = fit_scale(gi, v, x, y, te.x_advance);
        if (k >= 1) break;
        size *= k * 0.99;
        cairo_set_font_size(cr, size);
        cairo_font_extents(cr, &fe);
        cairo_text_extents(cr, s.c_str(), &te);
    }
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

void XFlushMarks(ginfo* gi)
{
    if (port_held(gi)) flush_marks(gi_view_of(gi));
}
