// engine/numerics/gamma1.cpp: the first-generation incomplete gamma family: P(a,x), Q(a,x),
// their first and second derivatives in a and x, chi-squared, the bisection inverses, and
// the gamma density.
// Method: below x = a + 1 (or x = 1) the power series of P, else the continued fraction
// of Q, each carrying the derivatives in a term by term; Wilson and Hilferty's cube-root
// normal approximation where both arguments pass 1e13, or where the kernels fail with
// both past 1000. The kernels stop at 1e-16 relative (1500 terms at most); the digamma and
// trigamma values they use carry about 11 digits, which bounds the derivatives in a. Beyond
// a = 100 their prefactor x^a e^-x / Gamma(a), and the density, come from its Stirling form.
#include <cmath>
#include <initializer_list>

#include "engine/numerics/bisect_internal.h"
#include "engine/numerics/numerics.h"
#include "engine/numerics/numerics_internal.h"
#include "engine/numerics/ratio_kernels.h"

using nxnum::gexp;
using nxnum::glog;
using nxnum::mis;
using nxnum::missing;

namespace {

// The result of a kernel: the element of D its mode selects, missing when at or above misval.
double pick(const double* D, int mode) { return D[mode] >= mis ? mis : D[mode]; }

// True when the exponent t = (a-1) ln x - lg - x (or a ln x - ...) is the small difference
// of large terms: its relative precision against x + a is lost.
bool exponent_lost(double a, double t, double x)
{
    return 2 * std::fabs(t) / (x + a + 2) < 1e-13 && std::fabs(t) > 1e-13;
}

// x^a e^-x / Gamma(a), exp(t) for t = a ln x - lg - x. Beyond a = 100 the log-gamma in t
// cancels against the other terms; there from the Stirling form with a rlog(x/a) taken from
// the difference x - a, which keeps its digits near the mode.
double xa_prefactor(double a, double x, double t)
{
    if (a <= nxnum::density_direct_max) return gexp(t);
    double e = (x - a) / a, az = a * rlog1(&e);
    double r = rcomp_large(&a, &az);
    return r < mis ? r : mis;
}

// The density f and its derivatives d/dx and d/da: D[0..2]. False when f is missing.
bool density_part(double a, double x, double lg, double psi, double lx, bool small_a_form, double* D)
{
    double f;
    if (small_a_form && a < 1e-4) {
        double e1 = gexp(-lg), e2 = gexp((a - 1) * lx), e3 = gexp(-x);
        if (missing(e1) || missing(e2) || missing(e3)) return false;
        f = e1 * e2 * e3;
    } else if (a > nxnum::density_direct_max) {
        f = xa_prefactor(a, x, 0) / x;
    } else {
        f = gexp((a - 1) * lx - lg - x);
    }
    if (missing(f) || !std::isfinite(f)) return false;
    D[0] = f;
    D[1] = ((a - 1) / x - 1) * f;
    D[2] = f * (lx - psi);
    return true;
}

}  // namespace

double gammap_s(int mode, double a, double x, double lg)
{
    double psi = digamma(a), psi1 = trigamma(a), lx = glog(x);
    if (missing(psi) || missing(psi1) || missing(lx)) return mis;
    double D[6] = {mis, mis, mis, mis, mis, mis};
    bool have_f = density_part(a, x, lg, psi, lx, true, D);
    if (mode <= 2) {
        double t = (a - 1) * lx - lg - x;
        if (a >= 1e-4 && exponent_lost(a, t, x)) return mis;
        return have_f ? pick(D, mode) : mis;
    }
    double h;
    if (a < 1e-4) {
        double l1 = nxlgma(a + 1);
        if (missing(l1)) return mis;
        double e1 = gexp(-l1), e2 = gexp(a * lx), e3 = gexp(x);
        if (missing(e1) || missing(e2) || missing(e3)) return mis;
        h = e1 * e2 / e3;
    } else {
        double t = a * lx - lg - x;
        if (exponent_lost(a, t, x)) return mis;
        h = xa_prefactor(a, x, t);
        if (missing(h)) return mis;
        h /= a;
    }
    // The series sum c_n with c_n = c_(n-1) x / (a + n), and its first and second
    // derivatives in a: d c_n = r_n c_n with r_n = -sum 1/(a+j), and
    // d2 c_n = (r'_n + r_n^2) c_n with r'_n = sum 1/(a+j)^2.
    double c = 1, r = 0, rp = 0, S = 1, S1 = 0, S2 = 0;
    for (int n = 1;; ++n) {
        if (n > 1500) return mis;
        double an = a + n;
        c *= x / an;
        r -= 1 / an;
        rp += 1 / (an * an);
        S += c;
        S1 += r * c;
        S2 += (rp + r * r) * c;
        nxnum::poll_rarely();
        if (std::fabs(c) < std::fabs(1e-16 * S)) break;
    }
    double q = lx - (psi + 1 / a);
    D[5] = h * S;
    D[3] = S * h * q + h * S1;
    D[4] = S * (q * (h * q) - h * (psi1 - 1 / (a * a))) + 2 * (h * q) * S1 + h * S2;
    if (!std::isfinite(D[mode])) return mis;
    return pick(D, mode);
}

double gammap_c(int mode, double a, double x, double lg)
{
    double psi = digamma(a), psi1 = trigamma(a), lx = glog(x);
    if (missing(psi) || missing(psi1) || missing(lx)) return mis;
    double D[6] = {mis, mis, mis, mis, mis, mis};
    bool have_f = density_part(a, x, lg, psi, lx, false, D);
    if (mode <= 2) {
        if (exponent_lost(a, (a - 1) * lx - lg - x, x)) return mis;
        return have_f ? pick(D, mode) : mis;
    }
    double t = a * lx - lg - x;
    if (exponent_lost(a, t, x)) return mis;
    double h = xa_prefactor(a, x, t);
    if (missing(h)) return mis;
    double m = (lx - psi) * h;
    if (h == 0 && m == 0) return 0;

    // Forward recurrence of the continued fraction for Q/h, with the first and second
    // derivatives in a of its numerators and denominators.
    double p1 = 1, p2 = x, p3 = x + 1, b = x + 2 - a, p4 = x * b;
    double s0 = p3 / p4, s = s0, ds0 = 0, d2s0 = 0;
    double dp1 = 0, dp2 = 0, dp3 = 0, dp4 = -x;
    double dpp1 = 0, dpp2 = 0, dpp3 = 0, dpp4 = 0;
    double k = a - 1;
    double p5 = p3, p6 = p4, dp5 = dp3, dp6 = dp4, dpp5 = dpp3, dpp6 = dpp4;
    for (int n = 1;; ++n) {
        if (n > 1500) return mis;
        k -= 1;
        b += 2;
        double an = k * n;
        p5 = b * p3 + an * p1;
        p6 = b * p4 + an * p2;
        dp5 = b * dp3 - p3 + an * dp1 + n * p1;
        dp6 = b * dp4 - p4 + an * dp2 + n * p2;
        dpp5 = b * dpp3 + an * dpp1 + 2 * (n * dp1 - dp3);
        dpp6 = b * dpp4 + an * dpp2 + 2 * (n * dp2 - dp4);
        nxnum::poll_rarely();
        if (std::fabs(p6) > 0) {
            s = p5 / p6;
            // The fraction ends exactly for an integer a while its derivatives in a go on:
            // those must settle too before the derivatives are read off.
            double ds = (dp5 - s * dp6) / p6;
            double d2s = (dpp5 - s * dpp6 - 2 * ds * dp6) / p6;
            bool settled = std::fabs(s - s0) < 1e-16 * std::fabs(s);
            if (mode >= 3 && mode <= 4)
                settled = settled && std::fabs(ds - ds0) <= 1e-14 * std::fabs(ds) &&
                          (mode == 3 || std::fabs(d2s - d2s0) <= 1e-14 * std::fabs(d2s));
            if (settled) break;
            s0 = s;
            ds0 = ds;
            d2s0 = d2s;
        }
        p1 = p3; p2 = p4; dp1 = dp3; dp2 = dp4; dpp1 = dpp3; dpp2 = dpp4;
        p3 = p5; p4 = p6; dp3 = dp5; dp4 = dp6; dpp3 = dpp5; dpp4 = dpp6;
        if (p4 > 1e30) {
            for (double* v : {&p1, &p2, &p3, &p4, &dp1, &dp2, &dp3, &dp4, &dpp1, &dpp2, &dpp3, &dpp4})
                *v /= 1e30;
        }
    }
    double ds = (dp5 - s * dp6) / p6;
    double d2s = (dpp5 - s * dpp6 - 2 * ds * dp6) / p6;
    D[5] = h * s;
    D[3] = -h * ds - m * s;
    D[4] = -h * d2s - 2 * ds * m - s * h * ((lx - psi) * (lx - psi) - psi1);
    if (!std::isfinite(D[mode])) return mis;
    return pick(D, mode);
}

namespace {

// P (upper false) or Q (upper true).
double gamma_pq(double a, double x, bool upper)
{
    if (missing(a) || a <= 0 || missing(x)) return mis;
    if (x <= 0) return upper ? 1 : 0;
    if (!(a > 1e13 && x > 1e13)) {
        double lg = nxlgma(a);
        if (missing(lg)) return mis;
        double r;
        if (x < a + 1 || x < 1) {
            double P = gammap_s(5, a, x, lg);
            r = missing(P) ? mis : upper ? 1 - P : P;
        } else {
            double Q = gammap_c(5, a, x, lg);
            r = missing(Q) ? mis : upper ? Q : 1 - Q;
        }
        if (!missing(r)) return r;
    }
    if (a > 1000 && x > 1000) {
        double z = (std::cbrt(x / a) - (1 - 1 / (9 * a))) * 3 * std::sqrt(a);
        return nxnum::normal_cdf(upper ? -z : z);
    }
    return mis;
}

// One of the five derivatives, by its kernel mode.
double gamma_derivative(int mode, double a, double x)
{
    double amin = mode <= 1 ? 1e-10 : 1e-7;
    if (missing(a) || missing(x) || a < amin || a > 1e17) return mis;
    if (x < 0) return 0;
    if (x == 0) return a > 1 ? 0 : mis;
    double r = mis;
    if (!(a > 1e13 && x > 1e13)) {
        double lg = nxlgma(a);
        if (missing(lg)) return mis;
        r = (x < a + 1 || x < 1) ? gammap_s(mode, a, x, lg) : gammap_c(mode, a, x, lg);
    }
    if (missing(r) && (mode == 0 || mode == 3) && a > 1000 && x > 1000) {
        double w = std::cbrt(x / a);
        double z = 3 * std::sqrt(a) * (w - (1 - 1 / (9 * a)));
        double phi = gexp(-z * z / 2);
        if (missing(phi)) return mis;
        phi /= std::sqrt(2 * nxnum::pi);
        if (mode == 0) return std::pow(a / x, 2.0 / 3.0) * phi / std::sqrt(a);
        return phi * (z / (2 * a) - std::sqrt(1 / (9 * a)) * (1 / a + 3 * w));
    }
    return r;
}

}  // namespace

double gammap(double a, double x) { return gamma_pq(a, x, false); }
double gammaptail(double a, double x) { return gamma_pq(a, x, true); }

double gammap_dx(double a, double x) { return gamma_derivative(0, a, x); }
double gammap_dxdx(double a, double x) { return gamma_derivative(1, a, x); }
double gammap_dadx(double a, double x) { return gamma_derivative(2, a, x); }
double gammap_da(double a, double x) { return gamma_derivative(3, a, x); }
double gammap_dada(double a, double x) { return gamma_derivative(4, a, x); }

double chi2cumm(double x, double df)
{
    if (missing(x) || missing(df) || df <= 0) return mis;
    if (x < 0) return 0;
    return gammap(df / 2, x / 2);
}

double chi2tail(double x, double df)
{
    if (missing(x) || missing(df) || df <= 0) return mis;
    if (x < 0) return 1;
    return gammaptail(df / 2, x / 2);
}

namespace {
const nxnum::old_search gamma_p_search{true, 0, 500, nxnum::grow::while_le, 1e-7, 100, false, 1e-14, false};
const nxnum::old_search gamma_q_search{false, 0, 500, nxnum::grow::while_gt, 1e-7, 100, false, 1e-14, false};
}  // namespace

double invgammap(double a, double p)
{
    if (missing(a) || missing(p)) return mis;
    if (p == 0) return 0;
    if (p < 0 || p >= 1) return mis;
    return nxnum::bisect_old(gamma_p_search, [a](double x) { return gammap(a, x); }, p);
}

// For p = 0 the root is infinite; the answer is missing, as the current routine's is.
double invgammaptail(double a, double p)
{
    if (missing(a) || missing(p)) return mis;
    if (p == 1) return 0;
    if (p <= 0 || p > 1) return mis;
    return nxnum::bisect_old(gamma_q_search, [a](double x) { return gammaptail(a, x); }, p);
}

double invchi2cumm(double df, double p)
{
    if (missing(df) || missing(p)) return mis;
    double r = invgammap(df / 2, p);
    return missing(r) ? mis : 2 * r;
}

double invchi2tail(double df, double p)
{
    if (missing(df) || missing(p)) return mis;
    double r = invgammaptail(df / 2, p);
    return missing(r) ? mis : 2 * r;
}

double invchi(double df, double p)
{
    if (missing(df) || missing(p) || df < 2e-10 || df > 2e17) return mis;
    double r = invgammap2(df / 2, 1 - p);
    return missing(r) ? mis : 2 * r;
}

double gammaden(double a, double b, double g, double x)
{
    if (nxnum::anynan(a, b, g, x) || missing(a) || missing(b) || missing(g) || missing(x) || a <= 0 || b <= 0)
        return mis;
    if (g > x) return 0;
    double y = x - g;
    if (y == 0) {
        if (a < 1) return mis;
        return a == 1 ? 1 / b : 0;
    }
    if (a > nxnum::density_direct_max) {
        // z^(a-1) e^-z / (Gamma(a) b) with z = y/b, from the Stirling form of e^-z z^a / Gamma(a)
        // with a rlog(z/a) taken from the difference z - a, which keeps its digits near the mode
        double z = y / b;
        if (z == 0 || !std::isfinite(z)) return 0;
        double e = (z - a) / a, az = a * rlog1(&e);
        double r = rcomp_large(&a, &az) / z / b;
        return r < mis ? r : mis;
    }
    double l = glog(y), lg = nxlgma(a);
    if (missing(l) || missing(lg)) return mis;
    double e, z;
    if (b != 1) {
        double m = glog(b);
        if (missing(m)) return mis;
        e = (a - 1) * (l - m) - m;
        z = y / b;
        if (!std::isfinite(e) || !std::isfinite(z)) return mis;
    } else {
        e = (a - 1) * l;
        z = y;
    }
    return gexp(e - lg - z);
}
