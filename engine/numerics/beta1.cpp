// engine/numerics/beta1.cpp: the first-generation incomplete beta function I_x(a,b), the t,
// F and binomial distributions on it, their bisection inverses, and the t, F and beta
// densities.
// Method: Cephes' incbet (S. L. Moshier): the power series for small b x, otherwise one of
// two continued fractions (at most 400 terms, converged to 3 machine epsilons) with the
// arguments swapped above the mean; the prefactor x^a (1-x)^b / (a B(a,b)) directly where
// it stays in range, else through logarithms (with log B(a,b) from the ratio kernels beyond
// a parameter of 100). Good to about 1e-14 relative away from cancellation; the complement
// 1 - t of a swapped evaluation keeps absolute accuracy only. The densities are one
// exponential of log-gamma terms up to parameters of 100, beyond (and where that overflows)
// from the ratio kernels' x^a y^b / B(a,b) and an exact log-gamma difference.
#include <algorithm>
#include <cmath>

#include "engine/numerics/bisect_internal.h"
#include "engine/numerics/numerics.h"
#include "engine/numerics/numerics_internal.h"
#include "engine/numerics/ratio_kernels.h"

using nxnum::gexp;
using nxnum::glog;
using nxnum::mis;
using nxnum::missing;
using nxnum::nonfinite;

namespace {
constexpr double machep = 1.1102230246251565e-16;   // 2^-53
constexpr double maxlog = 709.782712893384;
constexpr double minlog = -708.3964185322641;
constexpr double big = 9.223372036854776e18;         // 2^63
constexpr double biginv = 1.0842021724855044e-19;    // 2^-63

// gamma(a+b) / (gamma(a) gamma(b)) by guarded exponentials of log-gamma.
double beta_factor(double a, double b)
{
    double lab = nxlgma(a + b), la = nxlgma(a), lb = nxlgma(b);
    if (missing(lab) || missing(la) || missing(lb)) return mis;
    double g = gexp(lab), ga = gexp(la), gb = gexp(lb);
    if (missing(g) || missing(ga) || missing(gb)) return mis;
    double d = ga * gb;
    if (d == 0 || !std::isfinite(d)) return mis;
    return g / d;
}

// log B(a, b) from the ratio kernels, without the cancellation of three log-gammas that
// the prefactor's logarithmic path suffers for a large parameter.
double log_beta(double a, double b) { return betaln(&a, &b); }

// The rescaling shared by the two continued fractions.
void rescale(double pk, double qk, double* pkm2, double* pkm1, double* qkm2, double* qkm1)
{
    if (std::fabs(qk) + std::fabs(pk) > big) {
        *pkm2 *= biginv; *pkm1 *= biginv; *qkm2 *= biginv; *qkm1 *= biginv;
    }
    if (std::fabs(qk) < biginv || std::fabs(pk) < biginv) {
        *pkm2 *= big; *pkm1 *= big; *qkm2 *= big; *qkm1 *= big;
    }
}

// I_x(a,b) for a, b > 0 and 0 < x < 1, with xc = 1 - x given exactly by the caller,
// before the final complement: *swapped tells whether the caller must take 1 - t.
double incbet_core(double aa, double bb, double xx, double xc_in, bool* swapped)
{
    *swapped = false;
    if (bb * xx <= 1.0 && xx <= 0.95) return pseries(aa, bb, xx);
    double a, b, x, xc;
    if (xx > aa / (aa + bb)) {
        *swapped = true;
        a = bb; b = aa; xc = xx; x = xc_in;
    } else {
        a = aa; b = bb; xc = xc_in; x = xx;
    }
    if (*swapped && b * x <= 1.0 && x <= 0.95) return pseries(a, b, x);

    double w;
    if (x * (a + b - 2.0) - (a - 1.0) < 0.0)
        w = incbcf(a, b, x);
    else
        w = incbd(a, b, x) / xc;

    double y = a * std::log(x);
    double t = b * std::log(xc);
    if (a + b < 171.5 && std::fabs(y) < maxlog && std::fabs(t) < maxlog) {
        double pb = nxnum::gpow(xc, b), pa = nxnum::gpow(x, a), f = beta_factor(a, b);
        if (missing(pb) || missing(pa) || missing(f)) return mis;
        return pb * pa / a * w * f;
    }
    if (!(w / a > 0)) return mis;
    if (std::max(a, b) > nxnum::density_direct_max) {
        y = std::log(w / a) - log_beta(a, b) + t + y;
        return y < minlog ? 0 : std::exp(y);
    }
    double lab = nxlgma(a + b), la = nxlgma(a), lb = nxlgma(b);
    if (missing(lab) || missing(la) || missing(lb)) return mis;
    y = std::log(w / a) + lab + t - la - lb + y;
    if (std::fabs(lab) > 1e14 * std::fabs(y)) return mis;   // every digit cancelled
    return y < minlog ? 0 : std::exp(y);
}
}  // namespace

double pseries(double a, double b, double x)
{
    double ai = 1.0 / a;
    double u = (1.0 - b) * x;
    double v = u / (a + 1.0);
    double t1 = v, t = u, n = 2.0, s = 0.0;
    double z = machep * ai;
    // Converges geometrically (x <= 0.95 where it is used); the cap only guards the loop.
    for (int i = 0; std::fabs(v) > z && i < 100000; ++i) {
        u = (n - b) * x / n;
        t *= u;
        v = t / (a + n);
        s += v;
        n += 1.0;
    }
    s += t1;
    s += ai;
    u = a * std::log(x);
    if (a + b < 171.5 && std::fabs(u) < maxlog) {
        double f = beta_factor(a, b), p = nxnum::gpow(x, a);
        if (missing(f) || missing(p)) return mis;
        return s * f * p;
    }
    if (!(s > 0)) return mis;
    if (std::max(a, b) > nxnum::density_direct_max) {
        t = u + std::log(s) - log_beta(a, b);
        return t < minlog ? 0 : std::exp(t);
    }
    double lab = nxlgma(a + b), la = nxlgma(a), lb = nxlgma(b);
    if (missing(lab) || missing(la) || missing(lb)) return mis;
    t = lab - la - lb + u + std::log(s);
    return t < minlog ? 0 : std::exp(t);
}

namespace {
// The continued fraction both expansions share: eight coefficients k, stepped by dk after
// every pair of terms, evaluated at y.
double incb_fraction(double y, double k[8], const double dk[8])
{
    double pkm2 = 0.0, qkm2 = 1.0, pkm1 = 1.0, qkm1 = 1.0;
    double ans = 1.0, r = 1.0;
    const double thresh = 3.0 * machep;
    for (int n = 0; n < 400; ++n) {
        double xk = -(y * k[0] * k[1]) / (k[2] * k[3]);
        double pk = pkm1 + pkm2 * xk, qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1; pkm1 = pk; qkm2 = qkm1; qkm1 = qk;
        xk = (y * k[4] * k[5]) / (k[6] * k[7]);
        pk = pkm1 + pkm2 * xk;
        qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1; pkm1 = pk; qkm2 = qkm1; qkm1 = qk;
        if (qk != 0) r = pk / qk;
        double t;
        if (r != 0) {
            t = std::fabs((ans - r) / r);
            ans = r;
        } else {
            t = 1.0;
        }
        if (t < thresh) break;
        for (int i = 0; i < 8; ++i) k[i] += dk[i];
        rescale(pk, qk, &pkm2, &pkm1, &qkm2, &qkm1);
    }
    return ans;
}
}  // namespace

double incbcf(double a, double b, double x)
{
    double k[8] = {a, a + b, a, a + 1.0, 1.0, b - 1.0, a + 1.0, a + 2.0};
    static const double dk[8] = {1.0, 1.0, 2.0, 2.0, 1.0, -1.0, 2.0, 2.0};
    return incb_fraction(x, k, dk);
}

double incbd(double a, double b, double x)
{
    double k[8] = {a, b - 1.0, a, a + 1.0, 1.0, a + b, a + 1.0, a + 2.0};
    static const double dk[8] = {1.0, -1.0, 2.0, 2.0, 1.0, 1.0, 2.0, 2.0};
    return incb_fraction(x / (1.0 - x), k, dk);
}

double incbet(double a, double b, double x)
{
    if (a <= 0 || b <= 0) return mis;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    bool swapped;
    double t = incbet_core(a, b, x, 1.0 - x, &swapped);
    if (missing(t)) return mis;
    if (swapped) t = t <= machep ? 1.0 - machep : 1.0 - t;
    return t;
}

double incbettail(double a, double b, double x)
{
    if (a <= 0 || b <= 0) return mis;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    double w = 1.0 - x;
    if (b * w <= 1.0 && w <= 0.95) {
        double t = pseries(a, b, w);
        return missing(t) ? mis : 1.0 - (t > machep ? t : machep);
    }
    if (w > a / (a + b) && a * x <= 1.0 && x <= 0.95) return pseries(b, a, x);
    bool swapped;
    double t = incbet_core(a, b, w, x, &swapped);
    if (missing(t)) return mis;
    return swapped ? t : 1.0 - (t > machep ? t : machep);
}

double ibetatail(double a, double b, double x) { return incbettail(a, b, x); }

double ibeta(double a, double b, double x)
{
    if (missing(a) || missing(b) || missing(x) || nonfinite(a) || nonfinite(b) || nonfinite(x))
        return mis;
    return incbet(a, b, x);
}

double ttail(double t, double df)
{
    if (missing(t) || missing(df) || df <= 0) return mis;
    double h = ibeta(df / 2, 0.5, df / (t * t + df));
    if (missing(h)) return mis;
    return t > 0 ? h / 2 : 1 - h / 2;
}

double ftail(double f, double df1, double df2)
{
    if (missing(f) || missing(df1) || missing(df2) || df1 <= 0 || df2 <= 0) return mis;
    if (f <= 0) return 1;
    return ibeta(df2 / 2, df1 / 2, df2 / (f * df1 + df2));
}

double fcumm(double f, double df1, double df2)
{
    if (missing(f) || missing(df1) || missing(df2) || df1 <= 0 || df2 <= 0) return mis;
    if (f <= 0) return 0;
    return ibetatail(df2 / 2, df1 / 2, df1 * f / (df2 + df1 * f));
}

double biprob(double n, double k, double p)
{
    if (missing(n) || n <= 0 || missing(k) || missing(p) || p < 0 || p > 1) return mis;
    if (k <= 0) return 1;
    if (k > n) return 0;
    return ibeta(k, n - k + 1, p);
}

namespace {
const nxnum::old_search ftail_search{false, 0, 500, nxnum::grow::while_ge, 1e-6, 100, false, 1e-15, false};
const nxnum::old_search fcumm_search{true, 0, 500, nxnum::grow::while_le, 1e-6, 55, true, 0x1p-53, false};
const nxnum::old_search ibeta_search{true, 0, 1, nxnum::grow::never, 1e-6, 100, false, 1e-15, true};
}  // namespace

double invftail(double df1, double df2, double p)
{
    if (missing(df1) || missing(df2) || missing(p) || p <= 0 || p > 1) return mis;
    if (p == 1) return 0;
    return nxnum::bisect_old(ftail_search, [=](double x) { return ftail(x, df1, df2); }, p);
}

double invfcumm(double df1, double df2, double p)
{
    if (missing(df1) || missing(df2) || missing(p) || !(p > 0 && p < 1)) return mis;
    return nxnum::bisect_old(fcumm_search, [=](double x) { return fcumm(x, df1, df2); }, p);
}

double invibeta(double a, double b, double p)
{
    if (missing(a) || missing(b) || missing(p) || !(p > 0 && p < 1) || a <= 0 || b <= 0) return mis;
    return nxnum::bisect_old(ibeta_search, [=](double x) { return ibeta(a, b, x); }, p);
}

double invttail(double p, double df)
{
    if (missing(p) || missing(df) || df <= 0 || !(p > 0 && p < 1)) return mis;
    double q = p >= 0.5 ? 2 * (1 - p) : 2 * p;
    double g = invftail(1, df, q);
    if (missing(g) || g < 0) return mis;
    double t = std::sqrt(g);
    return p >= 0.5 && t != 0 ? -t : t;
}

double invbiprob(double n, double k, double P)
{
    double N = nxint(n), K = nxint(k);
    if (missing(P) || P <= 0 || P >= 1 || missing(N) || N <= 0 || missing(K) || K < 0 || K > N)
        return mis;
    if (P <= 0.5) {
        if (K == 0) return 0;
        if (K == N) return gexp(glog(P) / N);
        return invibeta(K, N - K + 1, P);
    }
    if (K == 0) {
        double r = gexp(glog(1 - P) / N);
        return missing(r) ? mis : 1 - r;
    }
    if (K == N) return 1;
    return invibeta(K + 1, N - K, P);
}

namespace {
using nxnum::density_direct_max;

// The t density in logs: log Gamma(b + 1/2) - log Gamma(b) from algdiv without cancellation,
// and log(1 + t^2/df) as log1p, so that large degrees of freedom keep their digits.
double tden_logs(double df, double t)
{
    double b = df / 2, half = 0.5;
    double lk = b >= 8 ? -algdiv(&half, &b) : nxlgma(b + 0.5) - nxlgma(b);
    lk -= 0.5 * (std::log(df) + std::log(nxnum::pi));
    if (t == 0) return gexp(lk);
    double x = t * t / df;
    // Where t^2/df overflows, log(1 + x) is 2 log(|t|/sqrt(df)) to double precision.
    double lx = x < 1e300 ? std::log1p(x) : 2 * (std::log(std::fabs(t)) - 0.5 * std::log(df));
    return gexp(lk - (b + 0.5) * lx);
}

// The F density in logs: y^a (1 - y)^g / (f B(a, g)) with y = a f / (g + a f), from brcomp,
// which keeps its accuracy when a and g are large and far apart.
double fden_logs(double a, double g, double f)
{
    double af = a * f, y, y1;
    if (af < 1e300) {
        y = af / (g + af);
        y1 = g / (g + af);
    } else {
        y1 = g / a / f;
        y = 1 - y1;
    }
    double r = brcomp(&a, &g, &y, &y1) / f;
    return std::isfinite(r) && r < mis ? r : mis;
}
}  // namespace

double tden(double df, double t)
{
    if (nxnum::anynan(df, t) || missing(df) || missing(t) || df <= 0) return mis;
    if (df > density_direct_max) return tden_logs(df, t);
    double l1 = nxlgma(df / 2 + 0.5), l2 = nxlgma(df / 2), l3 = glog(df * nxnum::pi);
    if (missing(l1) || missing(l2) || missing(l3)) return mis;
    double k = gexp(l1 - l2 - l3 / 2);
    if (missing(k)) return mis;
    if (t == 0) return k;
    double l = glog(t * t / df + 1);
    double d = missing(l) ? mis : gexp(l * (df / 2 + 0.5));
    // Where 1 + t^2/df or its power overflows the density is tiny, not missing.
    if (missing(d)) return tden_logs(df, t);
    double r = k / d;
    return r >= mis ? mis : r;
}

double fden(double df1, double df2, double f)
{
    if (nxnum::anynan(df1, df2, f) || missing(df1) || missing(df2) || missing(f) || df1 <= 0 || df2 <= 0) return mis;
    if (f < 0) return 0;
    double a = df1 / 2, g = df2 / 2;
    bool direct = df1 <= density_direct_max && df2 <= density_direct_max;
    if (f > 0 && !direct) return fden_logs(a, g, f);
    double lag = glog(a / g), l1 = nxlgma(a + g), l2 = nxlgma(a), l3 = nxlgma(g);
    if (missing(lag) || missing(l1) || missing(l2) || missing(l3)) return mis;
    double k = gexp(a * lag + l1 - l2 - l3);
    if (f == 0) {
        if (a < 1) return mis;
        if (a > 1) return 0;
        return direct ? k : 1;   // (1/g) / B(1, g) is exactly 1
    }
    double lf = glog(f), lq = glog(a * f / g + 1);
    double e = missing(lf) || missing(lq) ? mis : gexp((a - 1) * lf - (a + g) * lq);
    // The constant or the power overflowing, or the power underflowing: the product may
    // still be a number.
    if (missing(k) || missing(e) || e == 0) return fden_logs(a, g, f);
    double r = k * e;
    return r >= mis ? mis : r;
}

double betaden(double a, double b, double x)
{
    if (nxnum::anynan(a, b, x) || missing(a) || missing(b) || missing(x) || a <= 0 || b <= 0) return mis;
    if (x < 0 || x > 1) return 0;
    double lab = nxlgma(a + b), la = nxlgma(a), lb = nxlgma(b);
    if (missing(lab) || missing(la) || missing(lb)) return mis;
    double L = lab - la - lb;
    if (x > 0 && x < 1) {
        if (a <= density_direct_max && b <= density_direct_max)
            return gexp((a - 1) * std::log(x) + L + (b - 1) * std::log1p(-x));
        // x^(a-1) (1-x)^(b-1) / B(a, b) from the beta kernel; 1 - x is exact where the
        // kernel reads it
        double y = 1 - x, r = brcomp(&a, &b, &x, &y) / x / y;
        return r < mis ? r : mis;
    }
    double s = x == 0 ? a : b;   // the shape whose power vanishes or blows up at this end
    if (s < 1) return mis;
    if (s > 1) return 0;
    double t = x == 0 ? b : a;   // 1 / B(1, t) is exactly t
    return t <= density_direct_max ? gexp(L) : t;
}
