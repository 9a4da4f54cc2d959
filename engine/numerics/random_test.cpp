// engine/numerics/random_test.cpp: the random-variate generators: domain edges, the same
// stream from vector and single calls, and goodness of fit of every method branch against
// the exact distribution at a fixed seed.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/numerics/numerics.h"
#include "engine/numerics/rnormal_tables.inc"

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

// The exact distributions, from scipy: testdata/random_reference.tsv (made by
// testdata/make_random_reference.py). A case is named as the script names it.
struct reference {
    char kind = 0;                 // 'q': 19 quantiles; 'p': probabilities from k0
    double k0 = 0;
    std::vector<double> v;
};

const std::map<std::string, reference>& references()
{
    static const std::map<std::string, reference> table = [] {
        std::map<std::string, reference> t;
        std::string here = __FILE__;
        std::ifstream in(here.substr(0, here.find_last_of('/')) + "/testdata/random_reference.tsv");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::string name, kind, cell;
            std::getline(f, name, '\t');
            std::getline(f, kind, '\t');
            reference r;
            r.kind = kind[0];
            if (r.kind == 'p') {
                std::getline(f, cell, '\t');
                r.k0 = std::stod(cell);
            }
            while (std::getline(f, cell, '\t')) r.v.push_back(std::stod(cell));
            t[name] = r;
        }
        return t;
    }();
    return table;
}

// A parameter as the script prints it (Python's repr of a float).
std::string num(double x)
{
    if (x == std::floor(x) && std::fabs(x) < 1e16) return std::to_string(static_cast<int64_t>(x)) + ".0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

const reference& ref(const std::string& name)
{
    static const reference none;
    auto it = references().find(name);
    EXPECT_NE(it, references().end()) << "no reference row " << name;
    return it == references().end() ? none : it->second;
}

// Continuous: 20 cells of equal probability between scipy's quantiles.
void fit_continuous(const gen_fn& g, const std::string& what)
{
    const reference& r = ref(what);
    ASSERT_EQ(r.v.size(), 19u) << what;
    const int n = 20000, cells = 20;
    auto v = draw(g, n);
    std::vector<double> obs(cells, 0), exp(cells, n / double(cells));
    for (double x : v) {
        ASSERT_LT(x, MIS) << what;
        obs[std::upper_bound(r.v.begin(), r.v.end(), x) - r.v.begin()] += 1;
    }
    expect_fit(obs, exp, what);
}

// Discrete: scipy's mass per value, with the tails pooled until each cell expects 20.
void fit_discrete(const gen_fn& g, const std::string& what)
{
    const reference& r = ref(what);
    ASSERT_FALSE(r.v.empty()) << what;
    const int n = 20000;
    auto v = draw(g, n);
    std::vector<double> obs, exp;
    std::vector<double> edge;   // upper value of each cell
    double acc = 0;
    const double hi = r.k0 + static_cast<double>(r.v.size()) - 1;
    for (size_t i = 0; i < r.v.size(); ++i) {
        acc += r.v[i] * n;
        if (acc >= 20 || i + 1 == r.v.size()) {
            exp.push_back(acc);
            edge.push_back(r.k0 + static_cast<double>(i));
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
    for (double& e : exp) e *= n / tot;   // the table leaves out only masses below 1e-13
    obs.assign(exp.size(), 0);
    for (double x : v) {
        ASSERT_LT(x, MIS) << what;
        ASSERT_EQ(x, std::floor(x)) << what;
        ASSERT_GE(x, r.k0) << what;   // below it scipy's mass is under 1e-13
        size_t c = 0;
        while (c + 1 < edge.size() && x > edge[c]) ++c;
        if (x > hi) c = edge.size() - 1;
        obs[c] += 1;
    }
    expect_fit(obs, exp, what);
}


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

// The rectangle-wedge-tail tables: the rows any table of this layout must have, and the
// mixture they make is the half-normal: every strip's rectangle receives exactly its mass
// from the slots' own and alias parts, each part inside its strip, and the wedge and tail
// slots own exactly the rest.
TEST(RandomTest, NormalTablesMakeTheHalfNormal)
{
    EXPECT_EQ(rwt_P[0], 0);
    EXPECT_EQ(rwt_P[15], 1);
    EXPECT_EQ(rwt_Z[0], 0.125);
    EXPECT_EQ(rwt_Y[0], 0);
    EXPECT_EQ(rwt_Z[15], 0);
    EXPECT_EQ(rwt_Y[15], 1.75);
    EXPECT_EQ(rwt_Q[15], 0.125);
    EXPECT_EQ(rwt_S[15], 1.75);
    EXPECT_EQ(rwt_S[32], 3.875);
    struct row {
        const char* what;
        double got, want;
    };
    for (const row& r : {row{"P[63]", rwt_P[63], 0.0068239807681464999}, row{"Q[31]", rwt_Q[31], 35.684655172587668},
                         row{"D[1]", rwt_D[1], 0.50195822121266831}, row{"E[9]", rwt_E[9], 7.0404762206537939},
                         row{"E[31]", rwt_E[31], 1.6379246821023652}})
        EXPECT_NEAR(r.got, r.want, 1e-12 * r.want) << r.what;
    for (int k = 1; k <= 8; ++k) EXPECT_DOUBLE_EQ(rwt_E[k], 64.0 / k);

    const double h = 0.125, c = std::sqrt(2 / M_PI);
    std::vector<double> got(31, 0);
    auto put = [&](double lo, double hi, double mass) {
        if (mass == 0) return;
        const int i = static_cast<int>(std::floor(lo / h + 1e-9));
        ASSERT_TRUE(i >= 0 && i < 31) << lo;
        EXPECT_LE(hi, (i + 1) * h + 1e-12) << "a part crosses the strip end at " << lo;
        got[i] += mass;
    };
    double rest = 0;
    for (int j = 0; j < 64; ++j) {
        put(rwt_Y[j] + rwt_P[j] * rwt_Z[j], rwt_Y[j] + rwt_Z[j], (1 - rwt_P[j]) / 64);
        if (j >= 1 && j < 32)
            put(rwt_S[j], rwt_S[j] + rwt_P[j] * rwt_Q[j], rwt_P[j] / 64);
        else if (j >= 32)
            rest += rwt_P[j] / 64;
    }
    double rects = 0;
    for (int i = 0; i < 31; ++i) {
        const double want = h * c * std::exp(-((i + 1) * h) * ((i + 1) * h) / 2);
        rects += want;
        EXPECT_NEAR(got[i], want, 1e-14) << "strip " << i;
    }
    EXPECT_NEAR(rest, 1 - rects, 1e-14);
    EXPECT_NEAR(rwt_P[63] / 64, std::erfc(3.875 / std::sqrt(2.0)), 1e-17);
}

// A normal variate takes the raw draw (sign in bit 0, slot in bits 1-6), then one uniform;
// the rectangle branches use nothing else.
TEST(RandomTest, NormalRectanglesUseOneRawDrawAndOneUniform)
{
    int checked = 0;
    for (int32_t seed = 1; seed <= 2000; ++seed) {
        seturnseed_i4(seed);
        const uint32_t w = iurnuni();
        const double u = urnuni();
        const int j = static_cast<int>((w >> 1) & 63u);
        double want;
        if (u >= rwt_P[j])
            want = u * rwt_Z[j] + rwt_Y[j];
        else if (j < 32)
            want = u * rwt_Q[j] + rwt_S[j];
        else
            continue;   // wedge or tail: covered by the fit
        if (w & 1u) want = -want;
        seturnseed_i4(seed);
        double x[2];
        rnormal_(1, x, 1, 0, 1);
        x[1] = urnuni();
        seturnseed_i4(seed);
        iurnuni();
        urnuni();
        ASSERT_EQ(x[0], want) << "seed " << seed;
        ASSERT_EQ(x[1], urnuni()) << "seed " << seed;
        ++checked;
    }
    EXPECT_GT(checked, 1500);
}

TEST(RandomTest, ContinuousBranchesFitTheirDistributions)
{
    fit_continuous([](int64_t n, double* o, int64_t s) { rnormal_(n, o, s, 0, 1); }, "normal 0 1");
    fit_continuous([](int64_t n, double* o, int64_t s) { rnormal_(n, o, s, 5, 3); }, "normal 5 3");
    for (double a : {1.0, 0.3, 0.9, 1.5, 2.0, 3.0, 50.0})
        fit_continuous([a](int64_t n, double* o, int64_t s) { rgamma_(n, o, s, a, 2); }, "gamma " + num(a) + " 2");
    for (double df : {1.0, 1.5, 3.0, 30.0})
        fit_continuous([df](int64_t n, double* o, int64_t s) { rt_(n, o, s, df); }, "t " + num(df));
    struct ab {
        double a, b;
        const char* method;
    };
    for (const ab& c : {ab{1, 1, "uniform"}, ab{1, 2, "min"}, ab{2, 1, "max"}, ab{1, 3, "inversion"},
                        ab{3, 1, "inversion"}, ab{4, 4, "symmetric"}, ab{4, 4.0000001, "B4PE"},
                        ab{1.5, 3, "B4PE no left tail"}, ab{3, 1.5, "B4PE no right tail"},
                        ab{5, 7, "B4PE"}, ab{.3, .4, "Johnk"}, ab{.6, .7, "Atkinson-Whittaker"},
                        ab{.5, 5, "Atkinson-Whittaker b>=1"}, ab{5, .5, "Atkinson-Whittaker swapped"}}) {
        SCOPED_TRACE(c.method);
        fit_continuous([c](int64_t n, double* o, int64_t s) { rbeta_(n, o, s, c.a, c.b); },
                       "beta " + num(c.a) + " " + num(c.b));
    }
}

TEST(RandomTest, DiscreteBranchesFitTheirDistributions)
{
    for (double m : {0.5, 3.0, 15.0, 15.5, 60.0, 125.0, 125.5, 1000.0})
        fit_discrete([m](int64_t n, double* o, int64_t s) { rpoisson_(n, o, s, m); }, "poisson " + num(m));
    struct np {
        double n, p;
        const char* method;
    };
    for (const np& c : {np{30, .5, "inversion"}, np{10, .1, "inversion"}, np{32, .5, "MDU"},
                        np{200, .4, "MDU"}, np{300, .5, "BTPE"}, np{5000, .2, "BTPE"},
                        np{1000, .99, "inversion flipped"}, np{200, .8, "MDU flipped"},
                        np{3000, .9, "BTPE flipped"}}) {
        SCOPED_TRACE(c.method);
        fit_discrete([c](int64_t n, double* o, int64_t s) { rbinomial_(n, o, s, c.n, c.p); },
                     "binomial " + num(c.n) + " " + num(c.p));
    }
    for (const np& c : {np{1, .5, "geometric"}, np{1, .05, "geometric"}, np{5, .5, "inversion"},
                        np{2.5, .3, "inversion"}, np{50, .2, "gamma-Poisson"}, np{20, .5, "gamma-Poisson"}}) {
        SCOPED_TRACE(c.method);
        fit_discrete([c](int64_t n, double* o, int64_t s) { rnbinomial_(n, o, s, c.n, c.p); },
                     "nbinomial " + num(c.n) + " " + num(c.p));
    }
    struct hg {
        double N, K, n;
        const char* method;
    };
    for (const hg& c : {hg{100, 5, 10, "HIN"}, hg{100, 95, 10, "HIN type 1"}, hg{100, 5, 90, "HIN type 2"},
                        hg{100, 95, 90, "HIN type 3"}, hg{10, 8, 7, "HIN small"}, hg{1000, 500, 500, "H2PE"},
                        hg{5000, 1500, 800, "H2PE"}, hg{100000, 30000, 60000, "H2PE squeeze"}}) {
        SCOPED_TRACE(c.method);
        fit_discrete([c](int64_t n, double* o, int64_t s) { rhypergeometric_(n, o, s, c.N, c.K, c.n); },
                     "hypergeometric " + num(c.N) + " " + num(c.K) + " " + num(c.n));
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
