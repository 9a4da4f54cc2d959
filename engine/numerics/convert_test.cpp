// engine/numerics/convert_test.cpp: storage-type conversions and rounding.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/data/data.h"
#include "engine/numerics/numerics.h"

namespace {
double dbits(uint64_t b) { return std::bit_cast<double>(b); }
uint32_t fbits(float f) { return std::bit_cast<uint32_t>(f); }
const double inf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(Convert, IntegerNarrowing)
{
    struct { double x; int b, i; int32_t l; } cases[] = {
        {100.9, 100, 100, 100},
        {101, 101, 101, 101},
        {-127.9, -127, -127, -127},
        {-128, 101, -128, -128},
        {32740.5, 101, 32740, 32740},
        {32741, 101, 32741, 32741},
        {-32768, 101, 32741, -32768},
        {2147483620.0, 101, 32741, 2147483620},
        {2147483621.0, 101, 32741, 2147483621},
        {-2147483648.0, 101, 32741, 2147483621},
        {3e9, 101, 32741, 2147483621},
        {2.7, 2, 2, 2},
        {-2.7, -2, -2, -2},
        {-1e308, 101, 32741, 2147483621},   // in the missing range by its exponent
        {inf, 101, 32741, 2147483621},
        {qnan, 101, 32741, 2147483621},
        {dbits(0x7FE0030000000000ull), 104, 32744, 2147483624},   // .c
        {dbits(0x7FE01B0000000000ull), 101, 32741, 2147483621},   // letter above 26
    };
    for (auto& c : cases) {
        EXPECT_EQ(nxbyte_of_nxdouble(c.x), c.b) << c.x;
        EXPECT_EQ(nxint_of_nxdouble(c.x), c.i) << c.x;
        EXPECT_EQ(nxlong_of_nxdouble(c.x), c.l) << c.x;
    }
}

TEST(Convert, MissingValuesRoundTrip)
{
    for (int k = 0; k <= 26; ++k) {
        double m = dbits(0x7FE0000000000000ull + (static_cast<uint64_t>(k) << 40));
        EXPECT_EQ(std::bit_cast<uint64_t>(nxdouble_of_nxbyte(nxbyte_of_nxdouble(m))), std::bit_cast<uint64_t>(m)) << k;
        EXPECT_EQ(std::bit_cast<uint64_t>(nxdouble_of_nxint(nxint_of_nxdouble(m))), std::bit_cast<uint64_t>(m)) << k;
        EXPECT_EQ(std::bit_cast<uint64_t>(nxdouble_of_nxlong(nxlong_of_nxdouble(m))), std::bit_cast<uint64_t>(m)) << k;
        float f;
        EXPECT_EQ(nxfloat(&f, m), 1);
        EXPECT_EQ(fbits(f), 0x7F000000u + 0x800u * k) << k;
        EXPECT_EQ(std::bit_cast<uint64_t>(nxdouble_of_nxfloatp(&f)), std::bit_cast<uint64_t>(m)) << k;
    }
    EXPECT_EQ(nxdouble_of_nxint(-32768), -32768.0);   // below the range: not missing
}

TEST(Convert, FloatNarrowing)
{
    float f;
    EXPECT_EQ(nxfloat(&f, 1e39), 1);
    EXPECT_EQ(f, fltmis);
    EXPECT_EQ(nxfloat(&f, -1e39), 1);
    EXPECT_EQ(f, fltmis);
    EXPECT_EQ(nxfloat(&f, inf), 1);
    EXPECT_EQ(nxfloat(&f, 1e-39), 0);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(nxfloat(&f, 0.1), 0);
    EXPECT_EQ(nxdouble_of_nxfloatp(&f), 0.10000000149011612);
    float inff = std::numeric_limits<float>::infinity();
    EXPECT_EQ(nxdouble_of_nxfloatp(&inff), inf);
}

TEST(Convert, Rounding)
{
    double b = dbits(0x7FE0020000000000ull);   // .b
    struct { double x, u, want; } cases[] = {
        {2.5, 1, 3}, {-2.5, 1, -2}, {1.15, 0.1, 1.1}, {7.3, 0, 7.3}, {5, misval, misval},
        // where x/u + 0.5 itself rounds: an odd integer past 2^52 stays, a number just below
        // a half goes down
        {0x1p52 + 1, 1, 0x1p52 + 1}, {-0x1p52 - 1, 1, -0x1p52 - 1}, {0x1p52 + 3, 1, 0x1p52 + 3},
        {0.49999999999999994, 1, 0}, {-0.5000000000000001, 1, -1}, {2 * (0x1p52 + 1), 2, 2 * (0x1p52 + 1)},
    };
    for (auto& c : cases) EXPECT_EQ(nxround(c.x, c.u), c.want) << c.x << " " << c.u;
    EXPECT_EQ(std::bit_cast<uint64_t>(nxround(b, 1)), std::bit_cast<uint64_t>(b));
    EXPECT_EQ(int4ofdouble(2147483646.5), 2147483647);
    EXPECT_EQ(int4ofdouble(-2147483648.4), -2147483647);
    EXPECT_EQ(int4ofdouble(misval), 2147483647);
    EXPECT_EQ(int4ofdouble(-3.5), -3);
    EXPECT_EQ(nxint(-2.5), -2);
    EXPECT_EQ(nxceil(-2.5), -2);
    EXPECT_EQ(nxceil(2.1), 3);
    EXPECT_EQ(nxfloor(-2.5), -3);
    double a = dbits(0x7FE0010000000000ull);
    EXPECT_EQ(std::bit_cast<uint64_t>(nxint(a)), std::bit_cast<uint64_t>(a));
    EXPECT_EQ(dsign(3, -0.0), 3);
    EXPECT_EQ(dsign(3, -1), -3);
}

TEST(Convert, PythagEpsilonFactorial)
{
    EXPECT_NEAR(pythag(3, 4), 5, 1e-15);
    EXPECT_EQ(pythag(0, 0), 0);
    EXPECT_NEAR(pythag(1e300, 1e300) / 1e300, std::sqrt(2.0), 1e-15);
    EXPECT_EQ(nxpythag(misval, 1), misval);
    // parts whose ratio is no number end at once: infinite both, or both NaN
    EXPECT_EQ(pythag(inf, inf), inf);
    EXPECT_EQ(pythag(-inf, inf), inf);
    EXPECT_EQ(nxpythag(-inf, -inf), inf);
    EXPECT_TRUE(std::isnan(pythag(qnan, qnan)));
    EXPECT_EQ(pythag(-inf, 2), inf);
    EXPECT_EQ(nxepslon(1), std::ldexp(1.0, -52));
    EXPECT_EQ(nxepslon(-8), 8 * std::ldexp(1.0, -52));
    EXPECT_EQ(nxepslon(misval), misval);
    EXPECT_EQ(stepslon(-8), 8 * eps_nxdouble);
    EXPECT_EQ(stepslon(misval_z), misval);
    EXPECT_EQ(eps_nxdouble, std::ldexp(1.0, -52));
    EXPECT_EQ(min_realdouble, -std::numeric_limits<double>::max());
    EXPECT_EQ(nxfctrl(0), 1);
    EXPECT_EQ(nxfctrl(5), 120);
    EXPECT_NEAR(nxfctrl(167) / 1.5e300, 1, 0.01);
    for (double bad : {168.0, 3.5, -1.0, misval, qnan}) EXPECT_EQ(nxfctrl(bad), misval) << bad;
    // n! / (n-1)! == n across the table's edge.
    for (int n = 55; n <= 65; ++n) EXPECT_NEAR(nxfctrl(n) / nxfctrl(n - 1), n, 1e-12 * n) << n;
}
