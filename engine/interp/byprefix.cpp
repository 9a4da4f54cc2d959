// engine/interp/byprefix.cpp: the by and bysort prefixes, the by environment that by-able
// programs see, the values behind _by() and its kin, and sort preservation around programs.
// A by run makes one pass over the data to find the groups and dispatches the command once
// per group; the command's own work is the only other cost.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

constexpr int max_bylevel = 100;
constexpr int type_sortsave = 34;   // store type of a saved sort order

// Observations a and b hold equal values on every grouping variable (b beyond the data: no).
bool same_group(int a, int b)
{
    if (b > nobs) return false;
    for (int k = 0; k < nby; ++k) {
        int v = sysbylist[k];
        unsigned char t = typlist[v - 1];
        const char* pa = dtaptr(v, a);
        const char* pb = dtaptr(v, b);
        if (isstrtype(t)) {
            if (std::strncmp(pa, pb, t) != 0) return false;
        } else if (nxget(t, pa) != nxget(t, pb)) {
            return false;
        }
    }
    return true;
}

// The last observation of the run from first on that holds first's value of one numeric
// grouping variable, as same_group compares them; T its storage type, Seq: records in sequence.
template <unsigned char T, bool Seq>
int run_end(const var_cursor& c, int first)
{
    const char* p = c.base + static_cast<int64_t>(first - 1) * c.width;
    const double v = nxget(T, Seq ? p : c.at(first));
    int e = first;
    for (; e < nobs; ++e) {
        p += c.width;
        if (nxget(T, Seq ? p : c.at(e + 1)) != v) break;
    }
    return e;
}

// The last observation of the group that starts at first.
int group_end(int first)
{
    if (nby == 1 && !isstrtype(typlist[sysbylist[0] - 1])) {
        // one numeric variable, the usual grouping: read in its own type, in sequence where
        // the map is the identity
        const var_cursor c = varcursor(sysbylist[0]);
        const bool seq = first - 1 >= mapdirty;
        switch (c.type) {
        case nx_byte: return seq ? run_end<nx_byte, true>(c, first) : run_end<nx_byte, false>(c, first);
        case nx_int: return seq ? run_end<nx_int, true>(c, first) : run_end<nx_int, false>(c, first);
        case nx_long: return seq ? run_end<nx_long, true>(c, first) : run_end<nx_long, false>(c, first);
        case nx_float: return seq ? run_end<nx_float, true>(c, first) : run_end<nx_float, false>(c, first);
        case nx_double: return seq ? run_end<nx_double, true>(c, first) : run_end<nx_double, false>(c, first);
        default: break;
        }
    }
    int e = first;
    while (e < nobs && same_group(e, e + 1)) ++e;
    return e;
}

// name = value of one grouping variable in observation j, as the header shows it.
std::string header_value(int v, int j)
{
    char buf[512];
    if (isstrtype(typlist[v - 1])) {
        snexum_data(v, j, buf);
    } else {
        const value_label_table* vl = lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr;
        safereforml(buf, fmtlist[v - 1], vl, nexum_data(v, j));
    }
    std::string s = buf;
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

void say(const char* text, int level)
{
    outlev_guard lev(level);
    spout21(text);
}

// The note a group's failure leaves when the by run goes on past it.
void say_rc_was(int rc)
{
    char b[48];
    std::snprintf(b, sizeof b, "(return code was %d)\n", rc);
    say(b, 1);
}

// "!BY" (kind 1) or "!BYc" (kind 2) with the current by level.
std::string bysysname(int kind)
{
    char b[32];
    std::snprintf(b, sizeof b, "%s%d", kind == 1 ? "!BY" : "!BYc", bylevel);
    return b;
}

// The grouping variables named in "!BY" (after its rc0 flag character).
std::string byvarnames()
{
    const char* v = macptr(bysysname(1).c_str());
    return v && *v ? std::string(v + 1) : std::string();
}

// Group table of the recall run being executed: first and last observation of each group.
struct group_table {
    std::vector<int32_t> first, last;
    std::string marker;   // name of the long variable holding each observation's group number
};
group_table* curbsd = nullptr;

// Removes the variable of that name, if it exists.
void dropvar_named(const char* name)
{
    int v = sysfindvar(name);
    if (v <= 0) return;
    lnvar = 1;
    varlist_vr[0] = v;
    drop2(0);
}

// The grouping variables' names, each preceded by a blank (the text after the rc0 flag).
std::string byvarnames_from_list()
{
    std::string s;
    for (int k = 0; k < nby; ++k) {
        s += ' ';
        s += varlist[sysbylist[k] - 1];
    }
    return s;
}

const char* ordinal_suffix(int n)
{
    switch (n) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
    }
}

}  // namespace

int cmp(int a, int b, const int16_t* list, int n)
{
    if (b > nobs) return 0;
    for (int k = 0; k < n; ++k) {
        int v = list[k];
        unsigned char t = typlist[v - 1];
        if (isstrtype(t)) {
            if (std::strncmp(dtaptr(v, a), dtaptr(v, b), t) != 0) return 0;
        } else if (nexum_data(v, a) != nexum_data(v, b)) {
            return 0;
        }
    }
    return 1;
}

void dsplhdr(int j)
{
    outlev_guard lev(1);
    newline();
    spoutvml("{hline}");
    newline();
    spout21("-> ");
    for (int k = 0; k < nby; ++k) {
        int v = sysbylist[k];
        if (k) spout21(", ");
        spout21(varlist[v - 1]);
        spout21(" = ");
        spout21(header_value(v, j).c_str());
    }
    newline();
}

int parseby(int sortdflt, int* rc0)
{
    *rc0 = 0;
    char* text = wheretok();
    char* colon = std::strchr(text, ':');
    if (!colon) return required(":");
    *colon = '\0';
    vexists = 1;
    vable = 1;
    ifable = 3;
    oable = 3;
    uable = 3;
    wgtable = 3;
    wable = 3;
    opable = 0;
    int rc = parse();
    int dosort = 0;
    if (rc == 0) {
        dosort = findopt("sort", 1, sortdflt);
        *rc0 = findopt("rc0", 3, 0);
        rc = chkopt();
    }
    *colon = ':';
    settok(colon + 1);
    if (rc) return rc;
    // One parenthesised list at most: the variables before it group, the rest only order.
    int ngroup = nblist == 0 ? lnvar : blist[0];
    if (nblist > 1 || ngroup == 0) return error(198);
    if (ngroup > maxvar) return error(1002);
    bool sorted = true;
    for (int k = 0; k < lnvar && sorted; ++k) sorted = srtlist[k] == varlist_vr[k];
    if (dosort && !sorted) {
        nobs1 = 1;
        nobs2 = nobs;
        if (int r = syssort(0)) return r;
    }
    for (int k = 0; k < lnvar; ++k)
        if (srtlist[k] != varlist_vr[k]) return error(5);
    sysbylist.assign(varlist_vr, varlist_vr + ngroup);
    nby = ngroup;
    return 0;
}

int byxeq_bi(int rc0)
{
    // The data commands that change data run silently per group; the others show headers.
    static const char* const quiet[] = {"generate", "replace", "drop", "keep", "assert"};
    const char* full = findbyablebuiltin(cmd);
    bool headers = true;
    for (const char* q : quiet)
        if (full && std::strcmp(full, q) == 0) headers = false;
    if (!headers) rc0 = 0;
    bynvaronexit = -1;
    byvar = 1;
    tok_position args;
    stattok(&args);
    int rc = 0;
    for (int prev = 0;;) {
        c_outlev = 1;
        int first = prev + 1;
        if (first > nobs) {
            if (headers) {
                c_outlev = 1;
                rc = newline();
            } else {
                rc = stopflag;
            }
            break;
        }
        if (headers && s_outlev < 2) dsplhdr(first);
        if (stopflag) {
            rc = 1;
            break;
        }
        int last = group_end(first);
        nobss1 = nobs1 = first;
        nobss2 = nobs2 = last;
        lastby = last == nobs;
        prev = last;
        resettok(&args);
        rc = selreq();
        nvar = i_nvar;
        // Later groups reuse the first successful group's parse; after a failure the next
        // group parses again, so that each failing group reports its own code.
        if (rc == 0) byvar = 2;
        if (rc > 1 && rc0) {
            say_rc_was(rc);
            rc = 0;
            continue;
        }
        if (rc) break;
    }
    // The work variable of a drop under by stays above i_nvar through the groups: both go.
    if (bynvaronexit >= 0) nvar = i_nvar = bynvaronexit;
    nobss1 = nobs1 = 1;
    nobss2 = nobs2 = nobs;
    lastby = 1;
    return rc;
}

int byxeq_ado1(int rc0)
{
    if (int rc = macresave(bysysname(1).c_str(), (std::string(rc0 ? "1" : "0") + byvarnames_from_list()).c_str()))
        return rc;
    pbs_msg = by_env{1, 1, nobs, 1, 1};
    int rc = selreq();
    nvar = i_nvar;
    pbs_msg.mode = 0;
    macerase(bysysname(1).c_str());
    return rc;
}

int fillinado2stat(group_table* g)
{
    char name[16];
    mktmpvn(name);
    if (int rc = addvar(name, nx_long)) return rc;
    int mv = nvar;
    i_nvar = nvar;
    g->marker = name;
    int32_t grp = 0;
    for (int j = 1; j <= nobs; ++j) {
        if (poll_break()) {
            dropvar_named(name);
            return 1;
        }
        if (j == 1 || !same_group(j - 1, j)) {
            ++grp;
            g->first.push_back(j);
            g->last.push_back(j);
        } else {
            g->last.back() = j;
        }
        istore(mv, j, grp);
    }
    return 0;
}

int displayheader(const group_table* g, int group, int noheader)
{
    std::string names = byvarnames();
    if (!macptr(bysysname(1).c_str())) {
        say("by variables", 3);
        return gnrnotfound("");
    }
    nby = 0;
    sysbylist.clear();
    for (size_t p = 0; p < names.size();) {
        size_t e = names.find(' ', p);
        if (e == std::string::npos) e = names.size();
        std::string n = names.substr(p, e - p);
        p = e + 1;
        if (n.empty()) continue;
        int v = sysfindvar(n.c_str());
        if (v <= 0) return varnotfound(n.c_str());
        sysbylist.push_back(static_cast<int16_t>(v));
        ++nby;
    }
    int mv = sysfindvar(g->marker.c_str());
    if (mv <= 0) {
        c_outlev = 3;
        spout21("by marker variable ");
        spout21(g->marker.c_str());
        spout21(" not found");
        newline();
        return 111;
    }
    int j = 1;
    while (j <= nobs && idata(mv, j) != group) ++j;
    if (j > nobs) {
        char b[64];
        std::snprintf(b, sizeof b, "%d%s by group", group, ordinal_suffix(group));
        return gnrnotfound(b);
    }
    if (noheader != 3) dsplhdr(j);
    return stopflag ? 1 : 0;
}

int byxeq_ado2(int code, int rc0)
{
    std::string bykey = bysysname(1), ckey = bysysname(2);
    std::string cmdtext = lwheretok() ? std::string(lwheretok()) : std::string(cmd);
    if (macresave(bykey.c_str(), ("0" + byvarnames_from_list()).c_str()) || macresave(ckey.c_str(), cmdtext.c_str()))
        return 950;
    group_table g;
    int rc = fillinado2stat(&g);
    if (rc) {
        macerase(ckey.c_str());
        macerase(bykey.c_str());
        return rc;
    }
    unsigned char ctx = nexum_adobycontext;
    nexum_adobycontext = 1;
    group_table* outer = curbsd;
    curbsd = &g;
    const int ngroups = static_cast<int>(g.first.size());
    for (int k = 1; k <= ngroups; ++k) {
        // The program may have changed the request line: take the command text again.
        const char* text = macptr(ckey.c_str());
        if (!text || !*text) {
            rc = 9612;
            break;
        }
        nxccpy(console, text, conslen);
        settok(console);
        setcmd();
        if ((rc = displayheader(&g, k, code))) break;
        pbs_msg = by_env{k, g.first[k - 1], g.last[k - 1], static_cast<unsigned char>(code),
                         static_cast<unsigned char>(k == ngroups)};
        rc = selreq();
        nvar = i_nvar;
        if (rc == 2000 || rc == 2001) rc = 0;
        if (rc > 1 && rc0) {
            say_rc_was(rc);
            rc = 0;
            continue;
        }
        if (rc) break;
    }
    pbs_msg.mode = 0;
    curbsd = outer;
    dropvar_named(g.marker.c_str());
    macerase(ckey.c_str());
    macerase(bykey.c_str());
    nexum_adobycontext = ctx;
    return rc;
}

int byprefix(int bysort)
{
    if (byvar || by_is_locked) {
        say("multiple by's not allowed\n", 3);
        return 198;
    }
    int rc0 = 0;
    if (int rc = parseby(bysort, &rc0)) return rc;
    setcmd();
    if (findbyablebuiltin(cmd)) {
        int rc = byxeq_bi(rc0);
        byvar = 0;
        return rc;
    }
    if (const char* full = findbuiltin(cmd)) {
        say((std::string(full) + " may not be combined with by\n").c_str(), 3);
        return 190;
    }
    int code = byability(cmd);
    if (code == 9) {
        by_is_locked = 1;
        int rc = autoload("ado", 1);
        by_is_locked = 0;
        if (rc) return rc;
        code = byability(cmd);
        if (code == 9) return error(9733);
    }
    if (code == 0) {
        say((std::string(cmd) + " may not be combined with by\n").c_str(), 3);
        return 190;
    }
    if (bylevel >= max_bylevel) {
        say("too many nested by's\n", 3);
        return 920;
    }
    ++bylevel;
    int rc = code == 1 ? byxeq_ado1(rc0) : byxeq_ado2(code, rc0);
    --bylevel;
    pbs_msg.mode = 0;
    return rc;
}

void set_by_env()
{
    macerase("__byvars");
    const char* v = macptr(bysysname(1).c_str());
    if (!v) return;
    std::string names = v + 1;
    size_t a = names.find_first_not_of(' ');
    names = a == std::string::npos ? std::string() : names.substr(a);
    macresave("__byvars", names.c_str());
    if (v[0] == '1') macresave("__byrc0", ", rc0");
    pbs_sys = pbs_msg;
    if ((pbs_msg.mode == 2 || pbs_msg.mode == 3) && curbsd) macresave("__byindex", curbsd->marker.c_str());
    pbs_msg.mode = 0;
}

// What marksample and markin ask of the program running under by: its mode and group.
int bypgm_mode() { return pbs_sys.mode; }
int bypgm_group() { return pbs_sys.index; }

double by_fcn() { return pbs_sys.mode != 0 ? 1 : 0; }
double by_lastcall() { return (pbs_sys.mode == 2 || pbs_sys.mode == 3) ? pbs_sys.lastflag : 1; }
double by_call() { return (pbs_sys.mode == 2 || pbs_sys.mode == 3) ? pbs_sys.index : 1; }
double by_fromto(int first)
{
    if (pbs_sys.mode != 2 && pbs_sys.mode != 3) return 1;
    return first ? pbs_sys.first : pbs_sys.last;
}

// The expression functions _by, _bylastcall, _byindex, _byn1 and _byn2.
double xeq_by(int which)
{
    switch (which) {
    case 0: return by_fcn();
    case 1: return by_lastcall();
    case 2: return by_call();
    case 3: return by_fromto(1);
    default: return by_fromto(0);
    }
}

// ---- sort preservation around programs ---------------------------------------------------------

int ll_sort_preserve(const char* name, char* idxname)
{
    if (int rc = mkidxvar(idxname)) return rc;
    int n = 0;
    while (srtlist[n]) ++n;
    char* b = static_cast<char*>(dmadd(name, type_sortsave, n, static_cast<size_t>(n + 1) * 33));
    if (!b) {
        dropvar_named(idxname);
        return 950;
    }
    std::memset(b, 0, static_cast<size_t>(n + 1) * 33);
    for (int k = 0; k < n; ++k) std::strcpy(b + 33 * k, varlist[srtlist[k] - 1]);
    std::strcpy(b + 33 * n, idxname);
    return 0;
}

int ll_sort_restore_u(const char* name)
{
    int n = 0;
    char* b = static_cast<char*>(dmfind(name, type_sortsave, &n));
    if (!b) return 9196;
    const char* idx = b + 33 * n;
    bool ok = sysfindvar(idx) > 0;
    for (int k = 0; k < n && ok; ++k) ok = sysfindvar(b + 33 * k) > 0;
    if (!ok) {
        say("could not restore sort order because variables were dropped\n", 3);
        return 196;
    }
    lnvar = n;
    for (int k = 0; k < n; ++k) varlist_vr[k] = sysfindvar(b + 33 * k);
    nobs1 = 1;
    nobs2 = nobs;
    int was = setbreak(0);
    std::string idxname = idx;
    int rc = sysidxsort(idxname.c_str(), 0);
    setbreak(was);
    return rc;
}

int ll_sort_restore(const char* name, int restore)
{
    int rc = restore ? ll_sort_restore_u(name) : 0;
    int n = 0;
    if (char* b = static_cast<char*>(dmfind(name, type_sortsave, &n))) {
        std::string idx = b + 33 * n;
        dmrm(b);
        dropvar_named(idx.c_str());
    }
    return rc;
}

int sort_preserve()
{
    ++sortcounter;
    char name[16], idx[40];
    std::snprintf(name, sizeof name, "%d", sortcounter);
    if (int rc = ll_sort_preserve(name, idx)) {
        --sortcounter;
        return rc;
    }
    if (macresave("__sortindex", idx)) ll_sort_restore(name, 0);
    return 0;
}

int sort_restore(int restore)
{
    char name[16];
    std::snprintf(name, sizeof name, "%d", sortcounter);
    --sortcounter;
    return ll_sort_restore(name, restore);
}
