// lumo/builtins_data/makeview_test.cpp: views made over the dataset and over views, their kinds
// and index data, reads and writes through them, sub-matrices of arrays, and the questions.
#include <cmath>
#include <string>
#include <vector>

#include "lumo/builtins_data/bidata_testing.h"
#include "lumo/builtins_data/builtins_data.h"

namespace {

constexpr double M = misval;

using Views = DataBuiltinTest;

std::vector<int> obsof(lumo_matrix* v)
{
    std::vector<int> o;
    int n = v->viewkind == 1 ? 1 : v->rows;
    for (int k = 0; k < n; ++k) o.push_back(vobs(v)[k]);
    return o;
}

TEST_F(Views, KindsAndIndexData)
{
    std::vector<double> x, y;
    for (int k = 1; k <= 12; ++k) {
        x.push_back(k);
        y.push_back(k % 3 ? 100 + k : M);
    }
    num("x", nx_double, x);
    num("y", nx_double, y);
    const struct {
        lumo_matrix* i;
        lumo_matrix* j;
        lumo_matrix* sel;
        int kind, rows, cols;
        std::vector<int> obs;   // kind 1: the first observation only
    } cases[] = {
        {s(M), s(M), nullptr, 1, 12, 2, {1}},
        {mat(1, 2, {10, M}), s(2), nullptr, 1, 3, 1, {10}},
        {mat(2, 1, {1, 5}), s(1), nullptr, 2, 2, 1, {1, 5}},
        {mat(1, 2, {1, 6}), row({1, 2}), s(0), 2, 4, 2, {1, 2, 4, 5}},   // a selection always lists
        {mat(1, 2, {1, 6}), s(1), s(M), 1, 6, 1, {1}},                   // no selection after all
        {mat(1, 1, {2.5}), s(1), nullptr, 1, 1, 1, {2}},                 // cut, not rounded
        {mat(0, 1), s(1), nullptr, 1, 0, 1, {1}},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        lumo_matrix* V = named("V");
        std::vector<lumo_matrix*> args{V, cases[k].i, cases[k].j};
        if (cases[k].sel) args.push_back(cases[k].sel);
        auto o = call("nx_view", args);
        ASSERT_EQ(o.rc, 0) << k;
        EXPECT_TRUE(o.isvoid());
        EXPECT_EQ(int(V->viewkind), cases[k].kind) << k;
        EXPECT_EQ(V->rows, cases[k].rows) << k;
        EXPECT_EQ(V->cols, cases[k].cols) << k;
        if (V->rows) {
            EXPECT_EQ(obsof(V), cases[k].obs) << k;
        }
        m_rmglobalmat("V");
    }
}

TEST_F(Views, ReadsAndWritesGoToTheData)
{
    int x = num("x", nx_int, {1, 2, 3, 4});
    str("t", 4, {"a", "bb", "ccc", "dddd"});
    lumo_matrix* V = named("V");
    ASSERT_EQ(call("nx_view", {V, mat(1, 2, {2, 4}), row({1, 2})}).rc, 0);
    updata = 0;
    v_sto_el(V, 1, 0, 30);
    EXPECT_EQ(nexum_data(x, 3), 30);
    EXPECT_EQ(updata, 1);
    int d = num("d", nx_double, {1, 2, 3, 4});
    lumo_matrix* W = named("W");
    ASSERT_EQ(call("nx_view", {W, s(M), s(d)}).rc, 0);
    v_sto_el(W, 1, 0, -std::nan(""));   // a NaN is stored as the system missing value
    EXPECT_EQ(nexum_data(d, 2), M);
    EXPECT_EQ(v_el(V, 0, 1), M);   // a real view of a string variable reads missing
    lumo_matrix* S = named("S");
    ASSERT_EQ(call("nx_sview", {S, s(M), row({2, 1})}).rc, 0);
    char buf[256];
    EXPECT_STREQ(v_sel(S, 3, 0, buf), "dddd");
    EXPECT_STREQ(v_sel(S, 3, 1, buf), "");   // a string view of a numeric variable reads ""
    // A copy of the view holds the values, read in one pass.
    lumo_matrix* A = m_dupmat(V);
    EXPECT_EQ(std::vector<double>(rdata(A), rdata(A) + 6), (std::vector<double>{2, M, 30, M, 4, M}));
    mo_free(A);
    nobs = 2;   // the view keeps observations 2 to 4: past nobs they read missing
    EXPECT_EQ(v_el(V, 0, 0), 2);
    EXPECT_EQ(v_el(V, 1, 0), M);
    lumo_matrix* B = m_dupmat(V);
    EXPECT_EQ(rdata(B)[2], M);
    mo_free(B);
}

TEST_F(Views, FailuresLeaveTheDestination)
{
    num("x", nx_double, {1, 2, 3});
    lumo_matrix* V = mat(1, 1, {7}, "V");
    const struct {
        std::vector<lumo_matrix*> args;
        int rc;
    } cases[] = {
        {{V, mat(1, 2, {3, 1}), s(1)}, 3300},
        {{V, s(1), s(2)}, 3300},
        {{V, s(1), str1("nosuch")}, 3500},
        {{V, V, s(1)}, 3002},
        {{V, s(1), V}, 3002},
        {{V, s(1), s(1), mat(1, 1, {0.5})}, 3300},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(call("nx_view", cases[k].args).rc, cases[k].rc) << k;
        EXPECT_FALSE(isview(V));
        EXPECT_EQ(rdata(V)[0], 7);
    }
}

TEST_F(Views, SubviewsOfViewsAndArrays)
{
    std::vector<double> x;
    for (int k = 1; k <= 20; ++k) x.push_back(k);
    num("x", nx_double, x);
    num("y", nx_double, x);
    lumo_matrix* V = named("V");
    ASSERT_EQ(call("nx_view", {V, mat(1, 2, {10, 15}), row({1, 2})}).rc, 0);
    lumo_matrix* X = named("X");
    ASSERT_EQ(call("nx_subview", {X, V, mat(1, 2, {2, 3}), s(M)}).rc, 0);
    EXPECT_EQ(int(X->viewkind), 1);
    EXPECT_EQ(X->rows, 2);
    EXPECT_EQ(vobs(X)[0], 11);
    ASSERT_EQ(call("nx_subview", {X, V, col({3, 1}), s(2)}).rc, 0);
    EXPECT_EQ(int(X->viewkind), 2);
    EXPECT_EQ(obsof(X), (std::vector<int>{12, 10}));
    EXPECT_EQ(vvars(X)[0], 2);
    lumo_matrix* W = named("W");
    ASSERT_EQ(call("nx_subview", {W, X, s(2), s(1)}).rc, 0);   // a list view's rows keep their observations
    EXPECT_EQ(obsof(W), (std::vector<int>{10}));

    lumo_matrix* A = mat(3, 2, {1, 2, 3, 4, 5, 6}, "A");
    const struct {
        lumo_matrix* i;
        lumo_matrix* j;
        int rc;
        std::vector<double> want;
        int rows;
    } cases[] = {
        {s(2.5), s(1), 0, {5}, 1},            // rounded, halves upward
        {mat(1, 2, {4, 3}), s(1), 0, {}, 0},  // empty
        {mat(1, 2, {5, 3}), s(1), 3300, {}, 0},
        {mat(1, 2, {M, M}), s(M), 0, {5, 6}, 1},
        {s(M), mat(2, 1, {2, 2}), 0, {2, 4, 6}, 3},
        {col({3, 1}), row({2, 1}), 0, {6, 5, 2, 1}, 2},
        {s(4), s(1), 3300, {}, 0},
        {mat(1, 3, {1, 1, 1}), s(1), 3200, {}, 0},
        {s(1), mat(3, 1, {1, 1, 1}), 3200, {}, 0},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        auto o = call("nx_subview", {X, A, cases[k].i, cases[k].j});
        ASSERT_EQ(o.rc, cases[k].rc) << k;
        if (o.rc) continue;
        EXPECT_FALSE(isview(X));
        EXPECT_EQ(X->rows, cases[k].rows) << k;
        EXPECT_EQ(std::vector<double>(rdata(X), rdata(X) + nelem(X)), cases[k].want) << k;
    }
    EXPECT_EQ(call("nx_subview", {X, X, s(1), s(1)}).rc, 3002);
    lumo_matrix* T = m_mkmat("T", lumo_string_t, 1, 2);
    selreplace(sdata(T), 1, "hi", 2);
    ASSERT_EQ(call("nx_subview", {X, T, s(1), s(2)}).rc, 0);
    EXPECT_EQ(sel(X, 0), "hi");
}

TEST_F(Views, Questions)
{
    num("x", nx_double, {1, 2, 3});
    lumo_matrix* V = named("V");
    call("nx_view", {V, s(M), s(1)});
    EXPECT_EQ(call("nx_viewobs", {V}).v(), (std::vector<double>{1, 3}));
    EXPECT_EQ(call("nx_viewvars", {V}).v(), (std::vector<double>{1}));
    EXPECT_EQ(call("lumo_representation", {V}).s(), "View1");
    EXPECT_EQ(call("isview", {V}).d(), 1);
    call("nx_view", {V, col({3, 1}), s(1)});
    EXPECT_EQ(call("lumo_representation", {V}).s(), "View2");
    auto o = call("nx_viewobs", {V});
    EXPECT_EQ(o.rows(), 2);
    EXPECT_EQ(o.v(), (std::vector<double>{3, 1}));
    call("nx_view", {V, mat(0, 1), s(1)});
    EXPECT_EQ(call("nx_viewobs", {V}).rows(), 0);
    EXPECT_EQ(call("isview", {s(5)}).d(), 0);
    EXPECT_EQ(call("lumo_representation", {s(5)}).s(), "Array");
    EXPECT_EQ(call("nx_viewvars", {s(5)}).rc, 3104);
    EXPECT_EQ(call("nx_viewobs", {s(5)}).rc, 3104);
}

}  // namespace
