// engine/estimation/sample.cpp: declaring an estimation and marking its sample: the variable
// "(e)" behind e(sample), and the work variables of the marker, the 0/1 outcome and the weights
// that estimators read observation by observation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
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

// Clears in[b] where observation j0 + b of c's numeric variable is missing, b < n, for
// storage type T; Seq: the map is the identity there, the records read in sequence.
template <unsigned char T, bool Seq>
void keep_present_t(const var_cursor& c, int j0, int n, bool* in)
{
    const char* first = c.base + static_cast<int64_t>(j0 - 1) * c.width;
    for (int b = 0; b < n; ++b) {
        const char* p = Seq ? first + b * c.width : c.at(j0 + b);
        in[b] = in[b] & (nxget(T, p) < misval);
    }
}

template <bool Seq>
void keep_present_s(const var_cursor& c, int j0, int n, bool* in)
{
    switch (c.type) {
    case nx_byte: keep_present_t<nx_byte, Seq>(c, j0, n, in); break;
    case nx_int: keep_present_t<nx_int, Seq>(c, j0, n, in); break;
    case nx_long: keep_present_t<nx_long, Seq>(c, j0, n, in); break;
    case nx_float: keep_present_t<nx_float, Seq>(c, j0, n, in); break;
    case nx_double: keep_present_t<nx_double, Seq>(c, j0, n, in); break;
    default:
        for (int b = 0; b < n; ++b) in[b] = in[b] & (nxget(c.type, c.at(j0 + b)) < misval);
        break;
    }
}

void keep_present(const var_cursor& c, int j0, int n, bool* in)
{
    if (j0 - 1 >= mapdirty) keep_present_s<true>(c, j0, n, in);
    else keep_present_s<false>(c, j0, n, in);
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
    // The message names the variable: in a long model the code alone leaves the user to
    // search for it.
    auto refuse = [](int v) { return error2part((std::string(varlist[v - 1]) + " is a string variable;").c_str(), 109, 0); };
    for (int k = 0; k < lnvar; ++k) {
        const int v = varlist_rcp[k].rcp ? varlist_rcp[k].var : varlist_vr[k];
        if (v > 0 && isstrtype(typlist[v - 1])) return refuse(v);
    }
    for (int v : more)
        if (v > 0 && isstrtype(typlist[v - 1])) return refuse(v);
    return 0;
}

int setfa(int use_e, int kind, int x1, int x2, int x3)
{
    // A string has no number to fit: refused before anything is marked.
    if (int rc = numeric_vars({x1, x3})) return rc;
    // The declared sample marker only where one was declared: else a work marker, never a
    // cursor on variable 0.
    if (int rc = createfa0(use_e && fastaccess0 > 0 && fastaccess0 <= nvar)) return rc;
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
    const var_cursor ocur = out ? varcursor(out) : var_cursor{};
    // The work variables are a byte marker, a long code and a double weight (the marker of a
    // caller's own may be of another type): their bytes stored straight into the record.
    const bool plain = mark.type == nx_byte && wcur.type == nx_double;
    auto put = [&](int j, int m, int32_t y, double wt) {
        if (plain) {
            *mark.at(j) = static_cast<char>(m);
            if (out) std::memcpy(ocur.at(j), &y, 4);
            std::memcpy(wcur.at(j), &wt, 8);
            return;
        }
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
    // (a numeric column checked in one typed pass), then the weights and the marks observation by
    // observation, in order, as before.
    constexpr int blk = 1024;
    char buf[256];
    bool in[blk];
    long count = 0;
    double isum = 0;
    for (int j0 = nobs1; j0 <= nobs2; j0 += blk) {
        const int m = std::min(blk, nobs2 - j0 + 1);
        if (poll_break_n(m)) return 1;
        if (ifclause)
            for (int b = 0; b < m; ++b) in[b] = selobs(j0 + b);
        else
            std::fill(in, in + m, true);
        for (const column& c : cols) {
            if (c.str || c.rcp) {
                for (int b = 0; b < m; ++b)
                    if (in[b]) in[b] = !missing_at(c, j0 + b, buf);
                continue;
            }
            keep_present(c.cur, j0, m, in);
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
