// lumo/numlib/numlib_test.cpp: the variate and distribution built-ins on the value stack:
// shapes, conformability, the messages and statuses of bad arguments, and the draws against
// the expression language's stream and against exact distributions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/numerics/numerics.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/registry.h"
#include "lumo/numlib/numlib.h"
#include "lumo/runtime/testlumo.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr double M = misval;

class NumlibTest : public LumoTest {
protected:
    void SetUp() override
    {
        LumoTest::SetUp();
        lumostakinit();
        base = m_stak;
    }
    void TearDown() override
    {
        while (m_stak > base) m_pop();
        LumoTest::TearDown();
    }
    // A real temporary of rows x cols holding v row by row.
    static lumo_matrix* mat(int rows, int cols, std::vector<double> v = {})
    {
        lumo_matrix* x = m_mkmat(m_tname, lumo_real, uint64_t(rows), uint64_t(cols));
        for (size_t k = 0; k < v.size(); ++k) rdata(x)[k] = v[k];
        return x;
    }
    static lumo_matrix* s(double v) { return mat(1, 1, {v}); }
    struct outcome {
        int rc = 0;
        std::string printed;
        int rows = -1, cols = -1;    // of the result, when there is one
        std::vector<double> v;       // its elements, row by row
    };
    // Calls fn with args pushed in order. On success exactly one result must replace them; on
    // failure the arguments must still be there.
    outcome call(lumo_builtin_fn* fn, std::vector<lumo_matrix*> args)
    {
        for (lumo_matrix* a : args) m_push(a);
        outcome o;
        m_xrc = 0;
        o.printed = printed([&] { fn(int(args.size())); });
        o.rc = m_xrc;
        m_xrc = 0;
        if (o.rc) {
            EXPECT_EQ(m_stak, base + args.size());
            for (size_t k = 0; k < args.size(); ++k) EXPECT_EQ(base[k + 1], args[k]);
        } else {
            EXPECT_EQ(m_stak, base + 1);
            lumo_matrix* r = *m_stak;
            o.rows = r->rows;
            o.cols = r->cols;
            o.v.assign(rdata(r), rdata(r) + nelem(r));
        }
        while (m_stak > base) m_pop();
        return o;
    }
    lumo_matrix** base = nullptr;
};

TEST_F(NumlibTest, RnormalFollowsTheExpressionStream)
{
    ASSERT_EQ(nxtest::run_line("set obs 1000"), 0);
    ASSERT_EQ(nxtest::run_line("set seed 1"), 0);
    ASSERT_EQ(nxtest::run_line("generate double a = rnormal()"), 0);
    ASSERT_EQ(nxtest::run_line("set seed 1"), 0);
    outcome o = call(birnormal, {s(1), s(1000), s(0), s(1)});
    ASSERT_EQ(o.rc, 0);
    ASSERT_EQ(o.rows, 1);
    ASSERT_EQ(o.cols, 1000);
    for (int k = 0; k < 1000; ++k) ASSERT_EQ(o.v[size_t(k)], nexum_data(1, k + 1)) << k;
}

TEST_F(NumlibTest, ShapesOfTheVariateMatrices)
{
    seturnseed_i4(11);
    struct {
        const char* what;
        std::function<outcome()> run;
        int rows, cols;
    } cases[] = {
        {"no rows", [&] { return call(birnormal, {s(0), s(1), s(0), s(1)}); }, 0, 1},
        {"no columns", [&] { return call(birnormal, {s(3), s(0), s(0), s(1)}); }, 3, 0},
        {"2x1 beside 1x3", [&] { return call(birnormal, {s(1), s(1), mat(2, 1, {0, 1}), mat(1, 3, {1, 2, 3})}); }, 2, 3},
        {"two 0x1", [&] { return call(birnormal, {s(2), s(2), mat(0, 1), mat(0, 1)}); }, 0, 2},
        {"counts are floored", [&] { return call(birpoisson, {s(2.9), s(1), s(5)}); }, 2, 1},
        {"rt", [&] { return call(birt, {s(2), s(3), mat(1, 2, {3, 30})}); }, 2, 6},
        {"rhypergeometric", [&] { return call(birhypergeometric, {s(2), s(2), s(10), s(8), mat(1, 2, {7, 3})}); }, 2, 4},
    };
    for (auto& c : cases) {
        outcome o = c.run();
        EXPECT_EQ(o.rc, 0) << c.what << o.printed;
        EXPECT_EQ(o.rows, c.rows) << c.what;
        EXPECT_EQ(o.cols, c.cols) << c.what;
    }
}

// Element (i + b R, j + k S) is drawn with the parameters of cell (i, j).
TEST_F(NumlibTest, BlocksRepeatTheParameterCells)
{
    seturnseed_i4(5);
    outcome o = call(birnormal, {s(2), s(3), mat(1, 2, {0, 10}), s(1)});
    ASSERT_EQ(o.rc, 0);
    ASSERT_EQ(o.rows, 2);
    ASSERT_EQ(o.cols, 6);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_LT(std::fabs(o.v[size_t(i * 6 + j)] - (j % 2 ? 10 : 0)), 5.5) << i << "," << j;
    // Hypergeometric counts from N = 10, K = 8, n = 7 lie in 5..7.
    outcome h = call(birhypergeometric, {s(20), s(20), s(10), s(8), s(7)});
    ASSERT_EQ(h.rc, 0);
    for (double v : h.v) {
        EXPECT_GE(v, 5);
        EXPECT_LE(v, 7);
    }
}

TEST_F(NumlibTest, BadArgumentsSayWhyAndKeepTheStack)
{
    lumo_function* f = mo_allocfcn("f", 8);
    struct {
        const char* what;
        std::function<outcome()> run;
        int rc;
        const char* printed;
    } cases[] = {
        {"rows nonconform", [&] { return call(birnormal, {s(1), s(1), mat(2, 1, {0, 0}), mat(3, 1, {1, 1, 1})}); },
         3200, "mean and standard deviation parameter matrices nonconform\n"},
        {"0x1 beside 1x1", [&] { return call(birgamma, {s(1), s(1), mat(0, 1), s(1)}); }, 3200,
         "gamma shape and scale parameter matrices nonconform\n"},
        {"columns nonconform", [&] { return call(birbeta, {s(1), s(1), mat(1, 2, {1, 1}), mat(1, 3, {1, 1, 1})}); },
         3200, "beta shape parameter matrices nonconform\n"},
        {"binomial", [&] { return call(birbinomial, {s(1), s(1), mat(2, 1, {1, 1}), mat(3, 1, {.5, .5, .5})}); },
         3200, "trials and probability parameter matrices nonconform\n"},
        {"nbinomial", [&] { return call(birnbinomial, {s(1), s(1), mat(2, 1, {1, 1}), mat(3, 1, {.5, .5, .5})}); },
         3200, "negative binomial parameter matrices nonconform\n"},
        {"negative rows", [&] { return call(birpoisson, {s(-1), s(1), s(5)}); }, 3300,
         "row specification must be a nonnegative integer\n"},
        {"negative columns", [&] { return call(birpoisson, {s(1), s(-1), s(5)}); }, 3300,
         "column specification must be a nonnegative integer\n"},
        {"missing rows", [&] { return call(birpoisson, {s(M), s(1), s(5)}); }, 3300, ""},
        {"too many rows", [&] { return call(birpoisson, {s(2147483648.0), s(1), s(5)}); }, 3300, ""},
        {"rows not a scalar", [&] { return call(birt, {mat(1, 2, {1, 1}), s(1), s(5)}); }, 3204, ""},
        {"rows a string", [&] { return call(birt, {strmat(1, 1, {"1"}), s(1), s(5)}); }, 3253, ""},
        {"string parameter", [&] { return call(birnormal, {s(1), s(1), strmat(1, 1, {"0"}), s(1)}); }, 3253, ""},
        {"function parameter", [&] { return call(birt, {s(1), s(1), f}); }, 3102, ""},
        {"hypergeometric N, K", [&] { return call(birhypergeometric, {s(1), s(1), mat(2, 1, {9, 9}), mat(3, 1, {1, 1, 1}), s(1)}); },
         3200, "N and K parameter matrices nonconform\n"},
        {"hypergeometric all three",
         [&] { return call(birhypergeometric, {s(1), s(1), mat(2, 1, {9, 9}), mat(3, 1, {1, 1, 1}), mat(4, 1, {1, 1, 1, 1})}); },
         3200, "N and K parameter matrices nonconform\nN and n parameter matrices nonconform\n"
               "K and n parameter matrices nonconform\n"},
        {"hypergeometric columns", [&] { return call(birhypergeometric, {s(1), s(1), s(9), mat(1, 2, {1, 1}), mat(1, 3, {1, 1, 1})}); },
         3200, "K and n parameter matrices nonconform\n"},
    };
    for (auto& c : cases) {
        outcome o = c.run();
        EXPECT_EQ(o.rc, c.rc) << c.what;
        EXPECT_EQ(o.printed, c.printed) << c.what;
    }
    mo_freefcn(f);
}

TEST_F(NumlibTest, DomainEdgesGiveMissingElements)
{
    struct {
        const char* what;
        lumo_builtin_fn* fn;
        std::vector<double> params;
    } cases[] = {
        {"rgamma(-1,1)", birgamma, {-1, 1}},
        {"rbinomial(10,0)", birbinomial, {10, 0}},
        {"rbeta(.04,1)", birbeta, {.04, 1}},
        {"rpoisson(0)", birpoisson, {0}},
        {"rnbinomial(.09,.5)", birnbinomial, {.09, .5}},
        {"rhypergeometric(10,0,3)", birhypergeometric, {10, 0, 3}},
        {"rnormal(.,1)", birnormal, {M, 1}},
    };
    for (auto& c : cases) {
        std::vector<lumo_matrix*> args = {s(1), s(2)};
        for (double p : c.params) args.push_back(s(p));
        outcome o = call(c.fn, args);
        EXPECT_EQ(o.rc, 0) << c.what;
        ASSERT_EQ(o.v.size(), 2u) << c.what;
        EXPECT_EQ(o.v[0], M) << c.what;
        EXPECT_EQ(o.v[1], M) << c.what;
    }
}

TEST_F(NumlibTest, RdiscreteChecksItsDistribution)
{
    std::vector<double> one_hot(10000, 0.0), too_many(10001, 0.0);
    one_hot[9999] = 1;
    too_many[0] = 1;
    struct {
        const char* what;
        std::function<outcome()> run;
        int rc;
        const char* printed;
    } cases[] = {
        {"sum", [&] { return call(birdiscrete, {s(1), s(1), mat(1, 2, {.5, .6})}); }, 3300,
         "sum of the probabilities must be 1\n"},
        {"range", [&] { return call(birdiscrete, {s(1), s(1), mat(1, 2, {-.1, 1.1})}); }, 3300,
         "probabilities must be in [0,1]\n"},
        {"one element", [&] { return call(birdiscrete, {s(1), s(1), s(1)}); }, 3300, "invalid distribution\n"},
        {"not a vector", [&] { return call(birdiscrete, {s(1), s(1), mat(2, 2, {.25, .25, .25, .25})}); }, 3201, ""},
        {"strings", [&] { return call(birdiscrete, {s(1), s(1), strmat(1, 2, {"a", "b"})}); }, 3253, ""},
        {"10001", [&] { return call(birdiscrete, {s(1), s(1), mat(1, 10001, too_many)}); }, 3300,
         "exceeded maximum table size of 10000\n"},
        {"10000", [&] { return call(birdiscrete, {s(1), s(1), mat(10000, 1, one_hot)}); }, 0, ""},
        {"no draws, no check", [&] { return call(birdiscrete, {s(0), s(5), mat(1, 2, {.5, .6})}); }, 0, ""},
        {"negative rows", [&] { return call(birdiscrete, {s(-1), s(5), mat(1, 2, {.5, .5})}); }, 3300,
         "row specification must be a nonnegative integer\n"},
    };
    for (auto& c : cases) {
        outcome o = c.run();
        EXPECT_EQ(o.rc, c.rc) << c.what;
        EXPECT_EQ(o.printed, c.printed) << c.what;
    }
    outcome last = call(birdiscrete, {s(3), s(1), mat(10000, 1, one_hot)});
    EXPECT_EQ(last.v, std::vector<double>(3, 10000));
    outcome empty = call(birdiscrete, {s(0), s(5), mat(1, 2, {.5, .6})});
    EXPECT_EQ(empty.rows, 0);
    EXPECT_EQ(empty.cols, 5);
    outcome sure = call(birdiscrete, {s(5), s(10), mat(1, 2, {0, 1})});
    EXPECT_EQ(sure.v, std::vector<double>(50, 2));
}

// Frequencies of 100,000 draws at a fixed seed against the exact probabilities: a chi-squared
// statistic on 2 degrees of freedom below its 0.999 quantile (13.8155).
TEST_F(NumlibTest, RdiscreteDrawsTheDistribution)
{
    seturnseed_i4(20261217);
    const double p[] = {.2, .3, .5};
    outcome o = call(birdiscrete, {s(100), s(1000), mat(1, 3, {p[0], p[1], p[2]})});
    ASSERT_EQ(o.rc, 0);
    double count[3] = {0, 0, 0};
    for (double v : o.v) {
        ASSERT_TRUE(v == 1 || v == 2 || v == 3) << v;
        ++count[int(v) - 1];
    }
    double chi2 = 0;
    for (int k = 0; k < 3; ++k) chi2 += (count[k] - 1e5 * p[k]) * (count[k] - 1e5 * p[k]) / (1e5 * p[k]);
    EXPECT_LT(chi2, 13.8155);
}

TEST_F(NumlibTest, DistributionFunctionsElementwise)
{
    outcome o = call(bipoisson, {s(5), mat(1, 3, {0, 1, 2})});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.v, (std::vector<double>{poisson(5, 0), poisson(5, 1), poisson(5, 2)}));
    o = call(bipoisson, {mat(2, 1, {1, 2}), mat(1, 3, {0, 1, 2})});
    ASSERT_EQ(o.rows, 2);
    ASSERT_EQ(o.cols, 3);
    EXPECT_EQ(o.v[5], poisson(2, 2));
    o = call(bibinomialp, {s(10), mat(2, 1, {0, 1}), mat(1, 2, {.5, .6})});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.v, (std::vector<double>{binomialp(10, 0, .5), binomialp(10, 0, .6), binomialp(10, 1, .5),
                                        binomialp(10, 1, .6)}));
    o = call(bihypergeometric, {s(10.9), s(5), s(4), s(2)});
    EXPECT_EQ(o.v, std::vector<double>{hypergeometric(10, 5, 4, 2)});
    o = call(bihypergeometricp, {s(10), s(5.5), s(4), s(2.7)});
    EXPECT_EQ(o.v, std::vector<double>{hypergeometricp(10, 5, 4, 2)});
    struct {
        lumo_builtin_fn* fn;
        double (*want)(double, double, double);
    } three[] = {
        {bibinomialp, binomialp}, {binbinomial, nbinomial}, {binbinomialp, nbinomialp},
        {binbinomialtail, nbinomialtail}, {biinvnbinomial, invnbinomial}, {biinvnbinomialtail, invnbinomialtail},
    };
    for (auto& c : three) {
        o = call(c.fn, {s(3), mat(1, 2, {2, 4}), s(.25)});
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(o.v, (std::vector<double>{c.want(3, 2, .25), c.want(3, 4, .25)}));
    }
    struct {
        lumo_builtin_fn* fn;
        double (*want)(double, double);
        double a, b;
    } two[] = {
        {bipoisson, poisson, 3, 2}, {bipoissonp, poissonp, 3, 2}, {bipoissontail, poissontail, 3, 2},
        {biinvpoisson, invpoisson, 2, .4}, {biinvpoissontail, invpoissontail, 2, .4},
    };
    for (auto& c : two) {
        o = call(c.fn, {s(c.a), s(c.b)});
        EXPECT_EQ(o.v, std::vector<double>{c.want(c.a, c.b)});
    }
}

TEST_F(NumlibTest, DistributionConformability)
{
    struct {
        const char* what;
        std::function<outcome()> run;
        int rc;
        const char* printed;
        int rows;
    } cases[] = {
        {"binomialp 2x1, 3x1", [&] { return call(bibinomialp, {mat(2, 1, {1, 2}), mat(3, 1, {1, 2, 3}), s(.5)}); },
         3200, "binomial parameter matrices nonconform\n", -1},
        {"third 3x1", [&] { return call(binbinomial, {mat(2, 1, {1, 2}), mat(2, 1, {1, 2}), mat(3, 1, {.5, .5, .5})}); },
         3200, "negative binomial parameter matrices nonconform\n", -1},
        {"no rows beside one", [&] { return call(bipoisson, {mat(0, 1), s(1)}); }, 3200,
         "Poisson parameter matrices nonconform\n", -1},
        {"all without rows", [&] { return call(bipoisson, {mat(0, 1), mat(0, 1)}); }, 0, "", 0},
        {"hypergeometricp", [&] { return call(bihypergeometricp, {mat(2, 1, {9, 9}), mat(3, 1, {1, 1, 1}), s(1), s(1)}); },
         3200, "hypergeometricp(n,m,k,x) matrices nonconform\n", -1},
        {"hypergeometric", [&] { return call(bihypergeometric, {s(9), s(1), mat(1, 2, {1, 1}), mat(1, 3, {1, 1, 1})}); },
         3200, "hypergeometric(n,m,k,x) matrices nonconform\n", -1},
        {"string", [&] { return call(bipoisson, {s(1), strmat(1, 1, {"1"})}); }, 3253, "", -1},
    };
    for (auto& c : cases) {
        outcome o = c.run();
        EXPECT_EQ(o.rc, c.rc) << c.what;
        EXPECT_EQ(o.printed, c.printed) << c.what;
        EXPECT_EQ(o.rows, c.rows) << c.what;
    }
}

TEST_F(NumlibTest, ViewArgumentsAreReadThroughTheView)
{
    ASSERT_EQ(nxtest::run_line("set obs 2"), 0);
    ASSERT_EQ(nxtest::run_line("generate double m = 2 + _n"), 0);
    lumo_matrix* v = m_mktview(lumo_real, 1, 1, 1);
    vvars(v)[0] = 1;
    vobs(v)[0] = 2;   // m[2] = 4
    outcome o = call(bipoissonp, {v, s(3)});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.v, std::vector<double>{poissonp(4, 3)});
}

// A Break seen at a poll ends the fill with its status and leaves the arguments.
TEST_F(NumlibTest, BreakStopsTheFill)
{
    struct {
        const char* what;
        std::function<outcome()> run;
    } cases[] = {
        {"rnormal", [&] { return call(birnormal, {s(2), s(1000), s(0), s(1)}); }},
        {"rdiscrete", [&] { return call(birdiscrete, {s(2), s(1000), mat(1, 2, {.5, .5})}); }},
        {"poisson", [&] { return call(bipoisson, {s(3), mat(1, 1000, std::vector<double>(1000, 1))}); }},
    };
    for (auto& c : cases) {
        stopflag = 1;
        outcome o = c.run();
        stopflag = 0;
        EXPECT_EQ(o.rc, 1) << c.what;
        EXPECT_EQ(o.printed, "") << c.what;
    }
}

// The registry's slots reach these handlers once cbilist is filled.
TEST_F(NumlibTest, InstalledInTheirSlots)
{
    ASSERT_EQ(init_bis(), 0);
    init_cbilist();
    const char* names[] = {"rnormal", "rdiscrete", "rpoisson", "rgamma", "rbinomial", "rbeta", "rhypergeometric",
                           "rnbinomial", "rt", "hypergeometric", "hypergeometricp", "nbinomialp", "nbinomial",
                           "nbinomialtail", "invnbinomial", "invnbinomialtail", "binomialp", "poissonp",
                           "poisson", "poissontail", "invpoisson", "invpoissontail"};
    for (const char* name : names) {
        int row = m_findbuiltin(name);
        ASSERT_GE(row, 0) << name;
        m_xrc = 0;
        m_xeqerrid = nullptr;
        // With no arguments that are real matrices, every handler fails in its own name.
        m_push(strmat(1, 1, {"x"}));
        m_push(strmat(1, 1, {"x"}));
        m_push(strmat(1, 1, {"x"}));
        m_push(strmat(1, 1, {"x"}));
        m_push(strmat(1, 1, {"x"}));
        cbilist[size_t(bis[row].slot)](bis[row].minargs);
        EXPECT_EQ(m_xrc, 3253) << name;
        EXPECT_EQ(std::string(m_xeqerrid ? m_xeqerrid : ""), std::string(name) + "()");
        while (m_stak > base) m_pop();
    }
    // A slot of another folder is left to it.
    EXPECT_NE(cbilist[size_t(bis[m_findbuiltin("hash1")].slot)], cbilist[size_t(bis[m_findbuiltin("rnormal")].slot)]);
    m_xrc = 0;
    free_bis();
    cbilist.clear();
}

}  // namespace
