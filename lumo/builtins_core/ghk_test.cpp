// _ghk() and ghalton(): scipy's multivariate normal probabilities and Halton points
// (testdata/ghk.py), the exact van der Corput points (testdata/halton.py), the simulated
// derivatives against central differences of the same draws, the reordering and its degenerate
// outcomes, the draws matrix, and the argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "lumo/builtins_core/bitest.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr double M = misval;

class LumoGhk : public BuiltinTest {
protected:
    void TearDown() override
    {
        stopflag = 0;
        BuiltinTest::TearDown();
    }
    static std::vector<double> vals(const lumo_matrix* x)
    {
        return std::vector<double>(static_cast<const double*>(x->data), static_cast<const double*>(x->data) + nelem(x));
    }
    // Element q (0-based) of _ghk's pointer vector.
    static std::vector<double> part(const outcome& o, int q) { return vals(pdata(o.r)[q]); }
    static const lumo_matrix* partm(const outcome& o, int q) { return pdata(o.r)[q]; }
    static lumo_matrix* row(std::vector<double> v) { return mat(1, int(v.size()), v); }
    // _ghk(x, V, opts [, U]), V square.
    outcome ghk(std::vector<double> x, std::vector<double> V, std::vector<double> opts, lumo_matrix* U = nullptr)
    {
        int m = int(x.size());
        std::vector<lumo_matrix*> args = {row(x), mat(m, m, V), row(opts)};
        if (U) args.push_back(U);
        return call("_ghk", args);
    }
    // n x cols uniforms in (0, 1): a Weyl sequence per column (deterministic, well spread).
    static lumo_matrix* uniforms(int n, int cols)
    {
        static const double step[] = {0.6180339887498949, 0.4142135623730950, 0.7320508075688772, 0.2360679774997897,
                                      0.6457513110645906};
        lumo_matrix* U = mat(n, cols);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < cols; ++j) {
                double v = (i + 0.5) * step[j % 5] + 0.1 * j;
                rdata(U)[i * cols + j] = v - std::floor(v);
            }
        return U;
    }
};

// ---- golden values ----------------------------------------------------------------------------

std::vector<std::vector<std::string>> golden(const char* kind, const char* file = "ghk.golden")
{
    std::ifstream in(nxtest::testdata(__FILE__, file));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream s(line);
        std::string w;
        while (std::getline(s, w, '\t')) f.push_back(w);
        if (!f.empty() && f[0] == kind) rows.push_back(f);
    }
    return rows;
}

std::vector<double> numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> v;
    std::string w;
    while (in >> w) v.push_back(w == "." ? M : std::strtod(w.c_str(), nullptr));
    return v;
}

TEST_F(LumoGhk, AgreesWithScipyWithinSimulationError)
{
    auto cases = golden("ghk");
    ASSERT_EQ(cases.size(), 12u);
    for (const auto& c : cases) {
        int m = std::stoi(c[1]);
        std::vector<double> xv = numbers(c[2]);
        std::vector<double> x(xv.begin(), xv.begin() + m), V(xv.begin() + m, xv.end());
        double p = std::strtod(c[3].c_str(), nullptr), bound = std::strtod(c[4].c_str(), nullptr);
        // Halton and Hammersley, 20,000 draws each, plain and antithetic; reordered as by default.
        for (double method : {1.0, 2.0})
            for (double anti : {0.0, 1.0}) {
                outcome o = ghk(x, V, {0, method, 20000, -1, anti});
                ASSERT_EQ(o.rc, 0);
                ASSERT_EQ(o.cols(), 4);
                std::vector<double> pr = part(o, 0);
                EXPECT_NEAR(pr[0], p, bound) << "m " << m << " method " << method << " anti " << anti;
                EXPECT_EQ(pr[1], anti ? 40000 : 20000);
                EXPECT_EQ(part(o, 3)[0], m);
            }
        // The engine's own uniforms: plain Monte Carlo, so twice the four standard errors.
        outcome o = ghk(x, V, {0, 3, 20000});
        ASSERT_EQ(o.rc, 0);
        EXPECT_NEAR(part(o, 0)[0], p, 2 * bound) << "m " << m << " pseudo-random";
    }
}

TEST_F(LumoGhk, GhaltonFollowsScipysHaltonSequences)
{
    auto cases = golden("halton");
    ASSERT_EQ(cases.size(), 40u);
    for (const auto& c : cases) {
        double base = std::stod(c[1]);
        int n = std::stoi(c[2]);
        double u = std::strtod(c[3].c_str(), nullptr);
        std::vector<double> want = numbers(c[4]);
        outcome o = call("ghalton", {s(n), s(base), s(u)});
        ASSERT_EQ(o.rc, 0);
        ASSERT_EQ(o.rows(), n);
        ASSERT_EQ(o.cols(), 1);
        for (int i = 0; i < n; ++i) ASSERT_NEAR(o.d(i), want[size_t(i)], 1e-12) << base << " " << u << " " << i;
    }
    outcome o = call("ghalton", {s(3), s(2), s(0)});
    EXPECT_EQ(o.v(), (std::vector<double>{.5, .25, .75}));
    o = call("ghalton", {s(2), s(3), s(0)});
    EXPECT_NEAR(o.d(0), 1.0 / 3, 1e-15);
    EXPECT_NEAR(o.d(1), 2.0 / 3, 1e-15);
}

// FNV-1a over the little-endian bytes of the doubles, as testdata/halton.py hashes them.
uint64_t fnv(const double* v, size_t n)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t k = 0; k < n; ++k) {
        unsigned char b[8];
        std::memcpy(b, &v[k], 8);
        for (unsigned char c : b) h = (h ^ c) * 0x100000001B3ull;
    }
    return h;
}

// The golden hash of the points first..last in base p.
uint64_t golden_hash(int p, int first, int last)
{
    for (const auto& f : golden("hash", "halton.golden"))
        if (std::stoi(f[1]) == p && std::stoi(f[2]) == first && std::stoi(f[3]) == last)
            return std::stoull(f[4], nullptr, 16);
    ADD_FAILURE() << "no hash for base " << p;
    return 0;
}

// Whether x is within one unit in its last place of the radical inverse of i in base p, decided
// in integers: with the mirrored digits N over p^K and x = mx 2^-sh, |mx p^K - N 2^sh| <= p^K.
bool within_one_ulp(double x, int64_t i, int p)
{
    unsigned __int128 N = 0, D = 1;
    for (; i; i /= p) {
        N = N * unsigned(p) + unsigned(i % p);
        D *= unsigned(p);
    }
    int ex = 0;
    const double f = std::frexp(x, &ex);
    const auto mx = static_cast<unsigned __int128>(std::ldexp(f, 53));
    const int sh = 53 - ex;
    if (sh < 0 || sh > 100) return false;   // indices below 2^20: points above 2^-20
    const unsigned __int128 a = mx * D, b = N << sh;
    return (a > b ? a - b : b - a) <= D;
}

const int primes[20] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71};

TEST_F(LumoGhk, GhaltonIsTheExactRadicalInverse)
{
    // Base 3: index 3^6 = 729 is 3^-7 to the last bit.
    outcome o = call("ghalton", {s(1000), s(3), s(0)});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.d(728), 1.0 / 2187);
    auto rows = golden("row", "halton.golden");
    ASSERT_GT(rows.size(), 300u);
    for (int p : primes) {
        const int n = 100000;
        o = call("ghalton", {s(n), s(p), s(0)});
        ASSERT_EQ(o.rc, 0);
        ASSERT_EQ(o.rows(), n);
        EXPECT_EQ(fnv(rdata(o.r), size_t(n)), golden_hash(p, 1, n)) << "base " << p;
        int far = 0;
        for (int i = 1; i <= n; ++i)
            if (!within_one_ulp(o.d(i - 1), i, p) && ++far < 4) ADD_FAILURE() << "base " << p << " index " << i;
        for (const auto& r : rows) {
            if (std::stoi(r[1]) != p) continue;
            EXPECT_EQ(o.d(std::stoi(r[2]) - 1), std::strtod(r[3].c_str(), nullptr)) << p << " " << r[2];
        }
    }
}

TEST_F(LumoGhk, GhaltonResumesFromTheIndexOfU)
{
    // From any point of the sequence the stretch is the one after it, to the bit: the points
    // just before a power of the base and a long run of them.
    struct resume {
        int base, s, n;
    };
    for (resume c : {resume{3, 728, 5}, resume{7, 2400, 3}, resume{2, 1023, 4}, resume{71, 5040, 3}, resume{3, 37, 2000}}) {
        outcome all = call("ghalton", {s(c.s + c.n), s(c.base), s(0)});
        ASSERT_EQ(all.rc, 0);
        outcome o = call("ghalton", {s(c.n), s(c.base), s(all.d(c.s - 1))});
        ASSERT_EQ(o.rc, 0);
        for (int i = 0; i < c.n; ++i) ASSERT_EQ(o.d(i), all.d(c.s + i)) << c.base << " " << c.s << " " << i;
    }
    // A u that is no point keeps its offset: 0.1 + 1/3, 0.1 + 2/3 in base 3; a base beyond every
    // index: u + 1/base, u + 2/base.
    outcome o = call("ghalton", {s(2), s(3), s(0.1)});
    ASSERT_EQ(o.rc, 0);
    EXPECT_NEAR(o.d(0), 0.1 + 1.0 / 3, 2e-16);
    EXPECT_NEAR(o.d(1), 0.1 + 2.0 / 3, 2e-16);
    o = call("ghalton", {s(2), s(0x1p70), s(0.25)});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.v(), (std::vector<double>{0.25 + 0x1p-70, 0.25 + 0x1p-69}));
    o = call("ghalton", {s(2), s(1e6), s(0.5)});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.v(), (std::vector<double>{500001 / 1e6, 500002 / 1e6}));
}

TEST_F(LumoGhk, HaltonDrawsAreTheExactPoints)
{
    // 2,000 draws from start 700 (indices 701..2700, through 3^6 and 3^7) in 20 dimensions: the
    // draws matrix holds each position's points. Halton: position l has base l; Hammersley: the
    // first position is its own, position l > 1 has base l - 1.
    const int m = 20, n = 2000;
    std::vector<double> x(size_t(m), 0.5), V(size_t(m * m), 0.0);
    for (int i = 0; i < m; ++i) V[size_t(i * m + i)] = 1;
    for (int method : {1, 2}) {
        outcome o = ghk(x, V, {2, double(method), n, 700, 0, 0});
        ASSERT_EQ(o.rc, 0);
        const lumo_matrix* D = partm(o, 6);
        ASSERT_EQ(D->rows, n);
        ASSERT_EQ(D->cols, m - 1);
        for (int l = method - 1; l < m - 1; ++l) {
            std::vector<double> column(static_cast<size_t>(n));
            for (int j = 0; j < n; ++j) column[size_t(j)] = static_cast<const double*>(D->data)[j * (m - 1) + l];
            const int p = primes[method == 1 ? l : l - 1];
            EXPECT_EQ(fnv(column.data(), column.size()), golden_hash(p, 701, 2700)) << "method " << method << " position " << l + 1;
        }
    }
}

TEST_F(LumoGhk, GhaltonChecks)
{
    const double eps = std::ldexp(1.0, -52);
    struct bad {
        const char* what;
        lumo_matrix* (*n)();
        double base, u;
        int rc;
    };
    const bad cases[] = {
        {"n 1 x 2", [] { return mat(1, 2, {3, 3}); }, 2, 0, 3200},
        {"n 0 x 1", [] { return mat(0, 1); }, 2, 0, 3200},
        {"n a string", [] { return str("3"); }, 2, 0, 3253},
        {"n 0", [] { return s(0.9); }, 2, 0, 3300},
        {"n missing", [] { return s(M); }, 2, 0, 3996},   // the allocator refuses first
        {"base 2.5", [] { return s(3); }, 2.5, 0, 3300},
        {"base 1", [] { return s(3); }, 1, 0, 3300},
        {"base missing", [] { return s(3); }, M, 0, 3300},
        {"u negative", [] { return s(3); }, 2, -0.1, 3300},
        {"u 1", [] { return s(3); }, 2, 1, 3300},
        {"u missing", [] { return s(3); }, 2, M, 3300},
        // Above 1 - 100 eps the search for the next point would never end.
        {"u near 1", [] { return s(3); }, 2, 1 - 50 * eps, 3300},
    };
    for (const bad& b : cases) EXPECT_EQ(call("ghalton", {b.n(), s(b.base), s(b.u)}).rc, b.rc) << b.what;
    EXPECT_EQ(call("ghalton", {s(3), s(2), mat(1, 2, {0, 0})}).rc, 3200);
    EXPECT_EQ(call("ghalton", {s(3), s(2), m_mktview(lumo_real, 1, 1, 1)}).rc, 3103);
    EXPECT_EQ(call("ghalton", {s(3), mat(2, 1, {3, 2}), s(0)}).v().size(), 3u);   // first element used
    EXPECT_EQ(call("ghalton", {s(2), s(2), s(1 - 200 * eps)}).rc, 0);
}

// ---- the definition's edge cases ----------------------------------------------------------------

TEST_F(LumoGhk, OneDimensionIsTheNormalDistribution)
{
    outcome o = ghk({1}, {4}, {1, 2, 100});
    ASSERT_EQ(o.rc, 0);
    ASSERT_EQ(o.cols(), 6);
    EXPECT_EQ(part(o, 0), (std::vector<double>{nxnormal(.5), 0}));
    EXPECT_EQ(part(o, 1), (std::vector<double>{2}));
    EXPECT_EQ(part(o, 2), (std::vector<double>{1}));
    EXPECT_EQ(part(o, 3), (std::vector<double>{1}));
    EXPECT_EQ(part(o, 4), (std::vector<double>{normald(.5) / 2}));
    EXPECT_EQ(part(o, 5), (std::vector<double>{-.5 * normald(.5) / 2}));
}

TEST_F(LumoGhk, DecidedWithoutSimulation)
{
    // A bound 50 standard deviations below 0: exactly 0 and k = 0, whatever the other variables.
    for (double pivot : {1.0, 2.0}) {
        outcome o = ghk({1, -100, 0.5}, {1, 0.2, 0, 0.2, 4, 0, 0, 0, 1}, {1, 2, 100, 0, 0, pivot});
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(part(o, 0), (std::vector<double>{0, 0}));
        EXPECT_EQ(part(o, 1), std::vector<double>(9, 0.0));
        EXPECT_EQ(part(o, 2), (std::vector<double>{1, 2, 3}));
        EXPECT_EQ(part(o, 3)[0], 0);
        EXPECT_EQ(part(o, 4), std::vector<double>(3, 0.0));
    }
    // Pivoting 2 drops a zero-variance variable and lists it last: one variable is left.
    outcome o = ghk({0.5, 1, 2}, {1, 0, 0.3, 0, 0, 0, 0.3, 0, 2}, {1, 2, 100, 0, 0, 2});
    ASSERT_EQ(o.rc, 0);
    std::vector<double> order = part(o, 2);
    EXPECT_EQ(order[2], 2);
    EXPECT_EQ(part(o, 3)[0], 2);
    // Every variable dropped (zero variance or no bound): exactly 1.
    o = ghk({0.5, M}, {0, 0, 0, 1}, {1, 2, 100, 0, 0, 2});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(part(o, 0), (std::vector<double>{1, 0}));
    EXPECT_EQ(part(o, 3)[0], 0);
    // Pivoting 1: a zero variance makes the probability and the derivatives missing.
    o = ghk({0.5, 1}, {0, 0, 0, 1}, {2, 2, 10, 0, 0, 1});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(part(o, 0), (std::vector<double>{M, 0}));
    EXPECT_EQ(part(o, 4), std::vector<double>(2, M));
    EXPECT_EQ(part(o, 5), std::vector<double>(3, M));
    // No simulation: every cell of the draws matrix is missing.
    EXPECT_EQ(partm(o, 6)->rows, 10);
    EXPECT_EQ(part(o, 6), std::vector<double>(10, M));
    // A missing value in V: an error with reordering, a missing probability without.
    EXPECT_EQ(ghk({0.5, 1}, {1, M, M, 1}, {0, 2, 10, 0, 0, 1}).rc, 3351);
    EXPECT_EQ(ghk({0.5, 1}, {1, M, M, 1}, {0, 2, 10, 0, 0, 2}).rc, 3351);
    o = ghk({0.5, 1}, {1, M, M, 1}, {0, 2, 10, 0, 0, 0});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(part(o, 0), (std::vector<double>{M, 0}));
    // Without reordering a missing bound reaches the simulation.
    EXPECT_EQ(ghk({0.5, M}, {1, 0, 0, 1}, {0, 2, 10, 0, 0, 0}).rc, 3351);
}

TEST_F(LumoGhk, SingularCovarianceLosesOneDimensionPerFailingPivot)
{
    // x3 = x1 + x2 and x4 = x1: rank 2 in 4 variables. The keys order them 4, 1, 2, 3; x1 fails
    // its pivot after x4 and moves behind the live block, then x3 fails as the last live one.
    std::vector<double> V = {1, 0.3, 1.3, 1, 0.3, 2, 2.3, 0.3, 1.3, 2.3, 3.6, 1.3, 1, 0.3, 1.3, 1};
    std::vector<double> x = {0.1, 0.4, 0.8, 0.05};
    outcome o = ghk(x, V, {1, 2, 500, 0, 0, 2});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(part(o, 3)[0], 2);
    EXPECT_EQ(part(o, 2), (std::vector<double>{4, 2, 3, 1}));
    std::vector<double> L = part(o, 1);
    std::vector<double> want(16, 0.0);
    want[0] = 1;
    want[4] = 0.3;
    want[5] = std::sqrt(1.91);
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(L[size_t(k)], want[size_t(k)], 1e-15) << k;
    // The answer is that of the two live variables: the simulator's on (x4, x2) alone.
    outcome r = ghk({0.05, 0.4}, {1, 0.3, 0.3, 2}, {1, 2, 500, 0, 0, 2});
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(part(o, 0), part(r, 0));
    std::vector<double> dx = part(o, 4), dL = part(o, 5);
    EXPECT_EQ(std::vector<double>(dx.begin(), dx.begin() + 2), part(r, 4));
    EXPECT_EQ(std::vector<double>(dL.begin(), dL.begin() + 3), part(r, 5));
    EXPECT_EQ(dx[2], 0);
    // With pivoting 1 the library's factorization fails: missing.
    o = ghk(x, V, {0, 2, 500, 0, 0, 1});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(part(o, 0)[0], M);
}

TEST_F(LumoGhk, DimensionAbove20Is3300)
{
    for (int m : {20, 21}) {
        std::vector<double> x(size_t(m), 1.0), V(size_t(m * m), 0.0);
        for (int i = 0; i < m; ++i) V[size_t(i * m + i)] = 1 + 0.01 * i;
        EXPECT_EQ(ghk(x, V, {0, 2, 10}).rc, m == 21 ? 3300 : 0) << m;
        EXPECT_EQ(ghk(x, V, {0, 2, 10, 0, 0, 0}).rc, m == 21 ? 3300 : 0) << m;
    }
}

// ---- the derivatives -----------------------------------------------------------------------------

TEST_F(LumoGhk, DerivativesAreCentralDifferencesOfTheSameDraws)
{
    // Without reordering and with fixed uniforms the estimate is a smooth function of the
    // bounds and of L; V = L L' is given so that the factor is L.
    const int n = 400;
    for (int m : {2, 3, 5}) {
        std::vector<double> L(size_t(m * m), 0.0), x(size_t(m), 0.0);
        for (int i = 0; i < m; ++i) {
            x[size_t(i)] = 0.3 * i - 0.2;
            for (int j = 0; j <= i; ++j) L[size_t(i * m + j)] = i == j ? 1.0 + 0.2 * i : 0.3 - 0.1 * (i + j);
        }
        auto cov = [&](const std::vector<double>& l) {
            std::vector<double> V(size_t(m * m), 0.0);
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < m; ++j)
                    for (int q = 0; q < m; ++q) V[size_t(i * m + j)] += l[size_t(i * m + q)] * l[size_t(j * m + q)];
            return V;
        };
        auto prob = [&](const std::vector<double>& xx, const std::vector<double>& l) {
            outcome o = ghk(xx, cov(l), {0, 4, 1, 0, 0, 0}, uniforms(n, m - 1));
            EXPECT_EQ(o.rc, 0);
            return o.rc ? 0.0 : part(o, 0)[0];
        };
        outcome o = ghk(x, cov(L), {1, 4, 1, 0, 0, 0}, uniforms(n, m - 1));
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(part(o, 0)[1], n);
        std::vector<double> dx = part(o, 4), dL = part(o, 5);
        const double h = 1e-5;
        for (int i = 0; i < m; ++i) {
            std::vector<double> up = x, down = x;
            up[size_t(i)] += h;
            down[size_t(i)] -= h;
            EXPECT_NEAR(dx[size_t(i)], (prob(up, L) - prob(down, L)) / (2 * h), 1e-7) << "m " << m << " x" << i;
        }
        int idx = 0;
        for (int w = 0; w < m; ++w)
            for (int r = w; r < m; ++r, ++idx) {
                std::vector<double> up = L, down = L;
                up[size_t(r * m + w)] += h;
                down[size_t(r * m + w)] -= h;
                EXPECT_NEAR(dL[size_t(idx)], (prob(x, up) - prob(x, down)) / (2 * h), 1e-7)
                    << "m " << m << " L" << r << w;
            }
    }
}

// ---- options, draws and checks ------------------------------------------------------------------

TEST_F(LumoGhk, DrawsMatrixHoldsTheUniformsUsed)
{
    // Halton from the start 0: position 1 is base 2, position 2 base 3; antithetic rows follow.
    outcome o = ghk({0.5, 0.2, 0.9, 1.5}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, {2, 1, 3, 0, 1, 2});
    ASSERT_EQ(o.rc, 0);
    ASSERT_EQ(o.cols(), 7);
    EXPECT_EQ(part(o, 0)[1], 6);
    EXPECT_EQ(part(o, 3)[0], 3);   // the variable without variance dropped
    const lumo_matrix* D = partm(o, 6);
    ASSERT_EQ(D->rows, 6);
    ASSERT_EQ(D->cols, 3);
    std::vector<double> d = vals(D);
    std::vector<double> want = {.5, 1. / 3, M, .5, 2. / 3, M, .25, 2. / 3, M, .75, 1. / 3, M, .75, 1. / 9, M, .25, 8. / 9, M};
    for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(d[k], want[k], 1e-15) << k;
    // Hammersley: the first coordinate is (2j - 1) / 2n.
    o = ghk({0.5, 0.2}, {1, 0.1, 0.1, 1}, {2, 2, 4, 0, 0, 0});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(part(o, 6), (std::vector<double>{.125, .375, .625, .875}));
}

TEST_F(LumoGhk, ArgumentChecksInTheirOrder)
{
    struct bad {
        const char* what;
        std::vector<double> x, V, opts;
        int urows, ucols;   // -1: no U
        int rc;
    };
    const std::vector<double> I2 = {1, 0, 0, 1};
    const bad cases[] = {
        {"V not square", {1, 1}, {1, 0}, {}, -1, 0, 3200},
        {"x too short", {1}, I2, {}, -1, 0, 3200},
        {"U too narrow", {1, 1, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 4}, 3, 1, 3200},
        {"method 5", {1, 1}, I2, {1, 5}, -1, 0, 3300},
        {"method 0", {1, 1}, I2, {1, 0}, -1, 0, 3300},
        {"no draws", {1, 1}, I2, {1, 2, 0}, -1, 0, 3300},
        {"draws missing", {1, 1}, I2, {1, 2, M}, -1, 0, 3300},
        {"U with no rows", {1, 1}, I2, {1, 4}, 0, 1, 3300},
        {"draws kept with U", {1, 1}, I2, {2, 4}, 5, 1, 3258},
        {"derivatives 3", {1, 1}, I2, {3}, -1, 0, 3001},
        {"derivatives missing", {1, 1}, I2, {M}, -1, 0, 3001},
        {"method 4 without U", {1, 1}, I2, {1, 4}, -1, 0, 3257},
    };
    for (const bad& b : cases) {
        lumo_matrix* U = b.urows < 0 ? nullptr : uniforms(b.urows, b.ucols);
        int m = int(std::sqrt(double(b.V.size())));
        std::vector<lumo_matrix*> args = {row(b.x), mat(m, int(b.V.size()) / std::max(m, 1), b.V), row(b.opts)};
        if (U) args.push_back(U);
        outcome o = call("_ghk", args);
        EXPECT_EQ(o.rc, b.rc) << b.what;
        EXPECT_EQ(o.errid, "_ghk()") << b.what;
    }
    // Types: U first, then opts, x and V.
    EXPECT_EQ(call("_ghk", {row({1, 1}), mat(2, 2, I2), row({}), str("u")}).rc, 3253);
    EXPECT_EQ(call("_ghk", {row({1, 1}), mat(2, 2, I2), str("o")}).rc, 3253);
    EXPECT_EQ(call("_ghk", {cx(1, 2, {1, 1}, {0, 0}), mat(2, 2, I2), row({})}).rc, 3253);
    EXPECT_EQ(call("_ghk", {m_mktview(lumo_real, 1, 2, 1), mat(2, 2, I2), row({})}).rc, 3103);
    // Options past the end take their defaults; U sets the number of draws.
    outcome o = call("_ghk", {row({0.3, 0.1}), mat(2, 2, {1, .5, .5, 1}), row({0, 4}), uniforms(7, 3)});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(part(o, 0)[1], 7);
    o = call("_ghk", {row({0.3, 0.1}), mat(2, 2, {1, .5, .5, 1}), row({})});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.cols(), 6);
    EXPECT_EQ(part(o, 0)[1], 200);   // 100 m Hammersley draws with derivatives
}

TEST_F(LumoGhk, BreakStopsTheSimulation)
{
    stopflag = 1;
    EXPECT_EQ(ghk({0.3, 0.1}, {1, .5, .5, 1}, {1, 2, 1000, 0, 0, 0}).rc, 1);
    stopflag = 0;
}

}  // namespace
