// engine/data/input.cpp: the input command: values typed one observation per line, at the
// console or from the lines of a do-file, into new variables or appended observations.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

int mvvar(int a, int b, int fixvarlist);

namespace {

struct input_state {
    std::vector<const value_label_table*> labs;
    int wantlabels = 0;
    int automatic = 0;
};

// The words after the first comma outside quotes, parentheses and brackets include clear.
bool line_has_clear(const char* p)
{
    int depth = 0;
    bool inq = false;
    for (; *p; ++p) {
        if (*p == '"') inq = !inq;
        if (inq) continue;
        if (*p == '(' || *p == '[') ++depth;
        else if ((*p == ')' || *p == ']') && depth > 0) --depth;
        else if (*p == ',' && depth == 0) break;
    }
    if (!*p) return false;
    for (++p; *p;) {
        while (*p == ' ' || *p == ',') ++p;
        const char* b = p;
        depth = 0;
        while (*p && (depth > 0 || (*p != ' ' && *p != ','))) {
            if (*p == '(' || *p == '[') ++depth;
            else if ((*p == ')' || *p == ']') && depth > 0) --depth;
            ++p;
        }
        if (p - b == 5 && std::strncmp(b, "clear", 5) == 0) return true;
    }
    return false;
}

void mark_changed()
{
    bump_updata();
    newdata = 1;
}

}  // namespace

// One numeric field: 0 with *out set, or -1 after the note.
int mkfltno(const char* text0, double* out, input_state& st, int pos, int obs)
{
    std::string text = text0;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (cnvstoval(text.c_str(), out) == 0) return 0;
    if (!text.empty() && text[0] == '"') text.erase(0, 1);
    int v = varlist_vr[pos];
    const value_label_table* t = st.labs.empty() ? nullptr : st.labs[pos];
    *out = t ? vlsearch(t, text.c_str()) : misval;
    if (*out < misval) return 0;
    if (st.automatic && !text.empty()) {
        // A variable without a value label gets one of its own name.
        if (!lbllist[v - 1][0]) std::strcpy(lbllist[v - 1], varlist[v - 1]);
        double code = vladdcode(lbllist[v - 1], text.c_str());
        if (code > 0) {
            *out = code;
            deflaba(1, &st.labs);
            return 0;
        }
    }
    *out = misval;
    std::string note = "{bf:'" + vml_escape(text) + "' cannot be read as a number";
    if (obs > 0) {
        char b[64];
        std::snprintf(b, sizeof b, "[%d]", obs);
        note += " for " + std::string(varlist[v - 1]) + b;
    }
    note += "}\n";
    outlev_guard lev(1);
    spoutvml(note.c_str());
    return -1;
}

// One observation of the working list: 0, -1 for end, or a return code.
int iline(input_state& st, int obs)
{
    if (obs >= maxobs - 1)
        if (int rc = repartobs(static_cast<int64_t>(obs) - maxobs + 1)) return rc;
    char b[32];
    char sv[strslot];
    for (;;) {
        std::snprintf(b, sizeof b, "%3d", obs);
        c_outlev = 1;
        spout20(b);
        int none;
        {
            // Ctrl-C or Break at the prompt ends the input as end does, with the Break.
            break_ends_entry entry;
            none = getreq(0, 0);
        }
        if (none) {
            c_outlev = 1;
            if (!break_ended_line()) newline();
            return stopflag ? 1 : 612;
        }
        const char* t = gettok(prsenum);
        if (std::strcmp(t, "end") == 0) return -1;
        bool again = false;
        for (int k = 0; k < lnvar && !again; ++k) {
            int v = varlist_vr[k];
            if (k > 0) t = gettok(prsenum);
            if (isstrtype(typlist[v - 1])) {
                const char* s = t[0] == '"' ? t + 1 : t;
                std::strncpy(sv, s, sizeof sv - 1);
                sv[sizeof sv - 1] = '\0';
                sstore(v, obs, sv);
            } else {
                double x;
                if (mkfltno(t, &x, st, k, obs) != 0) again = true;
                store(v, obs, x);
            }
        }
        if (!again) break;
    }
    if (obs > nobs) nobs = obs;
    return 0;
}

namespace {

// The working list: variables first..last except any named (e), without recipes.
void pr_hdr(int first, int last)
{
    lnvar = 0;
    for (int v = first; v <= last; ++v)
        if (std::strcmp(varlist[v - 1], "(e)") != 0) {
            varlist_vr[lnvar] = v;
            if (varlist_rcp) varlist_rcp[lnvar].rcp = nullptr;
            ++lnvar;
        }
}

void setmissing(int v, int from, int to)
{
    for (int j = from; j <= to; ++j) {
        if (isstrtype(typlist[v - 1])) sstore(v, j, "");
        else store(v, j, misval);
    }
}

}  // namespace

int input_u(input_state& st)
{
    int before = nvar;
    int hadobs = nobs;
    vexists = 0;
    vable = 0;
    ifable = 3;
    oable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    int newfirst = before + 1, newlast = nvar;
    int label = findopt("label", 1, 0);
    st.automatic = findopt("automatic", 1, 0);
    findopt("clear", 5, 0);
    if (int rc = chkopt()) return rc;
    st.wantlabels = label || st.automatic;
    int evar = sysfindvar("(e)");
    if (evar < 0) evar = 0;

    if (newlast < newfirst) {
        pr_hdr(1, nvar);
        if (lnvar == 0) return error(104);
        if (int rc = deflaba(st.wantlabels, &st.labs)) return rc;
        pr_hdr2(0);
        int start = nobs;
        int rc = 0;
        for (int j = nobs + 1;; ++j) {
            rc = iline(st, j);
            if (rc) break;
        }
        if (nobs > start) {
            mark_changed();
            srtlist[0] = 0;
            if (evar)
                for (int j = start + 1; j <= nobs; ++j) store(evar, j, 0);
        }
        if (st.automatic) fixfmts(1, nvar);
        return rc < 0 ? 0 : error(rc);
    }

    pr_hdr(newfirst, newlast);
    if (int rc = deflaba(st.wantlabels, &st.labs)) return rc;
    if (hadobs > 0 || before > 0) {
        i_nvar = nvar;
        mark_changed();
        if (hadobs == 0) return 0;
        pr_hdr2(0);
        int rc = 0, j = 1;
        for (; j <= hadobs; ++j) {
            rc = iline(st, j);
            if (rc) break;
        }
        if (rc)
            for (int k = 0; k < lnvar; ++k) setmissing(varlist_vr[k], j, hadobs);
        if (st.automatic) fixfmts(newfirst, newlast);
        return rc <= 0 ? 0 : error(rc);
    }

    pr_hdr2(0);
    int rc = 0;
    for (int j = 1;; ++j) {
        rc = iline(st, j);
        if (rc) break;
    }
    if (nobs == 0) {
        updata = 0;
        newdata = 1;
        return rc < 0 ? 0 : error(rc);
    }
    i_nvar = nvar;
    mark_changed();
    srtlist[0] = 0;
    if (st.automatic) fixfmts(newfirst, newlast);
    return rc < 0 ? 0 : error(rc);
}

int input()
{
    if (line_has_clear(c_ptr) && (nvar > 0 || nobs > 0)) drop_all(1);
    int evar = sysfindvar("(e)");
    if (evar > 0 && evar != nvar) mvvar(evar, nvar, 0);
    input_state st;
    return input_u(st);
}
