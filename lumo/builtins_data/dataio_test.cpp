// lumo/builtins_data/dataio_test.cpp: copies between the dataset and matrices: argument checks
// in their order, observation ranges, selections, storage types, stores and the one-value forms.
#include <cmath>
#include <string>
#include <vector>

#include "lumo/builtins_data/bidata_testing.h"
#include "lumo/builtins_data/builtins_data.h"

namespace {

constexpr double M = misval;

using DataIO = DataBuiltinTest;

TEST_F(DataIO, ArgumentChecksInOrder)
{
    num("x", nx_double, {1, 2, 3});
    const struct {
        std::vector<lumo_matrix*> args;
        int rc;
    } cases[] = {
        {{s(1), view(1, 1, 1)}, 3103},            // j a view
        {{s(1), cx(1, 1, {1}, {1})}, 3255},       // j complex
        {{s(1), mat(2, 1, {1, 1})}, 3202},        // j a column
        {{view(1, 1, 1), cx(1, 1, {1}, {1})}, 3255},   // j is checked before i
        {{str1("1"), s(1)}, 3253},                // i a string
        {{mat(1, 3, {1, 1, 1}), s(1)}, 3203},     // i with three columns
        {{s(1), s(1), mat(1, 2, {1, 1})}, 3204},  // selection not 1 x 1
        {{s(1), s(1), cx(1, 1, {1}, {0})}, 3255},
        {{s(1), s(4)}, 3300},                     // variable beyond nvar
        {{s(1), row({1, M})}, 3300},              // a missing element of a longer list is no variable
        {{s(1), s(1), s(2)}, 3300},               // selection variable beyond nvar
        {{s(1), s(1), s(-1)}, 3300},
        {{s(1), str1(std::string(66, 'x').c_str())}, 3500},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        auto o = call("nx_data", cases[k].args);
        EXPECT_EQ(o.rc, cases[k].rc) << k;
        EXPECT_EQ(o.errid, "nx_data()") << k;
    }
}

TEST_F(DataIO, ObservationRanges)
{
    num("x", nx_double, {1, 2, 3, 4, 5});
    const struct {
        lumo_matrix* i;
        int rc;
        std::vector<double> want;
    } cases[] = {
        {mat(1, 2, {1, M}), 0, {1, 2, 3, 4, 5}},
        {mat(1, 2, {M, M}), 0, {5}},   // a missing first is the last observation
        {mat(1, 2, {3, 2}), 0, {}},
        {mat(1, 2, {6, 5}), 0, {}},
        {mat(1, 2, {5, 3}), 3300, {}},
        {mat(1, 2, {0, 2}), 3300, {}},
        {mat(1, 2, {2, 6}), 3300, {}},
        {mat(2, 1, {1, 1}), 0, {1, 1}},
        {mat(2, 2, {4, 5, 1, 2}), 0, {4, 5, 1, 2}},
        {mat(1, 1, {2.9}), 0, {2}},   // cut, not rounded
        {mat(1, 1, {M}), 0, {1, 2, 3, 4, 5}},
        {mat(1, 1, {6}), 3300, {}},
        {mat(0, 1), 0, {}},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        auto o = call("nx_data", {cases[k].i, s(1)});
        ASSERT_EQ(o.rc, cases[k].rc) << k;
        if (o.rc) continue;
        EXPECT_EQ(o.cols(), 1) << k;
        EXPECT_EQ(o.v(), cases[k].want) << k;
    }
}

TEST_F(DataIO, SelectionsAndMissingValues)
{
    num("x", nx_double, {1, M, 3, 4});
    num("y", nx_float, {1, 2, nxmissing(1), 4});
    num("touse", nx_byte, {1, 0, M, 0});
    auto byname = call("nx_data", {s(M), strrow({"x", "y"}), s(0)});
    EXPECT_EQ(byname.v(), (std::vector<double>{1, 1, 4, 4}));
    auto bytouse = call("nx_data", {s(M), s(1), str1(" touse ")});
    EXPECT_EQ(bytouse.v(), (std::vector<double>{1, 3}));   // a missing touse selects
    auto none = call("nx_data", {s(M), s(1), str1("")});
    EXPECT_EQ(none.rows(), 4);
    auto strings = call("nx_sdata", {s(M), row({1, 2}), s(0)});   // numbers read as "": all dropped
    EXPECT_EQ(strings.rows(), 0);
}

TEST_F(DataIO, StorageTypesAndStrings)
{
    num("b", nx_byte, {-5, M});
    num("i", nx_int, {300, nxmissing(2)});
    num("l", nx_long, {70000, 1});
    num("f", nx_float, {0.5, 2});
    str("s", 3, {"abc", ""});
    auto o = call("nx_data", {s(M), s(M)});
    EXPECT_EQ(o.v(), (std::vector<double>{-5, 300, 70000, 0.5, M, M, nxmissing(2), 1, 2, M}));
    auto t = call("nx_sdata", {s(M), row({5, 1})});
    EXPECT_EQ(strings(t), (std::vector<std::string>{"abc", "", "", ""}));
}

TEST_F(DataIO, AllVariablesLeaveTheSampleMarkerLast)
{
    num("x", nx_double, {1, 2});
    sysflag = 1;
    ASSERT_EQ(addvar("(e)", nx_byte), 0);
    sysflag = 0;
    num("y", nx_double, {3, 4});
    auto o = call("nx_data", {s(M), s(M)});
    EXPECT_EQ(o.v(), (std::vector<double>{1, 3, 2, 4}));
    EXPECT_STREQ(varlist[nvar - 1], "(e)");
    EXPECT_EQ(call("nx_nvar", {}).d(), 2);
}

TEST_F(DataIO, StoresCheckFirstAndMarkTheDataChanged)
{
    int x = num("x", nx_int, {1, 2, 3});
    int t = str("t", 3, {"a", "b", "c"});
    updata = 0;
    auto bad = call("nx_store", {s(M), s(x), col({7, 8})});   // one row short
    EXPECT_EQ(bad.rc, 3200);
    EXPECT_EQ(column(x), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(updata, 0);
    auto ok = call("nx_store", {s(M), row({1, 2}), mat(3, 2, {7, 0, 8, 0, 9, 0})});
    EXPECT_TRUE(ok.isvoid());
    EXPECT_EQ(column(x), (std::vector<double>{7, 8, 9}));
    EXPECT_EQ(updata, 1);   // once per variable written, and the string variable was not
    char buf[256];
    EXPECT_STREQ(snexum_data(t, 1, buf), "a");
    auto cut = call("nx_sstore", {s(2), s(t), str1("abcdef")});
    EXPECT_STREQ(snexum_data(t, 2, buf), "abc");
    EXPECT_EQ(updata, 2);
    auto sel = call("nx_store", {s(M), s(x), str1("x"), col({1, 1, 1})});   // the selection is fixed first
    EXPECT_EQ(column(x), (std::vector<double>{1, 1, 1}));
    auto zero = call("nx_store", {s(M), s(x), s(0), col({})});
    EXPECT_EQ(zero.rc, 3300);   // 0 selects nothing for a store
}

// A NaN shows as . but is not missing: every store writes the system missing value in its place,
// so that count, summarize and missing() agree on it.
TEST_F(DataIO, StoresWriteNoNaN)
{
    const double nan = std::nan("");
    int x = num("x", nx_double, {1, 2, 3});
    int f = num("f", nx_float, {1, 2, 3});
    call("nx_store", {s(M), row({1, 2}), mat(3, 2, {nan, -nan, 5, 6, -nan, nan})});
    EXPECT_EQ(column(x), (std::vector<double>{M, 5, M}));
    EXPECT_EQ(column(f), (std::vector<double>{M, 6, M}));
    call("_nx_store", {s(2), s(x), s(nan)});
    EXPECT_EQ(column(x), (std::vector<double>{M, M, M}));
}

TEST_F(DataIO, OneValueForms)
{
    int x = num("x", nx_double, {1, 2});
    int t = str("t", 2, {"ab", "c"});
    const struct {
        const char* name;
        double i, j;
        double want;
    } reads[] = {
        {"_nx_data", 2, 1, 2}, {"_nx_data", 0, 1, M}, {"_nx_data", 1, 3, M}, {"_nx_data", 1.9, 1.5, 1}, {"_nx_data", 2.5, 1, M},
    };
    for (auto& r : reads) EXPECT_EQ(call(r.name, {s(r.i), s(r.j)}).d(), r.want) << r.i << " " << r.j;
    EXPECT_EQ(call("_nx_sdata", {s(1), s(t)}).s(), "ab");
    EXPECT_EQ(call("_nx_sdata", {s(3), s(t)}).s(), "");
    EXPECT_EQ(call("_nx_data", {view(1, 1, 1), s(1)}).rc, 3103);
    EXPECT_EQ(call("_nx_data", {mat(1, 2, {1, 1}), s(1)}).rc, 3204);
    EXPECT_TRUE(call("_nx_store", {s(3), s(x), s(5)}).isvoid());   // out of range: nothing
    call("_nx_store", {s(2), s(x), s(5)});
    call("_nx_store", {s(1), s(t), s(5)});   // a number into a string variable: nothing
    EXPECT_EQ(column(x), (std::vector<double>{1, 5}));
    call("_nx_sstore", {s(2), s(t), str1("xyz")});
    char buf[256];
    EXPECT_STREQ(snexum_data(t, 2, buf), "xy");
    EXPECT_EQ(call("_nx_sstore", {s(2), s(t), s(1)}).rc, 3254);
}

TEST_F(DataIO, OperatedNames)
{
    num("t", nx_int, {1, 2, 3});
    num("x", nx_int, {10, 40, 90});
    auto nosettings = call("nx_data", {s(M), strrow({"L.x"})});
    EXPECT_EQ(nosettings.rc, 3598);
    EXPECT_NE(nosettings.printed.find("time variable not set"), std::string::npos);
    ASSERT_EQ(charsave("_dta", "_TStvar", "t"), 0);
    srtlist[0] = 1;
    srtlist[1] = 0;
    auto o = call("nx_data", {s(M), strrow({"x", "L.x", "D.x", "F.x"}), s(0)});
    EXPECT_EQ(o.v(), (std::vector<double>{40, 10, 30, 90}));   // only observation 2 has every value
    auto o2 = call("nx_data", {s(M), strrow({"x", "L.x", "D.x", "F.x"})});
    EXPECT_EQ(o2.rows(), 3);
    EXPECT_EQ(o2.d(1), M);
    EXPECT_EQ(call("nx_data", {s(M), strrow({"L.nosuch"})}).rc, 3598);
    auto str = call("nx_sdata", {s(M), strrow({"L.x"})});
    EXPECT_EQ(str.r->eltype, lumo_string_t);
    EXPECT_EQ(strings(str), (std::vector<std::string>{"", "", ""}));
}

}  // namespace
