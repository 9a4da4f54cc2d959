// lumo/builtins_data/edits_test.cpp: dropping and keeping observations and variables, adding
// variables and observations, and the data-changed counter.
#include <string>
#include <vector>

#include "lumo/builtins_data/bidata_testing.h"
#include "lumo/builtins_data/builtins_data.h"

namespace {

constexpr double M = misval;

using Edits = DataBuiltinTest;

TEST_F(Edits, DropAndKeepObservations)
{
    const struct {
        const char* name;
        lumo_matrix* arg;
        int rc;
        std::vector<double> left;
    } cases[] = {
        {"nx_dropobsin", mat(2, 2, {2, 4, 7, 7}), 0, {1, 5, 6, 8}},
        {"nx_keepobsin", mat(2, 2, {2, 4, 7, 7}), 0, {2, 3, 4, 7}},
        {"nx_dropobsin", col({1.5, 8}), 0, {1, 3, 4, 5, 6, 7}},   // rounded, halves upward
        {"nx_dropobsin", mat(1, 2, {4, 2}), 3300, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"nx_dropobsin", col({1, M}), 3300, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"nx_dropobsin", col({1, 9}), 3300, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"nx_dropobsin", mat(1, 3, {1, 2, 3}), 3200, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"nx_dropobsin", mat(0, 1), 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"nx_keepobsin", mat(0, 1), 0, {}},
        {"nx_dropobsin", s(M), 0, {}},
        {"nx_keepobsin", s(M), 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"nx_dropobsif", col({0, 1, M, 0, 0, 0, 0, 2}), 0, {1, 4, 5, 6, 7}},
        {"nx_keepobsif", col({0, 1, M, 0, 0, 0, 0, 2}), 0, {2, 3, 8}},   // missing keeps
        {"nx_keepobsif", col({1}), 3200, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"nx_keepobsif", view(1, 1, 8), 3103, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        fresh_dataset();
        num("x", nx_double, {1, 2, 3, 4, 5, 6, 7, 8});
        i_nvar = nvar;
        updata = 0;
        auto o = call(cases[k].name, {cases[k].arg});
        EXPECT_EQ(o.rc, cases[k].rc) << k;
        EXPECT_EQ(column(1), cases[k].left) << k;
        EXPECT_EQ(nvar, 1) << k;   // the work variable is gone on every path
        EXPECT_EQ(updata, cases[k].left.size() < 8 ? 1 : 0) << k;
    }
}

TEST_F(Edits, DropAndKeepVariables)
{
    const struct {
        const char* name;
        lumo_matrix* arg;
        int rc;
        const char* left;
    } cases[] = {
        {"nx_dropvar", strrow({"y", "x"}), 0, "z (e) "},
        {"nx_keepvar", row({2.4}), 0, "y (e) "},
        {"nx_dropvar", row({4}), 3300, "x y z (e) "},   // the sample marker
        {"nx_dropvar", strrow({"x", "nosuch"}), 3300, "x y z (e) "},
        {"nx_dropvar", strrow({"x*"}), 3300, "x y z (e) "},
        {"nx_dropvar", mat(1, 0), 0, "x y z (e) "},
        {"nx_keepvar", mat(1, 0), 0, ""},
        {"nx_dropvar", s(M), 0, ""},
        {"nx_keepvar", s(M), 0, "x y z (e) "},
        {"nx_dropvar", mat(2, 1, {1, 2}), 3202, "x y z (e) "},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        fresh_dataset();
        num("x", nx_double, {1});
        num("y", nx_double, {2});
        num("z", nx_double, {3});
        sysflag = 1;
        addvar("(e)", nx_byte);
        sysflag = 0;
        i_nvar = nvar;
        EXPECT_EQ(call(cases[k].name, {cases[k].arg}).rc, cases[k].rc) << k;
        std::string names;
        for (int v = 1; v <= nvar; ++v) names += std::string(varlist[v - 1]) + " ";
        EXPECT_EQ(names, cases[k].left) << k;
    }
}

TEST_F(Edits, AddVariables)
{
    num("x", nx_double, {1, 2});
    updata = 0;
    auto two = call("nx_addvar", {strrow({"double", "str10"}), strrow({"a", "b"})});
    ASSERT_EQ(two.rc, 0);
    EXPECT_EQ(two.v(), (std::vector<double>{2, 3}));
    EXPECT_EQ(column(2), (std::vector<double>{M, M}));
    char buf[256];
    EXPECT_STREQ(snexum_data(3, 2, buf), "");
    EXPECT_EQ(typlist[2], 10);
    EXPECT_EQ(updata, 2);
    auto width = call("nx_addvar", {s(19.5), strrow({"c"})});
    EXPECT_EQ(typlist[int(width.d()) - 1], 20);
    const struct {
        const char* name;
        lumo_matrix* types;
        lumo_matrix* names;
        int rc;
        double result;   // _nx_addvar's code, when it returns one
    } failing[] = {
        {"nx_addvar", s(0), strrow({"d"}), 3300, 0},
        {"nx_addvar", s(300), strrow({"d"}), 3300, 0},
        {"nx_addvar", strrow({"dbl"}), strrow({"d"}), 3300, 0},
        {"nx_addvar", s(5), strrow({"d", "e f"}), 3300, 0},
        {"nx_addvar", strrow({"int", "int"}), strrow({"d", "e", "f"}), 3200, 0},
        {"nx_addvar", s(5), strrow({"d", "x"}), 110, 0},
        {"_nx_addvar", s(5), strrow({"d", "x"}), 0, 110},
    };
    for (size_t k = 0; k < std::size(failing); ++k) {
        int nvar0 = nvar, updata0 = updata;
        auto o = call(failing[k].name, {failing[k].types, failing[k].names});
        EXPECT_EQ(o.rc, failing[k].rc) << k;
        if (!o.rc) { EXPECT_EQ(o.d(), failing[k].result) << k; }
        EXPECT_EQ(nvar, nvar0) << k;   // what the call added is gone
        EXPECT_EQ(updata, updata0) << k;
    }
    auto nofill = call("nx_addvar", {strrow({"byte"}), strrow({"g"}), s(1)});
    EXPECT_EQ(nofill.rc, 0);
}

TEST_F(Edits, AddObservations)
{
    num("x", nx_double, {1, 2});
    str("s", 3, {"a", "b"});
    sysflag = 1;
    int e = (addvar("(e)", nx_byte), nvar);
    sysflag = 0;
    store(e, 1, 1);
    store(e, 2, 1);
    EXPECT_TRUE(call("nx_addobs", {s(0)}).isvoid());
    EXPECT_EQ(nobs, 2);
    EXPECT_EQ(call("nx_addobs", {s(-1)}).rc, 3300);
    EXPECT_EQ(call("nx_addobs", {s(-0.4)}).rc, 0);   // rounds to 0
    call("nx_addobs", {s(2.5)});
    EXPECT_EQ(nobs, 5);
    EXPECT_EQ(column(1), (std::vector<double>{1, 2, M, M, M}));
    EXPECT_EQ(column(e), (std::vector<double>{1, 1, 0, 0, 0}));
    store(1, 3, 7);   // written before a no-fill call that lands on the same records
    nobs = 2;
    call("nx_addobs", {s(3), s(1)});
    EXPECT_EQ(nexum_data(1, 3), 7);
    EXPECT_EQ(column(e), (std::vector<double>{1, 1, 0, 0, 0}));   // the marker is 0 with no fill too
    EXPECT_EQ(call("_nx_addobs", {s(M)}).d(), 9996);
    EXPECT_EQ(call("nx_addobs", {s(2147483647)}).rc, 9996);
    EXPECT_EQ(nobs, 5);
}

TEST_F(Edits, ChangedCounter)
{
    updata = 5;
    EXPECT_EQ(call("nx_updata", {}).d(), 5);
    const struct {
        double start, arg, want;
    } cases[] = {{5, 1, 6}, {32766, 1, 1}, {7, 0, 0}, {0, M, 1}};
    for (auto& c : cases) {
        updata = int(c.start);
        EXPECT_TRUE(call("nx_updata", {s(c.arg)}).isvoid());
        EXPECT_EQ(updata, c.want) << c.start << " " << c.arg;
    }
    EXPECT_EQ(call("nx_updata", {view(1, 1, 1)}).rc, 3103);
}

}  // namespace
