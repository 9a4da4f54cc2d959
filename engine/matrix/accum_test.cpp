// buildrc's covariance and correlation matrices against numpy's, a constant variable's
// missing correlations, buildmtx's refusal of a sample too small, and rowsums against the same
// sums taken one row after another.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

// rowsums over a block against one row added after another, to the bit: widths about the
// vector's four and the kernel's 32 columns, offsets into the row, a single row, none, and rows
// holding the missing-value code, zeros of both signs and values whose sums lose digits.
TEST(RowSums, BlockEqualsOneRowAfterAnother)
{
    struct shape { int n, kp, c, w; };
    const shape cases[] = {{0, 4, 0, 3}, {1, 4, 0, 4}, {7, 8, 3, 5}, {256, 12, 0, 11},
                           {255, 36, 1, 33}, {300, 68, 0, 65}, {3, 4, 2, 1}, {256, 40, 7, 32}};
    for (const shape& sh : cases) {
        std::vector<double> rows(static_cast<size_t>(sh.n) * sh.kp + 4), a(sh.n);
        for (size_t i = 0; i < rows.size(); ++i) {
            const double v = std::sin(0.37 * static_cast<double>(i)) * std::pow(10.0, static_cast<double>(i % 13) - 6);
            rows[i] = i % 17 == 0 ? misval : i % 23 == 0 ? -0.0 : v;
        }
        for (int r = 0; r < sh.n; ++r) a[r] = r % 5 == 0 ? 0.0 : 1.0 / (r + 3.0) - 0.1;
        std::vector<double> H(sh.c + sh.w + 2), want;
        for (size_t t = 0; t < H.size(); ++t) H[t] = 0.5 * static_cast<double>(t) - 1.25;
        want = H;
        for (int r = 0; r < sh.n; ++r)
            for (int t = 0; t < sh.w; ++t) {
                volatile double term = a[r] * rows[static_cast<size_t>(r) * sh.kp + sh.c + t];
                want[sh.c + t] += term;
            }
        rowsums(a.data(), rows.data(), sh.kp, sh.n, sh.c, sh.w, H.data());
        EXPECT_EQ(std::memcmp(H.data(), want.data(), H.size() * sizeof(double)), 0)
            << "n " << sh.n << " c " << sh.c << " w " << sh.w;
    }
}

}  // namespace
