// graphics/oldgraph/oneway.cpp: graph oneway: each variable (and by() group) on a horizontal
// line of its own, a tick or a few jittered points per observation, optionally with a box
// glyph above the line.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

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

constexpr int max_vars = 20, max_groups = 52, max_lines = 60;

struct sp1ctx {
    int lines = 0, line = 0;
    int rescale = 0;
    group_set g;
    unsigned char box = 0;
    int jitter = 0;
    int pen[max_vars] = {};
    title_set titles{};
    double wsum = 0, min = 0, max = 0;
    layout_box region{}, boxstrip{}, tickstrip{}, lblstrip{};
};

int sp1prse(sp1ctx& c)
{
    if (lnvar < 1) return error(102);
    if (lnvar > max_vars) return error(103);
    // Both spellings are looked for (each claims its option), hence no short circuit.
    const bool lower = findopt("rescale", 1, 0) == 1, upper = findopt("Rescale", 1, 0) == 1;
    c.rescale = lower || upper;
    c.box = findopt("box", 1, 0) == 1;
    int rc;
    if ((rc = ioption(&c.jitter, "jitter", 1, 0, 0, 20))) return rc;
    if ((rc = byoptp(&c.g.by))) return rc;
    if (c.g.by) {
        c.g.vlab = kind_vlab(c.g.by);
        c.g.accumulate = findopt("accumulate", 1, 0) == 1;
        c.g.totals = findopt("totals", 1, 0) == 1;
    }
    if ((rc = scppen(c.pen, lnvar, 1))) return rc;
    if ((rc = scpttl(&c.titles))) return rc;
    return chkopt();
}

// The range (when rescale is on) and the positive weights' sum of var over first..last.
int minmax(sp1ctx& c, int var, int first, int last)
{
    if (c.rescale == 1) {
        c.min = misval;
        c.max = -misval;
    }
    c.wsum = 0;
    const var_cursor cur = varcursor(var);
    for (int o = first; o <= last; ++o) {
        if (poll_break()) return 1;
        if (!selobs(o)) continue;
        const double x = nxget(cur.type, cur.at(o));
        if (x >= misval) continue;
        double w;
        if (weclause) {
            if (!kind_weight(o, &w)) continue;
            c.wsum += w;
        }
        if (c.rescale) {
            if (x < c.min) c.min = x;
            if (x > c.max) c.max = x;
        }
    }
    return 0;
}

void allocbx(sp1ctx& c)
{
    layout_box r = c.region;
    const int band = (r.bottom - r.top) / c.lines;
    const int pct = c.box ? 483 : 353;
    const int want = axboc(r.charheight, pct, 100);
    int top = r.top + c.line * band;
    int ch = r.charheight, cw = r.charwidth;
    if (band < want) {
        const int nch = axboc(band, 100, pct);
        cw = axboc(cw, nch, ch);
        ch = nch;
    } else {
        top += (band - want) / 2;
    }
    const int gap = axboc(ch, 30, 100);
    const int inset = axboc(r.right - r.left, 3, 100);
    auto strip = [&](int height, bool narrow) {
        top += gap;
        layout_box b{top, r.left, top + height, r.right, ch, cw, 0};
        if (narrow) {
            b.left += inset;
            b.right -= inset;
        }
        top += height;
        return b;
    };
    if (c.box) c.boxstrip = strip(ch, true);
    c.tickstrip = strip(axboc(ch, 4, 3), true);
    c.lblstrip = strip(ch, false);
}

void showlbl(const sp1ctx& c, int var, int group)
{
    gcipen(1);
    char lab[varlabmax + 1];
    std::string text;
    if (c.g.by) {
        char head[80];
        group_heading(head, c.g, group);
        text = head;
        getvarlab(var, lab);
        if (std::strspn(lab, " ") != std::strlen(lab)) text += std::string(", ") + lab;
    } else {
        char buf[41];
        scplab(buf, var, 40);
        text = buf;
    }
    boxtxt(&c.lblstrip, text.c_str(), 0);
    char v[512];
    auto trim = [](char* s) {
        char* p = s;
        while (*p == ' ') ++p;
        std::string t(p);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    };
    boxtxt(&c.lblstrip, trim(safereforms(v, fmtlist[var - 1], c.min)).c_str(), -1);
    boxtxt(&c.lblstrip, trim(safereforms(v, fmtlist[var - 1], c.max)).c_str(), 1);
}

// One line: var over first..last. 0, or 1 on Break.
int doit(sp1ctx& c, int vi, int group, int first, int last)
{
    const int var = varlist_vr[vi];
    if ((c.rescale || weclause) && c.lines > 1)
        if (minmax(c, var, first, last)) return 1;
    // A line without values keeps a missing range rather than the sentinels it started from.
    if (c.min >= misval) c.max = misval;
    else if (c.max == c.min) {
        c.max += 1;
        if (c.max == c.min) c.max = c.min >= 0 ? 2 * c.min : 0.5 * c.min;
    }
    allocbx(c);
    showlbl(c, var, group);
    const layout_box& T = c.tickstrip;
    double s, o;
    scpscal(c.min, c.max, T.left, T.right, &s, &o);
    gcipen(c.pen[vi]);
    const var_cursor cur = varcursor(var);
    const double nrange = last - first + 1;
    for (int ob = first; ob <= last; ++ob) {
        if (poll_break()) return 1;
        if (!selobs(ob)) continue;
        const double x = nxget(cur.type, cur.at(ob));
        if (x >= misval) continue;
        const int col = scatter_pos(x * s + o);
        int marks = c.jitter;
        if (weclause) {
            double w;
            marks = 0;
            if (kind_weight(ob, &w)) {
                const double m = w / c.wsum * nrange * c.jitter;
                marks = m > 1e6 ? 1000000 : static_cast<int>(m);
            }
        }
        if (c.jitter == 0) {
            gciline(T.bottom, col, T.top, col);
            continue;
        }
        for (int i = 0; i < marks; ++i) gcispt(scprnum(T.top, T.bottom), col, 166, 0);
    }
    if (!c.box) return 0;
    scatter_spec sc{};
    sc.xmin = c.min;
    sc.xmax = c.max;
    sc.first = first;
    sc.last = last;
    sc.xvar = var;
    sc.box = c.boxstrip;
    boxstat bs;
    return plotbox(&sc, true, &bs);
}

}  // namespace

int sp1(const splot_call&)
{
    auto cp = std::make_unique<sp1ctx>();
    sp1ctx& c = *cp;
    layout_box page{}, title{};
    double work[7];
    int given = 0;
    if (getbbox(&page, &title, work, &given)) return error(198);
    if (!given) boxset(&page, &title, 23063, 32000);
    if (int rc = sp1prse(c)) return rc;
    if (int rc = kind_groups(&c.g, max_groups)) return rc;
    if (c.g.n == 0) return error(2000);
    if (const int any = kind_any_usable(nobs1, nobs2); any <= 0) return any < 0 ? 1 : error(2000);
    const int k = lnvar;
    c.lines = c.g.n * k;
    if (c.lines > max_lines) return error(134);
    if (c.lines == 1) c.rescale = 0;
    if (weclause && c.jitter == 0) c.jitter = 3;
    if (!c.rescale) {
        c.min = misval;
        c.max = -misval;
        c.rescale = 2;
        for (int v = 0; v < k; ++v)
            if (minmax(c, varlist_vr[v], nobs1, nobs2)) return 1;
        c.rescale = 0;
    }

    page_layout l;
    spopinit(&l);
    mark_titles(c.titles, &l);
    spcrbox(&page, &l);
    boxind(&c.region, &l.plot, 2);
    boxmtxt(&c.region, 70);
    int prev = 1;
    gciopen(&prev, 1, graph_xsize, graph_ysize);
    draw_titles(c.titles, l);
    c.line = 0;
    for (int v = 0; v < k; ++v) {
        for (int g = 0; g < c.g.n; ++g, ++c.line) {
            if (int rc = doit(c, v, g, c.g.from(g), c.g.last[g])) {
                gciclose(prev);
                return rc;
            }
        }
    }
    gciclose(prev);
    killus();
    savegbox(&page);
    retval_set_scalar("xmin", c.min);
    retval_set_scalar("xmax", c.max);
    usresult[1] = c.min;
    usresult[2] = c.max;
    return 0;
}
