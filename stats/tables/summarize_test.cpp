// summarize reads the records in sequence where the map is the identity and through the map
// elsewhere: the same values in observation order give the same bits of every result either
// way, narrow and wide, with an if clause, weights of a variable and of an expression, missing
// values, a NaN, an infinity and signed zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr int n_obs = 20000;   // more than two of the scan's chunks

// odd: with a NaN and an infinity among the values.
double value(int j, bool odd)
{
    if (j % 101 == 0) return -0.0;
    if (j % 103 == 0) return nxmissing(j % 27);
    if (odd && j == 77) return std::numeric_limits<double>::quiet_NaN();
    if (odd && j == 78) return -std::numeric_limits<double>::infinity();
    return 1e6 * (std::fmod(j * 0.6180339887498949, 1.0) - 0.5) + (j % 7) * 1e-9;
}

const char* const names[] = {"x", "xn", "f", "l"};

// The weights: positive, 0 and missing, of two storage types.
double weight(int j) { return j % 31 == 0 ? 0 : j % 37 == 0 ? misval : 0.25 + std::fmod(j * 0.7548776662466927, 1.0) * 3; }

// Every observation j of each variable set from value(j), through the map.
void fill()
{
    for (const char* name : names) {
        const int v = sysfindvar(name);
        ASSERT_GT(v, 0) << name;
        const bool odd = std::string(name) == "xn";
        for (int j = 1; j <= n_obs; ++j) store(v, j, value(j, odd));
    }
    const int w = sysfindvar("w"), fw = sysfindvar("fw");
    ASSERT_GT(w, 0);
    ASSERT_GT(fw, 0);
    for (int j = 1; j <= n_obs; ++j) {
        store(w, j, weight(j));
        store(fw, j, j % 43 == 0 ? misval : 1 + j % 5);
    }
}

// What summarize leaves in r() for each variable and qualifier, in hex.
std::string results()
{
    std::string all;
    const char* quals[] = {"", " if mod(_n, 3)", " [aweight = w]", " [fweight = fw] if mod(_n, 3)",
                           " [aweight = w * 2 + fw]", " [iweight = w - 1] if mod(_n, 2)"};
    for (const char* q : quals)
        for (const char* name : names) {
            std::string out;
            EXPECT_EQ(nxtest::run_line(std::string("quietly summarize ") + name + q), 0) << name << q;
            EXPECT_EQ(nxtest::run_line("display r(N) \" \" %21x r(sum_w) \" \" %21x r(mean) \" \" %21x r(Var) \" \" "
                                       "%21x r(min) \" \" %21x r(max) \" \" %21x r(sum)",
                                       &out),
                      0);
            all += std::string(name) + q + ": " + out;
        }
    return all;
}

struct SummarizeMap : ::testing::TestWithParam<bool> {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset(1 << 25);
    }
};

TEST_P(SummarizeMap, SameBitsInSequenceAndThroughTheMap)
{
    const bool wide = GetParam();
    ASSERT_EQ(nxtest::run_line("set obs " + std::to_string(n_obs)), 0);
    ASSERT_EQ(nxtest::run_line("generate double x = ."), 0);
    ASSERT_EQ(nxtest::run_line("generate double xn = ."), 0);
    ASSERT_EQ(nxtest::run_line("generate float f = ."), 0);
    ASSERT_EQ(nxtest::run_line("generate long l = ."), 0);
    ASSERT_EQ(nxtest::run_line("generate double w = ."), 0);
    ASSERT_EQ(nxtest::run_line("generate int fw = ."), 0);
    for (int k = 1; wide && k <= 10; ++k) {
        ASSERT_EQ(nxtest::run_line("generate double pad" + std::to_string(k) + " = " + std::to_string(k)), 0);
    }
    fill();
    ASSERT_EQ(mapdirty, 0);
    const std::string in_sequence = results();
    // Neighbouring observations exchanged over the first half, then every value set again in
    // observation order: the same values, their records found through the map.
    for (int j = 1; j < n_obs / 2; j += 2) exch(j, j + 1);
    fill();
    ASSERT_GT(mapdirty, 0);
    ASSERT_NE(mapj[0], 0);
    const std::string through_map = results();
    EXPECT_GT(mapdirty, 0);
    EXPECT_EQ(in_sequence, through_map);
    EXPECT_NE(in_sequence.find("X"), std::string::npos) << in_sequence;
}

INSTANTIATE_TEST_SUITE_P(NarrowAndWide, SummarizeMap, ::testing::Bool());

}  // namespace
