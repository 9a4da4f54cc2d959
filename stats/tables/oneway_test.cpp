// oneway and correlate against scipy's f_oneway and bartlett and numpy's corrcoef and cov
// (testdata/make_oneway.py), and the refusals and edge cases of both.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "tests/support/engine_fixture.h"

namespace {

struct Oneway : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
    }
};

std::vector<std::vector<std::string>> blocks(const char* file)
{
    std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.find_last_of('/')) + "/testdata/" + file);
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) f.push_back(cell);
        out.push_back(f);
    }
    return out;
}

// Loads variables named in vars from the fields from position first, one observation after another.
void load(const std::vector<std::string>& f, size_t first, const std::vector<std::string>& vars)
{
    const size_t k = vars.size(), n = (f.size() - first) / k;
    ASSERT_EQ(nxtest::run_line("clear"), 0);
    ASSERT_EQ(nxtest::run_line("set obs " + std::to_string(n)), 0);
    for (const std::string& v : vars) ASSERT_EQ(nxtest::run_line("generate double " + v + " = ."), 0);
    for (size_t j = 0; j < n; ++j)
        for (size_t v = 0; v < k; ++v)
            ASSERT_EQ(nxtest::run_line("replace " + vars[v] + " = " + f[first + k * j + v] + " in " + std::to_string(j + 1)), 0);
}

void near(const std::string& expr, const std::string& value, const std::string& what)
{
    EXPECT_EQ(nxtest::run_line("assert abs((" + expr + ") - (" + value + ")) <= 1e-9 * (1 + abs(" + value + "))"), 0)
        << what << ": " << expr << " vs " << value;
}

TEST_F(Oneway, AgreesWithScipy)
{
    const auto bl = blocks("oneway_reference.tsv");
    ASSERT_GE(bl.size(), 5u);
    for (const auto& f : bl) {
        load(f, 10, {"y", "g"});
        ASSERT_EQ(nxtest::run_line("oneway y g, tabulate bonferroni scheffe sidak"), 0) << f[0];
        const char* names[] = {"N", "mss", "rss", "df_m", "df_r", "F"};
        for (int r = 0; r < 6; ++r) near(std::string("r(") + names[r] + ")", f[static_cast<size_t>(1 + r)], f[0]);
        near("Ftail(r(df_m), r(df_r), r(F))", f[7], f[0]);
        near("r(chi2bart)", f[8], f[0]);
        near("chi2tail(r(df_bart), r(chi2bart))", f[9], f[0]);
    }
}

TEST_F(Oneway, CorrelateAgreesWithNumpy)
{
    const auto bl = blocks("correlate_reference.tsv");
    ASSERT_GE(bl.size(), 3u);
    for (const auto& f : bl) {
        load(f, 20, {"x", "y", "z"});
        for (int cov = 0; cov <= 1; ++cov) {
            ASSERT_EQ(nxtest::run_line(cov ? "correlate x y z, covariance" : "correlate x y z"), 0) << f[0];
            near("r(N)", f[1], f[0]);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    near("el(r(C), " + std::to_string(i + 1) + ", " + std::to_string(j + 1) + ")",
                         f[static_cast<size_t>(2 + 9 * cov + 3 * i + j)], f[0]);
            near(cov ? "r(cov_12)" : "r(rho)", f[static_cast<size_t>(2 + 9 * cov + 3)], f[0]);
        }
    }
}

TEST_F(Oneway, RefusalsAndCodes)
{
    struct {
        const char* setup;
        const char* line;
        int rc;
    } cases[] = {
        {"set obs 376\ngenerate y = _n\ngenerate g = _n", "oneway y g", 134},
        {"set obs 375\ngenerate y = _n\ngenerate g = _n", "oneway y g", 0},
        {"set obs 4\ngenerate y = _n\ngenerate g = 1", "oneway y", 102},
        {"set obs 4\ngenerate y = _n\ngenerate g = 1\ngenerate h = 1", "oneway y g h", 103},
        {"set obs 4\ngenerate y = _n\ngenerate g = 1\ngenerate w = 2.5", "oneway y g [fw=w]", 401},
        {"set obs 4\ngenerate y = _n\ngenerate g = 1\ngenerate w = 2.5", "oneway y g [aw=w]", 0},
        {"set obs 4\ngenerate y = _n\ngenerate g = 1\ngenerate h = 1", "tabulate g h, summarize(y) anova", 198},
        {"set obs 4\ngenerate y = _n\ngenerate g = 1", "tabulate g, summarize(nosuch)", 111},
        {"set obs 4\ngenerate y = _n\ngenerate g = 1", "correlate y g, _coef means", 198},
        {"set obs 1\ngenerate y = _n\ngenerate g = 1", "correlate y g", 2001},   // setfa: insufficient observations
        {"set obs 4\ngenerate y = _n\ngenerate g = 1", "correlate, _coef", 908},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(nxtest::run_line("clear"), 0);
        std::stringstream ss(c.setup);
        std::string l;
        while (std::getline(ss, l)) ASSERT_EQ(nxtest::run_line(l), 0) << l;
        EXPECT_EQ(nxtest::run_line(c.line), c.rc) << c.line;
    }
}

TEST_F(Oneway, EdgeResults)
{
    // a single group: F missing, Bartlett not computed
    for (const char* l : {"set obs 4", "generate y = _n", "generate g = 1", "oneway y g"}) ASSERT_EQ(nxtest::run_line(l), 0);
    for (const char* a : {"r(F) == .", "r(chi2bart) == 0", "r(df_bart) == 0", "r(df_m) == 0", "r(N) == 4"})
        EXPECT_EQ(nxtest::run_line(std::string("assert ") + a), 0) << a;
    // noanova with sidak still saves all eight results
    ASSERT_EQ(nxtest::run_line("replace g = _n > 2"), 0);
    ASSERT_EQ(nxtest::run_line("oneway y g, noanova sidak"), 0);
    for (const char* a : {"r(N) == 4", "r(mss) == 4", "r(rss) == 1", "r(df_m) == 1", "r(df_r) == 2", "r(F) == 8",
                          "r(chi2bart) < .", "r(df_bart) == 1", "_result(6) == 8"})
        EXPECT_EQ(nxtest::run_line(std::string("assert ") + a), 0) << a;
    // frequency weights: N is the rounded sum of weights
    ASSERT_EQ(nxtest::run_line("generate w = 2"), 0);
    ASSERT_EQ(nxtest::run_line("oneway y g [fw=w]"), 0);
    EXPECT_EQ(nxtest::run_line("assert r(N) == 8 & r(df_r) == 6"), 0);
    // a constant variable: missing correlations, its diagonal too; one variable: rho missing
    ASSERT_EQ(nxtest::run_line("generate c = 3"), 0);
    ASSERT_EQ(nxtest::run_line("correlate y c"), 0);
    EXPECT_EQ(nxtest::run_line("assert el(r(C),2,1) == . & el(r(C),2,2) == . & el(r(C),1,1) == 1 & r(rho) == ."), 0);
    ASSERT_EQ(nxtest::run_line("correlate y, covariance"), 0);
    EXPECT_EQ(nxtest::run_line("assert rowsof(r(C)) == 1 & r(cov_12) == . & r(Var_2) == . & abs(r(Var_1) - 5/3) < 1e-12"), 0);
}

}  // namespace
