// engine/interp/lineplan_test.cpp: a loop's NAME = exp lines that take their references' numbers
// (lineplan.cpp) leave every macro, message and return code as expanding the line does, and a
// counter's text raised digit by digit is the text of its number.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/interp/interp.h"
#include "engine/interp/lineplan_internal.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

namespace {

// Types text into the keyboard ring, as the front end does, with Enter at each '\n'.
void type_lines(const std::string& text)
{
    for (char c : text) pk(c == '\n' ? 13u : static_cast<uint32_t>(static_cast<unsigned char>(c)));
}

struct loop_run {
    int rc;
    std::string out;     // what the loop printed
    std::string trace;   // $t: what the body recorded pass by pass
};

// Runs the set-up lines and then the loop, its body typed, on a fresh store.
loop_run run_loop(const std::string& setup, const char* loop, const std::string& body)
{
    nxtest::fresh_store();
    size_t from = 0;
    while (from < setup.size()) {
        size_t nl = setup.find('\n', from);
        if (nl == std::string::npos) nl = setup.size();
        EXPECT_EQ(nxtest::run_line(setup.substr(from, nl - from)), 0) << setup.substr(from, nl - from);
        from = nl + 1;
    }
    type_lines(body + "}\n");
    loop_run r;
    r.rc = nxtest::run_line(loop, &r.out);
    const char* t = macptr("t");
    r.trace = t ? t : "";
    return r;
}

}  // namespace

// Each case runs twice, the assignments taking their numbers and then expanding their lines:
// the passes must leave the same texts, print the same and end with the same code.
TEST(LinePlan, AssignmentsFromNumbersEqualExpandedLines)
{
    alloc_console(nullptr);
    alloc_keyio(nullptr);
    struct { const char* setup; const char* loop; const char* body; bool takes; } cases[] = {
        {"local s = 0", "forvalues i = 1/40 {", "local s = `s' + `i'\nglobal t $t|`s'\n", true},
        // Sums past 10^15 and 2^53 turn to exponent texts, which are expanded.
        {"local s = 999999999999990", "forvalues i = 1/12 {", "local s = `s' + `i'\nglobal t $t|`s'\n", true},
        {"local s = 9007199254740980", "forvalues i = 1/12 {", "local s = `s' + `i'\nglobal t $t|`s'\n", false},
        {"local s = -999999999999999", "forvalues i = 1/3 {", "local s = `s' - `i' * 1000\nglobal t $t|`s'\n", true},
        // Fractions: counters, sums and quotients whose texts keep 16 or 17 digits.
        {"local s = 0", "forvalues i = 0(0.1)2 {", "local s = `s' + `i'\nglobal t $t|`s'|`i'\n", true},
        {"local s = 1", "forvalues i = 1/25 {", "local s = `s' / 3 + `i' / 7\nglobal t $t|`s'\n", true},
        {"local s = 2", "forvalues i = 1/12 {", "local s = `s' * 1.1 - .05\nglobal t $t|`s'\n", true},
        // Missing values: a missing text is expanded; a missing result is stored as such.
        {"local s = .", "forvalues i = 1/4 {", "local s = `s' + `i'\nglobal t $t|`s'\n", false},
        {"local s = 5", "forvalues i = -2/2 {", "local q = `s' / `i'\nlocal s = `s' + `q'\nglobal t $t|`q'|`s'\n", true},
        // Negative zero and texts the user writes between passes.
        {"local n \"-0\"\nlocal s = 3", "forvalues i = 1/6 {",
         "local z = `n' * `i'\nlocal s = `s' + `i'\nif mod(`i', 2) == 0 local s \"007\"\n"
         "if mod(`i', 3) == 0 local s \"2.50\"\nif `i' == 5 local s \" 4\"\nglobal t $t|`z'|`s'\n", true},
        {"local s = 1", "forvalues i = 1/8 {",
         "local s = `s' * 2\nif `i' == 3 local s \"1e3\"\nif `i' == 5 local s \"--2\"\nglobal t $t|`s'\n", true},
        // Texts the user writes of the lengths of the numbers formatted just before (whose
        // texts are noted), differing from them in one digit only, from the fifth pass on: the
        // program kept for the first passes serves them too.
        {"local s = 0", "forvalues i = 1/9 {",
         "local a = `i' * 100000000001\nlocal c 55\nif `i' > 4 local c \"`i'000000001`i'1\"\n"
         "local d = `i' * 101\nlocal e 66\nif `i' > 4 local e \"`i'1`i'\"\n"
         "local s = `s' + `c' + `e'\nglobal t $t|`s'|`a'|`d'\n", true},
        {"local s = 0", "forvalues i = 1/9 {",
         "local a = `i' * 1000001\nlocal c 55\nif `i' > 4 local c \"`i'0000`i'1\"\n"
         "local d = `i' * 10001\nlocal e 66\nif `i' > 4 local e \"`i'00`i'1\"\n"
         "local s = `s' + `e' + `c'\nglobal t $t|`s'|`a'|`d'\n", true},
        // Positional macros moved by macro shift.
        {"local s = 0\nlocal 1 5\nlocal 2 -3\nlocal 3 2.5\nlocal 4 .\nlocal 5 7\nlocal 6 1e3\nlocal 7 -0.25",
         "forvalues i = 1/7 {", "local s = `s' + `1'\nmacro shift\nglobal t $t|`s'\n", true},
        // Nested loops, a leading minus before ^, literals, equal numbers sharing a pool slot.
        {"local s = 0", "forvalues j = -2/2 {",
         "forvalues i = 1/3 {\nlocal s = `s' + `i' * `j'\nlocal p = `i' ^ 2 - `j' ^ 2\n"
         "local m = `j'^2\nglobal t $t|`s',`p',`m'\n}\n", true},
        {"local a = 3", "forvalues i = 1/6 {",
         "local e = `i' == `a'\nlocal m = `i' + `a' * `i'\nlocal f = (`i' >= 3) & (`a' != `i') | !`e'\n"
         "global t $t|`e',`m',`f'\n", true},
        {"", "forvalues i = -3/3 {",
         "local x = 2 - `i'\nlocal y = `i'*2\nlocal z = - `i'\nlocal w = 1 - (`i')\n"
         "local q = (`i' + 1)/(`i' - 1)\nglobal t $t|`x',`y',`z',`w',`q'\n", true},
        // continue and continue, break between the assignments.
        {"local s = 0", "forvalues i = 1/10 {",
         "if `i' == 3 continue\nlocal s = `s' + `i'\nif `s' > 20 continue, break\nglobal t $t|`s'\n", true},
        // Globals, and a foreach element whose text is no counter's.
        {"global g = 0", "forvalues i = 1/10 {", "global g = $g + `i'\nglobal t $t|$g\n", true},
        {"local s = 0", "foreach v of numlist 1/10 2.5 -1 {", "local s = `s' + `v'\nglobal t $t|`s'\n", true},
        // Texts that do not compile fail alike, message and code.
        {"local s = 1", "forvalues i = 1/3 {", "local s = `s' + \nglobal t $t|`s'\n", false},
        {"local s = 1", "forvalues i = -3/3 {", "local s = `s' - -`i'\nglobal t $t|`s'\n", true},
    };
    uint64_t before_all = arith_assignments;
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " / " + c.loop + " / " + c.body);
        arith_enabled = false;
        uint64_t before = arith_assignments;
        loop_run plain = run_loop(c.setup, c.loop, c.body);
        EXPECT_EQ(arith_assignments, before);
        arith_enabled = true;
        loop_run fast = run_loop(c.setup, c.loop, c.body);
        EXPECT_EQ(fast.rc, plain.rc);
        EXPECT_EQ(fast.out, plain.out);
        EXPECT_EQ(fast.trace, plain.trace);
        if (c.takes) {
            EXPECT_FALSE(plain.trace.empty());
            EXPECT_GT(arith_assignments, before);
        }
    }
    EXPECT_GT(arith_assignments - before_all, 200u);
    arith_enabled = true;
}

// A counter counting by one raises its text's last digit; every text is the number's text.
TEST(LinePlan, CounterTextIsTheNumbersText)
{
    alloc_console(nullptr);
    alloc_keyio(nullptr);
    struct { const char* loop; double from, step, to; } cases[] = {
        {"forvalues i = 0/25 {", 0, 1, 25},
        {"forvalues i = -12/12 {", -12, 1, 12},
        {"forvalues i = 95/1005 {", 95, 1, 1005},
        {"forvalues i = 999999999999985/1000000000000003 {", 999999999999985, 1, 1000000000000003},
        {"forvalues i = 7(2)31 {", 7, 2, 31},
        {"forvalues i = 0.5/12 {", 0.5, 1, 12},
        {"forvalues i = 20(-1)-3 {", 20, -1, -3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.loop);
        std::string want;
        char text[64];
        for (double v = c.from; c.step > 0 ? v <= c.to : v >= c.to; v += c.step) {
            macnumtext(v, text, sizeof text);
            want += std::string("|") + text;
        }
        loop_run r = run_loop("", c.loop, "global t $t|`i'\n");
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.trace, want);
    }
}
