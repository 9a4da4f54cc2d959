// gui/editgrid_test.cpp: the Data Editor's grid without a window: the paste hooks, the cell
// texts, geometry, the filtered view, Tab at the last column, Copy and the value-label items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/frontend.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/data/testdata.h"
#include "engine/files/files.h"
#include "engine/expr/expr_state.h"
#include "engine/parse/parse_state.h"
#include "gui/editgrid.h"

#include <QtCore/qnamespace.h>

namespace {

// A dataset of n observations with the given numeric variables, columns in that order.
struct dataset {
    explicit dataset(int n, std::initializer_list<std::pair<const char*, int>> vars)
    {
        fresh_dataset();
        drop_all(1);
        for (const auto& v : vars) EXPECT_EQ(addvar(v.first, v.second), 0) << v.first;
        EXPECT_EQ(set_obs_u(n), 0);
        lnvar = nvar;
        for (int k = 0; k < nvar; ++k) varlist_vr[k] = k + 1;
        orange = 0;
        ifclause = 0;
    }
    ~dataset() { drop_all(1); }
};

}  // namespace

TEST(EditGrid, ClipboardCopyReadSeekAndClose)
{
    fe_clipboard_set("", 0);
    EXPECT_FALSE(clipopen());
    fe_clipboard_set("ab\tc\n", 5);
    ASSERT_TRUE(clipopen());
    char b[16];
    EXPECT_EQ(clipseek(0, 2), 5);
    EXPECT_EQ(clipseek(-9, 1), 5);   // a result below 0 leaves the position
    EXPECT_EQ(clipseek(6, 0), 5);    // beyond the size too
    EXPECT_EQ(clipseek(1, 0), 1);
    EXPECT_EQ(clipread(b, 10), 4);   // more than is left: what is left
    EXPECT_EQ(std::string(b, 4), "b\tc\n");
    EXPECT_EQ(clipread(b, 10), 0);
    EXPECT_EQ(b[0], '\0');
    EXPECT_EQ(clipclose(), 0);
    EXPECT_EQ(clipseek(0, 2), 0);
}

TEST(EditGrid, CellTextsAndColumns)
{
    dataset d(2, {{"l", nx_long}, {"f", nx_float}, {"dbl", nx_double}});
    ASSERT_EQ(addvar("s", 5), 0);
    lnvar = nvar;
    varlist_vr[3] = 4;
    store(1, 1, 123456789);
    store(2, 1, 1.0 / 3);
    store(3, 1, 1234567.891);
    sstore(4, 1, "abcde");
    // Longs and doubles keep their digits, so an edit that leaves them alone changes nothing.
    EXPECT_STREQ(getvarcontents(1, 1), "123456789");
    EXPECT_STREQ(getvarcontents(2, 1), ".3333333");
    EXPECT_STREQ(getvarcontents(3, 1), "1234567.891");
    EXPECT_STREQ(getvarcontents(4, 1), "abcde");
    EXPECT_STREQ(getvarcontents(-1, 1), "");
    EXPECT_STREQ(getvarcontents(1, 3), "");
    EXPECT_EQ(extsvna(4), 4);
    EXPECT_EQ(extsvna(5), -1);   // one past the edited list
    // A string longer than its %3s format shows its first characters and "...".
    std::strcpy(fmtlist[3], "%3s");
    edit_grid g;
    EXPECT_EQ(g.cell_display(4, 1, nullptr), "abc...");
}

// Texts stand in the grid by the columns they take: Zürich (7 bytes) and 日本 (6 bytes, two wide
// letters) end where Bern ends; a cut keeps whole letters.
TEST(EditGrid, Utf8TextsAlignByColumns)
{
    dataset d(4, {});
    ASSERT_EQ(addvar("city", 12), 0);
    lnvar = nvar;
    varlist_vr[0] = 1;
    const char* cities[] = {"Z\u00fcrich", "Bern", "\u65e5\u672c", "Gen\u00e8ve Z\u00fcrich"};
    for (int j = 0; j < 4; ++j) sstore(1, j + 1, cities[j]);
    std::strcpy(fmtlist[0], "%9s");
    edit_grid g;
    ASSERT_EQ(g.setup(true, true), 0);
    g.set_font_metrics(7, 15, 12);
    const int right = g.text_right_x(1, "Bern") + 4 * 7;   // where every text ends
    for (int j = 1; j <= 3; ++j) {
        const std::string t = g.cell_display(1, j, nullptr);
        EXPECT_EQ(g.text_right_x(1, t) + text_columns(t) * 7, right) << t;
    }
    EXPECT_EQ(g.cell_display(1, 4, nullptr), "Gen\u00e8ve...");   // 9 columns: six letters and the dots
    EXPECT_EQ(g.text_centre_x(1, "Z\u00fcrich"), g.text_centre_x(1, "Zurich"));
    g.teardown();
}

TEST(EditGrid, GeometryFromTheFont)
{
    dataset d(3, {{"x", nx_float}, {"a_long_name_here", nx_float}});
    edit_grid g;
    ASSERT_EQ(g.setup(true, true), 0);
    g.set_font_metrics(7, 15, 12);
    EXPECT_EQ(g.pr.pad, 3);
    g.set_font_metrics(7, 25, 20);
    EXPECT_EQ(g.pr.pad, 5);
    EXPECT_EQ(g.fmtlen(1), 11);   // %9.0g and a short name
    EXPECT_EQ(g.fmtlen(2), 14);   // a long name, abbreviated to 12
    EXPECT_EQ(g.pr.col_right[0], 70);
    EXPECT_EQ(g.pr.col_right[1], 70 + 1 + 11 * 7);
    g.teardown();
}

TEST(EditGrid, AValueThatWidensItsTypeWidensItsColumn)
{
    dataset d(2, {{"x", nx_byte}});
    ASSERT_EQ(addvar("s", 5), 0);
    lnvar = nvar;
    varlist_vr[1] = 2;
    std::strcpy(fmtlist[1], "%5s");
    edit_grid g;
    ASSERT_EQ(g.setup(true, true), 0);
    g.set_font_metrics(7, 15, 12);
    EXPECT_EQ(g.pr.widths[1], 7);
    int before = g.pr.col_right[2];
    // A 33-character string in s: str33, %33s, and the column as wide as the format.
    g.move(edit_grid::k_right, false);
    ASSERT_EQ(g.abs_col(), 2);
    int flags = g.store("Courtelary district, Bernese Jura");
    EXPECT_EQ(flags & (edit_columns | edit_newvar), 0);   // no column added or renamed: a cell
    g.post_edit(flags);
    EXPECT_STREQ(fmtlist[1], "%33s");
    EXPECT_EQ(g.pr.widths[1], 35);
    EXPECT_EQ(g.pr.col_right[2], before + 28 * 7);
    EXPECT_EQ(g.cell_display(2, 1, nullptr), "Courtelary district, Bernese Jura");
    g.teardown();
}

TEST(EditGrid, FilteredViewRowsAndWorkVariables)
{
    dataset d(10, {{"x", nx_float}});
    for (int j = 1; j <= 10; ++j) store(1, j, j);
    orange = 1;
    nobs1 = 5;
    nobs2 = 7;
    edit_grid g;
    ASSERT_EQ(g.setup(true, true), 0);
    EXPECT_TRUE(g.pr.subset);
    EXPECT_EQ(g.pr.row_count, 3);
    // Rows past the subset reach new observations at the end of the data.
    EXPECT_EQ(g.obsof(1), 5);
    EXPECT_EQ(g.obsof(3), 7);
    EXPECT_EQ(g.obsof(4), 11);
    EXPECT_EQ(g.delete_title(2), "Conditional delete not available when data is filtered");
    g.teardown();
    EXPECT_EQ(nvar, 1);
    // A range of every observation is no subset and leaves no work variables.
    nobs1 = 1;
    nobs2 = 10;
    edit_grid all;
    ASSERT_EQ(all.setup(true, true), 0);
    EXPECT_FALSE(all.pr.subset);
    EXPECT_EQ(nvar, 1);
    all.teardown();
}

TEST(EditGrid, CtrlEndShowsAFullPageEndingAtTheLastCell)
{
    // 200 observations of three columns that all fit: Ctrl+End reaches the last cell with the
    // rows before it above it and every column in view; Ctrl+Home goes back to the start.
    dataset d(200, {{"a", nx_float}, {"b", nx_float}, {"c", nx_float}});
    edit_grid g;
    ASSERT_EQ(g.setup(true, true), 0);
    g.set_font_metrics(7, 15, 12);
    ASSERT_GT(g.pr.rows, 3);
    ASSERT_TRUE(g.move_by_key(Qt::Key_End, true));
    EXPECT_EQ(g.abs_row(), 200);
    EXPECT_EQ(g.abs_col(), 3);
    // The last row lies wholly above the grid's foot, which cuts the row below it.
    const auto foot = [&] { return g.pr.header_bottom + g.pr.cur_row * g.pr.row_pitch; };
    ASSERT_LT(g.full_rows(), g.pr.rows);
    EXPECT_EQ(g.pr.tobsA, 200 - g.full_rows() + 1);
    EXPECT_LE(foot(), g.view_h);
    EXPECT_EQ(g.pr.lvarA, 1);
    ASSERT_TRUE(g.move_by_key(Qt::Key_Home, true));
    EXPECT_EQ(g.abs_row(), 1);
    EXPECT_EQ(g.abs_col(), 1);
    // Down past the last whole row moves the view, not the cursor onto the cut row.
    for (int k = 1; k <= g.full_rows() + 2; ++k) {
        ASSERT_TRUE(g.move_by_key(Qt::Key_Down, false));
        EXPECT_EQ(g.abs_row(), 1 + k) << k;
        EXPECT_LE(foot(), g.view_h) << k;
    }
    g.teardown();
}

TEST(EditGrid, TabAtTheLastColumn)
{
    for (int n : {1, 2}) {
        dataset d(n, {{"x", nx_float}});
        edit_grid g;
        ASSERT_EQ(g.setup(true, true), 0);
        g.set_font_metrics(7, 15, 12);
        g.move_tab(false);
        // Several observations: the next row's first column; one: the empty column to the right.
        EXPECT_EQ(g.abs_row(), n == 1 ? 1 : 2) << n;
        EXPECT_EQ(g.abs_col(), n == 1 ? 2 : 1) << n;
        g.teardown();
    }
}

TEST(EditGrid, CopyOfASelection)
{
    dataset d(3, {{"a", nx_float}, {"b", nx_double}});
    store(1, 1, 1);
    store(1, 2, 2);
    store(2, 1, 1234.5);
    std::strcpy(fmtlist[1], "%10.1fc");
    value_label_table* t = vlallocate("yn", 0, 0);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(vladdlab(t, 0, "Yes (sure)", 1), nullptr);
    std::strcpy(lbllist[0], "yn");
    edit_grid g;
    ASSERT_EQ(g.setup(true, true), 0);
    g.select(1, 1, 2, 2);
    // Names first; a missing value is empty; no thousands separators.
    EXPECT_EQ(g.copy_text(true, false), "a\tb\n1\t1234.5\n2\t\n");
    EXPECT_EQ(g.copy_text(false, true), "Yes (sure)\t1234.5\n2\t\n");
    g.clear_selection();
    EXPECT_EQ(g.copy_text(true, true), "");
    // The item's value is the text inside the last parentheses.
    std::vector<edit_menu_item> items = label_value_items(1, 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, "Yes (sure) (1)");
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(label_item_value(items[0].title), "1");
    g.teardown();
}

TEST(EditGrid, AHundredAndOneLabelsGiveOneDisabledItem)
{
    dataset d(1, {{"a", nx_float}});
    value_label_table* t = vlallocate("many", 0, 0);
    for (int i = 0; i < 101 && t; ++i) t = vladdlab(t, i, ("v" + std::to_string(i)).c_str(), i);
    ASSERT_NE(t, nullptr);
    std::strcpy(lbllist[0], "many");
    std::vector<edit_menu_item> items = label_value_items(1, 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, "<Unable to display all the values>");
    EXPECT_FALSE(items[0].enabled);
}
