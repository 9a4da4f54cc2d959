// carbon/graph/geometry.cpp: sizing, menu bookkeeping, arc angles and text anchors of the
// graph windows.
#include "carbon/graph/geometry.h"

#include <cmath>

namespace carbon_graph {

double MapAngle(double a)
{
    const long whole = static_cast<long>(a) % 360;
    return whole >= 0 && a < 90 ? 90 - a : 450 - a;
}

qd_rect gi_calc_view_bounds(const qd_rect& win, const gph_bars& bars, int* extra_w, int* extra_h)
{
    qd_rect v = win;
    int ew = 0, eh = 0;
    const int top_bar_bottom = bars.menu_bar + (bars.editor ? 2 * bars.bar1_height() - 1 : bars.bar1_height());
    v[0] += top_bar_bottom;
    eh = top_bar_bottom;
    v[2] -= bars.scroll_bar;
    eh += bars.scroll_bar;
    if (bars.editor) {
        v[1] += bars.bar3_width();
        ew = bars.bar3_width();
    }
    if (extra_w) *extra_w = ew;
    if (extra_h) *extra_h = eh;
    return v;
}

qd_rect gi_calc_window_bounds(const qd_rect& win, double page_xsize, double page_ysize, const gph_bars& bars, int mode)
{
    int ew = 0, eh = 0;
    const qd_rect v = gi_calc_view_bounds(win, bars, &ew, &eh);
    const int A = static_cast<int>(page_xsize * 100), B = static_cast<int>(page_ysize * 100);
    qd_rect r = win;
    if (A <= 0 || B <= 0) return r;
    const double vw = v[3] - v[1], vh = v[2] - v[0];
    if (mode == 1) r[3] = r[1] + ew + static_cast<int>(std::lround(vh * A / B));
    else r[2] = r[0] + eh + static_cast<int>(std::lround(vw * B / A));
    return r;
}

qd_rect gph_optimum(const qd_rect& avail, double page_xsize, double page_ysize, const gph_bars& bars)
{
    qd_rect r = gi_calc_window_bounds(avail, page_xsize, page_ysize, bars, 1);
    if (r[3] > avail[3]) r = gi_calc_window_bounds(avail, page_xsize, page_ysize, bars, 0);
    return r;
}

bool gph_keep_diagonal(int w, int h, double xsize, double ysize, int* W, int* H)
{
    *W = w, *H = h;
    if (xsize <= 0 || ysize <= 0) return false;
    const double r = ysize / xsize, D = std::sqrt(double(w) * w + double(h) * h);
    const double Wd = D / std::sqrt(r * r + 1);
    *W = static_cast<int>(Wd);
    *H = static_cast<int>(r * Wd);
    return std::abs(w - *W) > 1 || std::abs(h - *H) > 1;
}

std::vector<qd_rect> gph_reset_places(const qd_rect& saved, int n)
{
    std::vector<qd_rect> out;
    for (int i = 0; i < n; ++i) {
        const int d = i == 0 ? 0 : 20;
        out.push_back({saved[0] + d, saved[1] + d, saved[2] + d, saved[3] + d});
    }
    return out;
}

graph_menu::graph_menu(std::vector<std::string> fixed)
{
    for (auto& t : fixed) items.push_back({t == "-" ? "" : t, 0, t == "-"});
}

int graph_menu::get_graph_menuid()
{
    for (size_t i = 0; i < used.size(); ++i)
        if (!used[i]) {
            used[i] = 1;
            return 5000 + static_cast<int>(i);
        }
    return 0;
}

void graph_menu::del_graph_menuid(int id)
{
    if (id >= 5000 && id <= 5999) used[id - 5000] = 0;
}

int graph_menu::add(int menu_command, const std::string& title)
{
    if (menu_command) {
        for (auto& it : items)
            if (it.command == menu_command) it.title = title;
        return menu_command;
    }
    const int id = get_graph_menuid();
    // With every identifier in use the window simply has no entry.
    if (!id) return 0;
    if (items.size() == 3) items.insert(items.begin() + 2, item{"", 0, true});
    const size_t n = items.size();
    items.insert(items.begin() + static_cast<long>(n - 2), item{title, id, false});
    enabled = true;
    return id;
}

void graph_menu::remove(int& menu_command)
{
    if (menu_command < 5000) return;
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->command == menu_command) {
            items.erase(it);
            break;
        }
    del_graph_menuid(menu_command);
    menu_command = 0;
    if (items.size() == 4 && items[2].separator) items.erase(items.begin() + 2);
    if (items.size() == 3) enabled = false;
}

std::vector<std::string> graph_menu::titles() const
{
    std::vector<std::string> t;
    for (auto& it : items) t.push_back(it.separator ? "-" : it.title);
    return t;
}

void XTransformPoint(int align, int angle_tenths, int w, int a, int d, bool bitmap, int* x, int* y)
{
    if ((align & ta_left) && (align & ta_base)) return;
    double th = angle_tenths / 10.0;
    if (bitmap) th = static_cast<int>(th) / 90 * 90;
    // Quarter turns are exact, so that truncation does not lose a pixel to 6e-17.
    auto exact = [](double v) { return std::abs(v - std::round(v)) < 1e-12 ? std::round(v) : v; };
    const double rad = th * M_PI / 180.0, s = exact(std::sin(rad)), c = exact(std::cos(rad));
    double fx = *x, fy = *y;
    if (!(align & ta_left)) {
        const int off = (align & ta_center) ? w / 2 : w;
        fx -= off * c;
        fy += off * s;
    }
    if (align & ta_top) {
        fx += a * s;
        fy += a * c;
    } else if (align & ta_bottom) {
        fx -= d * s;
        fy -= d * c;
    }
    if (bitmap) {
        fx -= a * s;
        fy -= a * c;
    }
    *x = static_cast<int>(fx);
    *y = static_cast<int>(fy);
}

}  // namespace carbon_graph
