// Factor analysis, rotation and scoring against references made by a numpy replay of the
// principal methods, R's factanal, psych's principal axes and R's varimax with the promax step
// (testdata/make_factor_reference.py), and the state the commands leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "stats/multivariate/factor_internal.h"
#include "tests/support/engine_fixture.h"

namespace {

using row = std::vector<std::string>;
using factor::dense;

std::vector<row> reference() { return nxtest::tsv_rows(nxtest::testdata(__FILE__, "factor_reference.tsv")); }

double num(const std::string& s) { return s == "." ? misval : std::strtod(s.c_str(), nullptr); }

// Values of row r after the marker word, n of them.
std::vector<double> after(const row& r, const char* marker, size_t n)
{
    auto it = std::find(r.begin(), r.end(), marker);
    std::vector<double> v;
    if (it == r.end()) return v;
    for (++it; it != r.end() && v.size() < n; ++it) v.push_back(num(*it));
    return v;
}

dense stored(const char* name)
{
    dense m;
    factor::get(name, &m);
    return m;
}

bool close(double got, double want, double tol) { return std::fabs(got - want) <= tol * std::max(1.0, std::fabs(want)); }

// Column j of got against column c of want, sign free: the largest difference.
double coldiff(const dense& got, int j, const dense& want, int c)
{
    double dot = 0;
    for (int i = 0; i < got.r; ++i) dot += got(i, j) * want(i, c);
    const double s = dot < 0 ? -1 : 1;
    double worst = 0;
    for (int i = 0; i < got.r; ++i)
        worst = std::max(worst, std::fabs(s * got(i, j) - want(i, c)) / std::max(1.0, std::fabs(want(i, c))));
    return worst;
}

// Every column of want matches some column of got (order and sign free) within tol.
void expect_columns(const dense& got, const dense& want, double tol, bool ordered, const std::string& what)
{
    ASSERT_EQ(got.r, want.r) << what;
    ASSERT_EQ(got.c, want.c) << what;
    for (int c = 0; c < want.c; ++c) {
        double best = 1e300;
        for (int j = ordered ? c : 0; j < (ordered ? c + 1 : got.c); ++j) best = std::min(best, coldiff(got, j, want, c));
        EXPECT_LE(best, tol) << what << " column " << c + 1;
    }
}

struct Factor : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        fresh_dataset();
    }
    static void load(const row& d)
    {
        fresh_dataset();
        const int n = std::atoi(d[2].c_str()), p = std::atoi(d[3].c_str());
        ASSERT_EQ(nxtest::run_line("quietly set obs " + std::to_string(n)), 0);
        for (int k = 1; k <= p; ++k) {
            ASSERT_EQ(nxtest::run_line("quietly generate double x" + std::to_string(k) + " = 0"), 0);
            for (int j = 1; j <= n; ++j) store(nvar, j, num(d[4 + static_cast<size_t>(j - 1) * p + (k - 1)]));
        }
    }
    static void fixture_f()
    {
        fresh_dataset();
        ASSERT_EQ(nxtest::run_line("quietly set obs 4"), 0);
        ASSERT_EQ(nxtest::run_line("quietly generate x1 = _n"), 0);
        ASSERT_EQ(nxtest::run_line("quietly generate x2 = cond(_n == 2, 3, cond(_n == 3, 2, _n))"), 0);
        ASSERT_EQ(nxtest::run_line("quietly generate x3 = 5"), 0);
    }
    static double r(const char* name)
    {
        retval_find(name);
        return retval_get_as_double();
    }
};

TEST_F(Factor, AgreesWithReferences)
{
    const auto rows = reference();
    std::map<std::string, row> data;
    for (const row& r : rows)
        if (r[0] == "data") data[r[1]] = r;
    int checked = 0;
    for (const row& rr : rows) {
        if (rr[0] != "fit" && rr[0] != "rot") continue;
        const row& d = data.at(rr[1]);
        load(d);
        const int p = std::atoi(d[3].c_str());
        const std::string vars = "x1-x" + std::to_string(p);
        const std::string fit = "quietly factor_cmd8 " + vars + ", " + rr[3];
        ASSERT_EQ(nxtest::run_line(fit), 0) << fit;
        if (rr[0] == "fit") {
            const double tol = num(rr[4]);
            const int k = std::atoi(rr[5].c_str());
            const auto ev = after(rr, "Ev", static_cast<size_t>(p));
            const dense gev = stored("Ev");
            ASSERT_EQ(gev.c, p) << fit;
            for (int j = 0; j < p; ++j) {
                if (ev[static_cast<size_t>(j)] >= misval) EXPECT_GE(gev(0, j), misval) << fit << " Ev " << j + 1;
                else EXPECT_PRED3(close, gev(0, j), ev[static_cast<size_t>(j)], tol) << fit << " Ev " << j + 1;
            }
            dense want(p, k);
            want.a = after(rr, "Ld", static_cast<size_t>(p) * k);
            expect_columns(stored("Ld"), want, tol, true, fit);
            const auto psi = after(rr, "Psi", static_cast<size_t>(p));
            if (psi.size() == static_cast<size_t>(p)) {
                const dense gpsi = stored("Psi");
                for (int i = 0; i < p; ++i) EXPECT_PRED3(close, gpsi(0, i), psi[static_cast<size_t>(i)], tol) << fit;
            }
        } else {
            const std::string rot = "quietly rotate_cmd8, " + rr[4];
            ASSERT_EQ(nxtest::run_line(rot), 0) << rot;
            const int m = std::atoi(rr[6].c_str());
            dense want(p, m);
            want.a = after(rr, "L", static_cast<size_t>(p) * m);
            expect_columns(stored("L"), want, num(rr[5]), false, fit + " / " + rot);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 36);
}

TEST_F(Factor, RotateMatAgreesWithReferences)
{
    int checked = 0;
    for (const row& rr : reference()) {
        if (rr[0] != "rmat") continue;
        const int r = std::atoi(rr[2].c_str()), c = std::atoi(rr[3].c_str());
        const auto x = after(rr, "X", static_cast<size_t>(r) * c);
        std::string def = "matrix X = (";
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j) {
                char b[64];
                std::snprintf(b, sizeof b, "%.17g", x[static_cast<size_t>(i) * c + j]);
                def += b;
                def += j + 1 < c ? "," : (i + 1 < r ? "\\" : ")");
            }
        ASSERT_EQ(nxtest::run_line(def), 0);
        const std::string cmd = "_rotate_mat X R T, " + rr[4];
        ASSERT_EQ(nxtest::run_line(cmd), 0) << cmd;
        dynmattype = mt_user;
        matrix_handle h;
        matset("R", &h);
        ASSERT_TRUE(h.block) << cmd;
        dense got(h.rows, h.cols);
        for (int i = 0; i < h.rows; ++i)
            for (int j = 0; j < h.cols; ++j) got(i, j) = matel(&h, i, j);
        dense want(r, c);
        want.a = after(rr, "L", static_cast<size_t>(r) * c);
        expect_columns(got, want, num(rr[5]), false, cmd);
        ++checked;
    }
    EXPECT_EQ(checked, 12);
}

// The results of fixture F and the stored objects of each method.
TEST_F(Factor, FixtureResults)
{
    fixture_f();
    ASSERT_EQ(nxtest::run_line("quietly factor_cmd8 x1 x2 x3, pc"), 0);
    EXPECT_EQ(r("N"), 4);
    EXPECT_EQ(r("k_f"), 2);
    EXPECT_NEAR(r("lambda1"), 1.8, 1e-12);
    EXPECT_NEAR(r("lambda2"), 0.2, 1e-12);
    std::vector<std::string> names;
    ASSERT_TRUE(factor::load_names(&names));
    EXPECT_EQ(names, (std::vector<std::string>{"x1", "x2"}));
    EXPECT_EQ(stored("Mean").c, 2);
    EXPECT_EQ(stored("SD").c, 2);
    dense none;
    EXPECT_FALSE(factor::get("Psi", &none));
    ASSERT_EQ(nxtest::run_line("quietly factor_cmd8 x1 x2, pcf"), 0);
    EXPECT_EQ(r("k_f"), 1);
    ASSERT_EQ(nxtest::run_line("quietly factor_cmd8 x1 x2"), 0);
    EXPECT_NEAR(r("lambda1"), 1.44, 1e-12);
    EXPECT_NEAR(r("lambda2"), -0.16, 1e-12);
    EXPECT_EQ(r("k_f"), 1);
    EXPECT_NEAR(stored("Psi")(0, 0), 0.28, 1e-12);
    // ipf with citerate(0) is pf, and the title counts 0 iterations
    const dense pf = stored("Ld");
    std::string out;
    ASSERT_EQ(nxtest::run_line("factor_cmd8 x1 x2, ipf citerate(0)", &out), 0);
    EXPECT_NE(out.find("(iterated principal factors; 0 iterations; 1 factor retained)"), std::string::npos) << out;
    EXPECT_EQ(stored("Ld").a, pf.a);
    // notableout: no tables, no lambdas
    ASSERT_EQ(nxtest::run_line("factor_cmd8 x1 x2, notableout", &out), 0);
    EXPECT_EQ(out, "(obs=4)\n");
    EXPECT_EQ(retval_find("lambda1"), rk_none);
    EXPECT_EQ(r("k_f"), 1);
}

TEST_F(Factor, Refusals)
{
    fixture_f();
    struct {
        const char* line;
        int rc;
        const char* msg;
    } cases[] = {
        {"factor_cmd8 x1, pc", 102, "too few variables specified"},
        {"factor_cmd8 x1 x2, factors(3)", 198, "factors must be between 1 and 2"},
        {"factor_cmd8 x1 x2, ipf citerate(-2)", 198, "ipfiterate() must be nonnegative"},
        {"factor_cmd8 x3 x3, pc", 498, "all variables dropped because of zero variance"},
        {"factor_cmd8 x1 x2 x1, ml", 459, "collinear variables specified"},
        {"factor_cmd8 x1 x2, ml", 102, "too few variables specified"},
        {"factor_cmd8 x1 x2, pc citerate(2)", 198, "option citerate() not allowed"},
        {"factor_cmd8 x1 x2 x3, ml", 2001, "insufficient observations"},
        {"factor_cmd8", 301, "last estimates not found"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(nxtest::run_line(c.line, &out), c.rc) << c.line;
        EXPECT_NE(out.find(c.msg), std::string::npos) << c.line << "\n" << out;
    }
    // replay after another estimation
    ASSERT_EQ(nxtest::run_line("quietly factor_cmd8 x1 x2"), 0);
    ASSERT_EQ(nxtest::run_line("matrix b = (1)"), 0);
    ASSERT_EQ(nxtest::run_line("matrix colnames b = x1"), 0);
    ASSERT_EQ(nxtest::run_line("ereturn post b"), 0);
    EXPECT_EQ(nxtest::run_line("factor_cmd8"), 301);
    EXPECT_EQ(nxtest::run_line("rotate_cmd8"), 301);
    EXPECT_EQ(nxtest::run_line("score_cmd8"), 301);
}

// Three variables, two factors of three columns each, and a data set for ML and rotations.
struct Loaded : Factor {
    void SetUp() override
    {
        Factor::SetUp();
        for (const row& r : reference())
            if (r[0] == "data" && r[1] == "three") load(r);
    }
};

TEST_F(Loaded, RotationState)
{
    // one factor: L = Ld, M = 1
    ASSERT_EQ(nxtest::run_line("quietly factor_cmd8 x1-x9, factors(1)"), 0);
    ASSERT_EQ(nxtest::run_line("quietly rotate_cmd8"), 0);
    EXPECT_EQ(stored("L").a, stored("Ld").a);
    EXPECT_EQ(stored("M").a, std::vector<double>{1});
    // horst restores Ld, also when fewer factors are rotated than retained
    ASSERT_EQ(nxtest::run_line("quietly factor_cmd8 x1-x9, factors(3)"), 0);
    const dense ld = stored("Ld");
    for (const char* opts : {"horst", "promax horst", "horst factors(2)", "varimax factors(9)"}) {
        ASSERT_EQ(nxtest::run_line(std::string("quietly rotate_cmd8, ") + opts), 0) << opts;
        EXPECT_EQ(stored("Ld").a, ld.a) << opts;
        factor_record rec{};
        ASSERT_TRUE(factor::load_record(&rec));
        EXPECT_EQ(rec.rotated, 1);
        EXPECT_EQ(stored("L").c, rec.nrotated) << opts;
        EXPECT_EQ(rec.nrotated, std::string(opts) == "horst factors(2)" ? 2 : 3) << opts;
    }
    // varimax: L = Ld M with M orthogonal
    ASSERT_EQ(nxtest::run_line("quietly rotate_cmd8"), 0);
    const dense L = stored("L"), M = stored("M");
    const dense LdM = factor::mul(ld, M), MtM = factor::tmul(M, M);
    for (size_t i = 0; i < L.a.size(); ++i) EXPECT_NEAR(L.a[i], LdM.a[i], 1e-12);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(MtM(i, j), i == j, 1e-12);
    // promax without a number is promax(3); a power below 1 is 1
    ASSERT_EQ(nxtest::run_line("quietly rotate_cmd8, promax"), 0);
    const dense p3 = stored("L");
    ASSERT_EQ(nxtest::run_line("quietly rotate_cmd8, promax(3)"), 0);
    EXPECT_EQ(stored("L").a, p3.a);
    ASSERT_EQ(nxtest::run_line("quietly rotate_cmd8, promax(.5)"), 0);
    const dense p05 = stored("L");
    ASSERT_EQ(nxtest::run_line("quietly rotate_cmd8, promax(1)"), 0);
    EXPECT_EQ(stored("L").a, p05.a);
}

// ipf without citerate() stops after set maxiter re-substitutions, says so, and keeps the
// estimate it reached: the one of exactly that many re-substitutions.
TEST_F(Loaded, IpfBoundedByMaxiter)
{
    ASSERT_EQ(nxtest::run_line("quietly factor_cmd8 x1-x9, ipf factors(3) citerate(3)"), 0);
    const dense three = stored("Ld");
    ASSERT_EQ(nxtest::run_line("set maxiter 3"), 0);
    std::string out;
    EXPECT_EQ(nxtest::run_line("factor_cmd8 x1-x9, ipf factors(3)", &out), 0);
    ASSERT_EQ(nxtest::run_line("set maxiter 16000"), 0);
    EXPECT_NE(out.find("convergence not achieved"), std::string::npos) << out;
    EXPECT_EQ(stored("Ld").a, three.a);
}

// Two factors: three planar sweeps; the trace shows none (the criterion prints only for the
// iterative road), and the rotation is R's varimax.
TEST_F(Loaded, TwoFactorsSweepThreeTimes)
{
    ASSERT_EQ(nxtest::run_line("quietly factor_cmd8 x1-x9, factors(2)"), 0);
    std::string out;
    ASSERT_EQ(nxtest::run_line("rotate_cmd8, trace", &out), 0);
    EXPECT_EQ(out.find("criterion"), std::string::npos) << out;
    ASSERT_EQ(nxtest::run_line("quietly factor_cmd8 x1-x9, factors(3)"), 0);
    ASSERT_EQ(nxtest::run_line("rotate_cmd8, trace", &out), 0);
    EXPECT_NE(out.find("criterion = "), std::string::npos) << out;
}

TEST_F(Loaded, MaximumLikelihood)
{
    std::string out;
    ASSERT_EQ(nxtest::run_line("factor_cmd8 x1-x9, ml factors(3) protect(2) nolog", &out), 0);
    for (const char* s : {"Likelihood verification 0", "Likelihood verification 1", "Likelihood verification 2",
                          "Test:  3 vs. no   factors.  Chi2(  27) = ", "Test:  3 vs. more factors.  Chi2(  12) = "})
        EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
    EXPECT_EQ(r("protect_multiple"), 0);
    EXPECT_EQ(r("df_0"), 27);
    EXPECT_EQ(r("df_1"), 12);
    const double ll = r("ll"), ll0 = r("ll_0");
    EXPECT_NEAR(r("chi2_0"), 2 * (ll - ll0), 1e-9);
    EXPECT_NEAR(r("chi2_1"), -ll * (400 - 23.0 / 6 - 2) / 400 * 2, 1e-9);
    // replay prints the tests again and sets their results
    ASSERT_EQ(nxtest::run_line("factor_cmd8", &out), 0);
    EXPECT_NE(out.find("Test:  3 vs. more factors."), std::string::npos) << out;
    EXPECT_EQ(r("df_1"), 12);
}

// "a b, opts" as "double(a b), opts": scores kept in full precision.
std::string doubles(const std::string& s)
{
    const size_t comma = s.find(',');
    return "double(" + s.substr(0, comma) + ")" + (comma == std::string::npos ? "" : s.substr(comma));
}

// Regression and Bartlett scores against their closed forms computed here from the data.
TEST_F(Loaded, ScoresMatchClosedForms)
{
    const int p = 9, n = nobs;
    dense X(n, p);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < p; ++i) X(j, i) = nexum_data(i + 1, j + 1);
    std::vector<double> mean(p, 0.0), sd(p, 0.0);
    for (int i = 0; i < p; ++i) {
        for (int j = 0; j < n; ++j) mean[i] += X(j, i) / n;
        for (int j = 0; j < n; ++j) sd[i] += (X(j, i) - mean[i]) * (X(j, i) - mean[i]) / (n - 1);
        sd[i] = std::sqrt(sd[i]);
    }
    dense Z(n, p);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < p; ++i) Z(j, i) = (X(j, i) - mean[i]) / sd[i];
    const dense R = [&] {
        dense c = factor::tmul(Z, Z);
        for (double& v : c.a) v /= n - 1;
        return c;
    }();
    struct {
        const char* fit;
        const char* rotate;
        const char* score;
        bool bartlett;
    } cases[] = {
        {"factors(3)", nullptr, "s1 s2 s3", false},
        {"factors(3)", nullptr, "s1 s2 s3, bartlett", true},
        {"ml factors(3) nolog", "varimax", "s1 s2 s3", false},
        {"ipf factors(2)", "promax", "s1 s2, norotate", false},
        {"pc factors(3)", nullptr, "s1 s2 s3", false},
    };
    for (const auto& c : cases) {
        fresh_dataset();
        for (const row& rr : reference())
            if (rr[0] == "data" && rr[1] == "three") load(rr);
        ASSERT_EQ(nxtest::run_line(std::string("quietly factor_cmd8 x1-x9, ") + c.fit), 0) << c.fit;
        if (c.rotate) {
            ASSERT_EQ(nxtest::run_line(std::string("quietly rotate_cmd8, ") + c.rotate), 0);
        }
        ASSERT_EQ(nxtest::run_line("quietly score_cmd8 " + doubles(c.score)), 0) << c.score;
        const bool pc = std::string(c.fit).rfind("pc", 0) == 0;
        dense sL = stored(c.rotate && std::string(c.score).find("norotate") == std::string::npos ? "L" : "Ld");
        const int q = sL.c;
        if (pc) {
            const dense ev = stored("Ev");
            for (int i = 0; i < p; ++i)
                for (int j = 0; j < q; ++j) sL(i, j) *= ev(0, j);
        }
        dense B;
        if (c.bartlett) {
            const dense psi = stored("Psi");
            dense pl = sL;
            for (int i = 0; i < p; ++i)
                for (int j = 0; j < q; ++j) pl(i, j) /= psi(0, i);
            dense mid = factor::tmul(sL, pl);
            ASSERT_EQ(factor::luinv(&mid), 0);
            B = factor::mul(pl, mid);
        } else {
            dense Ri = R;
            ASSERT_EQ(factor::luinv(&Ri), 0);
            B = factor::mul(Ri, sL);
        }
        const dense S = factor::mul(Z, B);
        for (int r = 0; r < q; ++r) {
            const int v = nexum_findvar(("s" + std::to_string(r + 1)).c_str(), 11, 1);
            ASSERT_LE(v, nvar) << c.score;
            for (int j = 0; j < n; ++j)
                ASSERT_NEAR(nexum_data(v, j + 1), S(j, r), 1e-10 * std::max(1.0, std::fabs(S(j, r))))
                    << c.fit << " / " << c.score << " obs " << j + 1;
        }
        if (pc) {
            // the coefficients are the eigenvectors
            const dense Bs = stored("B"), ld = stored("Ld");
            for (size_t i = 0; i < Bs.a.size(); ++i) EXPECT_NEAR(Bs.a[i], ld.a[i], 1e-10);
        }
    }
}

// Missing values and the if clause give missing scores; excess new variables go.
TEST_F(Factor, ScoreSampleAndVariables)
{
    fixture_f();
    ASSERT_EQ(nxtest::run_line("quietly replace x2 = . in 2"), 0);
    ASSERT_EQ(nxtest::run_line("quietly factor_cmd8 x1 x2 x3, pf"), 0);
    std::string out;
    ASSERT_EQ(nxtest::run_line("score_cmd8 f1 f2 f3 if _n != 4", &out), 0);
    EXPECT_NE(out.find("(excess variables dropped)"), std::string::npos) << out;
    EXPECT_GT(nexum_findvar("f1", 11, 1), 0);
    EXPECT_EQ(nexum_findvar("f2", 10, 1), nvar + 1);
    EXPECT_EQ(nexum_findvar("f3", 10, 1), nvar + 1);
    const int f1 = nexum_findvar("f1", 11, 1);
    EXPECT_LT(nexum_data(f1, 1), misval);
    EXPECT_GE(nexum_data(f1, 2), misval);
    EXPECT_LT(nexum_data(f1, 3), misval);
    EXPECT_GE(nexum_data(f1, 4), misval);
    // scoring from rotated loadings needs a rotation; Bartlett after pc is no option
    EXPECT_EQ(nxtest::run_line("score_cmd8 g1, rotate", &out), 198);
    EXPECT_NE(out.find("no rotation has been done"), std::string::npos) << out;
    EXPECT_EQ(nexum_findvar("g1", 10, 1), nvar + 1);
    ASSERT_EQ(nxtest::run_line("quietly factor_cmd8 x1 x2, pc"), 0);
    EXPECT_EQ(nxtest::run_line("score_cmd8 g1, bartlett"), 198);
    EXPECT_EQ(nexum_findvar("g1", 10, 1), nvar + 1);
    // Co is inverted once
    ASSERT_EQ(nxtest::run_line("quietly score_cmd8"), 0);
    const dense inv = stored("Co");
    ASSERT_EQ(nxtest::run_line("quietly score_cmd8"), 0);
    EXPECT_EQ(stored("Co").a, inv.a);
}

// _rotate_mat: shape and refusals, results with standard names, a factor analysis's matrices
// untouched, and nothing lost on failure.
TEST_F(Factor, RotateMat)
{
    ASSERT_EQ(nxtest::run_line("matrix L0 = (.8,.3\\.7,.4\\.2,.9)"), 0);
    ASSERT_EQ(nxtest::run_line("_rotate_mat L0 R T"), 0);
    dynmattype = mt_user;
    matrix_handle h;
    matset("R", &h);
    ASSERT_TRUE(h.block);
    EXPECT_EQ(h.rows, 3);
    EXPECT_EQ(h.cols, 2);
    EXPECT_EQ(nxtest::output_of("matrix list R"), "\nR[3,2]\n           c1         c2\nr1  .81659265  .25134925\n"
                                                  "r2   .7227871  .35718175\nr3  .25375936  .88634428\n");
    ASSERT_EQ(nxtest::run_line("matrix C = L0*T"), 0);
    ASSERT_EQ(nxtest::run_line("assert mreldif(C, R) < 1e-12"), 0);
    ASSERT_EQ(nxtest::run_line("matrix TT = T'*T"), 0);
    ASSERT_EQ(nxtest::run_line("matrix J = I(2)"), 0);
    ASSERT_EQ(nxtest::run_line("assert mreldif(TT, J) < 1e-12"), 0);
    ASSERT_EQ(nxtest::run_line("matrix R0 = R"), 0);
    ASSERT_EQ(nxtest::run_line("matrix X = (1,2,3\\4,5,6)"), 0);
    ASSERT_EQ(nxtest::run_line("matrix Y = (1,.\\2,3\\4,5)"), 0);
    struct {
        const char* line;
        int rc;
        const char* msg;
    } cases[] = {
        {"_rotate_mat L0 L0 T", 198, "invalid syntax"},
        {"_rotate_mat X R T", 503, "conformability error"},
        {"_rotate_mat Y R T", 504, "_rotate_mat: matrix has missing values"},
        {"_rotate_mat L0 R T, badopt", 198, "option badopt not allowed"},
        {"_rotate_mat L0 R T, varimax promax(4)", 198, "not allowed"},
        {"_rotate_mat nosuch R T", 111, "not found"},
    };
    fixture_f();
    ASSERT_EQ(nxtest::run_line("quietly factor_cmd8 x1 x2"), 0);
    ASSERT_EQ(nxtest::run_line("quietly rotate_cmd8"), 0);
    const dense L = stored("L"), Ld = stored("Ld"), M = stored("M");
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(nxtest::run_line(c.line, &out), c.rc) << c.line;
        EXPECT_NE(out.find(c.msg), std::string::npos) << c.line << "\n" << out;
        ASSERT_EQ(nxtest::run_line("assert mreldif(R, R0) == 0"), 0) << c.line;
        EXPECT_EQ(stored("L").a, L.a) << c.line;
    }
    ASSERT_EQ(nxtest::run_line("_rotate_mat L0 R T, kaiser promax"), 0);
    ASSERT_EQ(nxtest::run_line("matrix K = R"), 0);
    ASSERT_EQ(nxtest::run_line("_rotate_mat L0 R T, horst promax(3)"), 0);
    ASSERT_EQ(nxtest::run_line("assert mreldif(K, R) == 0"), 0);
    EXPECT_EQ(stored("L").a, L.a);
    EXPECT_EQ(stored("Ld").a, Ld.a);
    EXPECT_EQ(stored("M").a, M.a);
    EXPECT_EQ(lastest, 7);
    EXPECT_EQ(nxtest::run_line("quietly score_cmd8"), 0);
}

}  // namespace
