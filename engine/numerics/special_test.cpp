// Edge cases of the first-generation, noncentral, hypergeometric, bivariate normal and
// Bessel-polynomial functions: domains, exact values at the ends, missing in and out, Break
// during the searches, and searches that cannot meet their tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/base/poll.h"
#include "engine/numerics/numerics.h"

namespace {

constexpr double mis = 0x1p1023;
const double pi = std::acos(-1.0);
double Phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

struct point {
    const char* what;
    double got;
    double want;   // mis: must be missing
    double tol;    // absolute; 0 for exact
};

void check(const std::vector<point>& rows)
{
    for (const auto& r : rows) {
        if (r.want == mis || r.tol == 0)
            EXPECT_EQ(r.got, r.want) << r.what;
        else
            EXPECT_NEAR(r.got, r.want, r.tol) << r.what;
    }
}

TEST(GammaFirstGeneration, EdgeCases)
{
    check({
        {"gammap(1,x)", gammap(1, 0.7), -std::expm1(-0.7), 1e-15},
        {"gammaptail(1,x)", gammaptail(1, 0.7), std::exp(-0.7), 1e-15},
        {"gammap(1,x) by the fraction", gammap(1, 30), 1 - std::exp(-30.0), 1e-15},
        {"gammaptail(1,x) by the fraction", gammaptail(1, 30), std::exp(-30.0), 1e-26},
        {"gammap(a,0)", gammap(2.5, 0), 0, 0},
        {"gammap(0,x)", gammap(0, 1), mis, 0},
        {"gammap(-1,x)", gammap(-1, 1), mis, 0},
        {"gammap(2e13,2e13) by Wilson-Hilferty", gammap(2e13, 2e13), 0.5, 1e-6},
        {"gammap_dxdx(2e13,2e13)", gammap_dxdx(2e13, 2e13), mis, 0},
        {"chi2tail(-1,3)", chi2tail(-1, 3), 1, 0},
        {"chi2cumm(-1,3)", chi2cumm(-1, 3), 0, 0},
        {"chi2tail(5,0)", chi2tail(5, 0), mis, 0},
        {"gammap_dx(1,0)", gammap_dx(1, 0), mis, 0},
        {"gammap_dx(2,0)", gammap_dx(2, 0), 0, 0},
        {"gammap_dx(a,-1)", gammap_dx(3, -1), 0, 0},
        {"gammap_da(5e-8,1)", gammap_da(5e-8, 1), mis, 0},
        {"gammap_dx(2,3) is the density", gammap_dx(2, 3), 3 * std::exp(-3.0), 1e-15},
        {"digamma(1)", digamma(1), -0.5772156649015329, 1e-16},
        {"digamma(0)", digamma(0), mis, 0},
        {"digamma(-2)", digamma(-2), mis, 0},
        {"trigamma(1e-160)", trigamma(1e-160), mis, 0},
        {"trigamma(1)", trigamma(1), 1.644934066848, 1e-12},
        {"gammaden(1,2,0,0)", gammaden(1, 2, 0, 0), 0.5, 0},
        {"gammaden(.5,1,0,0)", gammaden(0.5, 1, 0, 0), mis, 0},
        {"gammaden(2,1,3,2)", gammaden(2, 1, 3, 2), 0, 0},
        {"invgammap(a,0)", invgammap(2, 0), 0, 0},
        {"invgammap(a,1)", invgammap(2, 1), mis, 0},
        {"invgammaptail(a,1)", invgammaptail(2, 1), 0, 0},
        {"invgammaptail(a,0)", invgammaptail(2, 0), mis, 0},
        {"invchi outside its df range", invchi(1e-10, 0.5), mis, 0},
    });
    EXPECT_NE(gammap_dx(5e-8, 1), mis);
}

TEST(BetaFirstGeneration, EdgeCases)
{
    check({
        {"ibeta(1,1,x)", ibeta(1, 1, 0.37), 0.37, 1e-15},
        {"ibeta(2,3,0)", ibeta(2, 3, 0), 0, 0},
        {"ibeta(2,3,1)", ibeta(2, 3, 1), 1, 0},
        {"ibeta(0,1,.5)", ibeta(0, 1, 0.5), mis, 0},
        {"ibeta(inf,1,.5)", ibeta(HUGE_VAL, 1, 0.5), mis, 0},
        {"ibeta(1,1,nan)", ibeta(1, 1, std::nan("")), mis, 0},
        {"ttail(0,5)", ttail(0, 5), 0.5, 0},
        {"ttail(2,0)", ttail(2, 0), mis, 0},
        {"ftail(-1,2,3)", ftail(-1, 2, 3), 1, 0},
        {"fcumm(-1,2,3)", fcumm(-1, 2, 3), 0, 0},
        {"biprob(10,0,.3)", biprob(10, 0, 0.3), 1, 0},
        {"biprob(10,11,.3)", biprob(10, 11, 0.3), 0, 0},
        {"biprob(10,3,1.2)", biprob(10, 3, 1.2), mis, 0},
        {"invbiprob(10,0,.3)", invbiprob(10, 0, 0.3), 0, 0},
        {"invbiprob(10,10,.3)", invbiprob(10, 10, 0.3), std::pow(0.3, 0.1), 1e-15},
        {"invbiprob(10,10,.7)", invbiprob(10, 10, 0.7), 1, 0},
        {"invbiprob(10,0,.7)", invbiprob(10, 0, 0.7), 1 - std::pow(0.3, 0.1), 1e-15},
        {"invftail(df1,df2,1)", invftail(3, 8, 1), 0, 0},
        {"invfcumm(df1,df2,1)", invfcumm(3, 8, 1), mis, 0},
        {"invttail(.5,df)", invttail(0.5, 7), 0, 0},
        {"invfcumm(.,5,.5)", invfcumm(mis, 5, 0.5), mis, 0},
        {"fden(2,df2,0)", fden(2, 7, 0), 1, 1e-15},
        {"fden(1,5,0)", fden(1, 5, 0), mis, 0},
        {"betaden(1,3,0)", betaden(1, 3, 0), 3, 1e-14},
        {"betaden(2,.5,1)", betaden(2, 0.5, 1), mis, 0},
        {"tden(1,0)", tden(1, 0), 1 / pi, 1e-16},
    });
    // the tails of one kernel call: ttail(t) + ttail(-t) = 1, the inverses back to their points
    EXPECT_NEAR(ttail(1.7, 6) + ttail(-1.7, 6), 1, 1e-15);
    EXPECT_NEAR(ftail(2.2, 3, 9) + fcumm(2.2, 3, 9), 1, 1e-14);
    EXPECT_NEAR(ttail(invttail(0.03, 9), 9), 0.03, 1e-12);
    EXPECT_NEAR(invttail(0.97, 9), -invttail(0.03, 9), 1e-9);
}

TEST(Noncentral, EdgeCases)
{
    check({
        {"nchi(4,0,x)", nchi(4, 0, 3), chi2cumm2(3, 4), 0},
        {"nchi(2.5,1,3)", nchi(2.5, 1, 3), mis, 0},
        {"nchi(201,1,3)", nchi(201, 1, 3), mis, 0},
        {"nchi(4,1001,3)", nchi(4, 1001, 3), mis, 0},
        {"nchi(4,1,0)", nchi(4, 1, 0), 0, 0},
        {"nchi(4,1,2000)", nchi(4, 1, 2000), 1, 0},
        {"nchi(3.000001,1,3)", nchi(3.000001, 1, 3), nchi(3, 1, 3), 0},
        {"invnchi2(df,lambda,0)", invnchi2(4, 2, 0), 0, 0},
        {"invnchi2(df,0,p)", invnchi2(4, 0, 0.3), invchi2cumm2(4, 0.3), 0},
        {"invnchi2(df,lambda,1)", invnchi2(4, 2, 1), mis, 0},
        {"npnchi at the central probability", npnchi(4, 3, chi2cumm2(3, 4)), 0, 0},
        {"npnchi2 at the central probability", npnchi2(4, 3, chi2cumm2(3, 4)), 0, 0},
        {"npnchi above the central probability", npnchi(4, 3, chi2cumm2(3, 4) + 0.01), mis, 0},
        {"npnchi below lambda 1000's", npnchi(4, 3, 1e-300), mis, 0},
        {"nibeta(a,b,0,x)", nibeta(2, 3, 0, 0.4), ibeta2(2, 3, 0.4), 0},
        {"nibeta(a,b,lambda,1)", nibeta(2, 3, 5, 1), 1, 0},
        {"nFtail(df1,df2,lambda,0)", nftail(3, 8, 2, 0), 1, 0},
        {"nbetaden at 1 with b < 1", nbetaden(2, 0.5, 3, 1), 0, 0},
        {"nFden(.,.,.,-1)", nfden(3, 8, 2, -1), 0, 0},
        {"invnibeta(a,b,lambda,0)", invnibeta2(2, 3, 4, 0), 0, 0},
        {"invnibeta(a,b,lambda,1)", invnibeta2(2, 3, 4, 1), 1, 0},
        {"_invnibeta_old(a,b,lambda,0)", invnibeta(2, 3, 4, 0), mis, 0},
        {"nibeta lambda above 1000", nibeta(2, 3, 1000.5, 0.4), mis, 0},
    });
    // back through the forward functions
    EXPECT_NEAR(nchi(4, 2, invnchi2(4, 2, 0.3)), 0.3, 1e-9);
    EXPECT_NEAR(nchi(4, npnchi2(4, 5, 0.3), 5), 0.3, 1e-6);
    EXPECT_NEAR(nftail(3, 8, 2, invnftail2(3, 8, 2, 0.2)), 0.2, 1e-9);
    EXPECT_NEAR(nibeta(2, 3, 4, invnibeta2(2, 3, 4, 0.6)), 0.6, 1e-9);
}

// The older searches stop only on the value: where nchi jumps across the target (it is
// exactly 1 beyond x = 1418) the tolerance is never met, and the search must give up.
TEST(Noncentral, OlderSearchesTerminate)
{
    double below = nchi(200, 1000, 1417.9);
    ASSERT_LT(below, 0.9999 - 1e-5);
    ASSERT_EQ(nchi(200, 1000, 1418.1), 1);
    EXPECT_EQ(invnchi(200, 1000, 0.9999), mis);
    EXPECT_NE(invnchi2(200, 1000, 0.9999), mis);   // the current search ends on the better end
}

TEST(Hypergeometric, EdgeCases)
{
    check({
        {"hypergeometricp(10,3,4,0)", hypergeometricp(10, 3, 4, 0), 1.0 / 6, 1e-16},
        {"hypergeometricp(10,0,4,0)", hypergeometricp(10, 0, 4, 0), mis, 0},
        {"hypergeometricp(10,3,10,3)", hypergeometricp(10, 3, 10, 3), mis, 0},
        {"hypergeometricp(10,3,4,4)", hypergeometricp(10, 3, 4, 4), mis, 0},
        {"hypergeometric(10,3,4,3)", hypergeometric(10, 3, 4, 3), 1, 0},
        {"hypergeometric(100001,3,4,1)", hypergeometric(100001, 3, 4, 1), mis, 0},
        {"hypergeometric floors", hypergeometric(10.9, 3.5, 4.2, 1.99), hypergeometric(10, 3, 4, 1), 0},
        {"hypergeometricp floors", hypergeometricp(10.9, 3.5, 4.2, 1.99), hypergeometricp(10, 3, 4, 1), 0},
        {"E1overkHyp(N,K,N)", E1overkHyp(12, 5, 12), 0.2, 0},
        {"E1overkHyp(5,2.5,3)", E1overkHyp(5, 2.5, 3), mis, 0},
        {"E1overkBin(10,10,4)", E1overkBin(10, 10, 4), 0.25, 0},
        {"E1overkBin(10,3,1)", E1overkBin(10, 3, 1), 1, 0},
        {"_hyp2f1(0)", hyp2f1(0), 1, 0},
        {"_hyp2f1(1.5)", hyp2f1(1.5), mis, 0},
        {"_hyp2f1(1)", hyp2f1(1), std::tgamma(5.0 / 3) * std::tgamma(2.0 / 3) / std::tgamma(4.0 / 3), 1e-14},
    });
    // both tails agree however the problem is reduced: P(X <= k) + P(X >= k+1) = 1
    for (double k = 0; k <= 20; k++) {
        double up = 1 - hypergeometric(100, 30, 20, k);
        double sum = 0;
        for (double j = k + 1; j <= 20; j++) sum += hypergeometricp(100, 30, 20, j);
        EXPECT_NEAR(up, sum, 1e-14) << k;
        EXPECT_NEAR(hypergeometric(100, 30, 20, k), hypergeometric(100, 20, 30, k), 1e-15) << k;
    }
}

TEST(Binormal, EdgeCases)
{
    check({
        {"binorm(0,0,0)", binorm(0, 0, 0), 0.25, 1e-16},
        {"binorm(h,k,1)", binorm(0.3, -0.4, 1), Phi(-0.4), 1e-16},
        {"binorm(1,-1,-1)", binorm(1, -1, -1), 0, 0},
        {"binorm(1,.5,-1)", binorm(1, 0.5, -1), Phi(1) + Phi(0.5) - 1, 1e-16},
        {"binorm(9,.3,.5)", binorm(9, 0.3, 0.5), Phi(0.3), 1e-16},
        {"binorm(-9,.3,.5)", binorm(-9, 0.3, 0.5), 0, 0},
        {"binorm(0,0,1.1)", binorm(0, 0, 1.1), mis, 0},
        {"binorm(0,0,.5)", binorm(0, 0, 0.5), 1.0 / 3, 1e-15},
        {"_lnbk(x,1)", lnbessk(2.5, 1), 0, 0},
        {"_lnbk(.5,3)", lnbessk(0.5, 3), std::log(3.25), 1e-15},
        {"_lnbk(x,65537)", lnbessk(0.5, 65537), mis, 0},
        {"_lnbk(-1,3)", lnbessk(-1, 3), mis, 0},
        {"_tribk(x,2)", tribessk(0.7, 2), -1 / (1.7 * 1.7), 1e-15},
        {"_dibk(x,2)", dibessk(0.7, 2), 1 / 1.7, 1e-15},
    });
    // symmetric in its limits, and the limits' roles fit the normal margins
    EXPECT_NEAR(binorm(0.4, -1.2, 0.3), binorm(-1.2, 0.4, 0.3), 1e-15);
    EXPECT_NEAR(binorm(0.4, -1.2, 0.3) + binorm(0.4, 1.2, -0.3), Phi(0.4), 1e-15);
}

// Every function answers a missing argument, and a NaN (which fails every comparison and
// so every domain test), in any position, with missing.
TEST(Special, MissingInMissingOut)
{
    using fn = std::function<double(const double*)>;
    struct row { const char* name; int n; fn f; double ok[4]; };
    const row rows[] = {
        {"digamma", 1, [](const double* a) { return digamma(a[0]); }, {1.5}},
        {"trigamma", 1, [](const double* a) { return trigamma(a[0]); }, {1.5}},
        {"hyp2f1", 1, [](const double* a) { return hyp2f1(a[0]); }, {0.5}},
        {"gammap", 2, [](const double* a) { return gammap(a[0], a[1]); }, {2, 1}},
        {"gammaptail", 2, [](const double* a) { return gammaptail(a[0], a[1]); }, {2, 1}},
        {"gammap_da", 2, [](const double* a) { return gammap_da(a[0], a[1]); }, {2, 1}},
        {"gammap_dada", 2, [](const double* a) { return gammap_dada(a[0], a[1]); }, {2, 1}},
        {"chi2cumm", 2, [](const double* a) { return chi2cumm(a[0], a[1]); }, {2, 1}},
        {"invgammap", 2, [](const double* a) { return invgammap(a[0], a[1]); }, {2, 0.3}},
        {"invchi2tail", 2, [](const double* a) { return invchi2tail(a[0], a[1]); }, {2, 0.3}},
        {"invchi", 2, [](const double* a) { return invchi(a[0], a[1]); }, {2, 0.3}},
        {"ttail", 2, [](const double* a) { return ttail(a[0], a[1]); }, {1, 3}},
        {"invttail", 2, [](const double* a) { return invttail(a[0], a[1]); }, {0.2, 3}},
        {"tden", 2, [](const double* a) { return tden(a[0], a[1]); }, {3, 1}},
        {"lnbessk", 2, [](const double* a) { return lnbessk(a[0], a[1]); }, {1, 4}},
        {"tribessk", 2, [](const double* a) { return tribessk(a[0], a[1]); }, {1, 4}},
        {"ibeta", 3, [](const double* a) { return ibeta(a[0], a[1], a[2]); }, {2, 3, 0.4}},
        {"ftail", 3, [](const double* a) { return ftail(a[0], a[1], a[2]); }, {1, 3, 8}},
        {"fcumm", 3, [](const double* a) { return fcumm(a[0], a[1], a[2]); }, {1, 3, 8}},
        {"biprob", 3, [](const double* a) { return biprob(a[0], a[1], a[2]); }, {10, 3, 0.4}},
        {"invbiprob", 3, [](const double* a) { return invbiprob(a[0], a[1], a[2]); }, {10, 3, 0.4}},
        {"invibeta", 3, [](const double* a) { return invibeta(a[0], a[1], a[2]); }, {2, 3, 0.4}},
        {"invftail", 3, [](const double* a) { return invftail(a[0], a[1], a[2]); }, {3, 8, 0.4}},
        {"fden", 3, [](const double* a) { return fden(a[0], a[1], a[2]); }, {3, 8, 0.4}},
        {"betaden", 3, [](const double* a) { return betaden(a[0], a[1], a[2]); }, {2, 3, 0.4}},
        {"nchi", 3, [](const double* a) { return nchi(a[0], a[1], a[2]); }, {4, 2, 3}},
        {"invnchi", 3, [](const double* a) { return invnchi(a[0], a[1], a[2]); }, {4, 2, 0.3}},
        {"invnchi2", 3, [](const double* a) { return invnchi2(a[0], a[1], a[2]); }, {4, 2, 0.3}},
        {"npnchi", 3, [](const double* a) { return npnchi(a[0], a[1], a[2]); }, {4, 5, 0.3}},
        {"npnchi2", 3, [](const double* a) { return npnchi2(a[0], a[1], a[2]); }, {4, 5, 0.3}},
        {"E1overkHyp", 3, [](const double* a) { return E1overkHyp(a[0], a[1], a[2]); }, {20, 5, 8}},
        {"E1overkBin", 3, [](const double* a) { return E1overkBin(a[0], a[1], a[2]); }, {20, 5, 8}},
        {"binorm", 3, [](const double* a) { return binorm(a[0], a[1], a[2]); }, {0.2, 0.3, 0.4}},
        {"gammaden", 4, [](const double* a) { return gammaden(a[0], a[1], a[2], a[3]); }, {2, 1, 0, 1}},
        {"nibeta", 4, [](const double* a) { return nibeta(a[0], a[1], a[2], a[3]); }, {2, 3, 4, 0.5}},
        {"nbetaden", 4, [](const double* a) { return nbetaden(a[0], a[1], a[2], a[3]); }, {2, 3, 4, 0.5}},
        {"nftail", 4, [](const double* a) { return nftail(a[0], a[1], a[2], a[3]); }, {3, 8, 2, 1}},
        {"nfden", 4, [](const double* a) { return nfden(a[0], a[1], a[2], a[3]); }, {3, 8, 2, 1}},
        {"invnibeta", 4, [](const double* a) { return invnibeta(a[0], a[1], a[2], a[3]); }, {2, 3, 4, 0.5}},
        {"invnibeta2", 4, [](const double* a) { return invnibeta2(a[0], a[1], a[2], a[3]); }, {2, 3, 4, 0.5}},
        {"invnftail", 4, [](const double* a) { return invnftail(a[0], a[1], a[2], a[3]); }, {3, 8, 2, 0.4}},
        {"invnftail2", 4, [](const double* a) { return invnftail2(a[0], a[1], a[2], a[3]); }, {3, 8, 2, 0.4}},
        {"hypergeometricp", 4, [](const double* a) { return hypergeometricp(a[0], a[1], a[2], a[3]); }, {10, 3, 4, 1}},
        {"hypergeometric", 4, [](const double* a) { return hypergeometric(a[0], a[1], a[2], a[3]); }, {10, 3, 4, 1}},
    };
    for (const auto& r : rows) {
        ASSERT_NE(r.f(r.ok), mis) << r.name;
        for (int i = 0; i < r.n; i++) {
            double a[4] = {r.ok[0], r.ok[1], r.ok[2], r.ok[3]};
            a[i] = mis;
            EXPECT_EQ(r.f(a), mis) << r.name << " argument " << i + 1;
            a[i] = std::nan("");
            EXPECT_EQ(r.f(a), mis) << r.name << " NaN argument " << i + 1;
        }
    }
}

// A Break during a search or a polled sum: missing at once, the flag left set for the caller.
TEST(Special, BreakStopsSearchesAndSums)
{
    int saved_rate = poll_rate;
    poll_rate = 1;
    stopflag = 1;
    const std::vector<std::pair<const char*, std::function<double()>>> calls = {
        {"invchi2cumm", [] { return invchi2cumm(3, 0.3); }},
        {"invgammaptail", [] { return invgammaptail(3, 0.3); }},
        {"invibeta", [] { return invibeta(2, 3, 0.3); }},
        {"invfcumm", [] { return invfcumm(2, 3, 0.3); }},
        {"invftail", [] { return invftail(2, 3, 0.3); }},
        {"invnchi", [] { return invnchi(4, 2, 0.3); }},
        {"invnchi2", [] { return invnchi2(4, 2, 0.3); }},
        {"npnchi", [] { return npnchi(4, 5, 0.3); }},
        {"npnchi2", [] { return npnchi2(4, 5, 0.3); }},
        {"invnftail", [] { return invnftail(3, 8, 2, 0.4); }},
        {"invnftail2", [] { return invnftail2(3, 8, 2, 0.4); }},
        {"invnibeta2", [] { return invnibeta2(2, 3, 4, 0.4); }},
        {"nibeta", [] { return nibeta(2, 3, 40, 0.5); }},
        {"nbetaden", [] { return nbetaden(2, 3, 40, 0.5); }},
        {"E1overkHyp", [] { return E1overkHyp(20, 5, 8); }},
        {"E1overkBin", [] { return E1overkBin(20, 5, 8); }},
    };
    for (const auto& c : calls) {
        EXPECT_EQ(c.second(), mis) << c.first;
        EXPECT_NE(stopflag, 0) << c.first;
    }
    stopflag = 0;
    poll_rate = saved_rate;
    for (const auto& c : calls) EXPECT_NE(c.second(), mis) << c.first;
}

}  // namespace
