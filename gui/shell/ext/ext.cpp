// gui/shell/ext/ext.cpp: the helpers on Qt's classes.
#include "gui/shell/ext/ext.h"

#include <cstring>
#include <string>

#include <QAbstractItemView>
#include <QAction>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "engine/interp/reqloop.h"

namespace nxext {

namespace {
void copy_bytes(const QString& s, char* buf, int maxlen)
{
    if (maxlen <= 0) return;
    QByteArray b = s.toUtf8();
    int n = b.size() < maxlen - 1 ? static_cast<int>(b.size()) : maxlen - 1;
    std::memcpy(buf, b.constData(), static_cast<size_t>(n));
    buf[n] = '\0';
}
}  // namespace

QColor colorWithUnsignedRed(unsigned red, unsigned green, unsigned blue, float alpha)
{
    return QColor::fromRgbF(red / 255.0f, green / 255.0f, blue / 255.0f, alpha);
}

QColor colorWithRGBColor(const rgb16& c, float alpha)
{
    return QColor::fromRgbF(c.red / 65535.0f, c.green / 65535.0f, c.blue / 65535.0f, alpha);
}

unsigned unsignedRedComponent(const QColor& c) { return static_cast<unsigned>(c.redF() * 255); }
unsigned unsignedGreenComponent(const QColor& c) { return static_cast<unsigned>(c.greenF() * 255); }
unsigned unsignedBlueComponent(const QColor& c) { return static_cast<unsigned>(c.blueF() * 255); }

QSize stringSize(const QFont& font, const QString& text) { return QFontMetrics(font).size(Qt::TextSingleLine, text); }

const QCursor& watchCursor()
{
    static const QCursor c(Qt::WaitCursor);
    return c;
}

const QCursor& moveCursor()
{
    static const QCursor c(Qt::SizeAllCursor);
    return c;
}

void selectRow(QAbstractItemView* view, int row)
{
    if (row < 0 || !view->model() || !view->selectionModel()) return;
    if (view->selectionModel()->isRowSelected(row, QModelIndex())) return;
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int selectRowFromEvent(QAbstractItemView* view, const QMouseEvent* e)
{
    QPoint p = view->viewport()->mapFromGlobal(e->globalPosition().toPoint());
    int row = view->indexAt(p).row();
    selectRow(view, row);
    return row;
}

bool lastCharIsNewline(const QString& s) { return s.isEmpty() || s.endsWith('\n') || s.endsWith('\r'); }

void getFileSystemRepresentation(const QString& s, char* buf)
{
    QByteArray b = s.toLocal8Bit();
    if (b.isEmpty() && !s.isEmpty()) b = s.toUtf8();
    int n = b.size() < 498 ? static_cast<int>(b.size()) : 498;
    std::memcpy(buf, b.constData(), static_cast<size_t>(n));
    buf[n] = '\0';
}

bool execStringAndEcho(const QString& s, bool echo)
{
    std::string line = s.toUtf8().toStdString();
    nx_exec_cmd(line.c_str(), echo ? 1 : 0);
    return true;
}

int totalLines(const QString& s)
{
    // One more than the lines a walk by line ranges finds: "" 1, "a" 2, "a\n" 2, "a\nb" 3.
    if (s.isEmpty()) return 1;
    int lines = 0;
    for (qsizetype i = 0; i < s.size();) {
        ++lines;
        qsizetype nl = s.indexOf('\n', i);
        if (nl < 0) break;
        i = nl + 1;
    }
    return lines + 1;
}

int lineNumberRangeForRange(const QString& s, int location)
{
    int n = 0;
    for (int i = 0; i < location && i < s.size(); ++i)
        if (s[i] == '\n') ++n;
    return n;
}

void setEnabled(QMenu* menu, bool enabled)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) setEnabled(a->menu(), enabled);
        else a->setEnabled(enabled);
    }
}

void itemWithTagSetSubmenuEnabled(QMenu* menu, int tag, bool enabled)
{
    for (QAction* a : menu->actions())
        if (a->data().toInt() == tag && a->data().isValid() && a->menu()) setEnabled(a->menu(), enabled);
}

QAction* itemWithTagRecurse(QMenu* menu, int tag)
{
    for (QAction* a : menu->actions())
        if (a->data().isValid() && a->data().toInt() == tag) return a;
    for (QAction* a : menu->actions())
        if (a->menu())
            if (QAction* found = itemWithTagRecurse(a->menu(), tag)) return found;
    return nullptr;
}

QMenu* submenuWithTag(QMenu* menu, int tag, bool recurse)
{
    QAction* a = nullptr;
    if (recurse) {
        a = itemWithTagRecurse(menu, tag);
    } else {
        for (QAction* x : menu->actions())
            if (x->data().isValid() && x->data().toInt() == tag) a = x;
    }
    return a ? a->menu() : nullptr;
}

void popUpMenu(QMenu* menu, QWidget* view, bool pullsDown)
{
    QAction* blank = nullptr;
    if (pullsDown) {
        blank = new QAction(QString(), menu);
        blank->setVisible(false);
        menu->insertAction(menu->actions().value(0), blank);
    }
    menu->exec(view->mapToGlobal(QPoint(0, view->height())));
    if (blank) {
        menu->removeAction(blank);
        delete blank;
    }
}

QAction* insertItemWithCString(QMenu* menu, const char* title, int index)
{
    auto* a = new QAction(QString::fromUtf8(title), menu);
    menu->insertAction(menu->actions().value(index), a);
    return a;
}

QAction* addItemWithCString(QMenu* menu, const char* title) { return menu->addAction(QString::fromUtf8(title)); }

bool getMenuItemAsCString(QMenu* menu, char* buf, int index, int maxlen)
{
    QList<QAction*> items = menu->actions();
    if (index < 0 || index >= items.size()) return false;
    copy_bytes(items[index]->text(), buf, maxlen);
    return true;
}

void removeAllItems(QMenu* menu)
{
    QList<QAction*> items = menu->actions();
    for (qsizetype i = items.size() - 1; i >= 0; --i) menu->removeAction(items[i]);
}

void getCStringValue(const QLineEdit* c, char* buf, int maxlen) { copy_bytes(c->text(), buf, maxlen); }
void setCStringValue(QLineEdit* c, const char* text) { c->setText(QString::fromUtf8(text)); }
void getCString(const QPlainTextEdit* t, char* buf, int maxlen) { copy_bytes(t->toPlainText(), buf, maxlen); }
void setCString(QPlainTextEdit* t, const char* text) { t->setPlainText(QString::fromUtf8(text)); }

void smartInsertText(QPlainTextEdit* t, const QString& s)
{
    QTextCursor c = t->textCursor();
    c.removeSelectedText();
    QString all = t->toPlainText();
    int at = c.position();
    if (at > 0 && !all[at - 1].isSpace()) c.insertText(QStringLiteral(" "));
    c.insertText(s);
    at = c.position();
    all = t->toPlainText();
    if (at < all.size() && !all[at].isSpace()) c.insertText(QStringLiteral(" "));
    t->setTextCursor(c);
}

QSize nonContentSize(const QWidget* window)
{
    QRect frame = window->frameGeometry();
    return QSize(frame.width() - window->width(), frame.height() - window->height());
}

QRect frameForView(const QWidget* window, const QWidget* view)
{
    QRect f = window->frameGeometry();
    int nonContent = f.height() - window->height();
    int h = nonContent + view->height();
    // The top edge stays where it is.
    return QRect(f.x(), f.y(), view->width(), h);
}

namespace {

// A fade's steps run on a timer the window owns; a new fade replaces one under way.
QTimer* fade_timer(QWidget* window)
{
    stopFade(window);
    auto* t = new QTimer(window);
    t->setObjectName(QStringLiteral("nx_fade"));
    return t;
}

}  // namespace

void stopFade(QWidget* window)
{
    for (QTimer* t : window->findChildren<QTimer*>(QStringLiteral("nx_fade"), Qt::FindDirectChildrenOnly)) {
        t->stop();
        t->setObjectName(QString());
        t->deleteLater();
    }
}

void fadeIn(QWidget* window)
{
    if (window->isVisible()) return;
    window->setWindowOpacity(0);
    window->show();
    window->raise();
    QTimer* t = fade_timer(window);
    QObject::connect(t, &QTimer::timeout, window, [window, t] {
        if (window->windowOpacity() < 1) window->setWindowOpacity(window->windowOpacity() + 0.2);
        else t->deleteLater();
    });
    t->start(50);
}

void fadeOut(QWidget* window)
{
    QTimer* t = fade_timer(window);
    QObject::connect(t, &QTimer::timeout, window, [window, t] {
        if (window->windowOpacity() > 0) {
            window->setWindowOpacity(window->windowOpacity() - 0.2);
        } else {
            t->deleteLater();
            window->hide();
        }
    });
    t->start(50);
}

}  // namespace nxext
