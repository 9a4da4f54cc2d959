// engine/numerics/random_internal.h: what the random-variate generators of this folder share.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/numerics/numerics.h"
#include "engine/numerics/numerics_internal.h"
#include "engine/numerics/numerics_state.h"

namespace nxrand {

using nxnum::mis;


// The set-up tolerances start at 0 and become 1024 machine epsilons on first use.
inline double ceps()
{
    if (randc_eps == 0) randc_eps = 1024 * 0x1p-52;
    return randc_eps;
}
inline double deps()
{
    if (randd_eps == 0) randd_eps = 1024 * 0x1p-52;
    return randd_eps;
}

// A set-up is recomputed only when the parameter moved beyond the tolerance of the
// remembered value (relative to the remembered value, so not symmetric).
inline bool changed(double now, double old, double tol) { return std::fabs(now - old) > old * tol; }

inline double U() { return numerics_uniform(); }

inline void random_set(int64_t n, double* out, int64_t stride, double v)
{
    for (int64_t i = 0; i < n; ++i) out[i * stride] = v;
}

// Break poll every 500 variates; true when the caller must stop.
inline bool poll500(int64_t i) { return (i + 1) % 500 == 0 && ::poll_break(); }

inline double glog(double x) { return nxnum::glog(x); }
inline double gexp(double x) { return nxnum::gexp(x); }
inline double gpow(double x, double y)
{
    if (x >= mis || y >= mis) return mis;
    double r = std::pow(x, y);
    return nxnum::nonfinite(r) || r >= mis ? mis : r;
}
inline double finite_or_mis(double x) { return nxnum::nonfinite(x) || x >= mis ? mis : x; }

// Standard variates shared between families.
void rnormal_rpolar(double* pair);
double rgamma_std(double a);   // one standard gamma(a) variate, a in the domain, a != 1 handled
double randd_stirling(double x);
double rpoisson_one(double m);   // one Poisson variate by the method its mean selects

}  // namespace nxrand
