// Unit tests of the GEE steps where the do-files cannot look: the internal matrices they
// declare never outlive the command, on success or failure.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "tests/support/engine_fixture.h"

namespace {

bool usermat_exists(const char* name)
{
    dynmattype = mt_user;
    matrix_handle h;
    matset(name, &h);
    return h.block != nullptr;
}

struct Geeucorr : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
    }
};

TEST_F(Geeucorr, CountMatrixNeverSurvives)
{
    ASSERT_EQ(nxtest::run_line("set obs 4"), 0);
    ASSERT_EQ(nxtest::run_line("generate id = 1"), 0);
    ASSERT_EQ(nxtest::run_line("generate t = _n"), 0);
    ASSERT_EQ(nxtest::run_line("generate r = _n / 2"), 0);
    ASSERT_EQ(nxtest::run_line("generate f = 1"), 0);
    struct {
        const char* line;
        int rc;
    } cases[] = {
        {"_GEEUC r f, a(P) ty(unstr) t(t) l(f) by(id) b(1) n(4)", 0},
        {"_GEEUC r f, a(P) ty(nonst) t(t) l(f) by(id) b(1) n(3)", 9651},   // t = 4 outside 1..3
        {"_GEEUC r f, a(P) ty(unstr) l(f) by(id) b(1) n(4)", 198},         // no t()
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nxtest::run_line(c.line), c.rc) << c.line;
        EXPECT_FALSE(usermat_exists("1MOBS")) << c.line;
    }
}

}  // namespace
