// gui/shell/cmdwin/usermenu.cpp: the run-time menus, their items, `window menu` (wmenu) and
// `window fopen` / `window fsave`.
#include "gui/shell/cmdwin/usermenu.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"
#include "engine/expr/expr.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "gui/actions.h"
#include "gui/menus.h"
#include "gui/mnufile.h"
#include "gui/panels.h"
#include "gui/recent.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/app/menudelegates.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/shell/graph/graphwin.h"

namespace {

QMenu* user_data = nullptr;
QMenu* user_graphics = nullptr;
QMenu* user_stats = nullptr;
QMenu* file_import = nullptr;
QMenu* file_export = nullptr;

// Items carry this action name so the menus validate them like every other item.
const char* const user_action = "handleUserMenu:";

QMenu* user_menu() { return main_menu(QStringLiteral("User")); }

// A new submenu validates its items before it shows, as the bar's menus do.
QMenu* new_submenu(const QString& title, QWidget* parent)
{
    auto* m = new QMenu(title, parent);
    m->setObjectName(title);
    QObject::connect(m, &QMenu::aboutToShow, m, [m] { validate_menu(m); });
    return m;
}

std::string plain_name(const char* text)
{
    char out[mnu_desclen + 1];
    stripquote(text, out, 1, mnu_desclen);
    return out;
}

}  // namespace

// ---- items -----------------------------------------------------------------------------------------

NXUserMenuItem::NXUserMenuItem(const char* title, const char* action, const char* name, QObject* parent)
    : QAction(parent)
{
    char shown[2 * (mnu_desclen + 1)];
    getmenutitle(shown, title ? title : "");
    setText(QString::fromUtf8(shown));
    std::snprintf(action_, sizeof action_, "%s", action ? action : "");
    std::snprintf(name_, sizeof name_, "%s", name ? name : "");
    setProperty("nx_action", QString::fromLatin1(user_action));
    QObject::connect(this, &QAction::triggered, this, [this] {
        // A checkable item has flipped itself already: the macro decides the mark.
        if (std::strncmp(action_, "CHECK", 5) == 0) setChecked(!isChecked());
        handleUserMenu();
    });
}

void NXUserMenuItem::handleUserMenu()
{
    if (is_nexum_modal()) return;
    if (std::strncmp(action_, "XEQ", 3) == 0) return handleXEQ();
    if (std::strncmp(action_, "DB ", 3) == 0) return handleDB();
    if (std::strncmp(action_, "CHECK", 5) == 0) return handleCheck();
    char text[504];
    std::snprintf(text, sizeof text, "%s", action_);
    // Read silently (no echo, history or Review row). No empty line after it: the engine gives
    // the next line a prompt of its own once a silent line has printed, so one would only leave
    // a bare prompt under the output.
    pk(255);
    NXCommandView::submitCStringCommand(text);
}

void NXUserMenuItem::handleXEQ()
{
    std::string word = action_[3] == ' ' ? action_ + 4 : action_ + 3;
    auto is = [&word](const char* w) { return word.compare(0, std::strlen(w), w) == 0; };
    QWidget* key = QApplication::activeWindow();
    if (is("about")) {
        NXAppDelegate::sharedInstance()->aboutNexum();
    } else if (is("saveas") || is("savegr") || is("save")) {
        if (is("savegr")) {
            ginfo* gi = topgi();
            if (NXGraphWindowController* g = graph_controller(gi)) g->saveGraphAs(true, true, false);
            return;
        }
        bool as = is("saveas");
        auto* review = NXReviewWindowController::sharedInstance();
        if (review && key == review) {
            review->reviewView()->saveReview(true);
        } else if (const nx_action* own = find_window_action(as ? "saveDocumentAs:" : "saveDocument:")) {
            // The key window's document (a graph, a do-file) saves itself.
            if (own->perform) own->perform(0);
        } else {
            NXFileMenuDelegate::saveAndOutputFilename(as);
        }
    } else if (is("printgr")) {
        if (NXGraphWindowController* g = graph_controller(topgi())) g->printDocument(true);
    } else if (is("use")) {
        send_action("openDocument:", 0);
    } else if (is("exit")) {
        NXAppDelegate::sharedInstance()->quitNexum();
    } else if (is("conhelp")) {
        donewtopic("help contents");
    }
}

void NXUserMenuItem::handleDB()
{
    std::string rest = action_ + 3;
    size_t comma = rest.find(',');
    std::string name = rest.substr(0, comma);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    std::string message, dname;
    if (comma != std::string::npos) {
        std::string opts = rest.substr(comma + 1);
        // KEYWORD(text): a keyword not followed by "(" or without its ")" makes the item inert.
        auto take = [&opts](const char* key, size_t keep, std::string* out) {
            size_t at = opts.find(key);
            if (at == std::string::npos) return true;
            size_t open = at + std::strlen(key);
            if (open >= opts.size() || opts[open] != '(') return false;
            size_t close = opts.find(')', open + 1);
            if (close == std::string::npos) return false;
            *out = opts.substr(open + 1, close - open - 1).substr(0, keep);
            return true;
        };
        if (!take("__MESSAGE", 502, &message) || !take("__NAME", 31, &dname)) return;
    }
    int rc = dialog_cr_and_run(name.c_str(), dname.c_str(), 0, message.c_str(), nullptr, 0);
    if (rc) dberror(rc, name.c_str());
}

void NXUserMenuItem::handleCheck()
{
    std::string mac = action_[5] ? action_ + 6 : "";
    while (!mac.empty() && mac.front() == ' ') mac.erase(0, 1);
    while (!mac.empty() && mac.back() == ' ') mac.pop_back();
    std::vector<char> value(static_cast<size_t>(macrolen) + 1);
    macuse(mac.c_str(), value.data());
    bool on = std::strcmp(value.data(), "1") == 0;
    setCheckable(true);
    setChecked(!on);
    macresave(mac.c_str(), on ? "0" : "1");
}

// ---- the controller --------------------------------------------------------------------------------

void NXUserMenuController::setup()
{
    if (user_data) return;
    register_action(nullptr, user_action, {[](int) {}, [](int, QString*) { return !is_nexum_modal(); }});
    QMenu* user = user_menu();
    user_data = new_submenu(QStringLiteral("Data"), user);
    user_graphics = new_submenu(QStringLiteral("Graphics"), user);
    user_stats = new_submenu(QStringLiteral("Statistics"), user);
    for (QMenu* m : {user_data, user_graphics, user_stats}) user->addMenu(m);
    file_import = new_submenu(QStringLiteral("Import"), main_menu(QStringLiteral("File")));
    file_export = new_submenu(QStringLiteral("Export"), main_menu(QStringLiteral("File")));
}

QMenu* NXUserMenuController::menuForTag(const char* tag)
{
    setup();
    if (!tag) return nullptr;
    std::string t = tag;
    if (t == "nxData") return main_menu(QStringLiteral("Data"));
    if (t == "nxGraphics") return main_menu(QStringLiteral("Graphics"));
    if (t == "nxStatistics") return main_menu(QStringLiteral("Statistics"));
    if (t == "nxUser") return user_menu();
    if (t == "nxImport") return file_import;
    if (t == "nxExport") return file_export;
    return nullptr;
}

QMenu* NXUserMenuController::searchUsermenuWithCString(const char* name)
{
    setup();
    std::string n = name;
    if (n == "nxUser") return user_menu();
    if (n == "nxUserData") return user_data;
    if (n == "nxUserGraphics") return user_graphics;
    if (n == "nxUserStatistics") return user_stats;
    return menuWithCString(user_menu(), name);
}

QMenu* NXUserMenuController::menuWithCString(QMenu* menu, const char* name)
{
    if (!menu) return nullptr;
    for (QAction* a : menu->actions()) {
        if (!a->menu()) continue;
        auto* item = dynamic_cast<NXUserMenuItem*>(a);
        if (item && item->name()[0] && plain_name(item->name()) == name) return a->menu();
        if (QMenu* found = menuWithCString(a->menu(), name)) return found;
    }
    return nullptr;
}

namespace {

// An item goes with the submenu it opens (both were made for it).
void drop_item(QMenu* from, QAction* a)
{
    from->removeAction(a);
    if (a->parent() != from) return;
    if (QMenu* sub = a->menu(); sub && sub->parent() == from) sub->deleteLater();
    a->deleteLater();
}

}  // namespace

void NXUserMenuController::clearMenu(QMenu* menu)
{
    for (QAction* a : menu->actions()) drop_item(menu, a);
}

void NXUserMenuController::clearUserMenu()
{
    setup();
    for (QMenu* m : {user_data, user_graphics, user_stats}) clearMenu(m);
    QMenu* user = user_menu();
    QList<QAction*> items = user->actions();
    for (int i = 3; i < items.size(); ++i) drop_item(user, items[i]);
}

void NXUserMenuController::disableMenus(bool disable)
{
    setup();
    for (const char* t : {"Data", "Graphics", "Statistics", "User"})
        if (QMenu* m = main_menu(QString::fromLatin1(t))) m->setEnabled(!disable);
    file_import->setEnabled(!disable);
    file_export->setEnabled(!disable);
}

// ---- the builder -----------------------------------------------------------------------------------

void* addmenu(const char* label, const char* tag, void* parent)
{
    if (!parent) return NXUserMenuController::menuForTag(tag);
    auto* into = static_cast<QMenu*>(parent);
    auto* item = new NXUserMenuItem(label, "PoPoUt", tag ? tag : "", into);
    QMenu* sub = new_submenu(item->text(), into);
    item->setMenu(sub);
    into->addAction(item);
    return sub;
}

int additem(const char* label, const char* action, void* menu)
{
    if (!menu) return 1;
    if (label) return macadditem(label, label, action ? action : "", static_cast<QMenu*>(menu)) ? 0 : 1;
    if (action && action[0]) return 1;
    static_cast<QMenu*>(menu)->addSeparator();
    return 0;
}

NXUserMenuItem* macadditem(const char* label, const char* name, const char* action, QMenu* menu)
{
    auto* item = new NXUserMenuItem(label, action, name, menu);
    if (std::strncmp(action, "CHECK", 5) == 0) item->setCheckable(true);
    menu->addAction(item);
    return item;
}

void build_user_menus()
{
    static bool built = false;
    if (built) return;
    built = true;
    NXUserMenuController::setup();
    mnu_builder b;
    b.addmenu = addmenu;
    b.additem = additem;
    mnu_set_builder(b);
    makenexummenus();
}

// ---- window menu -----------------------------------------------------------------------------------

int shell_window_menu()
{
    if (nokbrd) return error(8002);
    std::string sub = gettok(prsestd);
    int rc = 0;
    if (sub == "add_recentfiles") return add_recentfiles_cmd();
    if (sub == "clear") {
        if (!mnu_no_more(&rc)) return rc;
        NXUserMenuController::clearUserMenu();
        return 0;
    }
    if (sub == "refresh") return 0;
    if (sub != "append") return notalow(sub.c_str());
    std::string kind = gettok(prsestd);
    bool separator = kind.size() >= 3 && std::string("separator").compare(0, kind.size(), kind) == 0;
    if (kind != "submenu" && kind != "item" && !separator) return notalow(kind.c_str());
    std::string parent_name = plain_name(mnu_next_text(503).c_str());
    QMenu* parent = NXUserMenuController::searchUsermenuWithCString(parent_name.c_str());
    if (!parent) return error2(5, parent_name.c_str());
    if (separator) {
        if (!mnu_no_more(&rc)) return rc;
        additem(nullptr, nullptr, parent);
        return 0;
    }
    if (kind == "submenu") {
        std::string title = plain_name(mnu_next_text(503).c_str());
        if (!mnu_no_more(&rc)) return rc;
        addmenu(title.c_str(), title.c_str(), parent);
        return 0;
    }
    char label[mnu_desclen + 1];
    stripquote(mnu_next_text(503).c_str(), label, 0, mnu_desclen);
    std::vector<char> buf(static_cast<size_t>(macrolen) + 1);
    const char* cmd = gettoklong(buf.data(), prsestd, 0);
    if (*cmd == '"') ++cmd;
    std::string command = std::string(cmd).substr(0, mnu_actionlen);
    if (!mnu_no_more(&rc)) return rc;
    NXUserMenuItem* item = macadditem(label, label, command.c_str(), parent);
    if (command.compare(0, 5, "CHECK") == 0) item->handleCheck();
    return 0;
}

// ---- window fopen / fsave --------------------------------------------------------------------------

int wfopen(int save)
{
    char mac[504];
    std::snprintf(mac, sizeof mac, "%s", gettok(prsestd));
    if (int rc = chkname(mac[0] == '"' ? mac + 1 : mac, 1)) return rc;
    std::string name = std::string(mac[0] == '"' ? mac + 1 : mac).substr(0, 32);
    std::vector<char> value(static_cast<size_t>(macrolen) + 1);
    macuse(name.c_str(), value.data());
    std::string title = mnu_next_text(498);
    std::vector<char> buf(static_cast<size_t>(macrolen) + 1);
    const char* f = gettoklong(buf.data(), prsestd, 0);
    if (*f == '"') ++f;
    std::string filter = std::string(f).substr(0, 5399);
    if (title.empty() || filter.empty()) return error(198);
    nxlower(filter.data());
    gettok(prsestd);   // an extension word, accepted and not used
    int rc = 0;
    if (!mnu_no_more(&rc)) return rc;
    // "desc|*.ext|desc|*.ext": each pair one entry of the panel's file-type pop-up.
    QStringList filters;
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        size_t bar = filter.find('|', at);
        parts.push_back(filter.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(parts[i].c_str()), QString::fromUtf8(parts[i + 1].c_str()));
    std::string chosen;
    std::vector<std::string> files;
    bool ok = false;
    if (save) {
        QFileInfo start(QString::fromUtf8(value.data()));
        int selected = 0;
        ok = run_save_panel(QString::fromUtf8(title.c_str()), value[0] ? start.path() : QString(), start.fileName(),
                            filters, &selected, &chosen);
    } else {
        ok = run_open_panel(QString::fromUtf8(title.c_str()), QString(), filters, false, false, &files);
        if (ok) chosen = files.front();
    }
    if (!ok) {
        macresave(name.c_str(), "");
        return 601;
    }
    return macresave(name.c_str(), chosen.c_str());
}
