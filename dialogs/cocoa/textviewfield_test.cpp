// Tests of the built-in dialogs' text view: Return with and without passthru, the focus ring,
// refusing the focus when not editable, smart insertion.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/cocoa/textviewfield.h"

namespace {

void key(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(TextViewField, ReturnPushesTheDefaultButtonOnlyWithPassthru)
{
    QWidget win;
    auto* v = new NXTextViewField(&win);
    auto* ok = new QPushButton(QStringLiteral("OK"), &win);
    ok->setDefault(true);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    win.show();
    v->setPlainText(QStringLiteral("ab"));
    key(v, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(v->toPlainText(), QStringLiteral("\nab"));
    v->setPlainText(QStringLiteral("ab"));
    v->setPassthru(true);
    key(v, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(v->toPlainText(), QStringLiteral("ab"));
}

TEST(TextViewField, FocusRingFollowsTheFocusAndNotEditableRefusesIt)
{
    QWidget win;
    auto* v = new NXTextViewField(&win);
    auto* other = new QPushButton(&win);
    win.show();
    win.activateWindow();
    v->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(v->drawFocus());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(v->drawFocus());
    v->setEditable(false);
    v->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(v->hasFocus());
    EXPECT_FALSE(v->drawFocus());
}

TEST(TextViewField, SmartInsertionAddsBlanksOnlyWhereWordsWouldTouch)
{
    struct row {
        const char* text;
        int at, len;
        const char* insert;
        const char* want;
    } rows[] = {
        {"ab", 2, 0, "x", "ab x"},
        {"ab", 0, 0, "x", "x ab"},
        {"a b", 1, 1, "x", "a x b"},
        {"a  b", 2, 0, "x", "a x b"},
        {"ab cd", 1, 0, "x", "a x b cd"},
        {"", 0, 0, "x", "x"},
        {"ab", 2, 0, " x", "ab x"},
    };
    for (const row& r : rows) {
        NXTextViewField v;
        v.setPlainText(QString::fromUtf8(r.text));
        v.setSelectedRange(r.at, r.len);
        v.smartInsertText(QString::fromUtf8(r.insert));
        EXPECT_EQ(v.toPlainText().toStdString(), r.want) << r.text << " at " << r.at;
    }
}
