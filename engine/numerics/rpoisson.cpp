// engine/numerics/rpoisson.cpp: Poisson variates: modal search for small means, inversion
// from the mode for middle means, PTPE above 125; and the Stirling correction.
#include <cmath>

#include "engine/numerics/numerics.h"
#include "engine/numerics/random_internal.h"

namespace {
using namespace nxrand;

// A[j - 1] = 2 j^j e^-j / j!: the Poisson(j) mass of the two central values j - 1 and j.
const double A[30] = {
    0.7357588823428847, 0.5413411329464508, 0.4480836153107755, 0.3907336296263292,
    0.3509347395357014, 0.32124628209596007, 0.2980055593486758, 0.27917306390119384,
    0.26351128001904534, 0.2502200714422666, 0.238756120456051, 0.22873583101889305,
    0.21987962849682174, 0.21197829586103106, 0.20487173332906838, 0.19843506324431165,
    0.19256925559689067, 0.18719463297740283, 0.18224626493682458, 0.17767063478417044,
    0.17342318320673508, 0.1694664685505248, 0.16576876878293728, 0.1623030050545034,
    0.15904590293613088, 0.15597733170357594, 0.15307977866104325, 0.15033792705374735,
    0.14773831427866985, 0.14526905294318299};

const double S[9] = {0.08333333333333333,  0.002777777777777778, 0.0007936507936507937,
                     0.0005952380952380953, 0.0008417508417508417, 0.0019175269175269176,
                     0.00641025641025641,  0.029550653594771242, 0.17964437236883057};

// One attempt-bounded draw by searching outward from the two central values.
double rpoisson_KPLOW_(double m)
{
    const int j = static_cast<int>(std::floor(m + 1));
    if (j > 30) return mis;
    double p[64];   // pseudo-probabilities of the values 0 .. 2j - 1
    const double s0 = A[j - 1];
    p[j - 1] = j * s0 / (j + m);
    p[j] = s0 - p[j - 1];
    bool filled = false;
    double H = 0, stot = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const double u = U();
        double s = s0;
        if (u <= s) return u < p[j - 1] ? j - 1 : j;
        for (int t = 1; t < j; ++t) {
            const int lo = j - 1 - t, hi = j + t;
            if (!filled) {
                p[lo] = p[lo + 1] * (lo + 1) / m;
                p[hi] = p[hi - 1] * m / hi;
            }
            s += p[lo];
            if (u <= s) return lo;
            s += p[hi];
            if (u <= s) return hi;
        }
        if (!filled) {
            filled = true;
            H = std::exp(-m) / p[0];
            stot = s;
        }
        if (u <= H * stot) {
            const double h1 = H - 1;
            s = stot + h1 * p[j - 1];
            if (u <= s) return j - 1;
            s += h1 * p[j];
            if (u <= s) return j;
            for (int t = 1; t < j; ++t) {
                s += h1 * p[j - 1 - t];
                if (u <= s) return j - 1 - t;
                s += h1 * p[j + t];
                if (u <= s) return j + t;
            }
            continue;   // rounding left u just beyond the visited mass: try again
        }
        s = H * stot;
        double pt = H * p[2 * j - 1];
        for (int i = 2 * j; i <= 500; ++i) {
            pt = pt * m / i;
            s += pt;
            if (u <= s) return i;
        }
    }
    return mis;
}

struct inv_cache {
    double m = 0, r0, pr0, hh, F;
    bool haveF;
};
inv_cache ic;

double rpoisson_inv_sdownward(double u)
{
    if (u < ic.pr0) return ic.r0;
    u -= ic.pr0;
    double p = ic.pr0;
    for (double i = ic.r0; i > 0; --i) {
        p = p * i / ic.m;
        if (p > u) return i - 1;
        u -= p;
    }
    return 0;
}

double rpoisson_inv_supward(double u)
{
    double v = 1 - u, p = ic.pr0;
    for (double i = ic.r0; i < 65535; ++i) {
        p = p * ic.m / (i + 1);
        if (p == 0) return mis;
        if (p > v) return i + 1;
        v -= p;
    }
    return mis;
}

double rpoisson_inv(double m)
{
    if (changed(m, ic.m, deps())) {
        ic.m = m;
        ic.r0 = std::floor(m + 0.5);
        ic.pr0 = std::exp(ic.r0 * std::log(m) - m - nxlgma(ic.r0 + 1));
        ic.hh = 0.5 + (7.0 / 6.0) * std::sqrt(1 / (2 * M_PI * ic.r0));
        ic.haveF = false;
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        const double u = U();
        bool down;
        if (u <= 0.5) {
            down = true;
        } else if (u < ic.hh) {
            if (!ic.haveF) {
                ic.F = gammaptail2(ic.r0 + 1, ic.m);
                ic.haveF = true;
            }
            down = u <= ic.F;
        } else {
            down = false;
        }
        const double x = down ? rpoisson_inv_sdownward(u) : rpoisson_inv_supward(u);
        if (x < mis) return x;
    }
    return mis;
}

// p(k)/p(floor m) of Poisson(m).
double rpoisson_f(double k, double m)
{
    const double M = std::floor(m);
    double f = 1;
    if (k > M)
        for (double i = M + 1; i <= k; ++i) f *= m / i;
    else
        for (double i = k + 1; i <= M; ++i) f *= i / m;
    return f;
}

double rpoisson_PTPE(double m)
{
    static double old = 0, M, p1, c0, xm, xl, xr, ll, lr, p2, p3, p4, dM, lMm;
    static bool haveD;
    if (changed(m, old, deps())) {
        M = std::floor(m);
        p1 = std::floor(2.195 * std::sqrt(M) - 2.2) + 0.5;
        c0 = 0.133 + 8.56 / (m + 6.83);
        xm = M + 0.5;
        xl = xm - p1;
        xr = xm + p1;
        double al = (m - xl) / m;
        ll = al * (1 + 0.5 * al);
        double ar = (xr - m) / xr;
        lr = ar * (1 + 0.5 * ar);
        p2 = p1 * (1 + 2 * c0);
        p3 = p2 + (0.109 + 8.25 / (m + 10.86)) / ll;
        p4 = p3 + c0 / lr;
        haveD = false;
        old = m;
    }
    for (;;) {
        double u = p4 * U(), v = U(), k;
        if (u <= p1) return std::floor(xm - p1 * v + u);
        if (u <= p2) {
            double x = xl + (u - p1) / c0;
            v = v * c0 + 1 - std::fabs(xm - x) / p1;
            if (v > 1) continue;
            k = std::floor(x);
        } else if (u <= p3) {
            k = std::floor(xl + std::log(v) / ll);
            if (k < 0) continue;
            v = v * (u - p2) * ll;
        } else {
            k = std::floor(xr - std::log(v) / lr);
            v = v * (u - p3) * lr;
        }
        if (k <= 50) {
            if (v <= rpoisson_f(k, m)) return k;
            continue;
        }
        double t = (m - k) / k, alv = std::log(v);
        double ub = k - m + (k + 0.5) * t * ((t / 3 - 0.5) * t + 1) + 0.00084;
        if (alv > ub) continue;
        double lb = (k + 0.5) * t * t * t * t / 4;
        if (t < 0) lb /= 1 + t;
        lb = ub - lb - 0.004;
        if (alv < lb) return k;
        if (!haveD) {
            dM = randd_stirling(M);
            lMm = std::log(M / m);
            haveD = true;
        }
        double dk = randd_stirling(k);
        if (dk >= mis || dM >= mis) return mis;
        if (alv <= dM - dk + (k - M) + xm * lMm + (k + 0.5) * std::log(m / k)) return k;
    }
}
}  // namespace

double nxrand::randd_stirling(double x)
{
    if (x < 8 || x >= mis) return mis;
    const double x2 = x * x;
    if (nxnum::nonfinite(x2)) return mis;
    const int K = x <= 10 ? 8 : x < 15 ? 7 : x < 22 ? 6 : x < 35 ? 5 : x < 80 ? 4 : x < 300 ? 3 : 2;
    double g = S[K] / x2;
    for (int i = K - 1; i >= 1; --i) g = (S[i] - g) / x2;
    const double r = (S[0] - g) / x;
    return nxnum::nonfinite(r) ? mis : r;
}

double nxrand::rpoisson_one(double m)
{
    if (m <= 15) return rpoisson_KPLOW_(m);
    if (m <= 125) return rpoisson_inv(m);
    return rpoisson_PTPE(m);
}

void rpoisson_(int64_t n, double* out, int64_t stride, double m)
{
    if (!(m >= 1e-6 && m <= 1e11)) {
        random_set(n, out, stride, mis);
        return;
    }
    for (int64_t i = 0; i < n; ++i) {
        out[i * stride] = rpoisson_one(m);
        if (poll500(i)) return;
    }
}
