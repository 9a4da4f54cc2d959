// oneway and correlate against scipy's f_oneway and bartlett and numpy's corrcoef and cov
// (testdata/make_oneway.py), oneway and the tables of tabulate, summarize() on values with a
// large constant part against exact answers (testdata/make_largeconst.py), and the refusals
// and edge cases of both.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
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

// The correct significant digits of x against the exact value e, at most 15; against an exact
// 0, the digits of the absolute error.
double lre(double x, const std::string& e)
{
    const double exact = std::strtod(e.c_str(), nullptr);
    if (x == exact) return 15;
    return std::min(15.0, -std::log10(std::fabs(x - exact) / (exact != 0 ? std::fabs(exact) : 1)));
}

double scalar(const std::string& expr)
{
    std::string out;
    nxtest::run_line("display %21.17g " + expr, &out);
    return std::strtod(out.c_str(), nullptr);
}

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, sep)) out.push_back(part);
    return out;
}

std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string w;
    while (ss >> w) out.push_back(w);
    return out;
}

// The figures of a summary table as printed: (row label, column label) to the statistics of
// the cell in their order; the column label is empty in a one-way table.
std::map<std::pair<std::string, std::string>, std::vector<std::string>> shown(const std::string& out, bool twoway)
{
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> cells;
    const std::vector<std::string> lines = split(out, '\n');
    size_t i = 0;
    while (i < lines.size() && !(lines[i].rfind("---", 0) == 0 && lines[i].find('+') != std::string::npos)) ++i;
    if (i == 0 || i == lines.size()) return cells;
    std::vector<std::string> cols{""};
    if (twoway) {
        cols = words(split(lines[i - 1], '|').at(1));
        cols.emplace_back("Total");
    }
    std::string row;
    for (++i; i < lines.size(); ++i) {
        if (lines[i].rfind("---", 0) == 0) continue;
        if (lines[i].find('|') == std::string::npos) break;
        const std::vector<std::string> parts = split(lines[i], '|');
        const std::vector<std::string> label = words(parts[0]);
        if (!label.empty()) row = label[0];
        std::vector<std::string> figures;
        for (size_t p = 1; p < parts.size(); ++p)
            for (const std::string& w : words(parts[p])) figures.push_back(w);
        if (!twoway) {
            cells[{row, ""}] = figures;
            continue;
        }
        for (size_t c = 0; c < figures.size() && c < cols.size(); ++c) cells[{row, cols[c]}].push_back(figures[c]);
    }
    return cells;
}

// Whether a printed figure is the exact value rounded to the digits it shows.
bool rounds_to(const std::string& printed, const std::string& exact)
{
    if (printed == ".") return false;
    const double x = std::strtod(printed.c_str(), nullptr), e = std::strtod(exact.c_str(), nullptr);
    const size_t ep = printed.find_first_of("eE"), dot = printed.find('.');
    int decimals = 0;
    if (dot != std::string::npos) decimals = static_cast<int>((ep == std::string::npos ? printed.size() : ep) - dot - 1);
    const int exponent = ep == std::string::npos ? 0 : std::atoi(printed.c_str() + ep + 1);
    return std::fabs(x - e) <= 0.5 * std::pow(10.0, exponent - decimals) + 1e-12 * std::fabs(e);
}

// Values that share a large constant part: every figure as near to the exact answer as the
// values in double precision allow, never a negative sum of squares; the summary tables show
// the exact means and standard deviations of the stored values rounded to their format.
TEST_F(Oneway, LargeConstantAgreesWithExactAnswers)
{
    const auto rows = nxtest::tsv_rows(nxtest::testdata(__FILE__, "largeconst_reference.tsv"));
    std::map<std::string, std::vector<std::vector<std::string>>> cells;
    for (const auto& r : rows)
        if (r[0] == "cell") cells[r[1]].push_back(r);
    int cases = 0;
    for (const auto& f : rows) {
        if (f[0] != "case") continue;
        ++cases;
        const std::string& name = f[1];
        load(f, 12, {"y", "g", "h", "w"});
        const std::string wt = f[2].empty() ? "" : " [" + f[2] + "=w]";
        ASSERT_EQ(nxtest::run_line("oneway y g" + wt + ", bonferroni"), 0) << name;
        EXPECT_EQ(scalar("r(N)"), std::strtod(f[7].c_str(), nullptr)) << name;
        const char* names[] = {"r(mss)", "r(rss)", "r(F)", "r(chi2bart)"};
        for (int k = 0; k < 4; ++k) {
            const double x = scalar(names[k]);
            EXPECT_GE(lre(x, f[static_cast<size_t>(8 + k)]), std::strtod(f[static_cast<size_t>(3 + k)].c_str(), nullptr))
                << name << " " << names[k] << " = " << x << ", exactly " << f[static_cast<size_t>(8 + k)];
        }
        for (bool twoway : {false, true}) {
            std::string out;
            ASSERT_EQ(nxtest::run_line(std::string("tabulate g") + (twoway ? " h" : "") + wt + ", summarize(y)", &out), 0);
            const auto printed = shown(out, twoway);
            int checked = 0;
            for (const auto& c : cells[name]) {
                if (c[4].empty() == twoway) continue;
                const auto it = printed.find({c[3], c[4]});
                ASSERT_NE(it, printed.end()) << name << " cell " << c[3] << "," << c[4] << "\n" << out;
                ASSERT_GE(it->second.size(), 3u) << out;
                for (int k = 0; k < 3; ++k)
                    EXPECT_TRUE(rounds_to(it->second[static_cast<size_t>(k)], c[static_cast<size_t>(5 + k)]))
                        << name << " cell " << c[3] << "," << c[4] << " statistic " << k << ": " << it->second[static_cast<size_t>(k)]
                        << ", exactly " << c[static_cast<size_t>(5 + k)];
                ++checked;
            }
            EXPECT_GE(checked, 3) << name;
        }
    }
    EXPECT_GE(cases, 6);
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
