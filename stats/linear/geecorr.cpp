// stats/linear/geecorr.cpp: the GEE working correlation (_GEERC) and the residual moment sums
// its parameters are estimated from (_GEEUC). Panels are runs of equal by() values in data
// order: the driving ado-file sorts.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/linear/gee_internal.h"
#include "stats/linear/linear.h"

int setcorr(const char* word)
{
    static const char* const words[] = {"indep", "exchan", "statm", "arm", "nonst", "unstr", "fixed"};
    for (int i = 0; i < 7; ++i)
        if (std::strcmp(word, words[i]) == 0) return i + 1;
    return gc_none;
}

std::string gee_nameopt(const char* name, int minlen)
{
    char buf[40];
    findargn(name, minlen, buf, 33, 1);
    return buf;
}

int gee_varopt(const char* name, int minlen, int* v)
{
    *v = 0;
    if (int rc = numeric_vars()) return rc;
    char buf[300];
    findargn(name, minlen, buf, sizeof buf, 50);
    if (!lastio) return 0;
    if (!buf[0] || std::strchr(buf, ' ')) return error(198);
    int r = nexum_findvar(buf, 1, !nexum_varabbrev);
    if (r < 0) return -r;
    *v = r;
    return numeric_vars({r});
}

int gee_panelend(int byvar, int s)
{
    const double key = nexum_data(byvar, s);
    int e = s;
    while (e < nobs) {
        const double nx = nexum_data(byvar, e + 1);
        if (!(nx == key || (nx >= misval && key >= misval))) break;
        ++e;
    }
    return e;
}

namespace {

// clamp of the estimated pairwise correlations: missing (above every number) becomes 1.
double clampcorr(double x) { return x > 1 ? 1 : x < -1 ? -1 : x; }

// Removes the named user matrix on every path out of the command.
struct usermat_guard {
    const char* name;
    ~usermat_guard() { killusermat(name); }
};

}  // namespace

// _GEERC, c(word) a(name) r(name) [n(#) b(#)]: fills the leading n x n block of R.
int geercorr()
{
    if (int rc = parse_optsonly()) return rc;
    std::string cword = gee_nameopt("c", 1);
    std::string aname = gee_nameopt("a", 1);
    std::string rname = gee_nameopt("r", 1);
    const int n = findopta("n", 1, -1);
    const int b = findopta("b", 1, -1);
    if (int rc = chkopt()) return rc;
    if (cword.empty() || aname.empty() || rname.empty()) return error(198);
    const int code = setcorr(cword.c_str());
    dynmattype = mt_user;
    matrix_handle R;
    if (int rc = ismatname(rname.c_str(), &R)) return rc;
    if (code == gc_fixed || code == gc_none || n <= 0) return 0;

    // Everything is read and checked before the first element is written.
    double alpha = 0;
    matrix_handle E{};
    if (code == gc_exchan) {
        if (sclrld(aname.c_str(), &alpha, 0) != 0) alpha = 0;
    } else if (code != gc_indep) {
        if (int rc = ismatname(aname.c_str(), &E)) return rc;
        const bool rowonly = code == gc_statm || code == gc_arm;
        if (E.kind == mk_sparse || E.cols < n || E.rows < (rowonly ? 1 : n)) return error(503);
    }
    // Another matrix may share R's name with E; reopen R after E was opened.
    matset(rname.c_str(), &R);
    if (R.kind == mk_sparse || R.rows < n || R.cols < n) return error(503);
    std::vector<double> e;
    if (E.block) {
        // E is copied first: a(name) may be R itself.
        e.resize(static_cast<size_t>(n) * n);
        const int rows = (code == gc_statm || code == gc_arm) ? 1 : n;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < n; ++j) e[static_cast<size_t>(i) * n + j] = matel(&E, i, j);
    }
    for (int i = 0; i < n; ++i) {
        matstel(&R, i, i, 1);
        for (int j = i + 1; j < n; ++j) {
            double v = 0;
            switch (code) {
            case gc_exchan: v = alpha; break;
            case gc_statm: v = (j - i < b) ? e[j - i] : 0; break;
            case gc_arm: v = e[j - i]; break;
            case gc_nonst: v = (j - i < b) ? clampcorr(e[static_cast<size_t>(i) * n + j]) : 0; break;
            case gc_unstr: v = clampcorr(e[static_cast<size_t>(i) * n + j]); break;
            default: break;
            }
            matstel(&R, i, j, v);
            matstel(&R, j, i, v);
        }
    }
    return 0;
}

namespace {

struct gee_moment_ctx {
    int rvar = 0, fvar = 0, tvar = 0, lvar = 0, byvar = 0;
    int b = -1, T = 0, code = 0, mode = 0;
    bool fixsing = false;
    std::vector<double> work;     // mode 1: lag sums; mode 2: T x T pairwise sums
    std::vector<double> v;        // mode 2: the panel's residuals by time position
    std::vector<double> count;    // mode 2: T x T pair counts (the contents of "1MOBS")
    double S = 0;
};

// The time position of observation j (0..T-1), or -1 outside.
int timepos(const gee_moment_ctx& c, int j)
{
    double t = nexum_data(c.tvar, j);
    if (!(t < misval)) return -1;
    double p = std::trunc(t) - 1;
    return (p >= 0 && p < c.T) ? static_cast<int>(p) : -1;
}

int geeucorr_u2(gee_moment_ctx& c, int s, int e)
{
    if (poll_break()) return 1;
    const int m = e - s + 1;
    const double f = nexum_data(c.fvar, s);
    std::vector<double>& r = c.v;
    if (c.mode != 2) {
        r.resize(static_cast<size_t>(m));
        for (int a = 0; a < m; ++a) r[a] = nexum_data(c.rvar, s + a);
    }
    switch (c.mode) {
    case 0: {
        if (m < 2) return 0;
        const double cm = 2.0 / ((m - 1.0) * m) / f;
        double sum = 0, prefix = r[0];
        for (int a = 1; a < m; ++a) {
            double u = c.fixsing ? r[a] * f : r[a] * cm * f;
            sum += prefix * u;
            prefix += r[a];
        }
        c.S += sum;
        return 0;
    }
    case 1: {
        // Lags stop at T - 1: later ones are never returned.
        const int top = std::min(c.b, c.T - 1);
        for (int i = 0; i <= top && i < m; ++i) {
            double o = 0;
            for (int t = i; t < m; ++t) o += r[t] * r[t - i];
            c.work[i] += c.fixsing ? o * f : o / (f * m - i * f);
        }
        return 0;
    }
    default: {
        const int T = c.T;
        c.S += f;
        std::fill(c.v.begin(), c.v.end(), 0.0);
        for (int k = s; k <= e; ++k) {
            const int p = timepos(c, k);
            if (p < 0) return error(9651);
            c.v[p] = nexum_data(c.rvar, k);
            for (int l = s; l <= k; ++l) {
                const int q = timepos(c, l);
                if (q < 0) return error(9651);
                const int hi = std::max(p, q), lo = std::min(p, q);
                c.count[static_cast<size_t>(hi) * T + lo] += f;
            }
        }
        for (int i = 0; i < T; ++i) {
            const double fi = f * c.v[i];
            if (fi == 0) continue;
            double* row = &c.work[static_cast<size_t>(i) * T];
            for (int j = 0; j <= i; ++j) row[j] += fi * c.v[j];
        }
        return 0;
    }
    }
}

}  // namespace

// _GEEUC r f, a(name) ty(word) l(var) by(var) b(#) n(#) [t(var) fixsing].
int geeucorr()
{
    vable = 1;
    opable = 0;
    if (int rc = parse()) return rc;
    if (lnvar < 2) return error(102);
    if (lnvar > 2) return error(103);
    gee_moment_ctx c;
    c.rvar = varlist_vr[0];
    c.fvar = varlist_vr[1];
    std::string aname = gee_nameopt("a", 1);
    std::string tyword = gee_nameopt("ty", 2);
    if (aname.empty() || tyword.empty()) return error(198);
    if (int rc = gee_varopt("t", 1, &c.tvar)) return rc;
    if (int rc = gee_varopt("l", 1, &c.lvar)) return rc;
    if (int rc = gee_varopt("by", 2, &c.byvar)) return rc;
    if (!c.lvar || !c.byvar) return error(198);
    c.b = findopta("b", 1, -1);
    if (int rc = chkrange("b()", c.b, 0, matsize)) return rc;
    c.T = findopta("n", 1, -1);
    if (int rc = chkrange("n()", c.T, 1, matsize)) return rc;
    c.fixsing = findopt("fixsing", 7, 0) != 0;
    if (int rc = chkopt()) return rc;

    c.code = setcorr(tyword.c_str());
    switch (c.code) {
    case gc_exchan: c.mode = 0; break;
    case gc_statm: case gc_arm: c.mode = 1; break;
    case gc_nonst: case gc_unstr: c.mode = 2; break;
    default: return 0;
    }
    const int T = c.T;
    dynmattype = mt_user;
    usermat_guard mobs{"1MOBS"};
    try {
        if (c.mode == 1) c.work.assign(static_cast<size_t>(T), 0.0);
        if (c.mode == 2) {
            if (!c.tvar) return error(198);
            c.work.assign(static_cast<size_t>(T) * T, 0.0);
            c.count.assign(static_cast<size_t>(T) * T, 0.0);
            c.v.assign(static_cast<size_t>(T), 0.0);
            matrix_handle h;
            if (!matdcl(&h, "1MOBS", mk_sym, T, T)) return 950;
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }

    for (int s = 1; s <= nobs;) {
        const int e = gee_panelend(c.byvar, s);
        if (int rc = geeucorr_u2(c, s, e)) return rc;
        s = e + 1;
    }

    dynmattype = mt_user;
    matrix_handle h;
    switch (c.mode) {
    case 0: return sclrsv(aname.c_str(), &c.S);
    case 1:
        if (int rc = makeusermat(&h, aname.c_str(), mk_full, 1, T)) return rc;
        for (int i = 0; i < T; ++i) matstel(&h, 0, i, c.work[i]);
        return 0;
    default:
        if (c.S != 0)
            for (int i = 0; i < T; ++i)
                for (int j = 0; j <= i; ++j) {
                    const size_t at = static_cast<size_t>(i) * T + j;
                    const double n = c.count[at] == 0 ? 1 : c.count[at];
                    c.work[at] *= c.S / n;
                }
        if (int rc = makeusermat(&h, aname.c_str(), mk_sym, T, T)) return rc;
        for (int i = 0; i < T; ++i)
            for (int j = 0; j <= i; ++j) matstel(&h, i, j, c.work[static_cast<size_t>(i) * T + j]);
        return 0;
    }
}
