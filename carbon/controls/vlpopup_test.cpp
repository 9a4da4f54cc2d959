// carbon/controls/vlpopup_test.cpp: the variable-list pop-up: rows without the estimation-sample
// marker, its scroll bar, paging and the wheel, and tracking a press-drag-release or clicks into
// a field for one name or several.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include "carbon/controls/combobox.h"
#include "carbon/controls/constructors.h"
#include "carbon/controls/vlpopup.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "gui/vwtarget.h"
#include "tests/support/engine_fixture.h"

namespace {

uint32_t fake_ticks = 1000;
uint32_t test_ticks() { return fake_ticks; }
std::string sent;
void collect(const char* text, void*) { sent += sent.empty() ? text : std::string(" ") + text; }

class VLPopup : public testing::Test {
protected:
    void SetUp() override
    {
        set_tick_source(test_ticks);
        set_tracker_pass_limit(50);   // a script that runs dry closes the list instead of hanging
        ASSERT_EQ(SetupVLPopupWindow(), 0);
        info = GetVarInfo(vlhwnd);
        ASSERT_NE(info, nullptr);
        info->top = 0;
        sent.clear();
        vwin_target t{};
        vwin_init_target(&t);
        t.insert = collect;
        vwin_set_target(&t);
        win.resize(400, 300);
        win.move(100, 100);
        win.show();
        // The last test's window going deactivates the application a moment later; that news
        // must arrive now, not during the next list, which it would close.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        set_tick_source(nullptr);
        set_tracker_pass_limit(0);
        vwin_set_target(nullptr);
        fresh_dataset();
    }
    // x1, x2, the estimation-sample marker, x3.
    static void with_marker()
    {
        fresh_dataset();
        ASSERT_EQ(nxtest::run_line("quietly set obs 2"), 0);
        for (const char* n : {"x1", "x2", esamplename, "x3"}) {
            sysflag = n == esamplename;
            ASSERT_EQ(addvar(n, nx_float), 0) << n;
        }
        sysflag = 0;
    }
    static void data(const std::string& lines)
    {
        fresh_dataset();
        size_t at = 0;
        while (at < lines.size()) {
            size_t end = lines.find(';', at);
            if (end == std::string::npos) end = lines.size();
            ASSERT_EQ(nxtest::run_line("quietly " + lines.substr(at, end - at)), 0) << lines.substr(at, end - at);
            at = end + 1;
        }
    }
    ControlRef button(int multi)
    {
        ControlRef e = nullptr;
        NXCreateEditTextControl(&win, 20, 40, 150, 20, "", false, &e);
        ShowControl(e);
        ControlRef b = nullptr;
        EXPECT_EQ(NXCreateVLPopupControl(&win, 175, 40, 20, 20, e, multi, 0, &b), 0);
        ShowControl(b);
        return b;
    }
    QPoint row_global(int row) const
    {
        return vlhwnd->mapToGlobal(QPoint(10, row * info->lineHeight + info->lineHeight / 2));
    }
    // What the user does once the list is open, each step posted after the one before was read
    // (mouse events made together would share their point); a row past the names is below them.
    struct step {
        QEvent::Type type;
        int row;   // -1: outside the list and the field
        bool held;
    };
    void script(std::vector<step> steps, size_t i = 0)
    {
        if (i >= steps.size()) return;
        // Steps left when a test ends go with its window, never into the next test.
        QMetaObject::invokeMethod(
            &win,
            [this, steps, i] {
                const step& s = steps[i];
                if (s.row < 0) mouse(s.type, win.mapToGlobal(QPoint(5, 250)), s.held);
                else mouse(s.type, row_global(s.row), s.held, vlhwnd);
                script(steps, i + 1);
            },
            Qt::QueuedConnection);
    }
    void mouse(QEvent::Type t, QPoint global, bool held, QWidget* to = nullptr)
    {
        if (!to) to = &win;
        QApplication::postEvent(to, new QMouseEvent(t, QPointF(to->mapFromGlobal(global)), QPointF(global),
                                                      t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                                      held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    }
    ControlPartCode open(ControlRef b)
    {
        qdrect r = GetControlBounds(b);
        return NXTrackVLPopupDropDown(&win, b, QPoint(r.left + 5, r.top + 5), Qt::NoModifier);
    }
    NXVLWindowRecord* info = nullptr;
    QWidget win;
};

}  // namespace

TEST_F(VLPopup, RowsLeaveOutTheMarkerAndTheScrollBarFollowsTheCount)
{
    with_marker();
    ASSERT_EQ(sysfindvar(esamplename), 3) << "the marker between x2 and x3";
    EXPECT_EQ(vlpopup::shown_count(), 3);
    EXPECT_STREQ(varlist[vlpopup::var_at(2) - 1], "x3");
    EXPECT_EQ(vlpopup::var_at(3), 0);

    ControlRef b = button(0);
    ShowVLPopupWindow(vlhwnd, vl_popup_record(b), true);
    EXPECT_LE(vlhwnd->height(), 4 * info->lineHeight) << "no taller than the variables";
    EXPECT_GE(info->pageRows, 3);
    EXPECT_TRUE(info->scrollBar->isHidden());
    ShowVLPopupWindow(vlhwnd, vl_popup_record(b), false);

    data("set obs 1");
    for (int i = 1; i <= 100; ++i) ASSERT_EQ(nxtest::run_line("quietly gen v" + std::to_string(i) + " = 1"), 0);
    ShowVLPopupWindow(vlhwnd, vl_popup_record(b), true);
    EXPECT_EQ(info->pageRows, 10);
    EXPECT_FALSE(info->scrollBar->isHidden());
    EXPECT_EQ(info->scrollBar->maximum(), 90);
    // Paging moves a page less one row; the arrows one row, within the range.
    info->pageRows = 12;
    vlpopup::vl_vscroll_proc(info, 23);
    EXPECT_EQ(info->top, 11);
    vlpopup::vl_vscroll_proc(info, 22);
    EXPECT_EQ(info->top, 0);
    vlpopup::vl_vscroll_proc(info, 20);
    EXPECT_EQ(info->top, 0);
    info->top = 90;
    vlpopup::vl_vscroll_proc(info, 21);
    EXPECT_EQ(info->top, 90);
    // The wheel: a row per notch, all the rows in view with Command (Ctrl here).
    info->pageRows = 10;
    info->top = 50;
    info->scrollBar->setValue(50);
    QWheelEvent down(QPointF(), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    EXPECT_EQ(vlpopup::scroll_wheel(&down, info), 0);
    EXPECT_EQ(info->top, 51);
    QWheelEvent page(QPointF(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    vlpopup::scroll_wheel(&page, info);
    EXPECT_EQ(info->top, 41);
    QWheelEvent side(QPointF(), QPointF(), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    EXPECT_EQ(vlpopup::scroll_wheel(&side, info), -9874);
    ShowVLPopupWindow(vlhwnd, vl_popup_record(b), false);
}

TEST_F(VLPopup, DragReleaseSendsOneNameAndClosesForAVarnameField)
{
    with_marker();
    ControlRef b = button(0);
    script({{QEvent::MouseMove, 0, true}, {QEvent::MouseMove, 2, true}, {QEvent::MouseButtonRelease, 2, false}});
    EXPECT_EQ(open(b), kControlListBoxPart);
    EXPECT_EQ(sent, "x3");
    EXPECT_FALSE(vlhwnd->isVisible());
}

TEST_F(VLPopup, AVarlistFieldTakesClicksUntilAClickOutside)
{
    data("set obs 2;gen a = 1;gen b = 2;gen c = 3");
    ControlRef b = button(1);
    QPoint press = win.mapToGlobal(QPoint(180, 45));
    mouse(QEvent::MouseButtonRelease, press, false);   // a quick click leaves the list open
    script({{QEvent::MouseButtonPress, 0, true},
            {QEvent::MouseButtonRelease, 0, false},
            {QEvent::MouseButtonPress, 2, true},
            {QEvent::MouseButtonRelease, 2, false},
            {QEvent::MouseButtonPress, -1, true}});
    EXPECT_EQ(open(b), kControlListBoxPart) << "names were sent; a click outside closed the list";
    EXPECT_EQ(sent, "a c");
    EXPECT_FALSE(vlhwnd->isVisible());

    // Escape closes it without a name.
    sent.clear();
    mouse(QEvent::MouseButtonRelease, press, false);
    QApplication::postEvent(&win, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(open(b), 0);
    EXPECT_EQ(sent, "");
}

TEST_F(VLPopup, RefusalsOpenNothing)
{
    data("set obs 1");
    ControlRef b = button(0);
    EXPECT_EQ(open(b), 0) << "no variables: a beep";
    EXPECT_FALSE(vlhwnd->isVisible());
    ControlRef none = nullptr;
    EXPECT_EQ(NXCreateVLPopupControl(&win, 0, 0, 20, 20, nullptr, 0, 0, &none), -50);
    EXPECT_EQ(none, nullptr);
    ControlRef inner = nullptr;
    EXPECT_EQ(IsVLPopup(b, &inner), 1);
    EXPECT_EQ(inner, b);
    EXPECT_EQ(IsVLPopup(&win, &inner), 0);
}

// A window's children go one by one: the field may go before its button.
TEST_F(VLPopup, AButtonWhoseFieldWentDoesNothing)
{
    data("set obs 1;generate x1 = 1");
    auto* box = new QWidget(&win);
    box->setGeometry(0, 0, 400, 300);
    box->show();
    ControlRef e = nullptr;
    NXCreateEditTextControl(box, 20, 40, 150, 20, "", false, &e);
    ControlRef b = nullptr;
    ASSERT_EQ(NXCreateVLPopupControl(box, 175, 40, 20, 20, e, 0, 0, &b), 0);
    ShowControl(b);
    delete e;
    ControlRef inner = nullptr;
    EXPECT_EQ(IsVLPopup(b, &inner), 0);
    qdrect r = GetControlBounds(b);
    EXPECT_EQ(NXTrackVLPopupDropDown(box, b, QPoint(r.left + 5, r.top + 5), Qt::NoModifier), 0);
    EXPECT_FALSE(vlhwnd->isVisible());
    delete box;   // the button goes without touching the field
}
