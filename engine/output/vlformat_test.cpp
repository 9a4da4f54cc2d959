// engine/output/vlformat_test.cpp: numbers shown through value labels; formats widened to them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/testdata.h"
#include "engine/output/output.h"

namespace {

value_label_table* define(const char* name, std::initializer_list<std::pair<double, const char*>> es)
{
    dmrm(dmfind0(name, 1));
    value_label_table* t = vlallocate(name, 0, 0);
    for (auto& e : es) {
        int pos = vlfindval(t, e.first, nullptr, 0);
        t = vladdlab(t, -pos - 1, e.second, e.first);
    }
    return t;
}

}  // namespace

TEST(Reforml, LabelsInPlaceOfNumbers)
{
    value_label_table* t = define("yesno", {{0, "no"}, {1, "yes"}, {2, "a rather long label"}});
    ASSERT_NE(t, nullptr);
    struct {
        const char* f;
        double x;
        const char* want;
    } cs[] = {
        {"%9.0g", 1, "      yes"},
        {"%-9.0g", 1, "yes      "},
        {"%9.0g", 2, "a rather "},
        {"%9.0g", 3, "        3"},
        {"%9.0g", 1.5, "      1.5"},
        {"%9.2f", 0, "       no"},
        {"%9.0g", 0x1p1023, "        ."},
    };
    for (auto& c : cs) {
        sreforml(c.f, t, c.x);
        EXPECT_EQ(std::string(outbuf), c.want) << c.f << " of " << c.x;
    }
    sreforml("%9.0g", nullptr, 1);
    EXPECT_STREQ(outbuf, "        1");

    char b[64];
    std::strcpy(outbuf, "keep");
    EXPECT_STREQ(safereforml(b, "%5.0g", t, 0), "   no");
    EXPECT_STREQ(outbuf, "keep");
}

TEST(Fixfmts, WidenToLongestLabel)
{
    fresh_dataset();
    define("lab", {{1, "a label of 18 char"}});
    ASSERT_EQ(addvar("x", 254), 0);
    ASSERT_EQ(addvar("s", 10), 0);
    ASSERT_EQ(addvar("y", 254), 0);
    std::strcpy(lbllist[0], "lab");
    std::strcpy(lbllist[1], "lab");
    std::strcpy(lbllist[2], "nosuch");
    std::strcpy(fmtlist[0], "%9.0g");
    std::strcpy(fmtlist[1], "%10s");
    std::strcpy(fmtlist[2], "%9.0g");
    fixfmts(1, 3);
    EXPECT_STREQ(fmtlist[0], "%18.0g");
    EXPECT_STREQ(fmtlist[1], "%10s");
    EXPECT_STREQ(fmtlist[2], "%9.0g");
}
