// The object-file format: byte layout against samples made by testdata/make_moio.py, round trips
// of every type with shared and cyclic references, the other byte order, and damaged files.
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "lumo/runtime/testlumo.h"

namespace {

std::string sample(const char* name)
{
    std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.find_last_of('/')) + "/testdata/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class MoioTest : public LumoTest {
protected:
    void SetUp() override
    {
        LumoTest::SetUp();
        char tmpl[] = "/tmp/moio_testXXXXXX";
        fd = mkstemp(tmpl);
        path = tmpl;
    }
    void TearDown() override
    {
        ::close(fd);
        std::remove(path.c_str());
        LumoTest::TearDown();
    }
    // The file's bytes, and the file made to hold bytes only, positioned at its start.
    std::string bytes()
    {
        std::string out(size_t(::lseek(fd, 0, SEEK_END)), '\0');
        EXPECT_EQ(::pread(fd, out.data(), out.size(), 0), ssize_t(out.size()));
        ::lseek(fd, 0, SEEK_SET);
        return out;
    }
    void hold(const std::string& b)
    {
        EXPECT_EQ(::ftruncate(fd, 0), 0);
        EXPECT_EQ(::pwrite(fd, b.data(), b.size(), 0), ssize_t(b.size()));
        ::lseek(fd, 0, SEEK_SET);
    }
    // x written and read back (null when the read fails).
    lumo_matrix* roundtrip(lumo_matrix* x, int* rc = nullptr)
    {
        hold("");
        int w = moio_write(fd, x);
        EXPECT_EQ(w, 0);
        ::lseek(fd, 0, SEEK_SET);
        lumo_matrix* r = nullptr;
        int got = moio_read(fd, &r, nullptr);
        if (rc) *rc = got;
        EXPECT_EQ(got, 0);
        return r;
    }
    static size_t count(const std::string& hay, const std::string& needle)
    {
        size_t n = 0;
        for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
        return n;
    }
    int fd = -1;
    std::string path;
};

TEST_F(MoioTest, OneRealScalarIsThe85BytesOfTheSample)
{
    lumo_matrix* x = realmat("x", 1, 1, {1});
    ASSERT_EQ(moio_write(fd, x), 0);
    std::string want = sample("moio_x1.bin");
    ASSERT_EQ(want.size(), 85u);
    EXPECT_EQ(bytes(), want);
    lumo_matrix* r = nullptr;
    char name[33];
    ASSERT_EQ(moio_read(fd, &r, name), 0);
    EXPECT_STREQ(name, "x");
    EXPECT_EQ(r->name[0], '\0') << "read back as a temporary";
    EXPECT_EQ(rdata(r)[0], 1);
    mo_freemat(r);
}

TEST_F(MoioTest, EveryTypeRoundTrips)
{
    struct {
        int eltype, rows, cols;
    } empties[] = {{lumo_real, 0, 0}, {lumo_complex, 0, 0}, {lumo_string_t, 0, 0}, {lumo_pointer, 0, 0},
        {lumo_struct, 0, 0}, {lumo_real, 0, 3}, {lumo_string_t, 2, 0}};
    for (auto& e : empties) {
        lumo_matrix* x = m_mkmat(m_tname, e.eltype, uint64_t(e.rows), uint64_t(e.cols));
        lumo_matrix* r = roundtrip(x);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->eltype, e.eltype);
        EXPECT_EQ(r->rows, e.rows);
        EXPECT_EQ(r->cols, e.cols);
        mo_freemat(r);
        mo_freemat(x);
    }
    lumo_matrix* re = realmat(m_tname, 2, 3, {1, -2, misval, 1e308, 0.1, -0.0});
    lumo_matrix* r = roundtrip(re);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(std::memcmp(rdata(r) + k, rdata(re) + k, 8), 0) << k;
    mo_freemat(r);

    lumo_matrix* cx = m_mkmat(m_tname, lumo_complex, 1, 2);
    double parts[] = {1, 2, 3, misval};
    std::memcpy(cx->data, parts, sizeof parts);
    r = roundtrip(cx);
    EXPECT_EQ(std::memcmp(r->data, parts, sizeof parts), 0);
    mo_freemat(r);

    lumo_matrix* st = strmat(2, 2, {"", "abc", std::string(300, 'q').c_str(), "d"});
    r = roundtrip(st);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(sel(r, k), sel(st, k)) << k;
    EXPECT_EQ(sdata(r)[0], nullptr) << "an empty string reads back empty";
    mo_freemat(r);

    // a structure scalar: its instance a pointer column of two members
    lumo_matrix* inst = m_mkmat(m_tname, lumo_pointer, 2, 1);
    pelreplace(pdata(inst), 0, realmat(m_tname, 1, 1, {7}));
    pelreplace(pdata(inst), 1, strmat(1, 1, {"m"}));
    lumo_matrix* sc = m_mkmat(m_tname, lumo_struct, 1, 1);
    pelreplace(pdata(sc), 0, inst);
    r = roundtrip(sc);
    ASSERT_EQ(r->eltype, lumo_struct);
    lumo_matrix* ri = pdata(r)[0];
    ASSERT_EQ(ri->eltype, lumo_pointer);
    EXPECT_EQ(rdata(pdata(ri)[0])[0], 7);
    EXPECT_EQ(sel(pdata(ri)[1], 0), "m");
    mo_freemat(r);
    for (auto* x : {re, cx, st, sc}) mo_freemat(x);
}

TEST_F(MoioTest, SharedAndCyclicReferencesArePreserved)
{
    lumo_matrix* m = realmat("target", 1, 1, {3});
    lumo_matrix* p = m_mkmat(m_tname, lumo_pointer, 1, 2);
    pelreplace(pdata(p), 0, m);
    pelreplace(pdata(p), 1, m);
    ASSERT_EQ(moio_write(fd, p), 0);
    std::string b = bytes();
    EXPECT_EQ(count(b, std::string("NEW", 4)), 1u);
    EXPECT_EQ(count(b, std::string("KEY", 4)), 1u);
    lumo_matrix* r = nullptr;
    ASSERT_EQ(moio_read(fd, &r, nullptr), 0);
    ASSERT_NE(pdata(r)[0], nullptr);
    EXPECT_EQ(pdata(r)[0], pdata(r)[1]);
    EXPECT_NE(pdata(r)[0], m);
    EXPECT_EQ(pdata(r)[0]->cnt, 2);
    EXPECT_EQ(rdata(pdata(r)[0])[0], 3);
    mo_freemat(r);
    mo_freemat(p);

    // a nested pointer matrix without elements keeps its trailer, and what follows it reads
    lumo_matrix* outer = m_mkmat(m_tname, lumo_pointer, 1, 2);
    pelreplace(pdata(outer), 0, m_mkmat(m_tname, lumo_pointer, 0, 0));
    pelreplace(pdata(outer), 1, realmat("after", 1, 1, {7}));
    r = roundtrip(outer);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(pdata(r)[0], nullptr);
    EXPECT_EQ(pdata(r)[0]->rows, 0);
    ASSERT_NE(pdata(r)[1], nullptr);
    EXPECT_EQ(rdata(pdata(r)[1])[0], 7);
    mo_freemat(r);
    mo_freemat(outer);

    // an element pointing to its own matrix
    lumo_matrix* self = m_mkmat(m_tname, lumo_pointer, 1, 1);
    pelreplace(pdata(self), 0, self);
    r = roundtrip(self);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(pdata(r)[0], r);
    mo_freemat(r);
    mo_freemat(self);
}

TEST_F(MoioTest, FunctionsViewsAndRefusals)
{
    lumo_function* f = mo_allocfcn("f", 8);
    lumo_matrix* p = m_mkmat(m_tname, lumo_pointer, 1, 1);
    pelreplace(pdata(p), 0, f);
    lumo_matrix* r = roundtrip(p);
    EXPECT_EQ(pdata(r)[0], nullptr) << "a pointer to a function reads back null";
    mo_freemat(r);
    mo_freemat(p);
    hold("");
    EXPECT_EQ(moio_write(fd, f), 7);
    EXPECT_EQ(mapmoiores(7), -3250);

    // a real view is stored as an array
    ASSERT_EQ(addvar("v", nx_double), 0);
    nobs = 3;
    for (int j = 1; j <= 3; ++j) store(1, j, j * 1.5);
    lumo_matrix* view = m_mktview(lumo_real, 1, 3, 1);
    vvars(view)[0] = 1;
    vobs(view)[0] = 1;
    r = roundtrip(view);
    EXPECT_EQ(r->viewkind, 0);
    EXPECT_EQ(r->rows, 3);
    EXPECT_EQ(rdata(r)[2], 4.5);
    mo_freemat(r);
    mo_freemat(view);

    // a second reader or writer while one runs is refused
    moio_sysinuse = 1;
    EXPECT_EQ(moio_write(fd, realmat(m_tname, 0, 0, {})), 1);
    EXPECT_EQ(moio_read(fd, &r, nullptr), 1);
    moio_sysinuse = 0;
}

TEST_F(MoioTest, TheOtherByteOrderReads)
{
    hold(sample("moio_be.bin"));
    lumo_matrix* r = nullptr;
    ASSERT_EQ(moio_read(fd, &r, nullptr), 0);
    ASSERT_EQ(r->eltype, lumo_pointer);
    ASSERT_EQ(r->cols, 3);
    lumo_matrix* re = pdata(r)[0];
    EXPECT_EQ(pdata(r)[1], re) << "the key names the real";
    EXPECT_EQ(re->cnt, 2);
    EXPECT_EQ(re->rows, 2);
    EXPECT_EQ(rdata(re)[0], 1.5);
    EXPECT_EQ(rdata(re)[1], -2);
    EXPECT_EQ(sel(pdata(r)[2], 0), "ab");
    mo_freemat(r);
}

TEST_F(MoioTest, DamagedFilesGiveFormatCodes)
{
    const std::string x1 = sample("moio_x1.bin");
    lumo_matrix* r = nullptr;
    hold("");
    EXPECT_EQ(moio_read(fd, &r, nullptr), 8);
    EXPECT_EQ(mapmoiores(8), -1);
    for (size_t cut = 1; cut < x1.size(); ++cut) {
        hold(x1.substr(0, cut));
        EXPECT_EQ(moio_read(fd, &r, nullptr), 5) << "cut at " << cut;
        EXPECT_EQ(r, nullptr);
    }
    EXPECT_EQ(mapmoiores(5), -610);

    auto i32 = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto record = [&](int key, char letter, int rows, int cols, const std::string& elements) {
        return std::string("OBJ\0\1", 5) + std::string(33, '\0') + i32(key) + std::string("MAT\0", 4) +
               letter + i32(rows) + i32(cols) + elements + std::string("TAM\0JBO\0", 8);
    };
    auto file = [](const std::string& rec) {
        return std::string("MOTOP\0\0\2", 8) + rec + std::string("POTOM\0", 6);
    };
    struct {
        const char* what;
        std::string bytes;
        int rc;
    } cases[] = {
        {"string count -1", file(record(1, 'S', 1, 1, i32(-1))), 5},
        {"string count past the end", file(record(1, 'S', 1, 1, i32(1000000) + "ab")), 5},
        {"unknown key", file(record(1, 'P', 1, 1, std::string("KEY\0", 4) + i32(9))), 6},
        {"negative key", file(record(1, 'P', 1, 1, std::string("KEY\0", 4) + i32(-2))), 5},
        {"bad element tag", file(record(1, 'P', 1, 1, std::string("XYZ\0", 4))), 5},
        {"unknown letter", file(record(1, 'Q', 0, 0, "")), 5},
        {"key 0", file(record(0, 'R', 0, 0, "")), 5},
        {"negative rows", file(record(1, 'R', -1, 0, "")), 5},
        {"byte order 3", std::string("MOTOP\0\0\3", 8), 5},
        {"a billion doubles claimed", file(record(1, 'R', 100000, 10000, "")), 5},
        {"a size past 64 bits", file(record(1, 'C', 2147483647, 2147483647, "")), 9},
        {"a structure holding a real", file(record(1, 'T', 1, 1, std::string("NEW\0", 4) + record(2, 'R', 0, 0, ""))), 5},
        {"nested failure", file(record(1, 'P', 1, 1, std::string("NEW\0", 4) + record(2, 'S', 1, 1, i32(-1)))), 5},
        {"function record", file(std::string("OBJ\0\2", 5) + std::string(33, '\0') + i32(1)), 7},
    };
    for (auto& c : cases) {
        hold(c.bytes);
        EXPECT_EQ(moio_read(fd, &r, nullptr), c.rc) << c.what;
        EXPECT_EQ(r, nullptr) << c.what;
    }
}

TEST_F(MoioTest, MatricesFollowEachOther)
{
    lumo_matrix* a = realmat("a", 1, 1, {1});
    lumo_matrix* b = strmat(1, 2, {"x", "y"});
    ASSERT_EQ(moio_write(fd, a), 0);
    ASSERT_EQ(moio_write(fd, b), 0);
    ::lseek(fd, 0, SEEK_SET);
    lumo_matrix *r1 = nullptr, *r2 = nullptr, *r3 = nullptr;
    ASSERT_EQ(moio_read(fd, &r1, nullptr), 0);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 85) << "the file stands after the first";
    ASSERT_EQ(moio_read(fd, &r2, nullptr), 0);
    EXPECT_EQ(moio_read(fd, &r3, nullptr), 8);
    EXPECT_EQ(rdata(r1)[0], 1);
    EXPECT_EQ(sel(r2, 1), "y");
    mo_freemat(r1);
    mo_freemat(r2);
}

// Runs fn on a thread whose stack is 256 KiB: a walk that recursed once per nested object would
// overflow it.
void on_small_stack(const std::function<void()>& fn)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t t;
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&t, &attr, run, const_cast<std::function<void()>*>(&fn)), 0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
}

TEST_F(MoioTest, ALongChainRoundTripsWithoutRecursion)
{
    // 100,000 pointer scalars, each pointing to the next; the last to a real
    const int n = 100000;
    on_small_stack([&] {
        lumo_matrix* next = realmat(m_tname, 1, 1, {42});
        for (int k = 0; k < n; ++k) {
            lumo_matrix* p = m_mkmat(m_tname, lumo_pointer, 1, 1);
            pelreplace(pdata(p), 0, next);
            next = p;
        }
        lumo_matrix* r = roundtrip(next);
        ASSERT_NE(r, nullptr);
        lumo_matrix* at = r;
        int depth = 0;
        while (at->eltype == lumo_pointer) {
            at = pdata(at)[0];
            ++depth;
        }
        EXPECT_EQ(depth, n);
        EXPECT_EQ(rdata(at)[0], 42);
        mo_freemat(r);
        mo_freemat(next);
    });
}

TEST_F(MoioTest, FormatCodesAsRunTimeCodes)
{
    struct {
        int format, code;
    } cases[] = {{0, 0}, {1, -3999}, {2, -3250}, {3, -691}, {4, -3900}, {5, -610}, {6, -3999}, {7, -3250},
        {8, -1}, {9, -3612}};
    for (auto& c : cases) EXPECT_EQ(mapmoiores(c.format), c.code) << c.format;
}

}  // namespace
