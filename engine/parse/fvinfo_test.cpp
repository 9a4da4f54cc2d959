// Factor-variable information: levels and shares, weights, interactions, non-integer
// factors, indicator variables, dropping and materialised operators.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/parse/fv.h"
#include "engine/parse/parse.h"

namespace {

// Parses text as a factor-variable varlist (weights allowed) into parinfo.fvtoc.
int parsefv(const char* text)
{
    static char buf[400];
    std::strcpy(buf, text);
    settok(buf);
    resetparse();
    parinfo.fvok = 1;
    parinfo.tsok = 0;
    wgtable = 0;
    wgtallowt = 1 | 2 | 4 | 8;
    int rc = parse();
    parinfo.fvok = 3;
    return rc;
}

class FvInfo : public ::testing::Test {
protected:
    // Variables a, b, x (values given) and the sample marker m (all 1).
    void make(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& x,
              uint64_t bytes = 1 << 20)
    {
        fresh_dataset(bytes);
        ASSERT_EQ(addvar("a", nx_double), 0);
        ASSERT_EQ(addvar("b", nx_double), 0);
        ASSERT_EQ(addvar("x", nx_double), 0);
        ASSERT_EQ(addvar("m", nx_byte), 0);
        ASSERT_EQ(addvar("w", nx_double), 0);
        ASSERT_EQ(set_obs_u(static_cast<double>(a.size())), 0);
        for (int j = 1; j <= nobs; ++j) {
            store(1, j, a[j - 1]);
            store(2, j, b[j - 1]);
            store(3, j, x[j - 1]);
            bstore(4, j, 1);
            store(5, j, 1);
        }
        i_nvar = nvar;
        fastaccess0 = 4;
        fastaccess2 = 0;
    }
    void TearDown() override { fastaccess0 = fastaccess2 = 0; }
};

TEST_F(FvInfo, FactorLevelsAndShares)
{
    make({1, 2, 2, 5}, {0, 0, 0, 0}, {1, 2, 3, 4});
    ASSERT_EQ(parsefv("i(a)"), 0);
    fv_toc* toc = parinfo.fvtoc;
    ASSERT_NE(toc, nullptr);
    ASSERT_EQ(fv_parinfo_setinfo(), 0);
    EXPECT_EQ(toc->state, 4);
    EXPECT_EQ(toc->N, 4);
    auto* fi = static_cast<fv_factorinfo*>(toc->termlist[0]->info);
    ASSERT_EQ(fi->nlevels, 3);
    EXPECT_EQ(std::vector<int>(fi->levels, fi->levels + 3), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(std::vector<double>(fi->means, fi->means + 3), (std::vector<double>{0.25, 0.5, 0.25}));
}

TEST_F(FvInfo, FrequencyWeightsAndSampleMarker)
{
    make({0, 1, 7}, {0, 0, 0}, {0, 0, 0});
    store(5, 1, 1);
    store(5, 2, 3);
    bstore(4, 3, 0);   // outside the sample
    fastaccess2 = 5;
    ASSERT_EQ(parsefv("i(a) [fw=w]"), 0);
    ASSERT_EQ(fv_parinfo_setinfo(), 0);
    fv_toc* toc = parinfo.fvtoc;
    EXPECT_EQ(toc->sum_w, 4);
    EXPECT_EQ(toc->N, 2);
    auto* fi = static_cast<fv_factorinfo*>(toc->termlist[0]->info);
    ASSERT_EQ(fi->nlevels, 2);
    EXPECT_EQ(fi->means[0], 0.25);
    EXPECT_EQ(fi->means[1], 0.75);
}

TEST_F(FvInfo, NonIntegerFactorAndInteractions)
{
    make({1, 1.5}, {0, 0}, {0, 0});
    ASSERT_EQ(parsefv("i(a)"), 0);
    EXPECT_EQ(fv_parinfo_setinfo(), 451);

    // Combinations ordered by a then b; with x, each gets the sum of x over its observations / N.
    make({2, 1, 2, 1, 2}, {0, 1, 0, 0, 1}, {1, 2, 3, 4, 5});
    ASSERT_EQ(parsefv("i(a*b a*c(x))"), 0);
    ASSERT_EQ(fv_parinfo_setinfo(), 0);
    fv_toc* toc = parinfo.fvtoc;
    auto* ab = static_cast<fv_interinfo*>(toc->termlist[0]->info);
    ASSERT_EQ(ab->nlevels, 4);
    std::vector<int> combos;
    for (int k = 0; k < 4; ++k) combos.push_back(ab->levels[k * fv_maxinter] * 10 + ab->levels[k * fv_maxinter + 1]);
    EXPECT_EQ(combos, (std::vector<int>{10, 11, 20, 21}));
    EXPECT_EQ(ab->means[2], 0.4);
    auto* ax = static_cast<fv_interinfo*>(toc->termlist[1]->info);
    ASSERT_EQ(ax->nlevels, 2);
    EXPECT_EQ(ax->means[0], (2 + 4) / 5.0);
    EXPECT_EQ(ax->means[1], (1 + 3 + 5) / 5.0);
}

TEST_F(FvInfo, FactorsInDataOrderBuildABalancedTree)
{
    // Sorted levels must not make the level tree a chain: 100000 distinct levels in order.
    std::vector<double> a(100000), z(100000, 0);
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<double>(i);
    make(a, z, z, 16 << 20);
    ASSERT_EQ(parsefv("i(a)"), 0);
    ASSERT_EQ(fv_parinfo_setinfo(), 0);
    auto* fi = static_cast<fv_factorinfo*>(parinfo.fvtoc->termlist[0]->info);
    EXPECT_EQ(fi->nlevels, 100000);
    EXPECT_EQ(fi->levels[99999], 99999);
}

TEST_F(FvInfo, IndicatorsDropAndAccess)
{
    make({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    ASSERT_EQ(parsefv("a b x"), 0);
    fv_toc* toc = parinfo.fvtoc;
    EXPECT_EQ(fv_set_use_fv(), 171);   // information not yet computed
    ASSERT_EQ(fv_parinfo_setinfo(), 0);
    ASSERT_EQ(fv_build_ivars(toc), 0);
    EXPECT_EQ(toc->nivars, 3);
    EXPECT_EQ(fv_mean(toc, 2), 8);
    EXPECT_EQ(fv_sum(toc, 0), 6);
    EXPECT_EQ(fv_data(toc, 1, 2), 5);
    EXPECT_EQ(fv_data(toc, 3, 1), misval);
    use_fv = 1;
    ASSERT_EQ(fv_parinfo_drop(0), 0);
    EXPECT_EQ(fv_parinfo_lnvar(), 2);
    EXPECT_EQ(fv_parinfo_data(0, 1), 4);   // b moved down to the front
    EXPECT_EQ(fv_parinfo_data(1, 1), 7);
    EXPECT_EQ(fv_parinfo_drop(2), 0);      // the first dropped position: nothing
    EXPECT_EQ(fv_parinfo_lnvar(), 2);
    EXPECT_EQ(fv_parinfo_drop(3), 198);
    use_fv = 0;

    int saved = matsize;
    matsize = 3;
    ASSERT_EQ(parsefv("a b x"), 0);
    ASSERT_EQ(fv_parinfo_setinfo(), 0);
    EXPECT_EQ(fv_build_ivars(parinfo.fvtoc), 908);
    matsize = saved;

    ASSERT_EQ(parsefv("i(a)"), 0);
    ASSERT_EQ(fv_parinfo_setinfo(), 0);
    EXPECT_EQ(fv_build_ivars(parinfo.fvtoc), 1);
}

TEST_F(FvInfo, OperatedTermsBecomeWorkVariables)
{
    make({1, 2, 3}, {10, 20, 40}, {0, 0, 0});
    charsave("_dta", "_TStvar", "a");
    srtlist[0] = 1;
    srtlist[1] = 0;
    ASSERT_EQ(parsefv("D.b i(a)"), 0);
    fv_toc* toc = parinfo.fvtoc;
    EXPECT_STREQ(toc->termlist[0]->name, "D.b");
    EXPECT_EQ(toc->termlist[0]->realvar, 2);
    ASSERT_EQ(fv_parinfo_fixrcp(), 0);
    int w = toc->termlist[0]->varnum;
    EXPECT_GT(w, 5);
    EXPECT_EQ(nexum_data(w, 1), misval);
    EXPECT_EQ(nexum_data(w, 3), 20);
    ASSERT_EQ(lnvar, 2);
    EXPECT_EQ(varlist_vr[0], w);
    EXPECT_EQ(varlist_vr[1], 1);
    charsave("_dta", "_TStvar", nullptr);
}

}  // namespace
