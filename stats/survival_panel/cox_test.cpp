// cox: the risk-set order of the records, the derivatives of the likelihood pass against
// differences of the objective (Breslow and Efron, strata, entry times, tvc, weights, offsets,
// frailty), and the baseline survivor factor of tied failures.
#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
