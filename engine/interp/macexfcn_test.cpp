#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

namespace {

struct Out {
    int rc;
    std::string value;
};

// Runs one extended macro function on the text after the colon.
Out fn(const std::string& text)
{
    static char line[4096];
    static char buf[macrolen];
    std::strcpy(line, text.c_str());
    settok(line);
    testing::internal::CaptureStdout();
    int rc = macexfcn(buf);
    testing::internal::GetCapturedStdout();
    return {rc, buf};
}

struct ExtFcn : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        typelmac = 3361;
        vernum = 1000;
        fresh_dataset();
        ASSERT_EQ(addvar("sex", nx_byte), 0);
        std::strcpy(lbllist[0], "sexlbl");
        vlentry e[] = {{1, "Male"}, {2, "Female  "}, {nxmissing(1), "refused"}};
        ASSERT_NE(vlbuild("sexlbl", nullptr, e, 3), nullptr);
    }
};

TEST_F(ExtFcn, LabelTexts)
{
    struct { const char* text; int rc; const char* want; } cases[] = {
        {"label sexlbl 1", 0, "Male"},
        {"label sexlbl 2", 0, "Female"},          // trailing blanks removed
        {"label sexlbl 2 2", 0, "Fe"},            // cut to the length
        {"label sexlbl 3", 0, "3"},               // no text: the value as typed
        {"label sexlbl 3.0", 0, "3.0"},
        {"label sexlbl 3, strict", 0, ""},
        {"label sexlbl 3, s", 0, ""},
        {"label sexlbl .a", 0, "refused"},        // extended missing values carry labels
        {"label sexlbl .", 0, "."},               // the system missing value never does
        {"label (sex) 1", 0, "Male"},             // through the variable's label
        {"label (se) 2 4", 0, "Fema"},
        {"label nolbl 1", 0, "1"},                // no such label: the value
        {"label sexlbl maxlength", 0, "8"},
        {"label nolbl maxlength", 0, "0"},
        {"label sexlbl maxlength x", 101, ""},
        {"label sexlbl x", 198, ""},
        {"label sexlbl 1 -1", 198, ""},
        {"label sexlbl 1, bogus", 198, ""},
        {"label (sex 1", 198, ""},
        {"label (nosuch) 1", 111, ""},
        {"label 1bad 1", 198, ""},
    };
    for (auto& c : cases) {
        Out o = fn(c.text);
        EXPECT_EQ(o.rc, c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_EQ(o.value, c.want) << c.text;
        }
    }
}

TEST_F(ExtFcn, FunctionWords)
{
    struct { const char* text; int rc; const char* want; } cases[] = {
        {"t sex", 0, "byte"},
        {"ty sex", 0, "byte"},
        {"f sex", 0, "%8.0g"},
        {"val label sex", 0, "sexlbl"},
        {"va label sex", 101, ""},
        {"var l sex", 0, ""},
        {"dirsep", 0, "/"},
        {"dirsep x", 198, ""},
        {"Type sex", 101, ""},                    // words are case-sensitive
        {"di 1+1", 0, "2"},
        {"data label", 0, ""},
        {"data lab x", 198, ""},
    };
    for (auto& c : cases) {
        Out o = fn(c.text);
        EXPECT_EQ(o.rc, c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_EQ(o.value, c.want) << c.text;
        }
    }
}

// A row refused by its version gate ends the search: the word is not allowed.
TEST_F(ExtFcn, VersionGatedWord)
{
    struct { int version; const char* text; int rc; const char* want; } cases[] = {
        {1000, "log", 101, ""},
        {700, "log on", 101, ""},
        {600, "log on", 0, "off"},
        {600, "log", 0, ""},
        {600, "lo", 101, ""},
    };
    for (auto& c : cases) {
        vernum = c.version;
        Out o = fn(c.text);
        EXPECT_EQ(o.rc, c.rc) << c.version << " " << c.text;
        EXPECT_EQ(o.value, c.want) << c.version << " " << c.text;
    }
    vernum = 1000;
}

TEST_F(ExtFcn, ListSortKeepsTheExchangeOrderOfDifferentlyQuotedEquals)
{
    // Equal texts with different quoting: the order the exchange sort leaves them in.
    macsave("_t", "b \"a\" `\"c\"' a \"b\" a");
    Out o = fn("list sort t");
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.value, "\"a\" a a \"b\" b `\"c\"'");
}

TEST_F(ExtFcn, ListOperationsScaleToLongLists)
{
    // 20,000 elements: the set operations must not scan the list once per element.
    std::string a, b;
    for (int i = 0; i < 20000; ++i) {
        a += "e" + std::to_string(i) + " ";
        b += "e" + std::to_string(19999 - i) + " ";
    }
    macsave("_a", a.c_str());
    macsave("_b", b.c_str());
    EXPECT_EQ(fn("list a === b").value, "1");
    EXPECT_EQ(fn("list a in b").value, "1");
    EXPECT_EQ(fn("list a - b").value, "");
    EXPECT_EQ(fn("list sizeof a").value, "20000");
    EXPECT_EQ(fn("list uniq a").value.size(), a.size() - 1);
}

}  // namespace

namespace {

TEST_F(ExtFcn, ConstraintsByNumberAndDirectory)
{
    ASSERT_NE(dmsave("1", 13, 6, "x = 1", 6), nullptr);
    ASSERT_NE(dmsave("3", 13, 8, "[y]z = 0", 9), nullptr);
    EXPECT_EQ(fn("constraint 3").value, "[y]z = 0");
    EXPECT_EQ(fn("constraint 2").value, "");
    std::string dir = fn("constraint dir").value;
    EXPECT_TRUE(dir == "1 3" || dir == "3 1") << dir;
    EXPECT_EQ(fn("constraint -1").rc, 198);
    EXPECT_EQ(fn("constraint dir 1").rc, 198);
}

}  // namespace
