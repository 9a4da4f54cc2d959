// Changing the storage types of many variables together: compress, and a Break in the pass.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/parse/parse.h"

namespace {

int run(const char* line)
{
    static char buf[600];
    std::strcpy(buf, line);
    settok(buf);
    setcmd();
    return selreq();
}

// a byte, b int, s str20, d double, f float, l long (labelled), t str6 (right-justified).
void build(int n)
{
    fresh_dataset(64ull << 20);
    const char* nm[] = {"a", "b", "s", "d", "f", "l", "t"};
    int types[] = {nx_byte, nx_int, 20, nx_double, nx_float, nx_long, 6};
    for (int k = 0; k < 7; ++k) ASSERT_EQ(addvar(nm[k], types[k]), 0);
    ASSERT_EQ(set_obs_u(n), 0);
    for (int j = 1; j <= n; ++j) {
        store(1, j, j % 90);
        store(2, j, j % 7 == 0 ? misval + 2 : j % 50);   // .b among small integers
        sstore(3, j, ("x" + std::to_string(j % 1000)).c_str());
        store(4, j, 40000 + j);
        store(5, j, 0.5 * j);
        store(6, j, j % 3);
        sstore(7, j, j % 2 ? "ab" : "");
    }
    std::strcpy(lbllist[5], "yesno");
    std::strcpy(fmtlist[6], "%6s");
    putvarlab(3, "the s");
    srtlist[0] = 6;
    srtlist[1] = 3;
    srtlist[2] = 0;
    i_nvar = nvar;
}

void expect_values(int n)
{
    char buf[300];
    for (int j = 1; j <= n; ++j) {
        ASSERT_EQ(nexum_data(1, j), j % 90) << j;
        ASSERT_EQ(nexum_data(2, j), j % 7 == 0 ? misval + 2 : j % 50) << j;
        ASSERT_EQ(std::string(snexum_data(3, j, buf)), "x" + std::to_string(j % 1000)) << j;
        ASSERT_EQ(nexum_data(4, j), 40000 + j) << j;
        ASSERT_EQ(nexum_data(5, j), 0.5 * j) << j;
        ASSERT_EQ(nexum_data(6, j), j % 3) << j;
        ASSERT_EQ(std::string(snexum_data(7, j, buf)), j % 2 ? "ab" : "") << j;
    }
}

std::string types()
{
    std::string s;
    for (int v = 1; v <= nvar; ++v) s += std::to_string(typlist[v - 1]) + " ";
    return s;
}

const std::string before = "251 252 20 255 254 253 6 ";
const std::string after = "251 251 4 253 254 251 2 ";

TEST(Compress, AllVariablesKeepValuesLabelsAndSortKeys)
{
    build(3000);
    ASSERT_EQ(types(), before);
    ASSERT_EQ(run("compress"), 0);
    EXPECT_EQ(types(), after);
    expect_values(3000);
    EXPECT_STREQ(lbllist[5], "yesno");
    EXPECT_STREQ(fmtlist[2], "%9s");
    EXPECT_STREQ(fmtlist[6], "%9s");
    char lab[81];
    getvarlab(3, lab);
    EXPECT_STREQ(lab, "the s");
    EXPECT_EQ(srtlist[0], 6);
    EXPECT_EQ(srtlist[1], 3);
    EXPECT_STREQ(varlist[2], "s");
    // The record is packed at the new widths.
    EXPECT_EQ(mapi[6], 1 + 1 + 4 + 4 + 4 + 1);
}

TEST(Compress, ChosenVariablesOnly)
{
    build(50);
    ASSERT_EQ(run("compress d t"), 0);
    EXPECT_EQ(types(), "251 252 20 253 254 253 2 ");
    expect_values(50);
}

// Values no integer type can hold keep their variable's type; each is tested for range before
// any conversion to an integer (a sanitizer build catches a conversion out of range).
TEST(Compress, ValuesBeyondTheIntegerTypesKeepTheirType)
{
    struct { double x; int want; } cases[] = {
        {1e20, nx_double},          {-1e20, nx_double},         {std::nan(""), nx_double},
        {-HUGE_VAL, nx_double},     {2147483621.0, nx_double},  {-2147483648.0, nx_double},
        {0.5, nx_double},           {2147483620.0, nx_long},    {-2147483647.0, nx_long},
    };
    fresh_dataset(8ull << 20);
    const int n = static_cast<int>(std::size(cases));
    for (int k = 0; k < n; ++k) ASSERT_EQ(addvar(("v" + std::to_string(k)).c_str(), nx_double), 0);
    ASSERT_EQ(addvar("f", nx_float), 0);
    ASSERT_EQ(set_obs_u(2), 0);
    for (int k = 0; k < n; ++k) {
        store(k + 1, 1, cases[k].x);
        store(k + 1, 2, 1);
    }
    store(n + 1, 1, 3e9);   // a whole float beyond long
    store(n + 1, 2, 1);
    i_nvar = nvar;
    ASSERT_EQ(run("compress"), 0);
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(typlist[k], cases[k].want) << cases[k].x;
        const double got = nexum_data(k + 1, 1);
        if (std::isnan(cases[k].x)) EXPECT_TRUE(std::isnan(got));
        else EXPECT_EQ(got, cases[k].x);
    }
    EXPECT_EQ(typlist[n], nx_float);
    EXPECT_EQ(nexum_data(n + 1, 1), 3e9);
}

TEST(Compress, BreakLeavesDataWholeOrFullyChanged)
{
    for (int trial = 0; trial < 3; ++trial) {
        const int n = 400000;
        build(n);
        std::vector<int> vars{2, 3, 4, 6, 7};
        std::vector<int> nt{nx_byte, 4, nx_long, nx_byte, 2};
        int rate = poll_rate;
        poll_rate = 2000000000;
        poll_counter = 0;
        // Break arrives from elsewhere while the records are being changed.
        std::thread breaker([] {
            std::atomic_ref<int> pc(poll_counter);
            while (pc.load() < 8192) std::this_thread::yield();
            std::atomic_ref<int>(stopflag).store(1);
        });
        int rc = change_vartypes(vars, nt);
        breaker.join();
        stopflag = 0;
        poll_rate = rate;
        poll_counter = 0;
        if (rc == 1) EXPECT_EQ(types(), before);
        else EXPECT_EQ(types(), after);
        EXPECT_TRUE(rc == 0 || rc == 1);
        expect_values(n);
    }
}

TEST(Compress, BreakBeforeThePass)
{
    build(20);
    stopflag = 1;
    EXPECT_EQ(change_vartypes({2, 3}, {nx_byte, 4}), 1);
    stopflag = 0;
    EXPECT_EQ(types(), before);
    expect_values(20);
}

TEST(ChangeTypes, WideningMakesRoomAndKeepsValues)
{
    build(100);
    EXPECT_EQ(change_vartypes({1, 3, 5}, {nx_double, 100, nx_double}), 0);
    EXPECT_EQ(types(), "255 252 100 255 255 253 6 ");
    expect_values(100);
    EXPECT_EQ(change_vartypes({1}, {10}), 109);
}

// A generated string variable holds its value and NULs in every byte of each slot, also
// where the data area held other bytes before and where the variable widened on the way.
TEST(GenerateStrings, SlotsHoldTheValueThenNuls)
{
    const struct {
        const char* line;
        int width;
        std::string (*value)(int j);
    } cases[] = {
        {"generate str5 s = \"a\"", 5, [](int) { return std::string("a"); }},
        {"generate s = \"o\" + string(_n)", 4, [](int j) { return "o" + std::to_string(j); }},
        {"generate s = \"ab\" + string(_n) in 20/150", 5,
         [](int j) { return j >= 20 && j <= 150 ? "ab" + std::to_string(j) : std::string(); }},
        {"generate s = cond(_n == 7, \"long\", \"\")", 4,
         [](int j) { return j == 7 ? std::string("long") : std::string(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fresh_dataset();
        ASSERT_EQ(addvar("x", nx_double), 0);
        ASSERT_EQ(set_obs_u(300), 0);
        std::memset(xtraptr, 0xAB, static_cast<size_t>(memorysize));   // stale bytes
        for (int j = 1; j <= nobs; ++j) store(1, j, j);
        i_nvar = nvar;
        ASSERT_EQ(run(c.line), 0);
        ASSERT_EQ(typlist[1], c.width);
        for (int j = 1; j <= nobs; ++j) {
            std::string want = c.value(j);
            want.resize(static_cast<size_t>(c.width), '\0');
            ASSERT_EQ(std::string(dtaptr(2, j), static_cast<size_t>(c.width)), want) << "obs " << j;
        }
    }
}

}  // namespace

namespace {

// The sample marker moves behind the other variables, values and sort keys following it.
TEST(MoveSampleMarker, ToTheEnd)
{
    const struct {
        std::vector<const char*> names;
        int count;
        const char* after;
    } cases[] = {
        {{"x", "y"}, 2, "x y "},
        {{"x", "(e)", "y"}, 2, "x y (e) "},
        {{"(e)", "x", "y"}, 2, "x y (e) "},
        {{"x", "(e)"}, 1, "x (e) "},
        {{"(e)"}, 0, "(e) "},
    };
    for (const auto& c : cases) {
        fresh_dataset();
        sysflag = 1;
        for (const char* n : c.names) ASSERT_EQ(addvar(n, nx_int), 0);
        sysflag = 0;
        ASSERT_EQ(set_obs_u(2), 0);
        for (int v = 1; v <= nvar; ++v) store(v, 2, v);
        srtlist[0] = 1;
        srtlist[1] = 0;
        const int before = sysfindvar(varlist[0]);
        std::string first = varlist[before - 1];
        EXPECT_EQ(mvesvartoend(), c.count);
        std::string names;
        for (int v = 1; v <= nvar; ++v) names += std::string(varlist[v - 1]) + " ";
        EXPECT_EQ(names, c.after);
        const int now = sysfindvar(first.c_str());
        EXPECT_EQ(nexum_data(now, 2), before);   // the values moved with their variable
        EXPECT_EQ(srtlist[0], now);
    }
}

}  // namespace
