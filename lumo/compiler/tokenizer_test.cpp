// lumo/compiler/tokenizer_test.cpp: the Lumo tokenizer on lines chosen for their boundaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/data/testdata.h"
#include "engine/output/output.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/tokenizer.h"

namespace {

// One token as "kind:text", numbers as "kind=value" ("." for a missing value).
std::string describe()
{
    char buf[200];
    int k = m_tok.m_token;
    if (k == tk_number || k == tk_imaginary) {
        if (m_tok.m_toknum >= misval) std::snprintf(buf, sizeof buf, "%d=.", k);
        else std::snprintf(buf, sizeof buf, "%d=%.17g", k, m_tok.m_toknum);
    } else {
        std::snprintf(buf, sizeof buf, "%d:%s", k, m_tok.pos.m_tokstr);
    }
    return buf;
}

// Every token of line up to the end of the line.
std::vector<std::string> tokens(const std::string& line)
{
    static char buf[1024];
    std::snprintf(buf, sizeof buf, "%s", line.c_str());
    m_token0(buf);
    std::vector<std::string> out;
    while (m_gettok() != tk_eol) out.push_back(describe());
    return out;
}

struct captured {
    std::string text;
    int rc = 0;   // 0, or the return code the compilation was abandoned with
};

template <class F>
captured run(F fn)
{
    captured c;
    testing::internal::CaptureStdout();
    try {
        fn();
    } catch (const cc_error& e) {
        c.rc = e.rc;
    } catch (const lumo_exit& e) {
        c.rc = e.rc;
    }
    spoutflush();
    c.text = testing::internal::GetCapturedStdout();
    return c;
}

class LumoTokenizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fresh_dataset();
        ASSERT_EQ(init_reswords(), 0);
    }
    void TearDown() override { free_reswords(); }
};

using V = std::vector<std::string>;

TEST_F(LumoTokenizerTest, LinesGiveTheirTokens)
{
    const std::string w200(200, 'w');
    struct row {
        std::string line;
        V want;
    } rows[] = {
        {"x.y", {"131:x", "160:.", "131:y"}},
        {"x .y", {"131:x", "130=."}},
        {"x .5", {"131:x", "130=0.5"}},
        {"1.5", {"130=1.5"}},
        {"a1.5", {"131:a1", "160:.", "130=5"}},
        {"x..y", {"131:x", "156:..", "131:y"}},
        {"a[|1|].y", {"131:a", "158:[|", "130=1", "159:|]", "130=."}},
        {"f(x).y[1].z", {"131:f", "40:(", "131:x", "41:)", "160:.", "131:y", "91:[",
                         "130=1", "93:]", "160:.", "131:z"}},
        {".", {"130=."}},
        {"2i", {"155=2"}},
        {"1e+5i", {"155=100000"}},
        {".i", {"130=."}},
        {"1e+5", {"130=100000"}},
        {"1e5", {"130=100000"}},
        {"1E-2", {"130=0.01"}},
        {"1.8x+1", {"130=3"}},
        {"1e(", {"129:1e", "40:("}},
        {":==x", {"141::==", "131:x"}},
        {":=x", {"140::=", "131:x"}},
        {"- -", {"45:-", "45:-"}},
        {"--", {"138:--"}},
        {"a==b", {"131:a", "133:==", "131:b"}},
        {"a&&b||c", {"131:a", "38:&&", "131:b", "124:||", "131:c"}},
        {"a!=b~=c :~= d", {"131:a", "134:!=", "131:b", "134:~=", "131:c", "147::~=", "131:d"}},
        {"p->q", {"131:p", "161:->", "131:q"}},
        {"if IF", {"203:if", "131:IF"}},
        {"eltypedef byte", {"232:eltypedef", "232:byte"}},
        {"x /* a /* b */ c */ y", {"131:x", "131:y"}},
        {"/* a */ /* b */ y", {"131:y"}},
        {"/* a */ */", {"217:*/"}},
        {"a'", {"131:a", "39:'"}},
        {"#", {"35:#"}},
        {"3abc", {"129:3abc"}},
        {"s = \"a b\"", {"131:s", "61:=", "132:\""}},
        // a lone byte above 127 is no kind of its own (0x84 once read as a string)
        {"x \x84 \xd8", {"131:x", "129:\x84", "129:\xd8"}},
        {w200, {"129:" + std::string(130, 'w'), "129:" + std::string(70, 'w')}},
    };
    for (const auto& r : rows) {
        V got;
        auto c = run([&] { got = tokens(r.line); });
        EXPECT_EQ(c.rc, 0) << r.line << ": " << c.text;
        EXPECT_EQ(got, r.want) << r.line;
    }
}

TEST_F(LumoTokenizerTest, QuotedStringContentsGoToABlock)
{
    struct row {
        const char* line;
        const char* contents;
    } rows[] = {
        {"\"a b\"", "a b"},
        {"\"\"", ""},
        {"`\"say \"hi\"\"'", "say \"hi\""},
    };
    for (const auto& r : rows) {
        static char buf[100];
        std::snprintf(buf, sizeof buf, "%s", r.line);
        m_token0(buf);
        ASSERT_EQ(m_gettok(), tk_string) << r.line;
        ASSERT_NE(m_tok.pos.m_tokkey, nullptr);
        EXPECT_STREQ(static_cast<const char*>(m_tok.pos.m_tokkey), r.contents) << r.line;
        EXPECT_EQ(m_gettok(), tk_eol) << r.line;
    }
}

TEST_F(LumoTokenizerTest, ErrorsPrintTheirMessageAndAbandon)
{
    struct row {
        const char* line;
        int expect;      // kind required of the first token; 0 to just read the line
        const char* text;
        int rc;
    } rows[] = {
        {"(", tk_name, "'(' found where name expected\n", 3000},
        {"", tk_name, "nothing found where name expected\n", 3000},
        {"x", 232, "'x' found where 'byte' expected\n", 3000},
        {"x", tk_anything, "'x' found where almost anything else expected\n", 3000},
        {"x", tk_number, "'x' found where number expected\n", 3000},
        {"x", tk_string, "'x' found where quoted string expected\n", 3000},
        {"x", ')', "'x' found where ')' expected\n", 3000},
        {"x", 141, "'x' found where ':==' expected\n", 3000},
        {"2", tk_eol, "'2' found where nothing expected\n", 3000},
        {";", tk_eol, "", 0},
        {"\"abc", 0, "mismatched quotes\n", 3000},
        {"/* \" */", 0, "mismatched quotes\n", 3000},
        {"/* a", 0, "unexpected end of line\n", 3000},
    };
    for (const auto& r : rows) {
        static char buf[100];
        std::snprintf(buf, sizeof buf, "%s", r.line);
        auto c = run([&] {
            m_token0(buf);
            m_gettok();
            if (r.expect) m_tokenis(r.expect);
            else
                while (m_gettok() != tk_eol) {}
        });
        EXPECT_EQ(c.text, r.text) << r.line;
        EXPECT_EQ(c.rc, r.rc) << r.line;
    }
}

TEST_F(LumoTokenizerTest, PeekUngetAndSavedPositions)
{
    static char line[] = "a b c";
    m_token0(line);
    ASSERT_EQ(m_gettok(), tk_name);
    EXPECT_EQ(m_nexttok(), tk_name);
    EXPECT_STREQ(m_tok.pos.m_tokstr, "a");
    m_gettok();
    EXPECT_STREQ(m_tok.pos.m_tokstr, "b");
    // Stepping back after b: the kind is a's meanwhile, and b comes again.
    m_token0unget();
    EXPECT_EQ(m_tok.m_token, tk_name);
    EXPECT_EQ(m_tok.m_lasttoken, tk_eol);
    m_gettok();
    EXPECT_STREQ(m_tok.pos.m_tokstr, "b");

    static char line2[] = "x ( 1";
    m_token0(line2);
    m_gettok();
    EXPECT_EQ(m_nextnexttok(), tk_number);
    EXPECT_EQ(m_nexttok(), '(');
    EXPECT_STREQ(m_tok.pos.m_tokstr, "x");
    token_mark mark;
    gtoksav(mark);
    m_gettok();
    m_gettok();
    EXPECT_EQ(m_tok.m_toknum, 1.0);
    gtokrst(mark);
    EXPECT_STREQ(m_tok.pos.m_tokstr, "x");
    EXPECT_EQ(m_gettok(), '(');
}

TEST_F(LumoTokenizerTest, ReservedWordLookup)
{
    struct row {
        const char* word;
        int code;
    } rows[] = {{"if", 203}, {"IF", 0}, {"eltypedef", 232}, {"orgtypedef", 282},
                {"||", 124}, {":~", 146}, {"->", 161}, {"", 0}, {"iff", 0}};
    for (const auto& r : rows) EXPECT_EQ(m_isresword(r.word), r.code) << r.word;
}

TEST_F(LumoTokenizerTest, NotTokenTreatsSemicolonAsEnd)
{
    static char line[] = ";";
    m_token0(line);
    m_gettok();
    EXPECT_FALSE(m_nottoken(tk_eol));
    static char line2[] = "x";
    m_token0(line2);
    m_gettok();
    EXPECT_TRUE(m_nottoken(tk_eol));
    EXPECT_FALSE(m_nottoken(tk_name));
    EXPECT_TRUE(m_nottoken(tk_number));
}

}  // namespace
