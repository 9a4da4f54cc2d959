// stats/survival_panel/rekern_internal.h: one observation's log-likelihood contribution l(eta)
// of the random-intercept families with its derivatives in eta (and, for interval regression,
// in sigma_e), shared by the panel integrands of the mode search and the evaluators of
// _XTLLCalc. For this folder only.
//
// Each kernel is written in the form that keeps its digits at the ends of the range: the logit
// through exp(-|eta|), the complementary log-log through expm1, the probit ratio through the
// Mills ratio, an interval probability as the difference taken in the tail where both terms
// are small.
#pragma once
#include <cmath>

#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "stats/survival_panel/survival_panel_internal.h"

// l, dl/deta, d2l/deta2; interval regression also dl/dse, d2l/deta dse, d2l/dse2.
struct rk_out {
    double l, d1, d2, e, de, ee;
};

inline double rk_phi(double z) { return std::exp(-z * z / 2) / std::sqrt(double2p); }

inline void rk_probit(int q, double eta, rk_out& o)
{
    o.l = nxlnnormal(q * eta);
    const double lam = millsratio(q, eta);
    o.d1 = lam;
    o.d2 = -lam * (eta + lam);
}

inline void rk_logit(int q, double eta, rk_out& o)
{
    const double qe = q * eta;
    const double e = std::exp(-std::fabs(qe));
    // F = 1/(1 + exp(-q eta)) and 1 - F, each without a cancellation.
    double F, G;
    if (qe >= 0) {
        F = 1 / (1 + e);
        G = e / (1 + e);
        o.l = -std::log1p(e);
    } else {
        F = e / (1 + e);
        G = 1 / (1 + e);
        o.l = qe - std::log1p(e);
    }
    o.d1 = q * G;
    o.d2 = -F * G;
}

inline void rk_cloglog(int q, double eta, rk_out& o)
{
    const double ez = std::exp(eta);
    if (q == 1) {
        const double v = -std::expm1(-ez);
        o.l = std::log(v);
        const double D = std::exp(eta - ez) / v;
        o.d1 = D;
        // Far right D underflows to 0 while ez overflows: the product is 0.
        o.d2 = D == 0 ? 0 : -D * (ez - 1 + D);
    } else {
        o.l = -ez;
        o.d1 = -ez;
        o.d2 = -ez;
    }
}

inline void rk_poisson(double y, double lgy, double eta, rk_out& o)
{
    const double ez = std::exp(eta);
    o.l = eta * y - ez - lgy;
    o.d1 = y - ez;
    o.d2 = -ez;
}

// One-sided observation with z = (bound - eta)/se and lam = millsratio(q, z): the at-most case
// (q = 1, bound y2) and the at-least case (q = -1, bound y1) share these forms.
inline void rk_onesided(double lam, double z, double se, rk_out& o)
{
    const double s2 = se * se;
    o.d1 = -lam / se;
    o.d2 = -lam * (z + lam) / s2;
    o.e = -lam * z / se;
    o.de = lam * (1 - z * z - lam * z) / s2;
    o.ee = lam * (2 * z - z * z * z - lam * z * z) / s2;
}

// Interval regression at eta; code 1 point, 2 at most y2, 3 at least y1, anything else an
// interval. An interval of probability at most 1e-307 keeps its l but no derivative.
inline void rk_intreg(int code, double y1, double y2, double se, double eta, bool deriv, rk_out& o)
{
    switch (code) {
    case 1: {
        const double z = (y1 - eta) / se, s2 = se * se;
        o.l = -0.5 * (z * z + std::log(double2p * s2));
        if (!deriv) return;
        o.d1 = z / se;
        o.d2 = -1 / s2;
        o.e = (z * z - 1) / se;
        o.de = -2 * z / s2;
        o.ee = (1 - 3 * z * z) / s2;
        return;
    }
    case 2: {
        const double z = (y2 - eta) / se;
        o.l = nxlnnormal(z);
        if (deriv) rk_onesided(millsratio(1, z), z, se, o);
        return;
    }
    case 3: {
        const double z = (y1 - eta) / se;
        o.l = nxlnnormal(-z);
        if (deriv) rk_onesided(millsratio(-1, z), z, se, o);
        return;
    }
    default: {
        const double z1 = (y1 - eta) / se, z2 = (y2 - eta) / se;
        const double f = z1 > 0 ? normalp(-z1) - normalp(-z2) : normalp(z2) - normalp(z1);
        o.l = std::log(f);
        if (!deriv) return;
        if (!(f > 1e-307)) {
            o.d1 = o.d2 = o.e = o.de = o.ee = 0;
            return;
        }
        const double p1 = rk_phi(z1), p2 = rk_phi(z2), s2 = se * se;
        const double M = (p2 - p1) / f, K = z2 * p2 - z1 * p1, S = -K / (se * f);
        o.d1 = -M / se;
        o.d2 = -(M * M + K / f) / s2;
        o.e = S;
        o.de = ((1 - z2 * z2) * p2 - (1 - z1 * z1) * p1) / (s2 * f) + M * S / se;
        o.ee = -((z2 * z2 - 2) * z2 * p2 - (z1 * z1 - 2) * z1 * p1) / (s2 * f) - S * S;
        return;
    }
    }
}
