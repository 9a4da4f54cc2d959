// graphics/display_list/pfont_test.cpp: graph text's {c code} substitution and text widths.
#include <gtest/gtest.h>

#include <string>

#include "engine/output/output_state.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/gprefs.h"
#include "tests/support/engine_fixture.h"

namespace {

class Pfont : public testing::Test {
protected:
    unsigned char saved = vmlcharset;
    void TearDown() override { vmlcharset = saved; }
    static std::string sub(const std::string& text)
    {
        char buf[504];
        pfont_sub(buf, text.c_str());
        return buf;
    }
};

TEST_F(Pfont, LetterCodesMatchTheCodecs)
{
    auto rows = nxtest::tsv_rows(nxtest::testdata(__FILE__, "pfont_codes.tsv"));
    ASSERT_EQ(rows.size(), 60u);
    for (const auto& r : rows) {
        vmlcharset = 1;
        EXPECT_EQ(getsubchar(r[0].c_str()), std::stoi(r[1])) << r[0];
        vmlcharset = 0;
        EXPECT_EQ(getsubchar(r[0].c_str()), std::stoi(r[2])) << r[0];
    }
}

TEST_F(Pfont, Substitution)
{
    struct row {
        const char* text;
        unsigned char charset;
        std::string out;
    };
    const row rows[] = {
        {"{c e'}", 1, "\xe9"},
        {"{c e'}", 0, "\x8e"},
        {"x{c   A'g   }y", 1, "x\xc0y"},
        {"{cA'g}", 1, "{cA'g}"},
        {"{c 0x41}{c 65}", 1, "AA"},
        {"{c 0x4}{c 0x412}{c 0}{c 256}{c 0x00}", 1, "{c 0x4}{c 0x412}{c 0}{c 256}{c 0x00}"},
        {"{c e'", 1, "{c e'"},                       // no closing brace
        {"{c a{c e'}}", 1, "{c a\xe9}"},              // an inner code is still replaced
        {"{c 123456789012}", 1, "{c 123456789012}"},  // longer than 11
        {"{c C=}{c Y=}{c y:}", 1, "\x80\xa5\xff"},
        {"{c C=}{c Y=}{c y:}", 0, "E\xb4\xd8"},
        {"{c TLC}{c TT}{c RT}{c S|}{c 'g}{c -(}{c )-}", 0, "+-|$`{}"},
        {"{c foo}{c }", 1, "{c foo}{c }"},
    };
    for (const row& r : rows) {
        vmlcharset = r.charset;
        EXPECT_EQ(sub(r.text), r.out) << r.text;
    }
}

TEST_F(Pfont, OutputIsCutAt503Characters)
{
    std::string longtext(600, 'x');
    char buf[504];
    char* end = pfont_sub(buf, longtext.c_str());
    EXPECT_EQ(end - buf, 503);
    EXPECT_EQ(std::string(buf), std::string(503, 'x'));
}

TEST_F(Pfont, WidthsAndTheLengthMacroFunction)
{
    vmlcharset = 1;
    EXPECT_EQ(pfont_len("AW"), 160);
    EXPECT_EQ(pfont_len("{c e'}"), 53);          // one Latin-1 character
    EXPECT_EQ(pfont_len("{c"), 33 + 49);          // names nothing: each character counts
    vmlcharset = 0;
    EXPECT_EQ(pfont_len("{c e'}"), 53);           // Mac Roman 142
    EXPECT_EQ(pfont_len("{c A:}"), 65);           // Mac Roman 128
    nxtest::run_line("local w : _length \"AW\"");
    EXPECT_EQ(nxtest::output_of("display \"`w'\""), "1.68\n");
}

}  // namespace
