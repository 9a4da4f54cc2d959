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
        // Other alphabets: line ends, or the high bytes of their letters, in alternate places.
        {"\x18\x04<\x04O\x04,\x00\x13\x04\n\x00"s, 1, 0},      // "Имя,Г\n"
        {"\x04\x18\x04<\x04O\x00,\x04\x13\x00\n"s, 2, 0},
        {"\x0dT\x4dR,\x00\xfd\x90\x02^\n\x00"s, 1, 0},         // "名前,都市\n"
        {"T\x0dR\x4d\x00,\x90\xfd^\x02\x00\n"s, 2, 0},
        {"\xa3\x03\xb5\x03\xb9\x03\xac\x03"s, 1, 0},           // "Σειά": no NUL at all
        {"\x00N\x8c\x4e\n\x00\x00N\n\x00"s, 1, 0},             // "一二\n一\n": NULs in both places
        {"\xe5\x90\x8d\xe5\x89\x8d\n"s, 0, 0},                  // UTF-8 "名前"
        {"\xd0\x98\xd0\xbc\xd1\x8f\n"s, 0, 0},                  // UTF-8 "Имя"
        {"x = 12\n\0"s, 0, 0},                // 8-bit text with a C string's terminator
        {"a,b\n1\0"s, 0, 0},
        {"\x1b[1m42\x1b[0m\f\n"s, 0, 0},      // escapes and a form feed are 8-bit text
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
