// lumo/compiler/compile_test.cpp: the expression and statement compilers and the compilation
// driver, driven from source text: the code words they emit, their messages, and the function
// objects run on the machine. Every failing compilation must leave no type-45 block and no
// function object behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "lumo/compiler/cc.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/workarea.h"
#include "lumo/runtime/opcodes.h"
#include "lumo/runtime/testlumo.h"

namespace {

using namespace lumo_op;
// the opcode numbers, not the run-time handlers of the same names
using lumo_op::opaddc;
using lumo_op::oplist2;

class CompileTest : public LumoTest {
protected:
    void SetUp() override
    {
        LumoTest::SetUp();
        ASSERT_EQ(init_bis(), 0);
        init_cbilist();
        ASSERT_EQ(init_reswords(), 0);
        m_mayreadcons = 1;
        m_pendinglines.clear();
        saved_vernum = vernum;
        sys_pgmclass[0] = '\0';
        m_strict = 0;
        m_lnumflg = 0;
        m_optimise = 0;   // the code shapes below are those emitted; OptimizeTest turns it on
    }
    void TearDown() override
    {
        m_pendinglines.clear();
        m_mayreadcons = 0;
        m_strict = 0;
        m_optimise = 1;
        vernum = saved_vernum;
        sys_pgmclass[0] = '\0';
        free_reswords();
        free_bis();
        LumoTest::TearDown();
    }

    // Compiles src (lines split at '\n'); the return code of cc_compile, what it printed in out.
    int compile(const std::string& src)
    {
        size_t nl = src.find('\n');
        line = src.substr(0, nl);
        m_pendinglines.clear();
        for (size_t at = nl; at != std::string::npos;) {
            size_t next = src.find('\n', at + 1);
            m_pendinglines.push_back(src.substr(at + 1, next == std::string::npos ? next : next - at - 1));
            at = next;
        }
        m_token0(line.data());
        int rc = 1;
        testing::internal::CaptureStdout();
        try {
            rc = cc_compile();
        } catch (const lumo_exit& e) {
            rc = 1000 + e.rc;
        }
        spoutflush();
        out = unwrap(testing::internal::GetCapturedStdout());
        EXPECT_EQ(work_blocks(), 0) << src;
        EXPECT_EQ(lumo_state, -1) << src;
        return rc;
    }
    static int work_blocks()
    {
        int n = 0, len;
        char name[40];
        for (void* b = dmnext(nullptr, name, 45, &len); b; b = dmnext(b, name, 45, &len)) ++n;
        return n;
    }
    static lumo_function* fcn(const char* name = "<istmt0>") { return mo_findfcn(name, ""); }
    static const int32_t* words(lumo_function* f) { return static_cast<const int32_t*>(f->data); }
    // The opcodes from word `from` up to (not including) the first `stop`.
    static std::vector<int> ops(lumo_function* f, int from, int stop = opstop)
    {
        std::vector<int> v;
        const int32_t* w = words(f);
        for (int i = from; i < f->rows && w[i] != stop; i += m_lofmop(w + i)) v.push_back(w[i]);
        return v;
    }
    // The statement's body: its opcodes from word 4 to opstop.
    std::vector<int> body(const std::string& src)
    {
        EXPECT_EQ(compile(src), 0) << src << ": " << out;
        lumo_function* f = fcn();
        if (!f) return {};
        std::vector<int> v = ops(f, 4);
        mo_freefcn(f);
        return v;
    }
    // Compiles and runs an interactive statement; its return code, and output in out.
    int run(const std::string& src)
    {
        int rc = compile(src);
        if (rc) return rc;
        lumo_function* f = fcn();
        testing::internal::CaptureStdout();
        rc = m_xeqstmt(f);
        spoutflush();
        out += unwrap(testing::internal::GetCapturedStdout());
        mo_freefcn(f);
        return rc;
    }
    static double value(const char* name)
    {
        lumo_matrix* x = findlvl0mat(name);
        return x && x->rows == 1 && x->cols == 1 && x->eltype == lumo_real ? rdata(x)[0] : -999;
    }
    static std::string name_at(const int32_t* w) { return reinterpret_cast<const char*>(w + 1); }

    std::string line, out;
    int saved_vernum = 0;
};

TEST_F(CompileTest, AssignmentLayoutBodyPrologueAndLiteral)
{
    vernum = 850;
    ASSERT_EQ(compile("y = 2*x + 1"), 0) << out;
    lumo_function* f = fcn();
    ASSERT_NE(f, nullptr);
    const int32_t* w = words(f);
    EXPECT_EQ(w[0], 1010);
    EXPECT_EQ(w[1], 900);
    EXPECT_EQ(w[2], opjump);
    EXPECT_EQ(ops(f, 4), (std::vector<int>{opldlit, opldloc, opmult, opld1, lumo_op::opplus, opsto, oppop}));
    // The prologue: arguments, then x (read: must exist) and y (assigned), then back to the body.
    int p = w[3];
    EXPECT_EQ(w[p], opnargs);
    EXPECT_EQ(w[p + 1], 0);
    EXPECT_EQ(w[p + 2], opfind);
    EXPECT_EQ(w[p + 3], 3);
    EXPECT_EQ(name_at(w + p + 4), "x");
    int q = p + 2 + m_lofmop(w + p + 2);
    EXPECT_EQ(w[q], opfind);
    EXPECT_EQ(w[q + 1], 1);
    EXPECT_EQ(name_at(w + q + 2), "y");
    int j = q + m_lofmop(w + q);
    EXPECT_EQ(w[j], opjump);
    EXPECT_EQ(w[j + 1], 4);
    // The literal 2: opldlit's operand is its word, even, behind the 38 section marker.
    int lit = w[5];
    EXPECT_EQ(lit % 2, 0);
    EXPECT_EQ(w[lit - 2], opnoop_dbl);
    double d;
    std::memcpy(&d, w + lit, sizeof d);
    EXPECT_EQ(d, 2.0);
    // Operands of the body: x in slot 0, y in slot 1.
    EXPECT_EQ(w[7], 0);
    EXPECT_EQ(w[12], 1);
}

TEST_F(CompileTest, CodeShapes)
{
    const struct {
        const char* src;
        std::vector<int> body;
    } cases[] = {
        {"a-b+c", {opldloc, opldloc, lumo_op::opsub, opldloc, lumo_op::opplus, oplist2, oppop}},
        {"a+b-c", {opldloc, opldloc, opldloc, lumo_op::opsub, lumo_op::opplus, oplist2, oppop}},
        {"-2^2", {opldlit, opldlit, oppower, opneg, oplist2, oppop}},
        {"2^-1", {opldlit, opldlit, oppower, oplist2, oppop}},
        {"2*-3", {opldlit, opldlit, opmult, oplist2, oppop}},
        {"a^b^c", {opldloc, opldloc, oppower, opldloc, oppower, oplist2, oppop}},
        {"a/b*c", {opldloc, opldloc, opdiv, opldloc, opmult, oplist2, oppop}},
        {"a*b/c", {opldloc, opldloc, opldloc, opdiv, opmult, oplist2, oppop}},
        {"a==b<c", {opldloc, opldloc, opldloc, oplt, opee, oplist2, oppop}},
        {"a?b:c?d:e",
         {opldloc, optst0, opldloc, opjump, opldloc, optst0, opldloc, opjump, opldloc, oplist2, oppop}},
        {"x'y", {opldloc, optrans, opldloc, opmult, oplist2, oppop}},
        {"x[,1]", {opldloc, opldmiss, opld1, oplsubscr, oplist2, oppop}},
        {"x[1,]", {opldloc, opld1, opldmiss, oplsubscr, oplist2, oppop}},
        {"y = x++", {opldloc, opsto, opincl, oppop}},
        {"++x", {opincl, opldloc, oppop}},
        {"x = y = 0", {opld0, opsto, opsto, oppop}},
        {"(x = 1) + 2", {opld1, opsto, opldlit, lumo_op::opplus, oplist2, oppop}},
        {"(void) f(x)", {opldloc, opcall, oppop}},
        {"f(1,2)", {opld1, opldlit, opcall, oplist2, oppop}},
        {"f((1,2))", {opld1, opldlit, opaddc, opcall, oplist2, oppop}},
        {"f(1,)", {opld1, opcall, oplist2, oppop}},
        {"(1,2)", {opld1, opldlit, opaddc, oplist2, oppop}},
        {"x[2] = 1", {opld1, opldlit, oplstosmat1, oppop}},
        {"\"a\" + \"b\"", {opldstr, opldstr, lumo_op::opplus, oplist2, oppop}},
        {"p = &x", {opldloc, opref, opsto, oppop}},
        {"*p", {opldloc, opderef, oplist2, oppop}},
        {"!x", {opldloc, opnot, oplist2, oppop}},
        {"x[|1|]", {opldloc, opld1, oprsubscr, oplist2, oppop}},
        {"rows(x)", {opldloc, opbiltin, oplist2, oppop}},
        {"(*f)(x)", {opldloc, opldloc, opderef, opcallind, oplist2, oppop}},
        {"1 :+ 2 :* 3", {opld1, opldlit, opldlit, opcmult, opcadd, oplist2, oppop}},
        {"x = NULL", {opldnull, opsto, oppop}},
        // an open bracket or a trailing operator reads the next line
        {"f(1,\n2)", {opld1, opldlit, opcall, oplist2, oppop}},
        {"1 +\n2", {opld1, opldlit, lumo_op::opplus, oplist2, oppop}},
    };
    for (const auto& c : cases) EXPECT_EQ(body(c.src), c.body) << c.src;
}

TEST_F(CompileTest, PostponedIncrementsComeAfterTheExpression)
{
    EXPECT_EQ(body("x++ + x++"), (std::vector<int>{opldloc, opldloc, lumo_op::opplus, opincl, opincl, oplist2, oppop}));
    ASSERT_EQ(run("x = 5"), 0);
    ASSERT_EQ(run("y = x++"), 0) << out;
    EXPECT_EQ(value("y"), 5);
    EXPECT_EQ(value("x"), 6);
}

TEST_F(CompileTest, NegativeLiteralIsOneLiteral)
{
    ASSERT_EQ(compile("2*-3"), 0);
    lumo_function* f = fcn();
    const int32_t* w = words(f);
    double d;
    std::memcpy(&d, w + w[7], sizeof d);
    EXPECT_EQ(d, -3.0);
}

// Each of these abandons the unit with its message.
TEST_F(CompileTest, MessagesAbandonTheUnit)
{
    const struct {
        const char* src;
        std::vector<const char*> pieces;
    } cases[] = {
        {"(void)", {"nothing found where subexp expected"}},
        {"f(,1)", {"nothing found where subexp expected"}},
        {"f(1))", {"too many ')'"}},
        {"(1]", {"] found where ) expected"}},
        {"printf()", {"wrong number of arguments for printf()"}},
        {"p = &sum()", {"sum() built-in, may not evaluate address"}},
        {"x = a++ + b++ + c++ + d++ + e++ + f++ + g++ + h++ + i++", {"too many postponed ++ or --"}},
        {"\"a\" + 1", {"type mismatch:", "string", "+", "real", "not allowed"}},
        {"-\"a\"", {"type mismatch:", "- (negation)", ":", "string", "found where", "numeric", "expected"}},
        {"\"a\" * \"b\"", {"type mismatch:", "string", "*", "string", "not allowed"}},
        {"x = ()", {"nothing found where subexp expected"}},
        {"x = 1 2", {"invalid expression"}},
        {"x[1,2,3]", {"invalid [ ] list subscript"}},
        {"(x)++", {"invalid use of ++ or --"}},
        {"1 :^\n2", {"invalid expression"}},   // a line break after :^ ends the expression
        {"a ? b", {"? :  matching ':' not found"}},
        {"version 8.8", {"version number invalid"}},
        {"version 11", {"version number invalid"}},
        {"break", {"misplaced break or continue"}},
        {"continue", {"misplaced break or continue"}},
        {"pragma frob x", {"invalid pragma"}},
        {"goto nowhere", {"nowhere undefined tag"}},
        {"function f(a) {\nreturn x\n}", {"'x' found where nothing expected"}},
        {"function sum(x) {}", {"sum() is built-in"}},
        {"function f(a, | g()) {}", {"function arguments cannot be optional"}},
        {"function f(a, | b, | c) {}", {"'|' found where name expected"}},
        {"function f(a, a) {}", {"symbol a multiply defined"}},
        {"function f() {\nreal x\nreal x\n}", {"symbol x multiply defined"}},
        {"function f() {\nexternal sum()\n}", {"sum() is built-in"}},
        {"function f() {\npragma unset q\n}", {"q not found"}},
        {"function f() {\nreal scalar x, y\nx = \"a\"\n}", {"type mismatch:", "real", "=", "string", "not allowed"}},
        {"function f() {\nreal scalar x\ncomplex scalar z\nx = z\n}", {"type mismatch:", "real", "=", "complex"}},
        {"s.x", {"type mismatch:", "exp.exp", "transmorphic", "found where", "struct", "expected"}},
        {"s.x = 1", {"type mismatch:", "exp.exp", "transmorphic", "found where", "struct", "expected"}},
        {"if () x = 1", {"nothing found where subexp expected"}},
        {"return", {"'return' found where almost anything else expected"}},
        {"real x", {"nothing found where '(' expected"}},
        {"function f(a, | struct s scalar b) {}", {"struct scalars may not be received as optional arguments."}},
        // the result types of / and - as the value's word of a refused assignment
        {"function f() {\nreal x\nnumeric y\nstring s\ns = x / y\n}", {"type mismatch:  string = real not allowed"}},
        {"function f() {\nreal x\nnumeric y\nstring s\ns = x - y\n}", {"type mismatch:  string = numeric not allowed"}},
        {"function f() {\npointer p\nx = (y < p)\n}", {"type mismatch:  transmorphic < pointer not allowed"}},
        {"function f() {\nreal scalar x\nx = (1, \"a\")\n}", {"type mismatch:  real , string not allowed"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compile(c.src), 1) << c.src << ": " << out;
        for (const char* piece : c.pieces) EXPECT_NE(out.find(piece), std::string::npos) << c.src << ": " << out;
        EXPECT_EQ(fcn(), nullptr) << c.src;
        EXPECT_EQ(fcn("f"), nullptr) << c.src;
    }
}

TEST_F(CompileTest, TypeRulesThatPass)
{
    const char* fine[] = {
        "function f() {\ncomplex scalar z\nreal scalar x\nz = x\n}",
        "function f() {\nstring scalar s\ns = s * 3\n}",
        "function f() {\npointer scalar p, q\nr = (p, q)\n}",
    };
    for (const char* src : fine) {
        EXPECT_EQ(compile(src), 0) << src << ": " << out;
        if (lumo_function* f = fcn("f")) mo_freefcn(f);
    }
}

TEST_F(CompileTest, ReadingAMissingNameFailsWhenRun)
{
    EXPECT_EQ(run("y = nosuch + 1"), 3499);
    EXPECT_NE(out.find("nosuch not found"), std::string::npos) << out;
    EXPECT_EQ(run("fresh = 3"), 0) << out;
    EXPECT_EQ(value("fresh"), 3);
}

TEST_F(CompileTest, LineNumbersPrecedeStatements)
{
    m_lnumflg = 1;
    EXPECT_EQ(body("x = 1"), (std::vector<int>{oplinum, opld1, opsto, oppop}));
}

TEST_F(CompileTest, TypeWordsAndPointerTargets)
{
    auto area = std::make_unique<lumo_compile_area>();
    ASSERT_EQ(initpgm(*area), 0);
    const struct {
        const char* src;
        int el, org, target_el, target_org, target_fcn;
    } cases[] = {
        {"pointer(real scalar function) scalar", et_pointer, org_scalar, et_real, org_scalar, 1},
        {"pointer p", et_pointer, org_matrix, et_transmorphic, org_matrix, 0},
        {"pointer() rowvector", et_pointer, org_rowvector, et_transmorphic, org_matrix, 0},
        {"pointer(function) vector", et_pointer, org_vector, et_transmorphic, org_matrix, 1},
        {"pointer(string colvector) matrix", et_pointer, org_matrix, et_string, org_colvector, 0},
        {"complex", et_complex, org_matrix, -1, 0, 0},
        {"void", et_transmorphic, org_void, -1, 0, 0},
        {"struct s scalar", et_struct, org_scalar, -1, 0, 0},
    };
    for (const auto& c : cases) {
        std::string text = c.src;
        m_token0(text.data());
        m_gettok();
        int t = match_type();
        const mtyp_entry& e = m_typtab->e[t];
        EXPECT_EQ(e.eltype, c.el) << c.src;
        EXPECT_EQ(e.org, c.org) << c.src;
        if (c.target_el < 0) continue;
        const mtyp_entry& g = m_typtab->e[e.target];
        EXPECT_EQ(g.eltype, c.target_el) << c.src;
        EXPECT_EQ(g.org, c.target_org) << c.src;
        EXPECT_EQ(g.fcn, c.target_fcn) << c.src;
    }
    EXPECT_STREQ(elwordoftidx(mtyp_addstruct("s", org_scalar, 0)), "struct s");
    for (int code : {0, 1, 2, 3, 4, 5, 6, 255, 7}) {
        const char* want[] = {"transmorphic", "real", "string", "complex", "numeric", "pointer", "struct"};
        const char* w = code <= 6 ? want[code] : code == 255 ? "structdef" : "unknown";
        EXPECT_STREQ(fcneltypestr(code), w);
        EXPECT_STREQ(elwordofel(code), code == 7 ? "?" : w);
    }
    freepgm();
}

TEST_F(CompileTest, VersionEmitsLibver)
{
    std::vector<int> b = body("version 9.2");
    EXPECT_EQ(b, (std::vector<int>{oplibver}));
    ASSERT_EQ(compile("version 9.2"), 0);
    EXPECT_EQ(words(fcn())[5], 920);
}

TEST_F(CompileTest, LoopsRun)
{
    const struct {
        const char* src;
        const char* var;
        double want;
    } cases[] = {
        // continue in while re-tests the condition
        {"i = 3; s = 0; while (i) { i = i - 1; if (i - 1) continue; s = s + 10; }", "s", 10},
        // continue in do goes to the condition
        {"i = 3; s = 0; do { i = i - 1; if (i - 1) continue; s = s + 10; } while (i)", "s", 10},
        // continue in for goes to the step
        {"s = 0; for (i = 3; i; i--) { if (i - 2) continue; s = s + 1; }", "s", 1},
        // break leaves only the inner loop
        {"s = 0; for (i = 2; i; i--) { for (j = 5; j; j--) { s = s + 1; break; } s = s + 100; }", "s", 202},
        {"s = 0; for (i = 2; i; i--) { for (j = 5; j; j--) { s = s + 1; break; } s = s + 100; break; }", "s", 101},
        {"if (0) s = 1; else s = 2", "s", 2},
        {"if (1) s = 1; else s = 2", "s", 1},
        {"x = 7; y = 1 ? x : 3", "y", 7},
        {"x = 7; y = 0 ? x : 3", "y", 3},
    };
    for (const auto& c : cases) {
        // The driver compiles one statement; the rest of the line is the next statement.
        std::string rest = c.src;
        int guard = 0;
        while (!rest.empty() && ++guard < 20) {
            ASSERT_EQ(run(rest), 0) << c.src << ": " << out;
            rest = m_token0unget();
            while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        }
        EXPECT_EQ(value(c.var), c.want) << c.src;
    }
}

TEST_F(CompileTest, GotoALaterLabel)
{
    ASSERT_EQ(compile("function f() {\ns = 1\ngoto done\ns = 2\ndone:\nreturn(s)\n}"), 0) << out;
    ASSERT_EQ(run("y = f()"), 0) << out;
    EXPECT_EQ(value("y"), 1);
}

TEST_F(CompileTest, FunctionsRunWithArguments)
{
    ASSERT_EQ(compile("function add(a, b) {\nreturn(a + b)\n}"), 0) << out;
    ASSERT_NE(fcn("add"), nullptr);
    ASSERT_EQ(run("y = add(2, 3) - 1"), 0) << out;
    EXPECT_EQ(value("y"), 4);
    ASSERT_EQ(compile("function add(a) {}"), 1);
    EXPECT_NE(out.find("add() already exists"), std::string::npos) << out;
}

TEST_F(CompileTest, OptionalArgumentsPrologue)
{
    ASSERT_EQ(compile("function f(a, | b, c) {\nreturn(a)\n}"), 0) << out;
    lumo_function* f = fcn("f");
    ASSERT_NE(f, nullptr);
    const int32_t* w = words(f);
    int p = w[3];
    EXPECT_EQ(w[p], oparg2);
    EXPECT_EQ(w[p + 1], 1);
    EXPECT_EQ(w[p + 2], 3);
    EXPECT_EQ(w[p + 3], opolc_rm);
    EXPECT_EQ(w[p + 4], 2);
    EXPECT_EQ(name_at(w + p + 5), "b");
    ASSERT_EQ(run("y = f(5)"), 0) << out;
    EXPECT_EQ(value("y"), 5);
}

TEST_F(CompileTest, NotesAfterAFunctionBody)
{
    ASSERT_EQ(compile("function f(a, b) {\nx = 1\nreturn(a + y)\n}"), 0) << out;
    for (const char* note : {"note: argument b unused", "note: variable x set but not used",
                             "note: variable y may be used before set"})
        EXPECT_NE(out.find(note), std::string::npos) << out;
    EXPECT_EQ(out.find("argument a"), std::string::npos) << out;
}

TEST_F(CompileTest, StrictRefusesUndeclared)
{
    m_strict = 1;
    EXPECT_EQ(compile("function g() {\nz = 1\n}"), 1);
    EXPECT_NE(out.find("variable z undeclared"), std::string::npos) << out;
    EXPECT_EQ(fcn("g"), nullptr);
    EXPECT_EQ(compile("function g() {\nreal scalar z\nz = 1\n}"), 0) << out;
}

TEST_F(CompileTest, DeclaredReturnTypeIsAssertedWhenRun)
{
    ASSERT_EQ(compile("real scalar function f() {}"), 0) << out;
    EXPECT_NE(run("f()"), 0);
    EXPECT_NE(out.find("f():  3204  <tmp>[0,0] found where scalar required"), std::string::npos) << out;
    ASSERT_EQ(compile("void function g() {}"), 0) << out;
    EXPECT_EQ(run("(void) g()"), 0) << out;
}

TEST_F(CompileTest, AdoProgramMakesPrivateFunctions)
{
    ASSERT_EQ(compile("function f() {}"), 0);   // a public f does not block a private one
    std::strcpy(sys_pgmclass, "p");
    ASSERT_EQ(compile("function f() {}"), 0) << out;
    lumo_function* f = mo_findfcn("f", "p");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->adoprivate, 1);
    EXPECT_STREQ(dm_header(f)->name, "p");
    EXPECT_STREQ(f->name, "f");
    EXPECT_EQ(compile("function f() {}"), 1);
    EXPECT_NE(out.find("p.f() already exists"), std::string::npos) << out;
}

// A line of thousands of openers is refused, not a stack overflow, and the count of open
// statements is back to zero after the refusal.
TEST_F(CompileTest, DeepNestingIsRefused)
{
    m_mayreadcons = 0;
    std::string ifs;
    for (int i = 0; i < 16000; ++i) ifs += "if (1) ";
    for (const std::string& src : {std::string(160000, '{'), ifs}) {
        EXPECT_EQ(compile(src), 1);
        EXPECT_NE(out.find("statements nested too deeply"), std::string::npos) << out.substr(0, 200);
    }
    std::string ok = std::string(999, '{') + " x = 1; " + std::string(999, '}');
    EXPECT_EQ(compile(ok), 0) << out.substr(0, 200);
    std::string ptrs = "function f(";
    for (int i = 0; i < 20000; ++i) ptrs += "pointer(";
    EXPECT_EQ(compile(ptrs), 1000 + 3000);
}

TEST_F(CompileTest, EmptyLineMakesNothing)
{
    EXPECT_EQ(compile(""), 1);
    EXPECT_EQ(fcn(), nullptr);
}

TEST_F(CompileTest, LeavingForWantOfALineCleansUp)
{
    m_mayreadcons = 0;
    EXPECT_EQ(compile("function f() {"), 1000 + 3000);
    EXPECT_EQ(fcn("f"), nullptr);
}

// Instances shared between matrices, pointed to, or abandoned half made are each freed once,
// and nothing is left behind.
TEST_F(CompileTest, InstancesAreFreedOnce)
{
    ASSERT_EQ(compile("struct pt {\nreal scalar x\npointer scalar p\nstring scalar s\n}"), 0) << out;
    ASSERT_EQ(compile("struct loop {\nstruct loop scalar next\n}"), 0) << out;
    ASSERT_EQ(compile("function link(struct pt scalar c, a) {\nc.p = &a\nc.s = \"text\"\nreturn(c.p)\n}"), 0)
        << out;
    for (const char* stmt : {"a = pt(2, 3)", "b = a", "c = pt()", "d = link(c, a)", "a = pt(1)"})
        ASSERT_EQ(run(stmt), 0) << stmt << ": " << out;
    EXPECT_EQ(run("e = loop()"), 3304) << out;
    EXPECT_NE(out.find("struct nested too deeply"), std::string::npos) << out;
    lumo_clear_u();
    EXPECT_EQ(mo_cnt(), 0);
}

// ---- the peephole optimizer -------------------------------------------------------------------

class OptimizeTest : public CompileTest {
protected:
    void SetUp() override
    {
        CompileTest::SetUp();
        m_optimise = 1;
    }
    // Every opcode of f's code from word 2 up to its literal section.
    static std::vector<int> allops(lumo_function* f)
    {
        std::vector<int> v;
        const int32_t* w = words(f);
        for (int i = 2; i < f->rows && w[i] != opnoop_dbl && w[i] != opnoop_str && w[i] != opnoop_pad;
             i += m_lofmop(w + i))
            v.push_back(w[i]);
        return v;
    }
    static bool contains(const std::vector<int>& v, const std::vector<int>& run)
    {
        return std::search(v.begin(), v.end(), run.begin(), run.end()) != v.end();
    }
    std::vector<int> fops(const std::string& src, const char* name)
    {
        EXPECT_EQ(compile(src), 0) << src << ": " << out;
        lumo_function* f = fcn(name);
        if (!f) return {};
        std::vector<int> v = allops(f);
        mo_freefcn(f);
        return v;
    }
};

TEST_F(OptimizeTest, StoreReloadAndPopFuse)
{
    std::vector<int> v = fops("function f() {\nx = 1\nz = x\n}", "f");
    EXPECT_TRUE(contains(v, {opld1, opsto, opstopop})) << ::testing::PrintToString(v);
    EXPECT_FALSE(contains(v, {oppop})) << ::testing::PrintToString(v);
    // A label on the reload keeps it: a jump lands there.
    v = fops("function f() {\nx = 1\nlbl: z = x\nif (z) goto lbl\n}", "f");
    EXPECT_TRUE(contains(v, {opldloc})) << ::testing::PrintToString(v);
}

TEST_F(OptimizeTest, CodeAfterReturnGoesAndJumpsThread)
{
    std::vector<int> v = fops("function f() {\nreturn(1)\nx = 2\n}", "f");
    EXPECT_FALSE(contains(v, {opsto})) << ::testing::PrintToString(v);
    EXPECT_FALSE(contains(v, {opstopop})) << ::testing::PrintToString(v);
    // The return jumps to a bare opret: it becomes that opret, and nothing jumps any more.
    v = fops("function g(x) {\nreturn(x)\n}", "g");
    EXPECT_FALSE(contains(v, {opjump})) << ::testing::PrintToString(v);
    EXPECT_TRUE(contains(v, {opldloc, opret})) << ::testing::PrintToString(v);
}

TEST_F(OptimizeTest, LineNumbersOrOffLeaveTheCodeAlone)
{
    const char* src = "function f() {\nx = 1\nz = x\nreturn(z)\n}";
    m_lnumflg = 1;
    ASSERT_EQ(compile(src), 0) << out;
    lumo_function* f = fcn("f");
    std::vector<int32_t> on(words(f), words(f) + f->rows);
    mo_freefcn(f);
    m_optimise = 0;
    ASSERT_EQ(compile(src), 0) << out;
    f = fcn("f");
    std::vector<int32_t> off(words(f), words(f) + f->rows);
    mo_freefcn(f);
    EXPECT_EQ(on, off);
}

TEST_F(OptimizeTest, EndlessGotoIsRefusedOnlyWhenOptimizing)
{
    const char* src = "function g() {\nlbl: goto lbl\n}";
    EXPECT_EQ(compile(src), 1);
    EXPECT_NE(out.find("optimizer:  too many recursive goto's\n            (program probably contains endless loop)"),
              std::string::npos)
        << out;
    EXPECT_EQ(fcn("g"), nullptr);
    m_optimise = 0;
    EXPECT_EQ(compile(src), 0) << out;
}

// The test of `c ? 0 : 2==2` is reached by a jump from the true branch: it must not read the
// flag the older comparison 1==1 left.
TEST_F(OptimizeTest, TestReachedByAJumpKeepsItsOwnValue)
{
    ASSERT_EQ(run("c = 1"), 0) << out;
    ASSERT_EQ(run("t = (1==1)"), 0) << out;
    out.clear();
    ASSERT_EQ(run("if (c ? 0 : 2==2) \"wrong\"; else \"right\""), 0) << out;
    EXPECT_NE(out.find("right"), std::string::npos) << out;
    EXPECT_EQ(out.find("wrong"), std::string::npos) << out;
    // Right after a comparison the test becomes opjmpf.
    std::vector<int> v = fops("function f(a) {\nif (a == 1) return(2)\nreturn(3)\n}", "f");
    EXPECT_TRUE(contains(v, {opee, opjmpf})) << ::testing::PrintToString(v);
}

TEST_F(OptimizeTest, OptimizedLoopsRunAsBefore)
{
    const char* srcs[] = {
        "function f(n) {\ns = 0\nfor (i = 1; i <= n; i++) {\nj = 0\nwhile (j < i) {\ns = s + 1\nj++\n}\n}\nreturn(s)\n}",
        "function f(n) {\ns = 0\ni = 0\ndo {\ni++\nif (i == 3) continue\ns = s + i\n} while (i < n)\nreturn(s)\n}",
    };
    for (const char* src : srcs) {
        double want[2];
        for (int opt = 0; opt < 2; ++opt) {
            m_optimise = uint8_t(opt);
            ASSERT_EQ(compile(src), 0) << out;
            ASSERT_EQ(run("r = f(5)"), 0) << out;
            want[opt] = value("r");
            mo_freefcn(fcn("f"));
        }
        EXPECT_EQ(want[0], want[1]) << src;
        EXPECT_NE(want[0], -999) << src;
    }
}

// A generated function of every statement shape the rules rewrite: stores followed by reloads
// and pops, increments, member loads one and two deep, jumps to jumps and to returns, code
// after returns, labels, loops whose blocks move, tests after comparisons and after ?:. Its
// optimized words are frozen in testdata/optimize_big.golden (one word a line); with
// LUMO_WRITE_GOLDEN set the test writes the file instead.
std::string bigsource()
{
    static const char* const shapes[] = {
        "y = x + %",
        "z = y * 2 - x",
        "if (z > y) x = z; else x = y",
        "x = x / 3",
        "a = b = c + %",
        "b = a\nc = b",
        "i++\n--j",
        "s = s + p.x",
        "p.y = l.a.x + l.b.y - p.x",
        "for (i = 1; i <= %; i++) {\nif (i == 2) continue\ns = s + i\n}",
        "while (s > 100) {\ns = s / 2\nif (s < 1) break\n}",
        "do {\nj = j + 1\n} while (j < %)",
        "x = (a ? b : c == 2)",
        "v[1] = x\nv[1, 2] = y\nv[|2|] = z",
        "z = x * x",
        "if (x) {\nif (y) z = 1\nelse z = 2\n}\nelse {\nz = 3\n}",
        "lbl@: x = x + 1\nif (x < -1e300) goto lbl@",
        "if (x > 1e300) {\nreturn(x)\nx = 0\n}",
        "if (a == 1) y = 2; else if (a == 2) y = 3; else if (a == 3) y = 4; else y = 5",
        "l.a.x = l.b.y\nl.b.y = p.x * p.y",
        "s = (s > 1 ? s - 1 : s + 1)",
        "while (1) {\nif (j++ > %) break\n}",
        "while (0) {\nz = 1\n}",
        "x = x + x - (y == z)",
    };
    const int nshapes = int(sizeof shapes / sizeof *shapes);
    std::string src = "struct pt {\nreal scalar x, y\n}\nstruct seg {\nstruct pt scalar a, b\n}\n";
    src += "function big(x, v) {\nstruct pt scalar p\nstruct seg scalar l\na = b = c = i = j = s = y = z = 0\n";
    for (int k = 0; k < 600; ++k) {
        std::string line = shapes[(k * 7 + k / nshapes) % nshapes];
        // % a literal (few distinct ones: the literal table is small), @ a label's number
        for (size_t at; (at = line.find('%')) != std::string::npos;) line.replace(at, 1, std::to_string(k % 40));
        for (size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, std::to_string(k));
        src += line + "\n";
    }
    src += "return(x)\nx = 2\n}";
    return src;
}

TEST_F(OptimizeTest, BigFunctionWordsMatchTheGolden)
{
    std::string src = bigsource();
    // The structure definitions come first, one compilation each.
    size_t f = src.find("function big");
    size_t s2 = src.find("struct seg");
    ASSERT_EQ(compile(src.substr(0, s2 - 1)), 0) << out;
    ASSERT_EQ(compile(src.substr(s2, f - s2 - 1)), 0) << out;
    ASSERT_EQ(compile(src.substr(f)), 0) << out;
    lumo_function* fn = fcn("big");
    ASSERT_NE(fn, nullptr);
    std::ostringstream dump;
    for (int i = 0; i < fn->rows; ++i) dump << words(fn)[i] << '\n';
    mo_freefcn(fn);
    std::string here = __FILE__;
    std::string path = here.substr(0, here.rfind('/')) + "/testdata/optimize_big.golden";
    if (std::getenv("LUMO_WRITE_GOLDEN")) {
        std::ofstream(path) << dump.str();
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(dump.str(), want.str());
}

// A sum stored straight back into one of its operands is written into that operand's object;
// any other target, and an operand the store does not name, keep their values.
TEST_F(OptimizeTest, SumStoredIntoAnOperand)
{
    struct {
        const char* stmts;
        const char* name;
        double want;
    } cases[] = {
        {"s = 2; s = s + 3", "s", 5},
        {"s = 2; s = 3 + s", "s", 5},
        {"s = 2; s = s + s", "s", 4},
        {"s = 2; t = s + 1", "s", 2},
        {"s = 2; t = s + 1", "t", 3},
        {"s = 2; y = 4; s = y + s", "y", 4},
        {"s = 2; u = (s = s + 1) + 10", "u", 13},
        {"s = 2; u = (s = s + 1) + 10", "s", 3},
        {"s = 2; p = &s; s = s + 1; t = *p", "t", 3},
        {"s = 2; q = s; s = s + 1", "q", 2},
        {"s = .; s = s + 1", "s", -999},   // missing: not a real value() reads
    };
    for (const auto& c : cases) {
        for (int opt = 0; opt < 2; ++opt) {
            m_optimise = uint8_t(opt);
            ASSERT_EQ(compile(std::string("function f() {\n") + c.stmts + "\nreturn(" + c.name + ")\n}"), 0) << out;
            ASSERT_EQ(run("r = f()"), 0) << out;
            double got = value("r");
            if (c.want == -999) {
                lumo_matrix* r = findlvl0mat("r");
                ASSERT_NE(r, nullptr);
                EXPECT_TRUE(r->eltype == lumo_real && rdata(r)[0] >= misval) << c.stmts;
            } else {
                EXPECT_EQ(got, c.want) << c.stmts << " " << c.name << " opt " << opt;
            }
            mo_freefcn(fcn("f"));
        }
    }
}

// An ordering comparison the optimizer leaves right before its jump is decided without making
// its result; the branch taken, missing values (greater than every number) and ties included,
// matches the code that makes the result and tests it.
TEST_F(OptimizeTest, ComparisonBeforeItsJump)
{
    const char* ops[] = {"<", "<=", ">", ">="};
    const char* vals[][2] = {{"1", "2"}, {"2", "2"}, {"2", "1"}, {".", "1"}, {"1", "."}, {".", "."}, {"-0", "0"}};
    int ntrue = 0;
    for (const char* o : ops) {
        std::string src = std::string("function f(a, b) {\nn = 0\nwhile (a ") + o +
                          " b) {\nn++\nif (n == 3) break\n}\nif (a " + o + " b) return(10 + n)\nreturn(n)\n}";
        for (const auto& v : vals) {
            double got[2];
            for (int opt = 0; opt < 2; ++opt) {
                m_optimise = uint8_t(opt);
                ASSERT_EQ(compile(src), 0) << out;
                ASSERT_EQ(run(std::string("r = f(") + v[0] + ", " + v[1] + ")"), 0) << out;
                got[opt] = value("r");
                mo_freefcn(fcn("f"));
            }
            EXPECT_EQ(got[1], got[0]) << v[0] << " " << o << " " << v[1];
            EXPECT_TRUE(got[0] == 0 || got[0] == 13) << v[0] << " " << o << " " << v[1];
            ntrue += got[0] == 13;
        }
    }
    // < holds for 1 2 and 1 .; <= adds the three ties; > and >= mirror them
    EXPECT_EQ(ntrue, 2 + 5 + 2 + 5);
}

// Against a literal 0 the machine compares the operand where it stands; `while (1)` tests
// nothing. Each comparison must still hold exactly when the general operator says it does.
TEST_F(OptimizeTest, ComparisonWithZeroBeforeItsJump)
{
    const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
    // the operand and how it orders against 0 (missing values are above every number)
    const struct {
        const char* a;
        double v;
    } cases[] = {{"1", 1}, {"0", 0}, {"-0", -0.0}, {"-1", -1}, {".", 1e300}, {".z", 1e300}, {"1e-300", 1e-300}};
    for (const char* o : ops) {
        const std::string op = o;
        std::string src = "function f(a) {\nn = 0\nwhile (a " + op +
                          " 0) {\nn++\nif (n == 3) break\n}\nk = 0\nwhile (1) {\nif (++k >= 2) break\n}\n"
                          "if (a " + op + " 0) return(10 + n + k)\nreturn(n + k)\n}";
        for (const auto& c : cases) {
            const bool truth = op == "==" ? c.v == 0 : op == "!=" ? c.v != 0 : op == "<" ? c.v < 0
                               : op == "<=" ? c.v <= 0 : op == ">" ? c.v > 0 : c.v >= 0;
            for (int opt = 0; opt < 2; ++opt) {
                m_optimise = uint8_t(opt);
                ASSERT_EQ(compile(src), 0) << out;
                ASSERT_EQ(run(std::string("r = f(") + c.a + ")"), 0) << out;
                EXPECT_EQ(value("r"), truth ? 15 : 2) << c.a << " " << o << " 0, optimizer " << opt;
                // a string or a 1 x 2 operand takes the general operator: == and != decide, the
                // orderings fail as they always have
                if (op == "==" || op == "!=") {
                    ASSERT_EQ(run("r = f(\"0\")"), 0) << out;
                    EXPECT_EQ(value("r"), op == "==" ? 2 : 15);
                    ASSERT_EQ(run("r = f((0, 0))"), 0) << out;
                    EXPECT_EQ(value("r"), op == "==" ? 2 : 15);
                }
                mo_freefcn(fcn("f"));
            }
        }
    }
}

// ---- structures --------------------------------------------------------------------------------

TEST_F(CompileTest, StructureDefinitionWords)
{
    ASSERT_EQ(compile("struct pt {\nreal scalar x, y\npointer(struct pt scalar) scalar next\n}"), 0) << out;
    lumo_function* f = fcn("pt");
    ASSERT_NE(f, nullptr);
    const int32_t* w = words(f);
    EXPECT_EQ(int8_t(f->cols), -1);
    EXPECT_EQ(w[0], 1010);
    EXPECT_EQ(w[2], 139);
    EXPECT_EQ(w[3], 3);
    EXPECT_EQ(w[f->rows - 1], 3);
    EXPECT_EQ(findmbrname(f, "y"), 1);
    EXPECT_EQ(findmbrname(f, "q"), -1);
    // next: a pointer record, then the record of its target naming pt.
    int r = w[5 + 3 * 2];
    EXPECT_EQ(w[r], 1);
    EXPECT_EQ(w[r + 1], 5);
    int t = w[r + 5];
    EXPECT_EQ(t, r + 6);
    EXPECT_EQ(w[t + 1], 6);
    EXPECT_STREQ(reinterpret_cast<const char*>(w + w[t + 4]), "pt");
    EXPECT_STREQ(reinterpret_cast<const char*>(w + w[6]), "x");
    EXPECT_EQ(w[w[6] - 2], 2);
    EXPECT_EQ(sptidxof(f, 2, 2), t);
    EXPECT_EQ(compile("struct pt {\nreal x\n}"), 1);
    EXPECT_NE(out.find("pt() already exists"), std::string::npos) << out;
    EXPECT_EQ(compile("struct dup {\nreal x\nreal x\n}"), 1);
    EXPECT_NE(out.find("symbol x multiply defined"), std::string::npos) << out;
}

TEST_F(CompileTest, MembersReadAndWrite)
{
    ASSERT_EQ(compile("struct pt {\nreal scalar x, y\n}"), 0) << out;
    ASSERT_EQ(compile("struct line {\nstruct pt scalar a, b\n}"), 0) << out;
    for (int opt = 0; opt < 2; ++opt) {
        m_optimise = uint8_t(opt);
        ASSERT_EQ(compile("real scalar f() {\nstruct line scalar l\nl.b.y = 7\nl.a.x = 1\nreturn(l.b.y + l.a.x)\n}"), 0)
            << out;
        ASSERT_EQ(run("r = f()"), 0) << out;
        EXPECT_EQ(value("r"), 8.0);
        mo_freefcn(fcn("f"));
    }
}

}  // namespace
