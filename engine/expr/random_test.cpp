// The combined uniform generator: the start-up state text, seeding, and reproduction from the text.
#include <gtest/gtest.h>

#include <string>

#include "engine/expr/expr.h"

TEST(Random, SeedTextAndStreams)
{
    char buf[38];
    EXPECT_STREQ(geturnseed(buf), "X075bcd151f123bb5159a55e50022865746ad");
    seturnseed_i4(1);
    std::string s1 = geturnseed(buf);
    seturnseed_i4(-1);
    EXPECT_EQ(s1, geturnseed(buf));
    seturnseed_i4(-123456789);
    EXPECT_STREQ(geturnseed(buf), "X075bcd151f123bb5159a55e50022865746ad");

    seturnseed_i4(12345);
    std::string saved = geturnseed(buf);
    double a[5];
    for (double& v : a) {
        v = urnuni();
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
    EXPECT_EQ(seturnseed(saved.c_str()), 0);
    for (double v : a) EXPECT_EQ(urnuni(), v);

    // Rejected texts leave the state alone.
    std::string now = geturnseed(buf);
    std::string bad = saved;
    bad[5] = bad[5] == '0' ? '1' : '0';
    std::string upper = saved;
    for (char& c : upper) if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
    for (const std::string& t : {bad, upper, saved.substr(0, 36)}) EXPECT_EQ(seturnseed(t.c_str()), 1) << t;
    EXPECT_EQ(now, geturnseed(buf));

    rndseed = 1001;
    double r = nxrandom();
    EXPECT_EQ(rndseed, static_cast<int32_t>((1001u * 69069u) & 0x7FFFFFFFu));
    EXPECT_EQ(r, rndseed / 2147483648.0);
}
