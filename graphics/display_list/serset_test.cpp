// Sersets: paging of the record window, file numbers, conversions on store, the lending
// protocol, splines and nice scales.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/files/files.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/serset.h"
#include "tests/support/engine_fixture.h"

namespace {

class Serset : public ::testing::Test {
protected:
    void SetUp() override
    {
        serset_discard();
        io_faults_clear();
    }
    void TearDown() override
    {
        io_faults_clear();
        serset_discard();
    }
    // A serset of one long (x = i) and one byte (i mod 90), n records.
    static int build(int n)
    {
        serinit_begin();
        serinit_addvar("x", "%12.0g", nx_long);
        serinit_addvar("b", "%8.0g", nx_byte);
        serinit_addvar("s", "%9s", 2);
        if (int rc = serinit_finish_addvar()) return rc;
        for (int i = 0; i < n; ++i) {
            char* rec = addobs();
            if (!rec) return serset_ioerr();
            ser_store(rec, 0, i);
            ser_store(rec, 1, i % 90);
            ser_sstore(rec, 2, i % 2 ? "ab" : "cd");
        }
        serinit_finish();
        return 0;
    }
};

TEST_F(Serset, PagesAWindowOfWholeRecords)
{
    // L = 7: the window holds 57142 records; record first + 57142 must be paged in.
    ASSERT_EQ(build(200000), 0);
    EXPECT_EQ(serstat.lrecl, 7);
    EXPECT_EQ(serset_no(), 200000);
    for (int i : {0, 57141, 57142, 57143, 199999, 3, 114284, 114285})
        EXPECT_EQ(serset_data(0, i), i) << i;
    EXPECT_EQ(serstat.first, 114284);
    char buf[245];
    EXPECT_STREQ(serset_sdata(2, 57143, buf), "ab");
    EXPECT_EQ(serset_data(1, 150001), 150001 % 90);
    EXPECT_EQ(serset_min(0), 0);
    EXPECT_EQ(serset_max(0), 199999);
    EXPECT_TRUE(serset_data(0, 200000) >= misval);
    EXPECT_STREQ(serset_sdata(0, 1, buf), "");   // numeric read as a string
    EXPECT_TRUE(serset_data(2, 1) >= misval);     // string read as a number

    // Switching away writes it whole; switching back reads it again.
    int first = -1;
    serset_borrow(&first);
    ASSERT_EQ(build(3), 0);
    int second = -1;
    serset_borrow(&second);
    ASSERT_EQ(serset_set(first), 0);
    EXPECT_EQ(serset_data(0, 123456), 123456);
    EXPECT_EQ(serset_data(0, 7), 7);
    serset_return(second);
    EXPECT_EQ(serset_no(), 3);
    serset_return(-1);
    EXPECT_EQ(serset_no(), -1);
    EXPECT_TRUE(serset_data(0, 0) >= misval);
}

// The runs of records that use copies a window at a time: each run from wherever it starts
// in the window to the window's end, the last one to the last record; loaded as data, every
// value equals the one read a record at a time.
TEST_F(Serset, RunsOfTheWindowAndUseOverManyWindows)
{
    ASSERT_EQ(build(200000), 0);
    struct { int i, first, n; } runs[] = {
        {0, 0, 57142}, {57141, 0, 1}, {57142, 57142, 57142}, {60000, 57142, 54284},
        {199999, 199999, 1}, {171426, 171426, 28574}, {150000, 150000, 50000}, {170000, 150000, 30000},
    };
    for (auto& r : runs) {
        int n = 0;
        const char* rec = findobs_run(r.i, &n);
        ASSERT_NE(rec, nullptr) << r.i;
        EXPECT_EQ(n, r.n) << r.i;
        EXPECT_EQ(rec, findobs(r.i)) << r.i;
        EXPECT_EQ(serstat.first, r.first) << r.i;
    }
    int n = 5;
    EXPECT_EQ(findobs_run(200000, &n), nullptr);
    EXPECT_EQ(n, 0);

    std::vector<double> x, b;
    std::vector<std::string> s;
    char buf[245];
    for (int i = 0; i < 200000; ++i) {
        x.push_back(serset_data(0, i));
        b.push_back(serset_data(1, i));
        s.push_back(serset_sdata(2, i, buf));
    }
    fresh_dataset(64 << 20);
    ASSERT_EQ(nxtest::run_line("serset use, clear"), 0);
    ASSERT_EQ(nobs, 200000);
    ASSERT_EQ(nvar, 3);
    int bad = 0;
    for (int j = 1; j <= nobs && bad < 3; ++j) {
        bad += nexum_data(1, j) != x[j - 1];
        bad += nexum_data(2, j) != b[j - 1];
        bad += std::string(snexum_data(3, j, buf)) != s[j - 1];
    }
    EXPECT_EQ(bad, 0);
}

TEST_F(Serset, IdsAreReusedFileNumbersNever)
{
    ASSERT_EQ(build(2), 0);
    const int fn = sertoc[0].fileno;
    EXPECT_EQ(serstat.id, 0);
    EXPECT_EQ(serset_drop(0), 0);
    ASSERT_EQ(build(2), 0);
    EXPECT_EQ(serstat.id, 0);
    EXPECT_EQ(sertoc[0].fileno, fn + 1);
    // A serset that fits in its window never touches the disk until switched away from.
    EXPECT_EQ(sertoc[0].created, 0);
    EXPECT_EQ(serset_set(1), 1);
    EXPECT_EQ(serset_set(2000), 1);
    EXPECT_EQ(serset_set(0), 0);
    EXPECT_EQ(serset_drop(5), 1);
}

TEST_F(Serset, StoresConvertToTheStorageType)
{
    serinit_begin();
    for (int i = 0; i < 101; ++i) EXPECT_EQ(serinit_addvar("v", "%9.0g", nx_byte), i == 100 ? 1 : 0);
    EXPECT_EQ(serhdr.k, 100);
    serinit_begin();
    serinit_addvar("b", "%9.0g", nx_byte);
    serinit_addvar("m", "%9.0g", nx_double);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    char* rec = addobs();
    ser_store(rec, 0, 101);   // beyond the byte range: missing, no minimum or maximum
    ser_store(rec, 1, misval);
    rec = addobs();
    ser_store(rec, 0, -5.7);
    ser_store(rec, 1, nxmissing(3));
    serinit_finish();
    EXPECT_TRUE(serset_data(0, 0) >= misval);
    EXPECT_EQ(serset_data(0, 1), -5);
    EXPECT_EQ(serset_min(0), -5);
    EXPECT_EQ(serset_max(0), -5);
    EXPECT_TRUE(serset_min(1) >= misval && serset_max(1) >= misval);
}

TEST_F(Serset, TooWideOrNoVariables)
{
    serinit_begin();
    EXPECT_EQ(serinit_finish_addvar(), 102);
    serinit_begin();
    for (int i = 0; i < 7; ++i) serinit_addvar("s", "%244s", 244);
    EXPECT_EQ(serinit_finish_addvar(), 103);
    EXPECT_EQ(serset_no(), -1);
    EXPECT_EQ(sertoc[0].fileno, 0);
}

TEST_F(Serset, AFailedPagingWriteIsReported)
{
    ASSERT_EQ(build(1), 0);
    io_fail_write_at(1);
    serinit_begin();   // closing the first serset fails to write; the new one goes on
    serinit_addvar("x", "%9.0g", nx_double);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    io_faults_clear();
    io_disk_full_at(1);
    int rc = 0;
    for (int i = 0; i < 60000 && !rc; ++i)
        if (!addobs()) rc = serset_ioerr();
    EXPECT_EQ(rc, 693);
}

TEST(SersetSpline, NaturalCubicThroughThreePoints)
{
    const double x[] = {0, 1, 2}, y[] = {0, 1, 0};
    double got[10][2];
    int n = 0;
    ASSERT_EQ(spline_points(3, x, y, 1,
                            [&](double yy, double xx) {
                                got[n][0] = yy;
                                got[n][1] = xx;
                                ++n;
                                return 0;
                            }),
              0);
    ASSERT_EQ(n, 5);
    const double wanty[] = {0, .6875, 1, .6875, 0}, wantx[] = {0, .5, 1, 1.5, 2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(got[i][0], wanty[i]);
        EXPECT_DOUBLE_EQ(got[i][1], wantx[i]);
    }
    // The old graphs' curve: k steps reaching the next knot by addition, then the knot itself.
    std::vector<double> px;
    pspline_points(3, x, y, 2, 1, [&](double, double xx) { px.push_back(xx); return 0; });
    EXPECT_EQ(px, (std::vector<double>{0, .5, 1, 1, 1.5, 2, 2}));
    px.clear();
    pspline_points(3, x, y, 2, 2, [&](double, double xx) { px.push_back(xx); return 0; });
    EXPECT_EQ(px.size(), 3u);
    // Collinear points: the line itself.
    const double lx[] = {0, 1, 3, 4}, ly[] = {1, 3, 7, 9};
    double b[4], c[4], d[4];
    cubnatspline(4, lx, ly, b, c, d);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b[i], 2, 1e-12);
        EXPECT_NEAR(c[i], 0, 1e-12);
        EXPECT_NEAR(d[i], 0, 1e-12);
    }
}

TEST(SersetScales, NiceScales)
{
    struct row {
        double a, b;
        int n;
        double first, last, step;
        int g;
    } rows[] = {
        {0, 5, 5, 0, 5, 1, 6},       {3, 97, 5, 0, 100, 20, 6}, {97, 3, 5, 0, 100, 20, 6},
        {0, 1, 0, 0, 1, .2, 6},      {0, 1, -3, 0, 1, .2, 6},   {7, 7, 5, 7, 7, 0, 1},
        {misval, 4, 5, 4, 4, 0, 1},  {misval, misval, 5, 0, 0, 0, 1},
    };
    for (const row& r : rows) {
        double f, l, s;
        EXPECT_EQ(natscale2(r.n, &f, &l, &s, r.a, r.b), r.g) << r.a << " " << r.b;
        EXPECT_DOUBLE_EQ(f, r.first);
        EXPECT_DOUBLE_EQ(l, r.last);
        EXPECT_NEAR(s, r.step, 1e-15);
    }
    double f, l, s;
    // The old search stops at 5 ticks and prefers the least room left at the ends.
    EXPECT_EQ(natscale1(5, &f, &l, &s, 3, 97), 3);
    EXPECT_DOUBLE_EQ(f, 0);
    EXPECT_DOUBLE_EQ(l, 100);
    EXPECT_DOUBLE_EQ(s, 50);
}

}  // namespace
