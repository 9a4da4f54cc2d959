// engine/interp/query.cpp: query shows the settings of set in groups, a table per group.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

const char* onoff(int f) { return f ? "on" : "off"; }

void dispheader(const char* title) { textmarkup(std::string("{hline}\n    ") + title + "\n"); }

// topic: null for none, "" for the row's own name.
void dispsetting(bool result, const char* topic, const char* name, const std::string& value,
                 const char* note = nullptr)
{
    std::string head = "{col 9}";
    if (topic) head += std::string("{help ") + (*topic ? topic : name) + ":set " + name + "}";
    else head += std::string("set ") + name;
    textmarkup(head + "{col 29}");
    if (result) {
        unsigned char lev = c_outlev;
        c_outlev = 1;
        spoutvml(value.c_str());
        c_outlev = lev;
    } else {
        textmarkup(value);
    }
    if (note) textmarkup(std::string("{col 40}") + note);
    textmarkup("\n");
}
void dispintsetting(bool result, const char* topic, const char* name, long v, const char* note = nullptr)
{
    dispsetting(result, topic, name, std::to_string(v), note);
}
void disponoffsetting(bool result, const char* topic, const char* name, int flag, const char* note = nullptr)
{
    dispsetting(result, topic, name, onoff(flag), note);
}
void notrelevant(const char* name) { dispsetting(false, "", name, "", "(not relevant)"); }
void divider() { textmarkup("{col 9}{hline 50}\n"); }

const char* colornote = "may be {res:automatic}, {res:asis}, {res:gs1}, {res:gs2}, {res:gs3}";
const char* color(int i)
{
    static const char* const colors[] = {"automatic", "asis", "gs1", "gs2", "gs3"};
    return i >= 0 && i < 5 ? colors[i] : "automatic";
}

int memory_settings()
{
    dispheader("Memory settings");
    char amt[64];
    format_mem_amt(amt, static_cast<unsigned long>(totalmemory));
    dispsetting(true, "", "memory", amt);
    dispintsetting(false, "", "maxvar", maxmaxvar, "(not settable in this version of Nexum)");
    dispintsetting(true, "", "matsize", matsize);
    return stopflag;
}

int output_settings()
{
    dispheader("Output settings");
    if (moretime > 1) dispintsetting(true, "", "more", static_cast<long>(moretime));
    else disponoffsetting(true, "", "more", moretime == 0);
    disponoffsetting(true, "", "rmsg", nexum_rmsg);
    dispsetting(true, "", "dp", nexum_dpc ? "comma" : "period", "may be {res:period} or {res:comma}");
    dispintsetting(true, "", "linesize", nexum_linewidth, "characters");
    dispintsetting(true, "", "pagesize", nexum_pagesize, "lines");
    divider();
    dispsetting(true, "", "logtype", nexum_log_default == 1 ? "text" : "veml", "may be {res:veml} or {res:text}");
    divider();
    dispsetting(true, "", "eolchar", eolchar == '\r' ? "mac" : "unix", "may be {res:mac} or {res:unix}");
    disponoffsetting(true, "", "notifyuser", nexum_notifyuser);
    disponoffsetting(true, "", "playsnd", nexum_playsnd);
    return stopflag;
}

int interface_settings()
{
    dispheader("Interface settings");
    dispsetting(true, "", "revwindow", nexum_revfloat ? "float" : "nofloat", "may be {res:float} or {res:nofloat}");
    disponoffsetting(true, "", "revkeyboard", nexum_revkeyboard);
    dispsetting(true, "", "varwindow", nexum_varfloat ? "float" : "nofloat", "may be {res:float} or {res:nofloat}");
    disponoffsetting(true, "", "varkeyboard", nexum_varkeyboard);
    for (const char* w : {"smoothfonts", "use_qd_text", "smoothsize", "use_atsui_graph"}) notrelevant(w);
    divider();
    dispintsetting(true, "", "linegap", nexum_linegap, "pixels");
    dispintsetting(true, "", "scrollbufsize", scrollbufsize, "characters");
    disponoffsetting(true, "", "fastscroll", iswindowed_fastscroll);
    dispintsetting(true, "", "varlabelpos", vlblpos, "column number");
    dispintsetting(true, "", "reventries", maxreventries, "lines");
    divider();
    dispintsetting(true, "", "maxdb", nexum_maxdb, "dialog boxes");
    return 0;
}

int graphics_settings()
{
    dispheader("Graphics settings");
    disponoffsetting(true, "set_graphics", "graphics", graphics);
    dispsetting(true, "set_scheme", "scheme", nexum_grscheme);
    dispsetting(true, "set_printcolor", "printcolor", color(nexum_printcolor), colornote);
    dispsetting(true, "set_printcolor", "copycolor", color(nexum_copycolor), colornote);
    if (vernum < 800) dispintsetting(true, "", "textsize", textsize, "percent; graph7 command");
    return 0;
}

int efficiency_settings()
{
    dispheader("Efficiency settings");
    dispintsetting(true, "", "adosize", adosize, "kilobytes");
    disponoffsetting(true, "", "virtual", virtualflg);
    return 0;
}

int network_settings()
{
    dispheader("Network settings");
    disponoffsetting(true, "", "checksum", nexum_checksum);
    dispintsetting(true, "", "timeout1", hosttimeout, "seconds");
    dispintsetting(true, "", "timeout2", readtimeout, "seconds");
    divider();
    disponoffsetting(true, "", "httpproxy", nexum_httpproxy);
    dispsetting(true, "", "httpproxyhost", vml_escape(httpproxyhost));
    dispintsetting(true, "", "httpproxyport", httpproxyport);
    divider();
    disponoffsetting(true, "", "httpproxyauth", nexum_httpproxyauth);
    dispsetting(true, "", "httpproxyuser", vml_escape(httpproxyuser));
    dispsetting(true, "", "httpproxypw", std::string(std::strlen(httpproxypw), '*'));
    return stopflag;
}

int update_settings()
{
    dispheader("Update settings");
    disponoffsetting(true, "", "update_query", update_query);
    dispintsetting(true, "", "update_interval", update_interval);
    disponoffsetting(true, "", "update_prompt", update_prompt);
    return stopflag;
}

int trace_settings()
{
    dispheader("Trace (programming debugging) settings");
    disponoffsetting(true, "trace", "trace", nexum_trace_flg);
    dispintsetting(true, "trace", "tracedepth", nexum_trace_l1 - nexum_trace_l0);
    disponoffsetting(true, "trace", "traceexpand", nexum_trace_exp);
    disponoffsetting(true, "trace", "tracesep", nexum_trace_sep);
    disponoffsetting(true, "trace", "traceindent", nexum_trace_ind);
    disponoffsetting(true, "trace", "tracenumber", nexum_trace_num);
    dispsetting(true, "trace", "tracehilite",
                vml_escape(std::string(nexum_trace_hilite) + (nexum_trace_word ? ", word" : "")));
    return stopflag;
}

int lumo_settings()
{
    dispheader("Lumo settings");
    disponoffsetting(true, "lumo_set", "lumostrict", m_strict);
    disponoffsetting(true, "lumo_set", "lumolnum", m_lnumflg);
    disponoffsetting(true, "lumo_set", "lumooptimize", m_optimise);
    dispsetting(true, "lumo_set", "lumofavor", m_speed ? "speed" : "space", "may be {res:space} or {res:speed}");
    dispintsetting(true, "lumo_set", "lumocache", lumosize, "kilobytes");
    dispsetting(true, "lumo_set", "lumolibs", vml_escape(m_libpath));
    disponoffsetting(true, "lumo_set", "lumolofirst", m_lofirst);
    return stopflag;
}

int other_settings()
{
    dispheader("Other settings");
    dispsetting(true, "generate", "type", exvtype(deftype), "may be {res:float} or {res:double}");
    dispsetting(true, "", "level", level_text(dflt_cilevel), "percent confidence intervals");
    dispintsetting(true, "", "maxiter", maxiter, "max iterations for estimation commands");
    dispsetting(true, "", "searchdefault",
                nexum_searchdefault == 2 ? "net" : nexum_searchdefault == 3 ? "all" : "local",
                "may be {res:local}, {res:net}, or {res:all}");
    char seed[64];
    dispsetting(true, "", "seed", geturnseed(seed));
    disponoffsetting(true, "", "varabbrev", nexum_varabbrev != 0);
    dispintsetting(true, "nexum/zq", "processors", 1);
    dispsetting(true, "odbc", "odbc_libpath", vml_escape(odbc_libpath));
    return stopflag;
}

int query_debug()
{
    const char* onoffnote = "may be {cmd:on} or {cmd:off}";
    dispheader("Debug");
    disponoffsetting(true, nullptr, "debug", nexum_debug);
    disponoffsetting(true, nullptr, "lumodebug", m_dbugflg);
    disponoffsetting(true, nullptr, "guixeqcmd", nexum_guixeqcmd);
    disponoffsetting(true, nullptr, "di_g", nexum_di_g);
    disponoffsetting(true, nullptr, "loghelp", logthehelp);
    disponoffsetting(true, nullptr, "update_oride", update_override);
    disponoffsetting(true, nullptr, "update_query", update_query, onoffnote);
    dispintsetting(true, nullptr, "update_interval", update_interval);
    disponoffsetting(true, nullptr, "update_prompt", update_prompt, onoffnote);
    dispsetting(true, nullptr, "charset", vmlcharset ? "latin1" : "mac", "may be {res:latin1} or {res:mac}");
    disponoffsetting(true, nullptr, "profiling", profiling_flg);
    disponoffsetting(true, nullptr, "netdebug", entertainflg);
    dispsetting(true, nullptr, "eolchar", eolchar == '\r' ? "mac" : "unix", "may be {cmd:mac} or {cmd:unix}");
    disponoffsetting(true, nullptr, "notifyuser", nexum_notifyuser, onoffnote);
    disponoffsetting(true, nullptr, "playsnd", nexum_playsnd, onoffnote);
    dispsetting(true, nullptr, "revwindow", nexum_revfloat ? "float" : "nofloat", "may be {cmd:float} or {cmd:nofloat}");
    disponoffsetting(true, nullptr, "revkeyboard", nexum_revkeyboard);
    dispsetting(true, nullptr, "varwindow", nexum_varfloat ? "float" : "nofloat", "may be {cmd:float} or {cmd:nofloat}");
    disponoffsetting(true, nullptr, "varkeyboard", nexum_varkeyboard);
    dispintsetting(true, nullptr, "pollrate", poll_rate);
    dispintsetting(true, nullptr, "polltime", poll_time);
    for (const char* w : {"getsockopt", "cmdtitle", "unlinktimeout", "helpcolor"})
        dispsetting(false, nullptr, w, "", "(not relevant)");
    dispsetting(true, nullptr, "curscm", vml_escape(nexum_curscm), "");
    disponoffsetting(false, nullptr, "tracecode", nexum_trace_code);
    disponoffsetting(false, nullptr, "tracetime", nexum_trace_time);
    divider();
    auto tol = [](double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%12.5e", v);
        std::string t(b);
        return t.substr(t.find_first_not_of(' '));
    };
    dispsetting(true, nullptr, "tol 0", tol(matrind_tol0));
    dispsetting(true, nullptr, "tol 1", tol(matrind_tol1));
    dispsetting(true, nullptr, "tol 2", tol(matrind_tol2));
    dispintsetting(true, nullptr, "tol r", matrind_tolr);
    return 0;
}

int query_all()
{
    textmarkup("\n");
    int (*const groups[])() = {memory_settings,  output_settings, interface_settings, graphics_settings,
                               efficiency_settings, network_settings, update_settings, trace_settings,
                               lumo_settings,    other_settings};
    for (auto g : groups)
        if (int rc = g()) return rc;
    if (nexum_debug)
        if (int rc = query_debug()) return rc;
    textmarkup("{hline}\n");
    return stopflag;
}

// Clears r() and the old numbered results, as the single-answer words do.
void clear_results()
{
    killus();
}

}  // namespace

int query()
{
    std::string w = gettok(prsestd);
    if (w.empty()) return query_all();
    if (w.size() > 32 || *gettok(prsestd)) return error(198);
    auto ab = [&](const char* full, size_t minlen) {
        return w.size() >= minlen && w.size() <= std::strlen(full) && std::strncmp(full, w.c_str(), w.size()) == 0;
    };
    if (w == "born") {
        macsave("S_1", "18423");   // 10 Jun 2010 as a daily date
        textmarkup("10 Jun 2010\n");
        return stopflag;
    }
    if (w == "compilenumber") {
        textmarkup("Compile number 559\n");
        return 0;
    }
    if (ab("efficiency", 3)) return efficiency_settings();
    if (ab("interface", 5)) return interface_settings();
    if (ab("graphics", 5)) {
        clear_results();
        graphics_settings();
        usresult[1] = graphics ? 1 : 0;
        return 0;
    }
    if (ab("lumo", 4)) return lumo_settings();
    if (ab("memory", 3)) {
        retval_clear();
        retval_set_scalar("maxvar", maxmaxvar);
        retval_set_scalar("memory", static_cast<double>(totalmemory / 1024));
        retval_set_scalar("matsize", matsize);
        retval_set_scalar("m_memory", static_cast<double>(totalmemory));
        retval_set_scalar("m_maxvar", 0);
        retval_set_scalar("m_matsize", (8.0 * matsize + 88) * matsize);
        return memory_settings();
    }
    if (ab("network", 3)) return network_settings();
    if (ab("update", 2)) return update_settings();
    if (ab("other", 3)) return other_settings();
    if (ab("output", 3)) return output_settings();
    if (w == "pagesize") {
        clear_results();
        usresult[1] = nexum_pagesize;
        return 0;
    }
    if (w == "sortseed") {
        retval_clear();
        retval_set_scalar("sortseed", sortseed());
        return 0;
    }
    if (w == "trace") return trace_settings();
    if (nexum_debug && w == "debug") return query_debug();
    return error(198);
}
