// engine/numerics/dist2_inverse.cpp: inverses of the distribution functions of dist2.cpp.
// Six routines search (gamma, gamma tail, F, F tail, beta, beta tail); every other inverse
// reduces to them or to a closed form. A target above 0.5 goes to the twin routine with
// its complement, so every search looks for a probability of at most 0.5, where the
// kernel's output keeps its relative accuracy.
//
// The search brackets the root (doubling from 500, or [0,1] for the beta family), lets
// a few Newton steps on ln f shrink the bracket (from a starting point where a cheap
// approximation exists), then bisects on the value until it is within 1e-6 of the target
// (relative), then on the argument until the bracket is 1e-15 of the root. The Newton
// steps only move the ends of the bracket, so the bisection's tolerances decide the
// result; they save the forty-odd halvings that would otherwise reach them. It is bounded: bisection in doubles
// ends when the midpoint repeats, phase 2 has an iteration limit, and each step polls
// for Break. Any failure is the missing value; a Break leaves stopflag set.
#include <cmath>

#include "engine/numerics/numerics.h"
#include "engine/numerics/numerics_internal.h"
#include "engine/numerics/ratio_kernels.h"

using nxnum::mis;
using nxnum::missing;
using nxnum::nonfinite;

namespace {
constexpr double two53 = 9007199254740992.0;

enum class bracket { doubling_capped, doubling, unit };
enum class keep_doubling { while_le, while_gt, while_ge };

struct search_spec {
    bool rising;          // f rises with its argument
    bracket start;        // how the bracket is found
    keep_doubling cond;   // when the doubling goes on (compared with the target)
    bool short_limit;     // phase 2 always stops after 60 steps
};

// Newton steps on ln f against ln x, kept inside the bracket, that shrink [lo,hi] around
// the root before the bisection phases start. Each evaluation moves an end of the bracket
// exactly as a bisection step would, so the bisection that follows sees a valid bracket
// and applies its own tolerances; near the root a probe on the far side closes the
// bracket from both ends. False on a Break or a missing value.
template <class F, class D>
bool narrow_bracket(const search_spec& s, F f, D xdens, double target, double tol, double vhi,
                    double guess, double* lo, double* hi)
{
    const double lt = std::log(target);
    double x, v;
    if (guess > *lo && guess < *hi) {
        x = guess;
        v = f(x);
        if (missing(v)) return false;
        if (poll_break()) return false;
    } else if (!missing(vhi)) {
        x = *hi;
        v = vhi;
    } else {
        x = (*lo + *hi) / 2;
        v = f(x);
        if (missing(v)) return false;
        if (poll_break()) return false;
    }
    auto update = [&](double at, double val) {
        double dd = val - target;
        if (s.rising ? dd >= 0 : dd < 0)
            *hi = at;
        else
            *lo = at;
        return dd;
    };
    if (x > *lo && x < *hi) update(x, v);
    for (int it = 0; it < 16; it++) {
        if (*hi - *lo <= 4e-15 * *hi) return true;
        double xn;
        double e = xdens(x);
        if (v > 0 && x > 0 && e != 0 && std::isfinite(e) && !missing(e)) {
            double step = (std::log(v) - lt) * v / e;  // in ln x
            if (step > 30) step = 30;
            if (step < -30) step = -30;
            xn = x * std::exp(-step);
        } else {
            xn = (*lo + *hi) / 2;
        }
        if (std::fabs(xn - x) <= 2e-15 * x && std::fabs(v - target) <= tol) {
            // converged from one side: probe just beyond the root on the other side
            // the side of x on which the bracket stays open, by the same rule as update()
            bool above = s.rising ? v < target : v >= target;
            double probe = x + (above ? 2e-15 : -2e-15) * x;
            if (!(probe > *lo && probe < *hi)) return true;
            double pv = f(probe);
            if (missing(pv)) return false;
            if (poll_break()) return false;
            update(probe, pv);
            return true;
        }
        if (!(xn > *lo && xn < *hi)) xn = (*lo + *hi) / 2;
        x = xn;
        v = f(x);
        if (missing(v)) return false;
        if (poll_break()) return false;
        update(x, v);
    }
    return true;
}

// x*f'(x), the elasticity numerator: the derivative of f with respect to ln x. Used only
// to narrow the bracket faster; the result always comes from the bisection phases.
template <class F, class D>
double search(const search_spec& s, F f, D xdens, double target, double guess = 0)
{
    double lo, hi;
    double vhi = mis;  // f(hi) when known
    if (s.start == bracket::unit) {
        lo = 0;
        hi = 1;
    } else {
        lo = 0;
        hi = 500;
        double v = f(hi);
        if (missing(v)) return mis;
        auto more = [&](double val) {
            switch (s.cond) {
            case keep_doubling::while_le: return val <= target;
            case keep_doubling::while_gt: return val > target;
            case keep_doubling::while_ge: return val >= target;
            }
            return false;
        };
        while (more(v)) {
            if (s.start == bracket::doubling_capped) {
                // At the cap the root cannot be reached: stop rather than retry forever.
                if (hi >= 1e17) return mis;
                if (2 * hi > 1e17) {
                    hi = 1e17;
                    lo = 5e16;
                } else {
                    lo = hi;
                    hi = 2 * hi;
                }
            } else {
                lo = hi;
                hi = 2 * hi;
            }
            v = f(hi);
            if (poll_break() || missing(v)) return mis;
        }
        vhi = v;
    }

    // The end of the bracket whose value lies nearer the target (hi on a tie).
    auto better_end = [&]() {
        double flo = f(lo), fhi = f(hi);
        double dlo = missing(flo) ? HUGE_VAL : std::fabs(flo - target);
        double dhi = missing(fhi) ? HUGE_VAL : std::fabs(fhi - target);
        if (dlo == HUGE_VAL && dhi == HUGE_VAL) return mis;
        return dlo < dhi ? lo : hi;
    };
    auto step = [&](double mid, double v) {
        double d = v - target;
        if (s.rising ? d >= 0 : d < 0)
            hi = mid;
        else
            lo = mid;
        return d;
    };

    double tol = target * 1e-6;
    if (tol < nxnum::smallest_dn) tol = nxnum::smallest_dn;

    if (!narrow_bracket(s, f, xdens, target, tol, vhi, guess, &lo, &hi)) return mis;

    double xp = 0, d = 1;

    // Phase 1: bisection on the value.
    while (std::fabs(d) > tol) {
        double mid = (lo + hi) / 2;
        if (mid == xp) return better_end();
        double v = f(mid);
        if (missing(v)) return mis;
        d = step(mid, v);
        if (poll_break()) return mis;
        xp = mid;
    }

    // Phase 2: bisection on the argument.
    const int limit = (s.short_limit || std::fabs(xp) > 1e-6) ? 60 : 200;
    int i = 0;
    for (;;) {
        double mid = (lo + hi) / 2;
        if (!(i < limit && (std::fabs(d) > tol || std::fabs(mid - xp) > 1e-15 * std::fabs(xp))))
            break;
        if (mid == xp) return better_end();
        double v = f(mid);
        if (missing(v)) return mis;
        d = step(mid, v);
        if (poll_break()) return mis;
        i++;
        xp = mid;
    }
    return i >= limit ? mis : xp;
}

const search_spec gammap_search{true, bracket::doubling_capped, keep_doubling::while_le, false};
const search_spec gammaq_search{false, bracket::doubling_capped, keep_doubling::while_gt, true};
const search_spec fcumm_search{true, bracket::doubling, keep_doubling::while_le, false};
const search_spec ftail_search{false, bracket::doubling, keep_doubling::while_ge, false};
const search_spec ibeta_search{true, bracket::unit, keep_doubling::while_le, false};
const search_spec ibetaq_search{false, bracket::unit, keep_doubling::while_le, false};

// e^(ln(v)/n), missing when the logarithm or the power is missing.
double root_n(double v, double n)
{
    double l = nxnum::glog(v);
    if (missing(l)) return mis;
    return nxnum::gexp(l / n);
}
// x times the gamma density at x; lg = ln gamma(a).
double gamma_xdens(double a, double lg, double x)
{
    return std::exp(a * std::log(x) - x - lg);
}

// x times the beta density at x; lb = ln B(a,b).
double beta_xdens(double a, double b, double lb, double x)
{
    return std::exp(a * std::log(x) + (b - 1) * std::log1p(-x) - lb);
}

// f times the density of F(df1,df2) at f; lb = ln B(df1/2, df2/2).
double f_xdens(double df1, double df2, double lb, double f)
{
    double u = f * df1;
    double xb = u / (u + df2), yb = df2 / (u + df2);
    return std::exp(df1 / 2 * std::log(xb) + df2 / 2 * std::log(yb) - lb);
}

// Upper-tail standard normal quantile for 0 < q <= 0.5, to about 5e-4 (a rational
// approximation of Abramowitz and Stegun, 26.2.23); only a starting point.
double z_upper(double q)
{
    double t = std::sqrt(-2 * std::log(q));
    return t - (2.515517 + t * (0.802853 + t * 0.010328)) /
                   (1 + t * (1.432788 + t * (0.189269 + t * 0.001308)));
}

// Starting point for the gamma(a) quantile whose lower (upper) tail is p:
// Wilson and Hilferty's cube-root normal approximation.
double gamma_guess(double a, double p, bool upper)
{
    double z = z_upper(p);
    if (!upper) z = -z;
    double c = 1 - 1 / (9 * a) + z / (3 * std::sqrt(a));
    return c > 0 ? a * c * c * c : 0;
}

// Starting point for the square of the t quantile (F(1,df)) whose two-sided tail is p2:
// exact for 1 and 2 degrees of freedom, else the first terms of the Cornish-Fisher
// expansion about the normal quantile.
double tsq_guess(double df, double p2)
{
    if (df == 1) {  // Cauchy: closed form
        double t = 1 / std::tan(3.14159265358979323846 * p2 / 2);
        return t * t;
    }
    if (df == 2) {  // P(|T| > t) = 1 - t/sqrt(2 + t^2)
        double c = 1 - p2;
        return 2 * c * c / (1 - c * c);
    }
    if (df < 3) return 0;
    double z = z_upper(p2 / 2);
    double z3 = z * z * z;
    double t = z + (z3 + z) / (4 * df) + (5 * z3 * z * z + 16 * z3 + 3 * z) / (96 * df * df);
    return t * t;
}

double ln_gamma(double a) { return gamln(&a); }
double ln_beta(double a, double b) { return betaln(&a, &b); }
}  // namespace

double invgammap2(double a, double p)
{
    if (nxnum::anynan(a, p) || missing(a) || missing(p) || a > 1e17 || a < 1e-10 || p < 0 || p >= 1) return mis;
    if (p == 0) return 0;
    if (p > 0.5) return invgammaptail2(a, 1 - p);
    double lg = ln_gamma(a);
    return search(gammap_search, [a](double x) { return gammap2(a, x); },
                  [a, lg](double x) { return gamma_xdens(a, lg, x); }, p, gamma_guess(a, p, false));
}

double invgammaptail2(double a, double q)
{
    if (nxnum::anynan(a, q) || missing(a) || missing(q) || a < 1e-10 || a > 1e17 || q <= 0 || q > 1) return mis;
    if (q == 1) return 0;
    if (q > 0.5) return invgammap2(a, 1 - q);
    double lg = ln_gamma(a);
    return search(gammaq_search, [a](double x) { return gammaptail2(a, x); },
                  [a, lg](double x) { return -gamma_xdens(a, lg, x); }, q, gamma_guess(a, q, true));
}

double invchi2cumm2(double df, double p)
{
    if (missing(df) || missing(p) || df < 2e-10 || df > 2e17) return mis;
    double r = invgammap2(df / 2, p);
    return missing(r) ? mis : 2 * r;
}

double invchi2tail2(double df, double q)
{
    if (missing(df) || missing(q) || df < 2e-10 || df > 2e17) return mis;
    double r = invgammaptail2(df / 2, q);
    return missing(r) ? mis : 2 * r;
}

double invpoisson(double k, double p)
{
    if (missing(k) || missing(p) || p <= 0 || p >= 1) return mis;
    double kf = std::floor(k);
    if (kf < 0 || kf >= two53) return mis;
    return invgammaptail2(kf + 1, p);
}

double invpoissontail(double k, double q)
{
    if (missing(k) || missing(q) || q <= 0 || q >= 1) return mis;
    double kf = std::floor(k);
    if (kf < 0 || kf >= two53) return mis;
    return invgammap2(kf, q);
}

double invttest2(double p, double df)
{
    if (nonfinite(p) || nonfinite(df) || df <= 0 || missing(df) || missing(p) || df > 2e17 ||
        df < 2e-10)
        return mis;
    double r = invftail2(1, df, 1 - p);
    return missing(r) ? mis : nxnum::gsqrt(r);
}

double invttail2(double p, double df)
{
    if (nonfinite(p) || nonfinite(df) || df <= 0 || missing(df) || missing(p) || p <= 0 ||
        p >= 1 || df > 2e17 || df < 2e-10)
        return mis;
    double q = p <= 0.5 ? p : 1 - p;
    double r = invftail2(1, df, 2 * q);
    double t;
    if (!missing(r)) {
        if (r < 0) return mis;
        t = std::sqrt(r);
    } else {
        // The square of the quantile lies beyond the doubles, which the search cannot
        // reach: there the far tail's leading term, inverted, is the quantile.
        if (stopflag) return mis;
        double c = 2 * q * std::exp(nxnum::t_far_log_scale(df));   // (df/t^2)^(df/2)
        if (!(2 * std::log(c) / df < -650)) return mis;
        t = std::sqrt(df) / std::pow(c, 1 / df);
        if (!(t < mis)) return mis;
    }
    return p > 0.5 ? -t : t;
}

namespace {
bool invf_args_bad(double df1, double df2, double p)
{
    return nonfinite(df1) || nonfinite(df2) || nonfinite(p) || df1 > 2e17 || df1 < 2e-10 ||
           df2 > 2e17 || df2 < 2e-10;
}
bool invbeta_args_bad(double a, double b, double p)
{
    return nxnum::anynan(a, b, p) || missing(a) || missing(b) || missing(p) || a <= 0 || b <= 0 || p < 0 || p > 1 ||
           a > 1e17 || a < 1e-10 || b > 1e17 || b < 1e-10;
}
}  // namespace

double invfcumm2(double df1, double df2, double p)
{
    if (invf_args_bad(df1, df2, p) || p < 0 || p >= 1) return mis;
    if (p == 0) return 0;
    if (p > 0.5) return invftail2(df1, df2, 1 - p);
    double lb = ln_beta(df1 / 2, df2 / 2);
    return search(fcumm_search, [=](double f) { return fcumm2(f, df1, df2); },
                  [=](double f) { return f_xdens(df1, df2, lb, f); }, p,
                  df1 == 1 ? tsq_guess(df2, 1 - p) : 0);
}

double invftail2(double df1, double df2, double p)
{
    if (invf_args_bad(df1, df2, p) || df1 <= 0 || df2 <= 0 || p <= 0 || p > 1) return mis;
    if (p == 1) return 0;
    if (p > 0.5) return invfcumm2(df1, df2, 1 - p);
    double lb = ln_beta(df1 / 2, df2 / 2);
    return search(ftail_search, [=](double f) { return ftail2(f, df1, df2); },
                  [=](double f) { return -f_xdens(df1, df2, lb, f); }, p,
                  df1 == 1 ? tsq_guess(df2, p) : 0);
}

double invibeta2(double a, double b, double p)
{
    if (invbeta_args_bad(a, b, p)) return mis;
    if (p == 0) return 0;
    if (p == 1) return 1;
    if (p > 0.5) return invibetatail2(a, b, 1 - p);
    double lb = ln_beta(a, b);
    return search(ibeta_search, [=](double x) { return ibeta2(a, b, x); },
                  [=](double x) { return beta_xdens(a, b, lb, x); }, p);
}

double invibetatail2(double a, double b, double q)
{
    if (invbeta_args_bad(a, b, q)) return mis;
    if (q == 0) return 1;
    if (q == 1) return 0;
    if (q > 0.5) return invibeta2(a, b, 1 - q);
    double lb = ln_beta(a, b);
    return search(ibetaq_search, [=](double x) { return ibetatail2(a, b, x); },
                  [=](double x) { return -beta_xdens(a, b, lb, x); }, q);
}

double invbiprobtail2(double n, double k, double q)
{
    double nf = std::floor(n), kf = std::floor(k);
    if (q <= 0 || q >= 1 || nf <= 0 || missing(nf) || kf <= 0 || kf > nf || nf > 1e17)
        return mis;
    if (kf == nf) return root_n(q, nf);
    return invibeta2(kf, nf - kf + 1, q);
}

double invbiprobcumm2(double n, double k, double P)
{
    double nf = std::floor(n), kf = std::floor(k);
    if (P <= 0 || P >= 1 || nf <= 0 || missing(nf) || kf < 0 || kf >= nf || nf > 1e17)
        return mis;
    if (kf == 0) {
        double r = root_n(P, nf);
        return missing(r) ? mis : 1 - r;
    }
    return invibetatail2(kf + 1, nf - kf, P);
}

double invbiprob2(double n, double k, double P)
{
    double nf = std::floor(n), kf = std::floor(k);
    if (P <= 0 || P >= 1 || nf <= 0 || missing(nf) || kf < 0 || kf > nf || nf > 1e17)
        return mis;
    if (P <= 0.5) {
        if (kf == 0) return 0;
        if (kf == nf) return root_n(P, nf);
        return invibeta2(kf, nf - kf + 1, P);
    }
    if (kf == 0) {
        double r = root_n(1 - P, nf);
        return missing(r) ? mis : 1 - r;
    }
    if (kf == nf) return 1;
    return invibeta2(kf + 1, nf - kf, P);
}

double invnbinomial(double n, double k, double P)
{
    if (missing(n) || missing(k) || missing(P) || n < 1e-10 || n > 1e17 || P <= 0 || P >= 1)
        return mis;
    double kf = std::floor(k);
    if (kf < 0 || kf >= two53) return mis;
    if (kf == 0) return root_n(P, n);
    return invibeta2(n, kf + 1, P);
}

double invnbinomialtail(double n, double k, double q)
{
    if (missing(n) || missing(k) || missing(q) || n < 1e-10 || n > 1e17 || q <= 0 || q >= 1)
        return mis;
    double kf = std::floor(k);
    if (kf <= 0 || kf >= two53) return mis;
    return invibetatail2(n, kf, q);
}

double invbinomial_by_version(double n, double k, double P, int version)
{
    return version >= 1000 ? invbiprobcumm2(n, k, P) : invbiprob2(n, k, P);
}
