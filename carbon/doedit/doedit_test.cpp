// carbon/doedit/doedit_test.cpp: an editor window's wheel, its journal's kinds, and a font change
// that never marks an unchanged document changed.
#include "carbon/doedit/doedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

doedit_document* editor_with_lines(int n)
{
    doedit_document* d = OpenDoFileEditor(nullptr);
    QString t;
    for (int i = 1; i <= n; ++i) t += QStringLiteral("display %1\n").arg(i);
    d->text->setPlainText(t);
    doedit_reset_modcount(d);
    QApplication::processEvents();
    return d;
}

int wheel(doedit_document* d, Qt::KeyboardModifiers mods)
{
    d->vbar->setValue(0);
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(d->text->viewport(), &e);
    return d->vbar->value();
}

}  // namespace

TEST(DoEditWindow, WheelStepsByTheModifiers)
{
    doedit_document* d = editor_with_lines(400);
    const int page = d->vbar->pageStep();
    ASSERT_GT(page, 4);
    EXPECT_EQ(wheel(d, Qt::AltModifier), page / 2);                            // Option: half a page
    EXPECT_EQ(wheel(d, Qt::AltModifier | Qt::ControlModifier), page);          // Command wins
    EXPECT_EQ(wheel(d, Qt::MetaModifier), page / 4);                           // Control: a quarter
    EXPECT_EQ(wheel(d, Qt::NoModifier), 1);                                    // plain: the delta
    EXPECT_EQ(CloseDoFileEditor(d), 0);
}

TEST(DoEditWindow, JournalKindsAndFontChanges)
{
    doedit_document* d = editor_with_lines(3);
    EXPECT_EQ(doedit_step_kind(d, false), uk_none);
    doedit_select(d, 0, 7);
    ChangeCase(d);
    EXPECT_EQ(doedit_plain(d).left(7), "DISPLAY");
    EXPECT_EQ(doedit_step_kind(d, false), uk_case);
    doedit_undo(d, false);
    EXPECT_EQ(doedit_step_kind(d, true), uk_case);
    EXPECT_EQ(doedit_plain(d).left(7), "display");
    // Undoing changes the text: the document stays changed.
    EXPECT_TRUE(doedit_changed(d));
    doedit_reset_modcount(d);
    ResetFont(d);
    EXPECT_FALSE(doedit_changed(d));
    EXPECT_EQ(doedit_step_kind(d, false), uk_none);   // the history is emptied
    EXPECT_EQ(CloseDoFileEditor(d), 0);
}
