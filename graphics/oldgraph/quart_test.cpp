// Box statistics on small data with known answers, unweighted quartiles against numpy's
// averaged inverted distribution (testdata/quart_oracle.py), and the glyph lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/parse/parse_state.h"
#include "graphics/oldgraph/quart.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr double M = misval;

// Builds x from the values, sorts a fresh index by it over all observations and returns the
// box quarte computes (first value missing when it cannot).
struct Quart : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
    }
    boxstat box_of(const std::vector<double>& xs, int* rc)
    {
        fresh_dataset();
        EXPECT_EQ(nxtest::run_line("set obs " + std::to_string(xs.size())), 0);
        EXPECT_EQ(nxtest::run_line("generate double x = ."), 0);
        weclause = 0;   // generate's =exp is not a weight of ours
        const int x = sysfindvar("x");
        for (size_t j = 0; j < xs.size(); ++j) store(x, static_cast<int>(j) + 1, xs[j]);
        const int idx = addwrkvar(nx_long, 1);
        EXPECT_GT(idx, 0);
        EXPECT_EQ(sortvar(x, idx, 1, static_cast<int>(xs.size()), 0), 0);
        boxstat b;
        *rc = quarte(1, x, idx, &b);
        return b;
    }
};

TEST_F(Quart, BoxesOfSmallSamples)
{
    struct row {
        std::vector<double> xs;
        int rc;
        double want[5];
    };
    const row rows[] = {
        {{4, 2, 3, 1}, 0, {1, 1.5, 2.5, 3.5, 4}},        // fences -1.5 and 6.5 keep both ends
        {{1, 2, 3, 4, 100}, 0, {1, 2, 3, 4, 4}},         // 100 beyond the upper fence 7
        {{1, 2, 3, 4, -100}, 0, {1, 1, 2, 3, 4}},        // -100 beyond the lower fence -2
        {{7, 5}, 0, {5, 5, 6, 7, 7}},
        {{3, M, 1}, 0, {1, 1, 2, 3, 3}},                  // missing values take no part
        {{5}, 1, {M, M, M, M, M}},
        {{M, M, M}, 1, {M, M, M, M, M}},
    };
    for (const row& r : rows) {
        int rc = -1;
        const boxstat b = box_of(r.xs, &rc);
        ASSERT_EQ(rc, r.rc) << r.xs.size();
        if (rc) continue;
        for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(b.v[i], r.want[i]) << "value " << i << " of " << r.xs.size();
    }
}

TEST(QuartValues, Weighted)
{
    struct row {
        std::vector<double> x, w;
        int rc;
        double want[3];
    };
    const row rows[] = {
        {{1, 2, 3}, {1, 0, 1}, 0, {1, 2, 3}},             // the zero weight is passed over
        {{1, 2, 3, 4}, {1, 1, 1, 1}, 0, {1.5, 2.5, 3.5}},  // unit weights agree with no weights
        {{1, 2, 3}, {1, M, 2}, 0, {1, 3, 3}},             // missing weight passed over
        {{1, 2, 3}, {0, -1, M}, 1, {}},
        {{1, 2}, {1, 3}, 0, {1.75, 2, 2}},                // S - w meets the target: weighted mean
    };
    for (const row& r : rows) {
        double q[3];
        ASSERT_EQ(quart_values(r.x.data(), r.w.data(), static_cast<int64_t>(r.x.size()), q), r.rc);
        if (r.rc) continue;
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(q[i], r.want[i]) << i;
    }
}

TEST(QuartValues, AgreeWithNumpy)
{
    const auto rows = nxtest::tsv_rows(nxtest::testdata(__FILE__, "quart_oracle.tsv"));
    ASSERT_EQ(rows.size(), 1000u);
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 4u);
        std::vector<double> x;
        std::stringstream ss(r[0]);
        for (std::string v; std::getline(ss, v, ',');) x.push_back(std::strtod(v.c_str(), nullptr));
        std::sort(x.begin(), x.end());
        double q[3];
        ASSERT_EQ(quart_values(x.data(), nullptr, static_cast<int64_t>(x.size()), q), 0);
        for (int i = 0; i < 3; ++i) {
            const double want = std::strtod(r[i + 1].c_str(), nullptr);
            EXPECT_NEAR(q[i], want, 1e-13 * (1 + std::fabs(want))) << r[0] << " quartile " << i;
        }
    }
}

TEST(BoxGlyph, LinesAndSkips)
{
    const int p[5] = {900, 700, 500, 300, 100};
    const bool none[5] = {};
    gseg s[9];
    // A vertical glyph from column 3 to 5: centre 2 + 1 = 3, quarter-width 0, point caps.
    ASSERT_EQ(box_segments(p, none, 5, 3, false, s), 9);
    const gseg want[9] = {{900, 3, 900, 3}, {900, 3, 700, 3}, {700, 5, 300, 5}, {300, 5, 300, 3}, {300, 3, 700, 3},
                          {700, 3, 700, 5}, {500, 3, 500, 5}, {300, 3, 100, 3}, {100, 3, 100, 3}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(s[i].r0, want[i].r0) << i;
        EXPECT_EQ(s[i].c0, want[i].c0) << i;
        EXPECT_EQ(s[i].r1, want[i].r1) << i;
        EXPECT_EQ(s[i].c1, want[i].c1) << i;
    }
    // Horizontal: (cross, value) becomes (row, column); caps span the quarter-width.
    ASSERT_EQ(box_segments(p, none, 100, 200, true, s), 9);
    EXPECT_EQ(s[0].r0, 175);
    EXPECT_EQ(s[0].c0, 900);
    EXPECT_EQ(s[0].r1, 125);
    // A lower adjacent value lost to a log axis drops the cap and the lower whisker only.
    const bool lost[5] = {true, false, false, false, false};
    EXPECT_EQ(box_segments(p, lost, 5, 3, false, s), 7);
    EXPECT_EQ(s[0].r0, 700);

    gseg c[6];
    const int y[5] = {10, 20, 30, 40, 50}, x[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(rbox_segments(y, none, x, none, c), 6);
    EXPECT_EQ(c[0].r0, 30);   // median row across the x interquartile range
    EXPECT_EQ(c[0].c0, 2);
    EXPECT_EQ(c[0].c1, 4);
    EXPECT_EQ(c[5].c0, 1);    // bar at x's lower adjacent value
    const bool ylost[5] = {false, false, true, false, false};
    EXPECT_EQ(rbox_segments(y, ylost, x, none, c), 5);
}

TEST(BoxGlyph, LogMap)
{
    boxstat in, out;
    in.v[0] = -1;
    in.v[1] = 0;
    in.v[2] = 1;
    in.v[3] = std::exp(2.0);
    in.v[4] = M;
    adjlog(&out, in, true);
    EXPECT_GE(out.v[0], M);
    EXPECT_GE(out.v[1], M);
    EXPECT_DOUBLE_EQ(out.v[2], 0);
    EXPECT_DOUBLE_EQ(out.v[3], 2);
    EXPECT_GE(out.v[4], M);
    adjlog(&out, in, false);
    EXPECT_DOUBLE_EQ(out.v[0], -1);
}

}  // namespace

namespace {

// The box from gathered, unsorted values equals the box over the values sorted (stably, as an
// index sorted by value holds them), with and without weights, ties and zero weights included,
// outside values and missing ones too.
TEST_F(Quart, GatheredEqualsSorted)
{
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 2 + (trial * 397) % 3000;   // up to a dozen buckets
        fresh_dataset();
        ASSERT_EQ(nxtest::run_line("set obs " + std::to_string(n)), 0);
        // Few distinct values on even trials (long runs of ties), many on odd ones.
        const std::string spread = trial % 2 ? "1000" : "7";
        ASSERT_EQ(nxtest::run_line("generate double x = mod(_n * " + std::to_string(7919 + trial) + ", " + spread +
                                   ") / 4"),
                  0);
        ASSERT_EQ(nxtest::run_line("generate double w = mod(_n * 31 + " + std::to_string(trial) + ", 4)"), 0);
        // Every fourth trial has values outside both fences and some missing ones.
        if (trial % 4 == 3) {
            ASSERT_EQ(nxtest::run_line("replace x = cond(mod(_n, 97) == 5, x * 50 + 100, x)"), 0);
            ASSERT_EQ(nxtest::run_line("replace x = cond(mod(_n, 89) == 7, -x * 50 - 100, x)"), 0);
            ASSERT_EQ(nxtest::run_line("replace x = cond(mod(_n, 53) == 11, ., x)"), 0);
        }
        const int x = sysfindvar("x"), wv = sysfindvar("w");
        std::vector<std::pair<double, double>> vw;
        for (int j = 1; j <= n; ++j) vw.emplace_back(nexum_data(x, j), nexum_data(wv, j));
        std::stable_sort(vw.begin(), vw.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<double> v, w;
        for (const auto& e : vw) v.push_back(e.first), w.push_back(e.second);
        for (const bool weighted : {false, true}) {
            boxstat want, got;
            const int rw = box_sorted(v.data(), weighted ? w.data() : nullptr, n, &want);
            if (weighted) { ASSERT_EQ(nxtest::run_line("summarize x [iw=w]"), 0); }   // compiles the weight
            weclause = weighted;
            const int rg = column_box(x, 1, n, 0, &got);
            weclause = 0;
            ASSERT_EQ(rg, rw) << trial;
            if (rw) continue;
            for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(got.v[i], want.v[i]) << "trial " << trial << " value " << i;
        }
    }
}

}  // namespace
