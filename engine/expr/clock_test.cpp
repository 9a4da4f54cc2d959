// Clock values, leap seconds and the date-time display formats, checked against a table made
// independently with Python's datetime (tables marked "oracle") and against hand-worked cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/data.h"
#include "engine/expr/clock.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "tests/support/engine_fixture.h"

namespace {
struct oracle_row {
    long long c, C;   // plain and leap-second clock values of the same instant
    int day, hour, minute, second, ms;
    const char* tc;       // by %tc
    const char* custom;   // by %tcDay_dd_Month_CCYY_HH:MM:SS.sss_!j!j!j!=jjj
};

// oracle: generated with Python's datetime, the 27 leap-second days 30jun1972 .. 31dec2016.
const oracle_row oracle[] = {
    {0, 0, 0, 0, 0, 0, 0, "01jan1960 00:00:00", "Fri 1 January 1960 00:00:00.000 jjj=1"},
    {-1, -1, -1, 23, 59, 59, 999, "31dec1959 23:59:59", "Thu 31 December 1959 23:59:59.999 jjj=365"},
    {-58695840000000, -58695840000000, -679350, 0, 0, 0, 0, "01jan0100 00:00:00", "Fri 1 January 0100 00:00:00.000 jjj=1"},
    {253717919999999, 253717920026999, 2936549, 23, 59, 59, 999, "31dec9999 23:59:59", "Fri 31 December 9999 23:59:59.999 jjj=365"},
    {1267444800000, 1267444822000, 14669, 12, 0, 0, 0, "29feb2000 12:00:00", "Tue 29 February 2000 12:00:00.000 jjj=60"},
    {394416000000, 394416001000, 4565, 0, 0, 0, 0, "01jul1972 00:00:00", "Sat 1 July 1972 00:00:00.000 jjj=183"},
    {1798848000001, 1798848027001, 20820, 0, 0, 0, 1, "01jan2017 00:00:00", "Sun 1 January 2017 00:00:00.001 jjj=1"},
    {394415999500, 394415999500, 4564, 23, 59, 59, 500, "30jun1972 23:59:59", "Fri 30 June 1972 23:59:59.500 jjj=182"},
    {58657235141049, 58657235168049, 678903, 4, 25, 41, 49, "10oct3818 04:25:41", "Sat 10 October 3818 04:25:41.049 jjj=283"},
    {-32445816816404, -32445816816404, -375531, 17, 6, 23, 596, "31oct0931 17:06:23", "Wed 31 October 0931 17:06:23.596 jjj=304"},
    {-37677685617912, -37677685617912, -436085, 16, 13, 2, 88, "15jan0766 16:13:02", "Sat 15 January 0766 16:13:02.088 jjj=15"},
    {98452069455092, 98452069482092, 1139491, 13, 4, 15, 92, "27oct5079 13:04:15", "Mon 27 October 5079 13:04:15.092 jjj=300"},
    {140996984632579, 140996984659579, 1631909, 13, 3, 52, 579, "06jan6428 13:03:52", "Thu 6 January 6428 13:03:52.579 jjj=6"},
    {-13831489159404, -13831489159404, -160087, 7, 40, 40, 596, "12sep1521 07:40:40", "Mon 12 September 1521 07:40:40.596 jjj=255"},
    {-36277737754950, -36277737754950, -419882, 18, 37, 25, 50, "27may0810 18:37:25", "Thu 27 May 0810 18:37:25.050 jjj=147"},
    {21421503354136, 21421503381136, 247934, 1, 35, 54, 136, "27oct2638 01:35:54", "Sat 27 October 2638 01:35:54.136 jjj=300"},
    {46255064974120, 46255065001120, 535359, 13, 9, 34, 120, "06oct3425 13:09:34", "Thu 6 October 3425 13:09:34.120 jjj=279"},
    {148196338552698, 148196338579698, 1715235, 9, 35, 52, 698, "26feb6656 09:35:52", "Tue 26 February 6656 09:35:52.698 jjj=57"},
    {6797187456654, 6797187483654, 78671, 3, 37, 36, 654, "24may2175 03:37:36", "Wed 24 May 2175 03:37:36.654 jjj=144"},
    {9386363195729, 9386363222729, 108638, 11, 6, 35, 729, "10jun2257 11:06:35", "Wed 10 June 2257 11:06:35.729 jjj=161"},
    {-35941816580790, -35941816580790, -415994, 18, 3, 39, 210, "17jan0821 18:03:39", "Sun 17 January 0821 18:03:39.210 jjj=17"},
    {121198800867795, 121198800894795, 1402763, 21, 34, 27, 795, "20aug5800 21:34:27", "Wed 20 August 5800 21:34:27.795 jjj=232"},
    {55147271879464, 55147271906464, 638278, 14, 37, 59, 464, "19jul3707 14:37:59", "Tue 19 July 3707 14:37:59.464 jjj=200"},
    {72337223750184, 72337223777184, 837236, 9, 15, 50, 184, "10apr4252 09:15:50", "Sat 10 April 4252 09:15:50.184 jjj=101"},
    {194611273536307, 194611273563307, 2252445, 7, 5, 36, 307, "26dec8126 07:05:36", "Thu 26 December 8126 07:05:36.307 jjj=360"},
    {131628988581746, 131628988608746, 1523483, 15, 56, 21, 746, "26feb6131 15:56:21", "Mon 26 February 6131 15:56:21.746 jjj=57"},
    {103956255484120, 103956255511120, 1203197, 9, 38, 4, 120, "29mar5254 09:38:04", "Sun 29 March 5254 09:38:04.120 jjj=88"},
    {126822373848350, 126822373875350, 1467851, 13, 10, 48, 350, "03nov5978 13:10:48", "Fri 3 November 5978 13:10:48.350 jjj=307"},
    {-3618462837015, -3618462837015, -41881, 15, 26, 2, 985, "02may1845 15:26:02", "Fri 2 May 1845 15:26:02.985 jjj=122"},
    {183457450115586, 183457450142586, 2123350, 2, 48, 35, 586, "14jul7773 02:48:35", "Wed 14 July 7773 02:48:35.586 jjj=195"},
    {227262277304358, 227262277331358, 2630350, 10, 21, 44, 358, "27aug9161 10:21:44", "Sun 27 August 9161 10:21:44.358 jjj=239"},
    {156696565071467, 156696565098467, 1813617, 15, 37, 51, 467, "07jul6925 15:37:51", "Sat 7 July 6925 15:37:51.467 jjj=188"},
    {-33777034949287, -33777034949287, -390938, 2, 17, 30, 713, "24aug0889 02:17:30", "Wed 24 August 0889 02:17:30.713 jjj=236"},
    {181984845826718, 181984845853718, 2106306, 2, 3, 46, 718, "14nov7726 02:03:46", "Thu 14 November 7726 02:03:46.718 jjj=318"},
    {53502151003841, 53502151030841, 619237, 20, 36, 43, 841, "31may3655 20:36:43", "Mon 31 May 3655 20:36:43.841 jjj=151"},
    {102798927924908, 102798927951908, 1189802, 9, 45, 24, 908, "26jul5217 09:45:24", "Wed 26 July 5217 09:45:24.908 jjj=207"},
    {183615764489363, 183615764516363, 2125182, 11, 1, 29, 363, "20jul7778 11:01:29", "Mon 20 July 7778 11:01:29.363 jjj=201"},
    {2202836851060, 2202836878060, 25495, 19, 7, 31, 60, "20oct2029 19:07:31", "Sat 20 October 2029 19:07:31.060 jjj=293"},
    {20379978527253, 20379978554253, 235879, 9, 8, 47, 253, "25oct2605 09:08:47", "Fri 25 October 2605 09:08:47.253 jjj=298"},
    {85497425935508, 85497425962508, 989553, 12, 58, 55, 508, "21apr4669 12:58:55", "Wed 21 April 4669 12:58:55.508 jjj=111"},
    {-29494175494438, -29494175494438, -341368, 5, 28, 25, 562, "14may1025 05:28:25", "Sat 14 May 1025 05:28:25.562 jjj=134"},
    {41989639947884, 41989639974884, 485991, 4, 52, 27, 884, "06aug3290 04:52:27", "Sun 6 August 3290 04:52:27.884 jjj=218"},
    {140697074726367, 140697074753367, 1628438, 8, 45, 26, 367, "06jul6418 08:45:26", "Fri 6 July 6418 08:45:26.367 jjj=187"},
    {188714751249084, 188714751276084, 2184198, 12, 14, 9, 84, "18feb7940 12:14:09", "Sun 18 February 7940 12:14:09.084 jjj=49"},
    {5163279282238, 5163279309238, 59760, 4, 14, 42, 238, "14aug2123 04:14:42", "Sat 14 August 2123 04:14:42.238 jjj=226"},
    {-54324288382814, -54324288382814, -628754, 15, 53, 37, 186, "13jul0238 15:53:37", "Fri 13 July 0238 15:53:37.186 jjj=194"},
    {36520362009429, 36520362036429, 422689, 9, 0, 9, 429, "14apr3117 09:00:09", "Sat 14 April 3117 09:00:09.429 jjj=104"},
    {135033478776326, 135033478803326, 1562887, 11, 39, 36, 326, "15jan6239 11:39:36", "Tue 15 January 6239 11:39:36.326 jjj=15"},
    {513212072973, 513212077973, 5939, 22, 54, 32, 973, "05apr1976 22:54:32", "Mon 5 April 1976 22:54:32.973 jjj=96"},
    {1906404227055, 1906404254055, 22064, 20, 43, 47, 55, "29may2020 20:43:47", "Fri 29 May 2020 20:43:47.055 jjj=150"},
    {1450734695401, 1450734717401, 16790, 21, 51, 35, 401, "20dec2005 21:51:35", "Tue 20 December 2005 21:51:35.401 jjj=354"},
    {1284812706493, 1284812728493, 14870, 12, 25, 6, 493, "17sep2000 12:25:06", "Sun 17 September 2000 12:25:06.493 jjj=261"},
    {1953633792068, 1953633819068, 22611, 12, 3, 12, 68, "27nov2021 12:03:12", "Sat 27 November 2021 12:03:12.068 jjj=331"},
    {748879807348, 748879819348, 8667, 14, 10, 7, 348, "24sep1983 14:10:07", "Sat 24 September 1983 14:10:07.348 jjj=267"},
    {1858554360580, 1858554387580, 21511, 1, 6, 0, 580, "23nov2018 01:06:00", "Fri 23 November 2018 01:06:00.580 jjj=327"},
    {586112783628, 586112790628, 6783, 17, 6, 23, 628, "28jul1978 17:06:23", "Fri 28 July 1978 17:06:23.628 jjj=209"},
    {230007313628, 230007313628, 2662, 2, 55, 13, 628, "16apr1967 02:55:13", "Sun 16 April 1967 02:55:13.628 jjj=106"},
    {1223008816978, 1223008837978, 14155, 4, 40, 16, 978, "03oct1998 04:40:16", "Sat 3 October 1998 04:40:16.978 jjj=276"},
    {1141413810125, 1141413830125, 13210, 19, 23, 30, 125, "02mar1996 19:23:30", "Sat 2 March 1996 19:23:30.125 jjj=62"},
    {484414170495, 484414174495, 5606, 15, 29, 30, 495, "08may1975 15:29:30", "Thu 8 May 1975 15:29:30.495 jjj=128"},
};

const char* const leapdays =
    "* test table\n30jun1972 31dec1972\n31dec1973\n\t31dec1974\n31dec1975\n31dec1976\n31dec1977\n"
    "31dec1978\n31dec1979\n30jun1981\n30jun1982\n30jun1983\n30jun1985\n31dec1987\n31dec1989\n"
    "31dec1990\n30jun1992\n30jun1993\n30jun1994\n31dec1995\n30jun1997\n31dec1998\n31dec2005\n"
    "31dec2008\n30jun2012\n30jun2015\n31dec2016\n";

class Clock : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(dir / "leapseconds.maint") << leapdays;
        std::snprintf(sysdir_base, sysdirlen, "%s/", dir.string().c_str());
        reset_leapsectabs();
    }
    void TearDown() override
    {
        sysdir_base[0] = '\0';
        reset_leapsectabs();
    }
    nxtest::scratch_dir scratch{"nxclock", false};
    std::filesystem::path dir = scratch.path();
};

std::string fmt(const char* f, double x)
{
    char buf[512];
    return pctfmtdate(buf, f, x);
}

std::string trimmed(std::string s)
{
    s.erase(0, s.find_first_not_of(' '));
    return s;
}
}  // namespace

TEST_F(Clock, MatchesOracleTable)
{
    for (const oracle_row& r : oracle) {
        SCOPED_TRACE(r.tc);
        double c = static_cast<double>(r.c), C = static_cast<double>(r.C);
        EXPECT_EQ(nxdof_(c, 'c'), r.day);
        EXPECT_EQ(nxhh(c, 'c'), r.hour);
        EXPECT_EQ(nxmm(c, 'c'), r.minute);
        EXPECT_DOUBLE_EQ(nxss(c, 'c'), r.second + r.ms / 1000.0);
        EXPECT_EQ(nxclock_dhms(r.day, r.hour, r.minute, r.second + r.ms / 1000.0), c);
        EXPECT_EQ(nx_ofd(r.day, 'c'), r.day * 86400000.0);
        EXPECT_EQ(fmt("%tc", c), r.tc);
        EXPECT_EQ(trimmed(fmt("%tcDay_dd_Month_CCYY_HH:MM:SS.sss_!j!j!j!=jjj", c)), r.custom);
        EXPECT_EQ(nxclock(r.tc, "DMYhms", misval, 'c'), c - r.ms);
        EXPECT_EQ(nxclock(r.tc, "DMY#", misval, 'd'), r.day);
        // The leap-second clock of the same instant.
        EXPECT_EQ(c1ofc0(c), C);
        EXPECT_EQ(c0ofc1(C), c);
        EXPECT_EQ(nxhh(C, 'C'), r.hour);
        EXPECT_EQ(nxdof_(C, 'C'), r.day);
        EXPECT_EQ(fmt("%tC", C), r.tc);
        EXPECT_EQ(nxclock(r.tc, "DMYhms", misval, 'C'), C - r.ms);
        EXPECT_EQ(nxclock_Cdhms(r.day, r.hour, r.minute, r.second), C - r.ms);
    }
}

TEST_F(Clock, LeapSecondItself)
{
    double d = nxedate(6, 30, 1972), next = nxedate(7, 1, 1972);
    EXPECT_TRUE(isleapsecday(d));
    EXPECT_FALSE(isleapsecday(next));
    double v = nxclock_Cdhms(d, 23, 59, 60.25);
    ASSERT_LT(v, misval);
    EXPECT_EQ(nxss(v, 'C'), 60.25);
    EXPECT_EQ(nxhh(v, 'C'), 23);
    EXPECT_EQ(nxdof_(v, 'C'), d);
    EXPECT_EQ(fmt("%tC", v), "30jun1972 23:59:60");
    EXPECT_EQ(v + 750, nx_ofd(next, 'C'));
    EXPECT_EQ(c0ofc1(v - 250), c0ofc1(nx_ofd(next, 'C')));
    EXPECT_EQ(nxclock_Cdhms(next, 23, 59, 60), misval);
    EXPECT_EQ(nxclock_dhms(d, 23, 59, 60), misval);
    EXPECT_EQ(nxclock("30jun1972 23:59:60", "DMYhms", misval, 'C'), v - 250);
    EXPECT_EQ(nxclock("30jun1972 23:59:60", "DMYhms", misval, 'c'), misval);
    EXPECT_EQ(nxclock("1jul1972 23:59:60", "DMYhms", misval, 'C'), misval);
    EXPECT_EQ(c1ofc0(0), 0);
}

TEST_F(Clock, MissingTableGivesMissing)
{
    std::filesystem::remove(dir / "leapseconds.maint");
    reset_leapsectabs();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(c1ofc0(0), misval);
    EXPECT_EQ(nxhh(0, 'C'), misval);
    EXPECT_EQ(nxclock("1jan2000", "DMY", misval, 'C'), misval);
    EXPECT_EQ(trimmed(fmt("%tC", 0)), "0");
    EXPECT_EQ(nxhh(0, 'c'), 0);   // plain clocks do not need the table
    ::testing::internal::GetCapturedStdout();
}

TEST_F(Clock, FileSkipsCommentsAndBadTokens)
{
    std::ofstream(dir / "leapseconds.maint") << "\n  * comment 31dec1960\n\t30jun1972  notadate 31dec1972\n";
    reset_leapsectabs();
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(isleapsecday(nxedate(12, 31, 1972)));
    std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("invalid token in system file leapseconds.maint"), std::string::npos);
    EXPECT_FALSE(isleapsecday(nxedate(12, 31, 1960)));
    EXPECT_EQ(c1ofc0(nx_ofd(nxedate(1, 1, 1980), 'c')) - nx_ofd(nxedate(1, 1, 1980), 'c'), 2000);
}

TEST(ClockParts, PlainConversions)
{
    struct { const char* what; double got; double want; } cases[] = {
        {"hours(3600000)", nxhours(3600000), 1},
        {"msofminutes(1.5)", nxmsofminutes(1.5), 90000},
        {"seconds(.)", nxseconds(misval), misval},
        {"minutes(120000)", nxminutes(120000), 2},
        {"msofhours(2)", nxmsofhours(2), 7200000},
        {"msofseconds(.001)", nxmsofseconds(.001), 1},
        {"dhms(0,0,0,0)", nxclock_dhms(0, 0, 0, 0), 0},
        {"dhms(0,23,59,59.999)", nxclock_dhms(0, 23, 59, 59.999), 86399999},
        {"dhms(0,24,0,0)", nxclock_dhms(0, 24, 0, 0), misval},
        {"dhms before 0100", nxclock_dhms(-679351, 0, 0, 0), misval},
        {"ofd after 9999", nx_ofd(2936550, 'c'), misval},
        {"hh(.)", nxhh(misval, 'c'), misval},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(ClockText, Masks)
{
    const double none = misval;
    struct { const char* s; const char* mask; double top; double want; } cases[] = {
        {"2jan2010 13:05:07.25", "DMYhms", none, nxclock_dhms(nxedate(1, 2, 2010), 13, 5, 7.25)},
        {"2jan2010 13:05:07.2", "DMYhms", none, nxclock_dhms(nxedate(1, 2, 2010), 13, 5, 7.2)},
        {"2jan2010 13:05:07.253", "DMYhms", none, nxclock_dhms(nxedate(1, 2, 2010), 13, 5, 7.253)},
        {"1:30 pm", "hm", none, nxclock_dhms(0, 13, 30, 0)},
        {"12:15am", "hm", none, nxclock_dhms(0, 0, 15, 0)},
        {"10:30 p.m.", "hm", none, nxclock_dhms(0, 22, 30, 0)},
        {"10:30 pm", "hm#", none, nxclock_dhms(0, 10, 30, 0)},
        {"20100102", "YMD", none, nxclock_dhms(nxedate(1, 2, 2010), 0, 0, 0)},
        {"100102", "YMD", 2050, nxclock_dhms(nxedate(1, 2, 2010), 0, 0, 0)},
        {"990102", "YMD", 2050, nxclock_dhms(nxedate(1, 2, 1999), 0, 0, 0)},
        {"990102", "19YMD", none, nxclock_dhms(nxedate(1, 2, 1999), 0, 0, 0)},
        {"March 5, 2001", "MDY", none, nxclock_dhms(nxedate(3, 5, 2001), 0, 0, 0)},
        {"2jan10", "DMY", none, misval},
        {"2jan2010", "DMY", 999, misval},
        {"2jan2010", "DMY", 10000, misval},
        {"31feb2000 10:00", "DMYhm", none, misval},
        {"2jan2010 10:61", "DMYhm", none, misval},
        {"2jan2010", "DMYY", none, misval},
        {"2jan2010 x", "DMY", none, misval},
        {"2jan2010 x", "DMY#", none, nxclock_dhms(nxedate(1, 2, 2010), 0, 0, 0)},
        {"2ja2010", "DMY", none, misval},
        {"2jan2010", "DMX", none, misval},
        {"2jan2010", "", none, misval},
        {"   ", "DMY", none, misval},
        {"2jan2010", "#?", none, misval},
        {"x2jan2010", "?DMY", none, nxclock_dhms(nxedate(1, 2, 2010), 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " / " + c.mask);
        EXPECT_EQ(nxclock(c.s, c.mask, c.top, 'c'), c.want);
    }
    EXPECT_EQ(nxclock("15/3/1999", "DMY", none, 'd'), 14318);
    // A daily date's mask in any case; a lower-case m after an M is no month.
    for (const char* mask : {"ymd", "YMD", "yMd", "Ymd", "yMD", "YmD"}) EXPECT_EQ(nxclock("1999/3/15", mask, none, 'd'), 14318) << mask;
    EXPECT_EQ(nxclock("15/3/1999", "dMy", none, 'd'), 14318);
    EXPECT_EQ(nxclock("15/3/1999", "dMm", none, 'd'), misval);
}

TEST(DateFormat, Rendering)
{
    double t1305 = nxclock_dhms(0, 13, 5, 0);
    struct { const char* f; double x; const char* want; } cases[] = {
        {"%tc", 0, "01jan1960 00:00:00"},
        {"%td", 0, "01jan1960"},
        {"%tq", 0, "1960q1"},
        {"%tw", -1, "1959w52"},
        {"%tm", 470, " 1999m3"},
        {"%th", 1, "1960h2"},
        {"%ty", 2010, "2010"},
        {"%td", misval, "        ."},
        {"%-td", misval, ".        "},
        {"%tdDa", 0, " Fr"},
        {"%-tdDa", 0, "Fr "},
        {"%tcHh:MM_am", t1305, "01:05 pm"},
        {"%tchh", nxclock_dhms(0, 0, 30, 0), "12"},
        {"%tchH", nxclock_dhms(0, 9, 0, 0), " 9"},
        {"%tcCCYY.NN.DD", 0, "1960.01.01"},
        {"%tc.sss", 1500, ".500"},
        {"%tc.s", 1500, ".5"},
        {"%tc.ss", 1500, ".50"},
        {"%tc012", 0, "01jan1960 .."},
        {"%tc05", 0, "01jan19.."},
        {"%tg", 12.5, "     12.5"},
        {"%dD_m_Y", 0, "01 Jan 60"},
        {"%tdDD_Mon_CCYY", 0, "01 Jan 1960"},
        {"%td", -679351, "  -679351"},
        {"%tc", 1e300, "       1.0000e+300"},
        {"%tdDD", 2936550, "2.9e+06"},
        {"%tdDAYNAME!,_dd_month", 0, "   Friday   , 1 january"},
        {"%~tdDay", 0, "Fri"}, {"%~tdDa", 0, " Fr"}, {"%~tdDD", 0, "01"}, {"%~tdJJJ_", 0, " 001"},
        {"%tdWW+ww", nxedate(12, 31, 2000), "5252"},
        {"%tcA.M.a.m.AMam", t1305, "P.M.p.m.PMpm"},
        {"%td-q/h\\JJJ'yy", nxedate(2, 3, 2005), " -1/1\\034'5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(fmt(c.f, c.x), c.want);
    }
}

TEST(DateFormat, Compiling)
{
    struct { const char* f; int rc; int width; char unit; } cases[] = {
        {"%tc", 0, 18, 'c'}, {"%tC", 0, 18, 'C'}, {"%td", 0, 9, 'd'}, {"%tw", 0, 7, 'w'},
        {"%tm", 0, 7, 'm'},  {"%tq", 0, 6, 'q'},  {"%th", 0, 6, 'h'}, {"%ty", 0, 4, 'y'},
        {"%tg", 0, 9, 'g'},  {"%d", 0, 9, 'd'},   {"%tdDa", 0, 3, 'd'}, {"%tc012", 0, 12, 'c'},
        {"%tc05", 0, 9, 'c'}, {"%tc099", 0, 79, 'c'}, {"%tc0", 1, 0, 0}, {"%tc0123", 1, 0, 0},
        {"%tgDD", 1, 0, 0},  {"%tx", 1, 0, 0},    {"%tdDD!", 1, 0, 0}, {"%tdDD@", 1, 0, 0},
        {"%9.2f", 1, 0, 0},  {"%tdMonth_DAYNAME", 0, 19, 'd'},
        {"%td________________________________________", 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        date_format df;
        int rc = compile_date_fmt(&df, c.f);
        EXPECT_EQ(rc, c.rc);
        if (rc == 0) {
            EXPECT_EQ(df.width, c.width);
            EXPECT_EQ(df.unit, c.unit);
        }
    }
    char buf[16];
    EXPECT_STREQ(fmttchopped(buf, 'd', 12), "%td012");
    EXPECT_STREQ(fmttchopped(buf, 'c', 200), "%tc079");
}

TEST(DateText, LegacyDaily)
{
    struct { int version; const char* s; const char* mask; double top; double want; } cases[] = {
        {900, "15/3/1999", "dmy", misval, 14318},
        {900, "3-15-99", "mdy", misval, misval},
        {900, "15mar1999", "DMY", misval, misval},
        {900, "3-15-99", "mdy", 2020, 14318},
        {900, "3-15-99", "md19y", misval, 14318},
        {900, "15mar1999", "dmyd", misval, misval},
        {500, "3-15-99", "mdy", misval, 14318},
    };
    int saved = vernum;
    for (const auto& c : cases) {
        vernum = c.version;
        EXPECT_EQ(nxdate(c.s, c.mask, c.top), c.want) << c.version << ": " << c.s << " / " << c.mask;
    }
    vernum = saved;
}
