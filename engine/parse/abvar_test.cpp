// Abbreviated variable names for output.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/textcols.h"
#include "engine/data/testdata.h"
#include "engine/parse/parse.h"

namespace {

void vars(std::initializer_list<const char*> names)
{
    fresh_dataset();
    for (const char* n : names) ASSERT_EQ(addvar(n, nx_float), 0) << n;
}

// Every abbreviation is exactly the width and, read back as a ~ pattern, finds its variable.
void roundtrip(const char* name, int width)
{
    std::string a = abvar(name, width);
    int W = width < 5 ? 5 : width > 32 ? 32 : width;
    if (static_cast<int>(std::string(name).size()) <= W) {
        EXPECT_EQ(a, name);
        return;
    }
    EXPECT_EQ(static_cast<int>(a.size()), W) << a;
    if (a.find("..") == std::string::npos && a.find('~') == a.rfind('~')) { EXPECT_EQ(genfindvar(a.c_str()), sysfindvar(name)) << a; }
}

TEST(Abvar, Forms)
{
    vars({"income1990", "income1991", "population", "short"});
    EXPECT_STREQ(abvar("income1990", 8), "inc~1990");
    EXPECT_STREQ(abvar("income1991", 8), "inc~1991");
    EXPECT_STREQ(abvar("short", 3), "short");        // width below 5 counts as 5
    EXPECT_STREQ(abvar("population", 10), "population");
    EXPECT_STREQ(abvar("population", 8), "popula~n");
    for (const char* n : {"income1990", "income1991", "population"})
        for (int w = 5; w <= 12; ++w) roundtrip(n, w);
}

TEST(Abvar, FallbackForms)
{
    // Every prefix-tail form of "abcdefgh" at width 5 is shared: the later forms decide.
    vars({"abcdefgh", "abcdXfgh", "abXdefgh", "aXcdefgh", "abcXefgh", "abcdeXgh", "abcdefXh"});
    std::string a = abvar("abcdefgh", 5);
    EXPECT_EQ(a.size(), 5u);
    EXPECT_TRUE(a == "abcd~" || a == "~efgh" || a == "abc.." || a.find('~') != std::string::npos) << a;
    vars({"abcdefgh", "abcdefgX", "Xbcdefgh", "abcdXfgh", "abXdefgh", "aXcdefgh", "abcXefgh", "abcdeXgh", "abcdefXh"});
    EXPECT_STREQ(abvar("abcdefgh", 5), "abc..");
}

// Names with UTF-8 letters are cut between characters, to the width in columns.
TEST(Abvar, Utf8NamesByColumns)
{
    vars({"Z\u00fcrichbev\u00f6lkerung", "x\u65e5\u672c\u65e5\u672c\u65e5\u672c", "Z\u00fcrichfl\u00e4che"});
    struct {
        const char* name;
        int width;
        const char* want;
    } cases[] = {
        {"Z\u00fcrichbev\u00f6lkerung", 8, "Z\u00fcrich~g"},
        {"Z\u00fcrichfl\u00e4che", 8, "Z\u00fcrich~e"},
        {"x\u65e5\u672c\u65e5\u672c\u65e5\u672c", 8, "x\u65e5\u672c~"},   // no wide character fits in the one column left
    };
    for (const auto& c : cases) {
        std::string a = abvar(c.name, c.width);
        EXPECT_EQ(a, c.want) << c.name;
        EXPECT_LE(text_columns(a), c.width) << a;
        EXPECT_EQ(genfindvar(a.c_str()), sysfindvar(c.name)) << a;
    }
}

// Pairs where one name is a whole beginning of the other, or all of it but its last letter:
// every width gives a form within the width that, read back, names its own variable.
TEST(Abvar, NameThatBeginsAnother)
{
    const std::string n32(32, 'q'), n31(31, 'q');
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"age_group", "age_group_group"},
        {"education", "education_education"},
        {"year_of_birth", "year_of_birth_birth"},
        {"abcdefgh", "abcdefghh"},
        {"x", "xx"},
        {"a", "a_long_name_that_ends_in_a"},
        {n31, n32},
        {n32, n32.substr(0, 16)},
        {"Z\u00fcrichbev\u00f6lkerung", "Z\u00fcrichbev\u00f6lkerung_Z\u00fcrichg"},
        {"x\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4", "x\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc\u00e4"},
        {"x\u65e5\u672c\u65e5\u672c\u65e5\u672c", "x\u65e5\u672c\u65e5\u672c\u65e5\u672c\u65e5\u672c"},
    };
    for (const auto& [a, b] : pairs) {
        vars({a.c_str(), b.c_str()});
        for (const std::string& name : {a, b})
            for (int w = 1; w <= 33; ++w) {
                std::string got = abvar(name.c_str(), w);
                const int W = w < 5 ? 5 : w > 32 ? 32 : w;
                EXPECT_LE(text_columns(got), W) << name << " " << w;
                EXPECT_FALSE(got.empty()) << name << " " << w;
                if (got.find('~') != std::string::npos && got.find('~') == got.rfind('~')) {
                    EXPECT_EQ(genfindvar(got.c_str()), sysfindvar(name.c_str())) << name << " " << w << " " << got;
                }
            }
    }
}

TEST(Abvar, TimeSeriesNames)
{
    vars({"gnp", "consumption"});
    EXPECT_STREQ(tsabvar("D2L.gnp", 20), "LD2.gnp");
    EXPECT_STREQ(tsabvar("gnp", 20), "gnp");
    EXPECT_STREQ(tsabvar(".gnp", 20), "gnp");
    EXPECT_STREQ(tsabvar("i2.gnp", 20), "i2.gnp");  // does not normalise: left alone
    EXPECT_STREQ(tsabvar("L.consumption", 8), "L.cons~n");
}

}  // namespace
