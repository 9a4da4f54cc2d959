// engine/numerics/lngamma.cpp: log-gamma, the gamma function, log-factorials, binomial
// coefficients and polynomial evaluation.
// Method: the rational approximations and Stirling series of the Cephes library's lgam
// (S. L. Moshier), with reflection below -34 and a short recurrence below 13; no call of
// the C library's gamma functions. Singularities and overflow give the missing value.
#include <cmath>

#include "engine/numerics/numerics.h"
#include "engine/numerics/numerics_internal.h"

using nxnum::mis;
using nxnum::missing;

double polevl(double x, const double* c, int n)
{
    double r = c[0];
    for (int i = 1; i <= n; i++) r = r * x + c[i];
    return r;
}

double p1evl(double x, const double* c, int n)
{
    double r = x + c[0];
    for (int i = 1; i < n; i++) r = r * x + c[i];
    return r;
}

namespace {
const double lg_A[] = {8.11614167470508450300E-4, -5.95061904284301438324E-4,
                       7.93650340457716943945E-4, -2.77777777730099687205E-3,
                       8.33333333333331927722E-2};
const double lg_B[] = {-1.37825152569120859100E3, -3.88016315134637840924E4,
                       -3.31612992738871184744E5, -1.16237097492762307383E6,
                       -1.72173700820839662146E6, -8.53555664245765465627E5};
const double lg_C[] = {-3.51815701436523470549E2, -1.70642106651881159223E4,
                       -2.20528590553854454839E5, -1.13933444367982507207E6,
                       -2.53252307177582951285E6, -2.01889141433532773231E6};
constexpr double lg_maxarg = 2.556348e305;
constexpr double ls2pi = 0.9189385332046728;  // log(sqrt(2 pi))
constexpr double logpi = 1.1447298858494002;
constexpr double pi = 3.14159265358979323846;
}  // namespace

double lgam(double x)
{
    if (missing(x) || std::isnan(x)) return mis;
    if (x < -34.0) {
        // reflection
        double q = -x;
        double w = lgam(q);
        if (missing(w)) return mis;
        double p = std::floor(q);
        if (p == q) return mis;  // a pole
        double z = q - p;
        if (z > 0.5) z = p + 1.0 - q;
        z = q * std::sin(pi * z);
        if (z == 0.0) return mis;
        return logpi - std::log(z) - w;
    }
    if (x < 13.0) {
        // recurrence into [2, 3)
        double z = 1.0, p = 0.0, u = x;
        while (u >= 3.0) {
            p -= 1.0;
            u = x + p;
            z *= u;
        }
        while (u < 2.0) {
            if (u == 0.0) return mis;
            z /= u;
            p += 1.0;
            u = x + p;
        }
        z = std::fabs(z);
        if (u == 2.0) return std::log(z);
        x = x + p - 2.0;
        return std::log(z) + x * polevl(x, lg_B, 5) / p1evl(x, lg_C, 6);
    }
    if (x > lg_maxarg) return mis;
    double q = (x - 0.5) * std::log(x) - x + ls2pi;
    if (x > 1.0e8) return q;
    double p = 1.0 / (x * x);
    if (x >= 1000.0)
        q += ((7.9365079365079365079365e-4 * p - 2.7777777777777777777778e-3) * p +
              0.0833333333333333333333) / x;
    else
        q += polevl(p, lg_A, 4) / x;
    return q;
}

double nxlgma(double x)
{
    if (missing(x) || x < -2147483648.0) return mis;
    if (x == 1 || x == 2) return 0;
    return lgam(x);
}

double mygamma(double x)
{
    if (missing(x)) return mis;
    double l = nxlgma(x);
    if (missing(l)) return mis;
    double g = nxnum::gexp(l);
    if (missing(g)) return mis;
    if (x >= 0) return g;
    // between two negative integers the sign alternates
    double f = -std::floor(x);
    long n = f >= 2147483647.0 ? 2147483647L : static_cast<long>(std::floor(f + 0.5));
    return (n % 2) ? -g : g;
}

double nxlfctrl(double n)
{
    if (!(n >= 0) || n > 1e304) return mis;
    if (n != std::trunc(n)) return mis;
    return lgam(n + 1);
}

double lnfact(double n)
{
    if (missing(n)) return mis;
    double r = nxnum::round1(n);
    if (std::fabs(r - n) / (r > 1 ? r : 1) >= 1e-5) return mis;
    if (r < 0) return mis;
    if (r == 0) return 0;
    if (r > 166) return nxlgma(r + 1);
    double prod = 1;
    for (double t = 2; t <= r; t += 1) prod *= t;
    return std::log(prod);
}

double comb(double n, double k)
{
    if (missing(n) || missing(k)) return mis;
    double N = nxnum::round1(n), K = nxnum::round1(k);
    if (std::fabs(N - n) / (N > 1 ? N : 1) >= 1e-5) return mis;
    if (std::fabs(K - k) / (K > 1 ? K : 1) >= 1e-5) return mis;
    if (N < 0 || K < 0 || K > N) return mis;
    double m = N - K < K ? N - K : K;
    if (N == 0 || m == 0) return 1;
    // C(N, m) >= 2^m while m <= N/2, so m >= 1000 cannot fit below 1e300;
    // refusing it here also bounds the product loop when the size estimate
    // below overflows to inf - inf
    if (m >= 1000) return mis;
    if (N > 1000) {
        // size of the result, to refuse one that overflows
        double L = (N + 1) * std::log(N + 1) - (N + 1 - m) * std::log(N + 1 - m) -
                   m * std::log(m) - 1;
        if (L > std::log(1e300)) return mis;
    }
    double r = N - m + 1;
    double u = N - m + 2;
    for (double t = 2; t <= m; t += 1) {
        r *= u;
        r /= t;
        u += 1;
    }
    if (!std::isfinite(r)) return mis;
    return nxnum::round1(r);
}
