// engine/numerics/numerics_internal.h: small helpers shared by the files of this folder only.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/poll.h"

namespace nxnum {

// Short names for the shared missing value and limits (engine/base/codes.h).
inline constexpr double mis = misval;                   // `.`; every double >= it is missing
inline constexpr double max_double = max_nxdouble;      // largest nonmissing double
using ::smallest_dn;

inline bool missing(double x) { return is_missing(x); }
// Whether an argument is a NaN: it fails every comparison, so no domain test would stop it.
template <class... T>
inline bool anynan(T... x)
{
    return (std::isnan(x) || ...);
}

// Biased exponent 2047: infinity or not-a-number.
inline bool nonfinite(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return ((u >> 52) & 0x7ff) == 0x7ff;
}

// Up to this size of their parameters the t, F, beta and gamma densities keep their formulas
// of one exponential of log-gamma terms, good there to about 1e-13; beyond, those terms cancel
// and the densities are taken from the ratio kernels' x^a y^b / B(a, b) and e^-x x^a / Gamma(a).
inline constexpr double density_direct_max = 100;

// log of (df/2) B(df/2, 1/2). Far in the t tail, where x = df/t^2 is below about 1e-280,
// P(|T| > |t|) = I_x(df/2, 1/2) is x^(df/2) / e^(that) to double precision, the next term
// being x times smaller (dist2.cpp).
double t_far_log_scale(double df);

// Guarded elementary functions with the expression language's rules.
inline double gexp(double x)
{
    if (x > 709) return mis;
    if (x < -709) return 0;
    return std::exp(x);
}
inline double glog(double x) { return (x <= 0 || x >= mis) ? mis : std::log(x); }
inline double gsqrt(double x) { return (x < 0 || x >= mis) ? mis : std::sqrt(x); }

// floor(x/u + 0.5)*u with the unit 1: halves go up, missing stays missing.
inline double round1(double x) { return x >= mis ? x : std::floor(x + 0.5); }

}  // namespace nxnum

namespace nxnum {

inline constexpr double pi = 3.14159265358979323846;

// The rest of the guarded elementary functions of the expression language, for the
// first-generation routines that are written in their terms.
inline double gsin(double x) { return (missing(x) || x < -1e18 || x > 1e18) ? mis : std::sin(x); }
inline double gtan(double x)
{
    if (missing(x) || x < -1e18 || x > 1e18) return mis;
    double c = std::cos(x);
    return c == 0 ? mis : std::sin(x) / c;
}
// acos through atan, exact at the ends, missing outside [-1, 1].
inline double gacos(double x)
{
    if (missing(x) || x > 1 || x < -1) return mis;
    if (x == 1) return 0;
    if (x == -1) return pi;
    return pi / 2 - std::atan(x / std::sqrt(1 - x * x));
}
// x^y with the expression language's rules: integer powers up to 64 by products, negative
// bases only to integer powers, overflow and 0 to a negative power missing.
inline double gpow(double x, double y)
{
    if (missing(x) || missing(y)) return mis;
    if (y == 0) return 1;
    if (x == 0) return y > 0 ? 0 : mis;
    bool integer = y == std::floor(y);
    if (integer && std::fabs(y) <= 64) {
        double e = x;
        if (y < 0) {
            e = 1 / x;
            if (!(std::fabs(e) < mis)) return mis;
        }
        int n = static_cast<int>(std::fabs(y));
        double r = e;
        for (int k = 1; k < n; ++k) r *= e;
        return (std::fabs(r) >= mis || std::isnan(r)) ? mis : r;
    }
    if (x > 0) return gexp(std::log(x) * y);
    if (integer) {
        double r = gexp(std::log(-x) * y);
        if (missing(r)) return mis;
        return std::floor(y / 2) != y / 2 ? -r : r;
    }
    return mis;
}
// The standard normal distribution function.
inline double normal_cdf(double x)
{
    if (missing(x)) return mis;
    return 0.5 * std::erfc(-x * 0.70710678118654752440);
}

// A poll for a cheap step of a kernel: it lets the front end run but does not look at
// stopflag; the search or caller above does.
inline void poll_rarely()
{
    if (++poll_counter >= poll_rate_rarely) search_event();
}

}  // namespace nxnum
