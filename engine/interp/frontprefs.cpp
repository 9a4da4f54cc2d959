// engine/interp/frontprefs.cpp: the settings every front end keeps the same way (notify user,
// play sound, line ends, and the proxy in section "internet"), read at launch and written at
// exit, and the named sets of preferences. Each front end's hooks call these and add its own.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/frontend.h"
#include "engine/data/data_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"
#include "engine/interp/subsystem.h"

namespace {
unsigned char flag_of(const char* section, const char* key, unsigned char dflt)
{
    return static_cast<unsigned char>(prefgetnint(section, key, dflt) != 0);
}
// The Results window's scroll-back size: set now, it takes effect at the next launch.
void results_group_init() { scrollbufsize = 32000; }
void results_group_load()
{
    int v = prefgetnint("global", "scrollbufsize", scrollbufsize);
    if (v >= 10000 && v <= 500000) scrollbufsize = v;
}
void results_group_save() { prefsavenint("global", "scrollbufsize", scrollbufsize); }
}  // namespace

const spref_group results_group = {spref_frontend, "Results scroll-back size", results_group_init,
                                   results_group_load, results_group_save};

void load_frontend_settings()
{
    nexum_notifyuser = flag_of("set_w", "notifyuser", nexum_notifyuser);
    nexum_playsnd = flag_of("set_w", "playsnd", nexum_playsnd);
    run_hooks(&subsystem_hooks::frontend_load);
}

void save_frontend_settings()
{
    if (!prefH) return;
    prefsavenint("set_w", "notifyuser", nexum_notifyuser);
    prefsavenint("set_w", "playsnd", nexum_playsnd);
    prefsavenint("set_w", "eolchar", eolchar == '\n' ? 1 : 0);
    run_hooks(&subsystem_hooks::frontend_save);
}

const char* memory_change_refused()
{
    return nobs || nvar ? "Data are in memory: clear them first to change the memory." : "";
}

bool memory_change_command(long long kb, std::string* line)
{
    if (memory_change_refused()[0]) return false;
    if (kb < 0 || static_cast<unsigned long long>(kb) * 1024 == totalmemory) return false;
    *line = "set memory " + std::to_string(kb) + ", permanently";
    return true;
}

// The scheme row's variable, wherever its owner keeps it.
void store_graph_scheme()
{
    const setting_row* r = settings_find_c("scheme");
    if (r && r->vk == var_kind::text) prefsave(prefH, "set_w", "scheme", static_cast<const char*>(r->var));
}

// A named set of preferences is a complete copy of the store, the front end's own settings
// (fe_save_prefs) included.
int save_named_prefs(const char* folder, const char* name)
{
    char dir[504];
    if (folder) std::snprintf(dir, sizeof dir, "%s", folder);
    else if (get_prefs_path(dir)) return 1;
    if (!prefH) return 1;
    sprefs_save();
    fe_save_prefs();
    return prefexport(prefH, (std::string(dir) + name + ".rc").c_str());
}

int load_named_prefs(const char* name)
{
    char dir[504];
    if (get_prefs_path(dir) || !prefH) return 1;
    if (prefimport(prefH, (std::string(dir) + name + ".rc").c_str())) return 1;
    sprefs_load();
    load_set_prefs();
    load_set_prefs_late();
    fe_load_prefs();
    return write_prefs() != 0;
}
