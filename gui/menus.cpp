// gui/menus.cpp: the main menu bar.
#include "gui/menus.h"

#include <algorithm>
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

#include "gui/actions.h"

namespace {

const char* const titles[] = {"Nexum", "File", "Edit", "Data", "Graphics", "Statistics", "User", "Tools", "Window", "Help"};

QString plain(QString t) { return t.remove(QChar('&')).trimmed(); }

void validate_item(QAction* a)
{
    std::string name = a->property("nx_action").toString().toStdString();
    if (name.empty()) return;
    const nx_action* act = find_action(name);
    QString title = a->text();
    bool enabled = act && (!act->validate || act->validate(a->data().toInt(), &title));
    a->setEnabled(enabled);
    if (!title.isEmpty() && title != a->text()) a->setText(title);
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

// Key equivalents of the menu items act in every window, not only the one that holds the bar:
// a key press no widget's shortcut took is matched against the bar's items.
class key_equivalents : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType() || QApplication::activeModalWidget()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // A text field with the focus cuts, copies, pastes, selects and undoes in itself.
        QWidget* focus = QApplication::focusWidget();
        if ((qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
             qobject_cast<QAbstractSpinBox*>(focus)) &&
            (k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Paste) ||
             k->matches(QKeySequence::SelectAll) || k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo)))
            return false;
        Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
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
// inserted or removed in each copy.
std::vector<QPointer<QMenuBar>>& copies()
{
    static std::vector<QPointer<QMenuBar>> list;
    return list;
}

void fill_copy(QMenuBar* copy, QMenuBar* bar)
{
    const QList<QAction*> want = bar->actions();
    if (copy->actions() == want) return;
    for (QAction* a : copy->actions()) copy->removeAction(a);
    copy->addActions(want);
}

class follow_bar : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::ActionAdded || e->type() == QEvent::ActionRemoved) {
            auto* bar = static_cast<QMenuBar*>(o);
            // The removed action is still in the list while its event is sent.
            QList<QAction*> want = bar->actions();
            if (e->type() == QEvent::ActionRemoved) want.removeAll(static_cast<QActionEvent*>(e)->action());
            auto& list = copies();
            list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<QMenuBar>& c) { return c.isNull(); }),
                       list.end());
            for (const QPointer<QMenuBar>& c : list) {
                for (QAction* a : c->actions()) c->removeAction(a);
                c->addActions(want);
            }
        }
        return false;
    }
};

}  // namespace

QMenuBar* window_menu_bar(QWidget* window)
{
    if (QMenuBar* had = window->findChild<QMenuBar*>(QStringLiteral("menubar"), Qt::FindDirectChildrenOnly)) return had;
    auto* copy = new QMenuBar(window);
    copy->setObjectName("menubar");
    // The menus' own font, not the text font the window may have set for its content.
    copy->setFont(QApplication::font(main_menu_bar()));
    fill_copy(copy, main_menu_bar());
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

void menu_bar_stand_in(QWidget* holder, QWidget* stand_in)
{
    if (!holder || !stand_in) return;
    window_menu_bar(stand_in)->hide();
    holder->installEventFilter(new stand_in_filter(holder, stand_in));
}

QMenuBar* main_menu_bar()
{
    static QMenuBar* bar = nullptr;
    if (bar) return bar;
    bar = new QMenuBar;
    bar->setObjectName("menubar");
    bar->installEventFilter(new follow_bar);
    for (const char* t : titles) {
        QMenu* m = bar->addMenu(QString::fromLatin1(t));
        m->setObjectName(t);
        QObject::connect(m, &QMenu::aboutToShow, m, [m] { validate_menu(m); });
    }
    if (qApp) qApp->installEventFilter(new key_equivalents);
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

void validate_menu(QMenu* menu)
{
    for (QAction* a : menu->actions())
        if (!a->menu() && !a->isSeparator()) validate_item(a);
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
