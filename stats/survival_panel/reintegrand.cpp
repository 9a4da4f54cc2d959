// stats/survival_panel/reintegrand.cpp: the integrand of one panel of a random-intercept model
// as a function of the effect a, f(a) = exp(S(a) - F) phi(a; 0, sigma_u), with S the panel's
// log likelihood at a and F an optional log offset, its derivatives in a, and adaphermite2,
// which adapts a Gauss-Hermite rule to the panel by iterating the posterior mean and standard
// deviation computed with the rule itself (moment matching).
//
// With S1 = sum l' and S2 = sum l'' over the panel: f' = f (S1 - a/su^2) and
// f'' = -f/su^2 - a f'/su^2 + f' S1 + f S2. One pass over the panel gives S, S1 and S2, so a
// derivative costs the same as the value.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse_state.h"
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
    static void at(const adap_panel* ap, int t, double eta, rk_out& o) { rk_probit(ap->sgn[t], eta, o); }
};
struct k_logit {
    static void at(const adap_panel* ap, int t, double eta, rk_out& o) { rk_logit(ap->sgn[t], eta, o); }
};
struct k_cloglog {
    static void at(const adap_panel* ap, int t, double eta, rk_out& o) { rk_cloglog(ap->sgn[t], eta, o); }
};
struct k_poisson {
    static void at(const adap_panel* ap, int t, double eta, rk_out& o) { rk_poisson(ap->y[t], ap->lgy[t], eta, o); }
};
struct k_intreg {
    static void at(const adap_panel* ap, int t, double eta, rk_out& o)
    {
        rk_intreg(ap->code[t], ap->y[t], ap->y2[t], ap->sige, eta, false, o);
    }
};
// The interval kernel with its eta derivatives; rk_intreg computes the sigma_e ones beside them.
struct k_intreg_d {
    static void at(const adap_panel* ap, int t, double eta, rk_out& o)
    {
        rk_intreg(ap->code[t], ap->y[t], ap->y2[t], ap->sige, eta, true, o);
    }
};

// S, and with order > 0 S1 and S2, over the panel at effect a, in observation order.
template <class K>
int panel_sums(const adap_panel* ap, double a, int order, double* S, double* S1, double* S2)
{
    if (poll_rarely()) return stopflag;
    double s0 = 0, s1 = 0, s2 = 0;
    rk_out o{};
    for (int t = ap->first; t <= ap->last; ++t) {
        K::at(ap, t, ap->xb[t] + a, o);
        s0 += o.l;
        if (order) {
            s1 += o.d1;
            s2 += o.d2;
        }
    }
    *S = s0;
    *S1 = s1;
    *S2 = s2;
    return 0;
}

// exp(S - F) times the normal density at a; misval when the exponential overflows. With
// s_only, the missing test is on S alone (the interval family's rule).
double integrand(const adap_panel* ap, double S, double F, bool s_only, double a)
{
    const double x = S - F;
    const double E = missing(s_only ? S : x) ? 0 : nxexp(x);
    if (missing(E)) return misval;
    const double su = ap->sigu;
    return E * std::exp(-a * a / (2 * su * su)) / (std::sqrt(double2p) * su);
}

double offset_of(const adap_panel* ap) { return ap->logf ? ap->logf[ap->first] : 0; }

// f, f' or f'' by order.
template <class K, bool Interval>
int evalf(double* out, adap_panel* ap, double a, int order)
{
    double S, S1, S2;
    if (int rc = panel_sums<K>(ap, a, order, &S, &S1, &S2)) return rc;
    const double f = integrand(ap, S, offset_of(ap), Interval, a);
    if (order == 0 || missing(f)) {
        *out = f;
        return 0;
    }
    const double v = ap->sigu * ap->sigu;
    const double f1 = f * S1 - f * a / v;
    *out = order == 1 ? f1 : -f / v - a * f1 / v + f1 * S1 + f * S2;
    return 0;
}

}  // namespace

int probitfunc(double* out, adap_panel* ap, double a) { return evalf<k_probit, false>(out, ap, a, 0); }
int logitfunc(double* out, adap_panel* ap, double a) { return evalf<k_logit, false>(out, ap, a, 0); }
int cloglogfunc(double* out, adap_panel* ap, double a) { return evalf<k_cloglog, false>(out, ap, a, 0); }
int poissonfunc(double* out, adap_panel* ap, double a) { return evalf<k_poisson, false>(out, ap, a, 0); }
int intregfunc(double* out, adap_panel* ap, double a) { return evalf<k_intreg, true>(out, ap, a, 0); }
int dprobitfuncdn(double* out, adap_panel* ap, double a) { return evalf<k_probit, false>(out, ap, a, 1); }
int dlogitfuncdn(double* out, adap_panel* ap, double a) { return evalf<k_logit, false>(out, ap, a, 1); }
int dcloglogfuncdn(double* out, adap_panel* ap, double a) { return evalf<k_cloglog, false>(out, ap, a, 1); }
int dpoissonfuncdn(double* out, adap_panel* ap, double a) { return evalf<k_poisson, false>(out, ap, a, 1); }
int dintregfuncdn(double* out, adap_panel* ap, double a) { return evalf<k_intreg_d, true>(out, ap, a, 1); }
int d2probitfuncdn(double* out, adap_panel* ap, double a) { return evalf<k_probit, false>(out, ap, a, 2); }
int d2logitfuncdn(double* out, adap_panel* ap, double a) { return evalf<k_logit, false>(out, ap, a, 2); }
int d2cloglogfuncdn(double* out, adap_panel* ap, double a) { return evalf<k_cloglog, false>(out, ap, a, 2); }
int d2poissonfuncdn(double* out, adap_panel* ap, double a) { return evalf<k_poisson, false>(out, ap, a, 2); }
int d2intregfuncdn(double* out, adap_panel* ap, double a) { return evalf<k_intreg_d, true>(out, ap, a, 2); }

int intregfunc_logF(double* out, adap_panel* ap, double* F, int update, double a)
{
    double S, S1, S2;
    if (int rc = panel_sums<k_intreg>(ap, a, 0, &S, &S1, &S2)) return rc;
    *out = integrand(ap, S, *F, true, a);
    if (update && !missing(S)) *F = S;
    return 0;
}

bool adap_family(adap_panel* ap, int family)
{
    switch (family) {
    case fam_probit: ap->fn = probitfunc, ap->dfn = dprobitfuncdn, ap->d2fn = d2probitfuncdn; return true;
    case fam_logit: ap->fn = logitfunc, ap->dfn = dlogitfuncdn, ap->d2fn = d2logitfuncdn; return true;
    case fam_cloglog: ap->fn = cloglogfunc, ap->dfn = dcloglogfuncdn, ap->d2fn = d2cloglogfuncdn; return true;
    case fam_poisson: ap->fn = poissonfunc, ap->dfn = dpoissonfuncdn, ap->d2fn = d2poissonfuncdn; return true;
    case fam_intreg: ap->fn = intregfunc, ap->dfn = dintregfuncdn, ap->d2fn = d2intregfuncdn; return true;
    default: return false;
    }
}

void adap_bind(adap_panel* ap, const redf_problem* p)
{
    ap->xb = p->xb.data();
    ap->y = p->y.data();
    ap->y2 = p->y2.empty() ? nullptr : p->y2.data();
    ap->code = p->code.empty() ? nullptr : p->code.data();
    ap->sgn = p->sign.data();
    ap->lgy = p->lgy.empty() ? nullptr : p->lgy.data();
    ap->logf = p->logf.empty() ? nullptr : p->logf.data();
}

// ---- moment matching -------------------------------------------------------------------------------

int adaphermite2(const redf_problem* p, adap_panel* ap)
{
    constexpr double tau = 0x1p-17;   // relative change at which the iteration stops
    constexpr double s0 = 0x1p-18;    // floor of the scale
    const bool interval = p->family == fam_intreg;
    double F = interval ? offset_of(ap) : 0;
    double mu = 0, sg = 1, mup = -1, sgp = 0;
    int iter = 0, resets = 0;
    const int n = p->nquad;
    auto within = [](double r) { return !(std::fabs(r) > tau); };   // NaN counts as within
    double f = 0;
    for (;;) {
        if (within((mu - mup) / mu) && within((sg - sgp) / sg)) break;
        if (iter >= 1000) break;
        sg = std::fmax(sg, s0);
        mup = mu;
        sgp = sg;
        double S0 = 0, S1 = 0, S2 = 0;
        for (int k = 0; k < n; ++k) {
            if (poll_rarely()) return stopflag;
            const double x = p->a[k], w = p->w[k];
            const double a = mu + M_SQRT2 * sg * x;
            const int rc = interval ? intregfunc_logF(&f, ap, &F, 0, a) : ap->fn(&f, ap, a);
            if (rc) return rc;
            const double c = M_SQRT2 * sg * w * std::exp(x * x) * f;
            S0 += c;
            S1 += a * c;
            S2 += a * a * c;
        }
        mu = S1 / S0;
        sg = nxsqrt(S2 / S0 - mu * mu);
        bool reset = false;
        if (resets == 1 && !std::isfinite(mu)) {
            // The second failure: drop the offset and, for intervals, look for one on a grid.
            ap->logf = nullptr;
            mu = 0;
            mup = -1;
            sg = s0;
            sgp = -1;
            ++resets;
            reset = true;
            if (interval) {
                double best = 0;
                int at = 0;
                bool have = false;
                auto scan = [&](int from, int to, int step) -> int {
                    F = 0;
                    for (int pt = from; pt != to + step; pt += step) {
                        if (int rc = intregfunc_logF(&f, ap, &F, 1, pt)) return rc;
                        if (F != 0 && (!have || F > best)) {
                            best = F;
                            at = pt;
                            have = true;
                        }
                    }
                    return 0;
                };
                if (int rc = scan(0, 15, 1)) return rc;
                if (int rc = scan(-1, -15, -1)) return rc;
                F = have ? best : 0;
                mu = have ? at : 0;
                mup = mu - 1;
            }
        }
        if (!reset && (!std::isfinite(mu) || mu >= misval)) {
            mu = 0;
            mup = -1;
            ++resets;
        }
        if (!std::isfinite(sg) || sg >= misval) {
            sg = s0;
            sgp = -1;
        }
        if (interval)
            if (int rc = intregfunc_logF(&f, ap, &F, 1, mu)) return rc;
        if (resets > 2) break;
        ++iter;
    }
    if (sg < s0 / 2) {
        sg = 1;
        mu = 0;
    }
    if (sg == s0 && mu == 0) sg = 1;
    ap->shat = sg;
    ap->hh = mu;
    return 0;
}

// ---- the arrays of _XTLLCalc and _GetAdap ---------------------------------------------------------

namespace {

void readcol(int v, int from, int rows, double* out, int stride)
{
    const var_cursor c = varcursor(v);
    for (int i = 0; i < rows; ++i) out[static_cast<size_t>(i) * stride] = nxget(c.type, c.at(from + i));
}

bool same_panel(int v, int j, int k)
{
    const int t = typlist[v - 1];
    if (isstrtype(t)) return std::memcmp(dtaptr(v, j), dtaptr(v, k), static_cast<size_t>(t)) == 0;
    return nexum_data(v, j) == nexum_data(v, k);
}

}  // namespace

int adap_load(redf_problem* p, int xbvar, bool covariates)
{
    if (int rc = numeric_vars({p->depvar, p->cvar, p->wgtvar, p->offvar, p->logfvar, xbvar})) return rc;
    const int rows = p->nobs_in, from = p->first, nb = p->nbeta;
    const bool interval = p->family == fam_intreg;
    const int ylead = interval ? 2 : 1;
    try {
        p->y.resize(rows);
        readcol(p->depvar, from, rows, p->y.data(), 1);
        p->y2.clear();
        p->code.clear();
        if (interval) {
            p->y2.resize(rows);
            readcol(varlist_vr[1], from, rows, p->y2.data(), 1);
            std::vector<double> c(rows);
            readcol(p->cvar, from, rows, c.data(), 1);
            p->code.resize(rows);
            // Truncation; a missing code is an interval.
            for (int i = 0; i < rows; ++i)
                p->code[i] = c[i] < 2147483648.0 && c[i] > -2147483649.0 ? static_cast<int>(c[i]) : INT32_MIN;
        }
        p->lgy.clear();
        if (p->family == fam_poisson) {
            p->lgy.resize(rows);
            for (int i = 0; i < rows; ++i) p->lgy[i] = nxlgma(p->y[i] + 1);
        }
        p->sign.resize(rows);
        for (int i = 0; i < rows; ++i) p->sign[i] = p->y[i] == 0 ? -1 : 1;
        p->wt.clear();
        if (p->wgtvar > 0) {
            p->wt.resize(rows);
            readcol(p->wgtvar, from, rows, p->wt.data(), 1);
        }
        p->logf.clear();
        if (p->logfvar > 0) {
            p->logf.resize(rows);
            readcol(p->logfvar, from, rows, p->logf.data(), 1);
        }
        p->x.clear();
        if (covariates && nb > 0) {
            p->x.assign(static_cast<size_t>(rows) * nb, 1.0);
            const int nread = nb - (p->cons ? 1 : 0);
            for (int j = 0; j < nread; ++j) readcol(varlist_vr[j + ylead], from, rows, p->x.data() + j, nb);
        }
        p->xb.assign(rows, 0.0);
        if (xbvar > 0) readcol(xbvar, from, rows, p->xb.data(), 1);
        p->panel.clear();
        int tmax = 0;
        for (int i = 0; i < rows;) {
            int k = i + 1;
            while (k < rows && same_panel(p->ivar, from + i, from + k)) ++k;
            p->panel.push_back(i);
            if (k - i > tmax) tmax = k - i;
            i = k;
        }
        p->panel.push_back(rows);
        // The evaluators' scratch: 8 arrays over a panel's rows, then A, D, GD, DD.
        const size_t kk = static_cast<size_t>(nb) + 2;
        p->sc.assign(8 * static_cast<size_t>(tmax) + 4 * kk + kk * kk + 8, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return 0;
}
