// carbon/cmdwin/cmdwin.cpp: nexum-carbon's Command window and the engine's hooks on it.
#include "carbon/cmdwin/cmdwin.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QUrl>

#include "carbon/app/carbon.h"
#include "carbon/lists/lists.h"
#include "carbon/prefs/prefs.h"
#include "carbon/textwin/results.h"
#include "engine/base/frontend.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/memory.h"
#include "gui/actions.h"
#include "gui/app.h"
#include "gui/cmdbuf.h"
#include "gui/cmdfit.h"
#include "gui/driver.h"
#include "gui/menus.h"
#include "gui/screen.h"
#include "gui/services.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/vwtarget.h"
#include "gui/winrec.h"


namespace carbon {

namespace {

window_info wdrCommand;
command_field* field = nullptr;
// The window grows for the lines of the field's text; its bounds stay the user's.
command_fit* fit = nullptr;
// The bounds the Command window zooms back to (set when it zooms out).
qdrect user_bounds;
bool have_user_bounds = false;

std::string bytes_of(const QString& text) { return text.toUtf8().toStdString(); }

bool ws(QChar c) { return c == ' ' || c == '\r' || c == '\n'; }
// Outside the text counts as whitespace.
bool ws_at(const QString& t, int at) { return at < 0 || at >= t.size() || ws(t[at]); }

// Closing is swallowed; a resize keeps the bounds in the settings.
class command_watch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != wdrCommand.window) return false;
        if (e->type() == QEvent::Close) {
            e->ignore();
            return true;
        }
        if (e->type() == QEvent::WindowActivate) cwindow_setfocus();
        if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) wdrCommand.window->update();
        if (e->type() == QEvent::Paint) {
            // The window paints nothing else; the field covers the rest.
            QWidget* w = wdrCommand.window;
            QPainter q(w);
            q.setPen(command_divider_colour(w->isActiveWindow()));
            int x = w->width() - GetScrollBarWidth();
            q.drawLine(x, 0, x, std::max(0, w->height() - GetScrollBarWidth()));
            return true;
        }
        if (e->type() == QEvent::Resize && fit) fit->resized(static_cast<QResizeEvent*>(e));
        if ((e->type() == QEvent::Resize || e->type() == QEvent::Move) && wdrCommand.settings) {
            QRect g = fit ? fit->user_geometry() : wdrCommand.window->geometry();
            wdrCommand.settings->bounds = qdrect{g.top(), g.left(), g.bottom() + 1, g.right() + 1};
        }
        if (e->type() == QEvent::Resize && field) {
            QWidget* w = wdrCommand.window;
            field->setGeometry(4, 4, std::max(0, w->width() - GetScrollBarWidth() - 8), std::max(0, w->height() - 8));
        }
        return false;
    }
};

void apply_font()
{
    if (!field || !wdrCommand.settings) return;
    bool found = false;
    field->setFont(font_with_name(QString::fromUtf8(wdrCommand.settings->fontName),
                                  wdrCommand.settings->fontSize & 0xFFFF, &found));
}

// Bigger and Smaller keep the columns the window shows.
void font_step_keeping_columns(bool bigger)
{
    if (!field || !wdrCommand.settings) return;
    QWidget* w = wdrCommand.window;
    // The columns and lines of the frame the user gave, not of one grown for the text.
    fit->release();
    int sw = GetScrollBarWidth();
    QFontMetrics before(field->font());
    double wW = std::max(1, before.horizontalAdvance(QLatin1Char('W')));
    int cols = static_cast<int>((w->width() - sw) / wW + 0.5);
    int extra = w->height() - before.height();
    int size = wdrCommand.settings->fontSize & 0xFFFF;
    size = std::clamp(size + (bigger ? 1 : -1), 6, 24);
    wdrCommand.settings->fontSize = size;
    apply_font();
    QFontMetrics after(field->font());
    w->resize(cols * after.horizontalAdvance(QLatin1Char('W')) + sw, after.height() + extra);
    fit->refit();
}

}  // namespace

command_field::command_field(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName("text");
    // F1-F10 are the function keys of the F1 ... F10 macros (gui/menus: F10 opens the menus
    // while its macro is undefined).
    setProperty("nx_function_keys", true);
    setTabChangesFocus(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { keep_limit(); });
    driver_set_context_menu(this, [this](QPoint) { return build_menu(); });
}

QMenu* command_field::build_menu()
{
    auto* m = new QMenu(QStringLiteral("Contextual Menu"), this);
    bool sel = textCursor().hasSelection(), text = !toPlainText().isEmpty();
    m->addAction(QStringLiteral("Cut"), this, &QPlainTextEdit::cut)->setEnabled(sel);
    m->addAction(QStringLiteral("Copy"), this, &QPlainTextEdit::copy)->setEnabled(sel);
    m->addAction(QStringLiteral("Paste"), this, &QPlainTextEdit::paste)->setEnabled(canPaste());
    m->addAction(QStringLiteral("Clear"), this, [this] { textCursor().removeSelectedText(); })->setEnabled(sel);
    m->addSeparator();
    m->addAction(QStringLiteral("Select All"), this, &QPlainTextEdit::selectAll)->setEnabled(text);
    m->addSeparator();
    m->addAction(QString::fromUtf8("Preferences\u2026"), this, [] { carbon::showwindowpref(carbon::wk_command); });
    QMenu* sizes = m->addMenu(QStringLiteral("Font Size"));
    sizes->addAction(QStringLiteral("Bigger"), this, [] { font_step_keeping_columns(true); });
    sizes->addAction(QStringLiteral("Smaller"), this, [] { font_step_keeping_columns(false); });
    return m;
}

void command_field::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* m = build_menu();
    m->exec(e->globalPos());
    m->deleteLater();
}

void command_field::keep_limit()
{
    QString t = toPlainText();
    if (t.size() <= command_limit) return;
    QTextCursor c = textCursor();
    c.setPosition(command_limit);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    gui_beep();
}

QString command_field::dropped_text(QString text, bool single_line)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    if (single_line) {
        int cr = text.indexOf(QLatin1Char('\r'));
        if (cr >= 0) text.truncate(cr);
    }
    return text;
}

bool command_field::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void command_field::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText()) return;
    // Tabs become blanks; lines stay lines, so that Return then runs each.
    QString t = source->text();
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    textCursor().insertText(t);
}

void command_field::insert_smart(const QString& text, bool smart)
{
    QTextCursor c = textCursor();
    c.removeSelectedText();
    QString all = toPlainText();
    int at = c.position();
    if (smart && at > 0 && all[at - 1] != ' ') c.insertText(QStringLiteral(" "));
    c.insertText(text);
    at = c.position();
    all = toPlainText();
    if (smart && at < all.size() && all[at] != ' ') {
        c.insertText(QStringLiteral(" "));
        c.setPosition(at);
    }
    setTextCursor(c);
    ensureCursorVisible();
}

void command_field::recall_older()
{
    ++roc_;
    rollout(roc_);
    // The review ring starts with one blank entry that marks its beginning: it is no command.
    if (std::strcmp(console, " ") == 0) console[0] = '\0';
    int n = static_cast<int>(std::strlen(console));
    replace_text_command_window(console, n);
    if (n == 0) --roc_;
}

void command_field::recall_newer()
{
    if (roc_ < 0) return;
    --roc_;
    if (roc_ == -1) console[0] = '\0';
    else rollout(roc_);
    if (std::strcmp(console, " ") == 0) console[0] = '\0';
    replace_text_command_window(console, static_cast<int>(std::strlen(console)));
}

void command_field::function_key(int n)
{
    char* buf = static_cast<char*>(std::malloc(conslen));
    if (!buf) return;
    loadfbuf(buf, 350 + n);
    size_t len = std::strlen(buf);
    bool run = len && (buf[len - 1] == '\r' || buf[len - 1] == '\n');
    if (run) buf[--len] = '\0';
    add_to_cwindow(buf, nullptr);
    if (run) execute_nexum_command();
    std::free(buf);
}

void command_field::complete()
{
    if (textCursor().hasSelection()) return;
    std::string text = bytes_of(toPlainText());
    int point = static_cast<int>(bytes_of(toPlainText().left(textCursor().position())).size());
    char out[40] = "";
    expand_line(text.c_str(), out, point);
    if (out[0]) insertPlainText(QString::fromUtf8(out));
}

void command_field::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    Qt::KeyboardModifiers m = e->modifiers();
    bool control = m & (Qt::ControlModifier | Qt::MetaModifier);
    bool recall_key = control && (key == Qt::Key_R || key == Qt::Key_B);
    // Menu shortcuts are the menus'.
    if ((m & Qt::ControlModifier) && !recall_key) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    if (key == Qt::Key_Help && IsHelpKey(5)) return;
    if (key == Qt::Key_Tab) {
        if (!nexum_waiting) complete();
        return;
    }
    if (m & Qt::ShiftModifier) {
        int ch = key == Qt::Key_PageUp ? 11 : key == Qt::Key_PageDown ? 12 : key == Qt::Key_Up ? 30
                 : key == Qt::Key_Down ? 31 : 0;
        if (ch && results_window() && results_window()->results_key_down(ch) == 0) return;
    }
    if (nexum_waiting) {
        QString t = e->text();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) pk(13);
        else if (!t.isEmpty()) pk(static_cast<unsigned char>(bytes_of(t)[0]));
        else pk(32);
        return;
    }
    switch (key) {
    case Qt::Key_Home: moveCursor(QTextCursor::Start); return;
    case Qt::Key_End: moveCursor(QTextCursor::End); return;
    case Qt::Key_PageUp: recall_older(); return;
    case Qt::Key_PageDown: recall_newer(); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!(m & ~Qt::KeypadModifier) && arrow_recalls(this, key == Qt::Key_Up)) {
            if (key == Qt::Key_Up) recall_older();
            else recall_newer();
            return;
        }
        break;
    case Qt::Key_R:
    case Qt::Key_B:
        if (recall_key) {
            if (key == Qt::Key_R) recall_older();
            else recall_newer();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        roc_ = -1;
        edit_enter();
        return;
    case Qt::Key_Escape: clear(); return;
    default:
        if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
            function_key(key - Qt::Key_F1 + 1);
            return;
        }
        if (key >= Qt::Key_F11 && key <= Qt::Key_F35) return;
        break;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void command_field::mousePressEvent(QMouseEvent* e)
{
    // Command-click on a selection opens it as a URL (one with a scheme only).
    QTextCursor c = textCursor();
    if ((e->modifiers() & Qt::ControlModifier) && c.hasSelection()) {
        QUrl url(c.selectedText(), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty()) open_with_system(url.toString().toStdString());
    }
    QPlainTextEdit::mousePressEvent(e);
}

drop_result drop_into(const QString& field_text, int at, const QString& dropped, bool move, int s0, int s1)
{
    drop_result r;
    QString t = field_text;
    int pos = at;
    if (move && s1 > s0) {
        int a = s0, b = s1;
        if (ws_at(t, a - 1) && !ws(t[a]) && !ws(t[b - 1]) && b < t.size() && t[b] == ' ') ++b;
        t.remove(a, b - a);
        if (a < pos) pos -= b - a;
    }
    r.start = pos;
    int blanks = 0;
    if (!dropped.isEmpty()) {
        if (!ws_at(t, pos - 1) && ws_at(t, pos) && !ws(dropped.front())) {
            t.insert(pos, QLatin1Char(' '));
            ++pos;
            ++blanks;
        }
        if (ws_at(t, pos - 1) && !ws_at(t, pos) && !ws(dropped.back())) {
            t.insert(pos, QLatin1Char(' '));
            ++blanks;
        }
        t.insert(pos, dropped);
    }
    r.text = t;
    r.end = r.start + static_cast<int>(dropped.size()) + blanks;
    return r;
}

// While a drag passes over the field, the text control shows where the text would go.
void command_field::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasText()) QPlainTextEdit::dragEnterEvent(e);
    else e->ignore();
}

void command_field::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->mimeData()->hasText()) QPlainTextEdit::dragMoveEvent(e);
    else e->ignore();
}

void command_field::dropEvent(QDropEvent* e)
{
    if (!e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    // The control's drop caret goes; the drop itself is this window's.
    QDragLeaveEvent leave;
    QPlainTextEdit::dragLeaveEvent(&leave);
    int at = cursorForPosition(e->position().toPoint()).position();
    bool inside = e->source() == this || e->source() == viewport();
    if (!drop_text(at, e->mimeData()->text(), inside, e->modifiers() & Qt::AltModifier)) {
        e->ignore();
        return;
    }
    // The text is in place (a move removed its source already): nothing more for the source.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

bool command_field::drop_text(int at, const QString& dropped, bool inside, bool option)
{
    QTextCursor sel = textCursor();
    int s0 = sel.selectionStart(), s1 = sel.selectionEnd();
    // No drop onto the dragged text itself.
    if (inside && sel.hasSelection() && at >= s0 && at <= s1) return false;
    bool move = inside && !option && sel.hasSelection();
    drop_result r = drop_into(toPlainText(), at, dropped_text(dropped, true), move, s0, s1);
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    c.insertText(r.text);
    c.setPosition(r.start);
    c.setPosition(std::min(r.end, static_cast<int>(r.text.size())), QTextCursor::KeepAnchor);
    setTextCursor(c);
    return true;
}

command_field* command_window() { return field; }

QColor command_divider_colour(bool active)
{
    return active ? QColor(128, 128, 128) : QColor(192, 192, 192);
}

zoom_result command_zoom(const qdrect& current, const qdrect* user, const qdrect& avail, int char_width,
                         int scrollbar, int min_height)
{
    int w = std::min(80 * char_width + scrollbar + 6, avail.width());
    int h = std::min(std::max(command_zoom_height, min_height), avail.height());
    int left = std::max(avail.left, std::min(current.left, avail.right - w));
    int top = std::max(avail.top, std::min(current.top, avail.bottom - h));
    qdrect standard{top, left, top + h, left + w};
    if (current == standard) return {user ? *user : current, true};
    return {standard, false};
}

void command_window_zoom()
{
    if (!field) return;
    QWidget* w = wdrCommand.window;
    QScreen* s = w->screen();
    if (!s) return;
    // Zooming goes between the standard frame and the user's, never one grown for the text.
    fit->release();
    QRect g = w->geometry(), f = w->frameGeometry(), a = s->availableGeometry();
    // The whole frame stays on the available area, else the window system moves it and the
    // window would never be found in its standard state.
    qdrect current{g.top(), g.left(), g.bottom() + 1, g.right() + 1};
    qdrect avail{a.top() + std::max(0, g.top() - f.top()), a.left() + std::max(0, g.left() - f.left()),
                 a.bottom() - std::max(0, f.bottom() - g.bottom()) + 1,
                 a.right() - std::max(0, f.right() - g.right()) + 1};
    zoom_result z = command_zoom(current, have_user_bounds ? &user_bounds : nullptr, avail, current_metrics().char_width,
                                 GetScrollBarWidth(), w->minimumHeight());
    if (!z.in) {
        user_bounds = current;
        have_user_bounds = true;
    }
    w->setGeometry(z.bounds.left, z.bounds.top, z.bounds.width(), z.bounds.height());
}

void command_window_key(QKeyEvent* e)
{
    if (!field || sstate != 0 || is_modifier_key(e->key())) return;
    MyShowWindow(wdrCommand.window);
    wdrCommand.window->activateWindow();
    field->setFocus();
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text());
    field->keyPressEvent(&copy);
}

void command_window_paste()
{
    if (!field || sstate != 0) return;
    field->paste();
}

}  // namespace carbon

using carbon::field;

void ResetCommandWindow()
{
    carbon::apply_font();
    if (carbon::fit) carbon::fit->refit();
}

void setupCommandWindow()
{
    if (field || batchmode) return;
    carbon::wdrCommand.kind = carbon::wk_command;
    MyNewWindow(&carbon::wdrCommand, "Command", carbon::wk_command);
    QWidget* w = carbon::wdrCommand.window;
    field = new carbon::command_field(w);
    carbon::apply_font();
    carbon::fit = new command_fit(field, w);
    field->setGeometry(4, 4, std::max(0, w->width() - GetScrollBarWidth() - 8), std::max(0, w->height() - 8));
    w->installEventFilter(new carbon::command_watch(w));
    // Room for one line at least.
    QFontMetrics fm(field->font());
    w->setMinimumSize(100, fm.ascent() + fm.descent() + fm.leading() + 8);
    driver_name_window("command", w);
    for (const char* name : {"siIP", "makeTextBiggerAction:"})
        register_action(w, name, {[](int) { carbon::font_step_keeping_columns(true); }, nullptr});
    for (const char* name : {"siDP", "makeTextSmallerAction:"})
        register_action(w, name, {[](int) { carbon::font_step_keeping_columns(false); }, nullptr});
    // Paste takes the clipboard's text with Tabs as blanks (the field's own insertion).
    for (const char* name : {"past", "paste:"})
        register_action(w, name, {[](int) { field->paste(); }, [](int, QString*) { return field->canPaste(); }});
    register_action(w, "zoom", {[](int) { carbon::command_window_zoom(); }, nullptr});
    register_action(w, "winP", {[](int) { carbon::showwindowpref(carbon::wk_command); }, nullptr});
    cwindow_setfocus();
    carbon::SetupReviewWindow();
    carbon::SetupVariablesWindow();
}

// ---- the engine's hooks on the Command window -------------------------------------------------------

void add_to_cwindow(const char* text, void* smart)
{
    if (sstate != 0) return;
    if (!field) {
        // No window (a batch run): the text goes straight into the ring.
        if (nexum_waiting) morebtnpush = 1;
        for (const char* p = text; *p; ++p) pk(static_cast<unsigned char>(*p));
        return;
    }
    QString t = QString::fromUtf8(text);
    bool submit = t.endsWith('\r') || t.endsWith('\n');
    if (submit) t.chop(1);
    field->insert_smart(t, smart != nullptr);
    if (submit) edit_enter();
}

void edit_enter()
{
    if (!field) return;
    const std::string typed = command_text_to_submit(field->toPlainText().toUtf8().toStdString());
    std::string text = typed;
    // Line ends in the field are carriage returns in the ring: each ends a command line.
    for (char& c : text)
        if (c == '\n') c = '\r';
    pktype(text.c_str());
    wi_typed_ahead(typed);
    field->clear();
    pk(13);
}

void execute_nexum_command() { edit_enter(); }

void write_to_cwindow(const char* text) { MyEnterCommand(text); }

void cwindow_setfocus()
{
    vwin_target t;
    vwin_init_target(&t);
    std::snprintf(t.label, sizeof t.label, "Command Window");
    t.insert = add_to_cwindow;
    // Names clicked in the Variables window get smart blanks.
    t.data = reinterpret_cast<void*>(static_cast<intptr_t>(4));
    vwin_set_target(&t);
}

void replace_text_command_window(const char* text, int length)
{
    if (!field) return;
    field->setPlainText(QString::fromUtf8(text, length));
    field->moveCursor(QTextCursor::End);
    field->ensureCursorVisible();
}

short len_command_text()
{
    if (!field) return 0;
    qsizetype n = field->toPlainText().size();
    return static_cast<short>(n > carbon::command_limit ? carbon::command_limit : n);
}

void show_command_window(int show)
{
    if (!field) return;
    if (show) MyShowWindow(carbon::wdrCommand.window);
    else MyHideWindow(carbon::wdrCommand.window);
}

void select_text_command_window(int start, int end)
{
    if (!field) return;
    // Offsets past the text stop at its end.
    int n = static_cast<int>(field->toPlainText().size());
    QTextCursor c = field->textCursor();
    c.setPosition(std::clamp(start, 0, n));
    c.setPosition(std::clamp(end, 0, n), QTextCursor::KeepAnchor);
    field->setTextCursor(c);
}

void select_command_window(int show, int immediate)
{
    if (!field) return;
    QWidget* w = carbon::wdrCommand.window;
    if (show) {
        if (immediate) MyShowWindowImmediate(w);
        else MyShowWindow(w);
    }
    if (w->isVisible()) {
        w->raise();
        w->activateWindow();
        field->setFocus();
    }
}

