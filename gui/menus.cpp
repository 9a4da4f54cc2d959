// gui/menus.cpp: the main menu bar.
#include "gui/menus.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QLayout>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTabWidget>
#include <QTimer>

#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "gui/actions.h"

namespace {

const char* const titles[] = {"Nexum", "File", "Edit", "Data", "Graphics", "Statistics", "User", "Tools", "Window", "Help"};

QString plain(QString t) { return t.remove(QChar('&')).trimmed(); }

// The letter a title's mark underlines ("&&" is a plain "&"), or a null character.
QChar marked(const QString& t)
{
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != '&') continue;
        if (t[i + 1] == '&') {
            ++i;
            continue;
        }
        return t[i + 1].toLower();
    }
    return QChar();
}

QString unmarked(const QString& t)
{
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == '&' && i + 1 < t.size()) {
            if (t[i + 1] == '&') out += t[++i];
            continue;
        }
        out += t[i];
    }
    return out;
}

void validate_item(QAction* a)
{
    std::string name = a->property("nx_action").toString().toStdString();
    if (name.empty()) return;
    const nx_action* act = find_action(name);
    QString title = a->text();
    bool enabled = act && (!act->validate || act->validate(a->data().toInt(), &title));
    a->setEnabled(enabled);
    // A title given back unchanged but for the mnemonic keeps its mark.
    if (!title.isEmpty() && title != a->text() && title != unmarked(a->text())) a->setText(title);
}

std::vector<std::string> split_path(const std::string& path)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t gt = path.find('>', at);
        std::string p = path.substr(at, gt == std::string::npos ? std::string::npos : gt - at);
        parts.push_back(plain(QString::fromUtf8(p.c_str())).toStdString());
        if (gt == std::string::npos) break;
        at = gt + 1;
    }
    return parts;
}

// Lists of names (recent files, open windows) keep their titles as they are: the title is the name.
bool takes_mark(const QAction* a)
{
    return !a->isSeparator() && !a->text().isEmpty() && !a->property("nx_no_mnemonic").toBool();
}

void mark_actions(const QList<QAction*>& actions)
{
    std::vector<QString> in;
    std::vector<QAction*> which;
    for (QAction* a : actions) {
        if (!takes_mark(a)) continue;
        in.push_back(a->text());
        which.push_back(a);
    }
    std::vector<QString> out = mnemonic_titles(in);
    for (size_t i = 0; i < which.size(); ++i)
        if (out[i] != which[i]->text()) which[i]->setText(out[i]);
}

// A menu belongs to a bar when its own item sits in a bar or in a menu that belongs to one.
bool in_bar_tree(QMenu* m, int depth = 0)
{
    if (!m || depth > 12) return false;
    for (QObject* o : m->menuAction()->associatedObjects()) {
        if (qobject_cast<QMenuBar*>(o)) return true;
        if (auto* p = qobject_cast<QMenu*>(o); p && p != m && in_bar_tree(p, depth + 1)) return true;
    }
    return false;
}

QAction* find_in(const QList<QAction*>& actions, const std::string& title)
{
    for (QAction* a : actions)
        if (plain(a->text()).toStdString() == title) return a;
    return nullptr;
}

QAction* with_shortcut(const QList<QAction*>& actions, const QKeySequence& key)
{
    for (QAction* a : actions) {
        if (a->menu()) {
            if (QAction* found = with_shortcut(a->menu()->actions(), key)) return found;
        } else if (!a->isSeparator() && !a->shortcut().isEmpty() && a->shortcut() == key) {
            return a;
        }
    }
    return nullptr;
}

// The window whose bar a window's keys reach when its own bar is not shown (the Command window's
// is the Results window's).
std::map<QWidget*, QPointer<QWidget>>& lenders()
{
    static std::map<QWidget*, QPointer<QWidget>> m;
    return m;
}

// The bar a key in `window` acts on: its own shown bar, else its lender's, or null.
QMenuBar* bar_for_keys(QWidget* window)
{
    if (!window) return nullptr;
    QMenuBar* own = window->findChild<QMenuBar*>(QStringLiteral("menubar"), Qt::FindDirectChildrenOnly);
    if (own && own->isVisible()) return own;
    auto it = lenders().find(window);
    if (it == lenders().end() || !it->second || !it->second->isVisible()) return nullptr;
    QMenuBar* lent = it->second->findChild<QMenuBar*>(QStringLiteral("menubar"), Qt::FindDirectChildrenOnly);
    return lent && lent->isVisible() ? lent : nullptr;
}

// Opens a menu of the bar as its mnemonic or F10 does: the menu drops down and the arrow keys
// move in it and along the bar.
void open_bar_menu(QMenuBar* bar, QAction* title)
{
    validate_menu(title->menu());
    bar->setActiveAction(title);
}

bool function_key_defined(int n)
{
    std::vector<char> text(conslen + 1);
    loadfbuf(text.data(), 350 + n);
    return text[0] != '\0';
}

// Windows in the order they were first shown, for Ctrl+Tab.
std::vector<QPointer<QWidget>>& shown_windows()
{
    static std::vector<QPointer<QWidget>> list;
    return list;
}

bool cycles(const QWidget* w)
{
    if (!w || !w->isWindow() || !w->isVisible() || w->isMinimized() || w->testAttribute(Qt::WA_ShowWithoutActivating))
        return false;
    const Qt::WindowType t = w->windowType();
    return t == Qt::Window || t == Qt::Dialog;
}

void next_window(QWidget* from, bool back)
{
    auto& list = shown_windows();
    list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }), list.end());
    std::vector<QWidget*> ring;
    for (const QPointer<QWidget>& w : list)
        if (cycles(w)) ring.push_back(w);
    if (ring.size() < 2) return;
    auto at = std::find(ring.begin(), ring.end(), from);
    size_t i = at == ring.end() ? 0 : static_cast<size_t>(at - ring.begin());
    QWidget* to = ring[(i + (back ? ring.size() - 1 : 1)) % ring.size()];
    to->raise();
    to->activateWindow();
}

bool field_has_selection(QWidget* w)
{
    if (auto* l = qobject_cast<QLineEdit*>(w)) return l->hasSelectedText();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->textCursor().hasSelection();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->textCursor().hasSelection();
    return true;   // a spin box keeps its keys
}

bool takes_keys(const QWidget* w, const QWidget* window)
{
    return w && w->window() == window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
           !qobject_cast<const QMenuBar*>(w);
}

// A bar keeps the keys only while it shows that it has them (a title highlighted after Alt, F10
// or Escape from its menu). Qt leaves the focus on it when its window is left in that state, and
// gives it back when the window comes back: its letters would then open menus and run their items.
// The window's own widget, the one that had the keys before, takes them back.
QWidget* hand_back_keys(QMenuBar* bar)
{
    QWidget* window = bar->window();
    QWidget* to = nullptr;
    if (QWidget* had = keys_widget(window); takes_keys(had, window)) to = had;
    for (QWidget* w = bar->nextInFocusChain(); !to && w && w != bar; w = w->nextInFocusChain())
        if (takes_keys(w, window)) to = w;
    if (!to) to = window;
    to->setFocus(Qt::OtherFocusReason);
    return to;
}

bool holds_keys_unseen(QObject* o)
{
    auto* bar = qobject_cast<QMenuBar*>(o);
    return bar && bar->hasFocus() && !bar->activeAction() && !QApplication::activePopupWidget();
}

// The desktop's keys for menus and windows, and the bar's key equivalents in every window:
// - a Ctrl key no widget's shortcut took is matched against the bar's items;
// - Alt with a menu's underlined letter and F10 open the window's menus, in a window without a
//   bar of its own those of its lender;
// - Ctrl+Tab and Ctrl+Shift+Tab bring the next or the previous window forward;
// - a menu of the bar marks its items' mnemonics as it shows.
class menu_keys : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (auto* m = qobject_cast<QMenu*>(w)) {
                if (in_bar_tree(m)) mark_actions(m->actions());
            } else if (w->isWindow()) {
                auto& list = shown_windows();
                if (std::find(list.begin(), list.end(), w) == list.end()) list.emplace_back(w);
            }
            return false;
        }
        if (e->type() == QEvent::FocusIn && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (!qobject_cast<QMenuBar*>(w) && !qobject_cast<QMenu*>(w->window())) note_keys_widget(w);
            else if (static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason && holds_keys_unseen(o))
                QTimer::singleShot(0, w, [w] {
                    if (holds_keys_unseen(w)) hand_back_keys(static_cast<QMenuBar*>(w));
                });
            return false;
        }
        if (e->type() != QEvent::KeyPress || !o->isWidgetType() || QApplication::activeModalWidget()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // A key that reaches such a bar before it has given the keys back goes where they belong.
        if (holds_keys_unseen(o) && !(k->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) && !is_modifier_key(k->key())) {
            QWidget* to = hand_back_keys(static_cast<QMenuBar*>(o));
            QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
            QApplication::sendEvent(to, &copy);
            return true;
        }
        QWidget* focus = QApplication::focusWidget();
        Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
        // A key travels from the focus widget to its parents: the desktop's keys act once, on the
        // first, and never inside an open menu.
        if ((focus ? o == focus : static_cast<QWidget*>(o)->isWindow()) && !QApplication::activePopupWidget() &&
            desktop_key(k, mods, focus, static_cast<QWidget*>(o)->window()))
            return true;
        return equivalent(k, mods, focus);
    }

private:
    static bool desktop_key(QKeyEvent* k, Qt::KeyboardModifiers mods, QWidget* focus, QWidget* window)
    {
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
            // A tab view switches its own tabs.
            for (QWidget* p = focus; p && p != window; p = p->parentWidget())
                if (qobject_cast<QTabWidget*>(p)) return false;
            next_window(window, k->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier));
            return true;
        }
        if (k->key() == Qt::Key_F10 && !mods) {
            // The Command window's F10 is its function key while the F10 macro is defined.
            if (focus && focus->property("nx_function_keys").toBool() && function_key_defined(10)) return false;
            QMenuBar* bar = bar_for_keys(window);
            if (!bar) return false;
            for (QAction* a : bar->actions())
                if (a->menu() && a->isVisible() && a->isEnabled() && a->menu()->isEnabled()) {
                    open_bar_menu(bar, a);
                    return true;
                }
            return false;
        }
        if (mods == Qt::AltModifier && k->key() < 0x10000 && QChar(k->key()).isLetterOrNumber()) {
            QMenuBar* bar = bar_for_keys(window);
            // A bar of the window's own takes its mnemonics itself.
            if (!bar || bar->window() == window) return false;
            const QChar c = QChar(k->key()).toLower();
            for (QAction* a : bar->actions())
                if (a->menu() && a->isVisible() && a->isEnabled() && marked(a->text()) == c) {
                    open_bar_menu(bar, a);
                    return true;
                }
            return false;
        }
        return false;
    }

    static bool equivalent(QKeyEvent* k, Qt::KeyboardModifiers mods, QWidget* focus)
    {
        // A text field with the focus cuts, copies, pastes, selects and undoes in itself; with
        // nothing selected in it, Copy is the bar's, which copies a selection highlighted elsewhere.
        if ((qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
             qobject_cast<QAbstractSpinBox*>(focus)) &&
            (k->matches(QKeySequence::Cut) || (k->matches(QKeySequence::Copy) && field_has_selection(focus)) ||
             k->matches(QKeySequence::Paste) || k->matches(QKeySequence::SelectAll) || k->matches(QKeySequence::Undo) ||
             k->matches(QKeySequence::Redo)))
            return false;
        if (!(mods & (Qt::ControlModifier | Qt::MetaModifier)) || k->key() == 0) return false;
        QAction* a = with_shortcut(main_menu_bar()->actions(), QKeySequence(QKeyCombination(mods, Qt::Key(k->key()))));
        // A symbol typed with Shift ("+" on many keyboards) matches its item without it.
        if (!a && (mods & Qt::ShiftModifier) && !QChar(k->key()).isLetter())
            a = with_shortcut(main_menu_bar()->actions(),
                              QKeySequence(QKeyCombination(mods & ~Qt::ShiftModifier, Qt::Key(k->key()))));
        if (!a) return false;
        validate_item(a);
        if (!a->isEnabled()) return false;
        a->trigger();
        return true;
    }
};

// The windows' copies follow the main bar: a menu added, inserted or removed there is added,
// inserted or removed in each copy. A menu of one kind of window shows only in those windows'
// copies.
std::vector<QPointer<QMenuBar>>& copies()
{
    static std::vector<QPointer<QMenuBar>> list;
    return list;
}

QList<QAction*> wanted(const QMenuBar* copy, QList<QAction*> all)
{
    const QVariant kind = copy->parentWidget() ? copy->parentWidget()->property("nx_window_kind") : QVariant();
    all.removeIf([&](QAction* a) {
        QVariant k = a->property("nx_window_kind");
        return k.isValid() && k != kind;
    });
    return all;
}

void fill_copy(QMenuBar* copy, const QList<QAction*>& all)
{
    const QList<QAction*> want = wanted(copy, all);
    if (copy->actions() == want) return;
    for (QAction* a : copy->actions()) copy->removeAction(a);
    copy->addActions(want);
}

void refill_copies(const QList<QAction*>& all)
{
    auto& list = copies();
    list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<QMenuBar>& c) { return c.isNull(); }), list.end());
    for (const QPointer<QMenuBar>& c : list) fill_copy(c, all);
}

class follow_bar : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::ActionAdded || e->type() == QEvent::ActionRemoved || e->type() == QEvent::ActionChanged) {
            auto* bar = static_cast<QMenuBar*>(o);
            // The removed action is still in the list while its event is sent.
            QList<QAction*> want = bar->actions();
            if (e->type() == QEvent::ActionRemoved) want.removeAll(static_cast<QActionEvent*>(e)->action());
            if (e->type() != QEvent::ActionChanged) refill_copies(want);
            mark_actions(want);
        }
        return false;
    }
};

// A bar that holds the keys (after Alt alone, F10, or Escape from one of its menus) shows its
// current title highlighted as while that menu is open, as the desktop's bars do: the style
// draws the highlight only under an open menu, so letters would open menus from a bar that looks
// idle.
class bar_style : public QProxyStyle {
public:
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(o);
        if (e == CE_MenuBarItem && item && (item->state & State_Selected) && w && w->hasFocus()) {
            QStyleOptionMenuItem shown = *item;
            shown.state |= State_Sunken;
            QProxyStyle::drawControl(e, &shown, p, w);
            return;
        }
        QProxyStyle::drawControl(e, o, p, w);
    }
    // A bar too narrow for its titles (a small graph window's) sets them closer, so that Window
    // and Help stay in sight rather than behind the extension button.
    QSize sizeFromContents(ContentsType t, const QStyleOption* o, const QSize& s, const QWidget* w) const override
    {
        QSize out = QProxyStyle::sizeFromContents(t, o, s, w);
        if (t == CT_MenuBarItem && w && w->property("nx_compact").toBool()) out.setWidth(std::max(s.width() + 2, out.width() - 6));
        return out;
    }
};

// Whether a bar needs its titles set closer is decided anew at each of its resizes, by the width
// its titles take set as usual.
class compact_filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* bar = qobject_cast<QMenuBar*>(o);
        if (!bar || e->type() != QEvent::Resize || busy_) return false;
        busy_ = true;
        const bool was = bar->property("nx_compact").toBool();
        if (was) restyle(bar, false);
        const bool want = bar->sizeHint().width() > bar->width();
        if (want) restyle(bar, true);
        busy_ = false;
        return false;
    }

private:
    static void restyle(QMenuBar* bar, bool compact)
    {
        bar->setProperty("nx_compact", compact);
        QEvent changed(QEvent::StyleChange);
        QCoreApplication::sendEvent(bar, &changed);
    }
    bool busy_ = false;
};

void show_keys_held(QMenuBar* bar)
{
    static QPointer<bar_style> style;
    static QPointer<compact_filter> compact;
    if (!style) {
        style = new bar_style;
        style->setParent(qApp);
        compact = new compact_filter(qApp);
    }
    bar->setStyle(style);
    bar->installEventFilter(compact);
}

}  // namespace

QMenuBar* window_menu_bar(QWidget* window)
{
    if (QMenuBar* had = window->findChild<QMenuBar*>(QStringLiteral("menubar"), Qt::FindDirectChildrenOnly)) return had;
    auto* copy = new QMenuBar(window);
    copy->setObjectName("menubar");
    // The menus' own font, not the text font the window may have set for its content.
    copy->setFont(QApplication::font(main_menu_bar()));
    show_keys_held(copy);
    fill_copy(copy, main_menu_bar()->actions());
    copies().push_back(copy);
    return copy;
}

void give_menu_bar(QWidget* window)
{
    QMenuBar* bar = window_menu_bar(window);
    if (auto* main = qobject_cast<QMainWindow*>(window)) main->setMenuBar(bar);
    else if (window->layout()) window->layout()->setMenuBar(bar);
}

namespace {

class stand_in_filter : public QObject {
public:
    stand_in_filter(QWidget* holder, QWidget* stand_in) : QObject(holder), stand_in_(stand_in) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide) carry(true);
        else if (e->type() == QEvent::Show) carry(false);
        return false;
    }

private:
    void carry(bool on)
    {
        if (!stand_in_) return;
        QMenuBar* bar = window_menu_bar(stand_in_);
        if (!stand_in_->layout() || bar->isVisibleTo(stand_in_) == on) return;
        if (on) stand_in_->layout()->setMenuBar(bar);
        const int h = bar->sizeHint().height();
        bar->setVisible(on);
        // The top edge stays: the window grows or shrinks at its bottom.
        if (stand_in_->isVisible()) stand_in_->resize(stand_in_->width(), std::max(1, stand_in_->height() + (on ? h : -h)));
    }
    QPointer<QWidget> stand_in_;
};

}  // namespace

void menu_bar_lender(QWidget* window, QWidget* lender)
{
    if (window) lenders()[window] = lender;
}

QWidget* menu_bar_lender_of(const QWidget* window)
{
    auto it = lenders().find(const_cast<QWidget*>(window));
    return it == lenders().end() ? nullptr : it->second.data();
}

void menu_bar_stand_in(QWidget* holder, QWidget* stand_in)
{
    if (!holder || !stand_in) return;
    menu_bar_lender(stand_in, holder);
    window_menu_bar(stand_in)->hide();
    holder->installEventFilter(new stand_in_filter(holder, stand_in));
}

QMenuBar* main_menu_bar()
{
    static QMenuBar* bar = nullptr;
    if (bar) return bar;
    bar = new QMenuBar;
    bar->setObjectName("menubar");
    show_keys_held(bar);
    bar->installEventFilter(new follow_bar);
    for (const char* t : titles) {
        QMenu* m = bar->addMenu(QString::fromLatin1(t));
        m->setObjectName(t);
        QObject::connect(m, &QMenu::aboutToShow, m, [m] { validate_menu(m); });
    }
    if (qApp) qApp->installEventFilter(new menu_keys);
    return bar;
}

QMenu* main_menu(const QString& title)
{
    for (QAction* a : main_menu_bar()->actions())
        if (plain(a->text()) == title) return a->menu();
    return nullptr;
}

QAction* add_menu_item(const QString& menu, const QString& title, const std::string& action, int tag,
                       const QKeySequence& key)
{
    QMenu* m = main_menu(menu);
    if (!m) return nullptr;
    QAction* a = m->addAction(title);
    a->setData(tag);
    a->setProperty("nx_action", QString::fromStdString(action));
    if (!key.isEmpty()) a->setShortcut(key);
    QObject::connect(a, &QAction::triggered, a, [a] {
        validate_item(a);
        if (a->isEnabled()) send_action(a->property("nx_action").toString().toStdString(), a->data().toInt());
    });
    return a;
}

QAction* menu_item_with_key(const QKeySequence& key) { return key.isEmpty() ? nullptr : with_shortcut(main_menu_bar()->actions(), key); }

void validate_menu(QMenu* menu)
{
    for (QAction* a : menu->actions())
        if (!a->menu() && !a->isSeparator()) validate_item(a);
    disable_empty_submenus(menu);
}

void disable_empty_submenus(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        QMenu* sub = a->menu();
        if (!sub) continue;
        const QList<QAction*> items = sub->actions();
        const bool empty = std::none_of(items.begin(), items.end(), [](const QAction* i) { return i->isVisible() && !i->isSeparator(); });
        // Only what this turned off is turned on again: other rules (a modal window) keep theirs.
        if (empty && a->isEnabled()) {
            a->setEnabled(false);
            a->setProperty("nx_empty_off", true);
        } else if (!empty && a->property("nx_empty_off").toBool()) {
            a->setProperty("nx_empty_off", QVariant());
            a->setEnabled(sub->isEnabled());
        }
    }
}

QAction* menu_item_at(const std::string& path)
{
    std::vector<std::string> parts = split_path(path);
    QList<QAction*> level = main_menu_bar()->actions();
    QAction* found = nullptr;
    for (const std::string& p : parts) {
        found = find_in(level, p);
        if (!found) return nullptr;
        if (found->menu()) {
            validate_menu(found->menu());
            level = found->menu()->actions();
        } else {
            level.clear();
        }
    }
    return found;
}

QMenu* menu_at(const std::string& path)
{
    QAction* a = menu_item_at(path);
    return a ? a->menu() : nullptr;
}

QString menu_title_unmarked(const QString& title) { return unmarked(title); }

void set_window_menu(QMenu* menu, const char* kind)
{
    menu->menuAction()->setProperty("nx_window_kind", QString::fromLatin1(kind));
    refill_copies(main_menu_bar()->actions());
}

void show_window_menus(QWidget* window, const char* kind)
{
    window->setProperty("nx_window_kind", QString::fromLatin1(kind));
    refill_copies(main_menu_bar()->actions());
}

void mark_menu(QMenu* menu)
{
    if (menu) mark_actions(menu->actions());
}

std::vector<QString> mnemonic_titles(const std::vector<QString>& titles)
{
    std::vector<QString> out(titles.size());
    std::vector<bool> done(titles.size(), false);
    QString taken;
    // Marks already given keep their letter while no earlier title holds it.
    for (size_t i = 0; i < titles.size(); ++i) {
        QChar c = marked(titles[i]);
        if (c.isNull() || taken.contains(c)) continue;
        taken += c;
        out[i] = titles[i];
        done[i] = true;
    }
    // The rest: each title's letters in the order it would like them (those that start a word,
    // then the others), in the menu's order, a free one first; a title left without one may take
    // another's when that one can move to a letter of its own (so as many titles as the letters
    // allow are marked).
    std::vector<QString> want(titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        if (done[i]) continue;
        const QString t = unmarked(titles[i]);
        for (int pass = 0; pass < 2; ++pass)
            for (qsizetype j = 0; j < t.size(); ++j) {
                const QChar c = t[j].toLower();
                bool starts = j == 0 || QStringLiteral(" -(/").contains(t[j - 1]);
                if (t[j].isLetterOrNumber() && (pass == 1 || starts) && !want[i].contains(c)) want[i] += c;
            }
    }
    std::map<QChar, size_t> owner;
    std::vector<QChar> got(titles.size());
    for (QChar c : taken) owner[c] = titles.size();   // held by a given mark
    std::function<bool(size_t, QString&)> place = [&](size_t i, QString& tried) {
        for (QChar c : want[i])
            if (!owner.count(c)) {
                owner[c] = i;
                got[i] = c;
                return true;
            }
        for (QChar c : want[i]) {
            if (tried.contains(c)) continue;
            tried += c;
            size_t o = owner[c];
            if (o < titles.size() && place(o, tried)) {
                owner[c] = i;
                got[i] = c;
                return true;
            }
        }
        return false;
    };
    for (size_t i = 0; i < titles.size(); ++i) {
        QString tried;
        if (!done[i]) place(i, tried);
    }
    for (size_t i = 0; i < titles.size(); ++i) {
        if (done[i]) continue;
        QString raw = unmarked(titles[i]).replace(QStringLiteral("&"), QStringLiteral("&&"));
        if (!got[i].isNull()) {
            // The letter where it starts a word, else where it first shows.
            qsizetype at = -1;
            for (qsizetype j = 0; j < raw.size(); ++j) {
                if (raw[j] == '&') {
                    ++j;
                    continue;
                }
                if (raw[j].toLower() != got[i]) continue;
                bool starts = j == 0 || QStringLiteral(" -(/").contains(raw[j - 1]);
                if (at < 0 || starts) at = j;
                if (starts) break;
            }
            if (at >= 0) raw.insert(at, QChar('&'));
        }
        out[i] = raw;
    }
    return out;
}

bool is_modifier_key(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R: return true;
    default: return false;
    }
}
