// Characteristics: storing, order, quoting, the char macro function, rename and removal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"

namespace {

int run(const std::string& line)
{
    static char buf[80000];
    std::strcpy(buf, line.c_str());
    settok(buf);
    setcmd();
    return selreq();
}

std::string text(const char* owner, const char* name)
{
    const char* t = nxcharptr(owner, name);
    return t ? t : "<none>";
}

std::string fcn(const char* spec)
{
    static char line[200];
    std::strcpy(line, spec);
    settok(line);
    static char buf[macrolen];
    int rc = charfcn(buf);
    return rc ? "r" + std::to_string(rc) : std::string(buf);
}

class Chars : public ::testing::Test {
protected:
    void SetUp() override
    {
        fresh_dataset();
        drop_all(1);
        ASSERT_EQ(addvar("alpha", nx_byte), 0);
        ASSERT_EQ(addvar("beta", nx_byte), 0);
        ASSERT_EQ(addvar("averyverylongname", nx_byte), 0);
        i_nvar = nvar;
    }
};

TEST_F(Chars, DefineQuoteAndRemove)
{
    struct {
        const char* line;
        int rc;
        const char* want;   // text of alpha[note] afterwards
    } cases[] = {
        {"char alpha[note] plain text ", 0, "plain text"},
        {"char al[note]   \"quoted \"inner\" text\"", 0, "quoted \"inner\" text"},
        {"char define alpha[note] `\"compound \"q\"\"'", 0, "compound \"q\""},
        {"char alpha[note] \"", 198, "compound \"q\""},
        {"char alpha[note] `\"open", 198, "compound \"q\""},
        {"char alpha[note] \"\"", 0, "<none>"},
        {"char alpha[note] x", 0, "x"},
        {"char alpha[note]", 0, "<none>"},
        {"char alpha[1bad] x", 198, "<none>"},
        {"char nosuch[note] x", 111, "<none>"},
        {"char alpha note x", 198, "<none>"},
        {"char frobnicate", 198, "<none>"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(run(c.line), c.rc) << c.line;
        EXPECT_EQ(text("alpha", "note"), c.want) << c.line;
    }
}

TEST_F(Chars, LongTextIsCut)
{
    std::string t(70000, 'z');
    ASSERT_EQ(charsave("_dta", "big", t.c_str()), 0);
    EXPECT_EQ(text("_dta", "big").size(), 67783u);
    int len = 0;
    EXPECT_NE(charfind("_dta", "big", &len), nullptr);
    EXPECT_EQ(len, 67784);
    char shortbuf[5];
    charloadshort("_dta", "big", shortbuf, sizeof shortbuf);
    EXPECT_STREQ(shortbuf, "zzzz");
}

TEST_F(Chars, NewestFirstAndMacroFunction)
{
    EXPECT_EQ(fcn("beta[]"), "");
    charsave("beta", "a", "1");
    charsave("beta", "b", "2");
    charsave("beta", "a", "3");   // redefinition moves a to the front
    EXPECT_EQ(fcn("beta[]"), "a b");
    EXPECT_EQ(fcn("be[a]"), "3");
    EXPECT_EQ(fcn("beta[zz]"), "");
    EXPECT_EQ(fcn("_dta[]"), "");
    EXPECT_EQ(fcn("nosuch[]"), "r111");
    EXPECT_EQ(fcn("beta"), "r198");

    int n = 0;
    char ob[33], nb[33];
    for (const char* t = charnextptr(nullptr, nullptr, ob, nb); t; t = charnextptr(t, nullptr, ob, nb)) ++n;
    EXPECT_EQ(n, 2);
}

TEST_F(Chars, RenameMovesAndRefusesClashes)
{
    charsave("alpha", "tag", "from alpha");
    charsave("alpha", "other", "o");
    charsave("beta", "tag", "beta's own");
    EXPECT_EQ(run("char rename alpha beta"), 110);
    EXPECT_EQ(text("alpha", "tag"), "from alpha");
    EXPECT_EQ(text("beta", "tag"), "beta's own");
    EXPECT_EQ(run("char ren alpha beta, replace"), 0);
    EXPECT_EQ(text("alpha", "tag"), "<none>");
    EXPECT_EQ(text("beta", "tag"), "from alpha");
    EXPECT_EQ(text("beta", "other"), "o");
    EXPECT_EQ(run("char rename beta beta"), 0);
    EXPECT_EQ(run("char rename beta"), 102);
    EXPECT_EQ(run("char rename alpha beta averyverylongname"), 103);
    EXPECT_EQ(run("char rename alpha beta, rep"), 198);
}

TEST_F(Chars, RemoveByOwner)
{
    charsave("alpha", "a", "1");
    charsave("alpha", "b", "2");
    charsave("beta", "a", "3");
    putvarlab(1, "a label");
    charrm("alpha");
    EXPECT_EQ(text("alpha", "a"), "<none>");
    EXPECT_EQ(text("alpha", "b"), "<none>");
    EXPECT_EQ(ptrvarlab("alpha"), nullptr);
    EXPECT_EQ(text("beta", "a"), "3");
    charrm(nullptr);
    EXPECT_EQ(text("beta", "a"), "<none>");
}

}  // namespace
