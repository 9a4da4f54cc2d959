// Tests of the rule for a stored number: its selects give what the bit pattern says.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/storable.h"

namespace {

uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }

// The rule read off the bits: a number within the range, or `.` plus a letter in bits 40-47.
bool storable_by_bits(double x)
{
    if (std::isnan(x)) return false;
    if (std::fabs(x) <= max_nxdouble) return true;
    if (x < misval || x > misval_z) return false;
    return ((bits(x) - bits(misval)) & ((1ull << 40) - 1)) == 0;
}

TEST(Storable, EveryMissingCodeIsKeptAndEveryPatternBetweenThemIsDot)
{
    std::vector<double> xs;
    for (uint64_t k = 0; k <= 27; ++k) {
        const uint64_t code = bits(misval) + (k << 40);
        for (int64_t d : {-2ll, -1ll, 0ll, 1ll, 2ll, 1ll << 20, (1ll << 39) + 1})
            xs.push_back(std::bit_cast<double>(code + static_cast<uint64_t>(d)));
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {0.0, -0.0, 1.0, -1.0, 0x1p-1074, -0x1p-1074, max_nxdouble, min_nxdouble, -misval,
                     std::nextafter(-misval, 0.0), -misval_z, 9e307, -9e307, 1e308, -1e308, inf, -inf,
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::quiet_NaN(),
                     -std::numeric_limits<double>::quiet_NaN(), std::bit_cast<double>(0x7FF0000000000001ull)})
        xs.push_back(x);
    int codes = 0;
    for (double x : xs) {
        const double v = storable_value(x);
        if (storable_by_bits(x)) {
            EXPECT_EQ(bits(v), bits(x)) << std::hexfloat << x;
            codes += x >= misval;
        } else {
            EXPECT_EQ(bits(v), bits(misval)) << std::hexfloat << x;
        }
    }
    EXPECT_EQ(codes, 27);   // `.` and `.a`..`.z`, each met once as itself
}

}  // namespace
