// engine/numerics/dist2.cpp: cumulative, upper-tail and point probabilities of the gamma,
// chi-squared, Poisson, t, F, beta, binomial and negative binomial distributions.
// Method: every probability comes from one kernel call, gratio (gamma family) or bratio
// (beta family); tails come straight from the kernel's complement output, never as 1 - P.
// Point probabilities are differences of two neighbouring tails on the side of the mean
// where k lies, so that the difference keeps its digits; where the tails are still far
// larger than their difference (near the mean of a large Poisson or negative binomial
// distribution) the probability comes straight from the kernels' point forms. Far in the t
// tail, where df/t^2 leaves the normal doubles, its leading term stands in for the kernel.
#include <cmath>

#include "engine/numerics/numerics.h"
#include "engine/numerics/numerics_internal.h"
#include "engine/numerics/ratio_kernels.h"

using nxnum::mis;
using nxnum::missing;
using nxnum::nonfinite;

namespace {
constexpr double two53 = 9007199254740992.0;

double gamma_kernel(double a, double x, bool upper)
{
    double p, q;
    int ind = 0;
    gratio(&a, &x, &p, &q, &ind);
    if (p == 2) return mis;
    return upper ? q : p;
}

// Both tails of I_x(a,b) for x = 1 - y; missing on any kernel error.
bool beta_kernel(double a, double b, double x, double y, double* w, double* w1)
{
    int ierr;
    bratio(&a, &b, &x, &y, w, w1, &ierr);
    return ierr == 0;
}

// t-squared over (df + t-squared) and its complement. Far in the tail t*t overflows;
// there x is df/t/t (possibly 0) and y rounds to 1.
void t_split(double t, double df, double* x, double* y)
{
    double t2 = t * t;
    if (std::isinf(t2)) {
        *x = df / std::fabs(t) / std::fabs(t);
        *y = 1.0;
        return;
    }
    *x = df / (df + t2);
    *y = t2 / (df + t2);
}

// Where t*t/df leaves the normal doubles, x has lost its digits (or is 0): the two-sided
// tail from its leading term in logs instead.
bool t_far(double x, double t, double df, double* w, double* w1)
{
    if (x >= 0x1p-1022) return false;
    double u = std::sqrt(df) / std::fabs(t);   // sqrt(x), still a normal double
    *w = std::pow(u, df) * std::exp(-nxnum::t_far_log_scale(df));
    *w1 = 1 - *w;
    return true;
}

// The probability of exactly k' from two neighbouring tail values.
double point_difference(double first, double second)
{
    if (missing(first) || missing(second) || first < second) return mis;
    return first - second;
}

// The same, except that where the tails are far larger than their difference, which then
// keeps few of their digits (near the mean of a large distribution), the probability comes
// from direct(), when allowed.
template <class D>
double point_or_direct(double first, double second, bool allowed, D direct)
{
    if (allowed && !missing(first) && !missing(second) && first - second < first / 16) return direct();
    return point_difference(first, second);
}
}  // namespace

double fprob(unsigned char upper, double f, double df1, double df2)
{
    double u = f * df1;
    double x, y;
    if (std::isinf(u)) {  // f*df1 overflows: the lower end of the beta argument is tiny
        x = df2 / f / df1;
        y = 1.0;
    } else {
        x = df2 / (u + df2);
        y = u / (u + df2);
    }
    double w, w1;
    if (!beta_kernel(df2 / 2, df1 / 2, x, y, &w, &w1)) return mis;
    return upper ? w : w1;
}

double betaprob(unsigned char upper, double a, double b, double x)
{
    double w, w1;
    if (!beta_kernel(a, b, x, 1 - x, &w, &w1)) return mis;
    return upper ? w1 : w;
}

double gammap2(double a, double x)
{
    if (missing(a) || missing(x) || a < 1e-10 || a > 1e17) return mis;
    if (x <= 0) return 0;
    return gamma_kernel(a, x, false);
}

double gammaptail2(double a, double x)
{
    if (missing(a) || missing(x) || a < 1e-10 || a > 1e17) return mis;
    if (x <= 0) return 1;
    return gamma_kernel(a, x, true);
}

double chi2cumm2(double x, double df)
{
    if (missing(x) || missing(df) || df <= 0 || df < 2e-10 || df > 2e17) return mis;
    if (x < 0) return 0;
    return gammap2(df / 2, x / 2);
}

double chi2tail2(double x, double df)
{
    if (missing(x) || missing(df) || df <= 0 || df < 2e-10 || df > 2e17) return mis;
    if (x < 0) return 1;
    return gammaptail2(df / 2, x / 2);
}

double poisson(double m, double k)
{
    if (missing(m) || missing(k) || m < 1e-10 || m >= two53) return mis;
    double kf = std::floor(k);
    if (kf < 0 || kf >= two53) return mis;
    return gammaptail2(kf + 1, m);
}

double poissontail(double m, double k)
{
    if (nxnum::anynan(m, k) || missing(m) || missing(k) || m < 1e-10 || m >= two53) return mis;
    double kf = std::floor(k);
    if (kf < 0 || kf >= two53) return mis;
    if (kf == 0) return 1;
    return gammap2(kf, m);
}

double poissonp(double m, double k)
{
    if (nxnum::anynan(m, k) || missing(m) || missing(k) || m < 1e-10 || m > 1e8) return mis;
    double kf = std::floor(k);
    if (kf < 0 || kf > 1e9) return mis;
    if (kf == 0) return nxnum::gexp(-m);
    double first = kf > m ? poissontail(m, kf) : poisson(m, kf);
    double second = kf > m ? poissontail(m, kf + 1) : poisson(m, kf - 1);
    return point_or_direct(first, second, kf >= 20, [=] {
        // e^-m m^k / Gamma(k) / k, with k rlog(m/k) from the exact difference m - k
        double a = kf, e = (m - kf) / kf, az = kf * rlog1(&e);
        return rcomp_large(&a, &az) / kf;
    });
}

double ttest2(double t, double df)
{
    if (nonfinite(t) || nonfinite(df) || df <= 0 || missing(t) || missing(df) || df > 2e17 ||
        df < 2e-10)
        return mis;
    double x, y, w, w1;
    t_split(t, df, &x, &y);
    if (!t_far(x, t, df, &w, &w1) && !beta_kernel(df / 2, 0.5, x, y, &w, &w1)) return mis;
    return w;
}

double ttail2(double t, double df)
{
    if (nonfinite(t) || nonfinite(df) || df <= 0 || missing(t) || missing(df) || df > 2e17 ||
        df < 2e-10)
        return mis;
    double x, y, w, w1;
    t_split(t, df, &x, &y);
    if (!t_far(x, t, df, &w, &w1) && !beta_kernel(df / 2, 0.5, x, y, &w, &w1)) return mis;
    return t > 0 ? w / 2 : w / 2 + w1;
}

double nxnum::t_far_log_scale(double df)
{
    double a = df / 2, half = 0.5;
    return std::log(a) + betaln(&a, &half);
}

namespace {
bool f_args_bad(double f, double df1, double df2)
{
    return nonfinite(f) || nonfinite(df1) || nonfinite(df2) || missing(f) || df1 <= 0 ||
           df2 <= 0 || df1 > 2e17 || df1 < 2e-10 || df2 > 2e17 || df2 < 2e-10;
}
bool beta_args_bad(double a, double b, double x)
{
    return nonfinite(a) || nonfinite(b) || nonfinite(x) || missing(a) || missing(b) ||
           missing(x) || a > 1e17 || a < 1e-10 || b > 1e17 || b < 1e-10;
}
bool binom_args_bad(double n, double k, double p)
{
    return nonfinite(n) || nonfinite(k) || nonfinite(p) || missing(n) || missing(k) || n < 0 ||
           p < 0 || p > 1 || n > 1e17;
}
}  // namespace

double fcumm2(double f, double df1, double df2)
{
    if (f_args_bad(f, df1, df2)) return mis;
    if (f <= 0) return 0;
    return fprob(0, f, df1, df2);
}

double ftail2(double f, double df1, double df2)
{
    if (f_args_bad(f, df1, df2)) return mis;
    if (f <= 0) return 1;
    return fprob(1, f, df1, df2);
}

double ibeta2(double a, double b, double x)
{
    if (beta_args_bad(a, b, x)) return mis;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return betaprob(0, a, b, x);
}

double ibetatail2(double a, double b, double x)
{
    if (beta_args_bad(a, b, x)) return mis;
    if (x <= 0) return 1;
    if (x >= 1) return 0;
    return betaprob(1, a, b, x);
}

double biprob2(double n, double k, double p)
{
    if (binom_args_bad(n, k, p)) return mis;
    if (k <= 0) return 1;
    if (k > n) return 0;
    return ibeta2(k, n - k + 1, p);
}

double biprobcumm2(double n, double k, double p)
{
    if (binom_args_bad(n, k, p)) return mis;
    if (k < 0) return 0;
    if (k >= n) return 1;
    return ibetatail2(k + 1, n - k, p);
}

double binomialp(double n, double k, double p)
{
    if (missing(n) || missing(k) || missing(p)) return mis;
    double nf = std::floor(n), kf = std::floor(k);
    if (nf <= 0 || nf > 1e6 || p < 0 || p > 1 || kf < 0 || kf > nf) return mis;
    if (p == 0) return kf == 0 ? 1 : 0;
    if (p == 1) return kf == nf ? 1 : 0;
    if (kf == 0 || kf == nf) {
        double l = nxnum::glog(kf == 0 ? 1 - p : p);
        if (missing(l)) return mis;
        return nxnum::gexp(nf * l);
    }
    if (kf > nf * p) return point_difference(biprob2(nf, kf, p), biprob2(nf, kf + 1, p));
    return point_difference(biprobcumm2(nf, kf, p), biprobcumm2(nf, kf - 1, p));
}

double nbinomial(double n, double k, double p)
{
    if (missing(n) || missing(k) || missing(p) || n < 1e-10 || n > 1e17 || p <= 0 || p > 1)
        return mis;
    double kf = std::floor(k);
    if (kf < 0 || kf >= two53) return mis;
    if (p == 1) return 1;
    return ibeta2(n, kf + 1, p);
}

double nbinomialtail(double n, double k, double p)
{
    if (missing(n) || missing(k) || missing(p) || n < 1e-10 || n > 1e17 || p <= 0 || p > 1)
        return mis;
    double kf = std::floor(k);
    if (kf < 0 || kf >= two53) return mis;
    if (kf == 0) return 1;
    if (p == 1) return 0;
    return ibetatail2(n, kf, p);
}

double nbinomialp(double n, double k, double p)
{
    if (missing(n) || missing(k) || missing(p) || n < 1e-10 || n > 1e6 || p <= 0 || p > 1)
        return mis;
    double kf = std::floor(k);
    if (kf < 0 || kf > 1e10) return mis;
    if (p == 1) return kf == 0 ? 1 : 0;
    if (kf == 0) {
        double l = nxnum::glog(p);
        if (missing(l)) return mis;
        return nxnum::gexp(n * l);
    }
    double mu = n * (1 - p) / p;
    if (nonfinite(mu)) mu = nxnum::max_double;
    double first = kf > mu ? nbinomialtail(n, kf, p) : nbinomial(n, kf, p);
    double second = kf > mu ? nbinomialtail(n, kf + 1, p) : nbinomial(n, kf - 1, p);
    return point_or_direct(first, second, true, [=] {
        // Gamma(n + k) / (Gamma(n) k!) p^n q^k = p^n q^k / (k B(n, k))
        double a = n, b = kf, x = p, y = 1 - p;
        return brcomp(&a, &b, &x, &y) / kf;
    });
}
