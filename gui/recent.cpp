// gui/recent.cpp: the dataset name in the Results window's title and the Open Recent menu.
#include "gui/recent.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "engine/files/files.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/settings.h"
#include "engine/interp/timers.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "gui/files.h"
#include "gui/services.h"
#include "gui/winrec.h"

namespace {

const char* const clear_title = "Clear Menu";

// Title state: the name just used or saved, the name shown, and whether the pending name may
// join the menu (decided when the engine reported it, so a do-file that has ended by the next
// prompt still adds nothing).
char curNameToBe[recent_pathlen + 1] = "";
char lastTitle[recent_pathlen + 1] = "";
bool bTitleChanged = false;
bool bFirstTime = true;
bool addPending = false;
time_stamp lastTime{};

void put(char* dst, const std::string& s)
{
    size_t n = std::min(s.size(), static_cast<size_t>(recent_pathlen));
    std::memcpy(dst, s.data(), n);
    dst[n] = '\0';
}

// Do-files and programs both raise nexum_level, so level 0 takes only names used at the keyboard.
bool would_add(int level) { return !batchmode && (level < 0 || level >= nexum_level); }

// What choosing an entry does, for menus that do not use the dataset's.
std::map<QMenu*, std::function<void(const char*)>>& openers()
{
    static std::map<QMenu*, std::function<void(const char*)>> m;
    return m;
}

QAction* file_entry(QMenu* menu, const QString& title)
{
    auto* a = new QAction(title, menu);
    a->setObjectName(QStringLiteral("openRecentFilesAction:"));
    // The title is the path the entry opens.
    a->setProperty("nx_no_mnemonic", true);
    QObject::connect(a, &QAction::triggered, a, [a, menu] {
        std::string path = a->text().toLocal8Bit().toStdString();
        auto it = openers().find(menu);
        if (it != openers().end()) it->second(path.c_str());
        else open_recentfiles(path.c_str());
    });
    return a;
}

// Inserts an entry at the top, with the separator before the clearing item on the first one.
void insert_top(QMenu* menu, const QString& title)
{
    QList<QAction*> items = menu->actions();
    if (items.size() == 1) {
        QAction* sep = new QAction(menu);
        sep->setSeparator(true);
        menu->insertAction(items.front(), sep);
    }
    menu->insertAction(menu->actions().front(), file_entry(menu, title));
}

}  // namespace

QMenu* recent_files_menu()
{
    static QMenu* menu = nullptr;
    if (!menu) {
        menu = new QMenu(QStringLiteral("Open Recent"));
        QAction* clear = menu->addAction(QString::fromLatin1(clear_title));
        clear->setObjectName(QStringLiteral("clearRecentFilesMenuAction:"));
        QObject::connect(clear, &QAction::triggered, menu, [] { clear_recentfiles(recent_files_menu()); });
    }
    return menu;
}

void make_recent_menu(QMenu* menu, std::function<void(const char*)> open)
{
    if (!menu) return;
    if (menu->actions().isEmpty()) {
        QAction* clear = menu->addAction(QString::fromLatin1(clear_title));
        clear->setObjectName(QStringLiteral("clearRecentFilesMenuAction:"));
        QObject::connect(clear, &QAction::triggered, menu, [menu] { clear_recentfiles(menu); });
        QObject::connect(menu, &QObject::destroyed, [menu] { openers().erase(menu); });
    }
    openers()[menu] = std::move(open);
}

int recent_count(QMenu* menu)
{
    int n = static_cast<int>(menu->actions().size());
    return n <= 1 ? 0 : n - 2;
}

void clear_recentfiles(QMenu* menu)
{
    QList<QAction*> items = menu->actions();
    for (int i = 0; i + 1 < items.size(); ++i) {
        menu->removeAction(items[i]);
        delete items[i];
    }
}

int local_isurl(const char* name)
{
    return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}

int local_realfileexists(const char* path) { return local_isurl(path) || realfileexists(path); }

void cleanup_path(char* dst, const char* name)
{
    std::string s = name;
    if (!s.empty() && s.back() == '"') s.pop_back();
    if (!s.empty() && s.front() == '"') s.erase(0, 1);
    if (!local_isurl(s.c_str()) && !s.empty() && s[0] != '/') {
        char full[mac_pathlen];
        nexum2fullpath(s.c_str(), full);
        if (full[0]) s = full;   // a name that cannot be made absolute stays as cleaned
    }
    put(dst, s);
}

int compare_paths(const char* a, const char* b)
{
    std::string x(a, strnlen(a, recent_pathlen)), y(b, strnlen(b, recent_pathlen));
    for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return x == y;
}

void add_recentfiles(QMenu* menu, const char* name, int level)
{
    if (!menu || !would_add(level)) return;
    char clean[recent_pathlen + 1];
    cleanup_path(clean, name);
    if (!clean[0]) return;
    QList<QAction*> items = menu->actions();
    int n = recent_count(menu);
    for (int e = 0; e < n; ++e) {
        if (!compare_paths(items[e]->text().toLocal8Bit().constData(), clean)) continue;
        if (e == 0) return;
        menu->removeAction(items[e]);
        delete items[e];
        n = e;
        break;
    }
    if (n >= recent_max) {
        QAction* last = menu->actions()[recent_max - 1];
        menu->removeAction(last);
        delete last;
    }
    insert_top(menu, QString::fromLocal8Bit(clean));
}

int add_recentfiles_cmd()
{
    char name[504];
    if (int rc = gettokfn(name)) return rc;
    int level = 0;
    const char* t = gettok(prsestd);
    if (t[0] == ',') {
        const char* opt = gettok(prsestd);
        if (opt[0]) {
            if (!cmdcmp(opt, "rlevel", 4)) return notalow(opt);
            if (std::strcmp(gettok(prsestd), "(") != 0) return error(198);
            char num[504];
            std::snprintf(num, sizeof num, "%s", gettok(prsestd));
            char* end = nullptr;
            long v = std::strtol(num, &end, 10);
            if (!num[0] || *end || std::strcmp(gettok(prsestd), ")") != 0) return error(198);
            level = static_cast<int>(v);
        }
        t = gettok(prsestd);
    }
    if (t[0]) return notalow(t);
    add_recentfiles(recent_files_menu(), name, level);
    return 0;
}

void load_recentfiles(QMenu* menu, const char* section)
{
    if (!menu || !prefH) return;
    for (int n = recent_max - 1; n >= 0; --n) {
        char value[502];
        prefget(prefH, section, std::to_string(n).c_str(), "", value, sizeof value);
        std::string s = value;
        if (!s.empty() && s.back() == '"') s.pop_back();
        if (!s.empty() && s.front() == '"') s.erase(0, 1);
        if (s.empty() || !local_realfileexists(s.c_str())) continue;
        insert_top(menu, QString::fromLocal8Bit(s.c_str()));
    }
}

void save_recentfiles(QMenu* menu, const char* section)
{
    if (!menu || !prefH) return;
    int n = std::min(recent_count(menu), recent_max);
    QList<QAction*> items = menu->actions();
    int k = 0;
    for (int i = 0; i < n; ++i) {
        prefsave(prefH, section, std::to_string(i).c_str(), "");
        std::string title = items[i]->text().toLocal8Bit().left(recent_pathlen).toStdString();
        if (title.empty() || !local_realfileexists(title.c_str())) continue;
        prefsave(prefH, section, std::to_string(k).c_str(), ("\"" + title + "\"").c_str());
        ++k;
    }
    // Keys above the last one written would bring back entries that were removed.
    for (int i = k; i < recent_max; ++i) prefsave(prefH, section, std::to_string(i).c_str(), "");
}

bool open_recentfiles(const char* path)
{
    std::string quoted;
    if (!quote_path_for_command(path, &quoted)) return false;
    pktype(("use " + quoted + "\r").c_str());
    return true;
}

void append_to_titlebar(const char* name)
{
    if (batchmode) return;
    QWidget* w = wins[0].controller;
    if (!w) return;
    QString title = QStringLiteral("Results");
    if (name && name[0]) {
        char clean[recent_pathlen + 1];
        cleanup_path(clean, name);
        title += QStringLiteral(" - ") + QString::fromLocal8Bit(clean);
    }
    w->setWindowTitle(title);
}

void update_datafile_name(const char* name)
{
    put(curNameToBe, name ? name : "");
    bTitleChanged = true;
    addPending = curNameToBe[0] && would_add(0);
    if (addPending) add_recentfiles(recent_files_menu(), curNameToBe, -1);
    if (bFirstTime) {
        gettime(&lastTime, 0);
        bFirstTime = false;
    }
}

void update_title_bar(int force)
{
    if (!bTitleChanged) return;
    if (std::strcmp(curNameToBe, lastTitle) == 0) {
        bTitleChanged = false;
        return;
    }
    time_stamp now{};
    if (!force) {
        gettime(&now, 0);
        if (timediff_sec(&lastTime, &now) < 5) return;
    }
    if (curNameToBe[0]) {
        append_to_titlebar(curNameToBe);
        if (addPending) add_recentfiles(recent_files_menu(), curNameToBe, -1);
        std::memcpy(lastTitle, curNameToBe, sizeof lastTitle);
    } else {
        append_to_titlebar(nullptr);
        lastTitle[0] = '\0';
    }
    addPending = false;
    bTitleChanged = false;
    gettime(&lastTime, 0);
}
