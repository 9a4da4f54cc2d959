// engine/numerics/noncentral.cpp: noncentral chi-squared, beta and F distributions and
// their inverses.
// Method: each value is a Poisson mixture (weights e^-h h^j / j!, h = lambda/2) of central
// distributions. The chi-squared sum is regrouped as sum H_i F_i (Poisson terms of x/2
// times the Poisson distribution function of h) and stops when a term falls below 1e-10
// of the sum, so it keeps about 10 digits also far in the lower tail, where a bound of 1e-10
// alone would stop before the sum has a digit right. The beta sums start at the Poisson mode and run
// outward until the unused weight is below 1e-10. The inverses bisect (bisect_internal.h).
#include <algorithm>
#include <cmath>

#include "engine/numerics/bisect_internal.h"
#include "engine/numerics/numerics.h"
#include "engine/numerics/numerics_internal.h"

using nxnum::gexp;
using nxnum::glog;
using nxnum::mis;
using nxnum::missing;

namespace {
// The upper 1e-10 quantile of the standard normal: bounds the Poisson terms worth summing.
constexpr double zq = 6.361340902404056;

double term_bound(double h) { return 10 * std::trunc(h + zq * std::sqrt(h)) + 10; }

// Phase-1 and phase-2 tolerance of the current searches.
double value_tol(double p) { return std::max(smallest_dn, 1e-6 * p); }
}  // namespace

double nchi(double df, double lambda, double x)
{
    if (missing(df) || missing(x) || lambda < 0) return mis;
    double n = nxnum::round1(df);
    if (!(n >= 1) || std::fabs((n - df) / n) >= 1e-5 || n > 2147483647 || n > 200 || !(lambda <= 1000))
        return mis;
    if (x <= 0) return 0;
    if (lambda == 0) return chi2cumm2(x, n);
    double m = x / 2;
    double e = gexp(-m);
    if (e == 0) return 1;
    // H_0 = e^-m m^(n/2) / gamma(n/2 + 1)
    int ni = static_cast<int>(n);
    double t = 0;
    int g = ni / 2;
    if (ni % 2) {
        t = 0.5;
        g = (ni + 1) / 2;
        e /= std::sqrt(m * nxnum::pi);
    }
    double H = e;
    for (int j = 1; j <= g; j++) H *= m / (j - t);
    double h = lambda / 2;
    double w = std::exp(-h), F = w;
    double S = H * F;
    double K = std::trunc(std::max(x, lambda));
    for (int i = 1;; i++) {
        if (i >= 10000) return mis;
        w *= h / i;
        F += w;
        H *= m / (n / 2 + i);
        double term = H * F;
        S += term;
        if (i > K && term <= 1e-10 * S) break;
    }
    return S;
}

double invnchi(double df, double lambda, double p)
{
    if (nxnum::anynan(p) || missing(p) || p < 0 || p >= 1) return mis;
    double v = nchi(df, lambda, 720);
    if (missing(v)) return mis;
    if (p == 0) return 0;
    double lo = 0, hi = 720;
    if (v < p) {
        lo = 720;
        hi = 1440;
    }
    // Above x of about 1418 the function is exactly 1 and may jump across the target:
    // bounded like the other bisections, missing when the tolerance is never met.
    for (int i = 0; i < 100; i++) {
        double mid = (lo + hi) / 2;
        double f = nchi(df, lambda, mid);
        if (missing(f)) return mis;
        double d = f - p;
        if (d < 0)
            lo = mid;
        else
            hi = mid;
        if (poll_break()) return mis;
        if (std::fabs(d) <= 1e-5) return mid;
    }
    return mis;
}

double npnchi(double df, double x, double p)
{
    if (nxnum::anynan(p, x) || missing(p) || missing(x) || p <= 0 || p >= 1 || x <= 0) return mis;
    double p1000 = nchi(df, 1000, x);
    if (missing(p1000)) return mis;
    double n = nxnum::round1(df);
    double q = chi2tail(x, n);
    if (missing(q)) return mis;
    if (std::fabs(1 - q - p) <= 1e-6) return 0;
    if (p < p1000 || p > 1 - q) return mis;
    double lo = 0, hi = 1000;
    for (int i = 0; i < 100; i++) {
        double mid = (lo + hi) / 2;
        double f = nchi(n, mid, x);
        if (missing(f)) return mis;
        double d = f - p;
        if (d < 0)
            hi = mid;
        else
            lo = mid;
        if (poll_break()) return mis;
        if (std::fabs(d) <= 1e-6) return mid;
    }
    return mis;
}

double invnchi2(double df, double lambda, double p)
{
    if (nxnum::anynan(p) || missing(p) || p < 0 || p >= 1) return mis;
    double v = nchi(df, lambda, 720);
    if (missing(v)) return mis;
    if (p == 0) return 0;
    if (lambda == 0) return invchi2cumm2(df, p);
    nxnum::new_search s{true, 0, 720, nxnum::grow::never, 720, value_tol(p), false, 200};
    if (v < p) {
        s.lo = 720;
        s.hi = 1440;
    }
    return nxnum::bisect_new(s, [=](double x) { return nchi(df, lambda, x); }, p);
}

double npnchi2(double df, double x, double p)
{
    if (nxnum::anynan(p, x) || missing(p) || missing(x) || p <= 0 || p >= 1 || x <= 0) return mis;
    double p1000 = nchi(df, 1000, x);
    if (missing(p1000)) return mis;
    double n = nxnum::round1(df);
    double u = chi2cumm2(x, n);
    if (missing(u)) return mis;
    if (p < p1000 || p > u) return mis;
    double tol = p > 0.5 ? std::max(smallest_dn, 1e-6 * (1 - p)) : value_tol(p);
    if (std::fabs(u - p) <= tol) return 0;
    nxnum::new_search s{false, 0, 1000, nxnum::grow::never, 0, tol, true, 100};
    return nxnum::bisect_new(s, [=](double lam) { return nchi(n, lam, x); }, p);
}

double nbetaden(double a, double b, double lambda, double x)
{
    if (missing(a) || missing(b) || missing(lambda) || missing(x) || a <= 0 || b <= 0 ||
        lambda < 0 || lambda > 1000)
        return mis;
    if (x <= 0 || x >= 1) return 0;
    if (lambda == 0) return betaden(a, b, x);
    double h = lambda / 2;
    double U = term_bound(h);
    double D = betaden(a, b, x);
    if (missing(D)) return mis;
    double w = std::exp(-h);
    double S = w * D, W = w;
    for (double j = 1; j <= U && W < 1 - 1e-10; j++) {
        if (poll_break()) return mis;
        w *= h / j;
        D *= (a + b + j - 1) * x / (a + j - 1);
        S += w * D;
        W += w;
    }
    return S >= mis || !std::isfinite(S) ? mis : S;
}

double nfden(double df1, double df2, double lambda, double f)
{
    if (missing(df1) || missing(df2) || missing(lambda) || missing(f) || df1 <= 0 || df2 <= 0 ||
        lambda < 0)
        return mis;
    if (f < 0) return 0;
    double y = df1 * f / df2;
    double g = nbetaden(df1 / 2, df2 / 2, lambda, y / (y + 1));
    if (missing(g)) return mis;
    double r = (df1 / df2) * g / ((y + 1) * (y + 1));
    return r >= mis || !std::isfinite(r) ? mis : r;
}

double nibeta(double a, double b, double lambda, double x)
{
    if (missing(a) || missing(b) || missing(lambda) || missing(x) || a <= 0 || b <= 0 ||
        lambda < 0 || lambda > 1000)
        return mis;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    if (lambda == 0) return ibeta2(a, b, x);
    double h = lambda / 2;
    double k = std::trunc(h);
    double L = std::max(0.0, std::trunc(h - zq * std::sqrt(h)));
    double U = term_bound(h);
    double Bk = ibeta2(a + k, b, x);
    double l1 = nxlgma(k + 1), l2 = nxlgma(a + b + k), l3 = nxlgma(a + k + 1), l4 = nxlgma(b);
    if (missing(Bk) || missing(l1) || missing(l2) || missing(l3) || missing(l4)) return mis;
    double wk = gexp(k * std::log(h) - h - l1);
    double Tk = gexp(l2 - l3 - l4 + (a + k) * std::log(x) + b * std::log1p(-x));
    if (missing(wk) || missing(Tk)) return mis;
    double S = wk * Bk, W = wk;

    double B = Bk, T = Tk, w = wk;
    for (double j = k - 1; j >= L; j--) {
        T *= (a + j + 1) / ((a + b + j) * x);
        B += T;
        w *= (j + 1) / h;
        W += w;
        S += w * B;
    }
    B = Bk;
    T = Tk;
    w = wk;
    for (double j = k + 1; j <= U && W < 1 - 1e-10 && T <= B; j++) {
        if (poll_break()) return mis;
        B -= T;
        T *= (a + b + j - 1) * x / (a + j);
        w *= h / j;
        W += w;
        S += w * B;
    }
    if (!std::isfinite(S)) return mis;
    return std::min(S, 1.0);
}

double nftail(double df1, double df2, double lambda, double f)
{
    if (missing(df1) || missing(df2) || missing(lambda) || missing(f) || df1 <= 0 || df2 <= 0 ||
        lambda < 0 || lambda > 1000)
        return mis;
    if (f <= 0) return 1;
    if (lambda == 0) return ftail2(f, df1, df2);
    double v = nibeta(df1 / 2, df2 / 2, lambda, df1 * f / (df2 + df1 * f));
    if (missing(v) || v < 0 || v > 1) return mis;
    return 1 - v;
}

double invnftail(double df1, double df2, double lambda, double p)
{
    if (missing(df1) || missing(df2) || missing(lambda) || missing(p) || !(p > 0 && p < 1) ||
        df1 <= 0)
        return mis;
    nxnum::old_search s{false, 0, 2 * (df1 + lambda) / df1, nxnum::grow::while_ge, 1e-6, 100, false,
                        1e-15, false};
    return nxnum::bisect_old(s, [=](double x) { return nftail(df1, df2, lambda, x); }, p);
}

double invnibeta(double a, double b, double lambda, double p)
{
    if (missing(a) || missing(b) || missing(lambda) || missing(p) || !(p > 0 && p < 1)) return mis;
    const nxnum::old_search s{true, 0, 1, nxnum::grow::never, 1e-6, 100, false, 1e-15, false};
    return nxnum::bisect_old(s, [=](double x) { return nibeta(a, b, lambda, x); }, p);
}

double invnftail2(double df1, double df2, double lambda, double p)
{
    if (nxnum::anynan(df1, df2, lambda, p) || missing(df1) || missing(df2) || missing(lambda) || missing(p) ||
        p <= 0 || p > 1 || lambda > 1000 || df1 <= 0)
        return mis;
    if (p == 1) return 0;
    if (lambda == 0) return invftail2(df1, df2, p);
    nxnum::new_search s{false, 0, 2 * (df1 + lambda) / df1, nxnum::grow::while_ge, 0, value_tol(p),
                        true, 200};
    return nxnum::bisect_new(s, [=](double x) { return nftail(df1, df2, lambda, x); }, p);
}

double invnibeta2(double a, double b, double lambda, double p)
{
    if (nxnum::anynan(a, b, lambda, p) || missing(a) || missing(b) || missing(lambda) || missing(p) || p < 0 ||
        p > 1 || lambda > 1000)
        return mis;
    if (p == 0) return 0;
    if (p == 1) return 1;
    if (lambda == 0) return invibeta2(a, b, p);
    nxnum::new_search s{true, 0, 1, nxnum::grow::never, 0, value_tol(p), true, 200};
    return nxnum::bisect_new(s, [=](double x) { return nibeta(a, b, lambda, x); }, p);
}
