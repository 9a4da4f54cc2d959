// gui/actions.cpp: the action chain.
#include "gui/actions.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

namespace {
struct entry {
    QPointer<QObject> owner;
    bool global;
    nx_action action;
    bool gone = false;   // its owner was destroyed: it matches nothing and awaits the sweep
};
std::multimap<std::string, entry>& table()
{
    // Never destroyed: an owner destroyed at exit still finds its entries.
    static auto* t = new std::multimap<std::string, entry>;
    return *t;
}

// Actions being performed through send_action: an entry whose owner went away is removed only
// when none is, since the action that closed its own window may still be running.
int performing = 0;
bool any_gone = false;

void sweep()
{
    if (performing || !any_gone) return;
    any_gone = false;
    for (auto it = table().begin(); it != table().end();)
        it = it->second.gone ? table().erase(it) : std::next(it);
}

// Owners that answer an action only at times (set_action_answers).
std::map<std::pair<const QObject*, std::string>, std::function<bool()>>& answers_table()
{
    static std::map<std::pair<const QObject*, std::string>, std::function<bool()>> t;
    return t;
}

bool answers_now(const std::string& name, const QObject* o)
{
    auto it = answers_table().find({o, name});
    return it == answers_table().end() || it->second();
}

const nx_action* owned_by(const std::string& name, const QObject* o)
{
    auto range = table().equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        if (!it->second.global && !it->second.gone && it->second.owner == o) return answers_now(name, o) ? &it->second.action : nullptr;
    return nullptr;
}

// Owners of highlighted selections, the latest first.
std::vector<QPointer<QObject>>& selection_owners()
{
    static std::vector<QPointer<QObject>> v;
    return v;
}

// The copy of the latest selection still highlighted.
const nx_action* of_latest_selection(const std::string& name)
{
    for (const QPointer<QObject>& o : selection_owners()) {
        const nx_action* a = o ? owned_by(name, o) : nullptr;
        if (a && a->of_selection && (!a->validate || a->validate(0, nullptr))) return a;
    }
    return nullptr;
}
}  // namespace

void note_selection_owner(QObject* owner)
{
    auto& v = selection_owners();
    v.erase(std::remove_if(v.begin(), v.end(), [owner](const QPointer<QObject>& o) { return !o || o == owner; }), v.end());
    if (owner) v.insert(v.begin(), owner);
}

void set_action_answers(QObject* owner, const std::string& name, std::function<bool()> answers)
{
    if (!owner) return;
    if (answers_table().emplace(std::make_pair(owner, name), answers).second)
        QObject::connect(owner, &QObject::destroyed, [owner, name] { answers_table().erase({owner, name}); });
    else answers_table()[{owner, name}] = std::move(answers);
}

void register_action(QObject* owner, const std::string& name, nx_action action)
{
    sweep();
    auto it = table().emplace(name, entry{owner, owner == nullptr, std::move(action)});
    if (!owner) return;
    // A window's actions go with it (they may hold what the window held).
    QObject::connect(owner, &QObject::destroyed, [it] {
        it->second.gone = true;
        any_gone = true;
    });
}

std::map<QWidget*, QPointer<QWidget>>& keys_widgets()
{
    static std::map<QWidget*, QPointer<QWidget>> m;
    return m;
}

void note_keys_widget(QWidget* w)
{
    keys_widgets()[w->window()] = w;
}

QWidget* keys_widget(QWidget* window)
{
    auto it = keys_widgets().find(window);
    return it != keys_widgets().end() && it->second && it->second->window() == window ? it->second.data() : nullptr;
}

QWidget* chain_start()
{
    QWidget* focus = QApplication::focusWidget();
    if (!qobject_cast<QMenuBar*>(focus)) return focus;
    // The bar gives the keys back to that widget when it lets them go.
    QWidget* had = keys_widget(focus->window());
    return had ? had : focus;
}

const nx_action* find_window_action(const std::string& name)
{
    QWidget* key = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    for (QObject* o = chain_start(); o; o = o->parent())
        if (const nx_action* a = owned_by(name, o)) return a;
    return key ? owned_by(name, key) : nullptr;
}

const nx_action* find_action(const std::string& name)
{
    QWidget* key = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    for (QObject* o = chain_start(); o; o = o->parent())
        if (const nx_action* a = owned_by(name, o)) return a;
    if (key)
        if (const nx_action* a = owned_by(name, key)) return a;
    if (const nx_action* a = of_latest_selection(name)) return a;
    auto range = table().equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.global) return &it->second.action;
    return nullptr;
}

bool send_action(const std::string& name, int tag)
{
    const nx_action* a = find_action(name);
    if (!a) return false;
    QString title;
    if (a->validate && !a->validate(tag, &title)) return false;
    ++performing;
    struct done {
        ~done()
        {
            --performing;
            sweep();
        }
    } guard;
    if (a->perform) a->perform(tag);
    return true;
}
