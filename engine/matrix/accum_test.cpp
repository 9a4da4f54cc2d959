// buildrc's covariance and correlation matrices against numpy's, a constant variable's
// missing correlations, and buildmtx's refusal of a sample too small.
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/matrix/sweep.h"
#include "engine/parse/parse.h"
#include "tests/support/engine_fixture.h"

namespace {

struct Accum : ::testing::Test {
    std::vector<double> A;
    void SetUp() override
    {
        nxtest::fresh_store();
        fresh_dataset();
        ASSERT_EQ(nxtest::run_line("set obs 5"), 0);
        ASSERT_EQ(nxtest::run_line("generate double x = _n"), 0);
        ASSERT_EQ(nxtest::run_line("generate double y = 2"), 0);
        ASSERT_EQ(nxtest::run_line("generate double z = cond(_n == 1, 2, cond(mod(_n, 2), 5, 4))"), 0);
        A.assign(static_cast<size_t>(matsize) * matsize, -1.0);
    }
    // The parsed varlist x y z over the whole dataset, no weights, no if.
    void varlist()
    {
        lnvar = 3;
        for (int i = 0; i < 3; ++i) {
            varlist_vr[i] = i + 1;
            varlist_rcp[i].rcp = nullptr;
            varlist_rcp[i].var = i + 1;
        }
        nobs1 = 1;
        nobs2 = nobs;
        ifclause = weclause = 0;
    }
    double a(int i, int j) const { return A[static_cast<size_t>(i) * matsize + j]; }
};

TEST_F(Accum, CorrelationsAndCovariancesAgreeWithNumpy)
{
    // numpy: corrcoef(x, z) 0.7745966692414834, cov(x, z) 1.5, var(x) 2.5, var(z) 1.5
    varlist();
    ASSERT_EQ(buildrc(A.data(), 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(a(0, 0), 5);
    EXPECT_EQ(a(0, 1), 3);
    EXPECT_EQ(a(0, 3), 4);
    EXPECT_NEAR(a(3, 1), 0.7745966692414834, 1e-15);
    EXPECT_EQ(a(1, 1), 1);
    EXPECT_EQ(a(3, 3), 1);
    // the constant: a zero standard deviation stays 0 and its correlations are missing
    EXPECT_EQ(a(2, 2), 0);
    EXPECT_GE(a(2, 1), misval);
    EXPECT_GE(a(3, 2), misval);
    varlist();
    ASSERT_EQ(buildrc(A.data(), 0, 0, 1, 1, 0), 0);
    EXPECT_NEAR(a(1, 1), 2.5, 1e-15);
    EXPECT_NEAR(a(3, 1), 1.5, 1e-15);
    EXPECT_NEAR(a(1, 3), 1.5, 1e-15);
    EXPECT_NEAR(a(3, 3), 1.5, 1e-15);
    varlist();
    ASSERT_EQ(buildrc(A.data(), 0, 0, 1, 0, 1), 0);
    EXPECT_NEAR(a(1, 1), 1.5811388300841898, 1e-15);   // keepsd: sqrt(2.5)
}

TEST_F(Accum, CentredModeLeavesSumsInRowZero)
{
    varlist();
    int centre = 1;
    ASSERT_EQ(buildmtx(0, A.data(), 0, 0, 0, &centre, 0), 0);
    EXPECT_EQ(a(0, 1), 15);
    EXPECT_EQ(a(1, 0), 15);
    EXPECT_EQ(a(1, 1), 10);   // sum of squared deviations of 1..5
    EXPECT_EQ(a(2, 2), 0);
}

TEST_F(Accum, OneObservationIsRefused)
{
    ASSERT_EQ(nxtest::run_line("keep in 1"), 0);
    varlist();
    int centre = 0;
    EXPECT_EQ(buildmtx(0, A.data(), 0, 0, 0, &centre, 0), 2001);
}

}  // namespace
