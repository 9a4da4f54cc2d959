// Marking an estimation sample, the coefficient rows against scipy's distributions
// (testdata/make_reference.py), equation references, and the parts of the output table that
// only built-in estimators reach: the likelihood header, ancillary parameters, offsets and
// dropped coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "tests/support/engine_fixture.h"

namespace {

using nxtest::run_line;

std::string captured(const std::function<int()>& f, int* rc = nullptr)
{
    testing::internal::CaptureStdout();
    int r = f();
    spoutflush();
    if (rc) *rc = r;
    return testing::internal::GetCapturedStdout();
}

std::vector<std::vector<std::string>> reference(const char* name)
{
    return nxtest::tsv_rows(nxtest::testdata(__FILE__, name));
}

double hexval(const std::string& s) { return s == "." ? misval : std::strtod(s.c_str(), nullptr); }

struct Posting : ::testing::Test {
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
    }
    void TearDown() override
    {
        estval_clear();
        retval_zap();
        fastaccess0 = fastaccess1 = fastaccess2 = 0;
        byvar = 0;
        cilevel = dflt_cilevel;
    }
    // y, x, w and the string s over six observations.
    void sixobs()
    {
        const double y[] = {0, 1, 0, 1, 5, misval}, x[] = {1, 2, 3, misval, 5, 6}, w[] = {1, 2, 0, 1, -1, 1.5};
        const char* s[] = {"a", "", "c", "d", "e", "f"};
        ASSERT_EQ(addvar("y", nx_double), 0);
        ASSERT_EQ(addvar("x", nx_double), 0);
        ASSERT_EQ(addvar("w", nx_double), 0);
        ASSERT_EQ(addvar("s", 4), 0);
        ASSERT_EQ(set_obs_u(6), 0);
        for (int j = 1; j <= 6; ++j) {
            store(1, j, y[j - 1]);
            store(2, j, x[j - 1]);
            store(3, j, w[j - 1]);
            sstore(4, j, s[j - 1]);
        }
        i_nvar = nvar;
    }
    // The estimator's parse of text, then dclestcmd and setfa.
    int mark(const char* text, int kind, int x2 = 0)
    {
        resetparse();
        vable = 1;
        wgtable = 0;
        wgtallowt = 15;
        std::strcpy(line, text);
        settok(line);
        if (int rc = parse()) return rc;
        if (int rc = dclestcmd()) return rc;
        return setfa(1, kind, 0, x2, 0);
    }
    static std::string column(int v)
    {
        std::string out;
        for (int j = 1; j <= nobs; ++j) {
            if (j > 1) out += ' ';
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", v ? nexum_data(v, j) : -9.0);
            out += buf;
        }
        return out;
    }
    // b (named by names) and V posted by ereturn post.
    static void post(const char* b, const char* names, const char* V, const char* opts = "")
    {
        ASSERT_EQ(run_line(std::string("matrix input b = ") + b), 0);
        ASSERT_EQ(run_line(std::string("matrix colnames b = ") + names), 0);
        ASSERT_EQ(run_line(std::string("matrix input V = ") + V), 0);
        ASSERT_EQ(run_line(std::string("matrix rownames V = ") + names), 0);
        ASSERT_EQ(run_line(std::string("matrix colnames V = ") + names), 0);
        ASSERT_EQ(run_line(std::string("ereturn post b V") + opts), 0);
    }
};

TEST_F(Posting, SetfaMarksTheSampleOutcomeAndWeights)
{
    sixobs();
    const int s = 4;
    struct {
        const char* text;
        int kind, x2, rc;
        const char *marker, *outcome, *weight;
    } cases[] = {
        {"y x", 3, 0, 0, "1 1 1 0 1 0", "1 2 1 0 2 0", "1 1 1 0 1 0"},
        {"y x", 2, 0, 0, "1 1 1 0 1 0", "", "1 1 1 0 1 0"},
        {"y x", 3, s, 0, "1 0 1 0 1 0", "1 0 1 0 2 0", "1 0 1 0 1 0"},   // an empty string is out
        {"y x [fw=w]", 3, 0, 0, "1 1 0 0 0 0", "1 2 0 0 0 0", "1 2 0 0 0 0"},
        {"y x [aw=w]", 2, 0, 0, "1 1 0 0 0 0", "", "1 2 0 0 0 0"},
        // importance weights keep negative weights and leave out only zeros
        {"y x [iw=w]", 2, 0, 0, "1 1 0 0 1 0", "", "1 2 0 0 -1 0"},
        {"y x if x > 1", 3, 0, 0, "0 1 1 0 1 0", "0 2 1 0 2 0", "0 1 1 0 1 0"},
        {"y x in 2/3", 3, 0, 0, "0 1 1 0 0 0", "0 2 1 0 0 0", "0 1 1 0 0 0"},
        {"y x [aw=w] in 2/6", 2, 0, 2001, nullptr, nullptr, nullptr},
        {"y x if x > 10", 2, 0, 2000, nullptr, nullptr, nullptr},
        {"x [fw=w]", 2, 0, 401, nullptr, nullptr, nullptr},
        // one observation with a negative importance weight: the sum is not positive
        {"y x [iw=w] in 3/5", 2, 0, 2001, nullptr, nullptr, nullptr},
    };
    for (auto& c : cases) {
        int rc = -1;
        captured([&] { return rc = mark(c.text, c.kind, c.x2); });
        EXPECT_EQ(rc, c.rc) << c.text;
        if (c.rc) continue;
        EXPECT_EQ(fastaccess0, sysfindvar("(e)")) << c.text;
        EXPECT_EQ(column(fastaccess0), c.marker) << c.text;
        if (c.kind == 3) EXPECT_EQ(column(fastaccess1), c.outcome) << c.text;
        else EXPECT_EQ(fastaccess1, 0) << c.text;
        EXPECT_EQ(column(fastaccess2), c.weight) << c.text;
        nvar = i_nvar;   // the command ends: its work variables go, "(e)" stays
        EXPECT_EQ(std::string(varlist[nvar - 1]), "(e)");
    }
}

TEST_F(Posting, TooFewObservationsAndTheirMessages)
{
    sixobs();
    int rc = 0;
    EXPECT_EQ(captured([&] { return rc = mark("y x if x > 10", 2); }), "no observations\n");
    EXPECT_EQ(rc, 2000);
    EXPECT_EQ(captured([&] { return rc = mark("y x in 1", 2); }), "insufficient observations\n");
    EXPECT_EQ(rc, 2001);
    anysumok = 1;
    resetparse();
    vable = 1;
    std::strcpy(line, "y x in 1");
    settok(line);
    ASSERT_EQ(parse(), 0);
    anysumok = 1;   // set by the command after dclestcmd
    EXPECT_EQ(setfa(1, 2, 0, 0, 0), 0);
}

TEST_F(Posting, Ret2000LetsByLoopsGoOn)
{
    struct { int by, in, out; } cases[] = {
        {0, -3, 2000}, {0, 2000, 2000}, {0, 2001, 2001}, {0, 198, 198}, {0, 0, 0},
        {1, -1, 2000}, {1, 2000, 0},    {2, 2001, 0},    {1, 198, 198}, {1, 459, 459},
    };
    for (auto& c : cases) {
        byvar = static_cast<unsigned char>(c.by);
        EXPECT_EQ(ret2000(c.in), c.out) << c.by << " " << c.in;
    }
}

TEST_F(Posting, CoefficientRowsAgreeWithScipy)
{
    auto rows = reference("coefrow_reference.tsv");
    ASSERT_GT(rows.size(), 5u);
    auto near = [](double got, double want) {
        return got == want || std::fabs(got - want) <= 1e-8 * std::fabs(want) + 1e-14;
    };
    for (auto& r : rows) {
        const double b = hexval(r[0]), v = hexval(r[1]), level = hexval(r[3]);
        const int df = static_cast<int>(hexval(r[2]));
        for (int eform : {0, 1}) {
            coef_row row{};
            row.df = df;
            row.crit = coef_crit(df, level);
            fillcoef(eform, &row, b, v);
            const std::string where = r[0] + " " + r[1] + " df " + r[2] + (eform ? " eform" : "");
            EXPECT_TRUE(near(row.stat, hexval(r[4]))) << where;
            EXPECT_TRUE(near(row.p, hexval(r[5]))) << where << " p " << row.p;
            const int o = eform ? 8 : 0;
            if (eform) {
                EXPECT_TRUE(near(row.b, hexval(r[8]))) << where;
                EXPECT_TRUE(near(row.se, hexval(r[9]))) << where;
            } else {
                EXPECT_EQ(row.b, b);
                EXPECT_EQ(row.se, std::sqrt(v));
            }
            EXPECT_TRUE(near(row.lo, hexval(r[6 + (o ? 4 : 0)]))) << where << " lo " << row.lo;
            EXPECT_TRUE(near(row.hi, hexval(r[7 + (o ? 4 : 0)]))) << where << " hi " << row.hi;
        }
    }
}

TEST_F(Posting, CoefficientRowEdges)
{
    coef_row row{};
    row.df = -1;
    row.crit = coef_crit(-1, 95);
    // No variance: only the coefficient.
    for (double v : {0.0, -1.0, misval}) {
        fillcoef(0, &row, 3, v);
        EXPECT_EQ(row.b, 3);
        for (double x : {row.se, row.stat, row.p, row.lo, row.hi}) EXPECT_EQ(x, misval) << v;
    }
    // A statistic beyond 9999 is not shown, its p-value is.
    fillcoef(0, &row, 1e5, 1);
    EXPECT_EQ(row.stat, misval);
    EXPECT_EQ(row.p, 0);
    // exp(b) beyond the doubles: no standard error or limits.
    fillcoef(1, &row, 1000, 1);
    EXPECT_EQ(row.b, misval);
    EXPECT_EQ(row.se, misval);
    EXPECT_EQ(row.lo, misval);
    // Without a critical value, no interval.
    row.crit = misval;
    fillcoef(0, &row, 1, 4);
    EXPECT_EQ(row.lo, misval);
    EXPECT_EQ(row.se, 2);
}

TEST_F(Posting, EquationReferences)
{
    post("(1 2 3)", "eq1:x eq2:x eq2:_cons", "(1 0 0 \\ 0 1 0 \\ 0 0 1)");
    ASSERT_EQ(lastest, 19);
    struct { const char* text; int want; } cases[] = {
        {"eq1", 0}, {"  eq1", 0}, {"\"eq1\"", 0}, {"eq2", 1},
        {"#1", 0},  {"#2", 1},    {"#3", -1},     {"#0", -1},      {"\"\"", -1},
        {"nosuch", -1}, {"\"eq1", -1}, {"7", -1},
    };
    for (auto& c : cases) EXPECT_EQ(getereqno(c.text), c.want) << c.text;
    char name[34];
    veqno(0, name);
    EXPECT_STREQ(name, "eq1");
    veqno(5, name);
    EXPECT_STREQ(name, "#6");
    // Outside classes 7 and 9 the last equation is the one without coefficients.
    lastest = 3;
    EXPECT_EQ(getereqno("eq2"), 2048);
    EXPECT_EQ(getereqno("eq1"), 0);
    lastest = 19;

    // A multinomial-style result: equations are outcome values of "_bv".
    dmrm(dmfind0("_bn", mt_colnames));
    double bv[3] = {10, 20.5, 30};
    dynmattype = mt_saved;
    ASSERT_NE(gmatstor("_bv", bv, 1, 3), nullptr);
    lastest = 10;
    EXPECT_EQ(getereqno("10"), 0);
    EXPECT_EQ(getereqno("20.5"), 1);
    EXPECT_EQ(getereqno("30"), 2048);
    EXPECT_EQ(getereqno("40"), -1);
    veqno(1, name);
    EXPECT_STREQ(name, "20.5");
}

TEST_F(Posting, RepostAfterRegressionReplacesOnlyB)
{
    post("(1 2)", "x _cons", "(4 0 \\ 0 1)");
    lastest = 1;   // as regress leaves its results
    program_class = 3;
    ASSERT_EQ(run_line("matrix input W = (1 0 \\ 0 1)"), 0);
    std::string out;
    EXPECT_EQ(run_line("ereturn repost V = W", &out), 301);
    ASSERT_EQ(run_line("matrix input B = (5 6)"), 0);
    ASSERT_EQ(run_line("matrix colnames B = a:z b:w"), 0);
    EXPECT_EQ(run_line("ereturn repost b = B, rename"), 0);
    // The names are copied without their equations.
    int n = 0;
    auto* cols = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &n));
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(cols[0].siname, "z");
    EXPECT_STREQ(cols[0].eqname, "");
    EXPECT_EQ(lastest, 1);
    program_class = 0;
}

TEST_F(Posting, LikelihoodHeader)
{
    ml_problem p;
    p.N = 74;
    p.value = -27.1234;
    estval_set_scalar("chi2", 35.72);
    estval_set_scalar("df_m", 2);
    estval_set_local("chi2type", "LR");
    std::string out = captured([&] { return oo_ml1(&p, "Logistic regression") | oo_ml2(&p); });
    std::string want =
        "\n"
        "Logistic regression                               Number of obs   =         74\n"
        "                                                  LR chi2(2)      =      35.72\n"
        "Log likelihood =   -27.1234                       Prob > chi2     =     0.0000\n"
        "\n";
    EXPECT_EQ(out, want);

    // With a pseudo R2, a Wald test without a statistic, and the iteration limit reached.
    estval_reset_scalar("r2_p", 0.25);
    estval_reset_scalar("chi2", misval);
    estval_reset_local("chi2type", "Wald");
    p.status = 3;
    p.iterations = 16;
    out = captured([&] { return oo_ml1(&p, "Probit") | oo_ml2(&p); });
    want =
        "\n"
        "Probit\n"
        "convergence not achieved                          Number of obs   =         74\n"
        "(stopped after 16 iterations)                     Wald chi2(2)    =          .\n"
        "                                                  Prob > chi2     =          .\n"
        "Log likelihood =   -27.1234                       Pseudo R2       =     0.2500\n"
        "\n";
    EXPECT_EQ(out, want);
}

TEST_F(Posting, AncillaryParametersOffsetsAndDroppedRows)
{
    post("(1 0 2 3)", "x z _cons sigma", "(4 0 0 0 \\ 0 0 0 0 \\ 0 0 1 0 \\ 0 0 0 .25)");
    estval_set_local("offset", "ln(exposure)");
    std::string out = captured([] { return oo_init() | oo_chdr("Coef.") | oo_stub(nullptr) | oo_ccoef(0, 1, 0) |
                                           oo_close(); });
    std::string want =
        "------------------------------------------------------------------------------\n"
        "             |      Coef.   Std. Err.      z    P>|z|     [95% Conf. Interval]\n"
        "-------------+----------------------------------------------------------------\n"
        "           x |          1          2     0.50   0.617    -2.919928    4.919928\n"
        "           z |  (dropped)\n"
        "       _cons |          2          1     2.00   0.046      .040036    3.959964\n"
        "    exposure | (exposure)\n"
        "-------------+----------------------------------------------------------------\n"
        "       sigma |          3         .5           (Ancillary parameter)\n"
        "------------------------------------------------------------------------------\n";
    EXPECT_EQ(out, want);

    // Two ancillary parameters: the plural note, then coefficient and standard error only;
    // eform hides _cons and the ancillary parameters.
    estval_reset_local("offset", "");
    out = captured([] { return oo_ccoef(0, 2, 0); });
    EXPECT_NE(out.find("       _cons |          2          1          (Ancillary parameters)\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("       sigma |          3         .5 \n"), std::string::npos) << out;
    out = captured([] { return oo_ccoef(1, 1, 0); });
    EXPECT_EQ(out.find("_cons"), std::string::npos) << out;
    EXPECT_EQ(out.find("sigma"), std::string::npos) << out;
    EXPECT_NE(out.find("           x |   2.718282   5.436564     0.50   0.617"), std::string::npos) << out;
}

TEST_F(Posting, OffsetAndClusterNotes)
{
    post("(1 2)", "x _cons", "(4 0 \\ 0 1)");
    estval_set_local("offset1", "lnw");
    EXPECT_EQ(captured([] { return outputoffset(-1); }), "         lnw |   (offset)\n");
    EXPECT_EQ(captured([] { return outputoffset(1); }), "");
    estval_save_clustvar("countyid");
    estval_save_N_clust(1234);
    EXPECT_EQ(captured([] { return mentioncluster(); }),
              std::string(28, ' ') + "(Std. Err. adjusted for 1234 clusters in countyid)\n");
    estval_set_local("prefix", "bootstrap");
    estval_erase_N_clust();
    const std::string note = "(Replications based on clustering on countyid)";
    EXPECT_EQ(captured([] { return mentioncluster(); }), std::string(78 - note.size(), ' ') + note + "\n");
}

TEST_F(Posting, DisplayClearsRAndFillsTheOldResults)
{
    run_line("set obs 3");
    run_line("count");
    post("(1 2)", "x _cons", "(4 0 \\ 0 1)", ", obs(20) dof(7)");
    std::string out;
    ASSERT_EQ(run_line("ereturn display", &out), 0);
    EXPECT_EQ(retval_find("N"), rk_none);
    EXPECT_EQ(usresult[1], 20);
    EXPECT_EQ(usresult[3], 2);
    EXPECT_EQ(usresult[5], 7);
    // A posting without b prints nothing but still clears r().
    run_line("count");
    ASSERT_EQ(run_line("ereturn post"), 0);
    ASSERT_EQ(run_line("ereturn display", &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(retval_find("N"), rk_none);
}

}  // namespace

namespace {

TEST_F(Posting, HeaderStubsQueueDependentVariablesAndShowOperators)
{
    post("(1 2)", "x _cons", "(4 0 \\ 0 1)", ", dof(12)");
    std::string out = captured([] { return oo_init() | oo_depvar("y1") | oo_depvar("y2") | oo_chdr("Coef."); });
    EXPECT_EQ(out,
              "------------------------------------------------------------------------------\n"
              "          y1 |\n"
              "          y2 |      Coef.   Std. Err.      t    P>|t|     [95% Conf. Interval]\n");
    out = captured([] { return oo_rchdr(-2, "Coef.", "y", "", 0, 0); });
    EXPECT_EQ(out, "           y |      Coef.\n");
    out = captured([] { return oo_rchdr(-1, "Coef.", "y", "", 1, 1); });
    EXPECT_EQ(out, "           y        Coef.   Std. Err.      z    P>|z|                     Beta\n");
    lastest_op = 1;
    out = captured([] { return outlongname("y", "L", 0) | newline() | outlongname("y", "", 0) | newline() |
                               outlongname("longername", "L2D", 0); });
    EXPECT_EQ(out, "         L.y |\n           y |\nL2D.         |\n  longername |");
    lastest_op = 0;
}

}  // namespace

namespace {

TEST_F(Posting, LikelihoodResultsOfBuiltInEstimators)
{
    struct {
        int wald;
        double df_r, ll_0, ll, stat;
        const char *scalars, *macros;
    } cases[] = {
        // LR test from the two likelihoods, pseudo R2
        {0, -1, -20, -15, misval, "N ll_0 ll df_m chi2 r2_p", "chi2type"},
        // Wald test from the statistic given
        {1, -1, -20, -15, 7.5, "N ll_0 ll df_m chi2 r2_p", "chi2type"},
        // no constant-only likelihood: no test, no pseudo R2
        {0, -1, misval, -15, misval, "N ll df_m", ""},
        // residual degrees of freedom: F instead of chi2
        {0, 30, -20, -15, misval, "N ll_0 ll df_m df_r F r2_p", "chi2type"},
        {1, 30, misval, -15, 4.25, "N ll df_m df_r F", "chi2type"},
    };
    ASSERT_EQ(addvar("off", nx_double), 0);
    for (auto& c : cases) {
        estval_clear();
        ASSERT_EQ(ml_post(c.wald, 50, 3, c.df_r, 0, c.ll_0, c.ll, c.stat), 0);
        char buf[macrolen];
        retvals_dir(rf_e, 1, buf);
        EXPECT_EQ(std::string(buf), c.scalars) << c.wald << " " << c.df_r;
        retvals_dir(rf_e, 2, buf);
        EXPECT_EQ(std::string(buf), c.macros) << c.wald << " " << c.df_r;
    }
    estval_clear();
    ml_post(0, 50, 3, -1, 1, -20, -15, misval);
    EXPECT_DOUBLE_EQ(estval_get_double("chi2"), 10);
    EXPECT_DOUBLE_EQ(estval_get_double("r2_p"), 0.25);
    char text[244];
    estuseshort("offset", text, sizeof text);
    EXPECT_STREQ(text, "off");
    estuseshort("chi2type", text, sizeof text);
    EXPECT_STREQ(text, "LR");
    set_old_usresult();
    EXPECT_EQ(usresult[1], 50);
    EXPECT_EQ(usresult[2], -15);
    EXPECT_EQ(usresult[6], 10);
    EXPECT_EQ(usresult[5], misval);
    ASSERT_EQ(postcmd("probit", 1), 0);
    estuseshort("depvar", text, sizeof text);
    EXPECT_STREQ(text, "off");
    ASSERT_EQ(ml_repost_chi2(1, 2, 8.5), 0);
    estuseshort("chi2type", text, sizeof text);
    EXPECT_STREQ(text, "Wald");
    EXPECT_EQ(estval_get_double("df_m"), 2);
}

}  // namespace

namespace {

TEST_F(Posting, WeightAndScoreVariablesPosted)
{
    sixobs();
    struct { const char* text; const char *wtype, *wexp; } cases[] = {
        {"y x [aw=w]", "aweight", "= w"},
        {"y x [fweight =  w]", "fweight", "= w"},
        {"y x [iw=w*2]", "iweight", "= w*2"},
        {"y x", "", ""},
    };
    for (auto& c : cases) {
        estval_clear();
        captured([&] { return mark(c.text, 2); });
        ASSERT_EQ(post_weight(), 0);
        char t[244];
        estuseshort("wtype", t, sizeof t);
        EXPECT_STREQ(t, c.wtype) << c.text;
        estuseshort("wexp", t, sizeof t);
        EXPECT_STREQ(t, c.wexp) << c.text;
        nvar = i_nvar;
    }
    ASSERT_EQ(ml_post_score(1, 2), 0);
    char t[244];
    estuseshort("scorevars", t, sizeof t);
    EXPECT_STREQ(t, "y x");
    estval_clear();
    for (auto fl : {std::pair{0, 1}, std::pair{99, 1}, std::pair{1, 0}}) {
        ASSERT_EQ(ml_post_score(fl.first, fl.second), 0);
        estuseshort("scorevars", t, sizeof t);
        EXPECT_STREQ(t, "") << fl.first << " " << fl.second;
    }
}

}  // namespace
