// k means and k medians: R's Lloyd iterations from the same seeds
// (testdata/make_cluster_reference.py), the centers, ties, reseeds and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "tests/support/engine_fixture.h"

namespace {

struct Kmeans : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        fresh_dataset();
    }
    static double val(const char* name, int j) { return nexum_data(sysfindvar(name), j); }
    // Variable name with the given values at observations 1, 2, ...
    static void column(const std::string& name, const std::vector<double>& v)
    {
        ASSERT_EQ(nxtest::run_line("quietly generate double " + name + " = 0"), 0);
        for (size_t j = 0; j < v.size(); ++j) store(nvar, static_cast<int>(j + 1), v[j]);
    }
};

TEST_F(Kmeans, LloydFromTheSameSeedsAsR)
{
    int checked = 0;
    for (const auto& f : nxtest::tsv_rows(nxtest::testdata(__FILE__, "cluster_reference.tsv"))) {
        if (f[0] != "kmeans") continue;
        const int N = std::atoi(f[2].c_str()), n = std::atoi(f[3].c_str()), k = std::atoi(f[4].c_str());
        size_t at = 5;
        auto take = [&](int count) {
            std::vector<double> v;
            for (int i = 0; i < count; ++i) v.push_back(std::strtod(f[at++].c_str(), nullptr));
            ++at;   // the bar
            return v;
        };
        const std::vector<double> x = take(N * n), seeds = take(k * n), cl = take(N), cen = take(k * n);
        fresh_dataset();
        ASSERT_EQ(nxtest::run_line("quietly set obs " + std::to_string(N + k)), 0);
        for (int v = 0; v < n; ++v) {
            std::vector<double> col;
            for (int j = 0; j < N; ++j) col.push_back(x[j * n + v]);
            for (int g = 0; g < k; ++g) col.push_back(seeds[g * n + v]);
            column("x" + std::to_string(v + 1), col);
        }
        const std::string cmd = "_cluster x1-x3 in 1/" + std::to_string(N) + " if _n <= " + std::to_string(N) +
                                ", kmeans(" + std::to_string(k) + ") L2 means iterate(100) generate(g)";
        ASSERT_EQ(nxtest::run_line(cmd), 0) << cmd;
        for (int j = 1; j <= N; ++j) EXPECT_EQ(val("g", j), cl[j - 1]) << f[1] << " obs " << j;
        for (int g = 1; g <= k; ++g) {
            EXPECT_EQ(val("g", N + g), misval);
            for (int v = 1; v <= n; ++v) {
                const double want = cen[(g - 1) * n + (v - 1)];
                EXPECT_NEAR(val(("x" + std::to_string(v)).c_str(), N + g), want, 1e-12 * std::max(1.0, std::fabs(want)))
                    << f[1] << " center " << g << " variable " << v;
            }
        }
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

TEST_F(Kmeans, WorkedExamples)
{
    ASSERT_EQ(nxtest::run_line("quietly set obs 6"), 0);
    column("x", {1, 2, 10, 11, 1, 10});
    ASSERT_EQ(nxtest::run_line("quietly generate byte tu = _n <= 4"), 0);
    ASSERT_EQ(nxtest::run_line("_cluster x if tu, kmeans(2) L2 means generate(g)"), 0);
    const double g[] = {1, 1, 2, 2, misval, misval};
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(val("g", j), g[j - 1]) << j;
    EXPECT_EQ(val("x", 5), 1.5);
    EXPECT_EQ(val("x", 6), 10.5);

    fresh_dataset();
    ASSERT_EQ(nxtest::run_line("quietly set obs 5"), 0);
    column("x", {1, 2, 3, 10, 0});
    ASSERT_EQ(nxtest::run_line("quietly generate byte tu = _n <= 4"), 0);
    ASSERT_EQ(nxtest::run_line("_cluster x if tu, kmeans(1) L1 medians generate(g)"), 0);
    EXPECT_EQ(val("x", 5), 2.5);
}

// Compensated means, binary medians and proportions.
TEST_F(Kmeans, Centers)
{
    struct {
        std::vector<double> members;
        const char* opts;
        double center;
    } cases[] = {
        {{.1, .1, .1, .1, .1, .1, .1, .1, .1, .1}, "L2 means", 0.1},
        {{1e16, 1, -1e16}, "L2 means", 0},
        {{0, 0, 1}, "Jaccard medians", 0},
        {{0, 1}, "Jaccard medians", 0.5},
        {{1, 1}, "Jaccard medians", 1},
        {{0, 2, 5, 0}, "Jaccard means", 0.5},
        {{1, 2, 3, 10}, "L1 medians", 2.5},
        {{7}, "L1 medians", 7},
    };
    for (const auto& c : cases) {
        fresh_dataset();
        const int N = static_cast<int>(c.members.size());
        ASSERT_EQ(nxtest::run_line("quietly set obs " + std::to_string(N + 1)), 0);
        std::vector<double> x = c.members, y(N + 1, 1);
        x.push_back(c.members[0] == 1e16 ? 5 : 0);
        column("x", x);
        column("y", y);   // a constant second variable for the binary measures
        ASSERT_EQ(nxtest::run_line("_cluster x y in 1/" + std::to_string(N) + " if _n <= " + std::to_string(N) +
                                   ", kmeans(1) iterate(1) generate(g) " + c.opts),
                  0)
            << c.opts;
        EXPECT_EQ(val("x", N + 1), c.center) << c.opts << " " << N;
    }
}

// Two centers at the same distance: the lower group, unless the later one is the current
// group or equals the observation.
TEST_F(Kmeans, TiesGoToTheLowerGroupUnlessTheLaterOneIsTheObservation)
{
    ASSERT_EQ(nxtest::run_line("quietly set obs 4"), 0);
    column("x", {5, 6, 4, 6});   // centers 4 and 6; observation 1 (5) ties, observation 2 is center 2
    ASSERT_EQ(nxtest::run_line("_cluster x if _n <= 2, kmeans(2) L1 means iterate(1) generate(g)"), 0);
    EXPECT_EQ(val("g", 1), 1);
    EXPECT_EQ(val("g", 2), 2);
}

TEST_F(Kmeans, Refusals)
{
    struct {
        const char* setup;
        const char* cmd;
        int rc;
        const char* message;
    } cases[] = {
        {"", "_cluster x in 1/4, kmeans(2) L2 means generate(g)", 198,
         "the last k observations are used as cluster centers\nand may not be selected for clustering\n"},
        {"", "_cluster x, kmeans(2) L2 means generate(g)", 198,
         "the last k observations are used as cluster centers\nand may not be selected for clustering\n"},
        {"", "_cluster x if tu, kmeans(2) L2 means medians generate(g)", 198, "cannot specify both means and medians\n"},
        {"", "_cluster x if tu, kmeans(2) L2 generate(g)", 198, "one of means or medians is required\n"},
        {"", "_cluster x if tu, kmeans(2) L2 means iterate(0) generate(g)", 198, "iterate() must be positive integer\n"},
        {"", "_cluster x if _n == 1, kmeans(2) L2 means generate(g)", 198,
         "k must be <= to the number of selected observations\n"},
        {"replace x = . in 6", "_cluster x if tu, kmeans(2) L2 means generate(g)", 198,
         "no missing values allowed in the k seed observations\n"},
        {"replace x = 1 if tu", "_cluster x if tu, kmeans(2) L2 means generate(g)", 198, "not enough unique observations\n"},
        {"", "_cluster x if tu, kmeans(2) L2 means", 198, "generate() option required\n"},
        {"", "_cluster x if tu, kmeans(-1) L2 means generate(g)", 198, "invalid syntax\n"},
        {"", "_cluster x if x > 99, kmeans(2) L2 means generate(g)", 2000, "no observations\n"},
    };
    for (const auto& c : cases) {
        fresh_dataset();
        ASSERT_EQ(nxtest::run_line("quietly set obs 6"), 0);
        column("x", {1, 2, 10, 11, 1, 10});
        ASSERT_EQ(nxtest::run_line("quietly generate byte tu = _n <= 4"), 0);
        if (c.setup[0]) {
            ASSERT_EQ(nxtest::run_line(std::string("quietly ") + c.setup), 0);
        }
        std::string out;
        EXPECT_EQ(nxtest::run_line(c.cmd, &out), c.rc) << c.cmd;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.cmd << "\n" << out;
        EXPECT_EQ(nvar, 2) << c.cmd;
    }
}

}  // namespace
