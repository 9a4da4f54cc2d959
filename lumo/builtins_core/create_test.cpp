// lumo/builtins_core/create_test.cpp: I, J, J2, uniform and its seed, missingof, diagonal,
// colshape, rowshape and _fillmissing.
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/expr/expr.h"
#include "lumo/builtins_core/bitest.h"
#include "tests/support/engine_fixture.h"

namespace {

using Create = BuiltinTest;

TEST_F(Create, IdentityShapesAndChecks)
{
    const struct {
        std::vector<lumo_matrix*> args;
        int rc, rows, cols;
    } cases[] = {
        {{s(0)}, 0, 0, 0},
        {{s(2.9)}, 0, 2, 2},
        {{s(2), s(3)}, 0, 2, 3},
        {{s(3), s(2)}, 0, 3, 2},
        {{s(misval)}, 3300, 0, 0},
        {{s(-1)}, 3300, 0, 0},
        {{str("a")}, 3253, 0, 0},
        {{mat(1, 2)}, 3204, 0, 0},
        {{s(-1), str("a")}, 3253, 0, 0},   // the columns are checked first
        {{s(-1), s(2)}, 3300, 0, 0},
    };
    for (auto& c : cases) {
        outcome o = call("I", c.args);
        EXPECT_EQ(o.rc, c.rc) << c.args.size() << " " << c.rows;
        if (c.rc) {
            EXPECT_EQ(o.errid, "I()");
            EXPECT_EQ(o.printed, "");
            continue;
        }
        ASSERT_EQ(o.rows(), c.rows);
        ASSERT_EQ(o.cols(), c.cols);
        EXPECT_EQ(o.errid, "");
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < c.cols; ++j) EXPECT_EQ(o.d(i * c.cols + j), i == j ? 1 : 0);
    }
}

// Too large to allocate: the run-time's message, printed at once, and 3900 as the run's code.
TEST_F(Create, IdentityTooLarge)
{
    outcome o = call("I", {s(2147483647)});
    EXPECT_EQ(o.rc, 10001);
    EXPECT_EQ(o.first, 3900);
    EXPECT_NE(unwrap(o.printed).find("I():  3900  unable to allocate real <tmp>[2147483647,2147483647]"), std::string::npos) << o.printed;
}

TEST_F(Create, JRepeatsScalarsAndBlocks)
{
    outcome a = call("J", {s(2), s(2), mat(1, 2, {1, 2})});
    ASSERT_EQ(a.rc, 0);
    EXPECT_EQ(a.rows(), 2);
    EXPECT_EQ(a.cols(), 4);
    EXPECT_EQ(a.v(), (std::vector<double>{1, 2, 1, 2, 1, 2, 1, 2}));
    lumo_matrix* eye = mat(2, 2, {1, 0, 0, 1});
    outcome b = call("J", {s(0), s(3), eye});
    EXPECT_EQ(b.rows(), 0);
    EXPECT_EQ(b.cols(), 6);
    outcome c = call("J", {s(2), s(1), cx(1, 2, {1, 2}, {3, 4})});
    ASSERT_EQ(c.rc, 0);
    EXPECT_EQ(c.v(), (std::vector<double>{1, 2, 1, 2}));
    EXPECT_EQ(std::vector<double>({c.im(0), c.im(1), c.im(2), c.im(3)}), (std::vector<double>{3, 4, 3, 4}));
    outcome d = call("J", {s(1), s(2), strmat(2, 1, {"a", "bc"})});
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.s(0) + d.s(1) + d.s(2) + d.s(3), "aabcbc");
    outcome e = call("J", {s(2), s(3), s(7.5)});
    EXPECT_EQ(e.v(), std::vector<double>(6, 7.5));
}

TEST_F(Create, JOfATextGivesIndependentCopies)
{
    outcome o = call("J", {s(2), s(3), str("ab")});
    ASSERT_EQ(o.rc, 0);
    ASSERT_EQ(o.r->eltype, lumo_string_t);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(o.s(k), "ab");
    EXPECT_NE(sdata(o.r)[0], sdata(o.r)[1]);
    outcome e = call("J", {s(2), s(2), str("")});
    for (int k = 0; k < 4; ++k) EXPECT_EQ(sdata(e.r)[k], nullptr);
}

TEST_F(Create, JOfAPointerCountsEveryElement)
{
    lumo_matrix* target = mat(1, 1, {5}, "T");
    lumo_matrix* p = m_mkmat(m_tname, lumo_pointer, 1, 1);
    pelreplace(pdata(p), 0, target);
    int before = target->cnt;
    {
        outcome o = call("J", {s(2), s(2), p});
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(target->cnt, before + 4 - 1);   // the released argument held one
        for (int k = 0; k < 4; ++k) EXPECT_EQ(pdata(o.r)[k], target);
    }
    // the pointer temporary went with the call; the result's four references with the outcome
    EXPECT_EQ(target->cnt, before - 1);
    // a count that would pass 2^31 - 1 is refused before anything changes
    lumo_matrix* q = m_mkmat(m_tname, lumo_pointer, 1, 1);
    pelreplace(pdata(q), 0, target);
    int held = target->cnt;
    outcome big = call("J", {s(50000), s(50000), q});
    EXPECT_EQ(big.rc, 3300);
    EXPECT_EQ(target->cnt, held - 1);
}

// Every element of J(m, n, struct) is its own deep copy of the instance.
TEST_F(Create, JOfAStructCopiesTheInstance)
{
    lumo_matrix* member = mat(1, 1, {7});
    lumo_matrix* inst = m_mkmat(m_tname, lumo_pointer, 1, 1);
    pelreplace(pdata(inst), 0, member);
    lumo_matrix* v = m_mkmat(m_tname, lumo_struct, 1, 1);
    pelreplace(pdata(v), 0, inst);
    ++v->cnt;   // kept past the call
    outcome o = call("J", {s(1), s(2), v});
    ASSERT_EQ(o.rc, 0);
    ASSERT_EQ(o.r->eltype, lumo_struct);
    lumo_matrix* a = pdata(o.r)[0];
    lumo_matrix* b = pdata(o.r)[1];
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, inst);
    EXPECT_NE(a, b);
    EXPECT_NE(pdata(a)[0], member);
    EXPECT_EQ(rdata(pdata(b)[0])[0], 7);
    mo_drop(v);
}

TEST_F(Create, JAndJ2Checks)
{
    lumo_function* f = mo_allocfcn("f", 8);
    ASSERT_EQ(nxtest::run_line("set obs 2"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = _n"), 0);
    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        int rc;
    } cases[] = {
        {"J", {s(1), s(1), f}, 3102},
        {"J", {f, s(1), s(1)}, 3102},
        {"J", {view(1, 1, 1), mat(1, 2), s(1)}, 3103},
        {"J", {mat(1, 2), str("a"), s(1)}, 3204},
        {"J", {str("a"), mat(1, 2), s(1)}, 3204},
        {"J", {str("a"), s(1), s(1)}, 3253},
        {"J", {s(-1), s(1), s(1)}, 3300},
        {"J", {s(1), s(misval), s(1)}, 3300},
        {"J", {s(2), s(2), m_mktodd(8)}, 3999},
        {"J2", {s(1), s(2), s(2)}, 0},
        {"J2", {mat(1, 2), s(2), s(2)}, 3204},
        {"J2", {s(1), str("a"), s(2)}, 3253},
        {"J2", {m_mkmat(m_tname, lumo_pointer, 1, 1), s(2), s(2)}, 3999},
        {"J2", {s(1), s(2), s(-2)}, 3300},
    };
    for (auto& c : cases) {
        outcome o = call(c.name, c.args);
        EXPECT_EQ(o.rc, c.rc) << c.name << " " << c.rc;
    }
    outcome v = call("J", {s(2), s(1), view(1, 1, 2)});   // a view is copied as a block
    ASSERT_EQ(v.rc, 0);
    EXPECT_EQ(v.v(), (std::vector<double>{1, 2, 1, 2}));
    outcome j2 = call("J2", {cx(1, 1, {1}, {2}), s(1), s(2)});
    ASSERT_EQ(j2.rc, 0);
    EXPECT_EQ(j2.im(1), 2);
}

TEST_F(Create, UniformFollowsItsSeed)
{
    outcome st = call("uniformseed", {s(12345)});
    ASSERT_EQ(st.rc, 0);
    EXPECT_TRUE(st.isvoid());
    outcome saved = call("uniformseed", {});
    ASSERT_EQ(saved.rc, 0);
    EXPECT_EQ(saved.s().size(), 37u);
    outcome a = call("uniform", {s(2), s(3)});
    ASSERT_EQ(a.rc, 0);
    ASSERT_EQ(a.rows(), 2);
    ASSERT_EQ(a.cols(), 3);
    // the draws are the expression stream's, in row-major order
    seturnseed_i4(12345);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(a.d(k), urnuni()) << k;
    // a state text restores the stream; a bad one is refused and changes nothing
    EXPECT_EQ(call("rseed", {str(saved.s().c_str())}).rc, 0);
    outcome bad = call("uniformseed", {str("X00")});
    EXPECT_EQ(bad.rc, 3300);
    EXPECT_EQ(bad.errid, "uniformseed()");
    outcome b = call("runiform", {s(2), s(3)});
    EXPECT_EQ(b.v(), a.v());
    for (double d : b.v()) {
        EXPECT_GE(d, 0);
        EXPECT_LT(d, 1);
    }
    EXPECT_EQ(call("uniformseed", {m_mkmat(m_tname, lumo_pointer, 1, 1)}).rc, 3255);
    EXPECT_EQ(call("uniformseed", {mat(1, 2)}).rc, 3204);
    // a size out of range takes no draw
    char before[64], after[64];
    geturnseed(before);
    EXPECT_EQ(call("uniform", {s(2), s(-1)}).rc, 3300);
    EXPECT_EQ(call("uniform", {str("a"), s(1)}).rc, 3253);
    geturnseed(after);
    EXPECT_STREQ(before, after);
}

TEST_F(Create, MissingofAndDiagonal)
{
    outcome m = call("missingof", {strmat(2, 2, {"a", "b", "c", "d"})});
    ASSERT_EQ(m.rc, 0);
    EXPECT_EQ(m.r->eltype, lumo_string_t);
    EXPECT_EQ(m.s(), "");
    outcome c = call("missingof", {cx(1, 1, {1}, {1})});
    EXPECT_EQ(c.d(), misval);
    EXPECT_EQ(c.im(), misval);
    EXPECT_EQ(call("missingof", {mat(3, 3)}).d(), misval);
    outcome p = call("missingof", {m_mkmat(m_tname, lumo_pointer, 2, 2)});
    EXPECT_EQ(pdata(p.r)[0], nullptr);

    outcome d = call("diagonal", {mat(3, 2, {1, 2, 3, 4, 5, 6})});
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.rows(), 2);
    EXPECT_EQ(d.cols(), 1);
    EXPECT_EQ(d.v(), (std::vector<double>{1, 4}));
    outcome e = call("diagonal", {mat(0, 5)});
    EXPECT_EQ(e.rows(), 0);
    EXPECT_EQ(e.cols(), 1);
    outcome z = call("diagonal", {cx(2, 2, {1, 2, 3, 4}, {5, 6, 7, 8})});
    EXPECT_EQ(z.v(), (std::vector<double>{1, 4}));
    EXPECT_EQ(z.im(1), 8);
    EXPECT_EQ(call("diagonal", {str("a")}).rc, 3251);
    ASSERT_EQ(nxtest::run_line("set obs 3"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = _n * 10"), 0);
    EXPECT_EQ(call("diagonal", {view(1, 2, 2)}).v(), (std::vector<double>{20}));
}

TEST_F(Create, Reshaping)
{
    const struct {
        const char* name;
        lumo_matrix* a;
        double n;
        int rc, rows, cols;
    } cases[] = {
        {"colshape", mat(2, 3, {1, 2, 3, 4, 5, 6}), 1, 0, 6, 1},
        {"colshape", mat(2, 3, {1, 2, 3, 4, 5, 6}), 4, 3300, 0, 0},
        {"rowshape", mat(2, 3, {1, 2, 3, 4, 5, 6}), 3, 0, 3, 2},
        {"colshape", mat(0, 0), 0, 0, 0, 0},
        {"colshape", mat(1, 1, {1}), 0, 3300, 0, 0},
        {"rowshape", mat(2, 3, {1, 2, 3, 4, 5, 6}), -1, 3300, 0, 0},
        {"colshape", mat(2, 3, {1, 2, 3, 4, 5, 6}), 2.9, 0, 3, 2},
    };
    for (auto& c : cases) {
        outcome o = call(c.name, {c.a, s(c.n)});
        EXPECT_EQ(o.rc, c.rc) << c.name << " " << c.n;
        if (c.rc) continue;
        EXPECT_EQ(o.rows(), c.rows) << c.name << " " << c.n;
        EXPECT_EQ(o.cols(), c.cols) << c.name << " " << c.n;
        if (c.rows * c.cols == 6) {
            EXPECT_EQ(o.v(), (std::vector<double>{1, 2, 3, 4, 5, 6}));
        }
    }
    // a named matrix is copied and keeps its shape; a temporary is taken over
    lumo_matrix* x = mat(2, 2, {1, 2, 3, 4}, "X");
    outcome o = call("colshape", {x, s(1)});
    EXPECT_EQ(o.rows(), 4);
    EXPECT_NE(o.r, x);
    EXPECT_EQ(x->rows, 2);
    lumo_matrix* t = strmat(1, 2, {"a", "b"});
    outcome u = call("colshape", {t, s(1)});
    EXPECT_EQ(u.r, t);
    EXPECT_EQ(u.s(1), "b");
    lumo_function* f = mo_allocfcn("f", 8);
    EXPECT_EQ(call("rowshape", {f, s(1)}).rc, 3102);
    EXPECT_EQ(call("rowshape", {mat(1, 1), str("a")}).rc, 3253);
}

TEST_F(Create, FillmissingChangesTheVariable)
{
    lumo_matrix* x = m_mkmat("S", lumo_string_t, 1, 2);
    selreplace(sdata(x), 0, "ab", 2);
    outcome o = call("_fillmissing", {x});
    ASSERT_EQ(o.rc, 0);
    EXPECT_TRUE(o.isvoid());
    EXPECT_EQ(sdata(x)[0], nullptr);
    lumo_matrix* c = cx(1, 1, {1}, {2}, "C");
    EXPECT_EQ(call("_fillmissing", {c}).rc, 0);
    EXPECT_EQ(rdata(c)[0], misval);
    EXPECT_EQ(rdata(c)[1], misval);
    ASSERT_EQ(nxtest::run_line("set obs 1"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = 1"), 0);
    outcome v = call("_fillmissing", {view(1, 1, 1)});
    EXPECT_EQ(v.rc, 3103);
    EXPECT_EQ(v.errid, "_fillmissing()");
}

}  // namespace
