// carbon/doedit/textops_test.cpp: brackets, lines, search, writing and the window arithmetic of
// the Do-file Editor.
#include "carbon/doedit/textops.h"

#include <gtest/gtest.h>

using namespace doedit_ops;

TEST(DoEditBrackets, PartnerCountsEveryKindAsOne)
{
    struct {
        const char* text;
        long from;
        int found;
        long to;
    } cases[] = {
        {"(a[b)c]", 0, 1, 6},      // kinds are not told apart
        {"f(x[1])", 1, 1, 6},      // from the first "(" to the last ")"
        {"f(x[1])", 6, 1, 1},      // backwards from a closing bracket
        {"\"(\" )", 1, 1, 4},      // quotes are not considered
        {"((a)", 0, 0, 0},         // runs off the end
        {"a)", 1, 0, 1},           // runs off the start
        {"abc", 1, 0, 1},          // not a bracket
    };
    for (const auto& c : cases) {
        long p = c.from;
        EXPECT_EQ(bmatch1(c.text, &p), c.found) << c.text << " " << c.from;
        EXPECT_EQ(p, c.to) << c.text << " " << c.from;
    }
}

TEST(DoEditBrackets, EnclosingPairGrowsOutwards)
{
    struct {
        const char* text;
        long s, e;
        int found;
        long rs, re;
    } cases[] = {
        {"((a))", 1, 4, 1, 0, 5},   // a whole span grows to the next pair
        {"x(ab)y", 3, 3, 1, 1, 5},  // both sides in one step, equal lengths: the left pair
        {"((a)", 3, 3, 1, 1, 4},    // only the right test succeeds
        {"((a)", 0, 0, 0, 0, 0},    // before the first bracket: nothing
        {"(a)(bb)", 5, 5, 1, 3, 7},
        {"", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        long s = c.s, e = c.e;
        EXPECT_EQ(bmatch2(c.text, &s, &e), c.found) << c.text;
        EXPECT_EQ(s, c.rs) << c.text;
        EXPECT_EQ(e, c.re) << c.text;
    }
}

TEST(DoEditLines, NumbersAndSelectionLines)
{
    EXPECT_EQ(line_number("", 0), 1);
    EXPECT_EQ(line_number("a\nb\nc\n", 6), 4);   // after the final line end of three lines
    EXPECT_EQ(count_lines("a\nb\nc\n"), 4);
    EXPECT_EQ(count_lines(""), 0);
    int first = 0, last = 0;
    const QString t = "l1\nl2\nl3\nl4\nl5\n";
    selection_lines(t, 7, 13, &first, &last);   // middle of line 3 to middle of line 5
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    selection_lines(t, 6, 12, &first, &last);   // ends just after line 4's line end
    EXPECT_EQ(last, 3);
    selection_lines(t, 6, 6, &first, &last);    // a caret after a line end is on the next line
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(line_start(t, 2), 6);
    EXPECT_EQ(line_end(t, 2), 9);
    EXPECT_EQ(line_end("ab", 0), 2);
}

TEST(DoEditEdits, ShiftLeftAndChangeCase)
{
    struct {
        const char* line;
        int n;
    } shifts[] = {{"\tx", 1}, {"  x", 2}, {"      x", 4}, {"x", 0}, {"", 0}, {" \tx", 1}};
    for (const auto& s : shifts) EXPECT_EQ(shift_left_count(s.line, 4), s.n) << s.line;
    EXPECT_EQ(change_case("abC"), "ABC");
    EXPECT_EQ(change_case("ABc"), "abc");
    EXPECT_EQ(change_case("aB"), "aB");
    EXPECT_EQ(change_case("1 + 2"), "1 + 2");
    EXPECT_EQ(leading_blanks("  \tx  "), "  \t");
}

TEST(DoEditSearch, WrapDirectionAndCase)
{
    struct {
        const char* text;
        int start;
        const char* find;
        bool match_case, backwards, wrap;
        bool found;
        int fs;
    } cases[] = {
        {"abc abc", 7, "abc", false, false, false, false, 0},
        {"abc abc", 7, "abc", false, false, true, true, 0},
        {"abc abc", 3, "abc", false, false, false, true, 4},   // the next one, not the same
        {"xab", 2, "ab", false, false, true, true, 1},          // just before the start is examined
        {"abc abc", 4, "abc", false, true, false, true, 0},
        {"abc abc", 0, "abc", false, true, false, false, 0},
        {"abc abc", 0, "abc", false, true, true, true, 4},
        {"ABC", 0, "abc", true, false, true, false, 0},
        {"ABC", 0, "abc", false, false, false, true, 0},
        {"ab", 0, "abc", false, false, true, false, 0},         // must fit before the end
    };
    for (const auto& c : cases) {
        int fs = -1, fe = -1;
        bool found = perform_search(c.text, c.start, c.find, c.match_case, c.backwards, c.wrap, &fs, &fe);
        EXPECT_EQ(found, c.found) << c.text << " from " << c.start;
        if (found) {
            EXPECT_EQ(fs, c.fs) << c.text << " from " << c.start;
            EXPECT_EQ(fe, c.fs + static_cast<int>(std::strlen(c.find)));
        }
    }
}

TEST(DoEditWriting, LineEndsAndRanges)
{
    EXPECT_EQ(text_to_write("a\nb", range_save, 0, 0, '\n'), "a\nb\n");
    EXPECT_EQ(text_to_write("a\nb", range_save, 0, 0, '\r'), "a\rb\r");
    EXPECT_EQ(text_to_write("a\nb\n", range_save, 0, 0, '\n'), "a\nb\n");   // no second line end
    EXPECT_EQ(text_to_write("", range_save, 0, 0, '\n'), "");
    const QString t = "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8";
    EXPECT_EQ(text_to_write(t, range_selection, 7, 13, '\n'), "l3\nl4\nl5\n");
    EXPECT_EQ(text_to_write(t, range_selection, 6, 12, '\n'), "l3\nl4\n");
    EXPECT_EQ(text_to_write(t, range_bottom, 19, 19, '\n'), "l7\nl8\n");
}

TEST(DoEditWindow, SnappingWheelAndTitles)
{
    EXPECT_EQ(snap_extent(507, 27, 7.0), 27 + 68 * 7);
    EXPECT_EQ(snap_extent(27 + 80 * 7, 27, 7.0), 27 + 80 * 7);
    EXPECT_EQ(snap_extent(100, 20, 7.5), 20 + 75);
    EXPECT_EQ(snap_extent(445, 22, 9.625), 22 + 414);   // 43 columns need 413.875 pixels
    EXPECT_EQ(wheel_amount(20, 1, false, true, false), 10);
    EXPECT_EQ(wheel_amount(20, 1, true, true, false), 20);
    EXPECT_EQ(wheel_amount(20, 1, false, false, true), 5);
    EXPECT_EQ(wheel_amount(20, -3, false, false, false), -3);
    EXPECT_EQ(wheel_amount(2, 1, false, false, true), 1);   // a quarter of 2 rounds to 0: the delta
    EXPECT_EQ(undo_title(0, false), "Can't Undo");
    EXPECT_EQ(undo_title(2, false), "Undo Typing");
    EXPECT_EQ(undo_title(2, true), "Redo Typing");
    EXPECT_EQ(undo_title(11, false), "Undo Case Change");
    EXPECT_EQ(undo_title(12, true), "Redo Resize");
    EXPECT_EQ(undo_title(13, false), "Undo");
}
