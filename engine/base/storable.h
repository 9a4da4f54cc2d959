// engine/base/storable.h: the one rule for a number that comes in from outside.
#pragma once
#include <bit>
#include <cstdint>

#include "codes.h"

// A double as a variable may hold it: a number within ±max_nxdouble, or one of the 27
// missing values (`.`, `.a`..`.z`). Anything else a reader meets (an infinity, a NaN, a
// number beyond the storable range, a bit pattern inside the missing range that is no code)
// is `.`, so `x == .` and `missing(x)` always agree and a saved file holds only valid values.
inline double storable_value(double x)
{
    if (x >= min_nxdouble && x <= max_nxdouble) return x;   // false for a NaN
    if (x >= misval && x <= misval_z) {
        const uint64_t above = std::bit_cast<uint64_t>(x) - std::bit_cast<uint64_t>(misval);
        if ((above & ((1ull << 40) - 1)) == 0) return x;      // `.` or a letter code
    }
    return misval;
}
