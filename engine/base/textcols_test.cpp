#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/textcols.h"

// The columns of text and the cuts that keep whole characters: accented letters (one column, two
// bytes), CJK (two columns), a combining accent (none), Latin-1 and stray bytes (one each).
TEST(TextColumns, CountsAndCutsByCharacters)
{
    const std::string latin1 = "Z\xfcrich";   // Latin-1 u umlaut: no UTF-8
    struct {
        std::string text;
        int columns;
        int fit;             // columns to fit into
        std::string start;   // text_fit's start
        std::string end;     // text_fit_end's end
    } cases[] = {
        {"Bern", 4, 3, "Ber", "ern"},
        {"Z\u00fcrich", 6, 2, "Z\u00fc", "ch"},
        {"Gen\u00e8ve", 6, 4, "Gen\u00e8", "n\u00e8ve"},
        {"\u65e5\u672c", 4, 3, "\u65e5", "\u672c"},
        {"\u65e5\u672c", 4, 1, "", ""},
        {"Ae\u0301b", 3, 2, "Ae\u0301", "e\u0301b"},   // e + combining acute: one column
        {"e\u0301", 1, 0, "", ""},
        {latin1, 6, 2, "Z\xfc", "ch"},
        {"\xe6\x97", 2, 1, "\xe6", "\x97"},            // a sequence cut short: two bytes
        {"", 0, 3, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_columns(c.text), c.columns) << c.text;
        EXPECT_EQ(c.text.substr(0, text_fit(c.text, c.fit)), c.start) << c.text;
        EXPECT_EQ(c.text.substr(c.text.size() - text_fit_end(c.text, c.fit)), c.end) << c.text;
    }
}

TEST(TextColumns, PadsToColumns)
{
    struct {
        std::string text;
        int columns;
        bool left;
        std::string want;
    } cases[] = {
        {"Z\u00fcrich", 8, false, "  Z\u00fcrich"},
        {"\u65e5\u672c", 5, true, "\u65e5\u672c "},
        {"\u65e5\u672c", 3, false, " \u65e5"},   // a wide character that does not fit goes whole
        {"Bern", 2, false, "Be"},
    };
    for (const auto& c : cases) {
        std::string out = "|";
        text_pad(out, c.text, c.columns, c.left);
        EXPECT_EQ(out, "|" + c.want) << c.text;
    }
}

TEST(TextColumns, CutsBytesBetweenCharacters)
{
    struct { const char* s; size_t limit, want; } cases[] = {
        {"abc", 5, 3},                  // short enough: whole
        {"abcdef", 3, 3},
        {"ab\xC3\xBC", 3, 2},           // inside a two-byte letter
        {"ab\xC3\xBC", 4, 4},
        {"a\xE2\x82\xAC", 2, 1},        // a three-byte one, at each place
        {"a\xE2\x82\xAC", 3, 1},
        {"a\xE2\x82\xACz", 4, 4},
        {"\xF0\x9F\x98\x80z", 3, 0},    // a four-byte one
        {"\xF0\x9F\x98\x80z", 4, 4},
        {"ab\xFC\xE9z", 3, 3},          // Latin-1 bytes begin no character: cut where the limit falls
        {"a\x80\x80\x80\x80", 3, 3},    // stray continuation bytes alike
        {"\xC3\xBC\xC3\xBC", 3, 2},
    };
    for (auto& c : cases) EXPECT_EQ(utf8_cut(c.s, std::strlen(c.s), c.limit), c.want) << c.s << " " << c.limit;
}

TEST(TextColumns, TrimsACharacterACutLeftHalf)
{
    struct { const char* s; size_t want; } cases[] = {
        {"abc", 3}, {"", 0}, {"ab\xC3", 2}, {"ab\xC3\xBC", 4}, {"a\xE2\x82", 1}, {"a\xE2", 1},
        {"a\xE2\x82\xAC", 4}, {"\xF0\x9F\x98", 0}, {"ab\xFC", 3}, {"a\x80\x80", 3},
    };
    for (auto& c : cases) EXPECT_EQ(utf8_trim_cut(c.s, std::strlen(c.s)), c.want) << c.s;
}
