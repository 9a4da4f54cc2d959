// graphics/editor/feedback.cpp: what the overlay draws over the graph (the selection, plot and
// label extents, the rubber band, the layout grid and its drop target) and the grid's geometry.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/codes.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/serset.h"
#include "graphics/editor/gedi.h"

namespace {

enum { tool_select = 1, tool_grid = 2, tool_line = 3 };

constexpr int plot_marks = 300;   // at most about this many observations are marked

struct ctx_guard {
    ge_painter& p;
    explicit ctx_guard(ge_painter& painter) : p(painter)
    {
        p.begin();
        p.pen(1, false);
        p.rgba(1, 0, 0, 0.75);
    }
    ~ctx_guard() { p.end(); }
};

// Value to pixel along one axis of a plot: missing (or not positive on a log axis) gives false.
bool data_px(const ginfo* gi, double v, bool xaxis, int* out)
{
    if (v >= misval) return false;
    if ((xaxis ? gi->ge_xtransform : gi->ge_ytransform) == 2) {
        if (v <= 0) return false;
        v = std::log(v);
    }
    const double g = xaxis ? v * gi->ge_xscale + gi->ge_xoff : v * gi->ge_yscale + gi->ge_yoff;
    if (!(std::fabs(g) < 1e9)) return false;
    *out = xaxis ? get_x(gi, static_cast<int>(g)) : get_y(gi, static_cast<int>(g));
    return true;
}

struct bounds {
    int minx = 32000, miny = 32000, maxx = 0, maxy = 0;
    void add(int x, int y)
    {
        minx = std::min(minx, x), maxx = std::max(maxx, x);
        miny = std::min(miny, y), maxy = std::max(maxy, y);
    }
};

// Marks one observation's coordinate pairs, displaced by (dx, dy) pixels.
void draw_plotextent_wrk(const ginfo* gi, ge_painter& p, int i, int m, int dx, int dy, bounds* b)
{
    const int vars[2][2] = {{gi->ge_xvar, gi->ge_yvar}, {gi->ge_x2var, gi->ge_y2var}};
    for (const auto& v : vars) {
        if (v[0] < 0 || v[1] < 0) continue;
        int x, y;
        if (!data_px(gi, serset_data(v[0], i), true, &x) || !data_px(gi, serset_data(v[1], i), false, &y)) continue;
        x += dx, y += dy;
        draw_plus(p, x, y, m);
        b->add(x, y);
    }
}

// The serset of the selection made current for the length of a drawing.
struct serset_use {
    int saved = -1;
    bool ok = false;
    explicit serset_use(int id)
    {
        serset_borrow(&saved);
        ok = id >= 0 && serset_set(id) == 0 && serset_no() > 0;
    }
    ~serset_use() { serset_return(saved); }
};

template <class Displace>
void draw_marks(ginfo* gi, ge_painter& p, int m, bool with_box, Displace displace)
{
    serset_use use(gi->ge_serset);
    if (!use.ok) return;
    const int n = serset_no();
    const int step = (n + plot_marks - 1) / plot_marks;
    bounds b;
    for (int i = 0; i < n; ++i) {
        const bool marked = gi->ge_obs == -1 ? i % step == 0 : i == gi->ge_obs;
        if (!marked) continue;
        int dx = 0, dy = 0;
        displace(i, &dx, &dy);
        draw_plotextent_wrk(gi, p, i, m, dx, dy, &b);
    }
    p.stroke();
    if (with_box && gi->ge_obs == -1 && b.minx <= b.maxx)
        draw_rect(gi, p, b.minx - m, b.miny - m, b.maxx + m, b.maxy + m, false);
}

bool has_grid(const ginfo* gi) { return !gi->ge_rowpos.empty() && !gi->ge_colpos.empty(); }

// One array of positions: the integer parts, then the minimum and the maximum; false when the
// array is missing.
bool load_positions(const char* path, std::vector<int32_t>* cells, int32_t* count)
{
    cls_key arr = cls_keyofnm(path);
    if (arr == nullkey || cls_type(arr) != cls_t_array) return false;
    const int64_t n = cls_arr_nels(arr) + 1;
    if (n < 0 || n > 1000000) return false;
    cells->assign(static_cast<size_t>(n) + 2, 0);
    int32_t lo = 32000, hi = 0;
    for (int64_t i = 0; i < n; ++i) {
        double v = cls_get_num(cls_arr_key(arr, i));
        int32_t c = v < misval && std::fabs(v) < 2e9 ? static_cast<int32_t>(v) : 0;
        (*cells)[static_cast<size_t>(i)] = c;
        lo = std::min(lo, c), hi = std::max(hi, c);
    }
    (*cells)[static_cast<size_t>(n)] = lo;
    (*cells)[static_cast<size_t>(n) + 1] = hi;
    *count = static_cast<int32_t>(n);
    return true;
}

int pos_px(const ginfo* gi, int32_t v, bool horizontal) { return horizontal ? get_x(gi, v) : get_y(gi, v); }

// The nearest line strictly below (dir -1) or above (+1) v, in pixels.
bool neighbour(const ginfo* gi, int v, int n, const int32_t* positions, bool horizontal, int dir, int* out)
{
    bool found = false;
    for (int i = 0; i < n; ++i) {
        const int px = pos_px(gi, positions[i], horizontal);
        if (dir < 0 ? px < v : px > v) {
            if (!found || (dir < 0 ? px > *out : px < *out)) *out = px;
            found = true;
        }
    }
    return found;
}

bool on_a_line(const ginfo* gi, int v, int n, const int32_t* positions, bool horizontal)
{
    for (int i = 0; i < n; ++i)
        if (pos_px(gi, positions[i], horizontal) == v) return true;
    return false;
}

void target_of(const ginfo* gi, int x, int y, ge_rect* r, int* dir)
{
    gridrect_from_pt(gi, x, y, r);
    *dir = get_grid_dir(x, y, *r);
}

}  // namespace

// ---- primitives ---------------------------------------------------------------------------------------

void draw_handle(ge_painter& p, int x, int y)
{
    p.rectangle(x - 2, y - 2, 4, 4);
    p.stroke();
}

void draw_boundbox(ge_painter& p, int x0, int y0, int x1, int y1, bool handles)
{
    p.rectangle(x0, y0, x1 - x0, y1 - y0);
    p.stroke();
    if (!handles) return;
    const int mx = x0 + static_cast<int>((x1 - x0) / 2.0), my = y0 + static_cast<int>((y1 - y0) / 2.0);
    const int pts[8][2] = {{x0, y0}, {mx, y0}, {x1, y0}, {x1, my}, {x1, y1}, {mx, y1}, {x0, y1}, {x0, my}};
    for (const auto& pt : pts) draw_handle(p, pt[0], pt[1]);
}

void draw_line(ge_painter& p, int x0, int y0, int x1, int y1)
{
    p.move_to(x0, y0);
    p.line_to(x1, y1);
    p.stroke();
    draw_handle(p, x0, y0);
    draw_handle(p, x1, y1);
}

void draw_plus(ge_painter& p, int x, int y, int s)
{
    p.move_to(x - s, y);
    p.line_to(x + s, y);
    p.move_to(x, y - s);
    p.line_to(x, y + s);
}

void draw_rect(const ginfo* gi, ge_painter& p, int x0, int y0, int x1, int y1, bool skip)
{
    // The graph object itself (a name without a period) is shown by the view's whole edge.
    if (!std::strchr(gi->ge_extobject, '.') && !std::strchr(gi->ge_browser_object, '.')) {
        x0 = 1, y0 = 1;
        x1 = p.width() - 2, y1 = p.height() - 2;
    }
    if (skip) return;
    const int l = std::min(x0, x1), t = std::min(y0, y1);
    p.rectangle(l, t, std::abs(x1 - x0), std::abs(y1 - y0));
    p.stroke();
}

void draw_plotextent(ginfo* gi, ge_painter& p, bool with_box)
{
    const int m = std::max(4, get_x_size(gi, static_cast<int>(gi->ge_msize)));
    draw_marks(gi, p, m, with_box, [](int, int*, int*) {});
}

void draw_mlabelextent(ginfo* gi, ge_painter& p)
{
    const int gx = static_cast<int>(gi->ge_lgapx), gy = static_cast<int>(gi->ge_lgapy);
    if (gi->ge_lposvar < 0) {
        const int dx = get_x_size(gi, gx), dy = -get_y_size(gi, gy);
        draw_marks(gi, p, 4, true, [&](int, int* x, int* y) { *x = dx, *y = dy; });
        return;
    }
    // Each label sits at its clock position: 12 above the marker, 3 to its right.
    draw_marks(gi, p, 4, true, [&](int i, int* x, int* y) {
        const double v = serset_data(gi->ge_lposvar, i);
        const int pos = v < misval ? static_cast<int>(v) : 0;
        if (pos < 1 || pos > 12) return;
        const double a = (pos < 9 ? pos + 3 : pos - 9) * M_PI / 6;
        *x = -get_x_size(gi, static_cast<int>(std::cos(a) * gx));
        *y = -get_y_size(gi, static_cast<int>(std::sin(a) * gx));
    });
}

void gr_edit_draw_object(ginfo* gi, ge_painter& p, int x0, int y0, int x1, int y1, bool dragging)
{
    if (!gi->editor_on || !gi->drawn || (!dragging && !gi->ge_has_selection)) return;
    switch (gi->ge_mode) {
    case tool_select: {
        if (gi->ge_pending) return;
        ctx_guard ctx(p);
        switch (gi->ge_extcode) {
        case 1: case 2: case 6: case 16: case 19: case 27: draw_plotextent(gi, p, true); break;
        case 3: case 4: case 5: case 18: draw_plotextent(gi, p, false); break;
        case 7: draw_mlabelextent(gi, p); break;
        case 10: case 17: draw_line(p, x0, y0, x1, y1); break;
        default: draw_rect(gi, p, x0, y0, x1, y1, false); break;
        }
        return;
    }
    case tool_line:
        if (dragging && gi->ge_extcode == 10) {
            ctx_guard ctx(p);
            draw_line(p, x0, y0, x1, y1);
        }
        return;
    case tool_grid: {
        ctx_guard ctx(p);
        if (dragging && draw_grid_target(gi, p, x0, y0)) return;
        if (!gi->ge_pending && gi->ge_dragable) draw_grid(gi, p);
        return;
    }
    default: return;
    }
}

void ge_draw_overlay(ginfo* gi, ge_painter& p)
{
    if (!gi || gi->live_resize) return;
    if (gi->ge_dragging) {
        gr_edit_draw_object(gi, p, static_cast<int>(gi->ge_dragx), static_cast<int>(gi->ge_dragy),
                            static_cast<int>(gi->ge_dragx + gi->ge_dragw), static_cast<int>(gi->ge_dragy + gi->ge_dragh),
                            true);
        return;
    }
    gr_edit_draw_object(gi, p, get_x(gi, gi->ge_x0), get_y(gi, gi->ge_y0), get_x(gi, gi->ge_x1), get_y(gi, gi->ge_y1),
                        false);
}

// ---- the layout grid ----------------------------------------------------------------------------------

void handle_gedigridinit(ginfo* gi)
{
    gi->ge_griddir = 0;
    for (int16_t& v : gi->ge_gridtarget) v = -1;
    load_grid_lines(gi);
}

bool load_grid_lines(ginfo* gi)
{
    gi->ge_rowpos.clear();
    gi->ge_colpos.clear();
    gi->ge_nrows = gi->ge_ncols = 0;
    try {
        if (!load_positions("._Gr_Global.grid_rowpos", &gi->ge_rowpos, &gi->ge_nrows)) return false;
        return load_positions("._Gr_Global.grid_colpos", &gi->ge_colpos, &gi->ge_ncols);
    } catch (const std::bad_alloc&) {
        gi->ge_rowpos.clear();
        gi->ge_colpos.clear();
        gi->ge_nrows = gi->ge_ncols = 0;
        return false;
    }
}

// With no line below, the nearest above stands in (and the point itself when there is none), so
// the two searches never defer to each other without end.
int FindLowerNeighbor(const ginfo* gi, int v, int n, const int32_t* positions, bool horizontal)
{
    int r = v;
    if (neighbour(gi, v, n, positions, horizontal, -1, &r)) return r;
    if (neighbour(gi, v, n, positions, horizontal, 1, &r)) return r;
    return v;
}

int FindUpperNeighbor(const ginfo* gi, int v, int n, const int32_t* positions, bool horizontal)
{
    int r = v;
    if (neighbour(gi, v, n, positions, horizontal, 1, &r)) return r;
    if (neighbour(gi, v, n, positions, horizontal, -1, &r)) return r;
    return v;
}

void gridrect_from_pt(const ginfo* gi, int x, int y, ge_rect* r)
{
    const int32_t* rows = gi->ge_rowpos.data();
    const int32_t* cols = gi->ge_colpos.data();
    if (on_a_line(gi, y, gi->ge_nrows, rows, false)) {
        r->top = r->bottom = y;
    } else {
        r->top = FindLowerNeighbor(gi, y, gi->ge_nrows, rows, false);
        r->bottom = FindUpperNeighbor(gi, y, gi->ge_nrows, rows, false);
    }
    if (on_a_line(gi, x, gi->ge_ncols, cols, true)) {
        r->left = r->right = x;
    } else {
        r->left = FindLowerNeighbor(gi, x, gi->ge_ncols, cols, true);
        r->right = FindUpperNeighbor(gi, x, gi->ge_ncols, cols, true);
    }
}

int get_grid_dir(int x, int y, const ge_rect& r)
{
    const int h = r.bottom - r.top, w = r.right - r.left;
    int best = std::max(h, w), code = 5;
    const int db = std::abs(r.bottom - y), dt = std::abs(r.top - y);
    const int dl = std::abs(r.left - x), dr = std::abs(r.right - x);
    if ((db < best && db < h / 4) || h == 0) best = db, code = 1;
    if (dt < best && dt < h / 4) best = dt, code = 2;
    if ((dl < best && dl < w / 4) || w == 0) best = dl, code = 4;
    if (dr < best && dr < w / 4) code = 3;
    return code;
}

int query_draw_grid_target(const ginfo* gi, int x, int y)
{
    if (!gi->ge_dragable || !has_grid(gi)) return 0;
    ge_rect r;
    int dir;
    target_of(gi, x, y, &r, &dir);
    const int16_t* t = gi->ge_gridtarget;
    const bool same = t[0] == r.top && t[1] == r.left && t[2] == r.bottom && t[3] == r.right && gi->ge_griddir == dir;
    return same ? 2 : 1;
}

bool draw_grid_target(ginfo* gi, ge_painter& p, int x, int y)
{
    if (!gi->ge_dragable || !has_grid(gi)) return false;
    ge_rect r;
    int dir;
    target_of(gi, x, y, &r, &dir);
    gi->ge_gridtarget[0] = static_cast<int16_t>(r.top);
    gi->ge_gridtarget[1] = static_cast<int16_t>(r.left);
    gi->ge_gridtarget[2] = static_cast<int16_t>(r.bottom);
    gi->ge_gridtarget[3] = static_cast<int16_t>(r.right);
    gi->ge_griddir = dir;
    p.rgba(1, 0, 0, 0.5);
    p.pen(5, true);
    switch (dir) {
    case 1: p.move_to(r.left, r.bottom), p.line_to(r.right, r.bottom); break;
    case 2: p.move_to(r.left, r.top), p.line_to(r.right, r.top); break;
    case 3: p.move_to(r.right, r.top), p.line_to(r.right, r.bottom); break;
    case 4: p.move_to(r.left, r.top), p.line_to(r.left, r.bottom); break;
    default: break;
    }
    if (dir == 5) {
        p.rectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
        p.fill();
    } else {
        p.stroke();
    }
    draw_grid(gi, p);
    return true;
}

void draw_grid(const ginfo* gi, ge_painter& p)
{
    if (!has_grid(gi)) return;
    const int nr = gi->ge_nrows, nc = gi->ge_ncols;
    const int xlo = get_x(gi, gi->ge_colpos[nc]), xhi = get_x(gi, gi->ge_colpos[nc + 1]);
    const int ya = get_y(gi, gi->ge_rowpos[nr]), yb = get_y(gi, gi->ge_rowpos[nr + 1]);
    p.rgba(1, 0, 0, 1);
    p.pen(1, false);
    for (int i = 0; i < nr; ++i) {
        const int y = get_y(gi, gi->ge_rowpos[i]);
        p.move_to(xlo, y);
        p.line_to(xhi, y);
    }
    for (int i = 0; i < nc; ++i) {
        const int x = get_x(gi, gi->ge_colpos[i]);
        p.move_to(x, ya);
        p.line_to(x, yb);
    }
    p.stroke();
    const int x0 = get_x(gi, gi->ge_x0), x1 = get_x(gi, gi->ge_x1);
    const int y0 = get_y(gi, gi->ge_y0), y1 = get_y(gi, gi->ge_y1);
    p.rgba(1, 0, 0, 0.25);
    p.rectangle(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
    p.fill();
}
