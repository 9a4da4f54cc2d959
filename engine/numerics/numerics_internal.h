// engine/numerics/numerics_internal.h: small helpers shared by the files of this folder only.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/interp/interp.h"

namespace nxnum {

// The system missing value and its neighbours (the interpreter's globals of the same
// meaning; kept here as constants so that the hot paths fold them).
inline constexpr double mis = 0x1p1023;                 // `.`; every double >= it is missing
inline constexpr double max_double = 0x1.fffffffffffffp1022;  // largest nonmissing double
// (1 + 2^-52)*2^-1023 rounded to the subnormal grid, about 1.1e-308.
inline constexpr double smallest_dn = 0x1p-1023;

inline bool missing(double x) { return x >= mis; }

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

// One step of a polling loop; true when a Break asks the caller to stop.
inline bool poll_break()
{
    if (++poll_counter >= poll_rate) search_event();
    return stopflag != 0;
}

}  // namespace nxnum
