// The contextual toolbar's controls in bar 2: layouts by name, the text field's room, numeric
// fields, pop-ups chosen again.
#include <gtest/gtest.h>

#include <memory>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QApplication>

#include "carbon/graph/editortbt.h"
#include "graphics/display_list/ginfo.h"

namespace {

int calls = 0;
void count_call(tbt_control, const void*) { ++calls; }

void key(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

}  // namespace

TEST(CarbonContextualToolbar, LayoutsTheTextFieldsRoomAndMore)
{
    QWidget bar;
    bar.resize(900, 36);
    carbon_tbt tb(&bar, nullptr);
    tb.load("tbtText");
    auto* field = tb.findChild<QLineEdit*>("1035");
    auto* more = tb.findChild<QWidget*>("more");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->size(), QSize(60, 20));
    EXPECT_GT(field->width(), 80);
    // Narrowed until the field would be 80 pixels or less: every control stays where it was.
    const QRect f = field->geometry(), m = more->geometry();
    bar.resize(300, 36);
    tb.adjust_cst_controls();
    EXPECT_EQ(field->geometry(), f);
    EXPECT_EQ(more->geometry(), m);
    // A layout without controls has no More... button either.
    tb.load("tbtNone");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tb.findChild<QWidget*>("more"), nullptr);
    EXPECT_FALSE(tb.hasControl(1035));
}

TEST(CarbonContextualToolbar, ATypeWordOutsideTheListShowsNothing)
{
    QWidget bar;
    bar.resize(900, 36);
    auto gi = std::make_unique<ginfo>();
    carbon_tbt tb(&bar, gi.get());
    tb.load("tbtText");
    ASSERT_TRUE(tb.hasControl(1035));
    gi->ge_tbcode = -1;
    populate_cst(gi.get(), tb);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tb.hasControl(1035));
    EXPECT_EQ(tb.findChild<QWidget*>("more"), nullptr);
}

TEST(CarbonContextualToolbar, NumericFieldsAndPopupsChosenAgain)
{
    QWidget bar;
    bar.resize(900, 36);
    carbon_tbt tb(&bar, nullptr);
    tb.load("tbtText");
    auto* field = tb.findChild<QLineEdit*>("1035");
    ASSERT_NE(field, nullptr);
    tb.setInt(1035, "numonly", 1);
    key(field, "a-1.5x");
    EXPECT_EQ(field->text(), "-1.5");
    // A text field that is not numeric takes letters.
    tb.eraseInt(1035, "numonly");
    key(field, "b");
    EXPECT_EQ(field->text(), "-1.5b");

    auto* size = tb.findChild<QComboBox*>("1002");
    ASSERT_NE(size, nullptr);
    tb.popupSetItems(1002, {"small", "large"});
    tb.popupSelect(1002, 0);
    calls = 0;
    static_cast<tbt_toolbar&>(tb).connect(1002, count_call, nullptr);
    size->activated(0);   // the item shown already
    EXPECT_EQ(calls, 0);
    size->activated(1);
    size->activated(1);
    EXPECT_EQ(calls, 1);
}
