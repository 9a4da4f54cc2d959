// engine/numerics/rhypergeometric.cpp: hypergeometric variates by inversion (HIN) or H2PE,
// drawn for the smaller class in the smaller of the sample and its complement.
#include <algorithm>
#include <cmath>

#include "engine/numerics/numerics.h"
#include "engine/numerics/random_internal.h"

namespace {
using namespace nxrand;

double lf(double j) { return nxlgma(j + 1); }

double map_type(int type, double x, double N, double K, double n)
{
    switch (type) {
    case 0: return x;
    case 1: return n - x;
    case 2: return K - x;
    default: return n - (N - K) + x;
    }
}

// p(x)/p(M) through the ratio of neighbouring probabilities.
double rhypergeometric_F(double K1, double K2, double k, double x, double M)
{
    double f = 1;
    if (x > M)
        for (double i = M + 1; i <= x; ++i) {
            f *= (K1 - i + 1) * (k - i + 1) / (i * (K2 - k + i));
            if (nxnum::nonfinite(f)) return mis;
        }
    else
        for (double i = x + 1; i <= M; ++i) {
            f /= (K1 - i + 1) * (k - i + 1) / (i * (K2 - k + i));
            if (nxnum::nonfinite(f)) return mis;
        }
    return f;
}

struct counts {
    double K1 = 0, K2 = 0, k = 0;
    bool operator!=(const counts& o) const { return K1 != o.K1 || K2 != o.K2 || k != o.k; }
};

bool rhypergeometric_HIN(int64_t n, double* out, int64_t stride, int type, const counts& c,
                         double N0, double K0, double n0)
{
    static counts old;
    static double x0, p0, xmax;
    if (c != old) {
        const double N = c.K1 + c.K2;
        if (c.k < c.K2) {
            x0 = 0;
            p0 = gexp(lf(c.K2) + lf(N - c.k) - lf(N) - lf(c.K2 - c.k));
        } else {
            x0 = c.k - c.K2;
            p0 = gexp(lf(c.K1) + lf(c.k) - lf(c.k - c.K2) - lf(N));
        }
        xmax = std::min(c.K1, c.k);
        old = c;
    }
    if (p0 >= mis) return false;
    for (int64_t i = 0; i < n; ++i) {
        double u = U(), x = x0, f = p0;
        while (f < u && x < xmax) {
            u -= f;
            f = f * (c.K1 - x) * (c.k - x) / ((x + 1) * (c.K2 - c.k + x + 1));
            x += 1;
        }
        out[i * stride] = map_type(type, x, N0, K0, n0);
        if (poll500(i)) return true;
    }
    return true;
}

double h(double z) { return z * (1 + z * (z / 3 - 0.5)); }

bool rhypergeometric_H2PE(int64_t n, double* out, int64_t stride, int type, const counts& c,
                          double N0, double K0, double n0)
{
    static counts old;
    static double M, a, xl, xr, ll, lr, p1, p2, p3, lo, hi;
    const double K1 = c.K1, K2 = c.K2, k = c.k;
    if (c != old) {
        const double N = K1 + K2;
        M = std::floor((k + 1) * (K1 + 1) / (N + 2));
        a = lf(M) + lf(K1 - M) + lf(k - M) + lf(K2 - k + M);
        double d = std::floor(1.5 * std::sqrt((N - k) * k * K1 * K2 / ((N - 1) * N * N))) + 0.5;
        xl = M - d + 0.5;
        xr = M + d + 0.5;
        double kl = gexp(a - lf(xl) - lf(K1 - xl) - lf(k - xl) - lf(K2 - k + xl));
        double kr = gexp(a - lf(xr - 1) - lf(K1 - xr + 1) - lf(k - xr + 1) - lf(K2 - k + xr - 1));
        if (kl >= mis || kr >= mis) {
            old = counts{};
            return false;
        }
        ll = -std::log(xl * (K2 - k + xl) / ((K1 - xl + 1) * (k - xl + 1)));
        lr = -std::log((K1 - xr + 1) * (k - xr + 1) / (xr * (K2 - k + xr)));
        p1 = 2 * d;
        p2 = p1 + kl / ll;
        p3 = p2 + kr / lr;
        lo = std::max(0.0, k - K2);
        hi = std::min(k, K1);
        old = c;
    }
    for (int64_t i = 0; i < n; ++i) {
        double x;
        for (;;) {
            double u = p3 * U(), v = U();
            if (u <= p1) {
                x = std::floor(xl + u);
            } else if (u <= p2) {
                x = std::floor(xl + std::log(v) / ll);
                if (x < lo) continue;
                v = v * (u - p1) * ll;
            } else {
                x = std::floor(xr - std::log(v) / lr);
                if (x > hi) continue;
                v = v * (u - p2) * lr;
            }
            if (M < 100 || x <= 50) {
                double f = rhypergeometric_F(K1, K2, k, x, M);
                if (f < mis && v <= f) break;
                continue;
            }
            double y1 = x + 1, ym = x - M, yn = K1 - x + 1, yk = k - x + 1, nk = K2 - k + x + 1;
            double r = -ym / y1, s = ym / yn, t = ym / yk, e = -ym / nk;
            double g = yn * yk / (y1 * nk) - 1;
            double gu = g * (1 + g * (g / 3 - 0.5));
            double gl = gu - g * g * g * g / (4 * std::min(1 + g, 1.0));
            double xm = M + 0.5, xn = K1 - M + 0.5, xk = k - M + 0.5, nm = K2 - k + M + 0.5;
            double ub = x * gu - M * gl + 0.0034 + xm * h(r) + xn * h(s) + xk * h(t) + nm * h(e);
            double alv = std::log(v);
            if (alv > ub) continue;
            auto d4 = [](double w, double z) {
                double q = w * z * z * z * z;
                return z < 0 ? q / (1 + z) : q;
            };
            double dr = d4(xm, r), ds = d4(xn, s), dt = d4(xk, t), de = d4(nm, e);
            if (alv < ub - (dr + ds + dt + de) / 4 + (x + M) * (gl - gu) - 0.0078) break;
            if (alv <= a - lf(x) - lf(K1 - x) - lf(k - x) - lf(K2 - k + x)) break;
        }
        out[i * stride] = map_type(type, x, N0, K0, n0);
        if (poll500(i)) return true;
    }
    return true;
}
}  // namespace

void rhypergeometric_(int64_t n, double* out, int64_t stride, double Nr, double Kr, double nr)
{
    const double N = nxfloor(Nr), K = nxfloor(Kr), ns = nxfloor(nr);
    if (!(N < mis && K < mis && ns < mis && N <= 1e6 && N >= 1 && K >= 1 && ns >= 1 && K < N && ns < N)) {
        random_set(n, out, stride, mis);
        return;
    }
    int type;
    double k;
    if (ns <= N / 2) {
        k = ns;
        type = K > N - K ? 1 : 0;
    } else {
        k = N - ns;
        type = K > N - K ? 3 : 2;
    }
    counts c;
    c.K1 = std::min(K, N - K);
    c.K2 = N - c.K1;
    c.k = k;
    double mode = std::floor((k + 1) * (c.K1 + 1) / (N + 2));
    if (k > c.K2) mode -= k - c.K2;
    bool ok = mode <= 10 ? rhypergeometric_HIN(n, out, stride, type, c, N, K, ns)
                         : rhypergeometric_H2PE(n, out, stride, type, c, N, K, ns);
    if (!ok) random_set(n, out, stride, mis);
}
