// graphics/oldgraph/hist.cpp: graph histogram: bins of one variable as fractions, percentages
// or frequencies, an optional normal curve, up to four axes; with by() one histogram per group
// on common or own scales.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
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

constexpr int max_bins = 50, max_groups = 400;
// How far the normal curve's edge lies on each side, in units of the old page: under a pixel of
// a graph window, half a point of a PDF page.
constexpr int curve_edge = 40;

// The bin of x: s = k / (hi - lo); the top edge falls into the last bin. The estimate from s is
// settled against the drawn edges lo + i·step, so a value on an edge lies in the bar to its
// right whatever the rounding of s·x - s·lo.
inline int bin_of(double x, double s, double lo, double step, int k)
{
    const double b = s * x - s * lo;
    int i = !(b >= 0) ? 0 : b >= k - 1 ? k - 1 : static_cast<int>(b);
    if (i > 0 && x < i * step + lo) --i;
    else if (i < k - 1 && x >= (i + 1) * step + lo) ++i;
    return i;
}

}  // namespace

void hist_bins(const double* x, const double* w, int64_t n, double lo, double hi, int k, double* heights)
{
    for (int i = 0; i < k; ++i) heights[i] = 0;
    const double s = k / (hi - lo), step = (hi - lo) / k;
    for (int64_t i = 0; i < n; ++i) heights[bin_of(x[i], s, lo, step, k)] += w ? w[i] : 1;
}

namespace {

struct sphictx {
    int var = 0;
    group_set g;
    unsigned char rescale = 0, junk = 1, log = 0;
    int axismode = 1;
    int gap = 8, bsize = 70;
    int pen[2] = {2, 3};
    int shade = 1;
    int bins = 5, mode = 0;           // 0 fraction, 1 frequency, 2 percent
    int normal = 0;                   // 0 none, 1 estimated, 2 given
    double mean = 0, sd = 0;
    int density = 100;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double width = 0, left = 0;
    double h[max_bins] = {};
    double T = 0;
    axis_spec ax[4]{};
    title_set titles{};
    int wrk = 0;
    bool plain = false;   // no if clause, no weights: the work variable is not needed
    unsigned char edges[4] = {1, 1, 1, 1};
};

int sphiprse(sphictx& c)
{
    if (lnvar < 1) return error(102);
    if (lnvar > 1) return error(103);
    c.var = varlist_vr[0];
    c.junk = findopt("junk", 2, 1) == 1;
    c.log = findopt("log", 2, 0) == 1;
    if (findopt("freq", 1, 0) == 1) c.mode = 1;
    else if (findopt("percent", 7, 0) == 1) c.mode = 2;
    int rc;
    if ((rc = ioption(&c.bins, "bin", 1, 5, 2, 50))) return rc;
    if ((rc = byoptp(&c.g.by))) return rc;
    if (c.g.by) c.g.vlab = kind_vlab(c.g.by);
    // Both spellings are looked for (each claims its option), hence no short circuit.
    const bool upper = findopt("Rescale", 1, 0) == 1, lower = findopt("rescale", 1, 0) == 1;
    c.rescale = upper || lower;
    c.g.totals = findopt("totals", 2, 0) == 1;
    c.g.accumulate = findopt("accumulate", 2, 0) == 1;
    if ((rc = scpsize('b', 2, 70, &c.bsize))) return rc;
    if ((rc = ioption(&c.gap, "gap", 1, c.g.by ? 5 : 8, 1, 10))) return rc;
    if ((rc = scpttl(&c.titles))) return rc;
    static const char letters[4] = {'t', 'y', 'x', 'r'};
    for (int a = 0; a < 4; ++a) axis_options(letters[a], &c.ax[a]);
    c.ax[ax_y].on = c.ax[ax_x].on = 1;
    c.ax[ax_x].log = c.ax[ax_t].log = c.log;
    const int axis = findopt("axis", 2, -1);
    if (axis >= 0) {
        c.axismode = axis;
    } else {
        const int border = findopt("border", 2, (c.ax[ax_t].on || c.ax[ax_r].on) ? 1 : 0);
        c.axismode = border == 1 ? 2 : 1;
    }
    if (findopt("normal", 4, 0) == 1) {
        c.normal = 1;
    } else {
        double v[2];
        const int n = findoptv("normal", 4, v, 2, 0);
        if (lastio) {
            if (n != 2 || !(v[1] > 0) || (c.log && !(v[0] > 0))) return invalid("normal");
            c.normal = 2;
            c.mean = c.log ? std::log(v[0]) : v[0];
            c.sd = c.log ? v[1] / v[0] : v[1];
        }
    }
    if (c.normal && (rc = ioption(&c.density, "density", 1, 100, 1, 300))) return rc;
    if ((rc = scppen(c.pen, 2, 2))) return rc;
    if ((rc = scpshade(&c.shade, 1, 2))) return rc;
    char f[49];
    for (int a : {ax_t, ax_x}) {
        std::snprintf(c.ax[a].fmt, sizeof c.ax[a].fmt, "%s", suformd("%8.0g", fmtlist[c.var - 1], f));
        c.ax[a].vlab = kind_vlab(c.var);
    }
    for (int a : {ax_y, ax_r}) std::snprintf(c.ax[a].fmt, sizeof c.ax[a].fmt, "%s", suform("%8.0g", fmtlist[c.var - 1], f));
    return chkopt();
}

// The work variable's cursor; a plain histogram has none (splot made no work variables).
var_cursor marks(const sphictx& c) { return c.plain ? var_cursor{} : varcursor(c.wrk); }

// Marks the used observations of the range in the work variable and takes their extremes:
// 0, 411 for a value not above 0 on the log axis, 1 on Break; *any when one is used. Without
// an if clause or weights an observation is used exactly when its value is present, and the
// passes read that from the value instead of marking it.
int sphirng(sphictx& c, bool* any)
{
    double lo = misval, hi = -misval;
    c.plain = !sphi_marks();
    const var_cursor mk = marks(c);
    bool bad = false;
    const bool ok = blocks(c.var, nobs1, nobs2, [&](int j, int n, const double* x) {
        // The extremes are locals while a block runs: a store through lo or hi could alias x.
        double l = lo, h = hi;
        for (int i = 0; i < n; ++i) {
            double w;
            const bool use = x[i] < misval && (c.plain || (selobs(j + i) && kind_weight(j + i, &w)));
            if (!c.plain) nxput(mk.type, mk.at(j + i), use ? 1 : 0);
            if (!use) continue;
            if (x[i] < l) l = x[i];
            if (x[i] > h) h = x[i];
        }
        lo = l;
        hi = h;
    });
    if (!ok) return 1;
    if (c.log && lo <= 0) bad = true;
    c.xmin = lo;
    c.xmax = hi;
    *any = lo < misval;
    return bad ? 411 : 0;
}

bool used(const sphictx& c, const var_cursor& mk, int o, double x)
{
    return c.plain ? x < misval : nxget(mk.type, mk.at(o)) != 0;
}

int sphisrng(sphictx& c, int first, int last)
{
    c.xmin = misval;
    c.xmax = -misval;
    const var_cursor mk = marks(c);
    const bool ok = blocks(c.var, first, last, [&](int j, int n, const double* x) {
        for (int i = 0; i < n; ++i) {
            if (!used(c, mk, j + i, x[i])) continue;
            if (x[i] < c.xmin) c.xmin = x[i];
            if (x[i] > c.xmax) c.xmax = x[i];
        }
    });
    // A group without values gets a missing range, which the scaling turns into 1 to 2.
    if (c.xmin >= misval) c.xmax = misval;
    return ok ? 0 : 1;
}

// The scale of an axis pair (main: bottom or left; other: top or right) over *lo..*hi.
void sphiscal(sphictx& c, axis_spec& main, axis_spec& other, double* lo, double* hi)
{
    if (*lo == *hi) {
        if (*lo >= misval) *lo = 1;
        *hi = *lo + 1;
    }
    for (axis_spec* a : {&main, &other}) {
        a->min = lo;
        a->max = hi;
        fixauto(a);
        clean_axis(a);
    }
    bool changed = setnatl(&main);
    changed |= setnatl(&other);
    if (changed) {
        clean_axis(&main);
        clean_axis(&other);
    }
    dfltlbl(&main, c.junk);
}

// The bins of observations first..last marked in the work variable. 1 on Break.
int sphihist(sphictx& c, int first, int last)
{
    const int k = c.bins;
    for (int i = 0; i < k; ++i) c.h[i] = 0;
    const double L = c.log ? std::log(c.xmin) : c.xmin;
    const double U = c.log ? std::log(c.xmax) : c.xmax;
    const double s = k / (U - L), step = (U - L) / k;
    double n = 0, S1 = 0, S2 = 0, T = 0;
    const var_cursor mk = marks(c);
    const bool weighted = weclause != 0, moments = c.normal == 1;
    // Plain counts go into a block's own integer tallies, added to c.h after the block: exact,
    // and no store through c.h that the values might alias on every value.
    const bool tally = c.plain && !weighted && !moments && !c.log;
    const bool ok = blocks(c.var, first, last, [&](int j, int cnt, const double* xs) {
        if (tally) {
            int32_t t[max_bins] = {};
            for (int i = 0; i < cnt; ++i)
                if (xs[i] < misval) ++t[bin_of(xs[i], s, L, step, k)];
            for (int b = 0; b < k; ++b) c.h[b] += t[b];
            return;
        }
        for (int i = 0; i < cnt; ++i) {
            if (!used(c, mk, j + i, xs[i])) continue;
            const double x = c.log ? std::log(xs[i]) : xs[i];
            const double w = weighted ? xeq(&wepgm, j + i) : 1;
            c.h[bin_of(x, s, L, step, k)] += w;
            if (!moments) continue;
            n += 1;
            S1 += w * x;
            S2 += w * x * x;
        }
    });
    if (!ok) return 1;
    for (int i = 0; i < k; ++i) T += c.h[i];
    if (c.normal == 1) {
        c.mean = c.sd = 0;
        if (n >= 2) {
            c.mean = S1 / T;
            const double v = (S2 / T - c.mean * c.mean) * n / (n - 1);
            c.sd = v > 0 ? std::sqrt(v) : 0;
        }
    }
    if (c.mode != 1 && T > 0) {
        const double f = c.mode == 2 ? 100 : 1;
        for (int i = 0; i < k; ++i) c.h[i] = c.h[i] / T * f;
        // The curve is drawn on the bars' scale.
        T = f;
    }
    c.T = T;
    c.ymin = 0;
    for (int i = 0; i < k; ++i)
        if (c.h[i] > c.ymax) c.ymax = c.h[i];
    c.width = step;
    c.left = L;
    return 0;
}

bool has(const sphictx& c, int i) { return c.titles.t[i][0] != 0; }

void sphitl0(sphictx& c, page_layout& l)
{
    spopinit(&l);
    l.labelcols = c.gap;
    if (!has(c, ttl_b2)) scplab(c.titles.t[ttl_b2], c.var, 32);
    if (!has(c, ttl_l1)) {
        static const char* const words[3] = {"Fraction", "Frequency", "Percent"};
        std::snprintf(c.titles.t[ttl_l1], sizeof c.titles.t[ttl_l1], "%s", words[c.mode]);
    }
    if (c.g.by && !has(c, ttl_b1)) {
        char lab[51];
        scplab(lab, c.g.by, 50);
        std::snprintf(c.titles.t[ttl_b1], sizeof c.titles.t[ttl_b1], "Histograms by %s", lab);
    }
    mark_titles(c.titles, &l);
    l.present[2][1] = 1;
    if (c.g.by) {
        l.present[2][0] = 1;
        return;
    }
    for (int s = 0; s < 4; ++s) {
        l.present[s][4] = 1;
        if (c.ax[s].on) l.present[s][2] = 1;
    }
}

void sphittl1(const sphictx& c, page_layout& l)
{
    subpage_layout(&l, c.bsize);
    l.labelcols = c.gap;
    for (int s = 0; s < 4; ++s) l.present[s][4] = 1;
    l.present[1][2] = l.present[2][2] = l.present[3][2] = 1;
    if (c.ax[ax_t].on) l.present[0][2] = 1;
}

void sphiplot(const sphictx& c, const layout_box& d)
{
    if (c.T == 0) return;
    const double L = c.left, U = c.log ? std::log(c.xmax) : c.xmax;
    double xs, xo, ys, yo;
    scpscal(L, U, d.left, d.right, &xs, &xo);
    scpscal(c.ymin, c.ymax, d.bottom, d.top, &ys, &yo);
    gcipen(c.pen[0]);
    const int zero = scatter_pos(yo);
    for (int i = 0; i < c.bins; ++i) {
        if (!(c.h[i] > 0)) continue;
        const int top = scatter_pos(c.h[i] * ys + yo);
        const int c0 = scatter_pos((L + i * c.width) * xs + xo);
        const int c1 = scatter_pos((L + (i + 1) * c.width) * xs + xo);
        gcibox(top, c0, zero, c1, c.shade);
    }
    if (!c.normal || !(c.sd > 0)) return;
    const double step = (U - L) / c.density;
    std::vector<std::pair<int, int>> pts;
    for (int i = 0; i <= c.density; ++i) {
        const double x = L + i * step;
        const double z = (x - c.mean) / c.sd;
        const double y = std::fabs(z) > 10 ? 0 : c.T * c.width * std::exp(-z * z / 2) / (c.sd * std::sqrt(2 * M_PI));
        int r = scatter_pos(y * ys + yo);
        if (r < -1000) r = -1000;
        pts.emplace_back(r, scatter_pos(x * xs + xo));
    }
    auto polyline = [&](int dr, int dc) {
        for (size_t i = 1; i < pts.size(); ++i)
            gciline(pts[i - 1].first + dr, pts[i - 1].second + dc, pts[i].first + dr, pts[i].second + dc);
    };
    // Edged in the background's pen, the curve stays apart from bars of its own colour, as every
    // pen is in the monochrome scheme of printing and PDF.
    gcipen(0);
    for (const auto& [dr, dc] : {std::pair{-curve_edge, 0}, {curve_edge, 0}, {0, -curve_edge}, {0, curve_edge}}) polyline(dr, dc);
    gcipen(c.pen[1]);
    polyline(0, 0);
}

// One group's sub-page (several groups), axes, frame, bars and curve; *data its data box.
void sphidspl(sphictx& c, int g, const page_layout& pl, layout_box* data)
{
    const page_layout* l = &pl;
    page_layout gl;
    int type = 1;
    if (c.g.n > 1) {
        layout_box cell;
        boxsub(g + 1, c.g.n, c.g.totals, &pl.data, &cell, c.edges);
        sphittl1(c, gl);
        spcrbox(&cell, &gl);
        char head[80];
        group_heading(head, c.g, g);
        gcipen(1);
        boxtxt(&gl.line[0][1], head, -1);
        l = &gl;
        type = c.rescale ? 4 : 5;
    } else {
        c.edges[0] = c.edges[1] = c.edges[2] = c.edges[3] = 1;
    }
    gcipen(1);
    const bool mir = c.axismode == 2;
    axlb2(c.ax[ax_x], *l, 2, mir && !c.ax[ax_t].on ? 0 : -1, type, c.edges, false);
    axlb2(c.ax[ax_t], *l, 0, -1, type, c.edges, false);
    axlb2(c.ax[ax_y], *l, 1, mir && !c.ax[ax_r].on ? 3 : -1, type, c.edges, false);
    axlb2(c.ax[ax_r], *l, 3, -1, type, c.edges, false);
    outline2(l->plot, c.axismode);
    sphiplot(c, l->data);
    *data = l->data;
}

int xscale(sphictx& c)
{
    sphiscal(c, c.ax[ax_x], c.ax[ax_t], &c.xmin, &c.xmax);
    return c.log && !(c.xmin > 0) ? 411 : 0;
}

int draw(sphictx& c, const page_layout& pl, layout_box* data)
{
    const int G = c.g.n;
    if (!c.rescale) {
        if (int rc = xscale(c)) return rc;
        c.ymax = 0;
        for (int g = 0; g < G; ++g)
            if (sphihist(c, c.g.from(g), c.g.last[g])) return 1;
        sphiscal(c, c.ax[ax_y], c.ax[ax_r], &c.ymin, &c.ymax);
        for (int g = 0; g < G; ++g) {
            if (G > 1) {
                // The y scale is settled for every group: the group's bins must not move it.
                const double lo = c.ymin, hi = c.ymax;
                if (sphihist(c, c.g.from(g), c.g.last[g])) return 1;
                c.ymin = lo;
                c.ymax = hi;
            }
            sphidspl(c, g, pl, data);
            if (stopflag) return 1;
        }
        return 0;
    }
    for (int g = 0; g < G; ++g) {
        if (sphisrng(c, c.g.from(g), c.g.last[g])) return 1;
        if (int rc = xscale(c)) return rc;
        c.ymax = 0;
        if (sphihist(c, c.g.from(g), c.g.last[g])) return 1;
        sphiscal(c, c.ax[ax_y], c.ax[ax_r], &c.ymin, &c.ymax);
        sphidspl(c, g, pl, data);
        if (stopflag) return 1;
    }
    return 0;
}

}  // namespace

bool sphi_marks() { return ifclause || weclause; }

int sphi(const splot_call& call)
{
    auto cp = std::make_unique<sphictx>();
    sphictx& c = *cp;
    c.wrk = call.wrk1;
    layout_box page{}, title{};
    double work[7];
    int given = 0;
    if (getbbox(&page, &title, work, &given)) return error(198);
    if (int rc = sphiprse(c)) return rc;
    if (int rc = kind_groups(&c.g, max_groups)) return rc;
    if (c.g.n == 0) return 0;
    if (c.rescale && c.g.n == 1) c.rescale = 0;
    bool any = false;
    if (int rc = sphirng(c, &any)) return done(rc, 1, false);
    if (!any) return 0;

    if (!given) boxset(&page, &title, 23063, 32000);
    int prev = 1;
    gciopen(&prev, 1, graph_xsize, graph_ysize);
    gcipen(1);
    page_layout pl;
    sphitl0(c, pl);
    spcrbox(&page, &pl);
    draw_titles(c.titles, pl);
    layout_box data = pl.data;
    if (int rc = draw(c, pl, &data)) return done(rc, prev, true);
    gciclose(prev);
    killus();
    savegbox(&page);
    savedbox(&data);
    const double ay = (data.top - data.bottom) / (c.ymax - c.ymin);
    const double ax = (data.right - data.left) / (c.xmax - c.xmin);
    const double res[8] = {c.ymin, c.ymax, c.xmin, c.xmax, ay, data.bottom - ay * c.ymin, ax, data.left - ax * c.xmin};
    static const char* const names[8] = {"ymin", "ymax", "xmin", "xmax", "ay", "by", "ax", "bx"};
    for (int i = 0; i < 8; ++i) {
        retval_set_scalar(names[i], res[i]);
        usresult[i + 1] = res[i];
    }
    return 0;
}
