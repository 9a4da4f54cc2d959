// graphics/display_list/jrandom_test.cpp: the jitter generator and the moving of a marker.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gprefs.h"

TEST(Jrandom, AdvancesByThe32BitProductWithoutItsSignBit)
{
    int seed = 1;
    EXPECT_DOUBLE_EQ(zrandom(&seed, 0, 1), 68969.0 / 2147483646.0);
    EXPECT_EQ(seed, 68969);
    // 68969 * 68969 overflows 32 bits: it wraps before the sign bit is cleared.
    int expect = static_cast<int>(static_cast<uint32_t>(68969u * 68969u) & 0x7fffffffu);
    EXPECT_EQ(jrandom(&seed, 0, 0), 0);
    EXPECT_EQ(seed, expect);
    seed = 2147483647;
    zrandom(&seed, 0, 1);
    EXPECT_EQ(seed, static_cast<int>(static_cast<uint32_t>(2147483647u * 68969u) & 0x7fffffffu));
}

TEST(Jrandom, FreshSeedsRepeatFromStartAndAreOdd)
{
    int saved = gen_seed;
    gen_seed = 1001;
    EXPECT_EQ(jseed(), 41833);
    EXPECT_EQ(jseed(), 49553);
    EXPECT_EQ(jseed(), 156289);
    for (int i = 0; i < 2000; ++i) {
        int s = jseed();
        EXPECT_GE(s, 10001);
        EXPECT_LE(s, 999999);
        EXPECT_EQ(s % 2, 1);
    }
    gen_seed = saved;
}

TEST(Jitter, StaysInTheDiscAndTheBounds)
{
    int seed = 12345;
    for (int i = 0; i < 1000; ++i) {
        double x = 50, y = 50;
        jitter_point(&x, &y, &seed, 0, 100, 0, 100, 10);
        EXPECT_LE(std::hypot(x - 50, y - 50), 5 + 1e-9);
    }
    // Bounds given in either order; a point on a bound never leaves it.
    int moved = 0;
    for (int i = 0; i < 200; ++i) {
        double x = 0, y = 100;
        jitter_point(&x, &y, &seed, 100, 0, 100, 0, 20);
        EXPECT_GE(x, 0);
        EXPECT_LE(y, 100);
        moved += x > 0;
    }
    EXPECT_GT(moved, 0);
    // An amount of 0 or less moves nothing and keeps the seed.
    double x = 3, y = 4;
    int s = seed;
    jitter_point(&x, &y, &s, 0, 10, 0, 10, 0);
    jitter_point(&x, &y, &s, 0, 10, 0, 10, -1);
    EXPECT_EQ(s, seed);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    // Two steps of the seed per point, so a replay from the same seed moves the same way.
    s = 7;
    jitter_point(&x, &y, &s, 0, 10, 0, 10, 1);
    int t = 7;
    zrandom(&t, 0, 1);
    zrandom(&t, 0, 1);
    EXPECT_EQ(s, t);
}

TEST(Jitter, AHugeOrMissingAmountKeepsThePointInItsBounds)
{
    for (double amount : {8.98e307, std::nan("")}) {
        int seed = 99;
        double x = 5, y = 5;
        jitter_point(&x, &y, &seed, 0, 10, 0, 10, amount);
        EXPECT_TRUE(x >= 0 && x <= 10) << amount;
        EXPECT_TRUE(y >= 0 && y <= 10) << amount;
        EXPECT_NE(seed, 99);   // it is jittered, so the seed moved
    }
}
