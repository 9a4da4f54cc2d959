// stats/survival_panel/xtabond.cpp: the per-panel cross products of the dynamic-panel GMM
// estimator (_xtzw, _xta2, _xtzv, _xtwhw), their instrument workspace, and the outdated words.
//
// The ado-file passes the instruments as lists in local macros and the data layout as numbers:
// panels 1..imax sorted by panel and time, panel p's time t at observation first + t - 1. Each
// command builds Z_i panel by panel and adds its products into dense sums, which reach the named
// matrices only when every panel has been processed; a failed run drops what it made.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/survival_panel/survival_panel.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

namespace {

// Points zwi_g at the run's workspace and clears it on every return.
struct zwi_scope {
    explicit zwi_scope(zwi_work* w) { zwi_g = w; }
    ~zwi_scope() { zwi_g = nullptr; }
};

constexpr int noid = INT_MAX;

// Panel number of observation obs: the truncated value of ivar; noid outside the data, for
// missing, and for values outside 0..2147483646.
int getid(int ivar, long long obs)
{
    if (obs < 1 || obs > nobs) return noid;
    double v = nexum_data(ivar, static_cast<int>(obs));
    if (!(v < 2147483647.0) || v < 0) return noid;
    return static_cast<int>(v);
}

// The touse marker is 1 at obs; an observation outside the data is out of sample.
bool insample(const zwi_work* w, long long obs)
{
    return obs >= 1 && obs <= nobs && nexum_data(w->touse, static_cast<int>(obs)) == 1;
}

// Value of v at obs, 0 when missing or outside the data.
double val0(int v, long long obs)
{
    if (obs < 1 || obs > nobs) return 0;
    double x = nexum_data(v, static_cast<int>(obs));
    return x < misval ? x : 0;
}

std::vector<std::string> words_of(const char* text)
{
    std::vector<std::string> out;
    if (!text) return out;
    const char* p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        const char* b = p;
        while (*p && *p != ' ' && *p != '\t') ++p;
        out.emplace_back(b, p);
    }
    return out;
}

// A word that is an integer (optional sign, digits), into *out.
bool intword(const std::string& s, int* out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end || v < INT_MIN / 2 || v > INT_MAX / 2) return false;
    *out = static_cast<int>(v);
    return true;
}

// An existing variable named by word (checked first as a name); its number or -rc.
int lookvar(const std::string& word)
{
    if (int rc = chkname(word.c_str(), 1)) return -rc;
    return nexum_findvar(word.c_str(), 1, !nexum_varabbrev);
}

// A name option: "" when absent; 198 for a name that is too long.
int nameopt(const char* opt, int minlen, char* dst)
{
    char buf[200];
    findargn(opt, minlen, buf, sizeof buf, 1);
    if (std::strlen(buf) > 32) return error(198);
    std::snprintf(dst, 33, "%s", buf);
    return 0;
}

// A required local-macro-name option, stored as "_" + name.
int macopt(const char* opt, int minlen, char* dst, bool required)
{
    char buf[33];
    if (int rc = nameopt(opt, minlen, buf)) return rc;
    if (!buf[0]) {
        dst[0] = '\0';
        return required ? error(198) : 0;
    }
    std::snprintf(dst, 34, "_%s", buf);
    return chkname(dst, 1);
}

// A variable option of one of the storage types allowed (modern codes).
int varopt(const char* opt, int minlen, int* v, std::initializer_list<int> types)
{
    char buf[33];
    if (int rc = nameopt(opt, minlen, buf)) return rc;
    if (!buf[0]) return error(198);
    int k = lookvar(buf);
    if (k < 0) return -k;
    int t = modernvartype(typlist[k - 1]);
    if (std::find(types.begin(), types.end(), t) == types.end()) return error(109);
    *v = k;
    return 0;
}

// A required positive count or bound.
int numopt(const char* opt, int minlen, int* out)
{
    *out = findopta(opt, minlen, 0);
    return *out > 0 ? 0 : error(198);
}

int wrongsize(const char* opt)
{
    std::string d = std::string(opt) + "() list of wrong size";
    return xtaerr(d.c_str());
}

void print_err_line(const char* text)
{
    outlev_guard lev(outlev_error);
    spout21(text);
    newline();
    spoutflush();
}

// ---- matrices of a run ----------------------------------------------------------------------
// One named matrix of a command: its name, shape, and what happens to it at the end.
struct runmat {
    const char* name;
    int rows, cols;
    bool scratch;    // dropped at the end of every run
    bool onfail;     // dropped when the run fails
    bool made = false;
};

// Creates the matrices in order (made flags set after each), refusing two under one name. A
// result whose name was left out is not made: the caller did not ask for it.
int makemats(std::vector<runmat>& mats)
{
    for (size_t i = 0; i < mats.size(); ++i) {
        if (!mats[i].name[0]) continue;
        for (size_t k = 0; k < i; ++k)
            if (std::strcmp(mats[i].name, mats[k].name) == 0) return error(198);
    }
    dynmattype = mt_user;
    for (runmat& m : mats) {
        if (!m.name[0]) continue;
        matrix_handle h;
        if (int rc = makeusermat(&h, m.name, mk_full, m.rows, m.cols)) return rc;
        m.made = true;
    }
    return 0;
}

void dropmats(const std::vector<runmat>& mats, int rc)
{
    for (const runmat& m : mats)
        if (m.made && (m.scratch || (rc && m.onfail))) killusermat(m.name);
}

// Copies a dense row-major array into the named full matrix made by makemats.
void putmat(const char* name, const double* a)
{
    if (!name[0]) return;
    dynmattype = mt_user;
    matrix_handle h;
    matset(name, &h);
    if (!h.block || h.kind != mk_full) return;
    std::memcpy(h.data, a, sizeof(double) * static_cast<size_t>(h.rows) * h.cols);
}

// Break poll of the panel loop and the panel search, at the rare rate.
bool poll_rarely()
{
    if (++poll_counter >= poll_rate_rarely) search_event();
    return stopflag != 0;
}

// The parse every command starts with: a required varlist with operators, no if, no in.
int parse_varlist_opts()
{
    vable = 1;
    ifable = 3;
    oable = 3;
    opable = 0;
    parinfo.tsok = 0;
    return parse();
}

// Materialises the varlist and builds the arrays (the tokenizer is kept around each step).
int build_arrays(zwi_work* w, bool wlist)
{
    if (int rc = chkopt()) return rc;
    if (int rc = rcpfixvarlist()) return rc;
    tok_position pos;
    stattok(&pos);
    int rc = mkzvari(w);
    resettok(&pos);
    if (rc) return rc;
    if (wlist) {
        rc = mkwvari(w);
        resettok(&pos);
    }
    return rc;
}

// Start of panel p: finds it and fills Z_i.
int next_panel(zwi_work* w, int p)
{
    if (poll_rarely()) return 1;
    w->curid = p;
    if (int rc = getinfo(&w->first, w->ivar, p)) return rc;
    return mkz(w);
}

// Row of time t in Z_i, or -1 when outside.
inline int zrow(const zwi_work* w, int t)
{
    int r = t - w->lags - 2;
    return r >= 0 && r < w->nrows ? r : -1;
}

// ---- the four workers -----------------------------------------------------------------------
int xtzw_u(zwi_work* w, int yvar, std::vector<runmat>& mats)
{
    const int N = w->ninst, M = w->nw, T = w->nrows;
    std::vector<double> A(static_cast<size_t>(N) * N), ZW(static_cast<size_t>(N) * M), ZY(N);
    std::vector<double> y(T), W(static_cast<size_t>(T) * M), HZ(static_cast<size_t>(T) * N);
    w->first = 0;
    for (int p = 1; p <= w->imax; ++p) {
        if (int rc = next_panel(w, p)) return rc;
        const double* z = w->z.data();
        for (int t = w->tmin; t <= w->tmax; ++t) {
            int r = zrow(w, t);
            if (r < 0) return xtaerr("yval out of bounds");
            long long obs = static_cast<long long>(w->first) + t - 1;
            bool in = insample(w, obs);
            y[r] = in ? val0(yvar, obs) : 0;
            for (int m = 0; m < M; ++m) W[static_cast<size_t>(r) * M + m] = in ? val0(w->wvar[m], obs) : 0;
        }
        const int r0 = w->tmin - w->lags - 2, r1 = w->tmax - w->lags - 2;
        for (int j = 0; j < N; ++j) {
            double s = 0;
            for (int r = r0; r <= r1; ++r) s += y[r] * z[static_cast<size_t>(r) * N + j];
            ZY[j] += s;
            for (int m = 0; m < M; ++m) {
                double sw = 0;
                for (int r = r0; r <= r1; ++r) sw += W[static_cast<size_t>(r) * M + m] * z[static_cast<size_t>(r) * N + j];
                ZW[static_cast<size_t>(j) * M + m] += sw;
            }
        }
        // H Z: 1 on the diagonal, -0.5 beside it; H = 1 when T is 1.
        for (int r = 0; r < T; ++r) {
            const double* zr = z + static_cast<size_t>(r) * N;
            double* hr = HZ.data() + static_cast<size_t>(r) * N;
            for (int i = 0; i < N; ++i) {
                double v = zr[i];
                if (r > 0) v -= 0.5 * zr[i - N];
                if (r < T - 1) v -= 0.5 * zr[i + N];
                hr[i] = v;
            }
        }
        for (int i = 0; i < N; ++i)
            for (int k = 0; k <= i; ++k) {
                double s = 0;
                for (int r = 0; r < T; ++r) s += z[static_cast<size_t>(r) * N + k] * HZ[static_cast<size_t>(r) * N + i];
                double v = A[static_cast<size_t>(k) * N + i] + s;
                A[static_cast<size_t>(k) * N + i] = v;
                A[static_cast<size_t>(i) * N + k] = v;
            }
    }
    putmat(mats[0].name, ZW.data());
    putmat(mats[1].name, A.data());
    putmat(mats[3].name, ZY.data());
    return 0;
}

int xta2_u(zwi_work* w, int evar, std::vector<runmat>& mats)
{
    const int N = w->ninst;
    std::vector<double> A(static_cast<size_t>(N) * N), hz(N);
    w->first = 0;
    dynmattype = mt_user;
    for (int p = 1; p <= w->imax; ++p) {
        if (int rc = next_panel(w, p)) return rc;
        const double* z = w->z.data();
        std::fill(hz.begin(), hz.end(), 0.0);
        for (int t = w->tmin; t <= w->tmax; ++t) {
            int r = zrow(w, t);
            if (r < 0) return xtaerr("resval out of bounds");
            double e = val0(evar, static_cast<long long>(w->first) + t - 1);
            for (int j = 0; j < N; ++j) hz[j] += e * z[static_cast<size_t>(r) * N + j];
        }
        putmat(mats[2].name, hz.data());
        for (int n = 0; n < N; ++n)
            for (int k = 0; k <= n; ++k) {
                double v = A[static_cast<size_t>(n) * N + k] + hz[n] * hz[k];
                A[static_cast<size_t>(n) * N + k] = v;
                A[static_cast<size_t>(k) * N + n] = v;
            }
    }
    putmat(mats[1].name, A.data());
    return 0;
}

int xtzv_u(zwi_work* w, int vvar, std::vector<runmat>& mats)
{
    const int N = w->ninst;
    std::vector<double> zv(N);
    w->first = 0;
    for (int p = 1; p <= w->imax; ++p) {
        if (int rc = next_panel(w, p)) return rc;
        const double* z = w->z.data();
        for (int j = 0; j < N; ++j) {
            double s = 0;
            for (int t = w->tmin; t <= w->tmax; ++t) {
                int r = zrow(w, t);
                if (r < 0) return xtaerr("resval out of bounds");
                long long obs = static_cast<long long>(w->first) + t - 1;
                if (insample(w, obs)) s += val0(vvar, obs) * z[static_cast<size_t>(r) * N + j];
            }
            zv[j] += s;
        }
    }
    putmat(mats[1].name, zv.data());
    return 0;
}

int xtwhw_u(zwi_work* w, int evar, int r1var, std::vector<runmat>& mats)
{
    const int N = w->ninst, M = w->nw, T = w->nrows;
    std::vector<double> ww(M), zh(N), ec(T), h(T);
    std::vector<int> rows(T);
    double s = 0;
    w->first = 0;
    for (int p = 1; p <= w->imax; ++p) {
        if (int rc = next_panel(w, p)) return rc;
        const double* z = w->z.data();
        for (int m = 0; m < M; ++m) {
            double a = 0;
            for (int t = w->tmin; t <= w->tmax; ++t) {
                long long obs = static_cast<long long>(w->first) + t - 1;
                if (insample(w, obs)) a += val0(w->wvar[m], obs) * val0(evar, obs);
            }
            ww[m] += a;
        }
        // The in-sample times in order: their rows of Z_i and residuals.
        int n = 0;
        double q = 0;
        for (int t = w->tmin; t <= w->tmax; ++t) {
            long long obs = static_cast<long long>(w->first) + t - 1;
            if (!insample(w, obs)) continue;
            if (n >= T) return xtaerr("wt out of bounds");
            int r = zrow(w, t);
            if (r < 0) return xtaerr("Zi out of bounds");
            rows[n] = r;
            ec[n] = val0(evar, obs);
            if (r1var) {
                h[n] = val0(r1var, obs);
                q += h[n] * ec[n];
            }
            ++n;
        }
        double se = 0;
        if (r1var) {
            for (int k = 0; k < n; ++k) {
                h[k] *= q;
                se += ec[k] * h[k];
            }
        } else {
            for (int k = 0; k < n; ++k) {
                double v = ec[k];
                if (k > 0) v -= 0.5 * ec[k - 1];
                if (k < n - 1) v -= 0.5 * ec[k + 1];
                h[k] = v;
                se += ec[k] * v;
            }
        }
        s += se;
        for (int i = 0; i < N; ++i) {
            double a = 0;
            for (int k = 0; k < n; ++k) a += z[static_cast<size_t>(rows[k]) * N + i] * h[k];
            zh[i] += a;
        }
    }
    putmat(mats[1].name, ww.data());
    putmat(mats[3].name, zh.data());
    retval_set_scalar("wHw", s);
    return 0;
}

// The frame of every command: runs the worker, drops what the result says, frees the arrays.
template <class F>
int run_frame(std::vector<runmat>& mats, F worker)
{
    int rc = makemats(mats);
    if (!rc) rc = worker();
    dropmats(mats, rc);
    return rc;
}

}  // namespace

// ==== shared machinery ============================================================================
int xtaerr(const char* detail)
{
    std::string line = "internal vovevuv error";
    if (detail && *detail) line += std::string(": ") + detail;
    print_err_line(line.c_str());
    return 298;
}

int zparse(zwi_work* w)
{
    if (int rc = nameopt("zimat", 5, w->zimat)) return rc;
    if (!w->zimat[0]) return error(198);
    if (int rc = macopt("zivars", 6, w->zivars, true)) return rc;
    if (int rc = macopt("timac", 5, w->timac, true)) return rc;
    if (int rc = macopt("lvmac", 5, w->lvmac, true)) return rc;
    if (int rc = macopt("indmac", 6, w->indmac, false)) return rc;
    if (int rc = macopt("instmac", 7, w->instmac, false)) return rc;
    if (int rc = varopt("touse", 5, &w->touse, {nx_byte})) return rc;
    if (int rc = varopt("ivar", 4, &w->ivar, {nx_long})) return rc;
    if (int rc = varopt("tvar", 4, &w->tvar, {nx_long, nx_double})) return rc;
    if (int rc = numopt("imax", 4, &w->imax)) return rc;
    if (int rc = numopt("tmin", 4, &w->tmin)) return rc;
    if (int rc = numopt("tmax", 4, &w->tmax)) return rc;
    if (int rc = numopt("lags", 4, &w->lags)) return rc;
    if (int rc = numopt("zwords", 6, &w->zwords)) return rc;
    w->indwords = findopta("indwords", 8, 0);
    w->instwords = findopta("instwords", 9, 0);
    if (w->indwords < 0 || w->instwords < 0) return error(198);
    w->nrows = w->tmax - w->lags - 1;
    if (w->nrows < 1) return error(198);
    return 0;
}

int wparse(zwi_work* w)
{
    if (int rc = macopt("wvmac", 5, w->wvmac, true)) return rc;
    return numopt("wwords", 6, &w->wwords);
}

int mkzvari(zwi_work* w)
{
    std::vector<std::string> zv = words_of(macptr(w->zivars));
    std::vector<std::string> tv = words_of(macptr(w->timac));
    std::vector<std::string> lv = words_of(macptr(w->lvmac));
    std::vector<std::string> dv = w->indmac[0] ? words_of(macptr(w->indmac)) : std::vector<std::string>{};
    std::vector<std::string> iv = w->instmac[0] ? words_of(macptr(w->instmac)) : std::vector<std::string>{};
    w->zivar.clear();
    w->ztime.clear();
    w->zlag.clear();
    for (size_t k = 0; k < zv.size(); ++k) {
        if (static_cast<int>(k) >= w->zwords) return wrongsize("zivars");
        int v = lookvar(zv[k]);
        if (v < 0) return -v;
        int t, l;
        if (k >= tv.size()) return xtaerr("zimacros do match");
        if (!intword(tv[k], &t)) return xtaerr("lags is not a number");
        if (k >= lv.size()) return xtaerr("lvmac of wrong size");
        if (!intword(lv[k], &l)) return xtaerr("lags is not a number");
        w->zivar.push_back(v);
        w->ztime.push_back(t);
        w->zlag.push_back(l);
    }
    if (static_cast<int>(zv.size()) != w->zwords) return wrongsize("zivars");
    auto readlist = [](const std::vector<std::string>& words, int count, std::vector<int>& out, const char* opt) {
        if (static_cast<int>(words.size()) != count) return wrongsize(opt);
        out.clear();
        for (const std::string& s : words) {
            int v = lookvar(s);
            if (v < 0) return -v;
            out.push_back(v);
        }
        return 0;
    };
    if (int rc = readlist(dv, w->indwords, w->indvar, "indmac")) return rc;
    if (int rc = readlist(iv, w->instwords, w->instvar, "instmac")) return rc;
    w->ninst = w->zwords + w->indwords + w->instwords;
    if (w->ninst > matsize) {
        error(908);
        char buf[80];
        std::snprintf(buf, sizeof buf, "matsize must be at least %d", w->ninst);
        print_err_line(buf);
        std::snprintf(buf, sizeof buf, "(you have %d instruments)", w->ninst);
        print_err_line(buf);
        return 908;
    }
    // Z_i and the sums are dense; a matrix dimension is still bounded by matsize.
    if (w->nrows > matsize) return error(908);
    w->z.assign(static_cast<size_t>(w->nrows) * w->ninst, 0.0);
    return 0;
}

int mkwvari(zwi_work* w)
{
    std::vector<std::string> wv = words_of(macptr(w->wvmac));
    if (wv.empty() || static_cast<int>(wv.size()) > w->wwords) return wrongsize("wvmac");
    if (static_cast<int>(wv.size()) > matsize) return error(908);
    w->wvar.clear();
    for (const std::string& s : wv) {
        int v = lookvar(s);
        if (v < 0) return -v;
        w->wvar.push_back(v);
    }
    w->nw = static_cast<int>(w->wvar.size());
    return 0;
}

int getinfo(int* first, int ivar, int panel)
{
    long long obs = *first;
    if (obs == 0) {
        int id = getid(ivar, 1);
        if (id == panel) {
            *first = 1;
            return 0;
        }
        obs = 1;
    }
    int id = getid(ivar, obs);
    if (id != noid && id > panel) return xtaerr("initial observation is greater than starting id values");
    while (id < panel || id == noid) {
        if (poll_rarely()) return 1;
        if (++obs > nobs) return xtaerr("idmax() is wrong");
        id = getid(ivar, obs);
    }
    *first = static_cast<int>(obs);
    return 0;
}

int mkz(zwi_work* w)
{
    const int N = w->ninst;
    std::fill(w->z.begin(), w->z.end(), 0.0);
    double* z = w->z.data();
    for (int k = 0; k < w->zwords; ++k) {
        long long u = static_cast<long long>(w->first) + w->ztime[k] - 1;
        long long v = u - w->zlag[k];
        bool in = insample(w, u);
        if (in && getid(w->ivar, v) != w->curid) return xtaerr("id not in range");
        double x = in ? val0(w->zivar[k], v) : 0;
        long long r = static_cast<long long>(w->ztime[k]) - w->lags - 2;
        if (r < 0 || r >= w->nrows) return xtaerr("Zi out of bounds");
        z[static_cast<size_t>(r) * N + k] = x;
    }
    auto fill = [&](const std::vector<int>& vars, int col0, const char* what) {
        for (size_t c = 0; c < vars.size(); ++c)
            for (int t = w->tmin; t <= w->tmax; ++t) {
                int r = zrow(w, t);
                if (r < 0) return xtaerr(what);
                long long obs = static_cast<long long>(w->first) + t - 1;
                z[static_cast<size_t>(r) * N + col0 + c] = insample(w, obs) ? val0(vars[c], obs) : 0;
            }
        return 0;
    };
    if (int rc = fill(w->indvar, w->zwords, "Zi_indep out of bounds")) return rc;
    return fill(w->instvar, w->zwords + w->indwords, "Zi_inst out of bounds");
}

// ==== command handlers ============================================================================
int old_xtarm()
{
    outlev_guard lev(outlev_error);
    spout21("you are using an outdated version of vovevuv");
    newline();
    spout21("    to update your ado-files, type -update ado- at the Nexum prompt.");
    newline();
    return 499;
}

int xtzw()
{
    zwi_work w{};
    zwi_scope scope(&w);
    if (int rc = parse_varlist_opts()) return rc;
    for (auto [opt, len, dst] : {std::tuple{"aname", 5, w.aname}, {"zwname", 6, w.zwname}, {"zyname", 6, w.zyname},
                                 {"hzname", 6, w.hzname}, {"hztname", 7, w.hztname}, {"zitname", 5, w.zitname}})
        if (int rc = nameopt(opt, len, dst)) return rc;
    if (int rc = zparse(&w)) return rc;
    if (int rc = wparse(&w)) return rc;
    for (const char* n : {w.aname, w.zwname, w.zyname})
        if (n[0])
            if (int rc = chkname(n, 1)) return rc;
    if (int rc = build_arrays(&w, true)) return rc;
    const int N = w.ninst, T = w.nrows, M = w.nw;
    std::vector<runmat> mats = {
        {w.zwname, N, M, false, true}, {w.aname, N, N, false, true},  {w.zimat, T, N, true, true},
        {w.zyname, N, 1, false, true}, {w.hzname, T, N, true, true},  {w.zitname, T, N, true, true},
        {w.hztname, T, N, true, true},
    };
    const int y = varlist_vr[0];
    return run_frame(mats, [&] { return xtzw_u(&w, y, mats); });
}

int xta2()
{
    zwi_work w{};
    zwi_scope scope(&w);
    if (int rc = parse_varlist_opts()) return rc;
    if (int rc = zparse(&w)) return rc;
    if (int rc = nameopt("a2name", 6, w.a2name)) return rc;
    if (int rc = nameopt("hzname", 6, w.hzname)) return rc;
    if (int rc = build_arrays(&w, false)) return rc;
    const int N = w.ninst, T = w.nrows;
    std::vector<runmat> mats = {{w.zimat, T, N, true, true}, {w.a2name, N, N, false, true}, {w.hzname, 1, N, false, false}};
    const int e = varlist_vr[0];
    return run_frame(mats, [&] { return xta2_u(&w, e, mats); });
}

int xtzv()
{
    zwi_work w{};
    zwi_scope scope(&w);
    if (int rc = parse_varlist_opts()) return rc;
    if (int rc = zparse(&w)) return rc;
    if (int rc = nameopt("zvname", 6, w.zvname)) return rc;
    if (int rc = build_arrays(&w, false)) return rc;
    const int N = w.ninst, T = w.nrows;
    std::vector<runmat> mats = {{w.zimat, T, N, true, true}, {w.zvname, N, 1, false, true}};
    const int v = varlist_vr[0];
    return run_frame(mats, [&] { return xtzv_u(&w, v, mats); });
}

int xtwhw()
{
    zwi_work w{};
    zwi_scope scope(&w);
    retval_clear();
    if (int rc = parse_varlist_opts()) return rc;
    for (auto [opt, dst] : {std::pair{"zhname", w.zhname}, {"wwname", w.wwname}, {"hwname", w.hwname}, {"wtname", w.wtname}})
        if (int rc = nameopt(opt, 6, dst)) return rc;
    char r1name[33];
    if (int rc = nameopt("res1", 4, r1name)) return rc;
    int r1 = 0;
    if (r1name[0]) {
        r1 = lookvar(r1name);
        if (r1 < 0) return -r1;
    }
    if (int rc = zparse(&w)) return rc;
    if (int rc = wparse(&w)) return rc;
    if (int rc = build_arrays(&w, true)) return rc;
    const int N = w.ninst, T = w.nrows, M = w.nw;
    std::vector<runmat> mats = {
        {w.zimat, T, N, true, true},   {w.wwname, 1, M, false, true}, {w.hwname, T, 1, true, true},
        {w.zhname, N, 1, false, true}, {w.wtname, T, 1, true, true},
    };
    const int e = varlist_vr[0];
    return run_frame(mats, [&] { return xtwhw_u(&w, e, r1, mats); });
}
