// stats/ml/exact.cpp: _exact_msa, the exact conditional enumeration of the sufficient
// statistics of a logistic or Poisson model by the multivariate shift: a network of partial
// sums that grows by one observation at a time (each node extended by every admissible count
// of the observation), pruned by the feasibility of the conditioning statistics. The final
// stage replaces the dataset: one observation per attainable vector with its frequency.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/ml/exact_internal.h"
#include "stats/ml/ml.h"

namespace {

constexpr double root_freq = DBL_MIN;   // 2^-1022: frequencies up to about 2^2046 stay finite

struct condvar {
    bool binary = true;
    int idx = 0;                              // statistic index
    double rpos = 0, rneg = 0, rmax = 0, rmin = 0, total = 0, proc = 0;
    std::vector<double> A, B, C, D;           // one per conditioning variable
};

// The whole state of one enumeration.
struct exact_run {
    ex_store store;
    bool poisson = false;
    int nv = 0, n = 0;
    std::vector<double> X, y, w, e;           // n observations (X: nv per row)
    std::vector<int> grp;                     // group index per observation
    std::vector<int> obsno;                   // observation number of each
    std::vector<condvar> cv;
    bool any_nonbinary = false;
    std::vector<double> tobs, gsy, gn;
    double T = 0, Gg = 0, Wg = 0, Pg = 0, maxfreq = 0;
    int state = 0;                            // 1 same group, 2 new group
    std::vector<double> work;
    std::vector<ex_node*> stack;              // traversal stack, reused for every bucket
    std::vector<double> logf;                 // cache: logs (logistic) or factorials (Poisson)
    double lnmx = std::log(DBL_MAX);

    const double* x(int i) const { return X.data() + static_cast<size_t>(i) * nv; }
    int fail(int rc, const char* a, const char* b = nullptr)
    {
        outlev_guard lev(outlev_error);
        spoutvml(a);
        if (b) spoutvml(b);
        newline();
        return rc;
    }
    void update_cond(int i, double wi);
    bool feasible(const double* t, double c0, double c1) const;
    int traverse(ex_node* root, const double* xi, double wi, double ei, int S);
};

void exact_run::update_cond(int i, double wi)
{
    const double* xi = x(i);
    const bool cond = store.ng > 0;
    const int nc = static_cast<int>(cv.size());
    for (int j = 0; j < nc; ++j) {
        condvar& c = cv[j];
        const double u = wi * xi[c.idx];
        c.proc += u;
        c.rpos -= std::max(0.0, u);
        c.rneg -= std::min(0.0, u);
        if (!c.binary) continue;
        if (cond) {
            c.C[j] -= u;
            c.A[j] -= wi - u;
        }
        for (int k = 0; k < nc; ++k) {
            if (k == j) continue;
            const double xk = xi[cv[k].idx];
            if (cv[k].binary) {
                c.C[k] -= u * xk;
                c.A[k] -= u * (1 - xk);
                c.B[k] -= xk * (wi - u);
            }
        }
    }
    if (!cond || !any_nonbinary) return;
    // The extremes among later observations.
    for (int j = 0; j < nc; ++j) {
        condvar& c = cv[j];
        if (!c.binary) {
            bool any = false;
            double mx = 0, mn = 0;
            for (int q = i + 1; q < n; ++q) {
                const double v = x(q)[c.idx];
                if (!any || v > mx) mx = v;
                if (!any || v < mn) mn = v;
                any = true;
            }
            c.rmax = mx;
            c.rmin = mn;
            continue;
        }
        for (int k = 0; k < nc; ++k) {
            if (k == j || cv[k].binary) continue;
            bool any1 = false, any0 = false;
            double mx1 = 0, mn1 = 0, mx0 = 0, mn0 = 0;
            for (int q = i + 1; q < n; ++q) {
                const double v = x(q)[cv[k].idx];
                if (static_cast<long long>(x(q)[c.idx]) != 0) {
                    if (!any1 || v > mx1) mx1 = v;
                    if (!any1 || v < mn1) mn1 = v;
                    any1 = true;
                } else {
                    if (!any0 || v > mx0) mx0 = v;
                    if (!any0 || v < mn0) mn0 = v;
                    any0 = true;
                }
            }
            c.C[k] = mx1;
            c.D[k] = mn1;
            c.A[k] = mx0;
            c.B[k] = mn0;
        }
    }
}

bool exact_run::feasible(const double* t, double c0, double c1) const
{
    const double eps = store.eps;
    const bool cond = store.ng > 0;
    const double R = T - c1;
    const double F = poisson ? R : 1, E = poisson ? T : 1, H = poisson ? Gg - c0 : 1;
    if (cond) {
        const double lo = std::max(0.0, Gg - (Wg - Pg) * H) - eps, hi = std::min(Gg, Pg * E) + eps;
        if (c0 < lo || c0 > hi) return false;
        for (size_t j = 0; j < cv.size(); ++j) {
            const condvar& c = cv[j];
            if (!c.binary) continue;
            const double d = tobs[c.idx] - t[c.idx];
            if (d < std::max(0.0, R - F * c.A[j]) - eps || d > std::min(R, F * c.C[j]) + eps) return false;
        }
    }
    for (size_t j = 0; j < cv.size(); ++j) {
        const condvar& c = cv[j];
        const double to = tobs[c.idx], tj = t[c.idx];
        if (c.binary) {
            const double lo = std::max(0.0, to - (c.total - c.proc) * F) - eps, hi = std::min(to, c.proc * E) + eps;
            if (tj < lo || tj > hi) return false;
            const double v = to - tj;
            for (size_t k = 0; k < cv.size(); ++k) {
                if (k == j) continue;
                const double d = tobs[cv[k].idx] - t[cv[k].idx];
                if (cv[k].binary) {
                    if (d < std::max(0.0, v - F * c.A[k]) - eps || d > F * c.B[k] + std::min(v, F * c.C[k]) + eps)
                        return false;
                } else if (cond) {
                    if (d < v * c.D[k] + (R - v) * c.B[k] - eps || d > v * c.C[k] + (R - v) * c.A[k] + eps) return false;
                }
            }
        } else {
            const double d = to - tj;
            if (cond) {
                if (d < R * c.rmin - eps || d > R * c.rmax + eps) return false;
            } else if (d < F * c.rneg - eps || d > F * c.rpos + eps) {
                return false;
            }
        }
    }
    return true;
}

// Extends every node of the tree at root into stage S: node, greater subtree, lesser subtree.
int exact_run::traverse(ex_node* root, const double* xi, double wi, double ei, int S)
{
    const bool cond = store.ng > 0;
    const double eps = store.eps;
    stack.assign(1, root);
    double* t = work.data();
    while (!stack.empty()) {
        ex_node* nd = stack.back();
        stack.pop_back();
        std::memcpy(t, nd->t, 8 * static_cast<size_t>(nv));
        double c1 = cond ? nd->c1 : 0, c0 = cond && state == 1 ? nd->c0 : 0;
        double key = 0;
        for (int j = 0; j < nv; ++j) key += std::fabs(t[j]);
        if (cond) key += c0;
        const long top = poisson ? static_cast<long>(Gg - c0) : static_cast<long>(wi);
        double wt = 1, power = 1;
        for (long s = 0; s <= top; ++s) {
            if (feasible(t, c0, c1)) {
                ex_node* child = store.update(t, c0, c1, key, S);
                if (!child) return store.rc;
                if (!poisson) {
                    const double f = child->freq + wt * nd->freq;
                    if (nd->freq >= misval || !std::isfinite(f) || f >= misval)
                        return fail(459, "{error}{p}frequency counter overflowed; ", "computations cannot continue{p_end}");
                    child->freq = f;
                    maxfreq = std::max(maxfreq, f);
                } else {
                    child->freq += nd->freq == 0 ? wt : nd->freq * wt;
                }
            }
            if (s == top) break;
            for (int j = 0; j < nv; ++j) {
                const double v = t[j] + xi[j];
                t[j] = v != 0 && std::fabs(v) < std::fabs(xi[j]) * eps ? 0 : v;
            }
            key = 0;
            for (int j = 0; j < nv; ++j) key += std::fabs(t[j]);
            if (cond) {
                c0 += 1;
                c1 += 1;
                key += c0;
            }
            // The weight of s + 1.
            if (!poisson) {
                if (wi > 1) wt = wt * (wi - s) / (s + 1);
                if (!(wt < misval))
                    return fail(459, "{error}{p}frequency counter overflowed; ", "computations cannot continue{p_end}");
            } else {
                const long s1 = s + 1;
                double fact;
                if (s1 < static_cast<long>(logf.size())) {
                    fact = logf[s1];
                } else {
                    const double lg = std::lgamma(s1 + 1.0);
                    if (lg > lnmx) {
                        char buf[120];
                        std::snprintf(buf, sizeof buf, "{error}{p}total number of events (%12.8g) ", Gg);
                        return fail(459, buf, "is too large for an exact Poisson model{p_end}");
                    }
                    fact = std::exp(lg);
                }
                if (ei != 0) {
                    power *= ei;
                    if (!std::isfinite(power) || power >= misval)
                        return fail(459, "{error}{p}relative weights overflowed; check your ",
                                    "exposure/offset variable{p_end}");
                    if (std::fabs(power) <= DBL_MIN)
                        return fail(459, "{error}{p}relative weights underflowed; check your ",
                                    "exposure/offset variable{p_end}");
                }
                wt = power / fact;
            }
        }
        if (nd->lesser) stack.push_back(nd->lesser);
        if (nd->greater) stack.push_back(nd->greater);
    }
    return 0;
}

double xval(int pos, int j)
{
    return varlist_rcp[pos].rcp ? rnexum_data(pos, j) : nexum_data(varlist_vr[pos], j);
}

int varopt(const char* name, int minlen, int* v)
{
    char buf[300];
    findargasis(name, minlen, buf, sizeof buf);
    *v = 0;
    if (!lastio || !buf[0]) return 0;
    const int r = nexum_findvar(trimblnk(buf), 1, !nexum_varabbrev);
    if (r < 0) return -r;
    *v = r;
    return 0;
}

// r(name): a 1 x k matrix with row name "r1" and the given column names.
int rmatrix(const char* name, const std::vector<double>& v, const std::vector<std::string>& cols)
{
    const int k = static_cast<int>(v.size());
    dynmattype = mt_r;
    retval_flag |= 2;
    if (!matstorx(name, mk_full, v.data(), k, 0, 0, 0, k - 1)) return 950;
    mstripe_element* r = declare_mstripe(name, mt_r, 0, 1);
    if (!r) return 950;
    put_simple(&r[0], nullptr, nullptr, "r1");
    mstripe_element* c = declare_mstripe(name, mt_r, 1, k);
    if (!c) return 950;
    for (int i = 0; i < k; ++i) put_simple(&c[i], nullptr, nullptr, cols[i].c_str());
    return 0;
}

int post_results(const exact_run& ex, bool rscale, double nval, const std::vector<std::string>& names);

int enumerate(exact_run& ex, const char* fname, const std::vector<std::string>& names, bool log, int kp)
{
    ex_store& st = ex.store;
    if (int rc = st.init(kp)) return rc;
    const bool cond = st.ng > 0;
    // Root: stage 0, bucket 0.
    {
        ex_stage& S0 = st.st[0];
        std::vector<double> zero(ex.nv, 0.0);
        ex_node* root = st.node(0, zero.data(), 0, 0, 0);
        if (!root) return st.rc;
        root->freq = ex.poisson ? 0 : root_freq;
        S0.nodes[0] = root;
        S0.in.assign(1, 0);
    }
    if (log) {
        outlev_guard lev(outlev_proc);
        if (!ex.poisson) newline();
        spoutvml("{text}Enumerating sample-space ");
        spoutvml("combinations:");
        newline();
    }
    ex.work.assign(ex.nv, 0.0);
    int g = 0;
    if (cond) {
        ex.Gg = ex.gsy[0];
        ex.Wg = ex.gn[0];
        ex.Pg = 0;
    } else {
        ex.Gg = ex.T;
    }
    long nS_prev = 1;
    int S = 0;
    for (int i = 0; i < ex.n; ++i) {
        if (poll_break()) return 1;
        const int Rs = i % 2;
        S = 1 - Rs;
        const double wi = ex.w[i], ei = ex.e.empty() ? 0 : ex.e[i];
        if (cond) {
            ex.state = 1;
            if (st.ng >= 2 && i > 0 && ex.grp[i] != ex.grp[i - 1]) {
                g = ex.grp[i];
                if (g >= st.ng) return 498;
                ex.state = 2;
                ex.Gg = ex.gsy[g];
                ex.Wg = ex.gn[g];
                ex.Pg = 0;
            }
            ex.Pg += wi;
        }
        ex.update_cond(i, wi);
        ex_stage &R = st.st[Rs], &Sst = st.st[S];
        const long nR = st.count(Rs);
        long needed;
        if (Sst.p < R.p) needed = R.p;
        else {
            const long nS = std::max(1L, nS_prev);
            needed = nR <= nS ? nR : static_cast<long>(std::floor(static_cast<double>(nR) * nR / nS));
        }
        st.free_heap(S, 0);
        if (R.collisions > R.mxcol || needed > Sst.p) {
            if (int rc = st.resize(S, needed)) return rc;
        } else {
            for (int b : Sst.in) Sst.nodes[b] = nullptr;
            Sst.in.clear();
        }
        Sst.collisions = 0;
        for (int b : R.in) {
            if (b < 0 || b >= R.p || !R.nodes[b]) return 498;
            if (int rc = ex.traverse(R.nodes[b], ex.x(i), wi, ei, S)) {
                if (rc == 909) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf, "out of memory on observation %d, number of enumerations %ld", ex.obsno[i],
                                  st.count(S));
                    errline(0, buf);
                }
                return rc;
            }
        }
        nS_prev = nR;
        if (log) {
            char buf[120];
            std::snprintf(buf, sizeof buf, "observation %d:{col 18}enumerations = %10ld", ex.obsno[i], st.count(S));
            outlev_guard lev(outlev_proc);
            spoutvml(buf);
            newline();
        }
    }

    // The observed point and the room for the result are checked before the dataset is touched.
    ex_stage& Fst = st.st[S];
    const long M = st.count(S);
    double scale = 0;
    bool rscale = false;
    if (!ex.poisson) {
        if (ex.maxfreq <= 1) scale = std::ldexp(1.0, 1022);
        else rscale = true;
    }
    const double gc = st.ng >= 2 ? ex.gsy.back() : cond ? ex.T : 0;
    double key = gc;
    for (int j = 0; j < ex.nv; ++j) key += std::fabs(ex.tobs[j]);
    key = st.round_key(key);
    const uint32_t hb = st.hash(ex.tobs.data(), gc, S);
    if (!Fst.nodes[hb]) return 498;
    ex_node* last = nullptr;
    ex_node* obsn = st.find(Fst.nodes[hb], ex.tobs.data(), gc, key, &last);
    if (!obsn) return st.rc ? st.rc : 498;
    const double nval = scale != 0 ? std::nearbyint(obsn->freq * scale) : obsn->freq;

    // Room for the result: the records it needs against what the area can give at this width.
    const int64_t width_new = 8 * static_cast<int64_t>(ex.nv + 1);
    const int64_t width_old = std::max<int64_t>(nvar > 0 ? bytlen(1, nvar) : 0, 1);
    const int64_t most = std::max<int64_t>(
        static_cast<int64_t>(reparmaxobs()) * (width_old + 4) / (width_new + 4), maxobs > 0 ? maxobs - 1 : 0);
    if (M + 1 > most) {
        char buf[300];
        std::snprintf(buf, sizeof buf, "of %lld < %ld enumerations; see ", static_cast<long long>(most - 1), M);
        outlev_guard lev(outlev_error);
        spoutvml("{error}{p}current memory size can store a maximum ");
        spoutvml(buf);
        spoutvml("{help vididirede##enumerations:vididirede} ");
        spoutvml("for information on memory useage{p_end}");
        newline();
        return 910;
    }
    for (int b : Fst.in)
        if (b < 0 || b >= Fst.p || !Fst.nodes[b]) return 498;

    // The user's dataset is dropped only once nothing can fail: the new names are checked, the
    // result is built in memory and r() is posted first.
    for (size_t i = 0; i <= names.size(); ++i) {
        const char* nm = i == 0 ? fname : names[i - 1].c_str();
        if (int rc = newvarname_check(nm)) return rc;
        for (size_t k = 0; k < i; ++k)
            if (std::strcmp(nm, k == 0 ? fname : names[k - 1].c_str()) == 0) return error2(3, nm);
    }
    // The dump: every bucket of the final stage in the order of first use, each tree as node,
    // greater subtree, lesser subtree; a row of the frequency and the totals per record.
    const size_t width = static_cast<size_t>(ex.nv) + 1;
    std::vector<double> rows(static_cast<size_t>(M) * width);
    long r = 0;
    std::vector<ex_node*>& stack = ex.stack;
    for (int b : Fst.in) {
        stack.assign(1, Fst.nodes[b]);
        while (!stack.empty() && r < M) {
            ex_node* nd = stack.back();
            stack.pop_back();
            double* row = rows.data() + static_cast<size_t>(r++) * width;
            row[0] = scale != 0 ? std::nearbyint(nd->freq * scale) : nd->freq;
            for (int j = 0; j < ex.nv; ++j) row[j + 1] = nd->t[j];
            if (nd->lesser) stack.push_back(nd->lesser);
            if (nd->greater) stack.push_back(nd->greater);
        }
    }
    if (int rc = post_results(ex, rscale, nval, names)) return rc;

    drop_all(0);
    if (M + 1 > maxobs)
        if (int rc = repartobs(M + 1 - maxobs)) return error(rc == 9996 ? 910 : rc);
    nobs = static_cast<int32_t>(M);
    if (int rc = addvar(fname, nx_double)) return rc;
    for (const std::string& nm : names)
        if (int rc = addvar(nm.c_str(), nx_double)) return rc;
    i_nvar_eq(nvar);
    for (long i = 0; i < r; ++i)
        for (size_t v = 0; v < width; ++v)
            store(static_cast<int>(v) + 1, static_cast<int>(i) + 1, rows[static_cast<size_t>(i) * width + v]);
    for (int v = 1; v <= nvar; ++v) s_updata(v);
    bump_updata();
    return 0;
}

// The r() results of the enumeration.
int post_results(const exact_run& ex, bool rscale, double nval, const std::vector<std::string>& names)
{
    const ex_store& st = ex.store;
    if (rscale)
        if (int rc = retval_set_scalar("scale", std::ldexp(1.0, 1022))) return rc;
    if (int rc = rmatrix("yx", ex.tobs, names)) return rc;
    if (st.ng >= 2) {
        std::vector<std::string> gnames;
        for (int i = 0; i < st.ng; ++i) gnames.push_back("g" + std::to_string(i));
        if (int rc = rmatrix("gsy", ex.gsy, gnames)) return rc;
        if (int rc = rmatrix("gn", ex.gn, gnames)) return rc;
    }
    double Nsum = 0;
    for (double wi : ex.w) Nsum += wi;
    if (int rc = retval_set_scalar("sy", ex.T)) return rc;
    if (int rc = retval_set_scalar("N", Nsum)) return rc;
    if (int rc = retval_set_scalar("n", nval)) return rc;
    return 0;
}

}  // namespace

int _exact_msa()
{
    retval_clear();
    vable = 1;
    opable = 0;
    wgtable = 0;
    wgtallowt = 2;
    if (int rc = parse()) return rc;
    if (lnvar < 2) return error(102);
    wgtdflt(2);

    exact_run ex;
    ex_store& st = ex.store;
    const bool condcons = findopt("condcons", 8, 0) != 0;
    char fname[300];
    findargasis("f", 1, fname, sizeof fname);
    std::memmove(fname, trimblnk(fname), std::strlen(trimblnk(fname)) + 1);
    if (!fname[0]) return errline(198, "f() required");
    char epsname[300];
    findargasis("eps", 3, epsname, sizeof epsname);
    double eps = std::sqrt(DBL_EPSILON);
    if (lastio && epsname[0]) {
        if (int rc = sclrld(trimblnk(epsname), &eps, 1)) return rc;
        if (!(eps >= 0 && eps < 1)) return errline(198, "invalid epsilon");
        if (eps < DBL_EPSILON) eps = DBL_EPSILON;
    }
    st.eps = eps;
    st.exp = std::ilogb(eps);
    const bool log = findopt("log", 3, 1) != 0;
    ex.poisson = findopt("poisson", 1, 0) != 0;
    int expvar = 0;
    if (ex.poisson)
        if (int rc = varopt("exposure", 6, &expvar)) return rc;
    int kp = 1;
    {
        const int h = findopta("hashsize", 4, 0);
        if (h != 0) {
            kp = h >= 1 && h <= 75 ? h : ex_nprimes;
            char buf[100];
            std::snprintf(buf, sizeof buf, "{p 0 7 2}note: hash table is set to size %d{p_end}", ex_primes()[kp]);
            outlev_guard lev(outlev_proc);
            spoutvml(buf);
            newline();
        }
        const int b = findopta("blocksize", 5, 0);
        if (b >= 1024 && b <= 32768) {
            st.blksz = b;
            char buf[100];
            std::snprintf(buf, sizeof buf, "{p 0 7 2}note: memory block size %d{p_end}", b);
            outlev_guard lev(outlev_proc);
            spoutvml(buf);
            newline();
        }
        double m = 0;
        if (findoptv("memory", 3, &m, 1, 0) == 1 && m > 0) st.mem = static_cast<uint64_t>(std::max(10485760.0, m));
    }
    ex.nv = st.nv = lnvar - 1;
    const int nv = ex.nv;
    {
        std::vector<int32_t> cvars(maxvrl > 0 ? maxvrl : 1);
        const int nc = findvlist("condvars", 8, cvars.data(), static_cast<int>(cvars.size()));
        if (nc > nv) return 111;
        for (int i = 0; i < nc; ++i) {
            int idx = -1;
            for (int p = 1; p < lnvar; ++p)
                if (varlist_vr[p] == cvars[i] && !varlist_rcp[p].rcp) idx = p - 1;
            if (idx < 0) return 111;
            condvar c;
            c.idx = idx;
            ex.cv.push_back(std::move(c));
        }
        for (condvar& c : ex.cv) c.A.assign(nc, 0), c.B.assign(nc, 0), c.C.assign(nc, 0), c.D.assign(nc, 0);
    }
    int gvar = 0;
    if (int rc = varopt("group", 5, &gvar)) return rc;
    if (int rc = numeric_vars({gvar, expvar})) return rc;

    // The observations of the range, in order.
    std::vector<int> obs;
    for (int j = nobs1; j <= nobs2; ++j)
        if (selobs(j)) obs.push_back(j);
    ex.n = static_cast<int>(obs.size());
    ex.obsno = obs;

    // Groups.
    if (gvar) {
        double prev = 0;
        int ng = 0;
        for (int i = 0; i < ex.n; ++i) {
            const double v = nexum_data(gvar, obs[i]);
            if (v >= misval) return errline(416, "group() has missing values");
            if (i == 0 || std::fabs(v - prev) > std::fabs(v) * eps) ++ng;
            ex.grp.push_back(ng - 1);
            prev = v;
        }
        st.ng = ng;
    } else if (condcons) {
        st.ng = 1;
        ex.grp.assign(ex.n, 0);
    }
    if (st.ng > 0) {
        ex.gsy.assign(st.ng, 0);
        ex.gn.assign(st.ng, 0);
    }

    // The data pass.
    ex.X.resize(static_cast<size_t>(ex.n) * nv);
    ex.y.resize(ex.n);
    ex.w.resize(ex.n);
    if (expvar) ex.e.resize(ex.n);
    ex.tobs.assign(nv, 0);
    double N = 0, maxw = 0;
    for (int i = 0; i < ex.n; ++i) {
        if (poll_break()) return 1;
        const int j = obs[i];
        const double y = xval(0, j);
        if (y >= misval) return errline(416, "depvar has missing values");
        const double wi = weclause ? xeq(&wepgm, j) : 1;
        if (wi >= misval) return errline(416, "weights has missing values");
        maxw = std::max(maxw, wi);
        N += wi;
        if (!std::isfinite(N) || N >= misval) return errline(459, {"sum of the frequency weights ", "overflowed"});
        ex.T += wi * y;
        if (!std::isfinite(ex.T) || ex.T >= misval) return errline(459, "dependent variable sum overflowed");
        if (st.ng >= 1) {
            ex.gsy[ex.grp[i]] += wi * y;
            ex.gn[ex.grp[i]] += wi;
        }
        for (int k = 0; k < nv; ++k) {
            const double xv = xval(k + 1, j);
            if (xv >= misval) return errline(416, "data has missing values");
            ex.X[static_cast<size_t>(i) * nv + k] = xv;
            ex.tobs[k] += xv * wi * y;
        }
        for (condvar& c : ex.cv) {
            const double xv = ex.X[static_cast<size_t>(i) * nv + c.idx];
            if (!(std::fabs(xv) <= eps || std::fabs(xv - 1) <= eps)) c.binary = false;
            const double u = wi * xv;
            c.total += u;
            c.rpos += std::max(0.0, u);
            c.rneg += std::min(0.0, u);
        }
        if (expvar) {
            const double ev = nexum_data(expvar, j);
            if (ev >= misval) return errline(416, {"exposure() has missing ", "values"});
            ex.e[i] = ev;
        }
        ex.y[i] = y;
        ex.w[i] = wi;
    }
    int nbin = 0;
    for (const condvar& c : ex.cv) {
        if (c.binary) ++nbin;
        else ex.any_nonbinary = true;
    }
    if (nbin >= 2 || (nbin == 1 && st.ng > 0)) {
        const int nc = static_cast<int>(ex.cv.size());
        for (int i = 0; i < ex.n; ++i) {
            const double wi = ex.w[i];
            const double* xi = ex.x(i);
            for (int j = 0; j < nc; ++j) {
                condvar& c = ex.cv[j];
                if (!c.binary) continue;
                const double xj = xi[c.idx];
                if (st.ng > 0) {
                    c.A[j] += wi * (1 - xj);
                    c.C[j] += wi * xj;
                }
                for (int k = 0; k < nc; ++k) {
                    if (k == j || !ex.cv[k].binary) continue;
                    const double xk = xi[ex.cv[k].idx];
                    c.A[k] += wi * xj * (1 - xk);
                    c.B[k] += wi * (1 - xj) * xk;
                    c.C[k] += wi * xj * xk;
                }
            }
        }
    }
    double maxg = ex.T;
    if (st.ng >= 1) maxg = *std::max_element(ex.gsy.begin(), ex.gsy.end());
    if (ex.poisson) {
        if (std::lgamma(maxg + 1) > ex.lnmx) {
            char buf[120];
            std::snprintf(buf, sizeof buf, "{error}{p}total number of events, %12.8g, is ", maxg);
            return ex.fail(459, buf, "too large for an exact Poisson model{p_end}");
        }
        const int nf = static_cast<int>(std::min(maxg + 1, 100.0));
        ex.logf.assign(std::max(nf, 1), 1.0);
        for (int s = 1; s < nf; ++s) ex.logf[s] = ex.logf[s - 1] * s;
    }
    std::vector<std::string> names;
    for (int p = 1; p < lnvar; ++p) names.push_back(realopvarname(p));

    int rc = enumerate(ex, fname, names, log, kp);
    st.free_all();
    if (rc == ex_heap_exhausted) {
        outlev_guard lev(outlev_error);
        spoutvml("{error}{p}exceeded exact logistic/Poisson ");
        spoutvml("memory limits{p_end}");
        newline();
        spoutvml("{error}{p}the operating system refuses to ");
        spoutvml("provide the requested memory{p_end}");
        newline();
        return 909;
    }
    if (rc == 909) {
        outlev_guard lev(outlev_error);
        spoutvml("{error}{p}the operating system refuses to ");
        spoutvml("provide the requested memory{p_end}");
        newline();
        return 909;
    }
    if (rc == 498) return errline(498, "computations aborted unexpectedly");
    return rc;
}
