// engine/numerics/hypergeometric.cpp: the hypergeometric distribution and the expected
// reciprocals of a positive hypergeometric or binomial count.
// Method: the point probability by exact products up to N = 10000, else as a ratio of three
// binomial point probabilities from the beta kernel (the log-gamma terms of the coefficients
// cancel there).
// The cumulative probability reduces the problem by the distribution's symmetries so that
// the smaller parameter is at most N/2, then sums the shorter tail by term ratios from the
// point probability scaled by 1e300 (so that tails below the double range still sum),
// with compensated addition.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/numerics/numerics.h"
#include "engine/numerics/numerics_internal.h"
#include "engine/numerics/ratio_kernels.h"

using nxnum::gexp;
using nxnum::mis;
using nxnum::missing;

namespace {
constexpr double two53 = 9007199254740992.0;

// Floors the four arguments and checks them; false when the result is missing.
bool hyper_args(double* N, double* K, double* n, double* k, double Nmax)
{
    if (missing(*N) || missing(*K) || missing(*n) || missing(*k)) return false;
    *N = std::floor(*N);
    *K = std::floor(*K);
    *n = std::floor(*n);
    *k = std::floor(*k);
    if (!(*N < Nmax)) return false;
    if (*K < 1 || *K > *N - 1 || *n < 1 || *n > *N - 1) return false;
    return *k >= std::max(0.0, *n - (*N - *K)) && *k <= std::min(*K, *n);
}

// Sum with a running compensation (Neumaier); sum() adds the compensation back.
struct compensated {
    double s = 0, c = 0;
    void add(double v)
    {
        double t = s + v;
        c += std::fabs(s) >= std::fabs(v) ? (s - t) + v : (v - t) + s;
        s = t;
    }
    double sum() const { return s + c; }
};

// Terms below X' = m, down to 0, from the scaled point probability t.
double loop1(double A, double l, double h, double m, double t)
{
    compensated acc;
    for (double i = 0; i < m; i++) {
        t *= (m - i) * (A - i) / ((l + 1 + i) * (h + 1 + i));
        if (!std::isfinite(t)) return mis;
        if (t == 0) break;
        acc.add(t);
        if (!std::isfinite(acc.s)) return mis;
    }
    return acc.sum();
}

// Terms above X' = m, up to m + h.
double loop2(double A, double l, double h, double m, double t)
{
    compensated acc;
    for (double i = 0; i < h; i++) {
        t *= (l - i) * (h - i) / ((m + 1 + i) * (A + 1 + i));
        if (!std::isfinite(t)) return mis;
        if (t == 0) break;
        acc.add(t);
        if (!std::isfinite(acc.s)) return mis;
    }
    return acc.sum();
}

// Log of the binomial coefficient as a sum of log-gammas; missing stays missing.
double lgsum(std::initializer_list<double> plus, std::initializer_list<double> minus)
{
    double s = 0;
    for (double v : plus) {
        double l = nxlgma(v);
        if (missing(l)) return mis;
        s += l;
    }
    for (double v : minus) {
        double l = nxlgma(v);
        if (missing(l)) return mis;
        s -= l;
    }
    return s;
}

// C(m, x) p^x (1-p)^(m-x) for whole 0 <= x <= m, from the beta kernel's p^a q^b / B(a, b),
// which keeps its digits for large m where the log-gamma terms of the coefficient cancel. The
// kernel reads 1 - p only far in a tail, so that a ratio of these at one p loses nothing to the
// rounding of p.
double binom_point(double x, double m, double p)
{
    if (x == 0) return std::exp(m * std::log1p(-p));
    if (x == m) return std::exp(m * std::log(p));
    double a = x, b = m - x, q = 1 - p;
    return brcomp(&a, &b, &p, &q) * (m / (a * b));
}

// C(K, k) C(N - K, n - k) / C(N, n) as b(k; K, p) b(n - k; N - K, p) / b(n; N, p) at p = n/N,
// where the denominator is at its mode.
double hyper_point(double N, double K, double n, double k)
{
    double p = n / N;
    return binom_point(k, K, p) * binom_point(n - k, N - K, p) / binom_point(n, N, p);
}

// The checks shared by the expected reciprocals.
bool e1_args(double N, double K, double n)
{
    if (missing(N) || missing(K) || missing(n)) return false;
    if (N < K || N < n || N < 1 || K < 1 || n < 1) return false;
    return N == nxnum::round1(N) && K == nxnum::round1(K) && n == nxnum::round1(n);
}
}  // namespace

double hypergeometricpx(double N, double K, double n, double k)
{
    double v = 1;
    for (double i = 0; i < k; i++) {
        v *= (n - i) * (K - i) / ((k - i) * (N - i));
        if (!std::isfinite(v)) return mis;
        if (v == 0) return 0;
    }
    if (k != n) {
        double d = N - K + k;
        for (double i = k; i < n; i++) {
            v *= (d - i) / (N - i);
            if (!std::isfinite(v)) return mis;
            if (v == 0) return 0;
        }
    }
    return v;
}

double hypergeometricp(double N, double K, double n, double k)
{
    if (!hyper_args(&N, &K, &n, &k, two53)) return mis;
    if (N <= 10000) {
        double v = hypergeometricpx(N, K, n, k);
        if (v != 0 && !missing(v)) return v;
    }
    double v = hyper_point(N, K, n, k);
    return std::isfinite(v) && v < mis ? v : mis;
}

double hypergeometric(double N, double K, double n, double k)
{
    static const double e1 = 1 - std::pow(2.0, -8);   // beyond it the complement keeps no digits
    double N0 = N, K0 = K, n0 = n, k0 = k;
    if (!hyper_args(&N0, &K0, &n0, &k0, 100000.5) || N0 > 100000) return mis;
    N = N0; K = K0; n = n0; k = k0;

    double h, l;
    if (std::min(K, N - K) < std::min(n, N - n)) {
        h = K;
        l = n;
    } else {
        h = n;
        l = K;
    }
    double m = k;
    bool upper = false;   // the wanted probability is P(X' >= m) of the reduced problem
    if (h > N - h) {
        h = N - h;
        m = l - k;
        upper = true;
    }
    double P = hypergeometricp(N, l, h, m);
    if (missing(P)) return mis;
    if (P == 0) return k > std::floor((n + 1) * (K + 1) / (N + 2)) ? 1 : 0;

    double hp = h - m, lp = l - m, A = N - l - hp;
    double t = 1e300 * P;
    bool lower_tail = m <= hp;   // the tail below m is the shorter one
    double r = lower_tail ? loop1(A, lp, hp, m, t) : loop2(A, lp, hp, m, t);
    if (missing(r)) return mis;
    r /= 1e300;
    double res;
    if (lower_tail != upper) {
        res = std::min(P + r, 1.0);
    } else if (r <= e1) {
        res = 1 - r;
    } else {
        double t2 = lower_tail ? loop2(A, lp, hp, m, t) : loop1(A, lp, hp, m, t);
        if (missing(t2)) return mis;
        res = std::min(P + t2 / 1e300, 1.0);
    }
    return res < smallest_nxdouble ? 0 : res;
}

double E1overkHyp(double N, double K, double n)
{
    if (!e1_args(N, K, n)) return mis;
    if (N == 1 || K == 1 || n == 1) return 1;
    if (n == N) return 1 / K;
    double S = 0;
    for (double i = std::max(1.0, K + n - N); i <= std::min(K, n); i++) {
        if (poll_break()) return mis;
        double p;
        if (N > 10000) {
            p = hyper_point(N, K, n, i);
        } else {
            double l = lgsum({K + 1, N - K + 1, n + 1, N - n + 1},
                             {i + 1, K - i + 1, n - i + 1, N - K - n + i + 1, N + 1});
            if (missing(l)) return mis;
            p = gexp(l);
        }
        if (missing(p) || !std::isfinite(p)) return mis;
        S += p / i;
    }
    if (K + n - N >= 1) return S;
    double p0;
    if (N > 10000) {
        p0 = hyper_point(N, K, n, 0);
    } else {
        double l0 = lgsum({N - K + 1, N - n + 1}, {N - K - n + 1, N + 1});
        if (missing(l0)) return mis;
        p0 = gexp(l0);
    }
    if (missing(p0) || !(p0 < 1)) return mis;
    if (p0 <= 0.5) return S / (1 - p0);
    // 1 - P(X = 0) keeps no digits when K n is small beside N: from the product
    // P(X = 0) = prod over i < min(K, n) of (1 - max(K, n) / (N - i)), in logs, and expm1
    double m = std::min(K, n), o = std::max(K, n), l = 0;
    for (double i = 0; i < m; i++) {
        if (poll_break()) return mis;
        l += std::log1p(-o / (N - i));
    }
    return S / -std::expm1(l);
}

double E1overkBin(double N, double K, double n)
{
    if (!e1_args(N, K, n)) return mis;
    if (N == 1 || n == 1) return 1;
    if (K == N) return 1 / n;
    double p = K / N, q = (N - K) / N;
    double lp = std::log(p), lq = std::log(q);
    double S = 0;
    // beyond this many trials the log-gamma terms of the coefficients cancel
    const bool direct = n <= nxnum::density_direct_max;
    for (double i = 1; i <= n - 1; i++) {
        if (poll_break()) return mis;
        double pi;
        if (direct) {
            double l = lgsum({n + 1}, {i + 1, n - i + 1});
            if (missing(l)) return mis;
            pi = gexp(l + i * lp + (n - i) * lq);
        } else {
            pi = binom_point(i, n, p);
        }
        if (missing(pi)) return mis;
        S += pi / i;
    }
    double pn = gexp(n * lp), qn = gexp(n * lq);
    if (missing(pn) || missing(qn) || qn >= 1) return mis;
    // 1 - q^n keeps no digits when q^n is near 1 (a tiny K/N): then from expm1
    double none = qn > 0.5 ? -std::expm1(n * std::log1p(-p)) : 1 - qn;
    return (pn / n + S) / none;
}
