// The incomplete beta and gamma ratio kernels: error codes, boundary values, constants.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/numerics/ratio_kernels.h"

namespace {

struct beta_out { double w, w1; int ierr; };
beta_out beta(double a, double b, double x, double y)
{
    beta_out o;
    bratio(&a, &b, &x, &y, &o.w, &o.w1, &o.ierr);
    return o;
}

TEST(Bratio, ErrorCodes)
{
    struct { double a, b, x, y; int ierr; } cases[] = {
        {-1, 2, 0.3, 0.7, 1}, {2, -1, 0.3, 0.7, 1}, {0, 0, 0.3, 0.7, 2},
        {2, 3, -0.1, 1.1, 3}, {2, 3, 1.1, -0.1, 3}, {2, 3, 0.3, 1.2, 4},
        {2, 3, 0.3, 0.69, 5}, {0, 3, 0, 1, 6},      {2, 0, 1, 0, 7},
    };
    for (auto& c : cases) {
        beta_out o = beta(c.a, c.b, c.x, c.y);
        EXPECT_EQ(o.ierr, c.ierr) << c.a << " " << c.b << " " << c.x << " " << c.y;
        EXPECT_EQ(o.w, 0);
        EXPECT_EQ(o.w1, 0);
    }
}

TEST(Bratio, Boundaries)
{
    beta_out o = beta(2, 3, 0, 1);
    EXPECT_EQ(o.w, 0); EXPECT_EQ(o.w1, 1); EXPECT_EQ(o.ierr, 0);
    o = beta(2, 3, 1, 0);
    EXPECT_EQ(o.w, 1); EXPECT_EQ(o.w1, 0);
    o = beta(0, 3, 0.4, 0.6);
    EXPECT_EQ(o.w, 1); EXPECT_EQ(o.w1, 0);
    o = beta(1e-20, 1e-20, 0.4, 0.6);
    EXPECT_EQ(o.w, 0.5); EXPECT_EQ(o.w1, 0.5);
    // closed forms: I_x(1,1) = x and I_x(a,1) = x^a
    o = beta(1, 1, 0.3, 0.7);
    EXPECT_NEAR(o.w, 0.3, 1e-16);
    o = beta(2.5, 1, 0.3, 0.7);
    EXPECT_NEAR(o.w, std::pow(0.3, 2.5), 1e-15 * o.w);
}

TEST(Gratio, HalfIsTheErrorFunction)
{
    const double xs[] = {0.01, 0.2, 0.25, 1, 4, 30};
    for (double x : xs) {
        double a = 0.5, xx = x, p, q;
        int ind = 0;
        gratio(&a, &xx, &p, &q, &ind);
        EXPECT_NEAR(p, std::erf(std::sqrt(x)), 1e-15) << x;
        EXPECT_NEAR(q, std::erfc(std::sqrt(x)), 1e-14 * std::erfc(std::sqrt(x))) << x;
    }
}

TEST(Gratio, RejectedInput)
{
    double p = 0, q = 7;
    int ind = 0;
    double a = -1, x = 2;
    gratio(&a, &x, &p, &q, &ind);
    EXPECT_EQ(p, 2);
    a = 0; x = 0;
    gratio(&a, &x, &p, &q, &ind);
    EXPECT_EQ(p, 2);
    // a tiny a with a subnormal x: computed as its neighbours, not rejected
    a = 1e-10; x = 1e-310;
    gratio(&a, &x, &p, &q, &ind);
    EXPECT_GT(p, 0.9);
    EXPECT_LT(p, 1);
}

TEST(Kernels, MachineConstants)
{
    int i1 = 1, i2 = 2, i3 = 3, l0 = 0, l1 = 1;
    EXPECT_EQ(spmpar(&i1), DBL_EPSILON);
    EXPECT_EQ(spmpar(&i2), DBL_MIN);
    EXPECT_EQ(spmpar(&i3), DBL_MAX);
    EXPECT_NEAR(exparg(&l0), 709.7756, 1e-4);
    EXPECT_NEAR(exparg(&l1), -708.3893, 1e-4);
}

TEST(Kernels, SupportFunctions)
{
    // digamma at 1 is minus Euler's constant; psi(x+1) = psi(x) + 1/x
    double one = 1, x = 2.75, x1 = 3.75, neg = -2.5, neg1 = -1.5;
    EXPECT_NEAR(psi(&one), -0.57721566490153286, 1e-15);
    EXPECT_NEAR(psi(&x1), psi(&x) + 1 / x, 1e-14);
    EXPECT_NEAR(psi(&neg1), psi(&neg) + 1 / neg, 1e-13);
    double zero = 0;
    EXPECT_EQ(psi(&zero), 0);
    for (double v : {-3.0, -0.3, 0.2, 0.5, 1.0, 2.0, 5.0, 7.0}) {
        double t = v;
        EXPECT_NEAR(erf1(&t), std::erf(v), 4e-16) << v;
        int k0 = 0;
        EXPECT_NEAR(erfc1(&k0, &t), std::erfc(v), 1e-14 * std::erfc(v)) << v;
    }
    for (double v : {-0.5, -0.1, 0.3, 1.0, 1.5}) {
        double t = v;
        EXPECT_NEAR(gam1(&t), 1 / std::tgamma(v + 1) - 1, 1e-15) << v;
    }
    for (double v : {0.01, 0.7, 1.8, 5.5, 30.0}) {
        double t = v;
        EXPECT_NEAR(gamln(&t), std::lgamma(v), 1e-14 * std::fabs(std::lgamma(v)) + 1e-15) << v;
        EXPECT_NEAR(Xgamm(&t), std::tgamma(v), 1e-13 * std::tgamma(v)) << v;
    }
}

}  // namespace
