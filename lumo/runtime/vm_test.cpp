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

TEST_F(VmTest, ShapeAndTypeTestsLeaveTheTopInPlace)
{
    realmat("r", 1, 3, {1, 2, 3});
    realmat("c", 3, 1, {1, 2, 3});
    realmat("m", 2, 2, {1, 2, 3, 4});
    realmat("s", 1, 1, {1});
    realmat("v", 0, 0, {});
    lumo_matrix* z = m_mkmat("z", lumo_complex, 1, 1);
    rdata(z)[0] = rdata(z)[1] = 1;
    lumo_matrix* str = m_mkmat("str", lumo_string_t, 1, 1);
    (void)str;
    // functions: scalar real; void string-typed; colvector numeric
    lumo_function* f = mo_allocfcn("f", 8);
    f->eltype = 1, f->cols = 1;
    lumo_function* g = mo_allocfcn("g", 8);
    g->eltype = 5, g->cols = 2;
    lumo_function* h = mo_allocfcn("h", 8);
    h->eltype = 4, h->cols = 4;
    struct {
        const char* name;   // "" loads a temporary 1
        int op, rc;
        const char* msg;
    } cases[] = {
        {"r", opisrvec, 0, nullptr},
        {"c", opisrvec, 3202, "c[3,1] found where rowvector required"},
        {"c", opiscvec, 0, nullptr},
        {"r", opiscvec, 3203, "r[1,3] found where colvector required"},
        {"r", opisvec, 0, nullptr},
        {"c", opisvec, 0, nullptr},
        {"s", opisvec, 0, nullptr},
        {"m", opisvec, 3201, "m[2,2] found where vector required"},
        {"v", opisvec, 3201, "v[0,0] found where vector required"},
        {"v", opisvoid, 0, nullptr},
        {"s", opisvoid, 3258, "s[1,1] found where void required"},
        {"", opisvoid, 3258, "<tmp>[1,1] found where void required"},
        {"s", opisscal, 0, nullptr},
        {"m", opisscal, 3204, "m[2,2] found where scalar required"},
        {"m", opisreal, 0, nullptr},
        {"str", opisreal, 3253, "str[1,1] found where real required"},
        {"str", opisstr, 0, nullptr},
        {"m", opisstr, 3254, "m[2,2] found where string required"},
        {"z", opiscx, 0, nullptr},
        {"s", opiscx, 3252, "s[1,1] found where complex required"},
        {"z", opisnumer, 0, nullptr},
        {"s", opisnumer, 0, nullptr},
        {"str", opisnumer, 3251, "str[1,1] found where real or complex required"},
        {"f()", opisscal, 0, nullptr},
        {"f()", opisreal, 0, nullptr},
        {"f()", opisnumer, 0, nullptr},
        {"f()", opisvec, 3201, "f() does not return vector"},
        {"f()", opisstr, 3254, "f() does not return string"},
        {"g()", opisvoid, 0, nullptr},
        {"g()", opisstr, 0, nullptr},
        {"g()", opisscal, 3204, "g() does not return scalar"},
        {"g()", opisnumer, 3251, "g() does not return numeric"},
        {"h()", opisvec, 0, nullptr},
        {"h()", opiscvec, 0, nullptr},
        {"h()", opisnumer, 0, nullptr},
        {"h()", opisrvec, 3202, "h() does not return rowvector"},
        {"h()", opiscx, 3252, "h() does not return complex"},
        {"f()", opisfcn, 0, nullptr},
        {"m", opisfcn, 3101, "m not a function"},
    };
    static lumo_matrix* top;
    cbilist = {[](int) { top = *m_stak; }};
    for (auto& c : cases) {
        lumoasm a;
        std::string nm = c.name;
        if (nm.empty())
            a.w({opld1});
        else if (nm.back() == ')')
            a.w({opfind, 2}).name(nm.substr(0, nm.size() - 2));
        else
            a.w({opfind, 3}).name(nm);
        a.w({c.op, opdup, opbiltin, 0, 1, oppop, oppop});
        std::string out;
        top = nullptr;
        EXPECT_EQ(run(a, &out), c.rc) << c.name << " op " << c.op;
        if (c.msg) {
            EXPECT_NE(out.find(std::to_string(c.rc) + "  " + c.msg), std::string::npos) << out;
        } else {
            EXPECT_NE(top, nullptr) << c.name << " op " << c.op << ": the tested value stays on top";
            EXPECT_EQ(out, "");
        }
    }
}

TEST_F(VmTest, StructureMembers)
{
    // s: a structure scalar whose instance holds a = 5 and t, a structure scalar holding b = 7
    auto instance = [](std::initializer_list<lumo_matrix*> members) {
        lumo_matrix* in = m_mkmat(m_tname, lumo_pointer, members.size(), 1);
        int k = 0;
        for (lumo_matrix* mb : members) pelreplace(pdata(in), k++, mb);
        return in;
    };
    auto structof = [](const char* name, lumo_matrix* in) {
        lumo_matrix* x = m_mkmat(name, lumo_struct, 1, 1);
        if (in) pelreplace(pdata(x), 0, in);
        return x;
    };
    lumo_matrix* a = realmat(m_tname, 1, 1, {5});
    lumo_matrix* b = realmat(m_tname, 1, 1, {7});
    lumo_matrix* t = structof(m_tname, instance({b}));
    structof("s", instance({a, t}));
    structof("nul", nullptr);
    m_mkmat("empty", lumo_struct, 0, 0);
    realmat("re", 1, 1, {1});
    // a temporary structure nothing else holds: drilling must keep its member alive
    static lumo_matrix* tmpstruct;
    tmpstruct = structof(m_tname, instance({realmat(m_tname, 1, 1, {9})}));
    cbilist = {keep, [](int) { m_push(tmpstruct); }};
    struct {
        const char* what;
        std::function<void(lumoasm&)> load;
        int rc;
        double val;
    } cases[] = {
        {"s.a", [](lumoasm& c) { c.w({opldmatd, 0, 0}); }, 0, 5},
        {"s.t.b", [](lumoasm& c) { c.w({opldmatdd, 0, 1, 0}); }, 0, 7},
        {"drill s, 1, 0", [](lumoasm& c) { c.w({opldloc, 0, opdrill, 1, opdrill, 0}); }, 0, 7},
        {"drill a temporary", [](lumoasm& c) { c.w({opbiltin, 1, 0, opdrill, 0}); }, 0, 9},
        {"member past the end", [](lumoasm& c) { c.w({opldmatd, 0, 2}); }, 3259, 0},
        {"member of a real member", [](lumoasm& c) { c.w({opldmatdd, 0, 0, 0}); }, 3259, 0},
        {"null instance", [](lumoasm& c) { c.w({opldmatd, 1, 0}); }, 3259, 0},
        {"empty structure", [](lumoasm& c) { c.w({opldloc, 2, opdrill, 0}); }, 3259, 0},
        {"drill a real", [](lumoasm& c) { c.w({opldloc, 3, opdrill, 0}); }, 3259, 0},
    };
    for (auto& c : cases) {
        lumoasm code;
        for (const char* name : {"s", "nul", "empty", "re"}) code.w({opfind, 3}).name(name);
        c.load(code);
        code.w({opbiltin, 0, 1, oppop});
        seenval = -1;
        std::string out;
        EXPECT_EQ(run(code, &out), c.rc) << c.what << out;
        if (!c.rc) {
            EXPECT_EQ(seenval, c.val) << c.what;
        }
    }
    EXPECT_EQ(rdata(a)[0], 5);
    EXPECT_EQ(a->cnt, 1);
    EXPECT_EQ(b->cnt, 1);
}

TEST_F(VmTest, StoreThroughTheStack)
{
    lumo_matrix* x = realmat("x", 1, 1, {1});
    struct {
        const char* what;
        std::function<void(lumoasm&)> code;
        int rc;
        double x;
    } cases[] = {
        {"*(&x) = 9", [](lumoasm& a) { a.dbl(9).w({opfind, 3}).name("x").w({opref, opderef, opsstomat}); }, 0, 9},
        {"x = x", [](lumoasm& a) { a.w({opfind, 3}).name("x").w({opdup, opsstomat}); }, 0, 9},
        {"temporary target", [](lumoasm& a) { a.dbl(4).w({opld1, opsstomat}); }, 3011, 9},
        {"a temporary into x", [](lumoasm& a) { a.dbl(6).w({opfind, 3}).name("x").w({opsstomat}); }, 0, 6},
    };
    cbilist = {keep};
    for (auto& c : cases) {
        lumoasm a;
        c.code(a);
        a.w({opbiltin, 0, 1, oppop});
        seen = nullptr;
        std::string out;
        EXPECT_EQ(run(a, &out), c.rc) << c.what << out;
        if (!c.rc) {
            EXPECT_EQ(seen, x) << c.what << ": the target is the result";
        } else {
            EXPECT_NE(out.find("3011  invalid lval"), std::string::npos) << out;
        }
        EXPECT_EQ(rdata(x)[0], c.x) << c.what;
        EXPECT_EQ(x->cnt, 1) << c.what;
    }
}

TEST_F(VmTest, IncrementsOfTheValueOnTop)
{
    lumo_matrix* x = realmat("x", 1, 1, {5});
    realmat("mv", 1, 1, {misval});
    lumo_matrix* mv = findlvl0mat("mv");
    m_mkmat("str", lumo_string_t, 1, 1);
    struct {
        const char* name;
        int op, rc;
        double result, after;   // the value left on top, the variable afterwards
    } cases[] = {
        {"x", opincs, 0, 6, 6},
        {"x", opdecs, 0, 5, 5},
        {"x", opdincs, 0, 5, 6},
        {"x", opddecs, 0, 6, 5},
        {"mv", opincs, 0, misval, misval},
        {"mv", opddecs, 0, misval, misval},
        {"str", opincs, 3253, 0, 0},
        {"str", opdincs, 3253, 0, 0},
    };
    cbilist = {keep};
    for (auto& c : cases) {
        lumoasm a;
        a.w({opfind, 3}).name(c.name).w({c.op, opbiltin, 0, 1, oppop});
        seenval = -1;
        std::string out;
        EXPECT_EQ(run(a, &out), c.rc) << c.name << c.op << out;
        if (c.rc) continue;
        EXPECT_EQ(seenval, c.result) << c.name << " op " << c.op;
        EXPECT_EQ(rdata(c.name[0] == 'x' ? x : mv)[0], c.after) << c.name << " op " << c.op;
    }
    EXPECT_EQ(x->cnt, 1);
    // on a temporary: ++1 is 2
    lumoasm t;
    t.w({opld1, opincs, opbiltin, 0, 1, oppop});
    EXPECT_EQ(run(t), 0);
    EXPECT_EQ(seenval, 2);
}


}  // namespace
