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
#include "graphics/classes/classes_state.h"
#include "net/net_state.h"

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
const spref_registrar results_group({spref_frontend, "Results scroll-back size", results_group_init,
                                     results_group_load, results_group_save});
}  // namespace

void load_frontend_settings()
{
    nexum_notifyuser = flag_of("set_w", "notifyuser", nexum_notifyuser);
    nexum_playsnd = flag_of("set_w", "playsnd", nexum_playsnd);
    nexum_httpproxy = flag_of("internet", "usehttpproxy", nexum_httpproxy);
    prefget(prefH, "internet", "httpproxyhost", httpproxyhost, httpproxyhost, sizeof httpproxyhost);
    httpproxyport = prefgetnint("internet", "httpproxyport", httpproxyport);
    nexum_httpproxyauth = flag_of("internet", "usehttpproxyauth", nexum_httpproxyauth);
    prefget(prefH, "internet", "httpproxyuser", httpproxyuser, httpproxyuser, sizeof httpproxyuser);
    // A password stored by an earlier release is still read; this one never writes it.
    char scrambled[499];
    if (prefget(prefH, "internet", "httpproxy_pw", nullptr, scrambled, sizeof scrambled)) {
        std::string pw;
        if (pfdecrypt(&pw, scrambled) == 0) std::snprintf(httpproxypw, sizeof httpproxypw, "%s", pw.c_str());
    }
}

void save_frontend_settings()
{
    if (!prefH) return;
    prefsavenint("set_w", "notifyuser", nexum_notifyuser);
    prefsavenint("set_w", "playsnd", nexum_playsnd);
    prefsavenint("set_w", "eolchar", eolchar == '\n' ? 1 : 0);
    prefsavenint("internet", "usehttpproxy", nexum_httpproxy);
    prefsave(prefH, "internet", "httpproxyhost", httpproxyhost);
    prefsavenint("internet", "httpproxyport", httpproxyport);
    prefsavenint("internet", "usehttpproxyauth", nexum_httpproxyauth);
    prefsave(prefH, "internet", "httpproxyuser", httpproxyuser);
    // The proxy password is kept for the session only: a scrambled copy on disk would be
    // readable by anyone who can read the file.
    prefdel(prefH, "internet", "httpproxy_pw");
}

bool memory_change_command(long long kb, std::string* line)
{
    if (kb < 0 || static_cast<unsigned long long>(kb) * 1024 == totalmemory) return false;
    *line = "set memory " + std::to_string(kb) + ", permanently";
    return true;
}

void store_graph_scheme() { prefsave(prefH, "set_w", "scheme", nexum_grscheme); }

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
