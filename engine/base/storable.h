// engine/base/storable.h: the one rule for a number that is stored or shown.
#pragma once
#include <cmath>

#include "codes.h"

// A double as a variable may hold it: a number within ±max_nxdouble, or one of the 27
// missing values (`.`, `.a`..`.z`). Anything else (an infinity, a NaN, a number beyond the
// storable range, a bit pattern inside the missing range that is no code) is `.`, so
// `x == .` and `missing(x)` always agree and a saved file holds only valid values. Readers
// apply it to what they read, the evaluators to every result.
//
// Written as selects of values computed whatever x is, with no branch and no integer
// compare, so that a loop over a block of results vectorises with plain SSE2: within the
// missing range a code is `.` plus k*2^1011 (k = 0..26), and t below is k, exactly, when
// x is a code; t is whole exactly when adding and taking away 2^52 leaves it.
inline double storable_value(double x)
{
    const bool number = std::fabs(x) <= max_nxdouble;   // false for a NaN
    const double t = (x - misval) * 0x1p-1011;
    const bool code = (int{x >= misval} & int{x <= misval_z} & int{(t + 0x1p52) - 0x1p52 == t}) != 0;
    return (int{number} | int{code}) != 0 ? x : misval;
}
