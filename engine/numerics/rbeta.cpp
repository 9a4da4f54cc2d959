// engine/numerics/rbeta.cpp: beta variates: shortcuts for shapes 1 and 2, inversion, a
// normal-based method for equal shapes, Johnk, Atkinson-Whittaker and B4PE.
#include <algorithm>
#include <cmath>

#include "engine/numerics/numerics.h"
#include "engine/numerics/random_internal.h"

namespace {
using namespace nxrand;

double lsm()
{
    static const double v = std::log(smallest_nxdouble);
    return v;
}

double rbeta_inv(double e)
{
    static double old = 0, re, ua;
    if (changed(e, old, ceps())) {
        re = 1 / e;
        ua = std::exp(e * lsm());
        old = e;
    }
    double u = U();
    return u < ua ? smallest_nxdouble : std::pow(u, re);
}

// Normals in pairs from the polar method; a pair left half-used at the end of a call is dropped.
struct normal_pairs {
    double pair[2];
    int used = 2;
    double next()
    {
        if (used == 2) {
            rnormal_rpolar(pair);
            used = 0;
        }
        return pair[used++];
    }
};

void rbeta_symmetric(int64_t n, double* out, int64_t stride, double a)
{
    static double old = 0, a1, a2, a8, b;
    if (changed(a, old, ceps())) {
        a1 = a - 1;
        a2 = 2 * a - 1;
        a8 = std::sqrt(8 * a - 4);
        b = a1 * std::log(a2 / (2 * a1)) - 0.5;
        old = a;
    }
    normal_pairs np;
    for (int64_t i = 0; i < n; ++i) {
        double z;
        for (;;) {
            z = np.next();
            double s = z * z;
            if (s >= a2) continue;
            double g = s / 2 - std::log(U());
            if (g - s * a1 / (a2 - s) + b >= 0) break;
            if (g + a1 * std::log(1 - s / a2) + b >= 0) break;
        }
        out[i * stride] = z / a8 + 0.5;
        if (poll500(i)) return;
    }
}

double rbeta_johnk(double a, double b)
{
    static double oa = 0, ob = 0, ra, rb, ua, ub;
    if (changed(a, oa, ceps()) || changed(b, ob, ceps())) {
        ra = 1 / a;
        rb = 1 / b;
        ua = std::exp(a * lsm());
        ub = std::exp(b * lsm());
        oa = a;
        ob = b;
    }
    for (;;) {
        double u1 = U(), u2 = U();
        double x = u1 < ua ? smallest_nxdouble : std::pow(u1, ra);
        double y = u2 < ub ? smallest_nxdouble : std::pow(u2, rb);
        if (x + y <= 1) return x / (x + y);
    }
}

double rbeta_AWroot(double a, double b, double t0)
{
    double t = t0;
    for (int i = 0; i < 20; ++i) {
        double w = 1 - t;
        double pw = std::pow(w, b - 1);
        double F = b * t + pw * ((a - 1) * w - b * t);
        double dF = b - (a - 1 + b) * pw - (b - 1) * std::pow(w, b - 2) * ((a - 1) * w - b * t);
        double tn = t - F / dF;
        if (!(tn >= 0 && tn <= 1)) return t0;
        if (std::fabs(tn - t) <= 1e-6 * t) return tn;
        t = tn;
    }
    return t;
}

void rbeta_AW(int64_t n, double* out, int64_t stride, bool flip, double a, double b)
{
    static double oa = 0, ob = 0, t, t1, p, p1, ra, rb, a1, b1;
    static bool divides;
    if (changed(a, oa, ceps()) || changed(b, ob, ceps())) {
        t = 0.5;
        double f;
        if (b >= 1) {
            t = (1 - a) / (b + 1 - a);
            if (n > 10) t = rbeta_AWroot(a, b, t);
            t1 = 1 - t;
            f = std::pow(t1, b);
            divides = false;
        } else {
            if (n > 5) t = std::sqrt(a * (1 - a)) / (std::sqrt(b * (1 - b)) + std::sqrt(a * (1 - a)));
            t1 = 1 - t;
            if (t1 < 1e-5) t = t1 = 0.5;
            f = t1;
            divides = true;
        }
        p = b * t / (f * a + b * t);
        p1 = 1 - p;
        ra = 1 / a;
        rb = 1 / b;
        a1 = 1 - a;
        b1 = 1 - b;
        oa = a;
        ob = b;
    }
    for (int64_t i = 0; i < n; ++i) {
        double x;
        for (;;) {
            double u1 = U(), u2 = U();
            double w = -std::log(u2), L;
            if (u1 <= p) {
                x = t * gpow(u1 / p, ra);
                if (x >= mis) continue;
                double v = 1 - x;
                if (divides) v /= t1;
                L = b1 * std::log(v);
            } else {
                double y = gpow((1 - u1) / p1, rb);
                if (y >= mis) continue;
                x = 1 - y * t1;
                L = a1 * std::log(x / t);
            }
            if (L <= w) break;
        }
        out[i * stride] = flip ? 1 - x : x;
        if (poll500(i)) return;
    }
}

struct b4pe {
    double a1, b1, s, x1, x2, x3, x4, x5, f1, f2, f4, f5, l0, l4, f0, h;
    double p[11];
};

double b4pe_f(const b4pe& c, double x)
{
    return gexp(c.a1 * std::log(x / c.a1) + c.b1 * std::log((1 - x) / c.b1) + c.h);
}

void rbeta_B4PE(int64_t n, double* out, int64_t stride, double a, double b)
{
    static double oa = 0, ob = 0;
    static b4pe c;
    if (changed(a, oa, ceps()) || changed(b, ob, ceps())) {
        c = b4pe{};
        c.a1 = a - 1;
        c.b1 = b - 1;
        c.s = c.a1 + c.b1;
        c.x3 = c.a1 / c.s;
        double d = c.s > 1 ? std::sqrt(c.a1 * c.b1 / (c.s - 1)) / c.s : 0;
        c.h = c.s * std::log(c.s);
        if (a > 2) {
            c.x2 = c.x3 - d;
            c.x1 = c.x2 - (1 - c.x2) * c.x2 / (c.a1 - c.s * c.x2);
            c.l0 = c.a1 / c.x1 - c.b1 / (1 - c.x1);
            c.f1 = b4pe_f(c, c.x1);
            c.f2 = b4pe_f(c, c.x2);
            c.f0 = c.f1 / c.l0;
        }
        if (b > 2) {
            c.x4 = c.x3 + d;
            if (1 - c.x4 < ceps()) {
                c.x5 = 1;
            } else {
                c.f4 = b4pe_f(c, c.x4);
                c.x5 = c.x4 - (1 - c.x4) * c.x4 / (c.a1 - c.s * c.x4);
                if (1 - c.x5 >= ceps()) {
                    c.l4 = c.b1 / (1 - c.x5) - c.a1 / c.x5;
                    c.f5 = b4pe_f(c, c.x5);
                }
            }
        } else {
            c.x4 = c.x5 = 1;
        }
        double* p = c.p;
        p[0] = 0;
        p[1] = p[0] + (c.f2 != 0 ? c.f2 * (c.x3 - c.x2) : 0);
        p[2] = p[1] + (c.f4 != 0 ? c.f4 * (c.x4 - c.x3) : 0);
        p[3] = p[2] + (c.f1 != 0 ? c.f1 * (c.x2 - c.x1) : 0);
        p[4] = p[3] + (c.f5 != 0 ? c.f5 * (c.x5 - c.x4) : 0);
        p[5] = p[4] + (c.f2 != 0 ? (1 - c.f2) * (c.x3 - c.x2) : c.x3);
        p[6] = p[5] + (c.f4 != 0 ? (1 - c.f4) * (c.x4 - c.x3) : 1 - c.x3);
        p[7] = p[6] + (c.f1 != 0 ? (c.f2 - c.f1) * (c.x2 - c.x1) / 2 : 0);
        p[8] = p[7] + (c.f5 != 0 ? (c.f4 - c.f5) * (c.x5 - c.x4) / 2 : 0);
        p[9] = p[8] + (c.f1 != 0 ? c.f1 / c.l0 : 0);
        p[10] = p[9] + (c.f5 != 0 ? c.f5 / c.l4 : 0);
        oa = a;
        ob = b;
    }
    const double* p = c.p;
    for (int64_t i = 0; i < n; ++i) {
        double x, w;
        for (;;) {
            double u = p[10] * U();
            if (u <= p[4]) {
                if (u <= p[1]) x = c.x2 + u / c.f2;
                else if (u <= p[2]) x = c.x3 + (u - p[1]) / c.f4;
                else if (u <= p[3]) x = c.x1 + (u - p[2]) / c.f1;
                else x = c.x4 + (u - p[3]) / c.f5;
                break;
            }
            double u2 = U();
            if (u <= p[5]) {
                x = c.x2 + u2 * (c.x3 - c.x2);
                if ((u - p[4]) / (p[5] - p[4]) <= u2) break;
                w = (u - p[4]) / (c.x3 - c.x2) + c.f2;
            } else if (u <= p[6]) {
                x = c.x3 + u2 * (c.x4 - c.x3);
                if (u2 <= (p[6] - u) / (p[6] - p[5])) break;
                w = (u - p[5]) / (c.x4 - c.x3) + c.f4;
            } else if (u <= p[8]) {
                double m = std::max(u2, U());
                if (u > p[7]) {
                    x = c.x5 - m * (c.x5 - c.x4);
                    w = 2 * m * (u - p[7]) / (c.x5 - c.x4) + c.f5;
                    if (w <= m * c.f4) break;
                } else {
                    x = c.x1 + m * (c.x2 - c.x1);
                    w = 2 * m * (u - p[6]) / (c.x2 - c.x1) + c.f1;
                    if (w <= m * c.f2) break;
                }
            } else if (u <= p[9]) {
                double v = (p[9] - u) / c.f0, L = std::log(v);
                x = c.x1 + L / c.l0;
                if (x <= 0) continue;
                if (u2 <= (L + 1) / v) break;
                w = u2 * c.f1 * v;
            } else {
                double v = (p[10] - u) / (c.f5 / c.l4), L = std::log(v);
                x = c.x5 - L / c.l4;
                if (x >= 1) continue;
                if (u2 <= (L + 1) / v) break;
                w = u2 * c.f5 * v;
            }
            double lw = std::log(w);
            if (lw > -2 * c.s * (x - c.x3) * (x - c.x3)) continue;
            if (lw <= c.a1 * std::log(x / c.a1) + c.b1 * std::log((1 - x) / c.b1) + c.h) break;
        }
        out[i * stride] = x;
        if (poll500(i)) return;
    }
}

bool near(double x, double v, double tol) { return std::fabs(x - v) < tol; }
}  // namespace

void rbeta_(int64_t n, double* out, int64_t stride, double a, double b)
{
    if (!(a >= 0.05 && b >= 0.15 && a <= 1e5 && b <= 1e5)) {
        random_set(n, out, stride, mis);
        return;
    }
    const double e = ceps();
    const bool a_is1 = near(a, 1, e), b_is1 = near(b, 1, e);
    for (int64_t i = 0; a_is1 || b_is1 ? i < n : false; ++i) {
        double x;
        if (a_is1 && b_is1) x = U();
        else if (a_is1 && near(b, 2, 2 * e)) x = std::min(U(), U());
        else if (a_is1) x = 1 - rbeta_inv(b);
        else if (near(a, 2, 2 * e)) x = std::max(U(), U());
        else x = rbeta_inv(a);
        out[i * stride] = x;
        if (poll500(i)) return;
    }
    if (a_is1 || b_is1) return;
    if (a >= 1 && std::fabs(a - b) < e * std::fabs(a)) rbeta_symmetric(n, out, stride, a);
    else if (a < 1 && b >= 1) rbeta_AW(n, out, stride, false, a, b);
    else if (a >= 1 && b >= 1) rbeta_B4PE(n, out, stride, a, b);
    else if (a >= 1) rbeta_AW(n, out, stride, true, b, a);
    else if (a + b <= 1) {
        for (int64_t i = 0; i < n; ++i) {
            out[i * stride] = rbeta_johnk(a, b);
            if (poll500(i)) return;
        }
    } else {
        rbeta_AW(n, out, stride, false, a, b);
    }
}
