// lumo/runtime/complex.cpp: complex scalar kernels of the operators and elementwise built-ins.
// A failure (missing argument, domain, overflow) is a result missing in both parts; no infinity
// or NaN escapes. A missing imaginary part gives a missing result in every kernel.
#include <cmath>

#include "engine/base/codes.h"
#include "engine/expr/expr.h"
#include "engine/numerics/numerics.h"
#include "lumo/runtime/runtime.h"

namespace {

constexpr double cx_pi = 3.141592653589793;
constexpr double cx_ln2 = 0.6931471805599453;
constexpr double cx_lnpi = 1.1447298858494002;
constexpr double cx_lnsqrt2pi = 0.9189385332046728;

inline bool miss(double x) { return x >= misval; }
inline bool bad(double x) { return !std::isfinite(x); }
inline bool whole(double x) { return x == nxfloor(x); }

inline void both_missing(double* re, double* im) { *re = *im = misval; }

// Writes (r, i), or both missing when either part is infinite or NaN.
inline void guarded(double* re, double* im, double r, double i)
{
    if (bad(r) || bad(i))
        both_missing(re, im);
    else
        *re = r, *im = i;
}

void lgma(double* re, double* im, double x, double y);

}  // namespace

void cxmult(double* re, double* im, double a, double b, double c, double d)
{
    if (miss(a) || miss(b) || miss(c) || miss(d)) return both_missing(re, im);
    guarded(re, im, a * c - b * d, a * d + b * c);
}

void cxdiv(double* re, double* im, double a, double b, double c, double d)
{
    if (miss(a) || miss(b) || miss(c) || miss(d)) return both_missing(re, im);
    double s = std::fabs(c) + std::fabs(d);
    if (s == 0.0) return both_missing(re, im);
    a /= s, b /= s, c /= s, d /= s;
    double q = c * c + d * d;
    guarded(re, im, (a * c + b * d) / q, (b * c - a * d) / q);
}

void cxln(double* re, double* im, double a, double b)
{
    if (miss(a) || miss(b)) return both_missing(re, im);
    if (b == 0.0) {
        double r = nxlog(a);
        if (!miss(r)) {
            *re = r, *im = 0;
            return;
        }
    }
    double theta = nxatan2(b, a);
    if (miss(theta)) return both_missing(re, im);
    double s = nxsin(theta);
    if (miss(s)) return both_missing(re, im);
    double r = s < -0.3 || s > 0.3 ? b / s : a / nxcos(theta);
    double l = nxlog(r);
    if (miss(l) || bad(l)) return both_missing(re, im);
    *re = l, *im = theta;
}

void cxexp(double* re, double* im, double a, double b)
{
    double e = nxexp(a);
    if (miss(e) || miss(b) || miss(a)) return both_missing(re, im);
    if (whole(b / (2 * cx_pi))) {
        *re = e, *im = 0;
        return;
    }
    if (whole(b / cx_pi)) {
        *re = -e, *im = 0;
        return;
    }
    double t = 2 * b / cx_pi;
    if (whole(t)) {
        *re = 0;
        *im = whole((t - 1) / 4) ? e : -e;
        return;
    }
    double c = nxcos(b), s = nxsin(b);
    if (miss(c) || miss(s)) return both_missing(re, im);
    guarded(re, im, e * c, e * s);
}

void cxsqrt(double* re, double* im, double a, double b)
{
    if (miss(a) || miss(b)) return both_missing(re, im);
    if (b == 0.0 && a == 0.0) {
        *re = *im = 0;
        return;
    }
    if (b == 0.0 && a > 0) {
        *re = nxsqrt(a), *im = 0;
        return;
    }
    double lr, li;
    cxln(&lr, &li, a, b);
    if (miss(lr)) return both_missing(re, im);
    cxexp(re, im, lr / 2, li / 2);
}

void cxpower(double* re, double* im, double a, double b, double c, double d)
{
    if (miss(a) || miss(c) || miss(b) || miss(d)) return both_missing(re, im);
    if (b == 0.0 && d == 0.0) {
        double r = nxpow(a, c);
        if (!miss(r)) {
            *re = r, *im = 0;
            return;
        }
    }
    if (a == 0.0 && b == 0.0) {
        if (c == 0.0 && d == 0.0) {
            *re = 1, *im = 0;
            return;
        }
        *re = *im = 0;
        return;
    }
    if (c == 0.0 && d == 0.0) {
        *re = 1, *im = 0;
        return;
    }
    double lr, li, mr, mi;
    cxln(&lr, &li, a, b);
    if (miss(lr)) return both_missing(re, im);
    cxmult(&mr, &mi, lr, li, c, d);
    if (miss(mr)) return both_missing(re, im);
    cxexp(re, im, mr, mi);
}

void cxsincos(double* re, double* im, int flag, double x, double y)
{
    if (miss(x) || miss(y)) return both_missing(re, im);
    if (y == 0.0) {
        double r = flag ? nxsin(x) : nxcos(x);
        if (miss(r)) return both_missing(re, im);
        *re = r, *im = 0;
        return;
    }
    double pr, pi, qr, qi;
    cxexp(&pr, &pi, -y, x);
    cxexp(&qr, &qi, y, -x);
    if (miss(pr) || miss(qr)) return both_missing(re, im);
    if (flag)
        cxdiv(re, im, pr - qr, pi - qi, 0, 2);
    else
        cxdiv(re, im, pr + qr, pi + qi, 2, 0);
}

void cxsin(double* re, double* im, double x, double y) { cxsincos(re, im, 1, x, y); }
void cxcos(double* re, double* im, double x, double y) { cxsincos(re, im, 0, x, y); }

void cxtan(double* re, double* im, double x, double y)
{
    if (miss(x) || miss(y)) return both_missing(re, im);
    if (y == 0.0) {
        double r = nxtan(x);
        if (miss(r)) return both_missing(re, im);
        *re = r, *im = 0;
        return;
    }
    double wr, wi, er, ei, qr, qi;
    cxmult(&wr, &wi, x, y, 0, 2);
    if (miss(wr)) return both_missing(re, im);
    cxexp(&er, &ei, wr, wi);
    if (miss(er)) return both_missing(re, im);
    cxdiv(&qr, &qi, er - 1, ei, er + 1, ei);
    if (miss(qr)) return both_missing(re, im);
    *re = qi, *im = -qr;
}

namespace {

void lgma(double* re, double* im, double x, double y)
{
    *re = *im = misval;
    if (miss(x) || miss(y)) return;
    bool conj = y < 0;
    if (conj) y = -y;
    double rr, ri;
    if (x < -14) {
        if (whole(x)) return;
        double lr, li;
        if (std::fabs(y) > 36.7) {
            double a = y * cx_pi - cx_ln2, b = cx_pi * (0.5 - x);
            lgma(&lr, &li, 1 - x, -y);
            if (miss(lr)) return;
            rr = cx_lnpi - a - lr;
            ri = -b - li;
        } else {
            double f = nxfloor(x), sr, si, tr, ti;
            cxsin(&sr, &si, cx_pi * (x - f), cx_pi * y);
            if (miss(sr) || (sr == 0.0 && si == 0.0)) return;
            lgma(&lr, &li, 1 - x, -y);
            if (miss(lr)) return;
            cxln(&tr, &ti, sr, si);
            if (miss(tr)) return;
            rr = cx_lnpi - tr - lr;
            ri = f * cx_pi - ti - li;
        }
    } else {
        double cr = 0, ci = 0;
        if (x < 14) {
            double pr = 1, pi = 0, phase = 0;
            int k = 0;
            do {
                if (x + k == 0.0) return;
                cxmult(&pr, &pi, pr, pi, x + k, y);
                if (miss(pr)) return;
                phase += nxatan2(y, x + k);
                ++k;
            } while (x + k < 14);
            double l = nxlog(nxsqrt(pr * pr + pi * pi));
            if (miss(l)) return;
            cr = -l, ci = -phase;
            x += k;
        }
        if (x > 2.556348e305) return;
        double lr, li, mr, mi;
        cxln(&lr, &li, x, y);
        if (miss(lr)) return;
        cxmult(&mr, &mi, x - 0.5, y, lr, li);
        if (miss(mr)) return;
        rr = mr - x + cx_lnsqrt2pi + cr;
        ri = mi - y + ci;
        if (nxsqrt(x * x + y * y) <= 1e8) {
            double zr, zi, wr, wi;
            cxmult(&zr, &zi, x, y, x, y);
            cxdiv(&wr, &wi, 1, 0, zr, zi);
            if (miss(wr)) return;
            double sr = -0.0019175269175269176, si = 0;
            static const double terms[] = {0.0008417508417508417, -0.0005952380952380953, 0.0007936507936507937,
                                           -0.002777777777777778, 0.08333333333333333};
            for (double t : terms) {
                cxmult(&sr, &si, sr, si, wr, wi);
                sr += t;
            }
            double tr, ti;
            cxdiv(&tr, &ti, sr, si, x, y);
            if (miss(tr)) return;
            rr += tr;
            ri += ti;
        }
    }
    if (bad(rr) || bad(ri)) return;
    *re = rr;
    *im = conj ? -ri : ri;
}

}  // namespace

void cxlgma(double* re, double* im, double x, double y) { lgma(re, im, x, y); }
