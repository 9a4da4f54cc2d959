// Names and reserved words, numbers in command text, text utilities.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/parse/parse.h"

namespace {

TEST(Names, Chkname)
{
    struct { const char* text; int rc; } cases[] = {
        {"abcdefghijabcdefghijabcdefghijab", 0}, {"abcdefghijabcdefghijabcdefghijabc", 198},
        {"_x", 0}, {"x1", 0}, {"X", 0}, {"1x", 198}, {"x-y", 198}, {"a.b", 198}, {"a$b", 198},
        {"", 198}, {"a b", 0}, {"a`b", 0}, {"~x", 198},
    };
    for (auto& c : cases) EXPECT_EQ(chkname(c.text, 0), c.rc) << c.text;
    EXPECT_EQ(chksinglename("a b", 0), 198);
    EXPECT_EQ(chksinglename("ab", 0), 0);
}

TEST(Names, LocalMacroNames)
{
    char buf[40];
    EXPECT_EQ(chklmname(buf, "1"), 0);
    EXPECT_STREQ(buf, "_1");
    EXPECT_EQ(chklmname(buf, "abcdefghijabcdefghijabcdefghijab"), 198);  // 32: too long
    EXPECT_EQ(chklmname(buf, "abcdefghijabcdefghijabcdefghija"), 0);
    EXPECT_EQ(chklmname(nullptr, ""), 198);
    EXPECT_EQ(chklmname(nullptr, "a-b"), 198);
}

TEST(Names, ReservedWords)
{
    EXPECT_EQ(chkreserved("byte"), 198);
    EXPECT_EQ(chkreserved("_n"), 198);
    EXPECT_EQ(chkreserved("_N"), 198);
    EXPECT_EQ(chkreserved("Byte"), 0);
    EXPECT_EQ(chkreserved("_n2"), 0);
    EXPECT_EQ(chkreserved("using"), 0);
    EXPECT_EQ(chkreskeywrds("using"), 198);
    EXPECT_EQ(chkreskeywrds("if"), 198);
    EXPECT_EQ(cls_chkname(0, "new", 0), 0);
    EXPECT_EQ(cls_chkname(1, "new", 0), 198);
    EXPECT_EQ(cls_chkname(0, "ref_n", 0), 198);
    EXPECT_TRUE(iskey(""));
    EXPECT_TRUE(iskey(","));
    EXPECT_FALSE(iskey("x"));
    char out[40];
    const char* ref = "abc[eq]";
    EXPECT_EQ(getvname(ref, ref + 7, out), ref + 3);
    EXPECT_STREQ(out, "abc");
    const char* bad = "ab]c";
    EXPECT_EQ(getvname(bad, bad + 4, out), nullptr);
}

TEST(Numbers, Recognisers)
{
    struct { const char* text; int rc; } ints[] = {
        {" 12", 0}, {"+7", 0}, {"12a", 1}, {"a", 2}, {"-", 2}, {"12 ", 1},
    };
    for (auto& c : ints) EXPECT_EQ(chkifint(c.text), c.rc) << c.text;
    struct { const char* text; int rc; } dbls[] = {
        {"1.", 0}, {".5", 0}, {"-1e5", 0}, {"2.5D-3", 0}, {".", 2}, {"e5", 2}, {"1e", 1},
        {"1e+", 1}, {"1 ", 1},
    };
    for (auto& c : dbls) EXPECT_EQ(chkifdbl(c.text, nullptr), c.rc) << c.text;
    const char* d = nullptr;
    const char* t = "2.5D-3";
    chkifdbl(t, &d);
    EXPECT_EQ(d, t + 3);
}

TEST(Numbers, Conversions)
{
    struct { const char* text; int rc; double v; } cases[] = {
        {"1.0X+3ff", 0, misval}, {"1.8X+0", 0, 1.5}, {"-1.0X+1", 0, -2}, {"0.0X-3ff", 0, 0},
        {"1.001X+3ff", 0, nxmissing(1)}, {"1.01aX+3ff", 0, misval_z}, {"1.0x+3FF", 0, misval},
        {"1.0X+400", 1, 0}, {"1.0X3ff", 1, 0}, {"1.00000000000000X+0", 1, 0},
        {"1.0000000000000X+0", 0, 1}, {"2.5d-3", 0, 2.5e-3}, {"1e3", 0, 1000},
        {".", 0, misval}, {".a", 0, nxmissing(1)}, {".z", 0, misval_z}, {".A", 1, 0},
        {".aa", 1, 0}, {" .", 1, 0}, {"abc", 1, 0},
    };
    for (auto& c : cases) {
        double v = -99;
        EXPECT_EQ(cnvstoz(c.text, &v, 1), c.rc) << c.text;
        if (c.rc == 0) { EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(c.v)) << c.text; }
        else EXPECT_EQ(v, -99) << c.text;
    }
    double v;
    EXPECT_EQ(cnvstoz(".", &v, 0), 1);
    double nz;
    ASSERT_EQ(cnvstoz("-0.0X-3ff", &nz, 0), 0);
    EXPECT_TRUE(std::signbit(nz));
    int n = 0;
    EXPECT_EQ(cnvstoint4("1e3", &n), 0);
    EXPECT_EQ(n, 1000);
    EXPECT_EQ(cnvstoint4("3000000000", &n), 2);
    EXPECT_EQ(cnvstoint4(".", &n), 1);
    EXPECT_EQ(cnvstoint4("2.7", &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ztol(&n, -3e9), 1);
    EXPECT_EQ(n, -2147483647 - 1);
    EXPECT_EQ(ztol(&n, misval), 1);
    EXPECT_EQ(n, 2147483647);
    EXPECT_EQ(ztol(&n, -2.9), 0);
    EXPECT_EQ(n, -2);
}

TEST(Numbers, ConfidenceLevels)
{
    struct { const char* text; int rc; double v; } cases[] = {
        {"95", 0, 95}, {"095", 0, 95}, {"+95", 0, 95}, {"95.", 0, 95}, {"95.5", 0, 95 + 5 / 10.0},
        {"99.99", 0, 99 + 9 / 10.0 + 9 / 100.0}, {" 90 ", 0, 90}, {"9.5", 198, 0}, {"100", 198, 0}, {"95.123", 198, 0},
        {"abc", 198, 0},
    };
    for (auto& c : cases) {
        double v = 0;
        EXPECT_EQ(chkcilevel(&v, c.text, 0), c.rc) << c.text;
        if (c.rc == 0) { EXPECT_EQ(v, c.v) << c.text; }
    }
    char buf[40];
    EXPECT_STREQ(cistrofz(buf, 95), "95");
    EXPECT_STREQ(cistrofz(buf, 95.5), "95.5");
    EXPECT_STREQ(cistrofz(buf, 95.05), "95.05");
    EXPECT_STREQ(cistrofz(buf, 99.9), "99.9");
}

TEST(TextUtil, Blanks)
{
    char s[] = "   ";
    EXPECT_STREQ(trimblnk(s), "");
    EXPECT_STREQ(skipblnk("\tx"), "\tx");
    EXPECT_STREQ(skipws("\t\r\n x"), "x");
    char w[] = " a b \t\n";
    EXPECT_STREQ(trimws(w), "a b");
}

TEST(TextUtil, Inscomma)
{
    struct { const char* in; int width; const char* out; } cases[] = {
        {"1234567", 12, "   1,234,567"}, {"999", 5, "  999"}, {"1234567890123", 20, "    1234,567,890,123"},
        {"1234567", 8, "1234567"}, {"-1234", 6, "-1,234"}, {"", 10, ""},
    };
    for (auto& c : cases) {
        char buf[100];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(inscomma(buf, c.width), c.out) << c.in;
    }
    char buf[32];
    EXPECT_STREQ(sprcomma(buf, 1048576, 10), " 1,048,576");
}

TEST(TextUtil, Plurals)
{
    char out[256];
    EXPECT_STREQ(pluralstr(out, 2, "value", nullptr), "values");
    EXPECT_STREQ(pluralstr(out, 2, "cats", "-s"), "cat");
    EXPECT_STREQ(pluralstr(out, 2, "cats", "-es"), "cats");
    EXPECT_STREQ(pluralstr(out, 2, "child", "children"), "children");
    EXPECT_STREQ(pluralstr(out, 0, "value", nullptr), "values");
    EXPECT_STREQ(pluralstr(out, -1, "value", nullptr), "value");
    std::strcpy(out, "box");
    EXPECT_STREQ(pluralstr(out, 3, out, "+es"), "boxes");  // output may be the input
    EXPECT_STREQ(pluralstrz(out, "value", nullptr, 1.5), "values");
    EXPECT_STREQ(pluralstrz(out, "value", nullptr, misval), "values");
    EXPECT_STREQ(pluralstrz(out, "value", nullptr, -1), "value");
    char cap[40] = "log likelihood";
    reset_ll_str(cap, 1, 0);
    EXPECT_STREQ(cap, "log pseudolikelihood");
}

}  // namespace
