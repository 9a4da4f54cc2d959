// engine/numerics/random_test.cpp: the random-variate generators: domain edges, the same
// stream from vector and single calls, and goodness of fit of every method branch against
// the exact distribution at a fixed seed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/numerics/numerics.h"

namespace {

constexpr double MIS = 0x1p1023;
using gen_fn = std::function<void(int64_t, double*, int64_t)>;

std::vector<double> draw(const gen_fn& g, int64_t n, int32_t seed = 20261217)
{
    seturnseed_i4(seed);
    std::vector<double> v(n);
    g(n, v.data(), 1);
    return v;
}

// Pearson's statistic must stay below the 0.001 critical value of its chi-squared.
void expect_fit(const std::vector<double>& observed, const std::vector<double>& expected,
                const std::string& what)
{
    double x2 = 0;
    for (size_t i = 0; i < observed.size(); ++i)
        x2 += (observed[i] - expected[i]) * (observed[i] - expected[i]) / expected[i];
    const double df = static_cast<double>(observed.size()) - 1;
    const double crit = 2 * invgammaptail2(df / 2, 0.001);
    EXPECT_LT(x2, crit) << what << ": chi2 " << x2 << " on " << df << " df";
}

// Continuous: the probability-integral transform binned into 20 equal cells.
void fit_continuous(const gen_fn& g, const std::function<double(double)>& cdf, const std::string& what)
{
    const int n = 20000, cells = 20;
    auto v = draw(g, n);
    std::vector<double> obs(cells, 0), exp(cells, n / double(cells));
    for (double x : v) {
        ASSERT_LT(x, MIS) << what;
        int c = static_cast<int>(cdf(x) * cells);
        obs[c < 0 ? 0 : c >= cells ? cells - 1 : c] += 1;
    }
    expect_fit(obs, exp, what);
}

// Discrete on 0..: the exact mass per value, with the tails pooled until each cell expects 20.
void fit_discrete(const gen_fn& g, const std::function<double(double)>& pmf, double lo, double hi,
                  const std::string& what)
{
    const int n = 20000;
    auto v = draw(g, n);
    std::vector<double> obs, exp;
    std::vector<double> edge;   // upper value of each cell
    double acc = 0;
    for (double k = lo; k <= hi; ++k) {
        acc += pmf(k) * n;
        if (acc >= 20 || k == hi) {
            exp.push_back(acc);
            edge.push_back(k);
            acc = 0;
        }
    }
    if (exp.back() < 20 && exp.size() > 1) {
        exp[exp.size() - 2] += exp.back();
        edge[edge.size() - 2] = edge.back();
        exp.pop_back();
        edge.pop_back();
    }
    double tot = 0;
    for (double e : exp) tot += e;
    for (double& e : exp) e *= n / tot;   // mass outside [lo, hi] is negligible
    obs.assign(exp.size(), 0);
    for (double x : v) {
        ASSERT_LT(x, MIS) << what;
        ASSERT_EQ(x, std::floor(x)) << what;
        size_t c = 0;
        while (c + 1 < edge.size() && x > edge[c]) ++c;
        obs[c] += 1;
    }
    expect_fit(obs, exp, what);
}

double normcdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

TEST(RandomTest, DomainEdgesGiveMissingInEverySlot)
{
    struct edge {
        const char* what;
        gen_fn g;
    };
    const std::vector<edge> cases = {
        {"rnormal(0,0)", [](int64_t n, double* o, int64_t s) { rnormal_(n, o, s, 0, 0); }},
        {"rnormal(.,1)", [](int64_t n, double* o, int64_t s) { rnormal_(n, o, s, MIS, 1); }},
        {"rgamma(-1,1)", [](int64_t n, double* o, int64_t s) { rgamma_(n, o, s, -1, 1); }},
        {"rgamma(1e-5,1)", [](int64_t n, double* o, int64_t s) { rgamma_(n, o, s, 1e-5, 1); }},
        {"rgamma(2e8,1)", [](int64_t n, double* o, int64_t s) { rgamma_(n, o, s, 2e8, 1); }},
        {"rgamma(.5,0)", [](int64_t n, double* o, int64_t s) { rgamma_(n, o, s, .5, 0); }},
        {"rt(.5)", [](int64_t n, double* o, int64_t s) { rt_(n, o, s, .5); }},
        {"rbeta(.04,1)", [](int64_t n, double* o, int64_t s) { rbeta_(n, o, s, .04, 1); }},
        {"rbeta(1,.14)", [](int64_t n, double* o, int64_t s) { rbeta_(n, o, s, 1, .14); }},
        {"rbeta(1e5+1,1)", [](int64_t n, double* o, int64_t s) { rbeta_(n, o, s, 1e5 + 1, 1); }},
        {"rpoisson(0)", [](int64_t n, double* o, int64_t s) { rpoisson_(n, o, s, 0); }},
        {"rpoisson(9e-7)", [](int64_t n, double* o, int64_t s) { rpoisson_(n, o, s, 9e-7); }},
        {"rpoisson(2e11)", [](int64_t n, double* o, int64_t s) { rpoisson_(n, o, s, 2e11); }},
        {"rbinomial(10,0)", [](int64_t n, double* o, int64_t s) { rbinomial_(n, o, s, 10, 0); }},
        {"rbinomial(10,1)", [](int64_t n, double* o, int64_t s) { rbinomial_(n, o, s, 10, 1); }},
        {"rbinomial(0,.5)", [](int64_t n, double* o, int64_t s) { rbinomial_(n, o, s, 0, .5); }},
        {"rnbinomial(.09,.5)", [](int64_t n, double* o, int64_t s) { rnbinomial_(n, o, s, .09, .5); }},
        {"rnbinomial(1,.99995)", [](int64_t n, double* o, int64_t s) { rnbinomial_(n, o, s, 1, .99995); }},
        {"rhypergeometric(10,0,3)", [](int64_t n, double* o, int64_t s) { rhypergeometric_(n, o, s, 10, 0, 3); }},
        {"rhypergeometric(10,10,3)", [](int64_t n, double* o, int64_t s) { rhypergeometric_(n, o, s, 10, 10, 3); }},
        {"rhypergeometric(10,3,0)", [](int64_t n, double* o, int64_t s) { rhypergeometric_(n, o, s, 10, 3, 0); }},
        {"rhypergeometric(10,3,10)", [](int64_t n, double* o, int64_t s) { rhypergeometric_(n, o, s, 10, 3, 10); }},
        {"rhypergeometric(1000001,5,5)", [](int64_t n, double* o, int64_t s) { rhypergeometric_(n, o, s, 1000001, 5, 5); }},
    };
    for (const auto& c : cases) {
        std::vector<double> v(7, 42.0);
        c.g(3, v.data(), 2);   // slots 0, 2, 4; the others stay untouched
        for (int i = 0; i < 7; ++i) EXPECT_EQ(v[i], i % 2 || i > 4 ? 42.0 : MIS) << c.what << " slot " << i;
    }
}

TEST(RandomTest, EdgesThatStillDraw)
{
    auto p = draw([](int64_t n, double* o, int64_t s) { rpoisson_(n, o, s, 1e-6); }, 200);
    for (double x : p) EXPECT_LT(x, MIS);
    auto h = draw([](int64_t n, double* o, int64_t s) { rhypergeometric_(n, o, s, 10, 8, 7); }, 500);
    for (double x : h) EXPECT_TRUE(x >= 5 && x <= 7) << x;
    auto b = draw([](int64_t n, double* o, int64_t s) { rbinomial_(n, o, s, 10.9, .5); }, 20000);
    double mx = 0;
    for (double x : b) mx = std::max(mx, x);
    EXPECT_EQ(mx, 10);   // 10 trials: 10 appears (about 20 times), 11 never
    auto bt = draw([](int64_t n, double* o, int64_t s) { rbeta_(n, o, s, .05, .15); }, 100);
    for (double x : bt) EXPECT_TRUE(x >= 0 && x <= 1);
}

TEST(RandomTest, ExactShortcutsUseTheUniformStream)
{
    seturnseed_i4(7);
    double u1 = urnuni(), u2 = urnuni();
    struct sc {
        double a, b, want;
    };
    for (const sc& c : {sc{1, 1, u1}, sc{1, 2, std::min(u1, u2)}, sc{2, 1, std::max(u1, u2)},
                        sc{3, 1, std::pow(u1, 1.0 / 3)}, sc{1, 3, 1 - std::pow(u1, 1.0 / 3)}}) {
        seturnseed_i4(7);
        double x;
        rbeta_(1, &x, 1, c.a, c.b);
        EXPECT_DOUBLE_EQ(x, c.want) << c.a << "," << c.b;
    }
    seturnseed_i4(7);
    double g;
    rgamma_(1, &g, 1, 1, 1);
    EXPECT_EQ(g, -std::log(u1));
    seturnseed_i4(7);
    rnbinomial_(1, &g, 1, 1, .5);
    EXPECT_EQ(g, std::floor(std::log(u1) / std::log(0.5)));
}

// One call for n variates and n calls for one give the same stream.
TEST(RandomTest, VectorAndSingleCallsAgree)
{
    const std::vector<std::pair<const char*, gen_fn>> gens = {
        {"normal", [](int64_t n, double* o, int64_t s) { rnormal_(n, o, s, 1, 2); }},
        {"gamma 3", [](int64_t n, double* o, int64_t s) { rgamma_(n, o, s, 3, 1); }},
        {"gamma .4", [](int64_t n, double* o, int64_t s) { rgamma_(n, o, s, .4, 1); }},
        {"t 4", [](int64_t n, double* o, int64_t s) { rt_(n, o, s, 4); }},
        {"poisson 40", [](int64_t n, double* o, int64_t s) { rpoisson_(n, o, s, 40); }},
        {"poisson 400", [](int64_t n, double* o, int64_t s) { rpoisson_(n, o, s, 400); }},
        {"binomial MDU", [](int64_t n, double* o, int64_t s) { rbinomial_(n, o, s, 100, .3); }},
        {"binomial BTPE", [](int64_t n, double* o, int64_t s) { rbinomial_(n, o, s, 1000, .3); }},
        {"beta B4PE", [](int64_t n, double* o, int64_t s) { rbeta_(n, o, s, 3, 5); }},
        {"nbinomial inv", [](int64_t n, double* o, int64_t s) { rnbinomial_(n, o, s, 5, .5); }},
        {"hyper H2PE", [](int64_t n, double* o, int64_t s) { rhypergeometric_(n, o, s, 1000, 500, 500); }},
    };
    for (const auto& [what, g] : gens) {
        auto whole = draw(g, 1000);
        seturnseed_i4(20261217);
        for (int i = 0; i < 1000; ++i) {
            double x;
            g(1, &x, 1);
            ASSERT_EQ(x, whole[i]) << what << " at " << i;
        }
    }
}

TEST(RandomTest, ContinuousBranchesFitTheirDistributions)
{
    fit_continuous([](int64_t n, double* o, int64_t s) { rnormal_(n, o, s, 0, 1); }, normcdf, "normal");
    fit_continuous([](int64_t n, double* o, int64_t s) { rnormal_(n, o, s, 5, 3); },
                   [](double x) { return normcdf((x - 5) / 3); }, "normal(5,3)");
    for (double a : {1.0, 0.3, 0.9, 1.5, 2.0, 3.0, 50.0}) {
        fit_continuous([a](int64_t n, double* o, int64_t s) { rgamma_(n, o, s, a, 2); },
                       [a](double x) { return gammap2(a, x / 2); }, "gamma " + std::to_string(a));
    }
    for (double df : {1.0, 1.5, 3.0, 30.0}) {
        fit_continuous([df](int64_t n, double* o, int64_t s) { rt_(n, o, s, df); },
                       [df](double x) { return x >= 0 ? 1 - ttail2(x, df) : ttail2(-x, df); },
                       "t " + std::to_string(df));
    }
    struct ab {
        double a, b;
        const char* method;
    };
    for (const ab& c : {ab{1, 1, "uniform"}, ab{1, 2, "min"}, ab{2, 1, "max"}, ab{1, 3, "inversion"},
                        ab{3, 1, "inversion"}, ab{4, 4, "symmetric"}, ab{4, 4.0000001, "B4PE"},
                        ab{1.5, 3, "B4PE no left tail"}, ab{3, 1.5, "B4PE no right tail"},
                        ab{5, 7, "B4PE"}, ab{.3, .4, "Johnk"}, ab{.6, .7, "Atkinson-Whittaker"},
                        ab{.5, 5, "Atkinson-Whittaker b>=1"}, ab{5, .5, "Atkinson-Whittaker swapped"}}) {
        fit_continuous([c](int64_t n, double* o, int64_t s) { rbeta_(n, o, s, c.a, c.b); },
                       [c](double x) { return ibeta2(c.a, c.b, x); },
                       std::string("beta ") + c.method);
    }
}

double hyperp(double N, double K, double n, double k)
{
    if (k < std::max(0.0, n - (N - K)) || k > std::min(n, K)) return 0;
    auto lc = [](double a, double b) { return nxlgma(a + 1) - nxlgma(b + 1) - nxlgma(a - b + 1); };
    return std::exp(lc(K, k) + lc(N - K, n - k) - lc(N, n));
}

TEST(RandomTest, DiscreteBranchesFitTheirDistributions)
{
    for (double m : {0.5, 3.0, 15.0, 15.5, 60.0, 125.0, 125.5, 1000.0}) {
        fit_discrete([m](int64_t n, double* o, int64_t s) { rpoisson_(n, o, s, m); },
                     [m](double k) { return poissonp(m, k); }, 0, m + 20 + 10 * std::sqrt(m),
                     "poisson " + std::to_string(m));
    }
    struct np {
        double n, p;
        const char* method;
    };
    for (const np& c : {np{30, .5, "inversion"}, np{10, .1, "inversion"}, np{32, .5, "MDU"},
                        np{200, .4, "MDU"}, np{300, .5, "BTPE"}, np{5000, .2, "BTPE"},
                        np{1000, .99, "inversion flipped"}, np{200, .8, "MDU flipped"},
                        np{3000, .9, "BTPE flipped"}}) {
        fit_discrete([c](int64_t n, double* o, int64_t s) { rbinomial_(n, o, s, c.n, c.p); },
                     [c](double k) { return binomialp(c.n, k, c.p); }, 0, c.n,
                     std::string("binomial ") + c.method);
    }
    for (const np& c : {np{1, .5, "geometric"}, np{1, .05, "geometric"}, np{5, .5, "inversion"},
                        np{2.5, .3, "inversion"}, np{50, .2, "gamma-Poisson"}, np{20, .5, "gamma-Poisson"}}) {
        const double mean = c.n * (1 - c.p) / c.p;
        fit_discrete([c](int64_t n, double* o, int64_t s) { rnbinomial_(n, o, s, c.n, c.p); },
                     [c](double k) { return nbinomialp(c.n, k, c.p); }, 0, mean + 20 * std::sqrt(mean / c.p) + 30,
                     std::string("nbinomial ") + c.method);
    }
    struct hg {
        double N, K, n;
        const char* method;
    };
    for (const hg& c : {hg{100, 5, 10, "HIN"}, hg{100, 95, 10, "HIN type 1"}, hg{100, 5, 90, "HIN type 2"},
                        hg{100, 95, 90, "HIN type 3"}, hg{10, 8, 7, "HIN small"}, hg{1000, 500, 500, "H2PE"},
                        hg{5000, 1500, 800, "H2PE"}, hg{100000, 30000, 60000, "H2PE squeeze"}}) {
        fit_discrete([c](int64_t n, double* o, int64_t s) { rhypergeometric_(n, o, s, c.N, c.K, c.n); },
                     [c](double k) { return hyperp(c.N, c.K, c.n, k); }, 0, std::min(c.n, c.K),
                     std::string("hypergeometric ") + c.method);
    }
}

}  // namespace

namespace {

TEST(AliasTest, TablesOfTheEdgeCases)
{
    std::vector<alias_entry> t(3);
    double half[] = {0.5, 0.5};
    ASSERT_EQ(alias_table(2, half, t.data()), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t[i].threshold, 0);   // no alias: both excesses are 0
        EXPECT_EQ(t[i].alias, i);
    }
    double zero_one[] = {0, 1};
    ASSERT_EQ(alias_table(2, zero_one, t.data()), 0);
    EXPECT_EQ(t[0].threshold, 0 / 0.5 * 0.5);   // k p_0 = 0: always the alias
    EXPECT_EQ(t[0].alias, 1);
    seturnseed_i4(3);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(alias_draw(2, t.data()), 2);
    double three[] = {0.2, 0.3, 0.5};
    ASSERT_EQ(alias_table(3, three, t.data()), 0);
    // k p_i in units of the column probability 1/3.
    EXPECT_NEAR(t[0].threshold, 0.6, 1e-15);
    EXPECT_EQ(t[0].alias, 2);
    EXPECT_NEAR(t[1].threshold, 0.9, 1e-15);
    EXPECT_EQ(t[1].alias, 2);
    EXPECT_EQ(t[2].threshold, 0);
    EXPECT_EQ(t[2].alias, 2);
}

TEST(AliasTest, BadProbabilitiesFail)
{
    std::vector<alias_entry> t(2);
    double over[] = {0.5, 0.6}, out[] = {-0.1, 1.1};
    EXPECT_EQ(alias_table(2, over, t.data()), 3300);
    EXPECT_EQ(alias_table(2, out, t.data()), 3300);
}

TEST(AliasTest, DrawsFitTheDistribution)
{
    const int k = 50, n = 50000;
    std::vector<double> p(k);
    double s = 0;
    for (int i = 0; i < k; ++i) s += p[i] = (i % 7) + 0.5 * (i % 3);
    for (double& x : p) x /= s;
    std::vector<alias_entry> t(k);
    ASSERT_EQ(alias_table(k, p.data(), t.data()), 0);
    seturnseed_i4(11);
    std::vector<double> obs(k, 0);
    for (int i = 0; i < n; ++i) obs[static_cast<int>(alias_draw(k, t.data())) - 1] += 1;
    double x2 = 0;
    int cells = 0;
    for (int i = 0; i < k; ++i) {
        if (p[i] == 0) {
            EXPECT_EQ(obs[i], 0);
            continue;
        }
        x2 += (obs[i] - n * p[i]) * (obs[i] - n * p[i]) / (n * p[i]);
        ++cells;
    }
    EXPECT_LT(x2, 2 * invgammaptail2((cells - 1) / 2.0, 0.001));
}

}  // namespace
