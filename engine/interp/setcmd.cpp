// engine/interp/setcmd.cpp: the set command and its argument readers.
// Every setter reads and checks its whole argument before it stores anything, so a
// refused set leaves the old value in place.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/build.h"
#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/matrix/matrix_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

// Markup at the text level, the level restored after it.
void textmarkup(const std::string& text)
{
    outlev_guard lev(0);
    spoutvml(text.c_str());
}

namespace {

// 1 for the first word, 0 for the second, -1 for anything else.
int oneof2(const char* t, const char* one, const char* zero)
{
    if (!std::strcmp(t, one)) return 1;
    if (!std::strcmp(t, zero)) return 0;
    return -1;
}

}  // namespace

void setting_recorded(const char* word) { textmarkup(std::string("({cmd:set ") + word + "} preference recorded)\n"); }

// The text left on the line, blanks skipped.
const char* setting_rest() { return skipblnk(wheretok() ? wheretok() : ""); }
void setting_consume_rest()
{
    if (c_ptr) c_ptr += std::strlen(c_ptr);
}

namespace {

// Refuses whatever is left: the parser's not-allowed message for the kind of text found.
int refuse_rest()
{
    const char* p = setting_rest();
    if (!*p) return 0;
    if (*p == ',') return notalow("options");
    if (*p == '[') return notalow("weights");
    if (!std::strncmp(p, "if", 2) && (p[2] == ' ' || p[2] == '\0')) return notalow("if");
    if (!std::strncmp(p, "in", 2) && (p[2] == ' ' || p[2] == '\0')) return notalow("in");
    return notalow("varlist");
}

}  // namespace

// Options after a comma; any text before the comma is refused as a varlist.
int setting_options(setting_option* opts, int nopts)
{
    const char* p = setting_rest();
    if (!*p) return 0;
    if (*p != ',') return refuse_rest();
    std::string text(p + 1);
    setting_consume_rest();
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
            errline(0, "option " + w + " not allowed");
            return 198;
        }
    }
    return 0;
}

namespace {

int intofchar(const char* tok, int* out)
{
    double z;
    if (chkifint(tok) != 0 || cnvstoz(tok, &z, 0) != 0) return 1;
    if (z > 2147483647.0 || z < -2147483647.0) return 1;
    *out = static_cast<int>(z);
    return 0;
}

}  // namespace

// ---- the shared readers ----------------------------------------------------------------------

int vereol(int flag)
{
    if (flag == 0) {
        const char* p = setting_rest();
        return *p ? 101 : 0;
    }
    return refuse_rest();
}

int onoffwrk(unsigned char* flag, int endcheck)
{
    char* t = gettok(prsestd);
    if (!*t) {
        errline(0, "on or off required");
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
    setting_option o[] = {{"permanently", 4, perm}};
    return setting_options(o, 1);
}

int setpref_nint(int perm, const char* key, int value)
{
    if (!perm) return 0;
    prefsavenint("set_w", key, value);
    if (int rc = record_prefs()) return rc;
    setting_recorded(key);
    return 0;
}

int setpref_str(int perm, const char* key, const char* shown, const char* text)
{
    if (!perm) return 0;
    prefsave(prefH, "set_w", key, text);
    if (int rc = record_prefs()) return rc;
    setting_recorded(shown);
    return 0;
}

int onoffp(const char* name, unsigned char* flag)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 0)) return rc;
    int perm;
    if (int rc = permoption(&perm)) return rc;
    *flag = v;
    return setpref_nint(perm, name, v);
}

int get_nint(int* out)
{
    char* t = gettok(prsenum);
    if (intofchar(t, out)) {
        errline(0, std::string(*t ? t : "nothing") + " found where number expected");
        return 198;
    }
    return 0;
}

int irrel(const char* word)
{
    textmarkup(std::string("(-set ") + word + "- irrelevant in this version of Nexum)\n");
    setting_consume_rest();
    return 0;
}

int out_of_date(const char* word)
{
    textmarkup(std::string("(-set ") + word + "- is irrelvant nowadays)\n");
    setting_consume_rest();
    return 0;
}

// ---- setters -----------------------------------------------------------------------------------

namespace {

int int_small(int v) { return v < -32768 || v > 32766; }

int set_intp(const setting_row& e)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    int perm;
    if (int rc = permoption(&perm)) return rc;
    if (int rc = chkrange(e.word, v, e.lo, e.hi)) return rc;
    *static_cast<int*>(e.var) = v;
    return setpref_nint(perm, e.key, v);
}

int set_inti(const setting_row& e)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    if (int rc = chkrange(e.word, v, e.lo, e.hi)) return rc;
    *static_cast<int*>(e.var) = v;
    if (e.recorded) setting_recorded(e.word);
    return 0;
}

// The Results window redraws with the new gap between its rows.
int s_linegap(const setting_row& e)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    if (int rc = chkrange(e.word, v, e.lo, e.hi)) return rc;
    setlinegap(v);
    if (e.recorded) setting_recorded(e.word);
    return 0;
}

int s_more(const setting_row&)
{
    char* t = gettok(prsestd);
    int v = 0;
    if (!*t) {
        errline(0, "on or off required");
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
            errline(0, "old syntax -set more #- may not be combined with permanent option");
            return 198;
        }
    }
    syssetmore(static_cast<unsigned>(v));
    moretime = static_cast<unsigned>(v);
    return setpref_nint(perm, "more", v);
}

// A keyword from a list: words[i] with its minimum; the index goes to *out.
int pick(const char* t, const char* const* words, const int* mins, int n)
{
    for (int i = 0; i < n; ++i)
        if (mins[i] ? cmdcmp(t, words[i], mins[i]) : !std::strcmp(t, words[i])) return i;
    return -1;
}

}  // namespace

int setting_pick_choice(const setting_row& e, const char* t)
{
    for (int i = 0; i < e.nchoices; ++i) {
        const setting_choice& c = e.choices[i];
        if (c.minlen ? cmdcmp(t, c.word, c.minlen) : !std::strcmp(t, c.word)) return i;
    }
    return -1;
}

namespace {

int choose(const setting_row& e, bool nothing_is_198)
{
    char* t = gettok(prsestd);
    if (!*t && nothing_is_198) return error(198);
    int i = setting_pick_choice(e, t);
    if (i < 0) return experr(t, 1, e.expect, 0);
    int perm;
    if (int rc = permoption(&perm)) return rc;
    int v = e.choices[i].value;
    if (e.vk == var_kind::flag) *static_cast<unsigned char*>(e.var) = static_cast<unsigned char>(v);
    else *static_cast<int*>(e.var) = v;
    return setpref_nint(perm, e.key, v);
}

int set_choice(const setting_row& e) { return choose(e, true); }

int s_linesize(const setting_row&)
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
    nexum_linesize_set = true;
    return 0;
}

int s_pagesize(const setting_row&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int_small(v)) return error(1000);
    if (int rc = vereol(1)) return rc;
    if (int rc = chkrange("pagesize", v, 0, 32000)) return rc;
    if (vml_cur) vmlset_morelines(vml_cur, v);
    nexum_pagesize = v;
    nexum_pagesize_set = true;
    return 0;
}

int s_logtype(const setting_row& e)
{
    char* t = gettok(prsestd);
    int i = setting_pick_choice(e, t);
    if (i < 0) {
        outlev_guard lev(3);
        spout21("syntax error:  the valid valid default logtypes are ");
        spoutvml("{wh:text} and {wh:veml}");
        newline();
        return 198;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    nexum_log_default = e.choices[i].value;
    return setpref_nint(perm, "logtype", e.choices[i].value);
}

int s_eolchar(const setting_row&)
{
    int unix_ = oneof2(gettok(prsestd), "unix", "mac");
    if (unix_ < 0) {
        errline(0, "mac or unix required");
        return 100;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    eolchar = unix_ ? '\n' : '\r';
    return setpref_nint(perm, "eolchar", unix_);
}

int s_output(const setting_row&)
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

int s_charset(const setting_row&)
{
    char* t = gettok(prsestd);
    if (!*t) {
        textmarkup(vmlcharset ? "latin1\n" : "mac\n");
        return 0;
    }
    int v = oneof2(t, "latin1", "mac");
    if (v < 0) {
        errline(0, std::string("charset ") + t + " invalid");
        return 198;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    vmlcharset = static_cast<unsigned char>(v);
    return setpref_nint(perm, "charset", v);
}

int s_window(const setting_row& e)
{
    int v = oneof2(gettok(prsestd), "float", "nofloat");
    if (v < 0) {
        errline(0, "float or nofloat required");
        return 100;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    if (!perm) {
        errline(0, "permanently option required");
        return 100;
    }
    *static_cast<unsigned char*>(e.var) = static_cast<unsigned char>(v);
    prefsavenint("set_w", e.key, v);
    if (int rc = record_prefs()) return rc;
    textmarkup(std::string("({cmd:set ") + e.word + "} preference recorded; restart required to take effect)\n");
    return 0;
}

int s_keyboard(const setting_row& e)
{
    int v = oneof2(gettok(prsestd), "on", "off");
    if (v < 0) {
        errline(0, "on or off required");
        return 100;
    }
    if (int rc = vereol(1)) return rc;
    *static_cast<unsigned char*>(e.var) = static_cast<unsigned char>(v);
    prefsavenint("set_w", e.key, v);
    if (int rc = record_prefs()) return rc;
    setting_recorded(e.word);
    return 0;
}

int s_scrollbuf(const setting_row& e)
{
    if (int rc = set_inti(e)) return rc;
    textmarkup("({cmd:set scrollbufsize} will take effect the next time you launch Nexum)\n");
    return 0;
}

int s_reventries(const setting_row&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (v < 5 || v > 32000) {
        errline(0, "-set reventries- must be between 5 and 32000");
        return 198;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    maxreventries = v;
    set_maxreview(v);
    return setpref_nint(perm, "reventries", v);
}

int s_textsize(const setting_row& e)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int_small(v)) return error(1000);
    if (int rc = vereol(1)) return rc;
    if (int rc = chkrange(e.word, v, 1, 400)) return rc;
    textsize = v;
    return 0;
}

}  // namespace

// A file-name token, quotes removed ("" is the empty text); at most 498 characters.
int setting_text(std::string* out)
{
    out->clear();
    if (!*setting_rest()) return 0;
    const char* t = gettok(prsefls);
    if (t[0] == '"') *out = t + 1;
    else if (t[0] == '\0' || std::strcmp(t, ")") == 0 || std::strcmp(t, ",") == 0) return error(198);
    else *out = t;
    if (out->size() > 498) return error(198);
    return 0;
}

namespace {

int s_trace(const setting_row&)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 1)) return rc;
    int depth = nexum_trace_l1 - nexum_trace_l0;
    nexum_trace_flg = v;
    nexum_trace_l0 = nexum_level;
    nexum_trace_l1 = nexum_level + depth;
    return 0;
}

int s_tracedepth(const setting_row&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    if (v < 1 || v > 32000) {
        errline(0, "-set tracedepth- must be between 1 and 32000");
        return 198;
    }
    nexum_trace_l1 = nexum_trace_l0 + v;
    return 0;
}

int s_tracehilite(const setting_row&)
{
    std::string v;
    const char* p = setting_rest();
    if (*p && *p != ',')
        if (int rc = setting_text(&v)) return rc;
    int word = 0;
    setting_option o[] = {{"word", 4, &word}};
    if (int rc = setting_options(o, 1)) return rc;
    std::snprintf(nexum_trace_hilite, sizeof nexum_trace_hilite, "%s", v.c_str());
    nexum_trace_word = static_cast<unsigned char>(word);
    return 0;
}

int s_type(const setting_row&)
{
    char* t = gettok(prsestd);
    std::string name(t);
    int code = *t ? cvtype(t) : 0;
    if (!code || code < 251) return experr(t, 1, "'float' or 'double'", 0);
    if (vernum >= 800 && code != 254 && code != 255) {
        errline(0, "-set type- may not be set to " + name + "; float and double are allowed");
        return 198;
    }
    int perm;
    if (int rc = permoption(&perm)) return rc;
    deftype = static_cast<unsigned char>(code);
    return setpref_nint(perm, "type", code);
}

int s_level(const setting_row&)
{
    char* t = gettok(prsenum);
    if (!*t) {
        errline(0, "nothing found where number expected");
        return 198;
    }
    if (std::strlen(t) > 32) {
        errline(0, "level too long");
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
    return setpref_str(perm, "cilevel", "level", text.c_str());
}

// Nothing typed is reported as found where a choice was expected.
int s_searchdefault(const setting_row& e) { return choose(e, false); }

int s_seed0(const setting_row&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    if (v == 0) v = 1001;
    if (v < 0) v = -v;
    rndseed = v | 1;
    return 0;
}

int s_seed(const setting_row& e)
{
    if (vernum < 320) return s_seed0(e);
    return setseed();
}

int s_sortseed(const setting_row&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    setsortseed(v);
    return 0;
}

int s_odbc(const setting_row&)
{
    std::string v;
    if (int rc = setting_text(&v)) return rc;
    int perm;
    if (int rc = permoption(&perm)) return rc;
    std::snprintf(odbc_libpath, sizeof odbc_libpath, "%s", v.c_str());
    return setpref_str(perm, "odbc_libpath", "odbc_libpath", v.c_str());
}

int s_processors(const setting_row& e)
{
    setting_consume_rest();
    outlev_guard lev(3);
    spoutvml((std::string("-set ") + e.word + "- allowed only with {help nexum/zq:Nexum/ZQ}\n").c_str());
    return 198;
}

int s_pollrate(const setting_row&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    if (v <= 0) return error(198);
    poll_rate = v;
    poll_rate_rarely = 10 * v;
    return 0;
}

int s_polltime(const setting_row&)
{
    int v = 0;
    if (int rc = get_nint(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    if (v <= 0) return error(198);
    poll_time = v;
    return 0;
}

int s_dlgcert(const setting_row&)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 0)) return rc;
    setting_consume_rest();
    nexum_dlgcert = v;
    return 0;
}

int s_tol(const setting_row&)
{
    char* t = gettok(prsestd);
    char which = *t;
    if (!which) return error(198);
    char* n = gettok(prsenum);
    double z;
    if (!*n || cnvstoz(n, &z, 0)) return error(198);
    if (*setting_rest()) return error(198);
    switch (which) {
    case '0': matrind_tol0 = z; break;
    case '1': matrind_tol1 = z; break;
    case '2': matrind_tol2 = z; break;
    case 'r': matrind_tolr = static_cast<int>(z); break;
    default: return error(198);
    }
    return 0;
}

int s_prefix(const setting_row&)
{
    std::string v;
    if (int rc = setting_text(&v)) return rc;
    if (int rc = vereol(1)) return rc;
    std::snprintf(filepf, sizeof filepf, "%s", v.c_str());
    return 0;
}

// The old forms: display/log linesize|pagesize|varlabelpos #.
int s_display(const setting_row&)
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
        nexum_linesize_set = true;
        return 0;
    }
    if (*t && cmdcmp(cut, "pagesize", 1)) {
        if (int rc = get_nint(&v)) return rc;
        if (int rc = vereol(1)) return rc;
        if (int rc = chkrange("pagesize", v, 0, 32000)) return rc;
        if (vml_cur) vmlset_morelines(vml_cur, v);
        nexum_pagesize = v;
        nexum_pagesize_set = true;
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

int s_maxvar(const setting_row&)
{
    setting_consume_rest();
    errline(0, "-set maxvar- allowed only with Nexum/WD or Nexum/ZQ");
    return 198;
}

int s_obs(const setting_row&)
{
    char* t = gettok(prsenum);
    double n;
    if (!*t || cnvstoz(t, &n, 0)) {
        errline(0, std::string(*t ? t : "nothing") + " found where number expected");
        return 198;
    }
    if (int rc = vereol(1)) return rc;
    return set_obs_u(n);
}

int s_memword(const setting_row& e) { return set_memory_word(e.word); }

int s_plot(const setting_row&)
{
    unsigned char v = 0;
    if (int rc = onoffwrk(&v, 1)) return rc;
    plotispl = v;
    return 0;
}

int s_varabbrev(const setting_row&)
{
    unsigned char v = 0;
    if (int rc = onoffp("varabbrev", &v)) return rc;
    nexum_varabbrev = v;
    return 0;
}

// ---- the settings table ------------------------------------------------------------------------

// Values that are not simply the variable, for c() and query.
int num(double* out, double v)
{
    *out = v;
    return 1;
}
int txt(std::string* out, std::string v)
{
    *out = std::move(v);
    return 2;
}
const char* onoff(int f) { return f ? "on" : "off"; }

int v_more(const setting_row&, std::string* s, double*) { return txt(s, onoff(moretime == 0)); }
int q_more(const setting_row&, std::string* s, double* v)
{
    return moretime > 1 ? num(v, moretime) : txt(s, onoff(moretime == 0));
}
int m_more(const setting_row&, std::string*, double* v) { return num(v, moretime); }
int v_level(const setting_row&, std::string*, double* v) { return num(v, dflt_cilevel); }
int q_level(const setting_row&, std::string* s, double*) { return txt(s, level_text(dflt_cilevel)); }
int v_memory(const setting_row&, std::string*, double* v) { return num(v, static_cast<double>(totalmemory)); }
int q_memory(const setting_row&, std::string* s, double*)
{
    char amt[64];
    format_mem_amt(amt, static_cast<unsigned long>(totalmemory));
    return txt(s, amt);
}
int v_maxvar(const setting_row&, std::string*, double* v) { return num(v, maxmaxvar); }
int v_varabbrev(const setting_row&, std::string* s, double*) { return txt(s, onoff(nexum_varabbrev != 0)); }
int v_tracedepth(const setting_row&, std::string*, double* v) { return num(v, nexum_trace_l1 - nexum_trace_l0); }
int v_hilite(const setting_row&, std::string* s, double*)
{
    return txt(s, std::string(nexum_trace_hilite) + (nexum_trace_word ? ", word" : ""));
}
int v_type(const setting_row&, std::string* s, double*) { return txt(s, exvtype(deftype)); }
int v_seed(const setting_row&, std::string* s, double*)
{
    char b[512];
    return txt(s, geturnseed(b));
}
int v_eolchar(const setting_row&, std::string* s, double*) { return txt(s, eolchar == '\r' ? "mac" : "unix"); }
int v_tol(const setting_row& r, std::string*, double* v) { return num(v, *static_cast<double*>(r.var)); }
int q_tol(const setting_row& r, std::string* s, double*)
{
    char b[64];
    std::snprintf(b, sizeof b, "%12.5e", *static_cast<double*>(r.var));
    std::string t(b);
    return txt(s, t.substr(t.find_first_not_of(' ')));
}
int v_polltime(const setting_row&, std::string*, double* v) { return num(v, static_cast<double>(poll_time)); }
int v_one(const setting_row&, std::string*, double* v) { return num(v, 1); }
int v_zero(const setting_row&, std::string*, double* v) { return num(v, 0); }
int v_missing(const setting_row&, std::string*, double* v) { return num(v, misval); }
int v_on(const setting_row&, std::string* s, double*) { return txt(s, "on"); }
int v_off(const setting_row&, std::string* s, double*) { return txt(s, "off"); }

constexpr setting_choice c_dp[] = {{"period", 3, 0}, {"comma", 3, 1}};
constexpr setting_choice c_logtype[] = {{"text", 1, 1}, {"veml", 1, 2}};
constexpr setting_choice c_search[] = {{"local", 0, 1}, {"net", 0, 2}, {"all", 0, 3}};
constexpr setting_choice c_charset[] = {{"latin1", 0, 1}, {"mac", 0, 0}};
constexpr setting_choice c_float[] = {{"float", 0, 1}, {"nofloat", 0, 0}};
#define CHOICES(c, o) .choices = c, .nchoices = static_cast<int>(std::size(c)), .other = o

using namespace setting_lines;

constexpr const char* memhelp = "{help memory:set memory}";

using K = set_kind;
using V = var_kind;
#define FLAGVAR(v) .vk = V::flag, .var = &v
#define INTVAR(v) .vk = V::integer, .var = &v
#define TEXTVAR(v) .vk = V::text, .var = v

// Order is meaning: within a first character, the first row set matches wins.
constinit const setting_row core_rows[] = {
    {.word = "adosize", .minlen = 1, .kind = K::int_perm, INTVAR(adosize), .lo = 10, .hi = 10000,
     .key = "adosize", .loads = true, .macval = settings_cvalue, .query = {Q(sg_efficiency, 1, "kilobytes")},
     .clist = C(sg_efficiency, 1)},
    {.word = "beep", .minlen = 1, .kind = K::onoff, FLAGVAR(beepflg), .cname = "", .macval = settings_cvalue},
    {.word = "bmat", .kind = K::onoff, FLAGVAR(bmatflg), .cname = ""},
    {.word = "charset", .kind = K::custom, FLAGVAR(vmlcharset), .key = "charset", .loads = true,
     CHOICES(c_charset, 0), .setter = s_charset,
     .query = {D(10, "may be {res:latin1} or {res:mac}")}, .clist = C(sg_debug, 6, "set charset")},
    {.word = "checksum", .minlen = 8, .kind = K::onoff_perm, FLAGVAR(nexum_checksum), .key = "checksum",
     .loads = true, .query = {Q(sg_network, 1)}, .clist = C(sg_network, 1)},
    {.word = "conren", .minlen = 6, .kind = K::irrelevant},
    {.word = "copyaspict", .minlen = 10, .kind = K::irrelevant},
    {.word = "cmdtitle", .minlen = 7, .kind = K::irrelevant, .value = v_on,
     .query = {D(23, "(not relevant)", ql_plain | ql_blank)}, .clist = C(sg_debug, 13, "set cmdtitle")},
    {.word = "debug", .kind = K::onoff, FLAGVAR(nexum_debug), .query = {D(1)}, .clist = C(sg_debug, 1, "set debug")},
    {.word = "display", .minlen = 1, .gate = 7, .kind = K::custom, .setter = s_display},
    {.word = "dp", .kind = K::choice_perm, FLAGVAR(nexum_dpc), .key = "dp", .loads = true, CHOICES(c_dp, 1),
     .expect = "period or comma", .macval = settings_cvalue,
     .query = {Q(sg_output, 3, "may be {res:period} or {res:comma}")},
     .clist = C(sg_output, 3)},
    {.word = "di_g", .kind = K::onoff, FLAGVAR(nexum_di_g), .query = {D(4)}, .clist = C(sg_debug, 3, "set gi_d")},
    {.word = "dlgcert", .minlen = 7, .kind = K::custom, .setter = s_dlgcert},
    {.word = "eolchar", .minlen = 5, .kind = K::custom, .key = "eolchar", .setter = s_eolchar, .value = v_eolchar,
     .query = {Q(sg_output, 7, "may be {res:mac} or {res:unix}", ql_rule), D(13, "may be {cmd:mac} or {cmd:unix}")},
     .clist = C(sg_output, 7)},
    {.word = "fastscroll", .kind = K::onoff_perm, FLAGVAR(iswindowed_fastscroll), .key = "fastscroll",
     .loads = true, .query = {Q(sg_interface, 11)}, .clist = C(sg_interface, 1)},
    {.word = "getsockopt", .kind = K::irrelevant, .value = v_on,
     .query = {D(22, "(not relevant)", ql_plain | ql_blank)}, .clist = C(sg_debug, 12, "set getsocopt")},
    {.word = "guixeqcmd", .kind = K::onoff, FLAGVAR(nexum_guixeqcmd), .query = {D(3)},
     .clist = C(sg_debug, 2, "set guixeqcmd")},
    {.word = "help", .minlen = 1, .gate = 9, .kind = K::outdated},
    {.word = "helpcolor", .kind = K::irrelevant, .value = v_off,
     .query = {D(25, "(not relevant)", ql_plain | ql_blank)}, .clist = C(sg_debug, 15, "set helpcolor")},
    {.word = "inkey", .kind = K::irrelevant},
    {.word = "icmap", .minlen = 5, .kind = K::irrelevant},
    {.word = "level", .minlen = 1, .kind = K::custom, .key = "cilevel", .setter = s_level, .value = v_level,
     .macval = q_level,
     .query = {Q(sg_other, 2, "percent confidence intervals", 0, "", q_level)}, .clist = C(sg_other, 2)},
    {.word = "linegap", .minlen = 5, .kind = K::custom, INTVAR(nexum_linegap), .lo = 0, .hi = 10,
     .recorded = true, .setter = s_linegap, .query = {Q(sg_interface, 9, "pixels", ql_rule)}, .clist = C(sg_interface, 6)},
    {.word = "linesize", .minlen = 2, .kind = K::custom, INTVAR(nexum_linewidth), .setter = s_linesize,
     .macval = settings_cvalue,
     .query = {Q(sg_output, 4, "characters")}, .clist = C(sg_output, 4)},
    {.word = "log", .minlen = 2, .gate = 7, .kind = K::custom, .setter = s_display},
    {.word = "loghelp", .kind = K::onoff, FLAGVAR(logthehelp), .query = {D(5)}, .clist = C(sg_debug, 4, "set loghelp")},
    {.word = "logtype", .minlen = 4, .kind = K::custom, INTVAR(nexum_log_default), .key = "logtype", .loads = true,
     CHOICES(c_logtype, 1), .setter = s_logtype, .macval = settings_cvalue,
     .query = {Q(sg_output, 6, "may be {res:veml} or {res:text}", ql_rule)}, .clist = C(sg_output, 6)},
    {.word = "matsize", .minlen = 3, .kind = K::custom, INTVAR(matsize), .setter = s_memword, .macval = settings_cvalue,
     .query = {Q(sg_memory, 3)}, .clist = C(sg_memory, 3, "{help matsize:set matsize}")},
    {.word = "maxiter", .minlen = 7, .kind = K::int_perm, INTVAR(maxiter), .lo = 0, .hi = 16000, .key = "maxiter",
     .loads = true, .macval = settings_cvalue,
     .query = {Q(sg_other, 3, "max iterations for estimation commands")}, .clist = C(sg_other, 3)},
    {.word = "maxobs", .minlen = 4, .kind = K::custom, .setter = s_memword},
    {.word = "memory", .minlen = 3, .kind = K::custom, .setter = s_memword, .value = v_memory,
     .query = {Q(sg_memory, 1, nullptr, 0, "", q_memory)}, .clist = C(sg_memory, 1, memhelp)},
    {.word = "maxvar", .minlen = 6, .kind = K::custom, .setter = s_maxvar, .value = v_maxvar,
     .query = {Q(sg_memory, 2, "(not settable in this version of Nexum)", ql_plain)},
     .clist = C(sg_memory, 2, nullptr)},
    {.word = "more", .minlen = 2, .kind = K::custom, .key = "more", .setter = s_more, .value = v_more, .macval = m_more,
     .query = {Q(sg_output, 1, nullptr, 0, "", q_more)}, .clist = C(sg_output, 1)},
    {.word = "macgphengine", .minlen = 6, .gate = 2, .kind = K::irrelevant},
    {.word = "netdebug", .minlen = 8, .kind = K::onoff_perm, FLAGVAR(entertainflg), .key = "netdebug",
     .loads = true, .query = {D(12)}, .clist = C(sg_debug, 9, "set netdebug")},
    {.word = "notifyuser", .minlen = 10, .kind = K::onoff_perm, FLAGVAR(nexum_notifyuser), .key = "notifyuser",
     .query = {Q(sg_output, 8), D(14, onoffnote)}, .clist = C(sg_output, 8)},
    {.word = "obs", .minlen = 2, .kind = K::custom, .setter = s_obs},
    {.word = "old_maxvar", .minlen = 4, .kind = K::custom, .setter = s_memword},
    {.word = "odbc_libpath", .kind = K::custom, TEXTVAR(odbc_libpath), .key = "odbc_libpath", .setter = s_odbc,
     .query = {Q(sg_other, 8, nullptr, ql_escape, "odbc")}, .clist = C(sg_other, 7, "{help odbc:set odbc_libpath}")},
    {.word = "output", .minlen = 2, .kind = K::custom, .setter = s_output},
    {.word = "pagesize", .minlen = 2, .kind = K::custom, INTVAR(nexum_pagesize), .setter = s_pagesize,
     .macval = settings_cvalue,
     .query = {Q(sg_output, 5, "lines")}, .clist = C(sg_output, 5)},
    {.word = "processors", .minlen = 9, .kind = K::custom, .setter = s_processors, .cname = "",
     .query = {Q(sg_other, 7, nullptr, 0, "nexum/zq", v_one)}},
    {.word = "procs_use", .minlen = 9, .kind = K::custom, .setter = s_processors, .cname = ""},
    {.word = "plot", .gate = 8, .kind = K::custom, .setter = s_plot},
    {.word = "pollrate", .minlen = 8, .kind = K::custom, INTVAR(poll_rate), .setter = s_pollrate,
     .query = {D(20)}, .clist = C(sg_debug, 10, "set pollrate")},
    {.word = "polltime", .minlen = 8, .kind = K::custom, .setter = s_polltime, .value = v_polltime,
     .query = {D(21)}, .clist = C(sg_debug, 11, "set polltime")},
    {.word = "piccomments", .minlen = 6, .gate = 2, .kind = K::irrelevant},
    {.word = "playsnd", .minlen = 7, .kind = K::onoff_perm, FLAGVAR(nexum_playsnd), .key = "playsnd",
     .query = {Q(sg_output, 9), D(15, onoffnote)}, .clist = C(sg_output, 9)},
    {.word = "prefix", .minlen = 1, .gate = 8, .kind = K::custom, .setter = s_prefix},
    {.word = "profiling", .minlen = 9, .kind = K::onoff, FLAGVAR(profiling_flg), .macval = settings_cvalue,
     .query = {D(11)},
     .clist = C(sg_debug, 8, "set profiling")},
    {.word = "rmsg", .minlen = 1, .kind = K::onoff_perm, FLAGVAR(nexum_rmsg), .key = "rmsg", .loads = true,
     .macval = settings_cvalue,
     .query = {Q(sg_output, 2)}, .clist = C(sg_output, 2)},
    {.word = "rssmat", .kind = K::onoff, FLAGVAR(rssmatflg), .cname = ""},
    {.word = "reventries", .minlen = 7, .kind = K::custom, INTVAR(maxreventries), .key = "reventries",
     .loads = true, .setter = s_reventries, .query = {Q(sg_interface, 13, "lines")}},
    {.word = "revwindow", .minlen = 6, .kind = K::custom, FLAGVAR(nexum_revfloat), .key = "revwindow",
     CHOICES(c_float, 0), .setter = s_window,
     .query = {Q(sg_interface, 1, "may be {res:float} or {res:nofloat}"), D(16, "may be {cmd:float} or {cmd:nofloat}")},
     .clist = C(sg_interface, 2)},
    {.word = "revkeyboard", .minlen = 6, .kind = K::custom, FLAGVAR(nexum_revkeyboard), .key = "revkeyboard",
     .setter = s_keyboard, .query = {Q(sg_interface, 2), D(17)}, .clist = C(sg_interface, 3)},
    {.word = "scrollbufsize", .minlen = 13, .kind = K::custom, INTVAR(scrollbufsize), .lo = 10000, .hi = 500000,
     .setter = s_scrollbuf, .query = {Q(sg_interface, 10, "characters")}, .clist = C(sg_interface, 7)},
    {.word = "smoothfonts", .minlen = 7, .gate = 2, .kind = K::irrelevant,
     .query = {Q(sg_interface, 5, "(not relevant)", ql_plain | ql_blank, "", nullptr, 2)}},
    {.word = "smoothsize", .minlen = 7, .gate = 2, .kind = K::irrelevant,
     .query = {Q(sg_interface, 7, "(not relevant)", ql_plain | ql_blank, "", nullptr, 2)}},
    {.word = "searchdefault", .minlen = 7, .kind = K::custom, INTVAR(nexum_searchdefault), .key = "searchdefault",
     .loads = true, CHOICES(c_search, 0), .expect = "{cmd:local}, {cmd:net}, or {cmd:all}",
     .setter = s_searchdefault,
     .query = {Q(sg_other, 4, "may be {res:local}, {res:net}, or {res:all}")}, .clist = C(sg_other, 4)},
    {.word = "seed", .minlen = 2, .kind = K::custom, .setter = s_seed, .value = v_seed,
     .macval = settings_cvalue, .query = {Q(sg_other, 5)},
     .clist = C(sg_other, 5)},
    {.word = "seed0", .minlen = 5, .kind = K::custom, .setter = s_seed0},
    {.word = "sortseed", .kind = K::custom, .setter = s_sortseed},
    {.word = "slash", .minlen = 5, .kind = K::irrelevant, .value = v_missing},
    {.word = "smalldlg", .minlen = 8, .kind = K::irrelevant},
    {.word = "term", .kind = K::irrelevant},
    {.word = "textsize", .minlen = 2, .kind = K::custom, INTVAR(textsize), .setter = s_textsize,
     .macval = settings_cvalue,
     .query = {Q(sg_graphics, 5, "percent; graph7 command", 0, "", nullptr, 8)},
     .clist = C(sg_graphics, 5, "=", false, 8)},
    {.word = "timeout1", .kind = K::int_perm, INTVAR(hosttimeout), .lo = 1, .hi = 32000, .key = "timeout1",
     .loads = true, .query = {Q(sg_network, 2, "seconds")}, .clist = C(sg_network, 2)},
    {.word = "timeout2", .kind = K::int_perm, INTVAR(readtimeout), .lo = 1, .hi = 32000, .key = "timeout2",
     .loads = true, .query = {Q(sg_network, 3, "seconds")}, .clist = C(sg_network, 3, "=", true)},
    {.word = "tol", .gate = 1, .kind = K::custom, .setter = s_tol},
    {.word = "trace", .minlen = 2, .kind = K::custom, FLAGVAR(nexum_trace_flg), .setter = s_trace,
     .macval = settings_cvalue,
     .query = {Q(sg_trace, 1, nullptr, 0, "trace")}, .clist = C(sg_trace, 1, "T")},
    {.word = "tracecode", .kind = K::onoff, FLAGVAR(nexum_trace_code), .query = {D(27, nullptr, ql_plain)},
     .clist = C(sg_debug, 16, "set tracecode")},
    {.word = "tracetime", .kind = K::onoff, FLAGVAR(nexum_trace_time), .query = {D(28, nullptr, ql_plain)},
     .clist = C(sg_debug, 17, "set tracetime", true)},
    {.word = "tracedepth", .minlen = 6, .kind = K::custom, .setter = s_tracedepth, .value = v_tracedepth,
     .query = {Q(sg_trace, 2, nullptr, 0, "trace")}, .clist = C(sg_trace, 2, "T")},
    {.word = "tracehilite", .minlen = 6, .kind = K::custom, .setter = s_tracehilite, .value = v_hilite,
     .query = {Q(sg_trace, 7, nullptr, ql_escape, "trace")}, .clist = C(sg_trace, 7, "T")},
    {.word = "traceindent", .minlen = 6, .kind = K::onoff_perm, FLAGVAR(nexum_trace_ind), .key = "traceindent",
     .loads = true, .query = {Q(sg_trace, 5, nullptr, 0, "trace")}, .clist = C(sg_trace, 4, "T")},
    {.word = "traceexpand", .minlen = 6, .kind = K::onoff_perm, FLAGVAR(nexum_trace_exp), .key = "traceexpand",
     .loads = true, .query = {Q(sg_trace, 3, nullptr, 0, "trace")}, .clist = C(sg_trace, 5, "T")},
    {.word = "tracenumber", .minlen = 6, .kind = K::onoff_perm, FLAGVAR(nexum_trace_num), .key = "tracenumber",
     .loads = true, .query = {Q(sg_trace, 6, nullptr, 0, "trace")}, .clist = C(sg_trace, 6, "T")},
    {.word = "tracesep", .minlen = 6, .kind = K::onoff_perm, FLAGVAR(nexum_trace_sep), .key = "tracesep",
     .loads = true, .query = {Q(sg_trace, 4, nullptr, 0, "trace")}, .clist = C(sg_trace, 3, "T")},
    {.word = "type", .minlen = 2, .kind = K::custom, .key = "type", .setter = s_type, .value = v_type,
     .macval = settings_cvalue,
     .query = {Q(sg_other, 1, "may be {res:float} or {res:double}", 0, "generate")},
     .clist = C(sg_other, 1, "{help generate:set type}")},
    {.word = "unlinktimeout", .kind = K::irrelevant, .value = v_zero,
     .query = {D(24, "(not relevant)", ql_plain | ql_blank)}, .clist = C(sg_debug, 14, "set unlinktimeout")},
    {.word = "update_oride", .gate = 1, .kind = K::onoff, FLAGVAR(update_override), .query = {D(6)},
     .clist = C(sg_debug, 5, "set update_oride")},
    {.word = "use_qd_text", .minlen = 11, .gate = 2, .kind = K::irrelevant,
     .query = {Q(sg_interface, 6, "(not relevant)", ql_plain | ql_blank, "", nullptr, 2)}},
    {.word = "use_atsui_graph", .minlen = 15, .gate = 2, .kind = K::irrelevant,
     .query = {Q(sg_interface, 8, "(not relevant)", ql_plain | ql_blank, "", nullptr, 2)}},
    {.word = "varabbrev", .kind = K::custom, INTVAR(nexum_varabbrev), .key = "varabbrev", .loads = true,
     .setter = s_varabbrev,
     .value = v_varabbrev, .query = {Q(sg_other, 6)}, .clist = C(sg_other, 6)},
    {.word = "varlabelpos", .minlen = 6, .kind = K::int_now, INTVAR(vlblpos), .lo = 8, .hi = 32, .recorded = true,
     .query = {Q(sg_interface, 12, "column number")}, .clist = C(sg_interface, 8)},
    {.word = "varwindow", .minlen = 6, .kind = K::custom, FLAGVAR(nexum_varfloat), .key = "varwindow",
     CHOICES(c_float, 0), .setter = s_window,
     .query = {Q(sg_interface, 3, "may be {res:float} or {res:nofloat}"), D(18, "may be {cmd:float} or {cmd:nofloat}")},
     .clist = C(sg_interface, 4)},
    {.word = "varkeyboard", .minlen = 6, .kind = K::custom, FLAGVAR(nexum_varkeyboard), .key = "varkeyboard",
     .setter = s_keyboard, .query = {Q(sg_interface, 4), D(19)}, .clist = C(sg_interface, 5)},
    {.word = "video", .minlen = 1, .gate = 8, .kind = K::outdated},
    {.word = "virtual", .minlen = 3, .kind = K::onoff, FLAGVAR(virtualflg), .macval = settings_cvalue,
     .query = {Q(sg_efficiency, 2)},
     .clist = C(sg_efficiency, 2)},
    {.word = "xptheme", .kind = K::irrelevant},
    {.word = "ANSI", .minlen = 1, .gate = 8, .kind = K::outdated},
    {.word = "IBM", .gate = 8, .kind = K::outdated},
    // The tolerances set tol writes; query and creturn list show one line each.
    {.var = &matrind_tol0, .cname = "tol_0", .value = v_tol, .query = {T(29, "tol 0", q_tol, ql_rule)},
     .clist = C(sg_debug, 18, "set tol 0")},
    {.var = &matrind_tol1, .cname = "tol_1", .value = v_tol, .query = {T(30, "tol 1", q_tol)},
     .clist = C(sg_debug, 19, "set tol 1")},
    {.var = &matrind_tol2, .cname = "tol_2", .value = v_tol, .query = {T(31, "tol 2", q_tol)},
     .clist = C(sg_debug, 20, "set tol 2")},
    {INTVAR(matrind_tolr), .cname = "tol_r", .query = {T(32, "tol r")}, .clist = C(sg_debug, 21, "set tol r", true)},
};


#undef CHOICES
#undef FLAGVAR
#undef INTVAR
#undef TEXTVAR

int run_row(const setting_row& e)
{
    switch (e.kind) {
    case set_kind::onoff: return onoffwrk(static_cast<unsigned char*>(e.var), 1);
    case set_kind::onoff_perm: return onoffp(e.key, static_cast<unsigned char*>(e.var));
    case set_kind::int_perm: return set_intp(e);
    case set_kind::int_now: return set_inti(e);
    case set_kind::choice_perm: return set_choice(e);
    case set_kind::irrelevant: return irrel(e.word);
    case set_kind::outdated: return out_of_date(e.word);
    case set_kind::custom: return e.setter(e);
    case set_kind::none: break;
    }
    return 198;
}

struct registry {
    struct block {
        const char* owner;
        const setting_row* rows;
        size_t n;
    };
    std::vector<block> blocks;                 // other owners, in registration order
    std::vector<const setting_row*> rows;      // built on demand
    std::unordered_map<std::string_view, const setting_row*> cnames;   // c() name to row, with rows
    size_t built_for = static_cast<size_t>(-1);   // blocks.size() when rows was built
};

// Built on first use, so blocks defined in any file register safely before main().
registry& reg()
{
    static registry r;
    return r;
}

}  // namespace

void add_settings_block(const char* owner, const setting_row* rows, size_t n)
{
    reg().blocks.push_back({owner, rows, n});
}

const std::vector<const setting_row*>& settings_rows()
{
    registry& r = reg();
    if (r.built_for != r.blocks.size()) {
        std::vector<registry::block> b = r.blocks;
        std::stable_sort(b.begin(), b.end(), [](const registry::block& x, const registry::block& y) {
            return std::strcmp(x.owner, y.owner) < 0;
        });
        r.rows.clear();
        for (const setting_row& row : core_rows) r.rows.push_back(&row);
        for (const registry::block& k : b)
            for (size_t i = 0; i < k.n; ++i) r.rows.push_back(&k.rows[i]);
        r.cnames.clear();
        for (const setting_row* e : r.rows)
            if (const char* n = settings_cname(*e)) r.cnames.emplace(n, e);   // the first row wins
        r.built_for = r.blocks.size();
    }
    return r.rows;
}

bool settings_gate(int gate)
{
    switch (gate) {
    case 1: return nexum_debug != 0;
    case 2: return !older_build();   // the older build has its own rows for these words
    case 7: return vernum < 700;
    case 8: return vernum < 800;
    case 9: return vernum < 900;
    default: return true;
    }
}

const setting_row* settings_find_word(const char* t)
{
    for (const setting_row* e : settings_rows()) {
        if (!e->word || e->kind == set_kind::none || e->word[0] != t[0]) continue;
        if (!settings_gate(e->gate)) continue;
        bool hit = e->minlen ? cmdcmp(t, e->word, e->minlen) : !std::strcmp(t, e->word);
        if (hit) return e;
    }
    return nullptr;
}

const char* settings_cname(const setting_row& r)
{
    const char* n = r.cname ? r.cname : r.word;
    if (!n || !*n) return nullptr;
    if (!r.value && r.vk == var_kind::none) return nullptr;
    return n;
}

const setting_row* settings_find_c(const char* name)
{
    settings_rows();
    const auto& m = reg().cnames;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

int settings_cvalue(const setting_row& r, std::string* text, double* v)
{
    if (r.value) return r.value(r, text, v);
    if (r.nchoices > 0) {
        int cur = r.vk == var_kind::flag ? *static_cast<unsigned char*>(r.var) : *static_cast<int*>(r.var);
        int pick = r.other;
        for (int i = 0; i < r.nchoices; ++i)
            if (r.choices[i].value == cur) pick = i;
        return txt(text, r.choices[pick].word);
    }
    switch (r.vk) {
    case var_kind::flag: return txt(text, onoff(*static_cast<unsigned char*>(r.var)));
    case var_kind::integer: return num(v, *static_cast<int*>(r.var));
    case var_kind::text: return txt(text, static_cast<const char*>(r.var));
    case var_kind::none: break;
    }
    return 0;
}

const char* set_fullword(const char* typed)
{
    const setting_row* e = settings_find_word(typed);
    return e ? e->word : nullptr;
}

int setting_number(double* out, double v) { return num(out, v); }
int setting_string(std::string* out, std::string v) { return txt(out, std::move(v)); }

int set()
{
    if (byvar) return error(190);
    char* t = gettok(prsestd);
    if (!*t) return query();
    std::string word(t);
    const setting_row* e = settings_find_word(word.c_str());
    if (!e) {
        outlev_guard lev(3);
        spout21(("-set " + word + "- not allowed; '" + word + "' not recognized").c_str());
        newline();
        return 199;
    }
    return run_row(*e);
}

void setlevel_macro(const char* text) { macresave("S_level", text); }
