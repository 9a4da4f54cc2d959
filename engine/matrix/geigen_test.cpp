// matrix eigenvalues: a Break inside LAPACK on a large matrix, and the working matrices and
// results on every outcome.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/poll.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/lapack.h"
#include "tests/support/engine_fixture.h"

namespace {

bool user_matrix(const char* name)
{
    dynmattype = mt_user;
    matrix_handle h;
    matset(name, &h);
    return h.block != nullptr;
}

struct Geigen : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        ASSERT_EQ(nxtest::run_line("set matsize 800"), 0);
    }
    void TearDown() override { nxtest::run_line("set matsize 200"); }
    void no_working_matrices()
    {
        for (const char* n : {"<mat1>", "<mat2>", "<mat3>", "<mat4>"}) EXPECT_FALSE(user_matrix(n)) << n;
    }
};

TEST_F(Geigen, BreakOnALargeMatrixLeavesNothing)
{
    ASSERT_EQ(nxtest::run_line("set seed 1"), 0);
    ASSERT_EQ(nxtest::run_line("matrix A = matuniform(800, 800)"), 0);
    long before = blas_guard_calls;
    lapack_break_at(400);
    std::string out;
    EXPECT_EQ(nxtest::run_line("matrix eigenvalues re im = A", &out), 1);
    // The jump comes at the call that saw the Break: not one BLAS routine more.
    EXPECT_EQ(blas_guard_calls - before, 400);
    stopflag = 0;
    EXPECT_FALSE(user_matrix("re"));
    EXPECT_FALSE(user_matrix("im"));
    EXPECT_TRUE(user_matrix("A"));
    no_working_matrices();
    // Old results of those names go too; A is never removed, even when named as a result.
    ASSERT_EQ(nxtest::run_line("matrix re = (1)"), 0);
    lapack_break_at(400);
    EXPECT_EQ(nxtest::run_line("matrix eigenvalues re A = A", &out), 1);
    stopflag = 0;
    EXPECT_FALSE(user_matrix("re"));
    EXPECT_TRUE(user_matrix("A"));
    no_working_matrices();
    // Without the Break the same matrix completes.
    EXPECT_EQ(nxtest::run_line("matrix eigenvalues re im = A", &out), 0) << out;
    EXPECT_TRUE(user_matrix("re"));
    EXPECT_TRUE(user_matrix("im"));
    no_working_matrices();
}

TEST_F(Geigen, RefusalsLeaveNoWorkingMatrices)
{
    struct {
        const char* setup;
        const char* line;
        int rc;
    } cases[] = {
        {"matrix B = (1,2,3\\4,5,6)", "matrix eigenvalues re im = B", 503},
        {"matrix B = (1,.\\2,3)", "matrix eigenvalues re im = B", 504},
        {"matrix B = (1)", "matrix eigenvalues re im = nosuch", 111},
        {"matrix B = (1)", "matrix eigenvalues re im B", 198},
        {"matrix B = (1)", "matrix eigenvalues re im = B extra", 198},
        {"matrix B = (1)", "matrix eigenvalues byte im = B", 198},
    };
    for (auto& c : cases) {
        ASSERT_EQ(nxtest::run_line(c.setup), 0) << c.setup;
        std::string out;
        EXPECT_EQ(nxtest::run_line(c.line, &out), c.rc) << c.line << "\n" << out;
        no_working_matrices();
    }
}

}  // namespace
