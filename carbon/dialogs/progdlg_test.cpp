// carbon/dialogs/progdlg_test.cpp: the rules of the dialogs only nexum-carbon's commands open:
// the programmable dialog's readers and values, the value-label dialog's rows and checks, the
// notes dialog's paging and time stamp, and the graph preferences' read-back.
#include <gtest/gtest.h>

#include <cmath>

#include "carbon/dialogs/gprefs_fields.h"
#include "carbon/dialogs/labelrows.h"
#include "carbon/dialogs/notepick.h"
#include "carbon/dialogs/progdlg.h"
#include "engine/interp/interp_state.h"
#include "tests/support/engine_fixture.h"

using namespace carbon;

TEST(ProgDialog, LabelsLoseQuotesAndAmpersands)
{
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"\"Save\"", "Save"},
        {"\"&Save\"", "Save"},
        {"\"Salt && Pepper\"", "Salt & Pepper"},
        {"\"a&&&b\"", "a&b"},
        {"\"0123456789012345678901234567890123456789xyz\"", "012345678901234567890123456789012345678"},
    };
    for (const auto& r : rows) EXPECT_EQ(progdlg::read_label(r.in), r.out) << r.in;
}

TEST(ProgDialog, ItemsSplitAtTheSeparator)
{
    using v = std::vector<std::string>;
    EXPECT_EQ(progdlg::split_items("a;;b;", ';'), (v{"a", "", "b"}));
    EXPECT_EQ(progdlg::split_items("x y  z", 0), (v{"x", "y", "", "z"}));
    EXPECT_EQ(progdlg::split_items("", 0), v{});
    EXPECT_EQ(progdlg::split_items(";", ';'), v{""});
}

TEST(ProgDialog, CheckAndRadioValuesFromMacros)
{
    EXPECT_TRUE(progdlg::check_on("05"));
    EXPECT_TRUE(progdlg::check_on("yes"));
    EXPECT_FALSE(progdlg::check_on(""));
    EXPECT_FALSE(progdlg::check_on("0"));
    EXPECT_FALSE(progdlg::check_on("00"));
    const struct {
        const char* text;
        int count, pos;
    } rows[] = {{"7", 3, 3}, {"x", 3, 1}, {"", 3, 1}, {"2", 3, 2}, {"-4", 3, 1}, {"1.5", 3, 1}};
    for (const auto& r : rows) EXPECT_EQ(progdlg::radio_position(r.text, r.count), r.pos) << r.text;
}

TEST(ProgDialog, DefaultPositionCentresOnceThenKeepsThePlace)
{
    EXPECT_EQ(progdlg::default_position(true, 0, 512, 100), 206);
    EXPECT_EQ(progdlg::default_position(true, 11, 373, 60), 167);
    EXPECT_EQ(progdlg::default_position(false, 140, 512, 100), 140);
    EXPECT_EQ(progdlg::default_position(true, 0, 100, 300), 0);
    EXPECT_TRUE(progdlg::closing_code(3000) && progdlg::closing_code(3099));
    EXPECT_FALSE(progdlg::closing_code(2999) || progdlg::closing_code(3100));
}

TEST(ProgDialog, DefinitionsFillTheTableAndAFailureReusesItsSlot)
{
    nxtest::run_line("window control clear");
    EXPECT_EQ(nxtest::run_line("window control scombo items 1 2 60 25 val parse(;)"), 0);
    EXPECT_EQ(nxtest::run_line("window control ssimple items 1 2 60 25 val"), 0);
    EXPECT_EQ(nxtest::run_line("window control edit 1 1 40 8 pw maxlen 3 password"), 0);
    EXPECT_EQ(nxtest::run_line("window control edit 1 1 40 8 1pw"), 198);
    EXPECT_EQ(nxtest::run_line("window control static s 1 1 40 8 center"), 0);
    EXPECT_EQ(nxtest::run_line("window control static s 1 1 40 8 center fill"), 101);
    const progdlg::state& s = progdlg::st();
    ASSERT_EQ(s.NumCtls, 4);
    EXPECT_EQ(s.dctls[0].h, 10);
    EXPECT_EQ(s.dctls[0].option, ';');
    EXPECT_EQ(s.dctls[1].h, 25);
    EXPECT_EQ(s.dctls[2].kind, progdlg::k_password);
    EXPECT_EQ(s.dctls[2].option, 3);
    EXPECT_EQ(s.dctls[3].kind, progdlg::k_static);
    EXPECT_EQ(s.dctls[3].option, progdlg::st_center);
    nxtest::run_line("window control clear");
    EXPECT_EQ(s.NumCtls, 0);
}

// Nobody answers in the unit tests, so the dialog closes as soon as it is built.
TEST(ProgDialog, ThreeHundredControlsOpenAndCloseQuickly)
{
    const unsigned char keyboard = nokbrd;
    nokbrd = 0;
    nxtest::run_line("window control clear");
    nxtest::run_line("global items \"a b c\"");
    const char* kinds[] = {"check \"C\" 1 1 20 8 c", "edit 1 1 40 10 e", "ssimple items 1 1 40 30 s",
                           "button \"B\" 1 1 20 10 b", "static s 1 1 20 8"};
    for (int i = 0; i < progdlg::max_controls; ++i)
        ASSERT_EQ(nxtest::run_line(std::string("window control ") + kinds[i % 5]), 0);
    EXPECT_EQ(nxtest::run_line("window control check \"C\" 1 1 20 8 c"), 1000);
    EXPECT_EQ(nxtest::run_line("window dialog \"Many\" . . 300 200"), 0);
    EXPECT_EQ(progdlg::st().NumCtls, 0);
    EXPECT_FALSE(progdlg::st().dlgwinisup);
    nokbrd = keyboard;
}

TEST(LabelDialog, RowsAndChecks)
{
    EXPECT_EQ(labeldlg::value_row("1", "Yes"), "          1  Yes");
    std::string v, t;
    ASSERT_TRUE(labeldlg::split_row("         .a  Not asked", &v, &t));
    EXPECT_EQ(v, ".a");
    EXPECT_EQ(t, "Not asked");
    EXPECT_EQ(labeldlg::value_text(-3), "-3");
    EXPECT_EQ(labeldlg::value_text(.5e9), "5.000e+08");
    const struct {
        const char* value;
        const char* text;
        const char* alert;   // null: accepted
    } entries[] = {
        {"1", "Yes", nullptr}, {".a", "x", nullptr}, {"-3", "x", nullptr},
        {".", "x", "Invalid label entry!"}, {"1.5", "x", "Invalid label entry!"}, {"abc", "x", "Invalid label entry!"},
        {"", "x", "Invalid label entry!"}, {"123456789012", "x", "Invalid label entry!"},
        {"1", "Yes no", "Spaces are not allowed!"}, {"1 2", "x", "Spaces are not allowed!"},
    };
    for (const auto& e : entries) {
        double d = 0;
        const char* got = labeldlg::check_entry(e.value, e.text, &d);
        EXPECT_STREQ(got ? got : "", e.alert ? e.alert : "") << e.value;
    }
    nxtest::fresh_store();
    nxtest::run_line("label define yesno 1 Yes");
    int second = 0;
    EXPECT_EQ(labeldlg::check_name(std::string(32, 'a'), &second), nullptr);
    EXPECT_STREQ(labeldlg::check_name(std::string(33, 'a'), &second), "Label name must be");
    EXPECT_EQ(second, 1);
    EXPECT_STREQ(labeldlg::check_name("1abc", &second), "Invalid label name!");
    EXPECT_STREQ(labeldlg::check_name("yesno", &second), "Label name already defined!");
}

TEST(NotesDialog, PagesThroughExistingNotes)
{
    // Notes 1, 2 and 4 with a count of 4.
    auto exists = [](int n) { return n == 1 || n == 2 || n == 4; };
    const struct {
        int current, direction, first, second;
        bool prev, next;
    } rows[] = {
        {1, notesdlg::dir_stay, 1, 2, false, true},
        {1, notesdlg::dir_forward, 2, 4, true, false},
        {2, notesdlg::dir_backward, 1, 2, false, true},
        {4, notesdlg::dir_stay, 2, 4, true, false},
        {1, notesdlg::dir_backward, 2, 4, true, false},
        {9, notesdlg::dir_stay, 2, 4, true, false},
    };
    for (const auto& r : rows) {
        notesdlg::note_pair p = notesdlg::pick_notes(4, r.current, r.direction, exists);
        EXPECT_EQ(p.first, r.first) << r.current << " " << r.direction;
        EXPECT_EQ(p.second, r.second) << r.current << " " << r.direction;
        EXPECT_EQ(p.prev, r.prev) << r.current << " " << r.direction;
        EXPECT_EQ(p.next, r.next) << r.current << " " << r.direction;
    }
    notesdlg::note_pair none = notesdlg::pick_notes(-1, 1, notesdlg::dir_stay, exists);
    EXPECT_EQ(none.first, 0);
    EXPECT_FALSE(none.prev || none.next);
}

TEST(NotesDialog, ASingleNoteIsShown)
{
    // The only note, as the dialog opens on it (stay) or right after adding it (backward); a
    // dropped one shows nothing.
    const struct {
        bool note1;
        int direction, first;
    } rows[] = {
        {true, notesdlg::dir_stay, 1},
        {true, notesdlg::dir_backward, 1},
        {true, notesdlg::dir_forward, 1},
        {false, notesdlg::dir_stay, 0},
        {false, notesdlg::dir_backward, 0},
    };
    for (const auto& r : rows) {
        notesdlg::note_pair p = notesdlg::pick_notes(1, 1, r.direction, [&](int n) { return n == 1 && r.note1; });
        EXPECT_EQ(p.first, r.first) << r.note1 << " " << r.direction;
        EXPECT_EQ(p.second, 0);
        EXPECT_FALSE(p.prev || p.next);
    }
}

TEST(NotesDialog, OnlyTheFirstTimeStampIsReplaced)
{
    std::tm when{};
    when.tm_mday = 14;
    when.tm_mon = 5;
    when.tm_year = 107;
    when.tm_hour = 10;
    EXPECT_EQ(notesdlg::stamp_first_ts("seen TS by Ann on TS x", when), "seen 14 Jun 2007 10:00:00 by Ann on TS x");
    EXPECT_EQ(notesdlg::stamp_first_ts("done TS ", when), "done 14 Jun 2007 10:00:00");
    EXPECT_EQ(notesdlg::stamp_first_ts("TS at start", when), "TS at start");
    when.tm_mday = 5;
    EXPECT_EQ(notesdlg::stamp_first_ts("a TS b", when), "a  5 Jun 2007 10:00:00 b");
}

TEST(NotesDialog, CountFromNote0)
{
    nxtest::fresh_store();
    EXPECT_EQ(notesdlg::get_notes_max("_dta"), -1);
    const struct {
        const char* count;
        int max;
    } rows[] = {{"4", 4}, {"0", -1}, {"9999", 9999}, {"10000", -1}};
    for (const auto& r : rows) {
        nxtest::run_line(std::string("char _dta[note0] ") + r.count);
        EXPECT_EQ(notesdlg::get_notes_max("_dta"), r.max) << r.count;
    }
    nxtest::run_line("char _dta[note0]");
}

TEST(GraphPrefsDialog, TextItemsReadBackWithinTheirRanges)
{
    int mag = 100;
    EXPECT_FALSE(gprefsdlg::read_whole("600", 1, 500, &mag));
    EXPECT_EQ(mag, 100);
    EXPECT_TRUE(gprefsdlg::read_whole("250", 1, 500, &mag));
    EXPECT_EQ(mag, 250);
    EXPECT_FALSE(gprefsdlg::read_whole("0", 1, 500, &mag));
    EXPECT_FALSE(gprefsdlg::read_whole("12x", 1, 500, &mag));
    EXPECT_TRUE(gprefsdlg::read_whole("9999", 1, 9999, &mag));
    double size = 6;
    EXPECT_FALSE(gprefsdlg::read_size("abc", &size));
    EXPECT_FALSE(gprefsdlg::read_size("", &size));
    EXPECT_EQ(size, 6);
    EXPECT_TRUE(gprefsdlg::read_size("4.250", &size));
    EXPECT_EQ(size, 4.25);
}
