// Adding, finding and removing variables; sort keys; change counters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/testdata.h"
#include "engine/parse/parse.h"

namespace {

class Variables : public ::testing::Test {
protected:
    void SetUp() override { fresh_dataset(); }
};

TEST_F(Variables, AddChecksNames)
{
    ASSERT_EQ(addvar("mpg", nx_int), 0);
    struct { const char* name; int rc; } cases[] = {
        {"mpg", 110}, {"str12", 198}, {"str999", 198}, {"str0", 0}, {"strx", 0},
        {"_cons", 198}, {"if", 198}, {"byte", 198}, {"_n", 198}, {"Byte", 0},
        {"abcdefghijabcdefghijabcdefghijabc", 198}, {"1x", 198}, {"a.b", 198},
    };
    for (auto& c : cases) EXPECT_EQ(addvar(c.name, nx_float), c.rc) << c.name;
    EXPECT_EQ(addvar("abcdefghijabcdefghijabcdefghijab", nx_float), 0);  // 32 characters
}

TEST_F(Variables, DefaultFormats)
{
    struct { int type; const char* fmt; } cases[] = {
        {3, "%9s"}, {20, "%20s"}, {nx_byte, "%8.0g"}, {nx_int, "%8.0g"}, {nx_long, "%12.0g"},
        {nx_float, "%9.0g"}, {nx_double, "%10.0g"},
    };
    int k = 0;
    for (auto& c : cases) {
        std::string n = "v" + std::to_string(++k);
        ASSERT_EQ(addvar(n.c_str(), c.type), 0);
        EXPECT_STREQ(fmtlist[nvar - 1], c.fmt);
        EXPECT_STREQ(lbllist[nvar - 1], "");
    }
    setmap();
    EXPECT_EQ(mapi[1], 3);
    EXPECT_EQ(bytlen(1, 3), 3 + 20 + 1);
}

TEST_F(Variables, LastSlotIsForSystemVariables)
{
    ASSERT_EQ(repart(2100 - syslrecl, 0), 0);
    ASSERT_EQ(maxvar, 2048);
    for (int i = 1; i <= 2047; ++i) {
        std::string n = "x" + std::to_string(i);
        ASSERT_EQ(addvar(n.c_str(), nx_byte), 0) << i;
    }
    EXPECT_EQ(addvar("one_more", nx_byte), 900);
    EXPECT_EQ(nvar, 2047);
    sysflag = 1;
    EXPECT_EQ(addvar("(e)", nx_byte), 0);
    sysflag = 0;
    EXPECT_EQ(nvar, 2048);
}

TEST_F(Variables, FindWithAbbreviations)
{
    EXPECT_EQ(nexum_findvar("mp", 1, 0), -111);  // no variables
    EXPECT_EQ(nexum_findvar("mp", 0, 0), 1);
    addvar("mpg", nx_int);
    addvar("mpx", nx_int);
    EXPECT_EQ(nexum_findvar("mp", 1, 0), -111);   // ambiguous
    EXPECT_EQ(nexum_findvar("mp", 11, 0), -111);  // ambiguous also when quiet
    EXPECT_EQ(nexum_findvar("mpg", 0, 0), -110);
    fresh_dataset();
    addvar("mpg", nx_int);
    EXPECT_EQ(nexum_findvar("mp", 1, 0), 1);
    EXPECT_EQ(nexum_findvar("mp", 1, 1), -111);
    EXPECT_EQ(nexum_findvar("mp", 11, 1), 2);
    EXPECT_EQ(nexum_findvar("mp", 10, 0), 2);
    EXPECT_EQ(nexum_findvar("m-p", 1, 0), -198);
    addvar("mp", nx_int);
    EXPECT_EQ(nexum_findvar("mp", 1, 0), 2);  // an exact name wins wherever it stands
    EXPECT_EQ(findvarnoab("mp", 0), 2);
    EXPECT_EQ(findvarnoab("m", 0), -111);
    EXPECT_EQ(sysfindvar("MP"), 0);
    addvar("_delete", nx_byte);
    sysflag = 1;
    addvar("_delete", nx_byte);
    sysflag = 0;
    EXPECT_EQ(sysfindvar("_delete"), 3);
    EXPECT_EQ(sysfindvarfromend("_delete"), 4);
    EXPECT_EQ(indexc("abc*d", "*?~"), 3);
    EXPECT_EQ(indexc("abc", "*?~"), -1);
}

TEST_F(Variables, WorkVariables)
{
    int v = addwrkvar(nx_long, 0);
    EXPECT_EQ(v, 1);
    EXPECT_STREQ(varlist[0], "_delete");
    EXPECT_EQ(addwrkvar(nx_long, 0), 2);
    EXPECT_EQ(addwrkvar(0, 0), 0);
}

TEST_F(Variables, RemoveMarked)
{
    nobs = 4;
    const char* names[] = {"a", "b", "c", "d", "e"};
    int types[] = {nx_double, 3, nx_byte, 7, nx_int};
    for (int i = 0; i < 5; ++i) ASSERT_EQ(addvar(names[i], types[i]), 0);
    for (int j = 1; j <= nobs; ++j) {
        store(1, j, j + 0.5);
        sstore(2, j, "bbb");
        store(3, j, j);
        sstore(4, j, ("d" + std::to_string(j)).c_str());
        store(5, j, -j);
    }
    exch(1, 4);  // removal must follow the observation map
    ++nobs;
    const int marks[] = {0, 1, 1, 0, 1};
    for (int i = 1; i <= 5; ++i) {
        if (isstrtype(typlist[i - 1])) sstore(i, nobs, marks[i - 1] ? "1" : "0");
        else store(i, nobs, marks[i - 1]);
    }
    remvar();
    ASSERT_EQ(nobs, 4);
    ASSERT_EQ(nvar, 2);
    EXPECT_STREQ(varlist[0], "a");
    EXPECT_STREQ(varlist[1], "d");
    EXPECT_EQ(mapi[1], 8);
    EXPECT_EQ(typlist[1], 7);
    char buf[16];
    for (int j = 1; j <= nobs; ++j) {
        int orig = j == 1 ? 4 : j == 4 ? 1 : j;
        EXPECT_EQ(nexum_data(1, j), orig + 0.5);
        EXPECT_EQ(std::string(snexum_data(2, j, buf)), "d" + std::to_string(orig));
    }
}

TEST_F(Variables, SortKeysAndChangeCounter)
{
    addvar("a", nx_int);
    addvar("b", nx_int);
    addvar("c", nx_int);
    srtlist[0] = 1;
    srtlist[1] = 2;
    srtlist[2] = 0;
    EXPECT_EQ(var_in_sort(2), 1);
    EXPECT_EQ(var_in_sort(3), -1);
    lnvar = 1;
    varlist_vr[0] = 2;  // replacing the second key
    chksort();
    EXPECT_EQ(srtlist[0], 1);
    EXPECT_EQ(srtlist[1], 0);
    reset_sort(0);
    EXPECT_EQ(srtlist[0], 0);

    updata = 32766;
    s_updata(1);
    EXPECT_EQ(updata, 1);
    fresh_dataset();
    i_nvar = 0;
    addvar("__000001", nx_byte);
    addvar("_x", nx_byte);
    EXPECT_EQ(hastmp_vars, 1);
    i_nvar_eq(nvar);
    EXPECT_EQ(updata, 0);
    EXPECT_EQ(i_nvar, 2);
    addvar("y", nx_byte);
    i_nvar_eq(nvar);
    EXPECT_EQ(updata, 1);
}

}  // namespace
