// Unit tests of the sweep-operator inversion: inverses, which member of a collinear set is
// dropped, and the pivot-order controls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "stats/linear/linear.h"
#include "stats/linear/sweep_internal.h"
#include "tests/support/engine_fixture.h"

namespace {

struct matsize_scope {
    int saved = matsize;
    explicit matsize_scope(int n) { matsize = n; }
    ~matsize_scope() { matsize = saved; }
};

// Runs matrin on an n x n block at (first, first) of a stride-6 array; returns the block.
std::vector<double> sweep(const std::vector<double>& a, int n, int first, int lastrow, const int* forced = nullptr)
{
    matsize_scope ms(6);
    std::vector<double> w(36, -99.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) w[(first + i) * 6 + first + j] = a[i * n + j];
    int rc = forced ? matrinf(w.data(), first, first + n - 1, forced, lastrow)
                    : matrin(w.data(), first, first + n - 1, lastrow);
    EXPECT_EQ(rc, 0);
    if (first > 0) {
        EXPECT_EQ(w[0], -99.0);   // outside the block untouched
    }
    std::vector<double> out(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) out[i * n + j] = w[(first + i) * 6 + first + j];
    return out;
}

void expect_near(const std::vector<double>& got, const std::vector<double>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << "element " << k;
}

TEST(SweepInversion, InvertsAPositiveDefiniteBlockAnywhereInTheArray)
{
    // ((a, b), (b, c)) becomes (c, -b; -b, a) / (ac - b^2)
    for (int first : {0, 2}) expect_near(sweep({4, 2, 2, 3}, 2, first, -1), {3.0 / 8, -2.0 / 8, -2.0 / 8, 4.0 / 8});
}

TEST(SweepInversion, DropsTheCollinearRowAsZeros)
{
    // rows 0 and 2 are the same variable with equal diagonals: ties go to the lower index, so
    // row 0 is swept and row 2 dropped; lastrow 0 turns that round.
    const std::vector<double> xx = {2, 1, 2, 1, 3, 1, 2, 1, 2};
    struct {
        int lastrow;
        int dropped;
    } const cases[] = {{-1, 2}, {0, 0}};
    for (const auto& c : cases) {
        std::vector<double> r = sweep(xx, 3, 0, c.lastrow);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(r[c.dropped * 3 + k], 0.0) << "lastrow " << c.lastrow;
            EXPECT_EQ(r[k * 3 + c.dropped], 0.0) << "lastrow " << c.lastrow;
        }
        int kept = 2 - c.dropped;
        // the kept pair inverts ((2, 1), (1, 3))
        EXPECT_NEAR(r[kept * 3 + kept], 3.0 / 5, 1e-12);
        EXPECT_NEAR(r[1 * 3 + 1], 2.0 / 5, 1e-12);
    }
}

TEST(SweepInversion, NegativeDiagonalCountsAsZeroAndIsDropped)
{
    std::vector<double> r = sweep({-1, 0, 0, 4}, 2, 0, -1);
    expect_near(r, {0, 0, 0, 0.25});
}

TEST(SweepInversion, ForcedRowsGoFirst)
{
    // forcing row 2 first keeps it and drops row 0 of the duplicated pair
    const int forced[] = {2, -1};
    std::vector<double> r = sweep({2, 1, 2, 1, 3, 1, 2, 1, 2}, 3, 0, -1, forced);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_NEAR(r[8], 3.0 / 5, 1e-12);
}

// A cross-product matrix of n columns over 3n rows: random columns, with every seventh a
// multiple of an earlier one (so it is dropped), every eleventh all zeros, and a few counts of
// a one-factor design (0/1 columns that sum to the first), the shapes the fits sweep.
std::vector<double> crossproducts(int n, unsigned seed)
{
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    const int rows = 3 * n;
    std::vector<double> X(static_cast<size_t>(rows) * n);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < rows; ++r) {
            double& x = X[static_cast<size_t>(r) * n + c];
            if (c == 0) x = 1;
            else if (c < 6) x = r % 5 == c - 1 ? 1 : 0;
            else if (c % 11 == 0) x = 0;
            else if (c % 7 == 0) x = -3 * X[static_cast<size_t>(r) * n + c / 2];
            else x = std::round(u(g) * 64) / 16;
        }
    std::vector<double> A(static_cast<size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int r = 0; r < rows; ++r) A[i * n + j] += X[static_cast<size_t>(r) * n + i] * X[static_cast<size_t>(r) * n + j];
    return A;
}

TEST(SweepInversion, PivotsInGroupsGiveTheSameBitsAsOneAtATime)
{
    struct {
        int n, tolr, lastrow;   // lastrow relative to the block, -1 none
        bool forced;
    } const cases[] = {
        {70, 1, -1, false}, {70, 0, -1, false}, {131, 1, 40, false}, {131, 1, -1, true}, {200, 0, -1, true},
    };
    const int first = 2, ms = 205;
    matsize_scope size(ms);
    for (const auto& c : cases) {
        const int saved = matrind_tolr;
        matrind_tolr = c.tolr;
        const std::vector<double> A = crossproducts(c.n, static_cast<unsigned>(c.n + c.tolr));
        std::vector<double> w0(static_cast<size_t>(ms) * ms, -7.0);
        for (int i = 0; i < c.n; ++i)
            for (int j = 0; j < c.n; ++j) w0[(first + i) * ms + first + j] = A[i * c.n + j];
        // the forced rows: one dropped column, then two that are kept
        const int forced[] = {first + 77 % c.n, first + 3, first + 12, -1};
        const int lastrow = c.lastrow < 0 ? -1 : first + c.lastrow;
        std::vector<double> one = w0;
        ASSERT_EQ(matrinf_group(one.data(), first, first + c.n - 1, c.forced ? forced : nullptr, lastrow, 1), 0);
        int dropped = 0;
        for (int i = 0; i < c.n; ++i) dropped += one[(first + i) * ms + first + i] == 0;
        EXPECT_GT(dropped, c.n / 11) << "n " << c.n;
        for (int group : {2, 3, 8, 64}) {
            std::vector<double> w = w0;
            ASSERT_EQ(matrinf_group(w.data(), first, first + c.n - 1, c.forced ? forced : nullptr, lastrow, group), 0);
            EXPECT_EQ(std::memcmp(w.data(), one.data(), w.size() * sizeof(double)), 0)
                << "n " << c.n << " tolr " << c.tolr << " group " << group;
        }
        matrind_tolr = saved;
    }
}

}  // namespace
