#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

namespace {

struct StoreTest : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
    }
    void TearDown() override { dmshutdown(); }
};

void* add_text(const char* name, int type, const char* text)
{
    return dmsave(name, type, static_cast<int>(std::strlen(text) + 1), text, std::strlen(text) + 1);
}

std::vector<std::string> chain_names(const char* name)
{
    std::vector<std::string> out;
    dm_block* h = dm_header(dmfindany(name));
    // Walk back to the chain head, then forward.
    while (h->hash_prev) h = h->hash_prev;
    for (; h; h = h->hash_next) out.push_back(h->name);
    return out;
}

// Two names that share a chain (same dmhash).
void colliding(std::string& a, std::string& b)
{
    a = "a";
    for (int i = 0;; ++i) {
        b = "n" + std::to_string(i);
        if (dmhash(b.c_str()) == dmhash(a.c_str())) return;
    }
}

}  // namespace

TEST_F(StoreTest, AddFindByNameAndType)
{
    std::string n32(32, 'x');
    ASSERT_TRUE(add_text(n32.c_str(), 2, "long"));
    ASSERT_TRUE(add_text("", 43, "work"));
    ASSERT_TRUE(add_text("v", 2, "macro"));
    ASSERT_TRUE(add_text("v", 15, "scalar"));
    int len = 0;
    EXPECT_STREQ(static_cast<char*>(dmfind(n32.c_str(), 2, &len)), "long");
    EXPECT_EQ(len, 5);
    EXPECT_STREQ(static_cast<char*>(dmfind("", 43, nullptr)), "work");
    EXPECT_EQ(dmhash(""), 0);
    EXPECT_STREQ(static_cast<char*>(dmfind("v", 2, nullptr)), "macro");
    EXPECT_STREQ(static_cast<char*>(dmfind("v", 15, nullptr)), "scalar");
    EXPECT_EQ(dmfind("v", 3, nullptr), nullptr);
    // The newest block heads the chain.
    EXPECT_STREQ(static_cast<char*>(dmfindany("v")), "scalar");
    void* second = dmnamenext(dmfindany("v"), -1);
    EXPECT_STREQ(static_cast<char*>(second), "macro");
    EXPECT_EQ(dmnamenext(dmfindany("v"), 7), nullptr);
    EXPECT_EQ(dm_header(dmfind("v", 2, nullptr))->tag, -1);
}

TEST_F(StoreTest, MoveToFrontAfterElevenHits)
{
    std::string a, b;
    colliding(a, b);
    add_text(a.c_str(), 2, "1");
    add_text(b.c_str(), 2, "2");   // b now heads the chain
    for (int i = 0; i < 10; ++i) dmfind(a.c_str(), 2, nullptr);
    EXPECT_EQ(chain_names(a.c_str()).front(), b);
    for (int i = 0; i < 20; ++i) dmfind0(a.c_str(), 2);
    EXPECT_EQ(chain_names(a.c_str()).front(), b);
    dmfind(a.c_str(), 2, nullptr);
    EXPECT_EQ(chain_names(a.c_str()).front(), a);
    EXPECT_EQ(dm_header(dmfind0(a.c_str(), 2))->hits, 0);
}

TEST_F(StoreTest, ReaddKeepsOrReplaces)
{
    struct { size_t cap, n; bool kept; } cases[] = {
        {100, 100, false},   // capacity below the slack of 128
        {400, 300, true},    // slack 150
        {4000, 1000, false},
        {4000, 3000, true},  // slack 1024
        {300, 400, false},   // does not fit
    };
    for (auto& c : cases) {
        void* old = dmadd("m", 9, 1, c.cap);
        std::memset(old, 'q', c.cap);
        void* now = dmreadd("m", 9, 7, 3, c.n);
        ASSERT_TRUE(now);
        dm_block* h = dm_header(now);
        (void)old;   // a replacement may land at the same address; capacity tells
        EXPECT_EQ(h->size, c.n);
        EXPECT_EQ(h->length, 7);
        EXPECT_EQ(h->tag, 3);
        EXPECT_EQ(h->capacity, c.kept ? c.cap : c.n);
        if (c.kept) { EXPECT_EQ(static_cast<char*>(now)[0], 'q'); }
        dmzap(9);
    }
}

// dmrenew keeps a block of the same capacity in place; whether or not the block already heads
// its chain and its type list, the store must end as dmrm and dmadd2 leave it.
TEST_F(StoreTest, RenewEqualsRemoveThenAdd)
{
    std::string a, b;
    colliding(a, b);
    struct Snapshot {
        std::vector<std::string> chain, type2;
        int length, tag;
        size_t size, capacity;
        bool operator==(const Snapshot&) const = default;
    };
    // Order of the three adds before the renew of a: decides which heads a holds.
    const char* orders[] = {"ab", "ba", "ac", "ca", "bca"};
    for (const char* order : orders) {
        Snapshot got[3];
        for (int way = 0; way < 3; ++way) {
            nxtest::fresh_store();
            for (const char* o = order; *o; ++o) {
                if (*o == 'a') add_text(a.c_str(), 2, "12345");
                else if (*o == 'b') add_text(b.c_str(), 9, "other type, same chain");
                else add_text("zz", 2, "same type, other chain");
            }
            void* p;
            if (way == 0) {
                p = dmrenew(a.c_str(), 2, 4, 7, 6);
            } else if (way == 2) {
                dm_kept k;   // a look-up kept from before, as a loop's counter holds one
                dmfind0_kept(a.c_str(), 2, &k);
                p = dmrenew_kept(a.c_str(), 2, 4, 7, 6, &k);
            } else {
                dmrm(dmfind0(a.c_str(), 2));
                p = dmadd2(a.c_str(), 2, 4, 7, 6);
            }
            ASSERT_TRUE(p) << order;
            Snapshot& s = got[way];
            s.chain = chain_names(a.c_str());
            char name[33];
            for (void* q = dmnext(nullptr, name, 2, nullptr); q; q = dmnext(q, name, 2, nullptr))
                s.type2.push_back(name);
            dm_block* h = dm_header(p);
            s.length = h->length;
            s.tag = h->tag;
            s.size = h->size;
            s.capacity = h->capacity;
            EXPECT_EQ(dmfind0(a.c_str(), 2), p) << order;
        }
        EXPECT_TRUE(got[0] == got[1]) << order;
        EXPECT_TRUE(got[2] == got[1]) << order;
    }
}

TEST_F(StoreTest, WalksTypesInOrderNewestFirst)
{
    dmsave("b", 15, 11, "", 0);
    dmsave("a", 2, 22, "", 0);
    dmsave("c", 2, 33, "", 0);
    char name[33];
    int out = 0;
    std::vector<std::pair<std::string, int>> seen;
    for (void* p = dmnext(nullptr, name, -1, &out); p; p = dmnext(p, name, -1, &out))
        seen.push_back({name, out});
    std::vector<std::pair<std::string, int>> want = {{"c", 2}, {"a", 2}, {"b", 15}};
    EXPECT_EQ(seen, want);
    seen.clear();
    for (void* p = dmnext(nullptr, name, 2, &out); p; p = dmnext(p, name, 2, &out))
        seen.push_back({name, out});
    want = {{"c", 33}, {"a", 22}};
    EXPECT_EQ(seen, want);
}

TEST_F(StoreTest, RenameRetypeRemove)
{
    void* p = add_text("old", 2, "x");
    dmrename(p, "new");
    EXPECT_EQ(dmfind("old", 2, nullptr), nullptr);
    EXPECT_EQ(dmfind("new", 2, nullptr), p);
    EXPECT_EQ(dm_header(p)->hash_slot, dmhash("new"));
    dmretype(p, 15);
    EXPECT_EQ(dmfind("new", 2, nullptr), nullptr);
    EXPECT_EQ(dmfind("new", 15, nullptr), p);
    EXPECT_EQ(dm_dtyp[2], nullptr);

    add_text("r1", 3425, "1");
    add_text("r2", 3425, "2");
    add_text("z", 20, "0");
    dmretypeall(3425, 20);
    EXPECT_EQ(dm_dtyp[3425], nullptr);
    char name[33];
    std::vector<std::string> order;
    for (void* b = dmnext(nullptr, name, 20, nullptr); b; b = dmnext(b, name, 20, nullptr))
        order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"r2", "r1", "z"}));
    EXPECT_EQ(dm_header(dmfind("r1", 20, nullptr))->type, 20);

    sys_pgmloc = p;
    dmrm(p);
    EXPECT_EQ(sys_pgmloc, nullptr);
    dmrm(nullptr);
    dmzap(20);
    EXPECT_EQ(dm_dtyp[20], nullptr);
}

TEST_F(StoreTest, CopyAndMemory)
{
    dmsave2("src", 9, 5, 1, "abcd", 5);
    void* c = dmcp("dst", 9, "src", 9, 0);
    ASSERT_TRUE(c);
    EXPECT_STREQ(static_cast<char*>(c), "abcd");
    EXPECT_EQ(dm_header(c)->tag, 1);
    add_text("gone", 9, "x");
    EXPECT_EQ(dmcp("gone", 9, "nosuch", 9, 1), nullptr);
    EXPECT_EQ(dmfind0("gone", 9), nullptr);
    uint64_t cap = 0, size = 0;
    dmmemory(&cap, &size);
    EXPECT_EQ(cap, 10u);
    EXPECT_EQ(size, 10u);
}

TEST_F(StoreTest, StoreFileRoundTrip)
{
    dmsave2("m", 9, 1, 1, "matrix!", 8);
    add_text("g1", 2, "first");
    add_text("g2", 2, "second");
    add_text("_l", 3361, "local");
    dmsave("empty", 43, 0, "", 0);
    for (int i = 0; i < 5; ++i) dmfind("g1", 2, nullptr);

    char path[512];
    int fd = dmcreatefile(path, sizeof path);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string dir(path, std::strrchr(path, '/'));
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    char path2[512];
    int fd2 = dmcreatefile(path2, sizeof path2);
    EXPECT_STRNE(path, path2);
    close(fd2);
    unlink(path2);

    EXPECT_EQ(dmwrite(fd), 0);
    dmshutdown();
    EXPECT_EQ(dmnext(nullptr, nullptr, -1, nullptr), nullptr);
    lseek(fd, 0, SEEK_SET);
    EXPECT_EQ(dmread(fd), 0);
    close(fd);
    unlink(path);

    int len = 0;
    EXPECT_STREQ(static_cast<char*>(dmfind("m", 9, &len)), "matrix!");
    EXPECT_EQ(len, 1);
    EXPECT_EQ(dm_header(dmfind0("m", 9))->tag, 1);
    EXPECT_STREQ(static_cast<char*>(dmfind0("_l", 3361)), "local");
    EXPECT_NE(dmfind0("empty", 43), nullptr);
    EXPECT_EQ(dm_header(dmfind0("g1", 2))->hits, 0);
    EXPECT_EQ(dm_header(dmfind0("g1", 2))->size, 6u);
    // Each type list comes back reversed.
    char name[33];
    dmnext(nullptr, name, 2, nullptr);
    EXPECT_STREQ(name, "g1");
}

TEST_F(StoreTest, ReadStopsOnTruncatedFile)
{
    add_text("a", 2, "0123456789");
    char path[512];
    int fd = dmcreatefile(path, sizeof path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(dmwrite(fd), 0);
    ASSERT_EQ(ftruncate(fd, 104 + 5), 0);   // header and half the payload
    dmshutdown();
    lseek(fd, 0, SEEK_SET);
    EXPECT_EQ(dmread(fd), 1);
    close(fd);
    unlink(path);
}

TEST_F(StoreTest, MemerrWording)
{
    struct { const char* name; int type; const char* want; } cases[] = {
        {"_x", 3361, "insufficient memory for local macro x\n"},
        {"k", 38, "insufficient memory for  k\n"},
        {"b", 20, "insufficient memory for scalar r(b)\n"},
        {"g", 2, "insufficient memory for global macro g\n"},
        {"h", 200, "insufficient memory for held estimates h\n"},
    };
    for (auto& c : cases) {
        testing::internal::CaptureStdout();
        memerr(c.name, c.type);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.want);
    }
}

TEST_F(StoreTest, ManyBlocksStayConsistent)
{
    // Enough blocks to make the chain table grow several times.
    const int n = 50000;
    char name[33];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "m%d", i);
        ASSERT_TRUE(dmsave(name, 2, 1, "", 1));
        if (i % 7 == 0) dmsave(name, 15, 1, "", 1);
    }
    EXPECT_GT(dm_hsize, static_cast<size_t>(dm_nchains));
    for (int i = 0; i < n; i += 997) {
        std::snprintf(name, sizeof name, "m%d", i);
        ASSERT_TRUE(dmfind(name, 2, nullptr)) << name;
        // Blocks of one name keep their relative order after the table grew.
        if (i % 7 == 0) { EXPECT_EQ(dm_header(dmfindany(name))->type, 15); }
    }
    testing::internal::CaptureStdout();
    dmdebug();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("failure"), std::string::npos);
    EXPECT_EQ(out.find("not equal"), std::string::npos);
    EXPECT_NE(out.find("used = 1009/1009"), std::string::npos);
}

TEST_F(StoreTest, DamagedSizeIsRefusedNotWrapped)
{
    // A header whose size would wrap the allocation: the block is refused with its message,
    // and reading stops at the missing payload.
    char path[512];
    int fd = dmcreatefile(path, sizeof path);
    ASSERT_GE(fd, 0);
    dm_block h;
    std::memset(&h, 0, sizeof h);
    h.type = 2;
    h.size = UINT64_MAX - 8;
    std::strcpy(h.name, "bad");
    ASSERT_EQ(write(fd, &h, sizeof h), static_cast<ssize_t>(sizeof h));
    ASSERT_EQ(write(fd, "xxxxxxxx", 8), 8);
    lseek(fd, 0, SEEK_SET);
    testing::internal::CaptureStdout();
    EXPECT_EQ(dmread(fd), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "insufficient memory for global macro bad\n");
    EXPECT_EQ(dmfind0("bad", 2), nullptr);
    close(fd);
    unlink(path);
}

// A kept look-up answers as a fresh one after every kind of change to the store: blocks of the
// name added (a duplicate in front), renewed, re-stored, removed, renamed to and from the name,
// retyped one by one and all at once, the chains grown, and blocks moved to the heads of their
// chains by hits.
TEST_F(StoreTest, KeptLookUpAnswersAsAFreshOne)
{
    std::string a, b;
    colliding(a, b);
    struct probe {
        const char* name;
        int type;
        dm_kept kept;
        dm_kept kept0;
    };
    probe probes[] = {{a.c_str(), 2, {}, {}}, {b.c_str(), 2, {}, {}}, {a.c_str(), 5, {}, {}}, {"other", 2, {}, {}}};
    auto check = [&](const char* step) {
        for (probe& p : probes) {
            SCOPED_TRACE(std::string(step) + ": " + p.name + "/" + std::to_string(p.type));
            void* want = dmfind0(p.name, p.type);
            EXPECT_EQ(dmfind0_kept(p.name, p.type, &p.kept0), want);
            int len = -1;
            EXPECT_EQ(dmfind_kept(p.name, p.type, &len, &p.kept), want);
            if (want) { EXPECT_EQ(len, dm_header(want)->length); }
            EXPECT_EQ(dmfind0_kept(p.name, p.type, &p.kept0), want);   // and again, from the kept one
        }
    };
    check("empty");
    add_text(a.c_str(), 2, "1");
    add_text(b.c_str(), 2, "2");
    check("added");
    for (int i = 0; i < 30; ++i) dmfind(a.c_str(), 2, nullptr);   // a moves ahead of b
    check("hits");
    add_text(a.c_str(), 2, "dup");
    check("duplicate");
    dmrm(dmfind0(a.c_str(), 2));
    check("duplicate removed");
    dmrenew(a.c_str(), 2, 2, -1, 2);
    dmreadd(b.c_str(), 2, 4, -1, 400);
    check("renewed");
    dmrename(dmfind0(b.c_str(), 2), "other");
    check("renamed away");
    dmrename(dmfind0("other", 2), b.c_str());
    check("renamed back");
    dmretype(dmfind0(a.c_str(), 2), 5);
    check("retyped");
    dmretypeall(5, 2);
    check("all retyped");
    for (int i = 0; i < 5000; ++i) add_text(("m" + std::to_string(i)).c_str(), 9, "x");
    check("chains grown");
    dmzap(2);
    check("type zapped");
    nxtest::fresh_store();
    check("new store");
}
