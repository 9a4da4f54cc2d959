// engine/expr/runsum.h: the running sum of a variable (sum(x)) read from the records, for the
// block evaluator and for the loops of other folders that read, add and store in one pass.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/base/storable.h"
#include "engine/data/data.h"

// The running sum of c's variable of storage type T as op_sum adds it (a missing value adds
// nothing, and it starts again at observation first) through observations j0 .. j0+n-1: their
// records in sequence when Seq, else those of js[0..n) (js == nullptr: through the map).
// put(i, s) takes the i-th sum as it is stored (fin()); *acc carries the sum from block to
// block. Returns the last sum before fin(). Flattened: the read and put must inline.
template <unsigned char T, bool Seq, class Put>
[[gnu::flatten]] double running_sum(const var_cursor& c, const int* js, int j0, int n, int first, double* acc, Put&& put)
{
    double t = *acc;
    const auto add = [&](int i, double x) {
        if (x < misval) t += x;
        put(i, std::fabs(t) <= max_nxdouble ? t : storable_value(t));
    };
    if constexpr (Seq) {
        const char* p = c.base + static_cast<int64_t>(j0 - 1) * c.width;
        int i = 0;
        if (first >= j0 && first < j0 + n) {
            for (; i < first - j0; ++i) add(i, nxget(T, p + i * c.width));
            t = 0.0;
        }
        for (; i < n; ++i) add(i, nxget(T, p + i * c.width));
    } else {
        for (int i = 0; i < n; ++i) {
            const int j = js ? js[i] : j0 + i;
            if (j == first) t = 0.0;
            add(i, nxget(T, c.at(j)));
        }
    }
    *acc = t;
    return t;
}
