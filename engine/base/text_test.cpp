#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

TEST(Text, Utf16Start)
{
    using namespace std::string_literals;
    struct { std::string bytes; int form; size_t mark; } cases[] = {
        {"\xFF\xFE"s "a\0"s, 1, 2},
        {"\xFE\xFF"s "\0a"s, 2, 2},
        {"i\0d\0,\0v\0\r\0\n\0"s, 1, 0},       // without a mark: the NULs say which order
        {"\0i\0d\0,\0v"s, 2, 0},
        {"Z\0\xFC\0r\0i\0\xAC\x20"s, 1, 0},    // only the first four units are looked at
        {"a\0"s, 1, 0},
        {"ab\0c"s, 0, 0},                      // a NUL in no regular place
        {"a\0b\0\0c"s, 0, 0},
        {"\0\0\0\0"s, 0, 0},                   // NULs alone are no text
        {"id,v\n"s, 0, 0},
        {"a"s, 0, 0},
        {""s, 0, 0},
    };
    for (auto& c : cases) {
        size_t mark = 99;
        EXPECT_EQ(utf16_start(c.bytes.data(), c.bytes.size(), &mark), c.form) << c.bytes;
        EXPECT_EQ(mark, c.mark) << c.bytes;
    }
}
