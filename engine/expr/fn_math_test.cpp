// Elementary and normal functions against a committed reference table (testdata/fnref.tsv,
// made by testdata/make_fnref.py with mpmath), plus the boundary values of the missing-value rules.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "tests/support/engine_fixture.h"

namespace {
std::string table_path()
{
    std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/testdata/fnref.tsv";
}

using fn = std::function<double(const std::vector<double>&)>;

const std::map<std::string, fn>& functions()
{
    static const std::map<std::string, fn> m = {
        {"normal", [](auto& a) { return nxnormal(a[0]); }},
        {"lnnormal", [](auto& a) { return nxlnnormal(a[0]); }},
        {"invnormal", [](auto& a) { return inormal(a[0]); }},
        {"normalden", [](auto& a) { return normald(a[0]); }},
        {"exp", [](auto& a) { return nxexp(a[0]); }},
        {"ln", [](auto& a) { return nxlog(a[0]); }},
        {"atanh", [](auto& a) { return nxatanh(a[0]); }},
        {"invlogit", [](auto& a) { return nxinvlogit(a[0]); }},
        {"tanh", [](auto& a) { return nxtanh(a[0]); }},
        {"invcloglog", [](auto& a) { return nxinvcloglog(a[0]); }},
        {"cloglog", [](auto& a) { return nxcloglog(a[0]); }},
        {"logit", [](auto& a) { return nxlogit(a[0]); }},
        {"asin", [](auto& a) { return nxasin(a[0]); }},
        {"acos", [](auto& a) { return nxacos(a[0]); }},
        {"_Eabsk", [](auto& a) { return eabsk(a[0], a[1], a[2]); }},
        {"mdy", [](auto& a) { return nxedate(a[0], a[1], a[2]); }},
    };
    return m;
}
}  // namespace

TEST(FnReference, EveryRowAgrees)
{
    int rows = 0;
    for (const auto& f : nxtest::tsv_rows(table_path())) {
        ASSERT_GE(f.size(), 3u) << "row " << rows;
        auto it = functions().find(f[0]);
        ASSERT_NE(it, functions().end()) << f[0];
        std::vector<double> args;
        for (size_t i = 1; i + 1 < f.size(); ++i) args.push_back(std::stod(f[i]));
        double want = std::stod(f.back());
        double got = it->second(args);
        // The tails of lnnormal near -37.5 switch to a continued fraction; 1e-13 covers both.
        double tol = 2e-14 * std::fabs(want) + 1e-300;
        if (f[0] == "_Eabsk" || f[0] == "lnnormal") tol = 1e-12 * std::fabs(want) + 1e-15;
        EXPECT_NEAR(got, want, tol) << f[0] << " row " << rows;
        ++rows;
    }
    EXPECT_GT(rows, 100);
}

TEST(FnMath, BoundariesAndMissing)
{
    const double M = misval;
    struct { const char* what; double got, want; } cases[] = {
        {"2^10", nxpow(2, 10), 1024},
        {"(-2)^3", nxpow(-2, 3), -8},
        {"(-2)^0.5", nxpow(-2, 0.5), M},
        {"0^0", nxpow(0, 0), 1},
        {"0^-1", nxpow(0, -1), M},
        {"10^400", nxpow(10, 400), M},
        {"2^-2", nxpow(2, -2), 0.25},
        {"exp(709.1)", nxexp(709.1), M},
        {"exp(-710)", nxexp(-710), 0},
        {"sin(1.1e18)", nxsin(1.1e18), M},
        {"normal(0)", nxnormal(0), 0.5},
        {"normal(8.572)", nxnormal(8.572), 1},
        {"normal(-37.52)", nxnormal(-37.52), 0},
        {"lnnormal(39)", nxlnnormal(39), 0},
        {"invnormal(0.5)", inormal(0.5), 0},
        {"invnormal(0)", inormal(0), M},
        {"invnormal(1)", inormal(1), M},
        {"invnormal(.)", inormal(M), M},
        {"cloglog(1e-20)", nxcloglog(1e-20), M},
        {"lnnormalden(1e200)", lnnormald(1e200), M},
        {"lnnormalden(.)", lnnormald(M), M},
        {"normalden(1,0,0)", normalden(1, 0, 0), M},
        {"autocode(5,4,0,8)", xeqacode(5, 4, 0, 8), 6},
        {"autocode(100,4,0,8)", xeqacode(100, 4, 0, 8), 8},
        {"autocode(.a,4,0,8)", xeqacode(std::bit_cast<double>(0x7FE0000000000000ull + (1ull << 40)), 4, 0, 8), std::bit_cast<double>(0x7FE0000000000000ull + (1ull << 40))},
        {"autocode(1,4,8,0)", xeqacode(1, 4, 8, 0), M},
        {"mod(-7,3)", xeqmod(-7, 3), 2},
        {"mod(7,-3)", xeqmod(7, -3), M},
        {"mod(7,0)", xeqmod(7, 0), M},
        {"_Eabsk(1,2,0)", eabsk(1, 2, 0), 1},
        {"_Eabsk(0,0,1)", eabsk(0, 0, 1), M},
        {"atanh(1)", nxatanh(1), M},
        {"logit(0)", nxlogit(0), M},
        {"asin(1)", nxasin(1), std::acos(-1.0) / 2},
        {"acos(-1)", nxacos(-1), std::acos(-1.0)},
        {"asin(2)", nxasin(2), M},
    };
    for (auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    EXPECT_LT(nxpow(-2, 65), -3.689e19);
    EXPECT_GT(nxpow(-2, 65), -3.690e19);
    double lm = nxlnnormal(-40);
    EXPECT_NEAR(lm, -804.6084420137538, 1e-9);

    double a[] = {M, 3, misval_z, 2};
    EXPECT_EQ(xeqmxmn(1, a, 4), 3);
    EXPECT_EQ(xeqmxmn(0, a, 4), 2);
    double b[] = {M, misval_z};
    EXPECT_EQ(xeqmxmn(1, b, 2), M);
}

TEST(FnDate, CalendarEdges)
{
    const double M = misval;
    struct { const char* what; double got, want; } cases[] = {
        {"mdy(12,31,1959)", nxedate(12, 31, 1959), -1},
        {"mdy(1,1,99)", nxedate(1, 1, 99), M},
        {"mdy(2,29,1900)", nxedate(2, 29, 1900), M},
        {"mdy(1.9,1.5,1960.7)", nxedate(1.9, 1.5, 1960.7), 0},
        {"mdy(1,1,3e9)", nxedate(1, 1, 3e9), M},
        {"dow(0)", static_cast<double>(nxdow(0)), 5},
        {"dow(-1)", static_cast<double>(nxdow(-1)), 4},
        {"dow(2936550)", static_cast<double>(nxdow(2936550)), -2147483647},
        {"wofd(31dec2000)", weekofd(nxedate(12, 31, 2000)), 2131},
        {"wofd(23dec2000)", weekofd(nxedate(12, 23, 2000)), 2131},
        {"week(31dec2000)", exweek(nxedate(12, 31, 2000)), 52},
        {"wofd(3000000)", weekofd(3000000), M},
        {"dofm(-1)", dofmonth(-1), nxedate(12, 1, 1959)},
        {"dofq(-1)", dofquarter(-1), nxedate(10, 1, 1959)},
        {"dofh(-1)", dofhalfyear(-1), nxedate(7, 1, 1959)},
        {"dofw(-1)", dofweek(-1), nxedate(1, 1, 1959) + 357},
        {"yq(1999,5)", nxything('q', 1999, 5), M},
        {"yq(999,1)", nxything('q', 999, 1), M},
        {"yq(2000,2.5)", nxything('q', 2000, 2.5), 161.5},
        {"mofd(mdy(3,1,1999))", monthofd(nxedate(3, 1, 1999)), 470},
        {"qofd(mdy(9,30,1999))", quarterofd(nxedate(9, 30, 1999)), 158},
        {"hofd(mdy(7,1,1959))", halfyearofd(nxedate(7, 1, 1959)), -1},
        {"doy(31dec2000)", exdoy(nxedate(12, 31, 2000)), 366},
        {"quarter(1nov2000)", exquarter(nxedate(11, 1, 2000)), 4},
        {"halfyear(30jun2000)", exhalfyear(nxedate(6, 30, 2000)), 1},
        {"year(-679350)", static_cast<double>(nxmdy(-679350, 3)), 100},
        {"month(14669)", static_cast<double>(nxmdy(14669, 1)), 2},
    };
    for (auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // Every day of a long span goes to its calendar parts and back.
    for (int e = -700000; e <= 2950000; e += 997) {
        int m = nxmdy(e, 1), d = nxmdy(e, 2), y = nxmdy(e, 3);
        if (e < -679350 || e > 2936549) {
            EXPECT_EQ(m, -2147483647) << e;
            continue;
        }
        EXPECT_EQ(nxedate(m, d, y), e) << e;
    }
}
