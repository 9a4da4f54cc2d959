// carbon/controls/yanx.cpp: the multi-line text control.
#include "carbon/controls/yanx.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "gui/actions.h"
#include "gui/menus.h"
#include "gui/services.h"

namespace {

QPushButton* default_button(QWidget* window)
{
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isDefault()) return b;
    return nullptr;
}

template <class T>
OSStatus put(const T& v, size_t size, void* data, size_t* actual)
{
    if (size != sizeof v) return paramErr;
    std::memcpy(data, &v, sizeof v);
    if (actual) *actual = sizeof v;
    return noErr;
}

template <class T>
OSStatus take(T* v, size_t size, const void* data)
{
    if (size != sizeof *v) return paramErr;
    std::memcpy(v, data, sizeof *v);
    return noErr;
}

OSStatus put_bytes(const std::string& b, size_t size, void* data, size_t* actual)
{
    size_t n = std::min(size, b.size());
    if (data) std::memcpy(data, b.data(), n);
    if (actual) *actual = n;
    return noErr;
}

}  // namespace

NXYanx::NXYanx(QWidget* parent, uint32_t frameOptions) : QPlainTextEdit(parent)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
    setViewportMargins(3, 2, 1, 2);
    attach(frameOptions);
    registerCommands();
}

void NXYanx::attach(uint32_t frameOptions)
{
    singleLine_ = frameOptions & kTXNSingleLineOnlyMask;
    setVerticalScrollBarPolicy((frameOptions & kTXNWantVScrollBarMask) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(singleLine_ ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    active_ = true;
    textActive_ = false;
    tabMovesFocus_ = true;
    drawFocusRing_ = true;
    ringShown_ = false;
    copyBlock_ = nullptr;
    tabWidth_ = 0;
    setReadOnly(false);
    cleanCount_ = changeCount();
    setTextActivation(active_ && focused());
}

bool NXYanx::focused() const { return window() && window()->focusWidget() == this; }

int NXYanx::changeCount() const { return document()->revision(); }

void NXYanx::registerCommands()
{
    auto reg = [this](const char* name, std::function<void()> run, std::function<bool()> enabled,
                      std::function<bool()> answers = nullptr) {
        register_action(this, name, {[run](int) { run(); }, [enabled](int, QString*) { return enabled(); }});
        if (answers) set_action_answers(this, name, std::move(answers));
    };
    reg("paste:", [this] { pasteCmd(); }, [] {
        const QMimeData* m = QApplication::clipboard()->mimeData();
        return m && m->hasText();
    });
    // With the copy block set the control does not answer Copy: others may.
    reg("copy:", [this] { copyCmd(); }, [this] { return hasSelection(); }, [this] { return !copyBlocked(); });
    reg("cut:", [this] { cutCmd(); }, [this] { return hasSelection(); });
    reg("delete:", [this] { textCursor().removeSelectedText(); }, [this] { return hasSelection(); });
    reg("selectAll:", [this] { selectAll(); }, [this] { return !document()->isEmpty(); });
    reg("undo:", [this] { undo(); },
        [this] { return document()->isUndoAvailable() && changeCount() != cleanCount_; });
    reg("redo:", [this] { redo(); }, [this] { return document()->isRedoAvailable(); });
}

void NXYanx::copyCmd()
{
    if (copyBlocked() || !hasSelection()) return;
    clipboard_set(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), {}, {}, {});
}

void NXYanx::cutCmd()
{
    if (!hasSelection() || isReadOnly()) return;
    clipboard_set(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), {}, {}, {});
    textCursor().removeSelectedText();
}

void NXYanx::pasteCmd()
{
    if (isReadOnly()) return;
    insertPlainText(QApplication::clipboard()->text());
}

void NXYanx::setTextActivation(bool on)
{
    if (on == textActive_) return;
    textActive_ = on;
}

void NXYanx::redrawFocusOutline()
{
    if (!drawFocusRing_) {
        if (ringShown_) {
            ringShown_ = false;
            update();
        }
        return;
    }
    bool want = active_ && focused();
    if (want != ringShown_) {
        ringShown_ = want;
        update();
    }
}

bool NXYanx::event(QEvent* e)
{
    // Tab and Shift-Tab move the focus while 'ftab' is set; otherwise they are typed.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        bool back = k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier));
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            if (tabMovesFocus_) QWidget::focusNextPrevChild(!back);   // the editor itself would refuse
            else if (!isReadOnly()) insertPlainText(QStringLiteral("\t"));
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void NXYanx::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (QPushButton* b = default_button(window())) {
            // Handled even when the button cannot be pressed.
            if (b->isVisible() && b->isEnabled()) b->click();
            return;
        }
        if (singleLine_) return;   // one line: no line breaks
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    struct {
        QKeySequence::StandardKey key;
        const char* action;
    } const edits[] = {{QKeySequence::Copy, "copy:"}, {QKeySequence::Cut, "cut:"}, {QKeySequence::Paste, "paste:"},
                       {QKeySequence::Undo, "undo:"}, {QKeySequence::Redo, "redo:"},
                       {QKeySequence::SelectAll, "selectAll:"}};
    for (const auto& ed : edits) {
        if (e->matches(ed.key)) {
            send_action(ed.action, 0);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void NXYanx::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    setTextActivation(active_);
    redrawFocusOutline();
}

void NXYanx::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    setTextActivation(false);
    redrawFocusOutline();
}

void NXYanx::setFitsOneLine(bool on)
{
    fitsOneLine_ = on;
    fitOneLine();
}

void NXYanx::fitOneLine()
{
    if (!fitsOneLine_) return;
    const QMargins vm = viewportMargins();
    const int room = contentsRect().height() - vm.top() - vm.bottom();
    const int margin = std::clamp((room - fontMetrics().lineSpacing()) / 2, 0, 4);
    if (document()->documentMargin() != margin) document()->setDocumentMargin(margin);
}

void NXYanx::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    fitOneLine();
}

void NXYanx::changeEvent(QEvent* e)
{
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange) fitOneLine();
    if (e->type() == QEvent::ActivationChange) {
        active_ = isActiveWindow();
        setTextActivation(active_ && focused());
        redrawFocusOutline();
    }
}

void NXYanx::paintEvent(QPaintEvent* e)
{
    QPlainTextEdit::paintEvent(e);
    if (!ringShown_) return;
    QPainter p(viewport());
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

OSStatus NXYanx::setData(ControlPartCode, FourCharCode tag, size_t size, const void* data)
{
    auto replace_all = [this](const QString& t) {
        QTextCursor c(document());
        c.select(QTextCursor::Document);
        c.insertText(t);
        c.setPosition(0);
        setTextCursor(c);
        ensureCursorVisible();
    };
    auto replace_selection = [this](const QString& t) { textCursor().insertText(t); };
    if (tag == fourcc("text") || tag == fourcc("selc")) {
        QString t = QString::fromUtf8(static_cast<const char*>(data), static_cast<qsizetype>(size));
        if (tag == fourcc("text")) replace_all(t);
        else replace_selection(t);
        return noErr;
    }
    if (tag == fourcc("cfst") || tag == fourcc("selt")) {
        const std::string* s = nullptr;
        if (OSStatus st = take(&s, size, data)) return st;
        if (!s) return paramErr;
        QString t = QString::fromUtf8(s->c_str());
        if (tag == fourcc("cfst")) replace_all(t);
        else replace_selection(t);
        return noErr;
    }
    if (tag == fourcc("tsel")) {
        int32_t r[2];
        if (size != sizeof r) return paramErr;
        std::memcpy(r, data, sizeof r);
        int n = document()->characterCount() - 1;
        QTextCursor c(document());
        c.setPosition(std::clamp(r[0], 0, n));
        c.setPosition(std::clamp(r[1], 0, n), QTextCursor::KeepAnchor);
        setTextCursor(c);
        ensureCursorVisible();
        return noErr;
    }
    if (tag == fourcc("ftab") || tag == fourcc("fdrw") || tag == fourcc("rdpm")) {
        unsigned char b = 0;
        if (OSStatus st = take(&b, size, data)) return st;
        if (tag == fourcc("ftab")) tabMovesFocus_ = b;
        else if (tag == fourcc("fdrw")) {
            drawFocusRing_ = b;
            redrawFocusOutline();
        } else {
            setReadOnly(b);
        }
        return noErr;
    }
    if (tag == fourcc("pcpy")) {
        const unsigned char* p = nullptr;
        if (OSStatus st = take(&p, size, data)) return st;
        copyBlock_ = p;
        return noErr;
    }
    if (tag == fourcc("ccnt")) {
        int32_t n = 0;
        if (OSStatus st = take(&n, size, data)) return st;
        cleanCount_ = n;
        return noErr;
    }
    if (tag == fourcc("tabs")) {
        int16_t w = 0;
        if (OSStatus st = take(&w, size, data)) return st;
        tabWidth_ = w;
        QTextOption o = document()->defaultTextOption();
        o.setTabs({QTextOption::Tab(w, QTextOption::RightTab)});
        document()->setDefaultTextOption(o);
        return noErr;
    }
    return eventNotHandledErr;
}

OSStatus NXYanx::getData(ControlPartCode, FourCharCode tag, size_t size, void* data, size_t* actual)
{
    QString selected = textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (tag == fourcc("text")) return put_bytes(toPlainText().toStdString(), size, data, actual);
    if (tag == fourcc("selc")) return put_bytes(selected.toStdString(), size, data, actual);
    if (tag == fourcc("cfst") || tag == fourcc("selt")) {
        if (size != sizeof(std::string*)) return paramErr;
        auto* s = new (std::nothrow) std::string((tag == fourcc("cfst") ? toPlainText() : selected).toStdString());
        if (!s) return memFullErr;
        return put(s, size, data, actual);
    }
    if (tag == fourcc("tsel")) {
        int32_t r[2] = {textCursor().selectionStart(), textCursor().selectionEnd()};
        if (size != sizeof r) return paramErr;
        std::memcpy(data, r, sizeof r);
        if (actual) *actual = sizeof r;
        return noErr;
    }
    if (tag == fourcc("txob")) return put(document(), size, data, actual);
    if (tag == fourcc("ftab")) return put(static_cast<unsigned char>(tabMovesFocus_), size, data, actual);
    if (tag == fourcc("fdrw")) return put(static_cast<unsigned char>(drawFocusRing_), size, data, actual);
    if (tag == fourcc("rdpm")) return put(static_cast<unsigned char>(isReadOnly()), size, data, actual);
    if (tag == fourcc("tabs")) return put(tabWidth_, size, data, actual);
    return eventNotHandledErr;
}

OSStatus CreateYANXControl(WindowRef w, const qdrect& bounds, ControlRef* out)
{
    auto* y = new NXYanx(w, kYANXScrollOptions);
    place_control(y, w, bounds, 0);
    y->show();   // a pane control is made visible, as the window system makes it
    *out = y;
    return noErr;
}

OSStatus CreateYANXEditControl(WindowRef w, const qdrect& bounds, ControlRef* out)
{
    auto* y = new NXYanx(w, kYANXEditOptions);
    place_control(y, w, {bounds.top + 4, bounds.left + 4, bounds.bottom - 4, bounds.right - 4}, 0);
    y->show();
    *out = y;
    return noErr;
}

OSStatus YANXControlAttachToExistingControl(ControlRef c, uint32_t frameOptions)
{
    auto* y = dynamic_cast<NXYanx*>(c);
    if (!y) return paramErr;
    y->attach(frameOptions);
    return noErr;
}

OSStatus SetYANXControlSelection(ControlRef c, const int32_t range[2])
{
    return SetControlData(c, 0, fourcc("tsel"), 2 * sizeof(int32_t), range);
}

OSStatus SetYANXControlClearUndo(ControlRef c)
{
    QTextDocument* doc = nullptr;
    if (OSStatus st = GetControlData(c, 0, fourcc("txob"), sizeof doc, &doc, nullptr)) return st;
    int32_t n = doc->revision();
    return SetControlData(c, 0, fourcc("ccnt"), sizeof n, &n);
}

void carbon_edit_menu_items()
{
    QMenu* edit = main_menu(QStringLiteral("Edit"));
    if (!edit) return;
    struct {
        const char* title;
        const char* action;
    } const items[] = {{"Undo", "undo:"}, {"Redo", "redo:"},    {"Cut", "cut:"},        {"Copy", "copy:"},
                       {"Paste", "paste:"}, {"Clear", "delete:"}, {"Select All", "selectAll:"}};
    // No key equivalents: the text controls take their own keys.
    for (const auto& it : items)
        if (!menu_item_at(std::string("Edit>") + it.title))
            add_menu_item(QStringLiteral("Edit"), QString::fromLatin1(it.title), it.action);
}
