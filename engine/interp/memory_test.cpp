// Unit tests of the memory manager: the data area's partition, resizing that keeps the store,
// and the fixed tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"

namespace {

struct area_guard {
    uint64_t saved = totalmemory;
    ~area_guard()
    {
        if (begin_of_memory) free_data_area();
        alloc_data_area(saved ? saved : 1048576);
        nvar = nobs = 0;
    }
};

void ensure_fixed()
{
    if (!varlist) {
        ASSERT_EQ(alloc_fixed_u(), 0);
    }
}

}  // namespace

TEST(DataArea, SizesAndCodes)
{
    ensure_fixed();
    area_guard g;
    struct { uint64_t bytes; int rc; int records; } cases[] = {
        {1023, 3, 0},          // below a kilobyte
        {4095, 3, 0},          // fewer than 20 records
        {102400, 0, 501},      // the smallest size a resize accepts
        {1048576, 0, 5140},    // the default: (1048576 - 16) / 204
    };
    for (auto& c : cases) {
        if (begin_of_memory) free_data_area();
        EXPECT_EQ(alloc_data_area(c.bytes), c.rc) << c.bytes;
        if (c.rc) continue;
        EXPECT_EQ(maxobs, c.records) << c.bytes;
        EXPECT_EQ(tmaxobs, c.records) << c.bytes;
        EXPECT_EQ(syslrecl, 200);
        EXPECT_EQ(totalmemory, c.bytes);
        // The records lie inside the area, on a 16-byte boundary after the map.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(xtraptr) % 16, 0u);
        EXPECT_GE(xtraptr, reinterpret_cast<char*>(mapj + tmaxobs));
        EXPECT_LE(xtraptr + static_cast<int64_t>(maxobs) * syslrecl, begin_of_memory + c.bytes);
        EXPECT_EQ(mapj[tmaxobs - 1], tmaxobs - 1);
    }
}

TEST(DataArea, MatsizeReservation)
{
    int saved = matsize;
    EXPECT_EQ(setmatsize(800), 0);
    EXPECT_EQ(matsize, 800);
    EXPECT_EQ(cur_matmem, 800u * 811u * 8u);   // 5,190,400 bytes
    EXPECT_EQ(setmatsize(saved), 0);
}

TEST(FixedTables, SizedForMaxvar)
{
    ensure_fixed();
    auto size_of = [](const char* name) -> int64_t {
        for (int i = 0; i < mtr.n; ++i)
            if (std::strcmp(mtr.e[i].name, name) == 0) return static_cast<int64_t>(mtr.e[i].size);
        return -1;
    };
    EXPECT_EQ(size_of("varlist"), 33 * 2048);   // 67,584 bytes
    EXPECT_EQ(size_of("fmt"), 49 * 2048);       // 100,352 bytes
    EXPECT_EQ(size_of("srt"), 2 * 2048 + 2);
    EXPECT_EQ(maxlrecl, 12 * maxmaxvar);
    uint64_t sum = 0;
    for (int i = 0; i < mtr.n; ++i) sum += mtr.e[i].size;
    EXPECT_EQ(cur_fixed, sum);
}

TEST(Realloc, KeepsEveryNamedObject)
{
    ensure_fixed();
    area_guard g;
    dmshutdown();
    ASSERT_NE(dmsave("alpha", 2, 6, "first", 6), nullptr);
    ASSERT_NE(dmsave("beta", 2, 7, "second", 7), nullptr);
    ASSERT_NE(dmsave2("blob", 40, 3, 17, "xyz", 3), nullptr);
    std::string big(100000, 'q');
    ASSERT_NE(dmsave("big", 41, 1, big.data(), big.size()), nullptr);

    EXPECT_EQ(news_realloc(totalmemory), 0);   // the same size: nothing happens
    EXPECT_EQ(news_realloc(102399), 3);
    EXPECT_EQ(news_realloc(3 * 1048576), 0);
    EXPECT_EQ(totalmemory, 3u * 1048576u);

    int len = 0;
    char* a = static_cast<char*>(dmfind("alpha", 2, &len));
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "first");
    EXPECT_EQ(len, 6);
    EXPECT_STREQ(static_cast<char*>(dmfind("beta", 2, nullptr)), "second");
    void* blob = dmfind("blob", 40, nullptr);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(dm_header(blob)->tag, 17);
    EXPECT_EQ(std::memcmp(blob, "xyz", 3), 0);
    char* b = static_cast<char*>(dmfind("big", 41, nullptr));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(b, big.size()), big);
    dmshutdown();
}

TEST(Realloc, RefusedSizeKeepsTheOldArea)
{
    ensure_fixed();
    area_guard g;
    ASSERT_EQ(news_realloc(2 * 1048576), 0);
    macresave("kept", "yes");
    // No allocator gives this many bytes: the old size comes back with the store.
    EXPECT_EQ(news_realloc(uint64_t{1} << 62), 5);
    EXPECT_EQ(totalmemory, 2u * 1048576u);
    EXPECT_STREQ(macptr("kept"), "yes");
    macerase("kept");
}

TEST(Align, Mod16)
{
    struct { uintptr_t in, up, down; } cases[] = {{0, 0, 0}, {1, 16, 0}, {16, 16, 16}, {31, 32, 16}};
    for (auto& c : cases) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(adv0mod16(reinterpret_cast<char*>(c.in))), c.up) << c.in;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(dec0mod16(reinterpret_cast<char*>(c.in))), c.down) << c.in;
    }
}

TEST(Realloc, FailedSaveFileWriteKeepsAreaAndStore)
{
    ensure_fixed();
    area_guard g;
    ASSERT_EQ(news_realloc(2 * 1048576), 0);
    std::string big(100000, 'q');
    ASSERT_NE(dmsave("big", 41, 1, big.data(), big.size()), nullptr);
    macresave("kept", "yes");
    // Fail the n-th write of the save file until a resize runs with none failing.
    int failures = 0;
    for (int n = 1;; ++n) {
        const uint64_t want = totalmemory == 2u * 1048576u ? 3u * 1048576u : 2u * 1048576u;
        const uint64_t was = totalmemory;
        io_fail_write_at(n);
        int rc = news_realloc(want);
        bool fired = io_fault_fired();
        io_faults_clear();
        if (fired) {
            ++failures;
            EXPECT_EQ(rc, 8) << "write " << n;
            EXPECT_EQ(totalmemory, was) << "write " << n;
        } else {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(totalmemory, want);
        }
        EXPECT_STREQ(macptr("kept"), "yes") << "write " << n;
        char* b = static_cast<char*>(dmfind("big", 41, nullptr));
        ASSERT_NE(b, nullptr) << "write " << n;
        EXPECT_EQ(std::string(b, big.size()), big) << "write " << n;
        if (!fired) break;
    }
    EXPECT_GT(failures, 1);
    macerase("kept");
    dmshutdown();
}
