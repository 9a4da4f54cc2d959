// The LAPACK layer and the built-ins over it: reordering, the parameter-error line, Break,
// the LU, Cholesky and QR built-ins, and scipy's answers on the same matrices
// (testdata/lapack_reference.txt, made by testdata/make_lapack_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "engine/output/output_state.h"
#include "lumo/builtins_data/lapack_internal.h"
#include "lumo/builtins_data/latesting.h"

using namespace bilapack;

namespace {

using LumoLapackTest = LinearAlgebraTest;

// ---- reordering ------------------------------------------------------------------------------------

TEST_F(LumoLapackTest, TestFlopBuiltinsLeaveTheTransposeOfARealMatrix)
{
    for (int speed : {0, 1})
        for (const char* name : {"_testflopin", "_testflopout"}) {
            m_speed = (unsigned char)speed;
            lumo_matrix* x = mat(2, 3, {1, 2, 3, 4, 5, 6}, "X");
            auto o = call(name, {x});
            ASSERT_EQ(o.rc, 0) << name;
            EXPECT_TRUE(o.isvoid());
            EXPECT_EQ(x->rows, 3);
            EXPECT_EQ(x->cols, 2);
            EXPECT_EQ(data(x), (std::vector<double>{1, 4, 2, 5, 3, 6})) << name << speed;
            lumo_matrix* v = mat(1, 4, {1, 2, 3, 4}, "V");
            ASSERT_EQ(call(name, {v}).rc, 0);
            EXPECT_EQ(v->rows, 4);
            EXPECT_EQ(data(v), (std::vector<double>{1, 2, 3, 4}));
        }
}

TEST_F(LumoLapackTest, TestFlopBuiltinsRefuseWhatIsNoNumericArray)
{
    lumo_matrix* s = str("a");
    EXPECT_EQ(call("_testflopin", {s}).rc, 3251);
    lumo_function* fn = mo_allocfcn("f", 8);
    EXPECT_EQ(call("_testflopout", {fn}).rc, 3102);
    EXPECT_EQ(call("_testflopin", {fn}).rc, 3102);
}

TEST_F(LumoLapackTest, FlopinThenFlopoutRestoresEveryBitUnderBothSettings)
{
    const int shapes[][2] = {{0, 3}, {3, 0}, {1, 1}, {1, 5}, {5, 1}, {2, 3}, {7, 7}, {37, 53}, {64, 33}};
    for (int speed : {0, 1})
        for (int cx : {0, 1})
            for (auto& sh : shapes) {
                m_speed = (unsigned char)speed;
                lumo_matrix* x = m_mkmat(m_tname, cx ? lumo_complex : lumo_real, sh[0], sh[1]);
                int64_t n = nelem(x) * (cx ? 2 : 1);
                for (int64_t k = 0; k < n; ++k) rdata(x)[k] = k % 3 == 0 ? -0.0 : std::ldexp(double(k) + 0.1, int(k % 40) - 20);
                std::vector<double> before = data(x);
                ASSERT_EQ(flopin(x), 0);
                EXPECT_EQ(x->rows, sh[0]);
                ASSERT_EQ(flopout(x), 0);
                EXPECT_EQ(n ? std::memcmp(before.data(), rdata(x), size_t(n) * 8) : 0, 0) << sh[0] << "x" << sh[1] << cx << speed;
                mo_free(x);
            }
}

TEST_F(LumoLapackTest, FlopinGivesColumnMajorPairs)
{
    for (int speed : {0, 1}) {
        m_speed = (unsigned char)speed;
        lumo_matrix* r = mat(2, 3, {1, 2, 3, 4, 5, 6});
        ASSERT_EQ(flopin(r), 0);
        EXPECT_EQ(data(r), (std::vector<double>{1, 4, 2, 5, 3, 6}));
        mo_free(r);
    }
    // a complex vector changes layout: planes become pairs
    lumo_matrix* v = cx(1, 3, {1, 2, 3}, {4, 5, 6});
    ASSERT_EQ(flopin(v), 0);
    EXPECT_EQ(data(v), (std::vector<double>{1, 4, 2, 5, 3, 6}));
    mo_free(v);
    lumo_matrix* c = cx(2, 2, {1, 2, 3, 4}, {5, 6, 7, 8});
    ASSERT_EQ(flopin(c), 0);
    EXPECT_EQ(data(c), (std::vector<double>{1, 5, 3, 7, 2, 6, 4, 8}));
    mo_free(c);
}

TEST_F(LumoLapackTest, ConjugateFlopoutGivesTheConjugateTranspose)
{
    // in LAPACK order, pairs column by column: the matrix [1+5i, 2+0i; 3+7i, 4+0i]
    lumo_matrix* c = cx(2, 2, {0, 0, 0, 0}, {0, 0, 0, 0});
    double pairs[] = {1, 5, 3, 7, 2, 0, 4, 0};
    std::memcpy(rdata(c), pairs, sizeof pairs);
    ASSERT_EQ(speedy_conjflopout_cx(c), 0);
    EXPECT_EQ(el(c, 0, 0), cplx(1, -5));
    EXPECT_EQ(el(c, 0, 1), cplx(3, -7));
    EXPECT_EQ(el(c, 1, 0), cplx(2, 0));
    EXPECT_TRUE(std::signbit(el(c, 1, 0).imag()));   // 0 became -0
    EXPECT_TRUE(std::signbit(el(c, 1, 1).imag()));
    mo_free(c);
}

TEST_F(LumoLapackTest, FlopRefusesViewsAndNonNumericMatrices)
{
    lumo_matrix* s = m_mkmat(m_tname, lumo_string_t, 2, 2);
    EXPECT_EQ(flopin(s), 1);
    EXPECT_EQ(m_xrc, 3251);
    mo_free(s);
    lumo_matrix* v = view(1, 1, 2);
    m_xrc = 0;
    EXPECT_EQ(flopout(v), 1);
    EXPECT_EQ(m_xrc, 3103);
    m_xrc = 0;
    mo_free(v);
}

// ---- the call protocol -------------------------------------------------------------------------------

TEST_F(LumoLapackTest, IllegalArgumentPrintsOneLineAtErrorLevelAndGives3930)
{
    double a[4] = {1, 2, 3, 4};
    int piv[2];
    int64_t info = 0;
    int rc = 0;
    unsigned char saved = s_outlev;
    s_outlev = 3;   // only error-level text shows
    std::string out = printed([&] { rc = la_getrf(false, -1, 2, a, -1, piv, &info); });
    s_outlev = saved;
    EXPECT_EQ(rc, 3930);
    EXPECT_EQ(out, "(** On entry to DGETRF parameter 1 had an illegal value)\n");
    EXPECT_EQ(m_xrc, 0);
    EXPECT_EQ(lapack_xerbla_hook, nullptr);   // the engine's own line again outside the layer
}

TEST_F(LumoLapackTest, CountsBeyondTheLibrarysIntegersGive3930)
{
    double a[1] = {1};
    int piv[1];
    int64_t info = 0;
    EXPECT_EQ(la_getrf(false, int64_t(1) << 31, 1, a, 1, piv, &info), 3930);
    double big[2] = {1e10, 0};
    int64_t n = 0;
    EXPECT_EQ(la_querysize(big, &n), 3930);
    double ok[2] = {12.4, 0};
    EXPECT_EQ(la_querysize(ok, &n), 0);
    EXPECT_EQ(n, 12);
    double missing[2] = {misval, 0};
    EXPECT_EQ(la_querysize(missing, &n), 3930);
}

TEST_F(LumoLapackTest, IllegalArgumentInsideABuiltinIsARuntimeError)
{
    // cols(H) > rows(Y): the workspace query finds it
    lumo_matrix* H = mat(2, 3, {1, 2, 3, 4, 5, 6}, "H");
    lumo_matrix* tau = mat(1, 3, {0, 0, 0}, "t");
    lumo_matrix* Y = mat(2, 1, {1, 1}, "Y");
    auto o = call("_hqrdmult", {H, tau, Y, s(0)});
    EXPECT_EQ(o.rc, 3930);
    EXPECT_NE(o.printed.find("(** On entry to DORMQR parameter 5 had an illegal value)"), std::string::npos) << o.printed;
}

// ---- LU --------------------------------------------------------------------------------------------------

TEST_F(LumoLapackTest, LuinvCases)
{
    struct row {
        std::vector<double> a;
        double tol;   // 99: not passed
        double result;
        std::vector<double> after;
    };
    const double M = misval;
    const row rows[] = {
        {{2, 0, 0, 4}, 99, 0, {0.5, 0, 0, 0.25}},
        {{1, 0, 0, 1e-14}, 99, 1, {M, M, M, M}},
        {{1, 0, 0, 1e-14}, M, 1, {M, M, M, M}},   // a missing tol is tol 1
        {{1, 0, 0, 1e-14}, -1e-15, 0, {1, 0, 0, 1e14}},
        {{1, 2, 2, 4}, 99, 1, {M, M, M, M}},
        {{1, 2, 2, 4}, 0, 1, {M, M, M, M}},        // the test off: the library finds the zero pivot
        {{1, M, 2, 4}, 99, 0, {M, M, M, M}},
    };
    for (const row& r : rows) {
        lumo_matrix* A = mat(2, 2, r.a, "A");
        lumo_matrix* x = mat(1, 1, {7}, "x");
        std::vector<lumo_matrix*> args{A, x};
        if (r.tol != 99) args.push_back(s(r.tol));
        auto o = call("_luinv_la", args);
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(o.d(), r.result) << r.a[3];
        EXPECT_EQ(data(A), r.after) << r.a[3] << " " << r.tol;
        m_rmglobalmat("A");
        m_rmglobalmat("x");
    }
    lumo_matrix* E = mat(0, 0, {}, "E");
    lumo_matrix* x = mat(1, 1, {7}, "x");
    auto o = call("_luinv_la", {E, x});
    EXPECT_EQ(o.d(), 0);
    EXPECT_EQ(rdata(x)[0], 0);
}

TEST_F(LumoLapackTest, LuArgumentFaults)
{
    lumo_matrix* A = mat(2, 3, {1, 2, 3, 4, 5, 6}, "A");
    lumo_matrix* S = mat(2, 2, {1, 2, 3, 4}, "S");
    lumo_matrix* C = cx(2, 1, {1, 2}, {0, 0}, "C");
    lumo_matrix* x = mat(1, 1, {0}, "x");
    EXPECT_EQ(call("_luinv_la", {A, x}).rc, 3205);
    EXPECT_EQ(call("_luinv_la", {S, mat(1, 2, {0, 0})}).rc, 3204);
    EXPECT_EQ(call("_luinv_la", {S, str("a")}).rc, 3253);
    EXPECT_EQ(call("_luinv_la", {S, x, mat(2, 1, {0, 0})}).rc, 3204);
    EXPECT_EQ(call("_lusolve_la", {S, mat(3, 1, {0, 0, 0})}).rc, 3200);
    EXPECT_EQ(call("_lusolve_la", {S, C}).rc, 3250);
    EXPECT_EQ(call("_lusolve_la", {str("a"), C}).rc, 3251);
    EXPECT_EQ(call("_lud2_la", {A, mat(0, 0, {}, "p"), mat(1, 2, {0, 0})}).rc, 3204);
    EXPECT_EQ(call("_lud2_la", {A, mat(0, 0, {}, "p"), str("a")}).rc, 3253);
}

TEST_F(LumoLapackTest, LusolveCases)
{
    // singular: B missing, A empty
    lumo_matrix* A = mat(2, 2, {1, 2, 2, 4}, "A");
    lumo_matrix* B = mat(2, 1, {1, 1}, "B");
    auto o = call("_lusolve_la", {A, B});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.d(), 1);
    EXPECT_TRUE(allmissing(B));
    EXPECT_EQ(A->rows, 0);
    EXPECT_EQ(A->cols, 0);
    // B of no columns
    lumo_matrix* A2 = mat(2, 2, {2, 1, 1, 3}, "A2");
    lumo_matrix* B2 = mat(2, 0, {}, "B2");
    auto o2 = call("_lusolve_la", {A2, B2});
    ASSERT_EQ(o2.rc, 0);
    EXPECT_EQ(o2.d(), 0);
    EXPECT_EQ(A2->rows, 0);
    // a solution, complex
    lumo_matrix* A3 = cx(2, 2, {2, 0, 0, 1}, {0, 0, 0, 1}, "A3");
    lumo_matrix* B3 = cx(2, 1, {2, 2}, {2, 0}, "B3");
    auto o3 = call("_lusolve_la", {A3, B3});
    ASSERT_EQ(o3.rc, 0);
    EXPECT_EQ(o3.d(), 0);
    EXPECT_EQ(el(B3, 0, 0), cplx(1, 1));
    EXPECT_EQ(el(B3, 1, 0), cplx(1, -1));   // 2 / (1 + i)
    EXPECT_EQ(A3->eltype, lumo_complex);
    EXPECT_EQ(A3->rows, 0);
}

TEST_F(LumoLapackTest, Lud2Cases)
{
    lumo_matrix* A = mat(3, 2, {1, 2, 3, 4, 5, 7}, "A");
    lumo_matrix* p = mat(0, 0, {}, "p");
    lumo_matrix* x = mat(1, 1, {9}, "x");
    ASSERT_EQ(call("_lud2_la", {A, p, x}).rc, 0);
    EXPECT_EQ(p->rows, 2);
    EXPECT_EQ(p->cols, 1);
    for (double v : data(p)) EXPECT_TRUE(v >= 1 && v <= 3);
    EXPECT_EQ(rdata(p)[0], 3);   // the largest of the first column
    EXPECT_EQ(rdata(x)[0], 0);   // too small for the blocked path
    EXPECT_EQ(el(A, 0, 0), cplx(5, 0));
    lumo_matrix* M = mat(2, 2, {1, misval, 2, 3}, "M");
    ASSERT_EQ(call("_lud2_la", {M, p, x}).rc, 0);
    EXPECT_TRUE(allmissing(M));
    EXPECT_EQ(data(p), std::vector<double>{1});
}

// ---- Cholesky ----------------------------------------------------------------------------------------------

TEST_F(LumoLapackTest, CholeskyCases)
{
    const double M = misval;
    struct row {
        std::vector<double> a, l;
    };
    const row rows[] = {
        {{4, 2, 2, 3}, {2, 0, 1, std::sqrt(2.0)}},
        {{4, 99, 2, 3}, {2, 0, 1, std::sqrt(2.0)}},   // the upper triangle is never read
        {{1, 2, 2, 1}, {M, 0, M, M}},
        {{4, 2, M, 3}, {M, 0, M, M}},
    };
    for (const row& r : rows) {
        lumo_matrix* A = mat(2, 2, r.a, "A");
        auto o = call("_cholesky", {A});
        ASSERT_EQ(o.rc, 0);
        EXPECT_TRUE(o.isvoid());
        std::vector<double> got = data(A);
        for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[k], r.l[k], 1e-15 * std::fabs(r.l[k])) << r.a[1] << " " << k;
        m_rmglobalmat("A");
    }
    lumo_matrix* E = mat(0, 0, {}, "E");
    EXPECT_EQ(call("_cholesky", {E}).rc, 0);
    EXPECT_EQ(call("_cholesky", {mat(2, 3, {1, 2, 3, 4, 5, 6})}).rc, 3205);
    // Hermitian [2, i; -i, 2]: L = [sqrt 2, 0; -i/sqrt 2, sqrt(3/2)]
    lumo_matrix* H = cx(2, 2, {2, 0, 0, 2}, {0, 1, -1, 0}, "H");
    ASSERT_EQ(call("_cholesky", {H}).rc, 0);
    EXPECT_NEAR(el(H, 0, 0).real(), std::sqrt(2.0), 1e-15);
    EXPECT_EQ(el(H, 0, 1), cplx(0, 0));
    EXPECT_NEAR(el(H, 1, 0).imag(), -1 / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(el(H, 1, 1).real(), std::sqrt(1.5), 1e-15);
    EXPECT_EQ(el(H, 1, 1).imag(), 0);
}

// ---- QR ----------------------------------------------------------------------------------------------------

TEST_F(LumoLapackTest, HqrdpCases)
{
    const double A43[] = {1, 2, 30, 3, 4, 1, 5, 6, 2, 7, 8, 1};
    struct row {
        std::vector<double> p;
        int rc;
    };
    const row rows[] = {{{0, 0, 1}, 0}, {{0, 2, 0}, 3300}, {{0, 1}, 3200}, {{0.5, 0, 0}, 3300}};
    for (const row& r : rows) {
        lumo_matrix* A = mat(4, 3, std::vector<double>(A43, A43 + 12), "A");
        lumo_matrix* tau = mat(0, 0, {}, "tau");
        lumo_matrix* p = mat(1, int(r.p.size()), r.p, "p");
        auto o = call("_hqrdp_la", {A, tau, p});
        EXPECT_EQ(o.rc, r.rc) << r.p[1];
        if (r.rc == 0) {
            EXPECT_EQ(rdata(p)[0], 3);
        } else {
            EXPECT_EQ(data(A), std::vector<double>(A43, A43 + 12));   // a bad p changes nothing
        }
        m_rmglobalmat("A");
        m_rmglobalmat("tau");
        m_rmglobalmat("p");
    }
    // fewer rows than columns
    EXPECT_EQ(call("_hqrdp_la", {mat(0, 3, {}, "Z"), mat(0, 0, {}, "t"), s(misval)}).rc, 3200);
    EXPECT_EQ(call("_hqrdp_la", {mat(1, 2, {1, 2}, "Z"), mat(0, 0, {}, "t"), s(misval)}).rc, 3200);
    EXPECT_EQ(call("_hqrdp_la", {mat(3, 3, {}, "Z"), mat(0, 0, {}, "t"), mat(2, 3)}).rc, 3202);
    // no columns: tau and p 1 x 0
    lumo_matrix* t = mat(0, 0, {}, "t2");
    lumo_matrix* p = mat(1, 1, {misval}, "p2");
    ASSERT_EQ(call("_hqrdp_la", {mat(3, 0, {}, "W"), t, p}).rc, 0);
    EXPECT_EQ(t->rows, 1);
    EXPECT_EQ(t->cols, 0);
    EXPECT_EQ(p->cols, 0);
    // a missing value: A and tau missing, p in order
    lumo_matrix* A = mat(2, 2, {1, misval, 3, 4}, "Am");
    lumo_matrix* tm = mat(0, 0, {}, "tm");
    lumo_matrix* pm = mat(1, 1, {misval}, "pm");
    ASSERT_EQ(call("_hqrdp_la", {A, tm, pm}).rc, 0);
    EXPECT_TRUE(allmissing(A) && allmissing(tm));
    EXPECT_EQ(data(pm), (std::vector<double>{1, 2}));
}

TEST_F(LumoLapackTest, QrProductsAndQ1)
{
    for (int complex : {0, 1}) {
        std::vector<double> re, im;
        for (int k = 0; k < 15; ++k) {
            re.push_back(std::sin(k * 1.7 + 0.3));
            im.push_back(complex ? std::cos(k * 0.9) : 0);
        }
        auto make = [&](const char* name) {
            return complex ? cx(5, 3, re, im, name) : mat(5, 3, re, name);
        };
        lumo_matrix* H = make("H");
        lumo_matrix* tau = mat(0, 0, {}, "tau");
        lumo_matrix* p = mat(1, 1, {misval}, "p");
        ASSERT_EQ(call("_hqrdp_la", {H, tau, p}).rc, 0);
        EXPECT_EQ(tau->eltype, H->eltype);
        // Q'(Q Y) = Y
        lumo_matrix* Y = make("Y");
        std::vector<double> y0 = data(Y);
        ASSERT_EQ(call("_hqrdmult", {H, tau, Y, s(1)}).rc, 0);
        ASSERT_EQ(call("_hqrdmult", {H, tau, Y, s(0)}).rc, 0);
        std::vector<double> y1 = data(Y);
        for (size_t k = 0; k < y0.size(); ++k) EXPECT_NEAR(y1[k], y0[k], 1e-14);
        // a tau too short is refused before LAPACK reads past it
        lumo_matrix* shortt = complex ? cx(1, 2, {0, 0}, {0, 0}, "ts") : mat(1, 2, {0, 0}, "ts");
        EXPECT_EQ(call("_hqrdmult", {H, shortt, Y, s(0)}).rc, 3200);
        EXPECT_EQ(call("_hqrdq1", {H, shortt}).rc, 3200);
        // orthonormal columns
        ASSERT_EQ(call("_hqrdq1", {H, tau}).rc, 0);
        ASSERT_EQ(H->rows, 5);
        ASSERT_EQ(H->cols, 3);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                cplx d = 0;
                for (int i = 0; i < 5; ++i) d += std::conj(el(H, i, a)) * el(H, i, b);
                EXPECT_NEAR(std::abs(d - cplx(a == b ? 1 : 0)), 0, 1e-14);
            }
        for (const char* n : {"H", "tau", "p", "Y", "ts"}) m_rmglobalmat(n);
    }
    EXPECT_EQ(call("_hqrdmult", {mat(2, 1, {1, 1}), cx(1, 1, {0}, {0}), mat(2, 1, {1, 1}), s(0)}).rc, 3250);
    EXPECT_EQ(call("_hqrdmult", {mat(2, 1, {1, 1}), mat(1, 1, {0}), mat(3, 1, {1, 1, 1}), s(0)}).rc, 3200);
    EXPECT_EQ(call("_hqrdmult", {mat(2, 1, {1, 1}), mat(1, 1, {0}), mat(2, 1, {1, 1}), mat(1, 2)}).rc, 3204);
    EXPECT_EQ(call("_hqrdq1", {mat(2, 1, {1, 1}), mat(2, 1, {0, 0})}).rc, 3202);
}

// ---- Break -----------------------------------------------------------------------------------------------------

TEST_F(LumoLapackTest, BreakDuringTheFactorizationStopsAtOnce)
{
    const int n = 3000;
    lumo_matrix* A = mat(n, n, {}, "A");
    for (int64_t k = 0; k < int64_t(n) * n; ++k) rdata(A)[k] = std::sin(double(k % 9973) * 0.37) + (k % (n + 1) == 0 ? n : 0);
    lumo_matrix* B = mat(n, 1, std::vector<double>(n, 1.0), "B");
    long before = blas_guard_calls;
    lapack_break_at(3);
    auto o = call("_lusolve_la", {A, B});
    EXPECT_EQ(o.rc, 1);
    EXPECT_LE(blas_guard_calls - before, 3);   // nothing ran past the Break
    EXPECT_TRUE(allmissing(A));
    EXPECT_EQ(data(B), std::vector<double>(n, 1.0));   // the factorization never reached B
}

TEST_F(LumoLapackTest, BreakDuringTheSolveLeavesBMissing)
{
    const int n = 100;
    auto fill = [&](lumo_matrix* A) {
        for (int64_t k = 0; k < int64_t(n) * n; ++k) rdata(A)[k] = std::sin(double(k) * 0.37) + (k % (n + 1) == 0 ? n : 0);
    };
    // the BLAS calls of the factorization alone, counted on a copy
    lumo_matrix* C = mat(n, n);
    fill(C);
    int piv[n];
    int64_t info = 0;
    long before = blas_guard_calls;
    ASSERT_EQ(la_getrf(false, n, n, rdata(C), n, piv, &info), 0);
    long factor_calls = blas_guard_calls - before;
    mo_free(C);
    lumo_matrix* A = mat(n, n, {}, "A");
    fill(A);
    lumo_matrix* B = mat(n, 2, std::vector<double>(2 * n, 1.0), "B");
    lapack_break_at(factor_calls + 1);
    auto o = call("_lusolve_la", {A, B});
    EXPECT_EQ(o.rc, 1);
    EXPECT_TRUE(allmissing(B));
}

TEST_F(LumoLapackTest, BreakInOtherBuiltinsLeavesTheirFailureState)
{
    lumo_matrix* A = mat(3, 3, {4, 1, 0, 1, 4, 1, 0, 1, 4}, "A");
    lapack_break_at(1);
    EXPECT_EQ(call("_cholesky", {A}).rc, 1);
    stopflag = 0;
    EXPECT_EQ(data(A), (std::vector<double>{misval, 0, 0, misval, misval, 0, misval, misval, misval}));
    lumo_matrix* Q = mat(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 10, 1, 0, 1}, "Q");
    lumo_matrix* tau = mat(0, 0, {}, "tau");
    lumo_matrix* p = mat(1, 1, {misval}, "p");
    lapack_break_at(1);
    EXPECT_EQ(call("_hqrdp_la", {Q, tau, p}).rc, 1);
    stopflag = 0;
    EXPECT_TRUE(allmissing(Q) && allmissing(tau) && allmissing(p));
    lumo_matrix* I = mat(2, 2, {2, 1, 1, 2}, "I");
    lapack_break_at(1);
    EXPECT_EQ(call("_luinv_la", {I, mat(1, 1, {0}, "x")}).rc, 1);
    EXPECT_TRUE(allmissing(I));
}

// ---- against scipy ---------------------------------------------------------------------------------------------

// The inputs of make_lapack_reference.py, made again from their seeds.
lumo_matrix* refmatrix(bool complex, int m, int n, uint64_t seed, const char* name)
{
    lumo_matrix* x = m_mkmat(name, complex ? lumo_complex : lumo_real, uint64_t(m), uint64_t(n));
    splitmix g{seed};
    int64_t count = nelem(x) * (complex ? 2 : 1);
    for (int64_t k = 0; k < count; ++k) rdata(x)[k] = double(g.next() >> 11) / 9007199254740992.0 * 2 - 1;
    return x;
}

lumo_matrix* refspd(bool complex, int n, uint64_t seed, const char* name)
{
    splitmix g{seed};
    std::vector<cplx> b(size_t(n) * n);
    std::vector<double> v(size_t(n) * n * (complex ? 2 : 1));
    for (double& d : v) d = double(g.next() % 17) - 8;
    for (size_t k = 0; k < b.size(); ++k) b[k] = {v[k], complex ? v[b.size() + k] : 0};
    lumo_matrix* x = m_mkmat(name, complex ? lumo_complex : lumo_real, uint64_t(n), uint64_t(n));
    int64_t nn = int64_t(n) * n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            cplx s = i == j ? n : 0;
            for (int k = 0; k < n; ++k) s += b[size_t(i * n + k)] * std::conj(b[size_t(j * n + k)]);
            rdata(x)[i * n + j] = s.real();
            if (complex) rdata(x)[nn + i * n + j] = s.imag();
        }
    return x;
}

std::vector<cplx> elements(lumo_matrix* x)
{
    int64_t n = nelem(x);
    std::vector<cplx> v(static_cast<size_t>(n));
    for (int64_t k = 0; k < n; ++k) v[size_t(k)] = {rdata(x)[k], x->eltype == lumo_complex ? rdata(x)[n + k] : 0};
    return v;
}

// max |a - b| / max |b|, the relative error of a whole matrix
double relerr(const std::vector<cplx>& a, const std::vector<cplx>& b)
{
    double num = 0, den = 0;
    for (size_t k = 0; k < b.size(); ++k) {
        num = std::max(num, std::abs(a[k] - b[k]));
        den = std::max(den, std::abs(b[k]));
    }
    return num / std::max(den, 1e-300);
}

std::vector<cplx> product(const std::vector<cplx>& a, const std::vector<cplx>& b, int m, int k, int n)
{
    std::vector<cplx> c(size_t(m) * n);
    for (int i = 0; i < m; ++i)
        for (int l = 0; l < k; ++l)
            for (int j = 0; j < n; ++j) c[size_t(i * n + j)] += a[size_t(i * k + l)] * b[size_t(l * n + j)];
    return c;
}

struct refcase {
    std::string kind;
    bool complex = false;
    int m = 0, n = 0;
    uint64_t seed = 0;
    std::vector<double> piv, f, x;
};

std::vector<refcase> reference()
{
    std::vector<refcase> out;
    for (refline& r : readrefs("lapack_reference.txt")) {
        refcase c;
        c.kind = r.name;
        c.complex = r.kind == "c";
        c.m = r.m;
        c.n = r.n;
        c.seed = r.seed;
        c.piv = r.fields["piv"];
        c.f = r.fields["f"];
        c.x = r.fields["x"];
        out.push_back(c);
    }
    return out;
}

TEST_F(LumoLapackTest, AgreesWithScipy)
{
    std::vector<refcase> cases = reference();
    ASSERT_EQ(cases.size(), 48u);
    int checked = 0;
    for (int speed : {0, 1})
        for (const refcase& c : cases) {
            m_speed = (unsigned char)speed;
            SCOPED_TRACE(c.kind + " " + std::to_string(c.m) + "x" + std::to_string(c.n) + " seed " + std::to_string(c.seed));
            int m = c.m, n = c.n, k = std::min(m, n);
            if (c.kind == "lu") {
                lumo_matrix* A = refmatrix(c.complex, m, n, c.seed, "A");
                std::vector<cplx> a0 = elements(A);
                lumo_matrix* p = mat(0, 0, {}, "p");
                lumo_matrix* x = mat(1, 1, {0}, "x");
                ASSERT_EQ(call("_lud2_la", {A, p, x}).rc, 0);
                EXPECT_EQ(data(p), c.piv);
                EXPECT_EQ(rdata(x)[0], k > 64 ? 1 : 0);
                std::vector<cplx> f = elements(A);
                if (!c.f.empty()) {
                    EXPECT_LT(relerr(f, listed(c.f, c.complex)), 1e-14);
                }
                // P L U against A: L unit lower m x k, U upper k x n
                std::vector<cplx> L(size_t(m) * k), U(size_t(k) * n);
                for (int i = 0; i < m; ++i)
                    for (int j = 0; j < k; ++j) L[size_t(i * k + j)] = i == j ? 1 : i > j ? f[size_t(i * n + j)] : 0;
                for (int i = 0; i < k; ++i)
                    for (int j = i; j < n; ++j) U[size_t(i * n + j)] = f[size_t(i * n + j)];
                std::vector<cplx> lu = product(L, U, m, k, n);
                for (int i = k - 1; i >= 0; --i) {   // the interchanges undone in reverse order
                    int r = int(c.piv[size_t(i)]) - 1;
                    for (int j = 0; j < n; ++j) std::swap(lu[size_t(i * n + j)], lu[size_t(r * n + j)]);
                }
                EXPECT_LT(relerr(lu, a0), 1e-12);
            } else if (c.kind == "inv") {
                lumo_matrix* A = refmatrix(c.complex, n, n, c.seed, "A");
                std::vector<cplx> a0 = elements(A);
                lumo_matrix* x = mat(1, 1, {0}, "x");
                auto o = call("_luinv_la", {A, x});
                ASSERT_EQ(o.rc, 0);
                EXPECT_EQ(o.d(), 0);
                std::vector<cplx> ai = elements(A);
                if (!c.x.empty()) {
                    EXPECT_LT(relerr(ai, listed(c.x, c.complex)), 1e-12);
                }
                std::vector<cplx> id(size_t(n) * n);
                for (int i = 0; i < n; ++i) id[size_t(i * n + i)] = 1;
                EXPECT_LT(relerr(product(a0, ai, n, n, n), id), 1e-12);
            } else if (c.kind == "solve") {
                lumo_matrix* A = refmatrix(c.complex, m, m, c.seed, "A");
                lumo_matrix* B = refmatrix(c.complex, m, n, c.seed + 500, "B");
                std::vector<cplx> a0 = elements(A), b0 = elements(B);
                auto o = call("_lusolve_la", {A, B});
                ASSERT_EQ(o.rc, 0);
                EXPECT_EQ(o.d(), 0);
                std::vector<cplx> xs = elements(B);
                if (!c.x.empty()) {
                    EXPECT_LT(relerr(xs, listed(c.x, c.complex)), 1e-12);
                }
                EXPECT_LT(relerr(product(a0, xs, m, m, n), b0), 1e-12);
            } else if (c.kind == "chol") {
                lumo_matrix* A = refspd(c.complex, n, c.seed, "A");
                std::vector<cplx> a0 = elements(A);
                ASSERT_EQ(call("_cholesky", {A}).rc, 0);
                std::vector<cplx> l = elements(A), lh(l.size());
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) lh[size_t(i * n + j)] = std::conj(l[size_t(j * n + i)]);
                if (!c.x.empty()) {
                    EXPECT_LT(relerr(l, listed(c.x, c.complex)), 1e-14);
                }
                EXPECT_LT(relerr(product(l, lh, n, n, n), a0), 1e-12);
            } else if (c.kind == "qr") {
                lumo_matrix* A = refmatrix(c.complex, m, n, c.seed, "A");
                std::vector<cplx> a0 = elements(A);
                lumo_matrix* tau = mat(0, 0, {}, "tau");
                lumo_matrix* p = mat(1, 1, {misval}, "p");
                ASSERT_EQ(call("_hqrdp_la", {A, tau, p}).rc, 0);
                EXPECT_EQ(data(p), c.piv);
                std::vector<cplx> h = elements(A), R(size_t(n) * n);
                for (int i = 0; i < n; ++i)
                    for (int j = i; j < n; ++j) R[size_t(i * n + j)] = h[size_t(i * n + j)];
                if (!c.x.empty()) {
                    EXPECT_LT(relerr(R, listed(c.x, c.complex)), 1e-13);
                }
                ASSERT_EQ(call("_hqrdq1", {A, tau}).rc, 0);
                std::vector<cplx> qr = product(elements(A), R, m, n, n), ap(size_t(m) * n);
                for (int i = 0; i < m; ++i)
                    for (int j = 0; j < n; ++j) ap[size_t(i * n + j)] = a0[size_t(i * n + int(c.piv[size_t(j)]) - 1)];
                EXPECT_LT(relerr(qr, ap), 1e-12);
            } else {
                ADD_FAILURE() << "unknown case " << c.kind;
            }
            for (const char* name : {"A", "B", "p", "x", "tau"}) m_rmglobalmat(name);
            ++checked;
        }
    EXPECT_EQ(checked, 2 * int(cases.size()));
}

}  // namespace
