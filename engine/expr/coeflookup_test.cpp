// Coefficient references in expressions: the design lookup of old anova, manova and mlogit
// results, driven by made-up design records through the analysis-of-variance services, and
// the marker a constraint sees for each coefficient.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/expr/opcodes.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "tests/support/engine_fixture.h"

namespace {

using nxtest::run_line;

// A made-up design: term records in the packed layout the lookup reads.
struct test_design {
    int nnames = 0, ndeps = 0, cons = 1;
    std::vector<std::vector<unsigned char>> terms;
    int loads = 0, releases = 0;
};
test_design design;

void put16(std::vector<unsigned char>& r, size_t at, int v)
{
    int16_t x = static_cast<int16_t>(v);
    std::memcpy(&r[at], &x, 2);
}

// vars: positions in the name table; each level record: coefficient number, then one level
// per variable.
void addterm(const std::vector<int>& vars, const std::vector<std::vector<int>>& recs)
{
    const size_t n = vars.size();
    std::vector<unsigned char> r(14 + 3 * n + recs.size() * (6 * n + 2), 0);
    r[10] = static_cast<unsigned char>(n);
    put16(r, 11, static_cast<int>(recs.size()));
    for (size_t k = 0; k < n; ++k) put16(r, 14 + 2 * k, vars[k]);
    size_t at = 14 + 3 * n;
    for (auto& rec : recs) {
        put16(r, at, rec[0]);
        for (size_t k = 0; k < n; ++k) put16(r, at + 2 + 6 * k, rec[k + 1]);
        at += 6 * n + 2;
    }
    design.terms.push_back(r);
}

const anova_design_services test_services = {
    [](int) -> void* {
        ++design.loads;
        return &design;
    },
    [](void* d, int) {
        if (d) ++design.releases;
    },
    [](const void*) { return design.nnames; },
    [](const void*) { return design.ndeps; },
    [](const void*) { return design.cons; },
    [](const void*, int pos) { return pos + 1 < static_cast<int>(design.terms.size()) ? pos + 1 : -1; },
    [](const void*, int pos) -> const unsigned char* { return design.terms[static_cast<size_t>(pos)].data(); },
};

class CoefLookup : public ::testing::Test {
protected:
    compiled_expression rec{};
    void SetUp() override
    {
        nxtest::fresh_store();
        estval_clear();
        fresh_dataset();
        initialize_compexp_xeq();
        nobs1 = nobss1 = nobs2 = nobss2 = 1;
        design = test_design{};
        anova_design = test_services;
        nexum_varabbrev = 1;
    }
    void TearDown() override
    {
        anova_design = anova_design_services{};
        estval_clear();
        EXPECT_EQ(design.loads, design.releases) << "every design loaded is released";
    }
    static void names(const char* stripe, const std::vector<const char*>& list)
    {
        mstripe_element* s = make_mstripe(stripe, mt_colnames, static_cast<int>(list.size()));
        for (size_t i = 0; i < list.size(); ++i) put_simple(&s[i], nullptr, nullptr, list[i]);
    }
    // A saved matrix from its elements row by row.
    static void saved(const char* name, const std::vector<double>& v, int rows, int cols)
    {
        dynmattype = mt_saved;
        ASSERT_NE(matstorx(name, mk_full, v.data(), cols, 0, rows - 1, 0, cols - 1), nullptr);
    }
    int comp(const char* text, bool algebra = false)
    {
        static char line[512];
        std::snprintf(line, sizeof line, "%s", text);
        settok(line);
        return algebra ? compalgonly(&rec, 3, 0, 0) : compexp(&rec, 3, 0, 0);
    }
    double value(const char* text)
    {
        int rc = comp(text);
        EXPECT_EQ(rc, 0) << text;
        return rc ? -999 : xeq(&rec, 1);
    }
    int fails(const char* text, std::string* out)
    {
        testing::internal::CaptureStdout();
        int rc = comp(text);
        spoutflush();
        *out = testing::internal::GetCapturedStdout();
        return rc;
    }
    // anova with a constant over a (levels 1, 2) and b (levels 1, 2) and their interaction.
    void anova_results()
    {
        design.nnames = 2;
        names("vn", {"alpha", "beta"});
        addterm({0}, {{2, 1}, {3, 2}});
        addterm({1}, {{4, 1}, {5, 2}});
        addterm({0, 1}, {{6, 1, 1}, {7, 1, 2}, {8, 2, 1}, {9, 2, 2}});
        saved("_b", {10, 11, 12, 13, 14, 15, 16, 17, 18}, 1, 9);
        std::vector<double> v(81, 0);
        for (int i = 0; i < 9; ++i) v[static_cast<size_t>(i) * 9 + i] = i + 1;
        saved("VCE", v, 9, 9);
        double regress[6] = {0, 0, 0, 0, 0, 4};
        dmsave("regress", mt_saved, 9, regress, sizeof regress);
        lastest = 2;
    }
};

TEST_F(CoefLookup, AnovaTermsAndLevels)
{
    anova_results();
    struct { const char* text; double want; } cases[] = {
        {"_b[_cons]", 10},           {"_b[alpha[1]]", 11},       {"_b[alpha[2]]", 12},
        {"_b[beta[2]]", 14},         {"_b[alpha[2]*beta[1]]", 17}, {"_b[beta[1]*alpha[2]]", 17},
        {"_b[al[2]*be[2]]", 18},     {"_se[alpha[2]]", std::sqrt(3 * 4.0)},   // scaled by "regress"
        {"_coef[beta[1]]", 13},
    };
    for (auto& c : cases) EXPECT_DOUBLE_EQ(value(c.text), c.want) << c.text;
    std::string out;
    struct { const char* text; int rc; const char* msg; } bad[] = {
        {"_b[alpha[9]]", 111, "_b[alpha[9]] not found\n"},
        {"_b[alpha]", 111, "_b[alpha] not found\n"},     // no level matches only a stored 0
        {"_b[_cons*alpha[1]]", 111, "_b[_cons*alpha[1]] not found\n"},
        {"_b[gamma[1]]", 111, "regressor gamma not found\n"},
        {"_b[alpha[1]]]", 132, nullptr},
        {"_b[alpha[x]]", 198, nullptr},
        {"_b[a*a*a*a*a*a*a*a*a]", 198, nullptr},   // more than 8 elements
        {"[#2]_b[alpha[1]]", 303, "equation #2 not found\n"},
    };
    for (auto& c : bad) {
        EXPECT_EQ(fails(c.text, &out), c.rc) << c.text << out;
        if (c.msg) {
            EXPECT_EQ(out, c.msg) << c.text;
        }
    }
}

TEST_F(CoefLookup, AmbiguousAbbreviationAndMissingDesign)
{
    design.nnames = 2;
    names("vn", {"ab", "ac"});
    addterm({0}, {{2, 1}});
    saved("_b", {1, 2}, 1, 2);
    lastest = 2;
    std::string out;
    EXPECT_EQ(fails("_b[a[1]]", &out), 111);
    EXPECT_EQ(out, "a ambiguous abbreviation\n");
    EXPECT_DOUBLE_EQ(value("_b[ab[1]]"), 2);
    // The design cannot be had: 909.
    anova_design.load = [](int) -> void* { return nullptr; };
    EXPECT_EQ(fails("_b[ab[1]]", &out), 909);
}

TEST_F(CoefLookup, ManovaEquationsAndMlogitBaseEquation)
{
    design.nnames = 1;
    design.ndeps = 2;
    names("mvn", {"a"});
    addterm({0}, {{3, 1}, {4, 2}});
    saved("_b", {1, 2, 3, 4, 5, 6}, 1, 6);
    mstripe_element* bn = make_mstripe("_bn", mt_colnames, 2);
    put_eqname(&bn[0], "y1");
    put_eqname(&bn[1], "y2");
    lastest = 25;
    EXPECT_DOUBLE_EQ(value("_b[_cons]"), 1);
    EXPECT_DOUBLE_EQ(value("_b[a[2]]"), 3);
    EXPECT_DOUBLE_EQ(value("[y2]_b[a[1]]"), 5);
    EXPECT_DOUBLE_EQ(value("[#2]_b[a[2]]"), 6);

    // Old multinomial logit: one row per equation, equations named by outcome values; the
    // last is the base outcome, whose coefficients are all 0.
    estval_clear();
    design = test_design{};
    names("colnames", {"x", "_cons"});
    saved("_b", {1, 2, 3, 4}, 2, 2);
    saved("_bv", {1, 2, 3}, 1, 3);
    lastest = 10;
    EXPECT_DOUBLE_EQ(value("_b[x]"), 1);
    EXPECT_DOUBLE_EQ(value("[2]_b[x]"), 3);
    EXPECT_DOUBLE_EQ(value("[2]_cons"), 4);
    EXPECT_DOUBLE_EQ(value("[3]_b[x]"), 0);
    std::string out;
    EXPECT_EQ(fails("_b[x[1]]", &out), 111);
    EXPECT_EQ(fails("[9]_b[x]", &out), 303);
}

TEST_F(CoefLookup, ConstraintsSeeEachCoefficientThroughItsMarker)
{
    ASSERT_EQ(run_line("matrix input b = (5 7)"), 0);
    ASSERT_EQ(run_line("matrix colnames b = x1 _cons"), 0);
    ASSERT_EQ(run_line("ereturn post b"), 0);
    for (bool algebra : {false, true}) {
        ASSERT_EQ(comp("_b[x1] + 2*_b[_cons]", algebra), 0);
        std::vector<int> markers, literals;
        for (int w = 0; w <= rec.lastw; ++w) {
            if (rec.pgm[w] == op_coef) {
                markers.push_back(rec.pgm[w + 1]);
                ASSERT_EQ(rec.pgm[w + 2], op_lit);
                literals.push_back(static_cast<int>(systak[rec.pgm[w + 3] - 1]));
                w += 3;
            }
        }
        EXPECT_EQ(markers, (std::vector<int>{0, 1}));
        EXPECT_EQ(literals, algebra ? (std::vector<int>{0, 0}) : (std::vector<int>{5, 7}));
        if (!algebra) {
            EXPECT_DOUBLE_EQ(xeq(&rec, 1), 19);
        }
    }
}

}  // namespace
