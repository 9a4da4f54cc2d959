// carbon/controls/combobox_test.cpp: creation, the drop-down list's tracking with a clock the test
// moves, its placement, the wheel, and the applying of a picked row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include "carbon/controls/combobox.h"
#include "carbon/controls/constructors.h"
#include "carbon/controls/listmgr.h"
#include "gui/screen.h"

namespace {

uint32_t fake_ticks = 1000;
uint32_t test_ticks() { return fake_ticks; }
int validations = 0;
void count_validation(ControlRef) { ++validations; }

class ComboBox : public testing::Test {
protected:
    void SetUp() override
    {
        set_tick_source(test_ticks);
        set_tracker_pass_limit(50);   // a script that runs dry ends the list instead of hanging
        validations = 0;
        win.resize(400, 300);
        win.move(100, 100);
        win.show();
        QApplication::setActiveWindow(&win);
    }
    void TearDown() override
    {
        set_tick_source(nullptr);
        set_tracker_pass_limit(0);
    }
    ControlRef make(uint16_t flags, int rows, const char* text = "")
    {
        ControlRef c = nullptr;
        int height = (flags & kComboListStyle) ? 120 : 20;
        EXPECT_EQ(NXCreateComboBoxControl(&win, 20, 40, 200, height, text, flags, 60, nullptr, &c), 0);
        auto vali = &count_validation;
        SetControlData(c, kControlEditTextPart, fourcc("vali"), sizeof vali, &vali);
        for (int i = 0; i < rows; ++i) {
            int32_t row = -1;
            NXListControlInsertItem(c, ("row" + std::to_string(i)).c_str(), &row);
        }
        return c;
    }
    static NXComboRecord* rec(ControlRef c) { return combo_record_of(c); }
    // The button, in window coordinates.
    static QPoint button(ControlRef c)
    {
        qdrect b = GetControlBounds(c);
        return QPoint(b.right - 8, (b.top + b.bottom) / 2);
    }
    static QPoint row_global(ControlRef c, int row)
    {
        NXList* l = rec(c)->list;
        return l->viewport()->mapToGlobal(l->visualRect(l->model()->index(row, 0)).center());
    }
    // What the user does while the list is open, queued before the list opens.
    void mouse(QEvent::Type t, QPoint global, bool held)
    {
        QApplication::postEvent(&win, new QMouseEvent(t, QPointF(win.mapFromGlobal(global)), QPointF(global),
                                                      t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                                      held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    }
    void later(std::function<void()> f) { QMetaObject::invokeMethod(qApp, f, Qt::QueuedConnection); }
    void ticks(uint32_t n)
    {
        later([n] { fake_ticks += n; });
    }
    std::string text(ControlRef c) { return rec(c)->edit->bytes(); }
    ControlPartCode open(ControlRef c)
    {
        return NXTrackComboBoxDropDown(&win, c, button(c), Qt::NoModifier);
    }
    QWidget win;
};

}  // namespace

TEST_F(ComboBox, CreationRaisesTheHeightAndRefusesBadStyles)
{
    ControlRef c = nullptr;
    ASSERT_EQ(NXCreateComboBoxControl(&win, 20, 40, 200, 10, "start", kComboDropDownStyle | kComboReplaceMode, 60,
                                      nullptr, &c),
              0);
    EXPECT_EQ(GetControlBounds(c), (qdrect{37, 17, 63, 223})) << "20 high, then 3 pixels out";
    EXPECT_FALSE(c->isHidden());
    EXPECT_EQ(text(c), "start");
    ControlRef inner = nullptr;
    EXPECT_EQ(IsComboBox(rec(c)->edit, &inner), 1);
    EXPECT_EQ(inner, c);
    size_t children = win.children().size();
    for (uint16_t bad : {uint16_t(3), uint16_t(4)}) {
        ControlRef none = nullptr;
        EXPECT_EQ(NXCreateComboBoxControl(&win, 20, 80, 200, 20, "", bad, 60, nullptr, &none), -50);
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(win.children().size(), children) << "nothing left behind";
    }
    ControlRef plain = nullptr;
    NXCreateListBoxControl(&win, 0, 100, 100, 60, 2, true, &plain, false);
    EXPECT_EQ(IsComboBox(plain, &inner), 0);
    EXPECT_EQ(inner, nullptr);
}

TEST_F(ComboBox, QuickClickLeavesTheListOpenUntilTheNextClick)
{
    ControlRef c = make(kComboDropDownStyle | kComboReplaceMode, 5);
    QPoint g = win.mapToGlobal(button(c));
    // Released within 8 ticks: still open; a click outside closes it without a pick.
    ticks(3);
    mouse(QEvent::MouseButtonRelease, g, false);
    mouse(QEvent::MouseButtonPress, win.mapToGlobal(QPoint(5, 250)), true);
    EXPECT_EQ(open(c), 0);
    EXPECT_EQ(text(c), "");
    EXPECT_FALSE(rec(c)->dropWindow->isVisible());
    EXPECT_EQ(validations, 0);
    // Released quickly, then a click on a row picks it.
    NXPlaceComboBoxPopup(rec(c));
    QPoint r2 = row_global(c, 2);
    mouse(QEvent::MouseButtonRelease, g, false);
    mouse(QEvent::MouseButtonPress, r2, true);
    mouse(QEvent::MouseButtonRelease, r2, false);
    EXPECT_EQ(open(c), kControlListBoxPart);
    EXPECT_EQ(text(c), "row2");
    EXPECT_EQ(rec(c)->edit->selectedText(), "row2") << "replace mode selects the whole text";
    EXPECT_EQ(validations, 1);
}

TEST_F(ComboBox, DragIntoTheListPicksAndSlowReleaseOrCancelDoesNot)
{
    ControlRef c = make(kComboDropDownStyle | kComboReplaceMode, 5);
    NXPlaceComboBoxPopup(rec(c));
    QPoint r1 = row_global(c, 1);
    mouse(QEvent::MouseMove, r1, true);
    mouse(QEvent::MouseButtonRelease, r1, false);
    EXPECT_EQ(open(c), kControlListBoxPart);
    EXPECT_EQ(text(c), "row1");
    EXPECT_EQ(validations, 1);

    ticks(20);
    mouse(QEvent::MouseButtonRelease, win.mapToGlobal(QPoint(5, 250)), false);
    EXPECT_EQ(open(c), 0) << "held past 8 ticks and let go elsewhere";
    QApplication::postEvent(&win, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(open(c), 0);
    later([] {
        QApplicationStateChangeEvent e(Qt::ApplicationInactive);
        QApplication::sendEvent(qApp, &e);
    });
    mouse(QEvent::MouseButtonRelease, win.mapToGlobal(button(c)), false);   // would leave it open
    mouse(QEvent::MouseButtonPress, row_global(c, 3), true);              // would pick
    mouse(QEvent::MouseButtonRelease, row_global(c, 3), false);
    EXPECT_EQ(open(c), 0) << "the application went to the background";
    EXPECT_EQ(text(c), "row1");
    EXPECT_EQ(validations, 1);
    QCoreApplication::processEvents();   // the rest of the script goes nowhere
}

TEST_F(ComboBox, AControlThatGoesWhileItsListIsOpenEndsTheList)
{
    ControlRef c = make(kComboDropDownStyle | kComboReplaceMode, 5);
    later([c] { delete c; });
    mouse(QEvent::MouseButtonRelease, win.mapToGlobal(button(c)), false);
    EXPECT_EQ(open(c), 0);
    EXPECT_EQ(win.findChildren<NXComboBox*>().size(), 0);
}

TEST_F(ComboBox, PlacementUpwardNearTheScreenBottom)
{
    setenv("NEXUM_SCREEN", "1024x768", 0);   // the layout screen, unless one was taken already
    QRect screen = layout_screen();
    win.move(50, screen.y() + screen.height() - 100);   // the field ends less than 80 pixels above the bottom
    ControlRef many = make(kComboDropDownStyle | kComboReplaceMode, 200);
    NXComboRecord* r = rec(many);
    NXPlaceComboBoxPopup(r);
    QRect g = r->dropWindow->geometry();
    int cell = r->list->cellHeight();
    EXPECT_GE(g.top(), screen.y() + 22 + 10) << "at most up to 10 pixels below the menu bar";
    EXPECT_LT(g.top(), screen.y() + 22 + 10 + cell);
    EXPECT_LE(g.bottom(), win.mapToGlobal(QPoint(0, GetControlBounds(r->edit).top)).y());
    EXPECT_EQ(g.height() % cell, 0);
    EXPECT_EQ(g.width(), GetControlBounds(r->edit).width() + 6);
    EXPECT_TRUE(r->list->scrollBarsShown() && r->list->hasVScroll());

    ControlRef few = make(kComboDropDownStyle | kComboReplaceMode, 3);
    NXPlaceComboBoxPopup(rec(few));
    EXPECT_EQ(rec(few)->dropWindow->height(), 3 * rec(few)->list->cellHeight());
    EXPECT_FALSE(rec(few)->list->hasVScroll()) << "all rows fit: no scroll bar";
}

TEST_F(ComboBox, InsertModeAddsBlanksAroundThePick)
{
    struct {
        const char* before;
        int caret;
        const char* after;
        int caretAfter;
    } const cases[] = {{"price", 5, "price weight", 12}, {"a c", 2, "a weight c", 9}, {"", 0, "weight", 6}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.before);
        ControlRef c = make(kComboDropDownStyle | kComboInsertMode, 0);
        int32_t row = -1;
        NXListControlInsertItem(c, "weight", &row);
        NXEditText* e = rec(c)->edit;
        e->teSetText(k.before);
        e->teSetSelect(k.caret, k.caret);
        e->setFocus();
        NXCombobox_setvalue(c, 0);
        validations = 0;
        NXHandleListBoxClick(&win, rec(c), e);
        EXPECT_EQ(e->bytes(), k.after);
        EXPECT_EQ(e->selStart(), k.caretAfter);
        EXPECT_EQ(e->selEnd(), k.caretAfter);
        EXPECT_EQ(validations, 1);
        delete c;
    }
}

TEST_F(ComboBox, ListStyleClickAppliesTheRow)
{
    ControlRef c = make(kComboListStyle | kComboReplaceMode, 4);
    NXList* l = rec(c)->list;
    EXPECT_EQ(GetControlBounds(rec(c)->edit).top, 42);
    EXPECT_GT(GetControlBounds(l).top, GetControlBounds(rec(c)->edit).bottom);
    QPoint p = l->visualRect(l->model()->index(3, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, l->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(l->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, l->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(l->viewport(), &release);
    EXPECT_EQ(text(c), "row3");
    EXPECT_EQ(validations, 1);
}

TEST_F(ComboBox, WheelFactorsAndSetValue)
{
    ControlRef c = make(kComboDropDownStyle | kComboReplaceMode, 100);
    NXComboRecord* r = rec(c);
    NXList* l = r->list;
    l->setFrameShape(QFrame::NoFrame);
    r->dropWindow->show();   // as while the list is open
    r->dropWindow->resize(l->width(), 10 * l->cellHeight());
    l->resize(l->width(), 10 * l->cellHeight());
    QCoreApplication::processEvents();
    ASSERT_EQ(GetListVisibleCells(l).bottom, 10);
    struct {
        Qt::KeyboardModifiers mods;
        int notches;
        int first;
    } const steps[] = {{Qt::ControlModifier, -1, 10},   // Command: v (the bottom of rows 0 to 9) rows
                       {Qt::AltModifier, -1, 20},       // Option: half of the bottom row number 20
                       {Qt::NoModifier, -1, 21},
                       {Qt::MetaModifier, 1, 14}};      // Control: a quarter of 31, truncated
    for (const auto& s : steps) {
        QWheelEvent e(QPointF(), QPointF(), QPoint(), QPoint(0, 120 * s.notches), Qt::NoButton, s.mods,
                      Qt::NoScrollPhase, false);
        EXPECT_EQ(scroll_wheel(&e, r), eventNotHandledErr);
        EXPECT_EQ(l->firstVisible(), s.first) << s.mods;
    }
    QWheelEvent sideways(QPointF(), QPointF(), QPoint(), QPoint(120, 0), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    scroll_wheel(&sideways, r);
    EXPECT_EQ(l->firstVisible(), 14);
    r->dropWindow->hide();

    EXPECT_EQ(NXCombobox_setvalue(c, 4), 4);
    EXPECT_EQ(NXListControlGetSelectedItem(c), 4);
    EXPECT_EQ(NXCombobox_setvalue(c, -1), -1);
    EXPECT_EQ(NXListControlGetSelectedItem(c), -1);
    ControlRef plain = nullptr;
    NXCreateListBoxControl(&win, 0, 200, 100, 60, 0, true, &plain, false);
    int32_t row = -1;
    NXListControlInsertItem(plain, "kept", &row);
    NXListControlSelectItem(plain, 0);
    EXPECT_EQ(NXCombobox_setvalue(plain, 0), -1);
    EXPECT_EQ(NXCombobox_setvalue(plain, -1), -1);
    EXPECT_EQ(NXListControlGetSelectedItem(plain), 0);

    validations = 0;
    ControlRef ins = make(kComboDropDownStyle | kComboInsertMode, 0);
    validations = 0;
    EXPECT_EQ(NXComboBoxSetText(ins, "abc"), 0);
    EXPECT_EQ(text(ins), "abc");
    EXPECT_EQ(rec(ins)->edit->cursorPosition(), 3);
    EXPECT_EQ(validations, 1);
}
