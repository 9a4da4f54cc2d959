// carbon/controls/yanx_test.cpp: the text control's data tags, keys, focus and Edit commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include "carbon/controls/yanx.h"
#include "gui/actions.h"
#include "gui/menus.h"

namespace {

class Yanx : public testing::Test {
protected:
    void SetUp() override
    {
        win.resize(400, 300);
        before = new QLineEdit(&win);
        before->setGeometry(10, 10, 100, 20);
        ASSERT_EQ(CreateYANXControl(&win, {40, 10, 140, 210}, &c), 0);
        EXPECT_FALSE(c->isHidden());
        after = new QLineEdit(&win);
        after->setGeometry(10, 160, 100, 20);
        win.show();
        QApplication::setActiveWindow(&win);
        c->setFocus();
        carbon_edit_menu_items();
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(c, &press);
    }
    void set_text(const char* t) { ASSERT_EQ(SetControlData(c, 0, fourcc("text"), std::strlen(t), t), 0); }
    std::string text() { return static_cast<NXYanx*>(c)->toPlainText().toStdString(); }
    void set_flag(const char (&tag)[5], unsigned char v) { ASSERT_EQ(SetControlData(c, 0, fourcc(tag), 1, &v), 0); }
    // The Edit menu's item as it shows.
    bool item_enabled(const char* title)
    {
        validate_menu(main_menu("Edit"));
        QAction* a = menu_item_at(std::string("Edit>") + title);
        return a && a->isEnabled();
    }
    void choose(const char* title)
    {
        QAction* a = menu_item_at(std::string("Edit>") + title);
        ASSERT_NE(a, nullptr);
        a->trigger();
    }
    QWidget win;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    ControlRef c = nullptr;
};

}  // namespace

TEST_F(Yanx, DataTagsAnswerTheirSizesAndStatuses)
{
    set_text("abcdef");
    char buf[3];
    size_t got = 0;
    ASSERT_EQ(GetControlData(c, 0, fourcc("text"), sizeof buf, buf, &got), 0);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(GetControlData(c, 0, fourcc("zzzz"), sizeof buf, buf, &got), -9874);
    EXPECT_EQ(SetControlData(c, 0, fourcc("zzzz"), sizeof buf, buf), -9874);
    int16_t two = 0;
    EXPECT_EQ(GetControlData(c, 0, fourcc("tsel"), sizeof two, &two, &got), -50);
    EXPECT_EQ(SetControlData(c, 0, fourcc("tsel"), sizeof two, &two), -50);
    std::string* s = nullptr;
    ASSERT_EQ(GetControlData(c, 0, fourcc("cfst"), sizeof s, &s, &got), 0);
    EXPECT_EQ(*s, "abcdef");
    delete s;
    EXPECT_EQ(GetControlData(c, 0, fourcc("cfst"), 4, &two, &got), -50);
    std::string repl = "xyz";
    const std::string* rp = &repl;
    int32_t sel[2] = {1, 3};
    ASSERT_EQ(SetYANXControlSelection(c, sel), 0);
    ASSERT_EQ(SetControlData(c, 0, fourcc("selt"), sizeof rp, &rp), 0);
    EXPECT_EQ(text(), "axyzdef");
    int16_t tab = 72;
    ASSERT_EQ(SetControlData(c, 0, fourcc("tabs"), sizeof tab, &tab), 0);
    tab = 0;
    ASSERT_EQ(GetControlData(c, 0, fourcc("tabs"), sizeof tab, &tab, &got), 0);
    EXPECT_EQ(tab, 72);

    // A range past the end is clamped, and the selection is brought into view.
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\n";
    set_text(lines.c_str());
    EXPECT_EQ(static_cast<NXYanx*>(c)->verticalScrollBar()->value(), 0) << "text set: caret at the start";
    int32_t far[2] = {100000, 200000};
    ASSERT_EQ(SetYANXControlSelection(c, far), 0);
    int32_t back[2] = {-1, -1};
    ASSERT_EQ(GetControlData(c, 0, fourcc("tsel"), sizeof back, back, &got), 0);
    EXPECT_EQ(back[0], static_cast<int32_t>(lines.size()));
    EXPECT_EQ(back[1], static_cast<int32_t>(lines.size()));
    EXPECT_GT(static_cast<NXYanx*>(c)->verticalScrollBar()->value(), 0);
}

TEST_F(Yanx, ReadOnlyTypingAndTheUndoStateThatCanBeCleared)
{
    set_text("abc");
    set_flag("rdpm", 1);
    key(Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(text(), "abc");
    set_flag("rdpm", 0);
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(text(), "abcx");
    EXPECT_TRUE(item_enabled("Undo"));
    ASSERT_EQ(SetYANXControlClearUndo(c), 0);
    EXPECT_FALSE(item_enabled("Undo")) << "the text could still undo, but the state was cleared";
    EXPECT_TRUE(static_cast<NXYanx*>(c)->document()->isUndoAvailable());
    key(Qt::Key_Y, Qt::NoModifier, "y");
    EXPECT_TRUE(item_enabled("Undo"));
    choose("Undo");
    EXPECT_EQ(text().find('y'), std::string::npos);
    EXPECT_TRUE(item_enabled("Redo"));
    choose("Redo");
    EXPECT_EQ(text(), "abcxy");
}

TEST_F(Yanx, ReturnPressesTheDefaultButtonOrBreaksTheLine)
{
    set_text("");
    key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(text(), "\n") << "no default button: a line break";
    auto* ok = new QPushButton("OK", &win);
    ok->setDefault(true);
    ok->show();
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
    set_text("");
    key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(text(), "");
    ok->setEnabled(false);
    key(Qt::Key_Enter, Qt::NoModifier, "\r");
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(text(), "") << "swallowed";
    delete ok;

    ControlRef one = nullptr;
    ASSERT_EQ(CreateYANXEditControl(&win, {200, 10, 228, 210}, &one), 0);
    EXPECT_EQ(GetControlBounds(one), (qdrect{204, 14, 224, 206}));
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(one, &ret);
    EXPECT_EQ(static_cast<NXYanx*>(one)->toPlainText(), "") << "one line only";
}

TEST_F(Yanx, TabsMoveTheFocusOnlyWhileAllowed)
{
    set_text("");
    ASSERT_TRUE(c->hasFocus());
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    c->setFocus();
    key(Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    c->setFocus();
    set_flag("ftab", 0);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(c->hasFocus());
    EXPECT_EQ(text(), "\t");
    unsigned char f = 1;
    size_t got = 0;
    ASSERT_EQ(GetControlData(c, 0, fourcc("ftab"), 1, &f, &got), 0);
    EXPECT_EQ(f, 0);
}

TEST_F(Yanx, EditCommandsFollowTheirEnablingRulesAndTheCopyBlock)
{
    set_text("");
    QApplication::clipboard()->clear();
    EXPECT_FALSE(item_enabled("Paste"));
    EXPECT_FALSE(item_enabled("Select All"));
    QApplication::clipboard()->setText("pasted");
    EXPECT_TRUE(item_enabled("Paste"));
    choose("Paste");
    EXPECT_EQ(text(), "pasted");
    EXPECT_FALSE(item_enabled("Cut")) << "no selection";
    EXPECT_FALSE(item_enabled("Clear"));
    EXPECT_FALSE(item_enabled("Copy"));
    EXPECT_TRUE(item_enabled("Select All"));
    choose("Select All");
    EXPECT_TRUE(item_enabled("Copy"));

    unsigned char busy = 1;
    const unsigned char* block = &busy;
    ASSERT_EQ(SetControlData(c, 0, fourcc("pcpy"), sizeof block, &block), 0);
    QApplication::clipboard()->setText("before");
    EXPECT_EQ(find_action("copy:"), nullptr) << "the control does not answer Copy";
    EXPECT_FALSE(item_enabled("Copy"));
    key(Qt::Key_C, Qt::ControlModifier, "c");
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    busy = 0;
    choose("Copy");
    EXPECT_EQ(QApplication::clipboard()->text(), "pasted");

    int32_t sel[2] = {0, 3};
    SetYANXControlSelection(c, sel);
    choose("Cut");
    EXPECT_EQ(text(), "ted");
    EXPECT_EQ(QApplication::clipboard()->text(), "pas");
    int32_t last[2] = {2, 3};
    SetYANXControlSelection(c, last);
    choose("Clear");
    EXPECT_EQ(text(), "te");
    EXPECT_EQ(QApplication::clipboard()->text(), "pas") << "Clear leaves the clipboard";
}
