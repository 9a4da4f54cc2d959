// graphics/display_list/scatter_test.cpp: serset scatters, with a jitter defined here in place of
// its stand-in that shows how the expansion uses the seed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/dltesting.h"
#include "engine/data/data.h"
#include "graphics/display_list/gprefs.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr double M = misval;

// A serset of numeric columns (doubles) and then string columns; it is left current. Its id.
int make_serset(const std::vector<std::vector<double>>& num, const std::vector<std::vector<std::string>>& str = {})
{
    serinit_begin();
    for (size_t j = 0; j < num.size(); ++j) serinit_addvar(("v" + std::to_string(j)).c_str(), "%9.0g", nx_double);
    for (size_t j = 0; j < str.size(); ++j) serinit_addvar(("s" + std::to_string(j)).c_str(), "%9s", 9);
    EXPECT_EQ(serinit_finish_addvar(), 0);
    size_t n = !num.empty() ? num[0].size() : !str.empty() ? str[0].size() : 0;
    for (size_t i = 0; i < n; ++i) {
        char* rec = addobs();
        for (size_t j = 0; j < num.size(); ++j) ser_store(rec, static_cast<int>(j), num[j][i]);
        for (size_t j = 0; j < str.size(); ++j) ser_sstore(rec, static_cast<int>(num.size() + j), str[j][i].c_str());
    }
    serinit_finish();
    int id = -1;
    serset_borrow(&id);
    return id;
}

}  // namespace

// Moves every marker one unit right and takes one step of the seed.
void jitter(double* x, double*, int* seed, double, double, double, double, double amount)
{
    if (amount <= 0) return;
    *x += 1;
    *seed += 1;
}

namespace {

class Scatter : public testing::Test {
protected:
    ginfo* gi = nullptr;
    dltest::recording rec;
    void SetUp() override
    {
        gi_closegraph("_all");
        serset_discard();
        nxtest::run_line("gdi init 4 3 0 0 0");
        gi = CurGi;
        dltest::listen(gi, &rec);
    }
    void TearDown() override
    {
        gdiend();
        gi_closegraph("_all");
        serset_discard();
    }
    // Runs a gdi line whose "#" stands for the serset's id.
    static std::string with(std::string line, int id)
    {
        line.replace(line.find('#'), 1, std::to_string(id));
        return line;
    }
    // The calls of one line, without the register sets it may make first.
    std::vector<std::string> draws(const std::string& line)
    {
        rec.calls.clear();
        EXPECT_EQ(nxtest::run_line(line), 0) << line;
        std::vector<std::string> out;
        for (const std::string& c : rec.calls)
            if (c.rfind("148", 0) != 0) out.push_back(c);
        return out;
    }
    using calls = std::vector<std::string>;
};

TEST_F(Scatter, MarkersAreTruncatedAndSkipMissing)
{
    int id = make_serset({{100.9, -0.5, M, 7}, {2, 3, 4, M}});
    EXPECT_EQ(draws(with("gdi scatter # 1 2", id)), calls({"52 100 2", "52 0 3"}));
    EXPECT_EQ(draws("gdi scatter 1999 1 2"), calls());   // no such serset: nothing, no error
    id = make_serset({{}, {}});
    EXPECT_EQ(draws(with("gdi scatter # 1 2", id)), calls());
}

TEST_F(Scatter, ConnectedLines)
{
    struct row {
        const char* type;
        const char* missing;
        std::vector<std::vector<double>> data;
        calls want;
    };
    const row rows[] = {
        {"direct", "no", {{0, 10}, {0, 5}}, {"50 0 0", "49 10 5"}},
        {"stairstep", "no", {{0, 10}, {0, 5}}, {"50 0 0", "49 10 0", "49 10 5"}},
        {"stairstep_up", "no", {{0, 10}, {0, 5}}, {"50 0 0", "49 0 5", "49 10 5"}},
        {"ascending", "no", {{0, 10, 5, 8}, {1, 1, 1, 1}}, {"50 0 1", "49 10 1", "50 5 1", "49 8 1"}},
        {"direct", "no", {{0, M, 2}, {0, 1, 2}}, {"50 0 0", "50 2 2"}},
        {"direct", "yes", {{0, M, 2}, {0, 1, 2}}, {"50 0 0", "49 2 2"}},
    };
    for (const row& r : rows) {
        nxtest::run_line(std::string("gdi scatterline_connect_type = ") + r.type);
        nxtest::run_line(std::string("gdi scatterline_connect_missing = ") + r.missing);
        int id = make_serset(r.data);
        EXPECT_EQ(draws(with("gdi scatterline # 1 2", id)), r.want) << r.type << " " << r.missing;
    }
}

TEST_F(Scatter, WeightedMarkers)
{
    nxtest::run_line("gdi symbolsize = 166");
    int id = make_serset({{1, 2, 3, 4}, {1, 2, 3, 4}, {4, 0, -1, M}});
    EXPECT_EQ(draws(with("gdi scatterweight # 1 2 3 1", id)), calls({"61 1 1 332", "61 2 2 0"}));
}

TEST_F(Scatter, ValueLabels)
{
    int id = make_serset({{1, 2}, {1, 2}, {2.5, M}}, {{"ab", "c"}});
    EXPECT_EQ(draws(with("gdi scattervalue # 1 2 3", id)), calls({"150 1 1 2.5", "150 2 2 ."}));
    EXPECT_EQ(draws(with("gdi scattervalue # 1 2 3 %5.2f", id)), calls({"150 1 1 2.50", "150 2 2 ."}));
    EXPECT_EQ(draws(with("gdi scattervalue # 1 2 4 %-3s", id)), calls({"150 1 1 ab ", "150 2 2 c  "}));
    EXPECT_EQ(nxtest::run_line(with("gdi scattervalue # 1 2 9", id)), 111);
    EXPECT_EQ(nxtest::run_line(with("gdi scattervalue # 1 2 3 5.2f", id)), 120);
    EXPECT_EQ(nxtest::run_line(with("gdi scattervalue # 1 2 3 %5.2s", id)), 120);
}

TEST_F(Scatter, InstanceLabels)
{
    cls_key obj = nullkey;
    nxtest::run_line("capture class dltest_object { }");   // an empty class to hold members
    ASSERT_EQ(cls_get_instance(&obj, "labels_t", "dltest_object", 1), 0);
    cls_declare_str(obj, "__D_3", "three");
    cls_declare_str(obj, "__D_N3", "minus three");
    cls_declare_str(obj, "__D_2", "two");
    cls_declare_str(obj, "__D_5", "");
    int id = make_serset({{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {3, -3, 2.9, 5, 7}});
    rec.calls.clear();
    gdlscatterlabel(gi, id, 0, 1, 2, obj);
    EXPECT_EQ(rec.calls, calls({"150 1 1 three", "150 2 2 minus three", "150 3 3 two"}));
    EXPECT_EQ(nxtest::run_line(with("gdi scatterlabel # 1 2 3", id)), 100);
    EXPECT_EQ(nxtest::run_line(with("gdi scatterlabel # 1 2 3 __key(12ab)", id)), 4009);
}

TEST_F(Scatter, JitterConsumesTheSeedAndLeavesItInTheRegister)
{
    nxtest::run_line("gdi gm_jitter = 2");
    nxtest::run_line("gdi jitterseed = 10");
    int id = make_serset({{1, 2, 3}, {1, 2, 3}});
    EXPECT_EQ(draws(with("gdi scatter # 1 2", id)), calls({"52 2 1", "52 3 2", "52 4 3"}));
    EXPECT_EQ(gi->jitterseed, 13);
    nxtest::run_line("gdi end");
    std::string b = dltest::stream_bytes(gi);
    // The seed register set in the stream is the one the command wrote, 10; never 13.
    EXPECT_NE(dltest::hex(b).find("94 1a 00 00 00 00 00 00 24 40"), std::string::npos);
    EXPECT_EQ(dltest::hex(b).find("94 1a 00 00 00 00 00 00 2a 40"), std::string::npos);
}

}  // namespace
