#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/text.h"

// Sorting twice must not fault in fresh pages the second time: a large scratch block given back
// is handed out again for a request of a similar size, and only then.
TEST(Scratch, LargeBlocksAreReusedForSimilarSizes)
{
    scratch_trim();
    constexpr size_t mb = size_t{1} << 20;
    void* a = scratch_alloc(40 * mb);
    ASSERT_NE(a, nullptr);
    std::memset(a, 1, 40 * mb);
    scratch_free(a);
    void* b = scratch_alloc(30 * mb);   // fits, not more than twice the size
    EXPECT_EQ(b, a);
    scratch_free(b);
    void* c = scratch_alloc(18 * mb);   // would waste more than half: a block of its own
    EXPECT_NE(c, a);
    void* d = scratch_alloc(40 * mb);   // the held one again, while c is out
    EXPECT_EQ(d, a);
    scratch_free(c);
    scratch_free(d);
    scratch_trim();
    void* e = scratch_alloc(40 * mb);   // nothing held after a trim
    ASSERT_NE(e, nullptr);
    scratch_free(e);
    scratch_trim();
}

TEST(Scratch, SmallBlocksAndNullPassThrough)
{
    void* p = scratch_alloc(0);
    ASSERT_NE(p, nullptr);
    scratch_free(p);
    scratch_free(nullptr);
    auto arr = big_array_of<double>(1000);
    ASSERT_TRUE(arr);
    arr[999] = 1;
}
