// gui/shell/cmdwin/lists_test.cpp: the Review list's limits and codes, the Variables table's rows and
// refreshes, and the variable-name target.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include "engine/base/frontend.h"
#include "engine/data/data_state.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "gui/frames.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/vwtarget.h"

namespace {

struct review_fixture {
    NXReviewView view;
    int saved_limit = maxreventries;
    review_fixture() { globalrc = 0; }
    ~review_fixture() { maxreventries = saved_limit; }
    void command(const char* text, int rc)
    {
        rollin_review(text, 1);
        globalrc = rc;
        record_rc_value();
    }
    QVariantMap row(int r) const { return view.listModel()->items()[static_cast<size_t>(r)]; }
};

}  // namespace

TEST(Review, LimitRemovesTheOldestTenthFirst)
{
    review_fixture f;
    maxreventries = 50;
    for (int i = 1; i <= 50; ++i) f.command(("display " + std::to_string(i)).c_str(), 0);
    ASSERT_EQ(f.view.count(), 50);
    f.command("display 51", 0);
    // 5 oldest gone before the 51st was added.
    ASSERT_EQ(f.view.count(), 46);
    EXPECT_EQ(f.row(0).value("index").toInt(), 6);
    EXPECT_EQ(f.row(45).value("command").toString(), "display 51");

    // A lower limit cuts a tenth once; each later command cuts again until below it.
    set_maxreview(40);
    EXPECT_EQ(f.view.count(), 42);
    maxreventries = 40;
    f.command("x", 0);
    EXPECT_EQ(f.view.count(), 39);
}

TEST(Review, ATinyLimitLetsTheListGrowToTen)
{
    review_fixture f;
    maxreventries = 5;
    for (int i = 0; i < 14; ++i) f.command("display", 0);
    EXPECT_EQ(f.view.count(), 10);
}

TEST(Review, CodesOfFailuresCommentsAndPushes)
{
    review_fixture f;
    f.command("nosuchcmd", 199);
    f.command("  * note", 199);
    f.command("# dir", 111);
    // A push adds at once with the code in force; the waiting command then gets no row.
    rollin_review("window push display 9", 1);
    rollin_review("display 9", 0);
    record_rc_value();
    ASSERT_EQ(f.view.count(), 4);
    EXPECT_EQ(f.row(0).value("_rc").toInt(), 199);
    EXPECT_FALSE(f.row(1).contains("_rc"));
    EXPECT_FALSE(f.row(2).contains("_rc"));
    EXPECT_EQ(f.row(3).value("command").toString(), "display 9");
    EXPECT_EQ(f.row(3).value("index").toInt(), 5);
    EXPECT_EQ(f.row(3).value("_rc").toInt(), 111);

    struct { const char* text; bool comment; } cases[] = {{"*x", true}, {"\t # x", true}, {"di *", false}, {"   ", false}};
    for (const auto& c : cases) EXPECT_EQ(NXReviewView::isComment(c.text), c.comment) << c.text;

    f.view.clearAll();
    f.command("display 1", 0);
    EXPECT_EQ(f.row(0).value("index").toInt(), 1);
}

TEST(Review, TheIndexColumnShowsItsWholeTitle)
{
    // At least the 34 given, and as wide as the header needs for "index" with its sort mark.
    review_fixture f;
    QHeaderView* head = f.view.horizontalHeader();
    ASSERT_EQ(f.view.listModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "index");
    const int title = head->fontMetrics().horizontalAdvance(QStringLiteral("index"));
    EXPECT_GE(f.view.columnWidth(0), 34);
    EXPECT_GT(f.view.columnWidth(0), title);
    EXPECT_GE(f.view.columnWidth(0), head->sectionSizeHint(0));
    f.command("display 1", 0);
    EXPECT_GE(f.view.columnWidth(0), head->sectionSizeHint(0));
}

TEST(Lists, ColumnWidthsArePointsShownInPixelsOfTheScreen)
{
    // As the windows' frames: the defaults (Review's command 116, Variables' 77 and 56) in points.
    NXReviewWindowController review;
    review.setupColumnWidths();
    NXReviewView* r = review.reviewView();
    EXPECT_EQ(r->columnWidth(r->columnOf("command")), pt_to_px(116));
    EXPECT_GE(r->columnWidth(0), pt_to_px(34));
    NXVariablesWindowController vars;
    vars.setupColumnWidths();
    EXPECT_EQ(vars.variablesView()->columnWidth(0), pt_to_px(77));
    EXPECT_EQ(vars.variablesView()->columnWidth(1), pt_to_px(56));
}

TEST(Variables, EveryTitleShowsBesideTheScrollBar)
{
    fresh_dataset();
    for (int i = 1; i <= 40; ++i) ASSERT_EQ(addvar(("v" + std::to_string(i)).c_str(), nx_float), 0);
    NXVariablesWindowController win;
    win.setupWindow();
    win.showWindow(true);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    NXVariablesView* v = win.variablesView();
    EXPECT_TRUE(v->verticalScrollBar()->isVisible());
    QHeaderView* h = v->horizontalHeader();
    EXPECT_LE(h->length(), v->viewport()->width());
    for (int c = 0; c < 4; ++c) {
        const QString title = h->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(title)) << title.toStdString();
    }
    EXPECT_GE(h->sectionSize(3), h->sectionSizeHint(3));
    win.hide();
    fresh_dataset();
}

TEST(Variables, RowsSkipTheSampleVariableAndReloadOnlyOnChange)
{
    fresh_dataset();
    for (const char* n : {"a", "b", esamplename, "c", "d"}) {
        sysflag = n == esamplename;   // a system name
        ASSERT_EQ(addvar(n, nx_float), 0) << n;
    }
    sysflag = 0;
    NXVariablesWindowController win;
    win.setupWindow();
    win.showWindow(true);
    NXVariablesView* v = win.variablesView();
    EXPECT_EQ(NXVariablesView::numberOfVariables(), 4);
    EXPECT_EQ(NXVariablesView::convert_esvn(1), 2);
    EXPECT_EQ(NXVariablesView::convert_esvn(2), 4);
    EXPECT_EQ(v->model()->rowCount(), 4);
    EXPECT_EQ(v->model()->data(v->model()->index(2, 0)).toString(), "c");

    repaint_variable(0);
    int n = variables_reload_count();
    repaint_variable(0);
    EXPECT_EQ(variables_reload_count(), n) << "nothing changed";
    bump_updata();
    repaint_variable(0);
    EXPECT_EQ(variables_reload_count(), n + 1) << "the data changed";
    repaint_variable(1);
    EXPECT_EQ(variables_reload_count(), n + 2) << "forced";
    ASSERT_EQ(addvar("e", nx_float), 0);
    win.hide();
    repaint_variable(0);
    EXPECT_EQ(variables_reload_count(), n + 2) << "a hidden window waits until it shows";
    fresh_dataset();
}

namespace {
std::string inserted;
void insert_here(const char* text, void*) { inserted += text; }
}  // namespace

TEST(Target, CommandWindowAndEmptyTarget)
{
    vwin_set_target(nullptr);
    inserted.clear();
    add_to_var_control("make");   // no target: nothing
    vwin_target t;
    vwin_get_target(&t);
    EXPECT_EQ(t.insert, nullptr);
    EXPECT_STREQ(t.label, "");

    vwin_init_target(&t);
    std::snprintf(t.label, sizeof t.label, "Variables:");
    t.insert = insert_here;
    vwin_set_target(&t);
    add_to_var_control("price");
    EXPECT_EQ(inserted, "price");

    cwindow_setfocus();
    vwin_target now;
    vwin_get_target(&now);
    EXPECT_STREQ(now.label, "Command Window");
    EXPECT_NE(now.insert, nullptr);
    vwin_set_target(nullptr);
}

TEST(Lists, ReviewCommandsTakeTheRoomTheReturnCodesDoNotNeed)
{
    // Shown at its default frame, the command column fills the list; the codes' column is as wide
    // as its title, far narrower.
    NXReviewWindowController review;
    review.setupColumnWidths();
    review.resize(pt_to_px(250), pt_to_px(220));
    review.show();
    QApplication::processEvents();
    NXReviewView* r = review.reviewView();
    const int rc = r->columnOf("_rc"), command = r->columnOf("command");
    EXPECT_EQ(r->columnWidth(0) + r->columnWidth(command) + r->columnWidth(rc), r->viewport()->width());
    EXPECT_LE(r->columnWidth(rc), r->horizontalHeader()->sectionSizeHint(rc));
    EXPECT_GT(r->columnWidth(command), 3 * r->columnWidth(rc));
    EXPECT_GE(r->columnWidth(command), pt_to_px(116));
}

TEST(Lists, AWindowThatWentIsNoLongerTheSharedOne)
{
    {
        NXReviewWindowController review;
        NXVariablesWindowController vars;
        EXPECT_EQ(NXReviewWindowController::sharedInstance(), &review);
        EXPECT_EQ(NXVariablesWindowController::sharedInstance(), &vars);
    }
    ASSERT_EQ(NXReviewWindowController::sharedInstance(), nullptr);
    ASSERT_EQ(NXVariablesWindowController::sharedInstance(), nullptr);
    saveListWindowPreferences();   // reaches neither
}
