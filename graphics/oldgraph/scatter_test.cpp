// The two-way scatter element drawn into a graph whose renderer records every call: connect
// styles, jitter, weighted marker sizes and point labels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/parse/parse_state.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/dltesting.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/oldgraph.h"
#include "graphics/oldgraph/scatter.h"
#include "tests/support/engine_fixture.h"

namespace {

using calls = std::vector<std::string>;

class OldScatter : public testing::Test {
protected:
    dltest::recording rec;
    scatter_spec sp{};

    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
        // A box 3000 wide and 1000 high: x 1..3 onto columns 0..3000, y 1..3 onto rows 2000..1000.
        sp.box = layout_box{1000, 0, 2000, 3000, 400, 200, 0};
        sp.xmin = sp.ymin = 1;
        sp.xmax = sp.ymax = 3;
        sp.con = connect_spec{0, "l"};
        sp.sym = symbol_spec{1, 0, nullptr};
        sp.pen = 2;
        sp.trim = 8;
        sp.psize = 100;
        sp.density = 5;
        sp.bands = 200;
    }
    void TearDown() override
    {
        weclause = 0;
        gciclose(0);
        gi_closegraph("_all");   // the recorder dies with the test
    }
    // Variables from columns of equal length; y and x become the record's.
    void data(const std::vector<std::pair<std::string, std::vector<double>>>& cols)
    {
        ASSERT_EQ(nxtest::run_line("set obs " + std::to_string(cols[0].second.size())), 0);
        for (const auto& c : cols) {
            ASSERT_EQ(nxtest::run_line("generate double " + c.first + " = ."), 0);
            const int v = sysfindvar(c.first.c_str());
            for (size_t j = 0; j < c.second.size(); ++j) store(v, static_cast<int>(j) + 1, c.second[j]);
        }
        weclause = 0;
        sp.yvar = sysfindvar("y");
        sp.xvar = sysfindvar("x");
        sp.first = 1;
        sp.last = static_cast<int>(cols[0].second.size());
    }
    // Draws the element and returns its calls without the register sets.
    calls draw()
    {
        int prev = 0;
        gciopen(&prev, 1, 6, 4);
        dltest::listen(CurGi, &rec);
        rec.calls.clear();
        EXPECT_EQ(scatter(&sp), 0);
        calls out;
        for (const std::string& c : rec.calls)
            if (c.rfind("148", 0) != 0) out.push_back(c);
        return out;
    }
    static std::string at(int code, int row, int col)
    {
        return std::to_string(code) + " " + std::to_string(gci_x(col)) + " " + std::to_string(gci_y(row));
    }
    static calls only(const calls& all, const char* prefix)
    {
        calls out;
        for (const std::string& c : all)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};

TEST_F(OldScatter, ConnectStyles)
{
    // x 1, 2, 1, 3 at y 1: columns 0, 1500, 0, 3000 on row 2000.
    data({{"y", {1, 1, 1, 1}}, {"x", {1, 2, 1, 3}}});
    sp.con = connect_spec{7, "l"};
    calls path;
    for (const std::string& c : draw())
        if (c.rfind("49", 0) == 0 || c.rfind("50", 0) == 0) path.push_back(c);
    // 1-2 drawn, broken where x falls back, then 1-3.
    EXPECT_EQ(path, calls({at(50, 2000, 0), at(49, 2000, 1500), at(50, 2000, 0), at(49, 2000, 3000)}));

    gciclose(0);
    fresh_dataset();
    data({{"y", {1, 3}}, {"x", {1, 2}}});
    sp.con = connect_spec{4, "l"};
    path.clear();
    for (const std::string& c : draw())
        if (c.rfind("49", 0) == 0 || c.rfind("50", 0) == 0) path.push_back(c);
    // Steps: across at the old row first, then up.
    EXPECT_EQ(path, calls({at(50, 2000, 0), at(49, 2000, 1500), at(49, 1000, 1500)}));
}

TEST_F(OldScatter, LinesAreNeverJittered)
{
    data({{"y", {1, 2, 3}}, {"x", {1, 2, 3}}});
    sp.jitter = 10;
    sp.con = connect_spec{1, "l"};
    const calls fixed = only(draw(), "52");
    const calls exact = {at(52, 2000, 0), at(52, 1500, 1500), at(52, 1000, 3000)};
    EXPECT_EQ(fixed, exact);
    gciclose(0);
    // Without the line the markers move, but stay inside the box.
    sp.con = connect_spec{0, "l"};
    const calls moved = only(draw(), "52");
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_NE(moved, exact);
}

TEST_F(OldScatter, WeightedMarkerSizes)
{
    data({{"y", {1, 2, 3}}, {"x", {1, 2, 3}}, {"w", {1, 4, 100}}});
    ASSERT_EQ(nxtest::run_line("summarize x [fw=w]", nullptr), 0);   // leaves the weight clause compiled
    ASSERT_TRUE(weclause);
    sp.box = layout_box{1000, 0, 2000, 30000, 400, 200, 0};
    ASSERT_EQ(splwgt(&sp, 1, 3), 0);
    EXPECT_EQ(sp.wmin, 1);
    EXPECT_EQ(sp.wmax, 100);
    int prev = 0;
    gciopen(&prev, 1, 6, 4);
    dltest::listen(CurGi, &rec);
    ASSERT_EQ(scatter(&sp), 0);
    std::vector<int> sizes;
    int size = -1;
    for (const std::string& c : rec.calls) {
        if (c.rfind("148", 0) == 0) size = std::stoi(c.substr(c.find(" size ") + 6));
        if (c.rfind("52", 0) == 0) sizes.push_back(size);
    }
    // The smallest marker 1/120 of the box, the largest held to 1/20 (1500): the unit follows it.
    EXPECT_EQ(sizes, std::vector<int>({150, 300, 1500}));
}

TEST_F(OldScatter, LabelTexts)
{
    data({{"y", {1}}, {"x", {1}}, {"n", {1234567.5}}});
    ASSERT_EQ(nxtest::run_line("generate str40 s = \"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN\""), 0);
    ASSERT_EQ(nxtest::run_line("format n %12.1f"), 0);
    char buf[512];
    struct row {
        const char* var;
        int trim;
        const char* want;
    };
    const row rows[] = {
        {"s", 8, "abcdefgh"},        // strings are cut to trim
        {"n", 3, "1234567.5"},       // numbers stay whole, blanks trimmed
        {nullptr, 1, "1"},           // observation numbers
    };
    for (const row& r : rows) {
        const symbol_spec sym{r.var ? sysfindvar(r.var) : 0, 1, nullptr};
        EXPECT_STREQ(getstr(buf, sym, 1, r.trim), r.want) << (r.var ? r.var : "_n");
    }
}

}  // namespace

namespace {

TEST_F(OldScatter, BreakStopsBeforeTheNextPoint)
{
    data({{"y", {1, 2, 3}}, {"x", {1, 2, 3}}});
    int prev = 0;
    gciopen(&prev, 1, 6, 4);
    dltest::listen(CurGi, &rec);
    stopflag = 1;
    const int rc = scatter(&sp);
    const int rcw = splwgt(&sp, 1, 3);
    stopflag = 0;
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(rcw, 0);   // without a weight clause there is nothing to read
    EXPECT_TRUE(only(rec.calls, "52").empty());
}

}  // namespace
