// lumo/builtins_core/select_test.cpp: select() and nx_select(), order() and _collate(), the
// timers, minindex() and the two panel helpers; order, minindex and the panel helpers also
// against golden values made by testdata/order.py.
#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "engine/base/codes.h"
#include "engine/interp/settings.h"
#include "lumo/builtins_core/bitest.h"
#include "lumo/builtins_core/builtins_core.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr double M = misval;
using V = std::vector<double>;

V values(lumo_matrix* x) { return V(rdata(x), rdata(x) + nelem(x)); }

class Select : public BuiltinTest {
protected:
    // minindex with its outputs named by its input, or the same matrix twice (it ends as i);
    // i and w come from a call before
    void aliased(const V& v, double k, const V& wanti, const V& wantw, lumo_matrix* i, lumo_matrix* w)
    {
        const int n = int(v.size());
        lumo_matrix* x = mat(n, 1, v, "x");
        ASSERT_EQ(call("minindex", {x, s(k), x, w}).rc, 0);
        EXPECT_EQ(values(x), wanti) << n << " " << k;
        EXPECT_EQ(values(w), wantw) << n << " " << k;
        x = mat(n, 1, v, "x");
        ASSERT_EQ(call("minindex", {x, s(k), i, x}).rc, 0);
        EXPECT_EQ(values(i), wanti) << n << " " << k;
        EXPECT_EQ(values(x), wantw) << n << " " << k;
        ASSERT_EQ(call("minindex", {mat(1, n, v), s(k), i, i}).rc, 0);
        EXPECT_EQ(values(i), wanti) << n << " " << k;
        EXPECT_EQ(i->cols, 1);
        m_rmglobalmat("x");
        m_rmglobalmat("i");
        m_rmglobalmat("w");
    }
};

TEST_F(Select, EveryNameReachesItsHandler)
{
    const struct {
        const char* name;
        lumo_builtin_fn* fn;
    } rows[] = {
        {"select", biselect}, {"nx_select", binx_select}, {"order", biorder}, {"_collate", bi_collate},
        {"timer_on", bitimer_on}, {"timer_off", bitimer_off}, {"timer_clear", bitimer_clear},
        {"timer_value", bitimer_value}, {"minindex", biminindex}, {"_DMD_GETvarsb_u", bi_DMD_GETvarsb_u},
        {"_DMD_PDmean_u", bi_DMD_PDmean_u},
    };
    for (auto& r : rows) {
        int row = m_findbuiltin(r.name);
        ASSERT_GE(row, 0) << r.name;
        EXPECT_EQ(cbilist[size_t(bis[row].slot)], r.fn) << r.name;
    }
}

TEST_F(Select, SelectShapes)
{
    const struct {
        std::vector<lumo_matrix*> args;
        int rows, cols;
        V want;
    } cases[] = {
        {{mat(3, 2, {1, 2, 3, 4, 5, 6}), mat(3, 1, {1, 0, M})}, 2, 2, {1, 2, 5, 6}},
        {{mat(1, 3, {1, 2, 3}), s(0)}, 0, 3, {}},
        {{mat(3, 1, {1, 2, 3}), s(0)}, 3, 0, {}},
        {{mat(1, 1, {7}), s(0)}, 0, 0, {}},
        {{mat(2, 2, {1, 2, 3, 4}), mat(2, 1, {0, 0})}, 0, 2, {}},
        {{mat(2, 2, {1, 2, 3, 4}), mat(1, 2, {0, 0})}, 2, 0, {}},
        {{mat(2, 3, {1, 2, 3, 4, 5, 6}), mat(1, 3, {0, 2, 1})}, 2, 2, {2, 3, 5, 6}},
    };
    for (auto& c : cases) {
        outcome o = call("select", c.args);
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(o.rows(), c.rows);
        EXPECT_EQ(o.cols(), c.cols);
        EXPECT_EQ(o.v(), c.want);
    }
    // Everything selected: X itself is the result.
    lumo_matrix* x = mat(2, 1, {1, 2}, "X");
    outcome all = call("select", {x, mat(2, 1, {1, 1})});
    EXPECT_EQ(all.r, x);
    lumo_matrix* e = mat(0, 2, {}, "E");
    EXPECT_EQ(call("select", {e, mat(0, 1)}).r, e);

    outcome c = call("select", {cx(2, 1, {1, 2}, {3, 4}), mat(2, 1, {0, 1})});
    EXPECT_EQ(c.d(), 2);
    EXPECT_EQ(c.im(), 4);
    outcome t = call("select", {strmat(1, 3, {"a", "b", "c"}), mat(1, 3, {1, 0, 1})});
    EXPECT_EQ(t.s(0) + t.s(1), "ac");

    const struct {
        std::vector<lumo_matrix*> args;
        int rc;
    } bad[] = {
        {{mat(2, 2), s(1)}, 3200},
        {{mat(2, 2), mat(0, 0)}, 3201},
        {{mat(2, 2), cx(2, 1, {1, 1}, {0, 0})}, 3253},
        {{mat(2, 2), strmat(2, 1, {"1", "1"})}, 3253},
        {{mat(2, 2), mat(3, 1)}, 3200},
    };
    for (auto& b : bad) EXPECT_EQ(call("select", b.args).rc, b.rc);
}

// Rows of one to six columns picked by long selection vectors, against a plain loop: 0 and -0
// drop a row, anything else (missing values and negatives included) keeps it, in runs and
// alone, the first and last rows among them.
TEST_F(Select, SelectMatchesAPlainLoop)
{
    const double pool[] = {0, -0.0, 1, M, misval_z, -2, 0.5, 0, 0};
    unsigned seed = 3;
    auto draw = [&](unsigned m) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % m;
    };
    for (int cols = 1; cols <= 6; ++cols) {
        for (int pattern = 0; pattern < 4; ++pattern) {
            const int rows = 1000 + pattern;
            V x(static_cast<size_t>(rows * cols));
            V sel(static_cast<size_t>(rows));
            for (auto& e : x) e = double(draw(1000));
            for (int r = 0; r < rows; ++r)
                sel[size_t(r)] = pattern == 0 ? pool[draw(sizeof pool / sizeof pool[0])]
                               : pattern == 1 ? double(r % 3 != 0)
                               : pattern == 2 ? double(r == 0 || r == rows - 1)
                                              : double(r == rows / 2 ? 0 : 1);
            V want;
            int kept = 0;
            for (int r = 0; r < rows; ++r)
                if (sel[size_t(r)] != 0) {
                    want.insert(want.end(), x.begin() + r * cols, x.begin() + (r + 1) * cols);
                    ++kept;
                }
            outcome o = call("select", {mat(rows, cols, x), mat(rows, 1, sel)});
            ASSERT_EQ(o.rc, 0);
            EXPECT_EQ(o.rows(), kept) << cols << " " << pattern;
            EXPECT_EQ(o.cols(), cols);
            EXPECT_EQ(o.v(), want) << cols << " " << pattern;
            lumo_matrix* A = mat(0, 0, {}, "A");
            ASSERT_EQ(call("nx_select", {A, mat(rows, cols, x), mat(rows, 1, sel)}).rc, 0);
            EXPECT_EQ(values(A), want) << cols << " " << pattern;
            m_rmglobalmat("A");
        }
    }
}

TEST_F(Select, ViewsStayViews)
{
    ASSERT_EQ(nxtest::run_line("clear"), 0);
    ASSERT_EQ(nxtest::run_line("set obs 5"), 0);
    ASSERT_EQ(nxtest::run_line("generate double a = _n"), 0);
    ASSERT_EQ(nxtest::run_line("generate double b = 10 * _n"), 0);
    auto view2 = [&](int first, int rows) {
        lumo_matrix* v = m_mktview(lumo_real, 1, rows, 2);
        vvars(v)[0] = 1;
        vvars(v)[1] = 2;
        vobs(v)[0] = first;
        return v;
    };
    lumo_matrix* X = view2(2, 3);   // observations 2..4 of a and b
    X->cnt = 1;                     // held by the test
    outcome all = call("select", {X, mat(3, 1, {1, 1, 1})});
    EXPECT_EQ(all.r, X);
    outcome some = call("select", {X, mat(3, 1, {1, 0, 1})});
    EXPECT_FALSE(isview(some.r));
    EXPECT_EQ(some.v(), (V{2, 20, 4, 40}));

    lumo_matrix* A = mat(0, 0, {}, "A");
    ASSERT_EQ(call("nx_select", {A, X, mat(3, 1, {0, 1, 1})}).rc, 0);
    ASSERT_EQ(A->viewkind, 2);
    EXPECT_EQ(A->rows, 2);
    EXPECT_EQ(vobs(A)[0], 3);
    EXPECT_EQ(vobs(A)[1], 4);
    EXPECT_EQ(v_el(A, 1, 1), 40);
    ASSERT_EQ(call("nx_select", {A, X, mat(1, 2, {0, 1})}).rc, 0);
    ASSERT_EQ(A->viewkind, 1);
    EXPECT_EQ(A->cols, 1);
    EXPECT_EQ(vvars(A)[0], 2);
    EXPECT_EQ(vobs(A)[0], 2);
    // Of a listed-observation view, some columns keep its observation list.
    lumo_matrix* L = mat(0, 0, {}, "L");
    ASSERT_EQ(call("nx_select", {L, A, s(1)}).rc, 0);
    EXPECT_EQ(L->viewkind, 1);

    lumo_matrix* B = mat(0, 0, {}, "B");
    lumo_matrix* Y = mat(2, 1, {1, 2}, "Y");
    ASSERT_EQ(call("nx_select", {B, Y, mat(2, 1, {1, 1})}).rc, 0);
    EXPECT_FALSE(isview(B));
    EXPECT_NE(B->data, Y->data);
    EXPECT_EQ(values(B), (V{1, 2}));
    EXPECT_EQ(call("nx_select", {Y, Y, mat(2, 1, {1, 1})}).rc, 3002);
    mo_drop(X);
}

TEST_F(Select, OrderAndCollate)
{
    lumo_matrix* X = mat(4, 2, {3, 1, 1, 2, 2, 1, 1, 1}, "X");
    outcome p = call("order", {X, mat(1, 2, {2, -1})});
    ASSERT_EQ(p.rc, 0);
    EXPECT_EQ(p.v(), (V{1, 3, 4, 2}));
    ASSERT_EQ(call("_collate", {X, mat(4, 1, {1, 3, 4, 2})}).rc, 0);
    EXPECT_EQ(values(X), (V{3, 1, 2, 1, 1, 1, 1, 2}));

    EXPECT_EQ(call("order", {mat(0, 3), mat(1, 1, {1})}).rows(), 0);
    EXPECT_EQ(call("order", {mat(3, 1, {3, 2, 1}), mat(1, 0)}).v(), (V{1, 2, 3}));
    EXPECT_EQ(call("order", {mat(3, 1, {M, 1, -1}), mat(1, 1, {1})}).v(), (V{3, 2, 1}));
    EXPECT_EQ(call("order", {mat(2, 2, {M, 0, 0, 0}), mat(1, 1, {-1.9})}).v(), (V{1, 2}));
    // 3+4i and -5 tie on the modulus and fall through to the next key.
    EXPECT_EQ(call("order", {cx(2, 2, {3, 2, -5, 1}, {4, 0, 0, 0}), mat(1, 2, {1, 2})}).v(), (V{2, 1}));
    EXPECT_EQ(call("order", {strmat(3, 1, {"b", "", "ab"}), mat(1, 1, {1})}).v(), (V{2, 3, 1}));

    lumo_matrix* S = m_mkmat("S", lumo_string_t, 3, 1);
    for (int k = 0; k < 3; ++k) selreplace(sdata(S), k, "xyz" + k, 1);
    lumo_string* z = sdata(S)[2];
    ASSERT_EQ(call("_collate", {S, mat(3, 1, {3, 1, 2.5})}).rc, 0);
    EXPECT_EQ(sdata(S)[0], z);   // moved, not copied
    EXPECT_EQ(sel(S, 1) + sel(S, 2), "xy");
    lumo_matrix* C = cx(2, 1, {1, 2}, {3, 4}, "C");
    ASSERT_EQ(call("_collate", {C, mat(2, 1, {2, 1})}).rc, 0);
    EXPECT_EQ(values(C), (V{2, 1}));
    EXPECT_EQ(rdata(C)[2], 4);

    lumo_matrix* Y = mat(3, 1, {1, 2, 3}, "Y");
    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        int rc;
    } bad[] = {
        {"_collate", {Y, mat(3, 1, {1, 1, 2})}, 3303},
        {"_collate", {Y, mat(3, 1, {0, 1, 2})}, 3300},
        {"_collate", {Y, mat(3, 1, {M, 1, 2})}, 3300},
        {"_collate", {Y, mat(1, 3, {1, 2, 3})}, 3203},
        {"_collate", {Y, mat(2, 1, {1, 2})}, 3200},
        {"order", {mat(2, 3), mat(1, 1, {0})}, 3300},
        {"order", {mat(2, 3), mat(1, 1, {4})}, 3300},
        {"order", {mat(2, 3), mat(1, 1, {0.5})}, 3300},
        {"order", {mat(2, 3), mat(1, 1, {M})}, 3300},
        {"order", {mat(2, 3), mat(2, 1, {1, 2})}, 3202},
        {"order", {mat(2, 1), mat(1, 2, {1, 1})}, 3200},
        {"order", {m_mkmat(m_tname, lumo_pointer, 1, 1), mat(1, 1, {1})}, 3256},
    };
    for (auto& b : bad) EXPECT_EQ(call(b.name, b.args).rc, b.rc) << b.name;
    EXPECT_EQ(values(Y), (V{1, 2, 3}));

    // The same sort seed gives the same order of ties twice.
    setsortseed(1001);
    outcome t1 = call("order", {mat(6, 1, {1, 1, 1, 1, 1, 1}), mat(1, 1, {1})});
    setsortseed(1001);
    outcome t2 = call("order", {mat(6, 1, {1, 1, 1, 1, 1, 1}), mat(1, 1, {1})});
    EXPECT_EQ(t1.v(), t2.v());
}

TEST_F(Select, TimersAndMinindex)
{
    ASSERT_EQ(call("timer_clear", {}).rc, 0);
    ASSERT_EQ(call("timer_on", {s(3)}).rc, 0);
    ASSERT_EQ(call("timer_on", {s(3.9)}).rc, 0);
    ASSERT_EQ(call("timer_off", {s(3)}).rc, 0);
    outcome t = call("timer_value", {s(3)});
    EXPECT_EQ(t.d(1), 1);
    EXPECT_GE(t.d(0), 0);
    ASSERT_EQ(call("timer_clear", {s(M)}).rc, 0);
    EXPECT_EQ(call("timer_value", {s(3)}).d(1), 0);
    for (double bad : {0.0, 101.0, 100.5, M}) EXPECT_EQ(call("timer_on", {s(bad)}).rc, 3300) << bad;
    EXPECT_EQ(call("timer_value", {mat(1, 2)}).rc, 3204);

    const struct {
        V v;
        double k;
        V i, w;
    } cases[] = {
        {{3, 1, 2, 1}, 1, {2, 4}, {1, 2}},
        {{3, 1, 2, 1}, 2, {2, 4, 3}, {1, 2, 3, 1}},
        {{3, 1, 2, 1}, -1, {1}, {1, 1}},
        {{3, 1, 2, 1}, -2, {1, 3}, {1, 1, 2, 1}},
        {{3, 1, 2, 1}, 9, {2, 4, 3, 1}, {1, 2, 3, 1, 4, 1}},
        {{3, 1, 2, 1}, 0, {}, {}},
        {{3, 1, 2, 1}, 0.5, {}, {}},
        {{5, M, 5}, M, {1, 3}, {1, 2}},
        {{min_nxdouble * 2, 1}, -5, {2}, {1, 1}},
    };
    for (auto& c : cases) {
        lumo_matrix* i = mat(0, 0, {}, "i");
        lumo_matrix* w = mat(0, 0, {}, "w");
        ASSERT_EQ(call("minindex", {mat(1, int(c.v.size()), c.v), s(c.k), i, w}).rc, 0);
        EXPECT_EQ(values(i), c.i) << c.k;
        EXPECT_EQ(values(w), c.w) << c.k;
        EXPECT_EQ(i->cols, 1);
        EXPECT_EQ(w->cols, 2);
        m_rmglobalmat("i");
        m_rmglobalmat("w");
    }
    lumo_matrix* i = mat(0, 0, {}, "i");
    lumo_matrix* w = mat(0, 0, {}, "w");
    EXPECT_EQ(call("minindex", {mat(0, 0), s(1), i, w}).rc, 3201);
    EXPECT_EQ(call("minindex", {mat(0, 1), s(1), i, w}).rc, 0);
    EXPECT_EQ(call("minindex", {cx(1, 1, {1}, {0}), s(1), i, w}).rc, 3253);
}

// minindex() against the scan that defines it: round after round, the next value after the
// last one taken (-0 and 0 are one value), with all its positions. Fixtures with ties, missing
// values, signed zeros, infinities, values at the edge of the largest search, and the outputs
// aliased to the input or to each other.
TEST_F(Select, MinindexMatchesTheScan)
{
    auto scan = [](const V& v, double k, V* i, V* w) {
        i->clear();
        w->clear();
        const bool largest = !is_missing(k) && k < 0;
        double rounds = is_missing(k) ? double(v.size()) : std::min(std::fabs(k), double(v.size()));
        auto ok = [&](double x) { return x < M && (!largest || x > min_nxdouble); };
        bool any = false;
        double last = 0;
        for (int g = 0; g < int(rounds); ++g) {
            bool found = false;
            double best = 0;
            for (double x : v)
                if (ok(x) && (!any || (largest ? x < last : x > last)) && (!found || (largest ? x > best : x < best))) {
                    best = x;
                    found = true;
                }
            if (!found) break;
            w->push_back(double(i->size() + 1));
            double count = 0;
            for (size_t e = 0; e < v.size(); ++e)
                if (ok(v[e]) && v[e] == best) {
                    i->push_back(double(e + 1));
                    ++count;
                }
            w->push_back(count);
            last = best;
            any = true;
        }
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double pool[] = {3, 1, 4, 1, 5, 9, 2, 6, -0.0, 0.0, M, misval_z, inf, -inf, min_nxdouble, -std::numeric_limits<double>::max(), -7.5, 1e300, -2};
    unsigned seed = 7;
    auto draw = [&](unsigned m) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % m;
    };
    for (int n : {0, 1, 2, 5, 17, 300, 2000}) {
        for (int distinct : {0, 1}) {
            V v(static_cast<size_t>(n));
            for (int e = 0; e < n; ++e)
                v[static_cast<size_t>(e)] = distinct ? double((e * 7919) % n) - n / 2 : pool[draw(sizeof pool / sizeof pool[0])];
            for (double k : {1.0, 2.0, 3.0, -1.0, -3.0, 0.0, 40.0, -1e10, M}) {
                V wanti, wantw;
                scan(v, k, &wanti, &wantw);
                lumo_matrix* i = mat(1, 1, {5}, "i");
                lumo_matrix* w = mat(3, 3, {}, "w");
                ASSERT_EQ(call("minindex", {mat(n, 1, v), s(k), i, w}).rc, 0);
                EXPECT_EQ(values(i), wanti) << n << " " << k;
                EXPECT_EQ(values(w), wantw) << n << " " << k;
                EXPECT_EQ(i->cols, 1);
                EXPECT_EQ(w->cols, 2);
                aliased(v, k, wanti, wantw, i, w);
            }
        }
    }
}

// minindex() on more values than the scan test reaches, against one stable sort of the
// eligible positions: inputs of every size around the switch to the radix sort, with many ties,
// missing values, signed zeros, infinities, values that differ only in low bits, all equal, a
// view of the dataset as v, and the outputs aliased to v or to each other.
TEST_F(Select, MinindexMatchesAStableSort)
{
    auto reference = [](const V& v, double k, V* i, V* w) {
        i->clear();
        w->clear();
        const bool largest = !is_missing(k) && k < 0;
        auto ok = [&](double x) { return x < M && (!largest || x > min_nxdouble); };
        std::vector<size_t> at;
        for (size_t e = 0; e < v.size(); ++e)
            if (ok(v[e])) at.push_back(e);
        std::stable_sort(at.begin(), at.end(), [&](size_t a, size_t b) { return largest ? v[a] > v[b] : v[a] < v[b]; });
        const double limit = is_missing(k) ? 1e300 : std::fabs(k);
        for (size_t q = 0; q < at.size() && double(w->size() / 2 + 1) <= limit;) {
            size_t end = q + 1;
            while (end < at.size() && v[at[end]] == v[at[q]]) ++end;
            w->push_back(double(q + 1));
            w->push_back(double(end - q));
            for (; q < end; ++q) i->push_back(double(at[q] + 1));
        }
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double pool[] = {3, 1, 4, 1, 5, 9, 2, 6, -0.0, 0.0, M, misval_z, inf, -inf, min_nxdouble, -std::numeric_limits<double>::max(), -7.5, 1e300, -2};
    unsigned seed = 11;
    auto draw = [&]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // kind 0: the pool (many ties); 1: a few hundred integers; 2: doubles with every bit
    // varying; 3: neighbours of 1 (low bits only) and both zeros; 4: all the same value
    auto value = [&](int kind, int e) {
        switch (kind) {
        case 0: return pool[draw() % (sizeof pool / sizeof pool[0])];
        case 1: return draw() % 11 == 0 ? M : double(int(draw() % 300) - 150);
        case 2: {
            const uint64_t b = (uint64_t(draw()) << 40) ^ (uint64_t(draw()) << 16) ^ draw();
            const double x = std::bit_cast<double>(b);
            return std::isfinite(x) ? x : double(e);
        }
        case 3: return draw() % 7 == 0 ? (draw() % 2 ? -0.0 : 0.0) : std::nextafter(1.0, 2.0) + double(draw() % 50) * 0x1p-52;
        default: return 2.5;
        }
    };
    for (int n : {2047, 2048, 2049, 5000, 70001}) {
        for (int kind = 0; kind < 5; ++kind) {
            V v(static_cast<size_t>(n));
            for (int e = 0; e < n; ++e) v[size_t(e)] = value(kind, e);
            for (double k : {1.0, 5.0, 6.0, 100.0, -1.0, -6.0, -100.0, 1e10, -1e10, M}) {
                V wanti, wantw;
                reference(v, k, &wanti, &wantw);
                lumo_matrix* i = mat(1, 1, {5}, "i");
                lumo_matrix* w = mat(3, 3, {}, "w");
                ASSERT_EQ(call("minindex", {mat(n, 1, v), s(k), i, w}).rc, 0);
                EXPECT_EQ(values(i), wanti) << n << " " << kind << " " << k;
                EXPECT_EQ(values(w), wantw) << n << " " << kind << " " << k;
                EXPECT_EQ(i->cols, 1);
                EXPECT_EQ(w->cols, 2);
                // again into the results of that call, which keep their storage when it fits
                ASSERT_EQ(call("minindex", {mat(1, n, v), s(k), i, w}).rc, 0);
                EXPECT_EQ(values(i), wanti) << n << " " << kind << " " << k;
                EXPECT_EQ(values(w), wantw) << n << " " << kind << " " << k;
                aliased(v, k, wanti, wantw, i, w);
            }
        }
    }
    // A view as v: a variable with ties and missing values, from its third observation on.
    ASSERT_EQ(nxtest::run_line("clear"), 0);
    ASSERT_EQ(nxtest::run_line("set obs 6000"), 0);
    ASSERT_EQ(nxtest::run_line("generate double a = cond(mod(_n, 13) == 0, ., mod(_n * 7919, 97) - 48)"), 0);
    lumo_matrix* vw = view(1, 3, 5998);
    vw->cnt = 1;   // held by the test
    V v(5998);
    for (int64_t e = 0; e < 5998; ++e) v[size_t(e)] = v_el1(vw, e);
    ASSERT_EQ(v[10], M);
    for (double k : {6.0, -6.0, M}) {
        V wanti, wantw;
        reference(v, k, &wanti, &wantw);
        lumo_matrix* i = mat(0, 0, {}, "i");
        lumo_matrix* w = mat(0, 0, {}, "w");
        ASSERT_EQ(call("minindex", {vw, s(k), i, w}).rc, 0);
        EXPECT_EQ(values(i), wanti) << k;
        EXPECT_EQ(values(w), wantw) << k;
        m_rmglobalmat("i");
        m_rmglobalmat("w");
    }
    mo_drop(vw);
}

TEST_F(Select, PanelHelpers)
{
    lumo_matrix* R = mat(2, 4, {9, 9, 9, 9, 9, 9, 9, 9}, "R");
    ASSERT_EQ(call("_DMD_GETvarsb_u", {mat(2, 2, {1, 2, 3, 4}), mat(2, 1, {5, 6}), mat(1, 1, {5}), R}).rc, 0);
    EXPECT_EQ(values(R), (V{1, 2, 0, 0, 0, 0, 3, 4}));   // y equal to the cut falls in the first block

    lumo_matrix* X = mat(4, 1, {1, 2, 3, 10}, "X");
    ASSERT_EQ(call("_DMD_PDmean_u", {mat(2, 2, {1, 3, 4, 4}), X, mat(4, 1, {1, 1, 0, 0}), mat(1, 1)}).rc, 0);
    EXPECT_EQ(values(X), (V{-0.5, 0.5, 3, 10}));   // a panel whose w are all 0 is left alone

    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        int rc;
    } bad[] = {
        {"_DMD_PDmean_u", {mat(1, 2, {1, 5}), mat(4, 1), mat(4, 1), mat(1, 1)}, 3300},
        {"_DMD_PDmean_u", {mat(1, 2, {1, 4}), mat(4, 1), mat(3, 1), mat(1, 1)}, 3300},
        {"_DMD_PDmean_u", {mat(1, 2, {0, 2}), mat(4, 1), mat(4, 1), mat(1, 1)}, 3300},
        {"_DMD_PDmean_u", {mat(1, 1, {1}), mat(4, 1), mat(4, 1), mat(1, 1)}, 3200},
        {"_DMD_PDmean_u", {str("a"), mat(4, 1), mat(4, 1), mat(1, 1)}, 3253},
        {"_DMD_GETvarsb_u", {mat(2, 2), mat(2, 1), mat(1, 1), mat(2, 3)}, 3200},
        {"_DMD_GETvarsb_u", {mat(2, 2), mat(1, 1), mat(1, 1), mat(2, 4)}, 3200},
    };
    for (auto& b : bad) EXPECT_EQ(call(b.name, b.args).rc, b.rc) << b.name;
}

// ---- golden values ---------------------------------------------------------------------------

V nums(const std::string& text)
{
    V v;
    std::istringstream in(text);
    double d;
    while (in >> d) v.push_back(d);
    return v;
}

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> f;
    std::istringstream in(line);
    std::string x;
    while (std::getline(in, x, '\t')) f.push_back(x);
    return f;
}

TEST_F(Select, AgainstGoldenValues)
{
    std::ifstream in(nxtest::testdata(__FILE__, "order.golden"));
    ASSERT_TRUE(in.good());
    setsortseed(1001);
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> f = fields(line);
        const std::string& what = f[0];
        if (what == "ties" || what == "distinct") {
            const int n = std::stoi(f[2]);
            V keys = nums(f[3]);
            outcome o = call("order", {mat(n, 2, nums(f[4])), mat(1, int(keys.size()), keys)});
            EXPECT_EQ(o.v(), nums(f[5])) << what << " " << f[1];
        } else if (what == "minindex") {
            V v = nums(f[3]);
            lumo_matrix* i = mat(0, 0, {}, "i");
            lumo_matrix* w = mat(0, 0, {}, "w");
            ASSERT_EQ(call("minindex", {mat(int(v.size()), 1, v), s(std::stod(f[2])), i, w}).rc, 0);
            EXPECT_EQ(values(i), nums(f[4])) << line;
            EXPECT_EQ(values(w), nums(f[5])) << line;
            m_rmglobalmat("i");
            m_rmglobalmat("w");
        } else if (what == "getvarsb") {
            V shape = nums(f[2]);
            const int N = int(shape[0]), p = int(shape[1]);
            V cut = nums(f[5]);
            lumo_matrix* R = mat(N, int(cut.size() + 1) * p, {}, "R");
            ASSERT_EQ(call("_DMD_GETvarsb_u", {mat(N, p, nums(f[3])), mat(N, 1, nums(f[4])), mat(1, int(cut.size()), cut), R}).rc, 0);
            EXPECT_EQ(values(R), nums(f[6]));
        } else if (what == "pdmean") {
            V shape = nums(f[2]);
            const int N = int(shape[0]), p = int(shape[1]);
            lumo_matrix* X = mat(N, p, nums(f[3]), "X");
            V P = nums(f[5]);
            ASSERT_EQ(call("_DMD_PDmean_u", {mat(int(P.size() / 2), 2, P), X, mat(N, 1, nums(f[4])), mat(1, p)}).rc, 0);
            V want = nums(f[6]), got = values(X);
            ASSERT_EQ(got.size(), want.size());
            for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-14) << k;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 12);
}

}  // namespace
