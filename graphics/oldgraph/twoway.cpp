// graphics/oldgraph/twoway.cpp: graph twoway: one to twenty y variables against x on one page,
// optionally one cell per by-group, with titles, keys, axes, box plots and the results a program
// needs to draw more with gph.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/startup.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "graphics/display_list/linestyle.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/oldgraph.h"
#include "graphics/oldgraph/oldgraph_state.h"
#include "graphics/oldgraph/quart.h"
#include "graphics/oldgraph/scale.h"
#include "graphics/oldgraph/twoway.h"

namespace {

const value_label_table* vlab_of(int v) { return lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr; }

bool visible(const twoway_spec& t, int i)
{
    const int s = t.con[i].style;
    return t.sym[i].code != 255 || (s != 0 && s != 5 && s != 6);
}

// ---- options --------------------------------------------------------------------------------

int keys_parse(twoway_spec& t)
{
    for (int k = 0; k < 4; ++k) {
        char name[8];
        std::snprintf(name, sizeof name, "key%d", k + 1);
        char buf[200];
        findargasis(name, 4, buf, sizeof buf);
        if (!lastio) continue;
        const int at = lastio;
        if (key_parse(buf, &t.keys[k])) {
            optavbl[at - 1] |= 1;   // reported here, not again by the option check
            return errline(198, {"error in option ", name, "()"});
        }
    }
    return 0;
}

int sp2prse(twoway_spec& t)
{
    if (lnvar < 2) return error(102);
    if (lnvar - 1 > tw_maxy) return error(103);
    t.ny = lnvar - 1;
    for (int i = 0; i < lnvar; ++i) t.yv[i] = varlist_vr[i];
    t.xv = varlist_vr[t.ny];
    t.xpos = t.ny;
    char f[49];
    for (int a : {ax_t, ax_x}) {
        std::snprintf(t.ax[a].fmt, sizeof t.ax[a].fmt, "%s", suform("%8.0g", fmtlist[t.xv - 1], f));
        t.ax[a].vlab = vlab_of(t.xv);
    }
    for (int a : {ax_y, ax_r}) {
        std::snprintf(t.ax[a].fmt, sizeof t.ax[a].fmt, "%s", suform("%8.0g", fmtlist[t.yv[0] - 1], f));
        t.ax[a].vlab = vlab_of(t.yv[0]);
    }

    t.junk = findopt("junk", 2, 1) == 1;
    t.rescale = findopt("rescale", 1, 0) == 1;
    t.sort = findopt("sort", 2, 0) == 1;
    if (t.ny == 1) {
        t.rbox = findopt("rbox", 1, 0) == 1;
        t.box = findopt("box", 3, 0) == 1;
    }
    int rc;
    if ((rc = ioption(&t.sc.jitter, "jitter", 1, 0, 0, 30))) return rc;
    t.oneway = findopt("oneway", 1, 0) == 1;
    int sortx = 0;
    if ((rc = scpcon(t.con, t.ny, 1, &sortx))) return rc;
    if (sortx) t.sort = 1;
    if ((rc = ioption(&t.sc.bands, "bands", 2, 200, 3, 200))) return rc;
    if ((rc = ioption(&t.sc.density, "density", 1, 5, 1, 300))) return rc;
    if ((rc = byoptp(&t.by))) return rc;
    if ((rc = ioption(&t.gap, "gap", 1, t.by ? 5 : 8, 1, 10))) return rc;
    t.bsize = 70;
    if (t.by) {
        t.byvlab = vlab_of(t.by);
        t.Rescale = findopt("Rescale", 1, 0) == 1;
        t.totals = findopt("totals", 2, 0) == 1;
        t.accumulate = findopt("accumulate", 2, 0) == 1;
        if ((rc = scpsize('b', 2, 70, &t.bsize))) return rc;
    }
    static const int plain3[3] = {1, 3, 2}, by3[3] = {4, 6, 5};   // O T S; o p d
    if ((rc = scpsym(t.sym, t.ny, 1, t.by ? by3 : plain3))) return rc;
    if ((rc = scpsize('p', 2, 100, &t.sc.psize))) return rc;
    t.lblpct = t.sc.psize * 48 / 100;
    if ((rc = scptrim(&t.sc.trim, 2))) return rc;
    if ((rc = scpttl(&t.titles))) return rc;

    const bool rlonly = t.rescale && t.ny >= 3;
    for (int a = 0; a < 4; ++a) {
        static const char letters[4] = {'t', 'y', 'x', 'r'};
        if ((rc = axlbl(letters[a], &t.ax[a], rlonly && (a == ax_y || a == ax_r)))) return rc;
    }
    // The top axis follows the x axis's direction and logarithm.
    t.ax[ax_t].reverse = t.ax[ax_x].reverse;
    t.ax[ax_t].log = t.ax[ax_x].log;
    t.ax[ax_x].on = t.ax[ax_y].on = 1;
    t.nys = t.rescale ? t.ny : 1;
    if (t.ax[ax_r].nscale) t.nys = 2;
    if (t.nys == 2) t.ax[ax_r].on = 1;   // the second y variable's own axis
    const int axis = findopt("axis", 2, -1);
    const int border = findopt("border", 2, (t.ax[ax_t].on || t.ax[ax_r].on) ? 1 : 0);
    t.axismode = axis == 1 ? 1 : axis == 0 ? 0 : border == 1 ? 2 : 1;
    if ((rc = keys_parse(t))) return rc;
    if ((rc = scppen(t.pen, t.ny, 2))) return rc;
    for (int i = 0; i + 1 < t.ny; ++i) {
        if (t.con[i].style == 5 || t.con[i].style == 6) {
            t.pen[i + 1] = t.pen[i];
            t.sym[i + 1] = t.sym[i];
        }
    }
    return chkopt();
}

// ---- keys ---------------------------------------------------------------------------------------

void setdefaultkey(twoway_spec& t)
{
    int k = 0;
    for (int i = 0; i < t.ny && k < 4; ++i) {
        if (t.pen[i] == 0 || !visible(t, i)) continue;
        char lab[32];
        scprlab(lab, i, 31);
        if (lab[0] == '_' && lab[1] == '_') continue;
        key_spec& key = t.keys[k++];
        key.set = 1;
        key.pen = t.pen[i];
        key.symbol = t.sym[i].label ? 255 : t.sym[i].code;
        const int s = t.con[i].style;
        std::snprintf(key.pattern, sizeof key.pattern, "%s", (s == 0 || s == 5 || s == 6) ? "X" : t.con[i].pattern);
        std::snprintf(key.text, sizeof key.text, "%s", lab);
    }
}

void dokey(const twoway_spec& t, const page_layout& l)
{
    for (int k = 0; k < 4; ++k) {
        const key_spec& key = t.keys[k];
        const int line = k < 2 ? 0 : 1;
        if (!key.set || !l.present[0][line]) continue;
        const layout_box& b = l.line[0][line];
        const int mid = b.left / 2 + b.right / 2;
        layout_box half = b;
        if (k % 2 == 0) half.right = mid;
        else half.left = mid;
        const int row = b.top / 2 + b.bottom / 2;
        const int s0 = half.left, s1 = half.left + 2900;
        gcipen(key.pen);
        if (key.symbol != 255) gcipt(row, s0 / 2 + s1 / 2, key.symbol);
        if (std::strcmp(key.pattern, "X") != 0) {
            ls_state st;
            ls_gciinit(&st, key.pattern);
            ls_line(&st, row, s0);
            ls_line(&st, row, s1);
        }
        gcipen(1);
        layout_box text = half;
        text.left = s1;
        char buf[40];
        std::snprintf(buf, sizeof buf, " %s", key.text);
        boxtxt(&text, buf, -1);
    }
}

// ---- layout ---------------------------------------------------------------------------------

bool has(const twoway_spec& t, int i) { return t.titles.t[i][0] != 0; }

void sp2ttl0(twoway_spec& t, page_layout& l)
{
    spopinit(&l);
    l.labelcols = t.gap;
    if (!has(t, ttl_b2)) scprlab(t.titles.t[ttl_b2], t.xpos, 32);
    int second = -1;
    const int one = only(&t, &second);
    if (one >= 0 && !has(t, ttl_l1)) scprlab(t.titles.t[ttl_l1], one, 32);
    if (second >= 0 && !has(t, ttl_r1)) scprlab(t.titles.t[ttl_r1], second, 32);
    if (!t.only) {
        l.present[0][0] = 1;
        if (t.ny > 2) l.present[0][1] = 1;
    }
    if (has(t, ttl_t1) || t.keys[0].set || t.keys[1].set) l.present[0][0] = 1;
    if (t.keys[2].set || t.keys[3].set) l.present[0][0] = l.present[0][1] = 1;
    if (has(t, ttl_t2)) l.present[0][1] = 1;
    if (has(t, ttl_l1)) l.present[1][0] = 1;
    if (has(t, ttl_l2)) l.present[1][1] = 1;
    if (has(t, ttl_b1)) l.present[2][0] = 1;
    if (has(t, ttl_r1)) l.present[3][0] = 1;
    if (has(t, ttl_r2)) l.present[3][1] = 1;
    l.present[2][1] = 1;
    if (t.ngroups > 1) {
        l.present[2][0] = 1;
        return;
    }
    if (t.box) l.present[0][3] = l.present[3][3] = 1;
    for (int s = 0; s < 4; ++s) {
        l.present[s][4] = 1;
        if (t.ax[s].on) l.present[s][2] = 1;
    }
}

void sp2ttl1(const twoway_spec& t, page_layout& l)
{
    spopinit(&l);
    l.labelcols = t.gap;
    l.present[0][1] = 1;
    l.mag[0][1] = t.bsize;
    if (t.box) l.present[0][3] = l.present[3][3] = 1;
    for (int s = 0; s < 4; ++s) l.present[s][4] = 1;
    l.present[1][2] = l.present[2][2] = l.present[3][2] = 1;
    if (t.ax[ax_t].on) l.present[0][2] = 1;
    if (t.Rescale && t.ax[ax_x].on) l.present[0][0] = 1;
}

void axes(twoway_spec& t, const page_layout& l, int type)
{
    gcipen(1);
    const bool mir = !t.oneway && t.axismode == 2;
    axlb2(t.ax[ax_x], l, 2, mir && !t.ax[ax_t].on ? 0 : -1, type, t.edges, t.oneway);
    axlb2(t.ax[ax_t], l, 0, -1, type, t.edges, t.oneway);
    if (t.nys <= 2) {
        axlb2(t.ax[ax_y], l, 1, mir && !t.ax[ax_r].on ? 3 : -1, type, t.edges, t.oneway);
        axlb2(t.ax[ax_r], l, 3, -1, type, t.edges, t.oneway);
    }
}

void sp2ttl0p(twoway_spec& t, const page_layout& l, bool page)
{
    if (!page) {
        axes(t, l, t.Rescale ? 4 : 5);
        return;
    }
    const int type = t.ngroups == 1 ? 1 : t.Rescale ? 2 : 3;
    if (t.by && !has(t, ttl_b1)) {
        char lab[51];
        scplab(lab, t.by, 50);
        std::snprintf(t.titles.t[ttl_b1], sizeof t.titles.t[ttl_b1], "Graphs by %s", lab);
    }
    gcipen(1);
    static const int where[8][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}};
    for (int i = 0; i < 8; ++i) {
        const int s = where[i][0], k = where[i][1];
        if (!has(t, i) || !l.present[s][k]) continue;
        boxtxt(&l.line[s][k], t.titles.t[i], s == 0 ? -1 : 0);
    }
    if (!t.only && !has(t, ttl_t1) && !has(t, ttl_t2) && !t.keys[0].set && !t.keys[1].set && !t.keys[2].set &&
        !t.keys[3].set)
        setdefaultkey(t);
    dokey(t, l);
    if (type == 1) t.edges[0] = t.edges[1] = t.edges[2] = t.edges[3] = 1;
    axes(t, l, type);
}

// ---- drawing ------------------------------------------------------------------------------------

int draw_groups(twoway_spec& t, const splot_call& c, const page_layout& pl, layout_box* lastdata)
{
    for (int g = 0; g < t.ngroups; ++g) {
        const bool total = t.totals && g == t.ngroups - 1;
        page_layout gl;
        const page_layout* l = &pl;
        if (t.ngroups > 1) {
            layout_box cell;
            boxsub(g + 1, t.ngroups, t.totals, &pl.data, &cell, t.edges);
            sp2ttl1(t, gl);
            spcrbox(&cell, &gl);
            gcipen(1);
            char head[80];
            if (total) std::snprintf(head, sizeof head, "Total");
            else scpvlab(head, t.by, t.first[g], t.byvlab);
            boxtxt(&gl.line[0][1], head, -1);
            if (t.Rescale) {
                if (int rc = sp2scale(&t, t.first[g], t.last[g])) return rc;
            }
            sp2ttl0p(t, gl, false);
            l = &gl;
        }
        scatter_spec& sc = t.sc;
        sc.box = l->data;
        boxmtxt(&sc.box, t.lblpct);
        *lastdata = l->data;
        outline2(l->plot, t.axismode);
        const int first = t.accumulate ? t.first[0] : t.first[g], last = t.last[g];
        sc.sortidx = 0;
        if (t.sort) {
            if (int rc = sortvar(t.xv, c.wrk1, first, last, t.rbox ? t.yv[0] : 0)) return rc;
            sc.sortidx = c.wrk1;
        }
        sc.wrk1 = c.wrk1;
        sc.wrk2 = c.wrk2;
        sc.first = first;
        sc.last = last;
        sc.xvar = t.xv;
        sc.rug = t.oneway;
        sc.ticktop = l->line[0][4].top;
        sc.tickbottom = l->line[0][4].bottom;
        sc.tickleft = l->line[3][4].left;
        sc.tickright = l->line[3][4].right;
        sc.xmin = *t.ax[ax_x].min;
        sc.xmax = *t.ax[ax_x].max;
        sc.xlog = t.ax[ax_x].log;
        for (int i = 0; i < t.ny; ++i) {
            sc.ymin = t.ymin[i];
            sc.ymax = t.ymax[i];
            sc.con = t.con[i];
            sc.sym = t.sym[i];
            sc.pen = t.pen[i];
            sc.yvar = t.yv[i];
            sc.y2var = t.yv[i + 1];
            sc.ylog = (t.nys == 2 && i == 1) ? t.ax[ax_r].log : t.ax[ax_y].log;
            if (int rc = scatter(&sc)) return rc;
        }
        if (t.rbox || t.box) {
            gcipen(2);
            sc.yvar = t.yv[0];
            sc.ymin = t.ymin[0];
            sc.ymax = t.ymax[0];
            sc.ylog = t.ax[ax_y].log;
        }
        if (t.rbox) {
            boxstat xb, yb;
            if (int rc = plotrbox(&sc, &xb, &yb)) return rc;
        }
        if (t.box) {
            const layout_box data = sc.box;
            boxstat xb, yb;
            sc.box.top = l->line[0][3].top;
            sc.box.bottom = l->line[0][3].bottom;
            int rc = plotbox(&sc, true, &xb);
            if (!rc) {
                sc.box = data;
                sc.box.left = l->line[3][3].left;
                sc.box.right = l->line[3][3].right;
                rc = plotbox(&sc, false, &yb);
            }
            sc.box = data;
            if (rc) return rc;
        }
    }
    return 0;
}

void results(const twoway_spec& t, const layout_box& page, const layout_box& data)
{
    retval_clear();
    savegbox(&page);
    savedbox(&data);
    const scatter_spec& sc = t.sc;
    const double v[8] = {sc.ymin, sc.ymax, sc.xmin, sc.xmax, sc.yscale, sc.yoffset, sc.xscale, sc.xoffset};
    static const char* const names[8] = {"ymin", "ymax", "xmin", "xmax", "ay", "by", "ax", "bx"};
    for (int i = 0; i < 8; ++i) {
        retval_set_scalar(names[i], v[i]);
        usresult[i + 1] = v[i];
    }
}

}  // namespace

int only(twoway_spec* t, int* second)
{
    *second = -1;
    int nvis = 0, nsym = 0, firstsym = -1;
    for (int i = 0; i < t->ny; ++i) {
        if (visible(*t, i)) ++nvis;
        if (t->sym[i].code != 255) {
            if (firstsym < 0) firstsym = i;
            ++nsym;
        }
    }
    t->only = nvis < 2;
    if (nsym == 0) return -1;
    if (t->nys == 1 && nsym == 1) return firstsym;
    t->only = 0;
    if (t->nys == 2) {
        *second = 1;
        return 0;
    }
    return -1;
}

void clean2(twoway_spec* t)
{
    for (axis_spec& a : t->ax) clean_axis(&a);
    if (t->nys != 1) return;
    for (int i = 1; i < t->ny; ++i) {
        t->ymin[i] = t->ymin[0];
        t->ymax[i] = t->ymax[0];
    }
}

int sp2scale(twoway_spec* tp, int first, int last)
{
    twoway_spec& t = *tp;
    if (pltrnge(t.yv, t.ny, t.xv, first, last, t.ymin, t.ymax, &t.xmin, &t.xmax)) return 1;
    if (t.nys == 1) pltclps(t.ny, t.ymin, t.ymax);
    else pltcln(t.ny, t.ymin, t.ymax);
    t.ax[ax_t].min = t.ax[ax_x].min = &t.xmin;
    t.ax[ax_t].max = t.ax[ax_x].max = &t.xmax;
    t.ax[ax_y].min = &t.ymin[0];
    t.ax[ax_y].max = &t.ymax[0];
    const int r = t.nys == 2 ? 1 : 0;
    t.ax[ax_r].min = &t.ymin[r];
    t.ax[ax_r].max = &t.ymax[r];
    for (axis_spec& a : t.ax) fixauto(&a);
    clean2(&t);
    bool any = false;
    for (axis_spec& a : t.ax) any |= setnatl(&a);
    if (any) clean2(&t);
    dfltlbl(&t.ax[ax_x], t.junk);
    dfltlbl(&t.ax[ax_y], t.junk);
    if (t.nys == 2) dfltlbl(&t.ax[ax_r], t.junk);
    const int ny1 = t.nys == 2 ? 1 : t.ny;
    if (t.ax[ax_x].log && t.xmin <= 0) return 411;
    if (t.ax[ax_y].log)
        for (int i = 0; i < ny1; ++i)
            if (t.ymin[i] <= 0) return 411;
    if (t.nys == 2 && t.ax[ax_r].log && t.ymin[1] <= 0) return 411;
    auto swap = [](double& a, double& b) {
        const double c = a;
        a = b;
        b = c;
    };
    if (t.ax[ax_x].reverse) swap(t.xmin, t.xmax);
    if (t.ax[ax_y].reverse)
        for (int i = 0; i < ny1; ++i) swap(t.ymin[i], t.ymax[i]);
    if (t.nys == 2 && t.ax[ax_r].reverse) swap(t.ymin[1], t.ymax[1]);
    t.sc.xmin = t.xmin;
    t.sc.xmax = t.xmax;
    return 0;
}

int key_parse(const char* text, key_spec* k)
{
    key_spec key{};
    key.symbol = 255;
    key.pen = 1;
    std::snprintf(key.pattern, sizeof key.pattern, "X");
    bool seen_c = false, seen_s = false, seen_p = false, seen_t = false, any = false;
    const char* p = text;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        any = true;
        if (*p == '"') {
            const char* e = std::strchr(p + 1, '"');
            if (!e || seen_t) return 1;
            seen_t = true;
            const size_t n = static_cast<size_t>(e - p - 1);
            std::snprintf(key.text, sizeof key.text, "%.*s", static_cast<int>(n < 31 ? n : 31), p + 1);
            p = e + 1;
            continue;
        }
        const char c = *p;
        if (c != 'c' && c != 's' && c != 'p') return 1;
        while (*p && *p != '(' && *p != ' ' && *p != '"') ++p;
        if (*p != '(') return 1;
        // The argument runs to its closing parenthesis; a connect pattern may hold one pair.
        const char* a = ++p;
        int depth = 1;
        while (*p && depth) {
            if (*p == '(') ++depth;
            else if (*p == ')') --depth;
            if (depth) ++p;
        }
        if (!*p) return 1;
        std::string arg(a, static_cast<size_t>(p - a));
        ++p;
        if (c == 'c') {
            if (seen_c) return 1;
            seen_c = true;
            connect_spec cs;
            int sortx = 0;
            if (scpcon_text(arg.c_str(), &cs, 1, &sortx)) return 1;
            std::snprintf(key.pattern, sizeof key.pattern, "%s", cs.style == 0 ? "X" : cs.pattern);
        } else if (c == 's') {
            if (seen_s) return 1;
            seen_s = true;
            symbol_spec ss{255, 0, nullptr};
            if (scpsym_text(arg.c_str(), &ss, 1)) return 1;
            key.symbol = ss.label ? 255 : ss.code;
        } else {
            if (seen_p) return 1;
            seen_p = true;
            if (arg.size() != 1 || arg[0] < '0' || arg[0] > '9') return 1;
            key.pen = arg[0] - '0';
        }
    }
    key.set = any ? 1 : 0;
    *k = key;
    return 0;
}

int sp2(const splot_call& c)
{
    auto tp = std::make_unique<twoway_spec>();
    twoway_spec& t = *tp;
    layout_box page{}, title{};
    double work[7];
    int given = 0;
    if (getbbox(&page, &title, work, &given)) return error(198);
    if (int rc = sp2prse(t)) return rc;

    const int ng = byoptc(t.by, nobs1, nobs2, t.first, t.last, tw_maxgroups);
    if (ng < 0) return -ng;
    t.ngroups = ng;
    if (ng == 0) {
        t.ngroups = 1;
        t.first[0] = nobs1;
        t.last[0] = nobs1 - 1;
    }
    if (t.ngroups == 1) {
        t.by = 0;
        t.totals = 0;
    }
    if (t.totals) {
        if (t.ngroups >= tw_maxgroups) return error(134);
        t.first[t.ngroups] = nobs1;
        t.last[t.ngroups] = nobs2;
        ++t.ngroups;
    }
    if (!(t.ngroups > 1 && t.Rescale)) {
        if (int rc = sp2scale(&t, nobs1, nobs2)) return done(rc, 1, false);
    }
    if (splwgt(&t.sc, nobs1, nobs2)) return 1;

    if (!given) boxset(&page, &title, 23063, 32000);
    int prev = 1;
    gciopen(&prev, 1, graph_xsize, graph_ysize);
    gcipen(1);
    page_layout pl;
    sp2ttl0(t, pl);
    spcrbox(&page, &pl);
    sp2ttl0p(t, pl, true);
    layout_box lastdata = pl.data;
    if (int rc = draw_groups(t, c, pl, &lastdata)) return done(rc, prev, true);
    gciclose(prev);
    results(t, page, lastdata);
    return 0;
}
