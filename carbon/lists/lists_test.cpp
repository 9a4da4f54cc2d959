// carbon/lists/lists_test.cpp: the Review window's rows (trimming, renumbering, the number
// column's width, return codes) and the Variables window's rows, drop question and columns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include "carbon/app/carbon.h"
#include "carbon/app/prefs.h"
#include "carbon/app/window_info.h"
#include "carbon/lists/lists.h"
#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "tests/support/engine_fixture.h"

TEST(ReviewRows, TrimsATenthAtTheMaximumAndLoweringDropsTheOldest)
{
    carbon::review_rows r;
    for (int i = 0; i < 5000; ++i) EXPECT_EQ(r.append("display " + std::to_string(i), true, 5000), 0);
    EXPECT_EQ(r.append("next", true, 5000), 500);
    EXPECT_EQ(r.rows.size(), 4501u);
    EXPECT_EQ(r.rows.front().command, "display 500");
    EXPECT_EQ(r.rows.back().number, 5001u);

    carbon::review_rows s;
    for (int i = 0; i < 250; ++i) s.append("x", true, 5000);
    EXPECT_EQ(s.set_max(100), 150);
    EXPECT_EQ(s.rows.size(), 100u);
    EXPECT_EQ(s.rows.front().number, 151u);
    EXPECT_EQ(s.set_max(100), 0);
    s.clear();
    s.append("y", true, 5000);
    EXPECT_EQ(s.rows.front().number, 1u) << "Clear All numbers from 1 again";
}

TEST(ReviewRows, NumberColumnWidensAndNumbersStartOverPast99999)
{
    carbon::review_rows r;
    struct { uint32_t number; int width, command; } steps[] = {{99, 30, 155}, {100, 37, 148}, {1000, 44, 141}, {10000, 51, 134}};
    for (const auto& s : steps) {
        while (r.index <= s.number) r.append("c", true, 0);
        EXPECT_EQ(r.number_width, s.width) << s.number;
        EXPECT_EQ(r.command_width, s.command) << s.number;
    }
    r.set_max(3);
    r.index = 100000;
    r.append("last", true, 0);
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.rows.front().number, 1u);
    EXPECT_EQ(r.rows.back().number, 4u);
    EXPECT_EQ(r.index, 5u);
}

TEST(ReviewRows, TheCodeGoesToTheNewestLineThatExpectsOne)
{
    carbon::review_rows r;
    r.append("nosuchcmd", true, 0);
    r.append("#delimit", false, 0);
    EXPECT_TRUE(r.record_rc(199));
    EXPECT_EQ(r.rows[0].rc, 199);
    EXPECT_EQ(r.rows[1].rc, 0);
    carbon::review_rows none;
    none.append("*", false, 0);
    EXPECT_FALSE(none.record_rc(5));
}

TEST(VariablesRows, TheMarkerIsSkippedAndDropAsks)
{
    fresh_dataset();
    for (const char* n : {"a", esamplename, "b"}) {
        sysflag = n == esamplename;
        ASSERT_EQ(addvar(n, nx_float), 0) << n;
    }
    sysflag = 0;
    EXPECT_EQ(carbon::variables_row_count(), 2);
    EXPECT_EQ(carbon::convert_esvn(1), 1);
    EXPECT_EQ(carbon::convert_esvn(2), 3);
    fresh_dataset();
    carbon::drop_question one = carbon::drop_text({"a"});
    EXPECT_EQ(one.command, "drop a");
    EXPECT_EQ(one.question, "Are you sure you want to drop variable 'a'?");
    carbon::drop_question two = carbon::drop_text({"a", "b"});
    EXPECT_EQ(two.command, "drop a b");
    EXPECT_EQ(two.question, "Are you sure you want to drop 2 variables?");
}

TEST(VariablesRows, StoredLabelPositionOutside8To32LoadsAs32)
{
    nxtest::scratch_dir dir("vlbl", false);
    pref_store* saved_store = prefH;
    prefH = prefopen(dir.path().c_str(), "prefs");
    ASSERT_NE(prefH, nullptr);
    int saved = vlblpos;
    struct { const char* stored; int loaded; } cases[] = {{"40", 32}, {"8", 8}, {"7", 32}, {"20", 20}};
    for (const auto& c : cases) {
        prefsave(prefH, "vlbl_test", "vlblpos", c.stored);
        vlblpos = 0;
        vwin_load_vlblpos("vlbl_test");
        EXPECT_EQ(vlblpos, c.loaded) << c.stored;
    }
    vlblpos = 12;
    vwin_save_vlblpos("vlbl_test");
    char text[16] = {};
    prefget(prefH, "vlbl_test", "vlblpos", "", text, sizeof text);
    EXPECT_STREQ(text, "12");
    prefclose(prefH);
    prefH = saved_store;
    vlblpos = saved;
}

// At the window's default width the four titles show whole, Format's too beside the vertical
// scroll bar, and no horizontal scroll bar is needed.
TEST(VariablesWindow, EveryTitleShowsBesideTheScrollBar)
{
    fresh_dataset();
    for (int i = 1; i <= 40; ++i) ASSERT_EQ(addvar(("v" + std::to_string(i)).c_str(), nx_float), 0);
    carbon::SetupVariablesWindow();
    carbon::show_variables_window();
    QWidget* w = MyGetFrontMostWindowOfKind(carbon::wk_variables);
    ASSERT_NE(w, nullptr);
    auto* list = w->findChild<QTableView*>(QStringLiteral("list"));
    ASSERT_NE(list, nullptr);
    const qdrect d = carbon::GetWindowSizeDefaults(carbon::wk_variables, carbon::current_metrics());
    w->resize(d.width(), d.height());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    QHeaderView* h = list->horizontalHeader();
    EXPECT_LE(h->length(), list->viewport()->width());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    for (int c = 0; c < 4; ++c) {
        const QString title = h->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(title)) << title.toStdString();
    }
    EXPECT_GE(h->sectionSize(3), h->sectionSizeHint(3));
    carbon::DestroyVariablesWindow();
    fresh_dataset();
}

// Exit with a keyboard: the list windows go after the preferences are written; the window
// settings (shown or not) stay as they were for the next start.
TEST(CarbonExit, ListWindowsAreDestroyedAndTheirSettingsKept)
{
    carbon::SetupReviewWindow();
    carbon::SetupVariablesWindow();
    carbon::show_review_window();
    ASSERT_TRUE(MyGetFrontMostWindowOfKind(carbon::wk_review));
    struct restore {
        unsigned char up = nexumisup, batch = batchmode;
        ~restore() { nexumisup = up, batchmode = batch; }
    } keep;
    nexumisup = 1;
    batchmode = 0;
    apple_exit();
    EXPECT_FALSE(MyGetFrontMostWindowOfKind(carbon::wk_review));
    EXPECT_FALSE(MyGetFrontMostWindowOfKind(carbon::wk_variables));
    EXPECT_EQ(carbon::gPrefs.windows[carbon::wk_review].visible, 1);
    carbon::show_review_window();   // nothing left to show: no crash
    apple_exit();                   // a second exit finds nothing to do
}
