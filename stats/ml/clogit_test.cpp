// The conditional logit core: closed forms of small groups, the recursion against the
// one-positive form, scaling of large indexes, and the network store's tolerant hashing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stats/ml/clogit_internal.h"
#include "stats/ml/exact_internal.h"

namespace {

// One group, one covariate.
clogit_groups group1(const std::vector<double>& x, const std::vector<unsigned char>& y, double w = 1)
{
    clogit_groups d;
    d.K = 1;
    std::vector<int32_t> obs(x.size());
    for (size_t i = 0; i < x.size(); ++i) obs[i] = static_cast<int32_t>(i + 1);
    d.add_group(static_cast<int>(x.size()), x.data(), nullptr, y.data(), obs.data(), w);
    return d;
}

TEST(ClogitCore, EqualIndexes)
{
    // beta 0: ll = -log C(n, m), gradient sum of x over positives minus m * mean, covariance
    // m (n - m) / (n (n - 1)) times the sum of squared deviations.
    const struct {
        std::vector<double> x;
        std::vector<unsigned char> y;
    } cases[] = {
        {{1, 2, 3, 4}, {0, 1, 0, 1}},
        {{0.5, -1, 2, 7, 3}, {0, 0, 1, 1, 1}},
        {{1, 2, 3}, {0, 0, 1}},
        {{3, 1, 4, 1, 5, 9}, {1, 0, 0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        const clogit_groups d = group1(c.x, c.y, 2);
        const int n = static_cast<int>(c.x.size());
        int m = 0;
        double mean = 0, xs = 0, ss = 0;
        for (int i = 0; i < n; ++i) {
            m += c.y[i];
            mean += c.x[i] / n;
            if (c.y[i]) xs += c.x[i];
        }
        for (int i = 0; i < n; ++i) ss += (c.x[i] - mean) * (c.x[i] - mean);
        double ll, g, H;
        std::vector<double> s(n);
        const double b = 0;
        ASSERT_EQ(clogit_eval(d, &b, 2, &ll, &g, &H, 1, s.data()), 0);
        EXPECT_NEAR(ll, -2 * logcomb(n, m), 1e-12);
        EXPECT_NEAR(g, 2 * (xs - m * mean), 1e-12);
        EXPECT_NEAR(H, 2.0 * m * (n - m) / (n * (n - 1.0)) * ss, 1e-12);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(s[i], c.y[i] - static_cast<double>(m) / n, 1e-12);
    }
    EXPECT_NEAR(logcomb(4, 2), std::log(6.0), 1e-15);
    EXPECT_EQ(logcomb(5, 0), 0);
    EXPECT_EQ(logcomb(5, 5), 0);
}

TEST(ClogitCore, LargeIndexesAndTies)
{
    // Indexes 800 and 801 (and a tie at the maximum) stay finite: xb_pos - log sum exp(xb).
    for (const std::vector<double>& x : {std::vector<double>{800, 801}, std::vector<double>{801, 800, 801}}) {
        std::vector<unsigned char> y(x.size(), 0);
        y[0] = 1;
        const clogit_groups d = group1(x, y);
        double ll, g, H;
        const double b = 1;
        ASSERT_EQ(clogit_eval(d, &b, 2, &ll, &g, &H, 1, nullptr), 0);
        double mx = 801, s = 0, sx = 0;
        for (double v : x) s += std::exp(v - mx), sx += v * std::exp(v - mx);
        EXPECT_NEAR(ll, x[0] - mx - std::log(s), 1e-12);
        EXPECT_NEAR(g, x[0] - sx / s, 1e-12);
        EXPECT_TRUE(std::isfinite(H));
    }
    // Two positives near 800: the recursion agrees with the closed form over the 3 subsets.
    const clogit_groups d = group1({800, 800.5, 801}, {1, 0, 1});
    double ll;
    const double b = 1;
    ASSERT_EQ(clogit_eval(d, &b, 0, &ll, nullptr, nullptr, 1, nullptr), 0);
    const double e1 = std::exp(-1.0), e2 = std::exp(-0.5), e3 = 1;   // subsets relative to 1601.5
    EXPECT_NEAR(ll, -std::log(e1 + e2 + e3) + (1601 - 1601.5), 1e-12);
}

TEST(ClogitCore, RecursionMatchesOnePositive)
{
    // A group with m = n - 1 positives is the mirror of one negative: its likelihood equals
    // that of the complement with the covariate negated.
    const std::vector<double> x = {0.3, -1.2, 2.5, 0.7};
    const clogit_groups many = group1(x, {1, 1, 0, 1});
    std::vector<double> nx(x.size());
    for (size_t i = 0; i < x.size(); ++i) nx[i] = -x[i];
    const clogit_groups one = group1(nx, {0, 0, 1, 0});
    for (double b : {-1.5, 0.0, 0.8}) {
        double l1, g1, H1, l2, g2, H2;
        ASSERT_EQ(clogit_eval(many, &b, 2, &l1, &g1, &H1, 1, nullptr), 0);
        const double nb = b;
        ASSERT_EQ(clogit_eval(one, &nb, 2, &l2, &g2, &H2, 1, nullptr), 0);
        EXPECT_NEAR(l1, l2, 1e-12);
        EXPECT_NEAR(g1, g2, 1e-12);
        EXPECT_NEAR(H1, H2, 1e-12);
    }
    // Without covariates only the value is computed.
    clogit_groups none;
    const int32_t obs[] = {1, 2, 3};
    const unsigned char y[] = {0, 1, 1};
    none.add_group(3, nullptr, nullptr, y, obs, 1);
    double ll = 1;
    ASSERT_EQ(clogit_eval(none, nullptr, 2, &ll, nullptr, nullptr, 1, nullptr), 0);
    EXPECT_NEAR(ll, -std::log(3.0), 1e-15);
}

TEST(ExactStore, PrimesAndTolerantLookup)
{
    const auto& p = ex_primes();
    ASSERT_EQ(p.size(), 77u);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 5003);
    EXPECT_EQ(p[15], 100003);
    EXPECT_EQ(p[41], 1000003);
    EXPECT_EQ(p[76], 60000011);

    ex_store st;
    st.nv = 2;
    st.eps = std::sqrt(2.220446049250313e-16);
    st.exp = std::ilogb(st.eps);
    ASSERT_EQ(st.init(1), 0);
    // 0.1 + 0.2 and 0.3 meet in one node; a statistic of 0 adds nothing to the hash.
    const double a[2] = {0.1 + 0.2, 5}, b[2] = {0.3, 5}, c[2] = {0.3, 5.5};
    ex_node* na = st.update(a, 0, 0, 5.3, 0);
    ASSERT_NE(na, nullptr);
    EXPECT_EQ(st.update(b, 0, 0, 5.3, 0), na);
    EXPECT_EQ(st.hash(a, 0, 0), st.hash(b, 0, 0));
    ex_node* nc = st.update(c, 0, 0, 5.8, 0);
    ASSERT_NE(nc, nullptr);
    EXPECT_NE(nc, na);
    EXPECT_EQ(st.count(0), 2);
    const double z1[2] = {0, 5}, z2[2] = {5, 0};
    EXPECT_NE(st.hash(z1, 0, 0), st.hash(z2, 0, 0) + 1);   // both defined
    const double only5[1] = {5};
    ex_store one;
    one.nv = 1;
    one.eps = st.eps;
    one.exp = st.exp;
    ASSERT_EQ(one.init(1), 0);
    EXPECT_EQ(one.hash(only5, 0, 0), st.hash(z1, 0, 0));   // the zero left no trace
}

}  // namespace
