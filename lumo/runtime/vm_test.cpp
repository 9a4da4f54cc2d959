// The machine: value stack, instructions, calls, lookups, Break and unwinding.
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "lumo/runtime/lumoasm.h"
#include "lumo/runtime/testlumo.h"

using namespace lumo_op;

namespace {

class VmTest : public LumoTest {
protected:
    void SetUp() override
    {
        LumoTest::SetUp();
        lumostakinit();
        base = m_stak;
    }
    void TearDown() override
    {
        while (m_stak > base) m_pop();
        cbilist.clear();
        LumoTest::TearDown();
    }
    // Runs code as the interactive statement: its return code and what it printed.
    int run(const lumoasm& a, std::string* out = nullptr)
    {
        lumo_function* f = a.build("<istmt1>");
        int rc = 0;
        std::string o = printed([&] { rc = m_xeqstmt(f); });
        mo_freefcn(f);
        if (out) *out = unwrap(o);
        EXPECT_EQ(m_stak, base);
        return rc;
    }
    lumo_matrix** base = nullptr;
    static inline lumo_matrix* seen = nullptr;
    static inline std::string seenname;
    static inline int seencnt = 0;
    static inline double seenval = 0;
    // Built-in 0 records the top entry and returns it; built-in 1 ends the run as exit(3) does.
    static void keep(int)
    {
        seen = *m_stak;
        seenname = seen->name;
        seencnt = seen->cnt;
        seenval = seen->eltype == lumo_real && nelem(seen) ? rdata(seen)[0] : 0;
    }
    static void exit3(int) { m_xrc = -3; }
    static void exit0(int) { m_xrc = 10002; }
};

double scal(lumo_matrix* x) { return rdata(x)[0]; }

TEST_F(VmTest, StackHolds65535EntriesThenOverflows)
{
    lumo_matrix* x = realmat("x", 1, 1, {1});
    for (int i = 0; i < 65535; ++i) ASSERT_EQ(m_push(x), 0) << i;
    EXPECT_EQ(m_push(x), 1);
    EXPECT_EQ(m_xrc, 3998);
    EXPECT_EQ(x->cnt, 65536);
    EXPECT_EQ(m_staktop - m_stak, 1);
}

TEST_F(VmTest, UnassignedOpcodesEndWith3997)
{
    for (int op : {38, 45, 82, 155, 0, 139}) {
        std::string out;
        lumoasm a;
        a.w({op});
        EXPECT_EQ(run(a, &out), 3997) << op;
        EXPECT_NE(out.find("3997  unimplemented opcode"), std::string::npos) << out;
    }
}

TEST_F(VmTest, Tst0Conditions)
{
    struct {
        const char* what;
        std::function<void(lumoasm&)> load;
        int rc;
        double taken;   // 1: jumped (the value was zero)
    } cases[] = {
        {"missing is true", [](lumoasm& a) { a.w({opldmiss}); }, 0, 0},
        {"zero", [](lumoasm& a) { a.w({opld0}); }, 0, 1},
        {"one", [](lumoasm& a) { a.w({opld1}); }, 0, 0},
        {"null pointer is false", [](lumoasm& a) { a.w({opldnull}); }, 0, 1},
        {"complex 0i", [](lumoasm& a) { a.dbl(0, opldilit); }, 0, 1},
        {"complex 2i", [](lumoasm& a) { a.dbl(2, opldilit); }, 0, 0},
        {"string", [](lumoasm& a) { a.str("s"); }, 3250, -1},
        {"void", [](lumoasm& a) { a.w({lumo_op::opldvoid}); }, 3204, -1},
    };
    cbilist = {keep};
    for (auto& c : cases) {
        lumoasm a;
        int yes = a.label(), done = a.label();
        c.load(a);
        a.jump(optst0, yes).w({opld0, opbiltin, 0, 1, oppop}).jump(opjump, done);
        a.mark(yes).w({opld1, opbiltin, 0, 1, oppop}).mark(done);
        seen = nullptr;
        double taken = -1;
        cbilist = {[](int) { seencnt = int(rdata(*m_stak)[0]); }};
        seencnt = -1;
        EXPECT_EQ(run(a), c.rc) << c.what;
        taken = seencnt;
        EXPECT_EQ(taken, c.taken) << c.what;
    }
}

// A function "f" made of code; the interactive statement calls it.
lumo_function* fcn(const char* name, const lumoasm& a) { return a.build(name); }

TEST_F(VmTest, ArgumentCounts)
{
    lumoasm f2;
    f2.w({opnargs, 2, lumo_op::opldvoid, opret});
    fcn("two", f2);
    lumoasm call;
    call.w({opfind, 2}).name("two").w({opld1, opcall, 0, 1});
    std::string out;
    EXPECT_EQ(run(call, &out), 3001);
    EXPECT_NE(out.find("two():  3001  expected 2 arguments but received 1"), std::string::npos) << out;
    EXPECT_NE(out.find("<istmt>:     -  function returned error"), std::string::npos) << out;

    lumoasm f3;
    f3.w({oparg2, 1, 3}).w({opolc_rs, 2}).name("r").w({opolc_ss, 3}).name("s");
    f3.w({opolc_ps, 4}).name("p");
    f3.w({opldloc, 1, opbiltin, 0, 1, oppop, opldloc, 2, opbiltin, 1, 1, oppop, opldloc, 3, opbiltin, 2, 1,
        opret});
    fcn("opt", f3);
    static double r;
    static std::string s;
    static bool pnull;
    cbilist = {[](int) { r = rdata(*m_stak)[0]; }, [](int) { s = sel(*m_stak, 0); },
        [](int) { pnull = pdata(*m_stak)[0] == nullptr && (*m_stak)->eltype == lumo_pointer; }};
    s = "x";
    lumoasm c2;
    c2.w({opfind, 2}).name("opt").w({opld1, opcall, 0, 1, oppop});
    EXPECT_EQ(run(c2, &out), 0) << out;
    EXPECT_EQ(r, misval);
    EXPECT_EQ(s, "");
    EXPECT_TRUE(pnull);

    lumoasm c3;
    c3.w({opfind, 2}).name("opt").w({opcall, 0, 0});
    EXPECT_EQ(run(c3, &out), 3001);
    EXPECT_NE(out.find("expected 1 to 3 arguments but received 0"), std::string::npos) << out;
}

TEST_F(VmTest, ArgumentsLocalsAndTemporaries)
{
    // setarg(a): a = 7
    lumoasm sa;
    sa.w({opnargs, 1}).dbl(7).w({opstopop, 0, lumo_op::opldvoid, opret});
    fcn("setarg", sa);
    lumo_matrix* x = realmat("x", 1, 1, {1});
    lumoasm c1;
    c1.w({opfind, 2}).name("setarg").w({opfind, 3}).name("x").w({opcall, 0, 1, oppop});
    std::string out;
    EXPECT_EQ(run(c1, &out), 0) << out;
    EXPECT_EQ(scal(x), 7);

    // loc(): real matrix m; m = 5; return(m)
    lumoasm lo;
    lo.w({opnargs, 0, opalc_rm}).name("m").dbl(5).w({opstopop, 0, opldloc, 0, opret});
    fcn("loc", lo);
    cbilist = {keep};
    lumoasm c2;
    c2.w({opfind, 2}).name("loc").w({opcall, 0, 0, opbiltin, 0, 1, oppop});
    EXPECT_EQ(run(c2, &out), 0) << out;
    EXPECT_EQ(seenname, "");
    EXPECT_EQ(seencnt, 1);

    // y = a temporary: y takes the temporary's storage, no copy
    lumo_matrix* y = realmat("y", 0, 0, {});
    lumo_matrix* t = m_mkmat(m_tname, lumo_real, 1, 1000);
    rdata(t)[999] = 42;
    void* storage = t->data;
    static lumo_matrix* tmp;
    tmp = t;
    cbilist = {[](int) { m_push(tmp); }};
    lumoasm c4;
    c4.w({opfind, 3}).name("y").w({opbiltin, 0, 0, opstopop, 0});
    EXPECT_EQ(run(c4, &out), 0) << out;
    EXPECT_EQ(y->data, storage);
    EXPECT_EQ(y->cols, 1000);
    EXPECT_EQ(rdata(y)[999], 42);
}

TEST_F(VmTest, FindAndExtern)
{
    std::string out;
    lumoasm a;
    a.w({opfind, 3}).name("nosuch");
    EXPECT_EQ(run(a, &out), 3499);
    EXPECT_NE(out.find("3499  nosuch not found"), std::string::npos) << out;
    lumoasm b;
    b.w({opfind, 2}).name("nof");
    EXPECT_EQ(run(b, &out), 3499);
    EXPECT_NE(out.find("nof() not found"), std::string::npos) << out;

    lumoasm c;
    c.w({opfind, 1}).name("made");
    EXPECT_EQ(run(c, &out), 0) << out;
    lumo_matrix* m = findlvl0mat("made");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->eltype, lumo_real);
    EXPECT_EQ(m->rows, 0);
    EXPECT_EQ(m->cols, 0);

    lumoasm e;
    e.w({opextern, 2 * 256 + 5}).name("gx").w({opextern, 3 * 256 + 4}).name("gs");
    EXPECT_EQ(run(e, &out), 0) << out;
    lumo_matrix* gx = findglobalmat("gx");
    lumo_matrix* gs = findglobalmat("gs");
    ASSERT_TRUE(gx && gs);
    EXPECT_EQ(gx->eltype, lumo_complex);
    EXPECT_EQ(rdata(gx)[0], misval);
    EXPECT_EQ(rdata(gx)[1], misval);
    EXPECT_EQ(gs->eltype, lumo_string_t);
    EXPECT_EQ(gs->rows, 0);
    EXPECT_EQ(gs->cols, 1);
}

TEST_F(VmTest, FindfCachesUntilTheClockMoves)
{
    lumoasm one;
    one.w({opld1, opret});
    lumo_function* f1 = fcn("g", one);
    cbilist = {keep};
    lumoasm a;
    a.findf("g").w({opcall, 0, 0, opbiltin, 0, 1, oppop});
    std::vector<int32_t> code = a.words();
    lumo_function* stmt = mo_allocfcn("<istmt2>", code.size() * 4);
    std::memcpy(stmt->data, code.data(), code.size() * 4);
    int32_t* words = static_cast<int32_t*>(stmt->data);
    auto runit = [&] { return m_xeqstmt(stmt); };
    ASSERT_EQ(runit(), 0);
    EXPECT_EQ(seenval, 1);
    EXPECT_EQ(words[3], m_sysclock);

    // the cache is used while the clock stands
    lumo_function* cached;
    std::memcpy(&cached, words + 4, sizeof cached);
    EXPECT_EQ(cached, f1);

    // a freed function moves the clock; the next run finds the new g
    mo_freefcn(f1);
    lumoasm two;
    two.dbl(2).w({opret});
    lumo_function* f2 = fcn("g", two);
    ASSERT_EQ(runit(), 0);
    EXPECT_EQ(seenval, 2);

    // after m_cleanpgm the instruction looks up again
    m_cleanpgm(words, int(code.size()));
    EXPECT_EQ(words[3], 0);
    std::memcpy(&cached, words + 4, sizeof cached);
    EXPECT_EQ(cached, nullptr);
    ASSERT_EQ(runit(), 0);
    std::memcpy(&cached, words + 4, sizeof cached);
    EXPECT_EQ(cached, f2);
    mo_freefcn(stmt);
}

TEST_F(VmTest, BreakStopsAJumpLoopSilently)
{
    struct sigaction sa {}, old{};
    sa.sa_handler = [](int) { stopflag = 1; };
    sigaction(SIGINT, &sa, &old);
    pthread_t me = pthread_self();
    std::thread t([me] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pthread_kill(me, SIGINT);
    });
    lumoasm a;
    int top = a.label();
    a.mark(top).jump(opjump, top);
    std::string out;
    int rc = run(a, &out);
    t.join();
    sigaction(SIGINT, &old, nullptr);
    stopflag = 0;
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(out, "");
}

TEST_F(VmTest, ExitUnwindsEveryLevelSilently)
{
    cbilist = {exit3, exit0};
    struct {
        int bi, rc;
    } cases[] = {{0, 3}, {1, 0}};
    for (auto& c : cases) {
        lumoasm inner;
        inner.w({opbiltin, c.bi, 0, opret});
        fcn("inner", inner);
        lumoasm outer;
        outer.findf("inner").w({opcall, 0, 0, opret});
        fcn("outer", outer);
        lumoasm s;
        s.w({opfind, 2}).name("outer").w({opcall, 0, 0, oppop});
        std::string out;
        EXPECT_EQ(run(s, &out), c.rc);
        EXPECT_EQ(out, "");
        mo_freefcn(mo_findfcn("inner", ""));
        mo_freefcn(mo_findfcn("outer", ""));
    }
}

TEST_F(VmTest, RunawayRecursionIsStackOverflow)
{
    lumoasm r;
    r.findf("rec").w({opcall, 0, 0, opret});
    fcn("rec", r);
    lumoasm s;
    s.w({opfind, 2}).name("rec").w({opcall, 0, 0, oppop});
    std::string out;
    EXPECT_EQ(run(s, &out), 3998);
    EXPECT_NE(out.find("rec():  3998  stack overflow"), std::string::npos);
}

TEST_F(VmTest, LoopSumsWithoutAllocating)
{
    // s = 0; for (i = 1000; i; i--) s = s + i
    lumoasm a;
    a.w({opfind, 1}).name("s").w({opfind, 1}).name("i");
    a.w({opld0, opstopop, 0}).dbl(1000).w({opstopop, 1});
    int top = a.label(), done = a.label();
    a.mark(top).w({opldloc, 1}).jump(optst0, done);
    a.w({opldloc, 0, opldloc, 1, lumo_op::opplus, opstopop, 0, opdecl, 1}).jump(opjump, top).mark(done);
    std::string out;
    ASSERT_EQ(run(a, &out), 0) << out;
    EXPECT_EQ(scal(findlvl0mat("s")), 500500);
    EXPECT_EQ(scal(findlvl0mat("i")), 0);
}

}  // namespace
