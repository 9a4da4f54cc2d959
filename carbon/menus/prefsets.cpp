// carbon/menus/prefsets.cpp: named sets of preferences (NAME.rc in the preferences folder): the
// menu that lists them, loading one, saving the current settings as one, the factory settings.
// The engine's store is switched to a set file only inside one call and always back to the
// user's own file before it returns.
#include <dirent.h>
#include <fnmatch.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <QAction>
#include <QMenu>

#include "carbon/app/carbon.h"
#include "carbon/app/prefs.h"
#include "carbon/menus/menubar.h"
#include "engine/base/frontend.h"
#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"
#include "gui/actions.h"
#include "gui/panels.h"

namespace carbon {
namespace {

std::vector<std::string>& set_names()
{
    static std::vector<std::string> n;
    return n;
}

std::string prefs_folder()
{
    char dir[504] = "";
    if (get_prefs_path(dir)) return std::string();
    return dir;
}

// The user's own store keeps what it holds in memory before another file takes its place.
void switch_from_user_store()
{
    if (prefH) prefwrite(prefH);
    close_prefs();
}

}  // namespace

int parse_pref_path(std::string* path, std::string* name)
{
    size_t slash = path->rfind('/');
    if (slash == std::string::npos || slash + 1 == path->size()) return 1;
    *name = path->substr(slash + 1);
    path->resize(slash + 1);
    return 0;
}

void pop_load_preferences(QMenu* menu)
{
    menu->clear();
    set_names().clear();
    add_command(menu, QStringLiteral("Open Preferences\u2026"), "opnP");
    add_command(menu, QStringLiteral("Save Preferences\u2026"), "savP");
    menu->addSeparator();
    std::string dir = prefs_folder();
    if (DIR* d = dir.empty() ? nullptr : ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;
            if (fnmatch("*.rc", e->d_name, 0) != 0) continue;
            std::string name(e->d_name);
            set_names().push_back(name.substr(0, name.size() - 3));
            add_command(menu, QString::fromLocal8Bit(set_names().back().c_str()), "prefSet",
                        static_cast<int>(set_names().size() - 1))
                ->setProperty("nx_no_mnemonic", true);
        }
        ::closedir(d);
    }
    add_command(menu, QStringLiteral("Factory Settings"), "rsDe");
    add_command(menu, QStringLiteral("Factory Window Settings"), "rsDw");
    static bool registered = false;
    if (!registered) {
        registered = true;
        register_action(nullptr, "prefSet", {[](int tag) {
                                                 if (tag < 0 || tag >= static_cast<int>(set_names().size())) return;
                                                 load_preferences_item(QString::fromLocal8Bit(set_names()[tag].c_str()), "");
                                             },
                                             nullptr});
    }
}

void load_preferences_item(const QString& text, const std::string& id)
{
    if (id == "rsDe") {
        if (bigalert(3, "Are you sure you want to restore all preferences to their defaults?") == 0) restore_defaults();
        return;
    }
    if (id == "rsDw") {
        if (bigalert(3, "Are you sure you want to restore window preferences to their defaults?") == 0)
            restore_default_windowing(true);
        return;
    }
    if (id == "opnP") {
        load_preferences();
        return;
    }
    std::string dir = prefs_folder();
    if (dir.empty()) return;
    std::string name = text.toLocal8Bit().toStdString().substr(0, 498) + ".rc";
    readin_preferences(dir, name);
}

void load_preferences()
{
    std::vector<std::string> chosen;
    if (!run_open_panel(QStringLiteral("Nexum Preferences"), QString::fromLocal8Bit(prefs_folder().c_str()),
                        {QStringLiteral("Nexum Preferences (*.rc)")}, false, false, &chosen))
        return;
    std::string path = chosen.front(), name;
    if (parse_pref_path(&path, &name)) {
        bigalert(0, "Invalid filename for preferences file");
        return;
    }
    readin_preferences(path, name);
}

int save_preferences()
{
    std::string dir = prefs_folder();
    int index = 0;
    std::string path;
    if (!run_save_panel(QStringLiteral("Save preferences as:"), QString::fromLocal8Bit(dir.c_str()),
                        QStringLiteral("untitled.rc"), {QStringLiteral("Nexum Preferences (*.rc)")}, &index, &path))
        return 1;
    std::string name;
    if (parse_pref_path(&path, &name)) {
        bigalert(0, "Invalid filename for preferences file");
        return 1;
    }
    switch_from_user_store();
    prefH = prefopen(path.c_str(), name.c_str());
    int rc = prefH ? 0 : 1;
    if (prefH) {
        SavePreferences();
        sprefs_save();
        rc = write_prefs();
        close_prefs();
    }
    open_prefs();
    return rc;
}

int readin_preferences(const std::string& dir, const std::string& file)
{
    // A set file that is not there loads nothing.
    if (::access((dir + file).c_str(), R_OK) != 0) return 0;
    switch_from_user_store();
    prefH = prefopen(dir.c_str(), file.c_str());
    if (prefH) {
        sprefs_load();
        ReadPreferences();
        close_prefs();
        restore_default_windowing(false);
    }
    open_prefs();
    return 0;
}

}  // namespace carbon
