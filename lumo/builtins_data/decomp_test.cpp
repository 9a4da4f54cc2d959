// The singular value decompositions, the generalized inverse and the eigensystems: their cases
// and faults, and the answers of testdata/decomp_reference.txt (made by
// testdata/make_decomp_reference.py): _svd_2 and ginvr to the bit against a transcription of the
// engine's steps, the LAPACK forms by their properties and numpy's or scipy's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "lumo/builtins_data/latesting.h"

namespace {

// The arguments of _svd_la's three forms: 0 values only (A, s), 1 with Vt, 2 the full form.
std::vector<lumo_matrix*> svdargs(int job, lumo_matrix* A, lumo_matrix* U, lumo_matrix* s, lumo_matrix* Vt)
{
    if (job == 0) return {A, s};
    if (job == 1) return {A, s, Vt};
    return {A, U, s, Vt};
}

class DecompTest : public LinearAlgebraTest {
protected:
    void TearDown() override
    {
        m_rmglobalmat("_ginvEditVal");
        LinearAlgebraTest::TearDown();
    }
    static bool shape(lumo_matrix* x, int type, int rows, int cols)
    {
        return x->eltype == type && x->rows == rows && x->cols == cols;
    }
};

// ---- helpers over plain element vectors ---------------------------------------------------------------

struct cmat {
    int r = 0, c = 0;
    std::vector<cplx> v;
    cplx& at(int i, int j) { return v[size_t(i) * c + j]; }
    cplx at(int i, int j) const { return v[size_t(i) * c + j]; }
};

cmat elements(lumo_matrix* x)
{
    cmat m{int(x->rows), int(x->cols), {}};
    int64_t n = nelem(x);
    for (int64_t k = 0; k < n; ++k) m.v.push_back({rdata(x)[k], x->eltype == lumo_complex ? rdata(x)[n + k] : 0});
    return m;
}

cmat mul(const cmat& a, const cmat& b)
{
    cmat c{a.r, b.c, std::vector<cplx>(size_t(a.r) * b.c)};
    for (int i = 0; i < a.r; ++i)
        for (int l = 0; l < a.c; ++l)
            for (int j = 0; j < b.c; ++j) c.at(i, j) += a.at(i, l) * b.at(l, j);
    return c;
}

cmat adjoint(const cmat& a)
{
    cmat t{a.c, a.r, std::vector<cplx>(a.v.size())};
    for (int i = 0; i < a.r; ++i)
        for (int j = 0; j < a.c; ++j) t.at(j, i) = std::conj(a.at(i, j));
    return t;
}

cmat identity(int n)
{
    cmat m{n, n, std::vector<cplx>(size_t(n) * n)};
    for (int i = 0; i < n; ++i) m.at(i, i) = 1;
    return m;
}

// max |a - b| / max(|b|, 1)
double relerr(const cmat& a, const cmat& b)
{
    if (a.r != b.r || a.c != b.c) return 1e300;
    double num = 0, den = 1;
    for (size_t k = 0; k < a.v.size(); ++k) {
        num = std::max(num, std::abs(a.v[k] - b.v[k]));
        den = std::max(den, std::abs(b.v[k]));
    }
    return num / den;
}

// ---- _svd_2 ------------------------------------------------------------------------------------------------

TEST_F(DecompTest, Svd2NegatesTheColumnOfANegativeValue)
{
    lumo_matrix* A = mat(2, 2, {3, 0, 0, -4}, "A");
    lumo_matrix* w = mat(0, 0, {}, "w");
    lumo_matrix* V = mat(0, 0, {}, "V");
    auto o = call("_svd_2", {A, w, V});
    ASSERT_EQ(o.rc, 0);
    EXPECT_TRUE(o.isvoid());
    EXPECT_EQ(data(w), (std::vector<double>{3, 4}));
    EXPECT_TRUE(shape(w, lumo_real, 1, 2));
    EXPECT_EQ(data(A), (std::vector<double>{-1, 0, 0, -1}));
    EXPECT_EQ(data(V), (std::vector<double>{-1, 0, 0, 1}));
}

TEST_F(DecompTest, Svd2AndGinvrFaults)
{
    struct tcase {
        const char* what;
        int rc;
    };
    lumo_matrix* V = mat(0, 0, {}, "V");
    lumo_matrix* w = mat(0, 0, {}, "w");
    lumo_matrix* wide = mat(2, 3, {1, 2, 3, 4, 5, 6}, "W");
    lumo_matrix* c = cx(2, 1, {1, 2}, {0, 1}, "C");
    lumo_matrix* miss = mat(2, 1, {1, misval}, "M");
    EXPECT_EQ(call("_svd_2", {wide, wide, V}).rc, 3002);
    EXPECT_EQ(call("_svd_2", {wide, w, V}).rc, 3200);
    EXPECT_EQ(call("_svd_2", {c, w, V}).rc, 3253);
    EXPECT_EQ(call("_svd_2", {miss, w, V}).rc, 3351);
    EXPECT_EQ(call("_svd_2", {str("a"), w, V}).rc, 3253);
    EXPECT_EQ(call("_svd_2", {mo_allocfcn("f", 8), w, V}).rc, 3102);
    EXPECT_EQ(call("_svd_2", {view(1, 1, 1), w, V}).rc, 3103);
    EXPECT_EQ(call("ginvr", {wide}).rc, 3200);
    EXPECT_EQ(call("ginvr", {c}).rc, 3253);
    EXPECT_EQ(call("ginvr", {miss}).rc, 3351);
    EXPECT_EQ(call("ginvr", {mo_allocfcn("g", 8)}).rc, 3102);
    auto e = call("ginvr", {wide});
    EXPECT_EQ(e.errid, "ginvr()");
}

TEST_F(DecompTest, Svd2StopsOnBreak)
{
    lumo_matrix* A = mat(3, 2, {1, 2, 3, 4, 5, 7}, "A");
    stopflag = 1;
    EXPECT_EQ(call("_svd_2", {A, mat(0, 0, {}, "w"), mat(0, 0, {}, "V")}).rc, 1);
    EXPECT_EQ(call("ginvr", {mat(3, 2, {1, 2, 3, 4, 5, 7})}).rc, 1);
}

TEST_F(DecompTest, GinvrCases)
{
    // rank 1: A M A = A, and M is 2 x 3
    lumo_matrix* A = mat(3, 2, {1, 2, 2, 4, 3, 6}, "A");
    auto o = call("ginvr", {A});
    ASSERT_EQ(o.rc, 0);
    ASSERT_TRUE(shape(o.r, lumo_real, 2, 3));
    cmat a = elements(A), m = elements(o.r);
    EXPECT_LT(relerr(mul(mul(a, m), a), a), 1e-14);
    EXPECT_EQ(data(A), (std::vector<double>{1, 2, 2, 4, 3, 6}));   // a named argument is not changed
    // a temporary argument gives up its storage
    auto t = call("ginvr", {mat(3, 2, {1, 2, 2, 4, 3, 6})});
    ASSERT_EQ(t.rc, 0);
    EXPECT_EQ(t.v(), o.v());
    // the tolerance from _ginvEditVal: 2 times the largest value drops them all
    lumo_matrix* tol = m_mkglobalmat("_ginvEditVal", lumo_real, 1, 1);
    rdata(tol)[0] = 2;
    auto z = call("ginvr", {A});
    ASSERT_EQ(z.rc, 0);
    EXPECT_EQ(z.v(), std::vector<double>(6, 0.0));
    // not a real 1 x 1: the default
    m_rmglobalmat("_ginvEditVal");
    m_mkglobalmat("_ginvEditVal", lumo_real, 1, 2);
    auto d = call("ginvr", {A});
    EXPECT_EQ(d.v(), o.v());
    auto e = call("ginvr", {mat(0, 0)});
    ASSERT_EQ(e.rc, 0);
    EXPECT_TRUE(shape(e.r, lumo_real, 0, 0));
    auto c = call("ginvr", {mat(4, 0)});
    ASSERT_EQ(c.rc, 0);
    EXPECT_TRUE(shape(c.r, lumo_real, 0, 4));
}

// ---- _svd_la -----------------------------------------------------------------------------------------------

TEST_F(DecompTest, SvdLaEmptyAndShapes)
{
    lumo_matrix* A = mat(0, 3, {}, "A");
    lumo_matrix* s = mat(1, 1, {5}, "s");
    auto o = call("_svd_la", {A, s});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.d(), 0);
    EXPECT_TRUE(shape(s, lumo_real, 0, 1));
    EXPECT_TRUE(shape(A, lumo_real, 0, 0));

    // the full form of an empty matrix: identity factors
    lumo_matrix* E = cx(3, 0, {}, {}, "E");
    lumo_matrix* U0 = mat(0, 0, {}, "U0");
    lumo_matrix* V0 = mat(0, 0, {}, "V0");
    ASSERT_EQ(call("_svd_la", {E, U0, s, V0}).rc, 0);
    EXPECT_TRUE(shape(U0, lumo_complex, 3, 3));
    EXPECT_EQ(relerr(elements(U0), identity(3)), 0);
    EXPECT_TRUE(shape(V0, lumo_complex, 0, 0));
    EXPECT_TRUE(shape(s, lumo_real, 0, 1));

    lumo_matrix* W = mat(2, 3, {1, 2, 3, 4, 5, 6}, "W");
    lumo_matrix* Vt = mat(0, 0, {}, "Vt");
    EXPECT_EQ(call("_svd_la", {W, s, Vt}).rc, 3200);

    lumo_matrix* T = mat(3, 2, {1, 2, 3, 4, 5, 7}, "T");
    cmat t0 = elements(T);
    auto r = call("_svd_la", {T, s, Vt});
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.d(), 0);
    ASSERT_TRUE(shape(T, lumo_real, 3, 2));
    ASSERT_TRUE(shape(Vt, lumo_real, 2, 2));
    cmat u = elements(T);
    EXPECT_LT(relerr(mul(adjoint(u), u), identity(2)), 1e-14);
    cmat sd{2, 2, {rdata(s)[0], 0, 0, rdata(s)[1]}};
    EXPECT_LT(relerr(mul(mul(u, sd), elements(Vt)), t0), 1e-14);

    // complex, full form
    lumo_matrix* C = cx(2, 3, {1, 0, 2, 0, 1, 1}, {0, 1, 0, 3, 0, 1}, "C");
    cmat c0 = elements(C);
    lumo_matrix* U = mat(0, 0, {}, "U");
    ASSERT_EQ(call("_svd_la", {C, U, s, Vt}).rc, 0);
    EXPECT_TRUE(shape(C, lumo_complex, 0, 0));
    ASSERT_TRUE(shape(U, lumo_complex, 2, 2));
    ASSERT_TRUE(shape(Vt, lumo_complex, 3, 3));
    ASSERT_TRUE(shape(s, lumo_real, 2, 1));
    cmat sd2{2, 3, {rdata(s)[0], 0, 0, 0, rdata(s)[1], 0}};
    EXPECT_LT(relerr(mul(mul(elements(U), sd2), elements(Vt)), c0), 1e-14);
}

TEST_F(DecompTest, SvdLaMissingValuesAndFaults)
{
    for (int job = 0; job < 3; ++job) {
        lumo_matrix* A = mat(3, 2, {1, 2, misval, 4, 5, 6}, "A");
        lumo_matrix* U = mat(0, 0, {}, "U");
        lumo_matrix* s = mat(0, 0, {}, "s");
        lumo_matrix* Vt = mat(0, 0, {}, "Vt");
        auto o = call("_svd_la", svdargs(job, A, U, s, Vt));
        ASSERT_EQ(o.rc, 0) << job;
        EXPECT_EQ(o.d(), 1);
        EXPECT_TRUE(shape(s, lumo_real, 2, 1) && allmissing(s)) << job;
        if (job == 1) {
            EXPECT_TRUE(shape(A, lumo_real, 3, 2) && allmissing(A));
        } else {
            EXPECT_TRUE(shape(A, lumo_real, 0, 0));
        }
        if (job >= 1) { EXPECT_TRUE(shape(Vt, lumo_real, 2, 2) && allmissing(Vt)) << job; }
        if (job == 2) { EXPECT_TRUE(shape(U, lumo_real, 3, 3) && allmissing(U)); }
        for (const char* n : {"A", "U", "s", "Vt"}) m_rmglobalmat(n);
    }
    lumo_matrix* A = mat(2, 2, {1, 2, 3, 4}, "A");
    lumo_matrix* s = mat(0, 0, {}, "s");
    EXPECT_EQ(call("_svd_la", {A, A}).rc, 3002);
    EXPECT_EQ(call("_svd_la", {A, s, s}).rc, 3002);
    EXPECT_EQ(call("_svd_la", {A, s, mo_allocfcn("f", 8)}).rc, 3102);
    EXPECT_EQ(call("_svd_la", {mo_allocfcn("g", 8), s}).rc, 3102);
    EXPECT_EQ(call("_svd_la", {str("a"), s}).rc, 3251);
    EXPECT_EQ(call("_svd_la", {view(1, 1, 1), s}).rc, 3103);
    auto e = call("_svd_la", {A, A});
    EXPECT_EQ(e.errid, "_svd_la()");
}

TEST_F(DecompTest, SvdLaBreakLeavesMissingOutputs)
{
    lumo_matrix* A = mat(40, 30, {}, "A");
    for (int k = 0; k < 1200; ++k) rdata(A)[k] = std::sin(k * 0.7);
    lumo_matrix* s = mat(0, 0, {}, "s");
    lumo_matrix* Vt = mat(0, 0, {}, "Vt");
    lapack_break_at(3);
    EXPECT_EQ(call("_svd_la", {A, s, Vt}).rc, 1);
    EXPECT_TRUE(shape(s, lumo_real, 30, 1) && allmissing(s));
    EXPECT_TRUE(shape(Vt, lumo_real, 30, 30) && allmissing(Vt));
    EXPECT_TRUE(allmissing(A));
}

// ---- _symeigen_la --------------------------------------------------------------------------------------------

TEST_F(DecompTest, SymeigenCases)
{
    lumo_matrix* X = mat(0, 0, {}, "X");
    lumo_matrix* L = mat(0, 0, {}, "L");
    lumo_matrix* S = mat(2, 2, {2, 1, 1, 2}, "S");
    auto o = call("_symeigen_la", {s(1), S, X, L});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.d(), 0);
    ASSERT_TRUE(shape(L, lumo_real, 1, 2));
    EXPECT_NEAR(rdata(L)[0], 1, 1e-15);
    EXPECT_NEAR(rdata(L)[1], 3, 1e-15);
    EXPECT_TRUE(shape(S, lumo_real, 0, 0));
    ASSERT_TRUE(shape(X, lumo_real, 2, 2));
    cmat x = elements(X), s0{2, 2, {2, 1, 1, 2}}, l{2, 2, {1, 0, 0, 3}};
    EXPECT_LT(relerr(mul(s0, x), mul(x, l)), 1e-14);

    // only the upper triangle of a real matrix is read, the lower one of a complex matrix
    lumo_matrix* R = mat(2, 2, {2, 1, 99, 2}, "R");
    ASSERT_EQ(call("_symeigen_la", {s(0), R, X, L}).rc, 0);
    EXPECT_NEAR(rdata(L)[0], 1, 1e-15);
    EXPECT_NEAR(rdata(L)[1], 3, 1e-15);
    lumo_matrix* C = cx(2, 2, {2, 99, 0, 2}, {0, 99, 1, 0}, "C");   // lower: 0 + 1i below the diagonal
    ASSERT_EQ(call("_symeigen_la", {s(1), C, X, L}).rc, 0);
    EXPECT_NEAR(rdata(L)[0], 1, 1e-15);
    EXPECT_NEAR(rdata(L)[1], 3, 1e-15);
    EXPECT_TRUE(shape(X, lumo_complex, 2, 2));
    EXPECT_TRUE(shape(C, lumo_complex, 0, 0));

    // without vectors X is untouched
    lumo_matrix* X2 = mat(1, 1, {7}, "X2");
    ASSERT_EQ(call("_symeigen_la", {s(2), mat(2, 2, {2, 1, 1, 2}), X2, L}).rc, 0);
    EXPECT_EQ(data(X2), std::vector<double>{7});

    // 0 x 0; a missing value
    lumo_matrix* E = mat(0, 0, {}, "E");
    auto e = call("_symeigen_la", {s(1), E, X, L});
    ASSERT_EQ(e.rc, 0);
    EXPECT_EQ(e.d(), 0);
    EXPECT_TRUE(shape(L, lumo_real, 1, 0));
    EXPECT_TRUE(shape(X, lumo_real, 0, 0));
    lumo_matrix* M = cx(2, 2, {1, misval, misval, 1}, {0, 0, 0, 0}, "M");
    auto m = call("_symeigen_la", {s(1), M, X, L});
    ASSERT_EQ(m.rc, 0);
    EXPECT_EQ(m.d(), 0);
    EXPECT_TRUE(shape(M, lumo_complex, 0, 0));
    EXPECT_TRUE(shape(X, lumo_complex, 2, 2) && allmissing(X));
    EXPECT_TRUE(shape(L, lumo_real, 1, 2) && allmissing(L));
}

TEST_F(DecompTest, SymeigenFaults)
{
    lumo_matrix* X = mat(0, 0, {}, "X");
    lumo_matrix* L = mat(0, 0, {}, "L");
    lumo_matrix* A = mat(2, 2, {2, 1, 1, 2}, "A");
    lumo_matrix* f = mo_allocfcn("f", 8);
    struct tcase {
        std::vector<lumo_matrix*> args;
        int rc;
    };
    std::vector<tcase> cases = {
        {{f, A, X, L}, 3102},
        {{view(1, 1, 1), A, X, L}, 3103},
        {{mat(1, 2, {1, 1}), A, X, L}, 3204},
        {{cx(1, 1, {1}, {0}), A, X, L}, 3253},
        {{s(1), f, X, L}, 3102},
        {{s(1), str("a"), X, L}, 3251},
        {{s(1), mat(2, 3, {1, 2, 3, 4, 5, 6}), X, L}, 3205},
        {{s(1), A, f, L}, 3102},
        {{s(1), A, X, f}, 3102},
        {{s(1), A, A, L}, 3002},
        {{s(1), A, X, X}, 3002},
    };
    for (auto& c : cases) EXPECT_EQ(call("_symeigen_la", c.args).rc, c.rc) << c.rc;
    EXPECT_TRUE(shape(A, lumo_real, 2, 2));
}

// ---- _eigen_la -----------------------------------------------------------------------------------------------

TEST_F(DecompTest, EigenOfARotation)
{
    lumo_matrix* X = mat(0, 0, {}, "X");
    lumo_matrix* L = mat(0, 0, {}, "L");
    lumo_matrix* A = mat(2, 2, {0, -1, 1, 0}, "A");
    auto o = call("_eigen_la", {s(1), A, X, L, s(0), s(0)});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.d(), 0);
    ASSERT_TRUE(shape(L, lumo_complex, 1, 2));
    EXPECT_NEAR(std::abs(el(L, 0, 0) - cplx(0, 1)), 0, 1e-15);
    EXPECT_NEAR(std::abs(el(L, 0, 1) - cplx(0, -1)), 0, 1e-15);
    ASSERT_TRUE(shape(X, lumo_complex, 2, 2));
    for (int r = 0; r < 2; ++r) EXPECT_EQ(el(X, r, 1), std::conj(el(X, r, 0)));
    cmat a{2, 2, {0, -1, 1, 0}}, x = elements(X), l{2, 2, {el(L, 0, 0), 0, 0, el(L, 0, 1)}};
    EXPECT_LT(relerr(mul(a, x), mul(x, l)), 1e-14);
    EXPECT_TRUE(shape(A, lumo_real, 0, 0));

    // side 2: L a column, the conjugated left vectors in X's rows
    lumo_matrix* B = mat(2, 2, {0, -1, 1, 0}, "B");
    ASSERT_EQ(call("_eigen_la", {s(2), B, X, L, s(0), s(0)}).rc, 0);
    ASSERT_TRUE(shape(L, lumo_complex, 2, 1));
    ASSERT_TRUE(shape(X, lumo_complex, 2, 2));
    cmat y = elements(X), l2{2, 2, {el(L, 0, 0), 0, 0, el(L, 1, 0)}};
    EXPECT_LT(relerr(mul(y, a), mul(l2, y)), 1e-14);
    for (int c = 0; c < 2; ++c) EXPECT_EQ(el(X, 1, c), std::conj(el(X, 0, c)));
}

TEST_F(DecompTest, EigenConditionNumbersMissingValuesAndEmpty)
{
    lumo_matrix* X = mat(0, 0, {}, "X");
    lumo_matrix* L = mat(0, 0, {}, "L");
    lumo_matrix* rc = mat(1, 1, {1}, "rc");
    lumo_matrix* A = mat(3, 3, {4, 1, 0, 2, 3, 1, 0, 1, 5}, "A");
    ASSERT_EQ(call("_eigen_la", {s(0), A, X, L, rc, s(0)}).rc, 0);
    ASSERT_TRUE(shape(rc, lumo_real, 1, 3));
    for (double v : data(rc)) EXPECT_TRUE(v > 0 && v <= 1) << v;
    EXPECT_TRUE(shape(X, lumo_real, 0, 0));   // side 0: untouched
    // complex, side 2, with rc and without balancing
    lumo_matrix* rc2 = mat(1, 1, {1}, "rc2");
    lumo_matrix* C = cx(2, 2, {1, 2, 0, 3}, {1, 0, 1, -1}, "C");
    cmat c0 = elements(C);
    ASSERT_EQ(call("_eigen_la", {s(2), C, X, L, rc2, s(1)}).rc, 0);
    ASSERT_TRUE(shape(rc2, lumo_real, 2, 1));
    ASSERT_TRUE(shape(L, lumo_complex, 2, 1));
    cmat y = elements(X), l{2, 2, {el(L, 0, 0), 0, 0, el(L, 1, 0)}};
    EXPECT_LT(relerr(mul(y, c0), mul(l, y)), 1e-14);
    // complex, side 1
    lumo_matrix* D = cx(2, 2, {1, 2, 0, 3}, {1, 0, 1, -1}, "D");
    ASSERT_EQ(call("_eigen_la", {s(1), D, X, L, s(0), s(0)}).rc, 0);
    cmat x = elements(X), l1{2, 2, {el(L, 0, 0), 0, 0, el(L, 0, 1)}};
    EXPECT_LT(relerr(mul(c0, x), mul(x, l1)), 1e-14);
    // rc missing: left as it was
    lumo_matrix* rcm = mat(1, 1, {misval}, "rcm");
    ASSERT_EQ(call("_eigen_la", {s(0), mat(2, 2, {1, 2, 3, 4}), X, L, rcm, s(0)}).rc, 0);
    EXPECT_TRUE(shape(rcm, lumo_real, 1, 1));
    // a missing value with side 1.4: rounded to 1, so X and L are filled
    lumo_matrix* M = mat(2, 2, {1, misval, 3, 4}, "M");
    lumo_matrix* X3 = mat(1, 1, {5}, "X3");
    auto o = call("_eigen_la", {s(1.4), M, X3, L, s(0), s(0)});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.d(), 0);
    EXPECT_TRUE(shape(X3, lumo_complex, 2, 2) && allmissing(X3));
    EXPECT_TRUE(shape(L, lumo_complex, 1, 2) && allmissing(L));
    EXPECT_TRUE(shape(M, lumo_real, 0, 0));
    // ... while without missing values side 1.4 asks for eigenvalues only
    lumo_matrix* X4 = mat(1, 1, {5}, "X4");
    ASSERT_EQ(call("_eigen_la", {s(1.4), mat(2, 2, {1, 2, 3, 4}), X4, L, s(0), s(0)}).rc, 0);
    EXPECT_EQ(data(X4), std::vector<double>{5});
    // 0 x 0
    lumo_matrix* rc3 = mat(1, 1, {1}, "rc3");
    ASSERT_EQ(call("_eigen_la", {s(2), mat(0, 0), X, L, rc3, s(0)}).rc, 0);
    EXPECT_TRUE(shape(L, lumo_complex, 0, 1));
    EXPECT_TRUE(shape(rc3, lumo_real, 0, 1));
    EXPECT_TRUE(shape(X, lumo_complex, 0, 0));
}

TEST_F(DecompTest, EigenFaults)
{
    lumo_matrix* X = mat(0, 0, {}, "X");
    lumo_matrix* L = mat(0, 0, {}, "L");
    lumo_matrix* rc = mat(1, 1, {0}, "rc");
    lumo_matrix* A = mat(2, 2, {2, 1, 1, 2}, "A");
    lumo_matrix* f = mo_allocfcn("f", 8);
    struct tcase {
        std::vector<lumo_matrix*> args;
        int rc;
    };
    std::vector<tcase> cases = {
        {{f, A, X, L, rc, s(0)}, 3102},
        {{mat(2, 1, {1, 1}), A, X, L, rc, s(0)}, 3204},
        {{s(1), str("a"), X, L, rc, s(0)}, 3251},
        {{s(1), mat(1, 2, {1, 2}), X, L, rc, s(0)}, 3205},
        {{s(1), A, X, L, view(1, 1, 1), s(0)}, 3103},
        {{s(1), A, X, L, rc, str("x")}, 3253},
        {{s(1), A, f, L, rc, s(0)}, 3102},
        {{s(1), A, X, A, rc, s(0)}, 3002},
        {{s(1), A, rc, L, rc, s(0)}, 3002},
        {{s(1), A, X, rc, rc, s(0)}, 3002},
        {{s(1), A, X, L, A, s(0)}, 3204},   // rc's own checks come first
    };
    for (auto& c : cases) EXPECT_EQ(call("_eigen_la", c.args).rc, c.rc) << c.rc;
    EXPECT_TRUE(shape(A, lumo_real, 2, 2));
}

TEST_F(DecompTest, EigenBreakConsumesA)
{
    lumo_matrix* A = mat(60, 60, {}, "A");
    for (int k = 0; k < 3600; ++k) rdata(A)[k] = std::sin(k * 1.3);
    lapack_break_at(5);
    EXPECT_EQ(call("_eigen_la", {s(1), A, mat(0, 0, {}, "X"), mat(0, 0, {}, "L"), s(0), s(0)}).rc, 1);
    EXPECT_TRUE(shape(A, lumo_real, 0, 0));
    lumo_matrix* S = mat(60, 60, {}, "S");
    for (int k = 0; k < 3600; ++k) rdata(S)[k] = std::sin(k * 1.3);
    lapack_break_at(5);
    EXPECT_EQ(call("_symeigen_la", {s(1), S, mat(0, 0, {}, "X2"), mat(0, 0, {}, "L2")}).rc, 1);
    EXPECT_TRUE(shape(S, lumo_real, 0, 0));
}

// ---- against the reference file --------------------------------------------------------------------------

// The inputs of make_decomp_reference.py, made again from their seeds.
lumo_matrix* refmatrix(char kind, int m, int n, uint64_t seed, const char* name)
{
    bool complex = kind == 'c';
    lumo_matrix* x = m_mkmat(name, complex ? lumo_complex : lumo_real, uint64_t(m), uint64_t(n));
    splitmix g{seed};
    int64_t count = nelem(x) * (complex ? 2 : 1);
    for (int64_t k = 0; k < count; ++k) {
        uint64_t z = g.next();
        rdata(x)[k] = kind == 'i' ? double(z % 7) - 3 : double(z >> 11) / 9007199254740992.0 * 2 - 1;
    }
    if (kind == 'd' && n > 1)
        for (int i = 0; i < m; ++i) rdata(x)[i * n + 1] = rdata(x)[i * n];
    return x;
}

// (a + a^H) / 2 of the reference matrix.
lumo_matrix* refhermitian(char kind, int n, uint64_t seed, const char* name)
{
    lumo_matrix* x = refmatrix(kind, n, n, seed, name);
    cmat a = elements(x);
    int64_t nn = int64_t(n) * n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            cplx h = (a.at(i, j) + std::conj(a.at(j, i))) / 2.0;
            rdata(x)[i * n + j] = h.real();
            if (kind == 'c') rdata(x)[nn + i * n + j] = h.imag();
        }
    return x;
}

struct refcase {
    std::string what;
    char kind = 'r';
    int m = 0, n = 0;
    uint64_t seed = 0;
    std::vector<double> w, u, v, x, l;
};

std::vector<refcase> reference()
{
    std::vector<refcase> out;
    for (refline& r : readrefs("decomp_reference.txt")) {
        refcase c;
        c.what = r.name;
        c.kind = r.kind[0];
        c.m = r.m;
        c.n = r.n;
        c.seed = r.seed;
        c.w = r.fields["w"];
        c.u = r.fields["u"];
        c.v = r.fields["v"];
        c.x = r.fields["x"];
        c.l = r.fields["l"];
        out.push_back(c);
    }
    return out;
}

// Each expected value matched to the nearest unused computed one; the largest distance,
// relative to the largest modulus.
double setdistance(std::vector<cplx> got, const std::vector<cplx>& want)
{
    if (got.size() != want.size()) return 1e300;
    double worst = 0, scale = 1;
    for (const cplx& w : want) {
        scale = std::max(scale, std::abs(w));
        auto best = std::min_element(got.begin(), got.end(), [&](cplx a, cplx b) { return std::abs(a - w) < std::abs(b - w); });
        worst = std::max(worst, std::abs(*best - w));
        got.erase(best);
    }
    return worst / scale;
}

TEST_F(DecompTest, Svd2AndGinvrEqualTheTranscriptionToTheBit)
{
    int checked = 0;
    for (int speed : {0, 1})
        for (const refcase& c : reference()) {
            if (c.what != "svd2" && c.what != "ginv") continue;
            m_speed = (unsigned char)speed;
            SCOPED_TRACE(c.what + " " + std::to_string(c.m) + "x" + std::to_string(c.n) + " seed " + std::to_string(c.seed));
            lumo_matrix* A = refmatrix(c.kind, c.m, c.n, c.seed, "A");
            if (c.what == "svd2") {
                lumo_matrix* w = mat(0, 0, {}, "w");
                lumo_matrix* V = mat(0, 0, {}, "V");
                ASSERT_EQ(call("_svd_2", {A, w, V}).rc, 0);
                EXPECT_EQ(data(w), c.w);
                EXPECT_EQ(data(A), c.u);
                EXPECT_EQ(data(V), c.v);
            } else {
                auto o = call("ginvr", {A});
                ASSERT_EQ(o.rc, 0);
                ASSERT_TRUE(shape(o.r, lumo_real, c.n, c.m));
                EXPECT_EQ(o.v(), c.x);
            }
            for (const char* name : {"A", "w", "V"}) m_rmglobalmat(name);
            ++checked;
        }
    EXPECT_EQ(checked, 52);
}

TEST_F(DecompTest, LapackFormsAgreeWithNumpyAndScipy)
{
    int checked = 0;
    for (int speed : {0, 1})
        for (const refcase& c : reference()) {
            if (c.what != "svd" && c.what != "sym" && c.what != "eig") continue;
            m_speed = (unsigned char)speed;
            SCOPED_TRACE(c.what + " " + c.kind + " " + std::to_string(c.m) + "x" + std::to_string(c.n) + " seed " +
                         std::to_string(c.seed));
            bool complex = c.kind == 'c';
            int type = complex ? lumo_complex : lumo_real;
            int m = c.m, n = c.n, p = std::min(m, n);
            std::vector<cplx> want = listed(c.l, c.what == "eig");
            if (c.what == "svd") {
                for (int job = 0; job < 3; ++job) {
                    if (job == 1 && m < n) continue;
                    lumo_matrix* A = refmatrix(c.kind, m, n, c.seed, "A");
                    cmat a0 = elements(A);
                    lumo_matrix* U = mat(0, 0, {}, "U");
                    lumo_matrix* s = mat(0, 0, {}, "s");
                    lumo_matrix* Vt = mat(0, 0, {}, "Vt");
                    auto o = call("_svd_la", svdargs(job, A, U, s, Vt));
                    ASSERT_EQ(o.rc, 0);
                    EXPECT_EQ(o.d(), 0);
                    ASSERT_TRUE(shape(s, lumo_real, p, 1));
                    cmat sv = elements(s);
                    EXPECT_LT(relerr(sv, cmat{p, 1, want}), 1e-12) << job;
                    for (int k = 1; k < p; ++k) EXPECT_GE(rdata(s)[k - 1], rdata(s)[k]);
                    if (job == 0) {
                        EXPECT_TRUE(shape(A, type, 0, 0));
                        continue;
                    }
                    cmat u = job == 1 ? elements(A) : elements(U);
                    cmat vt = elements(Vt);
                    ASSERT_TRUE(shape(Vt, type, n, n));
                    cmat sd{u.c, n, std::vector<cplx>(size_t(u.c) * n)};
                    for (int k = 0; k < p; ++k) sd.at(k, k) = rdata(s)[k];
                    EXPECT_LT(relerr(mul(mul(u, sd), vt), a0), 1e-12) << job;
                    EXPECT_LT(relerr(mul(adjoint(u), u), identity(u.c)), 1e-12) << job;
                    EXPECT_LT(relerr(mul(vt, adjoint(vt)), identity(n)), 1e-12) << job;
                    if (job == 2) { EXPECT_TRUE(shape(A, type, 0, 0)); }
                    for (const char* name : {"A", "U", "s", "Vt"}) m_rmglobalmat(name);
                }
            } else if (c.what == "sym") {
                lumo_matrix* A = refhermitian(c.kind, n, c.seed, "A");
                cmat a0 = elements(A);
                lumo_matrix* X = mat(0, 0, {}, "X");
                lumo_matrix* L = mat(0, 0, {}, "L");
                auto o = call("_symeigen_la", {s(1), A, X, L});
                ASSERT_EQ(o.rc, 0);
                EXPECT_EQ(o.d(), 0);
                ASSERT_TRUE(shape(L, lumo_real, 1, n));
                ASSERT_TRUE(shape(X, type, n, n));
                EXPECT_LT(relerr(elements(L), cmat{1, n, want}), 1e-12);
                for (int k = 1; k < n; ++k) EXPECT_LE(rdata(L)[k - 1], rdata(L)[k]);
                cmat x = elements(X), l{n, n, std::vector<cplx>(size_t(n) * n)};
                for (int k = 0; k < n; ++k) l.at(k, k) = rdata(L)[k];
                EXPECT_LT(relerr(mul(a0, x), mul(x, l)), 1e-12);
                EXPECT_LT(relerr(mul(adjoint(x), x), identity(n)), 1e-12);
            } else {
                for (int side : {1, 2}) {
                    lumo_matrix* A = refmatrix(c.kind, n, n, c.seed, "A");
                    cmat a0 = elements(A);
                    lumo_matrix* X = mat(0, 0, {}, "X");
                    lumo_matrix* L = mat(0, 0, {}, "L");
                    lumo_matrix* rc = mat(1, 1, {1}, "rc");
                    auto o = call("_eigen_la", {s(side), A, X, L, rc, s(0)});
                    ASSERT_EQ(o.rc, 0);
                    EXPECT_EQ(o.d(), 0);
                    cmat lv = elements(L);
                    EXPECT_LT(setdistance(lv.v, want), 1e-12) << side;
                    for (double r : data(rc)) EXPECT_TRUE(r > 0 && r <= 1) << r;
                    cmat x = elements(X), l{n, n, std::vector<cplx>(size_t(n) * n)};
                    for (int k = 0; k < n; ++k) l.at(k, k) = lv.v[size_t(k)];
                    // the vectors' scale is LAPACK's (unit norm): the residual is relative to A
                    if (side == 1) EXPECT_LT(relerr(mul(a0, x), mul(x, l)), 1e-12);
                    else EXPECT_LT(relerr(mul(x, a0), mul(l, x)), 1e-12);
                    for (const char* name : {"A", "X", "L", "rc"}) m_rmglobalmat(name);
                }
            }
            for (const char* name : {"A", "X", "L"}) m_rmglobalmat(name);
            ++checked;
        }
    EXPECT_EQ(checked, 2 * 34);
}

}  // namespace
