// The distribution and log-gamma functions as the expression language reaches them:
// words, argument orders, the floors of binomial counts and the version rule of invbinomial;
// and the rounding and storage functions, which must keep a missing value's letter.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/data/testdata.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/numerics/numerics.h"

namespace {

class ExprFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        fresh_dataset();
        vernum = 1000;
        initialize_compexp_xeq();
    }
    void TearDown() override { vernum = 1000; }

    static double eval(const char* text)
    {
        int type = -1;
        double v = 0;
        char s[strslot];
        EXPECT_EQ(nx_evalexp(text, &type, &v, s), 0) << text;
        EXPECT_EQ(type, 0) << text;
        return v;
    }
};

TEST_F(ExprFunctions, WordsReachTheirRoutinesInTheirOrder)
{
    struct { const char* text; double want; } rows[] = {
        {"chi2(3,2.5)", chi2cumm2(2.5, 3)},
        {"chi2tail(3,2.5)", chi2tail2(2.5, 3)},
        {"invchi2(3,.3)", invchi2cumm2(3, 0.3)},
        {"invchi2tail(3,.3)", invchi2tail2(3, 0.3)},
        {"gammap(2.5,1.5)", gammap2(2.5, 1.5)},
        {"gammaptail(2.5,1.5)", gammaptail2(2.5, 1.5)},
        {"invgammap(2.5,.2)", invgammap2(2.5, 0.2)},
        {"invgammaptail(2.5,.2)", invgammaptail2(2.5, 0.2)},
        {"poisson(3.5,2)", poisson(3.5, 2)},
        {"poissontail(3.5,2)", poissontail(3.5, 2)},
        {"poissonp(3.5,2)", poissonp(3.5, 2)},
        {"invpoisson(2,.3)", invpoisson(2, 0.3)},
        {"invpoissontail(2,.3)", invpoissontail(2, 0.3)},
        {"tprob(7,1.2)", ttest2(1.2, 7)},
        {"ttail(7,1.2)", ttail2(1.2, 7)},
        {"invttail(7,.05)", invttail2(0.05, 7)},
        {"F(3,8,1.7)", fcumm2(1.7, 3, 8)},
        {"Ftail(3,8,1.7)", ftail2(1.7, 3, 8)},
        {"fprob(3,8,1.7)", ftail2(1.7, 3, 8)},
        {"invF(3,8,.3)", invfcumm2(3, 8, 0.3)},
        {"invFtail(3,8,.3)", invftail2(3, 8, 0.3)},
        {"invfprob(3,8,.3)", invftail2(3, 8, 0.3)},
        {"ibeta(2,3,.4)", ibeta2(2, 3, 0.4)},
        {"ibetatail(2,3,.4)", ibetatail2(2, 3, 0.4)},
        {"invibeta(2,3,.4)", invibeta2(2, 3, 0.4)},
        {"invibetatail(2,3,.4)", invibetatail2(2, 3, 0.4)},
        {"binomial(10,3.7,.4)", biprobcumm2(10, 3, 0.4)},
        {"binomialtail(10.9,3,.4)", biprob2(10, 3, 0.4)},
        {"binomialp(10,3,.4)", binomialp(10, 3, 0.4)},
        {"invbinomialtail(10,3,.4)", invbiprobtail2(10, 3, 0.4)},
        {"nbinomial(2.5,3,.4)", nbinomial(2.5, 3, 0.4)},
        {"nbinomialtail(2.5,3,.4)", nbinomialtail(2.5, 3, 0.4)},
        {"nbinomialp(2.5,3,.4)", nbinomialp(2.5, 3, 0.4)},
        {"invnbinomial(2.5,3,.4)", invnbinomial(2.5, 3, 0.4)},
        {"invnbinomialtail(2.5,3,.4)", invnbinomialtail(2.5, 3, 0.4)},
        {"lngamma(.5)", nxlgma(0.5)},
        {"lnfactorial(20)", lnfact(20)},
        {"comb(52,5)", 2598960},
        {"chi2tail(3,0)", 1},
        {"ttail(5,0)", 0.5},
        {"binomialp(1000001,5,.5)", misval},
        {"invttail(7,.75)==-invttail(7,.25)", 1},
    };
    for (auto& r : rows) EXPECT_EQ(eval(r.text), r.want) << r.text;
}

TEST_F(ExprFunctions, InvbinomialFollowsTheVersion)
{
    EXPECT_EQ(eval("invbinomial(10,3,.4)"), invbiprobcumm2(10, 3, 0.4));
    EXPECT_EQ(eval("invbinomial(10,10,.7)"), misval);
    vernum = 900;
    EXPECT_EQ(eval("invbinomial(10,3,.4)"), invbiprob2(10, 3, 0.4));
    EXPECT_EQ(eval("invbinomial(10,10,.7)"), 1);
    EXPECT_EQ(eval("invbinomial(10,0,.3)"), 0);
    vernum = 600;  // invt exists only under old versions
    EXPECT_EQ(eval("invt(10,.95)"), invttest2(0.95, 10));
}

// The first-generation, noncentral, hypergeometric and bivariate normal words: each reaches its
// routine with the arguments in the routine's own order.
TEST_F(ExprFunctions, OlderAndSpecialWordsReachTheirRoutines)
{
    struct { const char* text; double want; } rows[] = {
        {"_gammap_old(2.5,1.5)", gammap(2.5, 1.5)},
        {"_chi2_old(3,2.5)", chi2cumm(2.5, 3)},
        {"_chi2tail_old(3,2.5)", chi2tail(2.5, 3)},
        {"chiprob(3,2.5)", chi2tail(2.5, 3)},
        {"_invgammap_old(2.5,.2)", invgammap(2.5, 0.2)},
        {"_invchi2_old(3,.3)", invchi2cumm(3, 0.3)},
        {"_invchi2tail_old(3,.3)", invchi2tail(3, 0.3)},
        {"gammaden(2,3,1,4.5)", gammaden(2, 3, 1, 4.5)},
        {"digamma(2.5)", digamma(2.5)},
        {"trigamma(2.5)", trigamma(2.5)},
        {"dgammapdx(2.5,1.5)", gammap_dx(2.5, 1.5)},
        {"dgammapdxdx(2.5,1.5)", gammap_dxdx(2.5, 1.5)},
        {"dgammapdadx(2.5,1.5)", gammap_dadx(2.5, 1.5)},
        {"dgammapda(2.5,1.5)", gammap_da(2.5, 1.5)},
        {"dgammapdada(2.5,1.5)", gammap_dada(2.5, 1.5)},
        {"_ibeta_old(2,3,.4)", ibeta(2, 3, 0.4)},
        {"_invibeta_old(2,3,.4)", invibeta(2, 3, 0.4)},
        {"_ttail_old(7,1.2)", ttail(1.2, 7)},
        {"_invttail_old(7,.05)", invttail(0.05, 7)},
        {"_Ftail_old(3,8,1.7)", ftail(1.7, 3, 8)},
        {"_F_old(3,8,1.7)", fcumm(1.7, 3, 8)},
        {"_F_old(3,.,1.7)", misval},
        {"_invFtail_old(3,8,.3)", invftail(3, 8, 0.3)},
        {"_invF_old(3,8,.3)", invfcumm(3, 8, 0.3)},
        {"_Binomial_old(10.7,-3.2,.4)", biprob(10, -3, 0.4)},
        {"_Binomial_old(10.7,3.2,.4)", biprob(10, 3, 0.4)},
        {"_invbinomial_old(10,3,.4)", invbiprob(10, 3, 0.4)},
        {"tden(7,1.2)", tden(7, 1.2)},
        {"Fden(3,8,1.7)", fden(3, 8, 1.7)},
        {"betaden(2,3,.4)", betaden(2, 3, 0.4)},
        {"nchi(4,2,3)", nchi(4, 2, 3)},
        {"nchi2(4,2,3)", nchi(4, 2, 3)},
        {"invnchi(4,2,.3)", invnchi2(4, 2, 0.3)},
        {"invnchi2(4,2,.3)", invnchi2(4, 2, 0.3)},
        {"_invnchi2_old(4,2,.3)", invnchi(4, 2, 0.3)},
        {"npnchi(4,5,.3)", npnchi(4, 5, 0.3)},
        {"_npnchi2_old(4,5,.3)", npnchi(4, 5, 0.3)},
        {"npnchi2(4,5,.3)", npnchi2(4, 5, 0.3)},
        {"nbetaden(2,3,4,.4)", nbetaden(2, 3, 4, 0.4)},
        {"nibeta(2,3,4,.4)", nibeta(2, 3, 4, 0.4)},
        {"invnibeta(2,3,4,.4)", invnibeta2(2, 3, 4, 0.4)},
        {"_invnibeta_old(2,3,4,.4)", invnibeta(2, 3, 4, 0.4)},
        {"nFden(3,8,2,1.7)", nfden(3, 8, 2, 1.7)},
        {"nFtail(3,8,2,1.7)", nftail(3, 8, 2, 1.7)},
        {"invnFtail(3,8,2,.3)", invnftail2(3, 8, 2, 0.3)},
        {"_invnFtail_old(3,8,2,.3)", invnftail(3, 8, 2, 0.3)},
        {"hypergeometricp(20,7,9,3)", hypergeometricp(20, 7, 9, 3)},
        {"hypergeometric(20,7,9,3)", hypergeometric(20, 7, 9, 3)},
        {"E1overkHyp(20,7,9)", E1overkHyp(20, 7, 9)},
        {"E1overkBin(20,7,9)", E1overkBin(20, 7, 9)},
        {"_hyp2f1(.4)", hyp2f1(0.4)},
        {"binorm(.3,-.2,.4)", binorm(0.3, -0.2, 0.4)},
        {"binormal(.3,-.2,.4)", binorm(0.3, -0.2, 0.4)},
        {"_lnbk(1.5,6)", lnbessk(1.5, 6)},
        {"_dibk(1.5,6)", dibessk(1.5, 6)},
        {"_tribk(1.5,6)", tribessk(1.5, 6)},
    };
    for (auto& r : rows) {
        EXPECT_NE(r.want == misval ? 0.0 : r.want, misval) << r.text;
        EXPECT_EQ(eval(r.text), r.want) << r.text;
    }
    // the _old names are ordinary functions under every version; invchi only up to 6
    vernum = 600;
    EXPECT_EQ(eval("_gammap_old(2.5,1.5)"), gammap(2.5, 1.5));
    EXPECT_EQ(eval("invchi(3,.3)"), invchi(3, 0.3));
    EXPECT_NE(invchi(3, 0.3), misval);
}

// Compared bit for bit: .a and . are both "missing" to ==, but not the same value.
TEST_F(ExprFunctions, RoundingAndFloatKeepMissingLetters)
{
    auto letter = [](unsigned k) { return std::bit_cast<double>(0x7FE0000000000000ull | (uint64_t{k} << 40)); };
    struct { const char* text; double want; } rows[] = {
        {"round(5,.)", misval},
        {"round(5,.a)", misval},
        {"round(.b,1)", letter(2)},
        {"round(.b)", letter(2)},
        {"round(5,0)", 5},
        {"round(2.5)", 3},
        {"round(-2.5)", -2},
        {"round(1.15,.1)", 1.1},
        {"float(.a)", letter(1)},
        {"float(.z)", letter(26)},
        {"float(.)", misval},
        {"float(1e39)", misval},
        {"float(-1e39)", misval},
        {"float(0.1)", 0.10000000149011612},
        {"int(.a)", letter(1)},
        {"trunc(-2.5)", -2},
        {"int(-0.5)", 0.0},
        {"floor(.c)", letter(3)},
    };
    for (auto& r : rows)
        EXPECT_EQ(std::bit_cast<uint64_t>(eval(r.text)), std::bit_cast<uint64_t>(r.want)) << r.text;
}

}  // namespace
