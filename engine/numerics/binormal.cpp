// engine/numerics/binormal.cpp: the bivariate standard normal distribution and the
// logarithmic derivatives of the Bessel polynomials.
// Method: P(X <= h, Y <= k) through Nicholson's V function, V(h, lambda) summed as its
// power series in lambda (|lambda| <= 1, the larger limit as h) to 1e-15 relative; limits
// beyond +-8 are taken as infinite. The Bessel polynomials by their three-term recurrence,
// carrying the first and second derivatives along.
#include <algorithm>
#include <cmath>

#include "engine/numerics/numerics.h"
#include "engine/numerics/numerics_internal.h"

using nxnum::mis;
using nxnum::missing;
using nxnum::normal_cdf;

double vhlam(double h, double lambda)
{
    double u = h * h / 2;
    double s = nxnum::gexp(-u);
    double h4 = 4 * h * h;
    double m = h4 >= 2147483647 ? 100 : std::min(100.0, std::trunc(h4));
    double l2 = lambda * lambda;
    double lp = lambda;    // lambda^(2j+1)
    double E = 1, uj = 1;  // partial sum of the exponential series and its last term
    double sum = 0;
    for (int j = 0; j < 30000; j++) {
        if (j > 0) {
            uj *= u / j;
            E += uj;
        }
        // With s underflowed to 0 every factor 1 - s E_j is 1.
        double term = lp / (2 * j + 1) * (s == 0 ? 1 : 1 - s * E);
        if (j & 1) term = -term;
        sum += term;
        if (j > 1 && j > m && std::fabs(term) < 1e-15 * std::fabs(sum)) return sum / (2 * nxnum::pi);
        lp *= l2;
    }
    return mis;
}

double vhk(double h, double k)
{
    if (h == 0 || k == 0) return 0;
    bool negate = (h < 0) != (k < 0);
    h = std::fabs(h);
    k = std::fabs(k);
    double v;
    if (k <= h) {
        v = vhlam(h, k / h);
    } else {
        v = vhlam(k, h / k);
        if (!missing(v)) v = (normal_cdf(k) - 0.5) * (normal_cdf(h) - 0.5) - v;
    }
    if (missing(v)) {
        if (h < 1e-6 || k < 1e-6) return 0;
        return mis;
    }
    return negate ? -v : v;
}

double binorm(double h, double k, double rho)
{
    if (missing(h) || missing(k) || missing(rho) || std::fabs(rho) > 1) return mis;
    if (h < -8 || k < -8) return 0;
    double P;
    if (h > 8 || k > 8 || rho == 1) {
        P = normal_cdf(std::min(h, k));
    } else if (rho == -1) {
        P = h + k <= 0 ? 0 : normal_cdf(h) + normal_cdf(k) - 1;
    } else {
        double r = std::sqrt(1 - rho * rho);
        double va = vhk(h, (k - rho * h) / r);
        double vb = vhk(k, (h - rho * k) / r);
        if (missing(va) || missing(vb)) return mis;
        P = (normal_cdf(h) + normal_cdf(k)) / 2 + va + vb - nxnum::gacos(rho) / (2 * nxnum::pi);
    }
    return P < 1e-15 ? 0 : P;
}

namespace {
// Y_n'(x) of the recurrence and its first two derivatives; n' >= 2.
void bessel_poly(double x, int n, double* y, double* dy, double* d2y)
{
    double y0 = 1, y1 = 1, dy0 = 0, dy1 = 0, ddy0 = 0, ddy1 = 0;
    for (int j = 2; j <= n; j++) {
        double c = 2 * j - 3;
        double yj = c * x * y1 + y0;
        double dyj = c * (y1 + x * dy1) + dy0;
        double ddyj = c * (2 * dy1 + x * ddy1) + ddy0;
        y0 = y1; y1 = yj;
        dy0 = dy1; dy1 = dyj;
        ddy0 = ddy1; ddy1 = ddyj;
    }
    *y = y1;
    *dy = dy1;
    *d2y = ddy1;
}

// The arguments' checks; n' is trunc(n). False when the result is missing.
bool bessel_args(double x, double n, int* np)
{
    if (nxnum::anynan(x, n) || missing(x) || missing(n) || x < 0 || n < 0 || n > 65536) return false;
    *np = static_cast<int>(n);
    return true;
}
}  // namespace

double lnbessk(double x, double n)
{
    int np;
    if (!bessel_args(x, n, &np)) return mis;
    if (np < 2) return 0;
    double y, dy, d2y;
    bessel_poly(x, np, &y, &dy, &d2y);
    return nxnum::glog(y);
}

double dibessk(double x, double n)
{
    int np;
    if (!bessel_args(x, n, &np)) return mis;
    if (np < 2) return 0;
    double y, dy, d2y;
    bessel_poly(x, np, &y, &dy, &d2y);
    double r = dy / y;
    return std::isfinite(r) ? r : mis;
}

double tribessk(double x, double n)
{
    int np;
    if (!bessel_args(x, n, &np)) return mis;
    if (np < 2) return 0;
    if (np == 2) return -1 / ((x + 1) * (x + 1));
    double y, dy, d2y;
    bessel_poly(x, np, &y, &dy, &d2y);
    double r = (d2y * y - dy * dy) / (y * y);
    return std::isfinite(r) ? r : mis;
}
