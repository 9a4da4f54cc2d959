// The named-matrix algebra of the VAR commands: each diagnostic with its exact text and code,
// outputs untouched by a failed call, symmetric outputs changed once per cell; and a run of
// _xtzw stopped in its panel loop, which drops every matrix it made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "stats/survival_panel/survival_panel.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "tests/support/engine_fixture.h"

using nxtest::output_of;
using nxtest::run_line;

namespace {

matrix_handle make(const char* name, int rows, int cols, double fill, int kind = mk_full)
{
    dynmattype = mt_user;
    matrix_handle h;
    EXPECT_EQ(makeusermat(&h, name, kind, rows, cols), 0);
    initm(&h, fill);
    return h;
}

matrix_handle open(const char* name)
{
    dynmattype = mt_user;
    matrix_handle h;
    matset(name, &h);
    return h;
}

double matel_of(const char* name)
{
    matrix_handle h = open(name);
    return matel(&h, 0, 0);
}

// What a call printed, and its return code.
template <class F>
std::pair<std::string, int> captured(F call)
{
    testing::internal::CaptureStdout();
    int rc = call();
    spoutflush();
    return {testing::internal::GetCapturedStdout(), rc};
}

const char* const dims = " does not have the correct dimensions\nconformability error\n";

}  // namespace

TEST(NamedMatrixAlgebra, DiagnosticsAndCodes)
{
    make("A23", 2, 3, 1);
    make("B32", 3, 2, 1);
    make("B22", 2, 2, 1);
    make("Z22", 2, 2, 7);
    make("Z33", 3, 3, 7);
    make("Z34", 3, 4, 7);
    make("R13", 1, 3, 1);
    make("R12", 1, 2, 1);
    make("C31", 3, 1, 1);
    make("C21", 2, 1, 1);
    make("K23", 2, 3, 7);
    make("K46", 4, 6, 7);
    make("K44", 4, 4, 7);
    double out = 0;
    struct row {
        const char* what;
        std::function<int()> call;
        std::string text;
        int rc;
    };
    auto h = [](const char* n) { return open(n); };
    std::vector<row> rows = {
        {"mprod inner", [&] { auto a = h("A23"), b = h("B22"), z = h("Z22"); return mprod(&a, &b, &z); },
         "matrices not conformable, matrix product cannot be computed\nconformability error\n", 503},
        {"mprod output", [&] { auto a = h("A23"), b = h("B32"), z = h("Z33"); return mprod(&a, &b, &z); },
         std::string("output of matrix product") + dims, 503},
        {"mprodt", [&] { auto a = h("A23"), b = h("B32"), z = h("Z22"); return mprodt(&a, &b, &z); },
         "matrix product with transpose cannot be computed\nconformability error\n", 503},
        {"mprodt output", [&] { auto a = h("A23"), b = h("A23"), z = h("Z33"); return mprodt(&a, &b, &z); },
         std::string("output matrix of product with transpose") + dims, 503},
        {"miprod row 0", [&] { auto a = h("A23"), b = h("Z22"); return miprod(&a, &b, 0, &out); },
         "the row specified in the inner product is out of range\nconformability error\n", 503},
        {"miprod row 3", [&] { auto a = h("A23"), b = h("C31"); return miprod(&a, &b, 3, &out); },
         "the row specified in the inner product is out of range\nconformability error\n", 503},
        {"miprod vector", [&] { auto a = h("A23"), b = h("C21"); return miprod(&a, &b, 1, &out); },
         std::string("column vector") + dims, 503},
        {"miprod2 row", [&] { auto a = h("A23"), b = h("A23"), z = h("C21"); return miprod2(&a, &b, 3, &z); },
         "the row specified in the matrix product is out of range\nconformability error\n", 503},
        {"miprod2 cols", [&] { auto a = h("A23"), b = h("B22"), z = h("C21"); return miprod2(&a, &b, 1, &z); },
         "the second matrix does not have the correct number of columns\nconformability error\n", 503},
        {"miprod2 output", [&] { auto a = h("A23"), b = h("A23"), z = h("C31"); return miprod2(&a, &b, 1, &z); },
         std::string("output vector") + dims, 503},
        {"iprod first", [&] { auto a = h("A23"), b = h("R13"); return iprod(&a, &b, &out); },
         "first matrix is not a vector\n    cannot compute inner product\nconformability error\n", 503},
        {"iprod second", [&] { auto a = h("R13"), b = h("A23"); return iprod(&a, &b, &out); },
         "second matrix is not a vector\n    cannot compute inner product\nconformability error\n", 503},
        {"iprod length", [&] { auto a = h("R13"), b = h("R12"); return iprod(&a, &b, &out); },
         "the two vectors do not have the same length\n    cannot compute inner product\nconformability error\n",
         503},
        {"madd second", [&] { auto a = h("A23"), b = h("B32"), z = h("A23"); return madd(&a, &b, &z); },
         std::string("second matrix for addition") + dims, 503},
        {"madd output", [&] { auto a = h("B22"), b = h("B22"), z = h("Z33"); return madd(&a, &b, &z); },
         std::string("output matrix for addition") + dims, 503},
        {"madd2", [&] { auto a = h("B22"), b = h("A23"); return madd2(&a, &b); }, std::string("second matrix") + dims,
         503},
        {"msub", [&] { auto a = h("B22"), b = h("A23"), z = h("B22"); return msub(&a, &b, &z); },
         std::string("subtraction matrix") + dims, 503},
        {"msub output", [&] { auto a = h("B22"), b = h("B22"), z = h("Z33"); return msub(&a, &b, &z); },
         std::string("output matrix for subtraction") + dims, 503},
        {"smprod2", [&] { auto a = h("B22"), b = h("Z33"); return smprod2(&a, &b, 2); },
         "output matrix not conformable\n    scalar times matrix cannot be computed\nconformability error\n", 503},
        // kron: sizes only when both dimensions are wrong
        {"kron cols", [&] { auto a = h("B22"), b = h("B22"), z = h("K46"); return kron(&a, &b, &z); },
         "space for kroneker product improperly allocated\nconformability error\n", 503},
        {"kron both", [&] { auto a = h("B22"), b = h("B22"), z = h("K23"); return kron(&a, &b, &z); },
         "space for kroneker product improperly allocated:  expected 4 by 4; received 2\n    by 3\nconformability "
         "error\n",
         503},
        {"oprods weight", [&] { auto x = h("A23"), w = h("B22"), z = h("Z22"), k = h("B32"); return oprods(&x, &w, &x, &z, &k); },
         std::string("weight matrix in quadradic form") + dims, 503},
        {"oprods third", [&] { auto x = h("A23"), w = h("Z33"), y = h("B32"), z = h("Z22"), k = h("B32"); return oprods(&x, &w, &y, &z, &k); },
         std::string("third matrix in quadradic form") + dims, 503},
        {"oprods work", [&] { auto x = h("A23"), w = h("Z33"), z = h("Z22"), k = h("Z33"); return oprods(&x, &w, &x, &z, &k); },
         std::string("work matrix for quadradic form") + dims, 503},
        {"oprods output", [&] { auto x = h("A23"), w = h("Z33"), z = h("Z33"), k = h("B32"); return oprods(&x, &w, &x, &z, &k); },
         std::string("output matrix for quadradic form") + dims, 503},
        {"oprods2 vector", [&] { auto x = h("A23"), w = h("Z33"), k = h("C31"); return oprods2(&x, &w, &x, &out, &k); },
         "first matrix in quadratic form is not a vector\n", 503},
        {"oprods2 weight", [&] { auto x = h("R13"), w = h("B22"), k = h("C31"); return oprods2(&x, &w, &x, &out, &k); },
         std::string("weight matrix in scalar quadradic form") + dims, 503},
        {"oprods2 third", [&] { auto x = h("R13"), w = h("Z33"), y = h("R12"), k = h("C31"); return oprods2(&x, &w, &y, &out, &k); },
         std::string("third matrix in scalar quadradic form") + dims, 503},
        {"oprods2 work", [&] { auto x = h("R13"), w = h("Z33"), k = h("C21"); return oprods2(&x, &w, &x, &out, &k); },
         std::string("work matrix for scalar quadradic form") + dims, 503},
        {"notgmat", [&] { return notgmat_error("(internal _varfstd error) matrix OMh"); },
         "(internal _varfstd error) matrix OMh is not a GMAT\n", 498},
    };
    for (auto& r : rows) {
        auto [text, rc] = captured(r.call);
        EXPECT_EQ(text, r.text) << r.what;
        EXPECT_EQ(rc, r.rc) << r.what;
    }
    // Every output of a failed call is as it was.
    for (const char* n : {"Z22", "Z33", "Z34", "K23", "K46", "K44"}) {
        matrix_handle z = open(n);
        for (int i = 0; i < z.rows; ++i)
            for (int j = 0; j < z.cols; ++j) EXPECT_EQ(matel(&z, i, j), 7) << n;
    }
}

TEST(NamedMatrixAlgebra, Results)
{
    ASSERT_EQ(run_line("matrix A = (1, 2 \\ 3, 4)"), 0);
    ASSERT_EQ(run_line("matrix B = (0, 1 \\ 1, 5)"), 0);
    make("Z", 2, 2, 0);
    make("K", 4, 4, 0);
    make("W", 2, 2, 0);
    auto a = open("A"), b = open("B"), z = open("Z"), k = open("K"), w = open("W");
    EXPECT_EQ(mprod(&a, &b, &z), 0);
    EXPECT_EQ(matel(&z, 1, 1), 23);
    EXPECT_EQ(mprodt(&a, &b, &z), 0);
    EXPECT_EQ(matel(&z, 0, 1), 11);
    EXPECT_EQ(kron(&a, &b, &k), 0);
    EXPECT_EQ(matel(&k, 3, 1), 15);   // A[1][0] * B[1][1]
    EXPECT_EQ(matel(&k, 2, 3), 4);    // A[1][1] * B[0][1]
    EXPECT_EQ(oprods(&a, &b, &a, &z, &w), 0);   // A B A'
    EXPECT_EQ(matel(&z, 0, 0), 24);
    EXPECT_EQ(matel(&z, 1, 0), 50);
    // smprod and initm take any shape; a symmetric matrix is scaled and added to once per cell.
    matrix_handle s = make("S", 2, 2, 1, mk_sym);
    smprod(&s, 3);
    EXPECT_EQ(matel(&s, 0, 1), 3);
    matrix_handle one = make("O", 2, 2, 1);
    EXPECT_EQ(madd2(&s, &one), 0);
    EXPECT_EQ(matel(&s, 1, 0), 4);
    matrix_handle x = make("X", 1, 1, 2);
    smprod(&x, 4);
    EXPECT_EQ(matel(&x, 0, 0), 8);
}

// A run stopped in its panel loop (here by a panel beyond the data; a Break takes the same
// exit with code 1) drops all seven matrices, a replaced user matrix of the same name too.
TEST(DynamicPanel, StoppedRunDropsEveryMatrix)
{
    nxtest::fresh_store();
    fresh_dataset();
    ASSERT_EQ(run_line("set obs 10"), 0);
    ASSERT_EQ(run_line("generate long pid = ceil(_n/5)"), 0);
    ASSERT_EQ(run_line("generate long tt = _n - 5*(pid-1)"), 0);
    ASSERT_EQ(run_line("generate byte tu = 1"), 0);
    ASSERT_EQ(run_line("generate double y = _n"), 0);
    ASSERT_EQ(run_line("local zv \"y\""), 0);
    ASSERT_EQ(run_line("local ti \"4\""), 0);
    ASSERT_EQ(run_line("local lv \"2\""), 0);
    ASSERT_EQ(run_line("local wv \"y\""), 0);
    ASSERT_EQ(run_line("matrix A = (1)"), 0);
    auto cmd = [](int imax) {
        return "_xtzw y, aname(A) zwname(ZW) zyname(ZY) hzname(HZ) hztname(HZT) zitname(ZIT) zimat(Zi) zivars(zv) "
               "timac(ti) lvmac(lv) touse(tu) ivar(pid) tvar(tt) imax(" +
               std::to_string(imax) + ") tmin(3) tmax(5) lags(1) zwords(1) wvmac(wv) wwords(1)";
    };
    EXPECT_EQ(output_of(cmd(3)), "internal vovevuv error: idmax() is wrong\nr(298);\n");
    for (const char* n : {"A", "ZW", "ZY", "HZ", "HZT", "ZIT", "Zi"}) EXPECT_EQ(open(n).block, nullptr) << n;
    // The same run over the panels there are keeps the three results only.
    EXPECT_EQ(run_line(cmd(2)), 0);
    for (const char* n : {"A", "ZW", "ZY"}) EXPECT_NE(open(n).block, nullptr) << n;
    for (const char* n : {"HZ", "HZT", "ZIT", "Zi"}) EXPECT_EQ(open(n).block, nullptr) << n;
}

// _varfstd refuses an output matrix in sparse storage before it sums anything.
TEST(VarStd, SparseOutputIsNoGmat)
{
    nxtest::fresh_store();
    fresh_dataset();
    ASSERT_EQ(run_line("set obs 2"), 0);
    ASSERT_EQ(run_line("generate double x = 1"), 0);
    ASSERT_EQ(run_line("generate byte tu = 1"), 0);
    const double zeros[9] = {};
    dynmattype = mt_user;
    ASSERT_NE(matstorx("OMH", mk_sparse, zeros, 3, 0, 2, 0, 2), nullptr);
    ASSERT_EQ(open("OMH").kind, mk_sparse);
    EXPECT_EQ(output_of("_varfstd x, qt(a) zt(b) btp(B) theta(T) omh(OMH) v2(OMH) tempa(c) tempb(d) tempc(e) "
                        "work(f) touse(tu) constant(0) step(1) eqs(3) vcols(1)"),
              "(internal _varfstd error) matrix OMh is not a GMAT\nr(498);\n");
    for (const char* n : {"a", "b", "c", "d", "e", "f"}) EXPECT_EQ(open(n).block, nullptr) << n;
}

// _kalman1 leaves no work matrix of type 19 behind, whether it succeeds or fails mid-way, and a
// failed run leaves Xi and P as they were.
TEST(Kalman, NoWorkMatrixLeftBehind)
{
    nxtest::fresh_store();
    fresh_dataset();
    for (const char* l : {"set obs 3", "generate t = _n", "generate y = _n", "generate double yh = .",
                          "generate double ms = .", "generate double lf = .", "sort t", "char _dta[_TStvar] t",
                          "matrix F = (1)", "matrix Q = (1)", "matrix H = (1)", "matrix R = (1)", "matrix P = (3)",
                          "matrix Xi = (2)", "matrix A = (0)", "matrix colnames A = _cons"})
        ASSERT_EQ(run_line(l), 0) << l;
    const std::string cmd = "_kalman1 yh ms lf : y F F Q A H Xi F R P";
    EXPECT_EQ(run_line(cmd), 0);
    EXPECT_EQ(dmfind0("m01", mt_temp), nullptr);
    EXPECT_EQ(dmfind0("m12", mt_temp), nullptr);
    ASSERT_EQ(run_line("matrix P = (3)"), 0);
    ASSERT_EQ(run_line("matrix Xi = (2)"), 0);
    ASSERT_EQ(run_line("replace t = . in 3"), 0);
    ASSERT_EQ(run_line("sort t"), 0);
    EXPECT_EQ(output_of(cmd), "invalid values for time variable\nr(451);\n");
    EXPECT_EQ(dmfind0("m01", mt_temp), nullptr);
    EXPECT_EQ(matel_of("Xi"), 2);
    EXPECT_EQ(matel_of("P"), 3);
}
