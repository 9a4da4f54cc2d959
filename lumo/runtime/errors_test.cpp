// Run-time error lines: the message table, the traceback line formats and custom messages.
#include <cstring>

#include "engine/interp/interp.h"
#include "lumo/runtime/opcodes.h"
#include "lumo/runtime/testlumo.h"
#include "tests/support/engine_fixture.h"

namespace {

class Errors : public LumoTest {
protected:
    // The function f running with its program counter n words into its code.
    lumo_function* running(const char* name, int n)
    {
        lumo_function* f = mo_allocfcn(name, 64);
        m_rt.function = f;
        m_ops = static_cast<const int32_t*>(f->data);
        m_rt.pc = m_ops + n;
        return f;
    }
};

TEST_F(Errors, MessagesByCode)
{
    struct {
        int code;
        const char* text;
    } cases[] = {
        {3499, "Nexum returned error"},   // raised only with a message of its own
        {3999, "Nexum returned error"},
        {650, "file error"},              // an unlisted file code
        {665, "could not set socket nonbloacking"},
        {633, "web file not allowed in this context"},
        {3254, "nonstring found where string required"},
        {3302, "invalid %fmt"},
        {3998, "stack overflow"},
        {2, "function returned error"},
        {1, "Nexum returned error"},
    };
    for (auto& c : cases) EXPECT_STREQ(m_xeqerrmsg(c.code), c.text) << c.code;
}

TEST_F(Errors, TracebackLines)
{
    lumo_function* f = running("f", 7);
    m_rt.line = 12;
    m_xeqerrid = "g()";
    m_xrc = 3254;
    std::string out = printed([] { EXPECT_EQ(m_xeqerrstd(), 2); });
    EXPECT_EQ(out, "                     g():  3254  nonstring found where string required\n"
                   "                     f():     -  function returned error [12]\n");
    EXPECT_EQ(m_xrc, 2);

    // the caller's level: status 2 prints its own line without a code
    lumo_function* istmt = running("<istmt1>", 2);
    m_xeqerrid = nullptr;
    m_rt.line = 0;
    out = printed([] { m_xeqerrstd(); });
    EXPECT_EQ(out, "                 <istmt>:     -  function returned error\n");

    // with lumodebug the offset of the program counter in code words follows
    ASSERT_EQ(nxtest::run_line("set lumodebug on"), 0);
    EXPECT_EQ(m_dbugflg, 1);
    m_rt.function = f;
    m_ops = static_cast<const int32_t*>(f->data);
    m_rt.pc = m_ops + 7;
    m_rt.line = 12;
    m_xrc = 3499;
    out = printed([] { m_xeqerrstd(); });
    EXPECT_EQ(out, "                     f():  3499  Nexum returned error [12] {7}\n");
    ASSERT_EQ(nxtest::run_line("set lumodebug off"), 0);
    mo_freefcn(f);
    mo_freefcn(istmt);
}

TEST_F(Errors, SilentStatuses)
{
    for (int s : {0, 1, -3, 10000, 10002}) {
        m_xrc = s;
        std::string out = printed([&] { EXPECT_EQ(m_xeqerrstd(), s); });
        EXPECT_EQ(out, "") << s;
        EXPECT_EQ(m_xrc, s);
    }
}

TEST_F(Errors, CustomMessagePrintsOnceAndRecordsTheFirstCode)
{
    lumo_function* f = running("h", 3);
    m_xrc_first = 0;
    std::string out = printed([] { m_custom_xeqerr(3499, "zz() not found"); });
    EXPECT_EQ(out, "                     h():  3499  zz() not found\n");
    EXPECT_EQ(m_xrc, 10001);
    EXPECT_EQ(m_xrc_first, 3499);
    out = printed([] { EXPECT_EQ(m_xeqerrstd(), 2); });
    EXPECT_EQ(out, "") << "the level's line is out already";
    m_xrc = 0;
    printed([] { m_custom_xeqerr(3300, "later"); });
    EXPECT_EQ(m_xrc_first, 3499) << "the first code stays";
    mo_freefcn(f);
}

TEST(Opcodes, NumbersNamesAndLengths)
{
    EXPECT_STREQ(lumo_opcodes[lumo_op::opplus].name, "opplus");
    EXPECT_EQ(lumo_op::opcastp, 154);
    for (int op : {0, 38, 39, 45, 54, 82, 139, 155}) EXPECT_STREQ(lumo_opcodes[op].name, "opnoop") << op;
    struct {
        std::vector<int32_t> ins;
        int32_t words;
    } cases[] = {
        {{lumo_op::opjump, 9}, 2},
        {{lumo_op::opcall, 3, 1}, 3},
        {{lumo_op::opalc_rs, 2, 0, 0}, 4},           // a two-word name
        {{lumo_op::opfind, 1, 3, 0, 0, 0}, 6},       // kind, then a three-word name
        {{lumo_op::opolc_ps, 1, 1, 0}, 4},
        {{lumo_op::opfindf, 0, 0, 0, 2, 0, 0}, 7},   // stamp, cached object, a two-word name
        {{lumo_op::opbiltin, 12, 2}, 3},
        {{200}, 1},
    };
    for (auto& c : cases) EXPECT_EQ(m_lofmop(c.ins.data()), c.words) << c.ins[0];
}

}  // namespace
