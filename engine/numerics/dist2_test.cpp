// Edge values, identities and the bounded searches of the distribution functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/interp/interp.h"
#include "engine/numerics/numerics.h"

namespace {

constexpr double mis = 0x1p1023;
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

struct row { const char* what; double got; double want; };

TEST(Dist2, EdgeValues)
{
    const row rows[] = {
        {"chi2tail(3,0)", chi2tail2(0, 3), 1},
        {"chi2(3,0)", chi2cumm2(0, 3), 0},
        {"chi2(3,-1)", chi2cumm2(-1, 3), 0},
        {"chi2tail(3,-1)", chi2tail2(-1, 3), 1},
        {"chi2(1e-10,5)", chi2cumm2(5, 1e-10), mis},
        {"gammap(1e-10,5) is computed", gammap2(1e-10, 5) < mis ? 1.0 : 0.0, 1},
        {"gammap(2,0)", gammap2(2, 0), 0},
        {"gammaptail(2,0)", gammaptail2(2, 0), 1},
        {"gammap(2e17,1)", gammap2(2e17, 1), mis},
        {"gammap(1e17,1)", gammap2(1e17, 1), 0},
        {"ttail(5,0)", ttail2(0, 5), 0.5},
        {"tprob(5,0)", ttest2(0, 5), 1},
        {"ttail(0,1)", ttail2(1, 0), mis},
        {"ttail(5,.)", ttail2(mis, 5), mis},
        {"ttail(5,inf)", ttail2(inf, 5), mis},
        {"ttail(5,1e200)", ttail2(1e200, 5), 0},
        {"ttail(5,-1e200)", ttail2(-1e200, 5), 1},
        {"F(2,3,0)", fcumm2(0, 2, 3), 0},
        {"Ftail(2,3,0)", ftail2(0, 2, 3), 1},
        {"Ftail(2,3,1e300)", ftail2(1e300, 2, 3), 0},
        {"F(2,3,nan)", fcumm2(nan, 2, 3), mis},
        {"ibeta(2,3,0)", ibeta2(2, 3, 0), 0},
        {"ibeta(2,3,1)", ibeta2(2, 3, 1), 1},
        {"ibetatail(2,3,0)", ibetatail2(2, 3, 0), 1},
        {"ibetatail(2,3,1)", ibetatail2(2, 3, 1), 0},
        {"ibeta(0,1,.5)", ibeta2(0, 1, 0.5), mis},
        {"binomial(10,-1,.3)", biprobcumm2(10, -1, 0.3), 0},
        {"binomial(10,10,.3)", biprobcumm2(10, 10, 0.3), 1},
        {"binomialtail(10,0,.3)", biprob2(10, 0, 0.3), 1},
        {"binomialtail(10,11,.3)", biprob2(10, 11, 0.3), 0},
        {"binomial(10,3,1.2)", biprobcumm2(10, 3, 1.2), mis},
        {"binomialp(7,0,0)", binomialp(7, 0, 0), 1},
        {"binomialp(7,1,0)", binomialp(7, 1, 0), 0},
        {"binomialp(7,7,1)", binomialp(7, 7, 1), 1},
        {"binomialp(1000001,5,.5)", binomialp(1000001, 5, 0.5), mis},
        {"binomialp(0,0,.5)", binomialp(0, 0, 0.5), mis},
        {"binomialp(4,0,.5)", binomialp(4, 0, 0.5), 0.0625},
        {"binomialp(4,4,.5)", binomialp(4, 4, 0.5), 0.0625},
        {"poissontail(3,0)", poissontail(3, 0), 1},
        {"poissonp(1e8,k)", poissonp(1e8, 1e8) > 0 ? 1.0 : 0.0, 1},
        {"poissonp(1.00000001e8,k)", poissonp(1.00000001e8, 1e8), mis},
        {"poissonp(5,2e9)", poissonp(5, 2e9), mis},
        {"poisson(-1,2)", poisson(-1, 2), mis},
        {"nbinomial(2,3,1)", nbinomial(2, 3, 1), 1},
        {"nbinomialtail(2,0,.4)", nbinomialtail(2, 0, 0.4), 1},
        {"nbinomialtail(2,2,1)", nbinomialtail(2, 2, 1), 0},
        {"nbinomialp(2,0,1)", nbinomialp(2, 0, 1), 1},
        {"nbinomialp(2,3,1)", nbinomialp(2, 3, 1), 0},
        {"nbinomialp(1000001,3,.5)", nbinomialp(1000001, 3, 0.5), mis},
        {"invgammap(2,0)", invgammap2(2, 0), 0},
        {"invgammap(2,1)", invgammap2(2, 1), mis},
        {"invgammaptail(2,1)", invgammaptail2(2, 1), 0},
        {"invgammaptail(2,0)", invgammaptail2(2, 0), mis},
        {"invF(2,3,0)", invfcumm2(2, 3, 0), 0},
        {"invFtail(2,3,1)", invftail2(2, 3, 1), 0},
        {"invttail(5,.5)", invttail2(0.5, 5), 0},
        {"invt(5,0)", invttest2(0, 5), 0},
        {"invibeta(2,3,0)", invibeta2(2, 3, 0), 0},
        {"invibeta(2,3,1)", invibeta2(2, 3, 1), 1},
        {"invibetatail(2,3,0)", invibetatail2(2, 3, 0), 1},
        {"invibetatail(2,3,1)", invibetatail2(2, 3, 1), 0},
        {"invbinomialtail(5,0,.3)", invbiprobtail2(5, 0, 0.3), mis},
        {"invbinomial(5,5,.3) v10", invbiprobcumm2(5, 5, 0.3), mis},
        {"invbinomial(5,5,.7) v9", invbiprob2(5, 5, 0.7), 1},
        {"invbinomial(5,0,.3) v9", invbiprob2(5, 0, 0.3), 0},
        {"invpoissontail(0,.3)", invpoissontail(0, 0.3), mis},
        {"invnbinomialtail(2,0,.3)", invnbinomialtail(2, 0, 0.3), mis},
    };
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
}

TEST(Dist2, ClosedFormInverses)
{
    EXPECT_DOUBLE_EQ(invbiprobtail2(5, 5, 0.3), std::pow(0.3, 1.0 / 5));
    EXPECT_DOUBLE_EQ(invbiprobcumm2(5, 0, 0.3), 1 - std::pow(0.3, 1.0 / 5));
    EXPECT_DOUBLE_EQ(invnbinomial(2.5, 0, 0.3), std::pow(0.3, 1 / 2.5));
    EXPECT_DOUBLE_EQ(poissonp(3, 0), std::exp(-3.0));
}

TEST(Dist2, CountsAreFloored)
{
    EXPECT_EQ(biprobcumm2(10, std::floor(3.7), 0.4), biprobcumm2(10, 3, 0.4));
    EXPECT_EQ(poisson(2.5, 3.9), poisson(2.5, 3));
    EXPECT_EQ(binomialp(10.9, 3.2, 0.4), binomialp(10, 3, 0.4));
    EXPECT_EQ(nbinomial(2, 4.99, 0.3), nbinomial(2, 4, 0.3));
}

TEST(Dist2, TailsAreComplementsAndSymmetric)
{
    struct { double t, df; } ts[] = {{0.3, 2}, {1.7, 5}, {4, 30}, {0.01, 1000}};
    for (auto c : ts) {
        // ttail(-t) is w/2 + w1 of the same kernel call whose w/2 is ttail(t)
        EXPECT_NEAR(ttail2(c.t, c.df) + ttail2(-c.t, c.df), 1, 1e-15);
        EXPECT_NEAR(ttest2(c.t, c.df), 2 * ttail2(c.t, c.df), 1e-16);
    }
    EXPECT_NEAR(ftail2(2.5, 3, 7) + fcumm2(2.5, 3, 7), 1, 2e-16);
    EXPECT_NEAR(gammap2(3.5, 2) + gammaptail2(3.5, 2), 1, 2e-16);
    EXPECT_NEAR(ibeta2(2.5, 7, 0.3) + ibetatail2(2.5, 7, 0.3), 1, 2e-16);
    EXPECT_NEAR(biprob2(20, 7, 0.3) + biprobcumm2(20, 6, 0.3), 1, 1e-15);
}

TEST(Dist2, InversesRoundTrip)
{
    EXPECT_EQ(invttail2(0.75, 7), -invttail2(0.25, 7));
    const double ps[] = {1e-12, 0.001, 0.025, 0.3, 0.5, 0.8, 0.975, 0.999999};
    for (double p : ps) {
        EXPECT_NEAR(gammap2(2.5, invgammap2(2.5, p)), p, 1e-12 * p) << p;
        EXPECT_NEAR(gammaptail2(40, invgammaptail2(40, p)), p, 1e-12 * p) << p;
        EXPECT_NEAR(ttail2(invttail2(p, 4), 4), p, 1e-12 * p) << p;
        EXPECT_NEAR(ftail2(invftail2(3, 11, p), 3, 11), p, 1e-12 * p) << p;
        EXPECT_NEAR(fcumm2(invfcumm2(3, 11, p), 3, 11), p, 1e-12 * p) << p;
        EXPECT_NEAR(ibeta2(0.7, 3, invibeta2(0.7, 3, p)), p, 1e-12 * p) << p;
        // a root near 1 is found to 1e-15 in x, not in 1 - x
        EXPECT_NEAR(ibetatail2(0.7, 3, invibetatail2(0.7, 3, p)), p, 1e-10 * p) << p;
        EXPECT_NEAR(chi2tail2(invchi2tail2(3, p), 3), p, 1e-12 * p) << p;
    }
    // two-sided critical value: P(|T| <= t) = .95
    EXPECT_NEAR(ttest2(invttest2(0.95, 10), 10), 0.05, 1e-14);
}

TEST(Dist2, MissingInMissingOut)
{
    const double m = mis, z = 0x1.001p1023;  // . and .a
    double (*two[])(double, double) = {gammap2, gammaptail2, chi2cumm2, chi2tail2, poisson,
                                       poissontail, poissonp, ttest2, ttail2, invgammap2,
                                       invgammaptail2, invchi2cumm2, invchi2tail2, invpoisson,
                                       invpoissontail, invttest2, invttail2};
    // a NaN, which fails every comparison, as well
    for (auto f : two) {
        EXPECT_EQ(f(m, 0.3), mis);
        EXPECT_EQ(f(0.3, z), mis);
        EXPECT_EQ(f(nan, 0.3), mis);
        EXPECT_EQ(f(0.3, nan), mis);
    }
    double (*three[])(double, double, double) = {
        fcumm2, ftail2, ibeta2, ibetatail2, biprob2, biprobcumm2, binomialp, nbinomial,
        nbinomialtail, nbinomialp, invfcumm2, invftail2, invibeta2, invibetatail2,
        invbiprobtail2, invbiprobcumm2, invbiprob2, invnbinomial, invnbinomialtail};
    for (auto f : three) {
        EXPECT_EQ(f(m, 2, 0.3), mis);
        EXPECT_EQ(f(5, 2, z), mis);
        EXPECT_EQ(f(nan, 2, 0.3), mis);
        EXPECT_EQ(f(5, nan, 0.3), mis);
        EXPECT_EQ(f(5, 2, nan), mis);
    }
}

// A Break during a search: the inverse gives up at the next poll and leaves the flag set.
TEST(Dist2, BreakStopsSearch)
{
    int saved_rate = poll_rate;
    poll_rate = 1;
    stopflag = 1;
    EXPECT_EQ(invttail2(0.01, 5), mis);
    EXPECT_EQ(invgammap2(3, 0.2), mis);
    EXPECT_EQ(invibeta2(2, 3, 0.2), mis);
    EXPECT_NE(stopflag, 0);
    stopflag = 0;
    poll_rate = saved_rate;
    EXPECT_NE(invttail2(0.01, 5), mis);
}

// Targets that the bracket cannot reach end with missing instead of looping.
TEST(Dist2, SearchesTerminate)
{
    // the root lies beyond the gamma search's cap of 1e17
    EXPECT_EQ(invgammaptail2(1e17, 1e-300), mis);
    // a root below the smallest double: bisection ends at the better end, 0
    double r = invgammap2(1e-10, 0.1);
    EXPECT_TRUE(r == 0 || r == mis) << r;
    // F roots far out: doubling runs into overflow and gives up
    EXPECT_EQ(invftail2(1e-9, 1e-9, 1e-300), invftail2(1e-9, 1e-9, 1e-300));
}

}  // namespace
