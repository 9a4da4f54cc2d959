// engine/numerics/digamma.cpp: the digamma and trigamma functions.
// Method: reflection below 0.5; near 1 a Taylor series in e = x - 1 with the zeta values,
// elsewhere in [0.5, 1.5] the pole terms plus an even series in e; a recurrence shifts
// (1.5, 10] into that interval; above 10 the asymptotic (Stirling-type) series. The
// coefficients carry 11 to 12 digits, which bounds the accuracy to about 1e-11.
#include <cmath>

#include "engine/numerics/numerics.h"
#include "engine/numerics/numerics_internal.h"

using nxnum::mis;
using nxnum::missing;
using nxnum::pi;

namespace {
constexpr double euler = 0.5772156649015329;
}

// A NaN would pass every test below and recurse without end.
double digamma(double x)
{
    if (nxnum::anynan(x) || missing(x) || x == 0 || (x < 0 && x == nxint(x)) || x < -1e7) return mis;
    if (x < 0.5) {
        double r = digamma(1 - x);
        double t = nxnum::gtan(pi * x);
        if (missing(r) || missing(t) || t == 0) return mis;
        return r - pi / t;
    }
    if (x <= 1.5) {
        double e = x - 1;
        if (std::fabs(e) <= 0.001)
            return e / x - euler + (0.644934066848 - (-0.082323233711 * e + 0.20205690316) * e) * e;
        double t = nxnum::gtan(pi * e);
        if (missing(t) || t == 0) return mis;
        double e2 = e * e;
        double e4 = e2 * e2, e6 = e4 * e2, e8 = e4 * e4;
        double e10 = e8 * e2, e12 = e6 * e6, e14 = e12 * e2, e16 = e8 * e8, e18 = e16 * e2;
        return 1 - euler + 0.5 / e - 0.5 * pi / t - 1 / (1 - e2) - 0.20205690316 * e2 -
               0.036927755143 * e4 - 0.008349277382 * e6 - 0.002008392826 * e8 -
               0.000494188604 * e10 - 0.000122713348 * e12 - 3.0588236e-5 * e14 -
               7.637198e-6 * e16 - 1.908213e-6 * e18;
    }
    if (x < 2.5) return digamma(x - 1) + 1 / (x - 1);
    if (x > 10) {
        double t = 1 / (x * x);
        return std::log(x) - 0.5 / x -
               0.083333333333 * t *
                   (1 - (0.1 - (0.047619047619 - (-0.090909090909 * t + 0.05) * t) * t) * t);
    }
    int n = static_cast<int>(x) - 1;
    double d = x - n;
    double s = digamma(d);
    for (int i = 0; i < n; i++) s += 1 / (d + i);
    return s;
}

double trigamma(double x)
{
    if (nxnum::anynan(x) || missing(x) || (x >= 0 && x < 1e-153) || (x < 0 && x > -1e-153) ||
        (x < 0 && x == nxint(x)) || x < -1e7)
        return mis;
    if (x < 0.5) {
        double sn = nxnum::gsin(pi * x);
        if (missing(sn) || sn == 0) return mis;
        double s = pi / sn;
        double r = trigamma(1 - x);
        if (missing(r)) return mis;
        return s * s - r;
    }
    if (x <= 1.5) {
        double e = x - 1;
        if (std::fabs(e) <= 0.001)
            return 1 / (x * x) + 0.644934066848 -
                   (0.404113806319 - (-0.147711020573 * e + 0.246969701133) * e) * e;
        double u = e * e;
        double v = 1 / (1 - u);
        double sn = nxnum::gsin(pi * e);
        if (missing(sn) || sn == 0) return mis;
        double s = pi / sn;
        double w = 2 * e;
        double u2 = u * u, u3 = u2 * u, u4 = u2 * u2, u5 = u4 * u, u6 = u3 * u3, u7 = u6 * u,
               u8 = u4 * u4;
        return -0.5 / u - v * w * v + 0.5 * s * s - 0.20205690316 * w - 0.073855510287 * u * w -
               0.025047832146 * u2 * w - 0.008033571304 * u3 * w - 0.00247094302 * u4 * w -
               0.00073628008 * u5 * w - 0.00021411765 * u6 * w - 6.1097581e-5 * u7 * w -
               1.7173914e-5 * u8 * w;
    }
    if (x < 2.5) {
        double r = trigamma(x - 1);
        return missing(r) ? mis : r - 1 / ((x - 1) * (x - 1));
    }
    if (x > 10) {
        double t = 1 / x, u = t * t;
        return (0.5 * t + 1 +
                0.166666666667 * u *
                    (1 - (0.2 - (0.142857142857 - (-0.454545454545 * u + 0.2) * u) * u) * u)) *
               t;
    }
    int n = static_cast<int>(x) - 1;
    double s = trigamma(x - n);
    for (int i = 1; i <= n; i++) s -= 1 / ((x - i) * (x - i));
    return s;
}
