// graphics/oldgraph/bar.cpp: graph bar: one bar per variable and by() group, the sum or the
// mean of the variable, side by side or stacked from a base line at 0.
#include <cstdio>
#include <memory>
#include <utility>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/startup.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/kinds.h"
#include "graphics/oldgraph/oldgraph.h"
#include "graphics/oldgraph/oldgraph_state.h"
#include "graphics/oldgraph/scale.h"
#include "graphics/oldgraph/scatter.h"

namespace {

constexpr int max_vars = 6, max_groups = 50, max_bars = 150;

struct spbactx {
    group_set g;
    yaxis y;
    unsigned char means = 0, stack = 0;
    int pen[max_vars] = {};
    int shade[max_vars] = {};
    int k = 0;
    std::vector<double> height;
    title_set titles{};
};

int spbaprse(spbactx& c)
{
    if (lnvar < 1) return error(102);
    if (lnvar > max_vars) return error(103);
    c.k = lnvar;
    int rc;
    if ((rc = byoptp(&c.g.by))) return rc;
    c.g.vlab = c.g.by ? kind_vlab(c.g.by) : nullptr;
    c.g.accumulate = findopt("accumulate", 2, 0) == 1;
    c.g.totals = findopt("totals", 1, 0) == 1;
    c.means = findopt("means", 1, 0) == 1;
    // Left unread otherwise, so the option check refuses it.
    if (!c.means && c.k >= 2) c.stack = findopt("stack", 2, 0) == 1;
    if ((rc = scpttl(&c.titles))) return rc;
    if ((rc = scppen(c.pen, c.k, 1))) return rc;
    static const int shades[4] = {2, 0, 3, 1};
    for (int v = 0; v < c.k; ++v) c.shade[v] = shades[v % 4];
    if ((rc = scpshade(c.shade, c.k, 2))) return rc;
    if ((rc = yaxis_options(&c.y))) return rc;
    return chkopt();
}

// Sum, or mean, of var over first..last: 0, or 1 on Break.
int getahgt(const spbactx& c, int var, int first, int last, double* h)
{
    double S = 0, N = 0;
    const var_cursor cur = varcursor(var);
    for (int o = first; o <= last; ++o) {
        if (poll_break()) return 1;
        if (!selobs(o)) continue;
        const double x = nxget(cur.type, cur.at(o));
        double w;
        if (x >= misval || !kind_weight(o, &w)) continue;
        S += w * x;
        N += w;
    }
    *h = c.means ? (N != 0 ? S / N : 0) : S;
    return 0;
}

int sethgts(spbactx& c)
{
    c.y.min = misval;
    c.y.max = -misval;
    auto widen = [&](double v) {
        if (v < c.y.min) c.y.min = v;
        if (v > c.y.max) c.y.max = v;
    };
    c.height.assign(static_cast<size_t>(c.g.n * c.k), 0.0);
    for (int g = 0; g < c.g.n; ++g) {
        double pos = 0, neg = 0;
        for (int v = 0; v < c.k; ++v) {
            double h;
            if (getahgt(c, varlist_vr[v], c.g.from(g), c.g.last[g], &h)) return 1;
            c.height[g * c.k + v] = h;
            if (!c.stack) widen(h);
            else if (h < 0) widen(neg += h);
            else widen(pos += h);
        }
    }
    return 0;
}

void bar_clean(spbactx& c)
{
    const axis_spec& a = c.y.a;
    const bool gavemin = a.nscale == 2 && a.scale[0] < misval;
    const bool gavemax = a.nscale == 2 && a.scale[1] < misval;
    if (!gavemin && c.y.min > 0) c.y.min = 0;
    if (!gavemax && c.y.max < 0) c.y.max = 0;
    yaxis_clean(&c.y);
}

void legend_glyph(const layout_box& b, int v, const void* user)
{
    const spbactx& c = *static_cast<const spbactx*>(user);
    gcipen(c.pen[v]);
    gcibox(b.top, b.left, b.bottom, b.right, c.shade[v]);
}

void bar_rect(int r0, int c0, int r1, int c1, int shade)
{
    if (r0 > r1) std::swap(r0, r1);
    gcibox(r0, c0, r1, c1, shade);
}

}  // namespace

int spba(const splot_call&)
{
    auto cp = std::make_unique<spbactx>();
    spbactx& c = *cp;
    layout_box page{}, title{};
    double work[7];
    int given = 0;
    if (getbbox(&page, &title, work, &given)) return error(198);
    if (int rc = spbaprse(c)) return rc;
    if (int rc = kind_groups(&c.g, max_groups)) return rc;
    if (c.g.n == 0) return error(2000);
    if (const int any = kind_any_usable(nobs1, nobs2); any <= 0) return any < 0 ? 1 : error(2000);
    if (c.g.n * c.k > max_bars) return error(134);
    const bool alt = c.y.alt == -1 ? c.g.n > 7 : c.y.alt == 1;
    if (int rc = sethgts(c)) return rc;
    bar_clean(c);

    if (!given) boxset(&page, &title, 23063, 32000);
    page_layout l;
    yaxis_layout(&l, c.titles, c.y, c.k, alt);
    spcrbox(&page, &l);
    l.plot.top = l.data.top;
    int prev = 1;
    gciopen(&prev, 1, graph_xsize, graph_ysize);
    const layout_box& P = l.plot;
    scpscal(c.y.min, c.y.max, P.bottom, P.top, &c.y.s, &c.y.o);
    // Grid lines and ticks follow the plot area, which is what the bars fill.
    page_layout lp = l;
    lp.data = P;
    yaxis_draw(c.y, c.titles, lp, c.k, legend_glyph, &c);
    const int zero = scatter_pos(c.y.o);
    if (c.y.axis) {
        gcipen(1);
        const int row = c.y.min >= 0 ? P.bottom : c.y.max <= 0 ? P.top : zero;
        gciline(row, P.left, row, P.right);
        gciline(P.top, P.left, P.bottom, P.left);
    }

    const int G = c.g.n, k = c.k;
    const int slot = (P.right - P.left) / G;
    const int bw = c.stack ? axboc(slot, 2, 3) : axboc(slot, 2, 2 * k + 1);
    double base;
    int baserow;
    if (c.y.min <= 0 && c.y.max >= 0) {
        base = 0;
        baserow = zero;
    } else if (c.y.min > 0) {
        base = c.y.min;
        baserow = P.bottom;
    } else {
        base = c.y.max;
        baserow = P.top;
    }
    layout_box rest = P;
    for (int g = 0; g < G; ++g) {
        layout_box gb;
        boxsplit(&rest, 1, slot, &gb, &rest);
        displbl(c.g, g, l, gb, alt, c.titles.t[ttl_b2][0] != 0);
        int x = gb.left + bw / 4;
        double pos = base, neg = base;
        int c0 = x, c1 = x;
        for (int v = 0; v < k; ++v) {
            if (poll_break()) {
                gciclose(prev);
                return 1;
            }
            if (!c.stack || v == 0) {
                c0 = x;
                c1 = x + bw;
                x += bw;
            }
            const double h = c.height[g * k + v];
            gcipen(c.pen[v]);
            if (!c.stack) {
                bar_rect(mapp(c.y, h), c0, baserow, c1, c.shade[v]);
            } else {
                double& run = h < 0 ? neg : pos;
                bar_rect(mapp(c.y, run), c0, mapp(c.y, run + h), c1, c.shade[v]);
                run += h;
            }
        }
    }
    gciclose(prev);
    killus();
    savegbox(&page);
    savedbox(&l.data);
    const layout_box& D = l.data;
    const double ay = (D.top - D.bottom) / (c.y.max - c.y.min);
    const double res[8] = {c.y.min, c.y.max, 0, 1, ay, D.bottom - ay * c.y.min,
                           static_cast<double>(D.right - D.left), static_cast<double>(D.left)};
    static const char* const names[8] = {"ymin", "ymax", "xmin", "xmax", "ay", "by", "ax", "bx"};
    for (int i = 0; i < 8; ++i) {
        retval_set_scalar(names[i], res[i]);
        usresult[i + 1] = res[i];
    }
    return 0;
}
