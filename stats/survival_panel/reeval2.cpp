// stats/survival_panel/reeval2.cpp: the per-panel evaluators of _XTLLCalc: the log likelihood of
// a panel with a normal random intercept, integrated by a Gauss-Hermite rule, its gradient and its
// negative Hessian, for logit, probit, cloglog, Poisson and interval regression, in two forms.
//
// Older form (plain rule): nodes u_j = t a_j that move with the effect's scale, t = sqrt(2) su;
// L = sum_j w_j E_j / sqrt(pi). Current form (rule adapted to the panel, scale s, location h):
// nodes u_j = sqrt(2) s a_j + h held fixed, the normal density of the effect in the node weight,
// G_j = exp(-u_j^2/(2 su^2)) s w_j exp(a_j^2) E_j / (sqrt(pi) su). In both, E_j = exp(D_j - F) with
// D_j the panel's log likelihood at node j and F the panel's log offset.
//
// Derivatives: with P_j the node weight, D_j the gradient of ln P_j and H_j its Hessian, the
// gradient of ln L is sum P_j D_j / L and the negative Hessian g g' - sum P_j (D_j D_j' + H_j) / L.
// Everything is gathered in one pass over the nodes: per node the coefficient block of D_j
// (sums over the panel's rows of x_t l'_t), per row the node sums of P_j l''_t, which give the
// coefficient block of sum P_j H_j in one more pass over the rows. A panel costs O(Q T n + Q n^2
// + T n^2) and allocates nothing.
//
// The older form's effect parameter theta = ln su^2 is differentiated directly through
// t = sqrt(2) exp(theta/2) (dt/dtheta = t/2, d2t/dtheta2 = t/4): the same derivatives as the
// chain through rho = su^2/(1 + su^2), without the cancellation in 1 - rho.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/matrix/matrix_state.h"
#include "stats/survival_panel/rekern_internal.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

namespace {

bool poll_rarely()
{
    if (++poll_counter >= poll_rate_rarely) search_event();
    return stopflag != 0;
}

bool missing(double x) { return !(x < misval); }

struct k_probit {
    static constexpr bool interval = false;
    const redf_problem& p;
    void operator()(int t, double eta, bool, rk_out& o) const { rk_probit(p.sign[t], eta, o); }
};
struct k_logit {
    static constexpr bool interval = false;
    const redf_problem& p;
    void operator()(int t, double eta, bool, rk_out& o) const { rk_logit(p.sign[t], eta, o); }
};
struct k_cloglog {
    static constexpr bool interval = false;
    const redf_problem& p;
    void operator()(int t, double eta, bool, rk_out& o) const { rk_cloglog(p.sign[t], eta, o); }
};
struct k_poisson {
    static constexpr bool interval = false;
    const redf_problem& p;
    void operator()(int t, double eta, bool, rk_out& o) const { rk_poisson(p.y[t], p.lgy[t], eta, o); }
};
struct k_intreg {
    static constexpr bool interval = true;
    const redf_problem& p;
    double se;
    void operator()(int t, double eta, bool d, rk_out& o) const { rk_intreg(p.code[t], p.y[t], p.y2[t], se, eta, d, o); }
};

// The running total: a missing total stays missing, and a sum that leaves the range is missing.
void addto(double* ll, double v)
{
    if (missing(*ll)) return;
    const double s = *ll + v;
    *ll = missing(s) || std::isnan(s) ? misval : s;
}

// One panel. Current selects the adapted rule (s, h); Probit lets todo 0 fill g[n] and H[n][n].
template <bool Current, class K>
int panel_eval(const K& kern, int first, int last, const double* b, int todo, double* ll, double* g, double* H,
               double s, double h)
{
    redf_problem& P = *redf_p;
    constexpr bool Iv = K::interval;
    const int n = P.nbeta, Q = P.nquad, T = last - first + 1;
    const int m = n + 1;                 // sigma_e's place (intreg)
    const int kk = n + (Iv ? 2 : 1);
    const bool deriv = todo != 0;
    const double w = P.wt[first];
    const double F = P.logf.empty() ? 0 : P.logf[first];
    const double sqrtpi = nxsqrt(M_PI);

    // The effect's scale and the node positions.
    double su, t = 0;
    double du = 1, de = 1;
    if constexpr (Iv) {
        su = std::fabs(b[n]);
        du = b[n] < 0 ? -1 : 1;
        de = b[n + 1] < 0 ? -1 : 1;
        if constexpr (!Current) t = nxsqrt(2) * su;
    } else {
        const double theta = b[n];
        if constexpr (Current) {
            su = nxsqrt(nxexp(theta));
        } else {
            const double e = nxexp(theta);
            const double rho = e / (e + 1);
            t = nxsqrt(rho * 2 / (1 - rho));
            su = t / M_SQRT2;
        }
    }
    // The adapted rule divides by su: a panel without a usable scale has no likelihood.
    if constexpr (Current)
        if (!(su > 0) || missing(su)) {
            *ll = misval;
            return stopflag;
        }

    const double* xb = P.xb.data();
    double* d1 = P.sc.data();           // over the panel's rows
    double* d2 = d1 + T;
    double* dde = d2 + T;
    double* Oh = dde + T;                // sum_j P_j l''_tj
    double* Ohu = Oh + T;                // sum_j P_j (du_j/dparam) l''_tj (older form)
    double* Ohe = Ohu + T;               // sum_j P_j d2l_tj/deta dse (intreg)
    double* A = P.sc.data() + 6 * static_cast<size_t>(T);
    double* D = A + kk;
    double* GD = D + kk;
    double* DD = GD + kk;
    if (deriv) {
        std::memset(Oh, 0, sizeof(double) * 3 * T);
        std::memset(GD, 0, sizeof(double) * (kk + static_cast<size_t>(kk) * kk));
    }
    double Lhat = 0, U1 = 0, U2 = 0, Hnn = 0, Hnm = 0, Hmm = 0;
    rk_out o{};
    for (int j = 0; j < Q; ++j) {
        if (poll_rarely()) return stopflag;
        const double aj = P.a[j];
        const double u = Current ? aj * M_SQRT2 * s + h : t * aj;
        double Dj = 0, S1 = 0, S2 = 0, B = 0, He = 0, Hee = 0;
        for (int r = first; r <= last; ++r) {
            kern(r, xb[r] + u, deriv, o);
            Dj += o.l;
            if (deriv) {
                d1[r - first] = o.d1;
                d2[r - first] = o.d2;
                S1 += o.d1;
                S2 += o.d2;
                if constexpr (Iv) {
                    dde[r - first] = o.de;
                    B += o.e;
                    He += o.de;
                    Hee += o.ee;
                }
            }
        }
        const double E = missing(Dj) ? 0 : nxexp(Dj - F);
        if (missing(E)) {
            *ll = misval;
            return stopflag;
        }
        double Pj, I = 0, dI = 0;
        if constexpr (Current) {
            Pj = nxexp(-u * u / (su * 2 * su)) * s * P.w[j] * nxexp(aj * aj) * E / (sqrtpi * su);
            I = u * u / (su * su * su) - 1 / su;
            dI = -3 * u * u / (su * su * su * su) + 1 / (su * su);
            U1 += Pj * I;
            U2 += Pj * (I * I + dI);
        } else {
            Pj = P.w[j] * E;
        }
        Lhat += Pj;
        if (!deriv || Pj == 0) continue;

        // D_j: the coefficients, the effect's parameter, sigma_e.
        for (int i = 0; i < n; ++i) A[i] = 0;
        for (int r = first; r <= last; ++r) {
            const double* xr = P.x.data() + static_cast<size_t>(r) * n;
            const double v = d1[r - first];
            for (int i = 0; i < n; ++i) A[i] += xr[i] * v;
        }
        for (int i = 0; i < n; ++i) D[i] = A[i];
        double cu = 0;   // du_j / dparam for the older form's moving nodes
        if constexpr (Current) {
            const double c1 = Iv ? 1 : su / 2, c2 = Iv ? 0 : su / 4;
            D[n] = c1 * I;
            Hnn += Pj * (c1 * c1 * dI + c2 * I);
        } else {
            const double c1 = Iv ? M_SQRT2 : t / 2, c2 = Iv ? 0 : t / 4;
            cu = c1 * aj;
            D[n] = cu * S1;
            Hnn += Pj * (cu * cu * S2 + c2 * aj * S1);
            if constexpr (Iv) Hnm += Pj * cu * He;
        }
        if constexpr (Iv) {
            D[m] = B;
            Hmm += Pj * Hee;
        }
        for (int i = 0; i < kk; ++i) {
            const double pd = Pj * D[i];
            GD[i] += pd;
            double* DDi = DD + static_cast<size_t>(i) * kk;
            for (int k = i; k < kk; ++k) DDi[k] += pd * D[k];
        }
        for (int r = first; r <= last; ++r) {
            Oh[r - first] += Pj * d2[r - first];
            if constexpr (!Current) Ohu[r - first] += Pj * cu * d2[r - first];
            if constexpr (Iv) Ohe[r - first] += Pj * dde[r - first];
        }
    }
    if (!(Lhat > 1e-307)) {
        *ll = misval;
        return stopflag;
    }
    addto(ll, w * ((Current ? nxlog(Lhat) : nxlog(Lhat / sqrtpi)) + F));
    if (!deriv) {
        // The probit member keeps the effect's entries of the current form.
        if constexpr (Current && std::is_same_v<K, k_probit>) {
            const double r1 = U1 / Lhat, r2 = U2 / Lhat;
            g[n] += w * (su / 2) * r1;
            H[static_cast<size_t>(n) * matsize + n] += w * ((r1 * r1 - r2) * (su / 2) * (su / 2) - r1 * (su / 4));
        }
        return stopflag;
    }

    // The coefficient blocks of sum P_j H_j, from the per-row node sums.
    for (int r = first; r <= last; ++r) {
        if (poll_rarely()) return stopflag;
        const double* xr = P.x.data() + static_cast<size_t>(r) * n;
        for (int i = 0; i < n; ++i) {
            double* DDi = DD + static_cast<size_t>(i) * kk;
            const double xo = xr[i] * Oh[r - first];
            for (int k = i; k < n; ++k) DDi[k] += xo * xr[k];
            if constexpr (!Current) DDi[n] += xr[i] * Ohu[r - first];
            if constexpr (Iv) DDi[m] += xr[i] * Ohe[r - first];
        }
    }
    DD[static_cast<size_t>(n) * kk + n] += Hnn;
    if constexpr (Iv) {
        DD[static_cast<size_t>(n) * kk + m] += Hnm;
        DD[static_cast<size_t>(m) * kk + m] += Hmm;
    }
    for (int i = 0; i < kk; ++i) GD[i] /= Lhat;
    for (int i = 0; i < kk; ++i) {
        double* DDi = DD + static_cast<size_t>(i) * kk;
        for (int k = i; k < kk; ++k) DDi[k] = GD[i] * GD[k] - DDi[k] / Lhat;
    }
    if constexpr (Iv) {
        // sigma = |parameter|: the first derivatives take the parameter's sign.
        const double sg[2] = {du, de};
        for (int a = 0; a < 2; ++a) {
            const int c = n + a;
            GD[c] *= sg[a];
            for (int i = 0; i <= c; ++i) DD[static_cast<size_t>(i) * kk + c] *= sg[a];
            for (int k = c; k < kk; ++k) DD[static_cast<size_t>(c) * kk + k] *= sg[a];
        }
    }
    for (int i = 0; i < kk; ++i) {
        g[i] += w * GD[i];
        double* Hi = H + static_cast<size_t>(i) * matsize;
        const double* DDi = DD + static_cast<size_t>(i) * kk;
        for (int k = i; k < kk; ++k) Hi[k] += w * DDi[k];
    }
    return stopflag;
}

// The current form at the plain rule's place is the older form.
template <class K>
int current(const K& kern, redf_evaluator old, int first, int last, const double* b, int todo, double* ll, double* g,
            double* H, double s, double h)
{
    if (s == 1 && h == 0) {
        const int rc = old(first, last, b, todo, ll, g, H);
        return rc ? rc : stopflag;
    }
    return panel_eval<true>(kern, first, last, b, todo, ll, g, H, s, h);
}

}  // namespace

int oldfunclogit(int first, int last, const double* b, int todo, double* ll, double* g, double* H)
{
    return panel_eval<false>(k_logit{*redf_p}, first, last, b, todo, ll, g, H, 1, 0);
}
int oldfuncprobit(int first, int last, const double* b, int todo, double* ll, double* g, double* H)
{
    return panel_eval<false>(k_probit{*redf_p}, first, last, b, todo, ll, g, H, 1, 0);
}
int oldfunccloglog(int first, int last, const double* b, int todo, double* ll, double* g, double* H)
{
    return panel_eval<false>(k_cloglog{*redf_p}, first, last, b, todo, ll, g, H, 1, 0);
}
int oldfuncpoisson(int first, int last, const double* b, int todo, double* ll, double* g, double* H)
{
    return panel_eval<false>(k_poisson{*redf_p}, first, last, b, todo, ll, g, H, 1, 0);
}
int oldfuncintreg(int first, int last, const double* b, int todo, double* ll, double* g, double* H)
{
    const k_intreg k{*redf_p, std::fabs(b[redf_p->nbeta + 1])};
    return panel_eval<false>(k, first, last, b, todo, ll, g, H, 1, 0);
}

int funclogit2(int first, int last, const double* b, int todo, double* ll, double* g, double* H, double s, double h)
{
    return current(k_logit{*redf_p}, oldfunclogit, first, last, b, todo, ll, g, H, s, h);
}
int funcprobit2(int first, int last, const double* b, int todo, double* ll, double* g, double* H, double s, double h)
{
    return current(k_probit{*redf_p}, oldfuncprobit, first, last, b, todo, ll, g, H, s, h);
}
int funccloglog2(int first, int last, const double* b, int todo, double* ll, double* g, double* H, double s, double h)
{
    return current(k_cloglog{*redf_p}, oldfunccloglog, first, last, b, todo, ll, g, H, s, h);
}
int funcpoisson2(int first, int last, const double* b, int todo, double* ll, double* g, double* H, double s, double h)
{
    return current(k_poisson{*redf_p}, oldfuncpoisson, first, last, b, todo, ll, g, H, s, h);
}
int funcintreg2(int first, int last, const double* b, int todo, double* ll, double* g, double* H, double s, double h)
{
    const k_intreg k{*redf_p, std::fabs(b[redf_p->nbeta + 1])};
    return current(k, oldfuncintreg, first, last, b, todo, ll, g, H, s, h);
}
