// engine/estimation/sample.cpp: declaring an estimation and marking its sample: the variable
// "(e)" behind e(sample), and the work variables of the marker, the 0/1 outcome and the weights
// that estimators read observation by observation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

// "no observations" (2000) or "insufficient observations" (2001); under by a note at the
// text level, which the message routine decides.
int too_few(int rc)
{
    outlev_guard lev;
    error(rc);
    return rc;
}

// A variable the sample depends on: read through a cursor unless it has operators.
struct column {
    int var;
    const ts_recipe* rcp;
    bool str;
    int pos;          // varlist position (for its operators), -1 for x1, x2, x3
    var_cursor cur;
};

// Its value at observation j is missing (strings: empty).
bool missing_at(const column& c, int j, char* buf)
{
    if (c.str) return snexum_data(c.var, j, buf)[0] == '\0';
    if (c.rcp) return rnexum_data(c.pos, j) >= misval;
    return nxget(c.cur.type, c.cur.at(j)) >= misval;
}

}  // namespace

int dclestcmd()
{
    fastaccess0 = fastaccess1 = fastaccess2 = 0;
    anysumok = 0;
    if (int e = sysfindvar("(e)")) {
        fastaccess0 = e;
        return 0;
    }
    if (nvar == 0 && nobs == 0) return 0;
    const unsigned char saved = sysflag;
    sysflag = 1;   // admits the parenthesized name
    int rc = addvar("(e)", nx_byte);
    sysflag = saved;
    if (rc) return rc;
    for (int j = 1; j <= nobs; ++j) bstore(nvar, j, 0);
    i_nvar_eq(nvar);
    fastaccess0 = nvar;
    return 0;
}

int createfa0(int use_e)
{
    if (use_e) return 0;
    int v = addwrkvar(nx_byte, 1);
    if (v < 0) return -v;
    fastaccess0 = v;
    return 0;
}

int numeric_vars(const std::vector<int>& more)
{
    for (int k = 0; k < lnvar; ++k) {
        const int v = varlist_rcp[k].rcp ? varlist_rcp[k].var : varlist_vr[k];
        if (v > 0 && isstrtype(typlist[v - 1])) return error(109);
    }
    for (int v : more)
        if (v > 0 && isstrtype(typlist[v - 1])) return error(109);
    return 0;
}

int setfa(int use_e, int kind, int x1, int x2, int x3)
{
    // A string has no number to fit: refused before anything is marked.
    if (int rc = numeric_vars({x1, x3})) return rc;
    if (int rc = createfa0(use_e)) return rc;
    if (kind == 3) {
        int v = addwrkvar(nx_long, 1);
        if (v < 0) return -v;
        fastaccess1 = v;
    } else {
        fastaccess1 = 0;
    }
    int w = addwrkvar(nx_double, 1);
    if (w < 0) return -w;
    fastaccess2 = w;

    // Cursors stay valid: no variable is added or moved from here on.
    const var_cursor mark = varcursor(fastaccess0), wcur = varcursor(w);
    const int out = fastaccess1;
    auto put = [&](int j, int m, int32_t y, double wt) {
        nxput(mark.type, mark.at(j), m);
        if (out) istore(out, j, y);
        nxput(wcur.type, wcur.at(j), wt);
    };
    for (int j = 1; j < nobs1; ++j) put(j, 0, 0, 0);
    for (int j = nobs2 + 1; j <= nobs; ++j) put(j, 0, 0, 0);

    std::vector<column> cols;
    for (int k = 0; k < lnvar; ++k) {
        int v = varlist_rcp[k].rcp ? varlist_rcp[k].var : varlist_vr[k];
        if (v < 1) continue;
        cols.push_back({v, varlist_rcp[k].rcp, isstrtype(typlist[v - 1]), k, varcursor(v)});
    }
    for (int x : {x1, x2, x3})
        if (x > 0) cols.push_back({x, nullptr, isstrtype(typlist[x - 1]), -1, varcursor(x)});
    const column* dep = lnvar > 0 && !cols.empty() && cols[0].pos == 0 ? &cols[0] : nullptr;

    // A block at a time: the if clause and each column's missing values over the block first
    // (a numeric column read in one typed pass), then the weights and the marks observation by
    // observation, in order, as before.
    constexpr int blk = 1024;
    char buf[256];
    bool in[blk];
    double vals[blk];
    long count = 0;
    double isum = 0;
    for (int j0 = nobs1; j0 <= nobs2; j0 += blk) {
        const int m = std::min(blk, nobs2 - j0 + 1);
        if (poll_break_n(m)) return 1;
        for (int b = 0; b < m; ++b) in[b] = selobs(j0 + b);
        for (const column& c : cols) {
            if (c.str || c.rcp) {
                for (int b = 0; b < m; ++b)
                    if (in[b]) in[b] = !missing_at(c, j0 + b, buf);
                continue;
            }
            read_column(c.cur, j0, m, vals);
            for (int b = 0; b < m; ++b) in[b] = in[b] && vals[b] < misval;
        }
        for (int b = 0; b < m; ++b) {
            const int j = j0 + b;
            bool ok = in[b];
            double wt = 1;
            if (ok && weclause) {
                wt = xeq(&wepgm, j);
                if (wt >= misval || (wgttype == 8 ? wt == 0 : wt <= 0)) {
                    ok = false;
                } else if (wgttype == 2 && wt != std::floor(wt)) {
                    return error(401);
                }
            }
            if (!ok) {
                put(j, 0, 0, 0);
                continue;
            }
            if (wgttype == 8) isum += wt;
            int y = 2;
            if (dep && !dep->str) {
                double d = dep->rcp ? rnexum_data(dep->pos, j) : nxget(dep->cur.type, dep->cur.at(j));
                if (d == 0) y = 1;
            }
            put(j, 1, y, wt);
            ++count;
        }
    }
    s_updata(fastaccess0);
    if (anysumok) return 0;
    const bool enough = weclause && wgttype == 8 ? isum > 0 : count > 1;
    if (!enough) return too_few(count == 1 ? 2001 : 2000);
    return 0;
}

int ret2000(int rc)
{
    if (rc < 0) return 2000;
    if (byvar && (rc == 2000 || rc == 2001)) return 0;
    return rc;
}
