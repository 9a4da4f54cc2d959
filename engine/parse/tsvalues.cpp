// engine/parse/tsvalues.cpp: values under time-series operators (lags, leads, differences,
// seasonal differences), their materialisation as work variables, and tsrevar.
//
// The dataset declares its time structure in characteristics: _dta[_TStvar] (the time
// variable), _dta[_TSpanel] (the panel variable, optional) and _dta[_TSdelta] (the period,
// default 1). The data must be sorted by panel and time; a lookup finds the observation a
// given number of periods away within the panel (and the by-group), never a neighbour
// across a gap.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

int rcp_tvar = 0;        // the time variable of the current command
int rcp_ivar = 0;        // the panel variable, 0 when none
double rcp_delta = 1;    // the period length

namespace {
double desiredt = 0;     // target of the current lookup: time and panel value
double desiredi = 0;

}  // namespace

int set_rcp_delta()
{
    rcp_delta = 1;
    char buf[66];
    charloadshort("_dta", "_TSdelta", buf, sizeof buf);
    if (!buf[0]) return 0;
    double d = 0;
    if (cnvstoz(buf, &d, 0) != 0 || !(d > 0) || d >= misval) {
        errline(0, "characteristic _dta[_TSdelta] invalid");
        return 459;
    }
    rcp_delta = d;
    return 0;
}

int rcpxeqinit()
{
    rcp_tvar = rcp_ivar = 0;
    rcp_delta = 1;
    char tv[66], pv[66];
    charloadshort("_dta", "_TStvar", tv, sizeof tv);
    charloadshort("_dta", "_TSpanel", pv, sizeof pv);
    if (int rc = set_rcp_delta()) return rc;
    if (!tv[0]) {
        errline(0, "time variable not set");
        return 111;
    }
    int t = nexum_findvar(tv, 1, !nexum_varabbrev);
    if (t < 0) return -t;
    int i = 0;
    if (pv[0]) {
        i = nexum_findvar(pv, 1, !nexum_varabbrev);
        if (i < 0) return -i;
    }
    bool sorted = i ? (srtlist[0] == i && srtlist[1] == t) : srtlist[0] == t;
    if (!sorted) return error(5);
    // A time held twice within a panel has no single observation a period before or after
    // it: a lookup would take either row, so the operators are refused.
    for (int o = 2; o <= nobs; ++o) {
        const double tt = nexum_data(t, o);
        if (nxismissing(tt) || tt != nexum_data(t, o - 1)) continue;
        if (i && nexum_data(i, o) != nexum_data(i, o - 1)) continue;
        errline(0, i ? "repeated time values within panel" : "repeated time values in sample");
        return 451;
    }
    rcp_tvar = t;
    rcp_ivar = i;
    return 0;
}

namespace {
// Where observation o lies against the target: -1 before, 0 at it, +1 after.
int findtime_c(int o)
{
    if (rcp_ivar) {
        double p = nexum_data(rcp_ivar, o);
        if (p < desiredi) return -1;
        if (p > desiredi) return 1;
    }
    double t = nexum_data(rcp_tvar, o);
    if (t == desiredt) return 0;
    return t > desiredt ? 1 : -1;
}

// low lies before the target, high after it.
int bisect(int low, int high)
{
    for (;;) {
        int mid = static_cast<int>((static_cast<int64_t>(low) + high) / 2);
        if (mid == low) return 0;
        int c = findtime_c(mid);
        if (c == 0) return mid;
        if (c < 0) low = mid;
        else high = mid;
    }
}
}  // namespace

int findtime(int j, int k)
{
    if (k == 0) return j;
    double tj = nexum_data(rcp_tvar, j);
    if (nxismissing(tj)) return 0;   // no period is a known distance from a missing time
    desiredt = tj - static_cast<double>(k) * rcp_delta;
    desiredi = rcp_ivar ? nexum_data(rcp_ivar, j) : 0;
    int64_t g64 = static_cast<int64_t>(j) - k;
    int g = static_cast<int>(g64 < nobss1 ? nobss1 : (g64 > nobss2 ? nobss2 : g64));
    int c = findtime_c(g);
    if (c == 0) return g;
    if (k > 0) {
        if (c < 0) return bisect(g, j);
        int64_t h = g;
        for (;;) {
            h -= k;
            int s = h <= nobss1 ? nobss1 : static_cast<int>(h);
            int cs = findtime_c(s);
            if (cs == 0) return s;
            if (cs < 0) return bisect(s, g);
            if (s == nobss1) return 0;
        }
    }
    if (c > 0) return bisect(j, g);
    int64_t h = g;
    for (;;) {
        h -= k;
        int s = h >= nobss2 ? nobss2 : static_cast<int>(h);
        int cs = findtime_c(s);
        if (cs == 0) return s;
        if (cs > 0) return bisect(g, s);
        if (s == nobss2) return 0;
    }
}

namespace {
// Difference of order d at j: the values at j and the d periods before it, differenced d
// times in place, which is the same arithmetic as the recursive definition.
double ordiff(int v, int j, int d)
{
    if (d == 0) return nexum_data(v, j);
    std::vector<double> x(static_cast<size_t>(d) + 1);
    for (int i = 0; i <= d; ++i) {
        if (i) {
            j = findtime(j, 1);
            if (!j) return misval;
        }
        x[i] = nexum_data(v, j);
        if (nxismissing(x[i])) return misval;
    }
    for (int level = 0; level < d; ++level)
        for (int i = 0; i < d - level; ++i) {
            x[i] -= x[i + 1];
            if (!(x[i] < misval)) return misval;
        }
    return x[0];
}

double seasdiff(const ts_recipe* r, int v, int j, int m)
{
    if (m == r->nseas) return ordiff(v, j, r->diff);
    int p = findtime(j, r->seas[m]);
    if (!p) return misval;
    double a = seasdiff(r, v, j, m + 1);
    if (nxismissing(a)) return misval;
    double b = seasdiff(r, v, p, m + 1);
    if (nxismissing(b)) return misval;
    double d = a - b;
    return d < misval ? d : misval;
}
}  // namespace

double rcpxeq(const ts_recipe* r, int v, int j)
{
    if (!r) return nexum_data(v, j);
    if (r->lag) {
        j = findtime(j, r->lag);
        if (!j) return misval;
    }
    if (r->diff == 0 && r->nseas == 0) return nexum_data(v, j);
    return seasdiff(r, v, j, 0);
}

double rnexum_data(int pos, int j)
{
    const varlist_recipe& e = varlist_rcp[pos];
    if (e.rcp && recipeheap_next) return rcpxeq(e.rcp, e.var, j);
    return nexum_data(varlist_vr[pos], j);
}

// An operator-prefixed variable in a compiled expression; the recipe is kept from the last
// call, as one expression asks for the same operators observation after observation.
double xeq_tsvar(const char* ops, int var, int j)
{
    static std::string last;
    static ts_recipe rcp;
    if (last != ops) {
        unsigned char old = sysflag;
        sysflag = 1;
        int rc = rcpnormalize(&rcp, ops);
        sysflag = old;
        if (rc) return misval;
        last = ops;
    }
    return rcpxeq(&rcp, var, j);
}

namespace {
int fixone(int pos)
{
    const varlist_recipe& e = varlist_rcp[pos];
    int ov = e.var;
    int w = addwrkvar(rcptype(typlist[ov - 1], e.rcp), 0);
    if (w < 0) return -w;
    std::strcpy(fmtlist[w - 1], fmtlist[ov - 1]);
    for (int j = nobs1; j <= nobs2; ++j) store(w, j, rnexum_data(pos, j));
    varlist_vr[pos] = w;
    return 0;
}
}  // namespace

int rcpfixvarlistvar(int pos)
{
    if (int rc = fixone(pos)) return rc;
    return poll_break() ? stopflag : 0;
}

int rcpfixvarlist()
{
    if (!recipeheap_next) return 0;
    addwrkvar(0, 0);
    for (int pos = 0; pos < lnvar; ++pos) {
        if (!varlist_rcp[pos].rcp) continue;
        if (int rc = fixone(pos)) return rc;
        if (poll_break()) return 1;
    }
    return 0;
}

// ---- tsrevar ------------------------------------------------------------------------------------

const char* revarfind(char* buf, const char* opname)
{
    char owner[33], name[33];
    for (const char* t = charnextptr(nullptr, nullptr, owner, name); t; t = charnextptr(t, nullptr, owner, name)) {
        if (std::strcmp(name, "tsrevar") != 0 || std::strlen(t) > 53 || std::strcmp(t, opname) != 0) continue;
        if (sysfindvar(owner)) return std::strcpy(buf, owner);
    }
    return nullptr;
}

int revar()
{
    vable = 0;
    opable = 0;
    parinfo.tsok = 0;
    if (int rc = parse()) return rc;
    bool list = findopt("list", 1, 0) != 0;
    bool subst = findopt("substitute", 3, 0) != 0;
    if (int rc = chkopt()) return rc;
    if (list && subst) return error(198);
    retval_clear();
    if (lnvar == 0) return 0;
    std::string out;
    if (list) {
        std::vector<char> mark(static_cast<size_t>(nvar) + 1, 0);
        for (int pos = 0; pos < lnvar; ++pos) {
            int v = realvarlist(pos);
            if (v >= 1 && v <= nvar) mark[v] = 1;
        }
        for (int v = 1; v <= nvar; ++v) {
            if (!mark[v]) continue;
            if (!out.empty()) out += ' ';
            out += varlist[v - 1];
            if (out.size() >= static_cast<size_t>(macrolen)) return error(1000);
        }
        return retval_set_local("varlist", out.c_str());
    }
    std::vector<int> made;
    auto undo = [&](int rc) {
        for (int v : made) charsave(varlist[v - 1], "tsrevar", nullptr);
        return rc;
    };
    for (int pos = 0; pos < lnvar; ++pos) {
        int v = varlist_vr[pos];
        if (varlist_rcp[pos].rcp && recipeheap_next) {
            std::string opname = realopvarname(pos);
            char found[33];
            v = revarfind(found, opname.c_str()) ? sysfindvar(found) : 0;
            if (!v) {
                char name[16];
                mktmpvn(name);
                int ov = varlist_rcp[pos].var;
                if (int rc = addvar(name, rcptype(typlist[ov - 1], varlist_rcp[pos].rcp))) return undo(rc);
                v = nvar;
                made.push_back(v);
                std::strcpy(fmtlist[v - 1], fmtlist[ov - 1]);
                for (int j = 1; j <= nobs; ++j)
                    store(v, j, (j >= nobs1 && j <= nobs2) ? rnexum_data(pos, j) : misval);
                if (int rc = charsave(name, "tsrevar", opname.c_str())) return undo(rc);
            }
        }
        if (!out.empty()) out += ' ';
        out += varlist[v - 1];
        if (out.size() >= static_cast<size_t>(macrolen)) return undo(error(1000));
        if (poll_break()) return undo(1);
    }
    if (int rc = retval_set_local("varlist", out.c_str())) return undo(rc);
    i_nvar = nvar;
    return 0;
}
