// engine/matrix/mataccum.cpp: matrix accum, glsaccum, opaccum and vecaccum: matrices built
// from the data in one pass over the sample.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_internal.h"
#include "engine/matrix/sweep.h"
#include "engine/output/output.h"
#include "engine/parse/fv.h"
#include "engine/parse/parse.h"

namespace {

// The standard parse of the rest of the line (class 5 while parsing, 9 after), weights of
// the kinds in `weights`, a generic weight meaning aweight.
int parse_rest(int weights)
{
    vexists = 1;
    vable = 0;
    opable = ifable = oable = 0;
    uable = wable = 3;
    parinfo.tsok = 0;
    parinfo.fvok = 3;
    wgtable = weights ? 0 : 3;
    wgtallowt = static_cast<unsigned char>(weights);
    dynmattype = mt_saved;
    int rc = parse();
    dynmattype = mt_user;
    if (rc) return rc;
    if (weights) wgtdflt(1);
    return 0;
}

// The row and column names of an accumulated K (+ constant) square matrix.
int name_square(const char* tmp, int k, int cons)
{
    const int n = k + cons;
    for (int side = 0; side < 2; ++side) {
        mstripe_element* s = declare_mstripe(tmp, mt_user, side, n);
        if (!s) return 950;
        sysvarlist_to_mstripe(s, "", 0, k, cons);
    }
    return 0;
}

void save(const char* name, double x, int slot)
{
    retval_set_scalar(name, x);
    usresult[slot] = x;
}

// One variable named in an option: its number, 0 when the option is absent, -rc on a failure.
int optvar(const char* name, int minlen)
{
    int32_t v[2];
    int n = findvlist(name, minlen, v, 2);
    if (n == 0) return 0;
    if (n != 1) return -error(103);
    return v[0];
}

// The group variable: required and the first sort key.
int groupvar(int* g)
{
    *g = optvar("group", 2);
    if (*g < 0) return -*g;
    if (*g == 0) return required("group");
    if (!srtlist || srtlist[0] != *g) return errline(5, "not sorted");
    return 0;
}

// The sample observations in order (marker fastaccess0).
std::vector<int> sample_obs()
{
    std::vector<int> obs;
    for (int j = nobs1; j <= nobs2; ++j)
        if (fastaccess0 <= 0 || bdata(fastaccess0, j) == 1) obs.push_back(j);
    return obs;
}

// Whether observations a and b hold one value of the group variable (strings by characters).
bool samegroup(int g, int a, int b)
{
    const int t = typlist[g - 1];
    if (isstrtype(t)) return std::strncmp(dtaptr(g, a), dtaptr(g, b), t) == 0;
    const double x = nexum_data(g, a), y = nexum_data(g, b);
    return x == y;
}

// The values of the K elements and the constant at observation j into x.
void readrow(int j, int k, int cons, double* x)
{
    for (int i = 0; i < k; ++i) x[i] = nexum_data(varlist_vr[i], j);
    if (cons) x[k] = 1;
}

// ---- accum ---------------------------------------------------------------------------------------

int accum_work(const char* A, double* work)
{
    const int noc = findopt("noconstant", 3, 0);
    int dev = findopt("deviations", 1, 0);
    char M[34] = "";
    char buf[80];
    findargasis("means", 1, buf, sizeof buf);
    if (buf[0]) {
        const char* p = skipblnk(buf);
        trimblnk(buf);
        if (int rc = chkname(p, 1)) return rc;
        std::snprintf(M, sizeof M, "%s", p);
    }
    if (int rc = chkopt()) return rc;
    if (!vrange && noc) return error(198);
    if (int rc = rcpfixvarlist()) return rc;
    const int k = fv_parinfo_lnvar();
    if (k > matsize - 1) return error(908);
    const int cons = noc ? 0 : 1;
    anysumok = 1;
    int rc = buildmtx(0, work, 1, 0, 0, &dev, 0);
    if (rc && rc != 2000) return rc;
    if (rc == 2000 && !anysumok) return rc;
    const int ms = matsize;
    auto a = [&](int i, int j) -> double& { return work[static_cast<size_t>(i) * ms + j]; };
    const double N = a(0, 0);
    if (cons) {
        a(k + 1, k + 1) = N;
        for (int j = 1; j <= k; ++j) a(k + 1, j) = a(j, k + 1) = a(0, j);
    }
    const int n = k + cons;
    dynmattype = mt_user;
    if (!symatstor("<mat1>", work, 1, n)) return 950;
    killus();
    save("N", N, 1);
    if (M[0]) {
        for (int j = 1; j <= k; ++j) a(0, j) = N == 0 ? 0 : a(0, j) / N;
        if (cons) a(0, k + 1) = 1;
        if (!matstor("<mat2>", mk_full, work, 0, 0, 1, n)) return 950;
        mstripe_element* s = declare_mstripe("<mat2>", mt_user, 1, n);
        mstripe_element* r = declare_mstripe("<mat2>", mt_user, 0, 1);
        if (!s || !r) return 950;
        sysvarlist_to_mstripe(s, "", 0, k, cons);
        put_simple(r, "", nullptr, "_cons");
    }
    if (int rc2 = name_square("<mat1>", k, cons)) return rc2;
    mtxfix(A, "<mat1>");
    if (M[0]) mtxfix(M, "<mat2>");
    return 0;
}

int mataccum()
{
    char A[34];
    if (int rc = mat_targets(&A, 1)) return rc;
    if (int rc = parse_rest(1 | 2 | 4 | 8)) return rc;
    const size_t n = static_cast<size_t>(matsize + 1) * (matsize + 1);
    std::unique_ptr<double[]> work(new (std::nothrow) double[n]);
    if (!work) return error(909);
    return accum_work(A, work.get());
}

// ---- glsaccum and opaccum ---------------------------------------------------------------------

// The lower triangle of the pair sums, n x n, in lo (row-major, full rows).
struct pairsum {
    int n;
    std::vector<double> lo;
    explicit pairsum(int n_) : n(n_), lo(static_cast<size_t>(n_) * n_, 0.0) {}
    // f (x_a(t) x_b(s) + x_b(t) x_a(s)) for s before t, f x_a(t) x_b(t) for s = t.
    void add(double f, const double* xt, const double* xs, bool same)
    {
        for (int a = 0; a < n; ++a) {
            double* row = lo.data() + static_cast<size_t>(a) * n;
            if (same) {
                const double fa = f * xt[a];
                for (int b = 0; b <= a; ++b) row[b] += fa * xt[b];
            } else {
                for (int b = 0; b <= a; ++b) row[b] += f * (xt[a] * xs[b] + xt[b] * xs[a]);
            }
        }
    }
    matrix_block* store(const char* name) const
    {
        std::vector<double> w(static_cast<size_t>(n) * matsize, 0.0);
        for (int a = 0; a < n; ++a)
            for (int b = 0; b <= a; ++b) w[static_cast<size_t>(a) * matsize + b] = w[static_cast<size_t>(b) * matsize + a] = lo[static_cast<size_t>(a) * n + b];
        return symatstor(name, w.data(), 0, n - 1);
    }
};

int glsaccum_work(const char* A)
{
    int g;
    if (int rc = groupvar(&g)) return rc;
    char gl[80];
    findargasis("glsmat", 2, gl, sizeof gl);
    trimblnk(gl);
    const char* glname = skipblnk(gl);
    const int rowv = optvar("row", 1);
    if (rowv < 0) return -rowv;
    const int noc = findopt("noconstant", 3, 0);
    if (int rc = chkopt()) return rc;
    if (!glname[0]) return required("glsmat");
    if (rowv == 0) return required("row");
    if (!vrange && noc) return error(198);
    const int k = lnvar, cons = noc ? 0 : 1, n = k + cons;
    if (n > matsize) return error(908);
    // glsmat(): a string variable naming each group's matrix, or one symmetric matrix.
    int svar = findvarnoab(glname, 0);
    char onemat[34] = "";
    if (svar > 0) {
        const int t = typlist[svar - 1];
        if (!isstrtype(t) || t > 32) return error(198);
    } else {
        matrix_handle h;
        dynmattype = mt_user;
        if (int rc = ismatname(glname, &h)) return rc;
        if (!issymmatrix(glname, mt_user)) return error(505);
        std::snprintf(onemat, sizeof onemat, "%s", glname);
    }
    if (int rc = rcpfixvarlist()) return rc;
    if (int rc = setfa(0, 2, rowv, g, 0)) return rc;
    const std::vector<int> obs = sample_obs();
    const bool wgt = weclause != 0;
    double sumw = 0;
    for (int j : obs) sumw += wgt ? nexum_data(fastaccess2, j) : 1;
    const double meanw = obs.empty() ? 1 : sumw / obs.size();
    pairsum acc(n);
    std::vector<double> xs;                 // the group's rows so far
    std::vector<int> rs;                    // their row() values
    std::vector<double> sw;                 // their square-root weights
    std::vector<double> xt(n);
    matrix_handle W{};
    char curmat[34] = "";
    size_t first = 0;
    for (size_t q = 0; q < obs.size(); ++q) {
        const int j = obs[q];
        if (q == 0 || !samegroup(g, obs[q - 1], j)) {
            first = q;
            xs.clear();
            rs.clear();
            sw.clear();
            const char* wname = onemat;
            char from[34];
            if (svar > 0) {
                std::snprintf(from, sizeof from, "%.*s", typlist[svar - 1], dtaptr(svar, j));
                wname = from;
            }
            if (std::strcmp(wname, curmat) != 0 || svar > 0) {
                dynmattype = mt_user;
                matset(wname, &W);
                if (!W.block) return errline(111, {"matrix ", wname, " not found"});
                if (!issymmatrix(wname, mt_user)) return error(505);
                matset(wname, &W);
                std::snprintf(curmat, sizeof curmat, "%s", wname);
            }
        }
        double w = 1;
        if (wgt) {
            w = nexum_data(fastaccess2, j);
            if (wgttype == 1) w /= meanw;
            w = std::sqrt(w);
            store(fastaccess2, j, w);
        }
        readrow(j, k, cons, xt.data());
        double rj = std::trunc(nexum_data(rowv, j));
        const int rr = static_cast<int>(rj < 1 ? 1 : rj > W.rows ? W.rows : rj);
        xs.insert(xs.end(), xt.begin(), xt.end());
        rs.push_back(rr);
        sw.push_back(w);
        const size_t m = q - first + 1;
        for (size_t l = 0; l < m; ++l) {
            if (poll_break()) return 1;
            const int cl = rs[l] < 1 ? 1 : rs[l] > W.cols ? W.cols : rs[l];
            double f = matel(&W, rr - 1, cl - 1);
            if (wgt) f *= w * sw[l];
            acc.add(f, xt.data(), xs.data() + l * n, l == m - 1);
        }
    }
    double N = static_cast<double>(obs.size());
    if (wgt && wgttype != 1) N = sumw;
    dynmattype = mt_user;
    if (!acc.store("<mat1>")) return 950;
    killus();
    save("N", N, 1);
    if (wgt) retval_set_scalar("sum_w", sumw);
    usresult[2] = wgt ? sumw : N;
    if (int rc = name_square("<mat1>", k, cons)) return rc;
    mtxfix(A, "<mat1>");
    return 0;
}

int matglsaccum()
{
    char A[34];
    if (int rc = mat_targets(&A, 1)) return rc;
    if (int rc = parse_rest(1 | 2 | 4 | 8)) return rc;
    return glsaccum_work(A);
}

int opaccum_work(const char* A)
{
    int g;
    if (int rc = groupvar(&g)) return rc;
    const int e = optvar("opvar", 2);
    if (e < 0) return -e;
    const int noc = findopt("noconstant", 3, 0);
    if (int rc = chkopt()) return rc;
    if (e == 0) return errline(100, "option opvar() required");
    if (!vrange && noc) return error(198);
    const int k = lnvar, cons = noc ? 0 : 1, n = k + cons;
    if (n > matsize) return error(908);
    killus();
    if (int rc = rcpfixvarlist()) return rc;
    if (int rc = setfa(0, 2, e, g, 0)) return rc;
    const std::vector<int> obs = sample_obs();
    pairsum acc(n);
    std::vector<double> xs, es, xt(n);
    size_t first = 0;
    for (size_t q = 0; q < obs.size(); ++q) {
        const int t = obs[q];
        if (q == 0 || !samegroup(g, obs[q - 1], t)) {
            first = q;
            xs.clear();
            es.clear();
        }
        readrow(t, k, cons, xt.data());
        const double et = nexum_data(e, t);
        xs.insert(xs.end(), xt.begin(), xt.end());
        es.push_back(et);
        const size_t m = q - first + 1;
        for (size_t s = 0; s < m; ++s) {
            if (poll_break()) return 1;
            acc.add(et * es[s], xt.data(), xs.data() + s * n, s == m - 1);
        }
    }
    dynmattype = mt_user;
    if (!acc.store("<mat1>")) return 950;
    save("N", static_cast<double>(obs.size()), 1);
    if (int rc = name_square("<mat1>", k, cons)) return rc;
    mtxfix(A, "<mat1>");
    return 0;
}

int matopaccum()
{
    char A[34];
    if (int rc = mat_targets(&A, 1)) return rc;
    if (int rc = parse_rest(0)) return rc;
    int rc = opaccum_work(A);
    if (rc) killus();
    return rc;
}

// ---- vecaccum -----------------------------------------------------------------------------------

int vecaccum_work(const char* a)
{
    const int noc = findopt("noconstant", 3, 0);
    if (int rc = chkopt()) return rc;
    if (lnvar > matsize) return error(908);
    if (!vrange && noc) return error(198);
    if (lnvar == 0) return error(102);
    killus();
    if (int rc = rcpfixvarlist()) return rc;
    if (int rc = setfa(0, 2, 0, 0, 0)) return rc;
    const int kx = lnvar - 1, cons = noc ? 0 : 1, n = kx + cons;
    std::vector<double> v(static_cast<size_t>(n > 0 ? n : 1), 0.0);
    const bool wgt = weclause != 0;
    double sumw = 0, nobsn = 0;
    const int y = varlist_vr[0];
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (fastaccess0 > 0 && bdata(fastaccess0, j) != 1) continue;
        double e = nexum_data(y, j);
        if (wgt) {
            const double w = nexum_data(fastaccess2, j);
            e *= w;
            sumw += w;
        }
        nobsn += 1;
        for (int i = 0; i < kx; ++i) v[i] += e * nexum_data(varlist_vr[i + 1], j);
        if (cons) v[kx] += e;
    }
    if (wgt && wgttype == 1 && sumw > 0)
        for (double& x : v) x /= sumw / nobsn;
    const double N = wgt && wgttype != 1 ? sumw : nobsn;
    dynmattype = mt_user;
    if (!vecstor("<mat1>", v.data(), 0, n - 1)) return 950;
    save("N", N, 1);
    save("sum_w", wgt ? sumw : nobsn, 2);
    mstripe_element* r = declare_mstripe("<mat1>", mt_user, 0, 1);
    mstripe_element* c = declare_mstripe("<mat1>", mt_user, 1, n);
    if (!r || !c) return 950;
    sysvarlist_to_mstripe(r, "", 0, 1, 0);
    sysvarlist_to_mstripe(c, "", 1, lnvar, cons);
    mtxfix(a, "<mat1>");
    return 0;
}

int matvecaccum()
{
    char a[34];
    if (int rc = mat_targets(&a, 1)) return rc;
    if (int rc = parse_rest(1 | 2 | 4 | 8)) return rc;
    return vecaccum_work(a);
}

}  // namespace

int matrix_accum_sub(int which)
{
    switch (which) {
    case 0: return mataccum();
    case 1: return matglsaccum();
    case 2: return matopaccum();
    default: return matvecaccum();
    }
}
