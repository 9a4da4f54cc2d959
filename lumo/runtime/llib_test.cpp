// Library files: byte reversal, the check of loaded code, members written and read back, failed
// writes that leave the file as it was, damaged headers; the clock reset and the file-name helpers.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/files/files.h"
#include "lumo/runtime/llib.h"
#include "lumo/runtime/lumoasm.h"
#include "lumo/runtime/testlumo.h"

namespace {

// A small sound code block: a literal double and string, a cached function look-up in the
// prologue, the literal sections at the end.
std::vector<int32_t> sample_code()
{
    std::vector<int32_t> c = {1010, 1000,
                              1, 11,          // 2: opjump to the prologue
                              31, 24,         // 4: opldlit the double
                              2,              // 6: oppop
                              40, 28,         // 7: opldstr the string
                              3,              // 9: opret
                              30,             // 10: opstop
                              4, 0,           // 11: opnargs 0
                              138, 0, 0, 0, 2, 0, 0,   // 13: opfindf "ab"
                              1, 4,           // 20: opjump to the body
                              38, 1, 0, 0,    // 22: one double
                              39, 1, 2, 0, 0};   // 26: one string "hi"
    double v = 2.5;
    std::memcpy(&c[24], &v, 8);
    std::memcpy(&c[18], "ab", 2);
    std::memcpy(&c[29], "hi", 2);
    return c;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

lumo_function* mkfcn(const char* name, const std::vector<int32_t>& code)
{
    lumo_function* f = mo_allocfcn(name, code.size() * 4);
    f->rows = static_cast<int32_t>(code.size());
    f->cols = 0;
    f->eltype = 0;
    f->viewkind = 0;
    f->adoprivate = 0;
    f->cnt = 1;
    nxccpy(f->name, name, sizeof f->name);
    std::memcpy(f->data, code.data(), code.size() * 4);
    return f;
}

class LlibTest : public LumoTest {
protected:
    void SetUp() override
    {
        LumoTest::SetUp();
        // Built-in argument counts only where a test installs them.
        savedargs.swap(cbiargs);
        cbiargs.clear();
        char tmpl[] = "/tmp/llib_testXXXXXX";
        dir = mkdtemp(tmpl);
        path = dir + "/ltest.llib";
    }
    void TearDown() override
    {
        io_faults_clear();
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
        cbiargs.swap(savedargs);
        LumoTest::TearDown();
    }
    std::string dir, path;
    std::vector<lumo_biargs> savedargs;
};

int32_t sw(int32_t v) { return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(v))); }

TEST_F(LlibTest, ReversalTurnsNumbersAndKeepsTexts)
{
    const std::vector<int32_t> c = sample_code();
    std::vector<int32_t> r = c;
    ASSERT_EQ(reversepgm(r.data(), int(r.size())), 0);
    struct word {
        int at;
        bool turned;
    } words[] = {
        {0, true},   {1, true},   {2, true},   {3, true},   {4, true},   {5, true},  {6, true},
        {9, true},   {11, true},  {12, true},  {13, true},  {14, false}, {15, false}, {16, false},
        {17, true},  {18, false}, {19, false}, {20, true},  {22, true},  {23, true}, {26, true},
        {27, true},  {28, true},  {29, false}, {30, false},
    };
    for (const word& w : words) EXPECT_EQ(r[size_t(w.at)], w.turned ? sw(c[size_t(w.at)]) : c[size_t(w.at)]) << w.at;
    double back;
    unsigned char b[8];
    std::memcpy(b, &r[24], 8);
    for (int i = 0; i < 4; ++i) std::swap(b[i], b[7 - i]);
    std::memcpy(&back, b, 8);
    EXPECT_EQ(back, 2.5) << "a double turns as one 8-byte unit";
}

TEST_F(LlibTest, ReversalRefusesAnInvalidOpcode)
{
    std::vector<int32_t> c = sample_code();
    c[6] = 47;
    std::string out = printed([&] { EXPECT_EQ(reversepgm(c.data(), int(c.size())), 1); });
    EXPECT_EQ(out, "revpgm: invalid opcode 47\n");
}

TEST_F(LlibTest, VerifierAcceptsSoundCodeAndRefusesEachFault)
{
    EXPECT_TRUE(llib_verify(sample_code().data(), int(sample_code().size()), 0));
    struct fault {
        const char* what;
        int at;
        int32_t value;
    } faults[] = {
        {"an unassigned opcode", 6, 47},
        {"the structure marker as an opcode", 6, 139},
        {"a jump into the middle of an instruction", 3, 12},
        {"a jump past the code", 21, 40},
        {"a double literal's second word", 5, 25},
        {"a double literal outside the section", 5, 4},
        {"a string literal that is not a count word", 8, 29},
        {"a name longer than 32 characters", 17, 10},
        {"a cached look-up left in the code", 14, 77},
        {"a negative argument count", 12, -1},
        {"a string literal without its NUL", 29, 0x41414141},
        {"a literal count past the end", 23, 9},
        {"code that runs off its end", 20, 33},
    };
    for (const fault& f : faults) {
        std::vector<int32_t> c = sample_code();
        c[size_t(f.at)] = f.value;
        if (f.value == 0x41414141) c[30] = 0x41414141;
        EXPECT_FALSE(llib_verify(c.data(), int(c.size()), 0)) << f.what;
    }
    // Frame slots: one slot (the opfindf); slot 0 is sound, slot 1 is not.
    std::vector<int32_t> c = sample_code();
    c[4] = 7;
    c[5] = 0;
    EXPECT_TRUE(llib_verify(c.data(), int(c.size()), 0));
    c[5] = 1;
    EXPECT_FALSE(llib_verify(c.data(), int(c.size()), 0)) << "a frame slot past the frame";
    // A built-in slot.
    c = sample_code();
    c[4] = 55;   // opbiltin slot argc, over opldlit and oppop
    c[5] = 469;
    c[6] = 0;
    EXPECT_TRUE(llib_verify(c.data(), int(c.size()), 0));
    c[5] = 470;
    EXPECT_FALSE(llib_verify(c.data(), int(c.size()), 0)) << "a built-in slot past the registry";
    EXPECT_FALSE(llib_verify(c.data(), 2, 0)) << "no instructions";
}

// A function of the prologue's argument checks with the body: entry jump, body, prologue, the
// jump back to the body (the compiler's layout).
std::vector<int32_t> fcn(const std::function<void(lumoasm&)>& body, const std::function<void(lumoasm&)>& prologue)
{
    lumoasm a;
    int pro = a.label(), start = a.label();
    a.jump(lumo_op::opjump, pro).mark(start);
    body(a);
    a.mark(pro);
    prologue(a);
    a.jump(lumo_op::opjump, start);
    return a.words();
}

TEST_F(LlibTest, VerifierFollowsTheValueStackDepth)
{
    using namespace lumo_op;
    auto noargs = [](lumoasm& a) { a.w({opnargs, 0}); };
    auto onearg = [](lumoasm& a) { a.w({opnargs, 1}); };
    // Optional arguments 1 and 2 created in order: two frame slots whatever was passed.
    auto optional = [](lumoasm& a) {
        a.w({oparg2, 0, 2, opolc_rm, 1}).name("a").w({opolc_rm, 2}).name("b");
    };
    struct program {
        const char* what;
        bool sound;
        std::function<void(lumoasm&)> body, prologue;
    } programs[] = {
        {"a value returned", true, [](lumoasm& a) { a.w({opld1, opret}); }, noargs},
        {"a return with nothing on the stack", false, [](lumoasm& a) { a.w({opret}); }, noargs},
        {"a pop on an empty stack", false, [](lumoasm& a) { a.w({oppop, opld1, opret}); }, noargs},
        {"a pop of the argument", true, [](lumoasm& a) { a.w({oppop, opld1, opret}); }, onearg},
        {"a pop before the argument count is checked", false, [](lumoasm& a) { a.w({opld1, opret}); },
         [](lumoasm& a) { a.w({oppop, opnargs, 1}); }},
        {"a built-in call with one argument on the stack", true,
         [](lumoasm& a) { a.w({opld1, opbiltin, 12, 1, opret}); }, noargs},
        {"a built-in call with more arguments than the stack holds", false,
         [](lumoasm& a) { a.w({opld1, opbiltin, 12, 2, opret}); }, noargs},
        {"a call of a function with one argument on the stack", true,
         [](lumoasm& a) { a.w({opld1, opcall, 0, 1, opret}); }, [](lumoasm& a) { a.w({opnargs, 0}).findf("f"); }},
        {"a call of a function with more arguments than the stack holds", false,
         [](lumoasm& a) { a.w({opld1, opcall, 0, 3, opret}); }, [](lumoasm& a) { a.w({opnargs, 0}).findf("f"); }},
        {"a binary operator over one value", false, [](lumoasm& a) { a.w({opld1, lumo_op::opplus, opret}); }, noargs},
        {"a subscripted store over two values", false,
         [](lumoasm& a) { a.w({opld1, opld1, lumo_op::oplsstosmat1, opret}); }, noargs},
        {"optional arguments created in order", true, [](lumoasm& a) { a.w({opldloc, 1, opret}); }, optional},
        {"a store into the last frame slot", true, [](lumoasm& a) { a.w({opld1, opsto, 1, opret}); }, optional},
        {"a frame slot above the stack's top", false, [](lumoasm& a) { a.w({opldloc, 2, opret}); }, optional},
        {"a frame slot among the operands it takes", false, [](lumoasm& a) { a.w({opld1, opsto, 2, opret}); },
         optional},
        {"optional arguments created out of order", false, [](lumoasm& a) { a.w({opldloc, 1, opret}); },
         [](lumoasm& a) { a.w({oparg2, 0, 2, opolc_rm, 2}).name("b").w({opolc_rm, 1}).name("a"); }},
        {"more arguments than the value stack holds", false, [](lumoasm& a) { a.w({opld1, opret}); },
         [](lumoasm& a) { a.w({opnargs, m_staksize}); }},
        {"equal depths where two paths meet", true,
         [](lumoasm& a) {
             int join = a.label();
             a.w({opld1, opld1}).jump(optst0, join).w({oppop, opld0}).mark(join).w({opret});
         },
         noargs},
        {"different depths where two paths meet", false,
         [](lumoasm& a) {
             int join = a.label();
             a.w({opld1, opld1}).jump(optst0, join).w({opld0}).mark(join).w({opret});
         },
         noargs},
        {"a loop that grows the stack", false,
         [](lumoasm& a) {
             int top = a.label();
             a.mark(top).w({opld1}).jump(opjump, top);
         },
         noargs},
    };
    for (const program& p : programs) {
        std::vector<int32_t> c = fcn(p.body, p.prologue);
        EXPECT_EQ(llib_verify(c.data(), int(c.size()), 0), p.sound) << p.what;
    }
}

TEST_F(LlibTest, VerifierHoldsBuiltinCallsToTheirArgumentCounts)
{
    using namespace lumo_op;
    cbiargs.assign(470, lumo_biargs{0, INT32_MAX});
    cbiargs[12] = {1, 1};
    cbiargs[23] = {1, 200};
    struct call {
        int32_t slot, onstack, argc;
        bool sound;
    } calls[] = {
        {12, 1, 1, true},
        {12, 1, 0, false},   // the handler would read above the stack's top
        {12, 2, 2, false},
        {23, 1, 1, true},
        {23, 40, 40, true},
        {23, 1, 0, false},
        {4, 0, 0, true},     // a slot without rows: any count the stack holds
        {4, 3, 3, true},
    };
    for (const call& c : calls) {
        std::vector<int32_t> code = fcn(
            [&](lumoasm& a) {
                for (int k = 0; k < c.onstack; ++k) a.w({opld1});
                a.w({opbiltin, c.slot, c.argc});
                for (int k = c.argc; k < c.onstack; ++k) a.w({oppop});
                a.w({opret});
            },
            [](lumoasm& a) { a.w({opnargs, 0}); });
        EXPECT_EQ(llib_verify(code.data(), int(code.size()), 0), c.sound) << c.slot << " with " << c.argc;
    }
}

TEST_F(LlibTest, AMemberThatUnderflowsIsNeverLoaded)
{
    using namespace lumo_op;
    auto noargs = [](lumoasm& a) { a.w({opnargs, 0}); };
    struct member {
        const char* name;
        std::vector<int32_t> code;
        bool loads;
    } members[] = {
        {"sound", fcn([](lumoasm& a) { a.w({opld1, opbiltin, 12, 1, opret}); }, noargs), true},
        {"biltin", fcn([](lumoasm& a) { a.w({opld1, opbiltin, 12, 3, opret}); }, noargs), false},
        {"pop", fcn([](lumoasm& a) { a.w({oppop, opld1, opret}); }, noargs), false},
        {"join", fcn([](lumoasm& a) {
             int join = a.label();
             a.w({opld1, opld1}).jump(optst0, join).w({opld0}).mark(join).w({opret});
         }, noargs), false},
    };
    ASSERT_EQ(llib_create(path.c_str(), 0), 0);
    llib_header h;
    int fd = llib_init(&h, path.c_str(), llib_fl_write, 0);
    ASSERT_GE(fd, 0);
    for (const member& m : members) ASSERT_EQ(llib_add(fd, &h, mkfcn(m.name, m.code)), 0) << m.name;
    llib_close(fd);

    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    char savedpath[sizeof m_libpath];
    std::memcpy(savedpath, m_libpath, sizeof m_libpath);
    std::snprintf(m_libpath, sizeof m_libpath, "ltest");
    for (const member& m : members) {
        int64_t before = m_albytes;
        lumo_function* f = m_autoload(m.name);
        EXPECT_EQ(f != nullptr, m.loads) << m.name;
        if (f) {
            std::vector<int32_t> code(static_cast<int32_t*>(f->data), static_cast<int32_t*>(f->data) + f->rows);
            EXPECT_EQ(code, m.code) << m.name;
            mo_freefcn(f);
        }
        EXPECT_EQ(m_albytes, before) << m.name;
    }
    std::memcpy(m_libpath, savedpath, sizeof m_libpath);
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(LlibTest, VerifierChecksStructureDefinitions)
{
    // struct { real scalar x }: one member slot, one type record, one string record, the end.
    // The string record is tag 2 at 13, count 2 (one data word): "x" at 15.
    std::vector<int32_t> c = {1010, 1000, 139, 1, 0, 7, 15, 1, 1, 1, 0, -1, -1, 2, 2, 'x', 3};
    EXPECT_TRUE(llib_verify(c.data(), int(c.size()), -1));
    std::vector<int32_t> bad = c;
    bad[5] = 8;
    EXPECT_FALSE(llib_verify(bad.data(), int(bad.size()), -1)) << "type record position inside a record";
    bad = c;
    bad[16] = 4;
    EXPECT_FALSE(llib_verify(bad.data(), int(bad.size()), -1)) << "no end mark";
    bad = c;
    bad[11] = 3;
    EXPECT_FALSE(llib_verify(bad.data(), int(bad.size()), -1)) << "a structure name outside the strings";
    std::vector<int32_t> r = c;
    ASSERT_EQ(reversestructdef(r.data(), int(r.size())), 0);
    ASSERT_EQ(r[15], c[15]) << "characters are copied as they are";
    EXPECT_EQ(r[5], sw(7));
}

TEST_F(LlibTest, MembersWrittenInBothOrdersReadBack)
{
    ASSERT_EQ(llib_create(path.c_str(), 0), 0);
    EXPECT_EQ(slurp(path).size(), 20516u);
    llib_header h;
    int fd = llib_init(&h, path.c_str(), llib_fl_write, 0);
    ASSERT_GE(fd, 0);
    lumo_function* f = mkfcn("sample", sample_code());
    static_cast<int32_t*>(f->data)[14] = 5;   // a cached look-up: cleaned before it is written
    ASSERT_EQ(llib_add(fd, &h, f), 0);
    std::string out = printed([&] { EXPECT_EQ(llib_add(fd, &h, f), 602); });
    EXPECT_EQ(out, "sample already member of library\n");
    llib_close(fd);

    fd = llib_init(&h, path.c_str(), 0, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(h.n, 1);
    llib_member m;
    int version = 0;
    ASSERT_EQ(llib_load1(fd, &h, "sample", &m, &version), 0);
    EXPECT_EQ(version, 1010);
    std::vector<int32_t> code(size_t(m.words));
    ASSERT_EQ(llib_load2(fd, code.data(), size_t(m.size)), 0);
    EXPECT_EQ(code, sample_code());
    EXPECT_EQ(llib_load1(fd, &h, "other", &m, &version), -1);
    llib_close(fd);

    // The other order's copy, turned back, is the same member.
    std::string bytes = slurp(path);
    int32_t off1;
    std::memcpy(&off1, bytes.data() + 16, 4);
    std::vector<int32_t> other(code.size());
    std::memcpy(other.data(), bytes.data() + off1 + 18, other.size() * 4);
    EXPECT_EQ(sw(other[0]), 1010);
    EXPECT_EQ(sw(other[3]), 11);
}

TEST_F(LlibTest, AFailedWriteLeavesTheLibraryAsItWas)
{
    ASSERT_EQ(llib_create(path.c_str(), 0), 0);
    const std::string before = slurp(path);
    lumo_function* f = mkfcn("sample", sample_code());
    // Writes 1 and 2 are the member's two copies, 3 the header.
    for (int n = 1; n <= 3; ++n) {
        llib_header h;
        int fd = llib_init(&h, path.c_str(), llib_fl_write, 0);
        ASSERT_GE(fd, 0);
        io_fail_write_at(n);
        int rc = 0;
        std::string out = printed([&] { rc = llib_add(fd, &h, f); });
        io_faults_clear();
        llib_close(fd);
        EXPECT_EQ(rc, 693) << "write " << n;
        EXPECT_EQ(h.n, 0) << "write " << n;
        EXPECT_TRUE(slurp(path) == before) << "write " << n << ": " << out;
    }
}

TEST_F(LlibTest, DamagedHeadersAreRefused)
{
    ASSERT_EQ(llib_create(path.c_str(), 1), 0);
    llib_header h;
    int fd = llib_init(&h, path.c_str(), llib_fl_write, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(llib_add(fd, &h, mkfcn("sample", sample_code())), 0);
    llib_close(fd);
    const std::string good = slurp(path);
    auto with = [&](size_t at, int32_t v) {
        std::string b = good;
        std::memcpy(&b[at], &v, 4);
        return b;
    };
    struct damage {
        const char* what;
        std::string bytes;
        const char* msg;
    } cases[] = {
        {"capacity above 500", with(12, 501), "unable to read; library is corrupt\n"},
        {"count above capacity", with(8, 3), "unable to read; library is corrupt\n"},
        {"negative count", with(8, -1), "unable to read; library is corrupt\n"},
        {"an offset past the end", with(16, 1 << 20), "unable to read; library is corrupt\n"},
        {"an offset inside the header", with(24, 8), "unable to read; library is corrupt\n"},
        {"version 4", good.substr(0, 6) + std::string("\4\0", 2) + good.substr(8), " from a more recent version of Nexum\n"},
        {"version 1", good.substr(0, 6) + std::string("\1\0", 2) + good.substr(8), " from a older version of Nexum\n"},
        {"another signature", "x" + good.substr(1), " not lumo library\n"},
        {"cut in the tables", good.substr(0, 40), "unable to read; library is corrupt\n"},
    };
    for (const damage& d : cases) {
        spit(path, d.bytes);
        int rc = 0;
        std::string out = printed([&] { rc = llib_init(&h, path.c_str(), 0, 0); });
        EXPECT_EQ(rc, -610) << d.what;
        EXPECT_NE(out.find(d.msg), std::string::npos) << d.what << ": " << out;
        if (rc >= 0) llib_close(rc);
    }
    // A member whose code size is not four times its words cannot be read.
    std::string b = good;
    int32_t off2;
    std::memcpy(&off2, &b[24], 4);
    int32_t bad = 7;
    std::memcpy(&b[size_t(off2)], &bad, 4);
    spit(path, b);
    fd = llib_init(&h, path.c_str(), 0, 0);
    ASSERT_GE(fd, 0);
    llib_member m;
    int version;
    EXPECT_EQ(llib_load1(fd, &h, "sample", &m, &version), -2);
    llib_close(fd);
}

// Read before any test runs: the clock's first value, one above the age m_resetclock gives
// autoloaded functions.
const int32_t clock_at_start = m_sysclock;

TEST(LlibClock, StartsAtTwo) { EXPECT_EQ(clock_at_start, 2); }

TEST_F(LlibTest, ClockResetCleansLookupsAndAgesAutoloadedFunctions)
{
    lumo_function* a = mkfcn("a", sample_code());
    lumo_function* b = mkfcn("b", sample_code());
    a->viewkind = 1;
    static_cast<int32_t*>(a->data)[14] = 9;
    a->clock = b->clock = 500;
    m_sysclock = 2147483646;
    m_resetclock();
    EXPECT_EQ(m_sysclock, 2);
    EXPECT_EQ(a->clock, 1);
    EXPECT_EQ(b->clock, 500);
    EXPECT_EQ(static_cast<int32_t*>(a->data)[14], 0) << "the look-up in the prologue is cleaned";
    a->viewkind = 0;
    mo_freefcn(a);
    mo_freefcn(b);
}

TEST(LlibNames, FnamefixExpandpathAndLapackIntegers)
{
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    struct fix {
        const char* in;
        const char* suffix;
        std::string out;
    } fixes[] = {
        {"data", "txt", "data.txt"}, {"data.", "txt", "data"},      {"data.csv", "txt", "data.csv"},
        {"data", "", "data"},         {"data", nullptr, "data"},    {"", "txt", ""},
        {"~/x", nullptr, std::string(home) + "/x"}, {"a/~", nullptr, "a/" + std::string(home)},
        {"~nosuchuser99/x", nullptr, "~nosuchuser99/x"},
    };
    for (const fix& f : fixes) {
        char buf[fnlen];
        std::snprintf(buf, sizeof buf, "%s", f.in);
        m_fnamefix(buf, f.suffix);
        EXPECT_EQ(std::string(buf), f.out) << f.in;
    }
    EXPECT_EQ(expandpath("~"), home);
    EXPECT_EQ(expandpath("~root/y"), "/root/y");
    EXPECT_EQ(expandpath("plain"), "plain");

    struct li {
        double in;
        int rc;
        int64_t out;
    } ints[] = {
        {3.5, 0, 4}, {-3.5, 0, -3}, {2.4, 0, 2}, {9007199254740990.0, 0, 9007199254740990LL},
        {9007199254740992.0, 1, 0}, {-9007199254740992.0, 1, 0}, {1e17, 1, 0}, {misval, 1, 0}, {std::nan(""), 1, 0},
    };
    for (const li& c : ints) {
        int64_t v = -77;
        EXPECT_EQ(lapackintofdouble(&v, c.in), c.rc) << c.in;
        EXPECT_EQ(v, c.rc ? -77 : c.out) << c.in;
    }
}

}  // namespace
