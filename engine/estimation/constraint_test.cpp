// Constraint rows: the classification of clauses, the linear forms of equations, the Wald
// test against numpy and scipy (testdata/make_wald_reference.py), and _test after anova with a
// made-up design behind the service row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/anovatest_internal.h"
#include "engine/estimation/constraint_internal.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

namespace {

using nxtest::run_line;

double rscalar(const char* name)
{
    if (retval_find(name) == rk_none) return -999;
    return retval_get_as_double();
}

// The stored matrix name of the saved results, row by row.
std::vector<double> saved(const char* name)
{
    dynmattype = mt_saved;
    matrix_handle h;
    matset(name, &h);
    std::vector<double> v;
    for (int i = 0; i < h.rows; ++i)
        for (int j = 0; j < h.cols; ++j) v.push_back(matel(&h, i, j));
    return v;
}

std::string num(double x)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

struct Constraints : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        estval_clear();
        fresh_dataset();
    }
    void TearDown() override
    {
        anova_tests = anova_test_services{};
        estval_clear();
        retval_zap();
    }
    // b = (1 2 3) over x1 x2 _cons, V = I, with the variables x1 and x2 in the dataset.
    void post3()
    {
        ASSERT_EQ(run_line("set obs 1"), 0);
        ASSERT_EQ(run_line("generate x1 = 0"), 0);
        ASSERT_EQ(run_line("generate x2 = 0"), 0);
        ASSERT_EQ(run_line("matrix input b = (1 2 3)"), 0);
        ASSERT_EQ(run_line("matrix colnames b = x1 x2 _cons"), 0);
        ASSERT_EQ(run_line("matrix V = I(3)"), 0);
        ASSERT_EQ(run_line("matrix rownames V = x1 x2 _cons"), 0);
        ASSERT_EQ(run_line("matrix colnames V = x1 x2 _cons"), 0);
        ASSERT_EQ(run_line("ereturn post b V"), 0);
    }
};

TEST(Constrcl, ClauseClasses)
{
    struct {
        const char* text;
        int cls;
        const char* after;   // the text after the rewrite of "=="
    } cases[] = {
        {"[eq", 0, nullptr},
        {"[eq1=eq2", 0, nullptr},
        {"x1 + x2 = 1", 1, nullptr},
        {"x1==x2", 1, "x1= x2"},
        {"[eq1]x1 = [eq2]x1", 1, nullptr},
        {"x1 x2 [eq2]x3", 2, nullptr},
        {"[eq1]x1", 2, nullptr},
        {"[eq1]", 3, nullptr},
        {"  [eq1] , constant", 3, nullptr},
        {"[eq1]: x1 x2", 4, nullptr},
        {"[eq1=eq2]", 5, nullptr},
        {"[eq1=eq2], common", 5, nullptr},
        {"[eq1=eq2]: x1 x2", 6, nullptr},
        {"", 7, nullptr},
        {"   ", 7, nullptr},
        {", accumulate", 7, nullptr},
    };
    for (auto& c : cases) {
        std::vector<char> t(c.text, c.text + std::strlen(c.text) + 1);
        EXPECT_EQ(constrcl(t.data()), c.cls) << c.text;
        if (c.after) EXPECT_STREQ(t.data(), c.after);
    }
}

TEST_F(Constraints, LinearFormsOfEquations)
{
    post3();
    struct {
        const char* clause;
        int rc;
        std::vector<double> row;   // x1 x2 _cons | r
    } cases[] = {
        {"2*x1 = x2/2", 0, {2, -0.5, 0, 0}},
        {"x1 + 3 = 2", 0, {1, 0, 0, -1}},
        {"(x1 - x2)*2 = 0", 0, {2, -2, 0, 0}},
        {"3 = x2 + 1", 0, {0, -1, 0, -2}},
        {"-x1 = _cons", 0, {-1, 0, -1, 0}},
        {"_b[x1] = _b[x2]", 0, {1, -1, 0, 0}},
        {"x1 - x2 == 4", 0, {1, -1, 0, 4}},
        {"x1*x2 = 0", 131, {}},
        {"x1/0 = 1", 131, {}},
        {"x1/x2 = 1", 131, {}},
        {"x1^2 = 0", 131, {}},
        {"ln(x1) = 0", 131, {}},
        {"x1 = ", 198, {}},
    };
    std::vector<double> last;
    for (auto& c : cases) {
        std::string out;
        EXPECT_EQ(run_line(std::string("_test ") + c.clause + ", notest", &out), c.rc) << c.clause << out;
        if (c.rc == 0) {
            EXPECT_EQ(saved("Rr"), c.row) << c.clause;
            last = c.row;
        } else {
            EXPECT_EQ(saved("Rr"), last) << c.clause << ": a failure leaves the stored rows";
        }
    }
}

TEST_F(Constraints, ListingOnScreenAndIntoR)
{
    post3();
    std::string out;
    ASSERT_EQ(run_line("_test x1 = x2, notest", &out), 0);
    ASSERT_EQ(run_line("_test 2*x2 = 1, notest accumulate", &out), 0);
    EXPECT_EQ(out, "\n ( 1)  x1 - x2 = 0\n ( 2)  2 x2 = 1\n");
    ASSERT_EQ(run_line("_test 0*x1 = 1.5, notest", &out), 0);
    EXPECT_EQ(out, "\n ( 1) = 1.5\n");
    // The same rows as "Cns" into r().
    ASSERT_EQ(run_line("constraint 1 x1 = x2"), 0);
    ASSERT_EQ(run_line("constraint 2 -2*x2 - .5*_cons = 1"), 0);
    ASSERT_EQ(run_line("matrix makeCns 1 2"), 0);
    ASSERT_EQ(run_line("matrix dispCns, r"), 0);
    ASSERT_EQ(retval_find("cns1"), rk_macro);
    EXPECT_STREQ(retval_get_strptr(), "x1 - x2 = 0");
    ASSERT_EQ(retval_find("cns2"), rk_macro);
    EXPECT_STREQ(retval_get_strptr(), "- 2*x2 - .5*_cons = 1");
    EXPECT_EQ(rscalar("k"), 2);
}

TEST_F(Constraints, CnsOfTheWrongWidthIsRefusedByEveryReader)
{
    post3();
    ASSERT_EQ(run_line("matrix C = (1, 0, 0, 0, 0)"), 0);
    ASSERT_EQ(run_line("matrix makeCns C"), 0);
    EXPECT_EQ(saved("Cns").size(), 5u);
    EXPECT_EQ(run_line("matrix dispCns"), 503);
    EXPECT_EQ(run_line("matrix dispCns, r"), 503);
    // Rows that are re-tested are checked the same way.
    ASSERT_EQ(run_line("matrix R = (1, 0, 0, 0)"), 0);
    ASSERT_EQ(run_line("mat_put_rr R"), 0);
    EXPECT_EQ(run_line("_test"), 0);
    EXPECT_EQ(rscalar("chi2"), 1);
}

TEST_F(Constraints, WaldTestAgainstReference)
{
    std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.find_last_of('/')) + "/testdata/wald_reference.tsv");
    std::string line;
    int n = 0;
    auto split = [](const std::string& s, char sep) {
        std::vector<std::string> out;
        std::stringstream ss(s);
        std::string cell;
        while (std::getline(ss, cell, sep)) out.push_back(cell);
        return out;
    };
    auto values = [&](const std::string& s) {
        std::vector<double> v;
        for (auto& t : split(s, ' ')) v.push_back(std::strtod(t.c_str(), nullptr));
        return v;
    };
    auto near = [](double got, double want) { return std::fabs(got - want) <= 1e-10 * std::fabs(want) + 1e-15; };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto f = split(line, '\t');
        ASSERT_EQ(f.size(), 7u);
        const auto b = values(f[0]), V = values(f[1]);
        const int k = static_cast<int>(b.size());
        std::string bt, vt, rt;
        for (int i = 0; i < k; ++i) bt += (i ? ", " : "") + num(b[i]);
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) vt += (j ? ", " : i ? " \\ " : "") + num(V[i * k + j]);
        for (auto& row : split(f[2], ';')) {
            const auto r = values(row);
            if (!rt.empty()) rt += " \\ ";
            for (size_t j = 0; j < r.size(); ++j) rt += (j ? ", " : "") + num(r[j]);
        }
        const int dfr = std::stoi(f[3]);
        ASSERT_EQ(run_line("matrix b = (" + bt + ")"), 0);
        ASSERT_EQ(run_line("matrix V = (" + vt + ")"), 0);
        std::string names;
        for (int i = 0; i < k; ++i) names += " c" + std::to_string(i + 1);
        ASSERT_EQ(run_line("matrix colnames b =" + names), 0);
        ASSERT_EQ(run_line("matrix rownames V =" + names), 0);
        ASSERT_EQ(run_line("matrix colnames V =" + names), 0);
        ASSERT_EQ(run_line("ereturn post b V" + (dfr >= 0 ? ", dof(" + std::to_string(dfr) + ")" : "")), 0);
        ASSERT_EQ(run_line("matrix R = (" + rt + ")"), 0);
        ASSERT_EQ(run_line("mat_put_rr R"), 0);
        ASSERT_EQ(run_line("_test"), 0) << line;
        const double stat = std::strtod(f[4].c_str(), nullptr), p = std::strtod(f[6].c_str(), nullptr);
        EXPECT_TRUE(near(rscalar(dfr >= 0 ? "F" : "chi2"), stat)) << line << " got " << rscalar("chi2");
        EXPECT_EQ(rscalar("df"), std::stod(f[5])) << line;
        EXPECT_TRUE(near(rscalar("p"), p)) << line << " got " << rscalar("p");
        if (dfr >= 0) EXPECT_EQ(rscalar("df_r"), dfr);
        else EXPECT_EQ(rscalar("df_r"), -999) << "no residual df, no r(df_r)";
        ++n;
    }
    EXPECT_GE(n, 7);
}

TEST_F(Constraints, EveryConstraintDropped)
{
    post3();
    ASSERT_EQ(run_line("matrix V = (0, 0, 0 \\ 0, 1, 0 \\ 0, 0, 1)"), 0);
    ASSERT_EQ(run_line("matrix b = (1, 2, 3)"), 0);
    ASSERT_EQ(run_line("matrix colnames b = c1 c2 c3"), 0);
    ASSERT_EQ(run_line("matrix rownames V = c1 c2 c3"), 0);
    ASSERT_EQ(run_line("matrix colnames V = c1 c2 c3"), 0);
    ASSERT_EQ(run_line("ereturn post b V"), 0);
    std::string out;
    ASSERT_EQ(run_line("_test c1", &out), 0);
    EXPECT_EQ(out, "\n ( 1)  c1 = 0\n       Constraint 1 dropped\n");
    EXPECT_EQ(rscalar("dropped_1"), 1);
    EXPECT_EQ(rscalar("df"), 0);
    EXPECT_EQ(rscalar("chi2"), misval);
    EXPECT_EQ(rscalar("p"), misval);
}

TEST(Refline, SymbolicCombinations)
{
    struct {
        std::vector<double> w;
        std::vector<int> params;
        const char* want;
    } cases[] = {
        {{0.5, 0.5}, {1, 2}, " 1/2 (r1+r2)"},
        {{1, -1}, {1, 2}, " r1 - r2"},
        {{0.25}, {3}, " 1/4 r3"},
        {{-1, -1}, {1, 2}, "-(r1+r2)"},
        {{-1, 1}, {1, 2}, "-(r1-r2)"},
        {{1e-6, -2e-6}, {0, 1}, "0"},
        {{2, 0, 2, 3}, {0, 1, 2, 3}, " 2 (r0+r2) + 3 r3"},
        {{1, 1}, {4, 5}, " r4 + r5"},
    };
    for (auto& c : cases) EXPECT_EQ(refline(c.w, c.params), c.want);
    // Weights that are no integer and no reciprocal of one go through %8.0g.
    const std::string general = refline({0.4}, {1});
    EXPECT_NE(general.find(".4 r1"), std::string::npos) << general;
    EXPECT_EQ(general.find("1/"), std::string::npos) << general;
    const std::string big = refline({40000}, {1});
    EXPECT_NE(big.find("40000 r1"), std::string::npos) << big;
}

// A made-up anova design behind the service row: the parse says whether "symbolic" was typed
// and whether any other word (a term) was.
struct fake_anova {
    int loads = 0, releases = 0, tdfs = 0, tdf_frees = 0, reftests = 0, hypos = 0;
} fake;

anova_test_services fake_services = {
    []() -> void* {
        ++fake.loads;
        return &fake;
    },
    [](void* d) {
        if (d) ++fake.releases;
    },
    [](void*) -> void* {
        ++fake.tdfs;
        return &fake;
    },
    [](void* r) {
        if (r) ++fake.tdf_frees;
    },
    [](void*, int* flags, void*, void*) {
        std::string t = wheretok();
        flags[0] = t.find("symbolic") != std::string::npos;
        const size_t comma = t.find(',');
        std::string terms = t.substr(0, comma);
        flags[1] = terms.find_first_not_of(' ') == std::string::npos;
        return 0;
    },
    [](void*, void*, void*) {
        ++fake.reftests;
        return 0;
    },
    [](void*, void*, int* rows, int* params, double*) {
        ++fake.hypos;
        *rows = 1;
        params[0] = 1;
        dynmattype = mt_saved;
        const double h[] = {0.5, -0.5};
        return matstorx("H", mk_full, h, 2, 0, 0, 0, 1) ? 0 : 950;
    },
    [](void*, int column, char* p1, char* p2, char* p3) {
        std::snprintf(p1, 81, "col%d", column);
        p2[0] = p3[0] = '\0';
    },
    [](void*, int column, char* out) { std::snprintf(out, 81, "t%d", column); },
};

TEST_F(Constraints, AnovaRoadWithMadeUpDesign)
{
    fake = fake_anova{};
    anova_tests = fake_services;
    dynmattype = mt_saved;
    const double L[] = {1, 0, 1, 1}, V[] = {1, 0, 0, 1}, b[] = {1, 2};
    ASSERT_NE(matstorx("L", mk_full, L, 2, 0, 1, 0, 1), nullptr);
    ASSERT_NE(matstorx("VCE", mk_sym, V, 2, 0, 1, 0, 1), nullptr);
    ASSERT_NE(matstorx("_b", mk_full, b, 2, 0, 0, 0, 1), nullptr);
    const int design = 0;
    ASSERT_NE(dmsave2("anova", mt_saved, 2, 5, &design, sizeof design), nullptr);
    lastest = 2;

    std::string out;
    EXPECT_EQ(run_line("_test a", &out), 0);
    EXPECT_EQ(fake.reftests, 1);

    EXPECT_EQ(run_line("_test a, symbolic", &out), 0);
    EXPECT_EQ(fake.hypos, 1);
    EXPECT_EQ(out, "col0           1/2 r1\ncol1          -1/2 r1\n");

    EXPECT_EQ(run_line("_test, symbolic", &out), 0);
    EXPECT_EQ(out, "col0           r0 + r1\ncol1           r1\n");

    // No term: a re-test of the stored rows, of which there are none yet.
    EXPECT_EQ(run_line("_test", &out), 302);
    // A leading notest takes the general road, labelling the columns by their terms.
    ASSERT_EQ(run_line("matrix R = (1, -1, 1)"), 0);
    ASSERT_EQ(run_line("mat_put_rr R"), 0);
    EXPECT_EQ(run_line("_test, notest", &out), 0);
    EXPECT_EQ(out, "\n ( 1)  t0 - t1 = 1\n");
    EXPECT_EQ(fake.reftests, 1);

    EXPECT_EQ(fake.loads, fake.releases) << "every design copy is released";
    EXPECT_EQ(fake.tdfs, fake.tdf_frees) << "every test record is freed";
    lastest = 0;
}

}  // namespace
