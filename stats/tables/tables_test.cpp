// Compensated sums against correctly rounded ones, the percentile definitions against a
// reference made by numpy (testdata/make_reference.py), text pieces, and the matrices that
// tabulate leaves, whose counts of many values are checked against counting them here, with
// the records read in sequence and through a map that is not the identity.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "stats/tables/tables.h"
#include "stats/tables/tables_internal.h"
#include "tests/support/engine_fixture.h"

namespace {

std::vector<std::vector<std::string>> reference(const char* name)
{
    return nxtest::tsv_rows(nxtest::testdata(__FILE__, name));
}

double hex(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

TEST(Accumerr, AgreesWithCorrectlyRoundedSums)
{
    auto rows = reference("accumerr_reference.tsv");
    ASSERT_GE(rows.size(), 8u);
    for (const auto& r : rows) {
        compsum s;
        double plain = 0, abssum = 0;
        for (size_t k = 2; k < r.size(); ++k) {
            s.add(hex(r[k]));
            plain += hex(r[k]);
            abssum += std::fabs(hex(r[k]));
        }
        const double want = hex(r[1]);
        // The error accumulator is itself a plain sum: where the errors of huge cancelling
        // addends pile up, the result keeps the classical bound eps|S| + n eps^2 sum|x|.
        if (r[0] == "cancelling_pairs") {
            const double eps = 0x1p-53, n = static_cast<double>(r.size() - 2);
            EXPECT_LE(std::fabs(s.value() - want), eps * std::fabs(want) + n * eps * eps * abssum) << r[0];
            EXPECT_GT(std::fabs(plain - want), 1.0) << r[0];
        } else {
            EXPECT_EQ(s.value(), want) << r[0] << " plain sum " << plain;
        }
    }
}

TEST(Accumerr, OrdersOperandsByExponent)
{
    // The error of one addition is exact whichever operand comes first in the call.
    struct { double prev, x, err; } cases[] = {
        {1.0, 0x1p-60, 0x1p-60},
        {0x1p-60, 1.0, 0x1p-60},
        {0x1p53, 1.0, 1.0},          // 2^53 + 1 rounds to 2^53
        {-0x1p53, -1.0, -1.0},
        {0.0, 5e-324, 0.0},
        {1.5, -1.75, 0.0},           // equal exponents: exact
    };
    for (const auto& c : cases) {
        double err = 0;
        const double sum = c.prev + c.x;
        accumerr(&err, sum, c.prev, c.x);
        EXPECT_EQ(err, c.err) << c.prev << " + " << c.x;
    }
}

TEST(Setpctile, MatchesNumpyMethods)
{
    auto rows = reference("pctile_reference.tsv");
    ASSERT_GE(rows.size(), 100u);
    for (const auto& r : rows) {
        std::vector<double> x;
        for (size_t k = 4; k < r.size(); ++k) x.push_back(hex(r[k]));
        double p = std::strtod(r[2].c_str(), nullptr);
        const int altdef = r[1] == "weibull";
        ASSERT_EQ(setpctile(x.data(), nullptr, static_cast<int>(x.size()), altdef, 1, &p, 100, 0), 0);
        const double want = hex(r[3]);
        EXPECT_NEAR(p, want, 1e-13 * (1 + std::fabs(want))) << r[0] << " " << r[1] << " " << r[2];
    }
}

TEST(Setpctile, WeightedDefinition)
{
    struct {
        std::vector<double> x, w;
        double p, want;
    } cases[] = {
        {{1, 2}, {2, 2}, 50, 1.5},                 // the cumulative weight meets the target
        {{1, 2, 3, 4}, {1, 1, 1, 1}, 25, 1.5},     // unit weights: the default definition
        {{1, 2, 3, 4}, {1, 1, 1, 1}, 50, 2.5},
        {{1, 2, 3}, {1, 5, 1}, 50, 2},
        {{1, 2, 3}, {1, 1, 10}, 10, 2},     // passed clearly: no averaging
        {{5}, {3}, 99, 5},
    };
    for (const auto& c : cases) {
        double W = 0, p = c.p;
        for (double w : c.w) W += w;
        ASSERT_EQ(setpctile(c.x.data(), c.w.data(), static_cast<int>(c.x.size()), 0, 1, &p, 100, W), 0);
        EXPECT_DOUBLE_EQ(p, c.want) << "p" << c.p;
    }
    // Targets of one call share the scan; the cursor never passes the last row.
    std::vector<double> x = {1, 2, 3, 4}, w = {1, 1, 1, 1};
    double p[3] = {25, 50, 99.99999999};
    ASSERT_EQ(setpctile(x.data(), w.data(), 4, 0, 3, p, 100, 4), 0);
    EXPECT_EQ(p[0], 1.5);
    EXPECT_EQ(p[1], 2.5);
    EXPECT_EQ(p[2], 4);
}

// The kept values in the order of a stable sort by x < y, weights carried: ties keep the scan's
// order, -0 and +0 among them, over sets whose digits vary everywhere, in a few places (passes
// skipped) or nowhere.
TEST(SortKept, OrderOfAStableSortWithTiesAndSignedZeros)
{
    const int n = 50000;
    const int saved1 = nobs1, saved2 = nobs2;
    nobs1 = 1;
    nobs2 = n;
    std::vector<double (*)(int)> sets = {
        [](int i) {
            const double pool[] = {-0.0, 0.0, -INFINITY, 4.9406564584124654e-324, -4.9406564584124654e-324,
                                   -1e300, 1e300, -2.5, 3.0};
            return i % 3 ? pool[(i * 7) % 9] : std::fmod(i * 0.6180339887498949, 1) * 1e6 - 5e5;
        },
        [](int i) { return static_cast<double>((i * 7919) % 300) - 150; },
        [](int i) { return i % 2 ? -0.0 : 0.0; },
    };
    for (size_t s = 0; s < sets.size(); ++s) {
        for (bool wgt : {false, true}) {
            kept_values k(wgt);
            std::vector<std::pair<double, double>> want;
            for (int i = 0; i < n; ++i) {
                const double x = sets[s](i);
                k.add(x, i, wgt);
                want.emplace_back(x, i);
            }
            std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            sort_kept(&k, wgt);
            ASSERT_EQ(k.n, static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(std::bit_cast<uint64_t>(k.x[i]), std::bit_cast<uint64_t>(want[i].first))
                    << "set " << s << " at " << i;
                if (wgt) {
                    ASSERT_EQ(k.w[i], want[i].second) << "set " << s << " at " << i;
                }
            }
        }
    }
    nobs1 = saved1;
    nobs2 = saved2;
}

TEST(Stringpiece, BreaksAtBlanks)
{
    struct { const char* text; int width, hard, n; const char* want; } cases[] = {
        {"short", 10, 0, 1, "short"},
        {"short", 10, 0, 2, ""},
        {"one two three", 7, 0, 1, "one two"},        // blank just past the limit
        {"one two three", 7, 0, 2, "three"},
        {"alpha beta", 8, 0, 1, "alpha"},             // ends before the last blank
        {"  lead", 10, 0, 1, "lead"},
        {"abcdefghijkl xy", 5, 1, 1, "abcde"},        // hard cut
        {"abcdefghijkl xy", 5, 1, 2, "fghij"},
        {"abcdefghijkl xy", 5, 0, 1, "abcdefghijkl"}, // the whole word
        {"abcdefghijkl xy", 5, 0, 2, "xy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringpiece(c.n, c.width, c.text, c.hard), c.want) << c.text << " " << c.n;
    EXPECT_EQ(nooflines("abcdefghijkl xy", 5), 3);   // "abcde", "fghij", "kl xy"
    EXPECT_EQ(nooflines("", 5), 1);
}

TEST(Movelblk, OverlapTowardHigherAddresses)
{
    char buf[16] = "abcdefgh";
    movelblk(buf, buf + 3, 8);
    EXPECT_EQ(std::string(buf, 11), std::string("abcabcdefgh"));
}

struct Tabulate : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
    }
};

TEST_F(Tabulate, MatcellAndMatrowInDisplayOrder)
{
    ASSERT_EQ(nxtest::run_line("set obs 6"), 0);
    ASSERT_EQ(nxtest::run_line("generate x = cond(_n < 4, 3, cond(_n < 6, 1, 2))"), 0);
    ASSERT_EQ(nxtest::run_line("quietly tabulate x, matcell(f) matrow(v)"), 0);
    ASSERT_EQ(nxtest::run_line("quietly tabulate x, sort matcell(fs) matrow(vs)"), 0);
    struct { const char* name; std::vector<double> want; } cases[] = {
        {"f", {2, 1, 3}}, {"v", {1, 2, 3}}, {"fs", {3, 2, 1}}, {"vs", {3, 1, 2}},
    };
    for (const auto& c : cases) {
        dynmattype = mt_user;
        matrix_handle h;
        matset(c.name, &h);
        ASSERT_NE(h.block, nullptr) << c.name;
        ASSERT_EQ(h.rows, 3);
        ASSERT_EQ(h.cols, 1);
        for (int r = 0; r < 3; ++r) EXPECT_EQ(matel(&h, r, 0), c.want[static_cast<size_t>(r)]) << c.name << r;
    }
}

// Many values of each storage type: whole numbers near zero, far from it, fractions, signed
// zeros and missing values, counted by tabulate in sequence and through the map, against
// counting them here.
double tab_value(int j, unsigned char type)
{
    if (j % 97 == 0) return nxmissing(j % 5);
    if (j % 89 == 0) return -0.0;
    const double u = std::fmod(j * 0.6180339887498949, 1.0);
    switch (type) {
    case nx_byte: return std::floor(u * 200) - 100;
    case nx_int: return std::floor(u * 1000) - 300;
    case nx_long: return std::floor(u * 900) * 7919 - 5000;
    case nx_float: return std::floor(u * 1200) / 4 - 100;
    default: return j % 3 ? std::floor(u * 1500) - 40000 : std::floor(u * 600) * 1e6 + 0.5;
    }
}

// fill() the data and check() the tables with the records in sequence, then with neighbouring
// observations exchanged over the first half and every value set again in observation order:
// the same values, their records found through the map.
template <class Fill, class Check>
void in_sequence_and_through_the_map(int n, Fill fill, Check check)
{
    fill();
    ASSERT_EQ(mapdirty, 0);
    check(" in sequence");
    for (int j = 1; j < n / 2; j += 2) exch(j, j + 1);
    fill();
    ASSERT_GT(mapdirty, 0);
    check(" through the map");
}

TEST_F(Tabulate, CountsOfManyValuesInSequenceAndThroughTheMap)
{
    constexpr int n = 30000;
    const char* names[] = {"b", "i", "l", "f", "d"};
    const unsigned char types[] = {nx_byte, nx_int, nx_long, nx_float, nx_double};
    ASSERT_EQ(nxtest::run_line("set obs " + std::to_string(n)), 0);
    for (int k = 0; k < 5; ++k)
        ASSERT_EQ(nxtest::run_line(std::string("generate ") + exvtype(types[k]) + " " + names[k] + " = ."), 0);
    auto fill = [&] {
        for (int k = 0; k < 5; ++k)
            for (int j = 1; j <= n; ++j) store(sysfindvar(names[k]), j, tab_value(j, types[k]));
    };
    auto check = [&](const char* how) {
        for (int k = 0; k < 5; ++k)
            for (bool missing : {false, true}) {
                std::map<double, double> want;
                for (int j = 2; j <= n - 1; ++j) {
                    const double x = nexum_data(sysfindvar(names[k]), j);
                    if (missing || x < misval) want[x == 0 ? 0.0 : x] += 1;
                }
                std::string line = std::string("quietly tabulate ") + names[k] + " in 2/" + std::to_string(n - 1) +
                                   (missing ? ", missing" : ",") + " matcell(c) matrow(r)";
                ASSERT_EQ(nxtest::run_line(line), 0) << line;
                dynmattype = mt_user;
                matrix_handle c, r;
                matset("c", &c);
                matset("r", &r);
                ASSERT_NE(c.block, nullptr);
                ASSERT_NE(r.block, nullptr);
                ASSERT_EQ(c.rows, static_cast<int>(want.size())) << line << how;
                ASSERT_EQ(r.rows, c.rows);
                int row = 0;
                for (const auto& [x, count] : want) {
                    EXPECT_EQ(matel(&r, row, 0), x) << line << how << row;
                    EXPECT_EQ(matel(&c, row, 0), count) << line << how << row;
                    ++row;
                }
            }
    };
    in_sequence_and_through_the_map(n, fill, check);
}


// Two-way tables and weighted ones read the values and the weights from the records in the loop
// that counts them, each storage type its own way: every pair of types, a weight of each type
// (whole numbers and fractions, 0 and missing ones skipped) on a one-way table of each type and
// on two-way tables, in sequence and through the map, against adding the weights here in observation order.
// More observations than a table by value has places, so that whole numbers near zero are
// found by their place.
double tab2_value(int j, unsigned char type, bool weight)
{
    const double u = std::fmod(j * (weight ? 0.7548776662466927 : 0.5698402909980532) + type * 0.1, 1.0);
    if (weight) {
        if (j % 31 == 0) return 0;
        if (j % 37 == 0) return nxmissing(j % 3);
        return type == nx_float || type == nx_double ? 0.25 + std::floor(u * 40) / 8 : 1 + std::floor(u * 5);
    }
    if (j % 97 == 0) return nxmissing(j % 5);
    if (j % 89 == 0) return -0.0;
    switch (type) {
    case nx_byte: return std::floor(u * 15) - 7;
    case nx_int: return std::floor(u * 16) * 4500 - 32700;
    case nx_long: return (std::floor(u * 14) - 5) * 50000;
    case nx_float: return std::floor(u * 16) / 4 - 1;
    default: return j % 3 ? std::floor(u * 12) - 5 : std::floor(u * 6) * 1e6 + 0.5;
    }
}

TEST_F(Tabulate, TwoWayAndWeightedTablesOfEachStorageTypeInSequenceAndThroughTheMap)
{
    constexpr int n = value_index::near_n + 3000;
    const char* types[] = {"byte", "int", "long", "float", "double"};
    const unsigned char codes[] = {nx_byte, nx_int, nx_long, nx_float, nx_double};
    ASSERT_EQ(nxtest::run_line("set memory 16m"), 0);
    ASSERT_EQ(nxtest::run_line("set obs " + std::to_string(n)), 0);
    for (int k = 0; k < 5; ++k) {
        ASSERT_EQ(nxtest::run_line(std::string("generate ") + types[k] + " x" + types[k] + " = ."), 0);
        ASSERT_EQ(nxtest::run_line(std::string("generate ") + types[k] + " w" + types[k] + " = ."), 0);
    }
    auto fill = [&] {
        for (int k = 0; k < 5; ++k)
            for (int j = 1; j <= n; ++j) {
                store(sysfindvar((std::string("x") + types[k]).c_str()), j, tab2_value(j, codes[k], false));
                store(sysfindvar((std::string("w") + types[k]).c_str()), j, tab2_value(j, codes[k], true));
            }
    };
    auto matrix = [](const char* name) {
        dynmattype = mt_user;
        matrix_handle h;
        matset(name, &h);
        std::vector<double> v;
        for (int r = 0; h.block && r < h.rows; ++r)
            for (int c = 0; c < h.cols; ++c) v.push_back(matel(&h, r, c));
        return v;
    };
    auto check = [&](const char* how) {
        // row type, column type, weight type (-1 none), missing values counted, frequency
        // weights (of the integer types: the others hold fractions)
        std::vector<std::array<int, 5>> cases;
        for (int a = 0; a < 5; ++a) {
            for (int b = -1; b < 5; ++b) cases.push_back({a, b, -1, 0, 0});
            for (int w = 0; w < 5; ++w) cases.push_back({a, -1, w, 0, 0});
            for (int w = 0; w < 3; ++w) cases.push_back({a, -1, w, 0, 1});
            cases.push_back({a, (a + 1) % 5, (a + 2) % 5, 0, 0});
            cases.push_back({a, -1, -1, 1, 0});
            cases.push_back({a, 0, -1, 1, 0});
        }
        for (const auto& [a, b, w, miss, fw] : cases) {
            const int xa = sysfindvar((std::string("x") + types[a]).c_str());
            const int xb = b < 0 ? 0 : sysfindvar((std::string("x") + types[b]).c_str());
            const int wv = w < 0 ? 0 : sysfindvar((std::string("w") + types[w]).c_str());
            std::map<std::pair<double, double>, double> want;
            std::map<double, int> rows, cols;
            for (int j = 1; j <= n; ++j) {
                const double x = nexum_data(xa, j), y = xb ? nexum_data(xb, j) : 0, wt = wv ? nexum_data(wv, j) : 1;
                if ((!miss && (x >= misval || y >= misval)) || wt >= misval || wt == 0) continue;
                want[{x == 0 ? 0.0 : x, y == 0 ? 0.0 : y}] += wt;
                rows[x == 0 ? 0.0 : x];
                cols[y == 0 ? 0.0 : y];
            }
            std::string line = std::string("quietly tabulate x") + types[a] + (xb ? std::string(" x") + types[b] : "") +
                               (wv ? std::string(fw ? " [fweight = w" : " [iweight = w") + types[w] + "]" : "") + (miss ? ", missing" : ",") + " matcell(F) matrow(R)" +
                               (xb ? " matcol(C)" : "");
            ASSERT_EQ(nxtest::run_line(line), 0) << line << how;
            const std::vector<double> f = matrix("F"), r = matrix("R");
            ASSERT_EQ(r.size(), rows.size()) << line << how;
            ASSERT_EQ(f.size(), rows.size() * cols.size()) << line << how;
            size_t i = 0;
            for (const auto& [x, unused] : rows) {
                EXPECT_EQ(r[i], x) << line << how;
                size_t k = 0;
                for (const auto& [y, unused2] : cols) {
                    const auto it = want.find({x, y});
                    EXPECT_EQ(f[i * cols.size() + k], it == want.end() ? 0.0 : it->second) << line << how << " " << x << " " << y;
                    ++k;
                }
                ++i;
            }
            if (xb) {
                const std::vector<double> c = matrix("C");
                ASSERT_EQ(c.size(), cols.size()) << line << how;
                size_t k = 0;
                for (const auto& [y, unused] : cols) EXPECT_EQ(c[k++], y) << line << how;
            }
        }
        // One-way tables under an if clause: a long against a number (its missing values lie
        // above it), and an expression.
        const int xl = sysfindvar("xlong");
        for (int a = 0; a < 5; ++a)
            for (int cond : {1, 2}) {
                const int xa = sysfindvar((std::string("x") + types[a]).c_str());
                std::map<double, double> want;
                for (int j = 1; j <= n; ++j) {
                    const double x = nexum_data(xa, j);
                    if (cond == 1 ? !(nexum_data(xl, j) >= 0) : j % 3 == 1) continue;
                    if (x < misval) want[x == 0 ? 0.0 : x] += 1;
                }
                const std::string line = std::string("quietly tabulate x") + types[a] +
                                         (cond == 1 ? " if xlong >= 0" : " if mod(_n, 3) != 1") + ", matcell(F) matrow(R)";
                ASSERT_EQ(nxtest::run_line(line), 0) << line << how;
                const std::vector<double> f = matrix("F"), r = matrix("R");
                ASSERT_EQ(r.size(), want.size()) << line << how;
                ASSERT_EQ(f.size(), want.size()) << line << how;
                size_t i = 0;
                for (const auto& [x, count] : want) {
                    EXPECT_EQ(r[i], x) << line << how;
                    EXPECT_EQ(f[i], count) << line << how << " " << x;
                    ++i;
                }
            }
    };
    in_sequence_and_through_the_map(n, fill, check);
    // A column of bytes with more values than a table has columns is refused as when its values
    // are entered as met, whichever road counts them.
    ASSERT_EQ(nxtest::run_line("sort xbyte"), 0);
    ASSERT_EQ(nxtest::run_line("generate byte over = mod(_n, 25)"), 0);
    EXPECT_EQ(nxtest::run_line("tabulate xbyte over"), 134);
    EXPECT_EQ(nxtest::run_line("tabulate xbyte over if 1"), 134);
    // A range counted in one pass gives the cells of the road through the if clause.
    ASSERT_EQ(nxtest::run_line("generate byte few = mod(_n, 7) - 3"), 0);
    const std::string range = " in 7/" + std::to_string(n - 9);
    for (const char* vars : {"xbyte few", "xfloat", "xbyte"})
        for (const char* opt : {"", " missing"}) {
            const std::string a = std::string("quietly tabulate ") + vars + range;
            ASSERT_EQ(nxtest::run_line(a + "," + opt + " matcell(A)"), 0) << a;
            const std::vector<double> one = matrix("A");
            ASSERT_EQ(nxtest::run_line(a + " if 1," + opt + " matcell(A)"), 0) << a;
            EXPECT_EQ(one, matrix("A")) << a << opt;
            EXPECT_FALSE(one.empty());
        }
    nxtest::run_line("clear");
    nxtest::run_line("set memory 1m");
}

}  // namespace
