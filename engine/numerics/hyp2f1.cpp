// engine/numerics/hyp2f1.cpp: the Gauss hypergeometric function 2F1(a, b; c; x).
// Method: Cephes' hyp2f1 (S. L. Moshier): the defining power series, with the linear
// transformations of AMS 55 15.3.3-15.3.12 near x = 1 and below -0.5, a recurrence on c
// when c - a - b is negative, and (1-x)^-a 2F1(a, c-b; c; x/(x-1)) below -1. Each path
// estimates its relative error; any estimate above 1e-12, and any divergence or overflow,
// gives the missing value.
#include <cmath>
#include <initializer_list>

#include "engine/numerics/numerics.h"
#include "engine/numerics/numerics_internal.h"

using nxnum::mis;
using nxnum::missing;

namespace {
constexpr double eps = 1e-13;       // integer tolerance
constexpr double ethresh = 1e-12;   // largest acceptable relative error
constexpr double machep = 0x1p-53;

double rnd(double v) { return std::nearbyint(v); }

// Product and quotient of gamma values, missing when any factor is.
double gamma_ratio(std::initializer_list<double> num, std::initializer_list<double> den)
{
    double r = 1;
    for (double v : num) {
        double g = mygamma(v);
        if (missing(g)) return mis;
        r *= g;
    }
    for (double v : den) {
        double g = mygamma(v);
        if (missing(g) || g == 0) return mis;
        r /= g;
    }
    return std::isfinite(r) ? r : mis;
}
}  // namespace

double hys2f1(double* loss, double a, double b, double c, double x)
{
    if (std::fabs(c) < eps) {
        *loss = 1;
        return mis;
    }
    double s = 1, u = 1, k = 0, umax = 0;
    int i = 0;
    do {
        double m = k + 1;
        u = u * ((a + k) * (b + k) * x / ((c + k) * m));
        s += u;
        k = std::fabs(u);
        if (k > umax) umax = k;
        k = m;
        if (++i > 10000) {
            *loss = 1;
            return s;
        }
    } while (s == 0 || std::fabs(u / s) > machep);
    if (!std::isfinite(s)) {
        *loss = 1;
        return mis;
    }
    *loss = machep * umax / std::fabs(s) + machep * i;
    return s;
}

double hyt2f1(double* loss, double a, double b, double c, double x)
{
    double err = 0, err1 = 0, y;
    double s = 1 - x;
    if (x < -0.5) {
        double pw, ser;
        if (b > a) {
            pw = nxnum::gpow(s, -a);
            ser = hys2f1(&err, a, c - b, c, -x / s);
        } else {
            pw = nxnum::gpow(s, -b);
            ser = hys2f1(&err, c - a, b, c, -x / s);
        }
        *loss = err;
        if (missing(pw) || missing(ser)) return mis;
        return pw * ser;
    }
    double d = c - a - b;
    double id = rnd(d);
    if (x > 0.9) {
        if (std::fabs(d - id) > eps) {
            y = hys2f1(&err, a, b, c, x);
            if (!missing(y) && err < ethresh) {
                *loss = err;
                return y;
            }
            // AMS 55 15.3.6
            double q = hys2f1(&err, a, b, 1 - d, s);
            double g1 = gamma_ratio({d}, {c - a, c - b});
            double pw = nxnum::gpow(s, d);
            double r = hys2f1(&err1, c - a, c - b, d + 1, s);
            double g2 = gamma_ratio({-d}, {a, b});
            double gc = mygamma(c);
            if (missing(q) || missing(g1) || missing(pw) || missing(r) || missing(g2) || missing(gc)) {
                *loss = 1;
                return mis;
            }
            q *= g1;
            r *= pw * g2;
            y = q + r;
            double big = std::fmax(std::fabs(q), std::fabs(r));
            err += err1 + machep * big / y;
            *loss = std::fabs(err);
            return y * gc;
        }
        // c - a - b an integer: the psi-function expansion, AMS 55 15.3.10-15.3.12
        double e, d1, d2;
        int aid;
        if (id >= 0) {
            e = d; d1 = d; d2 = 0; aid = static_cast<int>(id);
        } else {
            e = -d; d1 = 0; d2 = d; aid = static_cast<int>(-id);
        }
        double ax = std::log(s);
        auto psi = [](double v) { return digamma(v); };
        double p0 = psi(1.0), p1 = psi(1 + e), p2 = psi(a + d1), p3 = psi(b + d1);
        double ge1 = mygamma(e + 1), ge2 = mygamma(e + 2);
        if (missing(p0) || missing(p1) || missing(p2) || missing(p3) || missing(ge1) || missing(ge2)) {
            *loss = 1;
            return mis;
        }
        y = (p0 + p1 - p2 - p3 - ax) / ge1;
        double p = (a + d1) * (b + d1) * s / ge2;
        double t = 1, q;
        do {
            double r1 = psi(1 + t), r2 = psi(1 + t + e), r3 = psi(a + t + d1), r4 = psi(b + t + d1);
            if (missing(r1) || missing(r2) || missing(r3) || missing(r4)) {
                *loss = 1;
                return mis;
            }
            q = p * (r1 + r2 - r3 - r4 - ax);
            y += q;
            p *= s * (a + t + d1) / (t + 1);
            p *= (b + t + d1) / (t + 1 + e);
            t += 1;
            if (t > 10000) {
                *loss = 1;
                return mis;
            }
        } while (y == 0 || std::fabs(q / y) > eps);
        if (id == 0) {
            double g = gamma_ratio({c}, {a, b});
            *loss = 0;
            return missing(g) ? mis : y * g;
        }
        double y1 = 1;
        if (aid != 1) {
            t = 0;
            p = 1;
            for (int i = 1; i < aid; i++) {
                double r = 1 - e + t;
                p *= s * (a + t + d2) * (b + t + d2) / r;
                t += 1;
                p /= t;
                y1 += p;
            }
        }
        double g1 = gamma_ratio({e, c}, {a + d1, b + d1});
        double g2 = gamma_ratio({c}, {a + d2, b + d2});
        double pw = nxnum::gpow(s, id);
        if (missing(g1) || missing(g2) || missing(pw)) {
            *loss = 1;
            return mis;
        }
        y1 *= g1;
        y *= g2;
        if (aid & 1) y = -y;
        if (id > 0)
            y *= pw;
        else
            y1 *= pw;
        *loss = 0;
        return y + y1;
    }
    y = hys2f1(&err, a, b, c, x);
    *loss = err;
    return y;
}

namespace {
// c - a or c - b a non-positive integer: AMS 55 15.3.3.
double hyp_negint(double a, double b, double c, double x, double d)
{
    double err = 0;
    double pw = nxnum::gpow(1 - x, d);
    double y = hys2f1(&err, c - a, c - b, c, x);
    if (missing(pw) || missing(y) || err > ethresh) return mis;
    return pw * y;
}
}  // namespace

double hypergm2f1(double a, double b, double c, double x)
{
    if (missing(a) || missing(b) || missing(c) || missing(x) || x > 1) return mis;
    if (x == 0) return 1;
    if (c <= 0 || b <= 0 || c - b <= 0) return mis;
    if (x < -1) {
        double pw = nxnum::gpow(1 - x, -a);
        double f = hypergm2f1(a, c - b, c, x / (x - 1));
        if (missing(pw) || missing(f)) return mis;
        return pw * f;
    }
    double err = 0, y;
    double ax = std::fabs(x);
    double s = 1 - x;
    bool poly = a <= 0 && std::fabs(a - rnd(a)) < eps;   // a non-positive integer

    if (ax < 1) {
        if (std::fabs(b - c) < eps) return nxnum::gpow(s, -a);
        if (std::fabs(a - c) < eps) return nxnum::gpow(s, -b);
    }
    if (poly) {
        y = hyt2f1(&err, a, b, c, x);
        return missing(y) || err > ethresh ? mis : y;
    }
    double p = c - a;
    double ia = rnd(p);
    bool cminusa = ia <= 0 && std::fabs(p - ia) < eps;   // c - a a non-positive integer
    double r = c - b;
    double ib = rnd(r);
    bool cminusb = ib <= 0 && std::fabs(r - ib) < eps;
    double d = c - a - b;
    double id = rnd(d);

    bool negint = cminusa || cminusb;

    if (std::fabs(ax - 1) < eps) {   // |x| = 1
        if (x > 0) {
            if (negint) {
                if (d < 0) return mis;
                return hyp_negint(a, b, c, x, d);
            }
            if (d <= 0) return mis;
            return gamma_ratio({c, d}, {p, r});
        }
        if (d <= -1) return mis;
    }
    if (d < 0) {
        // the power series first, else the recurrence on c (AMS 55 15.2.27)
        y = hyt2f1(&err, a, b, c, x);
        if (!missing(y) && err < ethresh) return y;
        int aid = static_cast<int>(2 - id);
        double e = c + aid;
        double d2 = hypergm2f1(a, b, e, x);
        double d1 = hypergm2f1(a, b, e + 1, x);
        if (missing(d2) || missing(d1)) return mis;
        double q = a + b + 1;
        for (int i = 0; i < aid; i++) {
            double rr = e - 1;
            y = (e * (rr - (2 * e - q) * x) * d2 + (e - a) * (e - b) * x * d1) / (e * rr * s);
            if (!std::isfinite(y)) return mis;
            e = rr;
            d1 = d2;
            d2 = y;
        }
        return y;
    }
    if (negint) return hyp_negint(a, b, c, x, d);
    y = hyt2f1(&err, a, b, c, x);
    return missing(y) || err > ethresh ? mis : y;
}

double hyp2f1(double x) { return hypergm2f1(2.0 / 3.0, 1.0 / 3.0, 5.0 / 3.0, x); }
