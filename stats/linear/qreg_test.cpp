// What _qreg leaves for prediction and the old post-estimation commands: the record
// "regress", the matrices "_b" and "mns" and the stripe "colnames", with and without a
// constant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "stats/linear/linear.h"
#include "tests/support/engine_fixture.h"

namespace {

struct Qreg : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        fresh_dataset();
        for (const char* line : {"set obs 11", "generate double y = _n * _n / 4", "generate double x = mod(_n * 7, 11)",
                                 "generate double g = _n > 5"})
            ASSERT_EQ(nxtest::run_line(line), 0) << line;
    }
    static double r(const char* name)
    {
        EXPECT_NE(retval_find(name), rk_none) << name;
        return retval_get_as_double();
    }
    static std::vector<std::string> colnames(int* count)
    {
        std::vector<std::string> out;
        auto* s = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, count));
        if (!s) return out;
        char buf[100];
        for (int i = 0; i < *count; ++i) out.push_back(get_siname_mstripe(s, i, "", buf));
        return out;
    }
};

TEST_F(Qreg, LeavesTheRegressionRecordAndMatricesForPrediction)
{
    struct row {
        const char* line;
        int k, cons;
        std::vector<std::string> names;
    };
    const row rows[] = {
        {"_qreg y x, nolog", 2, 1, {"x", "_cons"}},
        {"_qreg y x g, nolog quantile(.25)", 3, 1, {"x", "g", "_cons"}},
        {"_qreg y x, nolog noconstant", 1, 0, {"x"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(nxtest::run_line(c.line), 0);
        EXPECT_EQ(lastest, 15);
        int len = -1;
        void* p = dmfind("regress", mt_saved, &len);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(len, c.k);
        EXPECT_EQ(dm_header(p)->tag, 2);
        regress_record rec;
        std::memcpy(&rec, p, sizeof rec);
        EXPECT_EQ(rec.sumy, r("q_v"));
        EXPECT_EQ(rec.mse, 1.0);
        EXPECT_EQ(rec.N, 11);
        EXPECT_EQ(rec.df_r, 11 - c.k);
        EXPECT_EQ(rec.rank, c.k);
        EXPECT_STREQ(rec.depname, "y");
        EXPECT_EQ(rec.cons, c.cons);
        EXPECT_EQ(rec.hascons, 1);
        EXPECT_EQ(rec.centred, 0);
        EXPECT_EQ(r("df_m"), c.k - 1);

        matrix_handle b, m;
        matset("_b", &b);
        matset("mns", &m);
        ASSERT_NE(b.block, nullptr);
        ASSERT_NE(m.block, nullptr);
        EXPECT_EQ(b.rows, 1);
        EXPECT_EQ(b.cols, c.k);
        EXPECT_EQ(m.cols, c.k);
        int count = 0;
        EXPECT_EQ(colnames(&count), c.names);
        // The coefficients fit k observations exactly.
        int exact = 0;
        for (int j = 1; j <= 11; ++j) {
            double fit = c.cons ? matij("_b", 0, c.k - 1) : 0;
            for (int v = 0; v < c.k - c.cons; ++v)
                fit += matij("_b", 0, v) * nexum_data(v == 0 ? 2 : 3, j);
            if (std::fabs(nexum_data(1, j) - fit) < 1e-9) ++exact;
        }
        EXPECT_GE(exact, c.k);
    }
}

}  // namespace
