// Storage types, missing values and data access.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/data/testdata.h"

namespace {

uint64_t dbits(double v) { return std::bit_cast<uint64_t>(v); }

int newvar(const char* name, int type)
{
    int rc = addvar(name, type);
    EXPECT_EQ(rc, 0) << name;
    return nvar;
}

class Storage : public ::testing::Test {
protected:
    void SetUp() override
    {
        fresh_dataset();
        nobs = 3;
    }
};

TEST_F(Storage, StoreThenReadByType)
{
    const double a = nxmissing(1), b = nxmissing(2), c = nxmissing(3), z = misval_z;
    struct { int type; double in; double out; } cases[] = {
        {nx_byte, 100, 100}, {nx_byte, 100.9, 100}, {nx_byte, 101, misval},
        {nx_byte, -127.5, -127}, {nx_byte, -128, misval}, {nx_byte, z, z},
        {nx_byte, -3.7, -3}, {nx_byte, INFINITY, misval}, {nx_byte, NAN, misval},
        {nx_int, 32740, 32740}, {nx_int, 32741, misval}, {nx_int, a, a}, {nx_int, 3.7, 3},
        {nx_int, -32767.9, -32767}, {nx_int, -32768, misval},
        {nx_long, 2147483620, 2147483620}, {nx_long, 2147483621, misval},
        {nx_long, 2147483648.0, misval}, {nx_long, c, c}, {nx_long, -2147483647.5, -2147483647},
        {nx_float, 2e38, misval}, {nx_float, 1e-40, 0}, {nx_float, -1e-50, 0},
        {nx_float, b, b}, {nx_float, 0x1.ffffffp126, misval}, {nx_float, 1.5, 1.5},
        {nx_float, -INFINITY, misval},
        {nx_double, 0.1, 0.1}, {nx_double, z, z},
    };
    int v = 0;
    for (auto& k : cases) {
        char name[16];
        std::snprintf(name, sizeof name, "v%d", ++v);
        int i = newvar(name, k.type);
        store(i, 2, k.in);
        double got = nexum_data(i, 2);
        EXPECT_EQ(dbits(got), dbits(k.out)) << exvtype(k.type) << " " << k.in << " -> " << got;
    }
}

TEST_F(Storage, RawCodesOfMissingValues)
{
    int b = newvar("b", nx_byte), s = newvar("s", nx_int), l = newvar("l", nx_long);
    int f = newvar("f", nx_float);
    store(b, 1, nxmissing(26));
    EXPECT_EQ(bdata(b, 1), 127);
    store(b, 1, std::bit_cast<double>(0x7FE0000000000000ull + (27ull << 40)));  // letter above .z
    EXPECT_EQ(bdata(b, 1), 101);
    store(s, 1, nxmissing(1));
    int16_t s16;
    std::memcpy(&s16, dtaptr(s, 1), 2);
    EXPECT_EQ(s16, 32742);
    store(l, 1, nxmissing(3));
    EXPECT_EQ(idata(l, 1), 2147483621 + 3);
    store(f, 1, nxmissing(2));
    uint32_t fb;
    std::memcpy(&fb, dtaptr(f, 1), 4);
    EXPECT_EQ(fb, 0x7F000000u + 2 * 0x800u);
    store(f, 1, -nxmissing(2));  // the sign of a missing value is dropped
    std::memcpy(&fb, dtaptr(f, 1), 4);
    EXPECT_EQ(fb, 0x7F000000u + 2 * 0x800u);
    store(f, 1, 1e38);
    EXPECT_EQ(nexum_data(f, 1), static_cast<double>(1e38f));
    store(f, 1, 6e-39);  // a subnormal single
    std::memcpy(&fb, dtaptr(f, 1), 4);
    EXPECT_EQ(fb, std::bit_cast<uint32_t>(6e-39f));
    EXPECT_EQ(fb & 0x7F800000u, 0u);
    EXPECT_NE(fb, 0u);
}

TEST_F(Storage, DoubleKeptBitForBit)
{
    int d = newvar("d", nx_double);
    const uint64_t pats[] = {0x7FF8000000000001ull, 0xFFE0000000000000ull, 0x0000000000000001ull,
                             0x8000000000000000ull, 0x7FE0000000000000ull + (5ull << 40) + 7};
    for (uint64_t p : pats) {
        store(d, 3, std::bit_cast<double>(p));
        EXPECT_EQ(dbits(nexum_data(d, 3)), p);
    }
}

TEST_F(Storage, OldTypes)
{
    struct { int type; double in; double out; } cases[] = {
        {nx_obyte, 110, 110}, {nx_obyte, misval, misval}, {nx_obyte, 200, misval},
        {nx_oint, 32760, 32760}, {nx_oint, nxmissing(4), misval},
        {nx_olong, 2147483640, 2147483640}, {nx_olong, 3e9, misval},
        {nx_ofloat, 1e-37, 0}, {nx_ofloat, 2.5, 2.5}, {nx_ofloat, 1e38, misval},
        {nx_odouble, nxmissing(3), misval}, {nx_odouble, -1.25, -1.25},
    };
    int v = 0;
    for (auto& k : cases) {
        char name[16];
        std::snprintf(name, sizeof name, "o%d", ++v);
        int i = newvar(name, nx_double);
        typlist[i - 1] = static_cast<unsigned char>(k.type);  // as a file of an old release
        setmap();
    }
    for (int i = 1; i <= nvar; ++i) store(i, 1, cases[i - 1].in);
    for (int i = 1; i <= nvar; ++i)
        EXPECT_EQ(dbits(nexum_data(i, 1)), dbits(cases[i - 1].out)) << i;
}

TEST_F(Storage, StringsAndCrossTypes)
{
    int s = newvar("s", 5), x = newvar("x", nx_int);
    store(x, 1, 7);
    store(s, 1, 3);  // a number into a string changes nothing
    sstore(s, 1, "zzzzz");
    sstore(s, 1, "ab");
    EXPECT_EQ(std::memcmp(dtaptr(s, 1), "ab\0\0\0", 5), 0);
    sstore(x, 1, "9");  // a string into a number changes nothing
    EXPECT_EQ(nexum_data(x, 1), 7);
    EXPECT_EQ(nexum_data(s, 1), misval);
    char buf[246];
    EXPECT_STREQ(snexum_data(x, 1, buf), "");
    safe_sstore(s, 1, "abcdefg");
    EXPECT_EQ(std::memcmp(dtaptr(s, 1), "abcde", 5), 0);
    EXPECT_STREQ(snexum_data(s, 1, buf), "abcde");
    sstore(s, 1, "vwxyz");
    safe_sstore(s, 1, "a");  // the old bytes behind the terminator stay
    EXPECT_EQ(std::memcmp(dtaptr(s, 1), "a\0xyz", 5), 0);
    EXPECT_STREQ(snexum_data(s, 1, buf), "a");
}

TEST_F(Storage, ObservationMapAndCursor)
{
    int x = newvar("x", nx_double);
    for (int j = 1; j <= 3; ++j) store(x, j, j * 10);
    exch(1, 3);
    EXPECT_EQ(nexum_data(x, 1), 30);
    EXPECT_EQ(nexum_data(x, 3), 10);
    var_cursor c = varcursor(x);
    double sum = 0;
    for (int j = 1; j <= 3; ++j) sum += nxget(c.type, c.at(j)) * j;
    EXPECT_EQ(sum, 30 + 40 + 30);
    char rec[8];
    getdtaobs(rec, 1, 8);
    double d;
    std::memcpy(&d, rec, 8);
    EXPECT_EQ(d, 30);
}

// Putting the records in observation order keeps every observation's values, whatever the
// permutation, through the buffer at once or a few records a chunk and in place, and leaves
// the identity map.
TEST(IdentMap, RecordsFollowTheMap)
{
    const int n = 500;
    std::mt19937 g(5);
    struct {
        const char* name;
        std::function<void()> permute;
    } cases[] = {
        {"reversed", [] { for (int j = 1; j <= n / 2; ++j) exch(j, n + 1 - j); }},
        {"rotated", [] { for (int j = 1; j < n; ++j) exch(j, j + 1); }},
        {"upward, as deleting leaves it", [] { for (int j = 1; j <= n; ++j) exch(j, 2 * j); }},
        {"random", [&g] { for (int j = n; j > 1; --j) exch(j, 1 + static_cast<int>(g() % j)); }},
        {"through spare records", [] { exch(3, n + 40); exch(n + 40, n + 7); exch(1, n + 7); }},
        {"none", [] {}},
    };
    for (int nobuf : {0, 1, 2})   // 2: chunks of 7 records
    for (int strw : {3, 100}) {   // records copied as a few words, or byte by byte
        for (auto& c : cases) {
            fresh_dataset(1 << 20);
            ASSERT_EQ(addvar("x", nx_double), 0);
            ASSERT_EQ(addvar("s", strw), 0);
            ASSERT_EQ(set_obs_u(2 * n + 50), 0);
            for (int j = 1; j <= 2 * n + 50; ++j) {
                store(1, j, j);
                sstore(2, j, std::to_string(j % 1000).c_str());
            }
            nobs = n;
            c.permute();
            std::vector<double> want;
            for (int j = 1; j <= n; ++j) want.push_back(nexum_data(1, j));
            identmap_nobuf = static_cast<unsigned char>(nobuf == 1);
            identmap_chunk = nobuf == 2 ? 7 : 0;
            identmap();
            identmap_nobuf = 0;
            identmap_chunk = 0;
            EXPECT_EQ(mapdirty, 0);
            for (int i = 0; i < tmaxobs; ++i) ASSERT_EQ(mapj[i], i) << c.name << " nobuf " << nobuf;
            char buf[128];
            for (int j = 1; j <= n; ++j) {
                ASSERT_EQ(nexum_data(1, j), want[j - 1]) << c.name << " nobuf " << nobuf << " obs " << j;
                ASSERT_EQ(std::string(snexum_data(2, j, buf)), std::to_string(static_cast<int>(want[j - 1]) % 1000));
            }
        }
    }
}

TEST(StorageTypes, NamesAndWidths)
{
    struct { const char* word; int code; } cv[] = {
        {"byte", 251}, {"int", 252}, {"long", 253}, {"float", 254}, {"double", 255},
        {"str1", 1}, {"str244", 244}, {"str245", 0}, {"str0", 0}, {"str", 0}, {"str01", 0},
        {"Byte", 0}, {"str8x", 0},
    };
    for (auto& c : cv) EXPECT_EQ(cvtype(c.word), c.code) << c.word;
    EXPECT_STREQ(exvtype(248), "long");
    EXPECT_STREQ(exvtype(17), "str17");
    const int widths[][2] = {{1, 1}, {245, 245}, {246, 1}, {247, 2}, {248, 4}, {249, 4},
                             {250, 8}, {251, 1}, {252, 2}, {253, 4}, {254, 4}, {255, 8}};
    for (auto& w : widths) EXPECT_EQ(bytlenc(w[0]), w[1]) << w[0];
    EXPECT_EQ(modernvartype(249), 254);
    EXPECT_EQ(modernvartype(12), 12);
    unsigned char t[] = {251, 255, 7, 249};
    map_vartypes_to_old(t, 4);
    EXPECT_EQ(t[0], 246);
    EXPECT_EQ(t[1], 250);
    EXPECT_EQ(t[2], 7);
    EXPECT_EQ(t[3], 249);
    unsigned char b[] = {1, 2, 3, 4};
    revbytes(b, 4);
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(b[3], 1);
}

}  // namespace
