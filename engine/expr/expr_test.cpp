// The expression compiler and evaluator: programs, values, limits and errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/expr/expr.h"
#include "engine/expr/opcodes.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"

namespace {

const double dot = misval;
const double dot_a = 0x1.001p1023;
const double dot_b = 0x1.002p1023;

class Expr : public ::testing::Test {
protected:
    compiled_expression rec{};
    char sbuf[strslot];

    void SetUp() override
    {
        fresh_dataset();
        vernum = 1000;
        initialize_compexp_xeq();
        ifclause = 0;
        setrange(1, 1);
    }
    void TearDown() override { vernum = 1000; }

    static void setrange(int a, int b)
    {
        nobs1 = nobss1 = a;
        nobs2 = nobss2 = b;
    }

    // Compiles the text as typed on a command line (delimited by cpyexp), wanted type 3.
    int comp(const char* text, int wanted = 3)
    {
        static char line[4096];
        std::snprintf(line, sizeof line, "%s", text);
        settok(line);
        return compexp(&rec, wanted, 0, 0);
    }
    double num(const char* text, int j = 1)
    {
        initialize_compexp_xeq();
        int rc = comp(text);
        EXPECT_EQ(rc, 0) << text;
        if (rc) return -999;
        EXPECT_EQ(rec.type, 0) << text;
        return xeq(&rec, j);
    }
    std::string str(const char* text, int j = 1)
    {
        initialize_compexp_xeq();
        int rc = comp(text);
        EXPECT_EQ(rc, 0) << text;
        if (rc) return "<error>";
        EXPECT_EQ(rec.type, 1) << text;
        return sxeq(&rec, j, sbuf);
    }
    int rc_of(const char* text, int wanted = 3)
    {
        initialize_compexp_xeq();
        return comp(text, wanted);
    }
    std::vector<int> words() const { return std::vector<int>(rec.pgm, rec.pgm + rec.lastw + 1); }

    int numvar(const char* name, int type, std::vector<double> vals)
    {
        EXPECT_EQ(addvar(name, type), 0);
        if (nobs < static_cast<int>(vals.size())) nobs = static_cast<int>(vals.size());
        for (size_t k = 0; k < vals.size(); ++k) store(nvar, static_cast<int>(k) + 1, vals[k]);
        i_nvar = nvar;
        return nvar;
    }
    int strvar(const char* name, int width, std::vector<const char*> vals)
    {
        EXPECT_EQ(addvar(name, width), 0);
        if (nobs < static_cast<int>(vals.size())) nobs = static_cast<int>(vals.size());
        for (size_t k = 0; k < vals.size(); ++k) sstore(nvar, static_cast<int>(k) + 1, vals[k]);
        i_nvar = nvar;
        return nvar;
    }
};

TEST_F(Expr, ProgramsArePostfixWithPooledLiterals)
{
    numvar("x", nx_double, {1});
    numvar("y", nx_double, {2});
    ASSERT_EQ(rc_of("x + 2 * y"), 0);
    EXPECT_EQ(words(), (std::vector<int>{74, 1, 21, 1, 74, 2, 11, 9}));
    EXPECT_EQ(rec.lastw, 7);
    ASSERT_EQ(rc_of("2 + 3 * 4"), 0);
    EXPECT_EQ(words(), (std::vector<int>{21, 1, 21, 2, 21, 3, 11, 9}));
    ASSERT_EQ(rc_of("-3"), 0);
    EXPECT_EQ(words(), (std::vector<int>{21, 1, 54}));
    ASSERT_EQ(rc_of("2+2*2-2/2"), 0);
    EXPECT_EQ(nsystak, 1);                          // one pool entry for five uses
}

TEST_F(Expr, OperatorValues)
{
    struct { const char* text; double want; } cases[] = {
        {"2+3*4", 14},       {"-2^2", -4},       {"2^3^2", 64},     {"2^-1", 0.5},
        {"1/0", dot},        {". > 1000", 1},    {".a == .b", 0},   {". < 1000", 0},
        {"8/4/2", 1},        {"10-4-3", 3},      {"2*-3", -6},      {"1e-5*1e5", 1},
        {"(1<2)==1", 1},     {"1==2<3", 1},      {"2==1<3", 0},      {"!.", 0},         {". & 1", 1},
        {". | 0", 1},        {".a + 1", dot},    {"_pi", 3.141592653589793},
        {"1.0x+1", 2},       {"~(3==3)", 0},     {"3 != 4", 1},     {"3 ~= 3", 0},
        {"maxbyte()", 100},  {"byteorder()", 2}, {"(((((7)))))", 7},
    };
    for (auto& c : cases) EXPECT_EQ(num(c.text), c.want) << c.text;
}

TEST_F(Expr, VersionChangesPrecedenceOfMinusAndMissingComparisons)
{
    vernum = 400;
    EXPECT_EQ(num("-2^2"), 4);
    vernum = 700;
    EXPECT_EQ(num(".a == .b"), 1);                  // one missing value before modern ones
    vernum = 1000;
    EXPECT_EQ(num(".a < .b"), 1);
}

TEST_F(Expr, OverflowAndNonFiniteResultsAreMissing)
{
    EXPECT_EQ(num("1e300*1e300"), dot);
    EXPECT_EQ(num("10^400"), dot);
    // Past the storable range, below as above, and a literal past it: '.', not a code.
    EXPECT_EQ(num("9*1e307"), dot);
    EXPECT_EQ(num("-9*1e307"), dot);
    EXPECT_EQ(num("1e308"), dot);
    EXPECT_EQ(num("8e307-(-8e307)"), dot);
    EXPECT_EQ(num("8.988e307"), 8.988e307);
    EXPECT_EQ(num("(-2)^0.5"), dot);
    EXPECT_EQ(num("0^0"), 1);
}

TEST_F(Expr, Strings)
{
    EXPECT_EQ(str("\"a\"+\"b\""), "ab");
    EXPECT_EQ(str("`\"x \"y\" z\"'"), "x \"y\" z");
    EXPECT_EQ(str("`\"a+b\"' + \"c\""), "a+bc");
    EXPECT_EQ(str("\"(\" + `\"-)\"'"), "(-)");
    EXPECT_EQ(str("`\"a`\"b\"'c\"'"), "a`\"b\"'c");
    EXPECT_EQ(num("`\"a`\"b\"'c\"' == `\"a`\"b\"'c\"'"), 1);
    EXPECT_EQ(num("\"abc\" < \"abd\""), 1);
    EXPECT_EQ(num("\"ab\" < \"abc\""), 1);
    EXPECT_EQ(num("\"b\" == \"b\""), 1);
    EXPECT_EQ(num("length(\"hello\")"), 5);
    EXPECT_EQ(num("real(\" 12 \")"), 12);
    EXPECT_EQ(str("char(65)"), "A");
    EXPECT_EQ(str("char(0)"), "");
    std::string a(200, 'a'), b(200, 'b');
    std::string expr = "\"" + a + "\"+\"" + b + "\"";
    EXPECT_EQ(str(expr.c_str()), a + std::string(44, 'b'));
}

TEST_F(Expr, TypeErrors)
{
    numvar("x", nx_double, {1});
    struct { const char* text; int rc; } cases[] = {
        {"x == \"a\"", 109}, {"\"a\" - \"b\"", 109}, {"\"a\" * 2", 109}, {"-\"a\"", 109},
        {"\"a\" | 1", 109},  {"1 + \"a\"", 109},
    };
    for (auto& c : cases) EXPECT_EQ(rc_of(c.text), c.rc) << c.text;
    EXPECT_EQ(rc_of("\"a\"", 0), 109);
    EXPECT_EQ(rc_of("1", 1), 109);
}

TEST_F(Expr, SyntaxAndNameErrors)
{
    struct { const char* text; int rc; } cases[] = {
        {"1+", 198},      {"", 198},          {"(1", 132},       {"1)", 132},
        {"\"abc", 132},   {"foo(1)", 133},    {"nosuch", 111},   {"round()", 198},
        {"round(1,2,3)", 198}, {"sqrt(1,2)", 198}, {"_n[1]", 198}, {"x[1]", 111},
        {"inlist(1)", 198}, {"byteorder(1)", 198}, {"c(nosuch)", 133},
        {"mi(mi(1))", 198}, {"e(b)", 509},
    };
    for (auto& c : cases) EXPECT_EQ(rc_of(c.text), c.rc) << c.text;
}

TEST_F(Expr, VersionedFunctionNames)
{
    vernum = 310;
    ASSERT_EQ(rc_of("uniform()"), 0);
    EXPECT_EQ(words(), (std::vector<int>{20}));
    vernum = 320;
    ASSERT_EQ(rc_of("uniform()"), 0);
    EXPECT_EQ(words(), (std::vector<int>{98}));
    vernum = 600;
    EXPECT_EQ(rc_of("invt(1,2)"), 0);
    vernum = 700;
    EXPECT_EQ(rc_of("invt(1,2)"), 133);
    vernum = 1000;
    EXPECT_EQ(rc_of("Binomial(1,2,.5)"), 0);
    vernum = 1010;
    EXPECT_EQ(rc_of("Binomial(1,2,.5)"), 133);
    EXPECT_EQ(rc_of("norm(1)"), 133);
}

TEST_F(Expr, CallsWithCountsAndMixedTypes)
{
    int s = strvar("s", 5, {"a"});
    int x = numvar("x", nx_double, {1});
    ASSERT_EQ(rc_of("round(x)"), 0);
    EXPECT_EQ(words(), (std::vector<int>{74, x, 89, 1}));
    ASSERT_EQ(rc_of("round(x,2)"), 0);
    EXPECT_EQ(words(), (std::vector<int>{21, 1, 74, x, 89, 2}));
    ASSERT_EQ(rc_of("inlist(x,1,2,3)"), 0);
    EXPECT_EQ(rec.pgm[rec.lastw - 1], 180);
    EXPECT_EQ(rec.pgm[rec.lastw], 4);
    ASSERT_EQ(rc_of("inlist(s,\"a\",\"b\")"), 0);
    EXPECT_EQ(rec.pgm[rec.lastw - 1], 181);
    EXPECT_EQ(rec.pgm[rec.lastw], 3);
    ASSERT_EQ(rc_of("cond(x,\"y\",\"n\")"), 0);
    EXPECT_EQ(rec.pgm[rec.lastw - 1], 110);
    EXPECT_EQ(rec.type, 1);
    ASSERT_EQ(rc_of("cond(x,1,2,3)"), 0);
    EXPECT_EQ(rec.pgm[rec.lastw - 1], 79);
    EXPECT_EQ(rec.pgm[rec.lastw], 4);
    ASSERT_EQ(rc_of("missing(x,s)"), 0);
    EXPECT_EQ(words(), (std::vector<int>{209, 74, x, 210, 37, s, 211, 212}));
    std::string many = "inlist(1";
    for (int k = 0; k < 255; ++k) many += ",1";
    many += ")";
    EXPECT_EQ(rc_of(many.c_str()), 198);
}

TEST_F(Expr, StringCondAndMissing)
{
    EXPECT_EQ(str("cond(.,\"a\",\"b\")"), "a");
    EXPECT_EQ(str("cond(.,\"a\",\"b\",\"c\")"), "c");
    EXPECT_EQ(str("cond(0,\"a\",\"b\",\"c\")"), "b");
    EXPECT_EQ(str("cond(1,\"a\",\"b\",\"c\")"), "a");
    EXPECT_EQ(num("missing()"), 0);
    EXPECT_EQ(num("missing(1,\"a\")"), 0);
    EXPECT_EQ(num("missing(1,\"\")"), 1);
    EXPECT_EQ(num("mi(.a,\"a\")"), 1);
}

TEST_F(Expr, ValueLabelLiterals)
{
    EXPECT_EQ(num("\"yes\":yesno"), dot);         // no such label: missing, with a note
    EXPECT_EQ(rc_of("\"yes\":"), 198);
    double code = vladdcode("yesno", "yes");
    ASSERT_GT(code, 0);
    EXPECT_EQ(num("\"yes\":yesno"), code);
    EXPECT_EQ(num("\"no\":yesno"), dot);
}

TEST_F(Expr, SubscriptsGroupsAndObservationNumbers)
{
    numvar("x", nx_double, {10, 20, 30, 40});
    strvar("s", 3, {"a", "b", "c", "d"});
    setrange(1, 4);
    EXPECT_EQ(num("x[0]"), dot);
    EXPECT_EQ(num("x[5]"), dot);
    EXPECT_EQ(num("x[.]"), dot);
    EXPECT_EQ(num("x[2.9]"), 20);
    EXPECT_EQ(num("x[_n-1]", 3), 20);
    EXPECT_EQ(num("x[_N]"), 40);
    EXPECT_EQ(num("_n", 3), 3);
    EXPECT_EQ(num("_N"), 4);
    EXPECT_EQ(str("s[0]"), "");
    EXPECT_EQ(str("s[2]+s"), "ba");
    nobss1 = 3;                                 // a by-group of observations 3..4
    EXPECT_EQ(num("x[1]", 4), 30);
    EXPECT_EQ(num("_n", 4), 2);
    EXPECT_EQ(num("_N", 4), 2);
}

TEST_F(Expr, GroupAndRunningSum)
{
    numvar("x", nx_double, {1, dot, 3, 0, 0, 0, 0, 0, 0, 0});
    setrange(1, 10);
    initialize_compexp_xeq();
    ASSERT_EQ(comp("group(3)"), 0);
    std::vector<double> g;
    for (int j = 1; j <= 10; ++j) g.push_back(xeq(&rec, j));
    EXPECT_EQ(g, (std::vector<double>{1, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
    initialize_compexp_xeq();
    ASSERT_EQ(comp("sum(x)"), 0);
    EXPECT_EQ(xeq(&rec, 1), 1);
    EXPECT_EQ(xeq(&rec, 2), 1);
    EXPECT_EQ(xeq(&rec, 3), 4);
    EXPECT_EQ(xeq(&rec, 1), 1);                 // a new pass starts afresh
    setrange(2, 2);
    EXPECT_EQ(num("group(3)", 2), 1);
    EXPECT_EQ(rc_of("sum(1)+sum(2)+sum(3)+sum(4)+sum(5)"), 0);
    EXPECT_EQ(rc_of("sum(1)+sum(2)+sum(3)+sum(4)+sum(5)+sum(6)"), 130);
}

TEST_F(Expr, IfClauseSelectsMissingResults)
{
    numvar("x", nx_double, {dot, 0, 5});
    setrange(1, 3);
    EXPECT_TRUE(selobs(2));                     // no if clause
    initialize_compexp_xeq();
    ASSERT_EQ(comp("x", 0), 0);
    ifpgm = rec;
    ifclause = 1;
    EXPECT_TRUE(selobs(1));
    EXPECT_FALSE(selobs(2));
    EXPECT_TRUE(selobs(3));
    ifclause = 0;
    EXPECT_TRUE(selobs_p(nullptr, 2));
    rec.lastw = 0;
    EXPECT_TRUE(selobs_p(&rec, 2));
}

TEST_F(Expr, VariablesAddedByTheCommandAreInvisible)
{
    numvar("x", nx_double, {1});
    i_nvar = 0;
    EXPECT_EQ(rc_of("x"), 111);
    i_nvar = 1;
    EXPECT_EQ(rc_of("x"), 0);
}

TEST_F(Expr, LiteralPoolLimits)
{
    std::string e = "1";
    for (int k = 2; k <= 300; ++k) {
        e += '+';
        e += std::to_string(k);
    }
    EXPECT_EQ(rc_of(e.c_str()), 0);
    e += "+301";
    EXPECT_EQ(rc_of(e.c_str()), 130);

    std::string s200(200, 'q');
    std::string two = "\"" + s200 + "1\"+\"" + s200 + "2\"";
    EXPECT_EQ(rc_of(two.c_str()), 0);
    std::string three = two + "+\"" + s200 + "3\"";
    EXPECT_EQ(rc_of(three.c_str()), 130);
    initialize_compexp_xeq();
    ASSERT_EQ(comp("\"same\"+\"same\""), 0);
    EXPECT_EQ(nssystak, 5);
}

TEST_F(Expr, StackAndProgramLimits)
{
    // 11 strings on the stack at once: a right-nested concatenation keeps every operand pending
    std::string s = "\"a\"";
    for (int k = 0; k < 10; ++k) s = "\"a\"+(" + s + ")";
    EXPECT_EQ(rc_of(s.c_str()), 130);
    // ten strings at once, the last a formatted number
    std::string full = "string(1, \"%9.0g\")";
    for (int k = 0; k < 9; ++k) full = "\"a\"+(" + full + ")";
    EXPECT_EQ(str(full.c_str()), "aaaaaaaaa1");
    std::string n = "1";
    for (int k = 0; k < 250; ++k) n = "1+(" + n + ")";
    EXPECT_EQ(rc_of(n.c_str()), 130);
    std::string ok = "1";
    for (int k = 0; k < 240; ++k) ok = "1+(" + ok + ")";
    EXPECT_EQ(rc_of(ok.c_str()), 0);
    EXPECT_EQ(num(ok.c_str()), 241);
}

TEST_F(Expr, PathologicalNestingFailsWithoutExhaustingTheStack)
{
    std::string deep(10000, '(');
    deep += '1';
    deep.append(10000, ')');
    std::string chain = "1";
    for (int k = 0; k < 30000; ++k) chain += "+1";
    std::string minus(10000, '-');
    minus += "1";
    std::string calls;
    for (int k = 0; k < 10000; ++k) calls += "abs(";
    calls += '1';
    calls.append(10000, ')');
    for (const std::string* t : {&deep, &chain, &minus, &calls}) {
        initialize_compexp_xeq();
        compiled_expression r{};
        EXPECT_EQ(compexp_u(t->c_str(), &r, 3), 130) << t->substr(0, 20);
    }
}

TEST_F(Expr, ExpressionTextEndsWhereTheCommandGoesOn)
{
    static char line[200];
    std::vector<char> dst(conslen);
    struct { const char* text; const char* copy; const char* rest; } cases[] = {
        {"x if z", "x", "if z"},
        {"x + y if z", "x+y", "if z"},
        {"x == 1, opt", "x==1", ", opt"},
        {"x = 1", "x", "= 1"},
        {"f(a, b) in 1", "f(a,b)", "in 1"},
        {"\"a b\" + c {", "\"a b\"+c", "{"},
        {"1e-5 x", "1e-5", "x"},
    };
    for (auto& c : cases) {
        std::snprintf(line, sizeof line, "%s", c.text);
        settok(line);
        ASSERT_EQ(cpyexp(dst.data(), 0, 0), 0) << c.text;
        EXPECT_STREQ(dst.data(), c.copy) << c.text;
        EXPECT_STREQ(wheretok(), c.rest) << c.text;
    }
    std::snprintf(line, sizeof line, "x*2] rest");
    settok(line);
    ASSERT_EQ(cpyexp(dst.data(), 1, 0), 0);
    EXPECT_STREQ(dst.data(), "x*2");
    EXPECT_STREQ(wheretok(), "] rest");
    std::snprintf(line, sizeof line, "x*2] rest");
    settok(line);
    EXPECT_EQ(cpyexp(dst.data(), 0, 0), 132);
    EXPECT_EQ(wheretok(), line);                // not moved on failure
    std::snprintf(line, sizeof line, "A' + B");
    settok(line);
    ASSERT_EQ(cpyexp(dst.data(), 0, 1), 0);
    EXPECT_STREQ(dst.data(), "A'+B");
}

TEST_F(Expr, OperatorSearch)
{
    auto split = [](const char* t, const char* op) {
        const char* p = eqsplr(t, t + std::strlen(t), op);
        return p ? static_cast<int>(p - t) : -1;
    };
    EXPECT_EQ(split("1e-5", "-"), -1);
    EXPECT_EQ(split("x*2.5E+3", "+"), -1);
    EXPECT_EQ(split("x1e-5", "-"), 3);
    EXPECT_EQ(split("2*-3", "-"), -1);
    EXPECT_EQ(split("2^-1", "-"), -1);
    EXPECT_EQ(split("a--b", "-"), 1);
    EXPECT_EQ(split("-a", "-"), -1);
    EXPECT_EQ(split("\"a+b\"", "+"), -1);
    EXPECT_EQ(split("f(a+b)", "+"), -1);
    EXPECT_EQ(split("1.8x+0", "+"), -1);
    EXPECT_EQ(split("a+b+c", "+"), 3);
    const char* two = "(a)+(b)";
    EXPECT_FALSE(eqstrip(two, two + 7));
    const char* one = "((a)+(b))";
    EXPECT_TRUE(eqstrip(one, one + 9));
    const char* sub = "A[1..2,\"r,s\"]";
    const char* e = sub + std::strlen(sub) - 1;
    EXPECT_EQ(findsplit(sub + 2, e, ','), sub + 6);
    EXPECT_EQ(findsplit(sub + 2, sub + 6, '.'), sub + 4);
}

TEST_F(Expr, TextEntryForDisplay)
{
    int type = -1;
    double v = 0;
    char s[strslot];
    ASSERT_EQ(nx_evalexp("2+3*4", &type, &v, s), 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(v, 14);
    ASSERT_EQ(nx_evalexp("\"a\"+\"b\"", &type, &v, s), 0);
    EXPECT_EQ(type, 1);
    EXPECT_STREQ(s, "ab");
    EXPECT_EQ(nx_evalexp("foo(1)", &type, &v, s), 133);
}

}  // namespace

namespace {
TEST_F(Expr, OperatorPrefixedVariablesAndOldResults)
{
    int x = numvar("x", nx_double, {1, 2});
    // Operators need the time variable declared and the data sorted by it.
    charsave("_dta", "_TStvar", "x");
    srtlist[0] = static_cast<int16_t>(x);
    srtlist[1] = 0;
    ASSERT_EQ(rc_of("L.x"), 0);
    ASSERT_EQ(rec.lastw, 2);
    EXPECT_EQ(rec.pgm[0], 109);
    EXPECT_STREQ(ssystak + rec.pgm[1], "L");
    EXPECT_EQ(rec.pgm[2], x);
    ASSERT_EQ(rc_of("L2D.x + 1"), 0);
    EXPECT_STREQ(ssystak + rec.pgm[1], "L2D");
    EXPECT_EQ(rc_of("L.nosuch"), 111);
    usresult[3] = 42;
    EXPECT_EQ(num("_result(3.7)"), 42);
    EXPECT_EQ(num("_result(21)"), dot);
    EXPECT_EQ(num("_result(.b)"), dot_b);
}
}  // namespace

namespace {
TEST_F(Expr, StringOfNumbers)
{
    EXPECT_EQ(str("string(3.5)"), "3.5");
    EXPECT_EQ(str("string(1/3, \"%9.2f\")"), "0.33");
    EXPECT_EQ(str("string(1, \"%bad\")"), "");
    EXPECT_EQ(str("string(.)"), ".");
    nexum_dpc = 1;
    EXPECT_EQ(str("string(1/3, \"%9.2f\")"), "0.33");
    nexum_dpc = 0;
    EXPECT_EQ(num("fmtwidth(\"%12.3f\")"), 12);
    EXPECT_EQ(num("fmtwidth(\"nope\")"), dot);
    EXPECT_EQ(str("plural(2, \"cat\")"), "cats");
    EXPECT_EQ(str("plural(1, \"child\", \"children\")"), "child");
    EXPECT_EQ(str("plural(3, \"child\", \"children\")"), "children");
}
}  // namespace

// One row per operation: each name and each number appears once, and a number finds its row.
TEST(Opcodes, EachNameAndNumberOnce)
{
    std::set<std::string_view> names;
    std::set<int> numbers;
    for (const opcode_row& r : opcode_table) {
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
        EXPECT_TRUE(numbers.insert(r.number).second) << r.name;
        EXPECT_EQ(r.name.substr(0, 3), "op_") << r.name;
        EXPECT_EQ(opcode_of(r.number), &r) << r.name;
        EXPECT_EQ(opcode_operands(r.number), r.operands) << r.name;
    }
    for (int gap : {0, 273, 291, 357, -1}) {
        EXPECT_EQ(opcode_of(gap), nullptr) << gap;
        EXPECT_EQ(opcode_operands(gap), 0) << gap;
    }
}

// Walking a program by the operand column (as the data commands do) lands on every operation
// word and ends exactly at the end of the program.
TEST_F(Expr, ProgramsWalkByTheOperandColumn)
{
    int x = numvar("x", nx_double, {1, 2});
    strvar("s", 5, {"a", "b"});
    charsave("_dta", "_TStvar", "x");
    srtlist[0] = static_cast<int16_t>(x);
    srtlist[1] = 0;
    struct { const char* text; std::vector<int> ops; } cases[] = {
        {"round(x,2)", {op_lit, op_var, op_round}},
        {"sum(x) + L.x", {op_var, op_sum, op_tsvar, op_add}},
        {"cond(x,\"y\",\"n\")", {op_slit, op_slit, op_var, op_scond}},
        {"cond(x,1,2,3)", {op_lit, op_lit, op_lit, op_var, op_cond}},
        {"inlist(s,\"a\",\"b\") + inlist(x,1,2)",
         {op_slit, op_slit, op_svar, op_sinlist, op_lit, op_lit, op_var, op_inlist, op_add}},
        {"missing(x,s)", {op_mstart, op_var, op_mnum, op_svar, op_mstr, op_mend}},
        {"string(x) + s[1]", {op_var, op_string, op_lit, op_svarsub, op_sadd}},
        {"max(x,1,2) + recode(x,1,2) + irecode(x,1,2) + min(x,1) + x[2]",
         {op_lit, op_lit, op_var, op_max, op_lit, op_lit, op_var, op_recode, op_add, op_lit, op_lit, op_var,
          op_irecode, op_add, op_lit, op_var, op_min, op_add, op_lit, op_varsub, op_add}},
    };
    for (auto& c : cases) {
        ASSERT_EQ(rc_of(c.text), 0) << c.text;
        std::vector<int> ops;
        int k = 0;
        while (k <= rec.lastw) {
            int op = rec.pgm[k];
            ASSERT_NE(opcode_of(op), nullptr) << c.text << " word " << k << ": " << op;
            ops.push_back(op);
            k += 1 + opcode_operands(op);
        }
        EXPECT_EQ(k, rec.lastw + 1) << c.text;
        EXPECT_EQ(ops, c.ops) << c.text;
    }
}

// The list help is checked against is the compiler's own: every name on it compiles at some
// version, in a number or a matrix expression, and a name off it is unknown.
TEST_F(Expr, EveryListedFunctionIsKnownToTheCompiler)
{
    std::set<std::string> seen;
    for (const char* name : expression_functions()) {
        EXPECT_TRUE(seen.insert(name).second) << name << " listed twice";
        bool known = false;
        for (const char* arg : {"(1)", "(N)"})
            for (int ver : {600, 1000})
                for (int wanted : {3, 5}) {
                    vernum = ver;
                    if (rc_of((name + std::string(arg)).c_str(), wanted) != 133) known = true;
                }
        EXPECT_TRUE(known) << name;
    }
    EXPECT_GT(seen.size(), 300u);
    vernum = 1000;
    EXPECT_EQ(rc_of("nosuchfunction(1)"), 133);
    EXPECT_EQ(rc_of("Sqrt(1)"), 133);
}
