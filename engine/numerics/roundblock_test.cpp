// engine/numerics/roundblock_test.cpp: the block rounding functions against the scalar ones, bit
// for bit, over the values where a shortcut would go wrong: missing values, NaNs of both signs
// and several payloads, infinities, signed zeros, halves, subnormals and the edge at 2^52; every
// length from 0 to 9 (the odd last element), and in place.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/codes.h"
#include "engine/numerics/numerics.h"

namespace {

double dbits(uint64_t b) { return std::bit_cast<double>(b); }

std::vector<double> awkward()
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {
        0.0, -0.0, 0.3, -0.3, 0.5, -0.5, 0.7, -0.7, 1.0, -1.0, 1.5, -1.5, 2.5, -2.5, 3.49999, -3.50001,
        1e-300, -1e-300, dbits(1), dbits(0x8000000000000001ull),   // the smallest subnormals
        0x1p52 - 0.5, -(0x1p52 - 0.5), 0x1p52, -0x1p52, 0x1p52 + 1, 0x1p53 + 2, -0x1p53 - 2, 0x1p51 + 0.5,
        4503599627370495.5, -4503599627370495.5, 1e300, -1e300, max_nxdouble, min_realdouble,
        inf, -inf, misval, misval_z, dbits(0x7FE0010000000000ull),   // . .z .a
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        dbits(0x7FF8000000000123ull), dbits(0xFFF80000DEADBEEFull), dbits(0x7FF0000000000001ull),   // a signalling NaN
        123456.789, -98765.4321, 0.1, -0.1, 2.0 / 3, -2.0 / 3,
        0.49999999999999994, -0.49999999999999994, 0x1p52 + 3, -0x1p52 - 3,   // where q + 0.5 rounds
    };
    return v;
}

uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }

struct fn {
    const char* name;
    double (*scalar)(double);
    void (*block)(const double*, double*, size_t);
};

}  // namespace

TEST(RoundBlock, EachFunctionGivesTheScalarBits)
{
    const fn fns[] = {{"floor", nxfloor, nxfloor_n}, {"int", nxint, nxint_n}, {"ceil", nxceil, nxceil_n}};
    const std::vector<double> v = awkward();
    for (const fn& f : fns) {
        std::vector<double> out(v.size(), 42.0);
        f.block(v.data(), out.data(), v.size());
        for (size_t k = 0; k < v.size(); ++k)
            EXPECT_EQ(bits(out[k]), bits(f.scalar(v[k]))) << f.name << " of element " << k << " = " << v[k];
    }
}

TEST(RoundBlock, RoundByEveryKindOfUnit)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double units[] = {1, 0.5, 0.1, 3, -2, 1e-300, 1e300, 0, -0.0, misval, misval_z, inf, -inf,
                            std::numeric_limits<double>::quiet_NaN(), max_nxdouble};
    const std::vector<double> v = awkward();
    for (double u : units) {
        std::vector<double> out(v.size());
        nxround_n(v.data(), u, out.data(), v.size());
        for (size_t k = 0; k < v.size(); ++k)
            EXPECT_EQ(bits(out[k]), bits(nxround(v[k], u))) << "round(" << v[k] << ", " << u << "), element " << k;
    }
}

TEST(RoundBlock, EveryShortLengthAndInPlace)
{
    const std::vector<double> v = awkward();
    for (size_t n = 0; n <= 9; ++n)
        for (size_t start : {size_t(0), size_t(1), size_t(5)}) {
            // a guard element after the n written must stay untouched
            std::vector<double> out(n + 1, 7.0), same(v.begin() + long(start), v.begin() + long(start + n));
            nxceil_n(v.data() + start, out.data(), n);
            nxceil_n(same.data(), same.data(), n);
            for (size_t k = 0; k < n; ++k) {
                EXPECT_EQ(bits(out[k]), bits(nxceil(v[start + k]))) << n << " from " << start;
                EXPECT_EQ(bits(same[k]), bits(out[k])) << "in place, " << n << " from " << start;
            }
            EXPECT_EQ(out[n], 7.0) << n;
        }
}
