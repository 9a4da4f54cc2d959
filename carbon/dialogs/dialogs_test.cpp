// carbon/dialogs/dialogs_test.cpp: nexum-carbon's dialog layout and the control operations on
// widgets alone (no engine object behind them).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "carbon/controls/combobox.h"
#include "carbon/controls/constructors.h"
#include "carbon/dialogs/dlgwin_internal.h"
#include "engine/base/frontend.h"

namespace {

// A shown window with one pane and n edit fields in it.
struct page {
    QWidget window;
    QWidget* pane;
    std::vector<QWidget*> fields;
    explicit page(int n)
    {
        window.resize(300, 200);
        pane = new QWidget(&window);
        pane->setGeometry(0, 0, 300, 200);
        pane->setProperty("nx_pane", true);
        for (int i = 0; i < n; ++i) {
            ControlRef c = nullptr;
            NXCreateEditTextControl(&window, 10, 10 + 30 * i, 100, 20, "", false, &c);
            EmbedControl(c, pane);
            c->show();
            fields.push_back(c);
        }
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }
};

}  // namespace

TEST(CarbonDialogLayout, TabsButtonsAndPanes)
{
    struct row {
        int ndialogs;
        bool present[6];   // OK, Cancel, Submit, Help, Reset, Copy
        int w, h, slot, x, y, bw;
    };
    const row rows[] = {
        {3, {true, true, false, true, false, false}, 324, 285, 0, 242, 255, 72},
        {3, {true, true, false, true, false, false}, 324, 285, 1, 163, 255, 72},
        {3, {true, true, false, true, false, false}, 324, 285, 3, 10, 255, 20},
        {1, {true, true, true, false, true, true}, 300, 235, 2, 60, 205, 72},
        {1, {false, false, false, false, true, true}, 300, 235, 4, 10, 205, 20},
        {1, {false, false, false, false, true, true}, 300, 235, 5, 35, 205, 20},
        {1, {false, false, false, false, false, false}, 300, 200, 0, 0, 0, 0},
    };
    for (const row& r : rows) {
        nx_dlg_layout lay;
        ASSERT_EQ(fe_dlg_layout(300, 200, r.ndialogs, r.present, &lay), 1);
        EXPECT_EQ(lay.w, r.w);
        EXPECT_EQ(lay.h, r.h);
        EXPECT_EQ(lay.button[r.slot][0], r.x) << r.slot;
        EXPECT_EQ(lay.button[r.slot][1], r.y) << r.slot;
        EXPECT_EQ(lay.button[r.slot][2], r.bw) << r.slot;
        EXPECT_EQ(lay.tabs, r.ndialogs > 1 ? 1 : 0);
        EXPECT_EQ(lay.pane_x, r.ndialogs > 1 ? 12 : 0);
        EXPECT_EQ(lay.pane_y, r.ndialogs > 1 ? 38 : 0);
    }
}

TEST(CarbonDialogControls, HelpTagCutTo255)
{
    QWidget w;
    nx_attach_tooltip(&w, nullptr, std::string(300, 'x').c_str());
    EXPECT_EQ(w.toolTip().size(), 255);
    nx_attach_tooltip(&w, nullptr, "");   // an empty text keeps the tag
    EXPECT_EQ(w.toolTip().size(), 255);
}

TEST(CarbonDialogControls, HidingTheFocusedFieldMovesTheFocusOn)
{
    page p(3);
    p.fields[0]->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(p.fields[0]->hasFocus());
    nx_ctl_set_visible(p.fields[2], 0);   // not focused: the focus stays
    EXPECT_TRUE(p.fields[0]->hasFocus());
    nx_ctl_set_visible(p.fields[0], 0);
    EXPECT_TRUE(p.fields[1]->hasFocus());
    EXPECT_TRUE(p.fields[0]->isHidden());
}

TEST(CarbonDialogControls, FirstFocusOfAHiddenPage)
{
    page p(2);
    p.fields[0]->setEnabled(false);
    p.pane->hide();
    p.fields[1]->hide();   // a hidden page is searched without looking at visibility
    EXPECT_EQ(nx_ctl_find_first_focus(&p.window, p.pane), p.fields[1]);
    p.pane->show();
    EXPECT_EQ(nx_ctl_find_first_focus(&p.window, p.pane), nullptr);   // shown: the hidden field is passed over
}

TEST(CarbonDialogControls, FirstFocusOfAComboBoxIsItsField)
{
    // A page whose first input is a combo box of either style: its field takes the keys.
    for (uint16_t style : {kComboDropDownStyle, kComboListStyle}) {
        page p(0);
        ControlRef c = nullptr;
        ASSERT_EQ(NXCreateComboBoxControl(&p.window, 10, 10, 150, style == kComboListStyle ? 90 : 22, "%8.0g",
                                          style | kComboReplaceMode, 60, nullptr, &c),
                  0);
        EmbedControl(c, p.pane);
        c->show();
        ControlRef after = nullptr;   // an edit field after it
        NXCreateEditTextControl(&p.window, 10, 120, 100, 20, "", false, &after);
        EmbedControl(after, p.pane);
        after->show();
        QApplication::processEvents();
        QWidget* f = nx_ctl_find_first_focus(&p.window, p.pane);
        NXComboRecord* r = combo_record_of(c);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(f, static_cast<QWidget*>(r->edit)) << style;
        EXPECT_TRUE(r->edit->hasFocus()) << style;
    }
}

TEST(CarbonDialogControls, InsertModesAndTheCarriageReturn)
{
    page p(1);
    auto* e = static_cast<QLineEdit*>(p.fields[0]);
    struct row {
        const char* before;
        int caret, smart, mode;
        const char* after;
    };
    const row rows[] = {
        {"", 0, 1, 0, "price"},         {"mpg", 3, 1, 0, "mpg price"}, {"mpg", 0, 1, 0, "price mpg"},
        {"mpg", 3, 0, 1, "mpgprice"},   {"mpg", 1, 0, 2, "pricempg"},  {"mpg", 0, 0, 3, "mpgprice"},
        {"a b", 2, 1, 0, "a price b"},
    };
    for (const row& r : rows) {
        e->setText(r.before);
        e->setCursorPosition(r.caret);
        nx_ctl_insert_text(e, "price", r.smart, r.mode);
        EXPECT_EQ(e->text().toStdString(), r.after) << r.before << " " << r.mode;
    }
    e->setText("ab\rcd");
    char buf[16];
    nx_ctl_get_edittext(e, buf, sizeof buf);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(e->text(), "ab");
}

TEST(CarbonDialogWindow, ButtonRowAndRecord)
{
    void* win = dlgwin_create("T", 324, 285, 0);
    ASSERT_NE(win, nullptr);
    auto* w = static_cast<QWidget*>(win);
    EXPECT_EQ(MyGetWindowKind(w), dialog_window_kind);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    auto* ok = static_cast<QWidget*>(dlgwin_add_pushbutton(win, "OK", 242, 255, 72, 20, nullptr, 1));
    auto* help = static_cast<QWidget*>(dlgwin_add_iconbutton(win, "small_help", 10, 255, 20, 20, nullptr, "Help"));
    ASSERT_TRUE(ok && help);
    EXPECT_EQ(ok->objectName(), "btn:ok");
    EXPECT_EQ(ok->geometry(), QRect(242, 255, 72, 20));
    EXPECT_EQ(help->objectName(), "btn:help");
    EXPECT_EQ(help->toolTip(), "Help");
    dlgwin_release(win);
    EXPECT_EQ(carbon_dialog_of(w), nullptr);
    void* modal = dlgwin_create("M", 100, 100, 1);
    EXPECT_FALSE(static_cast<QWidget*>(modal)->windowFlags() & Qt::WindowCloseButtonHint);
    dlgwin_release(modal);
    QApplication::processEvents();
}
