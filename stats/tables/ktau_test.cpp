// _ktau against scores and tie sums computed directly and checked against scipy's kendalltau
// (testdata/make_ktau.py), and its refusals.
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

struct Ktau : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
    }
};

TEST_F(Ktau, AgreesWithReference)
{
    const char* names[] = {"score", "xt", "yt", "xt2", "yt2", "xt3", "yt3"};
    int blocks = 0;
    for (const auto& f : nxtest::tsv_rows(nxtest::testdata(__FILE__, "ktau_reference.tsv"))) {
        const size_t n = (f.size() - 8) / 4;
        ASSERT_EQ(nxtest::run_line("clear"), 0);
        ASSERT_EQ(nxtest::run_line("set obs " + std::to_string(n)), 0);
        for (const char* v : {"double x", "double y", "t", "u"})
            ASSERT_EQ(nxtest::run_line(std::string("generate ") + v + " = ."), 0);
        const char* vars[] = {"x", "y", "t", "u"};
        for (size_t k = 0; k < n; ++k)
            for (int v = 0; v < 4; ++v)
                ASSERT_EQ(nxtest::run_line(std::string("replace ") + vars[v] + " = " + f[8 + 4 * k + static_cast<size_t>(v)] +
                                           " in " + std::to_string(k + 1)),
                          0);
        ASSERT_EQ(nxtest::run_line("_ktau x y t u"), 0) << f[0];
        for (int r = 0; r < 7; ++r)
            EXPECT_EQ(nxtest::run_line(std::string("assert r(") + names[r] + ") == " + f[static_cast<size_t>(1 + r)]), 0)
                << f[0] << " " << names[r];
        ++blocks;
    }
    EXPECT_GE(blocks, 10);
}

TEST_F(Ktau, BlocksAndRefusals)
{
    ASSERT_EQ(nxtest::run_line("set obs 5"), 0);
    ASSERT_EQ(nxtest::run_line("generate x = _n"), 0);
    ASSERT_EQ(nxtest::run_line("generate y = cond(_n == 2, 1, _n)"), 0);   // (1,1) and (2,1) tie on y
    ASSERT_EQ(nxtest::run_line("generate t = 1"), 0);
    ASSERT_EQ(nxtest::run_line("generate u = cond(_n < 3, 2, 1)"), 0);
    struct { const char* line; int rc; const char* check; } cases[] = {
        {"_ktau x y t u", 0, "r(score) == 9 & r(yt2) == 2 & r(yt) == 18 & r(yt3) == 0"},
        {"_ktau x y t u in 2/4, N(3)", 0, "r(score) == 1"},   // observations 2 and 3 only
        {"_ktau x y t u in 3/5, N(4)", 0, "r(score) == 1"},
        {"_ktau x y t", 102, nullptr},
        {"_ktau x y t u, N(6)", 198, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nxtest::run_line(c.line), c.rc) << c.line;
        if (c.check) {
            EXPECT_EQ(nxtest::run_line(std::string("assert ") + c.check), 0) << c.line;
        }
    }
    // A block that ends before it begins saves nothing and keeps the earlier results.
    ASSERT_EQ(nxtest::run_line("_ktau x y t u in 4/5, N(2)"), 0);
    EXPECT_EQ(nxtest::run_line("assert r(score) == 1"), 0);
}

}  // namespace
