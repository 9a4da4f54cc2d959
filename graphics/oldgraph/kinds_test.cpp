// The one-page old graph kinds: histogram bins against numpy (testdata/hist_oracle.py), box
// widths and outside values, matrix scales, pie slices through a recording renderer, star rays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/dltesting.h"
#include "graphics/oldgraph/kinds.h"
#include "tests/support/engine_fixture.h"

namespace {

std::vector<double> uniform(uint64_t seed, int n)
{
    std::vector<double> u(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) u[i] = static_cast<double>((i * 2654435761ULL + seed) % 4294967296ULL) / 4294967296.0;
    return u;
}

std::vector<double> sample(const std::string& kind, int n)
{
    const auto u = uniform(12345, n), v = uniform(777, n), t = uniform(99, n);
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (kind == "uniform") x[i] = u[i] * 200 - 50;
        else if (kind == "bell") x[i] = (u[i] + v[i] + t[i]) * 10;
        else x[i] = u[i] * u[i] * u[i] * 1000;
    }
    return x;
}

TEST(HistBins, AgreeWithNumpy)
{
    const auto rows = nxtest::tsv_rows(nxtest::testdata(__FILE__, "hist_oracle.tsv"));
    ASSERT_EQ(rows.size(), 24u);
    constexpr int n = 10000;
    for (const auto& r : rows) {
        const auto x = sample(r[0], n);
        const int k = std::stoi(r[1]);
        std::vector<double> w;
        if (r[2] == "1")
            for (int i = 0; i < n; ++i) w.push_back(1 + i % 3);
        const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
        double h[50];
        hist_bins(x.data(), w.empty() ? nullptr : w.data(), n, *lo, *hi, k, h);
        std::istringstream in(r[3]);
        std::string c;
        for (int i = 0; i < k; ++i) {
            ASSERT_TRUE(std::getline(in, c, ','));
            EXPECT_EQ(h[i], std::stod(c)) << r[0] << " bins " << k << " weighted " << r[2] << " bin " << i;
        }
    }
}

TEST(HistBins, EdgesAndTheClosedTop)
{
    // 0..10 in 5 bins: 2 2 2 2 3, the value 10 in the last bin.
    std::vector<double> x;
    for (int i = 0; i <= 10; ++i) x.push_back(i);
    double h[5];
    hist_bins(x.data(), nullptr, 11, 0, 10, 5, h);
    EXPECT_EQ(std::vector<double>(h, h + 5), std::vector<double>({2, 2, 2, 2, 3}));
}

TEST(BoxWidths, CountsRootsAndEmptyBoxes)
{
    struct row {
        std::vector<double> counts;
        bool vwidth, root;
        std::vector<int> widths;
        std::vector<unsigned char> empty;
        bool allempty;
    };
    const row rows[] = {
        {{1, 4, 16}, true, true, {42, 85, 171}, {0, 0, 0}, false},   // roots 1 2 4, mean 7/3
        {{1, 4, 16}, true, false, {14, 57, 228}, {0, 0, 0}, false},
        {{1, 4, 16}, false, true, {100, 100, 100}, {0, 0, 0}, false},
        {{0, 2, 6}, true, false, {100, 50, 150}, {1, 0, 0}, false},   // the empty box is left out of the mean
        {{0, 0}, true, true, {100, 100}, {1, 1}, true},
    };
    for (const row& r : rows) {
        std::vector<int> w(r.counts.size());
        std::vector<unsigned char> e(r.counts.size());
        EXPECT_EQ(box_widths(r.counts, r.vwidth, r.root, w.data(), e.data()), r.allempty);
        EXPECT_EQ(w, r.widths);
        EXPECT_EQ(e, r.empty);
    }
}

TEST(BoxOutside, OnlyStrictlyBeyondTheAdjacentValues)
{
    boxstat b;
    const double v[5] = {2, 3, 4, 5, 7};
    std::copy(v, v + 5, b.v);
    EXPECT_FALSE(box_outside(b, 7));
    EXPECT_FALSE(box_outside(b, 2));
    EXPECT_TRUE(box_outside(b, 7.5));
    EXPECT_TRUE(box_outside(b, 1.5));
}

TEST(MatrixScale, RangesOfEmptyConstantAndNiceScales)
{
    const mtx_scale none = matrix_scale(misval, -misval, false);
    EXPECT_EQ(none.min, -1);
    EXPECT_EQ(none.max, 1);
    EXPECT_EQ(none.count, 2);
    const mtx_scale zero = matrix_scale(0, 0, false);
    EXPECT_EQ(zero.min, 0);
    EXPECT_EQ(zero.max, 1);
    const mtx_scale huge = matrix_scale(1e17, 1e17, false);   // + 1 does not move it: half of it does
    EXPECT_EQ(huge.max, 1.5e17);
    const mtx_scale nice = matrix_scale(0.3, 9.6, true);
    EXPECT_LE(nice.min, 0.3);
    EXPECT_GE(nice.max, 9.6);
    EXPECT_EQ(nice.min, nice.first);
    EXPECT_GT(nice.count, 2);
}

// Slices as the pie draws them: old angles back from the list's degrees.
struct slices {
    std::vector<std::pair<int, int>> arcs;
};

unsigned char arc_recorder(void* data, int code)
{
    auto* s = static_cast<slices*>(data);
    const ginfo* gi = topgi();
    if (code == 151) {
        auto old = [](double deg) { return static_cast<int>(std::lround(32767 - (deg - 90) * 32767 / 360)); };
        s->arcs.emplace_back(old(gi->pie_angle2), old(gi->pie_angle1));
    }
    return code == 15 ? 1 : 0;
}

class Kinds : public testing::Test {
protected:
    slices rec;   // stays installed on the window between runs
    dltest::recording all;
    // The records the line draws, texts (which name the mode) left out.
    std::vector<std::string> shapes(const char* line)
    {
        EXPECT_EQ(nxtest::run_line(line), 0) << line;
        dltest::listen(topgi(), &all);
        all.calls.clear();
        EXPECT_EQ(nxtest::run_line(line), 0) << line;
        std::vector<std::string> out;
        for (const std::string& c : all.calls)
            if (c.rfind("150 ", 0) != 0 && c.rfind("148.", 0) != 0) out.push_back(c);
        return out;
    }
    // How many records of the given code the line draws.
    int drawn(const char* line, int code)
    {
        EXPECT_EQ(nxtest::run_line(line), 0) << line;
        dltest::listen(topgi(), &all);
        all.calls.clear();
        EXPECT_EQ(nxtest::run_line(line), 0) << line;
        const std::string head = std::to_string(code) + " ";
        return static_cast<int>(std::count_if(all.calls.begin(), all.calls.end(),
                                              [&](const std::string& c) { return c.rfind(head, 0) == 0; }));
    }
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
    }
    void TearDown() override { gi_closegraph("_all"); }
    void run(std::initializer_list<const char*> lines)
    {
        for (const char* l : lines) ASSERT_EQ(nxtest::run_line(l), 0) << l;
    }
    std::vector<std::pair<int, int>> arcs(const char* line)
    {
        EXPECT_EQ(nxtest::run_line(line), 0) << line;
        gi_set_renderer(topgi(), arc_recorder, &rec);
        gdl_set_renderer(arc_recorder, &rec, topgi());
        rec.arcs.clear();
        EXPECT_EQ(nxtest::run_line(line), 0) << line;
        return rec.arcs;
    }
};

TEST_F(Kinds, PieSlicesEndWhereTheSharesSay)
{
    run({"set obs 2", "generate a = _n == 1", "generate b = 3 * (_n == 2)", "generate c = 2"});
    using arc = std::pair<int, int>;
    EXPECT_EQ(arcs("graph7 a b, pie"), (std::vector<arc>{{0, 8191}, {8191, 32767}}));
    run({"replace a = 2", "replace b = 2"});
    EXPECT_EQ(arcs("graph7 a b c, pie"), (std::vector<arc>{{0, 10922}, {10922, 21844}, {21844, 32767}}));
    // Two groups and the total: three pies; a group whose total is 0 gets no pie.
    run({"generate g = _n", "replace b = 0 in 2", "replace c = 0 in 2", "replace a = 0 in 2"});
    EXPECT_EQ(arcs("graph7 a b c, pie by(g) total").size(), 6u);
    const double third[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    int ends[3];
    pie_ends(third, 3, ends);
    EXPECT_EQ(ends[2], 32767);
}

TEST_F(Kinds, MarksBarsAndOutsideValuesDrawn)
{
    constexpr int line = 48, rect = 51, point = 52;
    run({"set obs 5", "generate x = _n", "generate w = 1", "generate y = 10 * _n"});
    EXPECT_EQ(drawn("graph7 x, oneway", line), 5);          // a tick per observation
    EXPECT_EQ(drawn("graph7 x, oneway", point), 0);
    EXPECT_EQ(drawn("graph7 x, oneway jitter(2)", point), 10);
    EXPECT_EQ(drawn("graph7 x [fweight=w], oneway", point), 15);   // weights make the jitter 3
    EXPECT_EQ(drawn("graph7 x if x > 1, bin(4)", rect), 4);
    EXPECT_EQ(drawn("graph7 x y, bar", rect), 4);            // two bars, two legend swatches
    // 1..5 and 100: the upper fence 9.5 leaves 100 outside, one marker; the ends at the adjacent
    // values are not outside.
    run({"set obs 6", "replace x = 100 in 6"});
    EXPECT_EQ(drawn("graph7 x, box", point), 1);
    EXPECT_EQ(drawn("graph7 x if x < 100, box", point), 0);
}

TEST_F(Kinds, HistogramAxesTitlesAndLabels)
{
    run({"set obs 11", "generate x = _n - 1", "label variable x \"the x\""});
    EXPECT_EQ(nxtest::run_line("graph7 x, bin(5)"), 0);
    dltest::listen(topgi(), &all);
    all.calls.clear();
    ASSERT_EQ(nxtest::run_line("graph7 x, bin(5)"), 0);
    std::vector<std::string> texts;
    for (const std::string& c : all.calls) {
        if (c.rfind("150 ", 0) != 0) continue;
        std::istringstream in(c.substr(4));
        int x, y;
        std::string t;
        in >> x >> y;
        std::getline(in, t);
        texts.push_back(t.substr(1));
    }
    std::sort(texts.begin(), texts.end());
    // x labels 0 and 10, y labels 0 and 3/11, the titles from the height mode and the label.
    EXPECT_EQ(texts, (std::vector<std::string>{".272727", "0", "0", "10", "Fraction", "the x"}));
}

// The same records, each number within one unit (the mapped rows round apart).
bool same_within_one(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        std::istringstream x(a[i]), y(b[i]);
        std::string s, t;
        while (x >> s) {
            if (!(y >> t)) return false;
            if (s == t) continue;
            char* e1;
            char* e2;
            const double u = std::strtod(s.c_str(), &e1), v = std::strtod(t.c_str(), &e2);
            if (*e1 || *e2 || std::fabs(u - v) > 1) return false;
        }
        if (y >> t) return false;
    }
    return true;
}

TEST_F(Kinds, NormalCurveEstimatedAndOnTheBarsScale)
{
    run({"set obs 3", "generate x = _n"});
    // On 1, 2, 3 the estimate is mean 2 and standard deviation 1.
    const auto estimated = shapes("graph7 x, normal bin(2)");
    EXPECT_EQ(estimated, shapes("graph7 x, normal(2,1) bin(2)"));
    EXPECT_NE(estimated, shapes("graph7 x, normal(2,1.1) bin(2)"));
    // Frequencies and percentages scale the bars and the axis alike, and the curve with them:
    // the picture is the same in every mode.
    EXPECT_TRUE(same_within_one(estimated, shapes("graph7 x, normal percent bin(2)")));
    EXPECT_TRUE(same_within_one(estimated, shapes("graph7 x, normal freq bin(2)")));
}

TEST_F(Kinds, StarsCountedAreTheStarsDrawn)
{
    run({"set obs 12", "generate a = _n", "generate b = sqrt(_n)", "generate c = mod(_n, 4)"});
    // A selection that starts before the in range starts at its first observation.
    EXPECT_EQ(nxtest::run_line("graph7 a b c in 5/9, star select(1,.)"), 0);
    dltest::listen(topgi(), &all);
    all.calls.clear();
    ASSERT_EQ(nxtest::run_line("graph7 a b c in 5/9, star select(1,.)"), 0);
    std::vector<std::string> texts;
    for (const std::string& c : all.calls)
        if (c.rfind("150 ", 0) == 0) texts.push_back(c.substr(c.find(' ', c.find(' ', 4) + 1) + 1));
    EXPECT_EQ(texts, (std::vector<std::string>{" a", " b", " c", "5", "6", "7", "8", "9"}));
}

TEST(StarPoints, RaysClockwiseFromTwelve)
{
    const layout_box b{0, 0, 10000, 10000, 100, 100, 0};
    const double v[3] = {1, 1, 1};
    int cr, cc, rows[3], cols[3];
    star_points(b, v, 3, &cr, &cc, rows, cols);
    EXPECT_EQ(cols[0], cc);                      // 12 o'clock: straight up
    EXPECT_LT(rows[0], cr);
    EXPECT_GT(cols[1], cc);                      // 4 o'clock: right and down
    EXPECT_GT(rows[1], cr);
    EXPECT_LT(cols[2], cc);                      // 8 o'clock: left and down
    EXPECT_GT(rows[2], cr);
    EXPECT_NEAR(rows[1], rows[2], 1);
    EXPECT_NEAR(cols[1] - cc, cc - cols[2], 1);
    // Two variables: a quarter star from the bottom-left corner, up and to the right.
    const double two[2] = {1, 1};
    star_points(b, two, 2, &cr, &cc, rows, cols);
    EXPECT_EQ(cr, 9800);
    EXPECT_EQ(cc, 200);
    EXPECT_EQ(cols[0], cc);
    EXPECT_LT(rows[0], cr);
    EXPECT_EQ(rows[1], cr);
    EXPECT_GT(cols[1], cc);
}

}  // namespace
