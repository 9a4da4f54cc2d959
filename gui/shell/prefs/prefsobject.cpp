// gui/shell/prefs/prefsobject.cpp: the preferences object: the front end's defaults, reading them at
// start-up and saving them at exit, the named sets ("NAME.rc" in the preferences folder), the
// Preferences menu, and the factory defaults of every preference and window.
#include "gui/shell/prefs/prefs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QAction>
#include <QMenu>

#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"
#include "gui/actions.h"
#include "gui/alerts.h"
#include "gui/menus.h"
#include "gui/panels.h"
#include "gui/recent.h"
#include "gui/shell/app/controller.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/app/prefs.h"
#include "gui/shell/app/toolbar.h"
#include "gui/shell/cmdwin/cmdwin.h"
#include "gui/shell/cmdwin/lists.h"
#include "gui/shell/dataeditor/dataeditor.h"
#include "gui/shell/doedit/doedit.h"
#include "gui/shell/textwin/textwin.h"
#include "gui/shell/textwin/viewer.h"
#include "gui/winrec.h"
#include "net/net_state.h"

namespace {

// The store takes file names of at most 32 characters: a set's name leaves room for ".rc".
constexpr size_t set_name_max = 29;
// The Preferences menu's fixed items before and after the sets.
constexpr int fixed_head = 3;
constexpr int fixed_tail = 2;

bool interactive() { return nexumisup && !batchmode; }

// The records that a window record's colours are read into exist once the windows are made.
bool record_ready(const wininfodf& wi) { return wi.kind >= 0 && wi.prefname[0]; }

std::string prefs_folder()
{
    char dir[504];
    return get_prefs_path(dir) ? std::string() : std::string(dir);
}

// The proxy rules that hold however the values were read.
void proxy_rules()
{
    if (!httpproxyhost[0]) nexum_httpproxy = 0;
    if (httpproxyport < 1) httpproxyport = 0;
    if (!httpproxyuser[0] || !httpproxypw[0]) nexum_httpproxyauth = 0;
}

}  // namespace

std::string prefs_set_path(const char* folder, const char* name)
{
    if (!name || !*name || std::strchr(name, '/') || std::strlen(name) > set_name_max) return "";
    std::string dir = folder ? folder : prefs_folder();
    if (dir.empty()) return "";
    std::string path = dir + name + ".rc";
    return path.size() > 498 ? "" : path;
}

// ---- defaults, reading, saving ---------------------------------------------------------------------

void NXPreferencesObject::setupDefaults()
{
    for (wininfodf& wi : wins)
        if (record_ready(wi)) wi_default_colors(&wi);
    gPrefs_defaults();
    gPrefs.autoOverwrite = 0;
    gPrefs.helpSearchNoAsk = 0;
    gPrefs.bringToFront = 0;
    nexum_notifyuser = 1;
    gPrefs.multiBounce = 0;
    nexum_playsnd = 0;
    gPrefs.showBrowser = 1;
    gPrefs.teTabsize = 4;
    gPrefs.teAutoIndent = 1;
    gPrefs.teAutosave = 0;
    update_query = 1;
    update_prompt = 1;
    update_interval = 7;
}

void NXPreferencesObject::readPreferences()
{
    // The update checks are the engine's settings, read from the same store just before:
    // what it read stands over the defaults.
    const unsigned char query = update_query, prompt = update_prompt;
    const int interval = update_interval;
    setupDefaults();
    update_query = query;
    update_prompt = prompt;
    update_interval = interval;
    gPrefs_read();
    load_frontend_settings();
    proxy_rules();
    NXDoEditDocument::readPreferences();
    NXEditWindowController::readClassPreferences();
    for (wininfodf& wi : wins)
        if (record_ready(wi)) {
            wi_open_colors(&wi);
            wi_copyscheme(&wi);
        }
}

void NXPreferencesObject::savePreferences(bool full)
{
    if (!prefH) return;
    save_frontend_settings();
    gPrefs_save();
    if (auto* r = NXResultsWindowController::sharedInstance()) r->savePreferences();
    if (auto* c = NXCommandWindowController::sharedInstance()) c->savePreferences();
    saveListWindowPreferences();
    if (full)
        if (auto* t = NXMainToolbarController::existing()) t->savePreferences();
    NXDoEditDocument::savePreferences();
    if (full) NXViewerWindowController::saveClassPreferences();
    NXEditWindowController::saveClassPreferences();
    for (wininfodf& wi : wins)
        if (record_ready(wi)) wi_save_colors(&wi);
    if (full) save_recentfiles(recent_files_menu(), "Recent_Files");
    prefsavenint("set_w", "update_query", update_query);
    prefsavenint("set_w", "update_prompt", update_prompt);
    if (static_cast<unsigned>(update_interval) > 180) update_interval = 7;
    prefsavenint("set_w", "update_interval", update_interval);
}

// ---- named sets ------------------------------------------------------------------------------------
// A set is a complete copy of the store made after a full save into it. Loading takes the set's
// records as the store's, so the loaded values are what the next exit writes; a file that cannot
// be read as a store changes nothing.

int NXPreferencesObject::savePreferenceFile(const std::string& path)
{
    if (!prefH || path.empty()) return 1;
    savePreferences(interactive());
    sprefs_save();
    const int rc = prefexport(prefH, path.c_str()) != 0;
    populatePreferencesMenu();
    return rc;
}

int NXPreferencesObject::readPreferenceFile(const std::string& path)
{
    struct stat st {};
    if (!prefH || path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 1;
    if (prefimport(prefH, path.c_str())) return 1;
    sprefs_load();
    load_set_prefs();
    load_set_prefs_late();
    readPreferences();
    if (auto* r = NXResultsWindowController::sharedInstance()) r->readPreferences();
    if (auto* c = NXCommandWindowController::sharedInstance()) c->readPreferences();
    if (auto* t = NXMainToolbarController::existing()) t->readPreferences();
    NXDoEditDocument::readPreferences();
    NXViewerWindowController::readClassPreferences();
    NXEditWindowController::readClassPreferences();
    if (auto* e = NXEditWindowController::sharedInstance()) e->readPreferences();
    if (auto* r = NXReviewWindowController::sharedInstance()) r->readPreferences();
    if (auto* v = NXVariablesWindowController::sharedInstance()) v->readPreferences();
    resetWindowsUsingDefaults(false);
    return 0;
}

namespace {
void (*default_layout)() = nullptr;

// The open Viewers and graphs placed as new ones are, clear of the Command window where it now
// stands.
void place_documents()
{
    NXViewerWindowController::placeOpenViewers();
    prefs_reset_graph_windows();
}

// The first start's layout again, and the documents cascaded from it clear of the Command window.
void lay_out_defaults()
{
    if (!default_layout || batchmode) return;
    default_layout();
    NXDoEditDocument::resetUsingDefaults(false);
    place_documents();
}
}  // namespace

void set_default_layout(void (*fit)()) { default_layout = fit; }

void NXPreferencesObject::restoreDefaults()
{
    sprefs_reinit();
    setupDefaults();
    resetWindowsUsingDefaults(true);
    lay_out_defaults();
}

void NXPreferencesObject::resetWindowsUsingDefaults(bool defaults)
{
    // The toolbar is made on first use: a run without windows (batch) makes none here.
    if (NXMainToolbarController::existing()) NXMainToolbarController::resetUsingDefaults(defaults);
    prefs_reset_dialog_windows(defaults);
    NXDoEditDocument::resetUsingDefaults(defaults);
    NXViewerWindowController::resetUsingDefaults(defaults);
    NXEditWindowController::resetUsingDefaults(defaults);
    NXReviewWindowController::resetUsingDefaults(defaults);
    NXVariablesWindowController::resetUsingDefaults(defaults);
    NXResultsWindowController::resetUsingDefaults(defaults);
    prefs_reset_command_window(defaults);
    place_documents();
}

// ---- the Preferences menu --------------------------------------------------------------------------

QMenu* NXPreferencesObject::preferencesMenu()
{
    static QMenu* menu = nullptr;
    if (!menu) {
        menu = new QMenu(QStringLiteral("Preferences"));
        auto item = [](const QString& title, const char* action) {
            QAction* a = menu->addAction(title);
            a->setProperty("nx_action", QString::fromLatin1(action));
            QObject::connect(a, &QAction::triggered, a, [action] { send_action(action, 0); });
        };
        item(QStringLiteral("General Preferences..."), "openPreferences:");
        item(QStringLiteral("Save Preferences..."), "savePreferencesAction:");
        item(QStringLiteral("Open Preferences..."), "openPreferencesAction:");
        item(QStringLiteral("Restore Default Preferences..."), "restoreDefaultsAction:");
        item(QStringLiteral("Restore Default Windowing..."), "restoreDefaultWindowingAction:");
        QObject::connect(menu, &QMenu::aboutToShow, menu, [] { validate_menu(menu); });
    }
    return menu;
}

void NXPreferencesObject::populatePreferencesMenu()
{
    QMenu* menu = preferencesMenu();
    QList<QAction*> items = menu->actions();
    for (int i = static_cast<int>(items.size()) - fixed_tail - 1; i >= fixed_head; --i) {
        menu->removeAction(items[i]);
        items[i]->deleteLater();
    }
    std::string dir = prefs_folder();
    if (dir.empty()) return;
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        struct stat st {};
        if (n.size() <= 3 || n.compare(n.size() - 3, 3, ".rc") != 0) continue;
        if (stat((dir + n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(n.substr(0, n.size() - 3));
    }
    closedir(d);
    // The listing's order is the file system's: sorted, the menu reads the same every time.
    std::sort(names.begin(), names.end());
    QList<QAction*> now = menu->actions();
    QAction* before = now[fixed_head];
    for (const std::string& n : names) {
        auto* a = new QAction(QString::fromLocal8Bit(n.c_str()), menu);
        a->setProperty("nx_no_mnemonic", true);
        QObject::connect(a, &QAction::triggered, a, [n] { NXPreferencesObject::openPreferencesItemAction(n); });
        menu->insertAction(before, a);
    }
}

// ---- menu actions ----------------------------------------------------------------------------------

void NXPreferencesObject::openPreferencesItemAction(const std::string& title)
{
    readPreferenceFile(prefs_folder() + title + ".rc");
}

void NXPreferencesObject::openPreferencesAction()
{
    std::vector<std::string> chosen;
    if (!run_open_panel(QStringLiteral("Open Preferences"), QString::fromLocal8Bit(prefs_folder().c_str()),
                        {QStringLiteral("Preferences (*.rc)")}, false, false, &chosen))
        return;
    readPreferenceFile(chosen.front());
}

void NXPreferencesObject::savePreferencesAction()
{
    std::string dir = prefs_folder();
    if (dir.empty()) return;
    std::string path;
    if (!run_save_panel(QStringLiteral("Save Preferences"), QString::fromLocal8Bit(dir.c_str()), QStringLiteral("Untitled.rc"),
                        {QStringLiteral("Preferences (*.rc)")}, nullptr, &path))
        return;
    if (path.size() < 3 || path.compare(path.size() - 3, 3, ".rc") != 0) path += ".rc";
    savePreferenceFile(path);
}

void NXPreferencesObject::restoreDefaultsAction()
{
    if (NXAlertPanels::bigalert(3, QStringLiteral("Are you sure you want to restore all preferences to their defaults?"),
                                QStringLiteral("This will restore all Nexum settings and window preferences to their factory settings.")) == 0)
        restoreDefaults();
}

void NXPreferencesObject::restoreDefaultWindowingAction()
{
    if (NXAlertPanels::bigalert(3, QStringLiteral("Are you sure you want to restore window preferences to their defaults?"),
                                QStringLiteral("This will restore all visual window settings and locations to their factory settings.")) == 0) {
        resetWindowsUsingDefaults(true);
        lay_out_defaults();
    }
}

// ---- the engine's hooks for the named sets --------------------------------------------------------

int save_prefs(const char* folder, const char* name)
{
    return NXPreferencesObject::savePreferenceFile(prefs_set_path(folder, name));
}

int load_prefs(const char* name) { return NXPreferencesObject::readPreferenceFile(prefs_set_path(nullptr, name)); }

void build_preferences_menus()
{
    static bool built = false;
    if (built) return;
    built = true;
    auto always = [](void (*f)()) { return nx_action{[f](int) { f(); }, nullptr}; };
    prefs_window_actions();
    register_action(nullptr, "openPreferencesAction:", always(&NXPreferencesObject::openPreferencesAction));
    register_action(nullptr, "savePreferencesAction:", always(&NXPreferencesObject::savePreferencesAction));
    register_action(nullptr, "restoreDefaultsAction:", always(&NXPreferencesObject::restoreDefaultsAction));
    register_action(nullptr, "restoreDefaultWindowingAction:", always(&NXPreferencesObject::restoreDefaultWindowingAction));
    if (QMenu* app = main_menu(QStringLiteral("Nexum"))) {
        QMenu* prefs = NXPreferencesObject::preferencesMenu();
        app->addMenu(prefs);
        NXPreferencesObject::populatePreferencesMenu();
    }
}
