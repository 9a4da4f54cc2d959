#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "tests/support/engine_fixture.h"

namespace {

struct SortPreserve : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        typelmac = 3361;
        vernum = 1000;
        tmpvctr = 0;
        sortcounter = 0;
        fresh_dataset();
        ASSERT_EQ(addvar("k", nx_int), 0);
        ASSERT_EQ(addvar("x", nx_int), 0);
        testing::internal::CaptureStdout();
        int rc = set_obs_u(5);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(rc, 0);
        const int k[] = {1, 1, 2, 2, 3}, x[] = {5, 3, 4, 1, 2};
        for (int j = 1; j <= 5; ++j) {
            store(1, j, k[j - 1]);
            store(2, j, x[j - 1]);
        }
        srtlist[0] = 1;
        srtlist[1] = 0;
    }
    // Sorts by variable v alone, as a program body might.
    void sortby(int v)
    {
        lnvar = 1;
        varlist_vr[0] = v;
        nobs1 = 1;
        nobs2 = nobs;
        ASSERT_EQ(syssort(0), 0);
    }
    std::string column(int v)
    {
        std::string s;
        for (int j = 1; j <= nobs; ++j) s += std::to_string(static_cast<int>(nexum_data(v, j)));
        return s;
    }
};

TEST_F(SortPreserve, RestoresTheOrderAndTheSortKeys)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(sort_preserve(), 0);
    EXPECT_EQ(nvar, 3);                       // the index variable
    const char* idx = macptr("__sortindex");
    ASSERT_NE(idx, nullptr);
    EXPECT_EQ(sysfindvar(idx), 3);
    sortby(2);
    EXPECT_EQ(column(2), "12345");
    EXPECT_EQ(sort_restore(1), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(column(2), "53412");
    EXPECT_EQ(column(1), "11223");
    EXPECT_EQ(srtlist[0], 1);
    EXPECT_EQ(srtlist[1], 0);
    EXPECT_EQ(nvar, 2);
    EXPECT_EQ(sortcounter, 0);
}

TEST_F(SortPreserve, DroppedSortVariableIsReported)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(sort_preserve(), 0);
    std::string idx = macptr("__sortindex");
    // Rename the sort variable away: the saved order names a variable that is gone.
    std::strcpy(varlist[0], "gone");
    int rc = sort_restore(1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 196);
    EXPECT_NE(out.find("could not restore sort order because variables were dropped"), std::string::npos);
    EXPECT_EQ(sysfindvar(idx.c_str()), 0);    // the index variable goes in every case
    EXPECT_EQ(sortcounter, 0);
}

TEST_F(SortPreserve, WithoutRestoreOnlyDiscards)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(sort_preserve(), 0);
    sortby(2);
    EXPECT_EQ(sort_restore(0), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(column(2), "12345");
    EXPECT_EQ(nvar, 2);
}

TEST(ByValues, OutsideByAndInARecallGroup)
{
    pbs_sys = by_env{0, 0, 0, 0, 0};
    EXPECT_EQ(by_fcn(), 0);
    EXPECT_EQ(by_call(), 1);
    EXPECT_EQ(by_lastcall(), 1);
    EXPECT_EQ(by_fromto(1), 1);
    EXPECT_EQ(by_fromto(0), 1);
    pbs_sys = by_env{1, 1, 9, 1, 1};          // onecall: only _by() tells
    EXPECT_EQ(by_fcn(), 1);
    EXPECT_EQ(by_fromto(0), 1);
    pbs_sys = by_env{3, 7, 9, 2, 0};          // recall: the group is described
    EXPECT_EQ(by_call(), 3);
    EXPECT_EQ(by_lastcall(), 0);
    EXPECT_EQ(by_fromto(1), 7);
    EXPECT_EQ(by_fromto(0), 9);
    pbs_sys = by_env{0, 0, 0, 0, 0};
}

}  // namespace
