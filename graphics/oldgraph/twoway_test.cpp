// graph twoway drawn under a renderer that records every call: by-group cells and where their
// labels go, keys and titles; and the key parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/dltesting.h"
#include "graphics/oldgraph/twoway.h"
#include "tests/support/engine_fixture.h"

namespace {

struct text_call {
    int x, y;
    std::string text;
};

class Twoway : public testing::Test {
protected:
    dltest::recording rec;
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
        for (const char* l : {"set obs 10", "generate x = _n", "generate y = 100 * _n", "generate y2 = 1100 - y",
                              "generate g = mod(_n, 3)", "sort g"})
            ASSERT_EQ(nxtest::run_line(l), 0) << l;
    }
    void TearDown() override { gi_closegraph("_all"); }
    // The texts a graph command draws. The first run makes the window the second one reuses.
    std::vector<text_call> texts(const std::string& line)
    {
        EXPECT_EQ(nxtest::run_line(line), 0) << line;
        dltest::listen(topgi(), &rec);
        rec.calls.clear();
        EXPECT_EQ(nxtest::run_line(line), 0) << line;
        std::vector<text_call> out;
        for (const std::string& c : rec.calls) {
            if (c.rfind("150 ", 0) != 0) continue;
            std::istringstream in(c.substr(4));
            text_call t;
            in >> t.x >> t.y;
            std::getline(in, t.text);
            t.text.erase(0, 1);
            out.push_back(t);
        }
        return out;
    }
    static int count(const std::vector<text_call>& ts, const std::string& s)
    {
        return static_cast<int>(std::count_if(ts.begin(), ts.end(), [&](const text_call& t) { return t.text == s; }));
    }
};

TEST_F(Twoway, ByGroupsWithTotalLabelOnlyTheOuterCells)
{
    const auto ts = texts("graph7 y x, by(g) total");
    std::vector<std::string> heads;
    for (const text_call& t : ts)
        if (t.text.rfind("g==", 0) == 0 || t.text == "Total") heads.push_back(t.text);
    EXPECT_EQ(heads, std::vector<std::string>({"g==0", "g==1", "g==2", "Total"}));
    // A 2 x 2 grid: y labels on the left column only, x labels on the bottom row only.
    EXPECT_EQ(count(ts, "100"), 2);
    EXPECT_EQ(count(ts, "1000"), 2);
    EXPECT_EQ(count(ts, "1"), 2);
    EXPECT_EQ(count(ts, "10"), 2);
    EXPECT_EQ(count(ts, "Graphs by g"), 1);
    // With scales of their own every cell is labelled.
    const auto own = texts("graph7 y x, by(g) total Rescale");
    EXPECT_EQ(count(own, "1000"), 2);   // groups 1 and Total reach 1000
    EXPECT_EQ(count(own, "10"), 2);
}

TEST_F(Twoway, KeysAndTitles)
{
    const auto two = texts("graph7 y y2 x");
    // Two keys side by side on one row, and no title on the y axis.
    std::vector<text_call> keys;
    for (const text_call& t : two)
        if (t.text == " y" || t.text == " y2") keys.push_back(t);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].y, keys[1].y);
    EXPECT_LT(keys[0].x, keys[1].x);
    EXPECT_EQ(count(two, "y"), 0);
    EXPECT_EQ(count(two, "x"), 1);

    // Two y scales: y titles the left axis and y2 the right one, each axis labelled.
    const auto rescaled = texts("graph7 y y2 x, rescale");
    EXPECT_EQ(count(rescaled, "y"), 1);
    EXPECT_EQ(count(rescaled, "y2"), 1);
    EXPECT_EQ(count(rescaled, "1000"), 2);

    const auto one = texts("graph7 y x");
    EXPECT_EQ(count(one, "y"), 1);      // the y axis titled by its variable
    EXPECT_EQ(count(one, " y"), 0);     // and no key
    const auto given = texts("graph7 y x, key1(\"hello\") l1title(left)");
    EXPECT_EQ(count(given, " hello"), 1);
    EXPECT_EQ(count(given, "left"), 1);
    EXPECT_EQ(count(given, "y"), 0);
}

TEST_F(Twoway, AxisLabelsThroughFormatAndValueLabels)
{
    ASSERT_EQ(nxtest::run_line("label define xl 1 \"one\" 10 \"ten\""), 0);
    ASSERT_EQ(nxtest::run_line("label values x xl"), 0);
    ASSERT_EQ(nxtest::run_line("format y %9.2f"), 0);
    const auto ts = texts("graph7 y x, xlabel(1,5,10)");
    EXPECT_EQ(count(ts, "one"), 1);
    EXPECT_EQ(count(ts, "5"), 1);      // no label for 5: the number
    EXPECT_EQ(count(ts, "ten"), 1);
    EXPECT_EQ(count(ts, "1000.00"), 1);
}

TEST(KeyParse, Elements)
{
    struct row {
        const char* text;
        int rc, set, symbol, pen;
        const char* pattern;
        const char* label;
    };
    const row rows[] = {
        {"s(O) p(3) \"a circle\"", 0, 1, 1, 3, "X", "a circle"},
        {"c(l[_-]) \"dashed\"", 0, 1, 255, 1, "_-", "dashed"},
        {"c(.) s([_n])", 0, 1, 255, 1, "X", ""},   // no line; a label symbol counts as none
        {"", 0, 0, 255, 1, "X", ""},
        {"\"0123456789012345678901234567890123\"", 0, 1, 255, 1, "X", "0123456789012345678901234567890"},
        {"s(O) s(T)", 1, 0, 0, 0, nullptr, nullptr},
        {"p(12)", 1, 0, 0, 0, nullptr, nullptr},
        {"p(3", 1, 0, 0, 0, nullptr, nullptr},
        {"q(3)", 1, 0, 0, 0, nullptr, nullptr},
        {"\"open", 1, 0, 0, 0, nullptr, nullptr},
    };
    for (const row& r : rows) {
        key_spec k{};
        ASSERT_EQ(key_parse(r.text, &k), r.rc) << r.text;
        if (r.rc) continue;
        EXPECT_EQ(k.set, r.set) << r.text;
        EXPECT_EQ(k.symbol, r.symbol) << r.text;
        EXPECT_EQ(k.pen, r.pen) << r.text;
        EXPECT_STREQ(k.pattern, r.pattern) << r.text;
        EXPECT_STREQ(k.text, r.label) << r.text;
    }
}

}  // namespace
