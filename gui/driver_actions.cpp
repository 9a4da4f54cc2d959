// gui/driver_actions.cpp: the driver's actions on windows and controls, the state dump and the
// window pictures.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <QWindow>

#include "engine/files/files.h"
#include "gui/actions.h"
#include "gui/app.h"
#include "gui/menus.h"
#include "gui/driver.h"
#include "gui/driver_internal.h"

namespace {

// ---- words of an action line ------------------------------------------------------------------

struct words {
    std::string rest;
    size_t at = 0;
    explicit words(std::string s) : rest(std::move(s)) {}
    void skip()
    {
        while (at < rest.size() && rest[at] == ' ') ++at;
    }
    // The next word; a word in double quotes is read with the transcript's escapes.
    std::string next()
    {
        skip();
        if (at >= rest.size()) return "";
        if (rest[at] == '"') {
            size_t used = 0;
            std::string w = undq(rest.substr(at), &used);
            at += used;
            return w;
        }
        size_t start = at;
        while (at < rest.size() && rest[at] != ' ') ++at;
        return rest.substr(start, at - start);
    }
    bool quoted_next()
    {
        skip();
        return at < rest.size() && rest[at] == '"';
    }
    // The rest of the line as it stands (after one blank).
    std::string tail()
    {
        if (at < rest.size() && rest[at] == ' ') ++at;
        std::string t = at < rest.size() ? rest.substr(at) : "";
        at = rest.size();
        return t;
    }
};

void complain(const std::string& text) { driver_emit("error " + text); }

QString strip_mnemonic(QString t)
{
    t.remove(QChar('&'));
    return t;
}

// C: an object name, or a button title when it was written in double quotes.
QWidget* find_control(QWidget* window, const std::string& name, bool by_title)
{
    if (!window) return nullptr;
    QString n = QString::fromStdString(name);
    if (!by_title && window->objectName() == n) return window;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (by_title) {
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && strip_mnemonic(b->text()) == n) return b;
        } else if (w->objectName() == n) {
            return w;
        }
    }
    return nullptr;
}

// Whether the window stands above the modal one, as its transient (a floating panel of it), so that
// the modal run lets it take keys.
bool above_modal(const QWidget* w, const QWidget* modal)
{
    if (!w || !modal || w == modal || !modal->windowHandle()) return false;
    for (const QWindow* x = w->windowHandle(); x; x = x->transientParent() ? x->transientParent() : x->parent())
        if (x == modal->windowHandle()) return true;
    return false;
}

// Keys go to the key window's focus widget; before the window system has made a window key
// (just after start-up) that is the Command window's. While a modal window is up they go to it,
// unless its own panel is key.
QWidget* focus_target()
{
    if (QWidget* m = driver_internal::answerable_window()) {
        if (QWidget* key = QApplication::activeWindow(); above_modal(key, m)) m = key;
        return m->focusWidget() ? m->focusWidget() : m;
    }
    if (QWidget* f = QApplication::focusWidget()) return f;
    QWidget* key = QApplication::activeWindow();
    if (!key) key = driver_window("command");
    if (!key) return nullptr;
    return key->focusWidget() ? key->focusWidget() : key;
}

// ---- keys -------------------------------------------------------------------------------------

struct key_spec {
    int key = 0;
    Qt::KeyboardModifiers mods;
    QString text;
};

bool parse_key(std::string spec, key_spec* out)
{
    Qt::KeyboardModifiers mods;
    for (;;) {
        if (spec.rfind("Shift+", 0) == 0) { mods |= Qt::ShiftModifier; spec.erase(0, 6); }
        else if (spec.rfind("Ctrl+", 0) == 0) { mods |= Qt::ControlModifier; spec.erase(0, 5); }
        else if (spec.rfind("Alt+", 0) == 0) { mods |= Qt::AltModifier; spec.erase(0, 4); }
        else if (spec.rfind("Meta+", 0) == 0) { mods |= Qt::MetaModifier; spec.erase(0, 5); }
        else break;
    }
    static const struct { const char* name; int key; const char* text; } named[] = {
        {"Return", Qt::Key_Return, "\r"}, {"Enter", Qt::Key_Enter, "\r"}, {"Tab", Qt::Key_Tab, "\t"},
        {"Backtab", Qt::Key_Backtab, ""}, {"Escape", Qt::Key_Escape, "\x1b"}, {"Space", Qt::Key_Space, " "},
        {"Up", Qt::Key_Up, ""}, {"Down", Qt::Key_Down, ""}, {"Left", Qt::Key_Left, ""},
        {"Right", Qt::Key_Right, ""}, {"Home", Qt::Key_Home, ""}, {"End", Qt::Key_End, ""},
        {"PageUp", Qt::Key_PageUp, ""}, {"PageDown", Qt::Key_PageDown, ""}, {"Delete", Qt::Key_Backspace, "\b"},
        {"ForwardDelete", Qt::Key_Delete, ""}, {"Help", Qt::Key_Help, ""},
    };
    out->mods = mods;
    for (const auto& n : named) {
        if (spec == n.name) {
            out->key = n.key;
            out->text = QString::fromLatin1(n.text);
            return true;
        }
    }
    if (spec.size() >= 2 && spec[0] == 'F') {
        int f = std::atoi(spec.c_str() + 1);
        if (f >= 1 && f <= 10) {
            out->key = Qt::Key_F1 + f - 1;
            return true;
        }
    }
    QString s = QString::fromUtf8(spec.c_str());
    if (s.size() != 1) return false;
    QChar c = s[0];
    out->key = c.toUpper().unicode();
    if (mods & Qt::ControlModifier) {
        if (c.isLetter()) out->text = QString(QChar(c.toUpper().unicode() - 'A' + 1));
    } else {
        out->text = (mods & Qt::ShiftModifier) ? QString(c.toUpper()) : QString(c);
    }
    return true;
}

void press_key(const key_spec& k)
{
    QWidget* target = focus_target();
    if (!target) return;
    QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.text);
    QApplication::sendEvent(target, &press);
    if (QWidget* again = focus_target()) {
        QKeyEvent release(QEvent::KeyRelease, k.key, k.mods, k.text);
        QApplication::sendEvent(again, &release);
    }
}

// ---- mouse ------------------------------------------------------------------------------------

// The widget that takes a mouse event at p of c: a scroll area's viewport, a child under it.
QWidget* mouse_target(QWidget* c, QPoint* p)
{
    QWidget* t = c->childAt(*p);
    if (!t) return c;
    *p = t->mapFrom(c, *p);
    return t;
}

// Buttons pressed by earlier actions and not yet released: a move carries them (a drag).
Qt::MouseButtons held_buttons;

void make_key(QWidget* win);

void send_mouse(QWidget* c, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    QWidget* t = mouse_target(c, &p);
    // A right press brings its window to the front first, as the window system does: the
    // contextual menu that follows validates its items for that window.
    QWidget* win = t->window();
    if (button == Qt::RightButton && type == QEvent::MouseButtonPress && win->windowType() == Qt::Window &&
        QApplication::activeWindow() != win)
        make_key(win);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held_buttons |= button;
    if (type == QEvent::MouseButtonRelease) held_buttons &= ~Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(p), QPointF(t->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held_buttons, mods);
    QApplication::sendEvent(t, &e);
    // The window system follows a right press with the contextual-menu event.
    if (button == Qt::RightButton && type == QEvent::MouseButtonPress && t->rect().contains(p)) {
        QContextMenuEvent m(QContextMenuEvent::Mouse, p, t->mapToGlobal(p), mods);
        QApplication::sendEvent(t, &m);
    }
}

void parse_mouse_mods(words& w, Qt::MouseButton* button, Qt::KeyboardModifiers* mods)
{
    for (std::string m = w.next(); !m.empty(); m = w.next()) {
        if (m == "shift") *mods |= Qt::ShiftModifier;
        else if (m == "ctrl") *mods |= Qt::ControlModifier;
        else if (m == "alt") *mods |= Qt::AltModifier;
        else if (m == "middle") *button = Qt::MiddleButton;
        else if (m == "right") *button = Qt::RightButton;
    }
}

// ---- the state dump -----------------------------------------------------------------------------

// A control made of several widgets names the one that takes text (nx_field) and the one a click
// presses (nx_press).
QWidget* part_of(QWidget* c, const char* which)
{
    QWidget* p = c ? qobject_cast<QWidget*>(c->property(which).value<QObject*>()) : nullptr;
    return p ? p : c;
}

std::string control_text(QWidget* w)
{
    w = part_of(w, "nx_field");
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return strip_mnemonic(b->text()).toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText().toStdString();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return strip_mnemonic(g->title()).toStdString();
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) return std::to_string(s->value()) + "/" + std::to_string(s->maximum());
    if (auto* t = qobject_cast<QTabWidget*>(w)) {
        // A tab view: its tabs' titles.
        QStringList titles;
        for (int i = 0; i < t->count(); ++i) titles << strip_mnemonic(t->tabText(i));
        return titles.join('|').toStdString();
    }
    return "";
}

// A view that shows a tree (rows with children, branches drawn) rather than a list.
bool is_tree(const QAbstractItemView* v)
{
    auto* t = qobject_cast<const QTreeView*>(v);
    return t && t->rootIsDecorated();
}

// The rows of a tree in the order it shows them when every branch is open, root first.
std::vector<QModelIndex> tree_rows(const QAbstractItemView* v)
{
    std::vector<QModelIndex> out;
    const QAbstractItemModel* m = v->model();
    auto walk = [&](auto&& self, const QModelIndex& parent) -> void {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            const QModelIndex i = m->index(r, 0, parent);
            out.push_back(i);
            self(self, i);
        }
    };
    walk(walk, QModelIndex());
    return out;
}

// Row N of a list view, or the N-th row of a tree in the dump's order (an invalid index when
// there is none).
QModelIndex row_index(const QAbstractItemView* v, int n)
{
    if (!is_tree(v)) return v->model()->index(n - 1, 0);
    std::vector<QModelIndex> rows = tree_rows(v);
    return n >= 1 && n <= static_cast<int>(rows.size()) ? rows[static_cast<size_t>(n - 1)] : QModelIndex();
}

// The delegate's preparation of a row is protected: reached through a pointer to the member, it
// still runs the view's own delegate (and whatever colours it chooses).
struct delegate_opener : QStyledItemDelegate {
    static void init(const QStyledItemDelegate* d, QStyleOptionViewItem* o, const QModelIndex& i)
    {
        (d->*&delegate_opener::initStyleOption)(o, i);
    }
};

// The colour a row's text is drawn in: the selection's text colour on a selected row, else the
// row's own, as the view's delegate sets them.
QColor row_text_colour(const QAbstractItemView* v, const QModelIndex& i, bool selected)
{
    QStyleOptionViewItem o;
    o.initFrom(v);
    o.state |= QStyle::State_Enabled;
    if (selected) o.state |= QStyle::State_Selected;
    if (auto* d = qobject_cast<const QStyledItemDelegate*>(v->itemDelegateForIndex(i))) delegate_opener::init(d, &o, i);
    else if (QVariant fg = i.data(Qt::ForegroundRole); fg.canConvert<QBrush>()) o.palette.setBrush(QPalette::Text, fg.value<QBrush>());
    const QPalette::ColorGroup g = o.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    return o.palette.color(g, selected ? QPalette::HighlightedText : QPalette::Text);
}

// Each row of a tree, folded branches too: "NAME[N]: depth=D[,open|,closed][,selected][,icon],color=#RRGGBB TEXT".
void dump_tree(const std::string& name, const QAbstractItemView* v)
{
    auto* t = qobject_cast<const QTreeView*>(v);
    const QAbstractItemModel* m = v->model();
    std::vector<QModelIndex> rows = tree_rows(v);
    for (size_t n = 0; n < rows.size(); ++n) {
        const QModelIndex& i = rows[n];
        int depth = 1;
        for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) ++depth;
        std::string flags = "depth=" + std::to_string(depth);
        if (m->hasChildren(i)) flags += t->isExpanded(i) ? ",open" : ",closed";
        const bool selected = v->selectionModel() && v->selectionModel()->isSelected(i);
        if (selected) flags += ",selected";
        const QVariant d = i.data(Qt::DecorationRole);
        const bool icon = (d.canConvert<QIcon>() && !d.value<QIcon>().isNull()) ||
                          (d.canConvert<QPixmap>() && !d.value<QPixmap>().isNull());
        if (icon) flags += ",icon";
        flags += ",color=" + row_text_colour(v, i, selected).name().toStdString();
        std::string row;
        for (int c = 0; c < m->columnCount(i.parent()); ++c)
            row += (c ? " | " : "") + m->index(i.row(), c, i.parent()).data().toString().toStdString();
        while (!row.empty() && row.back() == ' ') row.pop_back();
        driver_emit(name + "[" + std::to_string(n + 1) + "]: " + flags + " " + row);
    }
}

void dump_window(QWidget* win)
{
    if (!win) {
        complain("no such window");
        return;
    }
    std::vector<int> f;
    auto fr = driver_internal::frames().find(win);
    if (fr != driver_internal::frames().end() && fr->second.frame) f = fr->second.frame();
    if (f.size() != 4) {
        QRect g = win->geometry();
        f = {g.x(), g.y(), g.width(), g.height()};
    }
    char frame[96];
    std::snprintf(frame, sizeof frame, "%d,%d,%d,%d", f[0], f[1], f[2], f[3]);
    driver_emit("window " + dq(driver_title(win)) + " visible=" + (win->isVisible() ? "1" : "0") +
                " key=" + (QApplication::activeWindow() == win ? "1" : "0") + " frame=" + frame +
                (win->isMinimized() ? " minimized=1" : ""));
    if (auto rec = driver_internal::window_records().find(win); rec != driver_internal::window_records().end())
        driver_emit(rec->second());
    for (QWidget* w : win->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
        std::string name = w->objectName().toStdString();
        std::string flags;
        auto add = [&](const char* f) { flags += flags.empty() ? f : std::string(",") + f; };
        if (!w->isVisibleTo(win)) add("hidden");
        if (!w->isEnabled()) add("disabled");
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isChecked()) add("checked");
        if (auto* g = qobject_cast<QGroupBox*>(w); g && g->isCheckable() && g->isChecked()) add("checked");
        // The window's first responder, whether the window is key or not (a control that hands
        // its focus to a part has it when the part has).
        if (QWidget* f = win->focusWidget()) {
            const QWidget* p = w;
            while (p->focusProxy()) p = p->focusProxy();
            if (p == f) add("focus");
        }
        // A text colour a control was given to say something (a red find field).
        if (QString c = w->property("nx_textcolor").toString(); !c.isEmpty()) add(("color=" + c).toStdString().c_str());
        QPoint tl = w->mapTo(win, QPoint(0, 0));
        // A control whose frame lies outside its bounds is its bounds grown by this much.
        int o = w->property("nx_outset").toInt();
        char bounds[96];
        std::snprintf(bounds, sizeof bounds, "%d,%d,%d,%d", tl.x() + o, tl.y() + o, tl.x() + w->width() - o,
                      tl.y() + w->height() - o);
        driver_emit(name + ": " + flags + (flags.empty() ? "" : " ") + dq(control_text(w)) + " bounds=" + bounds);
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model() && is_tree(v)) {
            dump_tree(name, v);
        } else if (v && v->model()) {
            auto* m = v->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                std::string row, rflags;
                if (v->selectionModel() && v->selectionModel()->isRowSelected(r, QModelIndex())) {
                    rflags = "selected";
                } else if (QVariant fg = m->data(m->index(r, 0), Qt::ForegroundRole); fg.isValid()) {
                    // A selected row is drawn in the selection's colours; others in their own.
                    QColor col = fg.canConvert<QBrush>() ? fg.value<QBrush>().color() : fg.value<QColor>();
                    rflags = "color=" + col.name().toStdString();
                }
                for (int c = 0; c < m->columnCount(); ++c)
                    row += (c ? " | " : "") + m->data(m->index(r, c)).toString().toStdString();
                // An empty last cell leaves no blank at the end of the line.
                while (!row.empty() && row.back() == ' ') row.pop_back();
                driver_emit(name + "[" + std::to_string(r + 1) + "]: " + rflags + (rflags.empty() ? "" : " ") + row);
            }
        }
        auto tv = driver_internal::text_views().find(w);
        if (tv != driver_internal::text_views().end() && tv->second.dump) {
            std::vector<std::string> lines;
            tv->second.dump(lines);
            for (const std::string& l : lines) driver_emit(name + l);
        }
    }
}

bool write_shot(QWidget* win, const std::string& file)
{
    QImage img = win->grab().toImage().convertToFormat(QImage::Format_RGB888);
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".ppm") == 0) {
        FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) return false;
        std::fprintf(f, "P6\n%d %d\n255\n", img.width(), img.height());
        for (int y = 0; y < img.height(); ++y) std::fwrite(img.constScanLine(y), 3, static_cast<size_t>(img.width()), f);
        return std::fclose(f) == 0;
    }
    return img.save(QString::fromStdString(file), "PNG");
}

// Editing of a text ends as Tab would end it: the control hears that it lost the focus (its owner
// takes the text then), while the keys still go where they went.
void end_editing(QWidget* w)
{
    if (!w) return;
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// The menu a pop-up or pull-down button shows (null: none).
QMenu* button_menu(QAbstractButton* b)
{
    // A button that pops its menu up itself names it.
    if (auto* m = qobject_cast<QMenu*>(b->property("nx_menu").value<QObject*>())) return m;
    if (auto* p = qobject_cast<QPushButton*>(b)) return p->menu();
    if (auto* t = qobject_cast<QToolButton*>(b)) return t->menu();
    return nullptr;
}

// The item of the menu bar that sends the action (with the tag, when one of them has it), or null.
QAction* menu_item_for(const std::string& name, int tag)
{
    QMenuBar* bar = main_menu_bar();
    if (!bar) return nullptr;
    const QString want = QString::fromStdString(name);
    QAction* first = nullptr;
    std::function<QAction*(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* a : actions) {
            if (a->menu()) {
                if (QAction* f = walk(a->menu()->actions())) return f;
            } else if (a->property("nx_action").toString() == want) {
                if (a->data().toInt() == tag) return a;
                if (!first) first = a;
            }
        }
        return nullptr;
    };
    QAction* exact = walk(bar->actions());
    return exact ? exact : first;
}

// One event pass that sleeps until something comes or the deadline (monotonic milliseconds).
void pass_until(int64_t deadline)
{
    if (NXApp) {
        NXApp->singlePassEventUntilDate(deadline);
        return;
    }
    const int64_t left = deadline - monotonic_ms();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, static_cast<int>(std::max<int64_t>(left, 0)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window to the front and key, as a click into it makes it. The window system does that in an
// event of its own: let it arrive.
void make_key(QWidget* win)
{
    win->raise();
    win->activateWindow();
    driver_internal::event_wait waiting;
    const int64_t end = monotonic_ms() + 100;
    while (QApplication::activeWindow() != win && monotonic_ms() < end) pass_until(std::min(end, monotonic_ms() + 5));
}

text_view_hooks* hooks_of(QWidget* c)
{
    auto it = driver_internal::text_views().find(c);
    return it == driver_internal::text_views().end() ? nullptr : &it->second;
}

}  // namespace

void driver_run_action(const std::string& action)
{
    words w(action);
    std::string verb = w.next();
    if (verb == "key") {
        for (std::string k = w.next(); !k.empty(); k = w.next()) {
            key_spec spec;
            if (!parse_key(k, &spec)) {
                complain("unknown key " + k);
                return;
            }
            press_key(spec);
        }
        return;
    }
    if (verb == "type") {
        QString text = QString::fromUtf8(w.tail().c_str());
        for (QChar c : text) {
            key_spec spec;
            spec.key = c == ' ' ? static_cast<int>(Qt::Key_Space) : c.toUpper().unicode();
            spec.text = QString(c);
            press_key(spec);
        }
        return;
    }
    if (verb == "wait") {
        int64_t end = monotonic_ms() + std::atoi(w.next().c_str());
        driver_internal::event_wait waiting;
        while (monotonic_ms() < end) pass_until(end);
        return;
    }
    if (verb == "action" || verb == "validate") {
        std::string name = w.next();
        int tag = std::atoi(w.next().c_str());
        const nx_action* a = find_action(name);
        // The title starts as the menu item's, which a validator may change (as before a menu
        // shows).
        QAction* item = menu_item_for(name, tag);
        QString title = item ? item->text() : QString();
        bool enabled = a && (!a->validate || a->validate(tag, &title));
        if (verb == "validate") {
            driver_emit("validate " + name + " enabled=" + (enabled ? "1 " : "0 ") + dq(strip_mnemonic(title)));
            return;
        }
        if (!enabled) driver_emit("disabled " + name);
        else if (a->perform) a->perform(tag);
        return;
    }
    if (verb == "menu") {
        QAction* a = menu_item_at(w.tail());
        if (!a || a->menu()) complain("no menu item " + action);
        else if (a->isEnabled()) a->trigger();
        else driver_emit("disabled " + a->property("nx_action").toString().toStdString());
        return;
    }
    if (verb == "dump" && w.rest.compare(w.at, 6, " marks") == 0) {
        // Each menu of the bar as it shows, its titles with their mnemonic marks: the bar's own
        // line first ("@@ marks : ..."), then each menu by its path, depth first. Lists of names
        // (recent files, open windows) are left out.
        QMenuBar* bar = main_menu_bar();
        if (!bar) return;
        std::function<void(const std::string&, const QList<QAction*>&)> walk = [&](const std::string& path,
                                                                                 const QList<QAction*>& items) {
            std::string line;
            for (QAction* a : items) {
                if (a->isSeparator() || !a->isVisible() || a->property("nx_no_mnemonic").toBool()) continue;
                line += (line.empty() ? "" : "|") + a->text().toStdString();
            }
            driver_emit("marks " + path + ": " + line);
            for (QAction* a : items) {
                if (!a->menu() || a->isSeparator()) continue;
                QMenu* m = a->menu();
                Q_EMIT m->aboutToShow();
                mark_menu(m);
                walk((path.empty() ? "" : path + ">") + strip_mnemonic(a->text()).toStdString(), m->actions());
            }
        };
        walk("", bar->actions());
        return;
    }
    if (verb == "dump" && w.rest.compare(w.at, 5, " menu") == 0) {
        w.next();
        // Without a path: the menu bar's menus.
        const std::string path = w.tail();
        QMenu* m = path.empty() ? nullptr : menu_at(path);
        if (!m && !(path.empty() && main_menu_bar())) {
            complain("no menu");
            return;
        }
        // As before it shows: a menu rebuilt on opening (Print) is dumped as it would show.
        if (m) Q_EMIT m->aboutToShow();
        for (QAction* a : m ? m->actions() : main_menu_bar()->actions()) {
            std::string flags;
            auto add = [&](const char* f) { flags += flags.empty() ? f : std::string(",") + f; };
            if (a->isSeparator()) add("separator");
            // A menu of the bar may be turned off as a whole.
            if (!a->isEnabled() || (!m && a->menu() && !a->menu()->isEnabled())) add("disabled");
            if (a->isChecked()) add("checked");
            if (a->menu()) add("submenu");
            // A menu that shows its items' tips (why an item is greyed) tells them.
            std::string tip;
            if (m && m->toolTipsVisible() && !a->isSeparator()) {
                // An item without a tip of its own answers its title, without its dots.
                QString plain = strip_mnemonic(a->text());
                if (plain.endsWith(QStringLiteral("..."))) plain.chop(3);
                if (!a->toolTip().isEmpty() && a->toolTip() != plain) tip = " tip=" + dq(a->toolTip());
            }
            driver_emit("item " + dq(strip_mnemonic(a->text())) + (flags.empty() ? "" : " " + flags) + tip);
        }
        return;
    }
    if (verb == "choose" || verb == "color") {
        QWidget* m = QApplication::activeModalWidget();
        if (verb == "color") {
            auto* d = qobject_cast<QColorDialog*>(m);
            if (!d) {
                complain("no colour panel");
                return;
            }
            int r = std::atoi(w.next().c_str()), g = std::atoi(w.next().c_str()), b = std::atoi(w.next().c_str());
            d->setCurrentColor(QColor(r, g, b));
            d->accept();
            return;
        }
        auto* d = qobject_cast<QFileDialog*>(m);
        if (!d) {
            complain("no file panel");
            return;
        }
        QStringList paths;
        int filter = -1;
        for (std::string p = w.next(); !p.empty(); p = w.next()) {
            bool number = p.find_first_not_of("0123456789") == std::string::npos;
            if (number && w.at >= w.rest.size()) filter = std::atoi(p.c_str());
            else paths << QString::fromUtf8(p.c_str());
        }
        if (paths.size() == 1 && paths[0] == "cancel") {
            d->reject();
            return;
        }
        if (filter >= 0 && filter < d->nameFilters().size()) d->selectNameFilter(d->nameFilters()[filter]);
        d->setProperty("nx_chosen", paths);
        // The answer stands as given, without the panel's own checks of the typed name.
        static_cast<QDialog*>(d)->done(QDialog::Accepted);
        return;
    }
    if (verb == "print") {
        QWidget* m = QApplication::activeModalWidget();
        auto* d = m && m->objectName() == "print" ? qobject_cast<QDialog*>(m) : nullptr;
        if (!d) {
            complain("no print dialog");
            return;
        }
        std::string file = w.next();
        if (file == "cancel") {
            d->reject();
            return;
        }
        d->setProperty("nx_pdf", QString::fromUtf8(file.c_str()));
        // print FILE FROM TO: a range of pages.
        if (int from = std::atoi(w.next().c_str()); from > 0) {
            d->setProperty("nx_from", from);
            d->setProperty("nx_to", std::atoi(w.next().c_str()));
        }
        d->done(QDialog::Accepted);
        return;
    }
    if (verb == "clipboard") {
        const QMimeData* m = QApplication::clipboard()->mimeData();
        std::string which = w.next();
        if (which == "save") {
            // clipboard save pdf|tiff FILE: the data of that type written to FILE.
            const std::string type = w.next(), file = w.next();
            const QString mime = QString::fromStdString((type == "pdf" ? "application/" : "image/") + type);
            QFile f(QString::fromStdString(file));
            if (!m || !m->hasFormat(mime)) complain("no " + type + " on the clipboard");
            else if (f.open(QIODevice::WriteOnly)) f.write(m->data(mime));
            return;
        }
        driver_emit("clipboard " + dq(m ? (which == "html" ? m->html() : m->text()) : QString()));
        return;
    }
    if (verb == "fault") {
        // fault write N: the N-th system write through the file layer from now on fails.
        std::string what = w.next();
        int n = std::atoi(w.next().c_str());
        if (what == "write") io_fail_write_at(n);
        else complain("unknown fault " + what);
        return;
    }
    if (verb == "setclipboard") {
        std::string text = w.next();
        QApplication::clipboard()->setText(QString::fromUtf8(text.c_str()));
        return;
    }
    std::string wname = w.next();
    if (verb == "shot" && wname.rfind("menu:", 0) == 0) {
        // shot "menu:PATH" FILE: the menu open (popped up) as a person sees it.
        QMenu* m = menu_at(wname.substr(5));
        if (!m) {
            complain("no menu " + wname);
            return;
        }
        validate_menu(m);
        m->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        if (!write_shot(m, w.next())) complain("cannot write the picture");
        m->hide();
        return;
    }
    QWidget* win = driver_window(wname);
    if (verb == "dump") {
        dump_window(win);
        return;
    }
    if (!win) {
        complain("no window " + wname);
        return;
    }
    if (verb == "shot") {
        if (!write_shot(win, w.next())) complain("cannot write the picture");
        return;
    }
    if (verb == "close") {
        win->close();
        return;
    }
    if (verb == "minimize") {
        win->showMinimized();
        return;
    }
    if (verb == "resize" || verb == "move") {
        int a = std::atoi(w.next().c_str()), b = std::atoi(w.next().c_str());
        if (verb == "move") {
            // The frame the program keeps (the content's top left, as the dump shows it) goes to X, Y.
            win->setGeometry(QRect(QPoint(a, b), win->size()));
            return;
        }
        auto fr = driver_internal::frames().find(win);
        if (fr != driver_internal::frames().end() && fr->second.resize) fr->second.resize(a, b);
        else win->resize(a, b);
        return;
    }
    if (verb == "selectlines") {
        std::string t1 = w.next(), t2 = w.next();
        // The text view of the window: the first one that has hooks.
        for (auto& [view, h] : driver_internal::text_views()) {
            if (view->window() != win || !h.held_lines || !h.select) continue;
            std::vector<std::string> lines = h.held_lines();
            int l1 = -1;
            for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
                if (lines[static_cast<size_t>(i)] == t1) { l1 = i; break; }
            if (l1 < 0) break;
            for (size_t i = static_cast<size_t>(l1); i < lines.size(); ++i) {
                if (lines[i] == t2) {
                    h.select(l1, 0, static_cast<int>(i), static_cast<int>(lines[i].size()));
                    return;
                }
            }
            break;
        }
        complain("lines not found");
        return;
    }
    bool by_title = w.quoted_next();
    std::string cname = w.next();
    QWidget* c = find_control(win, cname, by_title);
    if (verb == "context") {
        // context W C [R | L K] > PATH
        std::string before = w.rest.substr(w.at, w.rest.find('>', w.at) - w.at);
        size_t gt = w.rest.find('>', w.at);
        std::string path = gt == std::string::npos ? "" : w.rest.substr(gt + 1);
        words where(before);
        std::string a = where.next(), b = where.next();
        auto builder = driver_internal::context_menus().find(c);
        if (!c || builder == driver_internal::context_menus().end()) {
            complain("no context menu " + cname);
            return;
        }
        QPoint at(2, 2);
        auto* view = qobject_cast<QAbstractItemView*>(c);
        if (!a.empty() && !b.empty()) {
            if (text_view_hooks* h = hooks_of(c); h && h->cell) at = h->cell(std::atoi(a.c_str()), std::atoi(b.c_str()));
            else if (view) at = QPoint(std::atoi(a.c_str()), std::atoi(b.c_str()));   // a point of the list, rows or not
        } else if (!a.empty()) {
            if (view && view->model())
                at = view->viewport()->mapTo(c, view->visualRect(row_index(view, std::atoi(a.c_str()))).center());
        }
        QMenu* menu = builder->second(at);
        if (!menu) {
            complain("no context menu here");
            return;
        }
        QAction* item = nullptr;
        QString want = strip_mnemonic(QString::fromUtf8(path.c_str()).trimmed());
        for (QAction* x : menu->actions())
            if (strip_mnemonic(x->text()) == want) item = x;
        if (!item) complain("no item " + path);
        else if (!item->isEnabled()) driver_emit("disabled " + want.toStdString());
        else item->trigger();
        menu->deleteLater();
        return;
    }
    if (verb == "focus") {
        make_key(win);
        if (c) part_of(c, "nx_field")->setFocus(Qt::MouseFocusReason);
        return;
    }
    if (!c) {
        complain("no control " + cname);
        return;
    }
    if (verb == "tip") {
        driver_emit("tip " + cname + " " + dq(c->toolTip()));
        return;
    }
    if (verb == "click") {
        if (auto* b = qobject_cast<QAbstractButton*>(part_of(c, "nx_press"))) b->click();
        else complain("not a button " + cname);
        return;
    }
    if (verb == "set") {
        std::string text = w.tail();
        QString t = QString::fromUtf8(text.c_str());
        c = part_of(c, "nx_field");
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            e->setText(t);
            Q_EMIT e->editingFinished();
        } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
            int i = cb->findText(t);
            if (i >= 0) {
                cb->setCurrentIndex(i);
            } else if (cb->isEditable() && cb->lineEdit()) {
                // The text replaced as one edit of the user's (its owner hears of it), then done.
                cb->lineEdit()->selectAll();
                cb->lineEdit()->insert(t);
                end_editing(cb->lineEdit());
            } else {
                complain("no item " + text);
            }
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) {
            p->setPlainText(t);
            end_editing(p);
        } else if (auto* te = qobject_cast<QTextEdit*>(c)) {
            te->setPlainText(t);
            end_editing(te);
        } else if (auto* b = qobject_cast<QAbstractButton*>(c); b && button_menu(b)) {
            // A pop-up menu button: the item of that title chosen from its menu.
            QMenu* m = button_menu(b);
            Q_EMIT m->aboutToShow();
            QAction* item = nullptr;
            for (QAction* x : m->actions())
                if (!x->isSeparator() && strip_mnemonic(x->text()) == t) item = x;
            if (!item) complain("no item " + text);
            else if (!item->isEnabled()) driver_emit("disabled " + text);
            else item->trigger();
        } else if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
            // A tab view: the tab of that title.
            int found = -1;
            for (int i = 0; i < tabs->count() && found < 0; ++i)
                if (strip_mnemonic(tabs->tabText(i)) == t) found = i;
            if (found < 0) complain("no tab " + text);
            else tabs->setCurrentIndex(found);
        } else {
            complain("cannot set " + cname);
        }
        return;
    }
    if (verb == "select" || verb == "dclick") {
        auto grid = driver_internal::cell_grids().find(c);
        if (grid != driver_internal::cell_grids().end()) {
            int n[4] = {};
            std::sscanf(w.next().c_str(), "%d,%d,%d,%d", &n[0], &n[1], &n[2], &n[3]);
            grid->second(verb == "dclick", n[0], n[1], n[2], n[3]);
            return;
        }
        auto* v = qobject_cast<QAbstractItemView*>(c);
        if (text_view_hooks* h = hooks_of(c); verb == "dclick" && !v && h && h->cell) {
            // dclick W C LINE COL: a double click on a cell of a text view.
            int line = std::atoi(w.next().c_str()), col = std::atoi(w.next().c_str());
            QPoint p = h->cell(line, col);
            send_mouse(c, QEvent::MouseButtonPress, p, Qt::LeftButton, {});
            send_mouse(c, QEvent::MouseButtonRelease, p, Qt::LeftButton, {});
            QPoint q = p;
            QWidget* t = mouse_target(c, &q);
            QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(q), QPointF(t->mapToGlobal(q)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
            QApplication::sendEvent(t, &e);
            send_mouse(c, QEvent::MouseButtonRelease, p, Qt::LeftButton, {});
            return;
        }
        if (!v || !v->model()) {
            complain("not a list " + cname);
            return;
        }
        std::string rows = w.next();
        // A click brings its window to the front, makes it key and gives the view the focus.
        make_key(win);
        if (v->focusPolicy() & Qt::ClickFocus) v->setFocus(Qt::MouseFocusReason);
        if (verb == "dclick") rows = std::to_string(std::atoi(rows.c_str()));
        {
            // The click that selects (for a double click its first click).
            v->selectionModel()->clearSelection();
            size_t p = 0;
            while (p < rows.size()) {
                const QModelIndex r = row_index(v, std::atoi(rows.c_str() + p));
                v->selectionModel()->select(r, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                v->selectionModel()->setCurrentIndex(r, QItemSelectionModel::NoUpdate);
                size_t comma = rows.find(',', p);
                if (comma == std::string::npos) break;
                p = comma + 1;
            }
            Q_EMIT v->clicked(v->selectionModel()->currentIndex());
        }
        if (verb == "dclick") {
            // The second click of a double click: its handler sees the first click's effect.
            QModelIndex idx = row_index(v, std::atoi(rows.c_str()));
            QPoint centre = v->visualRect(idx).center();
            QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(centre), QPointF(v->viewport()->mapToGlobal(centre)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(v->viewport(), &e);
            Q_EMIT v->doubleClicked(idx);
        }
        return;
    }
    if (verb == "mouse") {
        std::string what = w.next();
        int x = std::atoi(w.next().c_str()), y = std::atoi(w.next().c_str());
        Qt::MouseButton button = Qt::LeftButton;
        Qt::KeyboardModifiers mods;
        parse_mouse_mods(w, &button, &mods);
        // dclick is the second press of a double click: the script sends the first click and
        // the closing release itself.
        QEvent::Type t = what == "press" ? QEvent::MouseButtonPress
                       : what == "dclick" ? QEvent::MouseButtonDblClick
                       : what == "release" ? QEvent::MouseButtonRelease : QEvent::MouseMove;
        send_mouse(c, t, QPoint(x, y), button, mods);
        return;
    }
    if (verb == "press" || verb == "drag" || verb == "release" || verb == "clicktext") {
        text_view_hooks* h = hooks_of(c);
        if (!h || !h->cell) {
            complain("not a text view " + cname);
            return;
        }
        int line = 0, col = 0;
        if (verb == "clicktext") {
            std::string text = w.next();
            bool found = false;
            std::vector<std::string> lines = h->held_lines ? h->held_lines() : std::vector<std::string>();
            // The first occurrence that is a link (a typed command echoes its link's text too),
            // else the first occurrence.
            for (int pass = h->is_link ? 0 : 1; pass < 2 && !found; ++pass) {
                for (size_t i = 0; i < lines.size() && !found; ++i) {
                    for (size_t at = lines[i].find(text); at != std::string::npos && !found; at = lines[i].find(text, at + 1)) {
                        if (pass == 0 && !h->is_link(static_cast<int>(i), static_cast<int>(at))) continue;
                        line = static_cast<int>(i);
                        col = static_cast<int>(at);
                        found = true;
                    }
                }
            }
            if (!found) {
                complain("text not found");
                return;
            }
        } else {
            line = std::atoi(w.next().c_str());
            col = std::atoi(w.next().c_str());
        }
        Qt::MouseButton button = Qt::LeftButton;
        Qt::KeyboardModifiers mods;
        parse_mouse_mods(w, &button, &mods);
        QPoint p = h->cell(line, col);
        if (verb == "press" || verb == "clicktext") send_mouse(c, QEvent::MouseButtonPress, p, button, mods);
        if (verb == "drag") {
            QPoint q = p;
            QWidget* t = mouse_target(c, &q);
            QMouseEvent e(QEvent::MouseMove, QPointF(q), QPointF(t->mapToGlobal(q)), Qt::NoButton,
                          held_buttons | button, mods);
            QApplication::sendEvent(t, &e);
        }
        if (verb == "release" || verb == "clicktext") send_mouse(c, QEvent::MouseButtonRelease, p, button, mods);
        return;
    }
    complain("unknown action " + verb);
}
