// The optimizer and the reduction driven by a test-only 0/1-outcome (logit) estimator: the fit
// against R's glm (testdata/make_logit.R), the notes of the reduction, the options and the
// iteration log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/logit_testing.h"
#include "engine/estimation/estimation_internal.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "tests/support/engine_fixture.h"

namespace {

using nxtest::captured;
using nxtest::logit_eval;
using nxtest::run_line;

struct Fit {
    int rc = 0;
    std::string out;
    ml_problem pb;
    std::vector<double> b, V;
};

struct Optimizer : ::testing::Test {
    char line[600];
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        estval_clear();
        fresh_dataset();
        byvar = 0;
        anysumok = 0;
        s_outlev = 0;
        run_line("set obs 40");
        run_line("gen j = _n");
        run_line("gen x1 = mod(j, 7) - 3");
        run_line("gen x2 = mod(j*j, 11) / 4");
        run_line("gen y = mod(j*7, 13) < 6");
    }
    void TearDown() override
    {
        estval_clear();
        fastaccess0 = fastaccess1 = fastaccess2 = 0;
    }
    // The estimator: parse, mark the sample, read the options, reduce, iterate.
    Fit logit(const char* text)
    {
        Fit fit;
        fit.out = captured(
            [&]() -> int {
                resetparse();
                vable = 1;
                opable = 0;
                std::strcpy(line, text);
                settok(line);
                if (int rc = parse()) return rc;
                fit.pb.code = 4;
                if (int rc = mlopts(&fit.pb, 4, 3, 4, 2, 2, 3)) return rc;
                if (int rc = chkopt()) return rc;
                if (int rc = dclestcmd()) return rc;
                if (int rc = setfa(1, 3, 0, 0, 0)) return rc;
                if (int rc = qdvredux(1, &fit.pb, 1)) return rc;
                fit.b = fit.pb.b0;
                std::vector<double> g(matsize);
                fit.V.assign(static_cast<size_t>(matsize) * matsize, 0);
                return doopt(1, &fit.pb, logit_eval, fit.b.data(), g.data(), fit.V.data());
            },
            &fit.rc);
        return fit;
    }
    static double se(const Fit& f, int i) { return std::sqrt(f.V[static_cast<size_t>(i) * matsize + i]); }
};

std::vector<std::vector<double>> reference()
{
    std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.find_last_of('/')) + "/testdata/logit_reference.txt");
    std::vector<std::vector<double>> rows;
    std::string line, name;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream ss(line);
        double a, b;
        ss >> name >> a >> b;
        rows.push_back({a, b});
    }
    return rows;
}

TEST_F(Optimizer, LogitMatchesGlm)
{
    const auto ref = reference();
    ASSERT_EQ(ref.size(), 4u);
    // A collinear regressor is dropped with its note and leaves the fit unchanged.
    run_line("gen x3 = x1 + x2");
    for (const char* cmd : {"y x1 x2", "y x1 x2 x3"}) {
        SCOPED_TRACE(cmd);
        Fit f = logit(cmd);
        ASSERT_EQ(f.rc, 0) << f.out;
        ASSERT_EQ(f.pb.k, 3);
        EXPECT_EQ(f.pb.status, 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(f.b[i], ref[i][0], 1e-8);
            EXPECT_NEAR(se(f, i), ref[i][1], 1e-6);
        }
        EXPECT_NEAR(f.pb.value, ref[3][0], 1e-8);
        EXPECT_EQ(f.pb.N, 40);
        EXPECT_EQ(f.out.find("note: x3 dropped because of collinearity\n") != std::string::npos,
                  std::strstr(cmd, "x3") != nullptr)
            << f.out;
        EXPECT_NE(f.out.find("Iteration 0:   log likelihood = -29.590563\n"), std::string::npos) << f.out;
    }
}

TEST_F(Optimizer, IterateZeroAndOptions)
{
    Fit f = logit("y x1 x2, iterate(0) nolog");
    ASSERT_EQ(f.rc, 0) << f.out;
    EXPECT_EQ(f.pb.status, 3);
    EXPECT_EQ(f.pb.iterations, 0);
    EXPECT_EQ(f.out.find("Iteration"), std::string::npos);
    EXPECT_NEAR(f.pb.value, -29.590563310248989, 1e-9);   // at the regression start

    const struct {
        const char* cmd;
        int rc;
        const char* msg;
    } cases[] = {
        {"y x1 x2, tol(0.1) nolog", 0, ""},
        {"y x1 x2, tol(0.2)", 198, "tolerance must be between 0 and .1"},
        {"y x1 x2, ltol(-1)", 198, "ltolerance must be between 0 and .1"},
        {"y x1 x2, iterate(16001)", 198, ""},
        {"y x1 x2, nonrtol nolog", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        Fit g = logit(c.cmd);
        EXPECT_EQ(g.rc, c.rc) << g.out;
        EXPECT_NE(g.out.find(c.msg), std::string::npos) << g.out;
    }
}

TEST_F(Optimizer, TraceAndCrittype)
{
    Fit f = logit("y x1 x2, trace crittype(log pseudolikelihood) iterate(1)");
    ASSERT_EQ(f.rc, 0) << f.out;
    EXPECT_EQ(f.pb.status, 3);
    EXPECT_NE(f.out.find("Iteration 0:   log pseudolikelihood = -29.590563\n"
                         "             .0094001   .0455568   .4038737\n"),
              std::string::npos)
        << f.out;
}

TEST_F(Optimizer, PerfectPrediction)
{
    // d is 1 only for some successes: x != 0 predicts success; those observations leave.
    run_line("gen d = y & j < 10");
    Fit f = logit("y d x1 x2, nolog");
    ASSERT_EQ(f.rc, 0) << f.out;
    EXPECT_NE(f.out.find("note: d != 0 predicts success perfectly\n"
                         "      d dropped and 4 obs not used\n\n"),
              std::string::npos)
        << f.out;
    ASSERT_EQ(ml_rules().size(), 1u);
    EXPECT_EQ(ml_rules()[0].type, 1);
    EXPECT_EQ(f.pb.N, 36);
    EXPECT_EQ(f.pb.k, 3);

    // A regressor that separates the outcome; an outcome that does not vary.
    run_line("gen z = y * 2");
    Fit s = logit("y z x1, nolog");
    EXPECT_LT(s.rc, 0);
    EXPECT_EQ(ret2000(s.rc), 2000);
    EXPECT_NE(s.out.find("z > 0 predicts data perfectly\n"), std::string::npos) << s.out;
    run_line("gen zero = 0");
    Fit n = logit("zero x1, nolog");
    EXPECT_LT(n.rc, 0);
    EXPECT_NE(n.out.find("outcome does not vary; remember:\n"
                         "                                  0 = negative outcome,\n"
                         "        all other nonmissing values = positive outcome\n"),
              std::string::npos)
        << n.out;
    // x above 1 among failures meets x at 1 among successes: only x == 1 stays.
    run_line("gen t2 = cond(y, 1 + mod(j, 3), 1 - mod(j, 2))");
    Fit t = logit("y t2 x1, nolog");
    EXPECT_NE(t.out.find("note: t2 > 1 predicts data perfectly except for\n"
                         "      t2 == 1 subsample:\n"),
              std::string::npos)
        << t.out;
}

// A matrix of a class as rows of doubles (empty when absent).
std::vector<std::vector<double>> stored(const char* name, int mclass)
{
    const int saved = dynmattype;
    dynmattype = mclass;
    matrix_handle h;
    matset(name, &h);
    std::vector<std::vector<double>> m;
    for (int i = 0; i < h.rows; ++i) {
        m.emplace_back();
        for (int j = 0; j < h.cols; ++j) m.back().push_back(matel(&h, i, j));
    }
    dynmattype = saved;
    return m;
}

std::vector<std::string> stripe_names(const mstripe_element* s, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        char buf[120];
        out.push_back(nameel_mstripe(s, i, buf));
    }
    return out;
}

TEST_F(Optimizer, ReductionLeavesStartAndRules)
{
    // d != 0 predicts success (4 observations leave); x3 is collinear with x1 and x2.
    run_line("gen d = y & j < 10");
    run_line("gen x3 = x1 + x2");
    Fit f = logit("y d x1 x2 x3, iterate(0) nolog");
    ASSERT_EQ(f.rc, 0) << f.out;
    // The starting vector, the means and the names, the constant last.
    const auto b = stored("_b", mt_saved), mns = stored("mns", mt_saved);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(b[0].size(), 3u);
    ASSERT_EQ(mns.size(), 1u);
    ASSERT_EQ(mns[0].size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b[0][i], f.pb.b0[i]);
        EXPECT_EQ(mns[0][i], f.pb.means[i]);
    }
    EXPECT_EQ(mns[0][2], 1);
    int n = 0;
    auto* cols = static_cast<const mstripe_element*>(dmfind("colnames", mt_colnames, &n));
    ASSERT_NE(cols, nullptr);
    EXPECT_EQ(stripe_names(cols, n), (std::vector<std::string>{"x1", "x2", "_cons"}));

    // e(rules): the perfect-prediction rule, then the collinearity rule.
    ASSERT_EQ(erulesmat(), 0);
    const auto r = stored("rules", mt_e);
    const std::vector<std::vector<double>> want = {{1, 0, 1, 4}, {4, 0, 0, 0}};
    EXPECT_EQ(r, want);
    auto* rows = find_mstripe("rules", mt_e, 0, &n);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(stripe_names(rows, n), (std::vector<std::string>{"d", "x3"}));

    // The rules go with e(); without removals e(rules) is one row of zeros.
    estval_clear();
    EXPECT_TRUE(ml_rules().empty());
    Fit g = logit("y x1 x2, iterate(0) nolog");
    ASSERT_EQ(g.rc, 0) << g.out;
    ASSERT_EQ(erulesmat(), 0);
    EXPECT_EQ(stored("rules", mt_e), (std::vector<std::vector<double>>{{0, 0, 0, 0}}));
    // Standard names, as every matrix has: copies and readers of e(rules) need them.
    rows = find_mstripe("rules", mt_e, 0, &n);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(stripe_names(rows, n), (std::vector<std::string>{"r1"}));
}

TEST_F(Optimizer, RuleTableAndMatsizeLimits)
{
    const int saved = matsize;
    matsize = 10;
    // Ten regressors and the outcome exceed matsize - 2.
    std::string cmd = "y";
    for (int i = 1; i <= 9; ++i) {
        run_line("gen z" + std::to_string(i) + " = x1 * " + std::to_string(i));
        cmd += " z" + std::to_string(i);
    }
    Fit f = logit((cmd + ", nolog").c_str());
    EXPECT_EQ(f.rc, 908);
    EXPECT_NE(f.out.find("matsize too small"), std::string::npos) << f.out;

    // The rule table holds matsize rules; one more is 9522.
    clear_ml_rules();
    const ml_rule r{0, 3, "x1", "", 1, 1};
    for (int i = 0; i < 10; ++i) ASSERT_EQ(rule_store(r), 0) << i;
    EXPECT_EQ(rule_store(r), 9522);
    EXPECT_EQ(ml_rules().size(), 10u);
    clear_ml_rules();
    matsize = saved;
}

// f = b^2 with a Hessian reported 1000 times too small: every Newton step overshoots and is
// halved nine times before f falls: each iteration keeps b(1 - 1000/512), f falls by 0.953125^2.
int overshoot_eval(ml_problem*, const double* b, double* f, double* g, double* H, int)
{
    *f = b[0] * b[0];
    g[0] = 2 * b[0];
    H[0] = 2e-3;
    return 0;
}

TEST_F(Optimizer, BackedUpIterations)
{
    ml_problem pb;
    pb.k = 1;
    pb.iterate = 2;
    std::vector<double> b{1}, g(matsize), H(static_cast<size_t>(matsize) * matsize);
    int rc;
    const std::string out = captured([&] { return doopt(1, &pb, overshoot_eval, b.data(), g.data(), H.data()); }, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(pb.status, 3);
    EXPECT_EQ(out,
              "Iteration 0:   log likelihood =         -1\n"
              "Iteration 1:   log likelihood = -.90844727  (backed up)\n"
              "Iteration 2:   log likelihood = -.82527643  (backed up)\n")
        << out;
}

}  // namespace
