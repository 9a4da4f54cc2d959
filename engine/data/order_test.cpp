// Moving variables, order, _move and rename, and storage-type change keeping names and sort keys.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"

int mvvar(int a, int b, int fixvarlist);
int change_vartype(int var, int newtype, int n);

namespace {

std::string names()
{
    std::string s;
    for (int v = 1; v <= nvar; ++v) s += std::string(varlist[v - 1]) + " ";
    return s;
}

int run(const char* line)
{
    static char buf[600];
    std::strcpy(buf, line);
    settok(buf);
    setcmd();
    return selreq();
}

class Order : public ::testing::Test {
protected:
    void SetUp() override
    {
        fresh_dataset();
        const char* nm[] = {"a", "b", "c", "d"};
        int types[] = {nx_byte, nx_double, nx_int, 5};
        for (int k = 0; k < 4; ++k) ASSERT_EQ(addvar(nm[k], types[k]), 0);
        ASSERT_EQ(set_obs_u(3), 0);
        for (int j = 1; j <= 3; ++j) {
            store(1, j, j);
            store(2, j, 10.5 * j);
            store(3, j, 100 * j);
            sstore(4, j, ("s" + std::to_string(j)).c_str());
        }
        i_nvar = nvar;
    }
    void expect_values()
    {
        char buf[300];
        int a = sysfindvar("a"), b = sysfindvar("b"), c = sysfindvar("c"), d = sysfindvar("d");
        for (int j = 1; j <= 3; ++j) {
            EXPECT_EQ(nexum_data(a, j), j);
            EXPECT_EQ(nexum_data(b, j), 10.5 * j);
            EXPECT_EQ(nexum_data(c, j), 100 * j);
            EXPECT_EQ(std::string(snexum_data(d, j, buf)), "s" + std::to_string(j));
        }
    }
};

TEST_F(Order, Commands)
{
    struct { const char* line; const char* want; int rc; } cases[] = {
        {"order c a", "c a b d ", 0},
        {"order a a c", "a c b d ", 0},
        {"_move d a", "d a b c ", 0},
        {"_move a d", "b c d a ", 0},
        {"_move a", "a b c d ", 102},
        {"_move a b c", "a b c d ", 103},
    };
    for (auto& c : cases) {
        SetUp();
        EXPECT_EQ(run(c.line), c.rc) << c.line;
        EXPECT_EQ(names(), c.want) << c.line;
        expect_values();
    }
}

TEST_F(Order, SortKeysFollow)
{
    srtlist[0] = 3;
    srtlist[1] = 1;
    srtlist[2] = 0;
    ASSERT_EQ(mvvar(3, 1, 0), 0);   // c a b d
    EXPECT_EQ(srtlist[0], 1);
    EXPECT_EQ(srtlist[1], 2);
    ASSERT_EQ(change_vartype(1, nx_long, nobs), 0);
    EXPECT_EQ(names(), "c a b d ");
    EXPECT_EQ(typlist[0], nx_long);
    EXPECT_EQ(srtlist[0], 1);
    expect_values();
}

TEST_F(Order, Rename)
{
    putvarlab(2, "the b");
    EXPECT_EQ(run("rename b x"), 0);
    EXPECT_EQ(names(), "a x c d ");
    char buf[100];
    getvarlab(2, buf);
    EXPECT_STREQ(buf, "the b");
    EXPECT_EQ(run("rename x c"), 110);
    EXPECT_EQ(run("rename x y z"), 101);
    EXPECT_EQ(run("rename x _cons"), 198);
    EXPECT_EQ(run("rename x"), 100);
    EXPECT_EQ(names(), "a x c d ");
}

}  // namespace
