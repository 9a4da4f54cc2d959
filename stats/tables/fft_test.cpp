// fft against numpy's transforms (testdata/make_fft.py), the rows it writes, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "tests/support/engine_fixture.h"

namespace {

struct Fft : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
    }
    // A tsset series t = 1..n with the double variables x and y (all missing).
    void series(int n)
    {
        ASSERT_EQ(nxtest::run_line("clear"), 0);
        ASSERT_EQ(nxtest::run_line("set obs " + std::to_string(n)), 0);
        ASSERT_EQ(nxtest::run_line("generate double t = _n"), 0);
        ASSERT_EQ(nxtest::run_line("generate double x = ."), 0);
        ASSERT_EQ(nxtest::run_line("generate double y = ."), 0);
        ASSERT_EQ(nxtest::run_line("char _dta[_TStvar] t"), 0);
        ASSERT_EQ(nxtest::run_line("sort t"), 0);
    }
    static double value(const char* name, int j) { return nexum_data(nexum_findvar(name, 1, 1), j); }
};

std::string g17(double x)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

TEST_F(Fft, AgreesWithNumpy)
{
    int rows = 0;
    for (const auto& f : nxtest::tsv_rows(nxtest::testdata(__FILE__, "fft_reference.tsv"))) {
        const int n = std::stoi(f[2]);
        const bool complex = f[4] != ".";
        series(n);
        double scale = 1;
        for (int k = 0; k < n; ++k) {
            const double x = std::strtod(f[static_cast<size_t>(3 + 2 * k)].c_str(), nullptr);
            scale = std::max(scale, n * std::fabs(x));
            ASSERT_EQ(nxtest::run_line("replace x = " + g17(x) + " in " + std::to_string(k + 1)), 0);
            if (complex) {
                const double y = std::strtod(f[static_cast<size_t>(4 + 2 * k)].c_str(), nullptr);
                scale = std::max(scale, n * std::fabs(y));
                ASSERT_EQ(nxtest::run_line("replace y = " + g17(y) + " in " + std::to_string(k + 1)), 0);
            }
        }
        std::string cmd = std::string("fft x") + (complex ? " y" : "") + ", generate(a b)" + (f[1] == "idft" ? " idft" : "");
        ASSERT_EQ(nxtest::run_line(cmd), 0) << f[0];
        for (int k = 0; k < n; ++k) {
            const double re = std::strtod(f[static_cast<size_t>(3 + 2 * n + 2 * k)].c_str(), nullptr);
            const double im = std::strtod(f[static_cast<size_t>(4 + 2 * n + 2 * k)].c_str(), nullptr);
            EXPECT_NEAR(value("a", k + 1), re, 1e-13 * scale) << f[0] << " " << k;
            EXPECT_NEAR(value("b", k + 1), im, 1e-13 * scale) << f[0] << " " << k;
        }
        ++rows;
    }
    EXPECT_GE(rows, 7);
}

TEST_F(Fft, RowsWrittenAndTheInverse)
{
    series(6);
    ASSERT_EQ(nxtest::run_line("replace x = _n^2 - 3"), 0);
    // n(3) writes the first three rows of the block; the others and rows outside are missing.
    ASSERT_EQ(nxtest::run_line("fft x in 2/5, generate(a b) n(3)"), 0);
    for (int j : {1, 5, 6}) EXPECT_GE(value("a", j), misval) << j;
    EXPECT_EQ(value("a", 2), (4 - 3) + (9 - 3) + (16 - 3) + (25 - 3));
    EXPECT_LT(value("a", 4), misval);
    // fft then idft gives N times the series.
    ASSERT_EQ(nxtest::run_line("fft x, generate(c d)"), 0);
    ASSERT_EQ(nxtest::run_line("fft c d, generate(e f) idft"), 0);
    for (int j = 1; j <= 6; ++j) {
        EXPECT_NEAR(value("e", j), 6 * value("x", j), 1e-12 * 200) << j;
        EXPECT_NEAR(value("f", j), 0, 1e-12 * 200) << j;
    }
}

TEST_F(Fft, Refusals)
{
    series(5);
    ASSERT_EQ(nxtest::run_line("replace x = _n"), 0);
    struct { const char* line; int rc; const char* msg; } cases[] = {
        {"fft x if t != 3, generate(a b)", 459, "contiguous sample required"},
        {"fft x", 100, "generate() required"},
        {"fft x, generate(a)", 198, nullptr},
        {"fft x, generate(a b c)", 198, nullptr},
        {"fft x, generate(a b) n(0)", 198, "n() invalid"},
        {"fft x in 1, generate(a b)", 2001, nullptr},
        {"fft x if t > 9, generate(a b)", 2000, "no observations"},
        {"fft x t y, generate(a b)", 102, nullptr},
        {"fft y, generate(a b)", 459, "missing values encountered"},
        {"fft x, generate(a b) bogus", 198, nullptr},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(nxtest::run_line(c.line, &out), c.rc) << c.line;
        if (c.msg) {
            EXPECT_NE(out.find(c.msg), std::string::npos) << c.line << ": " << out;
        }
        EXPECT_LE(sysfindvar("a"), 0) << c.line;   // nothing created
    }
    ASSERT_EQ(nxtest::run_line("char _dta[_TStvar]"), 0);
    EXPECT_EQ(nxtest::run_line("fft x, generate(a b)"), 111);
}

}  // namespace
