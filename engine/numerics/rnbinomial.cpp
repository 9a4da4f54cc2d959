// engine/numerics/rnbinomial.cpp: negative binomial variates: geometric, gamma-Poisson mixture
// or inversion.
#include <cmath>
#include <vector>

#include "engine/numerics/numerics.h"
#include "engine/numerics/random_internal.h"

namespace {
using namespace nxrand;

void rnbinomial_NBG(int64_t n, double* out, int64_t stride, double p)
{
    static double old = 0, lq;
    if (changed(p, old, deps())) {
        lq = std::log(1 - p);
        old = p;
    }
    for (int64_t i = 0; i < n; ++i) {
        out[i * stride] = std::floor(std::log(U()) / lq);
        if (nxnum::nonfinite(out[i * stride])) out[i * stride] = mis;
        if (poll500(i)) return;
    }
}

// Poisson by multiplying uniforms until the product falls to z = e^-mean or below.
double rpoisson_expo_(double z)
{
    double prod = U(), k = 0;
    while (prod > z) {
        prod *= U();
        k += 1;
    }
    return k;
}

void rnbinomial_NBGP(int64_t n, double* out, int64_t stride, double succ, double p)
{
    static const double zipl = -std::log((max_nxlong - 1.0) / max_nxlong);
    rgamma_(n, out, stride, succ, (1 - p) / p);
    if (stopflag) return;
    for (int64_t i = 0; i < n; ++i) {
        double g = out[i * stride];
        if (g >= mis) continue;
        if (g >= 1e-6) out[i * stride] = g <= 1e11 ? rpoisson_one(g) : mis;
        else if (g <= zipl) out[i * stride] = 0;
        else out[i * stride] = rpoisson_expo_(std::exp(-g));
        if (poll500(i)) return;
    }
}

void rnbinomial_inv(int64_t n, double* out, int64_t stride, double succ, double p)
{
    static double on = 0, op = 0, f0, q, n1;
    if (changed(succ, on, deps()) || changed(p, op, deps())) {
        f0 = std::pow(p, succ);
        q = 1 - p;
        n1 = succ - 1;
        on = succ;
        op = p;
    }
    for (int64_t i = 0; i < n; ++i) {
        double u = U(), f = f0, x = 0;
        while (f < u) {
            u -= f;
            x += 1;
            f = f * q * (n1 / x + 1);
        }
        out[i * stride] = x;
        if (poll500(i)) return;
    }
}
}  // namespace

void rnbinomial_(int64_t n, double* out, int64_t stride, double succ, double p)
{
    if (!(p >= 1e-4 && p <= 1 - 1e-4 && succ >= 0.1 && succ <= 1e5)) {
        random_set(n, out, stride, mis);
        return;
    }
    if (std::fabs(succ - 1) < deps()) rnbinomial_NBG(n, out, stride, p);
    else if (succ * (1 - p) / p > 100 || succ * std::log(p) <= std::log(1e-4))
        rnbinomial_NBGP(n, out, stride, succ, p);
    else rnbinomial_inv(n, out, stride, succ, p);
}
