// engine/interp/setcmd.cpp: the set command and its argument readers.
// Every setter reads and checks its whole argument before it stores anything, so a
// refused set leaves the old value in place.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// Markup at the text level, the level restored after it.
void textmarkup(const std::string& text)
{
    unsigned char lev = c_outlev;
    c_outlev = 0;
    spoutvml(text.c_str());
    c_outlev = lev;
}

namespace {

// 1 for the first word, 0 for the second, -1 for anything else.
int oneof2(const char* t, const char* one, const char* zero)
{
    if (!std::strcmp(t, one)) return 1;
    if (!std::strcmp(t, zero)) return 0;
    return -1;
}

void errline(const std::string& text)
{
    unsigned char lev = c_outlev;
    c_outlev = 3;
    spout21(text.c_str());
    newline();
    c_outlev = lev;
}

void recorded(const char* word) { textmarkup(std::string("({cmd:set ") + word + "} preference recorded)\n"); }

// The text left on the line, blanks skipped.
const char* rest() { return skipblnk(wheretok() ? wheretok() : ""); }
void consume_rest()
{
    if (c_ptr) c_ptr += std::strlen(c_ptr);
}

// Refuses whatever is left: the parser's not-allowed message for the kind of text found.
int refuse_rest()
{
    const char* p = rest();
    if (!*p) return 0;
    if (*p == ',') return notalow("options");
    if (*p == '[') return notalow("weights");
    if (!std::strncmp(p, "if", 2) && (p[2] == ' ' || p[2] == '\0')) return notalow("if");
    if (!std::strncmp(p, "in", 2) && (p[2] == ' ' || p[2] == '\0')) return notalow("in");
    return notalow("varlist");
}

struct optword {
    const char* word;
    int minlen;
    int* flag;   // 1 given, 0 negated with no; untouched when absent
};

// Options after a comma; any text before the comma is refused as a varlist.
int getopts(optword* opts, int nopts)
{
    const char* p = rest();
    if (!*p) return 0;
    if (*p != ',') return refuse_rest();
    std::string text(p + 1);
    consume_rest();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
        if (i >= text.size()) break;
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != ',') ++j;
        std::string w = text.substr(i, j - i);
        i = j;
        bool done = false;
        for (int k = 0; k < nopts && !done; ++k) {
            if (cmdcmp(w.c_str(), opts[k].word, opts[k].minlen)) {
                *opts[k].flag = 1;
                done = true;
            } else if (w.size() > 2 && w[0] == 'n' && w[1] == 'o' &&
                       cmdcmp(w.c_str() + 2, opts[k].word, opts[k].minlen)) {
                *opts[k].flag = 0;
                done = true;
            }
        }
        if (!done) {
            errline("option " + w + " not allowed");
            return 198;
        }
    }
    return 0;
}

int intofchar(const char* tok, int* out)
{
    double z;
    if (chkifint(tok) != 0 || cnvstoz(tok, &z, 0) != 0) return 1;
    if (z > 2147483647.0 || z < -2147483647.0) return 1;
    *out = static_cast<int>(z);
    return 0;
}

int gate_ok(int gate)
{
    switch (gate) {
    case 1: return nexum_debug != 0;
    case 7: return vernum < 700;
    case 8: return vernum < 800;
    case 9: return vernum < 900;
    default: return 1;
    }
}

}  // namespace

// ---- the shared readers ----------------------------------------------------------------------

int vereol(int flag)
{
    if (flag == 0) {
        const char* p = rest();
        return *p ? 101 : 0;
    }
    return refuse_rest();
}

int onoffwrk(unsigned char* flag, int endcheck)
{
    char* t = gettok(prsestd);
    if (!*t) {
        errline("on or off required");
        return 100;
    }
    int v = 0;
    if (!std::strcmp(t, "on")) v = 1;
    else if (!std::strcmp(t, "off")) v = 0;
    else return experr(t, 1, "on or off", 0);
    if (endcheck)
        if (int rc = vereol(1)) return rc;
    *flag = static_cast<unsigned char>(v);
    return 0;
}

int permoption(int* perm)
{
    *perm = 0;
    optword o[] = {{"permanently", 4, perm}};
    return getopts(o, 1);
}

void setpref_nint(int perm, const char* key, int value)
{
    if (!perm) return;
    prefsavenint("set_w", key, value);
    write_prefs();
    recorded(key);
}

void setpref_str(int perm, const char* key, const char* shown, const char* text)
{
    if (!perm) return;
    prefsave(prefH, "set_w", key, text);
    write_prefs();
    recorded(shown);
}

int onoffp(const char* name, unsigned char* flag)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 0)) return rc;
    int perm;
    if (int rc = permoption(&perm)) return rc;
    *flag = v;
    setpref_nint(perm, name, v);
    return 0;
}

int get_nint(int* out)
{
    char* t = gettok(prsenum);
    if (intofchar(t, out)) {
        errline(std::string(*t ? t : "nothing") + " found where number expected");
        return 198;
    }
    return 0;
}

int irrel(const char* word)
{
    textmarkup(std::string("(-set ") + word + "- irrelevant in this version of Nexum)\n");
    consume_rest();
    return 0;
}

int out_of_date(const char* word)
{
    textmarkup(std::string("(-set ") + word + "- is irrelvant nowadays)\n");
    consume_rest();
    return 0;
}

// ---- setters -----------------------------------------------------------------------------------

namespace {

enum kind { k_flag, k_flagp, k_intp, k_inti, k_irrel, k_ood, k_fn };

struct setword {
    const char* word;
    int minlen;      // 0: the whole word, exactly
    int gate;        // 0 none, 1 debug on, 7/8/9 version below 7/8/9
    kind k;
    void* target;    // unsigned char* for flags, int* for integers
    int lo, hi;
    const char* key; // preference key, or null
    int (*fn)(const setword&);
    int recmsg;      // immediate integers that print the recorded line
};

int int_small(int v) { return v < -32768 || v > 32766; }

int set_intp(const setword& e)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    int perm;
    if (int rc = permoption(&perm)) return rc;
    if (int rc = chkrange(e.word, v, e.lo, e.hi)) return rc;
    *static_cast<int*>(e.target) = v;
    setpref_nint(perm, e.key, v);
    return 0;
}

int set_inti(const setword& e)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    if (int rc = chkrange(e.word, v, e.lo, e.hi)) return rc;
    *static_cast<int*>(e.target) = v;
    if (e.recmsg) recorded(e.word);
    return 0;
}

int s_more(const setword&)
{
    char* t = gettok(prsestd);
    int v = 0;
    if (!*t) {
        errline("on or off required");
        return 100;
    }
    bool numeric = false;
    if (!std::strcmp(t, "on")) v = 0;
    else if (!std::strcmp(t, "off")) v = 1;
    else if (intofchar(t, &v) == 0) numeric = true;
    else return experr(t, 1, "on or off", 0);
    int perm;
    if (int rc = permoption(&perm)) return rc;
    if (numeric) {
        if (int rc = chkrange("more", v, 0, 30000)) return rc;
        if (perm && v != 0 && v != 1) {
            errline("old syntax -set more #- may not be combined with permanent option");
            return 198;
        }
    }
    syssetmore(static_cast<unsigned>(v));
    moretime = static_cast<unsigned>(v);
    setpref_nint(perm, "more", v);
    return 0;
}

// A keyword from a list: words[i] with its minimum; the index goes to *out.
int pick(const char* t, const char* const* words, const int* mins, int n)
{
    for (int i = 0; i < n; ++i)
        if (mins[i] ? cmdcmp(t, words[i], mins[i]) : !std::strcmp(t, words[i])) return i;
    return -1;
}

int s_dp(const setword&)
{
    static const char* const w[] = {"period", "comma"};
    static const int m[] = {3, 3};
    char* t = gettok(prsestd);
    if (!*t) return error(198);
    int i = pick(t, w, m, 2);
    if (i < 0) return experr(t, 1, "period or comma", 0);
    int perm;
    if (int rc = permoption(&perm)) return rc;
    nexum_dpc = static_cast<unsigned char>(i);
    setpref_nint(perm, "dp", i);
    return 0;
}

int s_linesize(const setword&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int_small(v)) return error(1000);
    if (int rc = vereol(1)) return rc;
    if (vernum <= 600) {
        if (int rc = chkrange("linesize", v, 10, 32000)) return rc;
    } else if (int rc = chkrange("linesize", v, 40, 255)) {
        return rc;
    }
    if (vml_cur) {
        vmlset_maxwidth(vml_cur, v);
        nexum_linewidth = vmlquery_width(vml_cur);
    } else {
        nexum_linewidth = v;
    }
    return 0;
}

int s_pagesize(const setword&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int_small(v)) return error(1000);
    if (int rc = vereol(1)) return rc;
    if (int rc = chkrange("pagesize", v, 0, 32000)) return rc;
    if (vml_cur) vmlset_morelines(vml_cur, v);
    nexum_pagesize = v;
    return 0;
}

int s_logtype(const setword&)
{
    static const char* const w[] = {"text", "veml"};
    static const int m[] = {1, 1};
    char* t = gettok(prsestd);
    int i = pick(t, w, m, 2);
    if (i < 0) {
        unsigned char lev = c_outlev;
        c_outlev = 3;
        spout21("syntax error:  the valid valid default logtypes are ");
        spoutvml("{wh:text} and {wh:veml}");
        newline();
        c_outlev = lev;
        return 198;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    nexum_log_default = i + 1;
    setpref_nint(perm, "logtype", i + 1);
    return 0;
}

int s_eolchar(const setword&)
{
    int unix_ = oneof2(gettok(prsestd), "unix", "mac");
    if (unix_ < 0) {
        errline("mac or unix required");
        return 100;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    eolchar = unix_ ? '\n' : '\r';
    setpref_nint(perm, "eolchar", unix_);
    return 0;
}

int s_output(const setword&)
{
    static const char* const w[] = {"proc", "inform", "error"};
    static const int m[] = {1, 1, 1};
    char* t = gettok(prsestd);
    if (!*t) return error(198);
    char cut[8];
    std::snprintf(cut, sizeof cut, "%s", t);
    int i = pick(cut, w, m, 3);
    if (i < 0) return notalow(t);
    if (int rc = vereol(1)) return rc;
    static const unsigned char lev[] = {0, 2, 3};
    s_outlev = lev[i];
    return 0;
}

int s_charset(const setword&)
{
    char* t = gettok(prsestd);
    if (!*t) {
        textmarkup(vmlcharset ? "latin1\n" : "mac\n");
        return 0;
    }
    int v = oneof2(t, "latin1", "mac");
    if (v < 0) {
        errline(std::string("charset ") + t + " invalid");
        return 198;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    vmlcharset = static_cast<unsigned char>(v);
    setpref_nint(perm, "charset", v);
    return 0;
}

int s_window(const setword& e)
{
    int v = oneof2(gettok(prsestd), "float", "nofloat");
    if (v < 0) {
        errline("float or nofloat required");
        return 100;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    if (!perm) {
        errline("permanently option required");
        return 100;
    }
    *static_cast<unsigned char*>(e.target) = static_cast<unsigned char>(v);
    prefsavenint("set_w", e.key, v);
    write_prefs();
    textmarkup(std::string("({cmd:set ") + e.word + "} preference recorded; restart required to take effect)\n");
    return 0;
}

int s_keyboard(const setword& e)
{
    int v = oneof2(gettok(prsestd), "on", "off");
    if (v < 0) {
        errline("on or off required");
        return 100;
    }
    if (int rc = vereol(1)) return rc;
    *static_cast<unsigned char*>(e.target) = static_cast<unsigned char>(v);
    prefsavenint("set_w", e.key, v);
    write_prefs();
    recorded(e.word);
    return 0;
}

int s_scrollbuf(const setword& e)
{
    if (int rc = set_inti(e)) return rc;
    textmarkup("({cmd:set scrollbufsize} will take effect the next time you launch Nexum)\n");
    return 0;
}

int s_reventries(const setword&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (v < 5 || v > 32000) {
        errline("-set reventries- must be between 5 and 32000");
        return 198;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    maxreventries = v;
    setpref_nint(perm, "reventries", v);
    return 0;
}

int s_scheme(const setword&)
{
    char* t = gettok(prsestd);
    if (!*t) return error(198);
    std::string name(t);
    if (chkname(name.c_str(), 1)) return 198;
    if (name.size() > 32) return error(198);
    int perm;
    if (int rc = permoption(&perm)) return rc;
    std::snprintf(nexum_grscheme, sizeof nexum_grscheme, "%s", name.c_str());
    setpref_str(perm, "scheme", "scheme", name.c_str());
    return 0;
}

int s_color(const setword& e)
{
    static const char* const w[] = {"automatic", "asis", "gs1", "gs2", "gs3"};
    static const int m[] = {4, 4, 3, 3, 3};
    char* t = gettok(prsestd);
    if (!*t) return error(198);
    int i = pick(t, w, m, 5);
    if (i < 0) {
        errline(std::string("invalid ") + e.word + " value");
        errline(std::string("    ") + e.word + " may be -automatic-, -asis-, -gs1-, -gs2-, or -gs3-");
        return 198;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    *static_cast<int*>(e.target) = i;
    setpref_nint(perm, e.key, i);
    return 0;
}

int s_textsize(const setword& e)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int_small(v)) return error(1000);
    if (int rc = vereol(1)) return rc;
    if (int rc = chkrange(e.word, v, 1, 400)) return rc;
    textsize = v;
    return 0;
}

int s_lumofavor(const setword&)
{
    char* t = gettok(prsestd);
    if (!*t) return error(198);
    int v = oneof2(t, "speed", "space");
    if (v < 0) return experr(t, 1, "space or speed", 0);
    int perm;
    if (int rc = permoption(&perm)) return rc;
    m_speed = static_cast<unsigned char>(v);
    setpref_nint(perm, "lumofavor", v);
    return 0;
}

int s_lumolibs(const setword&)
{
    const char* p = rest();
    if (*p != '"') return error(198);
    char* t = gettok(prsestd);
    if (*t != '"') return error(198);
    std::string lib(t + 1);
    if (*rest()) return error(198);
    while (!lib.empty() && lib.back() == ' ') lib.pop_back();
    size_t b = lib.find_first_not_of(' ');
    lib = b == std::string::npos ? "" : lib.substr(b);
    if (lib.size() >= 255) return error(198);
    std::snprintf(m_libpath, sizeof m_libpath, "%s", lib.c_str());
    return 0;
}

int s_maxdb(const setword& e)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    int perm;
    if (int rc = permoption(&perm)) return rc;
    if (int rc = chkrange(e.word, v, 5, 500)) return rc;
    if (ndialogs_exist > 0) {
        errline("all dialogs must be cleared before using -set maxdb-; type -discard-");
        return 110;
    }
    nexum_maxdb = v;
    setpref_nint(perm, "maxdb", v);
    return 0;
}

// Text argument: a file-name token, quotes removed; at most 498 characters.
int gettext(std::string* out)
{
    char buf[2048];
    const char* p = rest();
    out->clear();
    if (!*p) return 0;
    if (gettokfn(buf)) return error(198);
    *out = buf;
    if (out->size() > 498) return error(198);
    return 0;
}

int s_proxytext(const setword& e)
{
    std::string v;
    if (int rc = gettext(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    std::snprintf(static_cast<char*>(e.target), 499, "%s", v.c_str());
    recorded(e.word);
    return 0;
}

int s_httpproxy(const setword&)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 0)) return rc;
    if (v) {
        int init = httpproxyhost[0] == '\0';
        optword o[] = {{"init", 4, &init}};
        if (int rc = getopts(o, 1)) return rc;
        char host[499];
        int port = 0;
        if (init && GetHTTPProxySetting(host, sizeof host, &port)) {
            std::snprintf(httpproxyhost, sizeof httpproxyhost, "%s", host);
            httpproxyport = port;
            textmarkup("(httpproxyhost and port obtained from operating system)\n");
        }
    } else {
        consume_rest();
    }
    nexum_httpproxy = v;
    recorded("httpproxy");
    return 0;
}

int s_httpproxyauth(const setword&)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 1)) return rc;
    nexum_httpproxyauth = v;
    recorded("httpproxyauth");
    return 0;
}

int s_update_flag(const setword& e)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 0)) return rc;
    consume_rest();
    *static_cast<unsigned char*>(e.target) = v;
    prefsavenint("set_w", e.key, v);
    write_prefs();
    return 0;
}

int s_update_interval(const setword&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    consume_rest();
    if (int rc = chkrange("update_interval", v, 0, 100)) return rc;
    update_interval = v;
    prefsavenint("set_w", "update_interval", v);
    write_prefs();
    return 0;
}

int s_trace(const setword&)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 1)) return rc;
    int depth = nexum_trace_l1 - nexum_trace_l0;
    nexum_trace_flg = v;
    nexum_trace_l0 = nexum_level;
    nexum_trace_l1 = nexum_level + depth;
    return 0;
}

int s_tracedepth(const setword&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    if (v < 1 || v > 32000) {
        errline("-set tracedepth- must be between 1 and 32000");
        return 198;
    }
    nexum_trace_l1 = nexum_trace_l0 + v;
    return 0;
}

int s_tracehilite(const setword&)
{
    std::string v;
    const char* p = rest();
    if (*p && *p != ',')
        if (int rc = gettext(&v)) return rc;
    int word = 0;
    optword o[] = {{"word", 4, &word}};
    if (int rc = getopts(o, 1)) return rc;
    std::snprintf(nexum_trace_hilite, sizeof nexum_trace_hilite, "%s", v.c_str());
    nexum_trace_word = static_cast<unsigned char>(word);
    return 0;
}

int s_type(const setword&)
{
    char* t = gettok(prsestd);
    std::string name(t);
    int code = *t ? cvtype(t) : 0;
    if (!code || code < 251) return experr(t, 1, "'float' or 'double'", 0);
    if (vernum >= 800 && code != 254 && code != 255) {
        errline("-set type- may not be set to " + name + "; float and double are allowed");
        return 198;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    deftype = static_cast<unsigned char>(code);
    setpref_nint(perm, "type", code);
    return 0;
}

int s_level(const setword&)
{
    char* t = gettok(prsenum);
    if (!*t) {
        errline("nothing found where number expected");
        return 198;
    }
    if (std::strlen(t) > 32) {
        errline("level too long");
        return 198;
    }
    std::string text(t);
    double lev;
    if (chkcilevel(&lev, text.c_str(), 1)) return 198;
    int perm;
    if (int rc = permoption(&perm)) return rc;
    if (lev == dflt_cilevel) return 0;
    dflt_cilevel = lev;
    setlevel_macro(text.c_str());
    setpref_str(perm, "cilevel", "level", text.c_str());
    return 0;
}

int s_searchdefault(const setword&)
{
    char* t = gettok(prsestd);
    int v = 0;
    if (!std::strcmp(t, "local")) v = 1;
    else if (!std::strcmp(t, "net")) v = 2;
    else if (!std::strcmp(t, "all")) v = 3;
    if (!v) return experr(t, 1, "{cmd:local}, {cmd:net}, or {cmd:all}", 0);
    int perm;
    if (int rc = permoption(&perm)) return rc;
    nexum_searchdefault = v;
    setpref_nint(perm, "searchdefault", v);
    return 0;
}

int s_seed0(const setword&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    if (v == 0) v = 1001;
    if (v < 0) v = -v;
    rndseed = v | 1;
    return 0;
}

int s_seed(const setword& e)
{
    if (vernum < 320) return s_seed0(e);
    return setseed();
}

int s_sortseed(const setword&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    setsortseed(v);
    return 0;
}

int s_odbc(const setword&)
{
    std::string v;
    if (int rc = gettext(&v)) return rc;
    int perm;
    if (int rc = permoption(&perm)) return rc;
    std::snprintf(odbc_libpath, sizeof odbc_libpath, "%s", v.c_str());
    setpref_str(perm, "odbc_libpath", "odbc_libpath", v.c_str());
    return 0;
}

int s_processors(const setword& e)
{
    consume_rest();
    unsigned char lev = c_outlev;
    c_outlev = 3;
    spoutvml((std::string("-set ") + e.word + "- allowed only with {help nexum/zq:Nexum/ZQ}\n").c_str());
    c_outlev = lev;
    return 198;
}

int s_pollrate(const setword&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    if (v <= 0) return error(198);
    poll_rate = v;
    poll_rate_rarely = 10 * v;
    return 0;
}

int s_polltime(const setword&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    if (v <= 0) return error(198);
    poll_time = v;
    return 0;
}

int s_curscm(const setword&)
{
    char* t = gettok(prsestd);
    std::string name(t);
    if (name.size() > 32) return error(198);
    if (int rc = vereol(1)) return rc;
    std::snprintf(nexum_curscm, sizeof nexum_curscm, "%s", name.c_str());
    return 0;
}

int s_dlgcert(const setword&)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 0)) return rc;
    consume_rest();
    nexum_dlgcert = v;
    return 0;
}

int s_tol(const setword&)
{
    char* t = gettok(prsestd);
    char which = *t;
    if (!which) return error(198);
    char* n = gettok(prsenum);
    double z;
    if (!*n || cnvstoz(n, &z, 0)) return error(198);
    if (*rest()) return error(198);
    switch (which) {
    case '0': matrind_tol0 = z; break;
    case '1': matrind_tol1 = z; break;
    case '2': matrind_tol2 = z; break;
    case 'r': matrind_tolr = static_cast<int>(z); break;
    default: return error(198);
    }
    return 0;
}

int s_prefix(const setword&)
{
    std::string v;
    if (int rc = gettext(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    std::snprintf(filepf, sizeof filepf, "%s", v.c_str());
    return 0;
}

// The old forms: display/log linesize|pagesize|varlabelpos #.
int s_display(const setword&)
{
    char* t = gettok(prsestd);
    std::string w(t);
    char cut[10];
    std::snprintf(cut, sizeof cut, "%s", t);
    int v = 0;
    if (*t && cmdcmp(cut, "linesize", 1)) {
        if (int rc = get_nint(&v)) return rc;
        if (int rc = vereol(1)) return rc;
        if (int rc = chkrange("linesize", v, 10, 32000)) return rc;
        if (vml_cur) {
            vmlset_maxwidth(vml_cur, v);
            nexum_linewidth = vmlquery_width(vml_cur);
        } else {
            nexum_linewidth = v;
        }
        return 0;
    }
    if (*t && cmdcmp(cut, "pagesize", 1)) {
        if (int rc = get_nint(&v)) return rc;
        if (int rc = vereol(1)) return rc;
        if (int rc = chkrange("pagesize", v, 0, 32000)) return rc;
        if (vml_cur) vmlset_morelines(vml_cur, v);
        nexum_pagesize = v;
        return 0;
    }
    if (*t && cmdcmp(cut, "varlabelpos", 6)) {
        if (int rc = get_nint(&v)) return rc;
        if (int rc = vereol(1)) return rc;
        if (int rc = chkrange("varlabelpos", v, 8, 32)) return rc;
        vlblpos = v;
        return 0;
    }
    return notalow(w.c_str());
}

int s_maxvar(const setword&)
{
    consume_rest();
    errline("-set maxvar- allowed only with Nexum/WD or Nexum/ZQ");
    return 198;
}

int s_obs(const setword&)
{
    char* t = gettok(prsenum);
    double n;
    if (!*t || cnvstoz(t, &n, 0)) {
        errline(std::string(*t ? t : "nothing") + " found where number expected");
        return 198;
    }
    if (int rc = vereol(1)) return rc;
    return set_obs_u(n);
}

int s_memword(const setword& e) { return set_memory_word(e.word); }

int s_plot(const setword&)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 1)) return rc;
    plotispl = v;
    return 0;
}

int s_varabbrev(const setword&)
{
    unsigned char v = 0;
    if (int rc = onoffp("varabbrev", &v)) return rc;
    nexum_varabbrev = v;
    return 0;
}

#define FLAG(w, m, g, t) {w, m, g, k_flag, &t, 0, 0, nullptr, nullptr, 0}
#define FLAGP(w, m, t) {w, m, 0, k_flagp, &t, 0, 0, w, nullptr, 0}
#define INTP(w, m, t, lo, hi) {w, m, 0, k_intp, &t, lo, hi, w, nullptr, 0}
#define INTI(w, m, t, lo, hi, msg) {w, m, 0, k_inti, &t, lo, hi, nullptr, nullptr, msg}
#define IRREL(w, m) {w, m, 0, k_irrel, nullptr, 0, 0, nullptr, nullptr, 0}
#define OOD(w, m, g) {w, m, g, k_ood, nullptr, 0, 0, nullptr, nullptr, 0}
#define FN(w, m, g, f) {w, m, g, k_fn, nullptr, 0, 0, nullptr, f, 0}
#define FNT(w, m, t, key, f) {w, m, 0, k_fn, &t, 0, 0, key, f, 0}

// Order is meaning: within a first character, the first entry that matches wins.
const setword settable[] = {
    INTP("adosize", 1, adosize, 10, 10000),
    FLAG("beep", 1, 0, beepflg),
    FLAG("bmat", 0, 0, bmatflg),
    FN("charset", 0, 0, s_charset),
    FLAGP("checksum", 8, nexum_checksum),
    IRREL("conren", 6),
    FNT("copycolor", 0, nexum_copycolor, "copycolor", s_color),
    FN("curscm", 0, 0, s_curscm),
    IRREL("copyaspict", 10),
    IRREL("cmdtitle", 7),
    FLAG("debug", 0, 0, nexum_debug),
    FN("display", 1, 7, s_display),
    FN("dp", 0, 0, s_dp),
    FLAG("di_g", 0, 0, nexum_di_g),
    FN("dlgcert", 7, 0, s_dlgcert),
    FN("eolchar", 5, 0, s_eolchar),
    FLAGP("fastscroll", 0, iswindowed_fastscroll),
    IRREL("getsockopt", 0),
    FLAG("graphics", 1, 0, graphics),
    FLAG("guixeqcmd", 0, 0, nexum_guixeqcmd),
    OOD("help", 1, 9),
    IRREL("helpcolor", 0),
    FN("httpproxy", 9, 0, s_httpproxy),
    FNT("httpproxyhost", 0, httpproxyhost, nullptr, s_proxytext),
    INTI("httpproxyport", 0, httpproxyport, 1, 32000, 1),
    FN("httpproxyauth", 10, 0, s_httpproxyauth),
    FNT("httpproxyuser", 0, httpproxyuser, nullptr, s_proxytext),
    FNT("httpproxypw", 0, httpproxypw, nullptr, s_proxytext),
    IRREL("inkey", 0),
    IRREL("icmap", 5),
    FN("level", 1, 0, s_level),
    INTI("linegap", 5, nexum_linegap, 0, 10, 1),
    FN("linesize", 2, 0, s_linesize),
    FN("log", 2, 7, s_display),
    FLAG("loghelp", 0, 0, logthehelp),
    FN("logtype", 4, 0, s_logtype),
    INTP("lumocache", 4, lumosize, 10, 1000),
    FLAGP("lumolnum", 0, m_lnumflg),
    FLAGP("lumodebug", 0, m_dbugflg),
    FLAGP("lumostrict", 0, m_strict),
    FLAGP("lumolofirst", 0, m_lofirst),
    FLAGP("lumooptimize", 0, m_optimise),
    FN("lumofavor", 4, 0, s_lumofavor),
    FN("lumolibs", 0, 0, s_lumolibs),
    FN("matsize", 3, 0, s_memword),
    FN("maxdb", 5, 0, s_maxdb),
    INTP("maxiter", 7, maxiter, 0, 16000),
    FN("maxobs", 4, 0, s_memword),
    FN("memory", 3, 0, s_memword),
    FN("maxvar", 6, 0, s_maxvar),
    FN("more", 2, 0, s_more),
    IRREL("macgphengine", 6),
    FLAGP("netdebug", 8, entertainflg),
    FLAGP("notifyuser", 10, nexum_notifyuser),
    FN("obs", 2, 0, s_obs),
    FN("old_maxvar", 4, 0, s_memword),
    FN("odbc_libpath", 0, 0, s_odbc),
    FN("output", 2, 0, s_output),
    FN("pagesize", 2, 0, s_pagesize),
    FN("processors", 9, 0, s_processors),
    FN("procs_use", 9, 0, s_processors),
    FN("plot", 0, 8, s_plot),
    FN("pollrate", 8, 0, s_pollrate),
    FN("polltime", 8, 0, s_polltime),
    IRREL("piccomments", 6),
    FLAGP("playsnd", 7, nexum_playsnd),
    FN("prefix", 1, 8, s_prefix),
    FNT("printcolor", 0, nexum_printcolor, "printcolor", s_color),
    FLAG("profiling", 9, 0, profiling_flg),
    FLAGP("rmsg", 1, nexum_rmsg),
    FLAG("rssmat", 0, 0, rssmatflg),
    FN("reventries", 7, 0, s_reventries),
    FNT("revwindow", 6, nexum_revfloat, "revwindow", s_window),
    FNT("revkeyboard", 6, nexum_revkeyboard, "revkeyboard", s_keyboard),
    FN("scheme", 0, 0, s_scheme),
    {"scrollbufsize", 13, 0, k_fn, &scrollbufsize, 10000, 500000, nullptr, s_scrollbuf, 0},
    IRREL("smoothfonts", 7),
    IRREL("smoothsize", 7),
    FN("searchdefault", 7, 0, s_searchdefault),
    FN("seed", 2, 0, s_seed),
    FN("seed0", 5, 0, s_seed0),
    FN("sortseed", 0, 0, s_sortseed),
    IRREL("slash", 5),
    IRREL("smalldlg", 8),
    IRREL("term", 0),
    FN("textsize", 2, 0, s_textsize),
    INTP("timeout1", 0, hosttimeout, 1, 32000),
    INTP("timeout2", 0, readtimeout, 1, 32000),
    FN("tol", 0, 1, s_tol),
    FN("trace", 2, 0, s_trace),
    FLAG("tracecode", 0, 0, nexum_trace_code),
    FLAG("tracetime", 0, 0, nexum_trace_time),
    FN("tracedepth", 6, 0, s_tracedepth),
    FN("tracehilite", 6, 0, s_tracehilite),
    FLAGP("traceindent", 6, nexum_trace_ind),
    FLAGP("traceexpand", 6, nexum_trace_exp),
    FLAGP("tracenumber", 6, nexum_trace_num),
    FLAGP("tracesep", 6, nexum_trace_sep),
    FN("type", 2, 0, s_type),
    IRREL("unlinktimeout", 0),
    FLAG("update_oride", 0, 1, update_override),
    FNT("update_query", 0, update_query, "update_query", s_update_flag),
    FN("update_interval", 0, 0, s_update_interval),
    FNT("update_prompt", 0, update_prompt, "update_prompt", s_update_flag),
    IRREL("use_qd_text", 11),
    IRREL("use_atsui_graph", 15),
    FN("varabbrev", 0, 0, s_varabbrev),
    {"varlabelpos", 6, 0, k_inti, &vlblpos, 8, 32, nullptr, nullptr, 1},
    FNT("varwindow", 6, nexum_varfloat, "varwindow", s_window),
    FNT("varkeyboard", 6, nexum_varkeyboard, "varkeyboard", s_keyboard),
    OOD("video", 1, 8),
    FLAG("virtual", 3, 0, virtualflg),
    IRREL("xptheme", 0),
    OOD("ANSI", 1, 8),
    OOD("IBM", 0, 8),
};

int run_entry(const setword& e)
{
    switch (e.k) {
    case k_flag: return onoffwrk(static_cast<unsigned char*>(e.target), 1);
    case k_flagp: return onoffp(e.key, static_cast<unsigned char*>(e.target));
    case k_intp: return set_intp(e);
    case k_inti: return set_inti(e);
    case k_irrel: return irrel(e.word);
    case k_ood: return out_of_date(e.word);
    case k_fn: return e.fn(e);
    }
    return 198;
}

}  // namespace

static const setword* findsetword(const char* t)
{
    for (const setword& e : settable) {
        if (e.word[0] != t[0]) continue;
        if (!gate_ok(e.gate)) continue;
        bool hit = e.minlen ? cmdcmp(t, e.word, e.minlen) : !std::strcmp(t, e.word);
        if (hit) return &e;
    }
    return nullptr;
}

const char* set_fullword(const char* typed)
{
    const setword* e = findsetword(typed);
    return e ? e->word : nullptr;
}

int set()
{
    if (byvar) return error(190);
    char* t = gettok(prsestd);
    if (!*t) return query();
    std::string word(t);
    const setword* e = findsetword(word.c_str());
    if (!e) {
        unsigned char lev = c_outlev;
        c_outlev = 3;
        spout21(("-set " + word + "- not allowed; '" + word + "' not recognized").c_str());
        newline();
        c_outlev = lev;
        return 199;
    }
    return run_entry(*e);
}

void setlevel_macro(const char* text) { macsave("S_level", text); }

// No system-wide proxy store to ask on this platform.
int GetHTTPProxySetting(char* host, int, int* port)
{
    host[0] = '\0';
    *port = 0;
    return 0;
}
