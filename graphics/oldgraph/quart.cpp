// graphics/oldgraph/quart.cpp: quartiles, adjacent values and the box glyphs of the old graphs.
// Unweighted quartiles are the averaged inverted empirical distribution: the value of rank
// ceil(N p), or the mean of ranks N p and N p + 1 when N p is whole.
#include "graphics/oldgraph/quart.h"

#include <cmath>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/parse/parse_state.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/scale.h"
#include "graphics/oldgraph/scatter.h"

namespace {

bool badweight(double w) { return !(w > 0) || w >= misval; }

// The three quartiles over positions 0..n-1 (values ascending, none missing): val(i) and, when
// weighted, wgt(i). One pass: each target resumes the walk where the previous one stopped.
template <class Val, class Wgt>
int quart_core(int64_t n, bool weighted, Val val, Wgt wgt, double out[3])
{
    if (n < 2) return 1;
    double W;
    if (!weighted) {
        W = static_cast<double>(n);
    } else {
        W = 0;
        for (int64_t i = 0; i < n; ++i) {
            if (poll_break()) return 0;
            const double w = wgt(i);
            if (!badweight(w)) W += w;
        }
        if (W == 0) return 1;
    }
    const double t[3] = {W / 4, W / 2, 3 * W / 4};
    if (!weighted) {
        for (int k = 0; k < 3; ++k) {
            const auto i = static_cast<int64_t>(t[k]);
            out[k] = static_cast<double>(i) == t[k] ? (val(i - 1) + val(i)) / 2 : val(i);
        }
        return 0;
    }
    int64_t i = -1;
    double S = 0, x = 0, w = 0, xp = 0, wp = 0;
    bool cur = false, prev = false;
    for (int k = 0; k < 3; ++k) {
        while (!(S > t[k])) {
            // Rounding can leave S at the total just short of a target; the last weight stands.
            int64_t j = i + 1;
            double wj = 0;
            for (; j < n; ++j)
                if (!badweight(wj = wgt(j))) break;
            if (j >= n) break;
            if (cur) {
                xp = x;
                wp = w;
                prev = true;
            }
            i = j;
            x = val(j);
            w = wj;
            S += w;
            cur = true;
        }
        out[k] = (S - w == t[k] && prev) ? (wp * xp + w * x) / (wp + w) : x;
    }
    return 0;
}

}  // namespace

int quart_values(const double* x, const double* w, int64_t n, double out[3])
{
    while (n > 0 && x[n - 1] >= misval) --n;
    return quart_core(n, w != nullptr, [x](int64_t i) { return x[i]; }, [w](int64_t i) { return w[i]; }, out);
}

int quart(int var, int index, int first, int last, double out[3])
{
    const var_cursor c = varcursor(var);
    auto val = [&](int p) { return nxget(c.type, c.at(idata(index, p))); };
    int n = last;
    while (n >= first && val(n) >= misval) --n;
    if (n <= first) return 1;
    const bool weighted = weclause != 0;
    return quart_core(
        n - first + 1, weighted, [&](int64_t i) { return val(first + static_cast<int>(i)); },
        [&](int64_t i) { return xeq(&wepgm, idata(index, first + static_cast<int>(i))); }, out);
}

bool agtb(int p, int index, double a, double b)
{
    if (weclause && badweight(xeq(&wepgm, idata(index, p)))) return true;
    return a > b;
}

int quarte(int first, int var, int index, boxstat* box)
{
    if (quart(var, index, first, sortvarm, box->v + 1)) return 1;
    if (stopflag) return 0;
    auto val = [&](int p) { return nexum_data(var, idata(index, p)); };
    const double iqr = box->v[3] - box->v[1];
    const double lo = box->v[1] - 3.0 / 2 * iqr, hi = box->v[3] + 3.0 / 2 * iqr;
    int p = sortvarm;
    while (p > first && agtb(p, index, val(p), hi)) --p;
    box->v[4] = val(p);
    p = first;
    while (p < sortvarm && agtb(p, index, lo, val(p))) ++p;
    box->v[0] = val(p);
    return 0;
}

double zmap(bool logf, double v)
{
    if (!logf) return v;
    return (v > 0 && v < misval) ? std::log(v) : misval;
}

void adjlog(boxstat* out, const boxstat& in, bool logf)
{
    for (int i = 0; i < 5; ++i) out->v[i] = zmap(logf, in.v[i]);
}

int box_segments(const int p[5], const bool skip[5], int a, int b, bool horizontal, gseg out[9])
{
    const int m = a / 2 + b / 2, q = (a - b) / 4;
    // (cross, value) pairs and the box values each line runs through.
    struct line {
        int c0, v0, c1, v1, i, j;
    };
    const line ls[9] = {
        {m - q, p[0], m + q, p[0], 0, 0}, {m, p[0], m, p[1], 0, 1}, {a, p[1], a, p[3], 1, 3},
        {a, p[3], b, p[3], 3, 3},         {b, p[3], b, p[1], 3, 1}, {b, p[1], a, p[1], 1, 1},
        {b, p[2], a, p[2], 2, 2},         {m, p[3], m, p[4], 3, 4}, {m - q, p[4], m + q, p[4], 4, 4},
    };
    int n = 0;
    for (const line& l : ls) {
        if (skip[l.i] || skip[l.j]) continue;
        out[n++] = horizontal ? gseg{l.c0, l.v0, l.c1, l.v1} : gseg{l.v0, l.c0, l.v1, l.c1};
    }
    return n;
}

int rbox_segments(const int y[5], const bool ys[5], const int x[5], const bool xs[5], gseg out[6])
{
    struct line {
        int yi0, xi0, yi1, xi1;
    };
    const line ls[6] = {{2, 1, 2, 3}, {1, 2, 3, 2}, {4, 1, 4, 3}, {1, 4, 3, 4}, {0, 1, 0, 3}, {1, 0, 3, 0}};
    int n = 0;
    for (const line& l : ls) {
        if (ys[l.yi0] || ys[l.yi1] || xs[l.xi0] || xs[l.xi1]) continue;
        out[n++] = gseg{y[l.yi0], x[l.xi0], y[l.yi1], x[l.xi1]};
    }
    return n;
}

// ---- drawing ------------------------------------------------------------------------------------

namespace {

// The five values mapped by scale and offset; a value lost to the log is marked for skipping.
void mapbox(const boxstat& b, double scale, double offset, int p[5], bool skip[5])
{
    for (int i = 0; i < 5; ++i) {
        skip[i] = b.v[i] >= misval;
        p[i] = skip[i] ? 0 : scatter_pos(b.v[i] * scale + offset);
    }
}

int breakcode() { return stopflag ? 1 : 0; }

}  // namespace

int plotbox(scatter_spec* sp, bool horizontal, boxstat* box)
{
    if (box->v[0] >= misval) {
        const int var = horizontal ? sp->xvar : sp->yvar;
        int idx = sp->sortidx;
        if (!horizontal || !idx) {
            if (int rc = sortvar(var, sp->wrk1, sp->first, sp->last, 0)) return rc;
            idx = sp->wrk1;
            sp->sortidx = 0;
        }
        if (quarte(sp->first, var, idx, box)) return 0;
        if (stopflag) return 1;
    }
    const layout_box& B = sp->box;
    double scale, offset;
    int a, b;
    bool logf;
    if (!horizontal) {
        logf = sp->ylog;
        scpscal(zmap(logf, sp->ymin), zmap(logf, sp->ymax), B.bottom, B.top, &scale, &offset);
        a = B.right;
        b = B.left;
    } else {
        logf = sp->xlog;
        scpscal(zmap(logf, sp->xmin), zmap(logf, sp->xmax), B.left, B.right, &scale, &offset);
        a = B.top;
        b = B.bottom;
    }
    boxstat adj;
    adjlog(&adj, *box, logf);
    int p[5];
    bool skip[5];
    mapbox(adj, scale, offset, p, skip);
    gseg s[9];
    const int n = box_segments(p, skip, a, b, horizontal, s);
    for (int i = 0; i < n; ++i) gciline(s[i].r0, s[i].c0, s[i].r1, s[i].c1);
    return breakcode();
}

void draw(const scatter_spec& sp, const boxstat& ybox, const boxstat& xbox)
{
    const layout_box& B = sp.box;
    double ys, yo, xs, xo;
    scpscal(zmap(sp.ylog, sp.ymin), zmap(sp.ylog, sp.ymax), B.bottom, B.top, &ys, &yo);
    scpscal(zmap(sp.xlog, sp.xmin), zmap(sp.xlog, sp.xmax), B.left, B.right, &xs, &xo);
    int y[5], x[5];
    bool yskip[5], xskip[5];
    mapbox(ybox, ys, yo, y, yskip);
    mapbox(xbox, xs, xo, x, xskip);
    gseg s[6];
    const int n = rbox_segments(y, yskip, x, xskip, s);
    for (int i = 0; i < n; ++i) gciline(s[i].r0, s[i].c0, s[i].r1, s[i].c1);
}

int plotrbox(scatter_spec* sp, boxstat* xbox, boxstat* ybox)
{
    int idx = sp->sortidx;
    if (!idx) {
        if (int rc = sortvar(sp->xvar, sp->wrk1, sp->first, sp->last, sp->yvar)) return rc;
        idx = sp->wrk1;
    }
    if (quarte(sp->first, sp->xvar, idx, xbox)) return 0;
    if (stopflag) return 1;
    if (sp->yvar != sp->xvar) {
        if (int rc = sortvar(sp->yvar, sp->wrk1, sp->first, sp->last, sp->xvar)) return rc;
        sp->sortidx = 0;
        if (quarte(sp->first, sp->yvar, sp->wrk1, ybox)) return 0;
        if (stopflag) return 1;
    } else {
        *ybox = *xbox;
    }
    boxstat ya, xa;
    adjlog(&ya, *ybox, sp->ylog);
    adjlog(&xa, *xbox, sp->xlog);
    draw(*sp, ya, xa);
    return breakcode();
}
