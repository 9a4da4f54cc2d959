// _predict's linear index and residuals over blocks of observations give the bits of the
// one-observation loop: regressors of every storage type, missing and extended missing values in
// them and in the dependent variable, a partial last block, and the records out of order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "stats/anova/predict_internal.h"
#include "tests/support/engine_fixture.h"

namespace {

struct PredictBlocks : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        fresh_dataset(1 << 24);
        const char* gens[] = {
            "set obs 1000",   // three full blocks and a partial one
            "generate double x = mod(_n * 0.6180339887498949, 1) * 10",
            "generate byte b = mod(_n, 7)",
            "generate int i = mod(_n * 13, 50) - 25",
            "generate long l = mod(_n * 101, 1000)",
            "generate float f = mod(_n * 0.7548776662466927, 1)",
            "generate double y = x + 2*b - i/3 + l/100 + f + mod(_n * 0.41, 1)",
            "generate double k = mod(_n * 7919, 1000)",
        };
        for (const char* g : gens) ASSERT_EQ(nxtest::run_line(g), 0) << g;
    }
    void TearDown() override { predict_blocks = true; }

    // Makes name1 with the blocks and name2 with the one-observation loop; counts the values
    // whose bits differ.
    static int differ(const std::string& type, const std::string& stat, const std::string& cond = "")
    {
        predict_blocks = true;
        EXPECT_EQ(nxtest::run_line("_predict " + type + " p1 " + cond + ", " + stat), 0);
        predict_blocks = false;
        EXPECT_EQ(nxtest::run_line("_predict " + type + " p2 " + cond + ", " + stat), 0);
        predict_blocks = true;
        const int v1 = nexum_findvar("p1", 11, 1), v2 = nexum_findvar("p2", 11, 1);
        int present = 0;
        int bad = 0;
        for (int j = 1; j <= nobs; ++j) {
            const double a = nexum_data(v1, j), b = nexum_data(v2, j);
            present += a < misval;
            if (std::memcmp(&a, &b, sizeof a) != 0 && ++bad <= 3)
                ADD_FAILURE() << stat << " at obs " << j << ": blocks " << a << ", one at a time " << b;
        }
        EXPECT_GT(present, cond.empty() ? nobs / 2 : nobs / 4) << stat;   // most observations have a value
        EXPECT_EQ(nxtest::run_line("drop p1 p2"), 0);
        return bad;
    }
};

TEST_F(PredictBlocks, SameBitsAsOneObservationAtATime)
{
    // Missing and extended missing values: in a regressor of each type, in y, and in rows
    // that the fit never saw.
    const char* holes[] = {
        "replace x = . if mod(_n, 41) == 0",   "replace b = .a if mod(_n, 43) == 0",
        "replace i = .z if mod(_n, 47) == 0",  "replace l = .b if mod(_n, 53) == 0",
        "replace f = .c if mod(_n, 59) == 0",  "replace y = .d if mod(_n, 61) == 0",
    };
    for (const char* h : holes) ASSERT_EQ(nxtest::run_line(h), 0) << h;
    struct { const char* fit; const char* before; const char* after; } cases[] = {
        {"_regress y x b i l f", "", ""},
        {"_regress y x f, noconstant", "", ""},
        {"_regress y b x k", "", ""},   // two doubles side by side, after a sum has begun
        {"_regress y b l", "sort k", "shuffle"},   // the records no longer in observation order
        // values past what the fit saw: a sum that overflows to missing, a huge one that does not
        {"_regress y x b i l f", "", "replace x = 1.7e308 in 5/6"},
        {"_regress y x b i l f", "", "replace x = -1e300 in 9"},
    };
    for (auto& cs : cases) {
        if (*cs.before) { ASSERT_EQ(nxtest::run_line(cs.before), 0) << cs.before; }
        ASSERT_EQ(nxtest::run_line(std::string("quietly ") + cs.fit), 0) << cs.fit;
        if (std::string(cs.after) == "shuffle") {
            for (int j = 1; j <= 600; j += 3) exch(j, 1001 - j);
        } else if (*cs.after) {
            ASSERT_EQ(nxtest::run_line(cs.after), 0) << cs.after;
        }
        for (const char* type : {"double", "float", "int"})
            for (const char* stat : {"xb", "residuals", "xb constant(f)"})
                EXPECT_EQ(differ(type, stat), 0) << cs.fit << " " << type << " " << stat;
        // observations left out by a condition stay missing
        for (const char* stat : {"xb", "residuals"}) EXPECT_EQ(differ("double", stat, "if k > 300"), 0) << cs.fit << " " << stat;
    }
}

}  // namespace
