// The list instruction: strings with unprintable bytes, long strings, pointers, the output
// threshold and Break.
#include <string>

#include "engine/base/poll.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output_state.h"
#include "lumo/runtime/testlumo.h"

namespace {

class ListingTest : public LumoTest {
protected:
    void SetUp() override
    {
        LumoTest::SetUp();
        lumostakinit();
        base = m_stak;
    }
    void TearDown() override
    {
        stopflag = 0;
        while (m_stak > base) m_pop();
        LumoTest::TearDown();
    }
    // What the list instruction prints for x; the value stays on the stack.
    std::string list(lumo_matrix* x)
    {
        m_push(x);
        m_xrc = 0;
        std::string out = printed([] { oplist2(); });
        EXPECT_EQ(*m_stak, x);
        return out;
    }
    lumo_matrix** base = nullptr;
};

TEST_F(ListingTest, Strings)
{
    // a tab lists as its hexadecimal pair; the element is 3 columns wide
    EXPECT_EQ(list(strmat(1, 1, {"\tA"})), "  09A\n");
    std::string two = list(strmat(1, 2, {"\tA", "x"}));
    EXPECT_NE(two.find("  1 |  09A     x  |"), std::string::npos) << two;

    // a scalar is written whole; a table cuts a string past 1000 bytes to 998 and ".."
    std::string big(5000, 'b');
    std::string whole = list(strmat(1, 1, {big.c_str()}));
    EXPECT_EQ(unwrap(whole).find(big), 2u);
    std::string s1000(1000, 'c'), s1001(1001, 'd');
    // (a table that wide needs a line that long; on a normal line these go element by element)
    int width = nexum_linewidth;
    nexum_linewidth = 2000;
    std::string cut = unwrap(list(strmat(2, 1, {s1000.c_str(), s1001.c_str()})));
    nexum_linewidth = width;
    EXPECT_NE(cut.find(s1000 + "  |"), std::string::npos);
    EXPECT_NE(cut.find(std::string(998, 'd') + "..  |"), std::string::npos);
    EXPECT_EQ(cut.find(std::string(999, 'd')), std::string::npos);
}

TEST_F(ListingTest, PointersVoidThresholdAndBreak)
{
    EXPECT_EQ(list(m_mkmat(m_tname, lumo_pointer, 1, 1)), "  0x0\n");
    EXPECT_EQ(list(m_mkmat(m_tname, lumo_real, 0, 0)), "");
    EXPECT_EQ(list(m_mkmat(m_tname, lumo_real, 3, 0)), "");
    {
        outlev_guard quiet(s_outlev, 2);
        EXPECT_EQ(list(realmat(m_tname, 1, 1, {3})), "");
    }
    EXPECT_EQ(list(realmat(m_tname, 1, 1, {3})), "  3\n");

    // Break pending: the table stops after the first element, the status is 1
    stopflag = 1;
    std::string out = list(realmat(m_tname, 2, 2, {1, 2, 3, 4}));
    stopflag = 0;
    EXPECT_EQ(m_xrc, 1);
    EXPECT_EQ(out.find("2   "), std::string::npos) << out;
    m_xrc = 0;
}

}  // namespace
