// The Data Editor engine driven as the front end drives it: cell edits, storage-type changes,
// renames, deletions, sorting, permissions, echo lines, alerts and snapshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/files/files_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/store.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

struct outcome {
    int flags;
    std::string echo;
    std::string alert;
};

template <typename F>
outcome capture(F f)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int flags = f();
    spoutflush();
    outcome o;
    o.flags = flags;
    o.echo = testing::internal::GetCapturedStdout();
    o.alert = testing::internal::GetCapturedStderr();
    return o;
}

std::string cell(int v, int j)
{
    char b[300];
    if (isstrtype(typlist[v - 1])) return snexum_data(v, j, b);
    double x = nexum_data(v, j);
    if (x >= misval) return ".";
    std::snprintf(b, sizeof b, "%g", x);
    return b;
}

class Editor : public ::testing::Test {
protected:
    // Three variables a (byte), b (long), price (float) and three observations; all are columns.
    void SetUp() override
    {
        fresh_dataset();
        ASSERT_EQ(addvar("a", nx_byte), 0);
        ASSERT_EQ(addvar("b", nx_long), 0);
        ASSERT_EQ(addvar("price", nx_float), 0);
        s_outlev = 5;
        ASSERT_EQ(set_obs_u(3), 0);
        for (int j = 1; j <= 3; ++j) {
            store(1, j, 4 - j);
            store(2, j, 10 * j);
            store(3, j, misval);
        }
        i_nvar = nvar;
        lnvar = 3;
        for (int k = 0; k < 3; ++k) varlist_vr[k] = k + 1;
        s_outlev = 0;
        updata = 0;
        edit_init(31);
    }
    void TearDown() override { edit_close(); }
};

}  // namespace

TEST_F(Editor, TextBeyondTheDataAddsRowsAndAColumn)
{
    outcome o = capture([] { return edit_field(4, 5, "", "abc"); });
    EXPECT_EQ(o.flags, 1 | 4 | 8);
    EXPECT_EQ(nobs, 5);
    ASSERT_EQ(nvar, 4);
    EXPECT_STREQ(varlist[3], "var4");
    EXPECT_EQ(typlist[3], 3);
    EXPECT_EQ(lnvar, 4);
    EXPECT_EQ(cell(4, 5), "abc");
    EXPECT_EQ(cell(4, 4), "");
    EXPECT_EQ(cell(1, 4), ".");
    EXPECT_EQ(o.echo, "- set obs 5\n- gen str3 var4 = \"abc\" in 5\n");
    // Two columns past the data: the gap column is a byte variable of missing values.
    o = capture([] { return edit_field(6, 1, "", "7"); });
    EXPECT_EQ(o.flags, 1 | 8);
    EXPECT_EQ(o.echo, "- gen byte var5 = .\n- gen byte var6 = 7 in 1\n");
    EXPECT_EQ(cell(5, 1), ".");
    EXPECT_EQ(cell(6, 1), "7");
}

TEST_F(Editor, NumbersPromoteIntegerColumns)
{
    struct {
        int col;
        const char* text;
        int type;
        const char* shown;
    } cases[] = {
        {1, "300", nx_int, "300"},
        {1, "1.5", nx_float, "1.5"},
        {2, "1.5", nx_double, "1.5"},
        {3, "1.5", nx_float, "1.5"},   // float columns never change
        {1, ".b", nx_byte, "."},
    };
    for (auto& c : cases) {
        SetUp();
        outcome o = capture([&] { return edit_field(c.col, 2, "", c.text); });
        EXPECT_EQ(o.flags, 1) << c.text;
        EXPECT_EQ(typlist[c.col - 1], c.type) << c.text;
        EXPECT_EQ(cell(c.col, 2), c.shown) << c.text;
        EXPECT_EQ(o.echo, std::string("- replace ") + varlist[c.col - 1] + " = " + c.text + " in 2\n");
        // The other values survive the change of storage type.
        EXPECT_EQ(cell(2, 3), "30");
        edit_close();
    }
}

TEST_F(Editor, TextIntoNumericColumns)
{
    // Only missing values: the column becomes a string column of the text's width.
    outcome o = capture([] { return edit_field(3, 1, "", "x\"y"); });
    EXPECT_EQ(o.flags, 1);
    EXPECT_EQ(typlist[2], 2);
    EXPECT_STREQ(varlist[2], "price");
    EXPECT_EQ(cell(3, 1), "xy");
    EXPECT_EQ(o.echo, "- drop price\n- gen str2 price = \"xy\" in 1\n");
    // A column holding numbers refuses it: an alert, and nothing changes.
    int before = updata;
    o = capture([] { return edit_field(1, 1, "3", "x"); });
    EXPECT_EQ(o.flags, 0);
    EXPECT_EQ(o.alert, "No; a is a numeric variable\n");
    EXPECT_EQ(o.echo, "");
    EXPECT_EQ(typlist[0], nx_byte);
    EXPECT_EQ(updata, before);
    // In a paste the same refusal is status 2 and no alert; beyond the data nothing is kept.
    int status = -1;
    o = capture([&] { return paste_edit_field(1, 9, &status, "", "x"); });
    EXPECT_EQ(status, 2);
    EXPECT_EQ(o.flags, 2);
    EXPECT_EQ(o.alert, "");
    EXPECT_EQ(nobs, 3);
    // A paste that succeeds echoes nothing.
    o = capture([&] { return paste_edit_field(2, 1, &status, "10", "11"); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(o.flags, 1);
    EXPECT_EQ(o.echo, "");
    EXPECT_EQ(cell(2, 1), "11");
}

// A labelled column shows its label's texts but holds codes: a label's text typed into it is
// refused with the code to type; another text gets the plain refusal.
TEST_F(Editor, ALabelsTextTypedIntoALabelledColumnNamesItsCode)
{
    vlentry yn[] = {{0, "no"}, {1, "yes"}, {2, "yes"}};
    ASSERT_NE(vlbuild("yn", nullptr, yn, 3), nullptr);
    std::snprintf(lbllist[0], sizeof lbllist[0], "%s", "yn");
    struct {
        const char* typed;
        const char* alert;
    } cases[] = {
        {"yes", "No; a is a numeric variable\nIts cells hold codes: type 1, the code of \"yes\" in value label yn.\n"},
        {" \"no\" ", "No; a is a numeric variable\nIts cells hold codes: type 0, the code of \"no\" in value label yn.\n"},
        {"maybe", "No; a is a numeric variable\n"},
    };
    for (const auto& c : cases) {
        outcome o = capture([&] { return edit_field(1, 1, "3", c.typed); });
        EXPECT_EQ(o.flags, 0) << c.typed;
        EXPECT_EQ(o.alert, c.alert) << c.typed;
        EXPECT_EQ(cell(1, 1), "3") << c.typed;
    }
    lbllist[0][0] = '\0';
    dmzap(1);
}

TEST_F(Editor, LongTextAndRepeatedText)
{
    std::string t(300, 'q');
    outcome o = capture([&] { return edit_field(4, 1, "", t.c_str()); });
    EXPECT_EQ(o.flags, 1 | 8);
    EXPECT_EQ(typlist[3], 244);
    EXPECT_EQ(cell(4, 1), std::string(244, 'q'));
    // A string column widens for a longer text and keeps its values.
    o = capture([] { return edit_field(4, 2, "", "short"); });
    EXPECT_EQ(typlist[3], 244);
    int before = updata;
    o = capture([] { return edit_field(2, 1, "10", "10"); });
    EXPECT_EQ(o.flags, 0);
    EXPECT_EQ(o.echo, "");
    EXPECT_EQ(updata, before + 1);
}

TEST_F(Editor, NumbersBeyondTheStorableDoublesAreMissing)
{
    // b becomes a double with its first number that needs one; the rest keep to one rule.
    struct { const char* text; const char* shown; } cases[] = {
        {"-8.988e307", "-8.988e+307"}, {"8.988e307", "8.988e+307"}, {"8.9885e307", "."},
        {"9e307", "."}, {"1e308", "."}, {"-1.797e308", "."}, {"1.7976931348623157e308", "."},
        {"1e309", "."}, {"-1e309", "."}, {".z", "."},
    };
    for (auto& c : cases) {
        capture([&] { return edit_field(2, 1, "", c.text); });
        EXPECT_EQ(cell(2, 1), c.shown) << c.text;
        const double x = nexum_data(2, 1);
        EXPECT_TRUE(x < misval || x == misval || std::string(c.text) == ".z") << c.text;
    }
    EXPECT_EQ(typlist[1], nx_double);
}

TEST_F(Editor, LongTextIsCutBetweenCharacters)
{
    // 243 letters and a two-byte one: the column's 244 bytes would end inside it.
    std::string t = std::string(243, 'q') + "\xC3\xBC";
    capture([&] { return edit_field(4, 1, "", t.c_str()); });
    EXPECT_EQ(cell(4, 1), std::string(243, 'q'));
    t = std::string(70, 'l') + "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";
    capture([&] { return edit_vlabel(2, t.c_str()); });
    char lab[100];
    getvarlab(2, lab);
    EXPECT_EQ(std::string(lab), std::string(70, 'l') + "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
}

TEST_F(Editor, RenameFormatAndLabel)
{
    struct {
        const char* name;
        const char* alert;
    } bad[] = {
        {"my var", "my var is not a valid name\nNames are 1-32 characters long and start with\na letter or underscore\n"},
        {"b", "Another variable is already named b\n"},
        {"abcdefghijabcdefghijabcdefghijabcdefghij",
         "The new name is too long.\nNames are 1-32 characters long and start with\na letter or underscore\n"},
    };
    for (auto& c : bad) {
        outcome o = capture([&] { return edit_rename(1, c.name); });
        EXPECT_EQ(o.flags, 0) << c.name;
        EXPECT_EQ(o.alert, c.alert) << c.name;
        EXPECT_STREQ(varlist[0], "a");
    }
    outcome o = capture([] { return edit_rename(1, " alpha "); });
    EXPECT_EQ(o.flags, 2);
    EXPECT_STREQ(varlist[0], "alpha");
    EXPECT_EQ(o.echo, "- rename a alpha\n");
    o = capture([] { return edit_rename(5, "zz"); });
    EXPECT_EQ(o.alert, "Variable does not exist yet.\nPut some data in the column first.\n");

    o = capture([] { return edit_format(2, "%9.2f"); });
    EXPECT_EQ(o.flags, 3);
    EXPECT_STREQ(fmtlist[1], "%9.2f");
    EXPECT_EQ(o.echo, "- format b %9.2f\n");
    o = capture([] { return edit_format(2, "%9s"); });
    EXPECT_EQ(o.flags, 0);
    EXPECT_EQ(o.alert, "%9s is not a valid display format.\n");
    EXPECT_EQ(capture([] { return edit_format(2, " %9.2f "); }).flags, 0);   // unchanged

    o = capture([] { return edit_vlabel(2, "Price \"in\" dollars"); });
    EXPECT_EQ(o.flags, 0);
    EXPECT_EQ(o.echo, "- label var b \"Price in dollars\"\n");
    char lab[100];
    getvarlab(2, lab);
    EXPECT_STREQ(lab, "Price in dollars");
}

TEST_F(Editor, DeletionsAndCounts)
{
    store(2, 3, 10);   // b: 10 20 10
    EXPECT_EQ(edit_count_to_del(2, 1), 2);
    EXPECT_EQ(edit_count_to_del(3, 1), 3);   // every missing value equals the others
    EXPECT_EQ(edit_count_to_del(4, 1), 0);
    EXPECT_EQ(edit_count_to_del(1, 4), 0);
    outcome o = capture([] { return edit_dropall(2, 1, "10"); });
    EXPECT_EQ(o.flags, 5);
    EXPECT_EQ(nobs, 1);
    EXPECT_EQ(cell(2, 1), "20");
    EXPECT_EQ(cell(1, 1), "2");
    EXPECT_EQ(o.echo, "- drop if b == 10\n");
    EXPECT_EQ(capture([] { return edit_dropobs(2); }).flags, 0);
    o = capture([] { return edit_dropvar(1); });
    EXPECT_EQ(o.flags, 3);
    EXPECT_EQ(o.echo, "- drop a\n");
    ASSERT_EQ(nvar, 2);
    EXPECT_EQ(lnvar, 2);
    EXPECT_EQ(varlist_vr[0], 1);
    EXPECT_STREQ(varlist[varlist_vr[0] - 1], "b");
    o = capture([] { return edit_dropobs(1); });
    EXPECT_EQ(o.flags, 5);
    EXPECT_EQ(o.echo, "- drop in 1\n");
    EXPECT_EQ(nobs, 0);
}

TEST_F(Editor, SortKeepsTiesAndRecordsTheKey)
{
    store(1, 2, 3);   // a: 3 3 1, b: 10 20 30
    outcome o = capture([] { return edit_sort(1); });
    EXPECT_EQ(o.flags, 7);
    EXPECT_EQ(o.echo, "- sort a\n");
    EXPECT_EQ(cell(2, 1) + cell(2, 2) + cell(2, 3), "301020");
    EXPECT_EQ(srtlist[0], 1);
    // Sorting by the first key again moves nothing and only says so.
    std::vector<int32_t> before(mapj, mapj + nobs);
    o = capture([] { return edit_sort(1); });
    EXPECT_EQ(o.echo, "- sort a\n");
    EXPECT_EQ(std::vector<int32_t>(mapj, mapj + nobs), before);
    o = capture([] { return edit_sort(2); });
    EXPECT_EQ(srtlist[0], 2);
    EXPECT_EQ(srtlist[1], 1);
    EXPECT_EQ(srtlist[2], 0);
    // Editing a sort variable takes it out of the sort order.
    capture([] { return edit_field(1, 1, "", "50"); });
    EXPECT_EQ(srtlist[0], 2);
    EXPECT_EQ(srtlist[1], 0);
}

TEST_F(Editor, BrowseModeOnlySorts)
{
    edit_init(16);
    int status = 0;
    EXPECT_EQ(edit_field(1, 1, "3", "4"), 0);
    EXPECT_EQ(paste_edit_field(1, 1, &status, "3", "4"), 0);
    EXPECT_EQ(edit_format(1, "%9.2f"), 0);
    EXPECT_EQ(edit_vlabel(1, "x"), 0);
    EXPECT_EQ(edit_rename(1, "x"), 0);
    EXPECT_EQ(edit_dropvar(1), 0);
    EXPECT_EQ(edit_dropobs(1), 0);
    EXPECT_EQ(edit_dropall(1, 1, "3"), 0);
    EXPECT_EQ(cell(1, 1), "3");
    EXPECT_EQ(nvar, 3);
    EXPECT_EQ(nobs, 3);
    EXPECT_EQ(updata, 0);
    EXPECT_EQ(capture([] { return edit_sort(1); }).flags, 7);
    // Without the echo bit changes are silent.
    edit_init(30);
    EXPECT_EQ(capture([] { return edit_field(1, 1, "1", "2"); }).echo, "");
}

TEST_F(Editor, DefaultNames)
{
    EXPECT_STREQ(newvarname(1), "var4");
    EXPECT_STREQ(newvarname(2), "var5");
    ASSERT_EQ(addvar("var40", nx_byte), 0);
    int save = nexum_varabbrev;
    nexum_varabbrev = 1;
    EXPECT_STREQ(newvarname(1), "var5");   // var4 would abbreviate var40
    nexum_varabbrev = 0;
    EXPECT_STREQ(newvarname(1), "var5");
    ASSERT_EQ(addvar("var5", nx_byte), 0);
    EXPECT_STREQ(newvarname(1), "var6");
    nexum_varabbrev = save;
}

TEST_F(Editor, SnapshotRestoresDataAndColumns)
{
    psvfctr = -1;
    edit_init(31);
    edit_view view;
    const int32_t vals[4] = {1, 2, 3, 4};
    outcome o = capture([&] { return edit_preserve(&view, vals); });
    EXPECT_EQ(o.flags, 0);
    EXPECT_EQ(o.echo, "- preserve\n");
    capture([] { return edit_field(5, 6, "", "hello"); });
    capture([] { return edit_dropvar(1); });
    ASSERT_EQ(nobs, 6);
    int32_t back[4] = {};
    o = capture([&] { return edit_restore(&view, back); });
    EXPECT_EQ(o.flags, 3);
    EXPECT_EQ(o.echo, "- restore\n");
    EXPECT_EQ(nobs, 3);
    EXPECT_EQ(nvar, 3);
    EXPECT_EQ(lnvar, 3);
    EXPECT_EQ(back[3], 4);
    EXPECT_EQ(cell(1, 1), "3");
    // The snapshot is kept: a second restore works too; closing gives the program's back.
    EXPECT_EQ(capture([&] { return edit_restore(&view, back); }).flags, 3);
    edit_close();
    EXPECT_EQ(psvfctr, -1);
    EXPECT_EQ(edit_restore(&view, back), 0);
}
