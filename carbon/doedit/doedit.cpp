// carbon/doedit/doedit.cpp: the Do-file Editor's window: creation and titles, the toolbar and the
// layout of its controls, the font, the undo journal and modification count, the status refresh,
// keys, the wheel, sizing in whole lines and columns, and the Do-file Windows submenu.
#include "carbon/doedit/doedit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "carbon/app/prefs.h"
#include "carbon/doedit/textops.h"
#include "carbon/menus/menubar.h"
#include "carbon/toolbar/icons.h"
#include "engine/base/frontend.h"
#include "gui/actions.h"
#include "gui/driver.h"
#include "gui/fitting.h"
#include "gui/frames.h"
#include "gui/recovery.h"
#include "gui/screen.h"
#include "gui/shell/app/delegate.h"

using carbon::gPrefs;

namespace {

int untitled_counter = 0;
std::vector<doedit_document*> all_docs;   // in the order they were made

// Toolbar buttons by id - 1000: icon code and name for the driver.
const int icon_codes[13] = {17, 0, 1, 2, 15, 18, 19, 20, 21, 22, 25, 24, 23};
const char* const button_tips[13] = {"New", "Open", "Save", "Print", "Find", "Cut", "Copy", "Paste",
                                     "Undo", "Redo", "Preview", "Run", "Do"};
const char* const button_commands[13] = {"new ", "open", "save", "prnt", "find", "cut ", "copy", "past",
                                         "undo", "redo", "vieT", "runT", "doTx"};

carbon::window_prefs& editor_prefs() { return gPrefs.windows[carbon::wk_doeditor]; }

int bar_width() { return GetScrollBarWidth(); }

int toolbar_height(const doedit_document* doc)
{
    if (!doc->toolbar || !doc->toolbar_shown) return 0;
    return gPrefs.doFileToolbarIconSize == 64 ? 28 : 36;
}

// The window's menu bar stands above everything else of it.
int menu_band(const doedit_document* doc) { return window_menu_band(doc->wi.window); }

// The text rectangle for a window content size: below the menu bar and the toolbar, clear of
// the scroll bars, inset by 4.
QRect text_rect(const doedit_document* doc, int width, int height)
{
    int top = menu_band(doc) + (toolbar_height(doc) ? toolbar_height(doc) + 1 : 0);
    int bottom = height - (bar_width() - 1), right = width - (bar_width() - 1);
    return QRect(QPoint(4, top + 4), QPoint(right - 4 - 1, bottom - 4 - 1));
}

QSize frame_of(const doedit_document* doc)
{
    QRect r = text_rect(doc, 1000, 1000);
    return {1000 - r.width(), 1000 - r.height()};
}

int visible_lines(const doedit_document* doc) { return std::max(1, doc->text->viewport()->height() / doc->line_height); }
int visible_columns(const doedit_document* doc)
{
    return std::max(1, static_cast<int>(doc->text->viewport()->width() / doc->char_width));
}

// The window's bars mirror the view's own (lines; columns of one character width).
void set_bars(doedit_document* doc)
{
    QScrollBar* iv = doc->text->verticalScrollBar();
    QScrollBar* ih = doc->text->horizontalScrollBar();
    QSignalBlocker bv(doc->vbar), bh(doc->hbar);
    doc->vbar->setRange(0, std::max(0, iv->maximum()));
    doc->vbar->setPageStep(visible_lines(doc));
    doc->vbar->setValue(iv->value());
    int cols = static_cast<int>(ih->maximum() / doc->char_width);
    doc->hbar->setRange(0, std::max(0, cols));
    doc->hbar->setPageStep(visible_columns(doc));
    doc->hbar->setValue(static_cast<int>(ih->value() / doc->char_width));
}

void ScrollPage(doedit_document*, QScrollBar* bar, int amount)
{
    bar->setValue(std::clamp(bar->value() - amount, 0, bar->maximum()));
}

// The line indicator's width: 75 points, or more when its widest title ("Line:" and five places)
// in its own font needs more with its inset on both sides.
int line_indicator_width(const doedit_document* doc)
{
    const int text = QFontMetrics(doc->line->font()).horizontalAdvance(QStringLiteral("Line: 00000"));
    return std::max(pt_to_px(75), text + 2 * pt_to_px(4) + 2);
}

void MoveTextControls(doedit_document* doc)
{
    QWidget* w = doc->wi.window;
    const int width = w->width(), height = w->height(), s = bar_width();
    const int band = place_window_menu_bar(w);
    int h = band + toolbar_height(doc);
    if (doc->toolbar) {
        doc->toolbar->setGeometry(-1, band - 1, width + 2, gPrefs.doFileToolbarIconSize == 64 ? 28 : 36);
        doc->toolbar->setVisible(doc->toolbar_shown);
    }
    const int lw = line_indicator_width(doc);
    doc->hbar->setGeometry(lw, height - s, std::max(0, width - s - lw), s);
    doc->vbar->setGeometry(width - s, h, s, std::max(0, height - s - h));
    doc->line->setGeometry(0, height - s, lw, s);
    doc->text->setGeometry(text_rect(doc, width, height));
    set_bars(doc);
}

void add_buttons(doedit_document* doc)
{
    const int size = gPrefs.doFileToolbarIconSize;
    doc->toolbar->hide();
    static const int order[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 11, 10};
    for (int i : order) {
        QToolButton*& b = doc->buttons[i];
        if (!b) {
            b = new QToolButton(doc->toolbar);
            b->setObjectName(QString::number(1000 + i));
            b->setToolTip(QString::fromLatin1(button_tips[i]));
            b->setAutoRaise(true);
            std::string cmd = button_commands[i];
            doedit_document* d = doc;
            QObject::connect(b, &QToolButton::clicked, b, [d, cmd] {
                const nx_action* a = find_action(cmd);
                QWidget* front = QApplication::activeWindow();
                // A button acts for its own window even when another one has the keys.
                if (front != d->wi.window) d->wi.window->activateWindow();
                if (a && (!a->validate || a->validate(0, nullptr)) && a->perform) a->perform(0);
                else if (!a) send_action(cmd, 0);
            });
        }
        QImage icon = carbon::get_icon(icon_codes[i], size);
        if (!icon.isNull()) b->setIcon(QIcon(QPixmap::fromImage(icon)));
        // Small icons at their places; large ones 8 pixels further right per button.
        int side = size == 64 ? 24 : 32;
        int x = 6 + 32 * i + (size == 64 ? 0 : 8 * i);
        b->setGeometry(x, 2, side, side);
        b->setIconSize(QSize(side - 4, side - 4));
    }
    doc->toolbar->setVisible(doc->toolbar_shown);
}

void measure_font(doedit_document* doc)
{
    const carbon::window_prefs& p = editor_prefs();
    bool found = false;
    QFont f = font_with_name(QString::fromUtf8(p.fontName), p.fontSize, &found);
    f.setStyleHint(QFont::TypeWriter);
    doc->text->setFont(f);
    QFontMetricsF fm(f);
    doc->char_width = std::max(1.0, fm.horizontalAdvance(QLatin1Char('W')));
    doc->line_height = std::max(1, QFontMetrics(f).lineSpacing());
    doc->font_size = p.fontSize;
}

QMenu* windows_submenu() { return carbon::menu_by_id(carbon::mDoFileWindows); }

void add_window_item(doedit_document* doc)
{
    QMenu* m = windows_submenu();
    if (!m) return;
    if (m->actions().size() == 1) m->addSeparator();
    QAction* a = m->addAction(doc->wi.window->windowTitle());
    a->setProperty("nx_action", QStringLiteral("DoFW"));
    a->setProperty("nx_no_mnemonic", true);
    QWidget* win = doc->wi.window;
    QObject::connect(a, &QAction::triggered, a, [win] {
        if (doedit_document* d = GetEditorDocument(win)) {
            MyShowWindow(d->wi.window);
            d->wi.window->raise();
            d->wi.window->activateWindow();
        }
    });
    doc->menu_action = a;
    doc->menu_item = static_cast<int>(m->actions().size());
}

// The window's own events: layout on resize, activation, and the close box.
class window_events : public QObject {
public:
    explicit window_events(doedit_document* d) : QObject(d->wi.window), doc_(d) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != doc_->wi.window) return false;
        switch (e->type()) {
        case QEvent::Resize:
            UpdateWindowSize(doc_);
            break;
        case QEvent::Move:
        case QEvent::Show: {
            // Each change of an editor's bounds is what the next one starts from.
            QRect g = doc_->wi.window->geometry();
            if (!doc_->closing && doc_->wi.window->isVisible())
                editor_prefs().bounds = qdrect{g.top(), g.left(), g.bottom() + 1, g.right() + 1};
            break;
        }
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            AdjustTextLines(doc_);
            break;
        case QEvent::Close:
            e->ignore();
            if (!doc_->closing) CloseDoFileEditor(doc_, true);
            return true;
        default:
            break;
        }
        return false;
    }

private:
    doedit_document* doc_;
};

QLabel*& size_indicator()
{
    static QLabel* l = nullptr;
    return l;
}

void draw_resizewin_bounds(doedit_document* doc)
{
    QLabel*& l = size_indicator();
    if (!l) {
        auto* box = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->setFixedSize(60, 20);
        l = new QLabel(box);
        l->setObjectName("size");
        l->setGeometry(0, 0, 60, 20);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        bool found = false;
        l->setFont(font_with_name(QStringLiteral("Monaco"), 10, &found));
        driver_name_window("dosize", box);
        auto* t = new QTimer(box);
        t->setObjectName("hide");
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, box, [box] { box->hide(); });
    }
    QWidget* box = l->parentWidget();
    QRect g = doc->wi.window->geometry();
    QRect r = text_rect(doc, g.width(), g.height());
    int cols = static_cast<int>(r.width() / doc->char_width);
    int lines = r.height() / doc->line_height + 1;
    l->setText(QString::asprintf("%d x %d", cols, lines));
    box->move(g.left() + (g.width() - 60) / 2, g.top() + (g.height() - 20) / 2);
    box->show();
    if (auto* t = box->findChild<QTimer*>("hide")) t->start(1000);
}

// A resize asked for: whole lines and columns, at least 440 by 200, at most the screen.
void ConstrainResize(doedit_document* doc, int width, int height)
{
    QRect screen = layout_screen();
    width = std::clamp(width, 440, std::max(440, screen.width()));
    height = std::clamp(height, 200, std::max(200, screen.height()));
    QSize f = frame_of(doc);
    int w = doedit_ops::snap_extent(width, f.width(), doc->char_width);
    int h = doedit_ops::snap_extent(height, f.height(), doc->line_height);
    // Rounding down must not go below the least size: then the fewest whole cells above it.
    if (w < 440) w = static_cast<int>(std::ceil(std::ceil((440 - f.width()) / doc->char_width) * doc->char_width)) + f.width();
    if (h < 200) h = (200 - f.height() + doc->line_height - 1) / doc->line_height * doc->line_height + f.height();
    doc->wi.window->resize(w, h);
    draw_resizewin_bounds(doc);
}

// The view's document says whether a step can be undone or redone (its counts of redo steps are
// not to be trusted); the journal keeps the kinds.
// Zoom: the ideal size is the window's own width by the whole available height below the menu
// bar and the toolbar, in whole cells; a window in that state goes back to its user size.
void zoom(doedit_document* doc)
{
    QWidget* w = doc->wi.window;
    QRect a = layout_screen();
    a.setTop(a.top() + 22 + carbon::toolbar_band() + (carbon::toolbar_band() ? gPrefs.windowgap + 1 : 0));
    QSize f = frame_of(doc);
    const QRect g = w->geometry();
    QRect ideal(g.left(), a.top(), doedit_ops::snap_extent(std::min(g.width(), a.width()), f.width(), doc->char_width),
                doedit_ops::snap_extent(a.height(), f.height(), doc->line_height));
    QVariant user = w->property("nx_user_bounds");
    if (g == ideal && user.isValid()) {
        w->setGeometry(user.toRect());
        return;
    }
    w->setProperty("nx_user_bounds", g);
    w->setGeometry(ideal);
}

void sync_journal(doedit_document* doc)
{
    QTextDocument* d = doc->text->document();
    auto fit = [](std::deque<int>& kinds, bool available) {
        if (!available) kinds.clear();
        else if (kinds.empty()) kinds.push_back(uk_generic);
    };
    fit(doc->undo_kinds, d->isUndoAvailable());
    fit(doc->redo_kinds, d->isRedoAvailable());
}

bool front_editor(const doedit_document* doc) { return QApplication::activeWindow() == doc->wi.window; }

}  // namespace

// ---- the text view ----------------------------------------------------------------------------------

doedit_text::doedit_text(doedit_document* doc, QWidget* parent) : QPlainTextEdit(parent), doc_(doc)
{
    setObjectName("text");
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
}

void doedit_text::keyPressEvent(QKeyEvent* e)
{
    if (KeyDoFileEditor(doc_, e)) return;
    int kind = uk_generic;
    if (e->key() == Qt::Key_Backspace) kind = uk_backspace;
    else if (e->key() == Qt::Key_Delete) kind = uk_fwd_delete;
    else if (!e->text().isEmpty() && e->text()[0].isPrint()) kind = uk_typing;
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Tab) kind = uk_typing;
    doc_->pending_kind = kind;
    QPlainTextEdit::keyPressEvent(e);
    doc_->pending_kind = uk_generic;
    AdjustTextLines(doc_);
}

void doedit_text::wheelEvent(QWheelEvent* e)
{
    const QPoint d = e->angleDelta();
    const bool y = d.y() != 0;
    int delta = (y ? d.y() : d.x()) / 120;
    if (delta == 0) {
        e->ignore();
        return;
    }
    const auto m = e->modifiers();
    int page = y ? visible_lines(doc_) : visible_columns(doc_);
    int amount = doedit_ops::wheel_amount(page, delta, m & Qt::ControlModifier, m & Qt::AltModifier, m & Qt::MetaModifier);
    QScrollBar* bar = y ? doc_->vbar : doc_->hbar;
    bar->setValue(std::clamp(bar->value() - amount, 0, bar->maximum()));
    e->accept();
}

void doedit_text::dropEvent(QDropEvent* e)
{
    doc_->pending_kind = uk_drag;
    QPlainTextEdit::dropEvent(e);
    doc_->pending_kind = uk_generic;
    AdjustTextLines(doc_);
}

void doedit_text::insertFromMimeData(const QMimeData* source)
{
    // Line ends of any kind become the editor's.
    if (!source || !source->hasText()) return;
    QString t = source->text();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    textCursor().insertText(t);
}

void doedit_text::contextMenuEvent(QContextMenuEvent* e)
{
    if (QMenu* m = doedit_text_menu(doc_)) m->popup(e->globalPos());
}

void doedit_text::mousePressEvent(QMouseEvent* e)
{
    QPlainTextEdit::mousePressEvent(e);
    AdjustTextLines(doc_);
}

void doedit_text::mouseReleaseEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    AdjustTextLines(doc_);
}

// ---- text, selection and the undo journal ----------------------------------------------------------------

QString doedit_plain(const doedit_document* doc) { return doc->text->toPlainText(); }

int doedit_line_number(const doedit_document* doc, int offset)
{
    const QTextDocument* d = doc->text->document();
    if (d->isEmpty()) return 1;
    return d->findBlock(offset).blockNumber() + 1;
}

bool doedit_empty(const doedit_document* doc) { return doc->text->document()->isEmpty(); }

void doedit_selection(const doedit_document* doc, int* s, int* e)
{
    QTextCursor c = doc->text->textCursor();
    *s = c.selectionStart();
    *e = c.selectionEnd();
}

void doedit_select(doedit_document* doc, int s, int e)
{
    const int n = doc->text->document()->characterCount() - 1;
    QTextCursor c(doc->text->document());
    c.setPosition(std::clamp(s, 0, n));
    c.setPosition(std::clamp(e, 0, n), QTextCursor::KeepAnchor);
    doc->text->setTextCursor(c);
}

void doedit_replace(doedit_document* doc, int s, int e, const QString& text, int kind, bool select)
{
    doc->pending_kind = kind;
    QTextCursor c(doc->text->document());
    c.setPosition(s);
    c.setPosition(e, QTextCursor::KeepAnchor);
    c.insertText(text);
    doc->pending_kind = uk_generic;
    if (select) doedit_select(doc, s, s + static_cast<int>(text.size()));
    else doedit_select(doc, s + static_cast<int>(text.size()), s + static_cast<int>(text.size()));
}

int doedit_step_kind(doedit_document* doc, bool redo)
{
    sync_journal(doc);
    const std::deque<int>& k = redo ? doc->redo_kinds : doc->undo_kinds;
    return k.empty() ? uk_none : k.back();
}

void doedit_undo(doedit_document* doc, bool redo)
{
    sync_journal(doc);
    std::deque<int>& from = redo ? doc->redo_kinds : doc->undo_kinds;
    std::deque<int>& to = redo ? doc->undo_kinds : doc->redo_kinds;
    if (from.empty()) return;
    int kind = from.back();
    from.pop_back();
    // The step moves between the stacks; undoing adds no new step.
    redo ? doc->text->redo() : doc->text->undo();
    to.push_back(kind);
    sync_journal(doc);
    AdjustTextLines(doc);
}

void doedit_clear_undo(doedit_document* doc)
{
    doc->text->document()->clearUndoRedoStacks();
    doc->undo_kinds.clear();
    doc->redo_kinds.clear();
}

bool doedit_changed(const doedit_document* doc) { return doc->modcount != 0; }

void doedit_reset_modcount(doedit_document* doc)
{
    doc->modcount = 0;
    doc->wi.window->setProperty("nx_modified", false);
}

bool doedit_modal() { return is_nexum_modal(); }

// ---- window ------------------------------------------------------------------------------------------------

doedit_document* GetEditorDocument(QWidget* window)
{
    for (doedit_document* d : all_docs)
        if (d->wi.window == window && d->wi.kind == carbon::wk_doeditor) return d;
    return nullptr;
}

std::vector<doedit_document*> doedit_documents()
{
    std::vector<doedit_document*> out;
    for (QWidget* w = MyGetFrontMostWindowOfKind(carbon::wk_doeditor); w; w = MyGetNextWindowOfKind(w, carbon::wk_doeditor))
        if (doedit_document* d = GetEditorDocument(w)) out.push_back(d);
    for (auto it = all_docs.rbegin(); it != all_docs.rend(); ++it)
        if (std::find(out.begin(), out.end(), *it) == out.end()) out.push_back(*it);
    return out;
}

doedit_document* OpenDoFileEditor(const char* path)
{
    if (path && *path) {
        std::vector<doedit_document*> docs = doedit_documents();
        if (doedit_document* d = PathWindowExist(docs.empty() ? nullptr : docs.front(), path)) {
            MyShowWindow(d->wi.window);
            d->wi.window->raise();
            d->wi.window->activateWindow();
            return d;
        }
    }
    doedit_setup();
    auto* doc = new doedit_document;
    char title[64];
    std::snprintf(title, sizeof title, "Untitled%d.do", ++untitled_counter);
    doc->toolbar_shown = gPrefs.teToolbar != 0;
    std::vector<doedit_document*> before = doedit_documents();
    MyNewWindow(&doc->wi, title, carbon::wk_doeditor);
    QWidget* win = doc->wi.window;
    if (before.empty()) {
        // On the screen, whatever place the preferences kept.
        place_new_window(win, false);
    } else {
        // A step down and right of the front one, on the screen and ending above the Command
        // window; where no step fits, a new diagonal from the place of the one furthest back,
        // so that none gets shorter than two thirds of its height nor lies on another.
        const QMargins m = wm_frame_margins(win);
        const QRect vis = layout_visible_screen();
        QWidget* cmd = MyGetFrontMostWindowOfKind(carbon::wk_command);
        const QRect below = cmd && cmd->isVisible() ? window_frame(cmd) : QRect();
        // The kind's size follows the last window, which the cascade may have shortened: the one
        // furthest back gives the least height.
        const QRect first = window_frame(before.back()->wi.window);
        QSize whole = win->size().grownBy(m);
        whole.setHeight(std::max(whole.height(), first.height()));
        const QRect at = cascade_clear_of(window_frame(before.front()->wi.window).topLeft(), whole, vis, 20, below, first.topLeft());
        place_window_frame(win, at, vis);
    }
    all_docs.push_back(doc);

    doc->toolbar = new QWidget(win);
    doc->toolbar->setObjectName("TOOL");
    doc->text = new doedit_text(doc, win);
    doc->vbar = new QScrollBar(Qt::Vertical, win);
    doc->vbar->setObjectName("2000");
    doc->hbar = new QScrollBar(Qt::Horizontal, win);
    doc->hbar->setObjectName("2001");
    doc->line = new QPushButton(win);
    doc->line->setObjectName("200");
    doc->line->setFocusPolicy(Qt::NoFocus);
    doc->line->setFlat(true);
    doc->line->setStyleSheet(QStringLiteral("text-align: left; padding-left: %1px;").arg(pt_to_px(4)));
    bool found = false;
    doc->line->setFont(font_with_name(QStringLiteral("Monaco"), 9, &found));
    measure_font(doc);
    add_buttons(doc);

    QTextDocument* d = doc->text->document();
    d->setDefaultFont(doc->text->font());
    doc->text->setTabStopDistance(std::clamp(gPrefs.teTabsize, 1, 80) * doc->char_width);
    QObject::connect(d, &QTextDocument::undoCommandAdded, win, [doc] {
        doc->undo_kinds.push_back(doc->pending_kind);
        doc->redo_kinds.clear();
    });
    QObject::connect(d, &QTextDocument::contentsChange, win, [doc](int, int removed, int added) {
        if (doc->loading || (removed == 0 && added == 0)) return;
        ++doc->modcount;
        doc->wi.window->setProperty("nx_modified", true);
    });
    QObject::connect(doc->text, &QPlainTextEdit::cursorPositionChanged, win, [doc] { AdjustTextLines(doc); });
    QObject::connect(doc->text, &QPlainTextEdit::selectionChanged, win, [doc] { AdjustTextLines(doc); });
    // The window's bars and the view's own move together.
    QObject::connect(doc->text->verticalScrollBar(), &QScrollBar::valueChanged, win, [doc] { set_bars(doc); });
    QObject::connect(doc->text->verticalScrollBar(), &QScrollBar::rangeChanged, win, [doc] { set_bars(doc); });
    QObject::connect(doc->text->horizontalScrollBar(), &QScrollBar::valueChanged, win, [doc] { set_bars(doc); });
    QObject::connect(doc->text->horizontalScrollBar(), &QScrollBar::rangeChanged, win, [doc] { set_bars(doc); });
    QObject::connect(doc->vbar, &QScrollBar::valueChanged, win, [doc](int v) { doc->text->verticalScrollBar()->setValue(v); });
    QObject::connect(doc->hbar, &QScrollBar::valueChanged, win, [doc](int v) {
        doc->text->horizontalScrollBar()->setValue(static_cast<int>(v * doc->char_width));
    });

    // The driver: the text's lines and selection; sizes asked for are whole lines and columns.
    text_view_hooks hooks;
    hooks.dump = [doc](std::vector<std::string>& lines) {
        const QString t = doedit_plain(doc);
        int s = 0, e = 0;
        doedit_selection(doc, &s, &e);
        char sel[160];
        std::snprintf(sel, sizeof sel, ": selection=%d-%d changed=%ld do=%s run=%s", s, e, doc->modcount,
                      dq(doc->buttons[12]->toolTip()).c_str(), dq(doc->buttons[11]->toolTip()).c_str());
        lines.push_back(sel);
        // What sizes are made of: one column and one line.
        char cell[80];
        std::snprintf(cell, sizeof cell, ": cell=%.4f,%d", doc->char_width, doc->line_height);
        lines.push_back(cell);
        const QStringList ls = t.split(QLatin1Char('\n'));
        for (int i = 0; i < ls.size(); ++i)
            if (i + 1 < ls.size() || !ls[i].isEmpty()) lines.push_back("[" + std::to_string(i + 1) + "]: " + ls[i].toStdString());
    };
    hooks.cell = [doc](int line, int col) {
        QTextBlock b = doc->text->document()->findBlockByNumber(line);
        QTextCursor c(doc->text->document());
        if (b.isValid()) c.setPosition(b.position() + std::min(col, b.length() - 1));
        return doc->text->cursorRect(c).center();
    };
    hooks.held_lines = [doc] {
        std::vector<std::string> out;
        for (const QString& l : doedit_plain(doc).split(QLatin1Char('\n'))) out.push_back(l.toStdString());
        return out;
    };
    hooks.select = [doc](int l1, int k1, int l2, int k2) {
        QTextDocument* td = doc->text->document();
        int s = td->findBlockByNumber(l1).position() + k1, e = td->findBlockByNumber(l2).position() + k2;
        doedit_select(doc, s, e);
    };
    driver_set_text_view(doc->text, hooks);
    driver_set_window_frame(
        win,
        [win] {
            QRect g = win->geometry();
            return std::vector<int>{g.x(), g.y(), g.width(), g.height()};
        },
        [doc](int width, int height) { ConstrainResize(doc, width, height); });
    driver_set_context_menu(doc->text, [doc](QPoint) { return doedit_text_menu(doc); });
    driver_set_context_menu(doc->toolbar, [doc](QPoint) { return doedit_toolbar_menu(doc); });
    win->setMinimumSize(440, 200);
    win->installEventFilter(new window_events(doc));
    register_doedit_commands(doc);
    register_action(win, "zoom", {[doc](int) { zoom(doc); }, nullptr});

    MoveTextControls(doc);
    doedit_select(doc, 0, 0);
    if (path && *path) OpenTextFile(doc, path, false);
    else OpenTextFile(doc, nullptr, false);
    MyShowWindow(win);
    win->raise();
    win->activateWindow();
    add_window_item(doc);
    // Setting up the view leaves nothing to undo.
    doedit_clear_undo(doc);
    doc->text->setFocus();
    AdjustTextLines(doc);
    return doc;
}

doedit_document* OpenKeptText(const std::string& path, const std::string& title, const QString& text,
                              const std::string& kept, bool changed)
{
    std::vector<doedit_document*> docs = doedit_documents();
    const bool shown = !path.empty() && PathWindowExist(docs.empty() ? nullptr : docs.front(), path);
    doedit_document* doc = OpenDoFileEditor(path.empty() || shown ? nullptr : path.c_str());
    if (!doc) return nullptr;
    // An untitled text comes back under the name it was kept (and announced) by, while no open
    // document has it; the counter passes its number, so no later document takes it again.
    const QString name = QString::fromLocal8Bit(title.c_str());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Untitled([1-9][0-9]{0,8})\\.do$")).match(name);
    if (path.empty() && m.hasMatch() &&
        std::none_of(docs.begin(), docs.end(), [&](doedit_document* d) { return d->wi.window->windowTitle() == name; })) {
        doc->wi.window->setWindowTitle(name);
        if (doc->menu_action) doc->menu_action->setText(name);
        untitled_counter = std::max(untitled_counter, m.captured(1).toInt());
    }
    doc->loading = true;
    doc->text->setPlainText(text);
    doc->loading = false;
    doedit_clear_undo(doc);
    doedit_select(doc, 0, 0);
    doc->modcount = 1;
    doc->kept = kept;
    doc->kept_file_changed = changed && !doedit_path(doc).empty();
    AdjustTextLines(doc);
    return doc;
}

void doedit_kept_settled(doedit_document* doc)
{
    if (doc->kept.empty()) return;
    kept_text_settled(doc->kept);
    doc->kept.clear();
}

void UpdateWindowSize(doedit_document* doc)
{
    if (!doc->text) return;
    MoveTextControls(doc);
}

void reset_toolbar(doedit_document* doc)
{
    add_buttons(doc);
    UpdateWindowSize(doc);
    doc->wi.window->update();
}

void ResetFont(doedit_document* doc)
{
    const bool unchanged = !doedit_changed(doc);
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    doc->loading = true;
    measure_font(doc);
    doc->text->document()->setDefaultFont(doc->text->font());
    doc->loading = false;
    doedit_select(doc, s, e);
    doedit_clear_undo(doc);
    set_bars(doc);
    // A font change never marks a document changed.
    if (unchanged) doedit_reset_modcount(doc);
    AdjustTextLines(doc);
}

void AdjustTextLines(doedit_document* doc)
{
    if (!doc || !doc->text || doc->closing) return;
    int s = 0, e = 0;
    doedit_selection(doc, &s, &e);
    // The document's blocks are its lines: finding one is logarithmic, so a key costs no scan.
    doc->line->setText(QString::asprintf("Line: %5ld", static_cast<long>(doedit_line_number(doc, s))));
    doc->wi.window->setProperty("nx_modified", doc->modcount != 0);
    const bool empty = doc->text->document()->isEmpty(), modal = doedit_modal();
    for (int id : {2, 3, 4, 10}) doc->buttons[id]->setEnabled(!empty);
    for (int id : {11, 12})
        if (empty || !modal) doc->buttons[id]->setEnabled(!empty);
    doc->buttons[5]->setEnabled(s != e);
    doc->buttons[6]->setEnabled(s != e);
    doc->buttons[7]->setEnabled(doc->text->canPaste());
    doc->buttons[8]->setEnabled(doedit_step_kind(doc, false) != uk_none);
    doc->buttons[9]->setEnabled(doedit_step_kind(doc, true) != uk_none);
    doc->buttons[12]->setToolTip(s == e ? QStringLiteral("Do") : QStringLiteral("Do Selected Lines"));
    doc->buttons[11]->setToolTip(s == e ? QStringLiteral("Run") : QStringLiteral("Run Selected Lines"));
    set_bars(doc);
}

void ResetDoFileWindow()
{
    qdrect r = editor_prefs().bounds;
    bool first = true;
    const QRect screen = layout_screen();
    for (doedit_document* doc : doedit_documents()) {
        QWidget* w = doc->wi.window;
        w->hide();
        if (!first) r = qdrect{r.top + 20, r.left + 20, r.bottom + 20, r.right + 20};
        first = false;
        if ((r.left + r.right) / 2 > screen.right() || (r.top + r.bottom) / 2 > screen.bottom()) {
            int height = r.height(), width = r.width();
            r.left = 10;
            r.top = 22 + carbon::toolbar_band() + 25;
            r.right = r.left + width;
            r.bottom = r.top + height;
        }
        w->setGeometry(r.left, r.top, r.width(), r.height());
        ResetFont(doc);
        UpdateWindowSize(doc);
        MyShowWindow(w);
    }
}

// ---- keys -----------------------------------------------------------------------------------------------------

bool KeyDoFileEditor(doedit_document* doc, QKeyEvent* e)
{
    if (!front_editor(doc) && !doc->text->hasFocus()) return false;
    const auto mods = e->modifiers();
    const bool control = mods & Qt::MetaModifier;   // the Control key; Qt's Control is Command
    const int key = e->key();
    if (key == Qt::Key_Help) return true;
    if (key == Qt::Key_Escape) return true;
    if (mods & Qt::ControlModifier) {
        // Command keys are the menus'; the edit commands go through the journal.
        static const struct {
            QKeySequence::StandardKey key;
            const char* command;
        } edits[] = {{QKeySequence::Undo, "undo"}, {QKeySequence::Redo, "redo"}, {QKeySequence::Cut, "cut "},
                     {QKeySequence::Copy, "copy"}, {QKeySequence::Paste, "past"}, {QKeySequence::SelectAll, "sall"}};
        for (const auto& k : edits)
            if (e->matches(k.key)) {
                send_action(k.command, 0);
                return true;
            }
        return false;
    }
    AdjustTextLines(doc);
    QTextDocument* d = doc->text->document();
    int s = 0, end = 0;
    doedit_selection(doc, &s, &end);
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = key == Qt::Key_Home;
        if (control) {
            int p = home ? 0 : d->characterCount() - 1;
            doedit_select(doc, p, p);
            doc->text->ensureCursorVisible();
            break;
        }
        // A block is a line without its line end; the last one has none.
        const QTextBlock b = d->findBlock(s);
        const bool last = !b.next().isValid();
        if (b.length() - (last ? 1 : 0) == 0) return false;
        int p = home ? b.position() : b.position() + b.length() - 1;
        doedit_select(doc, p, p);
        doc->text->ensureCursorVisible();
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!gPrefs.teAutoIndent) return false;
        if (s != end) {
            doedit_replace(doc, s, end, QString(), uk_clear, false);
        }
        const QTextBlock b = d->findBlock(s);
        if (s == 0 || s == b.position()) return false;
        QString blanks = doedit_ops::leading_blanks(b.text());
        if (blanks.isEmpty()) return false;
        doedit_replace(doc, s, s, QStringLiteral("\n"), uk_typing, false);
        doedit_replace(doc, s + 1, s + 1, blanks, uk_typing, false);
        doc->text->ensureCursorVisible();
        break;
    }
    case Qt::Key_PageUp:
        ScrollPage(doc, doc->vbar, visible_lines(doc));
        break;
    case Qt::Key_PageDown:
        ScrollPage(doc, doc->vbar, -visible_lines(doc));
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!control) return false;
        ScrollPage(doc, doc->vbar, key == Qt::Key_Up ? 1 : -1);
        break;
    default:
        return false;
    }
    AdjustTextLines(doc);
    return true;
}

// ---- closing ------------------------------------------------------------------------------------------------------

// Forgets a document whose window is going: its Do-file Windows item and its place in the list.
void doedit_forget(doedit_document* doc)
{
    QMenu* m = windows_submenu();
    const int removed = doc->menu_item;
    if (m && doc->menu_action) {
        m->removeAction(doc->menu_action);
        delete doc->menu_action;
        doc->menu_action = nullptr;
    }
    all_docs.erase(std::remove(all_docs.begin(), all_docs.end(), doc), all_docs.end());
    if (m) {
        if (all_docs.empty()) {
            // The separator goes with the last editor.
            QList<QAction*> items = m->actions();
            if (items.size() >= 2 && items[1]->isSeparator()) {
                m->removeAction(items[1]);
                delete items[1];
            }
        } else {
            for (doedit_document* d : all_docs)
                if (d->menu_item > removed) --d->menu_item;
        }
    }
}

std::vector<unsaved_text> unsaved_editor_texts()
{
    std::vector<unsaved_text> out;
    for (doedit_document* d : doedit_documents()) {
        const std::string path = doedit_path(d);
        if (doedit_changed(d) && (!doedit_empty(d) || !path.empty()))
            out.push_back({d->wi.window->windowTitle().toStdString(), path, doedit_plain(d).toUtf8().toStdString()});
    }
    return out;
}

int CloseAllDoFileEditors()
{
    while (!all_docs.empty()) {
        std::vector<doedit_document*> docs = doedit_documents();
        if (CloseDoFileEditor(docs.front()) == 2) return 1;
    }
    return 0;
}

bool reopen_kept_text(const kept_text& kept, const std::string& text)
{
    doedit_document* doc = OpenKeptText(kept.path, kept.title,
                                        QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.size())),
                                        kept.file, kept.changed);
    return doc && !doedit_path(doc).empty();
}
