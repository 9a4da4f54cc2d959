// engine/interp/persist.cpp: reading the saved settings back at start-up.
#include <cstdio>
#include <cstring>

#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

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
    getint_pref("adosize", &adosize);
    getint_pref("lumocache", &lumosize);
    getflag("lumofavor", &m_speed);
    getflag("lumostrict", &m_strict);
    getflag("lumolofirst", &m_lofirst);

    getflag("charset", &vmlcharset);
    getflag("checksum", &nexum_checksum);
    getflag("dp", &nexum_dpc);
    getint_pref("logtype", &nexum_log_default);
    getint_pref("maxiter", &maxiter);
    moretime = static_cast<unsigned>(prefgetnint("set_w", "more", static_cast<int>(moretime)));
    getflag("netdebug", &entertainflg);
    getflag("fastscroll", &iswindowed_fastscroll);
    getint_pref("maxdb", &nexum_maxdb);

    eolchar = prefgetnint("set_w", "eolchar", eolchar == '\n' ? 1 : 0) == 1 ? '\n' : '\r';

    getint_pref("printcolor", &nexum_printcolor);
    getint_pref("copycolor", &nexum_copycolor);
    getflag("rmsg", &nexum_rmsg);

    getint_pref("reventries", &maxreventries);

    getint_pref("searchdefault", &nexum_searchdefault);
    nexum_varabbrev = prefgetnint("set_w", "varabbrev", nexum_varabbrev);
    getint_pref("timeout1", &hosttimeout);
    getint_pref("timeout2", &readtimeout);
    getflag("traceindent", &nexum_trace_ind);
    getflag("traceexpand", &nexum_trace_exp);
    getflag("tracenumber", &nexum_trace_num);
    getflag("tracesep", &nexum_trace_sep);

    int t = prefgetnint("set_w", "type", deftype);
    deftype = static_cast<unsigned char>(t == 254 || t == 255 ? t : 254);

    getflag("update_query", &update_query);
    getint_pref("update_interval", &update_interval);
    getflag("update_prompt", &update_prompt);

    prefget(prefH, "set_w", "odbc_libpath", "", odbc_libpath, sizeof odbc_libpath);
    prefget(prefH, "set_w", "scheme", "s2color", nexum_grscheme, sizeof nexum_grscheme);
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

void reset_gprefs()
{
    std::strcpy(nexum_grscheme, "s2color");
    prefsave(prefH, "set_w", "scheme", nexum_grscheme);
    nexum_printcolor = 0;
    prefsavenint("set_w", "printcolor", 0);
    nexum_copycolor = 0;
    prefsavenint("set_w", "copycolor", 0);
}
