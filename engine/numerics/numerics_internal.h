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

// Biased exponent 2047: infinity or not-a-number.
inline bool nonfinite(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return ((u >> 52) & 0x7ff) == 0x7ff;
}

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
