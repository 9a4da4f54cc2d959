// stats/ml/gllamm.cpp: the compiled pieces of the gllamm package's likelihood evaluator.
// _gllamm_lnu accumulates the likelihood over the levels with adaptive rescaling (and, on
// request, posterior moments or probabilities), _gllamm_ord gives ordinal log-likelihoods,
// _gllamm_fl applies the inverse links and family log densities, _gllamm_nom does nothing.
// The package talks through its global macros HG_* and matrices M_*; every count or index read
// from them is checked before it sizes a list or a loop.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/ml/ml.h"

namespace {

// Counts and indexes from the package's matrices and macros stay within this bound.
int countcap() { return matsize; }

bool ismiss(double v) { return !(v < misval); }
double mlog(double x) { return ismiss(x) ? misval : nxlog(x); }
double mexp(double x) { return ismiss(x) ? misval : nxexp(x); }
// Sums and products that meet a missing value are missing.
double madd(double a, double b) { return (ismiss(a) || ismiss(b)) ? misval : a + b; }
double mmul(double a, double b) { return (ismiss(a) || ismiss(b)) ? misval : a * b; }

int invalidopt(const char* name)
{
    std::string t = std::string("invalid ") + name + "()";
    return errline(198, t);
}

// The element [r, c] (1-based) of a user matrix; missing outside it or when it is absent.
double mymatel(const char* name, int r, int c)
{
    dynmattype = mt_user;
    matrix_handle h;
    matset(name, &h);
    if (!h.block || r < 1 || c < 1 || r > h.rows || c > h.cols) return misval;
    return matel(&h, r - 1, c - 1);
}

bool matexists(const char* name)
{
    dynmattype = mt_user;
    matrix_handle h;
    matset(name, &h);
    return h.block != nullptr;
}

int mustmat(const char* name, matrix_handle* h)
{
    dynmattype = mt_user;
    matset(name, h);
    return h->block ? 0 : matnotfound(name);
}

// A rounded matrix element used as a count or an index: 0..countcap(), else 198.
int matcount(const char* name, int r, int c, int* out)
{
    const double v = mymatel(name, r, c);
    const int n = int4ofdouble(v);
    if (ismiss(v) || n < 0 || n > countcap()) {
        char buf[120];
        std::snprintf(buf, sizeof buf, "%s[%d,%d] out of range", name, r, c);
        return errline(198, buf);
    }
    *out = n;
    return 0;
}

std::string idxname(const char* prefix, std::initializer_list<int> idx)
{
    std::string s = prefix;
    for (int i : idx) s += std::to_string(i);
    return s;
}

// The variable named by the indexed global macro; quiet leaves the messages to the caller.
// 0 with *v set; 198 for an empty macro; the lookup's code.
int my_mac_lookup(const std::string& key, int* v, bool quiet = false)
{
    char buf[80];
    macuseshort(key.c_str(), buf, sizeof buf);
    if (!buf[0]) {
        // The line is ended: the return-code line would otherwise run on behind the text.
        if (!quiet) return errline(198, "Global macro " + key + " missing");
        return 198;
    }
    if (quiet) {
        const int r = nexum_findvar(buf, 11, !nexum_varabbrev);
        if (r < 1 || r > nvar) return 111;
        *v = r;
        return 0;
    }
    const int r = nexum_findvar(buf, 1, !nexum_varabbrev);
    if (r < 0) return -r;
    *v = r;
    return 0;
}

// A variable option of up to cap names (required or not). *count receives how many were
// given (0 when absent). 0, 198 ("invalid name()") for more than cap or none when given,
// or the lookup's code.
int varsopt(const char* name, int minlen, int cap, std::vector<int>& vars, bool required)
{
    vars.clear();
    char buf[2000];
    findargn(name, minlen, buf, sizeof buf, 60);
    if (!lastio) return required ? invalidopt(name) : 0;
    const char* p = buf;
    while (*p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char* e = p;
        while (*e && *e != ' ') ++e;
        std::string w(p, e);
        p = e;
        const int r = nexum_findvar(w.c_str(), 1, !nexum_varabbrev);
        if (r < 0) return -r;
        vars.push_back(r);
    }
    if (vars.empty() || static_cast<int>(vars.size()) > cap) return invalidopt(name);
    return numeric_vars(vars);
}

int var1opt(const char* name, int minlen, int* v, bool required)
{
    std::vector<int> vars;
    *v = 0;
    if (int rc = varsopt(name, minlen, 1, vars, required)) return rc;
    if (!vars.empty()) *v = vars[0];
    return 0;
}

// A word-list option of at most 1648 characters and 50 words.
int wordsopt(const char* name, int minlen, std::vector<std::string>& words)
{
    words.clear();
    char buf[1700];
    findargn(name, minlen, buf, 1649, 50);
    if (!lastio || !buf[0]) return invalidopt(name);
    const char* p = buf;
    while (*p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char* e = p;
        while (*e && *e != ' ') ++e;
        words.emplace_back(p, e);
        p = e;
    }
    return 0;
}

// A non-negative integer option; absent or invalid is "invalid name()".
int intopt(const char* name, int minlen, int* out)
{
    double v;
    if (findoptv(name, minlen, &v, 1, 0) != 1 || v != std::floor(v) || v < 0 || v > 2147483647.0)
        return invalidopt(name);
    *out = static_cast<int>(v);
    return 0;
}

int nameopt(const char* name, int minlen, std::string& out, bool required)
{
    char buf[40];
    findargn(name, minlen, buf, 33, 1);
    out = buf;
    if (required && out.empty()) return invalidopt(name);
    return 0;
}

// True when observations j and j + 1 differ in any of the variables.
bool runbreak(const std::vector<int>& vars, int j)
{
    for (int v : vars) {
        if (isstrtype(typlist[v - 1])) {
            char a[246], b[246];
            if (std::strcmp(snexum_data(v, j, a), snexum_data(v, j + 1, b)) != 0) return true;
        } else if (nexum_data(v, j) != nexum_data(v, j + 1)) {
            return true;
        }
    }
    return false;
}

// The last observation of the run of `vars` that holds j, within nobs1..nobs2.
std::vector<int> runends(const std::vector<int>& vars)
{
    std::vector<int> end(static_cast<size_t>(nobs2 - nobs1 + 1));
    int last = nobs2;
    for (int j = nobs2; j >= nobs1; --j) {
        if (j < nobs2 && runbreak(vars, j)) last = j;
        end[static_cast<size_t>(j - nobs1)] = last;
    }
    return end;
}

}  // namespace

int gllamm_nom() { return stopflag ? 1 : 0; }

// ---- _gllamm_lnu ----------------------------------------------------------------------------

namespace {

struct lnu_ctx {
    int L = 0, first = 0, what = 0, T = 0;
    bool adapt = false;
    int I = 0, P = 0, S = 0, F = 0, G = 0, X = 0, Z = 0;
    std::string lnf, lzpr;
    std::vector<int> prvsort, sortlst;
};

double getv(int v, int j) { return nexum_data(v, j); }

// The matrix M_zps<n> must exist.
int zpsname(int n, std::string& out)
{
    out = "M_zps" + std::to_string(n);
    if (!matexists(out.c_str())) return matnotfound(out.c_str());
    return 0;
}

// The adaptive term of level index i: z = M_znow[1, i - 1], D of HG_SD (i - 1), E of HG_E
// (i - 1, L - 1); Z = (z^2 - E^2)/2 + Z + ln D, missing when ln D is.
int adaptterm(const lnu_ctx& c, int i, int poll)
{
    const double z = mymatel("M_znow", 1, i - 1);
    int Dv = 0, Ev = 0;
    if (int rc = my_mac_lookup(idxname("HG_SD", {i - 1}), &Dv)) return rc;
    if (int rc = my_mac_lookup(idxname("HG_E", {i - 1, c.L - 1}), &Ev)) return rc;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll && poll_break()) return 1;
        const double lnD = mlog(getv(Dv, j));
        const double E = getv(Ev, j);
        double zv = getv(c.Z, j);
        if (ismiss(lnD) || ismiss(E) || ismiss(zv) || ismiss(z)) zv = misval;
        else zv = (z * z - E * E) / 2 + zv + lnD;
        store(c.Z, j, zv);
    }
    return 0;
}

int logprior(const lnu_ctx& c)
{
    int b = 0;
    if (int rc = matcount("M_nrfc", 1, c.L - 1, &b)) return rc;
    const bool f = c.lzpr == "lzprobf", m = c.lzpr == "lzprobm", g = c.lzpr == "lzprobg";
    if (!f && !m && !g) return errline(198, "program " + c.lzpr + " not found");
    if (f || m) {
        int n = 0, col = 0;
        if (int rc = matcount("M_nip", 2, b + 1, &n)) return rc;
        if (int rc = matcount("M_ip", 1, b + 1, &col)) return rc;
        std::string zps;
        if (int rc = zpsname(n, zps)) return rc;
        const double v = mymatel(zps.c_str(), 1, col);
        int pv = 0;
        if (f && matexists("M_np")) {
            const double np = mymatel("M_np", 1, c.L);
            if (!(np <= 0))
                if (int rc = my_mac_lookup(idxname("HG_p", {n, col}), &pv)) return rc;
        }
        for (int j = nobs1; j <= nobs2; ++j) store(c.Z, j, pv ? getv(pv, j) : v);
        if (m && c.adapt) {
            matrix_handle h;
            if (int rc = mustmat("M_znow", &h)) return rc;
            int lo = 0, hi = 0;
            if (int rc = matcount("M_nrfc", 2, c.L - 1, &lo)) return rc;
            if (int rc = matcount("M_nrfc", 2, c.L, &hi)) return rc;
            for (int i = lo + 1; i <= hi; ++i)
                if (int rc = adaptterm(c, i, 1)) return rc;
        }
        return 0;
    }
    int top = 0;
    if (int rc = matcount("M_nrfc", 1, c.L, &top)) return rc;
    for (int j = nobs1; j <= nobs2; ++j) store(c.Z, j, 0);
    if (c.adapt) {
        matrix_handle h;
        if (int rc = mustmat("M_znow", &h)) return rc;
    }
    for (int i = b + 1; i <= top; ++i) {
        int n = 0, col = 0;
        if (int rc = matcount("M_nip", 2, i, &n)) return rc;
        if (int rc = matcount("M_ip", 1, i, &col)) return rc;
        std::string zps;
        if (int rc = zpsname(n, zps)) return rc;
        const double v = mymatel(zps.c_str(), 1, col);
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            store(c.Z, j, madd(getv(c.Z, j), v));
        }
        if (c.adapt)
            if (int rc = adaptterm(c, i, 1)) return rc;
    }
    return 0;
}

int gllamm_lnu_u(lnu_ctx& c)
{
    const int L = c.L;
    int mlev = 0;
    std::vector<int> moments;
    if (L > 2 && c.what == 1) {
        if (int rc = matcount("M_nrfc", 2, L - 1, &mlev)) return rc;
        if (mlev < 1) return errline(198, "M_nrfc out of range");
        try {
            moments.reserve(static_cast<size_t>(mlev - 1) * (c.T + 1));
        } catch (const std::bad_alloc&) {
            return error(909);
        }
    }

    if (L > 2) {
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            const double p = getv(c.P, j);
            if (p < 1e-307) {
                outlev_guard lev(0);
                char buf[60];
                std::snprintf(buf, sizeof buf, "overflow at level %d ", L - 1);
                spout21(buf);
                double mv = misval;
                if (int rc = sclrsv(c.lnf.c_str(), &mv)) return rc;
                return stopflag ? 1 : 0;
            }
        }
        if (c.what == 1) {
            for (int j = 1; j <= mlev - 1; ++j) {
                int v = 0;
                if (my_mac_lookup(idxname("HG_E", {j, L - 1}), &v, true))
                    return errline(111, "Error retreiving variables");
                moments.push_back(v);
                for (int k = j; k <= std::max(j, c.T - 1); ++k) {
                    if (my_mac_lookup(idxname("HG_V", {k, j, L - 1}), &v, true))
                        return errline(111, "Error retreiving variables");
                    moments.push_back(v);
                }
            }
            const std::vector<int> ends = runends(c.prvsort);
            for (int v : moments)
                for (int j = nobs1; j <= nobs2; ++j) {
                    if (poll_break()) return 1;
                    const double d = getv(c.P, ends[static_cast<size_t>(j - nobs1)]);
                    const double x = getv(v, j);
                    store(v, j, (d == 0 || ismiss(d) || ismiss(x)) ? misval : x / d);
                }
        }
        int W = 0;
        if (int rc = my_mac_lookup(idxname("HG_wt", {L - 1}), &W)) return rc;
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            const double lp = mlog(getv(c.P, j));
            const double g = getv(c.G, j), w = getv(W, j);
            const double r = (ismiss(lp) || -g >= misval || ismiss(g) || ismiss(w)) ? misval : w * (lp - g);
            store(c.P, j, r);
        }
    }

    // Run sums of P at the last observation of each run of sortlst().
    const std::vector<int> ends = runends(c.sortlst);
    double sum = 0;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        const double p = getv(c.P, j);
        if (!ismiss(p)) sum += p;
        if (ends[static_cast<size_t>(j - nobs1)] == j) {
            store(c.S, j, sum);
            sum = 0;
        } else {
            store(c.S, j, misval);
        }
    }

    if (int rc = logprior(c)) return rc;

    for (int j = nobs1; j <= nobs2; ++j) {
        const double S = getv(c.S, j), Z = getv(c.Z, j);
        if (c.first) {
            store(c.X, j, 0);
            store(c.F, j, ismiss(S) || ismiss(Z) ? misval : -S - Z);
            store(c.I, j, 1);
            continue;
        }
        double F = getv(c.F, j);
        const double s = madd(madd(S, Z), F);
        const double X = ismiss(s) ? misval : (s > 500 ? 500 - s : 0);
        F = madd(F, X);
        store(c.F, j, F);
        store(c.X, j, X);
        const double I = madd(mexp(madd(madd(F, S), Z)), mmul(mexp(X), getv(c.I, j)));
        store(c.I, j, I);
    }

    if (c.what == 1 || c.what == 2) {
        std::vector<int> firsts, seconds;
        if (c.what == 1) {
            int n = 0;
            if (int rc = matcount("M_nrfc", 2, L, &n)) return rc;
            for (int i = 1; i <= n - 1; ++i) {
                int a = 0, b = 0;
                if (int rc = my_mac_lookup(idxname("HG_E", {i, L}), &a)) return rc;
                if (int rc = my_mac_lookup(idxname("HG_E", {i, L - 1}), &b)) return rc;
                firsts.push_back(a);
                seconds.push_back(b);
                for (int k = i; k <= std::max(i, c.T - 1); ++k) {
                    if (int rc = my_mac_lookup(idxname("HG_V", {k, i, L}), &a)) return rc;
                    if (int rc = my_mac_lookup(idxname("HG_V", {k, i, L - 1}), &b)) return rc;
                    firsts.push_back(a);
                    seconds.push_back(b);
                }
            }
        } else {
            int cc = 0;
            if (int rc = matcount("M_ip", 1, 2, &cc)) return rc;
            for (int i = 1; i <= cc; ++i) {
                int a = 0;
                if (int rc = my_mac_lookup(idxname("HG_p", {i}), &a)) return rc;
                firsts.push_back(a);
            }
        }
        double X = misval, F = misval, S = misval;
        for (int j = nobs2; j >= nobs1; --j) {
            if (poll_break()) return 1;
            if (ends[static_cast<size_t>(j - nobs1)] == j) {
                X = getv(c.X, j);
                F = getv(c.F, j);
                S = getv(c.S, j);
            }
            const double eX = mexp(X);
            const double post = mexp(madd(madd(getv(c.Z, j), S), F));
            if (c.what == 1) {
                for (size_t q = 0; q < firsts.size(); ++q)
                    store(firsts[q], j, madd(mmul(eX, getv(firsts[q], j)), mmul(post, getv(seconds[q], j))));
            } else if (!firsts.empty()) {
                for (size_t q = 0; q + 1 < firsts.size(); ++q) store(firsts[q], j, mmul(eX, getv(firsts[q], j)));
                store(firsts.back(), j, post);
            }
        }
    }

    if (L > 2) {
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            for (int v : moments) store(v, j, 0);
            store(c.P, j, 0);
            store(c.G, j, 0);
        }
    }
    return 0;
}

}  // namespace

int gllamm_lnu()
{
    vable = 3;
    ifable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    lnu_ctx c;
    if (int rc = intopt("levno", 5, &c.L)) return rc;
    const struct {
        const char* name;
        int minlen;
        int* var;
    } vars[] = {{"lintlv", 6, &c.I}, {"lintprv", 7, &c.P}, {"lprodlv", 7, &c.S},
                {"lfaclv", 6, &c.F}, {"lfacprv", 7, &c.G}, {"extra", 5, &c.X}};
    for (const auto& o : vars)
        if (int rc = var1opt(o.name, o.minlen, o.var, true)) return rc;
    if (int rc = nameopt("lnf", 3, c.lnf, true)) return rc;
    if (int rc = varsopt("prvsort", 7, 10, c.prvsort, true)) return rc;
    if (int rc = varsopt("sortlst", 7, 10, c.sortlst, true)) return rc;
    if (int rc = intopt("first", 5, &c.first)) return rc;
    if (int rc = intopt("what", 4, &c.what)) return rc;

    char buf[80];
    if (c.what == 1) {
        macuseshort("HG_tprf", buf, sizeof buf);
        if (!buf[0]) return errline(198, "HG_tprf macro missing");
        c.T = std::atoi(buf);
        if (c.T < 0 || c.T > countcap()) return errline(198, "HG_tprf out of range");
    }
    macuseshort("HG_adapt", buf, sizeof buf);
    if (!buf[0]) return errline(198, "HG_adapt macro missing");
    {
        const char* p = buf;
        if (*p == '-' || *p == '+') ++p;
        if (!(*p >= '0' && *p <= '9')) return errline(198, "error in HG_adapt macro");
        c.adapt = std::atoi(buf) != 0;
    }
    for (const char* m : {"M_nrfc", "M_ip", "M_nip"}) {
        matrix_handle h;
        if (int rc = mustmat(m, &h)) return rc;
    }
    c.Z = addwrkvar(nx_double, 1);
    if (c.Z < 0) return -c.Z;
    macuseshort("HG_lzpr", buf, sizeof buf);
    if (!buf[0]) return errline(198, "HG_lzpr macro missing");
    c.lzpr = buf;
    const int rc = gllamm_lnu_u(c);
    bump_updata();
    return rc;
}

// ---- _gllamm_ord ----------------------------------------------------------------------------

namespace {

double ordcdf(int f, double a, double s)
{
    switch (f) {
    case 1: return 1 / (1 + std::exp(-a));
    case 2: return nxnormal(a);
    case 3: return 1 - std::exp(-std::exp(a));
    default: return (s == 0 || ismiss(s)) ? misval : nxnormal(a / s);
    }
}

}  // namespace

int gllamm_ord()
{
    vable = 1;
    opable = 0;
    if (int rc = parse()) return rc;
    if (lnvar < 1) return error(102);
    if (lnvar > 1) return error(103);
    const int out = varlist_vr[0];
    int y = 0, zu = 0, st = 0, lv = 0, R = 0;
    std::vector<int> xb;
    std::vector<std::string> links;
    std::string olog, nresp, resp;
    if (int rc = var1opt("y", 1, &y, true)) return rc;
    if (int rc = varsopt("xb", 2, 50, xb, true)) return rc;
    if (int rc = var1opt("zu", 2, &zu, true)) return rc;
    if (int rc = var1opt("st", 2, &st, false)) return rc;
    if (int rc = var1opt("lv", 2, &lv, false)) return rc;
    if (int rc = intopt("nlog", 4, &R)) return rc;
    if (int rc = wordsopt("link", 4, links)) return rc;
    if (int rc = nameopt("olog", 4, olog, true)) return rc;
    if (int rc = nameopt("nresp", 5, nresp, true)) return rc;
    if (int rc = nameopt("resp", 4, resp, true)) return rc;
    if (int rc = chkopt()) return rc;
    if (R > 50) return invalidopt("nlog");

    matrix_handle ho, hn, hr;
    if (int rc = mustmat(olog.c_str(), &ho)) return rc;
    if (int rc = mustmat(nresp.c_str(), &hn)) return rc;
    if (int rc = mustmat(resp.c_str(), &hr)) return rc;
    if (ho.cols < R) return errline(503, "dimension of olog matrix insufficient");
    if (hn.cols < R) return errline(503, "dimension of nresp matrix insufficient");
    if (hr.cols < R) return errline(503, "dimension of resp matrix insufficient");
    long long need = 1;
    std::vector<int> K(static_cast<size_t>(hn.cols));
    for (int j = 1; j <= hn.cols; ++j) {
        const double v = mymatel(nresp.c_str(), 1, j);
        const int k = int4ofdouble(v);
        // A response has at least two categories; no column may ask for more thresholds than
        // there can be xb() variables.
        if (ismiss(v) || k < (j <= R ? 2 : 1) || k > 51) return errline(198, "nresp matrix out of range");
        K[static_cast<size_t>(j - 1)] = k;
        need += k - 1;
    }
    for (int r = 0; r < R; ++r)
        if (hr.rows < K[static_cast<size_t>(r)]) return errline(503, "row dimension of resp matrix insufficient");
    std::vector<int> codes;
    for (const std::string& w : links) {
        int f = w == "ologit" ? 1 : w == "oprobit" ? 2 : w == "ocll" ? 3 : w == "soprobit" ? 4 : 0;
        if (!f) return errline(198, "invalid link");
        if (f == 4 && !st) return errline(198, "st() required with this link");
        codes.push_back(f);
    }
    if (static_cast<int>(codes.size()) < R) return errline(198, "not enough links specified");
    if (static_cast<long long>(xb.size()) < need) return errline(198, "not enough xbeta() variables");

    int next = 1;   // response 1's thresholds start with the second xb() variable
    double v = 0;
    for (int r = 1; r <= R; ++r) {
        const int k = K[static_cast<size_t>(r - 1)], f = codes[static_cast<size_t>(r - 1)];
        v = int4ofdouble(mymatel(olog.c_str(), 1, r));
        std::vector<double> codesr(static_cast<size_t>(k));
        for (int i = 1; i <= k; ++i) codesr[static_cast<size_t>(i - 1)] = mymatel(resp.c_str(), i, r);
        std::vector<double> p(static_cast<size_t>(k));
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            if (lv && nexum_data(lv, j) != v) continue;
            const double yy = nexum_data(y, j);
            int cat = 0;
            for (int i = 1; i <= k && !cat; ++i)
                if (yy == codesr[static_cast<size_t>(i - 1)]) cat = i;
            if (!cat) continue;
            const double eta = madd(nexum_data(xb[0], j), nexum_data(zu, j));
            const double s = st ? nexum_data(st, j) : 1;
            auto pk = [&](int i) {
                const double kap = nexum_data(xb[static_cast<size_t>(next + i - 1)], j);
                const double a = madd(eta, ismiss(kap) ? misval : -kap);
                return ismiss(a) ? misval : ordcdf(f, a, s);
            };
            double ll;
            if (cat == 1) {
                const double p1 = pk(1);
                ll = ismiss(p1) ? misval : nxlog(1 - p1);
            } else if (cat == k) {
                ll = mlog(pk(k - 1));
            } else {
                const double a = pk(cat - 1), b = pk(cat);
                ll = (ismiss(a) || ismiss(b)) ? misval : nxlog(a - b);
            }
            store(out, j, ll);
        }
        next += k - 1;
    }
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (lv && nexum_data(lv, j) != v) continue;
        if (ismiss(nexum_data(out, j))) store(out, j, -100);
    }
    bump_updata();
    return 0;
}

// ---- _gllamm_fl -----------------------------------------------------------------------------

namespace {

int linkcode(const std::string& w)
{
    static const char* const words[] = {"logit", "probit", "sprobit", "log", "recip", "cll", "ll", "ident"};
    for (int i = 0; i < 8; ++i)
        if (w == words[i]) return i + 1;
    return 0;
}

int familycode(const std::string& w)
{
    static const char* const words[] = {"binom", "poiss", "gauss", "gamma"};
    for (int i = 0; i < 4; ++i)
        if (w == words[i]) return i + 1;
    return 0;
}

double invlink(int code, double eta, double s)
{
    if (ismiss(eta)) return misval;
    switch (code) {
    case 1: return 1 / (1 + std::exp(-eta));
    case 2: return nxnormal(eta);
    case 3: return (s == 0 || ismiss(s)) ? misval : nxnormal(eta / s);
    case 4: return nxexp(eta);
    case 5: return eta == 0 ? misval : 1 / eta;
    case 6: return 1 - std::exp(-std::exp(eta));
    case 7: return std::exp(-std::exp(eta));
    default: return eta;
    }
}

// The log density of family code fam at observation values y, mu (and n or sigma).
double logdens(int fam, double y, double mu, double n, double sigma)
{
    if (ismiss(y) || ismiss(mu)) return fam == 1 ? -100 : misval;
    switch (fam) {
    case 1: {
        if (ismiss(n)) return -100;
        const double a = y > 0 ? nxlog(mu) : 0;
        const double b = n - y > 0 ? nxlog(1 - mu) : 0;
        if (ismiss(a) || ismiss(b)) return -100;
        const double c = n > 1 ? nxlgma(n + 1) - nxlgma(y + 1) - nxlgma(n - y + 1) : 0;
        return ismiss(c) ? -100 : y * a + (n - y) * b + c;
    }
    case 2: {
        const double lm = nxlog(mu), lg = nxlgma(y + 1);
        if (ismiss(lg)) return misval;
        if (y == 0) return -mu - lg;
        return ismiss(lm) ? misval : y * lm - mu - lg;
    }
    case 3: {
        if (ismiss(sigma) || sigma == 0) return misval;
        const double r = (y - mu) / sigma;
        return -(r * r + std::log(2 * M_PI * sigma * sigma)) / 2;
    }
    default: {
        if (ismiss(sigma) || sigma == 0 || mu == 0) return misval;
        const double nu = 1 / (sigma * sigma);
        const double lm = nxlog(mu), ly = nxlog(y), lg = nxlgma(nu);
        if (ismiss(lm) || ismiss(lg)) return misval;
        const double ylog = nu == 1 ? 0 : (ismiss(ly) ? misval : (nu - 1) * ly);
        if (ismiss(ylog)) return misval;
        return (std::log(nu) - lm) * nu - lg + ylog - y * nu / mu;
    }
    }
}

}  // namespace

int gllamm_fl()
{
    vable = 1;
    opable = 0;
    if (int rc = parse()) return rc;
    if (lnvar < 2) return error(102);
    if (lnvar > 2) return error(103);
    const int llv = varlist_vr[0], muv = varlist_vr[1];
    int y = 0, xb = 0, zu = 0, denom = 0, st = 0, fv = 0, lv = 0;
    std::vector<int> cluster;
    std::vector<std::string> families, links;
    std::string oth;
    if (int rc = var1opt("y", 1, &y, true)) return rc;
    if (int rc = var1opt("xb", 2, &xb, true)) return rc;
    if (int rc = var1opt("zu", 2, &zu, true)) return rc;
    if (int rc = var1opt("denom", 3, &denom, false)) return rc;
    if (int rc = var1opt("st", 2, &st, false)) return rc;
    if (int rc = var1opt("fv", 2, &fv, false)) return rc;
    if (int rc = var1opt("lv", 2, &lv, false)) return rc;
    double cv = 0;
    if (findoptv("comp", 4, &cv, 1, 0) != 1) {
        if (lastio) return invalidopt("comp");
        cv = 0;
    }
    if (cv != std::floor(cv) || std::fabs(cv) > countcap()) return invalidopt("comp");
    const int C = static_cast<int>(cv);
    if (int rc = wordsopt("family", 6, families)) return rc;
    if (int rc = wordsopt("link", 4, links)) return rc;
    if (int rc = varsopt("cluster", 5, 10, cluster, false)) return rc;
    if (int rc = nameopt("oth", 3, oth, false)) return rc;
    if (int rc = chkopt()) return rc;

    if (lv && oth.empty()) return errline(198, "matrix oth() required when lv() specified");
    std::vector<int> lcodes, fcodes;
    for (const std::string& w : links) {
        if (w == "sprobit" && !st) return errline(198, "st() required with this link");
        lcodes.push_back(linkcode(w));
    }
    for (const std::string& w : families) {
        if (w == "binom" && !denom) return errline(198, "denom() required with this family");
        if ((w == "gauss" || w == "gamma") && !st) return errline(198, "st() required with this family");
        fcodes.push_back(familycode(w));
    }
    if (!oth.empty()) {
        matrix_handle h;
        if (int rc = mustmat(oth.c_str(), &h)) return rc;
        if (h.cols < static_cast<int>(links.size())) return errline(503, "dimension of matrix insufficient");
    }
    // Every word is known before any variable changes.
    for (int code : lcodes)
        if (!code) return errline(198, "invalid link");
    for (int code : fcodes)
        if (!code) return errline(198, "invalid family");

    for (size_t i = 0; i < lcodes.size(); ++i) {
        const double want = lv ? int4ofdouble(mymatel(oth.c_str(), 1, static_cast<int>(i) + 1)) : 0;
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            if (lv && int4ofdouble(nexum_data(lv, j)) != want) continue;
            const double eta = madd(nexum_data(xb, j), nexum_data(zu, j));
            store(muv, j, invlink(lcodes[i], eta, st ? nexum_data(st, j) : 1));
        }
    }

    int H = 0;
    if (C > 0) {
        if (int rc = my_mac_lookup("HG_ind", &H)) return rc;
        const int wv = addwrkvar(nx_double, 1);
        if (wv < 0) return -wv;
        for (int j = nobs1; j <= nobs2; ++j) store(wv, j, misval);
        const std::vector<int> ends = runends(cluster);
        for (int q = 1; q <= C; ++q) {
            int Q = 0;
            if (int rc = my_mac_lookup(idxname("HG_co", {q}), &Q)) return rc;
            for (int s = nobs1; s <= nobs2;) {
                if (poll_break()) return 1;
                const int e = ends[static_cast<size_t>(s - nobs1)];
                double sum = 0;
                for (int j = s; j <= e; ++j) {
                    const double t = mmul(nexum_data(muv, j), nexum_data(Q, j));
                    if (!ismiss(t)) sum += t;
                }
                for (int j = s; j <= e; ++j)
                    if (int4ofdouble(nexum_data(H, j)) == q) store(wv, j, sum);
                s = e + 1;
            }
        }
        for (int j = nobs1; j <= nobs2; ++j)
            if (!ifclause || selobs(j)) store(muv, j, nexum_data(wv, j));
    }

    for (size_t i = 0; i < fcodes.size(); ++i) {
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            if (ifclause && !selobs(j)) continue;
            if (C >= 1 && !(int4ofdouble(nexum_data(H, j)) > 0 && !ismiss(nexum_data(H, j)))) continue;
            if (fv && int4ofdouble(nexum_data(fv, j)) != static_cast<int>(i) + 1) continue;
            double mu = nexum_data(muv, j);
            const double yy = nexum_data(y, j);
            const double sigma = st ? nexum_data(st, j) : 0;
            if (fcodes[i] == 4 && mu < 0) {
                store(muv, j, 0.0001);
                mu = nexum_data(muv, j);
            }
            store(llv, j, logdens(fcodes[i], yy, mu, denom ? nexum_data(denom, j) : 0, sigma));
        }
    }
    bump_updata();
    return 0;
}
