// graphics/display_list/scatter_test.cpp: serset scatters against a fake serset store, defined
// here in place of the store's stand-in, and a jitter that shows how it uses the seed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/dltesting.h"
#include "graphics/display_list/gprefs.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr double M = misval;
std::vector<std::vector<double>> fake;        // serset 3: its variables' columns
std::vector<std::vector<std::string>> fake_s; // string columns (variable index past the numeric ones)
int current = -1;

}  // namespace

// ---- the fake store -------------------------------------------------------------------------------
int serset_set(int number)
{
    current = number == 3 ? 3 : -1;
    return current < 0;
}
void serset_borrow(int* out) { *out = current; }
void serset_return(int number) { current = number; }
int serset_no() { return current < 0 || fake.empty() ? -1 : static_cast<int>(fake[0].size()); }
double serset_data(int var, int obs)
{
    if (current < 0 || var < 0 || var >= static_cast<int>(fake.size()) || obs < 0 ||
        obs >= static_cast<int>(fake[var].size()))
        return M;
    return fake[var][obs];
}
void serset_sdata(int var, int obs, char* buf)
{
    int k = var - static_cast<int>(fake.size());
    buf[0] = '\0';
    if (current >= 0 && k >= 0 && k < static_cast<int>(fake_s.size()) && obs < static_cast<int>(fake_s[k].size()))
        std::strcpy(buf, fake_s[k][obs].c_str());
}
int serset_vartype(int var)
{
    if (current < 0 || var < 0) return 0;
    return var < static_cast<int>(fake.size()) ? 255 : var < static_cast<int>(fake.size() + fake_s.size()) ? 10 : 0;
}
double serset_min(int) { return M; }
double serset_max(int) { return M; }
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
        fake.clear();
        fake_s.clear();
        nxtest::run_line("gdi init 4 3 0 0 0");
        gi = CurGi;
        dltest::listen(gi, &rec);
    }
    void TearDown() override
    {
        gdiend();
        gi_closegraph("_all");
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
    fake = {{100.9, -0.5, M, 7}, {2, 3, 4, M}};
    EXPECT_EQ(draws("gdi scatter 3 1 2"), calls({"52 100 2", "52 0 3"}));
    EXPECT_EQ(draws("gdi scatter 4 1 2"), calls());   // no such serset: nothing, no error
    fake = {{}, {}};
    EXPECT_EQ(draws("gdi scatter 3 1 2"), calls());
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
        fake = r.data;
        EXPECT_EQ(draws("gdi scatterline 3 1 2"), r.want) << r.type << " " << r.missing;
    }
}

TEST_F(Scatter, WeightedMarkers)
{
    nxtest::run_line("gdi symbolsize = 166");
    fake = {{1, 2, 3, 4}, {1, 2, 3, 4}, {4, 0, -1, M}};
    EXPECT_EQ(draws("gdi scatterweight 3 1 2 3 1"), calls({"61 1 1 332", "61 2 2 0"}));
}

TEST_F(Scatter, ValueLabels)
{
    fake = {{1, 2}, {1, 2}, {2.5, M}};
    fake_s = {{"ab", "c"}};
    EXPECT_EQ(draws("gdi scattervalue 3 1 2 3"), calls({"150 1 1 2.5", "150 2 2 ."}));
    EXPECT_EQ(draws("gdi scattervalue 3 1 2 3 %5.2f"), calls({"150 1 1 2.50", "150 2 2 ."}));
    EXPECT_EQ(draws("gdi scattervalue 3 1 2 4 %-3s"), calls({"150 1 1 ab ", "150 2 2 c  "}));
    EXPECT_EQ(nxtest::run_line("gdi scattervalue 3 1 2 9"), 111);
    EXPECT_EQ(nxtest::run_line("gdi scattervalue 3 1 2 3 5.2f"), 120);
    EXPECT_EQ(nxtest::run_line("gdi scattervalue 3 1 2 3 %5.2s"), 120);
}

TEST_F(Scatter, InstanceLabels)
{
    cls_key obj = nullkey;
    ASSERT_EQ(cls_get_instance(&obj, "labels_t", "object", 1), 0);
    cls_declare_str(obj, "__D_3", "three");
    cls_declare_str(obj, "__D_N3", "minus three");
    cls_declare_str(obj, "__D_2", "two");
    cls_declare_str(obj, "__D_5", "");
    fake = {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {3, -3, 2.9, 5, 7}};
    rec.calls.clear();
    gdlscatterlabel(gi, 3, 0, 1, 2, obj);
    EXPECT_EQ(rec.calls, calls({"150 1 1 three", "150 2 2 minus three", "150 3 3 two"}));
    EXPECT_EQ(nxtest::run_line("gdi scatterlabel 3 1 2 3"), 100);
    EXPECT_EQ(nxtest::run_line("gdi scatterlabel 3 1 2 3 __key(12ab)"), 4009);
}

TEST_F(Scatter, JitterConsumesTheSeedAndLeavesItInTheRegister)
{
    nxtest::run_line("gdi gm_jitter = 2");
    nxtest::run_line("gdi jitterseed = 10");
    fake = {{1, 2, 3}, {1, 2, 3}};
    EXPECT_EQ(draws("gdi scatter 3 1 2"), calls({"52 2 1", "52 3 2", "52 4 3"}));
    EXPECT_EQ(gi->jitterseed, 13);
    nxtest::run_line("gdi end");
    std::string b = dltest::stream_bytes(gi);
    // The seed register set in the stream is the one the command wrote, 10; never 13.
    EXPECT_NE(dltest::hex(b).find("94 1a 00 00 00 00 00 00 24 40"), std::string::npos);
    EXPECT_EQ(dltest::hex(b).find("94 1a 00 00 00 00 00 00 2a 40"), std::string::npos);
}

}  // namespace
