// Tests of the dialog views without an engine object behind them: enabling a page, radio groups,
// lists and combos, the constructors' geometry, and the expression builder's insertions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "gui/frontend.h"
#include "dialogs/cocoa/textviewfield.h"
#include "dialogs/cocoa/views.h"
#include "engine/base/frontend.h"
#include "gui/driver.h"

namespace {

QWidget* make(NXDialogContainerView& page, int ctor, int x = 0, int y = 0, int w = 100, int h = 20, int flag = 0)
{
    nx_ctl_args a;
    a.flag = flag;
    return qobject_cast<QWidget*>(nx_object(nx_ctl_create(nx_handle(&page), ctor, 0, 100, x, y, w, h, &a, nullptr)));
}

}  // namespace

TEST(DialogContainer, PageReenablesOnlyWhatItDisabled)
{
    NXDialogContainerView page;
    QWidget* ed = make(page, nx_ctor_edit);
    QWidget* ed2 = make(page, nx_ctor_edit);
    QWidget* box = make(page, nx_ctor_textbox);
    QWidget* group = make(page, nx_ctor_groupbox);
    QWidget* spin = make(page, nx_ctor_spinner);
    nx_ctl_set_enable(nx_handle(ed), 0);   // the dialog's program disabled it
    page.nxSetEnabled(true);               // never disabled: nothing happens
    EXPECT_TRUE(page.nxIsEnabled());
    page.nxSetEnabled(false);
    EXPECT_FALSE(page.nxIsEnabled());
    EXPECT_FALSE(ed2->isEnabled());
    EXPECT_FALSE(nx_view_is_enabled(spin));
    page.nxSetEnabled(false);              // a second time keeps the first list
    page.nxSetEnabled(true);
    EXPECT_FALSE(ed->isEnabled());
    EXPECT_TRUE(ed2->isEnabled());
    EXPECT_TRUE(nx_view_is_enabled(spin));
    // Text boxes and group boxes only draw: they never look disabled.
    nx_ctl_set_enable(nx_handle(box), 0);
    nx_ctl_set_enable(nx_handle(group), 0);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(page.nxIsEnabled());
}

TEST(DialogContainer, TabViewFollowsTheSameRule)
{
    NXDialogTabView tabs(nullptr);
    auto* p1 = new NXDialogContainerView;
    auto* p2 = new NXDialogContainerView;
    tabs.addTab(p1, "a");
    tabs.addTab(p2, "b");
    p2->nxSetEnabled(false);
    tabs.nxSetEnabled(false);
    EXPECT_FALSE(p1->nxIsEnabled());
    tabs.nxSetEnabled(true);
    EXPECT_TRUE(p1->nxIsEnabled());
    EXPECT_FALSE(p2->nxIsEnabled());
}

TEST(DialogControls, RadioGroupKeepsOneButtonOn)
{
    NXDialogContainerView page;
    auto* r1 = dynamic_cast<NXDialogRadioButton*>(make(page, nx_ctor_radio));
    nx_ctl_args a;
    a.groupmate = nx_handle(r1);
    auto* r2 = dynamic_cast<NXDialogRadioButton*>(
        nx_object(nx_ctl_create(nx_handle(&page), nx_ctor_radio, 0, 101, 0, 20, 100, 20, &a, nullptr)));
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->radioGroup, r2->radioGroup);
    nx_radio_set_selected(nx_handle(r1), nx_handle(r1));
    r1->click();   // already on: stays on
    EXPECT_TRUE(r1->isChecked());
    r2->click();
    EXPECT_FALSE(r1->isChecked());
    EXPECT_TRUE(r2->isChecked());
    r2->click();
    EXPECT_TRUE(r2->isChecked());
}

TEST(DialogControls, ConstructorsPlaceWithSixteenBitCoordinatesAndAFixedDropDownHeight)
{
    NXDialogContainerView page;
    QWidget* e = make(page, nx_ctor_edit, 65536 + 5, 70000, 100, 20);
    EXPECT_EQ(e->geometry(), QRect(5, 70000 - 65536, 100, 20));
    QWidget* d = make(page, nx_ctor_combodropdownlist, 0, 65535, 80, 100);
    EXPECT_EQ(d->geometry(), QRect(0, -1, 80, 22));
    auto* g = dynamic_cast<NXDialogCheckBoxGroupBox*>(make(page, nx_ctor_checkboxgroupbox, 10, 10, 200, 80));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->checkBox()->geometry(), QRect(9, 0, 200, 15));
}

TEST(DialogControls, ListsDeleteEveryEqualRowAndCombosKeepTheirText)
{
    NXDialogContainerView page;
    QWidget* l = make(page, nx_ctor_listbox, 0, 0, 100, 60, 1);
    for (const char* t : {"a", "b", "a", "c"}) nx_list_add(nx_handle(l), t);
    nx_list_select(nx_handle(l), 1);
    nx_list_delete(nx_handle(l), "a");
    EXPECT_EQ(nx_list_count(nx_handle(l)), 2);
    EXPECT_EQ(nx_list_selected_index(nx_handle(l)), 0);
    char buf[8];
    nx_list_row_text(nx_handle(l), 1, buf, sizeof buf);
    EXPECT_STREQ(buf, "c");
    // The user cannot leave a list without a selected row.
    auto* lw = qobject_cast<QListWidget*>(l);
    nx_list_select(nx_handle(l), -1);
    lw->item(1)->setSelected(true);
    lw->clearSelection();
    int rows[4];
    ASSERT_EQ(nx_list_selected_rows(nx_handle(l), rows, 4), 1);
    EXPECT_EQ(rows[0], 1);

    QWidget* c = make(page, nx_ctor_combobox, 0, 0, 100, 20, 1);
    nx_ctl_set_string(nx_handle(c), "typed");
    nx_list_add(nx_handle(c), "one");
    nx_list_remove_all(nx_handle(c));
    nx_list_add(nx_handle(c), "two");
    nx_ctl_get_edittext(nx_handle(c), buf, sizeof buf);
    EXPECT_STREQ(buf, "typed");
    EXPECT_EQ(nx_list_count(nx_handle(c)), 1);
}

TEST(DialogControls, AListOfSeveralChoicesKeepsEachRowSelected)
{
    NXDialogContainerView page;
    QWidget* l = make(page, nx_ctor_listbox, 0, 0, 100, 60, 1);
    for (const char* t : {"a", "b", "c"}) nx_list_add(nx_handle(l), t);
    nx_list_select(nx_handle(l), 0);
    nx_list_select_also(nx_handle(l), 2);
    nx_list_select_also(nx_handle(l), 2);
    int rows[4];
    ASSERT_EQ(nx_list_selected_rows(nx_handle(l), rows, 4), 2);
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], 2);
    nx_list_select(nx_handle(l), 1);   // one row again clears the others
    ASSERT_EQ(nx_list_selected_rows(nx_handle(l), rows, 4), 1);
    EXPECT_EQ(rows[0], 1);
}

TEST(DialogControls, ATextBoxFitsItsTextToItsFrame)
{
    NXDialogContainerView page;
    auto* box = qobject_cast<QLabel*>(make(page, nx_ctor_textbox, 0, 0, 450, 40));
    ASSERT_NE(box, nullptr);
    const QFont base = box->font();
    // A text a little longer than two lines: set smaller or closer until it fits the frame.
    QString text = QStringLiteral("word ");
    while (QFontMetrics(base).horizontalAdvance(text) < 450 * 2.3) text += QStringLiteral("word ");
    nx_ctl_set_label(nx_handle(box), text.toUtf8().constData());
    EXPECT_LE(box->heightForWidth(box->width()), box->height());
    EXPECT_NE(box->font(), base);
    // A short text again takes the box's own font back.
    nx_ctl_set_label(nx_handle(box), "short");
    EXPECT_EQ(box->font(), base);
    // Far too much text for any smaller type stays in the author's font.
    nx_ctl_set_label(nx_handle(box), (text + text + text).toUtf8().constData());
    EXPECT_EQ(box->font(), base);
}

TEST(DialogControls, PlainComboInAppendModeAddsEachChoice)
{
    NXDialogContainerView page;
    auto* c = dynamic_cast<NXDialogComboListBox*>(make(page, nx_ctor_combolistbox, 0, 0, 100, 80, 0));
    ASSERT_TRUE(c);
    for (const char* t : {"x", "y"}) nx_list_add(nx_handle(c), t);
    auto choose = [c](int row) {
        c->list()->setCurrentRow(row);
        c->selectedAction();
    };
    choose(0);
    EXPECT_EQ(c->field()->text(), "x");
    choose(1);
    EXPECT_EQ(c->field()->text(), "x y");
}

TEST(DialogControls, ComboInAppendModeTakesOnlyChoicesFromItsList)
{
    NXDialogContainerView page;
    auto* c = dynamic_cast<NXDialogComboBox*>(make(page, nx_ctor_combobox, 0, 0, 100, 20, 0));
    ASSERT_TRUE(c);
    for (const char* t : {"mpg", "price"}) nx_list_add(nx_handle(c), t);
    // A name typed whole: the field's editing finishing (focus gone, Return) makes the equal
    // item current, which is no choice.
    c->lineEdit()->setText("mpg");
    c->snapshot();
    Q_EMIT c->lineEdit()->editingFinished();
    EXPECT_EQ(c->currentText(), "mpg");
    // A choice from the list is added after it.
    c->setCurrentIndex(1);
    EXPECT_EQ(c->currentText(), "mpg price");
}

TEST(DialogControls, FieldInsertionUsesTheRememberedSelection)
{
    NXDialogContainerView page;
    QWidget* e = make(page, nx_ctor_edit);
    nx_ctl_set_string(nx_handle(e), "ab cd");
    // Never placed: smart insertion replaces the whole text.
    nx_ctl_insert_text(nx_handle(e), "x", 1, 0);
    char buf[16];
    nx_ctl_get_edittext(nx_handle(e), buf, sizeof buf);
    EXPECT_STREQ(buf, "x");
    nx_ctl_set_string(nx_handle(e), "ab cd");
    nx_field_set_selection(nx_handle(e), 2, 0);
    nx_ctl_insert_text(nx_handle(e), "x", 1, 0);
    nx_ctl_get_edittext(nx_handle(e), buf, sizeof buf);
    EXPECT_STREQ(buf, "ab x cd");
    nx_ctl_insert_text(nx_handle(e), "z", 0, 3);   // append
    nx_ctl_get_edittext(nx_handle(e), buf, sizeof buf);
    EXPECT_STREQ(buf, "ab x cdz");
}

TEST(ExpressionBuilder, InsertionSelectsTheFirstArgumentOnly)
{
    QWidget host;
    host.show();
    nx_builder_run(nullptr);
    QWidget* b = driver_window("builder");
    ASSERT_TRUE(b);
    auto* expr = b->findChild<NXTextViewField*>("expression");
    ASSERT_TRUE(expr);
    struct row {
        const char* action;
        const char* text;
        const char* selected;
    } rows[] = {
        {"select builder categories 1;dclick builder functions 5", " atan2(y,x) ", "y"},
        {"select builder categories 1;dclick builder functions 23", " max(x1,x2,...,xn) ", "x1"},
        {"select builder categories 3;dclick builder functions 1", " runiform() ", ""},
        {"select builder categories 9;dclick builder functions 3", " >= ", ""},
        {"click builder \">=\"", ">=", ""},
        {"click builder \"( )\"", "( )", " "},
    };
    for (const row& r : rows) {
        expr->setPlainText(QString());
        std::string all = r.action;
        for (size_t p = 0; p != std::string::npos;) {
            size_t semi = all.find(';', p);
            driver_run_action(all.substr(p, semi == std::string::npos ? semi : semi - p));
            p = semi == std::string::npos ? semi : semi + 1;
        }
        EXPECT_EQ(expr->toPlainText().toStdString(), r.text) << r.action;
        EXPECT_EQ(expr->textCursor().selectedText().toStdString(), r.selected) << r.action;
    }
    driver_run_action("click builder \"Cancel\"");
    EXPECT_FALSE(b->isVisible());
}

TEST(DialogSheets, QuittingClosesTheSheetsOfShownDialogsOnly)
{
    void* parent = dlgwin_create("Parent", 300, 200, 0);
    void* child = dlgwin_create("Child", 200, 100, 0);
    void* other = dlgwin_create("Other", 300, 200, 0);
    void* other_child = dlgwin_create("Other child", 200, 100, 0);
    ASSERT_TRUE(parent && child && other && other_child);
    for (void* w : {parent, other}) dialog_list_add(w);
    dlgwin_show(parent, 0, nullptr);
    dlgwin_show(child, 2, parent);
    // The builder opened from an expression field of the parent is a sheet too.
    void* pane = dlgwin_add_pane(parent, nullptr, 0, 0, 300, 200, nullptr);
    nx_ctl_args a;
    auto* field = dynamic_cast<NXDialogEditButton*>(
        nx_object(nx_ctl_create(pane, nx_ctor_editbutton, 0, 100, 10, 10, 200, 20, &a, nullptr)));
    ASSERT_TRUE(field);
    nx_builder_run(field);
    QWidget* builder = driver_window("builder");
    ASSERT_TRUE(builder && builder->isVisible());
    // A dialog not on screen keeps whatever it holds.
    dlgwin_show(other, 0, nullptr);
    dlgwin_show(other_child, 2, other);
    auto ctl = [](void* h) { return static_cast<NXDialogWindowController*>(nx_object(h)); };
    ctl(other)->window()->hide();
    ASSERT_TRUE(ctl(child)->window()->isVisible());

    dialog_close_sheets();
    EXPECT_FALSE(ctl(child)->window()->isVisible());
    EXPECT_TRUE(ctl(child)->closing);
    EXPECT_FALSE(builder->isVisible());
    EXPECT_EQ(builder->parentWidget(), nullptr);   // the shared builder outlives the dialog
    EXPECT_TRUE(ctl(parent)->window()->isVisible());
    EXPECT_FALSE(ctl(other_child)->closing);

    for (void* w : {parent, other}) dialog_list_remove(w);
    for (void* w : {child, other_child, parent, other}) dlgwin_release(w);
    QApplication::processEvents();
}
