// lumo/builtins_core/queries_test.cpp: the handler frame, the shape and type queries, exit(),
// error() and _error(), and the slots the registry reaches.
#include <cmath>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "lumo/builtins_core/bitest.h"
#include "lumo/builtins_core/builtins_core.h"
#include "lumo/compiler/compiler_state.h"
#include "tests/support/engine_fixture.h"

namespace {

using Queries = BuiltinTest;

TEST_F(Queries, EveryNameReachesItsHandler)
{
    const struct {
        const char* name;
        lumo_builtin_fn* fn;
    } rows[] = {
        {"rows", birows}, {"cols", bicols}, {"length", bilength}, {"sizeof", bisizeof}, {"eltype", bieltype},
        {"orgtype", biorgtype}, {"isreal", biisreal}, {"iscomplex", biiscomplex}, {"isstring", biisstring},
        {"ispointer", biispointer}, {"isrealvalues", biisrealvalues}, {"favorspeed", bifavorspeed},
        {"sys_linkcount", bisys_linkcount}, {"exit", biexit}, {"error", bierror}, {"_error", bi_error},
        {"I", biI}, {"J", biJ}, {"J2", biJ2}, {"uniform", biuniform}, {"runiform", biuniform},
        {"uniformseed", biuniformseed}, {"rseed", biuniformseed}, {"missingof", bimissingof},
        {"diagonal", bidiagonal}, {"colshape", bicolshape}, {"rowshape", birowshape},
        {"_fillmissing", bi_fillmissing}, {"_editvalue", bi_editvalue}, {"_editmissing", bi_editmissing},
        {"_replacevalues", bi_replacevalues}, {"swap", biswap}, {"maxdouble", bimaxdouble},
        {"mindouble", bimindouble}, {"smallestdouble", bismallestdouble}, {"_transposeonly", bi_transposeonly},
        {"_transpose", bi_transpose}, {"_conj", bi_conj}, {"issymmetric", biissymmetric},
        {"issymmetriconly", biissymmetriconly}, {"_makesymmetric", bi_makesymmetric}, {"epsilon", biepslon},
        {"_vech_u", bi_vech_u}, {"_vec_u", bi_vec_u}, {"_kmatrix_u", bi_kmatrix_u}, {"_lmatrix_u", bi_lmatrix_u},
        {"_dmatrix_u", bi_dmatrix_u},
    };
    for (auto& r : rows) {
        int row = m_findbuiltin(r.name);
        ASSERT_GE(row, 0) << r.name;
        EXPECT_EQ(cbilist[size_t(bis[row].slot)], r.fn) << r.name;
    }
}

TEST_F(Queries, ShapeQueries)
{
    lumo_matrix* named = mat(2, 3, {}, "X");
    lumo_function* f = mo_allocfcn("f", 8);
    const struct {
        const char* name;
        lumo_matrix* x;
        int rc;
        double want;
    } cases[] = {
        {"rows", mat(0, 5), 0, 0},
        {"cols", mat(0, 5), 0, 5},
        {"length", mat(0, 5), 0, 0},
        {"length", mat(3, 4), 0, 12},
        {"rows", view(1, 1, 2), 0, 2},
        {"cols", view(1, 1, 2), 0, 1},
        {"rows", f, 3102, 0},
        {"length", f, 3102, 0},
        {"sizeof", mat(2, 3), 0, 48},
        {"sizeof", cx(2, 3, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}), 0, 96},
        {"sizeof", strmat(1, 2, {"ab", ""}), 0, 18},
        {"isreal", mat(1, 1), 0, 1},
        {"isreal", str("a"), 0, 0},
        {"iscomplex", cx(1, 1, {1}, {2}), 0, 1},
        {"isstring", str("a"), 0, 1},
        {"ispointer", m_mkmat(m_tname, lumo_pointer, 1, 1), 0, 1},
        {"ispointer", f, 0, 0},
        {"isrealvalues", mat(1, 1), 0, 1},
        {"isrealvalues", view(1, 1, 1), 0, 1},
        {"isrealvalues", cx(1, 3, {1, 2, 3}, {0, -0.0, misval}), 0, 1},
        {"isrealvalues", cx(1, 2, {1, 2}, {0, 1e-300}), 0, 0},
        {"isrealvalues", str("a"), 3251, 0},
        {"sys_linkcount", mat(1, 1), 0, 0},
        {"sys_linkcount", named, 0, 1},
    };
    ASSERT_EQ(nxtest::run_line("set obs 2"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = _n"), 0);
    for (auto& c : cases) {
        outcome o = call(c.name, {c.x});
        EXPECT_EQ(o.rc, c.rc) << c.name;
        if (c.rc == 0 && o.r) {
            EXPECT_EQ(o.d(), c.want) << c.name;
            EXPECT_EQ(o.errid, "") << c.name;
        } else {
            EXPECT_EQ(o.errid, std::string(c.name) + "()") << c.name;
        }
    }
    m_speed = 1;
    EXPECT_EQ(call("favorspeed", {}).d(), 1);
    m_speed = 0;
    EXPECT_EQ(call("favorspeed", {}).d(), 0);
}

TEST_F(Queries, TypeWords)
{
    lumo_function* f = mo_allocfcn("f", 8);
    f->cols = 3;     // returns complex
    f->eltype = 4;   // colvector
    lumo_function* g = mo_allocfcn("g", 8);
    g->cols = -1;    // a structure definition
    g->eltype = 9;
    const struct {
        const char* name;
        lumo_matrix* x;
        const char* want;
    } cases[] = {
        {"orgtype", mat(1, 0), "rowvector"},
        {"orgtype", mat(0, 1), "colvector"},
        {"orgtype", mat(0, 0), "matrix"},
        {"orgtype", mat(1, 1), "scalar"},
        {"orgtype", mat(2, 2), "matrix"},
        {"orgtype", f, "colvector"},
        {"orgtype", g, "unknown"},
        {"eltype", cx(1, 1, {0}, {1}), "complex"},
        {"eltype", str(""), "string"},
        {"eltype", m_mkmat(m_tname, lumo_struct, 1, 1), "struct"},
        {"eltype", m_mktodd(8), "unknown"},
        {"eltype", f, "complex"},
        {"eltype", g, "structdef"},
        {"eltype", view(1, 1, 1), "real"},
    };
    ASSERT_EQ(nxtest::run_line("set obs 1"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = 1"), 0);
    for (auto& c : cases) {
        outcome o = call(c.name, {c.x});
        ASSERT_EQ(o.rc, 0) << c.name << " " << c.want;
        EXPECT_EQ(o.s(), c.want) << c.name;
    }
}

TEST_F(Queries, ExitSetsTheStatusAndLeavesTheStack)
{
    const struct {
        std::vector<lumo_matrix*> args;
        int rc;
        const char* errid;
    } cases[] = {
        {{}, 10002, "exit()"},
        {{s(0)}, 10002, ""},
        {{s(459)}, -459, ""},
        {{s(459.9)}, -459, ""},
        {{s(-1)}, 3300, "exit()"},
        {{s(misval)}, 3300, "exit()"},
        {{str("a")}, 3253, "exit()"},
        {{mat(1, 2)}, 3204, "exit()"},
    };
    for (auto& c : cases) {
        outcome o = call("exit", c.args);
        EXPECT_EQ(o.rc, c.rc);
        EXPECT_EQ(o.errid, c.errid) << c.rc;
    }
    auto [rc, out] = statement("exit", {459.0});
    EXPECT_EQ(rc, 459);
    EXPECT_EQ(out, "");
    std::tie(rc, out) = statement("exit", {});
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "");
}

TEST_F(Queries, ErrorMessagesThroughTheInterpreter)
{
    auto [rc, out] = statement("_error", {3300.0});
    EXPECT_EQ(rc, 3300);
    EXPECT_EQ(out, "                 <istmt>:  3300  argument out of range\n");
    std::tie(rc, out) = statement("_error", {"my text"});
    EXPECT_EQ(rc, 3498);
    EXPECT_EQ(out, "                 <istmt>:  3498  my text\n");
    std::tie(rc, out) = statement("_error", {459.0, "own words"});
    EXPECT_EQ(rc, 459);
    EXPECT_EQ(out, "                 <istmt>:   459  own words\n");
    std::tie(rc, out) = statement("I", {-1.0});
    EXPECT_EQ(rc, 3300);
    EXPECT_EQ(out, "                     I():  3300  argument out of range\n"
                   "                 <istmt>:     -  function returned error\n");
}

TEST_F(Queries, ErrorArgumentChecks)
{
    std::string text100(100, 'x'), text101(101, 'x');
    const struct {
        std::vector<lumo_matrix*> args;
        int rc;
    } cases[] = {
        {{s(0)}, 3300},
        {{s(-5)}, 3300},
        {{s(misval)}, 3300},
        {{s(3300.7)}, 3300},   // truncated: raised as 3300
        {{str(text101.c_str())}, 3300},
        {{str(text100.c_str())}, 10001},
        {{mat(1, 2)}, 3204},
        {{m_mkmat(m_tname, lumo_pointer, 1, 1)}, 3255},
        {{str("a"), str("b")}, 3253},
        {{s(3), s(4)}, 3254},
        {{s(0), str("b")}, 3300},
        {{s(3), str(text101.c_str())}, 3300},
        {{s(3), str("")}, 10001},
    };
    for (auto& c : cases) {
        outcome o = call("_error", c.args);
        EXPECT_EQ(o.rc, c.rc) << c.args.size();
        EXPECT_EQ(o.errid, "");   // the caller's error, never _error()'s
    }
    ASSERT_EQ(nxtest::run_line("set obs 1"), 0);
    ASSERT_EQ(nxtest::run_line("generate double v = 1"), 0);
    EXPECT_EQ(call("_error", {view(1, 1, 1)}).rc, 3103);
}

TEST_F(Queries, ErrorPrintsTheCommandMessage)
{
    outcome z = call("error", {s(0)});
    EXPECT_EQ(z.rc, 0);
    EXPECT_EQ(z.printed, "");
    EXPECT_EQ(z.d(), 0);
    outcome o = call("error", {s(198.2)});
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.d(), 198);
    EXPECT_EQ(o.printed, "invalid syntax\n");
    EXPECT_EQ(call("error", {str("a")}).rc, 3253);
    EXPECT_EQ(call("error", {mat(2, 1)}).rc, 3204);
}

}  // namespace

namespace {

// A Break seen at the handler's poll ends it with status 1, the arguments left, nothing changed.
TEST_F(Queries, BreakStopsTheHandlersThatPoll)
{
    lumo_matrix* x = mat(2, 2, {1, 9, 2, 3}, "X");
    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
    } cases[] = {
        {"I", {s(2)}},
        {"J", {s(2), s(2), s(1)}},
        {"J2", {s(1), s(2), s(2)}},
        {"uniform", {s(2), s(2)}},
        {"uniformseed", {s(1)}},
        {"diagonal", {mat(2, 2)}},
        {"_editvalue", {x, s(9), s(0)}},
        {"_editmissing", {x, s(0)}},
        {"_makesymmetric", {x}},
        {"issymmetric", {x}},
    };
    for (auto& c : cases) {
        stopflag = 1;
        outcome o = call(c.name, c.args);
        stopflag = 0;
        EXPECT_EQ(o.rc, 1) << c.name;
        EXPECT_EQ(o.printed, "") << c.name;
    }
    EXPECT_EQ(rdata(x)[1], 9);
}

}  // namespace
