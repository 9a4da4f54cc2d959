// Log-gamma, gamma, log-factorials and binomial coefficients.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/numerics/numerics.h"

namespace {

constexpr double mis = 0x1p1023;

TEST(Lngamma, EdgeValues)
{
    struct { const char* what; double got, want; } rows[] = {
        {"nxlgma(1)", nxlgma(1), 0},          {"nxlgma(2)", nxlgma(2), 0},
        {"nxlgma(0)", nxlgma(0), mis},        {"nxlgma(-1)", nxlgma(-1), mis},
        {"nxlgma(-3)", nxlgma(-3), mis},      {"nxlgma(-40)", nxlgma(-40), mis},
        {"nxlgma(.)", nxlgma(mis), mis},      {"nxlgma(-3e9)", nxlgma(-3e9), mis},
        {"lgam(3e305)", lgam(3e305), mis},    {"mygamma(172)", mygamma(172), mis},
        {"mygamma(0)", mygamma(0), mis},      {"mygamma(-2)", mygamma(-2), mis},
        {"lnfact(0)", lnfact(0), 0},          {"lnfact(3.1)", lnfact(3.1), mis},
        {"lnfact(-1)", lnfact(-1), mis},      {"lnfact(3.000001)", lnfact(3.000001), lnfact(3)},
        {"lnfact(167)", lnfact(167), nxlgma(168)},
        {"nxlfctrl(3.5)", nxlfctrl(3.5), mis}, {"nxlfctrl(0)", nxlfctrl(0), 0},
        {"nxlfctrl(-1)", nxlfctrl(-1), mis},
        {"comb(5,2)", comb(5, 2), 10},        {"comb(0,0)", comb(0, 0), 1},
        {"comb(5,6)", comb(5, 6), mis},       {"comb(5,-1)", comb(5, -1), mis},
        {"comb(2000,1000)", comb(2000, 1000), mis},
        {"comb(1e308,5e307)", comb(1e308, 5e307), mis}, {"comb(1e300,2)", comb(1e300, 2), mis},
        {"comb(2000,3)", comb(2000, 3), 1331334000},
        {"comb(52,5)", comb(52, 5), 2598960}, {"comb(5.2,2)", comb(5.2, 2), mis},
    };
    for (auto& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
    EXPECT_NEAR(nxlgma(-0.5), std::log(2 * std::sqrt(M_PI)), 1e-15);
    EXPECT_NEAR(mygamma(-0.5), -3.5449077018110318, 1e-14);
    EXPECT_NEAR(mygamma(-1.5), 2.3632718012073548, 1e-14);
    EXPECT_NEAR(lgam(2e8), (2e8 - 0.5) * std::log(2e8) - 2e8 + 0.9189385332046728, 1e-6);
}

TEST(Lngamma, FactorialsAreExactProducts)
{
    EXPECT_EQ(lnfact(10), std::log(3628800.0));
    EXPECT_EQ(comb(30, 15), 155117520);
    for (int n = 1; n < 60; n++)
        EXPECT_NEAR(lnfact(n), std::lgamma(n + 1.0), 1e-13 * std::lgamma(n + 1.0) + 1e-15) << n;
}

TEST(Lngamma, Polynomials)
{
    const double c[] = {2, -3, 1};   // 2x^2 - 3x + 1
    EXPECT_EQ(polevl(2, c, 2), 3);
    const double d[] = {-3, 1};      // x^2 - 3x + 1
    EXPECT_EQ(p1evl(2, d, 2), -1);
}

}  // namespace
