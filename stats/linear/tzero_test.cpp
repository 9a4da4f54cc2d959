// Unit tests of the Wald test of zero coefficients: the statistic against b' V^-1 b worked by
// hand, the constant left out, and what dropped coefficients and expected ranks make of it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/codes.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "stats/linear/linear.h"
#include "tests/support/engine_fixture.h"

namespace {

struct matsize_scope {
    int saved = matsize;
    explicit matsize_scope(int n) { matsize = n; }
    ~matsize_scope() { matsize = saved; }
};

struct wald {
    int df;
    double chi2;
    std::vector<double> b;
};

// Stores V (n x n) as "VCE" of class 5, then runs tzero (cons < 0) or tzerocons.
wald run(std::vector<double> b, const std::vector<double>& V, int a, int cons, const int* excluded = nullptr)
{
    matsize_scope ms(8);
    const int n = static_cast<int>(b.size());
    std::vector<double> w(64, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) w[i * 8 + j] = V[i * n + j];
    dynmattype = mt_saved;
    EXPECT_NE(symatstor("VCE", w.data(), 0, n - 1), nullptr);
    wald r{};
    static const int none[1] = {-1};
    if (cons < 0)
        tzero(&r.df, &r.chi2, a, n, excluded ? excluded : none, b.data(), w.data());
    else
        tzerocons(&r.df, &r.chi2, a, n, cons, b.data(), w.data());
    r.b = b;
    return r;
}

TEST(Tzero, StatisticAndDegreesOfFreedom)
{
    // V = ((2, 1), (1, 2)): V^-1 = ((2, -1), (-1, 2)) / 3, so b = (1, 2) gives (2 - 4 + 8) / 3 = 2.
    const std::vector<double> V2 = {2, 1, 1, 2};
    // V3 adds a constant row (4) uncorrelated with the others; b_c = 3 tests as 9/4.
    const std::vector<double> V3 = {2, 1, 0, 1, 2, 0, 0, 0, 4};
    struct {
        const char* what;
        std::vector<double> b;
        const std::vector<double>* V;
        int a, cons, df;
        double chi2;
    } const cases[] = {
        {"all coefficients", {1, 2}, &V2, -1, -1, 2, 2.0},
        {"expected rank met", {1, 2}, &V2, 2, -1, 2, 2.0},
        {"expected rank above the rank", {1, 2}, &V2, 3, -1, 2, misval},
        {"constant excluded", {1, 2, 3}, &V3, -1, 1, 2, 2.0},
        {"constant flag off", {1, 2, 3}, &V3, -1, 0, 3, 2.0 + 9.0 / 4},
        {"only the constant", {3}, &V3, 0, 1, 0, 0.0},
    };
    for (const auto& c : cases) {
        std::vector<double> V = *c.V;
        if (c.b.size() == 1) V = {4};
        wald r = run(c.b, V, c.a, c.cons);
        EXPECT_EQ(r.df, c.df) << c.what;
        if (c.chi2 >= misval)
            EXPECT_GE(r.chi2, misval) << c.what;
        else
            EXPECT_NEAR(r.chi2, c.chi2, 1e-13) << c.what;
    }
}

TEST(Tzero, DroppedCoefficients)
{
    // Coefficient 1 has no variance: with a = -1 the statistic is missing, with a = 1 (the rank
    // of the rest) it is the test of coefficient 0 alone, 3^2 / 4; b_1 comes back 0.
    const std::vector<double> V = {4, 0, 0, 0};
    wald none = run({3, 5}, V, -1, -1);
    EXPECT_EQ(none.df, 1);
    EXPECT_GE(none.chi2, misval);
    wald one = run({3, 5}, V, 1, -1);
    EXPECT_EQ(one.df, 1);
    EXPECT_NEAR(one.chi2, 9.0 / 4, 1e-14);
    EXPECT_EQ(one.b[1], 0.0);
    // Everything dropped: no degrees of freedom, and with a = 0 the statistic is 0.
    wald all = run({3, 5}, {0, 0, 0, 0}, 0, -1);
    EXPECT_EQ(all.df, 0);
    EXPECT_EQ(all.chi2, 0.0);
}

TEST(Tzero, ExcludedRowsAreZeroedAndLeftOut)
{
    const int first[2] = {0, -1};
    wald r = run({1, 2}, {2, 1, 1, 2}, -1, -1, first);
    EXPECT_EQ(r.df, 1);
    EXPECT_NEAR(r.chi2, 2.0, 1e-14);   // b_1^2 / V(1,1) with row 0 gone
    EXPECT_EQ(r.b[0], 0.0);
}

}  // namespace
