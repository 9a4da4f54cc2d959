// engine/numerics/rgamma.cpp: gamma variates (and through them chi-squared): the exponential,
// Best's RGS for shapes below 1, G2PE for shapes up to 2 and G4PE above.
#include <algorithm>
#include <cmath>

#include "engine/numerics/numerics.h"
#include "engine/numerics/random_internal.h"

namespace {
using namespace nxrand;

// Log and plain ratio of the gamma density with mode m at x to its value at the mode.
double rgamma_lf(double x, double m) { return m * std::log(x / m) + (m - x); }
double rgamma_f(double x, double m) { return gexp(rgamma_lf(x, m)); }

double rgamma_RGS(double a)
{
    static double old = 0, a1, z, b, ra;
    if (changed(a, old, ceps())) {
        a1 = 1 - a;
        z = 0.07 + 0.75 * std::sqrt(a1);
        b = 1 + std::exp(-z) * a / z;
        ra = 1 / a;
        old = a;
    }
    for (;;) {
        double u1 = U(), u2 = U();
        double p = b * u1;
        if (p <= 1) {
            double x = z * std::pow(p, ra);
            if (u2 <= (2 - x) / (2 + x) || u2 <= std::exp(-x)) return x;
        } else {
            double x = -std::log(z * (b - p) / a);
            if (u2 * (a + a1 * x / z) < 1 || u2 <= std::pow(x / z, a - 1)) return x;
        }
    }
}

double rgamma_G2PE(double a)
{
    static double old = 0, x3, d, x4, x5, lr, f4, f5, del, p1, p2, p3, p4, p5, p6;
    if (changed(a, old, ceps())) {
        x3 = a - 1;
        d = std::sqrt(a - 1);
        x4 = x3 + d;
        x5 = (1 + 1 / d) * x4;
        lr = 1 - x3 / x5;
        f4 = rgamma_f(x4, x3);
        f5 = rgamma_f(x5, x3);
        del = x4 - x3;
        p1 = del * f4;
        p2 = p1 + f5 * (x5 - x4);
        p3 = p2 + x3;
        p4 = p3 + (1 - f4) * del;
        p5 = p4 + (f4 - f5) * (x5 - x4) / 2;
        p6 = p5 + f5 / lr;
        old = a;
    }
    for (;;) {
        double u = p6 * U(), x, w;
        if (u <= p1) return x3 + u / f4;
        if (u <= p2) return x4 + (u - p1) / f5;
        if (u <= p3) {
            double u2 = U();
            x = u2 * x3;
            w = (u - p2) / x3;
            if (w <= u2) return x;
        } else if (u <= p4) {
            double u2 = U();
            x = x3 + u2 * del;
            if ((u - p3) / (p4 - p3) <= 1 - u2) return x;
            w = (u - p3) / del + f4;
        } else if (u <= p5) {
            double m = std::max(U(), U());
            x = x5 - (x5 - x4) * m;
            w = 2 * m * (u - p4) / (x5 - x4) + f5;
            if (w <= m * f4) return x;
        } else {
            double v = (p6 - u) / (p6 - p5);
            x = x5 - std::log(v) / lr;
            double u2 = U();
            if (v * u2 < (x5 - x) * lr + 1) return x;
            w = u2 * f5 * v;
        }
        if (x > 0 && std::log(w) <= rgamma_lf(x, x3)) return x;
    }
}

double rgamma_G4PE(double a)
{
    static double old = 0, x1, x2, x3, x4, x5, ll, lr, f1, f2, f4, f5;
    static double p1, p2, p3, p4, p5, p6, p7, p8, p9, p10;
    if (changed(a, old, ceps())) {
        x3 = a - 1;
        double d = std::sqrt(a - 1);
        x2 = x3 - d;
        x4 = x3 + d;
        x1 = (1 - 1 / d) * x2;
        x5 = (1 + 1 / d) * x4;
        ll = (x1 - x3) / x1;
        lr = (x5 - x3) / x5;
        f1 = rgamma_f(x1, x3);
        f2 = rgamma_f(x2, x3);
        f4 = rgamma_f(x4, x3);
        f5 = rgamma_f(x5, x3);
        p1 = (x2 - x1) * f1;
        p2 = p1 + (x3 - x2) * f2;
        p3 = p2 + (x4 - x3) * f4;
        p4 = p3 + (x5 - x4) * f5;
        p5 = p4 + (1 - f2) * (x3 - x2);
        p6 = p5 + (1 - f4) * (x4 - x3);
        p7 = p6 + (f2 - f1) * (x2 - x1) / 2;
        p8 = p7 + (f4 - f5) * (x5 - x4) / 2;
        p9 = p8 - f1 / ll;
        p10 = p9 + f5 / lr;
        old = a;
    }
    for (;;) {
        double u = p10 * U(), x, w;
        if (u <= p1) return x1 + u / f1;
        if (u <= p2) return x2 + (u - p1) / f2;
        if (u <= p3) return x3 + (u - p2) / f4;
        if (u <= p4) return x4 + (u - p3) / f5;
        if (u <= p5) {
            double u2 = U();
            x = x2 + u2 * (x3 - x2);
            if (u2 >= (u - p4) / (p5 - p4)) return x;
            w = (u - p4) / (x3 - x2) + f2;
        } else if (u <= p6) {
            double u2 = U();
            x = x3 + u2 * (x4 - x3);
            if (u2 <= (p6 - u) / (p6 - p5)) return x;
            w = (u - p5) / (x4 - x3) + f4;
        } else if (u <= p7) {
            double m = std::max(U(), U());
            x = x1 + m * (x2 - x1);
            w = 2 * m * (u - p6) / (x2 - x1) + f1;
            if (m * f2 >= w) return x;
        } else if (u <= p8) {
            double m = std::max(U(), U());
            x = x5 - m * (x5 - x4);
            w = 2 * m * (u - p7) / (x5 - x4) + f5;
            if (m * f4 >= w) return x;
        } else if (u <= p9) {
            double v = (p9 - u) / (p9 - p8);
            x = x1 - std::log(v) / ll;
            if (x <= 0) continue;
            double u2 = U();
            if ((x1 - x) * ll + 1 > v * u2) return x;
            w = u2 * f1 * v;
        } else {
            double v = (p10 - u) / (p10 - p9);
            x = x5 - std::log(v) / lr;
            double u2 = U();
            if ((x5 - x) * lr + 1 > v * u2) return x;
            w = u2 * f5 * v;
        }
        if (std::log(w) <= rgamma_lf(x, x3)) return x;
    }
}
}  // namespace

double nxrand::rgamma_std(double a)
{
    if (std::fabs(a - 1) < ceps()) return -std::log(U());
    if (a < 1) return rgamma_RGS(a);
    if (a <= 2) return rgamma_G2PE(a);
    return rgamma_G4PE(a);
}

void rgamma_(int64_t n, double* out, int64_t stride, double a, double b)
{
    if (!(a >= 1e-4 && a <= 1e8 && b >= smallest_nxdouble && b < mis)) {
        random_set(n, out, stride, mis);
        return;
    }
    const bool scale = std::fabs(b - 1) > ceps();
    for (int64_t i = 0; i < n; ++i) {
        double x = rgamma_std(a);
        if (scale) x *= b;
        out[i * stride] = finite_or_mis(x);
        if (poll500(i)) return;
    }
}
