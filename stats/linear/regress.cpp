// stats/linear/regress.cpp: the _regress command and the first pass of linear regression: the
// options, the cross products accumulated over the sample, their sweep inverse and the stored
// record and matrices that the second pass (reg2.cpp) and the results table (reg3.cpp) read.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/linear/linear.h"
#include "stats/linear/regress_internal.h"

namespace {

// The name and operator text of varlist element pos, as parsed (before operated elements
// become work variables).
void elname(int pos, std::string* op, std::string* name)
{
    const ts_recipe* r = varlist_rcp ? varlist_rcp[pos].rcp : nullptr;
    if (r) {
        *op = rcpstr(r, 1);
        *name = varlist[varlist_rcp[pos].var - 1];
    } else {
        op->clear();
        *name = varlist[varlist_vr[pos] - 1];
    }
}

// "s2": the population variances of rows 1..n of the accumulation (means 0 when centred).
int savevar(const double* A, int n, int centred)
{
    const size_t ms = static_cast<size_t>(matsize);
    const double N = A[0];
    if (!(N > 0)) return 2000;
    std::vector<double> v(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        const double m = centred ? 0 : A[i] / N;
        double s = A[i * ms + i] / N - m * m;
        v[static_cast<size_t>(i)] = s < 0 ? 0 : s;
    }
    return vecstor("s2", v.data(), 1, n) ? 0 : 950;
}

// Zeroes, in the stored "VCE", the rows and columns whose diagonal in the inverse is 0.
int editxx(const double* A, int first, int last)
{
    const size_t ms = static_cast<size_t>(matsize);
    matrix_handle V;
    matset("VCE", &V);
    if (!V.block) return 0;
    for (int i = first; i <= last; ++i) {
        if (A[i * ms + i] != 0) continue;
        const int r = i - first;
        for (int j = 0; j < V.rows; ++j) {
            matstel(&V, r, j, 0);
            matstel(&V, j, r, 0);
        }
    }
    return poll_break() ? 1 : 0;
}

// ---- the extended-precision road -----------------------------------------------------------
// A sweep tolerance below double's resolution asks to keep pivots that double cross products
// cannot resolve (a degree-10 polynomial has a scaled condition near 1e19). Then the centred
// cross products, their sweep and the coefficients are computed in binary128 (exact products
// of doubles, 34 digits); the stored matrices stay double.
using quad = __float128;

bool extended_wanted(const regress_options* o, int centred)
{
    return matrind_tol1 < 1e-15 && centred && !o->bmat;
}

// The sweep rule of matrin (largest remaining diagonal first, tolerances relative to the
// starting diagonal with the absolute floor) over the n x n M, in place: on return the
// generalised inverse, dropped rows and columns 0.
void quad_sweep(std::vector<quad>& M, int n)
{
    auto m = [&](int i, int j) -> quad& { return M[static_cast<size_t>(i) * n + j]; };
    std::vector<quad> tol(static_cast<size_t>(n));
    std::vector<unsigned char> state(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        if (m(i, i) < 0) m(i, i) = 0;
        const quad d0 = m(i, i);
        tol[i] = d0 == 0 ? quad(matrind_tol1) : d0 * quad(matrind_tol1);
        if (d0 != 0 && tol[i] < quad(matrind_tol0)) tol[i] = matrind_tol0;
    }
    for (int l = 0; l < n; ++l) {
        int k = l;
        if (matrind_tolr != 0) {
            k = -1;
            for (int i = 0; i < n; ++i)
                if (state[i] == 0 && (k < 0 || m(i, i) > m(k, k))) k = i;
        }
        const quad d = m(k, k);
        if (tol[k] > d) {
            state[k] = 2;
            for (int i = 0; i < n; ++i) m(i, k) = m(k, i) = 0;
            continue;
        }
        for (int j = 0; j < n; ++j) {
            if (j == k) continue;
            const quad f = m(j, k) / d;
            for (int c = 0; c < n; ++c)
                if (c != k) m(j, c) -= f * m(k, c);
        }
        for (int j = 0; j < n; ++j)
            if (j != k) {
                m(j, k) /= d;
                m(k, j) /= d;
            }
        m(k, k) = -1 / d;
        state[k] = 1;
    }
    for (auto& v : M) v = -v;
}

// Over the marked sample: the centred cross products of y and the regressors (varlist
// elements 0..n-1) in binary128, swept; b (n - 1 slopes and the constant) in binary128 and
// the inverse of the regressors' block into rows and columns 2..n of A. 0 or 1 (Break).
int quad_fit(double* A, std::vector<double>* b)
{
    const size_t ms = static_cast<size_t>(matsize);
    const int n = lnvar;
    const var_cursor code = varcursor(fastaccess1);
    const bool wgt = weclause && fastaccess2 > 0;
    const var_cursor wc = wgt ? varcursor(fastaccess2) : var_cursor{};
    std::vector<var_cursor> xc;
    for (int i = 0; i < n; ++i) xc.push_back(varcursor(varlist_vr[i]));
    std::vector<quad> sum(static_cast<size_t>(n), 0), C(static_cast<size_t>(n) * n, 0), x(static_cast<size_t>(n));
    quad W = 0;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (nxget(code.type, code.at(j)) == 0) continue;
        const quad w = wgt ? nxget(wc.type, wc.at(j)) : 1.0;
        W += w;
        for (int i = 0; i < n; ++i) sum[i] += w * quad(nxget(xc[i].type, xc[i].at(j)));
        if (poll_break()) return 1;
    }
    if (!(W > 0)) return 0;
    for (auto& s : sum) s /= W;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (nxget(code.type, code.at(j)) == 0) continue;
        const quad w = wgt ? nxget(wc.type, wc.at(j)) : 1.0;
        for (int i = 0; i < n; ++i) x[i] = quad(nxget(xc[i].type, xc[i].at(j))) - sum[i];
        for (int i = 0; i < n; ++i)
            for (int c = 0; c <= i; ++c) C[static_cast<size_t>(i) * n + c] += w * x[i] * x[c];
        if (poll_break()) return 1;
    }
    const int p = n - 1;   // regressors
    std::vector<quad> M(static_cast<size_t>(p) * p);
    for (int i = 0; i < p; ++i)
        for (int c = 0; c < p; ++c)
            M[static_cast<size_t>(i) * p + c] = C[static_cast<size_t>(std::max(i, c) + 1) * n + std::min(i, c) + 1];
    quad_sweep(M, p);
    b->assign(static_cast<size_t>(p) + 1, 0.0);
    quad bc = sum[0];
    for (int i = 0; i < p; ++i) {
        quad bi = 0;
        for (int c = 0; c < p; ++c) bi += M[static_cast<size_t>(i) * p + c] * C[static_cast<size_t>(c + 1) * n];
        (*b)[static_cast<size_t>(i)] = static_cast<double>(bi);
        bc -= sum[i + 1] * bi;
        for (int c = 0; c < p; ++c) A[(i + 2) * ms + c + 2] = static_cast<double>(M[static_cast<size_t>(i) * p + c]);
    }
    (*b)[static_cast<size_t>(p)] = static_cast<double>(bc);
    return 0;
}

}  // namespace

int reg1(regress_options* o, int cluster, double* A, double* row)
{
    const size_t ms = static_cast<size_t>(matsize);
    auto a = [&](int i, int j) -> double& { return A[i * ms + j]; };
    if (lnvar > matsize - 2) return error(908);
    std::string depop, depname;
    elname(0, &depop, &depname);
    int centred = o->constant && !o->hascons;
    int rc = buildmtx(1, A, 0, o->means, o->format, &centred, cluster);
    if (rc == 2000) {
        ab_est(0);
        return 2000;
    }
    if (rc) return rc;
    ab_est(0);
    dynmattype = mt_saved;
    int last = lnvar;   // last row of the array in use
    if (centred) {
        const int q = lnvar + 1;
        a(q, q) = 0;
        if (int r = savevar(A, q, 1)) {
            error(r);   // the message of 2000 answers 0: the code is returned as it came
            return r;
        }
        for (int i = 2; i < q; ++i) a(i, q) = a(q, i) = 0;
        if (!o->bmat && !symatstor("VCE", A, 2, q)) return error(950);
        o->qb.clear();
        if (extended_wanted(o, centred)) {
            if (int r = quad_fit(A, &o->qb)) return r;
        } else if (int r = matrin(A, 2, lnvar, -1)) {
            return r;
        }
        const double N = a(0, 0);
        for (int i = 2; i < q; ++i) {
            if (poll_break()) return 1;
            compsum s;
            for (int j = 2; j < q; ++j)
                if (a(j, j) != 0) s.add(-(a(0, j) / N) * a(i, j));
            a(i, q) = a(q, i) = s.value();
        }
        compsum s;
        s.add(1 / N);
        for (int i = 2; i < q; ++i) s.add(-(a(0, i) / N) * a(i, q));
        a(q, q) = s.value();
        a(1, q) = 0;
        last = q;
    } else {
        if (o->constant) {
            const int q = lnvar + 1;
            for (int j = 0; j <= lnvar; ++j) a(q, j) = a(j, q) = a(0, j);
            a(q, q) = a(0, 0);
            last = q;
        }
        if (int r = savevar(A, last, 0)) {
            error(r);
            return r;
        }
        if (!o->bmat && !symatstor("VCE", A, 2, last)) return error(950);
        if (int r = matrin(A, 2, last, o->hascons ? last : -1)) return r;
    }
    if (!o->bmat)
        if (int r = editxx(A, 2, last)) return r;

    regress_record rec{};
    rec.N = a(0, 0);
    rec.sumy = a(0, 1);
    rec.sumsqy = a(1, 1);
    rec.reserved = -1;
    rec.cons = o->constant;
    rec.hascons = o->hascons;
    rec.weighted = weclause && wgttype != 2;
    rec.centred = static_cast<unsigned char>(centred);
    if (o->depname[0]) {
        char op[260], nm[260];
        if (int r = rcpparsevar(op, nm, o->depname)) return r;
        depop = op;
        depname = nm;
    }
    std::snprintf(rec.depname, sizeof rec.depname, "%s", depname.c_str());
    std::snprintf(rec.depop, sizeof rec.depop, "%s", depop.c_str());

    const int k = last - 1;
    mstripe_element* cn = make_mstripe("colnames", mt_colnames, k);
    if (!cn) {
        ab_est(0);
        return error(950);
    }
    for (int i = 0; i < k; ++i) {
        if (o->constant && i == k - 1) {
            put_simple_mstripe(cn, i, nullptr, nullptr, "_cons");
        } else {
            std::string op, nm;
            elname(i + 1, &op, &nm);
            if (!op.empty() && op.back() == '.') op.pop_back();   // stripes keep the bare operator
            put_simple_mstripe(cn, i, nullptr, op.c_str(), nm.c_str());
        }
    }
    if (!dmsave2("regress", mt_saved, k, 2, &rec, sizeof rec)) {
        ab_est(0);
        return error(950);
    }
    if (!vecstor("mns", A, 2, last) || !vecstor("xTy", A + ms, 2, last)) {
        ab_est(0);
        return error(950);
    }
    if (o->bmat) {
        if (!symatstor("VCE", A, 2, last)) {
            ab_est(0);
            return error(950);
        }
    } else if (symatswap("VCE", A, matsize, 2, last, row)) {
        return 9613;
    }
    return poll_break() ? 1 : 0;
}

namespace {

// reg12: the two passes over one work array and two rows.
int reg12(regress_options* o, regress_vce* vce)
{
    const size_t ms = static_cast<size_t>(matsize);
    std::unique_ptr<double[]> A(new (std::nothrow) double[ms * ms]());
    std::unique_ptr<double[]> r1(new (std::nothrow) double[ms + 1]());
    std::unique_ptr<double[]> r2(new (std::nothrow) double[ms + 1]());
    if (!A || !r1 || !r2) return error(909);
    if (int rc = reg1(o, vce->cluster, A.get(), r1.get())) return rc;
    return reg2(o, vce, A.get(), r1.get(), r2.get());
}

// Display options, read with or without a varlist.
struct display_options {
    int beta = 0, header = 1, plus = 0;
    char eform[12] = "";
};

int read_display(display_options* d, regress_options* o)
{
    o->format = static_cast<unsigned char>(findopt("format", 1, 1));
    d->beta = findopt("beta", 1, 0);
    d->header = findopt("header", 2, 1);
    d->plus = findopt("plus", 4, 0);
    if (int rc = findlevel(1)) return rc;
    char buf[256];
    findargn("eform", 2, buf, sizeof buf, 1);
    if (std::strlen(buf) <= 11) std::snprintf(d->eform, sizeof d->eform, "%s", buf);
    return 0;
}

int show(const display_options& d)
{
    if (!(lastest == 1 || lastest == 11 || lastest == 20 || lastest == 2)) return error(301);
    if (lastest == 2 && d.beta) return error(198);
    return reg3(nullptr, d.beta, d.header, d.eform, d.plus);
}

}  // namespace

int regress()
{
    killus();
    if (int rc = dclestcmd()) return rc;
    vable = 0;
    byable = 0;
    opable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2 | 4 | 8;
    parinfo.tsok = 0;
    if (int rc = parse()) return rc;
    if (byvar && !vrange) return error(190);
    if (byvar >= 2) resetopt();
    regress_options o;
    display_options d;
    if (int rc = read_display(&d, &o)) return rc;
    if (!vrange) {
        if (int rc = chkopt()) return rc;
        return show(d);
    }
    o.dof = findopta("dof", 3, INT_MIN);
    if (o.dof == INT_MIN) o.dof = -1;
    else if (!(o.dof > 0 && o.dof < INT_MAX)) return error(198);
    o.rssmat = static_cast<unsigned char>(findopt("rssmat", 6, rssmatflg));
    o.bmat = static_cast<unsigned char>(findopt("bmat", 4, bmatflg));
    o.means = static_cast<unsigned char>(findopt("means", 1, 0));
    if (weclause) findscal(1, 1);
    o.constant = static_cast<unsigned char>(findopt("constant", 1, 1));
    o.hascons = static_cast<unsigned char>(findopt("hascons", 1, 0));
    if (o.hascons) o.constant = 1;
    o.mse1 = static_cast<unsigned char>(findopt("mse1", 2, 0));
    o.checkorder = static_cast<unsigned char>(findopt("checkorder", 10, 1));
    o.tsscons = static_cast<unsigned char>(findopt("tsscons", 7, 0));
    if (o.tsscons) o.rssmat = 1;
    {
        char buf[300];
        findargn("depname", 3, buf, sizeof buf, 1);
        if (std::strlen(buf) <= 273) std::snprintf(o.depname, sizeof o.depname, "%s", buf);
    }
    if (lnvar <= 1 && !o.constant) return errline(102, {"too few ", "variables specified"});
    const bool iv = nblist > 0;
    // Nothing is read after the instrument list: a regressor written there would be left out
    // of the model without a word.
    if (nblist == 1 && lnvar > blist_closed) {
        std::string after;
        for (int p = blist_closed; p < lnvar; ++p) {
            std::string op, nm;
            elname(p, &op, &nm);
            after += (after.empty() ? "" : " ") + op + nm;
        }
        return errline(198, after + " after the instrument list not allowed; regressors go before it");
    }
    regress_vce vce;
    if (int rc = regress_robust_options(&vce, iv)) return rc;
    if (vce.cluster && d.beta) return errline(184, "options cluster() and beta");
    if (int rc = chkopt()) return rc;
    if (vce.robust && weclause && wgttype == 8) return error(5101);
    if (int rc = regress_robust_prepare(&vce)) return rc;
    if (int rc = rcpfixvarlist()) return rc;
    if (int rc = iv ? regress_iv(&o, &vce) : reg12(&o, &vce)) return ret2000(rc);

    if (!o.depname[0]) {
        std::string op, nm;
        elname(0, &op, &nm);
        std::snprintf(o.depname, sizeof o.depname, "%s%s", op.c_str(), nm.c_str());
    }
    if (int rc = estval_set_local("properties", "b V")) return rc;
    if (int rc = postcmds("regress", o.depname)) return rc;
    lastest = vce.robust ? 20 : 1;
    lastest_op = (recipeheap_next > 0 || std::strchr(o.depname, '.')) ? 1 : 0;
    return show(d);
}
