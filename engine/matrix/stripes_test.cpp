// Name stripes: the text grammar read and written back, its errors, the searches, the
// extended macro functions and the conversion to and from varlists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

struct Parsed {
    int rc;
    mstripe_element e;
    std::string out;   // what was printed
};

Parsed parse(const std::string& text, int eqonly = 0)
{
    Parsed p{};
    testing::internal::CaptureStdout();
    p.rc = parse_mstripe(text.c_str(), &p.e, 0, eqonly);
    p.out = testing::internal::GetCapturedStdout();
    return p;
}

std::string write(const std::vector<mstripe_element>& s, int form, int bracketed = 0, int quoted = 0)
{
    std::vector<char> buf(4096);
    int rc = string_from_mstripe(s.data(), static_cast<int>(s.size()), form, bracketed, quoted, buf.size(),
                                 buf.data());
    return rc ? "rc " + std::to_string(rc) : std::string(buf.data());
}

std::vector<mstripe_element> stripe(const std::vector<std::string>& texts)
{
    std::vector<mstripe_element> s(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(parse_mstripe(texts[i].c_str(), &s[i], 1, 0), 0) << texts[i];
    return s;
}

struct Stripes : ::testing::Test {
    void SetUp() override
    {
        dmshutdown();
        dminit();
        typelmac = 3361;
        vernum = 1000;
        matsize = 10;
        sysflag = 0;
    }
};

TEST_F(Stripes, EveryFormParsesAndWritesBack)
{
    const std::string n33(33, 'n');
    struct { const char* text; const char* eq; const char* op; const char* name; const char* back; } cases[] = {
        {"x", "", "", "x", "`\"x\"'"},
        {"L.x", "", "L", "x", "`\"L.x\"'"},
        {"l2.x", "", "L2", "x", "`\"L2.x\"'"},
        {"L.D.x", "", "LD", "x", "`\"LD.x\"'"},
        {"price:L.income", "price", "L", "income", "`\"\"price\":L.income\"'"},
        {"eq:x", "eq", "", "x", "`\"\"eq\":x\"'"},
        {":x", "_", "", "x", "`\"x\"'"},                          // the default equation, typed
        {"/sigma", "sigma", "", "_cons", "`\"\"sigma\":_cons\"'"},
        {"a.b:c", "a.b", "", "c", "`\"\"a.b\":c\"'"},              // periods before the colon
        {"\"my eq:L.x\"", "my eq", "L", "x", "`\"\"my eq\":L.x\"'"},
        {"\"a name\"", "", "", "a name", "`\"a name\"'"},               // blanks belong to names
        {"`\"eq:L.x\"'", "eq", "L", "x", "`\"\"eq\":L.x\"'"},
        {"\"my eq\":L.x", "my eq", "L", "x", "`\"\"my eq\":L.x\"'"},
        {"\"\"e: q.\":x\"", "e: q.", "", "x", "`\"\"e: q.\":x\"'"},
        {"`\"\"my eq\":x\"'", "my eq", "", "x", "`\"\"my eq\":x\"'"},
        {"eq:", "eq", "", "", "`\"\"eq\":\"'"},
    };
    for (auto& c : cases) {
        Parsed p = parse(c.text);
        ASSERT_EQ(p.rc, 0) << c.text << " " << p.out;
        EXPECT_STREQ(p.e.eqname, c.eq) << c.text;
        EXPECT_STREQ(p.e.opname, c.op) << c.text;
        EXPECT_STREQ(p.e.siname, c.name) << c.text;
        EXPECT_EQ(p.e.type, 0);
        std::string back = write({p.e}, 2, 0, 1);
        EXPECT_EQ(back, c.back) << c.text;
        // Full names with quoting read back into the same element.
        Parsed again = parse(back);
        ASSERT_EQ(again.rc, 0) << back;
        EXPECT_EQ(cmp_mstripe(&again.e, &p.e, 0, 0), 0) << back;
    }
    EXPECT_EQ(parse(n33).rc, 0);
    EXPECT_EQ(parse(n33 + ":x").rc, 0);
}

TEST_F(Stripes, InvalidTexts)
{
    const std::string n34(34, 'n');
    struct { std::string text; int rc; const char* msg; } cases[] = {
        {"", 198, "invalid syntax"},
        {n34, 198, "invalid name"},                      // 34 characters
        {n34 + ":x", 198, "invalid name"},
        {"a:b:c", 198, "invalid syntax"},                // the equation twice
        {"eq1:/sigma", 198, "invalid syntax"},
        {"\"x\"y", 198, "invalid syntax"},               // text after the closing quote
        {"`\"x\"'y", 198, "invalid syntax"},
        {"`x", 198, "invalid syntax"},                   // backquote without a double quote
        {"\"eq\":a b", 198, "invalid syntax"},           // blank in a quoted equation's name part
        {"\"\"eq\"x\"", 198, "invalid syntax"},          // quoted equation not followed by a colon
        {"\"\"eq", 198, "invalid syntax"},               // never closed
        {"\"x", 198, "invalid syntax"},
        {"1.x.y", 198, "operator invalid"},              // factor levels are no operators
        {"L1L1L1L1L1L1L1L1L1L1L1L1L1L1L1L1L1L1L1L1L1.x", 0, ""},   // sums to one operator
        {"S1S2S3S4S5S6S7S8S9.x", 1000, "too long"},
    };
    for (auto& c : cases) {
        Parsed p = parse(c.text);
        EXPECT_EQ(p.rc, c.rc) << c.text;
        EXPECT_NE(p.out.find(c.msg), std::string::npos) << c.text << ": " << p.out;
        mstripe_element e;
        testing::internal::CaptureStdout();
        int rc = parse_mstripe(c.text.c_str(), &e, 1, 0);
        std::string quiet = testing::internal::GetCapturedStdout();
        EXPECT_EQ(quiet, "") << c.text;
        // Silent: text errors are 198; operator errors keep the recipe routine's silent code.
        bool operr = std::strstr(c.msg, "operator") || std::strstr(c.msg, "too long");
        if (c.rc && !operr) {
            EXPECT_EQ(rc, 198) << c.text;
        } else if (c.rc) {
            EXPECT_EQ(rc, 1) << c.text;
        }
    }
}

TEST_F(Stripes, EquationOnlyTakesANameAsTheEquation)
{
    Parsed p = parse("L.price", 1);
    ASSERT_EQ(p.rc, 0);
    EXPECT_STREQ(p.e.eqname, "price");
    EXPECT_STREQ(p.e.opname, "");
    EXPECT_STREQ(p.e.siname, "");
}

TEST_F(Stripes, CanonicalOutput)
{
    auto s = stripe({"x", "L.y", "eq 2:z"});
    s[0].eqname[0] = '\0';
    struct { int form, bracketed, quoted; const char* want; } cases[] = {
        {0, 0, 0, "_ _ eq 2"},
        {0, 0, 1, "\"_\" \"_\" \"eq 2\""},
        {0, 1, 0, "[_] [_] [eq 2]"},
        {1, 0, 0, "x L.y z"},
        {1, 0, 1, "x L.y z"},                          // names are never quoted
        {2, 0, 0, "x L.y eq 2:z"},
        {2, 1, 1, "x L.y [eq 2]z"},                    // bracketed: never quoted, no colon
        {2, 0, 1, "`\"x\"' `\"L.y\"' `\"\"eq 2\":z\"'"},
    };
    for (auto& c : cases) EXPECT_EQ(write(s, c.form, c.bracketed, c.quoted), c.want) << c.form << c.bracketed << c.quoted;
    auto three = stripe({"a", "b", "c"});
    EXPECT_EQ(write(three, 0), "_ _ _");
    char small[6];
    EXPECT_EQ(string_from_mstripe(three.data(), 3, 1, 0, 0, sizeof small, small), 0);   // "a b c"
    EXPECT_EQ(string_from_mstripe(three.data(), 3, 2, 0, 1, sizeof small, small), 1000);
    three[1].type = 1;
    EXPECT_EQ(write(three, 1), "rc 198");
    EXPECT_EQ(write(three, 0), "_ _ _");
}

TEST_F(Stripes, Comparison)
{
    auto s = stripe({"x", ":x", "_:x", "eq:x", "eq:L.x"});
    EXPECT_EQ(cmp_mstripe(&s[0], &s[1], 0, 0), 0);   // empty equation equals "_"
    EXPECT_EQ(cmp_mstripe(&s[0], &s[2], 0, 0), 0);
    EXPECT_NE(cmp_mstripe(&s[3], &s[0], 0, 0), 0);
    EXPECT_EQ(cmp_mstripe(&s[3], &s[0], 2, 0), 0);   // empty pattern equation matches any
    EXPECT_NE(cmp_mstripe(&s[4], &s[3], 2, 0), 0);   // operators compare exactly
    s[0].type = s[1].type = 1;
    EXPECT_EQ(cmp_mstripe(&s[0], &s[1], 0, 0), 198);
}

TEST_F(Stripes, EquationSearches)
{
    auto s = stripe({"a:x", "a:y", "b:x", "a:z"});
    int f = -9, l = -9;
    EXPECT_EQ(find_eqnum_mstripe(s.data(), 4, 3, 1, &f, &l), 0);
    EXPECT_EQ(f, 3);
    EXPECT_EQ(l, 3);
    EXPECT_EQ(find_eqnum_mstripe(s.data(), 4, 4, 1, &f, &l), 111);
    EXPECT_EQ(find_eqnum_mstripe(s.data(), 4, 0, 1, &f, &l), 111);
    EXPECT_EQ(find_eqname_mstripe(s.data(), 4, "b", 1, &f, &l), 0);
    EXPECT_EQ(f, 2);
    EXPECT_EQ(l, 2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(matfindeq(&f, &l, "#2", 4, s.data()), 0);
    EXPECT_EQ(matfindeq(&f, &l, "#x", 4, s.data()), 198);
    EXPECT_EQ(matfindeq(&f, &l, "c", 4, s.data()), 111);
    EXPECT_EQ(matfindeq(&f, &l, "#9", 4, s.data()), 111);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("equation c not found"), std::string::npos) << out;
    EXPECT_NE(out.find("equation 9 not found"), std::string::npos) << out;
    EXPECT_EQ(matfindeq(&f, &l, "", 4, s.data()), 0);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(idx_range_mstripe(s.data(), 4, "a:", 1, &f, &l), 0);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(idx_range_mstripe(s.data(), 4, "b:x", 1, &f, &l), 0);
    EXPECT_EQ(f, 2);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(idx_range_mstripe(s.data(), 4, "x", 1, &f, &l), 111);   // only the default equation
    auto d = stripe({"x", "y"});
    EXPECT_EQ(find_eqname_mstripe(d.data(), 2, "_", 1, &f, &l), 0);   // the empty equation: all
    EXPECT_EQ(l, 1);
}

TEST_F(Stripes, FirstIndexWithAbbreviations)
{
    auto s = stripe({"income", "inflation", "incomes", "eq:w"});
    struct { const char* text; int mode; int rc; int index; const char* msg; } cases[] = {
        {"", 1, 0, 0, ""},
        {"in", 1, 111, -1, "in ambiguous abbreviation"},
        {"income", 1, 0, 0, ""},                 // the exact match wins
        {"infl", 1, 0, 1, ""},
        {"incomes", 0, 0, 2, ""},
        {"inc", 0, 111, -1, "inc not found"},
        {"eq:", 2, 0, 3, ""},
        {"w", 2, 0, 3, ""},
        {"w", 0, 111, -1, "w not found"},
    };
    for (auto& c : cases) {
        int idx = -1;
        testing::internal::CaptureStdout();
        int rc = idx_first_mstripe(s.data(), 4, c.text, c.mode, 0, &idx);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, c.rc) << c.text;
        if (!rc) { EXPECT_EQ(idx, c.index) << c.text; }
        EXPECT_NE(out.find(c.msg), std::string::npos) << c.text << ": " << out;
        testing::internal::CaptureStdout();
        idx_first_mstripe(s.data(), 4, c.text, c.mode, 1, &idx);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.text;
    }
    EXPECT_EQ(find_cons_mstripe(stripe({"x", "/e"}).data(), 2), 1);
    EXPECT_FALSE(has_recipe_mstripe(s.data(), 4));
    EXPECT_TRUE(has_recipe_mstripe(stripe({"x", "D.y"}).data(), 2));
}

TEST_F(Stripes, DefaultsAndUpdates)
{
    char buf[40];
    EXPECT_STREQ(nameel_mstripe(nullptr, 0, buf), "1");
    EXPECT_STREQ(get_siname_mstripe(nullptr, 2, "c", buf), "c3");
    int t;
    char eq[40], op[40];
    get_names_mstripe(nullptr, 4, &t, eq, op, buf);
    EXPECT_STREQ(buf, "_4");
    auto s = stripe({"eq:L.x"});
    mstripe_element p;
    ASSERT_EQ(parse_mstripe("new:", &p, 1, 0), 0);
    update_mstripe(&s[0], &p);   // an equation-only item changes only the equation
    EXPECT_EQ(write(s, 2), "new:L.x");
    ASSERT_EQ(parse_mstripe("y", &p, 1, 0), 0);
    update_mstripe(&s[0], &p);   // a name-only item keeps the equation
    EXPECT_EQ(write(s, 2), "new:y");
    s[0].type = 7;
    EXPECT_EQ(get_siname(&s[0], buf), 198);
    p.type = 1;
    EXPECT_EQ(update_mstripe(&s[0], &p), 198);
}

TEST_F(Stripes, StripeClassesOfEveryFamily)
{
    struct { int mclass, rows, cols; } cases[] = {
        {mt_user, 10, 11}, {mt_r, 23, 24}, {mt_e, 28, 29},
        {3553, 3617, 3681}, {3616, 3680, 3744},   // return() at the outermost and deepest level
        {mt_saved, -1, -1}, {mt_temp, -1, -1}, {3617, -1, -1},
    };
    for (auto& c : cases) {
        EXPECT_EQ(mstripe_class(c.mclass, 0), c.rows) << c.mclass;
        EXPECT_EQ(mstripe_class(c.mclass, 1), c.cols) << c.mclass;
    }
    typelmac = 3362;
    EXPECT_EQ(mxnmt("mA"), mt_user);
    EXPECT_EQ(mxnmt("rA"), mt_r);
    EXPECT_EQ(mxnmt("eA"), mt_e);
    EXPECT_EQ(mxnmt("RA"), 3362 + 192);
    dynmattype = 3554;
    matrix_handle h;
    ASSERT_NE(matdcl(&h, "M", mk_full, 2, 3), nullptr);
    ASSERT_EQ(make_std_mstripe("M", 3554), 0);
    int n = 0;
    mstripe_element* c = find_mstripe("M", 3554, 1, &n);
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(c[2].siname, "c3");
    EXPECT_NE(dmfind0("M", 3554 + 64), nullptr);
}

// ---- the extended macro functions -------------------------------------------------------------

struct Fn {
    int rc;
    std::string value, out;
};

Fn fn(const std::string& text)
{
    static char line[4096];
    static char buf[macrolen];
    std::strcpy(line, text.c_str());
    settok(line);
    testing::internal::CaptureStdout();
    int rc = macexfcn(buf);
    std::string out = testing::internal::GetCapturedStdout();
    return {rc, buf, out};
}

TEST_F(Stripes, MacroFunctions)
{
    matrix_handle h;
    ASSERT_EQ(makeusermat(&h, "A", mk_full, 2, 2), 0);
    mstripe_element* c = declare_mstripe("A", mt_user, 1, 2);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(parse_mstripe("\"my eq\":L.x", &c[0], 1, 0), 0);
    ASSERT_EQ(parse_mstripe("y", &c[1], 1, 0), 0);
    dynmattype = mt_r;
    matdcl(&h, "R", mk_full, 1, 1);
    ASSERT_EQ(make_std_mstripe("R", mt_r), 0);
    struct { const char* text; int rc; const char* value; const char* msg; } cases[] = {
        {"rownames A", 0, "r1 r2", ""},
        {"colnames A", 0, "L.x y", ""},
        {"roweq A", 0, "_ _", ""},
        {"coleq A", 0, "my eq _", ""},
        {"coleq A, quoted", 0, "\"my eq\" \"_\"", ""},
        {"colfullnames A", 0, "my eq:L.x y", ""},
        {"colfullnames (A), q", 0, "`\"\"my eq\":L.x\"' `\"y\"'", ""},
        {"rowfullnames A", 0, "r1 r2", ""},
        {"colnames r(R)", 0, "c1", ""},
        {"rownames r(x", 132, "", "too few ')'"},
        {"rownames nosuch", 111, "", "matrix nosuch not found"},
        {"rownames r(nosuch)", 111, "", "matrix r(nosuch) not found"},
        {"rownames e(b)", 111, "", "matrix e(b) not found"},
        {"rownames A, nonsense", 198, "", ""},
        {"rownames A B", 198, "", ""},
    };
    for (auto& k : cases) {
        Fn r = fn(k.text);
        EXPECT_EQ(r.rc, k.rc) << k.text << ": " << r.out;
        if (!k.rc) { EXPECT_EQ(r.value, k.value) << k.text; }
        EXPECT_NE(r.out.find(k.msg), std::string::npos) << k.text << ": " << r.out;
    }
}

// ---- stripes and varlists ----------------------------------------------------------------------

TEST_F(Stripes, VarlistsWithOperators)
{
    fresh_dataset();
    for (const char* v : {"price", "income"}) ASSERT_EQ(addvar(v, nx_float), 0);
    lnvar = 0;
    recipeheap_next = 0;
    auto s = stripe({"eq:L2.price", "eq:income", "eq:_cons", "eq:D.income"});
    int ops = 0;
    ASSERT_EQ(sysvarlist_from_mstripe(s.data(), 4, 0, &ops), 0);
    EXPECT_EQ(ops, 1);
    ASSERT_EQ(lnvar, 4);
    EXPECT_EQ(varlist_vr[0], 1);
    EXPECT_EQ(varlist_vr[1], 2);
    EXPECT_EQ(varlist_vr[2], 0);
    std::vector<mstripe_element> back(5);
    ASSERT_EQ(sysvarlist_to_mstripe(back.data(), "eq", 0, 2, 0), 0);
    ASSERT_EQ(sysvarlist_to_mstripe(back.data() + 2, "eq", 3, 4, 1), 0);
    EXPECT_EQ(write(back, 2), "eq:L2.price eq:income eq:D.income eq:_cons");

    auto bad = stripe({"nosuch"});
    lnvar = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(sysvarlist_from_mstripe(bad.data(), 1, 0, &ops), 111);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("variable nosuch not found"), std::string::npos);
    lnvar = 0;
    ASSERT_EQ(sysvarlist_from_mstripe(bad.data(), 1, 1, &ops), 0);
    EXPECT_EQ(varlist_vr[0], -1);

    int vars[2];
    varlist_recipe rcp[2];
    auto two = stripe({"F.income", "price"});
    ASSERT_EQ(varlist_from_mstripe(two.data(), 2, 0, 0, vars, rcp, &ops), 0);
    EXPECT_EQ(vars[0], 2);
    ASSERT_NE(rcp[0].rcp, nullptr);
    EXPECT_EQ(rcp[0].rcp->lag, -1);
    EXPECT_EQ(rcp[1].rcp, nullptr);
}

}  // namespace
