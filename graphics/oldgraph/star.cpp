// graphics/oldgraph/star.cpp: graph star: one star per observation, each variable a ray whose
// length is the value rescaled over the variable's range, the stars in a grid with a legend of
// the rays.
#include <cmath>
#include <cstdio>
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
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/kinds.h"
#include "graphics/oldgraph/oldgraph.h"
#include "graphics/oldgraph/oldgraph_state.h"
#include "graphics/oldgraph/scale.h"
#include "graphics/oldgraph/scatter.h"

namespace {

constexpr int max_vars = 16, max_stars = 81;

double angle_step(int n) { return n == 2 ? M_PI / 2 : 2 * M_PI / n; }

// Row and column maps of a star's unit square inside b.
void star_maps(const layout_box& b, int n, double* rs, double* ro, double* cs, double* co)
{
    layout_box in;
    boxind(&in, &b, 2);
    const double lo = n == 2 ? 0 : -1;
    scpscal(lo, 1, in.bottom, in.top, rs, ro);
    scpscal(lo, 1, in.left, in.right, cs, co);
}

}  // namespace

void star_points(const layout_box& b, const double* v, int n, int* crow, int* ccol, int* rows, int* cols)
{
    double rs, ro, cs, co;
    star_maps(b, n, &rs, &ro, &cs, &co);
    *crow = scatter_pos(ro);
    *ccol = scatter_pos(co);
    const double step = angle_step(n);
    for (int i = 0; i < n; ++i) {
        const double a = i * step;
        rows[i] = scatter_pos(rs * std::cos(a) * v[i] + ro);
        cols[i] = scatter_pos(v[i] * cs * std::sin(a) + co);
    }
}

namespace {

struct spstctx {
    int label = 0;
    const value_label_table* vlab = nullptr;
    int pen = 2;
    int first = 0, last = 0;
    int bsize = 90;
    int count = 0;
    int k = 0;
    double value[max_vars] = {}, slope[max_vars] = {}, icept[max_vars] = {};
    std::vector<var_cursor> cur;
    title_set titles{};
};

int spstprse(spstctx& c)
{
    if (lnvar < 2) return error(102);
    if (lnvar > max_vars) return error(103);
    c.k = lnvar;
    int rc;
    if ((rc = scpttl(&c.titles))) return rc;
    if ((rc = scppen(&c.pen, 1, 1))) return rc;
    char buf[200];
    findargasis("label", 2, buf, sizeof buf);
    if (lastio) {
        std::string name(buf);
        const size_t a = name.find_first_not_of(' ');
        name = a == std::string::npos ? "" : name.substr(a, name.find_last_not_of(' ') - a + 1);
        const int v = genfindvar(name.c_str());
        if (v < 0) return -v;
        c.label = v;
        c.vlab = kind_vlab(v);
    }
    c.first = nobs1;
    c.last = nobs2;
    double s[2];
    const int n = findoptv("select", 1, s, 2, 1);
    if (n == 2) {
        if (s[0] < misval) c.first = static_cast<int>(std::fmax(-2e9, std::fmin(2e9, s[0])));
        if (s[1] < misval) c.last = static_cast<int>(std::fmax(-2e9, std::fmin(2e9, s[1])));
        if (c.last > nobs2) c.last = nobs2;
        if (c.first < 1 || c.last < c.first) return error(198);
        // Stars before the in range are not counted, so they are not drawn either.
        if (c.first < nobs1) c.first = nobs1;
    } else if (n == 1 && lastio) {
        optavbl[lastio - 1] = 2;
    }
    if ((rc = scpsize('b', 1, 90, &c.bsize))) return rc;
    return chkopt();
}

bool valid(spstctx& c, int o)
{
    if (!selobs(o)) return false;
    for (int v = 0; v < c.k; ++v) {
        c.value[v] = nxget(c.cur[v].type, c.cur[v].at(o));
        if (c.value[v] >= misval) return false;
    }
    return true;
}

int setslope(spstctx& c)
{
    double lo[max_vars], hi[max_vars];
    for (int v = 0; v < c.k; ++v) {
        lo[v] = misval;
        hi[v] = -misval;
    }
    c.count = 0;
    for (int o = nobs1; o <= nobs2; ++o) {
        if (poll_break()) return 1;
        if (!valid(c, o)) continue;
        if (o >= c.first && o <= c.last) ++c.count;
        for (int v = 0; v < c.k; ++v) {
            if (c.value[v] < lo[v]) lo[v] = c.value[v];
            if (c.value[v] > hi[v]) hi[v] = c.value[v];
        }
    }
    if (!c.count) return 0;
    for (int v = 0; v < c.k; ++v) {
        const double r = hi[v] - lo[v];
        if (r > 0) {
            c.slope[v] = 1 / r;
            c.icept[v] = -lo[v] / r;
        } else {
            c.slope[v] = lo[v] == 0 ? 0 : 1 / lo[v];
            c.icept[v] = 0;
        }
    }
    return 0;
}

void drawst0(const spstctx& c, const layout_box& b, const double* v, bool legend)
{
    int cr, cc, rows[max_vars], cols[max_vars];
    star_points(b, v, c.k, &cr, &cc, rows, cols);
    gcipen(c.pen);
    for (int i = 0; i < c.k; ++i) {
        const int j = (i + 1) % c.k;
        gciline(cr, cc, rows[i], cols[i]);
        gciline(rows[i], cols[i], rows[j], cols[j]);
    }
    if (legend && c.k > 2) {
        double rs, ro, cs, co;
        star_maps(b, c.k, &rs, &ro, &cs, &co);
        gcipen(1);
        gcispt(cr, cc, scatter_pos(cs), 1);
    }
}

}  // namespace

int spst(const splot_call&)
{
    auto cp = std::make_unique<spstctx>();
    spstctx& c = *cp;
    layout_box page{}, title{};
    double work[7];
    int given = 0;
    if (getbbox(&page, &title, work, &given)) return error(198);
    if (int rc = spstprse(c)) return rc;
    for (int v = 0; v < c.k; ++v) c.cur.push_back(varcursor(varlist_vr[v]));
    if (int rc = setslope(c)) return rc;
    if (!c.count) return error(2000);
    if (c.count > max_stars) return error(134);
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
        layout_box sb = row;
        sb.right = sb.left + 900;
        double one[max_vars] = {};
        one[v] = 1;
        drawst0(c, sb, one, true);
        gcipen(1);
        char lab[40], buf[48];
        scplab(lab, varlist_vr[v], 32);
        std::snprintf(buf, sizeof buf, " %s", lab);
        layout_box text = row;
        text.left = sb.right;
        boxtxt(&text, buf, -1);
    }
    int drawn = 0;
    for (int o = c.first; o <= c.last; ++o) {
        if (!valid(c, o)) continue;
        layout_box sb = area;
        if (c.first != c.last) {
            if (poll_break()) {
                gciclose(prev);
                return 1;
            }
            layout_box cell;
            unsigned char edges[4];
            boxsub(++drawn, c.count, 0, &area, &cell, edges);
            page_layout gl;
            subpage_layout(&gl, c.bsize);
            spcrbox(&cell, &gl);
            sb = gl.data;
            char head[80];
            if (c.label) scpvlab(head, c.label, o, c.vlab);
            else std::snprintf(head, sizeof head, "%d", o);
            gcipen(1);
            boxtxt(&gl.line[0][1], head, -1);
        }
        double r[max_vars];
        for (int v = 0; v < c.k; ++v) r[v] = c.value[v] * c.slope[v] + c.icept[v];
        drawst0(c, sb, r, false);
    }
    gciclose(prev);
    killus();
    savegbox(&page);
    return 0;
}
