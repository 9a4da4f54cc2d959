// cox: the risk-set order of the records, the derivatives of the likelihood pass against
// differences of the objective (Breslow, Efron and the exact methods, strata, entry times, tvc,
// weights, offsets, frailty), the baseline survivor factor of tied failures, and the sums of
// the exact methods against a walk per sum and against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/interp/interp_state.h"
#include "stats/survival_panel/cox_internal.h"

namespace {

// The record list as signed observation numbers (members are renumbered by the sort).
std::vector<int32_t> byobs(const cox_problem& cp)
{
    std::vector<int32_t> out;
    for (int32_t r : cp.rec) out.push_back(r > 0 ? cp.obs[r - 1] : -cp.obs[-r - 1]);
    return out;
}

// A problem built by hand: n members, p covariates, optional tvc column, groups, strata.
cox_problem make_problem(int n, int p, int q, int groups, bool weights, bool offsets, bool entry, bool strata)
{
    cox_problem cp;
    cp.n_sample = n;
    cp.n_cov = p;
    cp.n_tvc = q;
    cp.has_tvc = q > 0;
    cp.n_groups = groups;
    cp.has_theta = groups > 0;
    cp.frailty_theta = 0.7;
    cp.n_coef = p + q + groups;
    cp.has_weights = weights;
    cp.t0_var = entry ? 1 : 0;
    cp.n_strata = strata ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        cp.obs.push_back(i + 1);
        for (int a = 0; a < p; ++a) cp.X.push_back(std::sin(1.3 * i + 0.7 * a) + 0.1 * a);
        for (int a = 0; a < q; ++a) cp.Z.push_back(std::cos(0.9 * i + a));
        cp.t.push_back(1 + (i * 7) % 5);   // times 1..5, many ties
        cp.t0.push_back(entry && i % 3 == 0 ? 0.5 * (cp.t.back() - 1) : 0);
        cp.dead.push_back(i % 4 != 3);
        cp.ft.push_back(std::log(cp.t.back() + 1));
        cp.stratum.push_back(strata ? i % 2 : 0);
        if (weights) cp.w.push_back(1 + i % 3);
        if (offsets) cp.off.push_back(0.05 * (i % 4));
        if (groups) cp.grp.push_back(i % groups);
    }
    cp.plain_sums = false;
    return cp;
}

struct Case {
    const char* name;
    int ties, p, q, groups;
    bool weights, offsets, entry, strata;
};

const Case cases[] = {
    {"breslow", ties_breslow, 2, 0, 0, false, false, false, false},
    {"efron", ties_efron, 2, 0, 0, false, false, false, false},
    {"breslow weights offsets", ties_breslow, 2, 0, 0, true, true, false, false},
    {"efron strata entry", ties_efron, 3, 0, 0, false, false, true, true},
    {"breslow tvc strata", ties_breslow, 1, 1, 0, false, false, false, true},
    {"efron tvc entry", ties_efron, 2, 1, 0, false, false, true, false},
    {"efron frailty", ties_efron, 1, 0, 3, false, false, false, false},
    {"breslow frailty weights", ties_breslow, 2, 0, 2, true, false, false, false},
    {"exactp", ties_exactp, 1, 0, 0, false, false, false, false},
    {"exactp strata entry offsets", ties_exactp, 4, 0, 0, false, true, true, true},
    {"exactp frailty", ties_exactp, 2, 0, 2, false, false, false, false},
    {"exactm", ties_exactm, 3, 0, 0, false, false, false, false},
    {"exactm weights strata entry", ties_exactm, 4, 0, 0, true, false, true, true},
    {"exactm frailty weights", ties_exactm, 1, 0, 3, true, true, false, false},
};

TEST(CoxLikelihood, DerivativesMatchDifferences)
{
    for (const Case& c : cases) {
        cox_problem cp = make_problem(23, c.p, c.q, c.groups, c.weights, c.offsets, c.entry, c.strata);
        ASSERT_EQ(sortdata(&cp), 0) << c.name;
        cox_p = &cp;
        HandleTies = c.ties;
        const int k = cp.k();
        std::vector<double> b(k), g(k), gd(k), H(static_cast<size_t>(matsize) * matsize), Hd(H.size());
        for (int a = 0; a < k; ++a) b[a] = 0.3 * std::sin(a + 1.0);
        double f = 0;
        ASSERT_EQ(cox2lf(nullptr, b.data(), &f, g.data(), H.data(), 1), 0) << c.name;
        const double h = 1e-5;
        for (int a = 0; a < k; ++a) {
            std::vector<double> bp = b, bm = b;
            bp[a] += h;
            bm[a] -= h;
            double fp = 0, fm = 0;
            std::vector<double> gp(k), gm(k);
            ASSERT_EQ(cox2lf(nullptr, bp.data(), &fp, gp.data(), Hd.data(), 1), 0);
            ASSERT_EQ(cox2lf(nullptr, bm.data(), &fm, gm.data(), Hd.data(), 1), 0);
            EXPECT_NEAR(g[a], (fp - fm) / (2 * h), 1e-6 * (1 + std::fabs(g[a]))) << c.name << " gradient " << a;
            for (int j = 0; j < k; ++j)
                EXPECT_NEAR(H[static_cast<size_t>(a) * matsize + j], (gp[j] - gm[j]) / (2 * h), 1e-5)
                    << c.name << " Hessian " << a << "," << j;
        }
        // Plain and compensated sums agree.
        cp.plain_sums = true;
        double fplain = 0;
        ASSERT_EQ(cox2lf(nullptr, b.data(), &fplain, gd.data(), Hd.data(), 1), 0);
        EXPECT_NEAR(fplain, f, 1e-12 * std::fabs(f)) << c.name;
        cox_p = nullptr;
    }
}

TEST(CoxOrder, FailuresBeforeEntriesBeforeCensorings)
{
    // Member 0 fails at 2, member 1 enters at 2 and fails at 4, member 2 is censored at 2,
    // member 3 fails at 2 in another stratum.
    cox_problem cp;
    cp.n_sample = 4;
    cp.obs = {1, 2, 3, 4};
    cp.t0 = {0, 2, 0, 0};
    cp.t = {2, 4, 2, 2};
    cp.dead = {1, 1, 0, 1};
    cp.stratum = {0, 0, 0, 1};
    cp.n_strata = 1;
    cp.t0_var = 1;
    ASSERT_EQ(sortdata(&cp), 0);
    const std::vector<int32_t> want = {1, 3, -1, 2, -3, -2, 4, -4};
    EXPECT_EQ(byobs(cp), want);
    const std::vector<unsigned char> starts = {1, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(cp.rstart, starts);
}

TEST(CoxOrder, WithoutEntryTimesOnlyExitsAreSorted)
{
    cox_problem cp;
    cp.n_sample = 3;
    cp.obs = {1, 2, 3};
    cp.t0 = {0, 0, 0};
    cp.t = {3, 1, 1};
    cp.dead = {1, 0, 1};
    cp.stratum = {0, 0, 0};
    ASSERT_EQ(sortdata(&cp), 0);
    // the entries all come first; they follow the exits' order
    const std::vector<int32_t> want = {3, 2, 1, -3, -2, -1};
    EXPECT_EQ(byobs(cp), want);
}

TEST(CoxBaseline, SurvivorFactor)
{
    // Two tied failures with e^{x'b} = 1 among S0 = 5: 2 / (1 - a) = 5, so a = 0.6.
    const double c[] = {1, 1}, u[] = {1, 1}, w[] = {1, 1};
    EXPECT_NEAR(solveeq(c, u, w, 2, 0, 5, false), 0.6, 1e-7);
    // One failure: the closed form (1 - c/S0)^(1/u), and bisection to the stopping tolerance.
    const double c1[] = {0.8}, u1[] = {0.8}, w1[] = {1};
    const double closed = std::pow(1 - 0.8 / 3, 1 / 0.8);
    EXPECT_DOUBLE_EQ(solveeq(c1, u1, w1, 1, 0, 3, false), closed);
    EXPECT_NEAR(solveeq(c1, u1, w1, 1, 0, 3, true), closed, 1e-6);
    // The last member at risk: the factor is 0.
    const double c2[] = {2}, u2[] = {2};
    EXPECT_EQ(solveeq(c2, u2, w1, 1, 0, 2, false), 0);
    // Hazard increment: the weights over S0.
    const double w3[] = {2, 1};
    EXPECT_DOUBLE_EQ(solveeq(c, u, w3, 2, 1, 6, false), 0.5);
}

// ---- the exact methods' sums ----------------------------------------------------------------

// The exact partial likelihood's sums as separate walks, one per sum, written the plain way:
// B alone (which = -1), C of covariate a (which = 0) or D of the pair (a, l) (which = 1).
double walk(int n, int d, int k, const double* r, const double* X, int which, int a, int l)
{
    std::vector<double> B(d + 1), Ca(d + 1), Cl(d + 1), D(d + 1);
    auto x = [&](int j, int c) { return X[static_cast<size_t>(j - 1) * k + c]; };
    B[1] = r[0];
    if (which == 0) Ca[1] = r[0] * x(1, a);
    if (which == 1) {
        Ca[1] = r[0] * x(1, a);
        Cl[1] = r[0] * x(1, l);
        D[1] = x(1, l) * r[0] * x(1, a);
    }
    for (int j = 2; j <= n - 1; ++j) {
        const double rj = r[j - 1];
        const int lo = std::max(2, d - n + j);
        int m = d;
        if (j <= d) {
            const int o = j - 1;
            if (which == 0) Ca[j] = Ca[o] * rj + B[o] * rj * x(j, a);
            if (which == 1) {
                Ca[j] = (Ca[o] + x(j, a) * B[o]) * rj;
                Cl[j] = rj * (Cl[o] + x(j, l) * B[o]);
                D[j] = rj * (D[o] + x(j, l) * x(j, a) * B[o] + x(j, a) * Cl[o] + x(j, l) * Ca[o]);
            }
            B[j] = B[o] * rj;
            m = j - 1;
        }
        for (; m >= lo; --m) {
            const int o = m - 1;
            if (which == 0) Ca[m] = Ca[m] + B[o] * rj * x(j, a) + rj * Ca[o];
            if (which == 1) {
                D[m] = D[m] + rj * (D[o] + x(j, l) * x(j, a) * B[o] + x(j, a) * Cl[o] + x(j, l) * Ca[o]);
                Ca[m] = Ca[m] + rj * (Ca[o] + x(j, a) * B[o]);
                Cl[m] = Cl[m] + rj * (Cl[o] + x(j, l) * B[o]);
            }
            B[m] = B[m] + rj * B[o];
        }
        if (j <= n - d + 1) {
            B[1] = B[1] + rj;
            Ca[1] = Ca[1] + rj * x(j, a);
            Cl[1] = Cl[1] + rj * x(j, l);
            D[1] = D[1] + x(j, l) * rj * x(j, a);
        }
    }
    const double rn = r[n - 1];
    if (which == -1) return B[d] + rn * B[d - 1];
    if (which == 0) return B[d - 1] * rn * x(n, a) + rn * Ca[d - 1] + Ca[d];
    return D[d] + rn * (x(n, a) * x(n, l) * B[d - 1] + x(n, a) * Cl[d - 1] + x(n, l) * Ca[d - 1] + D[d - 1]);
}

bool same_bits(double u, double v) { return std::memcmp(&u, &v, sizeof u) == 0; }

TEST(CoxExact, PartialSumsEqualOneWalkPerSum)
{
    // The shared walk gives bit for bit what a walk per sum gives, over the band's edge cases
    // (d = 2, d = n - 1, the band narrower than d).
    const struct {
        int n, d, k;
    } cases[] = {{3, 2, 1}, {5, 4, 2}, {9, 3, 3}, {40, 6, 4}, {12, 11, 2}, {30, 15, 3}};
    for (const auto& c : cases) {
        std::vector<double> r(c.n), X(static_cast<size_t>(c.n) * c.k);
        for (int j = 0; j < c.n; ++j) {
            r[j] = std::exp(0.7 * std::sin(2.1 * j + 0.3));
            for (int a = 0; a < c.k; ++a) X[static_cast<size_t>(j) * c.k + a] = std::cos(1.7 * j + 0.9 * a) + 0.2 * a;
        }
        exactp_scratch ws;
        double S = 0, shift = 1;
        std::vector<double> S1(c.k), S2(c.k * (c.k + 1) / 2);
        ASSERT_EQ(exactp_sums(c.n, c.d, c.k, r.data(), X.data(), true, &ws, &S, S1.data(), S2.data(), &shift), 0);
        EXPECT_EQ(shift, 0);
        EXPECT_TRUE(same_bits(S, walk(c.n, c.d, c.k, r.data(), X.data(), -1, 0, 0))) << c.n << " " << c.d;
        for (int l = 0; l < c.k; ++l) {
            EXPECT_TRUE(same_bits(S1[l], walk(c.n, c.d, c.k, r.data(), X.data(), 0, l, 0))) << c.n << " S1 " << l;
            for (int a = 0; a <= l; ++a)
                EXPECT_TRUE(same_bits(S2[cox_pair(a, l)], walk(c.n, c.d, c.k, r.data(), X.data(), 1, a, l)))
                    << c.n << " S2 " << a << "," << l;
        }
    }
    // Two failures among three: S = r1 r2 + r1 r3 + r2 r3.
    const double r3[] = {2, 3, 5}, x3[] = {0, 0, 0};
    exactp_scratch ws;
    double S = 0, shift = 0;
    ASSERT_EQ(exactp_sums(3, 2, 1, r3, x3, false, &ws, &S, nullptr, nullptr, &shift), 0);
    EXPECT_EQ(S, 31);
}

TEST(CoxExact, NestedWalkMatchesOneWalkPerGroup)
{
    // Groups whose pools are prefixes of one list: the shared walk gives each exactly what its
    // own walk gives; the group past the range of a double (d = 1000 of 2000 equal risks)
    // falls back to its own scaled walk.
    const int N = 2000, k = 3;
    std::vector<double> r(N), X(static_cast<size_t>(N) * k);
    for (int j = 0; j < N; ++j) {
        r[j] = j < 60 ? std::exp(0.7 * std::sin(2.1 * j + 0.3)) : 1.0;
        for (int a = 0; a < k; ++a) X[static_cast<size_t>(j) * k + a] = std::cos(1.7 * j + 0.9 * a) + 0.2 * a;
    }
    for (bool derivs : {true, false}) {
        std::vector<exactp_group> groups;
        for (auto [n, d] : std::vector<std::pair<int, int>>{{3, 2}, {7, 6}, {8, 2}, {20, 5}, {21, 9}, {60, 3}, {N, 1000}}) {
            exactp_group g;
            g.n = n;
            g.d = d;
            groups.push_back(g);
        }
        exactp_scratch ws;
        ASSERT_EQ(exactp_nested(k, r.data(), X.data(), derivs, groups, &ws), 0);
        for (const exactp_group& g : groups) {
            exactp_scratch own;
            double S = 0, shift = 0;
            std::vector<double> S1(k), S2(k * (k + 1) / 2);
            ASSERT_EQ(exactp_sums(g.n, g.d, k, r.data(), X.data(), derivs, &own, &S, S1.data(), S2.data(), &shift), 0);
            EXPECT_TRUE(same_bits(g.S, S)) << g.n << " " << g.d;
            EXPECT_EQ(g.shift, shift) << g.n << " " << g.d;
            for (int a = 0; derivs && a < k; ++a) EXPECT_TRUE(same_bits(g.S1[a], S1[a])) << g.n << " " << g.d;
            for (int p = 0; derivs && p < k * (k + 1) / 2; ++p) EXPECT_TRUE(same_bits(g.S2[p], S2[p])) << g.n << " " << g.d;
        }
        EXPECT_NE(groups.back().shift, 0);
    }
}

TEST(CoxExact, PartialSumAtEqualRisksIsBinomial)
{
    // With every r equal to 1, e_d is C(n, d); past the range of a double the sums are scaled.
    const struct {
        int n, d;
    } cases[] = {{3, 2}, {4, 2}, {10, 5}, {50, 7}, {200, 100}, {2000, 1000}, {3000, 2999}};
    for (const auto& c : cases) {
        std::vector<double> r(c.n, 1.0), X(c.n, 0.5);
        exactp_scratch ws;
        double S = 0, shift = 0, S1 = 0, S2 = 0;
        ASSERT_EQ(exactp_sums(c.n, c.d, 1, r.data(), X.data(), true, &ws, &S, &S1, &S2, &shift), 0);
        const double lnc = std::lgamma(c.n + 1.0) - std::lgamma(c.d + 1.0) - std::lgamma(c.n - c.d + 1.0);
        EXPECT_NEAR(std::log(S) + shift, lnc, 1e-12 * lnc) << c.n << " " << c.d;
        // every subset has sum of x = d / 2
        EXPECT_NEAR(S1 / S, 0.5 * c.d, 1e-10 * c.d) << c.n << " " << c.d;
        EXPECT_NEAR(S2 / S, 0.25 * c.d * c.d, 1e-10 * c.d * c.d) << c.n << " " << c.d;
    }
}

TEST(CoxExact, MarginalIntegralOfOneFailure)
{
    // One failure of weight w, e = 1, S0' = 1: the integral of e^-t (1 - e^-t)^w is 1/(w + 1);
    // the 15-point rule gives it within its own error (the rule is exact for polynomials only).
    const struct {
        double w, want, tol;
    } cases[] = {{1, 0.5, 1e-10}, {2, 1.0 / 3, 5e-9}, {3, 0.25, 1e-6}};
    for (const auto& c : cases) {
        const double e = 1, x = 0, S1 = 0, S2 = 0;
        exactm_scratch ws;
        double I = 0, D1 = 0, D2 = 0;
        ASSERT_EQ(exactm_sums(1, 1, &e, &c.w, &x, 1, &S1, &S2, true, &ws, &I, &D1, &D2), 0);
        EXPECT_NEAR(I, c.want, c.tol) << c.w;
    }
}

}  // namespace
