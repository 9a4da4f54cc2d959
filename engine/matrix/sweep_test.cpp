// Unit tests of the sweep-operator inversion: inverses, which member of a collinear set is
// dropped, and the pivot-order controls.
#include <gtest/gtest.h>

#include <vector>

#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/sweep.h"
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

}  // namespace
