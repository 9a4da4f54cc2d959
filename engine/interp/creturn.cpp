// engine/interp/creturn.cpp: the c() values (system values, limits, constants, the current
// settings), their listing by creturn list, and the : set and : log macro functions.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/interp/commands.h"
#include "engine/interp/services.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/settings.h"
#include "engine/interp/startup.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

// Built-on-demand string values are written here; each lookup empties it first.
static char cret_area[512];

namespace {

using getter = int (*)(char** s, double* v);   // 1 number, 2 string

int str(char** s, const char* text)
{
    *s = const_cast<char*>(text);
    return 2;
}
int built(char** s, const std::string& text)
{
    std::snprintf(cret_area, sizeof cret_area, "%s", text.c_str());
    *s = cret_area;
    return 2;
}
int macro(char** s, const char* name)
{
    int len = 0;
    char* m = macfind(name, &len);
    return m ? str(s, m) : str(s, "");
}

// The values with a fixed text or number are cheapest as literals in the table.
#define NUM(n, expr) {n, [](char**, double* v) { *v = static_cast<double>(expr); return 1; }}
#define STR(n, expr) {n, [](char** s, double*) { return str(s, expr); }}

const std::unordered_map<std::string_view, getter>& table()
{
    static const std::unordered_map<std::string_view, getter> t = {
        // system values
        {"current_date", [](char** s, double*) {
             std::time_t now = std::time(nullptr);
             std::tm tm{};
             localtime_r(&now, &tm);
             mkwdate(cret_area, tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
             *s = cret_area;
             return 2;
         }},
        {"current_time", [](char** s, double*) {
             std::time_t now = std::time(nullptr);
             std::tm tm{};
             localtime_r(&now, &tm);
             std::snprintf(cret_area, sizeof cret_area, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
             *s = cret_area;
             return 2;
         }},
        NUM("rmsg_time", rmsgtime), NUM("nexum_version", 1010 / 100.0), NUM("version", vernum / 100.0),
        STR("born_date", "10 Jun 2010"), STR("flavor", vernum >= 1000 ? "BK" : "Brisko"),
        NUM("WD", 0), NUM("ZQ", 0), NUM("processors", 1), NUM("processors_max", 1), NUM("procs_use", 1),
        NUM("processors_mach", misval), NUM("procs_mach", misval),
        {"mode", [](char** s, double*) { return macro(s, "S_MODE"); }},
        {"console", [](char** s, double*) { return macro(s, "S_CONSOLE"); }},
        {"os", [](char** s, double*) { return macro(s, "S_OS"); }},
        {"osdtl", [](char** s, double*) { return macro(s, "S_OSDTL"); }},
        {"machine_type", [](char** s, double*) { return macro(s, "S_MACH"); }},
        STR("osclass", "MACINTEL64"), STR("byteorder", "lohi"),
        {"username", [](char** s, double*) {
             struct passwd* p = ::getpwuid(::getuid());
             return built(s, p ? std::string(p->pw_name).substr(0, 31) : std::string());
         }},
        STR("compile_number", "Compile number 559"), STR("staticlink", ""),
        STR("sysdir_nexum", sysdir_nexum), STR("sysdir_updates", sysdir_updates),
        STR("sysdir_base", sysdir_base), STR("sysdir_site", sysdir_site), STR("sysdir_plus", sysdir_plus),
        STR("sysdir_personal", sysdir_personal), STR("sysdir_oldplace", sysdir_oldplace),
        STR("sysdir_nxbplus", sysdir_plus), STR("sysdir_njplus", sysdir_plus), {"tmpdir", [](char** s, double*) {
             init_tmp();   // the private folder is made on first need
             return str(s, tmpdir);
         }},
        {"adopath", [](char** s, double*) { return macro(s, "S_ADO"); }},
        {"pwd", [](char** s, double*) {
             char buf[1024];
             fe_get_cwd(buf);
             std::string d(buf);
             if (d.size() > 1 && d.back() == '/') d.pop_back();
             return built(s, d);
         }},
        STR("dirsep", "/"),
        NUM("max_N_theory", 2147483647), NUM("max_k_theory", maxmaxvar),
        {"max_width_theory", [](char**, double* v) {
             int w = reparmaxwidth();
             *v = w < 24576 ? 24576 : w;
             return 1;
         }},
        NUM("max_N_current", reparmaxobs() - 1), NUM("max_k_current", reparmaxvar()),
        NUM("max_width_current", reparmaxwidth()), NUM("max_matsize", 800), NUM("min_matsize", 10),
        NUM("max_macrolen", macrolen), NUM("macrolen", macrolen), NUM("max_cmdlen", conslen),
        NUM("cmdlen", conslen), NUM("namelen", 32), NUM("maxstrvarlen", 244),
        NUM("mindouble", min_nxdouble), NUM("maxdouble", max_nxdouble), NUM("epsdouble", std::ldexp(1.0, -52)),
        NUM("smallestdouble", smallest_nxdouble), NUM("minfloat", min_nxfloat), NUM("maxfloat", max_nxfloat),
        NUM("epsfloat", std::ldexp(1.0, -23)), NUM("minlong", -2147483647), NUM("maxlong", 2147483620),
        NUM("minint", -32767), NUM("maxint", 32740), NUM("minbyte", -127), NUM("maxbyte", 100),
        NUM("min_k", 2048), NUM("maxoptions", 70), NUM("tokenlen", 504), NUM("filenamelen", 499),
        NUM("N", nobs), NUM("k", nvar),
        {"width", [](char**, double* v) {
             *v = nvar > 0 ? static_cast<double>(mapi[nvar - 1] + bytlenc(typlist[nvar - 1])) : 0.0;
             return 1;
         }},
        NUM("changed", updata > 0 ? 1 : 0),
        {"filename", [](char** s, double*) { return macro(s, "S_FN"); }},
        {"filedate", [](char** s, double*) { return macro(s, "S_FNDATE"); }},
        NUM("pi", M_PI),
        STR("alpha", "a b c d e f g h i j k l m n o p q r s t u v w x y z"),
        STR("ALPHA", "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z"),
        STR("Mons", "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec"),
        STR("Months", "January February March April May June July August September October November December"),
        STR("Wdays", "Sun Mon Tue Wed Thu Fri Sat"),
        STR("Weekdays", "Sunday Monday Tuesday Wednesday Thursday Friday Saturday"),
        NUM("rc", captrc), NUM("jitterseed", graph_link().jitter_seed()),
    };
    return t;
}

#undef NUM
#undef STR

}  // namespace

int cfcn(const char* name, char** s, double* v)
{
    cret_area[0] = '\0';
    *s = cret_area;
    *v = 0;
    if (const setting_row* r = settings_find_c(name)) {
        std::string text;
        int k = settings_cvalue(*r, &text, v);
        if (k == 2) built(s, text);
        return k;
    }
    const auto& t = table();
    auto it = t.find(name);
    return it == t.end() ? 0 : it->second(s, v);
}

std::vector<std::string> cfcn_names()
{
    std::vector<std::string> names;
    for (const auto& kv : table()) names.emplace_back(kv.first);
    for (const setting_row* r : settings_rows())
        if (const char* c = settings_cname(*r)) names.emplace_back(c);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

int cfcn_value(const char* name, double* v, char* s, int* isstr)
{
    char* sv;
    int k = cfcn(name, &sv, v);
    if (k == 0) return 1;
    *isstr = k == 2;
    if (*isstr) {
        // At most 244 bytes, ending on a whole character.
        const size_t n = utf8_cut(sv, std::strlen(sv), 244);
        std::memcpy(s, sv, n);
        s[n] = '\0';
    }
    return 0;
}

void cfcnstr(const char* name, char* buf, int size)
{
    if (size <= 0) return;
    buf[0] = '\0';
    char* sv;
    double v;
    int k = cfcn(name, &sv, &v);
    if (k == 0) return;
    std::string text;
    if (k == 2) {
        text = sv;
    } else {
        char tmp[64];
        bool ver = !std::strcmp(name, "version") || !std::strcmp(name, "nexum_version");
        safereforms(tmp, ver ? "%11.0g" : "%18.0g", v);
        text = tmp;
        size_t a = text.find_first_not_of(' ');
        size_t b = text.find_last_not_of(' ');
        text = a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
    }
    if (size != macrolen && text.size() > static_cast<size_t>(size - 1)) {
        text.resize(static_cast<size_t>(size - 1));
        if (text.size() >= 2) text.replace(text.size() - 2, 2, "..");
    }
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
}

// ---- creturn list ----------------------------------------------------------------------------------
namespace {

struct crow {
    const char* name;   // null: a separator line, or the settings rows when `to` is set
    const char* note;   // "=" writes the note {help W:set W}; "T" {help trace:set W}; "L" {help lumo_set:set W}
    int from = 0, to = 0;   // the section's settings rows placed from..to
};

constexpr crow SEP{nullptr, nullptr};
constexpr crow SETTINGS{nullptr, nullptr, 0, 255};

struct csection {
    const char* title;   // null: the settings group's own
    int group;           // the settings group the section shows, else sg_none
    std::initializer_list<crow> rows;
};

void crow_out(const char* name, const char* note)
{
    if (!name) {
        textmarkup("    {hline}\n");
        return;
    }
    char* sv;
    double v;
    int k = cfcn(name, &sv, &v);
    if (k == 0) return;
    int pad = 20 - static_cast<int>(std::strlen(name));
    std::string line(pad > 0 ? static_cast<size_t>(pad) : 0, ' ');
    line += "c(" + std::string(name) + ") = ";
    textmarkup(line.c_str());
    char buf[20];
    cfcnstr(name, buf, 20);
    if (k == 2) textmarkup("\"");
    c_outlev = 1;
    spout21(buf);
    if (k == 2) textmarkup("\"");
    if (note) {
        std::string text;
        std::string w(name);
        if (!std::strcmp(note, "=")) text = "{help " + w + ":set " + w + "}";
        else if (!std::strcmp(note, "T")) text = "{help trace:set " + w + "}";
        else if (!std::strcmp(note, "L")) text = "{help lumo_set:set " + w + "}";
        else text = note;
        textmarkup(("{col 54}(" + text + ")").c_str());
    }
    textmarkup("\n");
}

// The settings rows of group placed from..to, in their order, each with its rule.
void settings_out(int group, int from, int to)
{
    std::vector<const setting_row*> rows;
    for (const setting_row* r : settings_rows())
        if (r->clist.group == group && r->clist.pos >= from && r->clist.pos <= to && settings_gate(r->clist.gate) &&
            settings_cname(*r))
            rows.push_back(r);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const setting_row* a, const setting_row* b) { return a->clist.pos < b->clist.pos; });
    for (const setting_row* r : rows) {
        crow_out(settings_cname(*r), r->clist.note);
        if (r->clist.rule_after) crow_out(nullptr, nullptr);
    }
}

}  // namespace

int creturn()
{
    char* t = gettok(prsestd);
    if (!*t || std::strncmp("list", t, std::strlen(t)) != 0 || std::strlen(t) > 4) return error(198);
    if (*gettok(prsestd)) return error(198);

    const char* sd = "{help sysdir}";
    const char* mem = "{help memory:set memory}";
    const csection sections[] = {
        {"System values", sg_none,
         {{"current_date", nullptr}, {"current_time", nullptr}, {"rmsg_time", "seconds, from {help rmsg:set rmsg}"},
          SEP, {"nexum_version", nullptr}, {"version", "{help version}"}, SEP, {"born_date", nullptr},
          {"flavor", nullptr}, {"WD", nullptr}, {"ZQ", nullptr},
          {"processors", "{help nexum/zq:Nexum/ZQ}, {help set processors}"}, {"processors_mach", nullptr},
          {"processors_max", nullptr}, {"mode", nullptr}, {"console", nullptr}, SEP, {"os", nullptr},
          {"osdtl", nullptr}, {"machine_type", nullptr}, {"byteorder", nullptr}, {"username", nullptr}, SEP}},
        {"Directories and paths", sg_none,
         {{"sysdir_nexum", sd}, {"sysdir_updates", sd}, {"sysdir_base", sd}, {"sysdir_site", sd},
          {"sysdir_plus", sd}, {"sysdir_personal", sd}, {"sysdir_oldplace", sd}, {"tmpdir", nullptr}, SEP,
          {"adopath", "{help adopath}"}, {"pwd", "{help cd}"}, {"dirsep", nullptr}, SEP}},
        {"System limits", sg_none,
         {{"max_N_theory", nullptr}, {"max_k_theory", nullptr}, {"max_width_theory", nullptr}, SEP,
          {"max_N_current", mem}, {"max_k_current", mem}, {"max_width_current", nullptr}, SEP,
          {"max_matsize", nullptr}, {"min_matsize", nullptr}, SEP, {"max_macrolen", nullptr},
          {"macrolen", nullptr}, {"max_cmdlen", nullptr}, {"cmdlen", nullptr}, {"namelen", nullptr}, SEP}},
        {"Numerical and string limits", sg_none,
         {{"mindouble", nullptr}, {"maxdouble", nullptr}, {"epsdouble", nullptr}, {"smallestdouble", nullptr},
          SEP, {"minfloat", nullptr}, {"maxfloat", nullptr}, {"epsfloat", nullptr}, SEP, {"minlong", nullptr},
          {"maxlong", nullptr}, SEP, {"minint", nullptr}, {"maxint", nullptr}, SEP, {"minbyte", nullptr},
          {"maxbyte", nullptr}, SEP, {"maxstrvarlen", nullptr}, SEP}},
        {"Current dataset", sg_none,
         {{"N", nullptr}, {"k", nullptr}, {"width", nullptr}, {"changed", nullptr}, {"filename", nullptr},
          {"filedate", nullptr}, SEP}},
        {nullptr, sg_memory, {SETTINGS, SEP}},
        {nullptr, sg_output, {SETTINGS, SEP}},
        {nullptr, sg_interface, {SETTINGS, SEP}},
        {nullptr, sg_graphics, {SETTINGS, SEP}},
        {nullptr, sg_efficiency, {SETTINGS, SEP}},
        {nullptr, sg_network, {SETTINGS, SEP}},
        {nullptr, sg_update, {SETTINGS, SEP}},
        {nullptr, sg_trace, {SETTINGS, SEP}},
        {nullptr, sg_lumo, {SETTINGS, SEP}},
        {nullptr, sg_other, {SETTINGS, SEP}},
        {"Other", sg_none,
         {{"pi", nullptr}, {"alpha", nullptr}, {"ALPHA", nullptr}, {"Mons", nullptr}, {"Months", nullptr},
          {"Wdays", nullptr}, {"Weekdays", nullptr}, {"rc", "{help capture}"}, SEP}},
        // The settings placed before 50 come ahead of the limits, curscm after them.
        {nullptr, sg_debug,
         {{"compile_number", nullptr}, {nullptr, nullptr, 0, 49}, {"tokenlen", nullptr}, {"filenamelen", nullptr},
          {"maxoptions", nullptr}, {"jitterseed", nullptr}, SEP, {nullptr, nullptr, 50, 255}, SEP}},
    };
    for (const csection& sec : sections) {
        if (sec.group == sg_debug && !nexum_debug) break;
        std::string title = sec.title ? sec.title : settings_group_title(sec.group, true);
        textmarkup(("\n{title:" + title + "}\n\n").c_str());
        textmarkup("    {hline}\n");
        for (const crow& r : sec.rows) {
            if (r.to) settings_out(sec.group, r.from, r.to);
            else crow_out(r.name, r.note);
        }
        if (stopflag) return 1;
    }
    return 0;
}

// ---- the : set and : log extended macro functions ------------------------------------------------
// The default confidence level as macro text: 95, 99.5, 99.05.
std::string level_text(double lev)
{
    char b[32];
    std::snprintf(b, sizeof b, "%6.2f", lev);
    std::string t(b);
    t.erase(0, t.find_first_not_of(' '));
    if (t.size() >= 3 && t.compare(t.size() - 3, 3, ".00") == 0) t.resize(t.size() - 3);
    else if (t.size() >= 2 && t.back() == '0') t.pop_back();
    return t;
}

namespace {

int at_eol() { return *gettok(prsestd) ? error(198) : 0; }

}  // namespace

int macsetfcn(char* buf)
{
    std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    auto put = [&](const std::string& v) {
        if (int rc = at_eol()) return rc;
        std::snprintf(buf, macrolen, "%s", v.c_str());
        return 0;
    };
    auto num = [&](long v) { return put(std::to_string(v)); };
    for (const setting_row* r : settings_rows()) {
        if (!r->macval || !r->word || w != r->word) continue;
        std::string text;
        double v = 0;
        return r->macval(*r, &text, &v) == 1 ? num(static_cast<long>(v)) : put(text);
    }
    if (w == "display" || w == "log") {
        if (vernum >= 700) {
            if (w == "log") {
                maclogfcn(buf);   // prints why the function is gone
                return 198;
            }
            return error(198);
        }
        std::string what = gettok(prsestd);
        if (what == "linesize") return num(nexum_linewidth);
        if (what == "pagesize") return num(nexum_pagesize);
        return error(198);
    }
    return error(198);
}

int maclogfcn(char* buf)
{
    buf[0] = '\0';
    if (vernum >= 700) {
        outlev_guard lev(3);
        spoutvml("{p}The :log extended macro function works under version\n"
                 "control but has been removed from Nexum 7.  Modern\n"
                 "programs obtain information about the current log using\n"
                 "the returned values from the\n"
                 "{help log} and {help cmdlog} commands.\n"
                 "{p_end}\n");
        return 198;
    }
    const char* name = log_m.filename;
    int on = log_m.on;
    int open = log_m.fd != 0;
    std::string w = gettok(prsestd);
    if (w.empty()) {
        std::snprintf(buf, macrolen, "%s", open ? name : "");
        return 0;
    }
    if (w == "on") {
        if (int rc = at_eol()) return rc;
        std::snprintf(buf, macrolen, "%s", open && on ? "on" : "off");
        return 0;
    }
    return error(198);
}
