#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/interp/lineplan_internal.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "tests/support/engine_fixture.h"

namespace {

struct Result {
    int rc;
    std::string out;
};

// Runs one request line the way the request loop does: expand, take the word, dispatch.
Result run(const char* line)
{
    std::strcpy(console, line);
    testing::internal::CaptureStdout();
    int rc = macexp();
    if (rc == 0) {
        std::string w = gettok(prsestd);
        if (w == "local") rc = macgen(1);
        else if (w == "global") rc = macgen(2);
        else if (w == "c_local") rc = macgen(7);
        else if (w == "macro") rc = macro();
        else if (w == "gettoken") rc = nxgettok();
        else if (w == "args") rc = nxargs();
        else if (w == "tempvar" || w == "tempname") rc = tmpvcmd(1);
        else if (w == "tempfile") rc = tmpvcmd(0);
        else if (w == "show") rc = 0;
        else rc = -1;
    }
    return {rc, testing::internal::GetCapturedStdout()};
}

// The line after expansion (the word "show" in front keeps it a command).
std::string expand(const char* text)
{
    std::string line = std::string("show ") + text;
    Result r = run(line.c_str());
    EXPECT_EQ(r.rc, 0) << text << "\n" << r.out;
    return std::string(console + 5);
}

std::string val(const char* key)
{
    const char* p = macptr(key);
    return p ? p : "<undef>";
}

struct MacroTest : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        typelmac = 3361;
        vernum = 1000;
        tmpvctr = 0;
        procflg = 1;
    }
    void TearDown() override { dmshutdown(); }
};

}  // namespace

TEST_F(MacroTest, Storage)
{
    EXPECT_EQ(macsave("_x", ""), 0);
    EXPECT_EQ(macptr("_x"), nullptr);
    EXPECT_EQ(macsave0("_e"), 0);
    EXPECT_EQ(val("_e"), "");
    EXPECT_EQ(macresave("g", "hello"), 0);
    int len = 0;
    EXPECT_STREQ(macfind("g", &len), "hello");
    EXPECT_EQ(len, 6);
    EXPECT_EQ(dm_header(dmfind0("g", 2))->type, 2);
    EXPECT_EQ(macresave("_l", "loc"), 0);
    EXPECT_NE(dmfind0("_l", 3361), nullptr);
    // Replacing a value by a part of itself.
    EXPECT_EQ(macresave("g", macptr("g") + 2), 0);
    EXPECT_EQ(val("g"), "llo");
    EXPECT_EQ(macresave("g", ""), 0);
    EXPECT_EQ(macptr("g"), nullptr);
    EXPECT_EQ(macresaveq("_q", "a\"b"), 0);
    EXPECT_EQ(val("_q"), "`\"a\"b\"'");
    char small[4];
    macresave("_long", "abcdef");
    macuseshort("_long", small, sizeof small);
    EXPECT_STREQ(small, "abc");
    testing::internal::CaptureStdout();
    EXPECT_EQ(macresave_c("_x", "1"), 198);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "invalid syntax\n");
    typelmac = 3362;
    EXPECT_EQ(macresave_c("_x", "1"), 0);
    EXPECT_NE(dmfind0("_x", 3361), nullptr);
}

TEST_F(MacroTest, Increment)
{
    macresave("_i", "5");
    char res[40];
    EXPECT_EQ(macincr("_i", '+', res, -1), 0);
    EXPECT_STREQ(res, "5");
    EXPECT_EQ(val("_i"), "6");
    EXPECT_EQ(macincr("_i", '-', res, 1), 0);
    EXPECT_STREQ(res, "5");
    macresave("_i", "9");
    EXPECT_EQ(macincr("_i", '+', nullptr, 0), 0);
    EXPECT_EQ(val("_i"), "10");
    macresave("_s", "abc");
    testing::internal::CaptureStdout();
    EXPECT_EQ(macincr("_s", '+', nullptr, 0), 109);
    EXPECT_EQ(macincr("_u", '+', nullptr, 0), 111);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "type mismatch\nlocal macro `u' not found\n");
}

TEST_F(MacroTest, ExpansionForms)
{
    macresave("a", "`b'");
    macresave("_b", "bee");
    macresave("_x", "ex");
    macresave("_i", "5");
    macresave("_1", "one");
    macresave("_3", "three");
    macresave("_mv", "`x'");
    macresave("_n", "x");
    std::string l33(33, 'q');
    macresave(("_" + l33.substr(0, 31)).c_str(), "trunc");
    std::string ref33 = "`" + l33 + "'";
    struct { const char* in; const char* want; } cases[] = {
        {"$a", "bee"},                       // substituted text is rescanned
        {"\\$x", "$x"},                      // escaped
        {"\\\\$x", "\\"},                   // two backslashes before a reference
        {"\\\\n", "\\\\n"},                 // stay before anything else
        {"$1 $ x $(", "$1 $ x $("},          // no reference
        {"${_x}y", "exy"},
        {"${}", ""},
        {"$_x", "ex"},
        {"`x'", "ex"},
        {"`x more'", "ex"},
        {"``n''", "ex"},                     // nested, innermost first
        {"$`n'", ""},                        // global x is undefined
        {"`'", ""},
        {"`+x'", ""},
        {"`undefined'", ""},
        {"`*'", "one"},
        {"`1'`3'", "onethree"},
        {"`macval(mv)'", "`x'"},
        {"``macval(mv)''", ""},               // nested macval is empty
        {"`=1/3'", ".3333333333333333"},
        {"`=\"ab\" + \"c\"'", "abc"},
        {"`c(nosuch)'", ""},
        {"`nosuchfcn(x)'", ""},
        {"`\"quoted\"'", "`\"quoted\"'"},  // compound quotes are no reference
        {"`unclosed", "`unclosed"},
        {ref33.c_str(), "trunc"},
        {"plain text", "plain text"},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(expand(c.in), c.want) << c.in;

    EXPECT_EQ(expand("`i++' `i'"), "5 6");
    EXPECT_EQ(expand("`++i'"), "7");
    EXPECT_EQ(expand("`--i'"), "6");
    vernum = 800;
    EXPECT_EQ(expand("\\\\$x \\\\n"), "\\ \\n");
    vernum = 1000;
}

TEST_F(MacroTest, ExpansionFailures)
{
    macresave("_self", "`self'");
    Result r = run("show `self'");
    EXPECT_EQ(r.rc, 920);
    EXPECT_EQ(r.out, "too many macros\n");

    // A value that would push the line past its length.
    std::string big(100000, 'x');
    macresave("_big", big.c_str());
    r = run("show `big' `big'");
    EXPECT_EQ(r.rc, 920);

    // A value that inserts its own reference after text of its own grows the line until it is
    // full; every insertion is looked at again, so the line fills in small steps and fails.
    macresave("_grow", "it`grow}g'");
    r = run("show `grow'");
    EXPECT_EQ(r.rc, 920);
    EXPECT_EQ(r.out, "too many macros\n");

    // A Break while such a line grows ends it with 1 and no message of a failure.
    stopflag = 1;
    r = run("show `grow'");
    stopflag = 0;
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "");

    // Deeply nested references fail instead of exhausting the stack.
    std::string deep = "show ";
    for (int i = 0; i < 20000; ++i) deep += '`';
    deep += "x";
    for (int i = 0; i < 20000; ++i) deep += '\'';
    r = run(deep.c_str());
    EXPECT_EQ(r.rc, 920);

    // Errors inside a reference leave it empty and the pass goes on; a failed expression then
    // stops the line with its code, and a failed increment does not.
    r = run("show [`=1+'] [`undef++']");
    EXPECT_EQ(r.rc, 198);
    EXPECT_STREQ(console, "show [] []");
    EXPECT_EQ(r.out, "invalid syntax\nlocal macro `undef' not found\n");
    r = run("show [`undef++']");
    EXPECT_EQ(r.rc, 0);

    // Skipped blocks are not expanded.
    procflg = 0;
    r = run("show $x");
    EXPECT_STREQ(console, "show $x");
    procflg = 1;
}

// References nested in references, where an inner one changes the line and the outer one then
// turns out to be no reference (or a shorter one): every kept position must follow the line.
TEST_F(MacroTest, NestedReferencesThatShortenTheLine)
{
    macresave("g", "x");
    macresave("_x", "ex");
    macresave("bq", "`");     // a value that is a lone backquote
    macresave("dl", "$");     // a value that is a lone dollar sign
    macresave("a", "`b'");
    macresave("_b", "bee");
    struct { const char* in; const char* want; } cases[] = {
        {"[`$$ist$g']", "[]"},           // $ist and $g vanish, leaving `$'
        {"[`$$ist']", "[]"},
        {"[`$$$$$$ist$g$g']", "[]"},
        {"[`$$ist'`x']", "[ex]"},
        {"[``$$ist'x']", "[ex]"},         // the inner reference becomes `$', then empty
        {"[${$$ist}]", "[]"},             // braces holding a lone dollar sign
        {"[${$$ist}x]", "[x]"},
        {"[${a$$ist}]", "[bee]"},         // global a is `b', rescanned
        {"[`$bq']", "[`]"},              // the close vanishes into an inner reference
        {"[`a`$bq'b']", "[`abee]"},       // the outer quote loses its close
        {"[`$dl$g']", "[]"},
        {"[$`$$ist']", "[$]"},
        {"[$$$ist] [$`x'$g]", "[$$] [x]"},
        {"`$$ist$g' `$$ist$g' `x'", "  ex"},
        {"[`$$ist$ist$ist$ist$g$g']", "[ex]"},   // the stale end lies past the shortened line
        {"[`$$ist$$ist$$ist$g$g$g']", "[]"},
    };
    // The bytes after the line hold an older, longer line, as in the request loop: a stale
    // closing position makes the pass read and rewrite them.
    std::string stale;
    for (int i = 0; i < 100; ++i) stale += "$g`x'";
    for (auto& c : cases) {
        std::strcpy(console, stale.c_str());
        EXPECT_EQ(expand(c.in), c.want) << c.in;
    }

    // Random lines of the characters that make references: expansion ends, fails only with
    // 920, and leaves a terminated line shorter than the buffer.
    const char alphabet[] = "$`'{}\"\\ xgabist";
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int n = 0; n < 3000; ++n) {
        std::string line = "show ";
        for (int k = static_cast<int>(next() % 24); k > 0; --k) line += alphabet[next() % (sizeof alphabet - 1)];
        Result r = run(line.c_str());
        EXPECT_TRUE(r.rc == 0 || r.rc == 920 || r.rc == -1) << line;
        EXPECT_LT(std::strlen(console), static_cast<size_t>(conslen)) << line;
    }
}

// Thousands of unclosed openers on one line stay as they are; references among them expand.
TEST_F(MacroTest, UnclosedOpenersStay)
{
    macresave("g", "x");
    macresave("_x", "ex");
    std::string braces, quotes, mixed;
    for (int i = 0; i < 30000; ++i) braces += "${";
    for (int i = 0; i < 30000; ++i) quotes += "`";
    for (int i = 0; i < 10000; ++i) mixed += "${`{";
    EXPECT_EQ(expand((braces + "`x'$g").c_str()), braces + "exx");
    EXPECT_EQ(expand(("$g" + quotes + "$g").c_str()), "x" + quotes + "x");
    EXPECT_EQ(expand((mixed + "${g}").c_str()), mixed + "x");
    EXPECT_EQ(expand(("${g}" + braces + "${g}").c_str()), "x" + braces + "x");
}

TEST_F(MacroTest, OldStylePass)
{
    vernum = 300;
    macresave("_x", "ex");
    EXPECT_EQ(expand("%_x`y"), "exy");
    macresave("_loop", "%_loop");
    Result r = run("show %_loop");
    EXPECT_EQ(r.rc, 920);
    vernum = 1000;
}

TEST_F(MacroTest, LocalAndGlobal)
{
    struct { const char* line; int rc; const char* key; const char* want; } cases[] = {
        {"local x \"a b\"", 0, "_x", "a b"},
        {"local x \"a\" b", 198, "_x", "a b"},
        {"local x `\"q \"a\"\"'", 0, "_x", "q \"a\""},
        {"local x   spaced  out  ", 0, "_x", "spaced  out"},
        {"local x", 0, "_x", "<undef>"},
        {"local x = 2/3", 0, "_x", ".6666666666666666"},
        {"local x = \"  a\"", 0, "_x", "a"},
        {"local x = 5+1", 0, "_x", "6"},
        {"global _x 1", 198, "x", "<undef>"},
        {"macro define _x 1", 0, "_x", "1"},
        {"global g two words", 0, "g", "two words"},
        {"local a.b 1", 198, "_a.b", "<undef>"},
        {"local", 198, "_", "<undef>"},
        {"local ++i", 111, "_i", "<undef>"},
        {"global ++i", 198, "i", "<undef>"},
    };
    for (auto& c : cases) {
        Result r = run(c.line);
        EXPECT_EQ(r.rc, c.rc) << c.line << "\n" << r.out;
        EXPECT_EQ(val(c.key), c.want) << c.line;
    }
    run("local i 1");
    EXPECT_EQ(run("local ++i").rc, 0);
    EXPECT_EQ(val("_i"), "2");
    EXPECT_EQ(run("local --i").rc, 0);
    EXPECT_EQ(val("_i"), "1");
    EXPECT_EQ(run("c_local y 1").rc, 198);
    typelmac = 3362;
    EXPECT_EQ(run("c_local y up").rc, 0);
    typelmac = 3361;
    EXPECT_EQ(val("_y"), "up");
}

TEST_F(MacroTest, ListDropShift)
{
    run("global g 1");
    run("local x 2");
    run("local abcdefghijklmno 3");
    Result r = run("macro list _x g");
    EXPECT_EQ(r.rc, 0);
    EXPECT_NE(r.out.find("_x"), std::string::npos) << r.out;
    r = run("macro list nosuch");
    EXPECT_EQ(r.rc, 111);
    EXPECT_EQ(r.out, "global macro $nosuch not found\n");
    EXPECT_EQ(run("macro list _all extra").rc, 198);
    EXPECT_EQ(run("macro").rc, 198);
    EXPECT_EQ(run("macro frobnicate").rc, 198);

    // Listing writes the key, then the value at column 17 or on the next line.
    r = run("macro dir");
    EXPECT_EQ(r.rc, 0);

    for (const char* s : {"S_ADO", "S_FN", "S_OS", "S_CONSOLE", "S_level"}) macresave(s, "v");
    EXPECT_EQ(run("macro drop S_*").rc, 0);
    EXPECT_EQ(val("S_FN"), "<undef>");
    EXPECT_EQ(val("S_ADO"), "v");
    EXPECT_EQ(val("S_level"), "v");
    macresave("S_FN", "f");
    EXPECT_EQ(run("macro drop _all").rc, 0);
    EXPECT_EQ(val("S_FN"), "f");
    EXPECT_EQ(val("g"), "<undef>");
    EXPECT_EQ(val("_x"), "<undef>");
    // All names are checked before anything is dropped.
    macresave("keep", "k");
    EXPECT_EQ(run("macro drop keep a.b").rc, 198);
    EXPECT_EQ(val("keep"), "k");
    EXPECT_EQ(run("macro drop").rc, 198);
    macresave("_ab", "1");
    macresave("_ac", "1");
    macresave("_b", "1");
    EXPECT_EQ(run("macro drop _a*").rc, 0);
    EXPECT_EQ(val("_ab") + val("_ac") + val("_b"), "<undef><undef>1");

    run("local 0 zero");
    run("local 1 a");
    run("local 2 b");
    run("local 3 c");
    EXPECT_EQ(run("macro shift 2").rc, 0);
    EXPECT_EQ(val("_1") + val("_2") + val("_3") + val("_0"), "c<undef><undef>zero");
    EXPECT_EQ(run("macro shift -1").rc, 198);
    EXPECT_EQ(run("macro shift 1 x").rc, 198);
}

TEST_F(MacroTest, Gettoken)
{
    struct Case {
        const char* src;
        const char* cmd;
        int rc;
        const char* first;
        const char* rest;
    } cases[] = {
        {"a b c", "gettoken first rest : 0", 0, "a", " b c"},
        {"", "gettoken first rest : 0", 0, "<undef>", "<undef>"},
        {"x,y", "gettoken first rest : 0, parse(\",\")", 0, "x", ",y"},
        {",y", "gettoken first rest : 0, parse(\",\")", 0, ",", "y"},
        {"a b", "gettoken first rest : 0 extra", 101, "<undef>", "<undef>"},
        {"a b", "gettoken first rest 0", 198, "<undef>", "<undef>"},
        {"a b", "gettoken first : 0, nosuch", 198, "<undef>", "<undef>"},
        {"a b", "gettoken (global) first : 0", 0, "<undef>", "<undef>"},
    };
    for (auto& c : cases) {
        macerase("_first");
        macerase("_rest");
        macresave("_0", c.src);
        Result r = run(c.cmd);
        EXPECT_EQ(r.rc, c.rc) << c.cmd << "\n" << r.out;
        EXPECT_EQ(val("_first"), c.first) << c.cmd;
        EXPECT_EQ(val("_rest"), c.rest) << c.cmd;
    }
    EXPECT_EQ(val("first"), "a");

    macresave("_0", "(x (y)) z");
    Result r = run("gettoken t r : 0, match(p)");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(val("_t") + "|" + val("_r") + "|" + val("_p"), "x (y)| z|(");
    macresave("_0", "(x");
    r = run("gettoken t : 0, match(p) qed(q)");
    EXPECT_EQ(r.rc, 132);
    EXPECT_EQ(r.out, "parentheses unbalanced\n");
    EXPECT_EQ(val("_t"), "<undef>");
    EXPECT_EQ(val("_q"), "0");

    macresave("_0", "\"a b\" c");
    r = run("gettoken t : 0, quotes qed(q)");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(val("_t"), "`\"a b\"'");
    EXPECT_EQ(val("_q"), "1");
    r = run("gettoken t : 0, qed(q)");
    EXPECT_EQ(val("_t"), "a b");
    EXPECT_EQ(val("_q"), "0");
}

TEST_F(MacroTest, ArgsAndTemporaryNames)
{
    run("local 1 one");
    run("local 2 two");
    run("local b stale");
    EXPECT_EQ(run("args a b c").rc, 0);
    EXPECT_EQ(val("_a") + val("_b") + val("_c"), "onetwo<undef>");
    EXPECT_EQ(run("args a.b").rc, 198);

    EXPECT_EQ(run("tempvar a b").rc, 0);
    EXPECT_EQ(val("_a"), "__000000");
    EXPECT_EQ(val("_b"), "__000001");
    EXPECT_EQ(run("tempvar").rc, 0);
    EXPECT_EQ(run("tempfile f").rc, 0);
    EXPECT_NE(val("_f"), "<undef>");

    char n[9];
    tmpvctr = 36 * 36 - 1;
    EXPECT_STREQ(mktmpvn(n), "__0000ZZ");
    EXPECT_STREQ(mktmpvn(n), "__000100");
    tmpvctr = 2146483646;
    EXPECT_STREQ(mktmpvn(n), "__ZHYLDQ");   // the last number before the wrap
    EXPECT_EQ(tmpvctr, 0);
    // Names made before the wrap are still seen as made since the older mark.
    EXPECT_TRUE(istmpvn(n, 2146483640));
    mktmpvn(n);   // __000000 after the wrap
    EXPECT_TRUE(istmpvn(n, 2146483640));
    EXPECT_FALSE(istmpvn("__000005", 2146483640));
    EXPECT_FALSE(istmpvn("_x000000", 0));
    tmpvctr = 10;
    EXPECT_TRUE(istmpvn("__000003", 3));
    EXPECT_FALSE(istmpvn("__000002", 3));
    EXPECT_FALSE(istmpvn("__00000A", 3));
}

TEST_F(MacroTest, ProgramEndRemovesTemporaries)
{
    int mark = tmpvctr;
    typelmac = 3362;   // a program level
    run("local in 1");
    run("tempname s m");
    dmsave(val("_s").c_str(), 15, 8, "scalar!", 8);
    dmsave(val("_m").c_str(), 9, 8, "matrix!", 8);
    dmsave("kept", 15, 8, "scalar!", 8);
    dmsave("ret", 3362 + 64, 8, "12345678", 8);
    dmsave("old", 20, 8, "12345678", 8);
    rmtmpdyn(mark, 1);
    tmpvctr = mark;
    EXPECT_EQ(dm_dtyp[3362], nullptr);
    EXPECT_EQ(dmfind0("__000000", 15), nullptr);
    EXPECT_EQ(dmfind0("__000001", 9), nullptr);
    EXPECT_NE(dmfind0("kept", 15), nullptr);
    EXPECT_NE(dmfind0("ret", 20), nullptr);
    EXPECT_EQ(dmfind0("old", 20), nullptr);
    typelmac = 3361;
    // The next program hands out the same names again.
    run("tempvar a");
    EXPECT_EQ(val("_a"), "__000000");
}

TEST_F(MacroTest, ScratchStack)
{
    char* a = allocmacro();
    char* b = allocchar(10);
    ASSERT_TRUE(a && b);
    EXPECT_GT(b, a);
    freechar(a);
    char* c = allocchar(10);
    EXPECT_EQ(c, a);
    freechar(c);
    testing::internal::CaptureStdout();
    EXPECT_EQ(allocchar(100000000), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unexpectedly out of memory\n");
    freechar(nullptr);
}

#include "engine/data/testdata.h"
#include "engine/parse/parse.h"

TEST_F(MacroTest, ProgramEndDropsTemporaryVariables)
{
    // Few names made: regenerated and looked up. Many: every name is tested.
    for (int made : {1, 2, 5}) {
        fresh_dataset();
        nobs = 3;
        ASSERT_EQ(addvar("keep", nx_double), 0);
        ASSERT_EQ(addvar("__000009", nx_double), 0);   // made before the mark
        tmpvctr = 10;
        int mark = tmpvctr;
        char n[9];
        for (int k = 0; k < made; ++k) {
            mktmpvn(n);
            ASSERT_EQ(addvar(n, nx_double), 0);
        }
        for (int j = 1; j <= nobs; ++j) store(1, j, j);
        EXPECT_EQ(rmtmpvn(mark), 0);
        EXPECT_EQ(tmpvctr, mark + made) << made;
        ASSERT_EQ(nvar, 2) << made;
        EXPECT_STREQ(varlist[0], "keep");
        EXPECT_STREQ(varlist[1], "__000009");
        EXPECT_EQ(nexum_data(1, 3), 3);
        EXPECT_EQ(nobs, 3);
    }
}

#include "engine/estimation/estimation.h"

TEST_F(MacroTest, StoredResultForms)
{
    retval_clear();
    retval_set_local("cmd", "summarize");
    EXPECT_EQ(expand("[`r(cmd)'] [`r( cmd )'] [`r(none)'] [`e(b)'] [`r(cmd']"), "[summarize] [summarize] [] [] []");
    // Scalars come as "%18.0g" text without blanks.
    retval_set_scalar("N", 74);
    retval_set_scalar("third", 1.0 / 3);
    retval_set_scalar("neg", -2.5);
    retval_set_scalar("mis", misval);
    EXPECT_EQ(expand("[`r(N)'] [`r(third)'] [`r(neg)'] [`r(mis)'] [`r(cmd)']"), "[74] [.3333333333333333] [-2.5] [.] [summarize]");
    dmsave("_b", 5, 1, "", 1);
    EXPECT_EQ(expand("[`e(b)'] [`e(V)']"), "[matrix] []");
    retval_clear();
}

TEST_F(MacroTest, ClearOptionLookAhead)
{
    struct { const char* line; bool cleared; } cases[] = {
        {"file.dta, clear", true},
        {"file.dta, nolabel clear", true},
        {"file.dta clear", false},
        {"(a, clear) file", false},
        {"file, x(clear)", false},
        {"file, a, clear", false},   // the second comma ends the options
    };
    for (auto& c : cases) {
        fresh_dataset();
        nobs = 2;
        ASSERT_EQ(addvar("v", nx_double), 0);
        macresave("S_FN", "file.dta");
        static char line[64];
        std::strcpy(line, c.line);
        settok(line);
        optionallyclear();
        EXPECT_EQ(nvar == 0, c.cleared) << c.line;
        EXPECT_EQ(macptr("S_FN") == nullptr, c.cleared) << c.line;
        EXPECT_EQ(wheretok(), line) << c.line;
    }
}

TEST_F(MacroTest, WholeNumberTextIsTheFormattedText)
{
    // The direct path for whole numbers must give what the %18.0g format gives.
    std::vector<double> values = {0.0, -0.0, 1, -1, 7, 10, 123456, -98765432, 2147483647.0,
                                  999999999999999.0, -999999999999999.0, 1e15, -1e15, 1e16,
                                  9007199254740992.0, 0.5, -2.5, 1e-300, 123.456, misval,
                                  // every digit place of the low eight and the rest told apart
                                  123456789012345.0, -987654321098765.0, 100000001, 10203040506.0,
                                  98765432109.0, 1000000000099.0};
    for (int k = 0; k <= 16; ++k) {
        double p = 1;
        for (int j = 0; j < k; ++j) p *= 10;
        for (double d : {-1.0, 0.0, 1.0}) values.push_back(p + d), values.push_back(-(p + d));
    }
    for (double v : values) {
        sreforms("%18.0g", v);
        std::string want = outbuf;
        want.erase(0, want.find_first_not_of(' '));
        want.erase(want.find_last_not_of(' ') + 1);
        char got[40];
        macnumtext(v, got, sizeof got);
        EXPECT_EQ(got, want) << v;
    }
}

TEST_F(MacroTest, NumberTextsOfOneShapeEvaluateAsCompiledAfresh)
{
    // Texts of one shape follow each other, so later ones reuse an earlier program; each must
    // give what a fresh compilation gives, including where equal numbers share a literal and
    // where the version changes how a leading minus binds.
    struct { int version; const char* text; } cases[] = {
        {1000, "1+1"}, {1000, "1+2"}, {1000, "2+2"}, {1000, "3+3"}, {1000, "2 + 3*4"},
        {1000, "5 + 6*7"}, {1000, "5 + 5*7"}, {1000, "(1+2)/3"}, {1000, "(4+5)/6"},
        {1000, "-2^2"}, {400, "-2^2"}, {400, "-3^2"}, {1000, "-3^2"}, {1000, "1.5+.25"},
        {1000, "0.1+0.2"}, {1000, "5.-4"}, {1000, "10/4 > 2 & 1 | 0"}, {1000, "2 != 2.0"},
        {1000, "!1"}, {1000, "123456789012345678901234+1"}, {1000, "1234567890123456789012345+1"},
        {1000, "1 2"}, {1000, "3 4"}, {1000, "1.2.3"}, {1000, "1+."}, {1000, "(1+"},
        {1000, "999999999999999+1"}, {1000, "1e3+1"}, {1000, "2^1024"}, {1000, "1/0"},
    };
    for (auto& c : cases) {
        vernum = c.version;
        int wtype = -1;
        double wnum = 0;
        char sbuf[strslot] = "";
        testing::internal::CaptureStdout();
        initialize_compexp_xeq();
        int wrc = nx_evalexp(c.text, &wtype, &wnum, sbuf);
        std::string wout = testing::internal::GetCapturedStdout();
        for (int pass = 0; pass < 2; ++pass) {
            int type = -1;
            double num = 0;
            testing::internal::CaptureStdout();
            int rc = nx_evalexp_reuse(c.text, &type, &num, sbuf);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), wout) << c.text;
            EXPECT_EQ(rc, wrc) << c.text;
            if (rc == 0 && wrc == 0) {
                EXPECT_EQ(type, wtype) << c.text;
                EXPECT_EQ(std::memcmp(&num, &wnum, sizeof num), 0) << c.text << ": " << num << " " << wnum;
            }
        }
    }
    vernum = 1000;
    EXPECT_EQ(run("local s = 1").rc, 0);
    for (int i = 2; i <= 20; ++i) {
        std::string line = "local s = `s' + " + std::to_string(i);
        EXPECT_EQ(run(line.c_str()).rc, 0);
    }
    EXPECT_EQ(val("_s"), "210");
}

TEST_F(MacroTest, RenewedMacroStandsWhereEraseAndSaveWouldPutIt)
{
    auto names = [] {
        std::string all;
        char name[40];
        for (void* p = macnext(nullptr, name); p; p = macnext(p, name)) all += std::string(name) + " ";
        return all;
    };
    macresave("_a", "1");
    macresave("_i", "1");
    macresave("_b", "22");
    EXPECT_EQ(macrenew("_i", "2"), 0);    // same size, not at the head
    EXPECT_EQ(names(), "_i _b _a ");
    EXPECT_EQ(macrenew("_i", "3"), 0);    // same size, at the head
    EXPECT_EQ(macrenew("_b", "10"), 0);
    EXPECT_EQ(macrenew("_a", "100"), 0);  // longer
    EXPECT_EQ(names(), "_a _b _i ");
    EXPECT_EQ(val("_a") + val("_b") + val("_i"), "100103");
    EXPECT_EQ(macrenew("_a", ""), 0);
    EXPECT_EQ(names(), "_b _i ");
    // Re-storing a short value moves it to the head as before, whatever its size.
    EXPECT_EQ(macresave("_i", "4"), 0);
    EXPECT_EQ(names(), "_i _b ");
    EXPECT_EQ(dm_header(macptr("_i"))->capacity, 2u);
}

// A kept line's expansion (lineplan_internal.h) gives what the full pass gives, for every
// value a pass may meet; lines it cannot take go to the full pass.
TEST_F(MacroTest, KeptLineExpandsAsTheFullPass)
{
    macresave("_a", "x");
    macresave("_n", "12");
    macresave("g", "gv");
    macresave("_tick", "`a'");         // a reference inside a value: expanded further
    macresave("_dol", "$g");
    macresave("_bs", "c:\\d");
    macresave("_tail", "a`");          // an opener at the end of a value
    macresave("_head", "$");
    macresave("_q", "it's");
    struct { const char* line; line_plan::kind_t kind; const char* word; } cases[] = {
        {" display 1", line_plan::plain, "display"},
        {" display `\"q\"'", line_plan::plain, "display"},
        {" local s = `n' + `a'", line_plan::simple, "local"},
        {" di `a'`e'`n'$g$gg `q' end", line_plan::simple, "di"},
        {" `a'play 1", line_plan::simple, ""},
        {" dis`a' 1", line_plan::simple, ""},
        {" display$g", line_plan::simple, ""},
        {" display \"`tick'|`dol'|`bs'|`tail'|`head'\"", line_plan::simple, "display"},
        {" display `e'`tick'", line_plan::simple, "display"},
        {" display \"\\`a'\"", line_plan::general, ""},
        {" display `=1+1'", line_plan::general, ""},
        {" display `a++'", line_plan::general, ""},
        {" display ``n''", line_plan::general, ""},
        {" display ${g}", line_plan::general, ""},
        {" display $S_DATE", line_plan::general, ""},
        {" display `'", line_plan::general, ""},
        {" display `abcdefghijabcdefghijabcdefghijabc'", line_plan::general, ""},
        {" display `e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'`e'x", line_plan::general, ""},
    };
    line_plans_clear();
    int rec = 0;   // stands for a program record: only its address is used
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        line_plans_clear();
        size_t n = std::strlen(c.line);
        std::strcpy(console, c.line);
        EXPECT_EQ(line_plan_for(&rec, 2, 0, console, n), nullptr);   // the first run keeps nothing
        const line_plan* p = line_plan_for(&rec, 2, 0, console, n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->kind, c.kind);
        EXPECT_STREQ(p->word, c.word);
        EXPECT_EQ(line_plan_for(&rec, 2, 0, console, n), p);
        std::strcpy(console, c.line);
        int full = macexp();
        std::string want = console;
        if (p->kind == line_plan::general) continue;
        std::strcpy(console, c.line);
        int kept = p->kind == line_plan::plain ? (macexp_plain(), 0) : macexp_refs(*p);
        if (kept == -1) {
            EXPECT_STREQ(console, c.line);
            kept = macexp();
        }
        EXPECT_EQ(kept, full);
        EXPECT_EQ(std::string(console), want);
    }
    // A line of another text in the same place has a plan of its own.
    std::strcpy(console, " display 2");
    EXPECT_EQ(line_plan_for(&rec, 2, 0, console, 10)->text, " display 2");
    // Names longer than the version allows are cut by the full pass.
    vernum = 600;
    std::strcpy(console, " display `abcdefghij'");
    const line_plan* p = line_plan_for(&rec, 2, 1, console, std::strlen(console));
    EXPECT_EQ(p, nullptr);
    p = line_plan_for(&rec, 2, 1, console, std::strlen(console));
    EXPECT_EQ(p->kind, line_plan::general);
    line_plans_clear();
}
