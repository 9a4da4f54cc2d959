// stats/survival_panel/coxexact.cpp: the sums of the exact tie methods of cox.
//
// Exact partial likelihood: a group of d tied failures among n members at risk contributes
// the probability that exactly these d fail among all subsets of size d, whose denominator is
// the elementary symmetric sum e_d(r_1..r_n) of r = e^{x'b}. It is built by the banded
// recursion B[m] += r_j B[m-1] over the members in pool order; entries that can no longer
// reach size d are left stale. The first derivative of e_d along covariate a and the second
// along (a, b) follow by the product rule in arrays C and D beside B. All of them run in one
// walk over the group's members, each array updated with the same operations, in the same
// order, as a walk of its own would, so the values do not depend on the sharing.
//
// Exact marginal likelihood: the integral over [0, inf) of e^-t prod_i (1 - exp(-e_i t/S0'))^w_i,
// with S0' the risk-set sum without the group, by the 15-point Gauss-Laguerre rule; the
// derivatives are integrated by the same rule.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "engine/numerics/numerics.h"
#include "stats/survival_panel/cox_internal.h"

// The published 15-point Gauss-Laguerre rule: nodes to 12 decimals, weights to 12 significant
// digits (checked against a computed rule by testdata/make_coxexact_reference.py).
const double lagx[16] = {0,
                         0.093307812017,
                         0.492691740302,
                         1.215595412071,
                         2.269949526204,
                         3.667622721751,
                         5.425336627414,
                         7.565916226613,
                         10.120228568019,
                         13.130282482176,
                         16.654407708330,
                         20.776478899449,
                         25.623894226729,
                         31.407519169754,
                         38.530683306486,
                         48.026085572686};
const double lagw[16] = {0,
                         0.218234885940,
                         0.342210177923,
                         0.263027577942,
                         0.126425818106,
                         0.0402068649210,
                         0.00856387780361,
                         0.00121243614721,
                         0.000111674392344,
                         6.45992676202e-06,
                         2.22631690710e-07,
                         4.22743038498e-09,
                         3.92189726704e-11,
                         1.45651526407e-13,
                         1.48302705111e-16,
                         1.60059490621e-20};

namespace {

inline bool poll_rarely()
{
    if (++poll_counter >= poll_rate_rarely) search_event();
    return stopflag != 0;
}

// A power of two 2^s that brings e_d(r) near 1 when it would otherwise leave the range of a
// double: by Maclaurin's inequalities ln e_d lies between ln C(n, d) + d mean(ln r) and
// ln C(n, d) + d ln mean(r). Scaling every r by 2^s is exact, so the recursion's values are
// those of the unscaled one times 2^(m s) and every ratio of them is unchanged.
int exactp_scale(int n, int d, const double* r)
{
    double sum = 0, sumlog = 0;
    for (int j = 0; j < n; ++j) {
        sum += r[j];
        sumlog += r[j] > 0 ? std::log(r[j]) : -745.0;
    }
    const double lnc = std::lgamma(n + 1.0) - std::lgamma(d + 1.0) - std::lgamma(n - d + 1.0);
    const double hi = lnc + d * std::log(sum / n), lo = lnc + d * (sumlog / n);
    if (hi < 500 && lo > -500) return 0;
    if (!(sum > 0) || !std::isfinite(hi)) return 0;
    return static_cast<int>(std::lround(-(hi / d) / std::log(2.0)));
}

}  // namespace

namespace {

// The recursion's rows, m = 1..d: B, then C1 (k: the first-derivative sums), C2 (k: the
// first-derivative sums the second-derivative recursion carries), D (packed pairs a <= b at
// b(b+1)/2 + a).
struct exactp_rows {
    int kk, np, W, c1, c2, dd;
    double* base;
    exactp_rows(int kk_, std::vector<double>& store, int d) : kk(kk_), np(kk_ * (kk_ + 1) / 2)
    {
        W = 1 + 2 * kk + np;
        c1 = 1;
        c2 = 1 + kk;
        dd = 1 + 2 * kk;
        store.resize(static_cast<size_t>(d + 1) * W);
        base = store.data();
    }
    double* row(int m) const { return base + static_cast<size_t>(m) * W; }

    // Member 1 alone.
    void first(double r1, const double* x) const
    {
        double* R = row(1);
        R[0] = r1;
        for (int a = 0; a < kk; ++a) {
            R[c1 + a] = r1 * x[a];
            R[c2 + a] = r1 * x[a];
        }
        for (int b = 0, p = 0; b < kk; ++b)
            for (int a = 0; a <= b; ++a, ++p) R[dd + p] = x[b] * r1 * x[a];
    }
    // Member j (2 and up) of value rj: a new row j when j <= top, rows min(j - 1, top) down to
    // lo, and row 1 when asked. Rows outside the band are left alone: they cannot reach the
    // rows still needed.
    void step(int j, double rj, const double* x, int top, int lo, bool row1) const
    {
        int m = top;
        if (j <= top) {
            // A new size: row j from row j - 1 alone.
            const double* Ro = row(j - 1);
            double* R = row(j);
            const double bo = Ro[0];
            R[0] = bo * rj;
            for (int a = 0; a < kk; ++a) {
                R[c1 + a] = Ro[c1 + a] * rj + bo * rj * x[a];
                R[c2 + a] = (Ro[c2 + a] + x[a] * bo) * rj;
            }
            const double* Co = Ro + c2;
            for (int b = 0, p = 0; b < kk; ++b)
                for (int a = 0; a <= b; ++a, ++p)
                    R[dd + p] = rj * (Ro[dd + p] + x[b] * x[a] * bo + x[a] * Co[b] + x[b] * Co[a]);
            m = j - 1;
        }
        // The band, downwards, so that row m - 1 still holds the values before member j.
        for (; m >= lo; --m) {
            const double* Ro = row(m - 1);
            double* R = row(m);
            const double bo = Ro[0];
            R[0] = R[0] + rj * bo;
            const double brj = bo * rj;
            for (int a = 0; a < kk; ++a) {
                R[c1 + a] = R[c1 + a] + brj * x[a] + rj * Ro[c1 + a];
                R[c2 + a] = R[c2 + a] + rj * (Ro[c2 + a] + x[a] * bo);
            }
            const double* Co = Ro + c2;
            for (int b = 0, p = 0; b < kk; ++b) {
                const double xb = x[b], cb = Co[b];
                for (int a = 0; a <= b; ++a, ++p)
                    R[dd + p] = R[dd + p] + rj * (Ro[dd + p] + xb * x[a] * bo + x[a] * cb + xb * Co[a]);
            }
        }
        if (row1) {
            double* R = row(1);
            R[0] = R[0] + rj;
            for (int a = 0; a < kk; ++a) {
                R[c1 + a] = R[c1 + a] + rj * x[a];
                R[c2 + a] = R[c2 + a] + rj * x[a];
            }
            for (int b = 0, p = 0; b < kk; ++b)
                for (int a = 0; a <= b; ++a, ++p) R[dd + p] = R[dd + p] + x[b] * rj * x[a];
        }
    }
    // The last member: row d only, into S, S1, S2.
    void last(int d, double rn, const double* x, double* S, double* S1, double* S2) const
    {
        const double* Rd = row(d);
        const double* Rp = row(d - 1);
        *S = Rd[0] + rn * Rp[0];
        for (int a = 0; a < kk; ++a) S1[a] = Rp[0] * rn * x[a] + rn * Rp[c1 + a] + Rd[c1 + a];
        for (int b = 0, p = 0; b < kk; ++b)
            for (int a = 0; a <= b; ++a, ++p)
                S2[p] = Rd[dd + p] + rn * (x[a] * x[b] * Rp[0] + x[a] * Rp[c2 + b] + x[b] * Rp[c2 + a] + Rp[dd + p]);
    }
};

}  // namespace

int exactp_sums(int n, int d, int k, const double* r, const double* X, bool derivs, exactp_scratch* ws,
                double* S, double* S1, double* S2, double* lnshift)
{
    *lnshift = 0;
    if (const int s = exactp_scale(n, d, r)) {
        ws->r.resize(n);
        for (int j = 0; j < n; ++j) ws->r[j] = std::ldexp(r[j], s);
        r = ws->r.data();
        *lnshift = -static_cast<double>(d) * s * std::log(2.0);
    }
    const exactp_rows R(derivs ? k : 0, ws->rows, d);
    R.first(r[0], X);
    for (int j = 2; j <= n - 1; ++j) {
        if (poll_rarely()) return 1;
        R.step(j, r[j - 1], X + static_cast<size_t>(j - 1) * k, d, std::max(2, d - n + j), j <= n - d + 1);
    }
    R.last(d, r[n - 1], X + static_cast<size_t>(n - 1) * k, S, S1, S2);
    return 0;
}

int exactp_nested(int k, const double* r, const double* X, bool derivs, std::vector<exactp_group>& groups,
                  exactp_scratch* ws)
{
    if (groups.empty()) return 0;
    int dmax = 2;
    for (const exactp_group& g : groups) dmax = std::max(dmax, g.d);
    const exactp_rows R(derivs ? k : 0, ws->rows, dmax);
    const int kk = derivs ? k : 0;
    // The scale test's sums, member by member in the order a group's own walk takes them.
    double sum = 0, sumlog = 0;
    int summed = 0, walked = 1;
    R.first(r[0], X);
    for (exactp_group& g : groups) {
        const int n = g.n, d = g.d;
        g.S1.assign(kk, 0.0);
        g.S2.assign(static_cast<size_t>(kk) * (kk + 1) / 2, 0.0);
        for (; summed < n; ++summed) {
            sum += r[summed];
            sumlog += r[summed] > 0 ? std::log(r[summed]) : -745.0;
        }
        const double lnc = std::lgamma(n + 1.0) - std::lgamma(d + 1.0) - std::lgamma(n - d + 1.0);
        const double hi = lnc + d * std::log(sum / n), lo = lnc + d * (sumlog / n);
        const bool scaled = !(hi < 500 && lo > -500) && sum > 0 && std::isfinite(hi) &&
                            std::lround(-(hi / d) / std::log(2.0)) != 0;
        if (scaled) {
            // Past the range of a double this group walks on its own, scaled.
            exactp_scratch own;
            if (int rc = exactp_sums(n, d, k, r, X, derivs, &own, &g.S, g.S1.data(), g.S2.data(), &g.shift)) return rc;
            continue;
        }
        for (; walked < n - 1; ++walked) {
            if (poll_rarely()) return 1;
            const int j = walked + 1;
            R.step(j, r[walked], X + static_cast<size_t>(walked) * k, dmax, 2, true);
        }
        g.shift = 0;
        R.last(d, r[n - 1], X + static_cast<size_t>(n - 1) * k, &g.S, g.S1.data(), g.S2.data());
    }
    return 0;
}

int exactm_sums(int d, int k, const double* e, const double* w, const double* X, double S0, const double* S1,
                const double* S2, bool derivs, exactm_scratch* ws, double* I, double* D1, double* D2)
{
    const int kk = derivs ? k : 0;
    const int np = kk * (kk + 1) / 2;
    // z = x - S1'/S0' of every failure, read once for the group.
    ws->z.resize(static_cast<size_t>(d) * kk);
    for (int i = 0; i < d; ++i)
        for (int a = 0; a < kk; ++a) ws->z[static_cast<size_t>(i) * kk + a] = X[static_cast<size_t>(i) * k + a] - S1[a] / S0;
    ws->u.resize(d);
    ws->E.resize(d);
    ws->g.resize(static_cast<size_t>(d) * kk);
    ws->G.resize(kk);
    *I = 0;
    std::fill(D1, D1 + kk, 0.0);
    std::fill(D2, D2 + np, 0.0);
    for (int q = 1; q <= 15; ++q) {
        const double t = lagx[q];
        double P = 1;
        for (int i = 0; i < d; ++i) {
            if (poll_rarely()) return 1;
            const double u = e[i] * t / S0;
            const double E = nxexp(-u);
            ws->u[i] = u;
            ws->E[i] = E;
            P = P * nxpow(1 - E, w[i]);
        }
        *I = *I + lagw[q] * P;
        if (!kk) continue;
        const double lp = lagw[q] * P;
        for (int a = 0; a < kk; ++a) {
            double A = 0, G = 0;
            for (int i = 0; i < d; ++i) {
                const double u = ws->u[i], E = ws->E[i], z = ws->z[static_cast<size_t>(i) * kk + a];
                A = A + w[i] * u * z * E / (1 - E);
                const double g = z * u * E / (1 - E);
                ws->g[static_cast<size_t>(i) * kk + a] = g;
                G = G + w[i] * g;
            }
            D1[a] = D1[a] + lp * A;
            ws->G[a] = G;
        }
        for (int b = 0, p = 0; b < kk; ++b)
            for (int a = 0; a <= b; ++a, ++p) {
                const double s2 = S2[p] / S0, s11 = S1[b] * S1[a] / (S0 * S0);
                double C = 0;
                for (int i = 0; i < d; ++i) {
                    const size_t at = static_cast<size_t>(i) * kk;
                    const double u = ws->u[i], E = ws->E[i], zr = ws->z[at + b], zs = ws->z[at + a];
                    const double c = u * E * (-zr * u * zs + zr * zs - s2 + s11) / (1 - E);
                    C = C + w[i] * (c - ws->g[at + b] * ws->g[at + a]);
                }
                D2[p] = D2[p] + lp * (ws->G[b] * ws->G[a] + C);
            }
    }
    return 0;
}
