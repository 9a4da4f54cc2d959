// stats/anova/manofit.cpp: the multivariate fit of manova (coefficients, residual SSCP, the
// estimable-function basis), the tests of hypothesis rows against the residual or an error
// term (eigenvalues of E^-1 H) and the four statistics with their F approximations.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "stats/anova/manova_internal.h"

namespace {

size_t ms() { return static_cast<size_t>(matsize); }

// Sweeps in design order under the design tolerance; both settings come back on return.
struct design_sweep_settings {
    int tolr = matrind_tolr;
    double tol1 = matrind_tol1;
    design_sweep_settings()
    {
        matrind_tolr = 0;
        matrind_tol1 = matrind_tol2;
    }
    ~design_sweep_settings()
    {
        matrind_tolr = tolr;
        matrind_tol1 = tol1;
    }
};

void paragraph(const std::string& text)
{
    outlev_guard g(3);
    spoutvml("{p}\n");
    spoutvml(text.c_str());
    spoutvml("{p_end}\n");
}

}  // namespace

// ---- small dense helpers ------------------------------------------------------------------------------

bool mloadmat(const char* name, int type, dmat* m)
{
    const int saved = dynmattype;
    dynmattype = type;
    matrix_handle h;
    matset(name, &h);
    bool ok = h.block != nullptr;
    if (ok) {
        m->r = h.rows;
        m->c = h.cols;
        m->v.assign(static_cast<size_t>(m->r) * m->c, 0.0);
        for (int i = 0; i < m->r; ++i)
            for (int j = 0; j < m->c; ++j) m->at(i, j) = matel(&h, i, j);
    }
    dynmattype = saved;
    return ok;
}

int mstore(const char* name, int type, const dmat& m, bool sym)
{
    const int saved = dynmattype;
    dynmattype = type;
    if (type == mt_e) estval_erase(name);
    else if (type == mt_r) {
        retval_flag |= 2;
        if (void* p = dmfind0(name, mt_r)) dmrm(p);
    } else if (void* p = dmfind0(name, type)) {
        dmrm(p);
    }
    const bool ok = m.r > 0 && m.c > 0 &&
                    matstorx(name, sym ? mk_sym : mk_full, m.v.data(), m.c, 0, m.r - 1, 0, m.c - 1) != nullptr;
    dynmattype = saved;
    return ok ? 0 : 950;
}

int mnames(const char* name, int type, int side, const std::vector<std::string>& names)
{
    mstripe_element* s = declare_mstripe(name, type, side, static_cast<int>(names.size()));
    if (!s) return 950;
    for (size_t i = 0; i < names.size(); ++i) put_simple(&s[i], nullptr, nullptr, names[i].c_str());
    return 0;
}

int mstdnames(const char* name, int type)
{
    const int saved = dynmattype;
    dynmattype = type;
    const int rc = make_std_mstripe(name, type);
    dynmattype = saved;
    return rc;
}

void mremove(const char* name, int type)
{
    if (void* p = dmfind0(name, type)) dmrm(p);
}

std::vector<std::string> manoyvars()
{
    std::vector<std::string> out;
    int n = 0;
    auto* s = static_cast<const mstripe_element*>(dmfind("_bn", mt_colnames, &n));
    for (int i = 0; s && i < n; ++i) out.push_back(s[i].siname);
    return out;
}

// Row and column names from the dependent variables (or r1../c1.. for transformed responses).
int matstripeyvars(const char* name, int type, int order)
{
    const std::vector<std::string> y = manoyvars();
    if (static_cast<int>(y.size()) != order) return mstdnames(name, type);
    if (int rc = mnames(name, type, 0, y)) return rc;
    return mnames(name, type, 1, y);
}

namespace {

// Lower Cholesky factor of the n x n a in place; a zero diagonal skips its column.
int cholesky(dmat& a)
{
    const int n = a.r;
    for (int j = 0, h = 1; j < n; ++j, ++h) {
        if (poll_break()) return 1;
        const double d = a.at(j, j);
        if (d == 0) continue;
        double pivot = 0;
        for (int i = j; i < n; ++i) {
            if (a.at(i, i) == 0) continue;
            compsum s;
            s.add(a.at(i, j));
            for (int l = 0; l < j; ++l) s.add(-a.at(j, l) * a.at(i, l));
            const double x = s.value();
            if (i == j) {
                if (!(x > d * 1.176836507e-16 * h)) return error(506);
                pivot = std::sqrt(x);
                a.at(j, j) = pivot;
            } else {
                a.at(i, j) = x / pivot;
            }
        }
        for (int l = j + 1; l < n; ++l) a.at(j, l) = 0;
    }
    return 0;
}

int ltriaginv(dmat& a)
{
    const int n = a.r;
    for (int i = 0; i < n; ++i) {
        if (a.at(i, i) == 0) return error(506);
        a.at(i, i) = 1 / a.at(i, i);
        for (int j = i + 1; j < n; ++j) {
            compsum s;
            s.add(a.at(j, i) * a.at(i, i));
            for (int g = i + 1; g < j; ++g) s.add(a.at(j, g) * a.at(g, i));
            a.at(j, i) = -s.value() / a.at(j, j);
        }
    }
    return poll_break() ? 1 : 0;
}

// a b' over a's rows and b's rows: (a.r x b.r).
dmat abt(const dmat& a, const dmat& b)
{
    dmat o(a.r, b.r);
    for (int i = 0; i < a.r; ++i)
        for (int j = 0; j < b.r; ++j) {
            compsum s;
            for (int k = 0; k < a.c; ++k) s.add(a.at(i, k) * b.at(j, k));
            o.at(i, j) = s.value();
        }
    return o;
}

dmat mul(const dmat& a, const dmat& b)
{
    dmat o(a.r, b.c);
    for (int i = 0; i < a.r; ++i)
        for (int k = 0; k < a.c; ++k) {
            const double x = a.at(i, k);
            if (x == 0) continue;
            for (int j = 0; j < b.c; ++j) o.at(i, j) += x * b.at(k, j);
        }
    return o;
}

dmat transpose(const dmat& a)
{
    dmat o(a.c, a.r);
    for (int i = 0; i < a.r; ++i)
        for (int j = 0; j < a.c; ++j) o.at(j, i) = a.at(i, j);
    return o;
}

// A S A'.
dmat sandwich(const dmat& A, const dmat& S) { return abt(mul(A, S), A); }

// Eigenvalues (descending) of the symmetric a, or false.
bool eigvals(const dmat& a, std::vector<double>* out)
{
    const int n = a.r;
    std::vector<double> w(ms() * std::max<size_t>(ms(), 1), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) w[i * ms() + j] = a.at(i, j);
    out->assign(ms(), 0.0);
    return eigenrs(n, w.data(), out->data()) == 0;
}

// R' Z^- R for the hypothesis rows L: Z = L G L', R = L B; q receives the rank of Z.
int hypsscp(const dmat& L, const dmat& G, const dmat& B, bool report, dmat* H, int* q)
{
    *q = 0;
    const int q0 = L.r;
    if (q0 > matsize) return error(908);
    const dmat Z = sandwich(L, G), R = mul(L, B);
    std::vector<double> w(ms() * ms(), 0.0);
    for (int i = 0; i < q0; ++i)
        for (int j = 0; j < q0; ++j) w[i * ms() + j] = Z.at(i, j);
    if (int rc = matrin(w.data(), 0, q0 - 1, -1)) return rc;
    dmat Zi(q0, q0);
    for (int i = 0; i < q0; ++i) {
        for (int j = 0; j < q0; ++j) Zi.at(i, j) = w[i * ms() + j];
        if (w[i * ms() + i] != 0) ++*q;
        else if (report) {
            outlev_guard g(1);
            char buf[48];
            std::snprintf(buf, sizeof buf, " Constraint %d dropped\n", i + 1);
            spout21(buf);
        }
    }
    *H = mul(transpose(R), mul(Zi, R));
    for (int i = 0; i < H->r; ++i)
        for (int j = 0; j < i; ++j) H->at(i, j) = H->at(j, i) = (H->at(i, j) + H->at(j, i)) / 2;
    return poll_break() ? 1 : 0;
}

int rankof(const dmat& E, const dmat& H, int* r, int failcode)
{
    dmat S = E;
    for (size_t i = 0; i < S.v.size(); ++i) S.v[i] += H.v[i];
    std::vector<double> ev;
    if (!eigvals(S, &ev)) return failcode;
    *r = 0;
    while (*r < S.r && ev[*r] > 1e-10) ++*r;
    return 0;
}

// Eigenvalues of E^-1 H through the Cholesky factor of E.
int eigEH(const dmat& E, const dmat& H, std::vector<double>* ev, int failcode)
{
    dmat F = E;
    if (int rc = cholesky(F)) return rc;
    if (int rc = ltriaginv(F)) return rc;
    for (int i = 0; i < F.r; ++i)
        for (int j = i + 1; j < F.c; ++j) F.at(i, j) = 0;
    const dmat M = sandwich(F, H);
    if (!eigvals(M, ev)) return failcode;
    if ((*ev)[0] > 1e13) return error(506);
    return 0;
}

}  // namespace

int manotestrows(const mtest_spec& spec, mtest_result* out)
{
    *out = mtest_result{};
    dmat L, L2, A, B, E, G;
    if (!mloadmat("mH", mt_saved, &L) || L.r == 0) return stopflag;
    const bool transform = mloadmat("ytransform", mt_saved, &A) && A.r > 0 && A.c > 0;
    if (!mloadmat("B", mt_e, &B) || !mloadmat("E", mt_e, &E) || !mloadmat("xpxinv", mt_e, &G)) return 301;
    const int p = B.c, K = B.r;
    const bool witherr = spec.witherr;
    if (witherr) {
        if (!mloadmat("mH2", mt_saved, &L2)) return 9320;
        if (transform && A.c != p) return 9330;
        const int b = transform ? A.r : p;
        if (L2.r < b) return error(506);
        if (L2.c != K || L.c != K) return 9320;
    } else if (E.r != p || E.c != p || L.c != K || (transform && A.c != p)) {
        return 9322;
    }
    if (witherr) {
        int d = 0;
        if (int rc = hypsscp(L2, G, B, false, &E, &d)) return rc;
        out->d = d;
        if (d == 0) return 506;
    }
    dmat H;
    int q = 0;
    if (int rc = hypsscp(L, G, B, spec.report, &H, &q)) return rc;
    if (q == 0) return stopflag;
    if (transform) {
        H = sandwich(A, H);
        E = sandwich(A, E);
    }
    const int order = H.r;
    if (mstore(spec.Hname, spec.type, H, true)) return 950;
    if (int rc = matstripeyvars(spec.Hname, spec.type, order)) return rc;
    out->H = H;
    out->E = E;
    if (spec.Ename) {
        if (mstore(spec.Ename, spec.type, E, true)) return 950;
        if (int rc = matstripeyvars(spec.Ename, spec.type, order)) return rc;
    }
    if (!spec.wanteig) {
        out->q = q;
        return 0;
    }
    int r = 0;
    if (int rc = rankof(E, H, &r, 9329)) return rc;
    std::vector<double> ev;
    if (int rc = eigEH(E, H, &ev, witherr ? 9324 : 9323)) return rc;
    int m = 0;
    while (m < order && ev[m] > 1e-10) ++m;
    out->q = q;
    out->s = std::min(q, m);
    out->r = r;
    out->eig.assign(ev.begin(), ev.begin() + out->s);
    return poll_break() ? 1 : 0;
}

int compmstat(const char* statname, const char* auxname, int type, const std::vector<double>& eig, int s, double q,
              double p, double nu)
{
    if (s < 1 || !(eig[0] > 0)) return 9327;
    dmat st(4, 6), aux(3, 1);
    for (int i = 0; i < 4; ++i) {
        st.at(i, 0) = st.at(i, 1) = st.at(i, 4) = st.at(i, 5) = misval;
        st.at(i, 2) = st.at(i, 3) = 0;
    }
    double W = 1, V = 0, U = 0;
    const double theta = eig[0];
    for (int i = 0; i < s; ++i) {
        const double l = eig[i];
        W *= 1 / (1 + l);
        V += l / (l + 1);
        U += l;
    }
    const double ss = std::min(q, p), m = (std::fabs(q - p) - 1) / 2, n = (nu - p - 1) / 2;
    aux.at(0, 0) = ss;
    aux.at(1, 0) = m;
    aux.at(2, 0) = n;
    double t = 1;
    if (p * p + q * q - 5 > 0 && p * p * q * q - 4 != 0) t = std::sqrt((p * p * q * q - 4) / (p * p + q * q - 5));
    const double df1[4] = {p * q, ss * (2 * m + ss + 1), ss * (2 * m + ss + 1), std::max(p, q)};
    const double df2[4] = {(nu - (p - q + 1) / 2) * t - (p * q - 2) / 2, ss * (2 * n + ss + 1), 2 * (ss * n + 1),
                           nu - std::max(p, q) + q};
    const bool wexact = q <= 2 || p <= 2;
    const double exact[4] = {wexact ? 1.0 : 0.0, wexact && df1[1] == df1[0] && df2[1] == df2[0] ? 1.0 : 0.0,
                             wexact && df1[2] == df1[0] && df2[2] == df2[0] ? 1.0 : 0.0,
                             q == 1 || p == 1 ? 1.0 : 0.0};
    const double y = nxpow(W, 1 / t);
    const double F[4] = {(1 - y) * df2[0] / (y * df1[0]), V * (2 * n + ss + 1) / ((ss - V) * (2 * m + ss + 1)),
                         U * df2[2] / (ss * df1[2]), theta * df2[3] / df1[3]};
    const double stat[4] = {W, V, U, theta};
    for (int i = 0; i < 4; ++i) {
        st.at(i, 0) = stat[i];
        st.at(i, 1) = std::isfinite(F[i]) ? F[i] : misval;
        st.at(i, 2) = df1[i];
        st.at(i, 3) = df2[i];
        st.at(i, 4) = ftail2(st.at(i, 1), df1[i], df2[i]);
        st.at(i, 5) = exact[i];
    }
    if (mstore(statname, type, st, false) || mstore(auxname, type, aux, false)) return 950;
    const int saved = dynmattype;
    dynmattype = type;
    int rc = mnames(statname, type, 0, {"Wilks", "Pillai", "Lawley", "Roy"});
    if (!rc) rc = mnames(statname, type, 1, {"statistic", "F", "df1", "df2", "pvalue", "exact"});
    if (!rc) rc = mnames(auxname, type, 0, {"s", "m", "n"});
    if (!rc) rc = mnames(auxname, type, 1, {"value"});
    dynmattype = saved;
    if (rc) return rc;
    search_event_now();
    return stopflag;
}

int meigstore(const char* name, int type, const std::vector<double>& eig)
{
    dmat v(1, static_cast<int>(eig.size()));
    v.v = eig;
    if (v.c == 0) return 0;
    if (mstore(name, type, v, false)) return 950;
    return mstdnames(name, type);
}

// ---- the fit ------------------------------------------------------------------------------------------

int manohermi(manova_struct* d, double* A)
{
    const int p = d->ndeps, k = d->ncols;
    const int v = d->constant ? p : p + 1, last = p + k, K = last - v + 1;
    ab_est(0);
    dynmattype = mt_saved;
    mstripe_element* mvn = make_mstripe("mvn", mt_colnames, d->nmodvars);
    if (!mvn) return ab_est(0);
    for (int i = 0; i < d->nmodvars; ++i) put_simple_siname(&mvn[i], varlist[d->modvars[i] - 1]);
    mstripe_element* bn = make_mstripe("_bn", mt_colnames, p);
    if (!bn) return ab_est(0);
    for (int i = 0; i < p; ++i) put_simple_siname(&bn[i], varlist[d->depvars[i] - 1]);
    dynmattype = mt_saved;
    auto at = [&](int i, int j) -> double& { return A[i * ms() + j]; };
    dmat mns(1, K), xTy(K, p), Sigma(p, p), XX(K, K);
    for (int j = 0; j < K; ++j) mns.at(0, j) = at(p, v + j);
    for (int i = 0; i < K; ++i)
        for (int j = 0; j < p; ++j) xTy.at(i, j) = at(v + i, j);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) Sigma.at(i, j) = at(i, j);
    for (int i = 0; i < K; ++i)
        for (int j = 0; j < K; ++j) XX.at(i, j) = at(v + i, v + j);
    if (mstore("mns", mt_saved, mns, false) || mstore("xTy", mt_saved, xTy, false) ||
        mstore("Sigma", mt_saved, Sigma, true) || mstore("mL", mt_saved, XX, false))
        return ab_est(0);
    {
        design_sweep_settings keep;
        if (int rc = matrin(A, v, last, -1)) {
            ab_est(0);
            return rc;
        }
    }
    dmat G(K, K);
    int zeros = 0;
    for (int i = 0; i < K; ++i) {
        for (int j = 0; j < K; ++j) G.at(i, j) = at(v + i, v + j);
        if (G.at(i, i) == 0) ++zeros;
    }
    d->rank = static_cast<int16_t>(K - zeros);
    if (!dynsave_manova_struct(d, K)) return ab_est(0);
    if (mstore("xpxinv", mt_e, G, false) || mstdnames("xpxinv", mt_e)) return ab_est(0);
    dmat Lm = mul(G, XX);
    {
        std::vector<double> w(ms() * ms(), 0.0);
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j) w[i * ms() + j] = Lm.at(i, j);
        if (clean(w.data(), K - 1)) return ab_est(0);
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j) Lm.at(i, j) = w[i * ms() + j];
    }
    if (mstore("mL", mt_saved, Lm, false)) return ab_est(0);
    const dmat B = mul(G, xTy);
    dynmattype = mt_e;
    if (mstore("B", mt_e, B, false) || mstdnames("B", mt_e) || mnames("B", mt_e, 1, manoyvars())) return ab_est(0);
    dmat E = Sigma;
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) {
            compsum s;
            s.add(Sigma.at(i, j));
            for (int r = 0; r < K; ++r) s.add(-xTy.at(r, i) * B.at(r, j));
            E.at(i, j) = s.value();
        }
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < i; ++j) E.at(i, j) = E.at(j, i) = (E.at(i, j) + E.at(j, i)) / 2;
    if (mstore("E", mt_e, E, true) || matstripeyvars("E", mt_e, p)) return ab_est(0);
    dynmattype = mt_saved;
    return poll_break() ? ab_est(0) : 0;
}

namespace {

std::string termtext(const ano_design* d, int pos)
{
    namelist_guard g("mvn");
    return termname(d, pos);
}

int failterm(const std::string& name, bool denom)
{
    paragraph("failure for model term " + name + "\n");
    if (denom) paragraph("insufficient denominator degrees of freedom\n");
    return 506;
}

int termrows(const manova_struct* d, int pos, const char* target)
{
    anova_tdf* t = alloc_anotdf(d);
    if (!t) return error(909);
    std::vector<int> T(ms() + 1);
    std::vector<double> work(ms() * ms());
    int rc = anosett(d, pos, t);
    int n = 0;
    dynmattype = mt_saved;
    if (!rc) rc = anohypo(d, t, &n, T.data(), work.data(), "mL", target);
    qfree_anotdf(t);
    dynmattype = mt_saved;
    return rc;
}

}  // namespace

int manosetrows(const manova_struct* d, anova_tdf* t, const char* target)
{
    std::vector<int> T(ms() + 1);
    std::vector<double> work(ms() * ms());
    int n = 0;
    dynmattype = mt_saved;
    const int rc = anohypo(d, t, &n, T.data(), work.data(), "mL", target);
    dynmattype = mt_saved;
    return rc;
}

int manoextrabld(manova_struct* d)
{
    if (d->sstype != 1) return 9325;
    const int p = d->ndeps;
    const double N = d->nfitobs;
    const int dfm = d->rank - (d->constant ? 1 : 0);
    const double dfr = N - d->rank;
    estval_set_scalar("N", N);
    estval_set_scalar("df_m", dfm);
    estval_set_scalar("df_r", dfr);
    estval_set_scalar("k_eq", p);
    if (p >= dfr) {
        error(506);
        paragraph("insufficient residual degrees of freedom for this multivariate model\n");
        return 506;
    }
    // The overall model: the non-zero rows of the estimable-function basis, the constant's
    // own row left out (it would test the intercept too).
    {
        dmat Lm;
        if (!mloadmat("mL", mt_saved, &Lm)) return 301;
        if (Lm.r > matsize) return error(908);
        dmat H(0, Lm.c);
        for (int i = d->constant ? 1 : 0; i < Lm.r; ++i) {
            bool zero = true;
            for (int j = 0; j < Lm.c; ++j)
                if (Lm.at(i, j) != 0) zero = false;
            if (zero) continue;
            H.v.insert(H.v.end(), Lm.v.begin() + static_cast<long>(i) * Lm.c, Lm.v.begin() + static_cast<long>(i + 1) * Lm.c);
            ++H.r;
        }
        mremove("mH", mt_saved);
        if (H.r > 0 && mstore("mH", mt_saved, H, false)) return 950;
    }
    mtest_result res;
    int rc = manotestrows({false, "H_m", nullptr, mt_e, true, false}, &res);
    if (rc && rc != 506) return rc;
    if (rc == 506 || res.q <= 0) {
        paragraph("failure for overall model\n");
        return 506;
    }
    if (res.r < p) {
        error(506);
        paragraph("dependent variables are collinear\n");
        return 506;
    }
    if ((rc = compmstat("stat_m", "aux_m", mt_e, res.eig, res.s, dfm, res.r, dfr))) return rc;
    if (meigstore("eigvals_m", mt_e, res.eig)) return ab_est(0);
    int t = 1;
    char name[48];
    for (int pos = termnext(d, -1); pos >= 0; pos = termnext(d, pos), ++t) {
        if (poll_break()) return 1;
        const std::string tn = termtext(d, pos);
        std::snprintf(name, sizeof name, "term_%d", t);
        estval_set_local(name, tn.c_str());
        const int err = term_err(d, pos);
        char hname[32], sname[32], aname[32];
        std::snprintf(hname, sizeof hname, "H_%d", t);
        std::snprintf(sname, sizeof sname, "stat_%d", t);
        std::snprintf(aname, sizeof aname, "aux_%d", t);
        if ((rc = termrows(d, pos, "mH"))) return rc;
        if (err == -2) {
            rc = manotestrows({false, hname, nullptr, mt_e, false, false}, &res);
            if (rc) return rc;
        } else if (err == -1) {
            rc = manotestrows({false, hname, nullptr, mt_e, true, false}, &res);
            if (rc && rc != 506) return rc;
            if (rc == 506 || res.q <= 0 || res.s <= 0 || res.r <= 0) return failterm(tn, false);
            if ((rc = compmstat(sname, aname, mt_e, res.eig, res.s, res.q, res.r, dfr))) return rc;
        } else {
            const int epos = gettermptr(d, err);
            std::snprintf(name, sizeof name, "errorterm_%d", t);
            estval_set_local(name, epos >= 0 ? termtext(d, epos).c_str() : "");
            if (epos >= 0) {
                if ((rc = termrows(d, epos, "mH2"))) return rc;
            } else {
                mremove("mH2", mt_saved);
            }
            if ((rc = termrows(d, pos, "mH"))) return rc;
            rc = manotestrows({true, hname, nullptr, mt_e, true, false}, &res);
            if (rc && rc != 506) {
                if (p >= res.d) paragraph("insufficient denominator degrees of freedom\n");
                return rc;
            }
            if (rc == 506 || res.q <= 0 || p >= res.d || res.s <= 0 || res.r <= 0)
                return failterm(tn, p >= res.d);
            if ((rc = compmstat(sname, aname, mt_e, res.eig, res.s, res.q, res.r, res.d))) return rc;
            std::snprintf(name, sizeof name, "dfdenom_%d", t);
        }
        std::snprintf(name, sizeof name, "df_%d", t);
        estval_set_scalar(name, res.q);
        if (err != -2) {
            std::snprintf(name, sizeof name, "eigvals_%d", t);
            if (meigstore(name, mt_e, res.eig)) return ab_est(0);
        }
    }
    return poll_break() ? 1 : 0;
}

int fixvandb(const manova_struct* d)
{
    dmat B, E, G;
    if (!mloadmat("B", mt_e, &B) || !mloadmat("E", mt_e, &E) || !mloadmat("xpxinv", mt_e, &G)) return 301;
    const int p = B.c, K = B.r;
    for (int i = 0; i < p; ++i) B.at(0, i) += d->constant ? d->depshift[i] : 0;
    if (mstore("B", mt_e, B, false) || mstdnames("B", mt_e) || mnames("B", mt_e, 1, manoyvars())) return ab_est(0);
    if (matsize < K * p) return error(908);
    dmat b(1, K * p), V(K * p, K * p);
    for (int i = 0; i < p; ++i)
        for (int r = 0; r < K; ++r) b.at(0, i * K + r) = B.at(r, i);
    const double dfr = d->nfitobs - d->rank;
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) {
            const double s = dfr > 0 ? E.at(i, j) / dfr : misval;
            for (int r = 0; r < K; ++r)
                for (int c = 0; c < K; ++c) V.at(i * K + r, j * K + c) = s < misval ? s * G.at(r, c) : misval;
        }
    if (mstore("_b", mt_saved, b, false) || mstore("VCE", mt_saved, V, true)) return ab_est(0);
    dynmattype = mt_saved;
    return poll_break() ? ab_est(0) : 0;
}
