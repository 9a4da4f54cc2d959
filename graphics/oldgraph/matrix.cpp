// graphics/oldgraph/matrix.cpp: graph matrix: every pair of 2 to 30 variables in a grid of
// scatters on one page, the names on the diagonal, labels alternating along the grid's edges.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/startup.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "graphics/display_list/serset.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/kinds.h"
#include "graphics/oldgraph/oldgraph.h"
#include "graphics/oldgraph/oldgraph_state.h"
#include "graphics/oldgraph/scale.h"
#include "graphics/oldgraph/scatter.h"

mtx_scale matrix_scale(double lo, double hi, bool nice)
{
    mtx_scale s{};
    if (lo >= misval) {
        lo = -1;
        hi = 1;
    } else if (lo == hi) {
        hi += 1;
        if (lo == hi) hi += std::fabs(hi / 2);
    }
    s.min = lo;
    s.max = hi;
    if (nice) {
        double first, last, step;
        const int n = natscale1(5, &first, &last, &step, lo, hi);
        if (n >= 1) {
            s.first = first;
            s.last = last;
            s.step = step;
            s.count = n;
            if (first < s.min) s.min = first;
            if (last > s.max) s.max = last;
            return s;
        }
    }
    s.first = lo;
    s.last = hi;
    s.step = hi - lo;
    s.count = 2;
    return s;
}

namespace {

constexpr int max_vars = 30;

struct spmctx {
    unsigned char half = 0, border = 0;
    int label = 2;
    int textsize = 48;
    title_set titles{};
    scatter_spec sc{};
    int sortx = 0;
    int k = 0;
    mtx_scale scale[max_vars];
};

int spmprse(spmctx& c)
{
    if (lnvar < 2) return error(102);
    if (lnvar > max_vars) return error(103);
    c.k = lnvar;
    scatter_spec& sc = c.sc;
    int rc;
    if ((rc = ioption(&sc.jitter, "jitter", 1, 0, 0, 30))) return rc;
    static const int small_o[3] = {4, 4, 4};
    if ((rc = scpsym(&sc.sym, 1, 1, small_o))) return rc;
    if ((rc = scptrim(&sc.trim, 2))) return rc;
    sc.psize = 100;
    if ((rc = scpint("psize", 1, 5, 800, &sc.psize))) return rc;
    c.textsize = axboc(48, sc.psize, 100);
    if ((rc = scpcon(&sc.con, 1, 1, &c.sortx))) return rc;
    if (sc.con.style == 7) sc.con.style = 1;
    if (sc.con.style > 3) return error(198);
    if ((rc = ioption(&sc.bands, "bands", 2, 200, 3, 200))) return rc;
    if ((rc = ioption(&sc.density, "density", 1, 5, 1, 300))) return rc;
    c.label = findopt("label", 1, 2);
    c.half = findopt("half", 1, 0) == 1;
    c.border = findopt("border", 2, c.half) == 1;
    if ((rc = scpttl(&c.titles))) return rc;
    return chkopt();
}

// 0, 2000 when no variable has a value, 1 on Break.
int spinit(spmctx& c)
{
    double lo[max_vars], hi[max_vars];
    std::vector<var_cursor> cur;
    for (int v = 0; v < c.k; ++v) {
        lo[v] = misval;
        hi[v] = -misval;
        cur.push_back(varcursor(varlist_vr[v]));
    }
    bool any = false;
    for (int o = nobs1; o <= nobs2; ++o) {
        if (poll_break()) return 1;
        if (!selobs(o)) continue;
        for (int v = 0; v < c.k; ++v) {
            const double x = nxget(cur[v].type, cur[v].at(o));
            if (x >= misval) continue;
            any = true;
            if (x < lo[v]) lo[v] = x;
            if (x > hi[v]) hi[v] = x;
        }
    }
    if (!any) return 2000;
    for (int v = 0; v < c.k; ++v) c.scale[v] = matrix_scale(lo[v], hi[v], c.label == 1);
    return 0;
}

void mtxbox(const spmctx& c, page_layout* l)
{
    spopinit(l);
    const int m = c.k == 2 ? 4 : c.k, f = c.k == 2 ? 3 : 2;
    for (int s = 0; s < 4; ++s) {
        l->mag[s][2] = axboc(88, f, m);
        l->mag[s][4] = axboc(45, f, m);
    }
    if (c.label != 0) {
        for (int s = 0; s < 4; ++s) {
            if (c.half && (s == 0 || s == 3)) continue;
            l->present[s][2] = l->present[s][4] = 1;
        }
    }
    mark_titles(c.titles, l);
}

// One side's labels of the cell whose data box is d.
void lbl(const spmctx& c, const page_layout& l, int side, const mtx_scale& s, const layout_box& d)
{
    if (c.label == 0 || !l.present[side][2]) return;
    const bool vert = side == 1 || side == 3;
    double a, b;
    if (vert) scpscal(s.min, s.max, d.bottom, d.top, &a, &b);
    else scpscal(s.min, s.max, d.left, d.right, &a, &b);
    layout_box lb = l.line[side][2], tb = l.line[side][4];
    if (vert) {
        lb.top = tb.top = d.top;
        lb.bottom = tb.bottom = d.bottom;
    } else {
        lb.left = tb.left = d.left;
        lb.right = tb.right = d.right;
    }
    const int align = side == 1 ? -1 : side == 3 ? 1 : 0;
    gcipen(1);
    double v = s.first;
    for (int i = 0; i < s.count; ++i, v += s.step) {
        double x = v;
        if (std::fabs(x) < 1e-15) x = 0;
        const int p = scatter_pos(x * a + b);
        if (s.count > 2) boxlin(&tb, p, vert ? 1 : 0);
        char buf[64];
        boxlbl(&lb, safereforms(buf, "%8.0g", x), p, align);
    }
}

// Splits at the blank nearest the middle (the later one on a tie): the position, or -1.
int split(const std::string& t)
{
    const int n = static_cast<int>(t.size()), mid = n / 2;
    for (int d = 0; d <= n; ++d) {
        if (mid + d < n && t[mid + d] == ' ') return mid + d;
        if (mid - d >= 0 && t[mid - d] == ' ') return mid - d;
    }
    return -1;
}

void dispname(const layout_box& cell, int var)
{
    char lab[varlabmax + 1];
    scplab(lab, var, 50);
    std::string t(lab);
    const size_t a = t.find_first_not_of(' ');
    t = a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
    layout_box b = cell;
    boxmtxt(&b, 110);
    gcifontsize(b.charheight, b.charwidth);
    gcipen(1);
    const int col = b.left / 2 + b.right / 2;
    const int line = b.top / 2 + b.bottom / 2 + b.charheight;
    if (fntswid(t.c_str(), 0) <= axboc(b.right - b.left, 100, 105)) {
        gcitext(t.c_str(), line, col, 0, 0);
        return;
    }
    const int at = split(t);
    const int off = axboc(b.charheight, 15, 100) + b.charheight / 2;
    if (at < 0) {
        gcitext(t.c_str(), line - off, col, 0, 0);
        return;
    }
    gcitext(t.substr(0, static_cast<size_t>(at)).c_str(), line - off, col, 0, 0);
    gcitext(t.substr(static_cast<size_t>(at) + 1).c_str(), line + off, col, 0, 0);
}

}  // namespace

int spm(const splot_call& call)
{
    auto cp = std::make_unique<spmctx>();
    spmctx& c = *cp;
    layout_box page{}, title{};
    double work[7];
    int given = 0;
    if (getbbox(&page, &title, work, &given)) return error(198);
    if (int rc = spmprse(c)) return rc;
    scatter_spec& sc = c.sc;
    sc.pen = 2;
    sc.first = nobs1;
    sc.last = nobs2;
    sc.wrk1 = call.wrk1;
    sc.wrk2 = call.wrk2;
    if (int rc = spinit(c)) return rc == 2000 ? error(2000) : rc;
    if (splwgt(&sc, nobs1, nobs2)) return 1;
    if (!given) boxset(&page, &title, 23063, 32000);
    page_layout l;
    mtxbox(c, &l);
    spcrbox(&page, &l);
    int prev = 1;
    gciopen(&prev, 1, graph_xsize, graph_ysize);
    draw_titles(c.titles, l);
    const int n = c.k;
    for (int i = 0; i < n; ++i) {
        const int xv = varlist_vr[i];
        sc.xvar = xv;
        sc.xmin = c.scale[i].min;
        sc.xmax = c.scale[i].max;
        sc.sortidx = 0;
        if (sc.con.style != 0) {
            if (int rc = sortvar(xv, call.wrk1, nobs1, nobs2, 0)) {
                gciclose(prev);
                return rc;
            }
            sc.sortidx = call.wrk1;
        }
        const int j0 = c.half ? i : 0;
        for (int j = j0; j < n; ++j) {
            layout_box cell, data;
            unsigned char edges[4];
            boxsub(j * n + i + 1, n * n, 0, &l.data, &cell, edges);
            boxind(&data, &cell, 5);
            const int count = j - j0;
            if (i % 2 == 0 && edges[2]) lbl(c, l, 2, c.scale[i], data);
            if (count % 2 == 1 && edges[1]) lbl(c, l, 1, c.scale[j], data);
            if (!c.half) {
                if (count % 2 == 0 && edges[3]) lbl(c, l, 3, c.scale[j], data);
                if (i % 2 == 1 && edges[0]) lbl(c, l, 0, c.scale[i], data);
            }
            if (j == i) {
                if (c.border) outline2(data, 2);
                dispname(data, xv);
                continue;
            }
            outline2(data, 2);
            sc.yvar = varlist_vr[j];
            sc.ymin = c.scale[j].min;
            sc.ymax = c.scale[j].max;
            sc.box = data;
            boxmtxt(&sc.box, c.textsize);
            if (int rc = scatter(&sc)) {
                gciclose(prev);
                return stopflag ? 1 : rc;
            }
        }
    }
    gciclose(prev);
    killus();
    savegbox(&page);
    return 0;
}
