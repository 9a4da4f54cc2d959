// The robust variance engine through _robust and the built-in estimators' robust road driven by a
// test-only 0/1-outcome (logit) estimator: against R's sandwich and survey packages
// (testdata/make_survey.R, on the committed testdata/survey_data.csv), and the small cases
// whose sandwiches are known by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/logit_testing.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "tests/support/engine_fixture.h"

namespace {

using nxtest::captured;
using nxtest::logit_eval;
using nxtest::run_line;

std::map<std::string, double> reference()
{
    std::map<std::string, double> ref;
    for (const auto& row : nxtest::tsv_rows(nxtest::testdata(__FILE__, "survey_reference.tsv")))
        if (row.size() == 2) ref[row[0]] = std::stod(row[1]);
    return ref;
}

double el(const char* name, int i, int j)
{
    dynmattype = mt_user;
    return matij(name, i, j);
}

void expect_rel(double got, double want, const char* what)
{
    EXPECT_NEAR(got, want, 1e-10 * std::fabs(want)) << what;
}

struct Robust : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        estval_clear();
        fresh_dataset();
        byvar = 0;
        anysumok = 0;
        s_outlev = 0;
    }
    void TearDown() override
    {
        estval_clear();
        fastaccess0 = fastaccess1 = fastaccess2 = 0;
    }
    static void load_survey()
    {
        ASSERT_EQ(run_line("insheet using \"" + nxtest::testdata(__FILE__, "survey_data.csv") + "\", comma double clear"), 0);
    }
    // D = (X'WX)^-1 of y on x and the residuals e of the coefficients bx, bc.
    static void ols_pieces(double bx, double bc, const char* weight)
    {
        sclrsv("bx", &bx);
        sclrsv("bc", &bc);
        run_line("capture drop e");
        ASSERT_EQ(run_line("gen double e = y - scalar(bc) - scalar(bx) * x"), 0);
        ASSERT_EQ(run_line(std::string("matrix accum D = x ") + weight), 0);
        ASSERT_EQ(run_line("matrix D = syminv(D)"), 0);
    }
};

TEST_F(Robust, ClusterSandwichMatchesVcovCL)
{
    const auto ref = reference();
    load_survey();
    // Least squares: clusters (HC0 with G/(G - 1)), and no design with minus(2) (HC1).
    ols_pieces(ref.at("ols_b_x"), ref.at("ols_b_cons"), "");
    ASSERT_EQ(run_line("matrix V = D"), 0);
    ASSERT_EQ(run_line("_robust e, variance(V) cluster(psu)"), 0);
    expect_rel(el("V", 0, 0), ref.at("cl_V_xx"), "cl xx");
    expect_rel(el("V", 1, 0), ref.at("cl_V_xc"), "cl xc");
    expect_rel(el("V", 1, 1), ref.at("cl_V_cc"), "cl cc");
    ASSERT_EQ(run_line("matrix V = D"), 0);
    ASSERT_EQ(run_line("_robust e, variance(V) minus(2)"), 0);
    expect_rel(el("V", 0, 0), ref.at("hc1_V_xx"), "hc1 xx");
    expect_rel(el("V", 1, 0), ref.at("hc1_V_xc"), "hc1 xc");
    expect_rel(el("V", 1, 1), ref.at("hc1_V_cc"), "hc1 cc");
    // Weighted least squares under pweights.
    ols_pieces(ref.at("wls_b_x"), ref.at("wls_b_cons"), "[iw=w]");
    ASSERT_EQ(run_line("matrix V = D"), 0);
    ASSERT_EQ(run_line("_robust e [pw=w], variance(V) cluster(psu)"), 0);
    expect_rel(el("V", 0, 0), ref.at("wcl_V_xx"), "wcl xx");
    expect_rel(el("V", 1, 0), ref.at("wcl_V_xc"), "wcl xc");
    expect_rel(el("V", 1, 1), ref.at("wcl_V_cc"), "wcl cc");
}

TEST_F(Robust, DesignVarianceOfATotalMatchesSvytotal)
{
    // Scores y on the constant with D = 1: the linearised variance of the weighted total.
    const auto ref = reference();
    load_survey();
    const struct {
        const char* options;
        const char* name;
    } cases[] = {
        {"strata(h) psu(psu) fpc(fpc)", "total_y_var"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        run_line("matrix V = (1)");
        run_line("matrix rownames V = _cons");
        run_line("matrix colnames V = _cons");
        ASSERT_EQ(run_line(std::string("_robust y [pw=w], v(V) ") + c.options), 0);
        expect_rel(el("V", 0, 0), ref.at(c.name), c.name);
    }
    EXPECT_EQ(run_line("assert r(N) == 60 & r(N_strata) == 3 & r(N_clust) == 12"), 0);
}

TEST_F(Robust, SurveyEstimatesMatchTheSurveyPackage)
{
    const auto ref = reference();
    load_survey();
    const char* full = "[pw=w], strata(h) psu(psu) fpc(fpc)";
    const struct {
        std::string cmd;
        const char* estimate;   // null: not compared
        const char* var;
    } cases[] = {
        {std::string("_svy y ") + full, "mean_y", "mean_y_var"},
        {std::string("_svy (y) ") + full + " type(t)", "total_y", "total_y_var"},
        {std::string("_svy (y x) ") + full + " type(r)", "ratio_yx", "ratio_yx_var"},
        {std::string("_svy y ") + full + " by(sub) nby(1)", "submean_y", "submean_y_var"},
        {"_svy y [pw=w], psu(psu)", nullptr, "psu_mean_y_var"},
        {"_svy y [pw=w]", nullptr, "srs_mean_y_var"},
        {"_svy (y) [pw=w], type(t)", nullptr, "srs_total_y_var"},
        {"_svy y [pw=w], strata(h)", nullptr, "strata_mean_y_var"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        ASSERT_EQ(run_line(c.cmd), 0);
        if (c.estimate) expect_rel(retval_find("estimate") ? retval_get_as_double() : 0, ref.at(c.estimate), c.estimate);
        expect_rel(retval_find("Var") ? retval_get_as_double() : 0, ref.at(c.var), c.var);
    }
    // The SRS variance (with replacement: no fpc) of a mean and of a total.
    const struct {
        const char* cmd;
        const char* name;
    } srs[] = {
        {"_svy y [pw=w], strata(h) psu(psu) vsrs(*)", "srs_of_mean_y"},
        {"_svy (y) [pw=w], strata(h) psu(psu) type(t) vsrs(*)", "srs_of_total_y"},
    };
    for (const auto& c : srs) {
        SCOPED_TRACE(c.cmd);
        ASSERT_EQ(run_line(c.cmd), 0);
        expect_rel(retval_find("Var_srs") ? retval_get_as_double() : 0, ref.at(c.name), c.name);
    }
    // Two means: their covariance.
    ASSERT_EQ(run_line(std::string("_svy y x ") + full + " variance(V)"), 0);
    expect_rel(el("V", 1, 0), ref.at("mean_yx_cov"), "cov");
    expect_rel(el("V", 1, 1), ref.at("mean_x_var"), "var x");
}

TEST_F(Robust, CallrobustOnTheMarkerRoad)
{
    // Scores 1, -1, 2 with the constant, clusters {1, 2} {3} listed in reverse: 8 d^2; e() names
    // the clusters, and the marker becomes the index in cluster order.
    run_line("set obs 3");
    run_line("gen s = cond(_n == 1, 1, cond(_n == 2, -1, 2))");
    run_line("gen c = cond(_n < 3, 2, 1)");
    run_line("gen long m = 1");
    run_line("matrix input b = (0)");
    run_line("matrix colnames b = _cons");
    run_line("matrix input V = (1)");
    run_line("matrix colnames V = _cons");
    run_line("matrix rownames V = _cons");
    ASSERT_EQ(run_line("ereturn post b V"), 0);
    const struct {
        bool one;
        unsigned char fatal;
        int rc;
        double want;
        const char* msg;
    } cases[] = {
        {false, 1, 0, 8 * 4, ""},
        {true, 0, 0, 0, ""},
        {true, 1, 460, 2, "only one cluster detected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rc);
        if (c.one) run_line("replace c = 1");
        run_line("replace m = 1");
        const int32_t scores[1] = {1}, reg[1] = {0};
        robust_design d;
        d.neq = 1;
        d.scorevars = scores;
        d.reglist = reg;
        d.nlist = d.nparm = 1;
        d.psuvar = 2;
        d.idxvar = 3;
        d.n = d.sumw = 3;
        d.fatal = c.fatal;
        std::vector<double> V(static_cast<size_t>(matsize) * matsize, 0);
        V[0] = 2;
        int rc = 0;
        std::string out = captured([&] { return callrobust(&d, V.data()); }, &rc);
        EXPECT_EQ(rc, c.rc);
        EXPECT_NE(out.find(c.msg), std::string::npos) << out;
        EXPECT_DOUBLE_EQ(V[0], c.want);
        if (rc) continue;
        char buf[244];
        estval_use_vcetype(buf);
        EXPECT_STREQ(buf, "Robust");
        estval_use_clustvar(buf);
        EXPECT_STREQ(buf, "c");
        EXPECT_EQ(d.nused, 3);
        if (!c.one) {
            EXPECT_EQ(nexum_data(3, 1), 3);   // cluster 1 first
            EXPECT_EQ(nexum_data(3, 2), 1);
            EXPECT_EQ(nexum_data(3, 3), 2);
        }
    }
}

TEST_F(Robust, CallrobustOverTheParsedVarlistAgreesWithRobust)
{
    // robustsvyinit: the regressors after the dependent variable, then the constant.
    const auto ref = reference();
    load_survey();
    ols_pieces(ref.at("ols_b_x"), ref.at("ols_b_cons"), "");
    ASSERT_EQ(run_line("matrix V = D"), 0);
    ASSERT_EQ(run_line("_robust e, variance(V) strata(h) psu(psu)"), 0);
    resetparse();
    vable = 1;
    char line[] = "y x";
    settok(line);
    ASSERT_EQ(parse(), 0);
    robust_design d;
    robustsvyinit(&d);
    EXPECT_EQ(d.nlist, 2);
    const int32_t score[1] = {nexum_findvar("e", 10, 1)};
    d.scorevars = score;
    d.stratavar = nexum_findvar("h", 10, 1);
    d.psuvar = nexum_findvar("psu", 10, 1);
    d.fatal = 1;
    d.psuword = 1;
    std::vector<double> V(static_cast<size_t>(matsize) * matsize, 0);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) V[static_cast<size_t>(i) * matsize + j] = el("D", i, j);
    ASSERT_EQ(callrobust(&d, V.data()), 0);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) expect_rel(V[static_cast<size_t>(i) * matsize + j], el("V", i, j), "V");
    EXPECT_EQ(d.nclust, 12);
    EXPECT_EQ(d.nstrata, 3);
}

// ---- the built-in estimators' robust road ------------------------------------------------------------------

struct Fit {
    int rc = 0;
    std::string out;
    ml_problem pb;
    robust_request rr;
    std::vector<double> b, V;
};

struct BuiltinRoad : Robust {
    char line[600];
    void SetUp() override
    {
        Robust::SetUp();
        run_line("set obs 40");
        run_line("gen j = _n");
        run_line("gen x1 = mod(j, 7) - 3");
        run_line("gen x2 = mod(j*j, 11) / 4");
        run_line("gen y = mod(j*7, 13) < 6");
        run_line("gen g = mod(j, 6)");
    }
    // The estimator: parse, robust options, sample, fit, scores, sandwich.
    Fit logit(const char* text)
    {
        Fit fit;
        fit.out = captured(
            [&]() -> int {
                resetparse();
                vable = 1;
                opable = 0;
                wgtable = 0;
                wgtallowt = 1 | 2 | 4 | 8;
                std::strcpy(line, text);
                settok(line);
                if (int rc = parse()) return rc;
                fit.pb.code = 4;
                if (int rc = robustopts(&fit.rr, 2, 3, 3, nullptr)) return rc;
                if (int rc = mlopts(&fit.pb, 4, 3, 4, 2, 2, 3)) return rc;
                if (int rc = chkopt()) return rc;
                if (int rc = dclestcmd()) return rc;
                if (int rc = setfa(1, 3, 0, 0, 0)) return rc;
                if (int rc = setrobust(&fit.rr)) return rc;
                if (int rc = qdvredux(1, &fit.pb, 1)) return rc;
                fit.b = fit.pb.b0;
                std::vector<double> g(matsize), u(matsize);
                fit.V.assign(static_cast<size_t>(matsize) * matsize, 0);
                if (int rc = doopt(1, &fit.pb, logit_eval, fit.b.data(), g.data(), fit.V.data())) return rc;
                if (!fit.rr.wantrobust) return 0;
                resetrobust(&fit.rr);
                fit.rr.n = fit.pb.N;
                // Scores: d ll / d xb, weighted.
                for (int j = 1; j <= nobs; ++j) {
                    if (!nexum_data(fastaccess0, j)) continue;
                    double xb = fit.b[2] + fit.b[0] * nexum_data(varlist_vr[1], j) + fit.b[1] * nexum_data(varlist_vr[2], j);
                    const double p = 1 / (1 + std::exp(-xb));
                    store(fit.rr.scorevar, j, nexum_data(fastaccess2, j) * (nexum_data(varlist_vr[0], j) - p));
                }
                if (int rc = robust(&fit.rr, fit.V.data(), u.data())) return rc;
                return resscore(&fit.rr);
            },
            &fit.rc);
        return fit;
    }
    static double se(const Fit& f, int i) { return std::sqrt(f.V[static_cast<size_t>(i) * matsize + i]); }
};

TEST_F(BuiltinRoad, RobustAndClusterMatchSandwich)
{
    const auto ref = reference();
    Fit f = logit("y x1 x2, robust nolog");
    ASSERT_EQ(f.rc, 0) << f.out;
    EXPECT_NEAR(se(f, 0), ref.at("logit_rob_se_x1"), 1e-7);
    EXPECT_NEAR(se(f, 1), ref.at("logit_rob_se_x2"), 1e-7);
    EXPECT_NEAR(se(f, 2), ref.at("logit_rob_se_cons"), 1e-7);
    EXPECT_EQ(f.rr.dfr, 39);
    char buf[244];
    estval_use_vcetype(buf);
    EXPECT_STREQ(buf, "Robust");

    // cluster() alone asks for the robust variance.
    Fit c = logit("y x1 x2, cluster(g) nolog");
    ASSERT_EQ(c.rc, 0) << c.out;
    EXPECT_TRUE(c.rr.wantrobust);
    EXPECT_NEAR(se(c, 0), ref.at("logit_cl_se_x1"), 1e-7);
    EXPECT_NEAR(se(c, 1), ref.at("logit_cl_se_x2"), 1e-7);
    EXPECT_NEAR(se(c, 2), ref.at("logit_cl_se_cons"), 1e-7);
    EXPECT_EQ(c.rr.n, 6);
    estval_use_clustvar(buf);
    EXPECT_STREQ(buf, "g");
    estval_use_N_clust(buf);
    EXPECT_STREQ(buf, "6");
}

TEST_F(BuiltinRoad, OptionsAndScoreVariables)
{
    // pweights turn robust on; norobust with them is refused.
    run_line("gen w = 1 + mod(j, 3)");
    Fit n = logit("y x1 x2 [pw=w], norobust nolog");
    EXPECT_EQ(n.rc, 403);
    EXPECT_NE(n.out.find("may not specify norobust with pweights"), std::string::npos) << n.out;
    Fit p = logit("y x1 x2 [pw=w], nolog");
    ASSERT_EQ(p.rc, 0) << p.out;
    EXPECT_TRUE(p.rr.wantrobust && p.rr.pweight);
    EXPECT_EQ(wgttype, 1);   // pweights are aweights for the rest of the command

    // score() names a variable that keeps the unweighted scores.
    Fit s = logit("y x1 x2 [pw=w], score(sc) nolog");
    ASSERT_EQ(s.rc, 0) << s.out;
    ASSERT_TRUE(s.rr.userscore);
    const int sc = nexum_findvar("sc", 10, 1);
    ASSERT_GT(sc, 0);
    double xb = s.b[2] + s.b[0] * nexum_data(2, 1) + s.b[1] * nexum_data(3, 1);
    EXPECT_NEAR(nexum_data(sc, 1), nexum_data(4, 1) - 1 / (1 + std::exp(-xb)), 1e-12);
}

TEST_F(BuiltinRoad, ScoreVariablesOfSeveralEquations)
{
    // Named from a stub or one by one, placed after the kept variables and ahead of the work
    // variables, which move behind them; kept after the command by makescorevarsreal.
    const struct {
        const char* text;
        int count;
        int rc;
        const char* first;
    } cases[] = {
        {"sc*", 3, 0, "sc1"},
        {"abcdefg*", 3, 0, "abcdefg1"},
        {"a b c", 3, 0, "a"},
        {"abcdefgh*", 3, 198, nullptr},
        {"abcdefg*", 12, 198, nullptr},
        {"a b", 3, 198, nullptr},
        {"a b c d", 3, 198, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        run_line("keep j x1 x2 y g");
        i_nvar_eq(nvar);
        const int kept = nvar;
        fastaccess2 = addwrkvar(nx_double, 1);
        ASSERT_GT(fastaccess2, 0);
        int first = -1, rc = 0;
        std::string out = captured([&] { return setscorevars(&first, 0, c.count, c.text, 1); }, &rc);
        EXPECT_EQ(rc, c.rc);
        if (c.rc) {
            EXPECT_NE(out.find("invalid score()"), std::string::npos) << out;
            nvar = i_nvar;
            continue;
        }
        EXPECT_EQ(first, kept + 1);
        EXPECT_STREQ(varlist[first - 1], c.first);
        EXPECT_EQ(fastaccess2, kept + c.count + 1);
        EXPECT_GE(nexum_data(first, 1), misval);
        makescorevarsreal(c.count, c.text);
        EXPECT_EQ(i_nvar, kept + c.count);
        nvar = i_nvar;
        fastaccess2 = 0;
    }
    // Without a text: work variables when wanted, else none.
    int first = -1;
    ASSERT_EQ(setscorevars(&first, 1, 2, "", 1), 0);
    EXPECT_EQ(first, nvar - 1);
    ASSERT_EQ(setscorevars(&first, 0, 2, "", 1), 0);
    EXPECT_EQ(first, 0);
    nvar = i_nvar;
}

TEST_F(BuiltinRoad, MappedFormEqualsTheMappedRegressors)
{
    // Gamma = [2] over the raw variable x: the same sandwich as the regressor 2x.
    run_line("clear");
    run_line("set obs 3");
    run_line("gen s = cond(_n == 1, 1, cond(_n == 2, -1, 2))");
    run_line("gen x = _n");
    run_line("gen x2 = 2 * x");
    run_line("gen m = 1");
    auto sandwich = [&](bool mapped) {
        robust_request r;
        r.scorevar = 1;
        r.touse = 4;
        r.nreg = 1;
        r.cons = 1;
        r.n = 3;
        r.firstx = mapped ? 0 : 3;
        lnvar = 1;
        varlist_vr[0] = 2;
        varlist_rcp[0] = varlist_recipe{nullptr, 2};
        r.mapped = mapped;
        r.mapfirst = 0;
        r.mapend = 1;
        r.mapname = "gam";
        dynmattype = mt_saved;
        const double g[1] = {2};
        EXPECT_TRUE(matstorx("gam", mk_full, g, 1, 0, 0, 0, 0));
        std::vector<double> V(static_cast<size_t>(matsize) * matsize, 0), u(matsize);
        V[0] = 1;
        V[static_cast<size_t>(matsize) + 1] = 1;
        EXPECT_EQ(myrobust(&r, V.data(), u.data()), 0);
        return std::vector<double>{V[0], V[matsize], V[static_cast<size_t>(matsize) + 1]};
    };
    const std::vector<double> a = sandwich(true), b = sandwich(false);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(a[i], b[i]);
    EXPECT_GT(a[0], 0);
}

TEST_F(BuiltinRoad, FrequencyWeightCountsAsRows)
{
    // Rows (s, f) = (1, 1), (-1, 1), (2 * 3, 3) under fweights against five unweighted rows
    // 1, -1, 2, 2, 2: the weighted score adds s^2 / f.
    auto sandwich = [&](int nobs_, const char* score, const char* fw, bool weighted) {
        run_line("clear");
        run_line("set obs " + std::to_string(nobs_));
        run_line(std::string("gen s = ") + score);
        run_line(std::string("gen f = ") + fw);
        run_line("gen m = 1");
        robust_request r;
        r.scorevar = 1;
        r.touse = 3;
        r.wvar = 2;
        r.nreg = 0;
        r.cons = 1;
        r.n = 5;
        weclause = weighted ? 1 : 0;
        wgttype = weighted ? 2 : 0;
        std::vector<double> V(static_cast<size_t>(matsize) * matsize, 0), u(matsize);
        V[0] = 1;
        EXPECT_EQ(myrobust(&r, V.data(), u.data()), 0);
        weclause = 0;
        wgttype = 0;
        return V[0];
    };
    const double w = sandwich(3, "cond(_n == 1, 1, cond(_n == 2, -1, 6))", "cond(_n == 3, 3, 1)", true);
    const double rows = sandwich(5, "cond(_n == 1, 1, cond(_n == 2, -1, 2))", "1", false);
    EXPECT_DOUBLE_EQ(w, rows);
    EXPECT_DOUBLE_EQ(rows, (1 + 1 + 3 * 4) * 5.0 / 4);
}

TEST_F(BuiltinRoad, HandCasesOfMyrobust)
{
    // Scores 1, -1, 2 with only the constant: 9 d^2 unclustered, 8 d^2 with clusters {1, 2} {3},
    // 0 with one cluster; fweight 3 counts as three rows.
    run_line("clear");
    run_line("set obs 3");
    run_line("gen s = cond(_n == 1, 1, cond(_n == 2, -1, 2))");
    run_line("gen c = cond(_n < 3, 1, 2)");
    run_line("gen one = 1");
    run_line("gen m = 1");
    const struct {
        int clust;
        bool one;
        double want;
        int dfr;
    } cases[] = {{0, false, 9 * 4, 2}, {2, false, 8 * 4, 1}, {2, true, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clust);
        robust_request r;
        r.scorevar = 1;
        r.clustvar = c.clust;
        r.touse = 4;   // all ones: the marker
        r.nreg = 0;
        r.cons = 1;
        r.n = 3;
        r.minus = 1;
        std::vector<double> V(static_cast<size_t>(matsize) * matsize, 0), u(matsize);
        V[0] = 2;   // D = [2]
        if (c.one) run_line("replace c = 1");
        ASSERT_EQ(myrobust(&r, V.data(), u.data()), 0);
        EXPECT_DOUBLE_EQ(V[0], c.want);
        EXPECT_EQ(r.dfr, c.dfr);
        run_line("replace m = 1");
    }
}

}  // namespace
