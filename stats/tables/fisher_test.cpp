// Fisher's exact tests: the network algorithm against the plain enumeration of every table
// on random tables, its path bounds against the extremes found by listing every completion,
// and both tests against R's fisher.test (testdata/make_fisher.R).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/numerics/numerics.h"
#include "stats/tables/tables_internal.h"
#include "tests/support/engine_fixture.h"

namespace {

// A table block for the exact tests from its cells (row-major, nr x nc).
std::vector<int> block(const std::vector<int>& cells, int nr, int nc)
{
    std::vector<int> t((fe_maxdim + 1) * fe_stride + 300 * fe_stride, 0);
    for (int i = 0; i < nr; ++i)
        for (int j = 0; j < nc; ++j) {
            const int x = cells[static_cast<size_t>(i * nc + j)];
            t[static_cast<size_t>(i * fe_stride + j)] = x;
            t[static_cast<size_t>(i * fe_stride + nc)] += x;
            t[static_cast<size_t>(nr * fe_stride + j)] += x;
            t[static_cast<size_t>(nr * fe_stride + nc)] += x;
        }
    return t;
}

// Every table with row totals s and column totals h, as the value sum lnf(h) - sum lnf(n).
void alltables(const std::vector<int>& s, const std::vector<int>& h, const fe_lnf& lnf,
               const std::function<void(double)>& f)
{
    const int nr = static_cast<int>(s.size()), nc = static_cast<int>(h.size());
    std::vector<int> rem = s;
    std::function<void(int, int, int, double)> go = [&](int j, int i, int left, double v) {
        if (j == nc) {
            f(v);
            return;
        }
        if (i == nr - 1) {
            if (left > rem[static_cast<size_t>(i)]) return;
            rem[static_cast<size_t>(i)] -= left;
            go(j + 1, 0, j + 1 < nc ? h[static_cast<size_t>(j + 1)] : 0, v - lnf(left));
            rem[static_cast<size_t>(i)] += left;
            return;
        }
        for (int x = 0; x <= std::min(left, rem[static_cast<size_t>(i)]); ++x) {
            rem[static_cast<size_t>(i)] -= x;
            go(j, i + 1, left - x, v - lnf(x));
            rem[static_cast<size_t>(i)] += x;
        }
    };
    double S = 0;
    for (int x : h) S += lnf(x);
    go(0, 0, h[0], S);
}

TEST(Fexact, PathBoundsHoldOnRandomSubproblems)
{
    std::mt19937 rng(20261217);
    fe_lnf lnf(200);
    int exactlp = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        const int nr = 2 + static_cast<int>(rng() % 3), nc = 2 + static_cast<int>(rng() % 3);
        std::vector<int> h(static_cast<size_t>(nc));
        int total = 0;
        for (int& x : h) total += (x = 1 + static_cast<int>(rng() % 6));
        // Row totals summing to the same total, zeros allowed.
        std::vector<int> s(static_cast<size_t>(nr), 0);
        for (int k = 0; k < total; ++k) ++s[rng() % static_cast<size_t>(nr)];
        std::sort(s.begin(), s.end());
        std::sort(h.begin(), h.end());
        double lo = 1e300, hi = -1e300, S = 0;
        for (int x : h) S += lnf(x);
        alltables(s, h, lnf, [&](double v) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        });
        const double lp = feLP(lnf, nr, s.data(), nc, h.data(), S);
        const double sp = feSP(lnf, nr, s.data(), nc, h.data(), S);
        std::ostringstream what;
        for (int x : s) what << x << " ";
        what << "/ ";
        for (int x : h) what << x << " ";
        EXPECT_GE(lp, hi - 1e-9) << what.str();
        if (sp != fe_bign) {
            EXPECT_LE(sp, lo + 1e-9) << what.str();
        }
        if (std::fabs(lp - hi) < 1e-9) ++exactlp;
    }
    EXPECT_GT(exactlp, 500);   // the searches find the extreme itself most of the time
}

TEST(Fexact, AgreesWithTheFullEnumeration)
{
    std::mt19937 rng(7);
    nxtest::fresh_store();
    for (int trial = 0; trial < 100; ++trial) {
        const int nr = 2 + static_cast<int>(rng() % 2), nc = 3 + static_cast<int>(rng() % 2);
        std::vector<int> cells(static_cast<size_t>(nr * nc));
        for (int& x : cells) x = static_cast<int>(rng() % 4);
        std::vector<int> t = block(cells, nr, nc);
        bool zero = false;
        for (int i = 0; i < nr; ++i) zero |= t[static_cast<size_t>(i * fe_stride + nc)] == 0;
        for (int j = 0; j < nc; ++j) zero |= t[static_cast<size_t>(nr * fe_stride + j)] == 0;
        if (zero) continue;
        double want = 0, got = 0;
        ASSERT_EQ(fet_p(t.data(), nr, nc, &want), 0);
        ASSERT_EQ(fexact(t.data(), nr, nc, 1, 1, &got), 0);
        std::ostringstream what;
        for (int x : cells) what << x << " ";
        EXPECT_NEAR(got, want, 1e-10 * want + 1e-14) << nr << " x " << nc << ": " << what.str();
    }
}

std::vector<std::vector<std::string>> reference(const char* name)
{
    return nxtest::tsv_rows(nxtest::testdata(__FILE__, name));
}

struct Tabulate2 : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
    }
};

// Each table of the reference through tabulate itself, its r() results against R's.
TEST_F(Tabulate2, AgreesWithR)
{
    auto rows = reference("twoway_reference.tsv");
    ASSERT_GE(rows.size(), 40u);
    const char* names[] = {"p_exact", "p1_exact", "chi2", "p", "chi2_lr", "p_lr", "CramersV", "gamma", "taub"};
    for (const auto& r : rows) {
        const int R = std::stoi(r[1]), K = std::stoi(r[2]);
        ASSERT_EQ(nxtest::run_line("clear"), 0);
        ASSERT_EQ(nxtest::run_line("set obs " + std::to_string(R * K)), 0);
        ASSERT_EQ(nxtest::run_line("generate r = 1 + int((_n - 1) / " + std::to_string(K) + ")"), 0);
        ASSERT_EQ(nxtest::run_line("generate c = 1 + mod(_n - 1, " + std::to_string(K) + ")"), 0);
        ASSERT_EQ(nxtest::run_line("generate n = 0"), 0);
        for (int k = 0; k < R * K; ++k)
            ASSERT_EQ(nxtest::run_line("replace n = " + r[static_cast<size_t>(12 + k)] + " in " + std::to_string(k + 1)), 0);
        ASSERT_EQ(nxtest::run_line("quietly tabulate r c [fw=n], all exact nolog"), 0) << r[0];
        for (int k = 0; k < 9; ++k) {
            const std::string& want = r[static_cast<size_t>(3 + k)];
            if (want == ".") continue;
            // Exact p-values: R merges tables within a relative 1e-7 of the observed one.
            const char* tol = k < 2 ? "1e-9" : "1e-10";
            std::string chk = std::string("assert reldif(r(") + names[k] + "), " + want + ") < " + tol;
            EXPECT_EQ(nxtest::run_line(chk), 0) << r[0] << " " << names[k];
        }
    }
}

}  // namespace
