// engine/data/editor.cpp: the engine side of the Data Editor. The front end calls one operation
// per user action with 1-based column and observation numbers; each change runs in a frame that
// silences the dataset routines, undoes added rows and columns when it fails (with an alert),
// and afterwards echoes the equivalent commands so that a log records what was done.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

int promoted_vartype(int t, double v);
int mvvar(int a, int b, int fixvarlist);
int sysrenam(int v, const char* newname);

namespace {

constexpr int edit_fail = 128;

struct edit_msg {
    unsigned char kind;
    int16_t first;
    int16_t last;
    int32_t value;
};

struct edit_record {
    int32_t code = 0;
    unsigned char s_outlev = 0;
    int32_t nobs = 0, nvar = 0, ncols = 0;
    std::string msgname;
    std::string msgcode;   // code 104: the code of the value label whose text was typed
    unsigned char paste = 0;
    int32_t nmsg = 0;
    edit_msg msgs[20] = {};
    std::string text;   // at most 255 characters
};

void addmsg(edit_record& r, int kind, int first, int last, int value)
{
    if (kind == 2 && r.nmsg > 0) {
        edit_msg& m = r.msgs[r.nmsg - 1];
        if (m.kind == 2 && m.last + 1 == first) {
            m.last = static_cast<int16_t>(last);
            return;
        }
    }
    if (r.nmsg >= 20) return;
    r.msgs[r.nmsg++] = edit_msg{static_cast<unsigned char>(kind), static_cast<int16_t>(first),
                                static_cast<int16_t>(last), value};
}

void settext(edit_record& r, const std::string& t) { r.text = t.substr(0, 255); }

void edit_on(edit_record& r)
{
    r.s_outlev = s_outlev;
    s_outlev = 5;
    r.nobs = nobs;
    r.nvar = nvar;
    r.ncols = lnvar;
    i_nvar = nvar;
}

void print_msgs(const edit_record& r)
{
    char b[700];
    c_outlev = 1;
    for (int i = 0; i < r.nmsg; ++i) {
        const edit_msg& m = r.msgs[i];
        const char* name = m.first >= 1 && m.first <= nvar ? varlist[m.first - 1] : "";
        const char* t = r.text.c_str();
        b[0] = '\0';
        switch (m.kind) {
        case 2:
            for (int v = m.first; v <= m.last && v <= nvar; ++v) {
                std::snprintf(b, sizeof b, "- gen byte %s = .\n", varlist[v - 1]);
                spout21(b);
            }
            b[0] = '\0';
            break;
        case 3: std::snprintf(b, sizeof b, "- set obs %d\n", m.value); break;
        case 4: std::snprintf(b, sizeof b, "- drop %s\n", t); break;
        case 5: std::snprintf(b, sizeof b, "- drop in %d\n", m.value); break;
        case 6:
            std::snprintf(b, sizeof b, m.value ? "- drop if %s == \"%s\"\n" : "- drop if %s == %s\n", name, t);
            break;
        case 7: std::snprintf(b, sizeof b, "- sort %s\n", name); break;
        case 8: std::snprintf(b, sizeof b, "- drop %s\n", name); break;
        case 9:
            std::snprintf(b, sizeof b, "- gen %s %s = \"%s\" in %d\n", exvtype(typlist[m.first - 1]), name, t, m.value);
            break;
        case 10: std::snprintf(b, sizeof b, "- replace %s = \"%s\" in %d\n", name, t, m.value); break;
        case 11:
            std::snprintf(b, sizeof b, "- gen %s %s = %s in %d\n", exvtype(typlist[m.first - 1]), name, t[0] ? t : ".",
                          m.value);
            break;
        case 12: std::snprintf(b, sizeof b, "- replace %s = %s in %d\n", name, t[0] ? t : ".", m.value); break;
        case 13: std::snprintf(b, sizeof b, "- rename %s %s\n", t, name); break;
        case 14: std::snprintf(b, sizeof b, "- label var %s \"%s\"\n", name, t); break;
        case 15: std::snprintf(b, sizeof b, "- format %s %s\n", name, t); break;
        default: break;
        }
        if (b[0]) spout21(b);
    }
    spoutflush();
}

void alert(const edit_record& r)
{
    char b[700];
    const char* names = "Names are 1-32 characters long and start with\na letter or underscore";
    switch (r.code) {
    case 100: bigalert(0, "data full; unable to drop variable"); return;
    case 101: bigalert(0, "data full; no room to add more variables"); return;
    case 102: bigalert(0, "data full; no room to add more observations"); return;
    case 103: bigalert(0, "data full; unable to drop observation"); return;
    case 104:
        std::snprintf(b, sizeof b, "No; %s is a numeric variable%s", r.msgname.c_str(), r.msgcode.c_str());
        break;
    case 105: std::snprintf(b, sizeof b, "%s is not a valid name\n%s", r.msgname.c_str(), names); break;
    case 106: std::snprintf(b, sizeof b, "Another variable is already named %s", r.msgname.c_str()); break;
    case 107: std::snprintf(b, sizeof b, "The new name is too long.\n%s", names); break;
    case 108: std::snprintf(b, sizeof b, "Variable does not exist yet.\nPut some data in the column first."); break;
    case 109:
        std::snprintf(b, sizeof b, "%s is not a valid display format.", r.msgname.substr(0, 50).c_str());
        break;
    default: std::snprintf(b, sizeof b, "Edit:  error code %d", r.code); break;
    }
    bigalert(0, b);
}

int edit_off(edit_record& r, int flags)
{
    s_outlev = r.s_outlev;
    if (!(flags & edit_fail)) {
        updata = updata >= 32766 ? 1 : updata + 1;
        newdata = 1;
        if ((esw & 1) && !r.paste) print_msgs(r);
        return flags;
    }
    nobs = r.nobs;
    nvar = r.nvar;
    lnvar = r.ncols;
    i_nvar = nvar;
    newdata = 1;
    if (r.paste && r.code == 104) return 2;
    alert(r);
    return r.paste ? 1 : 0;
}

int fail(edit_record& r, int code)
{
    r.code = code;
    return edit_fail;
}

std::string trimmed(const char* s)
{
    std::string t = s ? s : "";
    size_t b = t.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = t.find_last_not_of(' ');
    return t.substr(b, e - b + 1);
}

void setmissing(int v, int from, int to)
{
    for (int j = from; j <= to; ++j) {
        if (isstrtype(typlist[v - 1])) sstore(v, j, "");
        else store(v, j, misval);
    }
}

bool same_cell(int v, int a, int b)
{
    if (isstrtype(typlist[v - 1])) {
        char x[strslot], y[strslot];
        return std::strcmp(snexum_data(v, a, x), snexum_data(v, b, y)) == 0;
    }
    double x = nexum_data(v, a), y = nexum_data(v, b);
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// Removes the observations marked in del (index j-1), keeping the order of the others.
void delete_obs(const std::vector<char>& del)
{
    std::vector<int32_t> kept, gone;
    kept.reserve(static_cast<size_t>(nobs));
    for (int j = 1; j <= nobs; ++j) (del[j - 1] ? gone : kept).push_back(mapj[j - 1]);
    std::copy(kept.begin(), kept.end(), mapj);
    std::copy(gone.begin(), gone.end(), mapj + kept.size());
    if (nobs > mapdirty) mapdirty = nobs;
    nobs = static_cast<int>(kept.size());
    identmap();
}

// Drops variable v through the drop machinery, keeping the column list.
int drop_one(int v)
{
    std::vector<int32_t> cols(varlist_vr, varlist_vr + lnvar);
    int n = lnvar;
    varlist_vr[0] = v;
    lnvar = 1;
    int rc = drop2(0);
    std::copy(cols.begin(), cols.end(), varlist_vr);
    lnvar = n;
    return rc;
}

// Variable v replaced by a new one of type t holding the same values (a numeric variable
// holding only missing values becomes an empty string variable).
int replace_type(int v, int t)
{
    if (isstrtype(typlist[v - 1]) == isstrtype(t)) {
        std::vector<int> vars{v}, types{t};
        return change_vartypes(vars, types) ? 101 : 0;
    }
    int w = addwrkvar(t, 1);
    if (w < 0) return 101;
    w = nvar;
    setmissing(w, 1, nobs);
    char name[33];
    std::memcpy(name, varlist[v - 1], 33);
    std::memcpy(varlist[v - 1], varlist[w - 1], 33);
    std::memcpy(varlist[w - 1], name, 33);
    if (drop_one(v)) return 101;
    mvvar(nvar, v, 0);
    return 0;
}

// A labelled cell shows its label's text but holds the code: typing a label's text into it says
// which code to type instead.
std::string label_code_hint(int v, const std::string& text)
{
    double code;
    const char* name = lbllist[v - 1];
    if (!name[0] || vlfindtxt(vlfind(name), text.c_str(), &code)) return "";
    sreforms("%12.0g", code);
    std::string c = outbuf;
    c.erase(0, c.find_first_not_of(' '));
    return "\nIts cells hold codes: type " + c + ", the code of \"" + text + "\" in value label " + name + ".";
}

bool classify(const char* text, double* value, std::string* s)
{
    std::string t = trimmed(text);
    t.resize(utf8_cut(t, 245));
    *s = t;
    if (t.empty()) {
        *value = misval;
        return true;
    }
    if (cnvstoval(t.c_str(), value) == 0) return true;
    s->erase(std::remove(s->begin(), s->end(), '"'), s->end());
    return false;
}

int my_edit_field(edit_record& r, int c, int o, const char* oldtext, const char* newtext)
{
    if (std::strcmp(oldtext ? oldtext : "", newtext ? newtext : "") == 0) return 0;
    double value;
    std::string s;
    bool numeric = classify(newtext, &value, &s);
    int L = std::clamp(static_cast<int>(s.size()), 1, 244);
    int flags = 0;
    int c0 = c - 1;
    if (o > nobs) {
        if (o >= maxobs - 1 && repartobs(static_cast<int64_t>(o) - maxobs + 2)) return fail(r, 102);
        for (int v = 1; v <= nvar; ++v) setmissing(v, nobs + 1, o);
        nobs = o;
        addmsg(r, 3, 0, 0, o);
        flags |= 4;
    }
    while (lnvar < c0) {
        if (addvar(newvarname(1), nx_byte)) return fail(r, 101);
        setmissing(nvar, 1, nobs);
        varlist_vr[lnvar++] = nvar;
        addmsg(r, 2, nvar, nvar, 0);
        flags |= 8;
    }
    bool added = false;
    if (c0 == lnvar) {
        int t = numeric ? promoted_vartype(nx_byte, value) : L;
        if (addvar(newvarname(1), t)) return fail(r, 101);
        setmissing(nvar, 1, nobs);
        varlist_vr[lnvar++] = nvar;
        added = true;
        flags |= 8;
    }
    int v = varlist_vr[c0];
    for (int k = 0; srtlist[k]; ++k)
        if (srtlist[k] == v) {
            srtlist[k] = 0;
            break;
        }
    settext(r, s);
    if (!isstrtype(typlist[v - 1])) {
        if (!numeric) {
            for (int j = 1; j <= nobs; ++j)
                if (nexum_data(v, j) < misval) {
                    r.msgname = varlist[v - 1];
                    r.msgcode = label_code_hint(v, s);
                    return fail(r, 104);
                }
            addmsg(r, 8, v, v, 0);
            if (replace_type(v, L)) return fail(r, 101);
            sstore(v, o, s.c_str());
            addmsg(r, 9, v, v, o);
        } else {
            int t = typlist[v - 1];
            if (t == nx_byte || t == nx_int || t == nx_long) {
                int nt = promoted_vartype(t, value);
                if (nt != t && replace_type(v, nt)) return fail(r, 101);
            }
            store(v, o, value);
            addmsg(r, added ? 11 : 12, v, v, o);
        }
    } else {
        if (typlist[v - 1] < L && replace_type(v, L)) return fail(r, 101);
        char buf[strslot] = {};
        std::strncpy(buf, s.c_str(), sizeof buf - 1);
        sstore(v, o, buf);
        addmsg(r, added ? 9 : 10, v, v, o);
    }
    s_updata(v);
    return flags | 1;
}

int my_sort(edit_record& r, int c)
{
    if (c < 1 || c > lnvar) return fail(r, 108);
    int v = varlist_vr[c - 1];
    if (srtlist[0] != v) {
        std::vector<int> order(static_cast<size_t>(nobs));
        for (int j = 0; j < nobs; ++j) order[j] = j + 1;
        if (isstrtype(typlist[v - 1])) {
            std::vector<std::string> keys(static_cast<size_t>(nobs));
            char b[strslot];
            for (int j = 1; j <= nobs; ++j) keys[j - 1] = snexum_data(v, j, b);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b2) { return keys[a - 1] < keys[b2 - 1]; });
        } else {
            std::vector<double> keys(static_cast<size_t>(nobs));
            for (int j = 1; j <= nobs; ++j) keys[j - 1] = nexum_data(v, j);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b2) { return keys[a - 1] < keys[b2 - 1]; });
        }
        std::vector<int32_t> map(static_cast<size_t>(nobs));
        for (int j = 0; j < nobs; ++j) map[j] = mapj[order[j] - 1];
        std::copy(map.begin(), map.end(), mapj);
        if (nobs > mapdirty) mapdirty = nobs;
        identmap();
        int prev = srtlist[0];
        srtlist[0] = static_cast<int16_t>(v);
        srtlist[1] = static_cast<int16_t>(prev);
        if (prev) srtlist[2] = 0;
    }
    addmsg(r, 7, v, v, 0);
    return 7;
}

int my_format(edit_record& r, int c, const char* text)
{
    if (c < 1 || c > lnvar) return 0;
    int v = varlist_vr[c - 1];
    std::string f = trimmed(text);
    if (f == fmtlist[v - 1]) return 0;
    if (f.size() > 48 || chkfmt(f.c_str(), isstrtype(typlist[v - 1]) ? 12 : 1, nullptr) != 0) {
        r.msgname = f;
        return fail(r, 109);
    }
    std::strcpy(fmtlist[v - 1], f.c_str());
    settext(r, f);
    addmsg(r, 15, v, v, 0);
    return 3;
}

int my_vlabel(edit_record& r, int c, const char* text)
{
    if (c < 1 || c > lnvar) return 0;
    int v = varlist_vr[c - 1];
    std::string l = text ? text : "";
    l.erase(std::remove(l.begin(), l.end(), '"'), l.end());
    l.resize(utf8_cut(l, 80));
    char old[100] = "";
    getvarlab(v, old);
    if (l == old) return 0;
    putvarlab(v, l.c_str());
    settext(r, l);
    addmsg(r, 14, v, v, 0);
    return 0;
}

int my_rename(edit_record& r, int c, const char* text)
{
    if (c < 1 || c > lnvar) return fail(r, 108);
    int v = varlist_vr[c - 1];
    std::string n = trimmed(text);
    std::string old = varlist[v - 1];
    if (n == old) return 0;
    bool ok = n.find(' ') == std::string::npos && !n.empty() && sysrenam(v, n.c_str()) == 0;
    if (!ok) {
        r.msgname = n;
        int other = n.size() <= 32 ? sysfindvar(n.c_str()) : 0;
        return fail(r, n.size() > 32 ? 107 : other ? 106 : 105);
    }
    settext(r, old);
    addmsg(r, 13, v, v, 0);
    return 2;
}

int my_dropvar(edit_record& r, int c, bool asked)
{
    if (c < 1 || c > lnvar) return 0;
    int v = varlist_vr[c - 1];
    std::string name = varlist[v - 1];
    int before = nobs;
    if (drop_one(v)) return fail(r, 100);
    for (int k = c - 1; k + 1 < lnvar; ++k) varlist_vr[k] = varlist_vr[k + 1];
    --lnvar;
    for (int k = 0; k < lnvar; ++k)
        if (varlist_vr[k] > v) --varlist_vr[k];
    if (asked) {
        settext(r, name);
        addmsg(r, 4, 0, 0, 0);
    }
    return nobs != before ? 7 : 3;
}

int my_dropobs(edit_record& r, int o)
{
    if (o < 1 || o > nobs) return 0;
    std::vector<char> del(static_cast<size_t>(nobs), 0);
    del[o - 1] = 1;
    delete_obs(del);
    addmsg(r, 5, 0, 0, o);
    return 5;
}

int my_dropall(edit_record& r, int c, int o, const char* text)
{
    if (c < 1 || c > lnvar || o < 1 || o > nobs) return 0;
    int v = varlist_vr[c - 1];
    std::vector<char> del(static_cast<size_t>(nobs), 0);
    for (int j = 1; j <= nobs; ++j) del[j - 1] = same_cell(v, j, o);
    delete_obs(del);
    settext(r, text ? text : "");
    addmsg(r, 6, v, v, isstrtype(typlist[v - 1]) ? 1 : 0);
    return 5;
}

}  // namespace

void edit_init(int permissions)
{
    esw = permissions;
    hold_preserve = psvfctr;
    psvfctr = -1;
    preserved = 0;
}

void edit_close()
{
    if (preserved) {
        outlev_guard lev(s_outlev, 5);
        restore(3);
        preserved = 0;
    }
    psvfctr = hold_preserve;
}

int edit_preserve(edit_view* view, const int32_t values[4])
{
    i_nvar = nvar;
    int rc;
    {
        outlev_guard lev(s_outlev, 5);
        if (preserved) {
            restore(3);
            preserved = 0;
        }
        rc = syspreserve(1);
    }
    if (rc) {
        bigalert(0, "Could not preserve; temporary file system error.\nExit the editor and type verinst.\n"
                 "See installation instructions.");
        return 1;
    }
    view->ncols = lnvar;
    std::copy(values, values + 4, view->values);
    view->cols.assign(varlist_vr, varlist_vr + lnvar);
    preserved = 1;
    c_outlev = 1;
    spout21("- preserve\n");
    spoutflush();
    return 0;
}

int edit_restore(const edit_view* view, int32_t values[4])
{
    if (!preserved) return 0;
    int rc;
    {
        outlev_guard lev(s_outlev, 5);
        rc = restore(5);
    }
    if (rc) return 0;
    std::copy(view->values, view->values + 4, values);
    lnvar = view->ncols;
    for (int k = 0; k < lnvar; ++k) varlist_vr[k] = view->cols[k];
    c_outlev = 1;
    spout21("- restore\n");
    spoutflush();
    return 3;
}

int edit_sort(int c)
{
    if (!(esw & 16)) return 0;
    edit_record r;
    edit_on(r);
    return edit_off(r, my_sort(r, c));
}

int edit_format(int c, const char* text)
{
    if (!(esw & 2)) return 0;
    edit_record r;
    edit_on(r);
    return edit_off(r, my_format(r, c, text));
}

int edit_vlabel(int c, const char* text)
{
    if (!(esw & 2)) return 0;
    edit_record r;
    edit_on(r);
    return edit_off(r, my_vlabel(r, c, text));
}

int edit_rename(int c, const char* name)
{
    if (!(esw & 2)) return 0;
    edit_record r;
    edit_on(r);
    return edit_off(r, my_rename(r, c, name));
}

int edit_dropvar(int c)
{
    if (!(esw & 8)) return 0;
    edit_record r;
    edit_on(r);
    return edit_off(r, my_dropvar(r, c, true));
}

int edit_dropobs(int o)
{
    if (!(esw & 8)) return 0;
    edit_record r;
    edit_on(r);
    return edit_off(r, my_dropobs(r, o));
}

int edit_count_to_del(int c, int o)
{
    if (c < 1 || c > lnvar || o < 1 || o > nobs) return 0;
    int v = varlist_vr[c - 1];
    int n = 0;
    for (int j = 1; j <= nobs; ++j) n += same_cell(v, j, o);
    return n;
}

int edit_dropall(int c, int o, const char* text)
{
    if (!(esw & 8)) return 0;
    edit_record r;
    edit_on(r);
    return edit_off(r, my_dropall(r, c, o, text));
}

int edit_field(int c, int o, const char* oldtext, const char* newtext)
{
    if (!(esw & 2)) return 0;
    edit_record r;
    edit_on(r);
    return edit_off(r, my_edit_field(r, c, o, oldtext, newtext));
}

int paste_edit_field(int c, int o, int* status, const char* oldtext, const char* newtext)
{
    *status = 0;
    if (!(esw & 2)) return 0;
    edit_record r;
    r.paste = 1;
    edit_on(r);
    int f = edit_off(r, my_edit_field(r, c, o, oldtext, newtext));
    if (r.code) *status = r.code == 104 ? 2 : 1;
    return f;
}

const char* newvarname(int n)
{
    static char buf[40];
    int found = 0;
    for (int k = nvar + 1;; ++k) {
        std::snprintf(buf, sizeof buf, "var%d", k);
        bool taken = sysfindvar(buf) != 0;
        size_t len = std::strlen(buf);
        for (int v = 1; v <= nvar && !taken && nexum_varabbrev; ++v)
            taken = std::strncmp(varlist[v - 1], buf, len) == 0;
        if (!taken && ++found >= n) return buf;
    }
}
