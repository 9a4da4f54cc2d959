// carbon/app/dlgitems.cpp: dialog items by number.
#include "carbon/app/dlgitems.h"

#include <cstdio>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

namespace {

void copy_out(const QString& text, char* buf, int size)
{
    if (!buf || size <= 0) return;
    std::snprintf(buf, static_cast<size_t>(size), "%s", text.toUtf8().constData());
}

// The text of a text control; false for other controls.
bool text_of(QWidget* c, QString* out)
{
    if (auto* e = qobject_cast<QLineEdit*>(c)) *out = e->text();
    else if (auto* l = qobject_cast<QLabel*>(c)) *out = l->text();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) *out = p->toPlainText();
    else if (auto* t = qobject_cast<QTextEdit*>(c)) *out = t->toPlainText();
    else return false;
    return true;
}

}  // namespace

QWidget* dialog_item(QWidget* dialog, int item)
{
    if (!dialog) return nullptr;
    return dialog->findChild<QWidget*>(QString::number(item));
}

QWidget* SetDialogItemValue(QWidget* dialog, int item, int value)
{
    QWidget* c = dialog_item(dialog, item);
    if (auto* b = qobject_cast<QAbstractButton*>(c)) b->setChecked(value != 0);
    else if (auto* s = qobject_cast<QAbstractSlider*>(c)) s->setValue(value);
    else if (auto* sp = qobject_cast<QSpinBox*>(c)) sp->setValue(value);
    else if (auto* cb = qobject_cast<QComboBox*>(c)) cb->setCurrentIndex(value - 1);
    return c;
}

int GetDialogItemValue(QWidget* dialog, int item)
{
    QWidget* c = dialog_item(dialog, item);
    if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->isChecked() ? 1 : 0;
    if (auto* s = qobject_cast<QAbstractSlider*>(c)) return s->value();
    if (auto* sp = qobject_cast<QSpinBox*>(c)) return sp->value();
    if (auto* cb = qobject_cast<QComboBox*>(c)) return cb->currentIndex() + 1;
    return 0;
}

void GetControlItemCString(QWidget* control, char* buf, int size)
{
    if (!control || !buf || size <= 0) return;
    buf[0] = '\0';
    QString text;
    if (text_of(control, &text)) copy_out(text, buf, size);
}

QWidget* GetDialogItemCString(QWidget* dialog, int item, char* buf, int size)
{
    if (buf && size > 0) buf[0] = '\0';
    QWidget* c = dialog_item(dialog, item);
    GetControlItemCString(c, buf, size);
    return c;
}

void SetControlItemCString(QWidget* control, const char* text)
{
    QString t = QString::fromUtf8(text ? text : "");
    if (auto* e = qobject_cast<QLineEdit*>(control)) e->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(control)) l->setText(t);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) p->setPlainText(t);
    else if (auto* x = qobject_cast<QTextEdit*>(control)) x->setPlainText(t);
}

QWidget* SetDialogItemCString(QWidget* dialog, int item, const char* text)
{
    QWidget* c = dialog_item(dialog, item);
    SetControlItemCString(c, text);
    return c;
}

QWidget* GetControlByIDCString(QWidget* view, int number, char* buf, int size)
{
    QWidget* c = dialog_item(view, number);
    if (c) GetControlItemCString(c, buf, size);
    return c;
}

QWidget* SetControlByIDCString(QWidget* view, int number, const char* text)
{
    QWidget* c = dialog_item(view, number);
    SetControlItemCString(c, text);
    return c;
}

void GetControlTitleCString(QWidget* control, char* buf, int size)
{
    if (!buf || size <= 0) return;
    buf[0] = '\0';
    if (auto* b = qobject_cast<QAbstractButton*>(control)) copy_out(b->text(), buf, size);
    else if (auto* g = qobject_cast<QGroupBox*>(control)) copy_out(g->title(), buf, size);
    else if (control) copy_out(control->windowTitle(), buf, size);
}

void SetControlTitleCString(QWidget* control, const char* text)
{
    QString t = QString::fromUtf8(text ? text : "");
    if (auto* b = qobject_cast<QAbstractButton*>(control)) b->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(control)) g->setTitle(t);
    else if (control) control->setWindowTitle(t);
}

void GlobalHandleDialogOKCancel(QDialog* dialog, unsigned char* result)
{
    for (int item : {1, 2}) {
        auto* b = qobject_cast<QPushButton*>(dialog_item(dialog, item));
        if (!b) continue;
        QObject::connect(b, &QPushButton::clicked, dialog, [dialog, result, item] {
            if (result) *result = item == 1 ? 1 : 0;
            dialog->done(item == 1 ? QDialog::Accepted : QDialog::Rejected);
        });
    }
}
