// stats/anova/anobuild.cpp: one pass over the data that finds the cells of every term and
// accumulates the weighted cross products of the dependent variable(s), the constant and the
// design columns; then the level numbers, the level report and the renumbering into term order.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/anova/anova_internal.h"
#include "stats/anova/celltable.h"

namespace {

struct build_ctx {
    ano_design* d;
    int p;                       // dependent variables; the constant sits at index p
    const int16_t* depv;
    double* shift;
    double* A;
    int ms;
    bool weighted = false, aweights = false;
    double meanw = 1;
    std::vector<int> termpos;    // byte position of each term, list order
    std::vector<cell_table> cells;
    // Per term: its model variables, and a direct column table for terms whose categorical
    // variables (at most two) hold small whole numbers (below 65536 for one, 256 for two),
    // the usual coding of factors.
    struct term_vars {
        int n = 0, ncat = 0, base = 0;
        int mv[8] = {};
        bool cont[8] = {};
        std::vector<int> direct;
    };
    std::vector<term_vars> tv;
    std::vector<double> x, y;    // model-variable values, dependent values
    struct slot {
        unsigned char type;
        int off;
    };
    std::vector<slot> ydesc, xdesc;   // where those values sit in a record
    std::vector<int> col;
    std::vector<double> val;
};

// Usable observation: dependent variables, if, model variables, a positive weight.
bool touse(build_ctx& c, int j, double* w)
{
    const char* rec = xtraptr + static_cast<int64_t>(mapj[j - 1]) * recstride;
    for (int i = 0; i < c.p; ++i) {
        c.y[i] = nxget(c.ydesc[i].type, rec + c.ydesc[i].off);
        if (c.y[i] >= misval) return false;
    }
    if (ifclause && !selobs(j)) return false;
    for (size_t i = 0; i < c.xdesc.size(); ++i) {
        c.x[i] = nxget(c.xdesc[i].type, rec + c.xdesc[i].off);
        if (c.x[i] >= misval) return false;
    }
    *w = 1;
    if (c.weighted) {
        *w = xeq(&wepgm, j);
        if (!(*w > 0) || *w >= misval) return false;
    }
    for (int i = 0; i < c.p; ++i) c.y[i] -= c.shift[i];
    return true;
}

double& at(build_ctx& c, int i, int j) { return i <= j ? c.A[static_cast<size_t>(i) * c.ms + j] : c.A[static_cast<size_t>(j) * c.ms + i]; }

// Appends a cell to term t; its column number, or minus a return code.
int addterm(build_ctx& c, int t, const float* key)
{
    ano_design* d = c.d;
    const int pos = c.termpos[t];
    const int n = term_n(d, pos);
    const int sz = cell_size(n);
    const int total = termstotallength(d);
    const int colno = d->ncols + c.p + 1;
    if (total + sz > d->termcap || colno >= c.ms) return -146;
    const int end = pos + term_len(d, pos);
    std::memmove(&d->terms[end + sz], &d->terms[end], static_cast<size_t>(total - end));
    unsigned char* cell = &d->terms[end];
    anostovn(cell, colno);
    for (int k = 0; k < n; ++k) {
        anostovn(cell + 2 + 6 * k, 0);
        std::memcpy(cell + 4 + 6 * k, &key[k], 4);
    }
    anost32(&d->terms[pos], term_len(d, pos) + sz);
    anostovn(&d->terms[pos + 11], term_m(d, pos) + 1);
    for (size_t u = t + 1; u < c.termpos.size(); ++u) c.termpos[u] += sz;
    ++d->ncols;
    for (int i = 0; i <= colno; ++i) c.A[static_cast<size_t>(i) * c.ms + colno] = c.A[static_cast<size_t>(colno) * c.ms + i] = 0;
    return colno;
}

// The observation's column and value in every term.
int setvec(build_ctx& c)
{
    for (size_t t = 0; t < c.termpos.size(); ++t) {
        build_ctx::term_vars& tv = c.tv[t];
        double v = 1;
        int slot = tv.direct.empty() ? -1 : 0;
        for (int k = 0; k < tv.n; ++k) {
            const double x = c.x[tv.mv[k]];
            if (tv.cont[k]) {
                v *= x;
            } else if (slot >= 0) {
                const float f = static_cast<float>(x);
                const int iv = f >= 0 && f < tv.base ? static_cast<int>(f) : -1;
                if (iv >= 0 && static_cast<float>(iv) == f) slot = slot * tv.base + iv;
                else slot = -1;
            }
        }
        int colno = slot >= 0 ? tv.direct[slot] : -1;
        if (colno < 0) {
            float key[8];
            cell_key ck;
            for (int k = 0; k < tv.n; ++k) {
                key[k] = tv.cont[k] ? fltmis : static_cast<float>(c.x[tv.mv[k]]);
                ck.v[k] = fbits(key[k]);
            }
            colno = c.cells[t].find(ck);
            if (colno < 0) {
                colno = addterm(c, static_cast<int>(t), key);
                if (colno < 0) return error(-colno);
                c.cells[t].insert(ck, colno);
            }
            if (slot >= 0) tv.direct[slot] = colno;
        }
        c.col[t] = colno;
        c.val[t] = v;
    }
    return 0;
}

int finishwrk(build_ctx& c, double* nout, bool centre, const std::vector<double>& s0,
              const std::vector<double>& sy, double den, double W);

// The cells of observation j by the direct tables alone; false when one is not there yet.
bool directcols(build_ctx& c)
{
    for (size_t t = 0; t < c.tv.size(); ++t) {
        const build_ctx::term_vars& tv = c.tv[t];
        int slot = 0;
        for (int k = 0; k < tv.n; ++k) {
            const float f = static_cast<float>(c.x[tv.mv[k]]);
            const int iv = f >= 0 && f < tv.base ? static_cast<int>(f) : -1;
            if (iv < 0 || static_cast<float>(iv) != f) return false;
            slot = slot * tv.base + iv;
        }
        const int colno = tv.direct[slot];
        if (colno < 0) return false;
        c.col[t] = colno;
    }
    return true;
}

// The main-effects case of factorwrk (one response, every term one factor): its layout.
struct mains_plan {
    static constexpr int most = 8;
    int T = 0, nx = 0;
    int tx[most] = {};            // each term's model variable
    const int* dir[most] = {};    // each term's direct column table
    unsigned char ytype = 0, xtype[most] = {};
    int yoff = 0, xoff[most] = {};
    double sh = 0, s00 = 0;
    bool mark = false;
    int markoff = 0;
};

// What that pass sums, in locals.
struct mains_sums {
    double s1 = 0, s2 = 0, sy1 = 0;
    int64_t used = 0;
};

// A value stored as T, or as `type` when T is 0 (the types not fixed at compile time).
template <unsigned char T>
inline double getv(unsigned char type, const char* p)
{
    if constexpr (T != 0) return nxget(T, p);
    else return nxget(type, p);
}

// Observation j's usable values (false when it is not usable), its record marked.
template <unsigned char YT, unsigned char XT, bool Ifc>
inline bool mains_values(const mains_plan& m, int j, double* y, double* xl)
{
    char* const rec = xtraptr + (j - 1 >= mapdirty ? j - 1 : mapj[j - 1]) * static_cast<int64_t>(recstride);
    *y = getv<YT>(m.ytype, rec + m.yoff);
    bool use = *y < misval;
    if constexpr (Ifc) use = use && selobs(j);
    for (int i = 0; use && i < m.nx; ++i) {
        xl[i] = getv<XT>(m.xtype[i], rec + m.xoff[i]);
        use = xl[i] < misval;
    }
    if (m.mark) rec[m.markoff] = use ? 1 : 0;
    return use;
}

// One observation's sums, its cells in cols.
template <bool Centre>
inline void mains_add(const mains_plan& m, double* A, int64_t* cn, size_t ms, const int* cols, double y,
                      double& s1, double& s2, double& sy1, int64_t& used)
{
    if constexpr (Centre) {
        sy1 += y;
        y -= m.s00;
    }
    ++used;
    s1 += y;
    s2 += y * y;
    for (int t = 0; t < m.T; ++t) {
        const int cj = cols[t];
        ++cn[cj];
        A[cj] += y;
        for (int u = t + 1; u < m.T; ++u) {
            const int ck = cols[u];
            (cj <= ck ? A[cj * ms + ck] : A[ck * ms + cj]) += 1;
        }
    }
}

// Observations j .. j1 until one whose cells the direct tables do not hold yet; returns its
// number (j1 + 1 when there is none), every observation before it done, and its values in
// *ystop and xstop. Nothing is called in the loop (without an if clause), so the running sums
// stay in registers.
template <unsigned char YT, unsigned char XT, bool Centre, bool Ifc>
int mains_run(const mains_plan& m, double* A, int64_t* cn, size_t ms, mains_sums& s, int j, int j1,
              double* ystop, double* xstop)
{
    double s1 = s.s1, s2 = s.s2, sy1 = s.sy1;
    int64_t used = s.used;
    for (; j <= j1; ++j) {
        double y, xl[mains_plan::most];
        if (!mains_values<YT, XT, Ifc>(m, j, &y, xl)) continue;
        int cols[mains_plan::most];
        bool found = true;
        for (int t = 0; t < m.T; ++t) {
            const float f = static_cast<float>(xl[m.tx[t]]);
            const int iv = f >= 0 && f < 65536.0f ? static_cast<int>(f) : -1;
            cols[t] = iv >= 0 && static_cast<float>(iv) == f ? m.dir[t][iv] : -1;
            found = found && cols[t] >= 0;
        }
        if (!found) {
            *ystop = y;
            std::copy(xl, xl + m.nx, xstop);
            break;
        }
        mains_add<Centre>(m, A, cn, ms, cols, y - m.sh, s1, s2, sy1, used);
    }
    s.s1 = s1;
    s.s2 = s2;
    s.sy1 = sy1;
    s.used = used;
    return j;
}

// A usable observation of values y and xl through the general step: a cell not met yet, or a
// level found by search.
template <bool Centre>
[[gnu::noinline]] int mains_one(build_ctx& c, const mains_plan& m, double* A, int64_t* cn, mains_sums& s, double y,
                                const double* xl)
{
    y -= m.sh;
    c.y[0] = y;
    std::copy(xl, xl + m.nx, c.x.data());
    if (int rc = setvec(c)) return rc;
    mains_add<Centre>(m, A, cn, static_cast<size_t>(c.ms), c.col.data(), y, s.s1, s.s2, s.sy1, s.used);
    return 0;
}

// factorwrk's pass over observations nobs1..nobs2 for one response and main effects, with the
// storage types of the response (YT) and of every factor (XT) fixed where they are known. The
// sums are taken in the order of the observations, as the general loop takes them.
template <unsigned char YT, unsigned char XT, bool Centre>
int mains_pass(build_ctx& c, const mains_plan& m, double* A, int64_t* cn, mains_sums& s)
{
    const size_t ms = static_cast<size_t>(c.ms);
    for (int j0 = nobs1; j0 <= nobs2; j0 += 256) {
        // Break is looked for once a stretch of observations, as often as once each would.
        if (poll_break_n(256)) return 1;
        const int j1 = nobs2 - j0 < 256 ? nobs2 : j0 + 255;
        for (int j = j0; j <= j1; ++j) {
            double y, xl[mains_plan::most];
            j = ifclause ? mains_run<YT, XT, Centre, true>(m, A, cn, ms, s, j, j1, &y, xl)
                         : mains_run<YT, XT, Centre, false>(m, A, cn, ms, s, j, j1, &y, xl);
            if (j <= j1)
                if (int rc = mains_one<Centre>(c, m, A, cn, s, y, xl)) return rc;
        }
    }
    return 0;
}

// The main pass of buildwrk for unweighted designs of factors only (see there).
int factorwrk(build_ctx& c, double* nout, bool centre, const std::vector<double>& s0)
{
    const int p = c.p;
    const size_t T = c.termpos.size();
    std::vector<double> sy(static_cast<size_t>(p), 0.0);
    double den = 0, W = 0;
    const int mark = fastaccess0;
    double* const A = c.A;
    const size_t ms = static_cast<size_t>(c.ms);
    auto at = [A, ms](int i, int k) -> double& { return i <= k ? A[i * ms + k] : A[k * ms + i]; };
    int64_t nused = 0;
    // p = 1: the sum and the sum of squares of y run in registers, from the zeros the matrix
    // holds, in the order of the observations.
    double s1 = 0, s2 = 0;
    std::vector<int64_t> cnt(ms, 0);
    int64_t* const cn = cnt.data();
    // touse() without its calls: the record found once, the values read where they sit.
    double* const yv = c.y.data();
    double* const xv = c.x.data();
    const int nx = static_cast<int>(c.xdesc.size());
    const build_ctx::slot* const yd = c.ydesc.data();
    const build_ctx::slot* const xd = c.xdesc.data();
    const double* const shift = c.shift;
    const int64_t stride = recstride;
    const int markoff = mark ? mapi[mark - 1] : 0;
    double sy1 = 0;
    // One response and main effects only (every term one factor), the usual case: a pass of
    // its own (mains_pass).
    mains_plan m;
    bool mains = p == 1 && T <= mains_plan::most && nx <= mains_plan::most;
    for (size_t t = 0; mains && t < T; ++t) {
        mains = c.tv[t].n == 1;
        m.tx[t] = c.tv[t].mv[0];
        m.dir[t] = c.tv[t].direct.data();
    }
    int j = nobs1;
    if (mains) {
        m.T = static_cast<int>(T);
        m.nx = nx;
        m.ytype = yd[0].type;
        m.yoff = yd[0].off;
        bool onetype = true;
        for (int i = 0; i < nx; ++i) {
            m.xtype[i] = xd[i].type;
            m.xoff[i] = xd[i].off;
            onetype = onetype && xd[i].type == xd[0].type;
        }
        m.sh = shift[0];
        m.s00 = centre ? s0[0] : 0;
        m.mark = mark != 0;
        m.markoff = markoff;
        mains_sums s;
        const unsigned char xt = onetype && m.ytype == nx_double ? m.xtype[0] : 0;
        int rc;
        if (centre) {
            switch (xt) {
            case nx_double: rc = mains_pass<nx_double, nx_double, true>(c, m, A, cn, s); break;
            case nx_float: rc = mains_pass<nx_double, nx_float, true>(c, m, A, cn, s); break;
            case nx_long: rc = mains_pass<nx_double, nx_long, true>(c, m, A, cn, s); break;
            case nx_int: rc = mains_pass<nx_double, nx_int, true>(c, m, A, cn, s); break;
            case nx_byte: rc = mains_pass<nx_double, nx_byte, true>(c, m, A, cn, s); break;
            default: rc = mains_pass<0, 0, true>(c, m, A, cn, s); break;
            }
        } else {
            switch (xt) {
            case nx_double: rc = mains_pass<nx_double, nx_double, false>(c, m, A, cn, s); break;
            case nx_float: rc = mains_pass<nx_double, nx_float, false>(c, m, A, cn, s); break;
            case nx_long: rc = mains_pass<nx_double, nx_long, false>(c, m, A, cn, s); break;
            case nx_int: rc = mains_pass<nx_double, nx_int, false>(c, m, A, cn, s); break;
            case nx_byte: rc = mains_pass<nx_double, nx_byte, false>(c, m, A, cn, s); break;
            default: rc = mains_pass<0, 0, false>(c, m, A, cn, s); break;
            }
        }
        if (rc) return rc;
        s1 = s.s1;
        s2 = s.s2;
        sy1 = s.sy1;
        nused = s.used;
        // Sums of ones: the count, exact as a double.
        if (centre) den = W = static_cast<double>(s.used);
        j = nobs2 + 1;
    }
    for (; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        char* const rec = xtraptr + (j - 1 >= mapdirty ? j - 1 : mapj[j - 1]) * stride;
        bool use = true;
        for (int i = 0; i < p; ++i) {
            yv[i] = nxget(yd[i].type, rec + yd[i].off);
            use = use && yv[i] < misval;
        }
        if (use && ifclause) use = selobs(j);
        for (int i = 0; use && i < nx; ++i) {
            xv[i] = nxget(xd[i].type, rec + xd[i].off);
            use = xv[i] < misval;
        }
        if (mark) rec[markoff] = use ? 1 : 0;
        if (!use) continue;
        for (int i = 0; i < p; ++i) yv[i] -= shift[i];
        if (!directcols(c))
            if (int rc = setvec(c)) return rc;
        if (centre) {
            if (p == 1) {
                sy1 += yv[0];
            } else {
                for (int i = 0; i < p; ++i) sy[i] += yv[i];
            }
            for (int i = 0; i < p; ++i) yv[i] -= s0[i];
            den += 1;
            W += 1;
        }
        ++nused;
        if (p == 1) {
            const double y = yv[0];
            s1 += y;
            s2 += y * y;
        } else {
            for (int i = 0; i < p; ++i) {
                const double wy = c.y[i];
                A[i * ms + p] += wy;
                for (int k = i; k < p; ++k) A[i * ms + k] += wy * c.y[k];
            }
        }
        for (size_t t = 0; t < T; ++t) {
            const int cj = c.col[t];
            ++cn[cj];
            for (int i = 0; i < p; ++i) A[i * ms + cj] += c.y[i];
            for (size_t u = t + 1; u < T; ++u) at(cj, c.col[u]) += 1;
        }
    }
    if (p == 1) sy[0] = sy1;
    // Sums of ones are whole numbers, exact in any order: counted, then added once.
    A[p * ms + p] += static_cast<double>(nused);
    if (p == 1) {
        A[p] += s1;
        A[0] += s2;
    }
    for (size_t cj = 0; cj < ms; ++cj)
        if (cn[cj]) {
            A[p * ms + cj] += static_cast<double>(cn[cj]);
            A[cj * ms + cj] += static_cast<double>(cn[cj]);
        }
    return finishwrk(c, nout, centre, s0, sy, den, W);
}

int buildwrk(build_ctx& c, double* nout)
{
    ano_design* d = c.d;
    const int p = c.p;
    c.weighted = weclause != 0;
    c.aweights = c.weighted && d->wscale;
    c.x.assign(static_cast<size_t>(std::max<int>(d->nmodvars, 1)), 0.0);
    c.y.assign(static_cast<size_t>(p), 0.0);
    for (int i = 0; i < p; ++i) c.shift[i] = 0;
    for (int i = 0; i < p; ++i) c.ydesc.push_back({typlist[c.depv[i] - 1], mapi[c.depv[i] - 1]});
    for (int i = 0; i < d->nmodvars; ++i) c.xdesc.push_back({typlist[d->modvars[i] - 1], mapi[d->modvars[i] - 1]});
    for (int pos = termnext(d, -1); pos >= 0; pos = termnext(d, pos)) c.termpos.push_back(pos);
    for (int pos : c.termpos) {
        c.cells.emplace_back(term_n(d, pos));
        build_ctx::term_vars tv;
        tv.n = term_n(d, pos);
        for (int k = 0; k < tv.n; ++k) {
            tv.mv[k] = term_var(d, pos, k);
            tv.cont[k] = d->modclass[tv.mv[k]] == 1;
            if (!tv.cont[k]) ++tv.ncat;
        }
        if (tv.ncat >= 1 && tv.ncat <= 2) {
            tv.base = tv.ncat == 1 ? 65536 : 256;
            tv.direct.assign(65536, -1);
        }
        c.tv.push_back(std::move(tv));
    }
    c.col.assign(c.termpos.size(), 0);
    c.val.assign(c.termpos.size(), 0.0);
    double w = 1;
    if (c.aweights) {
        double sum = 0, cnt = 0;
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            if (!touse(c, j, &w)) continue;
            sum += w;
            cnt += 1;
        }
        {
            outlev_guard lev(outlev_proc);
            char buf[64];
            spout21("(sum of wgt is ");
            spout21(safereforms(buf, "%12.4e", sum));
            spout21(")");
            newline();
        }
        if (sum == 0) return 2000;
        c.meanw = sum / cnt;
    }
    auto wprime = [&](double wt) { return c.aweights ? wt / c.meanw : wt; };
    auto contrib = [&](double wt) { return c.aweights ? 1.0 : wt; };
    if (!d->constant) d->dev = 0;
    // Centred products in one pass over the data: each sum is taken about a shift s, the
    // mean of the first usable observations (close to the mean, so little cancels), and
    // moved to the mean m at the end:
    //   sum w (y - m) v = sum w (y - s) v - (m - s) sum w v,
    //   sum w (y - m)(y' - m') = sum w (y - s)(y' - s') - d D' - D d' + d d' W,
    // d = m - s, D = sum w (y - s), W = sum w. The mean itself is summed from the values.
    const bool centre = d->constant && d->dev;
    std::vector<double> s0(static_cast<size_t>(p), 0.0), sy(static_cast<size_t>(p), 0.0);
    double den = 0, W = 0;
    if (centre) {
        constexpr int lead = 256;
        double w0 = 0;
        int got = 0;
        for (int j = nobs1; j <= nobs2 && got < lead; ++j) {
            if (!touse(c, j, &w)) continue;
            const double wp = wprime(w);
            for (int i = 0; i < p; ++i) s0[i] += wp * c.y[i];
            w0 += wp;
            ++got;
        }
        if (got)
            for (int i = 0; i < p; ++i) s0[i] /= w0;
    }
    for (int i = 0; i <= p; ++i)
        for (int k = 0; k <= p; ++k) c.A[static_cast<size_t>(i) * c.ms + k] = 0;
    const int mark = fastaccess0;
    if (mark) {
        for (int j = 1; j < nobs1; ++j) bstore(mark, j, 0);
        for (int j = nobs2 + 1; j <= nobs; ++j) bstore(mark, j, 0);
    }
    const size_t T = c.termpos.size();
    // Unweighted, with every term made of factors only (each with its direct column table),
    // the usual design: the indicators are read straight from the factor codes, every weight
    // and indicator value is 1 (so the products by them are the values themselves, bit for
    // bit), and the sums are taken in the order of the general loop below.
    bool factors = !c.weighted;
    for (const build_ctx::term_vars& tv : c.tv) factors = factors && tv.ncat == tv.n && !tv.direct.empty();
    if (factors) return factorwrk(c, nout, centre, s0);
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!touse(c, j, &w)) {
            if (mark) bstore(mark, j, 0);
            continue;
        }
        if (mark) bstore(mark, j, 1);
        if (int rc = setvec(c)) return rc;
        const double wp = wprime(w);
        if (centre) {
            for (int i = 0; i < p; ++i) {
                sy[i] += wp * c.y[i];
                c.y[i] -= s0[i];
            }
            den += contrib(w);
            W += wp;
        }
        at(c, p, p) += contrib(w);
        for (int i = 0; i < p; ++i) {
            const double wy = wp * c.y[i];
            at(c, i, p) += wy;
            for (int k = i; k < p; ++k) at(c, i, k) += wy * c.y[k];
        }
        for (size_t t = 0; t < T; ++t) {
            const int cj = c.col[t];
            const double wv = wp * c.val[t];
            at(c, p, cj) += wv;
            for (int i = 0; i < p; ++i) at(c, i, cj) += wv * c.y[i];
            for (size_t u = t; u < T; ++u) at(c, cj, c.col[u]) += wv * c.val[u];
        }
    }
    return finishwrk(c, nout, centre, s0, sy, den, W);
}

// The sums moved to the means, the lower triangle filled, the count checked.
int finishwrk(build_ctx& c, double* nout, bool centre, const std::vector<double>& s0,
              const std::vector<double>& sy, double den, double W)
{
    const int p = c.p;
    ano_design* d = c.d;
    if (centre) {
        if (den == 0) return 2000;
        std::vector<double> dlt(static_cast<size_t>(p)), D(static_cast<size_t>(p));
        for (int i = 0; i < p; ++i) {
            c.shift[i] = sy[i] / den;
            dlt[i] = c.shift[i] - s0[i];
            D[i] = at(c, i, p);
        }
        for (int i = 0; i < p; ++i) {
            for (int k = i; k < p; ++k) at(c, i, k) += dlt[i] * dlt[k] * W - dlt[i] * D[k] - dlt[k] * D[i];
            at(c, i, p) = D[i] - dlt[i] * W;
            for (int cj = p + 1; cj <= p + d->ncols; ++cj) at(c, i, cj) -= dlt[i] * at(c, p, cj);
        }
    }
    const int last = p + d->ncols;
    for (int i = 0; i <= last; ++i)
        for (int k = i + 1; k <= last; ++k) c.A[static_cast<size_t>(k) * c.ms + i] = c.A[static_cast<size_t>(i) * c.ms + k];
    const double N = c.A[static_cast<size_t>(p) * c.ms + p];
    *nout = N;
    if (N == 0) return 2000;
    if (N == 1) return 2001;
    if (!(weclause && wgttype == 8) && N > max_fit_nobs) return nobs_overflow(N);
    return 0;
}

}  // namespace

int anobuild(anova_struct* d, const anova_options* o, double* A, double* N)
{
    (void)o;
    if (d->nmodvars >= matsize - 1 || d->nterms >= matsize - 1) return error(146);
    build_ctx c{d, 1, &d->depvar, &d->depshift, A, matsize, false, false, 1, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    return buildwrk(c, N);
}

int manobuild(manova_struct* d, double* A, double* N)
{
    const int p = d->ndeps;
    if (p + d->nmodvars + 1 >= matsize || p + d->nterms + 1 >= matsize) return error(146);
    build_ctx c{d, p, d->depvars.data(), d->depshift.data(), A, matsize, false, false, 1, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    const int rc = buildwrk(c, N);
    if (rc == 0) d->nfitobs = *N;
    return rc;
}

// ---- levels ---------------------------------------------------------------------------------------------

namespace {

int anointerm(const ano_design* d, int pos, int mv, int start)
{
    for (int k = start + 1; k < term_n(d, pos); ++k)
        if (term_var(d, pos, k) == mv) return k;
    return -1;
}

// The distinct values of a categorical variable over the cells, with their level fields.
void collect(const ano_design* d, int mv, std::vector<float>* vals, std::vector<int>* levs)
{
    for (int pos = termnext(d, -1); pos >= 0; pos = termnext(d, pos)) {
        const int k = anointerm(d, pos, mv, -1);
        if (k < 0) continue;
        for (int c = 0; c < term_m(d, pos); ++c) {
            const unsigned char* cell = &d->terms[cell_pos(d, pos, c)];
            const float f = anoldflt(cell + 4 + 6 * k);
            if (std::find(vals->begin(), vals->end(), f) == vals->end()) {
                vals->push_back(f);
                levs->push_back(anoldvn(cell + 2 + 6 * k));
            }
        }
    }
}

void levset(ano_design* d, int mv)
{
    const bool cont = d->modclass[mv] == 1;
    std::vector<float> vals;
    std::vector<int> levs;
    if (!cont) {
        collect(d, mv, &vals, &levs);
        std::sort(vals.begin(), vals.end());
        bool codes = true;
        for (float f : vals)
            if (!(f > 0 && f <= 99 && f == std::trunc(f))) codes = false;
        levs.resize(vals.size());
        for (size_t i = 0; i < vals.size(); ++i) levs[i] = codes ? static_cast<int>(vals[i]) : static_cast<int>(i) + 1;
    }
    for (int pos = termnext(d, -1); pos >= 0; pos = termnext(d, pos))
        for (int k = anointerm(d, pos, mv, -1); k >= 0; k = anointerm(d, pos, mv, k))
            for (int c = 0; c < term_m(d, pos); ++c) {
                unsigned char* cell = &d->terms[cell_pos(d, pos, c)];
                int lev = 0;
                if (!cont) {
                    const float f = anoldflt(cell + 4 + 6 * k);
                    lev = levs[std::lower_bound(vals.begin(), vals.end(), f) - vals.begin()];
                }
                anostovn(cell + 2 + 6 * k, lev);
            }
}

// Cells of a term in ascending order of their levels, first variable first. The cells of a
// term differ in their categorical values, so their level tuples differ and any sort agrees.
void orderval(ano_design* d, int pos)
{
    const int n = term_n(d, pos), m = term_m(d, pos), sz = cell_size(n);
    unsigned char* first = &d->terms[cell_pos(d, pos, 0)];
    std::vector<std::vector<unsigned char>> cells(static_cast<size_t>(m));
    for (int c = 0; c < m; ++c) cells[c].assign(first + c * sz, first + (c + 1) * sz);
    std::stable_sort(cells.begin(), cells.end(), [n](const auto& a, const auto& b) {
        for (int k = 0; k < n; ++k) {
            const int la = anoldvn(&a[2 + 6 * k]), lb = anoldvn(&b[2 + 6 * k]);
            if (la != lb) return la < lb;
        }
        return false;
    });
    for (int c = 0; c < m; ++c) std::memcpy(first + c * sz, cells[c].data(), static_cast<size_t>(sz));
}

}  // namespace

int anonumb(ano_design* d)
{
    for (int mv = 0; mv < d->nmodvars; ++mv) levset(d, mv);
    for (int pos = termnext(d, -1); pos >= 0; pos = termnext(d, pos)) orderval(d, pos);
    return 0;
}

int anorptlv(const ano_design* d, bool manova, bool fromsaved)
{
    // A replay names the variables as the fit saw them (the saved stripe), even if renamed since.
    int nsaved = 0;
    const auto* saved = fromsaved ? static_cast<const mstripe_element*>(dmfind(manova ? "mvn" : "vn", mt_colnames, &nsaved))
                                  : nullptr;
    bool headed = false;
    for (int mv = 0; mv < d->nmodvars; ++mv) {
        if (d->modclass[mv] == 1) continue;
        if (!headed) {
            headed = true;
            outlev_guard lev(outlev_proc);
            newline();
            spout21("  Factor        Value          Value          Value          Value");
            newline();
            spout21("  ");
            spoutvml("{hline 72}");
        }
        std::vector<float> vals;
        std::vector<int> levs;
        collect(d, mv, &vals, &levs);
        std::vector<size_t> ord(vals.size());
        for (size_t i = 0; i < ord.size(); ++i) ord[i] = i;
        std::stable_sort(ord.begin(), ord.end(), [&](size_t a, size_t b) { return levs[a] < levs[b]; });
        {
            outlev_guard lev(outlev_proc);
            newline();
            char name[40];
            const char* vname = saved && mv < nsaved ? saved[mv].siname : varlist[d->modvars[mv] - 1];
            std::snprintf(name, sizeof name, "  %-13s", abvar(vname, 11));
            spout21(name);
        }
        outlev_guard lev(outlev_result);
        for (size_t i = 0; i < ord.size(); ++i) {
            if (i > 0 && i % 4 == 0) {
                newline();
                dupblnk(15);
            }
            char buf[64], num[64];
            std::snprintf(buf, sizeof buf, "%2d ", levs[ord[i]]);
            safereforms(num, "%9.0g", vals[ord[i]]);
            const char* v = num;
            while (*v == ' ') ++v;
            char cellbuf[160];
            std::snprintf(cellbuf, sizeof cellbuf, "%s%-12s", buf, v);
            if (spout21(cellbuf)) return 1;
        }
        if (newline()) return 1;
    }
    if (manova) {
        outlev_guard lev(outlev_proc);
        spout21("  ");
        spoutvml("{hline 72}");
        newline();
    }
    return poll_break() ? 1 : 0;
}

// ---- renumbering ----------------------------------------------------------------------------------------

double* loca(double* A, int i, int j)
{
    const int ms = matsize;
    return i <= j ? &A[static_cast<size_t>(i) * ms + j] : &A[static_cast<size_t>(j) * ms + i];
}

int swap(double* A, int n, int r, int c)
{
    const double rr = *loca(A, r, r), cc = *loca(A, c, c), rc = *loca(A, r, c);
    for (int k = 0; k < n; ++k) std::swap(*loca(A, k, r), *loca(A, k, c));
    *loca(A, c, c) = rr;
    *loca(A, r, r) = cc;
    *loca(A, r, c) = rc;
    return 0;
}

int anormat(ano_design* d, double* A)
{
    const int fixed = d->ndeps() + 1;
    const int ms = matsize;
    std::vector<int> P(static_cast<size_t>(fixed + d->ncols));
    for (int i = 0; i < fixed; ++i) P[i] = i;
    int i = fixed;
    for (int j = 0; j < d->nterms; ++j) {
        if (poll_break()) return 1;
        const int pos = termfind(d, j);
        if (pos < 0) continue;
        for (int c = 0; c < term_m(d, pos); ++c) {
            unsigned char* cell = &d->terms[cell_pos(d, pos, c)];
            P[i] = anoldvn(cell);
            anostovn(cell, i);
            ++i;
        }
    }
    for (int j = 0; j < i; ++j) {
        if (poll_break()) return 1;
        const int c = P[j];
        if (c == j) continue;
        swap(A, i, j, c);
        for (int k = j + 1; k < i; ++k)
            if (P[k] == j) {
                P[k] = c;
                break;
            }
    }
    for (int c = 0; c < i; ++c) {
        if (poll_break()) return 1;
        for (int k = 0; k < c; ++k) A[static_cast<size_t>(c) * ms + k] = A[static_cast<size_t>(k) * ms + c];
    }
    return 0;
}
