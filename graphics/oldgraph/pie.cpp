// graphics/oldgraph/pie.cpp: graph pie: each variable's share of the sum of the variables'
// totals as a slice, one pie per by() group, with a legend of shades and percentages.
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

void pie_ends(const double* shares, int n, int* ends)
{
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const double e = std::trunc(shares[i] * 32767);
        ends[i] = i == n - 1 ? 32767 : start + static_cast<int>(std::fmax(-2e9, std::fmin(2e9, e)));
        start = ends[i];
    }
}

namespace {

constexpr int max_vars = 16, max_groups = 64;

struct sppictx {
    group_set g;
    int bsize = 90;
    bool positive = false;
    int pen[max_vars] = {}, shade[max_vars] = {};
    title_set titles{};
    double share[max_vars] = {};
    int k = 0;
};

int sppiprse(sppictx& c)
{
    if (lnvar < 2) return error(102);
    if (lnvar > max_vars) return error(103);
    c.k = lnvar;
    int rc;
    if ((rc = byoptp(&c.g.by))) return rc;
    c.g.vlab = c.g.by ? kind_vlab(c.g.by) : nullptr;
    c.g.accumulate = findopt("accumulate", 2, 0) == 1;
    c.g.totals = findopt("totals", 1, 0) == 1;
    if ((rc = scpsize('b', 1, 90, &c.bsize))) return rc;
    if ((rc = scpttl(&c.titles))) return rc;
    if ((rc = scppen(c.pen, c.k, 1))) return rc;
    static const int shades[4] = {2, 0, 3, 1};
    for (int v = 0; v < c.k; ++v) c.shade[v] = shades[v % 4];
    if ((rc = scpshade(c.shade, c.k, 2))) return rc;
    return chkopt();
}

// Shares over first..last: 0, or 1 on Break. A total not above 0 clears `positive` only.
int setsums(sppictx& c, int first, int last)
{
    double sum[max_vars] = {};
    std::vector<var_cursor> cur;
    for (int v = 0; v < c.k; ++v) cur.push_back(varcursor(varlist_vr[v]));
    for (int o = first; o <= last; ++o) {
        if (poll_break()) return 1;
        double w;
        if (!selobs(o) || !kind_weight(o, &w)) continue;
        for (int v = 0; v < c.k; ++v) {
            const double x = nxget(cur[v].type, cur[v].at(o));
            if (x < misval) sum[v] += w * x;
        }
    }
    double T = 0;
    for (int v = 0; v < c.k; ++v) T += sum[v];
    c.positive = T > 0;
    if (!c.positive) return 0;
    for (int v = 0; v < c.k; ++v) c.share[v] = sum[v] / T;
    return 0;
}

int drawpie(const sppictx& c, const layout_box& b)
{
    if (!c.positive) return 0;
    const int row = b.top / 2 + b.bottom / 2, col = b.left / 2 + b.right / 2;
    const int radius = axboc(b.right - b.left, 3, 8);
    int ends[max_vars];
    pie_ends(c.share, c.k, ends);
    int start = 0;
    for (int v = 0; v < c.k; ++v) {
        if (poll_break()) return 1;
        gcipen(c.pen[v]);
        gciarc(row, col, radius, start, ends[v], c.shade[v]);
        start = ends[v];
    }
    return 0;
}

}  // namespace

int sppi(const splot_call&)
{
    auto cp = std::make_unique<sppictx>();
    sppictx& c = *cp;
    layout_box page{}, title{};
    double work[7];
    int given = 0;
    if (getbbox(&page, &title, work, &given)) return error(198);
    if (int rc = sppiprse(c)) return rc;
    if (int rc = kind_groups(&c.g, max_groups)) return rc;
    if (c.g.n == 0) return error(2000);
    if (!given) boxset(&page, &title, 23063, 32000);

    page_layout l;
    spopinit(&l);
    mark_titles(c.titles, &l);
    spcrbox(&page, &l);
    l.data.left = l.plot.left;
    l.data.right = l.plot.right;
    layout_box legend, area;
    boxsplit(&l.data, 3, axboc(l.plot.right - l.plot.left, 33, 100), &legend, &area);
    boxmtxt(&legend, 70);
    area.right -= (area.right - area.left) / 25;

    if (int rc = setsums(c, nobs1, nobs2)) return rc;
    if (!c.positive) return error(2000);

    int prev = 1;
    gciopen(&prev, 1, graph_xsize, graph_ysize);
    draw_titles(c.titles, l);
    int top = legend.top;
    const int rowh = axboc(legend.charheight, 4, 3);
    for (int v = 0; v < c.k; ++v) {
        top += legend.charheight / 2;
        layout_box row = legend;
        row.top = top;
        row.bottom = top + rowh;
        top = row.bottom;
        gcipen(c.pen[v]);
        gcibox(row.top, row.left, row.bottom, row.left + 570, c.shade[v]);
        gcipen(1);
        char lab[40], buf[80];
        scplab(lab, varlist_vr[v], 32);
        std::snprintf(buf, sizeof buf, " %3.0f%% %s", c.share[v] * 100, lab);
        layout_box text = row;
        text.left += 570;
        boxtxt(&text, buf, -1);
    }
    for (int g = 0; g < c.g.n; ++g) {
        layout_box piebox = area;
        if (c.g.n > 1) {
            layout_box cell;
            unsigned char edges[4];
            boxsub(g + 1, c.g.n, c.g.totals, &area, &cell, edges);
            page_layout gl;
            subpage_layout(&gl, c.bsize);
            spcrbox(&cell, &gl);
            piebox = gl.data;
            char head[80];
            group_heading(head, c.g, g);
            gcipen(1);
            boxtxt(&gl.line[0][1], head, -1);
        }
        int rc = setsums(c, c.g.from(g), c.g.last[g]);
        if (!rc) rc = drawpie(c, piebox);
        if (rc) {
            gciclose(prev);
            return rc;
        }
    }
    gciclose(prev);
    killus();
    savegbox(&page);
    return 0;
}
