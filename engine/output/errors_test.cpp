#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

namespace {

std::string run(int rc, int* ret)
{
    testing::internal::CaptureStdout();
    *ret = error(rc);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Error, MessagesAndMappedCodes)
{
    struct { int rc; const char* text; int ret; } cases[] = {
        {0, "", 0},
        {3, "no dataset in use\n", 3},
        {102, "too few variables specified\n", 102},
        {111, "no variables defined\n", 111},
        {120, "invalid %format\n", 120},
        {124, "invalid numlist has elements out of order\n", 124},
        {132, "", 132},
        {134, "too many values\n", 134},
        {198, "invalid syntax\n", 198},
        {199, "unrecognized command\n", 199},
        {301, "last estimates not found\n", 301},
        {411, "nonpositive values encountered\n", 411},
        {920, "too many macros\n", 920},
        {1001, "too many values\n", 1001},
        {3500, "Lumo run-time error\n", 3500},
        {4024, "creators new, clone, clone1, copy, and reference may not be combined\n with super\n", 4024},
        {5101, "iweights not allowed with robust\n", 101},
        {6101, "time-series operators not allowed\n", 101},
        {7196, "invalid attempt to modify label\n", 180},
        {7197, "invalid file specification\n", 198},
        {7198, "multiple by's not allowed\n", 198},
        {8001, "irrelevant under Macintosh\n", 0},
        {8002, "request ignored because of batch mode\n", 0},
        {9202, "", 9202},
    };
    for (auto& c : cases) {
        int ret = -1;
        c_outlev = 0;
        EXPECT_EQ(run(c.rc, &ret), c.text) << c.rc;
        EXPECT_EQ(ret, c.ret) << c.rc;
        EXPECT_EQ(c_outlev, 0) << c.rc;
    }
}

TEST(Error, NoObservationsIsANoteUnderBy)
{
    int ret;
    s_outlev = 3;   // quietly
    byvar = 1;
    EXPECT_EQ(run(2000, &ret), "");
    EXPECT_EQ(ret, 0);
    byvar = 0;
    EXPECT_EQ(run(2000, &ret), "no observations\n");
    EXPECT_EQ(run(2001, &ret), "insufficient observations\n");
    EXPECT_EQ(ret, 2001);
    s_outlev = 0;
}

TEST(Error, Writers)
{
    auto cap = [](auto fn) {
        testing::internal::CaptureStdout();
        int r = fn();
        return std::to_string(r) + ":" + testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ(cap([] { return macnotfound("_x"); }), "111:local macro `x' not found\n");
    EXPECT_EQ(cap([] { return macnotfound("x"); }), "111:global macro $x not found\n");
    EXPECT_EQ(cap([] { return varnotfound("v"); }), "111:variable v not found\n");
    EXPECT_EQ(cap([] { return veqnonf(nullptr); }), "303:equation not found\n");
    EXPECT_EQ(cap([] { return error2(1, "1x"); }), "198:1x invalid name\n");
    EXPECT_EQ(cap([] { return error2(3, "v"); }), "110:v already defined\n");
    EXPECT_EQ(cap([] { return error2(6, "v"); }), "182:v not labeled\n");
    EXPECT_EQ(cap([] { return error2(9, "v"); }), "9202:");
    EXPECT_EQ(cap([] { return required("using"); }), "100:using required\n");
    EXPECT_EQ(cap([] { return notalow("%s"); }), "101:%s not allowed\n");
    EXPECT_EQ(cap([] { return errornumlist(124, 1); }), "124:invalid numlist has elements out of order\n");
    EXPECT_EQ(cap([] { return errornumlist(125, 1); }), "125:invalid number, outside of allowed range\n");
    EXPECT_EQ(cap([] { return errornumlist(128, 0); }), "0:");
    EXPECT_EQ(cap([] { return error2part("", 198, 1); }), "198:invalid syntax\n");
    EXPECT_EQ(cap([] { return rcpinvalid("LL2.abcdefghijklmnopqrstuvwxyz"); }),
              "198:LL2.abcdefghijklmnopqrstuvwxyz\noperator invalid\n");
    EXPECT_EQ(cap([] { return rcpinvalid("L."); }), "198:L.:  operator invalid\n");
    EXPECT_EQ(cap([] { return rcptoolong("L."); }), "1000:L.:  operator too long\n");
    // A long quoted token is shortened to its first 19 and last 3 characters.
    std::string out = cap([] { return experr("abcdefghijklmnopqrstuvwxy", 1, "name", 0); });
    EXPECT_NE(out.find("'abcdefghijklmnopqrs...wxy'"), std::string::npos) << out;
    EXPECT_EQ(out.substr(0, 4), "198:");
}

TEST(Error, Tables)
{
    char buf[128];
    EXPECT_STREQ(loadmsg(buf, 100), "nothing");
    EXPECT_STREQ(loadmsg(buf, -3), "not possible on xp data\n");
    EXPECT_STREQ(loadmsg(buf, 40), "name");
    EXPECT_STREQ(loadmsg(buf, 27), "");
    EXPECT_STREQ(loadmsg(buf, 65), "'%s' found where %s expected\n");
    EXPECT_STREQ(loadmsg(buf, 71), "number");
    EXPECT_STREQ(loadstr(buf, 104), "Component    Eigenvalue     Difference    Proportion    Cumulative\n");
    EXPECT_STREQ(loadstr(buf, 86), "assertion is false");
    EXPECT_STREQ(loadstr(buf, 1), "     (8087 support included)\r\n");
    for (int i = 1; i <= 104; ++i) EXPECT_LE(std::strlen(strlist[i]), 80u) << i;
}

TEST(Error, ErrlineWritesAtTheErrorLevelAndPutsTheLevelBack)
{
    struct { unsigned char threshold; const char* text; } cases[] = {
        {0, "label x not found\n"},   // shown at any threshold below the error level
        {3, "label x not found\n"},   // quietly still shows errors
        {4, ""},                      // above the error level: nothing
    };
    for (auto& c : cases) {
        s_outlev = c.threshold;
        c_outlev = 1;
        testing::internal::CaptureStdout();
        int ret = errline(111, {"label ", "x", nullptr, " not found"});
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text) << int(c.threshold);
        EXPECT_EQ(ret, 111);
        EXPECT_EQ(c_outlev, 1) << int(c.threshold);
        testing::internal::CaptureStdout();
        EXPECT_EQ(errline(0, std::string("one piece")), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.threshold <= 3 ? "one piece\n" : "");
    }
    s_outlev = 0;
    c_outlev = 0;
}

TEST(Error, OutlevGuardPutsBackOnEveryReturn)
{
    auto leave = [](bool early) {
        outlev_guard lev(4);
        outlev_guard thr(s_outlev, 5);
        if (early) return 1;
        c_outlev = 2;   // a change inside the scope is undone too
        return 0;
    };
    for (bool early : {false, true}) {
        c_outlev = 1;
        s_outlev = 0;
        leave(early);
        EXPECT_EQ(c_outlev, 1) << early;
        EXPECT_EQ(s_outlev, 0) << early;
    }
    c_outlev = 0;
}
