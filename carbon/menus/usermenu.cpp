// carbon/menus/usermenu.cpp: the user-menu table, the menu-definition file's builder, `window
// menu` (wmenu) and the actions of chosen items.
#include "carbon/menus/usermenu.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QAction>
#include <QMenu>

#include "carbon/app/alerts.h"
#include "carbon/menus/menubar.h"
#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "graphics/display_list/display_list.h"
#include "gui/actions.h"
#include "gui/menus.h"
#include "gui/mnufile.h"
#include "gui/recent.h"
#include "gui/shell/app/delegate.h"

namespace carbon {
namespace {

constexpr const char* popout = "PoPoUt";

struct umenu_rec {
    QMenu* menu = nullptr;     // the submenu itself, or the menu holding the item
    QAction* item = nullptr;   // the item in its menu (null for system and detached menus)
    std::string action;
    std::string label;
    bool submenu() const { return action == popout; }
};

std::vector<umenu_rec>& recs()
{
    static std::vector<umenu_rec> r(umenu_max);
    return r;
}
int NumMenu = 0;
int UserMenuStart = 0;
// Records by plain label, so that finding a parent does not walk the table on every append.
std::unordered_map<std::string, std::vector<int>>& by_label()
{
    static std::unordered_map<std::string, std::vector<int>> m;
    return m;
}

std::string plain(const std::string& text)
{
    char out[mnu_desclen + 1];
    stripquote(text.c_str(), out, 1, mnu_desclen);
    return out;
}

QMenu* user_menu() { return menu_by_id(mUser); }

int nextindex(int n) { return n == 128 ? 129 : n; }

void store(int index, QMenu* menu, QAction* item, const std::string& action, const std::string& label)
{
    umenu_rec& r = recs()[static_cast<size_t>(index)];
    r.menu = menu;
    r.item = item;
    r.action = action;
    r.label = label;
    by_label()[plain(label)].push_back(index);
}

// The last record with the label whose menu is set, or -1.
int find_record(const std::string& name)
{
    auto it = by_label().find(plain(name));
    if (it == by_label().end()) return -1;
    for (auto at = it->second.rbegin(); at != it->second.rend(); ++at)
        if (recs()[static_cast<size_t>(*at)].menu) return *at;
    return -1;
}

bool in_list(const std::string& name, const char* const* list)
{
    for (; *list; ++list)
        if (name == *list) return true;
    return false;
}
const char* const mapsys[] = {"nxFile", "zFile", "nxEdit", "Edit", "nxPrefs", "Prefs", "nxData", "nxGraphics",
                              "nxStatistics", "nxWindow", "Window", "nxHelp", "zHelp", nullptr};
const char* const sysonly[] = {"nxSearch", "nxTools", "nxImport", "nxExport", nullptr};
bool mapsysmenu(const std::string& n) { return in_list(n, mapsys); }
bool issysmenu(const std::string& n) { return in_list(n, mapsys) || in_list(n, sysonly); }

// Every id names its own application action: the record decides what choosing does.
void ensure_action(const std::string& id)
{
    static std::unordered_set<std::string> done;
    if (!done.insert(id).second) return;
    register_action(nullptr, id, {[id](int) { handle_usermenu(id); }, nullptr});
}

// Six actions stand for menu commands and follow those commands' rules.
std::string standard_id(const std::string& action)
{
    static const struct {
        const char* action;
        const char* id;
    } map[] = {{"XEQ use", "open"},  {"XEQ save", "save"}, {"XEQ saveas", "svas"},
               {"prgphdlg", "prnt"}, {"XEQ exit", "quit"}, {"XEQ conhelp", "HCon"}};
    for (const auto& m : map)
        if (action == m.action) return m.id;
    return std::string();
}

QAction* insert_item(QMenu* menu, const std::string& label, const std::string& id, QMenu* sub)
{
    char shown[2 * (mnu_desclen + 1)];
    getmenutitle(shown, label.c_str());
    QAction* a = nullptr;
    if (sub) {
        sub->setTitle(QString::fromUtf8(shown));
        a = menu->addMenu(sub);
    } else {
        a = add_command(menu, QString::fromUtf8(shown), id);
    }
    a->setProperty("nx_umenu", QString::fromStdString(id));
    return a;
}

// The CHECK item's macro flips: marked and "1" when it was not "1", else unmarked and "0".
void nxmenucheck(int index)
{
    umenu_rec& r = recs()[static_cast<size_t>(index)];
    std::string mac = r.action.size() > 6 ? r.action.substr(6) : std::string();
    while (!mac.empty() && mac.front() == ' ') mac.erase(0, 1);
    while (!mac.empty() && mac.back() == ' ') mac.pop_back();
    std::vector<char> value(static_cast<size_t>(macrolen) + 1);
    macuse(mac.c_str(), value.data());
    bool on = std::strcmp(value.data(), "1") == 0;
    if (r.item) {
        r.item->setCheckable(true);
        r.item->setChecked(!on);
    }
    macresave(mac.c_str(), on ? "0" : "1");
}

void xeqproc(const std::string& action)
{
    std::string word = action.size() > 4 ? action.substr(4) : std::string();
    auto is = [&word](const char* w) { return word.compare(0, std::strlen(w), w) == 0; };
    if (is("macsave")) {
        std::string rest = word.substr(7);
        size_t b = rest.find_first_not_of(' ');
        if (b == std::string::npos) return;
        size_t e = rest.find(' ', b);
        std::string name = rest.substr(b, e == std::string::npos ? std::string::npos : e - b);
        std::string value = e == std::string::npos ? std::string() : rest.substr(e);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        while (!value.empty() && value.back() == ' ') value.pop_back();
        if (!value.empty() && value.front() == '"') {
            if (value.size() < 2 || value.back() != '"') return;
            value = value.substr(1, value.size() - 2);
        }
        macresave(name.c_str(), value.substr(0, 5399).c_str());
    } else if (is("use")) {
        send_commandid("open");
    } else if (is("exit")) {
        QuitNexum();
    } else if (is("savegr")) {
        send_action("saveDocumentAs:", 0);
    } else if (is("saveas") || is("save")) {
        bool as = is("saveas");
        // A window with a document of its own (a do-file, the Review list) saves it.
        if (const nx_action* own = find_window_action(as ? "saveDocumentAs:" : "saveDocument:")) {
            if (own->perform) own->perform(0);
        } else {
            MyFileSave(as ? 1 : 0);
        }
    } else if (is("printlog")) {
        send_action("printDocument:", 0);
    } else if (is("printgr")) {
        send_action("printDocument:", 0);
    } else if (word == "newgprefs") {
        send_commandid("gphP");
    }
}

// "DB name[, __MESSAGE(text) __NAME(text)]": a keyword without its parentheses makes the item inert.
int dbproc(const std::string& action)
{
    std::string copy = action.substr(3);
    std::string message, dname;
    size_t comma = copy.find(',');
    if (comma != std::string::npos) {
        copy.resize(comma);
        auto take = [&action](const char* key, size_t keep, std::string* out) {
            size_t at = action.find(key);
            if (at == std::string::npos) return true;
            size_t open = at + std::strlen(key);
            if (open >= action.size() || action[open] != '(') return false;
            size_t close = action.find(')', open + 1);
            if (close == std::string::npos) return false;
            *out = action.substr(open + 1, close - open - 1).substr(0, keep);
            return true;
        };
        if (!take("__MESSAGE", 502, &message) || !take("__NAME", 31, &dname)) return -9874;
    }
    while (!copy.empty() && copy.back() == ' ') copy.pop_back();
    while (!copy.empty() && copy.front() == ' ') copy.erase(0, 1);
    int rc = dialog_cr_and_run(copy.c_str(), dname.c_str(), 0, message.c_str(), nullptr, 0);
    if (rc) dberror(rc, copy.c_str());
    return 0;
}

// ---- the menu-definition file's builder ------------------------------------------------------------

void* mnu_addmenu(const char* label, const char* tag, void* parent)
{
    if (!parent) {
        std::string t = tag ? tag : "";
        static const struct {
            const char* tag;
            int id;
        } tops[] = {{"nxData", mData}, {"nxGraphics", mGraphics}, {"nxStatistics", mStatistics},
                    {"nxUser", mUser},  {"nxImport", mImport},    {"nxExport", mExport}};
        for (const auto& top : tops)
            if (t == top.tag) return menu_by_id(top.id);
        return nullptr;
    }
    if (NumMenu >= umenu_max) return nullptr;
    int index = NumMenu;
    QMenu* sub = new_menu(QString(), static_cast<QMenu*>(parent));
    std::string id = umenu_command_id(index);
    QAction* a = insert_item(static_cast<QMenu*>(parent), label ? label : "", id, sub);
    store(index, sub, a, popout, tag ? tag : "");
    NumMenu = nextindex(index + 1);
    return sub;
}

int mnu_additem(const char* label, const char* action, void* menu)
{
    auto* m = static_cast<QMenu*>(menu);
    if (!label) {
        if (action) return 1;
        m->addSeparator();
        return 0;
    }
    if (NumMenu >= umenu_max) return 1;
    int index = NumMenu;
    std::string id = umenu_command_id(index);
    ensure_action(id);
    QAction* a = insert_item(m, label, id, nullptr);
    store(index, m, a, action ? action : "", label);
    NumMenu = nextindex(index + 1);
    return 0;
}

// ---- window menu -----------------------------------------------------------------------------------

// The parent by name: "sysmenu" is the User menu, a system tag redirects there too.
QMenu* find_parent(const std::string& name, bool sysmenu_word, int* rc)
{
    if (sysmenu_word && plain(name) == "sysmenu") return user_menu();
    int at = find_record(name);
    if (at < 0) {
        *rc = error2(5, plain(name).c_str());
        return nullptr;
    }
    const umenu_rec& r = recs()[static_cast<size_t>(at)];
    return mapsysmenu(plain(r.label)) ? user_menu() : r.menu;
}

int not_a_menu(const umenu_rec& r)
{
    return errline(198, plain(r.label) + " is not a menu.");
}

int append_submenu(QMenu* parent, const std::string& name)
{
    int rc = 0;
    std::string p = plain(name);
    if (issysmenu(p)) return 0;
    int at = find_record(name);
    if (at >= 0) {
        umenu_rec& r = recs()[static_cast<size_t>(at)];
        if (!r.submenu()) return not_a_menu(r);
        QAction* a = parent->addMenu(r.menu);
        a->setProperty("nx_umenu", QString::fromStdString(umenu_command_id(at)));
        return 0;
    }
    if (!mnu_no_more(&rc)) return rc;
    int index = NumMenu;
    QMenu* sub = new_menu(QString(), parent);
    QAction* a = insert_item(parent, name, umenu_command_id(index), sub);
    store(index, sub, a, popout, p);
    NumMenu = nextindex(index + 1);
    return 0;
}

int append_item(QMenu* parent, const std::string& label)
{
    int rc = 0;
    std::vector<char> buf(static_cast<size_t>(macrolen) + 1);
    const char* cmd = gettoklong(buf.data(), prsestd, 0);
    if (*cmd == '"') ++cmd;
    std::string action = std::string(cmd).substr(0, 502);
    if (!mnu_no_more(&rc)) return rc;
    int index = NumMenu;
    std::string id = standard_id(action);
    if (id.empty()) {
        id = umenu_command_id(index);
        ensure_action(id);
    }
    char kept[mnu_desclen + 1];
    stripquote(label.c_str(), kept, 0, mnu_desclen);
    QAction* a = insert_item(parent, kept, id, nullptr);
    store(index, parent, a, action, plain(label));
    NumMenu = nextindex(index + 1);
    if (action.compare(0, 5, "CHECK") == 0) nxmenucheck(index);
    return 0;
}

void clear_usermenus()
{
    QMenu* user = user_menu();
    QList<QAction*> items = user->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (i < 3) {
            if (QMenu* m = items[i]->menu()) m->clear();
        } else {
            user->removeAction(items[i]);
            // A submenu's own item goes with its menu below.
            if (!items[i]->menu()) items[i]->deleteLater();
        }
    }
    for (int i = UserMenuStart; i < NumMenu; ++i) {
        umenu_rec& r = recs()[static_cast<size_t>(i)];
        if (r.submenu() && r.menu) r.menu->deleteLater();
        r = umenu_rec();
    }
    for (auto it = by_label().begin(); it != by_label().end();) {
        auto& v = it->second;
        while (!v.empty() && v.back() >= UserMenuStart) v.pop_back();
        it = v.empty() ? by_label().erase(it) : std::next(it);
    }
    NumMenu = UserMenuStart;
}

}  // namespace

std::string umenu_command_id(int index)
{
    char id[8];
    std::snprintf(id, sizeof id, index < 1000 ? "_%3d" : "_%4d", index);
    return id;
}

int umenu_index_of(const std::string& id)
{
    if (id.size() < 4 || id[0] != '_') return -1;
    int n = 0;
    char extra = 0;
    if (std::sscanf(id.c_str() + 1, "%d%c", &n, &extra) != 1) return -1;
    if (n <= 0 || n >= NumMenu || umenu_command_id(n) != id) return -1;
    return n;
}

int umenu_count() { return NumMenu; }

void initsysmenus()
{
    static bool done = false;
    if (done) return;
    done = true;
    store(0, new_menu(QStringLiteral("sysmenu")), nullptr, std::string(), "sysmenu");
    const char* const tags[] = {"nxFile", "nxEdit", "nxPrefs", "nxTools", "nxData", "nxGraphics", "nxStatistics",
                                "nxUser", "nxWindow", "nxSearch", "nxFontsize", "nxLog", "nxImport", "nxExport"};
    for (int i = 0; i < 14; ++i) store(i + 1, menu_by_id(i + 1), nullptr, std::string(), tags[i]);
    static const struct {
        const char* label;
        const char* title;
        const char* id;
    } user[] = {{"&nxUserData", "Data", "UDTA"}, {"&nxUserGraphics", "Graphics", "UGPH"},
                {"&nxUserStatistics", "Statistics", "USTA"}};
    int index = 15;
    for (const auto& u : user) {
        QMenu* sub = new_menu(QString::fromLatin1(u.title), user_menu());
        QAction* a = user_menu()->addMenu(sub);
        a->setProperty("nx_action", QString::fromLatin1(u.id));
        store(index++, sub, a, popout, u.label);
    }
    NumMenu = 18;
    UserMenuStart = NumMenu;
    // The Data, Graphics and Statistics entries are enabled only while their submenus have items.
    QObject::connect(user_menu(), &QMenu::aboutToShow, user_menu(), [] {
        for (int i = 15; i <= 17; ++i) {
            const umenu_rec& r = recs()[static_cast<size_t>(i)];
            if (r.item) r.item->setEnabled(r.menu && !r.menu->actions().isEmpty());
        }
    });
}

int carbon_makenexummenus()
{
    mnu_builder b;
    b.addmenu = mnu_addmenu;
    b.additem = mnu_additem;
    mnu_set_builder(b);
    int rc = makenexummenus();
    UserMenuStart = NumMenu;
    return rc;
}

bool umenu_user_entry_enabled(const std::string& id)
{
    int index = id == "UDTA" ? 15 : id == "UGPH" ? 16 : 17;
    QMenu* m = recs()[static_cast<size_t>(index)].menu;
    return m && !m->actions().isEmpty();
}

void disable_menus(bool disable)
{
    for (int id : {mData, mGraphics, mStatistics, mUser, mRecent, mRecentDo})
        if (QMenu* m = menu_by_id(id)) m->setEnabled(!disable);
}

int handle_usermenu(const std::string& id)
{
    int index = umenu_index_of(id);
    if (index < 0) return -9874;
    umenu_rec& r = recs()[static_cast<size_t>(index)];
    if (r.action.compare(0, 3, "XEQ") == 0) {
        xeqproc(r.action);
    } else if (r.action.compare(0, 3, "DB ") == 0) {
        return dbproc(r.action);
    } else if (r.action.compare(0, 5, "CHECK") == 0) {
        nxmenucheck(index);
    } else {
        // Not echoed: the engine skips the line that starts with key 255.
        pk(255);
        enter_command(r.action.substr(0, 503));
    }
    return 0;
}

}  // namespace carbon

using namespace carbon;

int nxcreatemenu()
{
    if (nokbrd) return error(8002);
    std::string sub = gettok(prsestd);
    int rc = 0;
    if (sub == "add_recentfiles") return add_recentfiles_cmd();
    if (sub == "clear") {
        if (!mnu_no_more(&rc)) return rc;
        clear_usermenus();
        return 0;
    }
    if (NumMenu >= umenu_max) return errline(1000, "too many menus (limit of " + std::to_string(umenu_max) + ")");
    if (sub == "append") {
        std::string kind = gettok(prsestd);
        bool separator = kind.size() >= 3 && std::string("separator").compare(0, kind.size(), kind) == 0;
        bool sub_kind = kind == "submenu" || kind == "popout";
        bool item_kind = kind == "item" || kind == "string";
        if (!separator && !sub_kind && !item_kind) return notalow(kind.c_str());
        std::string parent_name = mnu_next_text(503);
        QMenu* parent = find_parent(parent_name, !separator, &rc);
        if (!parent) return rc;
        if (separator) {
            if (!mnu_no_more(&rc)) return rc;
            parent->addSeparator();
            return 0;
        }
        std::string name = mnu_next_text(503);
        return sub_kind ? append_submenu(parent, name) : append_item(parent, name);
    }
    if (sub == "popout" || sub == "create") {
        std::string name = mnu_next_text(503);
        if (!mnu_no_more(&rc)) return rc;
        int index = NumMenu;
        QMenu* m = new_menu(QString::fromUtf8(plain(name).c_str()), user_menu());
        store(index, m, nullptr, popout, plain(name));
        NumMenu = nextindex(index + 1);
        return 0;
    }
    if (sub == "refresh") return 0;
    if (sub == "set") {
        std::string name = mnu_next_text(503);
        int at = find_record(name);
        if (at < 0) return error2(5, plain(name).c_str());
        if (!mnu_no_more(&rc)) return rc;
        if (at == 0) return 0;
        umenu_rec& r = recs()[static_cast<size_t>(at)];
        if (!r.submenu()) return not_a_menu(r);
        QAction* a = user_menu()->addMenu(r.menu);
        a->setProperty("nx_umenu", QString::fromStdString(umenu_command_id(at)));
        return 0;
    }
    return notalow(sub.c_str());
}
