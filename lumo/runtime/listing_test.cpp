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

// UTF-8 text lists as printf writes it: the bytes 0x80-0xA0 of its sequences are text there.
// A stray such byte, or a sequence broken off, is still a hexadecimal pair, and no cut or piece
// splits a sequence.
TEST_F(ListingTest, Utf8StringsAsText)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"\xc3\x85sa \xc3\x84rlig \xc3\x96kna", "  \xc3\x85sa \xc3\x84rlig \xc3\x96kna\n"},   // A-ring, A- and O-umlaut
        {"\xe6\x97\xa5\xe6\x9c\xac", "  \xe6\x97\xa5\xe6\x9c\xac\n"},                          // CJK
        {"\xf0\x9f\x98\x80!", "  \xf0\x9f\x98\x80!\n"},                                        // four bytes
        {"a\x85" "b", "  a85b\n"},                                                          // a stray byte
        {"\xc3", "  \xc3\n"},                                                                // a lone lead byte
        {"\xe6\x97x", "  \xe6" "97x\n"},                                                      // broken off
        {"\xa9 1", "  \xa9 1\n"},                                                               // a Latin-1 letter
    };
    for (const auto& c : cases) EXPECT_EQ(list(strmat(1, 1, {c.text})), c.shown) << c.text;

    // in a table each byte is a column, as elsewhere in the output
    std::string two = list(strmat(1, 2, {"\xc3\x85", "x"}));
    EXPECT_NE(two.find("  1 |  \xc3\x85    x  |"), std::string::npos) << two;

    // cut past 1000 bytes and written in pieces: only between whole sequences
    std::string aring;
    for (int k = 0; k < 600; ++k) aring += "\xc3\x85";
    int width = nexum_linewidth;
    nexum_linewidth = 2000;
    std::string odd = "a" + aring;   // byte 998 and the pieces of 100 bytes end inside a sequence
    std::string cut = unwrap(list(strmat(2, 1, {odd.c_str(), "x"})));
    nexum_linewidth = width;
    EXPECT_NE(cut.find(odd.substr(0, 997) + " ..  |"), std::string::npos) << cut.substr(0, 80);
    std::string tabbed = "\t" + aring;   // written in pieces through the hexadecimal path
    EXPECT_EQ(unwrap(list(strmat(1, 1, {tabbed.c_str()}))), "  09" + aring + "\n");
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
