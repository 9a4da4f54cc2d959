// engine/data/datacmds.cpp: commands that walk the observations once: count, assert, expand.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/data/cmdutil.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/expr/opcodes.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/programs.h"
#include "engine/interp/startup.h"
#include "engine/interp/tokenizer.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {


// Writes text at level lev and puts the level back.
void atlevel(unsigned char lev, const char* text)
{
    outlev_guard saved(lev);
    spout21(text);
}

// Operation words whose value changes from one observation to the next: variables, _n,
// running sums, random numbers and group().
bool obsdependent(int op)
{
    switch (op) {
    case op_uniform0: case op_sum: case op_svar: case op_group: case op_var: case op_n: case op_uniform:
    case op_tsvar:
        return true;
    default:
        return op >= op_rnormal0 && op <= op_rchi2;   // rnormal() .. rchi2()
    }
}

// assert's state across the groups of one by run.
int as_contra, as_tested;
bool as_const;

}  // namespace

void dispnum(int n)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", n);
    spout21(buf);
}

// Whether the program gives the same value in every observation.
bool conspgm(const compiled_expression* prog)
{
    for (int k = 0; k <= prog->lastw;) {
        int op = prog->pgm[k];
        if (obsdependent(op)) return false;
        k += 1 + opcode_operands(op);
    }
    return true;
}

int countcmd()
{
    vable = 3;
    wable = 3;
    byable = 0;
    if (int rc = parse()) return rc;
    int n = 0;
    xblock cond(&ifpgm);
    if (ifclause && cond.ok()) {
        for (int j0 = nobs1; j0 <= nobs2; j0 += xblock_obs) {
            if (poll_break()) {
                killus();
                return 1;
            }
            n += cond.count_seq(j0, std::min(xblock_obs, nobs2 - j0 + 1));
        }
    } else {
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) {
                killus();
                return 1;
            }
            if (selobs(j)) ++n;
        }
    }
    killus();
    retval_set_scalar("N", n);
    usresult[1] = n;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5d", n);
    spout21(buf);
    if (!byvar) newline();
    return 0;
}

int nxassert()
{
    if (byvar <= 1) pushtok("=");
    vable = 3;
    wable = 1;
    wprogtype = 0;
    opable = 0;
    byable = 0;
    if (int rc = parse()) return rc;
    if (byvar) resetopt();
    int rc0 = findopt("rc0", 1, 0);
    int null = findopt("null", 1, 0);
    if (int rc = chkopt()) return rc;
    if (byvar <= 1) {
        as_contra = as_tested = 0;
        as_const = conspgm(&wepgm) && (!ifclause || conspgm(&ifpgm));
        if (as_const && nexum_debug) atlevel(1, "*");
    }
    int last = as_const ? nobs1 : nobs2;
    xblock_pass bp(0);
    if (!as_const && bp.ok()) {
        bool whole = bp.each(nobs1, last, [](int, int n, const bool* sel, const double* x) {
            for (int i = 0; i < n; ++i) {
                as_tested += sel[i];
                as_contra += sel[i] && x[i] == 0.0;
            }
        });
        if (!whole) return 1;
    } else {
        for (int j = nobs1; j <= last; ++j) {
            if (poll_break()) return 1;
            if (!selobs(j)) continue;
            ++as_tested;
            if (xeq(&wepgm, j) == 0.0) ++as_contra;
        }
    }
    if (byvar && !lastby) return 0;
    bool quiet = s_outlev > 2;
    if (as_tested == 0) {
        if (!quiet) {
            atlevel(1, "(null assertion)");
            newline();
        }
        return null ? 8 : 0;
    }
    if (as_contra == 0) return 0;
    if (!quiet) {
        if (as_tested > 1) {
            outlev_guard saved(1);
            dispnum(as_contra);
            spout21(as_contra == 1 ? " contradiction " : " contradictions ");
            spout21("in ");
            dispnum(as_tested);
            spout21(as_const ? " by-groups" : " observations");
            newline();
        }
        outlev_guard saved(3);
        spout21("assertion is false");
        newline();
    }
    return rc0 ? 0 : 9;
}

// "(n word count[s] ignored; observation[s] not deleted)" when n > 0.
void stdmsg(int n, const char* word)
{
    if (n <= 0) return;
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%d %s count%s ignored; observation%s not deleted)", n, word,
                  n == 1 ? "" : "s", n == 1 ? "" : "s");
    atlevel(1, buf);
    outlev_guard saved(1);
    newline();
}

int expand()
{
    pfixeq();
    vable = 3;
    wable = 1;
    wprogtype = 0;
    opable = 0;
    if (int rc = parse()) return rc;
    findopt("clear", 5, 0);
    findopt("replace", 7, 0);
    if (int rc = chkopt()) return rc;
    const int nobs0 = nobs;
    const int last = nobs2;
    int missing = 0, nonint = 0, zero = 0, negative = 0;
    for (int i = nobs1; i <= last; ++i) {
        if (poll_break()) {
            nobs = nobs0;
            return 1;
        }
        if (!selobs(i)) continue;
        double v = xeq(&wepgm, i);
        if (v >= misval) {
            ++missing;
            continue;
        }
        int n = int4ofdouble(v);
        if (v != std::round(v)) ++nonint;
        if (n == 0) ++zero;
        else if (n < 0) ++negative;
        for (int k = 2; k <= n; ++k) {
            if (nobs + 1 >= maxobs) {
                if (int rc = repartobs(1)) {
                    nobs = nobs0;
                    return error(rc);
                }
            }
            ++nobs;
            if ((k & 1023) == 0 && poll_break()) {
                nobs = nobs0;
                return 1;
            }
            const char* src = xtraptr + static_cast<int64_t>(mapj[i - 1]) * recstride;
            char* dst = xtraptr + static_cast<int64_t>(mapj[nobs - 1]) * recstride;
            std::memcpy(dst, src, static_cast<size_t>(recstride));
        }
    }
    int created = nobs - nobs0;
    if (created) {
        if (int e = sysfindvar("(e)"); e > 0)
            for (int j = nobs0 + 1; j <= nobs; ++j) bstore(e, j, 0);
        updata = updata >= 32766 ? 1 : updata + 1;
        srtlist[0] = 0;
    }
    if (s_outlev > 2) return 0;
    stdmsg(missing, "missing");
    outlev_guard saved(1);
    char buf[96];
    if (nonint) {
        std::snprintf(buf, sizeof buf, "(%d noninteger count%srounded to integer)", nonint, nonint == 1 ? " " : "s ");
        spout21(buf);
        newline();
    }
    c_outlev = saved.saved();
    stdmsg(negative, "negative");
    stdmsg(zero, "zero");
    c_outlev = 1;
    std::snprintf(buf, sizeof buf, "(%d observation%screated)", created, created == 1 ? " " : "s ");
    spout21(buf);
    newline();
    return 0;
}

int sortmapj()
{
    atlevel(1, "note: -sortmapj- is only available under Nexum/ZQ");
    outlev_guard saved(1);
    newline();
    return 0;
}

// Times the data accessors: reads (or, with store, writes) one value rep million times; the
// command timing (set rmsg) reports the time.
int datatimer()
{
    vable = 1;
    wable = 0;
    ifable = 3;
    opable = 0;
    if (int rc = parse()) {
        outlev_guard saved(3);
        for (const char* l : {"datatimer varname =<exp>, store rep(#)", "datatimer varname, rep(#)",
                              "datatimer varname, rep(#) null", "", "remember, rep() is multiplied by 1,000,000",
                              "          obs. nobs1 is used (specify in)"}) {
            spout21(l);
            newline();
        }
        return rc;
    }
    int rep = findopta("rep", 3, 1);
    if (int rc = chkrange("rep", rep, 1, 1000000)) return rc;
    int isstore = findopt("store", 5, 0);
    int isnull = isstore ? 0 : findopt("null", 4, 0);
    if (int rc = chkopt()) return rc;
    if (lnvar != 1) return error(103);
    const int v = varlist_vr[0];
    const int j = nobs1;
    auto refuse = [](const char* text) {
        outlev_guard saved(3);
        spout21(text);
        newline();
        return 198;
    };
    if (isnull) return weclause ? refuse("may not specify =<exp> with datatime, null") : 0;
    if (j < 1 || j > nobs) return 0;
    const int64_t n = static_cast<int64_t>(rep) * 1000000;
    if (isstore) {
        if (!weclause) return refuse("must specify =<exp> with datatime, sto");
        if (isstrtype(typlist[v - 1])) return error(109);
        double x = xeq(&wepgm, j);
        for (int64_t k = 0; k < n; ++k) {
            store(v, j, x);
            if ((k & 0xFFFFF) == 0 && poll_break()) return 1;
        }
        s_updata(v);
        return 0;
    }
    if (weclause) return refuse("may not specify =<exp> without sto option");
    volatile double sink = 0;
    for (int64_t k = 0; k < n; ++k) {
        sink = nexum_data(v, j);
        if ((k & 0xFFFFF) == 0 && poll_break()) return 1;
    }
    (void)sink;
    return 0;
}
