// engine/interp/persist.cpp: reading the saved settings back at start-up.
#include <cstdio>
#include <cstring>

#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/interp/subsystem.h"

namespace {
// A one-byte flag keeps the low byte of what was read.
void getflag(const char* key, unsigned char* flag)
{
    *flag = static_cast<unsigned char>(prefgetnint("set_w", key, *flag));
}
void getint_pref(const char* key, int* v) { *v = prefgetnint("set_w", key, *v); }
}  // namespace

void load_set_prefs()
{
    // Flags and integers come back straight into the rows' variables.
    for (const setting_row* r : settings_rows()) {
        if (!r->loads || !r->key) continue;
        if (r->vk == var_kind::flag) getflag(r->key, static_cast<unsigned char*>(r->var));
        else if (r->vk == var_kind::integer) getint_pref(r->key, static_cast<int*>(r->var));
    }

    // The ones stored in a form of their own.
    moretime = static_cast<unsigned>(prefgetnint("set_w", "more", static_cast<int>(moretime)));
    eolchar = prefgetnint("set_w", "eolchar", eolchar == '\n' ? 1 : 0) == 1 ? '\n' : '\r';
    int t = prefgetnint("set_w", "type", deftype);
    deftype = static_cast<unsigned char>(t == 254 || t == 255 ? t : 254);
    prefget(prefH, "set_w", "odbc_libpath", "", odbc_libpath, sizeof odbc_libpath);
    run_hooks(&subsystem_hooks::prefs_load);
    set_maxreview(maxreventries);
}

void load_set_prefs_late()
{
    char text[33];
    prefget(prefH, "set_w", "cilevel", "95", text, sizeof text);
    double lev;
    if (chkcilevel(&lev, text, 0) != 0) return;
    dflt_cilevel = lev;
    setlevel_macro(text);
}

void reset_gprefs() { run_hooks(&subsystem_hooks::prefs_reset); }
