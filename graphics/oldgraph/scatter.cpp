// graphics/oldgraph/scatter.cpp: the two-way scatter of the old graphs: markers, labels and
// weighted markers, jitter, the seven connect styles and the rug.
#include "graphics/oldgraph/scatter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"
#include "engine/parse/parse_state.h"
#include "graphics/display_list/linestyle.h"
#include "graphics/display_list/serset.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/quart.h"
#include "graphics/oldgraph/scale.h"

int scatter_pos(double v)
{
    if (!(v > -2e9)) return -2000000000;   // NaN too
    if (v > 2e9) return 2000000000;
    return static_cast<int>(v);
}

namespace {

bool badweight(double w) { return !(w > 0) || w >= misval; }

// One usable observation, kept for the connecting lines.
struct point {
    int obs, row, col;
    double x;
};

// Reads observation o: false unless it meets the if clause, x and y are present (and above 0
// under a log flag) and, with a weight clause, its weight is above 0.
struct reader {
    var_cursor yc, xc;
    bool ylog, xlog, weighted;

    bool touse(int o, double* y, double* x, double* w) const
    {
        if (!selobs(o)) return false;
        *x = zmap(xlog, nxget(xc.type, xc.at(o)));
        if (*x >= misval) return false;
        *y = zmap(ylog, nxget(yc.type, yc.at(o)));
        if (*y >= misval) return false;
        *w = 1;
        if (weighted) {
            *w = xeq(&wepgm, o);
            if (badweight(*w)) return false;
        }
        return true;
    }
};

void trim_blanks(char* s)
{
    size_t a = 0, n = std::strlen(s);
    while (a < n && s[a] == ' ') ++a;
    while (n > a && s[n - 1] == ' ') --n;
    std::memmove(s, s + a, n - a);
    s[n - a] = 0;
}

void scdrlab(const char* text, int row, int col) { gcitext(text, row, col, 0, 0); }

// Weighted labels: trim characters span one and a half marker sizes.
void drslab(const scatter_spec& sp, const char* text, int row, int col, int size)
{
    const int pct = axboc(100, axboc(size, 3, 2), sp.box.charwidth * sp.trim);
    const int ch = axboc(sp.box.charheight, pct, 100), cw = axboc(sp.box.charwidth, pct, 100);
    gcifontsize(ch, cw);
    gcitext(text, row + axboc(ch, 39, 100), col, 0, 0);
}

// The marker (or label) of one point at the default size.
void mark(const scatter_spec& sp, int obs, int row, int col, int dsize)
{
    if (sp.sym.label) {
        char buf[512];
        scdrlab(getstr(buf, sp.sym, obs, sp.trim), row, col);
    } else {
        gcispt(row, col, dsize, sp.sym.code);
    }
}

// One jittered copy of a point, kept inside the data box.
void outpt(const scatter_spec& sp, int obs, int row, int col, int r, int dsize)
{
    const int dx = scprnum(-r, r);
    const int h = static_cast<int>(std::sqrt(static_cast<double>(r) * r - static_cast<double>(dx) * dx));
    const int dy = scprnum(-h, h);
    int rr = row + dy, cc = col + dx;
    rr = rr < sp.box.top ? sp.box.top : rr > sp.box.bottom ? sp.box.bottom : rr;
    cc = cc < sp.box.left ? sp.box.left : cc > sp.box.right ? sp.box.right : cc;
    mark(sp, obs, rr, cc, dsize);
}

struct band_user {
    const reader* rd;
};

bool band_touse(int obs, band_point* pt, void* user)
{
    const auto* u = static_cast<const band_user*>(user);
    return u->rd->touse(obs, &pt->y, &pt->x, &pt->w);
}

// A patterned polyline on the old page.
struct polyline {
    ls_state st;
    const char* pattern;
    explicit polyline(const char* pat) : pattern(pat) { restart(); }
    void restart() { ls_gciinit(&st, pattern); }
    void to(int row, int col) { ls_line(&st, row, col); }
};

}  // namespace

char* getstr(char* buf, const symbol_spec& sym, int obs, int trim)
{
    buf[0] = 0;
    const int v = sym.code;
    bool cut = false;
    if (v == 0) {
        std::snprintf(buf, 512, "%d", obs);
    } else if (isstrtype(typlist[v - 1])) {
        snexum_data(v, obs, buf);
        cut = true;
    } else {
        const double x = nexum_data(v, obs);
        if (sym.vlab && vlfindval(sym.vlab, x, buf, 512) >= 0) {
            cut = true;
        } else {
            safereforms(buf, fmtlist[v - 1], x);
        }
    }
    trim_blanks(buf);
    if (cut && trim >= 0 && static_cast<int>(std::strlen(buf)) > trim) buf[trim] = 0;
    return buf;
}

int splwgt(scatter_spec* sp, int first, int last)
{
    if (!weclause) return 0;
    double lo = misval, hi = -misval;
    for (int o = first; o <= last; ++o) {
        if (poll_break()) return 1;
        if (!selobs(o)) continue;
        const double w = xeq(&wepgm, o);
        if (badweight(w)) continue;
        if (w < lo) lo = w;
        if (w > hi) hi = w;
    }
    if (lo >= misval) hi = -misval;   // none: both stay "missing"
    sp->wmin = lo;
    sp->wmax = hi;
    return 0;
}

int scatter(scatter_spec* sp)
{
    const layout_box& B = sp->box;
    const int W = B.right - B.left;
    const int style = sp->con.style;
    gcipen(sp->pen);
    if (sp->sym.label) gcifontsize(B.charheight, B.charwidth);

    const int r = (sp->jitter != 0 && style != 1) ? axboc(W, sp->jitter, 100) : 0;

    const bool weighted = weclause != 0;
    double u = 1;
    if (weighted) {
        if (sp->wmin >= misval) return 0;
        if (r) {
            const double F = 10.0 * sp->jitter * sp->jitter + 1;
            u = sp->wmin;
            if (!(2 * F > sp->wmax / sp->wmin)) u = sp->wmax / F;
        } else {
            u = std::sqrt(sp->wmin) / (W / 120.0);
            if (std::sqrt(sp->wmax) / u > W / 20.0) u = std::sqrt(sp->wmax) / (W / 20.0);
        }
    }

    scpscal(zmap(sp->ylog, sp->ymin), zmap(sp->ylog, sp->ymax), B.bottom, B.top, &sp->yscale, &sp->yoffset);
    scpscal(zmap(sp->xlog, sp->xmin), zmap(sp->xlog, sp->xmax), B.left, B.right, &sp->xscale, &sp->xoffset);
    const double ys = sp->yscale, yo = sp->yoffset, xs = sp->xscale, xo = sp->xoffset;
    const int cap = style == 6 ? axboc(axboc(W, 1, 100), sp->psize, 100) : 0;

    const reader rd{varcursor(sp->yvar), varcursor(sp->xvar), sp->ylog != 0, sp->xlog != 0, weighted};

    double mx[ser_maxknots], my[ser_maxknots];
    int m = 0;
    if (style == 2 || style == 3) {
        band_spec bs{};
        bs.order = sp->sortidx;
        bs.work = sp->wrk2;
        bs.yvar = sp->yvar;
        bs.first = sp->first;
        bs.last = sp->last;
        bs.xmin = sp->xmin;
        bs.xmax = sp->xmax;
        bs.bands = sp->bands;
        bs.logx = sp->xlog != 0;
        bs.oldgraph = true;
        band_user bu{&rd};
        if (int rc = ser_bands(bs, band_touse, &bu, mx, my, &m)) return rc;
    }

    const int dsize = axboc(166, sp->psize, 100);
    const bool keep = style != 0 || sp->rug;
    std::vector<point> pts;
    if (keep) pts.reserve(static_cast<size_t>(sp->last - sp->first + 1));
    bool any = false;
    for (int k = sp->first; k <= sp->last; ++k) {
        if (poll_break()) return 1;
        const int o = sp->sortidx ? idata(sp->sortidx, k) : k;
        double y, x, w;
        if (!rd.touse(o, &y, &x, &w)) continue;
        any = true;
        const int row = scatter_pos(ys * y + yo), col = scatter_pos(xs * x + xo);
        if (keep) pts.push_back(point{o, row, col, x});
        if (r) {
            int c = 1;
            if (weighted) {
                const double q = std::trunc(w / u);
                c = q < 1 ? 1 : q > 1e6 ? 1000000 : static_cast<int>(q);
            }
            for (int i = 0; i < c; ++i) outpt(*sp, o, row, col, r, dsize);
        } else if (weighted) {
            const int size = axboc(scatter_pos(std::sqrt(w) / u), sp->psize, 100);
            if (sp->sym.label) {
                char buf[512];
                drslab(*sp, getstr(buf, sp->sym, o, sp->trim), row, col, size);
            } else {
                gcispt(row, col, size, sp->sym.code);
            }
        } else {
            mark(*sp, o, row, col, dsize);
        }
    }
    if (!any) return 0;

    const char* pat = sp->con.pattern;
    if (style == 2 || style == 3) {
        polyline pl(pat);
        int rc = pspline_points(m, mx, my, sp->density, style, [&](double yv, double xv) {
            pl.to(scatter_pos(yv * ys + yo), scatter_pos(xv * xs + xo));
            return 0;
        });
        if (rc) return rc;
    } else if (style == 1) {
        polyline pl(pat);
        for (const point& p : pts) {
            pl.to(p.row, p.col);
            if (poll_break()) return 1;
        }
    } else if (style == 7) {
        polyline pl(pat);
        bool open = false;
        for (size_t i = 1; i < pts.size(); ++i) {
            const point &a = pts[i - 1], &b = pts[i];
            if (b.x >= a.x) {
                if (!open) {
                    pl.restart();
                    pl.to(a.row, a.col);
                    open = true;
                }
                pl.to(b.row, b.col);
            } else {
                open = false;
            }
            if (poll_break()) return 1;
        }
    } else if (style == 4) {
        polyline pl(pat);
        for (size_t i = 0; i < pts.size(); ++i) {
            if (i) pl.to(pts[i - 1].row, pts[i].col);
            pl.to(pts[i].row, pts[i].col);
            if (poll_break()) return 1;
        }
    } else if (style == 5 || style == 6) {
        const var_cursor c2 = varcursor(sp->y2var);
        for (const point& p : pts) {
            const double y2 = zmap(sp->ylog, nxget(c2.type, c2.at(p.obs)));
            if (y2 >= misval) continue;
            const int row2 = scatter_pos(ys * y2 + yo);
            polyline pl(pat);
            pl.to(p.row, p.col);
            pl.to(row2, p.col);
            if (style == 6) {
                gciline(p.row, p.col - cap, p.row, p.col + cap);
                gciline(row2, p.col - cap, row2, p.col + cap);
            }
            if (poll_break()) return 1;
        }
    }
    if (sp->rug) {
        for (const point& p : pts) {
            gciline(p.row, sp->tickleft, p.row, sp->tickright);
            gciline(sp->tickbottom, p.col, sp->ticktop, p.col);
            if (poll_break()) return 1;
        }
    }
    return 0;
}
