// carbon/controls/constructors_test.cpp: the constructors' geometry and results, the dump of
// controls, list selection by the mouse, the row functions and the memory move.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QButtonGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWidget>

#include "carbon/controls/combobox.h"
#include "carbon/controls/constructors.h"
#include "carbon/controls/listmgr.h"
#include "gui/driver.h"

namespace {

void click(QWidget* view, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QPointF g = view->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, g, Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, g, Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(view, &release);
}

QPoint row_centre(NXList* l, int row) { return l->visualRect(l->model()->index(row, 0)).center(); }

std::vector<std::string> rows_of(ControlRef c)
{
    std::vector<std::string> out;
    char buf[64];
    for (int r = 0; r < NXListControlGetRows(c); ++r)
        if (NXListControlGetRowText(c, r, 0, buf, 63)) out.emplace_back(buf);
    return out;
}

ControlRef filled_list(QWidget* w, std::initializer_list<const char*> texts)
{
    ControlRef l = nullptr;
    EXPECT_EQ(NXCreateListBoxControl(w, 10, 10, 120, 100, 0, true, &l, false), 0);
    for (const char* t : texts) {
        int32_t row = -1;
        EXPECT_EQ(NXListControlInsertItem(l, t, &row), 0);
    }
    return l;
}

}  // namespace

TEST(Constructors, GeometryResultsAndTheDump)
{
    QWidget w;
    w.resize(400, 300);
    ControlRef c = nullptr;
    struct made {
        const char* name;
        OSStatus status;
        ControlRef control;
        qdrect bounds;   // top, left, bottom, right
    };
    std::vector<made> all;
    auto add = [&](const char* name, OSStatus st, const qdrect& b) { all.push_back({name, st, c, b}); };
    // The field's frame fills the rectangle asked for; a list box is one pixel in at the sides.
    add("edit", NXCreateEditTextControl(&w, 20, 30, 100, 20, "x", false, &c), {32, 23, 45, 117});
    add("list", NXCreateListBoxControl(&w, 20, 60, 100, 80, 2, true, &c, false), {62, 21, 138, 119});
    add("check", NXCreateCheckBoxControl(&w, 150, 10, 80, 18, "Check", 1, false, &c), {10, 150, 28, 230});
    add("checkgroup", NXCreateCheckBoxControl(&w, 150, 30, 80, 40, "Group", 0, true, &c), {30, 150, 70, 230});
    add("push", NXCreatePushButtonControl(&w, 150, 80, 60, 20, "OK", false, &c), {80, 150, 100, 210});
    add("bevel", NXCreatePushButtonControl(&w, 220, 80, 60, 20, "B", true, &c), {80, 220, 100, 280});
    add("icon", NXCreateIconButtonControl(&w, 290, 80, 20, 20, 2021, &c), {80, 290, 100, 310});
    add("static", NXCreateStaticTextControl(&w, 150, 110, 90, 16, "Label", &c), {110, 150, 126, 240});
    add("group", NXCreateGroupBoxControl(&w, 150, 130, 90, 50, "Box", &c), {130, 150, 180, 240});
    add("radiogroup", NXCreateRadioGroupControl(&w, 250, 130, 90, 50, &c), {130, 250, 180, 340});
    add("radio", NXCreateRadioButtonControl(&w, 250, 190, 90, 18, "One", 1, &c), {190, 250, 208, 340});
    add("color", NXCreateColorButtonControl(&w, 20, 150, 30, 20, &c), {150, 20, 170, 50});
    add("spinner", NXCreateSpinnerControl(&w, 60, 150, 13, 22, 5, 0, 10, 1, &c), {150, 60, 172, 73});
    add("dropdown", NXCreateDropdownListControl(&w, 20, 200, 120, 20, "Pick", &c), {200, 20, 220, 140});
    for (const made& m : all) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.status, 0);
        ASSERT_NE(m.control, nullptr);
        EXPECT_TRUE(m.control->isHidden()) << "never shown by its constructor";
        EXPECT_EQ(m.control->parentWidget(), &w) << "never embedded by its constructor";
        EXPECT_EQ(GetControlBounds(m.control), m.bounds);
        m.control->setObjectName(m.name);
        ShowControl(m.control);
    }
    SetControlHelpTag(all[4].control, std::string(300, 'h').c_str());
    EXPECT_EQ(all[4].control->toolTip().size(), 255);
    EXPECT_EQ(NXGetControlStyle()->flags, 1);
    EXPECT_EQ(NXGetControlStyle()->font, -2);
    EXPECT_EQ(all[0].control->font(), nx_small_system_font());
    auto* pop = static_cast<NXPopupButton*>(all.back().control);
    EXPECT_EQ(pop->minimum(), 1);
    QMenu* menu = nullptr;
    ASSERT_EQ(GetControlData(pop, 0, fourcc("mhan"), sizeof menu, &menu, nullptr), 0);
    menu->addAction("first");
    menu->addAction("second");
    pop->setValue(2);
    EXPECT_EQ(pop->value(), 2);
    EXPECT_EQ(pop->text(), "second");

    int32_t row = 0;
    NXListControlInsertItem(all[1].control, "alpha", &row);
    driver_name_window("controls", &w);
    testing::internal::CaptureStdout();
    driver_run_action("dump controls");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("@@ edit: \"x\" bounds=23,32,117,45\n"), std::string::npos) << out;
    EXPECT_NE(out.find("@@ list: \"\" bounds=21,62,119,138\n"), std::string::npos) << out;
    EXPECT_NE(out.find("@@ list[1]: alpha\n"), std::string::npos) << out;
    EXPECT_NE(out.find("@@ push: \"OK\" bounds=150,80,210,100\n"), std::string::npos) << out;
}

TEST(Constructors, SpinnerRadioGroupAndColourButton)
{
    QWidget w;
    ControlRef c = nullptr;
    ASSERT_EQ(NXCreateSpinnerControl(&w, 0, 0, 13, 22, 9, 0, 10, 2, &c), 0);
    auto* arrows = static_cast<NXLittleArrows*>(c);
    arrows->track(kControlUpButtonPart);
    EXPECT_EQ(arrows->value, 10) << "held within the maximum";
    static std::vector<ControlPartCode> parts;
    arrows->action = [](ControlRef, ControlPartCode p) { parts.push_back(p); };
    arrows->show();
    click(arrows, QPoint(6, 3));
    click(arrows, QPoint(6, 19));
    EXPECT_EQ(parts, (std::vector<ControlPartCode>{kControlUpButtonPart, kControlDownButtonPart}));

    ControlRef group = nullptr, one = nullptr, two = nullptr;
    NXCreateRadioGroupControl(&w, 0, 40, 100, 60, &group);
    NXCreateRadioButtonControl(&w, 5, 45, 80, 18, "one", 1, &one);
    NXCreateRadioButtonControl(&w, 5, 65, 80, 18, "two", 0, &two);
    EmbedControl(one, group);
    EmbedControl(two, group);
    EXPECT_EQ(GetControlBounds(two), (qdrect{65, 5, 83, 85})) << "embedding keeps the place in the window";
    static_cast<QRadioButton*>(two)->click();
    EXPECT_FALSE(static_cast<QRadioButton*>(one)->isChecked());
    EXPECT_TRUE(static_cast<QRadioButton*>(two)->isChecked());

    ASSERT_EQ(NXCreateColorButtonControl(&w, 0, 0, 30, 20, &c), 0);
    EXPECT_EQ(static_cast<NXColorButton*>(c)->picture.size(), 0u);
}

TEST(Constructors, ListSelectionByTheMouse)
{
    QWidget w;
    w.resize(300, 200);
    ControlRef one = filled_list(&w, {"a", "b", "c"});
    ControlRef many = nullptr;
    ASSERT_EQ(NXCreateListBoxControl(&w, 150, 10, 120, 100, 0, true, &many, true), 0);
    for (const char* t : {"a", "b", "c"}) {
        int32_t row = -1;
        NXListControlInsertItem(many, t, &row);
    }
    ShowControl(one);
    ShowControl(many);
    w.show();
    auto* l1 = list_of_control(one);
    auto* l2 = list_of_control(many);
    EXPECT_EQ(l1->selFlags(), 0x82);
    EXPECT_EQ(l2->selFlags(), 0x02);
    click(l1->viewport(), row_centre(l1, 0));
    click(l1->viewport(), row_centre(l1, 1), Qt::ControlModifier);
    EXPECT_EQ(NXListControlGetSelectedItem(one), 1);
    EXPECT_FALSE(l1->isSelected(0)) << "one row only";
    click(l1->viewport(), QPoint(5, l1->viewport()->height() - 3));
    EXPECT_EQ(NXListControlGetSelectedItem(one), 1) << "a click below the rows keeps the selection";

    click(l2->viewport(), row_centre(l2, 0));
    click(l2->viewport(), row_centre(l2, 2), Qt::ControlModifier);
    EXPECT_TRUE(l2->isSelected(0));
    EXPECT_TRUE(l2->isSelected(2));
    click(l2->viewport(), QPoint(5, l2->viewport()->height() - 3));
    EXPECT_TRUE(l2->isSelected(0) && l2->isSelected(2));
}

TEST(ListRows, InsertAppendsAndTheByteLimitHolds)
{
    QWidget w;
    ControlRef l = filled_list(&w, {});
    int32_t row = -1;
    ASSERT_EQ(NXListControlInsertItem(l, "first", &row), 0);
    EXPECT_EQ(row, 0);
    for (const char* t : {"b", "c", "d", "e"}) {
        row = -1;
        NXListControlInsertItem(l, t, &row);
    }
    row = -1;
    ASSERT_EQ(NXListControlInsertItem(l, "sixth", &row), 0);
    EXPECT_EQ(row, 5);
    row = 1;
    NXListControlInsertItem(l, "between", &row);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(rows_of(l), (std::vector<std::string>{"first", "between", "b", "c", "d", "e", "sixth"}));

    // 32,000 bytes in all: filled to the byte, then nothing more; a 70,000-byte text is refused whole.
    ControlRef big = filled_list(&w, {});
    size_t have = 0;
    for (int i = 0; i < 31; ++i) {
        row = -1;
        ASSERT_EQ(NXListControlInsertItem(big, std::string(1000, 'x').c_str(), &row), 0);
        have += 1000;
    }
    row = -1;
    EXPECT_EQ(NXListControlInsertItem(big, std::string(kListTextLimit - have, 'y').c_str(), &row), 0);
    for (size_t n : {size_t(1), size_t(70000)}) {
        row = -1;
        EXPECT_EQ(NXListControlInsertItem(big, std::string(n, 'z').c_str(), &row), -108) << n;
    }
    EXPECT_EQ(NXListControlGetRows(big), 32);
    ControlRef empty = filled_list(&w, {});
    row = -1;
    EXPECT_EQ(NXListControlInsertItem(empty, std::string(70000, 'z').c_str(), &row), -108);
    EXPECT_EQ(NXListControlGetRows(empty), 0);
}

TEST(ListRows, DeleteSelectAndRead)
{
    QWidget w;
    ControlRef l = filled_list(&w, {"one", "two", "three"});
    EXPECT_EQ(NXListControlDeleteItem(l, "four", -1), -1);
    EXPECT_EQ(NXListControlDeleteItem(l, nullptr, -1), -1);
    EXPECT_EQ(NXListControlGetRows(l), 3);
    ASSERT_EQ(NXListControlSelectItem(l, 0), 0);
    ASSERT_EQ(NXListControlDeleteItem(l, "one", -1), 0);
    EXPECT_EQ(rows_of(l), (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(NXListControlGetSelectedItem(l), 0) << "the former row 1 is selected";
    NXListControlSelectItem(l, 1);
    EXPECT_EQ(NXListControlGetSelectedItem(l), 1);
    EXPECT_FALSE(list_of_control(l)->isSelected(0));

    ControlRef t = filled_list(&w, {"abcdef"});
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(NXListControlGetRowText(t, 0, 0, buf, 3), 1);
    EXPECT_EQ(std::string(buf, 4), std::string("abc\0", 4));
    EXPECT_EQ(NXListControlGetRowText(t, 5, 0, buf, 3), 0);

    // A control without a list answers the status of asking for it.
    ControlRef button = nullptr;
    NXCreatePushButtonControl(&w, 0, 0, 50, 20, "B", false, &button);
    int32_t row = -1;
    EXPECT_EQ(NXListControlInsertItem(button, "x", &row), errDataNotSupported);
    EXPECT_EQ(NXListControlGetRows(button), 0);
    EXPECT_EQ(NXListControlGetSelectedItem(button), -1);

    NXListControlDelRows(l, -1);
    EXPECT_EQ(NXListControlGetRows(l), 0);
    EXPECT_EQ(NXListControlGetSelectedItem(l), -1);
    EXPECT_EQ(list_of_control(l)->dataBytes(), 0u);
}

TEST(ListRows, ComboBoxesActOnTheirListPart)
{
    QWidget w;
    w.resize(300, 300);
    for (uint16_t style : {uint16_t(kComboListStyle | kComboReplaceMode), uint16_t(kComboDropDownStyle | kComboReplaceMode)}) {
        SCOPED_TRACE(style);
        ControlRef c = nullptr;
        ASSERT_EQ(NXCreateComboBoxControl(&w, 10, 10, 150, 120, "", style, 60, nullptr, &c), 0);
        for (const char* t : {"x", "y", "z"}) {
            int32_t row = -1;
            ASSERT_EQ(NXListControlInsertItem(c, t, &row), 0);
        }
        EXPECT_EQ(NXListControlGetRows(c), 3);
        EXPECT_EQ(NXListControlGetRows(combo_record_of(c)->list), 3);
        NXListControlSelectItem(c, 2);
        EXPECT_EQ(NXListControlGetSelectedItem(c), 2);
        EXPECT_EQ(NXListControlDeleteItem(c, "y", -1), 0);
        EXPECT_EQ(rows_of(c), (std::vector<std::string>{"x", "z"}));
        EXPECT_EQ(NXListControlDeleteRow(c, 0), 0);
        NXListControlDelRows(c, -1);
        EXPECT_EQ(NXListControlGetRows(c), 0);
        delete c;
    }
}

TEST(BlockMove, OverlapBothWaysAndEmptyCounts)
{
    char s[] = "abcdefgh";
    BlockMoveData(s, s + 2, 5);
    EXPECT_STREQ(s, "ababcdeh");
    char t[] = "abcdefgh";
    BlockMoveData(t + 2, t, 5);
    EXPECT_STREQ(t, "cdefgfgh");
    for (long n : {0L, -4L}) {
        char u[] = "abcdefgh";
        BlockMoveData(u, u + 1, n);
        EXPECT_STREQ(u, "abcdefgh");
    }
}
