#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"

namespace {

// Match result and subexpressions 0..2 ("-" when unset), or the message for a bad pattern.
std::string run(const char* subject, const char* pattern)
{
    testing::internal::CaptureStdout();
    regexp_program* p = nxregcomp(pattern);
    std::string out;
    if (p != nullptr) {
        out = std::to_string(nxregexec(p, subject));
        for (int i = 0; i < 3; i++) {
            out += "|";
            if (p->subexp_start[i] && p->subexp_end[i]) out += std::string(p->subexp_start[i], p->subexp_end[i]);
            else out += "-";
        }
        std::free(p);
    }
    return out + testing::internal::GetCapturedStdout();
}

TEST(Regex, PatternTable)
{
    struct Case {
        const char *subject, *pattern, *expect;
    } cases[] = {
        {"abc", "b", "1|b|-|-"},
        {"abc", "^b", "0|-|-|-"},
        {"abc", "c$", "1|c|-|-"},
        {"aBc", "b", "0|-|-|-"},
        {"2009-05-12", "([0-9]+)-([0-9]+)", "1|2009-05|2009|05"},
        {"abab", "(ab)*", "1|abab|ab|-"},
        {"abc", "x|", "1||-|-"},
        {"xxabcabd", "(ab)(c|d)$", "1|abd|ab|d"},
        {"aaa", "a*a", "1|aaa|-|-"},
        {"ab", "a?b", "1|ab|-|-"},
        {"b", "a?b", "1|b|-|-"},
        {"a]b", "[]]", "1|]|-|-"},
        {"a-b", "[-x]", "1|-|-|-"},
        {"abc", "[^ab]", "1|c|-|-"},
        {"", "[^a]", "0|-|-|-"},
        {"a.c", "\\.", "1|.|-|-"},
        {"dd", "\\d+", "1|dd|-|-"},
        {"abcd", "bc+d", "1|bcd|-|-"},
        {"xyz", "x.z", "1|xyz|-|-"},
        {"hello world", "o w", "1|o w|-|-"},
        {"abc", "", "1||-|-"},
        {"", "^$", "1||-|-"},
        {"foo.txt", "^(.*)\\.(.*)$", "1|foo.txt|foo|txt"},
        {"abc", "a**", "regexp: nested *?+\n"},
        {"abc", "*a", "regexp: ?+* follows nothing\n"},
        {"abc", "[c-a]", "regexp: invalid [] range\n"},
        {"abc", "[ab", "regexp: unmatched []\n"},
        {"abc", "(ab", "regexp: unterminated ()\n"},
        {"abc", "ab)", "regexp: unmatched ()\n"},
        {"abc", "a\\", "regexp: trailing \\\n"},
        {"abc", "(a?)*", "regexp: *+ operand could be empty\n"},
        {"abc", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "regexp: too many ()\n"},
        {"abcdefghi", "(a)(b)(c)(d)(e)(f)(g)(h)(i)", "1|abcdefghi|a|b"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.subject, c.pattern), c.expect) << c.subject << " ~ " << c.pattern;
}

TEST(Regex, TooBigAndNullArguments)
{
    testing::internal::CaptureStdout();
    std::string huge;
    for (int i = 0; i < 3000; i++) huge += "[ab]c*";
    EXPECT_EQ(nxregcomp(huge.c_str()), nullptr);
    EXPECT_EQ(nxregexec(nullptr, "x"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "regexp: regexp too big\nregexp: NULL argument to nxregexec\n");
}

TEST(Regex, ExponentialPatternStopsOnBreak)
{
    // (a*)*-style blowups are rejected at compile time; this one backtracks exponentially.
    regexp_program* p = nxregcomp("^(a|aa)+$");
    ASSERT_NE(p, nullptr);
    std::string s(60, 'a');
    s += "b";
    stopflag = 1;
    EXPECT_EQ(nxregexec(p, s.c_str()), 0);
    stopflag = 0;
    std::free(p);
}

TEST(Regex, Glue)
{
    char buf[strslot];
    testing::internal::CaptureStdout();
    std::strcpy(buf, "abcabc");
    dregexr(buf, "b", "X");
    EXPECT_STREQ(buf, "aXcabc");
    dregexs(buf, 1);  // no regexm since the replace
    EXPECT_STREQ(buf, "");
    std::strcpy(buf, "abc");
    dregexr(buf, "x*", "-");
    EXPECT_STREQ(buf, "-abc");
    std::strcpy(buf, "abc");
    dregexr(buf, "z", "X");
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(dregexm("2009-05-12", "([0-9]+)-([0-9]+)"), 1);
    dregexs(buf, 2.7);
    EXPECT_STREQ(buf, "05");
    EXPECT_EQ(dregexfcn(nullptr, nullptr, nullptr, -101), 3);
    EXPECT_EQ(dregexfcn(nullptr, nullptr, nullptr, -110), 7);
    dregexs(buf, 3);
    EXPECT_STREQ(buf, "");
    // The result is cut to the buffer; a match too far in leaves the text alone.
    std::string s(240, 'a');
    s += "b";
    std::strcpy(buf, s.c_str());
    dregexr(buf, "b", std::string(10, 'Z').c_str());
    EXPECT_EQ(std::strlen(buf), 245u);
    s = std::string(244, 'a') + "b";
    std::strcpy(buf, s.c_str());
    dregexr(buf, "b", "Z");
    EXPECT_EQ(std::string(buf), s);
    EXPECT_EQ(dregexm("abc", "[c-a]"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "a regular expression match function must be executed prior to retrieving a sube\n> xpression\n"
              "regexm required\n"
              "invalid number, outside of allowed range\n"
              "regexp: invalid [] range\n");
}

}  // namespace
