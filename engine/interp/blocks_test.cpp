// engine/interp/blocks_test.cpp: brace counting and brace finding of the block commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/interp/interp.h"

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
