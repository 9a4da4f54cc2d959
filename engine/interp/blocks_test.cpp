// engine/interp/blocks_test.cpp: brace counting and brace finding of the block commands, and
// loops typed at the console.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

char* findobrace(char* text, int report);
int endsinbrace(const char* text);

TEST(Blocks, BraceCountSkipsQuotedText)
{
    struct { const char* line; int want; } cases[] = {
        {"foreach x in a b {", 1},
        {"}", -1},
        {"display \"{\"", 0},                   // inside a simple string
        {"display `\"a \"{\" b\"'", 0},         // inside compound quotes, nested
        {"if 1 { display 1 }", 0},
        {"{ {", 2},
        {"display \"unclosed {", 0},            // an open string hides the rest
    };
    for (auto& c : cases) EXPECT_EQ(bracecount(c.line), c.want) << c.line;
}

TEST(Blocks, FindOpeningBraceOutsideQuotesAndParentheses)
{
    struct { const char* line; int at; } cases[] = {
        {"if x == 1 {", 10},
        {"if \"{\" == \"a\" {", 14},
        {"if f(\"{\") {", 10},
        {"if x[1] {", 8},
        {"if `\"{\"' == \"\" {", 15},
        {"display 1", -1},
    };
    for (auto& c : cases) {
        std::string s = c.line;
        char* p = findobrace(s.data(), 0);
        EXPECT_EQ(p ? static_cast<int>(p - s.data()) : -1, c.at) << c.line;
    }
    EXPECT_TRUE(endsinbrace("while 1 {  "));
    EXPECT_FALSE(endsinbrace("if 1 { display 1 }"));
    EXPECT_FALSE(endsinbrace("   "));
}

namespace {

// Types text into the keyboard ring, as the front end does, with Enter at each '\n'.
void type_lines(const std::string& text)
{
    for (char c : text) pk(c == '\n' ? 13u : static_cast<uint32_t>(static_cast<unsigned char>(c)));
}

}  // namespace

// A loop typed at the console behind capture, noisily or quietly: the prefix covers the whole
// loop. A failed set-up runs no body line, an error ends the loop with its code (in _rc under
// capture), and the line after the closing brace runs as usual. Passes leave their trace in $t.
TEST(Blocks, PrefixCoversTypedLoop)
{
    alloc_console(nullptr);
    alloc_keyio(nullptr);
    struct { const char* loop; const char* rest; const char* trace; int rc; } cases[] = {
        {"forvalues i = 1(0)3 {", "global t $t b`i'\n}\n", "", 198},
        {"foreach x of varlist nosuch {", "global t $t b`x'\n}\n", "", 111},
        {"while nosuch > 0 {", "global t $t b\n}\n", "", 111},
        {"forvalues i = 1/3 {", "global t $t `i'\nif `i' == 1 error 459\n}\n", "1", 459},
        {"forvalues i = 1/3 {", "global t $t `i'\nif `i' == 2 error 459\n}\n", "1 2", 459},
        {"foreach x in a b c {", "global t $t `x'\nif \"`x'\" == \"c\" error 7\n}\n", "a b c", 7},
        {"while $n < 3 {", "global n = $n + 1\nglobal t $t $n\nif $n == 2 error 9\n}\n", "1 2", 9},
        {"forvalues i = 1/2 {",
         "foreach x in a b {\nglobal t $t `i'`x'\nif \"`i'`x'\" == \"2a\" error 3\n}\n}\n", "1a 1b 2a", 3},
        {"forvalues i = 1/4 {", "if `i' == 2 continue\nglobal t $t `i'\n}\n", "1 3 4", 0},
        {"forvalues i = 1/4 {", "if `i' == 3 continue, break\nglobal t $t `i'\n}\n", "1 2", 0},
    };
    for (const char* prefix : {"capture", "capture noisily", "quietly", "noisily", "cap qui"}) {
        bool captured = prefix[0] == 'c';
        for (auto& c : cases) {
            std::string what = std::string(prefix) + " " + c.loop;
            nxtest::run_line("global t");
            nxtest::run_line("global n 0");
            nxtest::run_line("capture error 42");   // _rc starts away from every case's code
            type_lines(c.rest);
            int rc = nxtest::run_line(what);
            EXPECT_EQ(rc, captured ? 0 : c.rc) << what;
            EXPECT_EQ(nxtest::output_of("display \"[$t]\""), std::string("[") + c.trace + "]\n") << what;
            if (captured) { EXPECT_EQ(nxtest::output_of("display _rc"), std::to_string(c.rc) + "\n") << what; }
            EXPECT_EQ(nxtest::run_line("global after"), 0) << what;
        }
    }
}
