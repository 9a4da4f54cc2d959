// The kernels of _KDE and the tricube weight of _LOWESS against numpy's direct formulas
// (testdata/make_kernels.py); _KDE, _KDE2 and _LOWESS on small data with known results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "stats/tables/tables_internal.h"
#include "tests/support/engine_fixture.h"

namespace {

TEST(Kernels, AgreeWithNumpy)
{
    const std::map<std::string, double (*)(double)> kernels = {
        {"epanechnikov", kern_epan}, {"epan2", kern_epan2},         {"biweight", kern_biweight},
        {"cosine", kern_cosine},     {"gaussian", kern_gaussian},   {"parzen", kern_parzen},
        {"rectangle", kern_rectangle}, {"triangle", kern_triangle}, {"tricube", kern_tricube},
    };
    std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.find_last_of('/')) + "/testdata/kernels_reference.tsv");
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream ss(line);
        std::string name, us, ks;
        std::getline(ss, name, '\t');
        std::getline(ss, us, '\t');
        std::getline(ss, ks, '\t');
        const double u = std::strtod(us.c_str(), nullptr), want = std::strtod(ks.c_str(), nullptr);
        ASSERT_TRUE(kernels.count(name)) << name;
        EXPECT_NEAR(kernels.at(name)(u), want, 4e-16 * (1 + std::fabs(want))) << name << " u=" << u;
        ++n;
    }
    EXPECT_GT(n, 1000);
    for (const auto& k : kernels) EXPECT_GE(k.second(misval), misval) << k.first;
}

struct Smooth : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
        ASSERT_EQ(nxtest::run_line("set obs 5"), 0);
        ASSERT_EQ(nxtest::run_line("generate x = _n"), 0);
        ASSERT_EQ(nxtest::run_line("generate y = _n"), 0);
        ASSERT_EQ(nxtest::run_line("generate double s = 7"), 0);
    }
    static double s(int j) { return nexum_data(sysfindvar("s"), j); }
};

TEST_F(Smooth, LowessWindowsAndRefusals)
{
    struct { const char* line; std::vector<double> want; } cases[] = {
        // b = 1, n = 5: k = 2, windows 1-3, 1-4, 1-5, 2-5, 3-5 (clipped, not shifted).
        {"_LOWESS y x, lowess(s) bwidth(1) mean noweight", {2, 2.5, 3, 3.5, 4}},
        {"_LOWESS y x, lowess(s) bwidth(1)", {1, 2, 3, 4, 5}},   // a line through a line
        // n b < 2.5: k = 0, the running mean is y itself, the running line missing.
        {"_LOWESS y x, lowess(s) bwidth(.3) mean", {1, 2, 3, 4, 5}},
        {"_LOWESS y x, lowess(s) bwidth(.3)", {misval, misval, misval, misval, misval}},
        {"_LOWESS y x in 2/4, lowess(s) bwidth(1) mean noweight", {misval, 2.5, 3, 3.5, misval}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(nxtest::run_line(c.line), 0) << c.line;
        for (int j = 1; j <= 5; ++j) EXPECT_DOUBLE_EQ(s(j), c.want[static_cast<size_t>(j - 1)]) << c.line << " " << j;
    }
    // A window whose x are all equal: no line (missing); the mean takes equal weights.
    ASSERT_EQ(nxtest::run_line("replace x = 1"), 0);
    ASSERT_EQ(nxtest::run_line("_LOWESS y x, lowess(s) bwidth(1)"), 0);
    EXPECT_GE(s(3), misval);
    ASSERT_EQ(nxtest::run_line("_LOWESS y x, lowess(s) bwidth(1) mean"), 0);
    EXPECT_DOUBLE_EQ(s(3), 3);
    ASSERT_EQ(nxtest::run_line("replace s = 7"), 0);
    struct { const char* line; int rc; } bad[] = {
        {"_LOWESS y, lowess(s) bwidth(1)", 102},
        {"_LOWESS y x s, lowess(s) bwidth(1)", 103},
        {"_LOWESS y x, lowess(s) bwidth(0)", 198},
        {"_LOWESS y x, lowess(nothere) bwidth(1)", 198},
        {"_LOWESS y x, bwidth(1)", 198},
        {"_LOWESS y x in 1, lowess(s) bwidth(1)", 2001},
    };
    for (const auto& c : bad) {
        EXPECT_EQ(nxtest::run_line(c.line), c.rc) << c.line;
        EXPECT_EQ(s(1), 7) << c.line;   // the output is left as it was
    }
}

TEST_F(Smooth, KdeSums)
{
    ASSERT_EQ(nxtest::run_line("generate double at = _n / 2"), 0);
    ASSERT_EQ(nxtest::run_line("replace at = . in 5"), 0);
    // width(0): every point with a value gets 0, a missing point missing.
    ASSERT_EQ(nxtest::run_line("_KDE x, at(at) kde(s) width(0)"), 0);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(s(j), 0);
    EXPECT_GE(s(5), misval);
    // triangle, h = 2, at 1: (K(0) + K(.5) + K(1) + ...) / (2 * 5) = (1 + .5) / 10.
    ASSERT_EQ(nxtest::run_line("_KDE x if x < 9, at(at) kde(s) width(2) triangle"), 0);
    EXPECT_DOUBLE_EQ(s(2), 1.5 / 10);
    // _KDE2 with fweights y: sum y K^2 / (h^2 sum y); at 1, h = 2: (1*1 + 2*.25) / (4 * 15).
    ASSERT_EQ(nxtest::run_line("_KDE2 x [fw=y], at(at) kde(s) width(2) tri"), 0);
    EXPECT_DOUBLE_EQ(s(2), 1.5 / 60);
    // iweights: no division by the total weight.
    ASSERT_EQ(nxtest::run_line("_KDE x [iw=y], at(at) kde(s) width(2) tri"), 0);
    EXPECT_DOUBLE_EQ(s(2), (1 * 1 + 2 * 0.5) / 2.0);
    // Observations outside if/in still get a value at their point.
    ASSERT_EQ(nxtest::run_line("replace s = 7"), 0);
    ASSERT_EQ(nxtest::run_line("_KDE x in 1/2, at(at) kde(s) width(2) tri"), 0);
    EXPECT_LT(s(4), 7);
    struct { const char* line; int rc; } bad[] = {
        {"_KDE x y, at(at) kde(s) width(1)", 103},
        {"_KDE x, at(at) kde(s) width(1) gau tri", 198},
        {"_KDE x, at(at) kde(s) width(-1)", 198},
        {"_KDE x, kde(s) width(1)", 198},
        {"_KDE x, at(at) width(1)", 198},
        {"_KDE x, at(at) kde(s)", 198},
    };
    ASSERT_EQ(nxtest::run_line("replace s = 7"), 0);
    for (const auto& c : bad) {
        EXPECT_EQ(nxtest::run_line(c.line), c.rc) << c.line;
        EXPECT_EQ(s(1), 7) << c.line;
    }
}

}  // namespace
