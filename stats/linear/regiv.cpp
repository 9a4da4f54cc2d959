// stats/linear/regiv.cpp: two-stage least squares, _regress with an instrument list: the varlist
// reordered (endogenous regressors, exogenous ones, excluded instruments), one accumulation of
// every cross product, the projected normal equations X'P X and X'P y with P the projection on
// the instruments, their sweep inverse, and the second pass: coefficients, fit statistics with
// the actual regressors, the robust variance over the projected regressors, the posted results.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/linear/linear.h"
#include "stats/linear/regress_internal.h"

namespace {

// in_bnd_vlist's test: varlist elements a and b are the same variable with the same operators.
bool same_element(int a, int b)
{
    const ts_recipe* ra = varlist_rcp ? varlist_rcp[a].rcp : nullptr;
    const ts_recipe* rb = varlist_rcp ? varlist_rcp[b].rcp : nullptr;
    if (!ra && !rb) return varlist_vr[a] == varlist_vr[b];
    if (!ra || !rb) return false;
    return varlist_rcp[a].var == varlist_rcp[b].var && std::memcmp(ra, rb, sizeof *ra) == 0;
}

// Is element i in the positions [from, to)?
bool in_bnd_vlist(int i, int from, int to)
{
    for (int j = from; j < to; ++j)
        if (same_element(i, j)) return true;
    return false;
}

void swapvlels(int a, int b)
{
    if (a == b) return;
    std::swap(varlist_vr[a], varlist_vr[b]);
    if (varlist_rcp) std::swap(varlist_rcp[a], varlist_rcp[b]);
}

void movevlel(int from, int to)
{
    varlist_vr[to] = varlist_vr[from];
    if (varlist_rcp) varlist_rcp[to] = varlist_rcp[from];
}

// The name and operator text of varlist element pos (operated elements keep their recipe).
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

int fail(int rc)
{
    ab_est(0);
    return rc;
}

void dropmat(const char* name)
{
    if (void* p = dmfind(name, mt_saved, nullptr)) dmrm(p);
}

// What the first pass hands the second besides the stored matrices.
struct iv_fit {
    int k = 0;             // coefficients, the constant last
    int m = 0;             // instruments, the constant last
    int e = 1;             // varlist position of the first exogenous regressor
    int cons = 0;
    bool centred = false;
    std::vector<double> xpx;   // X'P X (k x k; the slopes centred when centred)
    std::vector<double> xpy;   // X'P y
    std::vector<double> mns;   // sums of the regressors, then N
};

}  // namespace

// Reorders the varlist: y, the endogenous regressors, the exogenous ones, the excluded
// instruments; regressors repeated among the instruments leave the instrument list. r is the
// position of the instrument list, end its end. Returns the first exogenous position.
int idlist(int r, int end)
{
    int e = 1;
    for (int i = 1; i < r; ++i)
        if (!in_bnd_vlist(i, r, end)) swapvlels(i, e++);
    int next = r;
    for (int j = r; j < end; ++j)
        if (!in_bnd_vlist(j, 1, r)) movevlel(j, next++);
    lnvar = next;
    return e;
}

namespace {

int reg1iv(regress_options* o, regress_vce* vce, double* A, double* W, iv_fit* f)
{
    const size_t ms = static_cast<size_t>(matsize);
    auto a = [&](int i, int j) -> double& { return A[i * ms + j]; };
    if (nblist != 1 || blist[0] < 2) return error(198);
    const int r = blist[0], end = blist[1];
    if (o->checkorder && end - r < r - 1) return error(481);
    std::string depop, depname;
    elname(0, &depop, &depname);
    const int e = idlist(r, end);
    if (lnvar > matsize - 2) return error(908);
    int centred = o->constant && !o->hascons;
    int rc = buildmtx(1, A, 0, o->means, o->format, &centred, vce->cluster);
    if (rc == 2000) {
        ab_est(0);
        return 2000;
    }
    if (rc) return rc;
    ab_est(0);
    dynmattype = mt_saved;
    const int cons = o->constant;
    const double N = a(0, 0);
    // Rows of the accumulation: element p is row p + 1, row 0 the constant.
    std::vector<int> xr, zr;
    for (int p = 1; p < r; ++p) xr.push_back(p + 1);
    for (int p = e; p < lnvar; ++p) zr.push_back(p + 1);
    if (cons) {
        xr.push_back(0);
        zr.push_back(0);
    }
    const int k = static_cast<int>(xr.size()), m = static_cast<int>(zr.size());
    // Centred products hold the constant apart: zeros with N in its corner.
    auto c = [&](int i, int j) -> double {
        if (centred && (i == 0 || j == 0)) return i == 0 && j == 0 ? N : 0.0;
        return a(i, j);
    };

    regress_record rec{};
    rec.N = N;
    rec.sumy = a(0, 1);
    rec.sumsqy = a(1, 1);
    rec.reserved = -1;
    rec.cons = o->constant;
    rec.hascons = o->hascons;
    rec.weighted = weclause && wgttype != 2;
    rec.centred = static_cast<unsigned char>(centred);
    if (o->depname[0]) {
        char op[260], nm[260];
        if (int r2 = rcpparsevar(op, nm, o->depname)) return r2;
        depop = op;
        depname = nm;
    }
    std::snprintf(rec.depname, sizeof rec.depname, "%s", depname.c_str());
    std::snprintf(rec.depop, sizeof rec.depop, "%s", depop.c_str());
    mstripe_element* cn = make_mstripe("colnames", mt_colnames, k);
    if (!cn) return fail(error(950));
    for (int i = 0; i < k; ++i) {
        if (cons && i == k - 1) {
            put_simple_mstripe(cn, i, nullptr, nullptr, "_cons");
        } else {
            std::string op, nm;
            elname(i + 1, &op, &nm);
            if (!op.empty() && op.back() == '.') op.pop_back();
            put_simple_mstripe(cn, i, nullptr, op.c_str(), nm.c_str());
        }
    }
    if (!dmsave2("regress", mt_saved, k, 2, &rec, sizeof rec)) return fail(error(950));

    // "mns": the sums of every variable after y, then N; "s2": the variances of y and the
    // regressors, 0 in the constant's place.
    std::vector<double> v;
    for (int p = 2; p <= lnvar; ++p) v.push_back(a(0, p));
    if (cons) v.push_back(N);
    if (!vecstor("mns", v.data(), 0, static_cast<int>(v.size()) - 1)) return fail(error(950));
    f->mns.assign(static_cast<size_t>(k), 0.0);
    for (int i = 0; i < k - cons; ++i) f->mns[static_cast<size_t>(i)] = a(0, xr[static_cast<size_t>(i)]);
    if (cons) f->mns[static_cast<size_t>(k - 1)] = N;
    {
        std::vector<double> s2(static_cast<size_t>(r) + 1, 0.0);
        for (int i = 1; i <= r; ++i) {
            const double mu = centred ? 0 : a(0, i) / N;
            const double s = a(i, i) / N - mu * mu;
            s2[static_cast<size_t>(i - 1)] = s < 0 ? 0 : s;
        }
        if (!vecstor("s2", s2.data(), 0, r)) return fail(error(950));
    }

    // "xrx" and "xry"; X'Z and Z'y kept here only.
    std::vector<double> xz(static_cast<size_t>(k) * m), zy(static_cast<size_t>(m));
    {
        std::vector<double> t(static_cast<size_t>(k) * k), ty(static_cast<size_t>(k));
        for (int i = 0; i < k; ++i) {
            for (int j = 0; j < k; ++j) t[static_cast<size_t>(i) * k + j] = c(xr[i], xr[j]);
            ty[static_cast<size_t>(i)] = c(xr[i], 1);
            for (int j = 0; j < m; ++j) xz[static_cast<size_t>(i) * m + j] = c(xr[i], zr[j]);
        }
        for (int j = 0; j < m; ++j) zy[static_cast<size_t>(j)] = c(zr[j], 1);
        if (!matstorx("xrx", mk_sym, t.data(), k, 0, k - 1, 0, k - 1) || !vecstor("xry", ty.data(), 0, k - 1))
            return fail(error(950));
    }

    // (Z'Z)^-1 by the sweep, then G = (X'Z)(Z'Z)^-1.
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) W[i * ms + j] = c(zr[i], zr[j]);
    if (int r2 = matrin(W, 0, m - 1, -1)) return fail(r2);
    std::vector<double> G(static_cast<size_t>(k) * m);
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < m; ++j) {
            double s = 0;
            for (int t = 0; t < m; ++t) s += xz[static_cast<size_t>(i) * m + t] * W[t * ms + j];
            G[static_cast<size_t>(i) * m + j] = s;
        }
        if (poll_break()) return fail(1);
    }
    // X'P y = G Z'y and X'P X = G Z'X.
    f->xpy.assign(static_cast<size_t>(k), 0.0);
    f->xpx.assign(static_cast<size_t>(k) * k, 0.0);
    for (int i = 0; i < k; ++i) {
        compsum sy;
        for (int t = 0; t < m; ++t) sy.add(G[static_cast<size_t>(i) * m + t] * zy[static_cast<size_t>(t)]);
        f->xpy[static_cast<size_t>(i)] = sy.value();
        for (int j = 0; j <= i; ++j) {
            compsum s;
            for (int t = 0; t < m; ++t) s.add(G[static_cast<size_t>(i) * m + t] * xz[static_cast<size_t>(j) * m + t]);
            f->xpx[static_cast<size_t>(i) * k + j] = f->xpx[static_cast<size_t>(j) * k + i] = s.value();
        }
    }
    if (vce->robust) {
        if (centred) {
            // G above maps centred instruments; on the raw ones its constant column absorbs the means.
            for (int i = 0; i < k - 1; ++i) {
                compsum s;
                s.add(f->mns[static_cast<size_t>(i)] / N);
                for (int j = 0; j < m - 1; ++j) s.add(-G[static_cast<size_t>(i) * m + j] * (a(0, zr[j]) / N));
                G[static_cast<size_t>(i) * m + m - 1] = s.value();
            }
        }
        if (!matstorx("z'z", mk_full, G.data(), m, 0, k - 1, 0, m - 1)) return fail(error(950));
    } else {
        dropmat("z'z");
    }
    if (!vecstor("xTy", f->xpy.data(), 0, k - 1)) return fail(error(950));
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) A[i * ms + j] = f->xpx[static_cast<size_t>(i) * k + j];
    if (int r2 = matrin(A, 0, k - 1, o->hascons ? k - 1 : -1)) return fail(r2);
    if (!symatstor("VCE", A, 0, k - 1)) return fail(error(950));
    f->k = k;
    f->m = m;
    f->e = e;
    f->cons = cons;
    f->centred = centred != 0;
    return poll_break() ? fail(1) : 0;
}

int reg2iv(regress_options* o, regress_vce* vce, double* A, double* row, const iv_fit& f)
{
    const size_t ms = static_cast<size_t>(matsize);
    auto a = [&](int i, int j) -> double& { return A[i * ms + j]; };
    regress_record rec{};
    int k = 0;
    dynmattype = mt_saved;
    if (!dmuse("regress", mt_saved, &k, &rec, sizeof rec)) return error(301);
    const int cons = f.cons;
    const double N = rec.N, sy = rec.sumy, S = rec.sumsqy;
    std::vector<double> b(static_cast<size_t>(k), 0.0);
    int rank = k;
    for (int i = 0; i < k; ++i) {
        if (a(i, i) == 0) --rank;
        compsum s;
        for (int j = 0; j < k; ++j) s.add(a(i, j) * f.xpy[static_cast<size_t>(j)]);
        b[static_cast<size_t>(i)] = s.value();
    }
    int Ni = 0;
    ztol(&Ni, N);
    const int e = (cons || o->tsscons) ? 1 : 0;
    int df_r = o->dof != -1 ? o->dof : o->mse1 ? Ni : Ni - rank;
    const int df_t = Ni - e;
    const int df_m = rank - e;
    if (f.centred) {
        const int c = k - 1;
        compsum bc;
        bc.add(sy / N);
        for (int i = 0; i < c; ++i) bc.add(-(f.mns[static_cast<size_t>(i)] / N) * b[static_cast<size_t>(i)]);
        b[static_cast<size_t>(c)] = bc.value();
        for (int i = 0; i < c; ++i) {
            compsum s;
            for (int j = 0; j < c; ++j)
                if (a(j, j) != 0) s.add(-(f.mns[static_cast<size_t>(j)] / N) * a(i, j));
            a(i, c) = a(c, i) = s.value();
        }
        compsum s;
        s.add(1 / N);
        for (int i = 0; i < c; ++i) s.add(-(f.mns[static_cast<size_t>(i)] / N) * a(i, c));
        a(c, c) = s.value();
        if (!symatstor("VCE", A, 0, k - 1)) return fail(error(950));
        if (poll_break()) return fail(1);
    }
    double rss = 0;
    if (int rc = reg2rss(b.data(), k, cons, &rss)) return fail(rc);
    if (rss < 0) rss = 0;
    const double tss = ((!cons && !o->tsscons) || f.centred) ? S : S - sy * sy / N;
    const double mss = tss - rss;
    const double mse = o->mse1 ? 1 : df_r > 0 ? rss / df_r : 0;
    double r2 = tss > 0 ? 1 - rss / tss : misval;
    if (r2 < 0) r2 = misval;
    double F = misval;
    if (!cons || !(tss > 0) || df_m < 1) {
        r2 = misval;
    } else {
        // The Wald statistic of the slopes in the projected metric: the centred X'P X holds the
        // slopes alone; uncentred, the constant is taken about the mean of y.
        std::vector<double> bb(b);
        const int n = f.centred ? k - 1 : k;
        if (!f.centred) bb[static_cast<size_t>(k - 1)] -= sy / N;
        compsum w;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) w.add(bb[static_cast<size_t>(i)] * f.xpx[static_cast<size_t>(i) * k + j] * bb[static_cast<size_t>(j)]);
        F = mse > 0 ? w.value() / (df_m * mse) : misval;
    }
    const double r2_a = (r2 < misval && df_r > 0) ? 1 - (1 - r2) * df_t / df_r : misval;
    if (stopflag) return fail(1);

    int dfm_out = df_m;
    if (vce->robust || vce->scorevar) {
        // residuals in double-double on an ill-conditioned design, or a small sample
        const bool ill = N <= careful_sample || ill_conditioned(cons ? k - 1 : k, A, matsize);
        const score_centre sc{nullptr, N, sy, ill};
        if (int rc = reg2score(vce->scorevar, b.data(), k, cons, &sc)) return fail(rc);
    }
    if (vce->robust) {
        vce->mapname = "z'z";
        vce->mapfirst = f.e;
        vce->mapend = lnvar;
        int rdf = df_r;
        if (int rc = regress_robust(vce, A, row, rank, nxround(N, 1), cons, k - cons, 0, &rdf)) return fail(rc);
        dropmat("z'z");
        df_r = rdf;
        if (!symatstor("VCE", A, 0, k - 1)) return fail(error(950));
    }
    if (!vecstor("_b", b.data(), 0, k - 1)) return fail(error(950));
    if (vce->robust) {
        std::vector<double> bb(b);
        int df = 0;
        double chi2 = misval;
        std::vector<double> means;
        if (f.centred && cons && N > 0)
            for (int h = 0; h < k - 1; ++h) means.push_back(f.mns[static_cast<size_t>(h)] / N);
        tzerocons(&df, &chi2, df_m, k, cons, bb.data(), A, means.empty() ? nullptr : means.data());
        dfm_out = df;
        F = (chi2 < misval && df > 0) ? chi2 / df : misval;
    }
    rec.rss = rss;
    rec.tss = tss;
    rec.mss = mss;
    rec.mse = mse;
    rec.r2 = r2;
    rec.r2_a = r2_a;
    rec.F = F;
    rec.df_r = df_r;
    rec.df_t = df_t;
    rec.rank = rank;
    rec.df_m = dfm_out;
    if (int rc = reg2postiv(rec, k, vce->score_named ? vce->scorevar : 0)) return rc;
    return poll_break() ? fail(1) : 0;
}

}  // namespace

int regress_iv(regress_options* o, regress_vce* vce)
{
    const size_t ms = static_cast<size_t>(matsize);
    std::unique_ptr<double[]> A(new (std::nothrow) double[ms * ms]());
    std::unique_ptr<double[]> W(new (std::nothrow) double[ms * ms]());
    std::unique_ptr<double[]> row(new (std::nothrow) double[ms + 1]());
    if (!A || !W || !row) return error(909);
    iv_fit f;
    if (int rc = reg1iv(o, vce, A.get(), W.get(), &f)) return rc;
    return reg2iv(o, vce, A.get(), row.get(), f);
}
