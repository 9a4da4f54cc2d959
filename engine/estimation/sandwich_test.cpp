// The sandwich about the centred regressors: a straight line on x near 1e6, whose exact
// sandwich is known in closed form (the slope's Sum s^2 (x - m)^2 / Sxx^2, the intercept's
// Sum s^2 (1/n - m (x - m) / Sxx)^2), robust and clustered, with any centre; and the test of an
// ill-conditioned matrix with the double-double pieces it rests on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/estimation/estimation.h"
#include "engine/numerics/numerics.h"

namespace {

// x = 1e6 - 1, 1e6 + 1 in turn, 16 of them: m = 1e6 and Sxx = 16, so that (X'X)^-1 is exact in
// double and the closed forms exact in long double.
constexpr int n = 16;
double xval(int i) { return 1e6 + (i % 2 ? -1 : 1); }
double score(int i) { return static_cast<double>((i * 7) % 5) - 1.5; }

std::vector<double> bread()
{
    const double m = 1e6, sxx = 16;
    return {1 / sxx, -m / sxx, -m / sxx, 1.0 / n + m * m / sxx};
}

struct exact_v {
    long double slope = 0, cons = 0;
};

// paired: observations i and i + 1 share a group
exact_v exact(bool paired)
{
    const long double m = 1e6L, sxx = 16;
    exact_v v;
    for (int i = 1; i <= n; i += paired ? 2 : 1) {
        long double ts = 0, tc = 0;
        for (int j = i; j < i + (paired ? 2 : 1); ++j) {
            const long double t = xval(j) - m;
            ts += score(j) * t / sxx;
            tc += score(j) * (1.0L / n - m * t / sxx);
        }
        v.slope += ts * ts;
        v.cons += tc * tc;
    }
    return v;
}

void expect_close(double got, long double want, double digits)
{
    EXPECT_LT(std::fabs(static_cast<long double>(got) - want) / want, std::pow(10.0, -digits)) << got << " " << static_cast<double>(want);
}

TEST(CentredSandwich, StraightLineFarFromZeroRobust)
{
    const std::vector<double> D = bread();
    const exact_v want = exact(false);
    // any centre gives the same variance: the means, a point beside them, zero (the raw frame)
    for (const double c : {1e6, 1e6 - 7.25, 0.0}) {
        centred_sandwich sw(2, D.data(), 2, c != 0, &c, n);
        EXPECT_TRUE(sw.exact());
        for (int i = 1; i <= n; ++i) {
            const double x[2] = {xval(i), 1};
            sw.add(x, score(i), 1);
        }
        double V[4];
        sw.result(1, V, 2);
        EXPECT_EQ(V[1], V[2]);
        // in double-double throughout, the raw frame too on a sample this small
        expect_close(V[0], want.slope, 15.5);
        expect_close(V[3], want.cons, 15.5);
    }
}

TEST(CentredSandwich, StraightLineFarFromZeroClustered)
{
    const std::vector<double> D = bread();
    const exact_v want = exact(true);
    const double c = 1e6 + 3;
    centred_sandwich sw(2, D.data(), 2, true, &c, n);
    for (int i = 1; i <= n; i += 2) {
        for (int j = i; j < i + 2; ++j) {
            const double x[2] = {xval(j), 1};
            sw.add_to_group(x, score(j));
        }
        sw.close_group();
    }
    double V[4];
    sw.result(1, V, 2);
    expect_close(V[0], want.slope, 15.5);
    expect_close(V[3], want.cons, 15.5);
    // a factor scales the meat
    double V2[4];
    sw.result(2.5, V2, 2);
    expect_close(V2[3], 2.5L * want.cons, 15.5);
}

TEST(CentredSandwich, DroppedCoefficientStaysZero)
{
    // the middle coefficient dropped: its row and column of D are zero, and of V exactly so
    const double D[9] = {2, 0, -1, 0, 0, 0, -1, 0, 3};
    const double c[2] = {5, 7};
    centred_sandwich sw(3, D, 3, true, c, 4);
    for (int i = 0; i < 4; ++i) {
        const double x[3] = {5.0 + i, 7.0 - i, 1};
        sw.add(x, 0.5 * i - 1, 1);
    }
    double V[9];
    sw.result(1, V, 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(V[3 + j], 0.0);
        EXPECT_EQ(V[j * 3 + 1], 0.0);
    }
    EXPECT_GT(V[0], 0);
}

TEST(DoubleDouble, ProductsAndDifferencesExact)
{
    ddouble a;
    a.add_prod(1 + 0x1p-30, 1 + 0x1p-30);   // 1 + 2^-29 + 2^-60
    EXPECT_EQ(a.hi, 1 + 0x1p-29);
    EXPECT_EQ(a.lo, 0x1p-60);
    const ddouble d = dd_of_diff(1e16, 1.5);   // 1e16 - 1.5 is not a double
    EXPECT_EQ(d.hi + d.lo, 1e16 - 1.5);
    EXPECT_EQ(static_cast<long double>(d.hi) + d.lo, 1e16L - 1.5L);
    const ddouble p = dd_mul(ddouble{1 + 0x1p-30, 0}, ddouble{1 - 0x1p-30, 0});   // 1 - 2^-60
    EXPECT_EQ(p.hi, 1.0);
    EXPECT_EQ(p.lo, -0x1p-60);
}

TEST(IllConditioned, ScaledFactorSpan)
{
    const double I[4] = {1, 0, 0, 1};
    EXPECT_FALSE(ill_conditioned(2, I, 2));
    const double mild[4] = {4, 0.9 * 2 * 3, 0.9 * 2 * 3, 9};   // correlation .9: factor 1 and .44
    EXPECT_FALSE(ill_conditioned(2, mild, 2));
    const double near[4] = {4, 0.999 * 2 * 3, 0.999 * 2 * 3, 9};   // .999: 1 and .045
    EXPECT_TRUE(ill_conditioned(2, near, 2));
    const double singular[4] = {1, 1, 1, 1};
    EXPECT_TRUE(ill_conditioned(2, singular, 2));
    // a dropped (zero) row is left out
    const double dropped[9] = {1, 0, 0.1, 0, 0, 0, 0.1, 0, 1};
    EXPECT_FALSE(ill_conditioned(3, dropped, 3));
}

}  // namespace
