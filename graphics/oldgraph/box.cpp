// graphics/oldgraph/box.cpp: graph box: vertical box plots of up to six variables side by side
// for each by() group on one axis, widths optionally following the groups' sizes, and the
// values beyond the adjacent values marked one by one.
#include <cmath>
#include <cstdio>
#include <memory>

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

bool box_outside(const boxstat& b, double v) { return v > b.v[4] || v < b.v[0]; }

bool box_widths(std::vector<double> counts, bool vwidth, bool root, int* widths, unsigned char* empty)
{
    double sum = 0;
    int nonempty = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        empty[i] = counts[i] == 0;
        if (empty[i]) continue;
        if (root) counts[i] = std::sqrt(counts[i]);
        sum += counts[i];
        ++nonempty;
    }
    const double mean = nonempty ? sum / nonempty : 0;
    for (size_t i = 0; i < counts.size(); ++i)
        widths[i] = (empty[i] || !vwidth) ? 100 : static_cast<int>(counts[i] / (mean / 100));
    return nonempty == 0;
}

namespace {

constexpr int max_vars = 6, max_groups = 50, max_boxes = 150;

struct spboctx {
    group_set g;
    yaxis y;
    unsigned char vwidth = 0, root = 0;
    int psize = 50, trim = 8;
    symbol_spec sym{1, 0, nullptr};
    int pen[max_vars] = {};
    int k = 0;
    std::vector<int> width;
    std::vector<unsigned char> empty;
    title_set titles{};
};

int spboprse(spboctx& c)
{
    if (lnvar < 1) return error(102);
    if (lnvar > max_vars) return error(103);
    c.k = lnvar;
    int rc;
    if ((rc = byoptp(&c.g.by))) return rc;
    c.g.vlab = c.g.by ? kind_vlab(c.g.by) : nullptr;
    c.g.accumulate = findopt("accumulate", 2, 0) == 1;
    c.g.totals = findopt("totals", 1, 0) == 1;
    c.vwidth = findopt("vwidth", 1, 0) == 1;
    c.root = findopt("root", 1, 0) == 1;
    findopt("jitter", 1, 0);   // taken, and meaningless here
    static const int big_o[3] = {1, 0, 0};
    if ((rc = scpsym(&c.sym, 1, 1, big_o))) return rc;
    if ((rc = scptrim(&c.trim, 2))) return rc;
    if ((rc = scpsize('p', 2, 50, &c.psize))) return rc;
    if ((rc = scpttl(&c.titles))) return rc;
    if ((rc = scppen(c.pen, c.k, 2))) return rc;
    if ((rc = yaxis_options(&c.y))) return rc;
    return chkopt();
}

// Counts, widths and the y range: 2000 when every box is empty, 1 on Break.
int spbowid(spboctx& c)
{
    const int G = c.g.n, k = c.k;
    std::vector<double> count(static_cast<size_t>(G * k), 0.0);
    c.y.min = misval;
    c.y.max = -misval;
    const bool plain = !ifclause && !weclause;
    std::vector<var_cursor> cur;
    for (int v = 0; v < k; ++v) cur.push_back(varcursor(varlist_vr[v]));
    for (int g = 0; g < G; ++g) {
        if (c.g.is_total(g)) continue;
        if (plain) {
            // Every observation counts once: each variable's column is read on its own.
            for (int v = 0; v < k; ++v) {
                double n = 0, lo = c.y.min, hi = c.y.max;
                const bool ok = blocks(varlist_vr[v], c.g.first[g], c.g.last[g], [&](int, int cnt, const double* x) {
                    for (int i = 0; i < cnt; ++i) {
                        if (!(x[i] < misval)) continue;
                        n += 1;
                        lo = x[i] < lo ? x[i] : lo;
                        hi = x[i] > hi ? x[i] : hi;
                    }
                });
                if (!ok) return 1;
                count[g * k + v] = n;
                c.y.min = lo;
                c.y.max = hi;
            }
            continue;
        }
        for (int o = c.g.first[g]; o <= c.g.last[g]; ++o) {
            if (poll_break()) return 1;
            double w;
            if (!selobs(o) || !kind_weight(o, &w)) continue;
            for (int v = 0; v < k; ++v) {
                const double x = nxget(cur[v].type, cur[v].at(o));
                if (x >= misval) continue;
                count[g * k + v] += w;
                if (x < c.y.min) c.y.min = x;
                if (x > c.y.max) c.y.max = x;
            }
        }
    }
    const int own = c.g.totals ? G - 1 : G;
    if (c.g.totals)
        for (int g = 0; g < own; ++g)
            for (int v = 0; v < k; ++v) count[own * k + v] += count[g * k + v];
    if (c.g.accumulate)
        for (int g = 1; g < own; ++g)
            for (int v = 0; v < k; ++v) count[g * k + v] += count[(g - 1) * k + v];
    c.width.assign(count.size(), 100);
    c.empty.assign(count.size(), 0);
    return box_widths(count, c.vwidth, c.root, c.width.data(), c.empty.data()) ? 2000 : 0;
}

void legend_glyph(const layout_box& b, int v, const void* user)
{
    const spboctx& c = *static_cast<const spboctx*>(user);
    scatter_spec sc{};
    sc.box = b;
    sc.ymin = 0;
    sc.ymax = 100;
    boxstat bs;
    for (int i = 0; i < 5; ++i) bs.v[i] = 25.0 * i;
    gcipen(c.pen[v]);
    plotbox(&sc, false, &bs);
}

// The values beyond the adjacent values of the box just drawn. 1 on Break.
int plotout(const spboctx& c, const scatter_spec& sc, const boxstat& bs)
{
    const int mid = sc.box.left / 2 + sc.box.right / 2;
    gcifontsize(sc.box.charheight, sc.box.charwidth);
    const bool ok = blocks(sc.yvar, sc.first, sc.last, [&](int j, int n, const double* x) {
        for (int i = 0; i < n; ++i) {
            double w;
            if (!(x[i] < misval) || !box_outside(bs, x[i]) || !selobs(j + i) || !kind_weight(j + i, &w)) continue;
            const int row = mapp(c.y, x[i]);
            if (c.sym.label) {
                char buf[512];
                gcitext(getstr(buf, c.sym, j + i, c.trim), row, mid, 0, 0);
            } else {
                gcipt(row, mid, c.sym.code);
            }
        }
    });
    return ok ? 0 : 1;
}

int fail(int rc, int prev)
{
    gciclose(prev);
    return rc;
}

}  // namespace

int spbo(const splot_call&)
{
    auto cp = std::make_unique<spboctx>();
    spboctx& c = *cp;
    layout_box page{}, title{};
    double work[7];
    int given = 0;
    if (getbbox(&page, &title, work, &given)) return error(198);
    if (int rc = spboprse(c)) return rc;
    if (int rc = kind_groups(&c.g, max_groups)) return rc;
    if (c.g.n == 0) return error(2000);
    if (c.g.n * c.k > max_boxes) return error(134);
    const bool alt = c.y.alt == -1 ? c.g.n > 7 : c.y.alt == 1;
    if (int rc = spbowid(c)) return rc == 2000 ? error(2000) : rc;
    yaxis_clean(&c.y);

    if (!given) boxset(&page, &title, 23063, 32000);
    page_layout l;
    yaxis_layout(&l, c.titles, c.y, c.k, alt);
    spcrbox(&page, &l);
    l.data.left = l.plot.left;
    l.data.right = l.plot.right;
    int prev = 1;
    gciopen(&prev, 1, graph_xsize, graph_ysize);
    scpscal(c.y.min, c.y.max, l.data.bottom, l.data.top, &c.y.s, &c.y.o);
    yaxis_draw(c.y, c.titles, l, c.k, legend_glyph, &c);
    if (c.y.axis) {
        gcipen(1);
        gciline(l.data.top, l.plot.left, l.plot.bottom, l.plot.left);
        gciline(l.plot.bottom, l.plot.left, l.plot.bottom, l.plot.right);
    }

    scatter_spec sc{};
    sc.ymin = c.y.min;
    sc.ymax = c.y.max;
    sc.box = l.data;
    boxmtxt(&sc.box, c.psize);
    sc.sym = c.sym;
    sc.trim = c.trim;
    sc.wrk1 = 0;

    const int G = c.g.n, k = c.k;
    const int slot = (l.data.right - l.data.left) / G;
    int unit, margin, inner;
    if (k == 1) {
        unit = axboc(slot, 2, 3);
        margin = unit / 2;
        inner = 0;
    } else {
        unit = axboc(slot, 2, 2 * k + 2);
        margin = unit;
        inner = axboc(unit, 1, 5);
    }
    layout_box rest = l.data;
    for (int g = 0; g < G; ++g) {
        int p = 0;
        for (int v = 0; v < k; ++v) p += c.width[g * k + v];
        p /= k;
        const int share = axboc(slot - margin, p, 100);
        layout_box gb;
        boxsplit(&rest, 1, share + margin, &gb, &rest);
        displbl(c.g, g, l, gb, alt, c.titles.t[ttl_b2][0] != 0);
        int x = gb.left + margin / 2;
        sc.first = c.g.from(g);
        sc.last = c.g.last[g];
        for (int v = 0; v < k; ++v) {
            if (poll_break()) return fail(1, prev);
            x += inner / 2;
            const int w = axboc(unit - inner, c.width[g * k + v], 100);
            if (w > 0) {
                const int x0 = x;
                x += w;
                if (!c.empty[g * k + v]) {
                    sc.box.left = x0;
                    sc.box.right = x0 + w;
                    sc.yvar = varlist_vr[v];
                    gcipen(c.pen[v]);
                    boxstat bs;
                    if (plotbox(&sc, false, &bs)) return fail(1, prev);
                    if (bs.v[0] < misval && plotout(c, sc, bs)) return fail(1, prev);
                }
            }
            x += inner - inner / 2;
        }
    }
    gciclose(prev);
    killus();
    savegbox(&page);
    const double res[4] = {c.y.min, c.y.max, c.y.s, c.y.o};
    static const char* const names[4] = {"ymin", "ymax", "ay", "by"};
    for (int i = 0; i < 4; ++i) {
        retval_set_scalar(names[i], res[i]);
        usresult[i + 1] = res[i];
    }
    return 0;
}
