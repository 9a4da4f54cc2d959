// lumo/builtins_estimation/xtdpd_records.cpp: the layout records of the dynamic-panel GMM
// estimators (the panel records of the differenced and the level equations, the period table of
// an instrument group) and the instrument matrix of the differenced equations built from them.
//
// Panel ranges that the caller owes are checked in one pass over the panel record before
// anything is written; what shows only inside the loop (a list row too short, a lag range not
// in the period table) stops it there, with the rows written so far kept.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/output/output.h"
#include "lumo/builtins_data/builtins_data.h"
#include "lumo/builtins_estimation/xt_internal.h"

namespace {

using bicore::fail;
using xt::bad;
using xt::tfirst;
using xt::ti;

lumo_matrix* arg(int argc, int k) { return bicore::arg(argc, k); }
const double* cr(const lumo_matrix* x) { return static_cast<const double*>(x->data); }

// Marks the variable changed once, however the loop that stored into it ends.
struct changed_guard {
    int var;
    bool any = false;
    explicit changed_guard(int v) : var(v) {}
    ~changed_guard()
    {
        if (any) s_updata_values(var);
    }
};

}  // namespace

// _xtdpd_getpinfoi(P, D, L, var): columns 3-7 of the panel record of the differenced equations,
// the list of 1 + period of each usable observation, and each observation's time relative to
// its panel's first usable time into variable var.
void bi_xtdpd_getpinfoi(int argc)
{
    bicore::enter("_xtdpd_getpinfoi()");
    lumo_matrix* P = arg(argc, 0);
    lumo_matrix* D = arg(argc, 1);
    lumo_matrix* L = arg(argc, 2);
    lumo_matrix* varx = arg(argc, 3);
    if (bad(P, "ar") || bad(D, "ar") || bad(L, "ar") || bad(varx, "a1r")) return;
    int64_t var = tfirst(varx);
    if ((var < 1 || var > nvar || isstrtype(typlist[var - 1])) && fail(3300)) return;
    int64_t np = P->rows, pc = P->cols, dc = D->cols;
    if (np > 0 && pc < 7 && fail(3200)) return;
    double* p = rdata(P);
    for (int64_t i = 0; i < np; ++i) {
        int64_t f = ti(p[i * pc]), e = ti(p[i * pc + 1]);
        if (f <= e && (f < 1 || e > D->rows || e > nobs || dc < 4) && fail(3200)) return;
    }
    const double* d = cr(D);
    double* l = rdata(L);
    changed_guard mark{int(var)};
    int64_t s = 0;
    for (int64_t i = 0; i < np; ++i) {
        if (bicore::breakpoll()) return;
        double* row = p + i * pc;
        int64_t f = ti(row[0]), e = ti(row[1]);
        bool known = false;
        double m = 0;
        int64_t k = 0;
        for (int64_t r = f; r <= e; ++r) {
            const double* dr = d + (r - 1) * dc;
            if (!(dr[2] > 0)) continue;
            if (!known) {
                row[2] = double(r);
                row[3] = dr[1];
                m = std::trunc(dr[1]);
                known = true;
            }
            if ((i >= L->rows || k >= L->cols) && fail(3200)) return;
            l[i * L->cols + k] = 1 + dr[3];
            ++k;
        }
        row[5] = double(s + 1);
        s += k;
        row[6] = double(s);
        // A panel without usable observations has no first time: its relative times are missing.
        for (int64_t r = f; r <= e; ++r) {
            double t = d[(r - 1) * dc + 1];
            store(int(var), int(r), (!known || is_missing(t) || is_missing(m)) ? misval : t - m);
            mark.any = true;
        }
        row[4] = double(k);
    }
    bicore::finishvoid(argc);
}

// _xtdpd_update_tinfoi(P, u, v, j, n, tname, T): group j's columns of the period table: at each
// period the most observations any panel has in the lag window u..v before it.
void bi_xtdpd_update_tinfoi(int argc)
{
    bicore::enter("_xtdpd_update_tinfoi()");
    lumo_matrix* P = arg(argc, 0);
    lumo_matrix* ux = arg(argc, 1);
    lumo_matrix* vx = arg(argc, 2);
    lumo_matrix* jx = arg(argc, 3);
    lumo_matrix* nx = arg(argc, 4);
    lumo_matrix* tname = arg(argc, 5);
    lumo_matrix* T = arg(argc, 6);
    if (bad(T, "ar") || bad(tname, "a1s") || bad(nx, "a1r") || bad(jx, "a1r") || bad(vx, "a1r") || bad(ux, "a1r") ||
        bad(P, "ar"))
        return;
    int tv = nxu_varindex(xt::stext(tname), 0, 1);
    if (tv <= 0) {
        m_xrc = 3500;
        return;
    }
    double u = cr(ux)[0], v = cr(vx)[0];
    int64_t j = tfirst(jx), n = tfirst(nx);
    if (j < 1 && fail(3300)) return;
    if ((n < 0 || T->rows < n + 1 || j > T->cols || T->cols < 3 * j + 1) && fail(3200)) return;
    int64_t np = P->rows, pc = P->cols;
    if (np > 0 && pc < 2 && fail(3200)) return;
    const double* p = cr(P);
    int64_t lo = nobs + 1, hi = 0;
    for (int64_t i = 0; i < np; ++i) {
        int64_t f = ti(p[i * pc]), e = ti(p[i * pc + 1]);
        if (f > e) continue;
        if ((f < 1 || e > nobs) && fail(3200)) return;
        lo = std::min(lo, f);
        hi = std::max(hi, e);
    }
    // The time values of the observations the panels cover, read once.
    std::vector<double> x(size_t(std::max<int64_t>(hi - lo + 1, 0)));
    if (!x.empty()) {
        var_cursor c = varcursor(tv);
        for (int64_t r = lo; r <= hi; ++r) x[size_t(r - lo)] = nxget(c.type, c.at(int(r)));
    }
    double* t = rdata(T);
    int64_t tc = T->cols;
    double total = 0;
    for (int64_t i = 0; i < n; ++i) {
        double tau = t[i * tc];
        double a = tau - v, b = tau - u;
        int64_t G = 0;
        for (int64_t q = 0; q < np; ++q) {
            if (bicore::breakpoll()) return;
            int64_t f = ti(p[q * pc]), e = ti(p[q * pc + 1]);
            int64_t h = 0;
            for (int64_t r = f; r <= e; ++r) {
                double xr = x[size_t(r - lo)];
                h += (a <= xr && xr <= b) ? 1 : 0;
            }
            G = std::max(G, h);
        }
        t[i * tc + 3 * j - 2] = double(G);
        t[i * tc + 3 * j - 1] = u;
        t[i * tc + 3 * j] = double(G) + u - 1;
        total += double(G);
    }
    t[n * tc + 3 * j - 2] = total;
    bicore::finishvoid(argc);
}

// _xtdpd_mkzlev_infoi(P, D): columns 3-5 of the panel record of the level equations: where each
// panel's level observations (D[., 3] == 1) start and end in the stacked list, and how many.
void bi_xtdpd_mkzlev_infoi(int argc)
{
    bicore::enter("_xtdpd_mkzlev_infoi()");
    lumo_matrix* P = arg(argc, 0);
    lumo_matrix* D = arg(argc, 1);
    if (bad(P, "ar") || bad(D, "ar")) return;
    int64_t np = P->rows, pc = P->cols, dc = D->cols;
    if (np > 0 && pc < 5 && fail(3200)) return;
    double* p = rdata(P);
    for (int64_t i = 0; i < np; ++i) {
        int64_t f = ti(p[i * pc]), e = ti(std::floor(p[i * pc + 1]));
        if (f <= e && (f < 1 || e > D->rows || dc < 3) && fail(3200)) return;
    }
    const double* d = cr(D);
    int64_t pos = 1;
    for (int64_t i = 0; i < np; ++i) {
        if (bicore::breakpoll()) return;
        double* row = p + i * pc;
        int64_t f = ti(row[0]), e = ti(std::floor(row[1]));
        int64_t q = 0;
        for (int64_t r = f; r <= e; ++r) q += d[(r - 1) * dc + 2] == 1 ? 1 : 0;
        row[2] = double(pos);
        row[3] = double(pos + q - 1);
        row[4] = double(q);
        pos += q;
    }
    bicore::finishvoid(argc);
}

namespace {

// The end of an observation's walk whose period the table lacks: the message, then 3999.
void periodlacking()
{
    spoutvml("{err}per_ab < tinfo_ti_1");
    newline();
    m_xrc = 3999;
}

}  // namespace

// _xtdpd_mkzi(spare, q, D, P, T, J, Z): the GMM-style instruments of the differenced equations:
// each usable observation's row holds, in its own period's sub-block of every group, the
// group's variable at the lags of the period table, the largest lag first.
void bi_xtdpd_mkzi(int argc)
{
    bicore::enter("_xtdpd_mkzi()");
    lumo_matrix* spare = arg(argc, 0);
    lumo_matrix* qx = arg(argc, 1);
    lumo_matrix* D = arg(argc, 2);
    lumo_matrix* P = arg(argc, 3);
    lumo_matrix* T = arg(argc, 4);
    lumo_matrix* Jx = arg(argc, 5);
    lumo_matrix* Z = arg(argc, 6);
    if (bad(Z, "ar") || bad(Jx, "a1r") || bad(T, "ar") || bad(P, "ar") || bad(D, "ar") || bad(qx, "a1r") ||
        bad(spare, "a1r"))
        return;
    int64_t q = tfirst(qx), J = tfirst(Jx);
    int64_t np = P->rows, pc = P->cols, nd = D->rows, dc = D->cols, tc = T->cols, nt = T->rows;
    if ((q != Z->cols || J < 0 || (np > 0 && pc < 7)) && fail(3200)) return;
    if (J > 0 && (nt < 1 || J > tc || tc < 3 * J + 1 || dc < 3 + J) && fail(3200)) return;
    const double* d = cr(D);
    const double* p = cr(P);
    const double* t = cr(T);
    double* z = rdata(Z);
    int64_t nz = Z->rows;
    const double* totals = t + (nt - 1) * tc;
    auto drow = [&](int64_t r) { return d + (r - 1) * dc; };   // r from 1
    int64_t z0 = 1;
    for (int64_t i = 0; i < np; ++i) {
        if (bicore::breakpoll()) return;
        const double* prow = p + i * pc;
        int64_t k = ti(prow[4]), f = ti(prow[2]);
        if (k > 0 && J > 0 && (pc < 7 + k || f < 1 || f + k - 1 > nd || z0 + k - 1 > nz) && fail(3200)) return;
        int64_t off = 0, zr = z0;
        for (int64_t j = 1; j <= J && k > 0; ++j) {
            int64_t col = off + 1, skip = 0;
            zr = z0;
            for (int64_t s = 0; s < k; ++s) {
                int64_t M = ti(prow[7 + s]) - 1;
                int64_t R = f + s;
                if (M < ti(drow(R)[2])) {
                    spout21("Data structure violation");
                    newline();
                    spout21("Contact Nexum technical support");
                    newline();
                    m_xrc = 3999;
                    return;
                }
                int64_t K = R;
                while (K <= nd && ti(drow(K)[2]) < M) ++K;
                if (K > nd && fail(3200)) return;
                // The observation's period row, passing over the periods it does not occupy.
                int64_t tr = s + skip;   // from 0; the totals row is never a period row
                while (tr < nt - 1 && ti(t[tr * tc]) < M) {
                    int64_t G = ti(t[tr * tc + 3 * j - 2]);
                    if ((G < 0 || G > q) && fail(3200)) return;
                    col += G;
                    ++skip;
                    ++tr;
                }
                if (tr >= nt - 1 || ti(t[tr * tc]) != M) {
                    periodlacking();
                    return;
                }
                int64_t lo = ti(t[tr * tc + 3 * j - 1]), hi = ti(t[tr * tc + 3 * j]);
                if (hi >= lo && (col < 1 || col + (hi - lo) > q) && fail(3200)) return;
                double id = std::trunc(drow(K)[0]);
                double* zrow = z + (zr - 1) * q;
                for (int64_t lag = hi; lag >= lo; --lag) {
                    int64_t src = K - lag;
                    double val = 0;
                    if (lag < K && src >= 1 && src <= nd && std::trunc(drow(src)[0]) == id) {
                        double xv = drow(src)[2 + j];
                        if (!is_missing(xv)) val = xv;
                    }
                    zrow[col - 1] = val;
                    ++col;
                }
                ++zr;
            }
            int64_t total = ti(totals[3 * j - 2]);
            if ((total < 0 || total > q) && fail(3200)) return;
            off += total;
        }
        z0 += std::max<int64_t>(k, 0);
    }
    bicore::finishvoid(argc);
}
