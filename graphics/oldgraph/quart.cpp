// graphics/oldgraph/quart.cpp: quartiles, adjacent values and the box glyphs of the old graphs.
// Unweighted quartiles are the averaged inverted empirical distribution: the value of rank
// ceil(N p), or the mean of ranks N p and N p + 1 when N p is whole.
#include "graphics/oldgraph/quart.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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

namespace {

// The values of var and (weighted) the weights at positions first..last of the index, read in
// one pass: the weight expression runs in blocks where it can. False after a Break.
bool gather(int var, int index, int first, int last, bool weighted, std::vector<double>& v, std::vector<double>& w)
{
    const int n = last - first + 1;
    v.resize(n > 0 ? n : 0);
    w.clear();
    if (n <= 0) return true;
    const var_cursor c = varcursor(var);
    std::unique_ptr<xblock> xb;
    if (weighted) {
        w.resize(n);
        xb = std::make_unique<xblock>(&wepgm);
        if (!xb->ok()) xb.reset();
    }
    int js[xblock_obs];
    for (int i0 = 0; i0 < n; i0 += xblock_obs) {
        if (poll_break()) return false;
        const int k = n - i0 < xblock_obs ? n - i0 : xblock_obs;
        for (int i = 0; i < k; ++i) {
            js[i] = idata(index, first + i0 + i);
            v[i0 + i] = nxget(c.type, c.at(js[i]));
        }
        if (!weighted) continue;
        if (xb) xb->run(js, k, &w[i0]);
        else
            for (int i = 0; i < k; ++i) w[i0 + i] = xeq(&wepgm, js[i]);
    }
    return true;
}

}  // namespace

int quart(int var, int index, int first, int last, double out[3])
{
    std::vector<double> v, w;
    const bool weighted = weclause != 0;
    if (!gather(var, index, first, last, weighted, v, w)) return 0;
    return quart_values(v.data(), weighted ? w.data() : nullptr, static_cast<int64_t>(v.size()), out);
}

bool agtb(int p, int index, double a, double b)
{
    if (weclause && badweight(xeq(&wepgm, idata(index, p)))) return true;
    return a > b;
}

namespace {

// The five values over n sorted positions: val(i) and, when weighted, wgt(i).
template <class Val, class Wgt>
int box_core(int64_t n, bool weighted, Val val, Wgt wgt, boxstat* box)
{
    while (n > 0 && val(n - 1) >= misval) --n;
    if (quart_core(n, weighted, val, wgt, box->v + 1)) return 1;
    if (stopflag) return 0;
    // Passed over: a weight not above 0.
    auto passed = [&](int64_t i) { return weighted && badweight(wgt(i)); };
    const double iqr = box->v[3] - box->v[1];
    const double lo = box->v[1] - 3.0 / 2 * iqr, hi = box->v[3] + 3.0 / 2 * iqr;
    int64_t i = n - 1;
    while (i > 0 && (passed(i) || val(i) > hi)) --i;
    box->v[4] = val(i);
    i = 0;
    while (i < n - 1 && (passed(i) || lo > val(i))) ++i;
    box->v[0] = val(i);
    return 0;
}

}  // namespace

int box_sorted(const double* v, const double* w, int64_t n, boxstat* box)
{
    return box_core(n, w != nullptr, [v](int64_t i) { return v[i]; }, [w](int64_t i) { return w[i]; }, box);
}

int quarte(int first, int var, int index, boxstat* box)
{
    std::vector<double> v, w;
    const bool weighted = weclause != 0;
    if (!gather(var, index, first, sortvarm, weighted, v, w)) return 0;
    return box_sorted(v.data(), weighted ? w.data() : nullptr, static_cast<int64_t>(v.size()), box);
}

namespace {


// The box of n unsorted values (none missing) without sorting them all: the values are dealt
// into buckets over their range (about 256 a bucket), each bucket's weight summed, and only the
// bucket where a target falls is sorted (stably, so ties keep their observation order, as an
// index sorted by the value has them). Gives what box_core gives over the sorted values.
template <class Val, class Wgt>
int select_box(int64_t n, bool weighted, Val val, Wgt wgt, boxstat* box)
{
    if (n < 2) return 1;
    auto w_of = [&](int64_t i) { return weighted ? wgt(i) : 1.0; };
    double lo = val(0), hi = lo, W = 0;
    for (int64_t i = 0; i < n; ++i) {
        const double v = val(i);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        const double w = w_of(i);
        if (!badweight(w)) W += w;
    }
    if (W == 0) return 1;
    const int64_t B = n / 256 + 1;
    const double scale = hi > lo ? static_cast<double>(B) / (hi - lo) : 0;
    auto bucket = [&](double v) -> int64_t {
        const double f = (v - lo) * scale;
        return f >= static_cast<double>(B - 1) ? B - 1 : static_cast<int64_t>(f > 0 ? f : 0);
    };
    // Per bucket: positive weight, and its largest value with a positive weight together with
    // the weight of the last such observation (0 while there is none). One record a bucket,
    // so an observation touches one cache line.
    struct bucket_sum {
        double w, max, lastw;
    };
    std::vector<bucket_sum> bs(B, bucket_sum{0, 0, 0});
    for (int64_t i = 0; i < n; ++i) {
        const double w = w_of(i);
        if (badweight(w)) continue;
        const double v = val(i);
        bucket_sum& e = bs[bucket(v)];
        e.w += w;
        if (e.lastw == 0 || v > e.max) {
            e.max = v;
            e.lastw = w;
        } else if (v == e.max) {
            e.lastw = w;
        }
    }
    const double t[3] = {W / 4, W / 2, 3 * W / 4};
    // Where each target falls: its bucket, the weight before it and the last bucket before it
    // with a positive weight.
    int64_t tb[3], tprev[3];
    double tS0[3];
    {
        int64_t b = 0, prevb = -1;
        double S0 = 0;
        for (int k = 0; k < 3; ++k) {
            while (b < B - 1 && !(S0 + bs[b].w > t[k])) {
                if (bs[b].lastw > 0) prevb = b;
                S0 += bs[b++].w;
            }
            tb[k] = b;
            tS0[k] = S0;
            tprev[k] = prevb;
        }
    }
    std::vector<std::pair<double, double>> items[3];
    for (int64_t i = 0; i < n; ++i) {
        const double v = val(i);
        const int64_t b = bucket(v);
        for (int k = 0; k < 3; ++k)
            if (b == tb[k] && (k == 0 || tb[k] != tb[k - 1])) items[k].emplace_back(v, w_of(i));
    }
    for (int k = 0; k < 3; ++k) {
        if (k > 0 && tb[k] == tb[k - 1]) items[k].swap(items[k - 1]);
        else std::stable_sort(items[k].begin(), items[k].end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        double S = tS0[k], x = 0, w = 0, xp = 0, wp = 0;
        bool cur = false, prev = tprev[k] >= 0;
        if (prev) {
            xp = bs[tprev[k]].max;
            wp = bs[tprev[k]].lastw;
        }
        for (const auto& it : items[k]) {
            if (badweight(it.second)) continue;
            if (cur) {
                xp = x;
                wp = w;
                prev = true;
            }
            x = it.first;
            w = it.second;
            S += w;
            cur = true;
            if (S > t[k]) break;
        }
        box->v[k + 1] = (S - w == t[k] && prev) ? (wp * xp + w * x) / (wp + w) : x;
    }
    const double iqr = box->v[3] - box->v[1];
    const double flo = box->v[1] - 3.0 / 2 * iqr, fhi = box->v[3] + 3.0 / 2 * iqr;
    bool up = false, down = false;
    double uav = lo, lav = hi;
    for (int64_t i = 0; i < n; ++i) {
        if (badweight(w_of(i))) continue;
        const double v = val(i);
        if (v <= fhi && (!up || v > uav)) uav = v, up = true;
        if (v >= flo && (!down || v < lav)) lav = v, down = true;
    }
    box->v[4] = uav;
    box->v[0] = lav;
    return 0;
}

struct vw {
    double v, w;
};

}  // namespace

int column_box(int var, int first, int last, int missvar, boxstat* box)
{
    const bool weighted = weclause != 0;
    const var_cursor c = varcursor(var);
    std::unique_ptr<xblock> xb;
    if (weighted) {
        xb = std::make_unique<xblock>(&wepgm);
        if (!xb->ok()) xb.reset();
    }
    std::vector<double> v;
    std::vector<vw> p;
    const size_t cap = last >= first ? static_cast<size_t>(last - first + 1) : 0;
    if (weighted) p.reserve(cap);
    else v.reserve(cap);
    if (!weighted && !ifclause && !missvar) {
        // Every present value counts: the column is read a block at a time, its type switched once.
        constexpr int blk = 4096;
        double buf[blk];
        for (int j0 = first; j0 <= last; j0 += blk) {
            const int n = last - j0 + 1 < blk ? last - j0 + 1 : blk;
            if (poll_break_n(n)) return 0;
            read_column(c, j0, n, buf);
            for (int i = 0; i < n; ++i)
                if (buf[i] < misval) v.push_back(buf[i]);
        }
        const double* q = v.data();
        return select_box(
            static_cast<int64_t>(v.size()), false, [q](int64_t i) { return q[i]; }, [](int64_t) { return 1.0; }, box);
    }
    int js[xblock_obs];
    double ws[xblock_obs];
    for (int j0 = first; j0 <= last; j0 += xblock_obs) {
        if (poll_break()) return 0;
        const int j1 = last - j0 + 1 < xblock_obs ? last : j0 + xblock_obs - 1;
        int k = 0;
        for (int j = j0; j <= j1; ++j) {
            if (!selobs(j)) continue;
            if (nxget(c.type, c.at(j)) >= misval) continue;
            if (missvar && nexum_data(missvar, j) >= misval) continue;
            js[k++] = j;
        }
        if (!weighted) {
            for (int i = 0; i < k; ++i) v.push_back(nxget(c.type, c.at(js[i])));
            continue;
        }
        if (xb && k) xb->run(js, k, ws);
        else
            for (int i = 0; i < k; ++i) ws[i] = xeq(&wepgm, js[i]);
        for (int i = 0; i < k; ++i) p.push_back(vw{nxget(c.type, c.at(js[i])), ws[i]});
    }
    if (!weighted) {
        const double* q = v.data();
        return select_box(
            static_cast<int64_t>(v.size()), false, [q](int64_t i) { return q[i]; }, [](int64_t) { return 1.0; }, box);
    }
    const vw* q = p.data();
    return select_box(
        static_cast<int64_t>(p.size()), true, [q](int64_t i) { return q[i].v; }, [q](int64_t i) { return q[i].w; },
        box);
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
        // An index already sorted by x is read as it stands; otherwise the values are
        // gathered and sorted in memory, which gives the same box as sorting an index.
        const int rc = (horizontal && sp->sortidx) ? quarte(sp->first, var, sp->sortidx, box)
                                                   : column_box(var, sp->first, sp->last, 0, box);
        if (stopflag) return 1;
        if (rc) return 0;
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
    // The index sorted by x serves as it stands (it keeps only observations with y present).
    int rc = sp->sortidx ? quarte(sp->first, sp->xvar, sp->sortidx, xbox)
                         : column_box(sp->xvar, sp->first, sp->last, sp->yvar, xbox);
    if (stopflag) return 1;
    if (rc) return 0;
    if (sp->yvar != sp->xvar) {
        rc = column_box(sp->yvar, sp->first, sp->last, sp->xvar, ybox);
        if (stopflag) return 1;
        if (rc) return 0;
    } else {
        *ybox = *xbox;
    }
    boxstat ya, xa;
    adjlog(&ya, *ybox, sp->ylog);
    adjlog(&xa, *xbox, sp->xlog);
    draw(*sp, ya, xa);
    return breakcode();
}
