// net/updcheck.cpp: what start-up says about updates: known newer dates (no network), a new
// executable waiting for the swap, and, at most once per interval, a quiet check of the
// default update site.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/interp/startup.h"
#include "engine/interp/timers.h"
#include "engine/output/output.h"
#include "net/net_state.h"
#include "net/update.h"

namespace {

std::string today()
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d %s %d", tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900);
    return buf;
}

std::string pref(const char* key)
{
    char buf[64];
    prefget(prefH, "set_w", key, "(none)", buf, sizeof buf);
    return buf;
}

void save_today() { prefsave(prefH, "set_w", "update_query_date", today().c_str()); }

// While the check runs, a site that takes the connection and never answers holds the start no
// longer than connecting may take (set timeout1): the check then says it could not check.
struct short_reads {
    int was = readtimeout;
    short_reads() { readtimeout = std::min(readtimeout, hosttimeout); }
    ~short_reads() { readtimeout = was; }
    short_reads(const short_reads&) = delete;
    short_reads& operator=(const short_reads&) = delete;
};

}  // namespace

bool need_update_swap()
{
    struct stat st;
    const std::string app = site_join(sysdir_nexum, std::string("NEXUMNEW/") + platform_appname + ".app");
    return ::stat(app.c_str(), &st) == 0;
}

int update_prompt_dialog()
{
    int always = update_prompt;
    const int row = cocoa_update_prompt_dialog(update_interval, &always);
    if ((always != 0) != (update_prompt != 0)) {
        update_prompt = always ? 1 : 0;
        prefsavenint("set_w", "update_prompt", update_prompt);
    }
    return row;
}

int nxupdate_startup_query(int* counter)
{
    if (batchmode || suppress_update_query) return 0;
    const bool known = mapdate(get_local_adodate().c_str()) < mapdate(pref("adosourcedate").c_str()) ||
                       mapdate(get_local_utilitiesdate(sysdir_nexum).c_str()) <
                           mapdate(pref("utilsourcedate").c_str()) ||
                       mapdate(build_date) < mapdate(pref("xeqsourcedate").c_str());
    if (known) {
        if (counter) {
            note(counter, "New update available; type -{update all:update all}-");
        }
        return 0;
    }
    if (counter || !update_query || globalrc != 0) return 0;
    time_stamp now;
    gettime(&now, 1);
    if (timediff_sec(&preupdatetime, &now) > 10) return 0;
    const int last = mapdate(pref("update_query_date").c_str());
    if (last && mapdate(today().c_str()) - last < update_interval) return 0;
    if (update_prompt) {
        switch (update_prompt_dialog()) {
        case 0: break;
        case 2: save_today(); return 0;
        case 3:
            update_query = 0;
            prefsavenint("set_w", "update_query", 0);
            return 0;
        default: return 0;   // asked again at the next start
        }
    }
    const std::string site = nexum_site();
    spoutvml(("Checking " + vml_escape(site.c_str()) + " for update... ").c_str());
    spoutflush();
    const int saved = tmpfctr;
    const short_reads bounded;
    int rc = setfrom(site.c_str(), 1);
    if (rc == 0) {
        rmtmpfn(saved);
        const bool newer =
            mapdate(get_source_execdate(platform_class).c_str()) > mapdate(build_date) ||
            mapdate(get_source_adodate().c_str()) > mapdate(get_local_adodate().c_str()) ||
            mapdate(get_source_utilitiesdate(platform_class).c_str()) >
                mapdate(get_local_utilitiesdate(sysdir_nexum).c_str());
        if (newer) {
            spout21("update available.");
            newline();
            donewtopic("update query");
        } else {
            spout21("Nexum is up to date.");
            newline();
        }
        save_today();
    } else if (rc == 610) {
        spout21("Nexum is up to date.");
        newline();
        save_today();
    } else {
        // A paragraph of its own below "Checking ...", so that a narrow window or terminal
        // breaks it at a blank rather than inside a word.
        spoutvml("{p 0 4}unable to check for update; verify Internet settings are correct.{p_end}\n");
    }
    rmtmpfn(saved);
    return rc;
}
