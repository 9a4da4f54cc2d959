// engine/data/vartype.cpp: changing a variable's storage type, moving variables, and compress.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

int mvvar(int a, int b, int fixvarlist)
{
    if (a == b) return 0;
    if (nobs >= maxobs && repartobs(static_cast<int64_t>(nobs) + 1) != 0) return 1;
    int lo = std::min(a, b), hi = std::max(a, b);
    int start = mapi[lo - 1];
    int end = mapi[hi - 1] + bytlenc(typlist[hi - 1]);
    int wa = bytlenc(typlist[a - 1]);
    for (int j = 1; j <= nobs; ++j) {
        char* r = dtaptr(1, j) - mapi[0] + start;
        // a's bytes go to the far end of the range (a < b) or to its front (a > b).
        if (a < b) std::rotate(r, r + wa, r + (end - start));
        else std::rotate(r, r + (end - start) - wa, r + (end - start));
    }
    char name[33], lbl[33], fmt[49];
    unsigned char type = typlist[a - 1];
    std::memcpy(name, varlist[a - 1], 33);
    std::memcpy(lbl, lbllist[a - 1], 33);
    std::memcpy(fmt, fmtlist[a - 1], 49);
    int step = a < b ? 1 : -1;
    for (int v = a; v != b; v += step) {
        std::memcpy(varlist[v - 1], varlist[v + step - 1], 33);
        std::memcpy(lbllist[v - 1], lbllist[v + step - 1], 33);
        std::memcpy(fmtlist[v - 1], fmtlist[v + step - 1], 49);
        typlist[v - 1] = typlist[v + step - 1];
    }
    std::memcpy(varlist[b - 1], name, 33);
    std::memcpy(lbllist[b - 1], lbl, 33);
    std::memcpy(fmtlist[b - 1], fmt, 49);
    typlist[b - 1] = type;
    setmap();
    auto renum = [&](int v) {
        if (v == a) return b;
        if (v >= lo && v <= hi) return v - step;
        return v;
    };
    for (int k = 0; srtlist[k]; ++k) srtlist[k] = static_cast<int16_t>(renum(srtlist[k]));
    if (fixvarlist) {
        for (int k = 0; k < lnvar; ++k) {
            if (varlist_vr[k] > 0) varlist_vr[k] = renum(varlist_vr[k]);
            if (varlist_rcp[k].var > 0) varlist_rcp[k].var = renum(varlist_rcp[k].var);
        }
    }
    newdata = 1;
    return 0;
}

void tmsg(const char* name, int from, int to)
{
    unsigned char lev = c_outlev;
    c_outlev = 1;
    spout21(name);
    spout21(" was ");
    c_outlev = 2;
    spout21(exvtype(from));
    c_outlev = 1;
    spout21(" now ");
    c_outlev = 2;
    spout21(exvtype(to));
    newline();
    c_outlev = lev;
}

int c_addvar(int var, const char* name, int type)
{
    char label[81] = "";
    getvarlab(var, label);
    std::string nm(name);
    unsigned char sf = sysflag;
    sysflag = 1;
    int rc = addvar(nm.c_str(), type);
    sysflag = sf;
    if (label[0]) putvarlab(var, label);
    if (rc) return rc;
    if (nobs >= maxobs) {
        if (int r2 = repartobs(static_cast<int64_t>(nobs) + 1)) {
            --nvar;
            return error(r2);
        }
    }
    return 0;
}

void c_vdrop(int var)
{
    int nv = nvar;
    std::memcpy(lbllist[nv - 1], lbllist[var - 1], 33);
    if (isstrtype(typlist[nv - 1])) {
        char dflt[49];
        dfltfmt(typlist[nv - 1], dflt);
        bool left = fmtlist[var - 1][1] == '-';
        int w = std::atoi(dflt + 1);
        std::snprintf(fmtlist[nv - 1], 49, "%%%s%ds", left ? "-" : "", w);
    } else {
        std::memcpy(fmtlist[nv - 1], fmtlist[var - 1], 49);
    }
    for (int k = 0; srtlist[k]; ++k)
        if (srtlist[k] == var) srtlist[k] = static_cast<int16_t>(nv);
    for (int k = 0; srtlist[k]; ++k)
        if (srtlist[k] > var) --srtlist[k];
    ++nobs;
    for (int v = 1; v <= nvar; ++v) {
        if (isstrtype(typlist[v - 1])) sstore(v, nobs, v == var ? "1" : "0");
        else store(v, nobs, v == var ? 1 : 0);
    }
    remvar();
}

// Copies variable var into the new last variable, polling for Break; 1 after a Break.
static int copyvalues(int var, int n)
{
    int nv = nvar;
    if (isstrtype(typlist[var - 1])) {
        char buf[strslot];
        for (int j = 1; j <= n; ++j) {
            if (++poll_counter >= poll_rate) search_event();
            if (stopflag) return 1;
            sstore(nv, j, snexum_data(var, j, buf));
        }
        return 0;
    }
    var_cursor src = varcursor(var), dst = varcursor(nv);
    for (int j = 1; j <= n; ++j) {
        if (++poll_counter >= poll_rate) {
            search_event();
            if (stopflag) return 1;
        }
        nxput(dst.type, dst.at(j), nxget(src.type, src.at(j)));
    }
    return stopflag ? 1 : 0;
}

int change_vartype(int var, int newtype, int n)
{
    if (typlist[var - 1] == newtype) return 0;
    std::string name(varlist[var - 1]);
    if (int rc = c_addvar(var, name.c_str(), newtype)) return rc;
    if (int rc = copyvalues(var, n)) {
        --nvar;
        return rc;
    }
    c_vdrop(var);
    mvvar(nvar, var, 0);
    return 0;
}

int donum(const char* name)
{
    int v = nexum_findvar(name, 1, nexum_varabbrev ? 0 : 1);
    if (v < 0) return -v;
    int old = typlist[v - 1];
    int cand = nx_byte;
    var_cursor c = varcursor(v);
    for (int j = 1; j <= nobs; ++j) {
        if (++poll_counter >= poll_rate) {
            search_event();
            if (stopflag) return 1;
        }
        double x = nxget(c.type, c.at(j));
        if (x >= misval) continue;
        if (x != static_cast<double>(static_cast<int64_t>(x)) || x < -2147483647.0 || x > 2147483620.0) return 0;
        if (cand == nx_byte && (x < -127 || x > 100)) {
            if (old == nx_int) return 0;
            cand = nx_int;
        }
        if (cand == nx_int && (x < -32767 || x > 32740)) {
            if (old == nx_long || old == nx_float) return 0;
            cand = nx_long;
        }
    }
    if (cand == old) return 0;
    if (int rc = change_vartype(v, cand, nobs)) return rc;
    tmsg(name, old, cand);
    return 0;
}

int dostr(const char* name)
{
    int v = nexum_findvar(name, 1, nexum_varabbrev ? 0 : 1);
    if (v < 0) return -v;
    int old = typlist[v - 1];
    if (old == 1) return 0;
    size_t longest = 0;
    char buf[strslot];
    for (int j = 1; j <= nobs; ++j) {
        if (++poll_counter >= poll_rate) search_event();
        if (stopflag) return 1;
        size_t len = std::strlen(snexum_data(v, j, buf));
        if (len >= static_cast<size_t>(old)) return 0;
        longest = std::max(longest, len);
    }
    int t = std::max<int>(1, static_cast<int>(longest));
    if (int rc = change_vartype(v, t, nobs)) return rc;
    tmsg(name, old, t);
    return 0;
}

int compress()
{
    vable = 0;
    ifable = 3;
    oable = 3;
    if (int rc = parse()) return rc;
    if (nvar == 0) return error(3);
    if (nobs == 0) return 0;
    if (nobs >= maxobs) {
        if (int rc = repartobs(static_cast<int64_t>(nobs) + 1)) return error(rc);
    }
    if (static_cast<int64_t>(lnvar) * 33 >= macrolen) return 9802;
    std::vector<std::string> names;
    std::vector<int> types;
    for (int k = 0; k < lnvar; ++k) {
        names.emplace_back(varlist[varlist_vr[k] - 1]);
        types.push_back(typlist[varlist_vr[k] - 1]);
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t k = 0; k < names.size(); ++k) {
            int t = types[k];
            int rc = 0;
            if (pass == 0 && (t == nx_int || t == nx_long || t == nx_float)) rc = donum(names[k].c_str());
            else if (pass == 1 && t == nx_double) rc = donum(names[k].c_str());
            else if (pass == 2 && isstrtype(t)) rc = dostr(names[k].c_str());
            if (rc) return rc;
        }
    }
    return 0;
}
