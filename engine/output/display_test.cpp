// engine/output/display_test.cpp: the display engine writing into a buffer, as the
// macro function uses it, and its argument readers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

namespace {

struct Result {
    int rc;
    std::string text;
};

Result run(const char* line)
{
    static std::vector<char> buf(macrolen);
    static char text[4096];
    std::strncpy(text, line, sizeof text - 1);
    settok(text);
    buf[0] = 'x';
    int rc = dispu(buf.data());
    return {rc, buf.data()};
}

}  // namespace

TEST(Display, BufferItems)
{
    struct {
        const char* line;
        const char* want;
    } cs[] = {
        {"4", "4"},
        {"2/3", ".66666667"},
        {"%9.2f 2+2", "     4.00"},
        {"%9.0g 123.456789", " 123.4568"},
        {"%10.0g 1/0", "         ."},
        {"(\"ab\"+\"c\") 1+1", "abc2"},
        {"%-5s (\"a\"+\"b\") \"|\"", "ab   |"},
        {"%9.2f 4", "     4.00"},
        {"%9.0g .b", "       .b"},
        {"%13.0gc 123456789", "  123,456,789"},
        {"%21x 1", "+1.0000000000000X+000"},
        {"%16H 1", "3ff0000000000000"},
        {"%10.0g .6666666666666666", " .66666667"},
        {".6666666666666666", ".66666667"},
        {"= 3", "3"},
        {"-3", "-3"},
        {"_dup(3) \"ab\"", "ababab"},
        {"_dup(2) _dup(3) \"x\"", "xxxxxx"},
        {"_dup(0) \"x\" \"y\"", "y"},
        {"_skip(-2) \"x\"", "x"},
        {"_skip(2) \"x\"", "  x"},
        {"_dup(2) _skip(2) \"x\"", "    x"},
        {"%-6s \"ab\" \"|\"", "ab    |"},
        {"%~6s \"ab\" \"|\"", "  ab  |"},
        {"%~7s \"ab\" \"|\"", "  ab   |"},
        {"%6s \"ab\"", "    ab"},
        {"%6.2f \"ab\"", "ab"},
        {"%2s \"abc\"", "abc"},
        {"_dup(2) %-3s \"a\" \"|\"", "a  a  |"},
        {"%5s 12", "12"},
        {"%9.0g 1 2", "        12"},
        {"\"a\",,\"b\"", "ab"},
        {"\"a\",\"b\"", "a b"},
        {"\"a\",,,\"b\"", "a b"},
        {"_char(65) _char(66)", "AB"},
        {"_dup(3) _char(42)", "***"},
        {"_asis \"ab\" _col(5) \"x\"", "ab  x"},
        {"_asis \"abcdef\" _col(3) \"x\"", "abcdefx"},
        {"\"ab\" _col(5) \"x\"", "ab{col 5}x"},
        {"`\"a \"b\" c\"' \"|\"", "a \"b\" c|"},
        {"`\"a `\"b\"' c\"'", "a `\"b\"' c"},
        {"\"unclosed", "unclosed"},
    };
    for (auto& c : cs) {
        Result r = run(c.line);
        EXPECT_EQ(r.rc, 0) << c.line;
        EXPECT_EQ(r.text, c.want) << c.line;
    }
}

TEST(Display, Errors)
{
    struct {
        const char* line;
        int rc;
    } cs[] = {
        {"_char(0)", 198},   {"_char(256)", 198}, {"_skip(401)", 198}, {"_char", 198},
        {"_dup(-1) \"x\"", 198}, {"_dup", 198}, {"_col", 198},     {"_skip(2", 198},
        {"_skip(a)", 198},   {"_skip(1.5)", 198}, {"%zz 1", 120},   {"%9.2ec 1", 120},
        {"%", 120},
    };
    for (auto& c : cs) EXPECT_EQ(run(c.line).rc, c.rc) << c.line;
    // what was written before the error stays written
    Result r = run("\"ab\" _char(0)");
    EXPECT_EQ(r.text, "ab");
}

// In buffer mode the console-only words are not directives, so they are expressions.
TEST(Display, ConsoleOnlyWordsInBuffer)
{
    const char* words[] = {"as text \"a\"", "in red \"a\"", "_newline", "_continue",
                           "_page", "_quote", "_request(x)"};
    for (auto w : words) EXPECT_NE(run(w).rc, 0) << w;
}

TEST(Display, Getarg)
{
    struct {
        const char* text;
        int rc;
        int value;
    } cs[] = {
        {"(3)", 0, 3},    {"(-7)", 0, -7}, {"(+2)", 0, 2},  {"(400)", 0, 400},
        {"(401)", 198, 0}, {"()", 198, 0},  {"(3", 198, 0},  {"x", 0, 99},
        {"", 0, 99},
    };
    for (auto& c : cs) {
        char t[32];
        std::strcpy(t, c.text);
        settok(t);
        int v = -1;
        int rc = getarg(&v, 99);
        EXPECT_EQ(rc, c.rc) << c.text;
        if (rc == 0) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    char t[] = "x";
    settok(t);
    int v;
    getarg(&v, 1);
    EXPECT_STREQ(gettok(prsestd), "x");  // pushed back
}

TEST(Display, Getfmt)
{
    struct {
        const char* text;
        int mode;
        int want;
    } cs[] = {
        {"9.2f", 13, 1}, {"-20s", 13, 2}, {"~6s", 13, 2}, {"~6s", 3, -1},
        {"td", 13, 1},   {"9.2f", 2, -1}, {"x", 13, -1},  {"", 13, -1},
    };
    for (auto& c : cs) {
        char t[32];
        std::strcpy(t, c.text);
        settok(t);
        char f[49] = "";
        EXPECT_EQ(getfmt(f, c.mode), c.want) << c.text;
        if (c.want > 0) {
            EXPECT_EQ(std::string(f), std::string("%") + c.text);
        }
    }
}

TEST(Display, BufferLimit)
{
    std::vector<char> buf(macrolen);
    buf[0] = '\0';
    outblnk(buf.data(), macrolen + 10);
    EXPECT_LT(std::strlen(buf.data()), static_cast<size_t>(macrolen - 1));
    size_t n = std::strlen(buf.data());
    outstr(buf.data(), "abc");
    EXPECT_EQ(std::strlen(buf.data()), n);  // would reach macrolen: dropped
}
