// lumo/builtins_data/varprops_test.cpp: variable lookup, properties and their setters, the name
// and format tests, value labels and the operated variables of nx_tsrevar.
#include <string>
#include <vector>

#include "engine/parse/parse.h"
#include "lumo/builtins_data/bidata_testing.h"
#include "lumo/builtins_data/builtins_data.h"

namespace {

constexpr double M = misval;

class Props : public DataBuiltinTest {
protected:
    void SetUp() override
    {
        DataBuiltinTest::SetUp();
        nexum_varabbrev = 1;
        num("xa", nx_double, {1, 2});
        str("s", 4, {"a", "b"});
        num("xb", nx_int, {3, 4});
        i_nvar = nvar;
    }
};

TEST_F(Props, Lookup)
{
    EXPECT_EQ(call("_nx_varindex", {strrow({"xa", "nosuch", "xb"})}).v(), (std::vector<double>{1, M, 3}));
    auto report = call("nx_varindex", {strrow({"xa", "nosuch"})});
    EXPECT_EQ(report.rc, 3500);
    EXPECT_NE(report.printed.find("variable nosuch not found"), std::string::npos);
    auto quiet = call("_nx_varindex", {strrow({"nosuch"})});
    EXPECT_EQ(quiet.printed, "");
    // Abbreviations only when asked and allowed.
    EXPECT_EQ(call("_nx_varindex", {strrow({"s"}), s(1)}).d(), 2);
    EXPECT_EQ(call("_nx_varindex", {strrow({"x"}), s(0)}).d(), M);
    auto ambiguous = call("nx_varindex", {strrow({"x"}), s(1)});
    EXPECT_EQ(ambiguous.rc, 3500);
    EXPECT_NE(ambiguous.printed.find("ambiguous"), std::string::npos);
    nexum_varabbrev = 0;
    EXPECT_EQ(call("_nx_varindex", {strrow({"xb"}), s(1)}).d(), 3);
    EXPECT_EQ(call("nx_varindex", {view(1, 1, 1)}).rc, 3103);
    EXPECT_EQ(call("nx_varindex", {strcol({"xa", "xb"})}).rc, 3202);
    EXPECT_EQ(call("nx_varindex", {strrow({"xa"}), str1("1")}).rc, 3253);
}

TEST_F(Props, Readers)
{
    const struct {
        const char* name;
        lumo_matrix* var;
        int rc;
        std::string text;
        double value;
    } cases[] = {
        {"nx_vartype", s(1.5), 0, "str4", 0},
        {"nx_vartype", s(0.4), 3300, "", 0},
        {"nx_vartype", s(3.5), 3300, "", 0},
        {"nx_vartype", str1("xb"), 0, "int", 0},
        {"nx_vartype", str1("x"), 3500, "", 0},   // exact names only
        {"nx_vartype", strrow({"xa", "xb"}), 3204, "", 0},
        {"nx_vartype", view(1, 1, 1), 3103, "", 0},
        {"nx_vartype", cx(1, 1, {1}, {0}), 3255, "", 0},
        {"nx_isstrvar", s(2), 0, "", 1},
        {"nx_isnumvar", s(2), 0, "", 0},
        {"nx_isnumvar", s(1), 0, "", 1},
        {"nx_varformat", s(3), 0, "%8.0g", 0},
        {"nx_varlabel", s(3), 0, "", 0},
        {"nx_varvaluelabel", s(3), 0, "", 0},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        auto o = call(cases[k].name, {cases[k].var});
        ASSERT_EQ(o.rc, cases[k].rc) << k;
        if (o.rc) continue;
        if (o.r->eltype == lumo_string_t) EXPECT_EQ(o.s(), cases[k].text) << k;
        else EXPECT_EQ(o.d(), cases[k].value) << k;
    }
    EXPECT_EQ(strings(call("nx_varname", {row({1.9, 3})})), (std::vector<std::string>{"xa", "xb"}));
    EXPECT_EQ(call("nx_varname", {row({0.5})}).rc, 3300);
}

TEST_F(Props, Setters)
{
    std::string longlabel(100, 'L');
    const struct {
        const char* name;
        lumo_matrix* var;
        lumo_matrix* text;
        int rc;
    } cases[] = {
        {"nx_varlabel", s(1), str1(longlabel.c_str()), 0},
        {"nx_varformat", s(1), str1("%9.2f"), 0},
        {"nx_varformat", s(1), str1("%9s"), 3300},    // a string format on a numeric variable
        {"nx_varformat", s(2), str1("%-9s"), 0},
        {"nx_varvaluelabel", s(2), str1("a"), 181},   // a string variable
        {"nx_varvaluelabel", s(3), str1("a b"), 3300},
        {"nx_varvaluelabel", s(3), str1("yesno"), 0},
        {"nx_varrename", s(1), str1("xa"), 3300},    // its own name
        {"nx_varrename", s(1), str1("1a"), 3500},
        {"nx_varrename", s(1), str1("w"), 0},
        {"nx_varlabel", s(1), s(1), 3254},
        {"nx_varlabel", s(1), view(1, 1, 1), 3103},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        auto o = call(cases[k].name, {cases[k].var, cases[k].text});
        EXPECT_EQ(o.rc, cases[k].rc) << k;
        if (!o.rc) { EXPECT_TRUE(o.isvoid()) << k; }
    }
    EXPECT_STREQ(varlist[0], "w");
    EXPECT_EQ(call("nx_varlabel", {s(1)}).s(), std::string(80, 'L'));   // the label followed the rename
    EXPECT_EQ(call("nx_varformat", {s(1)}).s(), "%9.2f");
    EXPECT_EQ(call("nx_varvaluelabel", {str1("xb")}).s(), "yesno");
    auto notfound = call("nx_varlabel", {str1("nosuch"), str1("t")});
    EXPECT_EQ(notfound.rc, 3500);
}

TEST_F(Props, NameAndFormatTests)
{
    const struct {
        const char* name;
        const char* text;
        double want;
    } cases[] = {
        {"nx_isname", "abc", 1}, {"nx_isname", "a b", 0}, {"nx_isname", "1x", 0},
        {"nx_isname", "a23456789012345678901234567890123", 0},
        {"nx_isfmt", "%10s", 1}, {"nx_isfmt", "%9.2f", 1}, {"nx_isfmt", "%q", 0},
        {"nx_isnumfmt", "%10s", 0}, {"nx_isnumfmt", "%9.2f", 1},
        {"nx_isstrfmt", "%10s", 1}, {"nx_isstrfmt", "%9.2f", 0},
    };
    for (auto& c : cases) EXPECT_EQ(call(c.name, {str1(c.text)}).d(), c.want) << c.name << " " << c.text;
    EXPECT_EQ(call("nx_isname", {s(1)}).rc, 3254);
}

using Labels = DataBuiltinTest;

TEST_F(Labels, ModifyLoadMapSearch)
{
    lumo_matrix* v = named("v");
    lumo_matrix* t = named("t");
    call("nx_vlload", {str1("yesno"), v, t});   // no table: two empty columns
    EXPECT_EQ(v->rows, 0);
    EXPECT_EQ(v->cols, 1);
    EXPECT_EQ(t->eltype, lumo_string_t);
    ASSERT_EQ(call("nx_vlmodify", {str1("yesno"), col({0, 1, nxmissing(1), 5}), strcol({"no", "yes", "dk", "yes"})}).rc, 0);
    call("nx_vlmodify", {str1("yesno"), col({1.7}), strcol({"Yes"})});   // the entry of 1
    call("nx_vlload", {str1("yesno"), v, t});
    EXPECT_EQ(std::vector<double>(rdata(v), rdata(v) + v->rows), (std::vector<double>{0, 1, 5, nxmissing(1)}));
    EXPECT_EQ(sel(t, 1), "Yes");
    auto map = call("nx_vlmap", {str1("yesno"), row({0, 1, 2, M, nxmissing(1), 0.5})});
    EXPECT_EQ(strings(map), (std::vector<std::string>{"no", "Yes", "", "", "dk", ""}));
    EXPECT_EQ(call("nx_vlsearch", {str1("yesno"), strrow({"yes", "dk", "x"})}).v(), (std::vector<double>{5, nxmissing(1), M}));
    call("nx_vlmodify", {str1("yesno"), col({1.2}), strcol({"yes"})});
    EXPECT_EQ(call("nx_vlsearch", {str1("yesno"), str1("yes")}).d(), 1);   // the smaller value of two
    call("nx_vlmodify", {str1("yesno"), col({0, 1, 5, nxmissing(1)}), strcol({"", "", "", ""})});
    EXPECT_EQ(call("nx_vlexists", {str1("yesno")}).d(), 0);   // the last entry took the table along
    EXPECT_EQ(strings(call("nx_vlmap", {str1("yesno"), row({0})})), (std::vector<std::string>{""}));
}

TEST_F(Labels, ArgumentsAndDrop)
{
    const struct {
        const char* name;
        std::vector<lumo_matrix*> args;
        int rc;
    } cases[] = {
        {"nx_vldrop", {str1("nosuch")}, 0},
        {"nx_vldrop", {str1("a b")}, 3300},
        {"nx_vlexists", {s(1)}, 3254},
        {"nx_vlexists", {strrow({"a", "b"})}, 3204},
        {"nx_vlmodify", {str1("l"), col({1, 2}), strcol({"a"})}, 3200},
        {"nx_vlmodify", {str1("l"), row({1, 2}), strrow({"a", "b"})}, 3203},
        {"nx_vlmodify", {str1("l"), col({1}), col({1})}, 3254},
        {"nx_vlmodify", {str1("l"), mat(0, 1), mat(0, 1, {}, m_tname)}, 3254},
        {"nx_vlmap", {str1("l"), str1("x")}, 3253},
        {"nx_vlsearch", {str1("l"), s(1)}, 3254},
    };
    for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(call(cases[k].name, cases[k].args).rc, cases[k].rc) << k;
    call("nx_vlmodify", {str1("l"), col({1}), strcol({"one"})});
    EXPECT_EQ(call("nx_vlexists", {str1("l")}).d(), 1);
    call("nx_vldrop", {str1("l")});
    EXPECT_EQ(call("nx_vlexists", {str1("l")}).d(), 0);
}

class Operated : public DataBuiltinTest {
protected:
    void SetUp() override
    {
        DataBuiltinTest::SetUp();
        num("t", nx_int, {1, 2, 3});
        num("gnp", nx_int, {5, 7, 12});
        i_nvar = nvar;
    }
    void timeseries()
    {
        ASSERT_EQ(charsave("_dta", "_TStvar", "t"), 0);
        srtlist[0] = 1;
        srtlist[1] = 0;
    }
};

TEST_F(Operated, MadeOnceAndNamed)
{
    EXPECT_EQ(call("nx_tsrevar", {strrow({"gnp", "t"})}).v(), (std::vector<double>{2, 1}));   // no settings needed
    auto none = call("nx_tsrevar", {strrow({"L.gnp"})});
    EXPECT_EQ(none.rc, 3598);
    EXPECT_NE(none.printed.find("time variable not set"), std::string::npos);
    EXPECT_EQ(nvar, 2);
    timeseries();
    auto o = call("nx_tsrevar", {strrow({"gnp", "L.gnp", "D.gnp"})});
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.v(), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(column(3), (std::vector<double>{M, 5, 7}));
    EXPECT_EQ(column(4), (std::vector<double>{M, 2, 5}));
    EXPECT_EQ(typlist[2], nx_int);
    EXPECT_EQ(typlist[3], nx_float);   // a differenced int needs a float
    EXPECT_EQ(i_nvar, 4);
    EXPECT_EQ(call("nx_tsrevar", {strrow({"L.gnp"})}).d(), 3);   // found again, nothing made
    EXPECT_EQ(nvar, 4);
    EXPECT_EQ(strings(call("nx_varname", {row({2, 3}), s(1)})), (std::vector<std::string>{"gnp", "L.gnp"}));
    EXPECT_EQ(strings(call("nx_varname", {row({3})})), (std::vector<std::string>{varlist[2]}));
    char buf[33];
    EXPECT_STREQ(revarfind(buf, "D.gnp"), varlist[3]);
    EXPECT_EQ(revarfind(buf, "F.gnp"), nullptr);
}

TEST_F(Operated, FailureDropsOnlyWhatTheCallMade)
{
    timeseries();
    num("kept", nx_double, {1, 2, 3});   // made earlier by the same command
    auto o = call("nx_tsrevar", {strrow({"L.gnp", "nosuch"})});
    EXPECT_EQ(o.rc, 3598);
    EXPECT_EQ(nvar, 3);
    EXPECT_STREQ(varlist[2], "kept");
    char buf[33];
    EXPECT_EQ(revarfind(buf, "L.gnp"), nullptr);   // its characteristic went with it
    EXPECT_EQ(call("nx_tsrevar", {str1("L.gnp")}).rc, 0);
    EXPECT_EQ(call("nx_tsrevar", {mat(2, 1, {}, m_tname)}).rc, 3254);
    EXPECT_EQ(call("nx_tsrevar", {strcol({"a", "b"})}).rc, 3202);
}

}  // namespace
