// engine/interp/creturn.cpp: the c() values: system limits, constants and current settings.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

struct cnum {
    const char* name;
    double value;
};

const char* onoff(int f) { return f ? "on" : "off"; }

// Fills *v or s; 0 when the name is known.
int lookup(const char* n, double* v, std::string* s, int* isstr)
{
    *isstr = 0;
    const cnum fixed[] = {
        {"namelen", 32},          {"maxstrvarlen", 244},       {"max_macrolen", macrolen},
        {"macrolen", macrolen},   {"max_cmdlen", conslen},     {"cmdlen", conslen},
        {"minlong", -2147483647}, {"maxlong", 2147483620},     {"minint", -32767},
        {"maxint", 32740},        {"minbyte", -127},           {"maxbyte", 100},
        {"min_k", 2048},          {"maxoptions", 70},          {"tokenlen", 504},
        {"filenamelen", 499},     {"max_N_theory", 2147483647}, {"max_k_theory", 2048},
        {"maxvar", 2048},         {"max_matsize", 800},        {"min_matsize", 10},
        {"WD", 0},                {"ZQ", 0},                   {"processors", 1},
        {"processors_max", 1},    {"procs_use", 1},            {"processors_mach", misval},
        {"procs_mach", misval},   {"nexum_version", 10.1},     {"unlinktimeout", 0},
        {"slash", misval},        {"pi", M_PI},
        {"epsdouble", std::ldexp(1.0, -52)}, {"epsfloat", std::ldexp(1.0, -23)},
    };
    for (const cnum& c : fixed)
        if (!std::strcmp(n, c.name)) {
            *v = c.value;
            return 0;
        }
    const cnum live[] = {
        {"adosize", static_cast<double>(adosize)}, {"httpproxyport", static_cast<double>(httpproxyport)},
        {"linegap", static_cast<double>(nexum_linegap)}, {"linesize", static_cast<double>(nexum_linewidth)},
        {"lumocache", static_cast<double>(lumosize)}, {"matsize", static_cast<double>(matsize)},
        {"maxdb", static_cast<double>(nexum_maxdb)}, {"maxiter", static_cast<double>(maxiter)},
        {"pagesize", static_cast<double>(nexum_pagesize)}, {"pollrate", static_cast<double>(poll_rate)},
        {"polltime", static_cast<double>(poll_time)}, {"reventries", static_cast<double>(maxreventries)},
        {"scrollbufsize", static_cast<double>(scrollbufsize)}, {"textsize", static_cast<double>(textsize)},
        {"timeout1", static_cast<double>(hosttimeout)}, {"timeout2", static_cast<double>(readtimeout)},
        {"tracedepth", static_cast<double>(nexum_trace_l1 - nexum_trace_l0)},
        {"update_interval", static_cast<double>(update_interval)}, {"varlabelpos", static_cast<double>(vlblpos)},
        {"version", vernum / 100.0}, {"rmsg_time", rmsgtime}, {"rc", static_cast<double>(captrc)},
        {"N", static_cast<double>(nobs)}, {"k", static_cast<double>(nvar)},
        {"tol_0", matrind_tol0}, {"tol_1", matrind_tol1}, {"tol_2", matrind_tol2},
        {"tol_r", static_cast<double>(matrind_tolr)},
    };
    for (const cnum& c : live)
        if (!std::strcmp(n, c.name)) {
            *v = c.value;
            return 0;
        }
    struct cflag {
        const char* name;
        int on;
    };
    const cflag flags[] = {
        {"checksum", nexum_checksum}, {"debug", nexum_debug}, {"di_g", nexum_di_g},
        {"fastscroll", iswindowed_fastscroll}, {"graphics", graphics}, {"guixeqcmd", nexum_guixeqcmd},
        {"httpproxy", nexum_httpproxy}, {"httpproxyauth", nexum_httpproxyauth}, {"loghelp", logthehelp},
        {"lumodebug", m_dbugflg}, {"lumolnum", m_lnumflg}, {"lumolofirst", m_lofirst},
        {"lumooptimize", m_optimise}, {"lumostrict", m_strict}, {"more", moretime == 0},
        {"netdebug", entertainflg}, {"notifyuser", nexum_notifyuser}, {"playsnd", nexum_playsnd},
        {"profiling", profiling_flg}, {"revkeyboard", nexum_revkeyboard}, {"rmsg", nexum_rmsg},
        {"trace", nexum_trace_flg}, {"traceexpand", nexum_trace_exp}, {"traceindent", nexum_trace_ind},
        {"tracenumber", nexum_trace_num}, {"tracesep", nexum_trace_sep}, {"tracecode", nexum_trace_code},
        {"tracetime", nexum_trace_time}, {"update_oride", update_override}, {"update_prompt", update_prompt},
        {"update_query", update_query}, {"varabbrev", nexum_varabbrev != 0}, {"varkeyboard", nexum_varkeyboard},
        {"virtual", virtualflg},
    };
    *isstr = 1;
    for (const cflag& f : flags)
        if (!std::strcmp(n, f.name)) {
            *s = onoff(f.on);
            return 0;
        }
    static const char* const colors[] = {"automatic", "asis", "gs1", "gs2", "gs3"};
    auto color = [](int i) { return i >= 0 && i < 5 ? colors[i] : "automatic"; };
    std::string name(n);
    if (name == "charset") *s = vmlcharset ? "latin1" : "mac";
    else if (name == "copycolor") *s = color(nexum_copycolor);
    else if (name == "printcolor") *s = color(nexum_printcolor);
    else if (name == "curscm") *s = nexum_curscm;
    else if (name == "scheme") *s = nexum_grscheme;
    else if (name == "odbc_libpath") *s = odbc_libpath;
    else if (name == "httpproxyhost") *s = httpproxyhost;
    else if (name == "httpproxyuser") *s = httpproxyuser;
    else if (name == "lumolibs") *s = m_libpath;
    else if (name == "dp") *s = nexum_dpc ? "comma" : "period";
    else if (name == "eolchar") *s = eolchar == '\r' ? "mac" : "unix";
    else if (name == "httpproxypw") *s = httpproxypw[0] ? "*" : "";
    else if (name == "logtype") *s = nexum_log_default == 1 ? "text" : "veml";
    else if (name == "lumofavor") *s = m_speed ? "speed" : "space";
    else if (name == "revwindow") *s = nexum_revfloat ? "float" : "nofloat";
    else if (name == "varwindow") *s = nexum_varfloat ? "float" : "nofloat";
    else if (name == "searchdefault") *s = nexum_searchdefault == 2 ? "net" : nexum_searchdefault == 3 ? "all" : "local";
    else if (name == "tracehilite") *s = std::string(nexum_trace_hilite) + (nexum_trace_word ? ", word" : "");
    else if (name == "born_date") *s = "10 Jun 2010";
    else if (name == "flavor") *s = vernum >= 1000 ? "BK" : "Brisko";
    else if (name == "osclass") *s = "MACINTEL64";
    else if (name == "byteorder") *s = "lohi";
    else if (name == "compile_number") *s = "Compile number 559";
    else if (name == "staticlink") *s = "";
    else if (name == "dirsep") *s = "/";
    else if (name == "alpha") *s = "a b c d e f g h i j k l m n o p q r s t u v w x y z";
    else if (name == "ALPHA") *s = "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z";
    else if (name == "Mons") *s = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec";
    else if (name == "Months")
        *s = "January February March April May June July August September October November December";
    else if (name == "Wdays") *s = "Sun Mon Tue Wed Thu Fri Sat";
    else if (name == "Weekdays") *s = "Sunday Monday Tuesday Wednesday Thursday Friday Saturday";
    else if (name == "cmdtitle" || name == "getsockopt") *s = "on";
    else if (name == "helpcolor") *s = "off";
    else if (name == "pwd") {
        char buf[1024];
        get_apple_cd(buf);
        std::string d(buf);
        if (d.size() > 1 && d.back() == '/') d.pop_back();
        *s = d;
    } else
        return 1;
    return 0;
}

}  // namespace

// c(name) for expressions: 0 with the value (a string when *isstr), 1 when no such name.
int cfcn_value(const char* name, double* v, char* s, int* isstr)
{
    std::string str;
    if (lookup(name, v, &str, isstr)) return 1;
    if (*isstr) std::snprintf(s, 245, "%s", str.c_str());
    return 0;
}

void cfcnstr(const char* name, char* buf, int size)
{
    double v;
    std::string str;
    int isstr;
    buf[0] = '\0';
    if (size <= 0 || lookup(name, &v, &str, &isstr)) return;
    if (isstr) {
        std::snprintf(buf, static_cast<size_t>(size), "%s", str.c_str());
        return;
    }
    if (v >= misval) std::snprintf(buf, static_cast<size_t>(size), ".");
    else std::snprintf(buf, static_cast<size_t>(size), "%.16g", v);
}
