// Repartitioning the data area and the memory report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/output/output.h"

namespace {

class Repart : public ::testing::Test {
protected:
    void SetUp() override { fresh_dataset(); }
};

TEST_F(Repart, StartingPartition)
{
    EXPECT_EQ(syslrecl, 200);
    EXPECT_EQ(maxvar, 200);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(xtraptr) % 16, 0u);
    EXPECT_GE(tmaxobs, maxobs);
    EXPECT_LE(xtraptr + static_cast<int64_t>(maxobs) * syslrecl, vlblptr);
    for (int i = 0; i < tmaxobs; ++i) ASSERT_EQ(mapj[i], i);
}

TEST_F(Repart, OneByteToFullRecordsWidensByAtLeastTwo)
{
    for (int i = 0; i < 199; ++i) ASSERT_EQ(addvar(("v" + std::to_string(i)).c_str(), nx_byte), 0);
    int before = syslrecl;
    ASSERT_EQ(addvar("w", nx_byte), 0);
    EXPECT_GE(syslrecl, before + 2);
    EXPECT_EQ(syslrecl % 2, 0);
    EXPECT_EQ(repart_cnt, 1);
}

TEST_F(Repart, WidthRoundedUpToEven)
{
    ASSERT_EQ(repart(10 - syslrecl, 0), 0);
    EXPECT_EQ(syslrecl, 10);
    ASSERT_EQ(repart(1, 0), 0);
    EXPECT_EQ(syslrecl, 12);
}

TEST_F(Repart, KeepsValuesAndSortOrder)
{
    ASSERT_EQ(addvar("x", nx_double), 0);
    ASSERT_EQ(addvar("s", 9), 0);
    nobs = 500;
    for (int j = 1; j <= nobs; ++j) {
        store(1, j, j);
        sstore(2, j, std::to_string(j).c_str());
    }
    for (int j = 1; j <= nobs / 2; ++j) exch(j, nobs + 1 - j);  // descending
    const int widths[] = {60, 18, 400, 24, 2000};
    for (int w : widths) {
        int rc = repart(w - syslrecl, 0);
        ASSERT_EQ(rc, 0) << w;
        ASSERT_EQ(syslrecl, w);
        char buf[16];
        for (int j = 1; j <= nobs; ++j) {
            ASSERT_EQ(nexum_data(1, j), nobs + 1 - j) << "width " << w << " obs " << j;
            ASSERT_EQ(std::string(snexum_data(2, j, buf)), std::to_string(nobs + 1 - j));
        }
    }
    EXPECT_GE(shift_cnt, 5);
}

TEST_F(Repart, ObservationsAndLimits)
{
    ASSERT_EQ(addvar("x", nx_double), 0);
    nobs = 100;
    for (int j = 1; j <= nobs; ++j) store(1, j, j);
    int before = maxobs;
    ASSERT_EQ(repartobs(maxobs + 50 - maxobs + 1), 0);
    EXPECT_GT(maxobs, before);
    for (int j = 1; j <= nobs; ++j) ASSERT_EQ(nexum_data(1, j), j);
    int w = syslrecl;
    int rc = repart(0, 10 - maxobs);  // fewer records than observations
    EXPECT_TRUE(rc == 902 || rc == 1010) << rc;
    EXPECT_EQ(syslrecl, w);
    for (int j = 1; j <= nobs; ++j) ASSERT_EQ(nexum_data(1, j), j);
    EXPECT_EQ(repart(static_cast<int64_t>(maxlrecl), 0), 1010);
    EXPECT_GE(reparmaxobs(), maxobs);
    EXPECT_GE(reparmaxwidth(), syslrecl);
}

TEST_F(Repart, NoVariablesResetsTheMap)
{
    exch(1, 2);
    ASSERT_EQ(repart(50 - syslrecl, 0), 0);
    for (int i = 0; i < tmaxobs; ++i) ASSERT_EQ(mapj[i], i);
}

TEST_F(Repart, SetObs)
{
    ASSERT_EQ(addvar("x", nx_int), 0);
    ASSERT_EQ(addvar("s", 4), 0);
    EXPECT_EQ(set_obs_u(5), 0);
    EXPECT_EQ(nobs, 5);
    char buf[8];
    EXPECT_EQ(nexum_data(1, 5), misval);
    EXPECT_STREQ(snexum_data(2, 5, buf), "");
    EXPECT_EQ(set_obs_u(4), 198);
    EXPECT_EQ(set_obs_u(maxobs + 10), 0);  // beyond the current records
    EXPECT_EQ(nexum_data(1, nobs), misval);
}

// Records lie compact inside the partition width: adding variables spreads them only as far
// as the used width needs, keeps every value, and leaves the partition (syslrecl, the
// repartition count) as its own rules set it; a wider storage type spreads them too.
TEST_F(Repart, RecordsStayCompactInsideThePartitionWidth)
{
    const int n = 1000;
    const int types[] = {nx_byte, nx_double, 7, nx_int, nx_long, nx_float, nx_double, 33, nx_byte, nx_double};
    auto value = [](int v, int j) { return (v * 37 + j) % 100; };
    std::vector<int> vars;
    auto check = [&](const char* when) {
        const int used = mapi[nvar - 1] + bytlenc(typlist[nvar - 1]);
        ASSERT_GE(recstride, used) << when;
        ASSERT_LE(recstride, used + std::max(16, used / 2) + 1) << when;
        ASSERT_LE(recstride, syslrecl) << when;
        char buf[64];
        for (int v : vars)
            for (int j = 1; j <= n; ++j) {
                if (isstrtype(typlist[v - 1])) ASSERT_EQ(std::string(snexum_data(v, j, buf)), std::to_string(value(v, j))) << when;
                else ASSERT_EQ(nexum_data(v, j), value(v, j)) << when << " var " << v << " obs " << j;
            }
    };
    for (int round = 0; round < 4; ++round)
        for (int t : types) {
            const int before_w = syslrecl, before_n = repart_cnt;
            const int used = nvar ? mapi[nvar - 1] + bytlenc(typlist[nvar - 1]) : 0;
            ASSERT_EQ(addvar(("v" + std::to_string(nvar + 1)).c_str(), t), 0);
            if (nvar == 1) {
                ASSERT_EQ(set_obs_u(n), 0);
            }
            if (used + bytlenc(t) < before_w) {
                EXPECT_EQ(syslrecl, before_w);
                EXPECT_EQ(repart_cnt, before_n);
            }
            vars.push_back(nvar);
            for (int j = 1; j <= n; ++j) {
                if (isstrtype(t)) sstore(nvar, j, std::to_string(value(nvar, j)).c_str());
                else store(nvar, j, value(nvar, j));
            }
            check("adding");
        }
    for (int j = 1; j <= n / 2; ++j) exch(j, n + 1 - j);   // the records must follow the map too
    std::vector<int> bytes, doubles;
    for (int v : vars)
        if (typlist[v - 1] == nx_byte) bytes.push_back(v), doubles.push_back(nx_double);
    ASSERT_EQ(change_vartypes(bytes, doubles), 0);
    for (int v : vars)
        for (int j = 1; j <= n; ++j) ASSERT_EQ(nexum_data(v, j), isstrtype(typlist[v - 1]) ? misval : value(v, n + 1 - j)) << v;
}

TEST_F(Repart, MemoryReportSetsResults)
{
    ASSERT_EQ(addvar("x", nx_double), 0);
    nobs = 3;
    {
        outlev_guard quiet(s_outlev, 5);   // quietly: nothing printed, results still set
        char line[] = "";
        settok(line);
        EXPECT_EQ(memrptcmd(), 0);
    }
    EXPECT_EQ(usresult[1], maxobs);
    EXPECT_EQ(usresult[4], syslrecl);
    EXPECT_EQ(usresult[8], 4);
    EXPECT_EQ(usresult[9], 1);
    EXPECT_EQ(usresult[10], 8);
    char bad[] = "x";
    settok(bad);
    EXPECT_EQ(memrptcmd(), 198);
}

// The first variable of an empty record takes its slack at once: a second variable that fits in
// it does not spread the records.
TEST_F(Repart, FirstVariableTakesItsSlackAtOnce)
{
    ASSERT_EQ(addvar("x", nx_double), 0);
    EXPECT_EQ(recstride, compactstride(8, syslrecl));
    ASSERT_EQ(set_obs_u(100), 0);
    for (int j = 1; j <= nobs; ++j) store(1, j, j);
    const int stride = recstride;
    ASSERT_EQ(addvar("y", nx_double), 0);
    EXPECT_EQ(recstride, stride);
    for (int j = 1; j <= nobs; ++j) ASSERT_EQ(nexum_data(1, j), j);
}

}  // namespace
