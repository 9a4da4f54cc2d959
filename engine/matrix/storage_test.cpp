// Matrix storage: the payload bytes of each kind, block reuse, loading, tolerances, and the
// rule that a user matrix and a user scalar of one name never coexist.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

namespace {

struct MatrixStore : ::testing::Test {
    std::vector<double> work;
    void SetUp() override
    {
        dmshutdown();
        dminit();
        matsize = 10;
        dynmattype = mt_user;
        work.assign(100, 0.0);
    }
    double& w(int i, int j) { return work[static_cast<size_t>(i) * matsize + j]; }
    int kind(const char* name) { return dm_header(dmfind0(name, dynmattype))->length; }
    size_t size(const char* name) { return dm_header(dmfind0(name, dynmattype))->size; }
};

std::string captured(int* rc, int (*f)(const char*), const char* arg)
{
    testing::internal::CaptureStdout();
    *rc = f(arg);
    return testing::internal::GetCapturedStdout();
}

TEST_F(MatrixStore, SparseEntriesAreTwelveBytesInRowMajorOrder)
{
    w(2, 1) = 7.5;
    w(0, 2) = -1;
    auto* b = matstor("S", mk_sparse, work.data(), 0, 2, 0, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(kind("S"), mk_sparse);
    EXPECT_EQ(size("S"), 8u + 24u);   // 24 < 72
    EXPECT_EQ(b->count, 2);
    EXPECT_EQ(b->rows, 3);
    EXPECT_EQ(b->cols, 3);
    const unsigned char* e = reinterpret_cast<const unsigned char*>(b) + 8;
    struct { double v; int16_t r, c; } want[] = {{-1, 0, 2}, {7.5, 2, 1}};
    for (auto& x : want) {
        double v;
        int16_t r, c;
        std::memcpy(&v, e, 8);
        std::memcpy(&r, e + 8, 2);
        std::memcpy(&c, e + 10, 2);
        EXPECT_EQ(v, x.v);
        EXPECT_EQ(r, x.r);
        EXPECT_EQ(c, x.c);
        e += 12;
    }
    matrix_handle h;
    matset("S", &h);
    // Any order of access, entries and gaps alike.
    int order[][2] = {{2, 2}, {2, 1}, {0, 0}, {0, 2}, {1, 1}, {2, 0}, {0, 1}};
    for (auto& o : order) EXPECT_EQ(matel(&h, o[0], o[1]), w(o[0], o[1])) << o[0] << "," << o[1];
    matstel(&h, 1, 1, 9);   // sparse storage is read-only element-wise
    EXPECT_EQ(matel(&h, 1, 1), 0);
}

TEST_F(MatrixStore, SparseThatIsNotSmallerIsStoredFullWithItsCount)
{
    double v[] = {1, 2, 0, 3, 0, 4, 5, 6, 0};
    for (int k = 0; k < 9; ++k) w(k / 3, k % 3) = v[k];
    auto* b = matstor("F", mk_sparse, work.data(), 0, 2, 0, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(kind("F"), mk_full);
    EXPECT_EQ(size("F"), 8u + 72u);   // 72 is not smaller than 72
    EXPECT_EQ(b->count, 6);
    matrix_handle h;
    matset("F", &h);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(matel(&h, k / 3, k % 3), v[k]);
}

TEST_F(MatrixStore, SymmetricIsThePackedLowerTriangle)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) w(i, j) = 10 * i + j;   // upper triangle differs: ignored
    auto* b = symatstor("Y", work.data(), 0, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(kind("Y"), mk_sym);
    EXPECT_EQ(size("Y"), 8u + 48u);
    const unsigned char* e = reinterpret_cast<const unsigned char*>(b) + 8;
    double want[] = {0, 10, 11, 20, 21, 22};
    for (double x : want) {
        EXPECT_EQ(matrd(e), x);
        e += 8;
    }
    matrix_handle h;
    matset("Y", &h);
    matstel(&h, 0, 2, -5);
    EXPECT_EQ(matel(&h, 2, 0), -5);
    std::vector<double> out(100, 99.0);
    ASSERT_EQ(matloadx("Y", out.data(), 10), 0);
    double full[3][3] = {{0, 10, -5}, {10, 11, 21}, {-5, 21, 22}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(out[i * 10 + j], full[i][j]);
    EXPECT_EQ(matloadasvec("Y", out.data()), 1);
}

TEST_F(MatrixStore, SameShapeReusesTheBlock)
{
    auto* a = gmatstor("A", work.data(), 2, 3);
    w(0, 0) = 4;
    EXPECT_EQ(gmatstor("A", work.data(), 2, 3), a);
    EXPECT_EQ(matij("A", 0, 0), 4);
    auto* c = gmatstor("A", work.data(), 3, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rows, 3);
    EXPECT_EQ(size("A"), 8u + 48u);
    // matdcl keeps a block of the same kind and shape with its contents; a new one is zeroed.
    matrix_handle h;
    EXPECT_EQ(matdcl(&h, "A", mk_full, 3, 2), c);
    EXPECT_EQ(matel(&h, 0, 0), 4);
    ASSERT_NE(matdcl(&h, "D", mk_sparse, 2, 2), nullptr);
    EXPECT_EQ(h.kind, mk_full);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(matel(&h, k / 2, k % 2), 0);
}

TEST_F(MatrixStore, LoadersRefuseANarrowStride)
{
    w(0, 2) = 3;
    gmatstor("A", work.data(), 3, 3);
    std::vector<double> out(9, 42.0);
    EXPECT_EQ(matloadx("A", out.data(), 2), 1);
    for (double x : out) EXPECT_EQ(x, 42.0);
    EXPECT_EQ(matloadx("nosuch", out.data(), 2), 0);
    EXPECT_EQ(matloadasvec("A", out.data()), 0);
    EXPECT_EQ(out[2], 3);
}

TEST_F(MatrixStore, Fix1x1SymmetricBecomesFull)
{
    w(0, 0) = 2.5;
    symatstor("One", work.data(), 0, 0);
    matrix_handle h;
    matset("One", &h);
    fix1x1sym(&h);
    EXPECT_EQ(h.kind, mk_full);
    EXPECT_EQ(kind("One"), mk_full);
    matset("One", &h);
    EXPECT_EQ(matel(&h, 0, 0), 2.5);
}

TEST_F(MatrixStore, SymatswapExchangesWithTheWorkArray)
{
    double m[] = {1, 2, 3};   // the packed 2 x 2 matrix [1 2; 2 3]
    dynmattype = mt_user;
    matrix_handle h;
    matdcl(&h, "P", mk_sym, 2, 2);
    std::memcpy(h.data, m, sizeof m);
    w(3, 3) = 7, w(4, 3) = 8, w(4, 4) = 9;
    std::vector<double> save(2);
    ASSERT_EQ(symatswap("P", work.data(), 10, 3, 4, save.data()), 0);
    EXPECT_EQ(w(0, 0), 1);
    EXPECT_EQ(w(0, 1), 2);
    EXPECT_EQ(w(1, 0), 2);
    EXPECT_EQ(w(1, 1), 3);
    matset("P", &h);
    EXPECT_EQ(matel(&h, 0, 0), 7);
    EXPECT_EQ(matel(&h, 1, 0), 8);
    EXPECT_EQ(matel(&h, 1, 1), 9);
    EXPECT_EQ(symatswap("P", work.data(), 10, 3, 5, save.data()), 1);   // wrong shape
}

TEST_F(MatrixStore, SymmetryTolerances)
{
    struct { double d0, d1, a, b; int want; } cases[] = {
        {1, 1, 0.5, 0.5 + 1e-7, 0},
        {1, 1, 0.5, 0.5 + 1e-9, 1},
        {0, 1, 1.0, 1.0 + 1e-9, 1},     // not above 1e-8 * |a| + 1e-8
        {0, 1, 1.0, 1.0 + 1e-7, 0},
        {1, 1, 2.0, misval, 0},         // a missing element fails the pair at once
        {1, 1, misval, misval, 1},
        {misval, 1, 0.5, 0.5 + 1e-9, 1},   // a missing diagonal counts as 1
    };
    for (auto& c : cases) {
        w(0, 0) = c.d0, w(1, 1) = c.d1, w(1, 0) = c.a, w(0, 1) = c.b;
        dynmattype = mt_user;
        gmatstor("T", work.data(), 2, 2);
        EXPECT_EQ(issymmatrix("T", mt_user), c.want) << c.d0 << " " << c.a << " " << c.b;
    }
    gmatstor("R", work.data(), 2, 3);
    EXPECT_EQ(issymmatrix("R", mt_user), 0);
    EXPECT_EQ(issymmatrix("absent", mt_user), 1);
    symatstor("Y", work.data(), 0, 1);
    EXPECT_EQ(issymmatrix("Y", mt_user), 1);
}

TEST_F(MatrixStore, UserMatrixAndScalarNeverCoexist)
{
    double one = 1;
    ASSERT_EQ(sclrsv("A", &one), 0);
    matrix_handle h;
    ASSERT_EQ(makeusermat(&h, "A", mk_full, 2, 2), 0);
    EXPECT_EQ(dmfind0("A", mt_user_scalar), nullptr);
    ASSERT_NE(dmfind0("A", mt_user_rows), nullptr);
    int n;
    mstripe_element* c = find_mstripe("A", mt_user, 1, &n);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(c[1].siname, "c2");
    ASSERT_EQ(ssclrsv("A", "ab"), 0);
    for (int t : {mt_user, mt_user_rows, mt_user_cols}) EXPECT_EQ(dmfind0("A", t), nullptr) << t;
}

TEST_F(MatrixStore, ScalarSavesReuseTheirBlock)
{
    double x = 1;
    ASSERT_EQ(sclrsv("s", &x), 0);
    void* b = dmfind0("s", mt_user_scalar);
    x = 2;
    ASSERT_EQ(sclrsv("s", &x), 0);
    EXPECT_EQ(dmfind0("s", mt_user_scalar), b);
    ASSERT_EQ(ssclrsv("s", "ab"), 0);
    EXPECT_EQ(dm_header(dmfind0("s", mt_user_scalar))->length, 3);
    void* t = dmfind0("s", mt_user_scalar);
    ASSERT_EQ(ssclrsv("s", "cd"), 0);
    EXPECT_EQ(dmfind0("s", mt_user_scalar), t);
    double v;
    EXPECT_EQ(sclrld("s", &v, 0), 109);
    char buf[8];
    EXPECT_EQ(ssclrld("s", buf, 0), 0);
    EXPECT_STREQ(buf, "cd");
    EXPECT_EQ(ssclrld_n("s", buf, 2, 0), 0);
    EXPECT_STREQ(buf, "c");
    EXPECT_EQ(sclrld("nosuch", &v, 0), 111);
}

TEST_F(MatrixStore, EstimationMatricesNeedResults)
{
    int rc;
    std::string out = captured(&rc, [](const char* n) { return trytoload(n); }, "_b");
    EXPECT_EQ(rc, 301);
    EXPECT_NE(out.find("last estimates not found"), std::string::npos) << out;
}

TEST_F(MatrixStore, RenameReplacesTheTarget)
{
    gmatstor("A", work.data(), 1, 1);
    gmatstor("B", work.data(), 2, 2);
    EXPECT_EQ(mat_rename("A", "B"), 0);
    EXPECT_EQ(dmfind0("A", mt_user), nullptr);
    EXPECT_EQ(static_cast<matrix_block*>(dmfind0("B", mt_user))->rows, 1);
    EXPECT_EQ(dmnamenext(dmfind0("B", mt_user), mt_user), nullptr);
    EXPECT_EQ(mat_rename("A", "C"), 1);
}

}  // namespace

TEST_F(MatrixStore, ConfirmFindsUserMatrices)
{
    matrix_handle h;
    ASSERT_EQ(makeusermat(&h, "A", mk_full, 2, 2), 0);
    EXPECT_EQ(nxtest::run_line("confirm matrix A"), 0);
    std::string out;
    EXPECT_EQ(nxtest::run_line("confirm matrix B", &out), 111);
    EXPECT_NE(out.find("matrix B not found"), std::string::npos) << out;
    EXPECT_EQ(nxtest::run_line("confirm matrix e(b)"), 111);
}
