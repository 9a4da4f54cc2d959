// The one-at-a-time hash: its known values, byte order and index range.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/hashcode.h"

namespace {

uint32_t full(const char* text)
{
    return hashcode_epilog(hashcode(0, 2, text, std::strlen(text)), 0);
}

TEST(Hashcode, KnownValues)
{
    // The published values of the one-at-a-time hash.
    EXPECT_EQ(full("a"), 0xca2e9442u);
    EXPECT_EQ(full("The quick brown fox jumps over the lazy dog"), 0x519e91f5u);
    EXPECT_EQ(full(""), 0u);
}

TEST(Hashcode, OrderAndIndex)
{
    const uint32_t v = 0x01020304u;
    const unsigned char big[4] = {1, 2, 3, 4};
    // Most significant first equals the big-endian bytes in memory order.
    EXPECT_EQ(hashcode(7, 1, &v, 4), hashcode(7, 2, big, 4));
    // A running hash chains: two pieces hash as their concatenation.
    EXPECT_EQ(hashcode(hashcode(0, 2, "ab", 2), 2, "cd", 2), hashcode(0, 2, "abcd", 4));
    for (uint32_t n : {1u, 7u, 5003u, 60000011u}) {
        for (double d : {0.5, 1.0, -3.25, 1e300}) {
            const uint32_t i = hashcode_epilog(hashcode(0, 2, &d, sizeof d), n);
            EXPECT_LT(i, n);
        }
    }
    // The index is the scaled hash, not its remainder: "abc" lands in slot 92 of 100.
    EXPECT_EQ(hashcode_epilog(hashcode(0, 2, "abc", 3), 100), 92u);
    EXPECT_EQ(hashcode_epilog(hashcode(0, 2, "abc", 3), 0), 3977453403u);
}

}  // namespace
