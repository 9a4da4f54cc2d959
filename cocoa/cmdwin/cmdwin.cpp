// cocoa/cmdwin/cmdwin.cpp: the Command window, its keys (completion, history, function keys, the
// -more- answers), smart insertion, and the engine's hooks on it.
#include "gui/shell/cmdwin/cmdwin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QTextBlock>
#include <QVBoxLayout>

#include "engine/base/frontend.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/memory.h"
#include "engine/interp/settings.h"
#include "gui/actions.h"
#include "gui/app.h"
#include "gui/cmdbuf.h"
#include "gui/cmdfit.h"
#include "gui/driver.h"
#include "gui/menus.h"
#include "gui/frontend.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/shell/textwin/textwin.h"
#include "gui/textview.h"
#include "gui/vwtarget.h"
#include "gui/winrec.h"


namespace {

NXCommandView* shared_view = nullptr;
NXCommandWindowController* shared_controller = nullptr;

bool is_modal() { return sstate != 0; }

// Room left in the keyboard ring.
int ring_room()
{
    if (!keybuf && alloc_keyio(nullptr)) return 0;
    int used = (kbhead - kbtail + lenkeybuf) % lenkeybuf;
    return lenkeybuf - 1 - used;
}

std::string bytes_of(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

NXCommandView::NXCommandView(QWidget* parent) : QPlainTextEdit(parent)
{
    shared_view = this;
    driver_set_context_menu(this, [this](QPoint at) { return menuForEvent(at); });
    setObjectName("text");
    // F1-F10 are the function keys of the F1 ... F10 macros (gui/menus: F10 opens the menus
    // while its macro is undefined).
    setProperty("nx_function_keys", true);
    setTabChangesFocus(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFont(NXWindowController::defaultFixedFont());
    // The Edit menu's items as a text view answers them; Select All only with text to select.
    auto selection = [this](int, QString*) { return textCursor().hasSelection(); };
    register_action(this, "cut:", {[this](int) { cut(); }, selection});
    register_action(this, "copy:", {[this](int) { copy(); }, selection});
    // With nothing selected here, Copy copies a selection highlighted in another window.
    set_action_answers(this, "copy:", [this] { return textCursor().hasSelection(); });
    register_action(this, "paste:", {[this](int) { paste(); }, [this](int, QString*) { return canPaste(); }});
    register_action(this, "selectAll:", {[this](int) { selectAll(); }, [this](int, QString*) { return !document()->isEmpty(); }});
}

NXCommandView* NXCommandView::sharedInstance() { return shared_view; }

void NXCommandView::enterCommand(const QString& text, bool submit)
{
    if (!shared_view) return;
    shared_view->setPlainText(text);
    shared_view->moveCursor(QTextCursor::End);
    if (submit) shared_view->submit();
}

void NXCommandView::submitCStringCommand(const char* text) { submitCommand(QString::fromUtf8(text)); }

void command_window_enter(const std::string& line) { NXCommandView::enterCommand(QString::fromUtf8(line.c_str()), true); }

void NXCommandView::clear()
{
    if (shared_view) shared_view->QPlainTextEdit::clear();
}

void NXCommandView::show(bool show)
{
    if (shared_controller) shared_controller->showWindow(show);
}

void NXCommandView::setFocus()
{
    vwin_target t;
    vwin_init_target(&t);
    std::snprintf(t.label, sizeof t.label, "Command Window");
    t.insert = add_to_cwindow;
    t.data = shared_view;
    vwin_set_target(&t);
}

bool NXCommandView::submit()
{
    if (!dmp_ibuf) return false;
    std::string text = command_text_to_submit(bytes_of(toPlainText()));
    // A line goes in whole with its Enter, or not at all: a cut line would merge with the next.
    if (static_cast<int>(text.size()) >= conslen || static_cast<int>(text.size()) + 1 > ring_room()) {
        gui_beep();
        return false;
    }
    std::memcpy(dmp_ibuf, text.c_str(), text.size() + 1);
    pktype(dmp_ibuf);
    wi_typed_ahead(text);
    QPlainTextEdit::clear();
    pk(13);
    return true;
}

void NXCommandView::smartInsertString(const QString& text)
{
    if (is_modal()) return;
    if (!shared_view) {
        if (dmp_ibuf) {
            std::string b = bytes_of(text).substr(0, static_cast<size_t>(conslen - 1));
            std::memcpy(dmp_ibuf, b.c_str(), b.size() + 1);
            pktype(dmp_ibuf);
        }
        return;
    }
    QString t = text;
    bool submit = false;
    if (t.endsWith(QLatin1String("\r\n"))) {
        t.chop(2);
        submit = true;
    } else if (t.endsWith('\r') || t.endsWith('\n')) {
        t.chop(1);
        submit = true;
    }
    QTextCursor c = shared_view->textCursor();
    c.removeSelectedText();
    QString all = shared_view->toPlainText();
    int at = c.position();
    if (at > 0 && all[at - 1] != ' ') c.insertText(QStringLiteral(" "));
    c.insertText(t);
    at = c.position();
    all = shared_view->toPlainText();
    if (at < all.size() && all[at] != ' ') c.insertText(QStringLiteral(" "));
    shared_view->setTextCursor(c);
    if (submit) shared_view->submit();
}

void NXCommandView::commandViewKeyDown(QKeyEvent* e)
{
    if (is_modal() || !shared_view || !shared_controller || is_modifier_key(e->key())) return;
    shared_controller->showWindow(true);
    shared_view->QWidget::setFocus();
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text());
    shared_view->keyPressEvent(&copy);
}

namespace {
// The review ring starts with one blank entry that marks its beginning: it is no command.
void recall(int k, char* line)
{
    rolloutb(k, line, conslen);
    if (std::strcmp(line, " ") == 0) line[0] = '\0';
}
}  // namespace

void NXCommandView::recallOlder()
{
    ++roc_;
    char line[conslen];
    recall(roc_, line);
    replace_text_command_window(line, static_cast<int>(std::strlen(line)));
    if (!line[0]) --roc_;
}

void NXCommandView::recallNewer()
{
    if (roc_ < 0) return;
    --roc_;
    char line[conslen];
    line[0] = '\0';
    if (roc_ >= 0) recall(roc_, line);
    replace_text_command_window(line, static_cast<int>(std::strlen(line)));
}

void NXCommandView::functionKey(int n)
{
    if (!dmp_ibuf) return;
    loadfbuf(dmp_ibuf, 350 + n);
    size_t len = std::strlen(dmp_ibuf);
    if (!len) return;
    bool run = dmp_ibuf[len - 1] == '\r' || dmp_ibuf[len - 1] == '\n';
    if (run) dmp_ibuf[--len] = '\0';
    add_to_cwindow(dmp_ibuf, nullptr);
    if (run) execute_nexum_command();
}

void NXCommandView::complete()
{
    if (textCursor().hasSelection()) return;
    if (!dmp_ibuf) return;
    std::string text = bytes_of(toPlainText());
    if (static_cast<int>(text.size()) >= conslen) return;
    std::memcpy(dmp_ibuf, text.c_str(), text.size() + 1);
    int point = static_cast<int>(bytes_of(toPlainText().left(textCursor().position())).size());
    char out[40];
    expand_line(dmp_ibuf, out, point);
    if (!out[0]) {
        gui_beep();
        return;
    }
    insertPlainText(QString::fromUtf8(out));
}

void NXCommandView::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (key == Qt::Key_Tab) {
        if (!nexum_waiting) complete();
        return;
    }
    if (key == Qt::Key_Backtab) return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (nexum_waiting) {
            pk(13);
            return;
        }
        roc_ = -1;
        submit();
        return;
    }
    if (key == Qt::Key_Escape) {
        QPlainTextEdit::clear();
        return;
    }
    if ((e->modifiers() & Qt::ShiftModifier) && NXResultsWindowController::sharedInstance() &&
        NXResultsWindowController::sharedInstance()->textView()->handleNavigationKey(e))
        return;
    if (nexum_waiting) {
        // Any key answers the -more- prompt; a typed character sends its own code.
        QString t = e->text();
        if (!t.isEmpty() && t[0].isPrint()) pk(static_cast<unsigned char>(bytes_of(t)[0]));
        else pk(32);
        return;
    }
    if (key == Qt::Key_PageUp || (ctrl && key == Qt::Key_R)) {
        recallOlder();
        return;
    }
    if (key == Qt::Key_PageDown || (ctrl && key == Qt::Key_B)) {
        recallNewer();
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !(e->modifiers() & ~Qt::KeypadModifier) &&
        arrow_recalls(this, key == Qt::Key_Up)) {
        if (key == Qt::Key_Up) recallOlder();
        else recallNewer();
        return;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
        functionKey(key - Qt::Key_F1 + 1);
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

QMenu* NXCommandView::menuForEvent(QPoint)
{
    auto* m = new QMenu(QStringLiteral("Contextual Menu"), this);
    bool has_text = !toPlainText().isEmpty();
    m->setEnabled(!is_modal());
    m->addAction(QStringLiteral("Cut"), this, &QPlainTextEdit::cut)->setEnabled(textCursor().hasSelection());
    m->addAction(QStringLiteral("Copy"), this, &QPlainTextEdit::copy)->setEnabled(textCursor().hasSelection());
    m->addAction(QStringLiteral("Paste"), this, &QPlainTextEdit::paste)->setEnabled(canPaste());
    m->addAction(QStringLiteral("Clear"), this, [this] { QPlainTextEdit::clear(); })->setEnabled(has_text);
    m->addSeparator();
    m->addAction(QStringLiteral("Select All"), this, &QPlainTextEdit::selectAll)->setEnabled(has_text);
    if (is_modal())
        for (QAction* a : m->actions()) a->setEnabled(false);
    return m;
}

void NXCommandView::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* m = menuForEvent(e->pos());
    m->exec(e->globalPos());
    m->deleteLater();
}

// ---- the window ------------------------------------------------------------------------------------

NXCommandWindowController::NXCommandWindowController() : NXWindowController(QStringLiteral("Command"))
{
    shared_controller = this;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    view = new NXCommandView(this);
    // The window's default height is two lines: the view must not ask for more.
    view->setMinimumSize(1, 1);
    lay->addWidget(view);
    view_ = view;
    fit_ = new command_fit(view, this);
    driver_name_window("command", this);
    register_action(this, "makeTextBiggerAction:", {[this](int) { makeTextBiggerAction(); }, nullptr});
    register_action(this, "makeTextSmallerAction:", {[this](int) { makeTextSmallerAction(); }, nullptr});
}

NXCommandWindowController* NXCommandWindowController::sharedInstance() { return shared_controller; }

QRect NXCommandWindowController::userGeometry() const { return fit_ ? fit_->user_geometry() : geometry(); }

void NXCommandWindowController::resizeEvent(QResizeEvent* e)
{
    if (fit_) fit_->resized(e);
    NXWindowController::resizeEvent(e);
}

namespace {
QFont* command_font = nullptr;
}

QFont NXCommandWindowController::fontInstance() { return command_font ? *command_font : defaultFixedFont(); }

void NXCommandWindowController::setFontInstance(const QFont& f)
{
    delete command_font;
    command_font = new QFont(f);
    if (shared_view) {
        shared_view->setFont(f);
        shared_view->update();
    }
    // Lines of another height: the window holds the text's lines at that height.
    if (shared_controller && shared_controller->fit_) shared_controller->fit_->refit();
}

void NXCommandWindowController::resetUsingDefaults(bool defaults)
{
    if (!shared_controller) return;
    if (defaults) shared_controller->setupDefaults();
    shared_controller->applyWindowSettings();
    shared_controller->showWindow(true);
}

void NXCommandWindowController::setupDefaults()
{
    QRectF r = default_frame(264, 560, 578, 52);
    setLocation(r.x(), r.y(), r.width(), r.height());
    visibility_ = -1;
    setFontInstance(defaultFixedFont());
    if (shared_view) shared_view->QPlainTextEdit::clear();
}

void NXCommandWindowController::readPreferences()
{
    NXWindowController::readPreferences();
    char name[256] = "";
    if (prefH) prefget(prefH, "Command", "cfontname", "", name, sizeof name);
    QString family = name[0] ? QString::fromUtf8(name) : defaultCFixedFontName();
    bool found = false;
    QFont f = font_with_name(family, prefgetnint("Command", "fontsize", defaultFontSize()), &found);
    setFontInstance(found ? f : defaultFixedFont());
}

void NXCommandWindowController::savePreferences()
{
    NXWindowController::savePreferences();
    if (!prefH) return;
    QFont f = fontInstance();
    prefsavenint("Command", "fontsize", static_cast<int>(f.pointSizeF()));
    prefsave(prefH, "Command", "cfontname", f.family().toUtf8().left(255).constData());
}

void NXCommandWindowController::windowDidBecomeMain() { NXCommandView::setFocus(); }

void NXCommandWindowController::changeEvent(QEvent* e)
{
    NXWindowController::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) windowDidBecomeMain();
}

void NXCommandWindowController::makeTextBiggerAction()
{
    QFont f = fontInstance();
    f.setPointSizeF(f.pointSizeF() + 1);
    setFontInstance(f);
}

void NXCommandWindowController::makeTextSmallerAction()
{
    QFont f = fontInstance();
    if (f.pointSizeF() - 1 < 5) return;
    f.setPointSizeF(f.pointSizeF() - 1);
    setFontInstance(f);
}

void setupCommandWindow()
{
    if (shared_controller) return;
    auto* c = new NXCommandWindowController;
    c->setupWindow();
    set_results_key_forward(&NXCommandView::commandViewKeyDown);
    NXCommandView::setFocus();
    setupListWindows();
}

// ---- the engine's hooks on the Command window -------------------------------------------------------

void add_to_cwindow(const char* text, void*) { NXCommandView::smartInsertString(QString::fromUtf8(text)); }

void edit_enter()
{
    if (shared_view) shared_view->submit();
}

void execute_nexum_command() { edit_enter(); }

void write_to_cwindow(const char* text) { MyEnterCommand(text); }

void cwindow_setfocus() { NXCommandView::setFocus(); }

void replace_text_command_window(const char* text, int length)
{
    if (shared_view) NXCommandView::enterCommand(QString::fromUtf8(text, length), false);
}

short len_command_text()
{
    if (!shared_view) return 0;
    qsizetype n = shared_view->toPlainText().size();
    return static_cast<short>(n > 32767 ? 32767 : n);
}

void show_command_window(int show) { NXCommandView::show(show != 0); }
void select_command_window(int, int) { show_command_window(1); }

