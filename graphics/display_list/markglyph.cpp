// graphics/display_list/markglyph.cpp: a marker's fill, outline or both as areas bounded by
// circles and polygons. A stroke of width p along a circle of radius r covers the ring between
// r - p/2 and r + p/2; along a convex polygon with mitred corners, the band between the polygon
// moved out by p/2 and moved in by p/2, each corner where the moved edges meet.
#include "graphics/display_list/markglyph_internal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The polygon pts moved out by d along each edge's outward normal, corners mitred; false when it
// is not convex with edges of some length, when a corner would pass the miter limit, or, for
// d < 0, when an inner edge folds over (the outline then covers the whole inside).
bool offset_polygon(const std::vector<double>& pts, double d, double miter_limit, std::vector<double>* out)
{
    const std::size_t n = pts.size() / 2;
    if (n < 3) return false;
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        area += pts[2 * i] * pts[2 * j + 1] - pts[2 * j] * pts[2 * i + 1];
    }
    if (std::fabs(area) < 1e-9) return false;
    const double turn = area > 0 ? 1 : -1;
    std::vector<double> nx(n), ny(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const double dx = pts[2 * j] - pts[2 * i], dy = pts[2 * j + 1] - pts[2 * i + 1], len = std::hypot(dx, dy);
        if (len < 1e-9) return false;
        nx[i] = turn * dy / len, ny[i] = -turn * dx / len;
    }
    out->assign(2 * n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t h = (i + n - 1) % n, j = (i + 1) % n;
        const double cross = (pts[2 * i] - pts[2 * h]) * (pts[2 * j + 1] - pts[2 * i + 1]) -
                             (pts[2 * i + 1] - pts[2 * h + 1]) * (pts[2 * j] - pts[2 * i]);
        if (cross * turn <= 0) return false;
        const double dot = nx[h] * nx[i] + ny[h] * ny[i];
        if (2 / (1 + dot) > miter_limit * miter_limit) return false;   // 1 / sin(half the corner)^2
        (*out)[2 * i] = pts[2 * i] + (nx[h] + nx[i]) * d / (1 + dot);
        (*out)[2 * i + 1] = pts[2 * i + 1] + (ny[h] + ny[i]) * d / (1 + dot);
    }
    if (d < 0)
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const double ex = (*out)[2 * j] - (*out)[2 * i], ey = (*out)[2 * j + 1] - (*out)[2 * i + 1];
            const double ox = pts[2 * j] - pts[2 * i], oy = pts[2 * j + 1] - pts[2 * i + 1];
            if (ex * ox + ey * oy <= 0) return false;
        }
    return true;
}

}  // namespace

bool mark_outline(int what, const std::vector<int>& outline, int w, int h, double pen, double miter_limit,
                  std::vector<outline_piece>* pieces)
{
    const double half = pen / 2;
    if (outline.empty()) {
        if (w != h || w <= 0) return false;
        const double r = w / 2.0, cx = 0.5 + r, cy = 0.5 + r;
        pieces->push_back({true, cx, cy, what == 1 ? r : r + half, {}});
        if (what == 2 && r - half > 0) pieces->push_back({true, cx, cy, r - half, {}});
        return true;
    }
    std::vector<double> pts;
    for (int v : outline) pts.push_back(v + 0.5);
    std::vector<double> outer, inner;
    if (!offset_polygon(pts, what == 1 ? 0 : half, miter_limit, &outer)) return false;
    pieces->push_back({false, 0, 0, 0, what == 1 ? pts : outer});
    if (what == 2 && offset_polygon(pts, -half, miter_limit, &inner)) pieces->push_back({false, 0, 0, 0, inner});
    return true;
}

void trace_outline(cairo_t* cr, const std::vector<outline_piece>& pieces, double box[4])
{
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    bool first = true;
    auto cover = [&](double x0, double y0, double x1, double y1) {
        box[0] = first ? x0 : std::min(box[0], x0), box[1] = first ? y0 : std::min(box[1], y0);
        box[2] = first ? x1 : std::max(box[2], x1), box[3] = first ? y1 : std::max(box[3], y1);
        first = false;
    };
    box[0] = box[1] = box[2] = box[3] = 0;
    for (const outline_piece& p : pieces) {
        cairo_new_sub_path(cr);
        if (p.circle) {
            cairo_arc(cr, p.cx, p.cy, p.r, 0, 2 * M_PI);
            cover(p.cx - p.r, p.cy - p.r, p.cx + p.r, p.cy + p.r);
        } else {
            cairo_move_to(cr, p.points[0], p.points[1]);
            for (std::size_t i = 2; i + 1 < p.points.size(); i += 2) cairo_line_to(cr, p.points[i], p.points[i + 1]);
            for (std::size_t i = 0; i + 1 < p.points.size(); i += 2) cover(p.points[i], p.points[i + 1], p.points[i], p.points[i + 1]);
        }
        cairo_close_path(cr);
    }
}
