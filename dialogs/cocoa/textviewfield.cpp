// dialogs/cocoa/textviewfield.cpp: NXTextViewField.
#include "dialogs/cocoa/textviewfield.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextBlock>

NXTextViewField::NXTextViewField(QWidget* parent) : QPlainTextEdit(parent)
{
    setEditable(true);
}

void NXTextViewField::setEditable(bool editable)
{
    setReadOnly(!editable);
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    if (!editable && hasFocus()) clearFocus();
}

void NXTextViewField::selectedRange(int* location, int* length) const
{
    QTextCursor c = textCursor();
    *location = c.selectionStart();
    *length = c.selectionEnd() - c.selectionStart();
}

void NXTextViewField::setSelectedRange(int location, int length)
{
    const int n = document()->characterCount() - 1;
    location = std::clamp(location, 0, n);
    length = std::clamp(length, 0, n - location);
    QTextCursor c = textCursor();
    c.setPosition(location);
    c.setPosition(location + length, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString nx_smart_text(const QString& text, int at, int len, const QString& insert)
{
    QString t = insert;
    if (t.isEmpty()) return t;
    if (at > 0 && !text[at - 1].isSpace() && !t.front().isSpace()) t.prepend(QChar(' '));
    if (at + len < text.size() && !text[at + len].isSpace() && !t.back().isSpace()) t.append(QChar(' '));
    return t;
}

void NXTextViewField::smartInsertText(const QString& text)
{
    int at = 0, len = 0;
    selectedRange(&at, &len);
    textCursor().insertText(nx_smart_text(toPlainText(), at, len, text));
}

void NXTextViewField::setDrawFocus(bool on)
{
    if (drawFocus_ == on) return;
    drawFocus_ = on;
    viewport()->update();
    update();
}

void NXTextViewField::focusInEvent(QFocusEvent* e)
{
    // A view that is not editable never keeps the focus, however it was given.
    if (isReadOnly()) {
        clearFocus();
        return;
    }
    QPlainTextEdit::focusInEvent(e);
    setDrawFocus(true);
}

void NXTextViewField::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    // Losing the key window keeps the focus widget but the ring goes.
    setDrawFocus(false);
}

bool NXTextViewField::event(QEvent* e)
{
    // The window becoming key again, or the view resized while it has the focus: the ring again.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Resize) && hasFocus()) setDrawFocus(true);
    if (e->type() == QEvent::WindowDeactivate) setDrawFocus(false);
    return QPlainTextEdit::event(e);
}

void NXTextViewField::keyPressEvent(QKeyEvent* e)
{
    const bool ret = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (passthru_ && ret) {
        // Return is the window's: its default button.
        for (QPushButton* b : window()->findChildren<QPushButton*>()) {
            if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                b->click();
                e->accept();
                return;
            }
        }
        e->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void NXTextViewField::paintEvent(QPaintEvent* e)
{
    QPlainTextEdit::paintEvent(e);
    if (!drawFocus_) return;
    QPainter p(viewport());
    QColor ring = palette().color(QPalette::Highlight);
    p.setPen(QPen(ring, 2));
    p.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}
