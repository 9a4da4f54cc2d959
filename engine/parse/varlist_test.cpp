// Varlist parsing and time-series operator recipes.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/testdata.h"
#include "engine/parse/parse.h"

namespace {

class Varlist : public ::testing::Test {
protected:
    char line[512];
    void SetUp() override
    {
        fresh_dataset();
        vexists = 1;
        vable = 0;
        allowskip = 0;
        parinfo.tsok = 0;
        parinfo.fvok = 3;
        nexum_varabbrev = 1;
        deftype = nx_float;
    }
    void vars(std::initializer_list<const char*> names)
    {
        for (const char* n : names) ASSERT_EQ(addvar(n, nx_float), 0) << n;
    }
    int parse(const char* text)
    {
        std::snprintf(line, sizeof line, "%s", text);
        settok(line);
        return ssvlist();
    }
    std::string names()
    {
        std::string s;
        for (int k = 0; k < lnvar; ++k) {
            if (k) s += ' ';
            s += varlist_vr[k] < 0 ? "_skip" : realopvarname(k);
        }
        return s;
    }
};

TEST_F(Varlist, ExistingLists)
{
    vars({"a", "b", "c", "mpg", "x1", "x2", "xyz"});
    sysflag = 1;
    addvar("(e)", nx_byte);
    sysflag = 0;
    struct { const char* text; int rc; const char* want; } cases[] = {
        {"", 0, "a b c mpg x1 x2 xyz"},
        {"if x", 0, "a b c mpg x1 x2 xyz"},
        {"_all", 0, "a b c mpg x1 x2 xyz"},
        {"x*", 0, "x1 x2 xyz"},
        {"x?", 0, "x1 x2"},
        {"*1", 0, "x1"},
        {"x~", 111, nullptr},
        {"xy~", 0, "xyz"},
        {"x*~", 198, nullptr},
        {"q*", 111, nullptr},
        {"mp", 0, "mpg"},
        {"x", 111, nullptr},
        {"b-x1", 0, "b c mpg x1"},
        {"a-a c", 0, "a c"},
        {"c-a", 111, nullptr},
        {"b - c , opt", 0, "b c"},
        {"a byte", 101, nullptr},
        {"a _skip", 101, nullptr},
        {"nosuch", 111, nullptr},
    };
    for (auto& c : cases) {
        EXPECT_EQ(parse(c.text), c.rc) << c.text;
        if (c.want) { EXPECT_EQ(names(), c.want) << c.text; }
    }
    EXPECT_EQ(parse("b c, opt"), 0);
    EXPECT_STREQ(gettok(prsestd), ",");  // the token that ended the list is left to read
    nexum_varabbrev = 0;
    EXPECT_EQ(parse("mp"), 111);
}

TEST_F(Varlist, RequiredAndNotAllowed)
{
    vars({"a", "b"});
    vable = 1;
    EXPECT_EQ(parse(""), 100);
    EXPECT_EQ(lnvar, 2);  // the default list is made before the complaint
    vable = 3;
    EXPECT_EQ(parse("a"), 101);
    EXPECT_EQ(parse(""), 0);
    EXPECT_EQ(lnvar, 0);
}

TEST_F(Varlist, Groups)
{
    vars({"a", "b", "c", "d", "e", "f", "g"});
    EXPECT_EQ(parse("(a b) (c) d"), 0);
    EXPECT_EQ(nblist, 2);
    EXPECT_EQ(blist[0], 0);
    EXPECT_EQ(blist[1], 2);
    EXPECT_EQ(blist[2], 4);
    EXPECT_EQ(blist_closed, 3);   // d follows the groups: the end bound took it in
    EXPECT_EQ(parse("a (b c)"), 0);
    EXPECT_EQ(blist_closed, lnvar);
    EXPECT_EQ(parse("a b"), 0);
    EXPECT_EQ(blist_closed, 0);
    EXPECT_EQ(parse("(a) (b) (c) (d) (e)"), 0);
    EXPECT_EQ(parse("(a) (b) (c) (d) (e) (f)"), 198);
    EXPECT_EQ(parse("(a (b))"), 101);
    EXPECT_EQ(parse("a)"), 101);
    EXPECT_EQ(parse("(a b"), 198);
}

TEST_F(Varlist, NewLists)
{
    vexists = 0;
    EXPECT_EQ(parse("x01-x03 y"), 0);
    EXPECT_EQ(names(), "x01 x2 x3 y");
    EXPECT_EQ(parse("z3-z3"), 198);
    EXPECT_EQ(parse("byte (a1 a2) a3 int b1 b2"), 0);
    int a1 = sysfindvar("a1"), a2 = sysfindvar("a2"), a3 = sysfindvar("a3");
    EXPECT_EQ(typlist[a1 - 1], nx_byte);
    EXPECT_EQ(typlist[a2 - 1], nx_byte);
    EXPECT_EQ(typlist[a3 - 1], nx_float);
    EXPECT_EQ(typlist[sysfindvar("b1") - 1], nx_int);
    EXPECT_EQ(typlist[sysfindvar("b2") - 1], nx_float);
    EXPECT_EQ(parse("c:lab str5 d"), 0);
    EXPECT_STREQ(lbllist[sysfindvar("c") - 1], "lab");
    EXPECT_EQ(typlist[sysfindvar("d") - 1], 5);
    EXPECT_EQ(parse("str5 s:lab"), 181);
    EXPECT_EQ(parse("r1-r3:yn"), 0);
    for (const char* n : {"r1", "r2", "r3"}) EXPECT_STREQ(lbllist[sysfindvar(n) - 1], "yn") << n;
    EXPECT_EQ(parse("_all"), 101);
    EXPECT_EQ(parse("e _skip"), 101);
    allowskip = 1;
    EXPECT_EQ(parse("f _skip(3) g _skip"), 0);
    EXPECT_EQ(names(), "f _skip _skip _skip g _skip");
    EXPECT_EQ(parse("_skip(0)"), 198);
    EXPECT_EQ(parse("a1"), 110);
    EXPECT_EQ(parse("byte (q1 int q2)"), 101);
}

TEST_F(Varlist, Operators)
{
    vars({"x", "y", "gnp"});
    addvar("s", 4);
    // Operators need the time variable declared and the data sorted by it.
    charsave("_dta", "_TStvar", "x");
    srtlist[0] = 1;
    srtlist[1] = 0;
    struct { const char* text; int rc; const char* want; } cases[] = {
        {"L(1/3).x", 0, "L.x L2.x L3.x"},
        {"L.(x y)", 0, "L.x L.y"},
        {"L(1/2).(x y)", 0, "L.x L2.x L.y L2.y"},
        {"L(1 4)D.gnp", 0, "LD.gnp L4D.gnp"},
        {"L.(x D.y)", 0, "L.x LD.y"},
        {"D2L.gnp x", 0, "LD2.gnp x"},
        {"l.d.d.x", 0, "LD2.x"},
        {"L.F.x", 0, "x"},
        {"S12S4.x", 0, "S4S12.x"},
        {"F2L.x", 0, "F.x"},
        {"L.s", 109, nullptr},
        {"X.gnp", 198, nullptr},
        {"D21.x", 198, nullptr},
        {"D20D1.x", 0, "D21.x"},
        {"L(1/3.x", 198, nullptr},
        {"L(a).x", 198, nullptr},
        {"L.nosuch", 111, nullptr},
    };
    for (auto& c : cases) {
        EXPECT_EQ(parse(c.text), c.rc) << c.text;
        if (c.want) { EXPECT_EQ(names(), c.want) << c.text; }
    }
    EXPECT_EQ(parse("L.x L2.x L.y"), 0);
    EXPECT_EQ(recipeheap_next, 2);  // equal recipes share a slot
    EXPECT_EQ(realvarlist(2), 2);
    EXPECT_EQ(parse("x"), 0);
    EXPECT_EQ(realrcp(0), nullptr);
    parinfo.tsok = 3;
    EXPECT_EQ(parse("L.x"), 101);
}

TEST_F(Varlist, OptionVarlists)
{
    vars({"a", "b", "c"});
    int32_t arr[3];
    int n = 0;
    std::strcpy(line, "a-c) rest");
    settok(line);
    EXPECT_EQ(varlistoption(arr, &n, 3, ')'), 0);
    EXPECT_EQ(n, 3);
    EXPECT_STREQ(gettok(prsestd), ")");
    std::strcpy(line, "a b c a");
    settok(line);
    EXPECT_EQ(varlistoption(arr, &n, 3, ')'), 103);
    for (const char* bad : {"if", "[", "L.a", "byte"}) {
        std::strcpy(line, bad);
        settok(line);
        EXPECT_NE(varlistoption(arr, &n, 3, ')'), 0) << bad;
    }
}

TEST_F(Varlist, CapacityOfTheParsedVarlist)
{
    int old = maxvrl;
    maxvrl = 4;
    vars({"a", "b", "c", "d"});
    EXPECT_EQ(parse("a b c"), 0);
    EXPECT_EQ(parse("a b c d"), 103);
    maxvrl = old;
}

TEST_F(Varlist, Wildmatch)
{
    struct { const char* pat; const char* name; bool want; } cases[] = {
        {"x*", "x", true}, {"x*", "xyz", true}, {"*z", "xyz", true}, {"x?z", "xyz", true},
        {"x?", "x", false}, {"*", "(e)", false}, {"a*b*c", "aXbYc", true}, {"a*b*c", "aXbY", false},
        {"X*", "xyz", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(wildmatch(c.pat, (int)std::strlen(c.pat), c.name, (int)std::strlen(c.name)), c.want)
            << c.pat << " " << c.name;
    vars({"abc1", "abd1"});
    EXPECT_EQ(genfindvar("abc~"), 1);
    EXPECT_EQ(genfindvar("ab~"), -111);
    EXPECT_EQ(genfindvar("ab"), -111);
    EXPECT_EQ(genfindvar("abd"), 2);
    char t[] = "a*b*";
    EXPECT_STREQ(subback(t), "a~b~");
}

// Against a regular expression over every pattern of up to six of a, b, * and ? and every name
// of up to six of a and b.
TEST_F(Varlist, WildmatchAgreesWithARegularExpression)
{
    auto all = [](const std::string& letters, size_t most) {
        std::vector<std::string> out{""};
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].size() < most)
                for (char c : letters) out.push_back(out[k] + c);
        return out;
    };
    const std::vector<std::string> names = all("ab", 6);
    for (const std::string& pat : all("ab*?", 6)) {
        std::string re;
        for (char c : pat) re += c == '*' ? ".*" : c == '?' ? "." : std::string(1, c);
        const std::regex rx(re);
        for (const std::string& name : names) {
            if (name.empty()) continue;
            EXPECT_EQ(wildmatch(pat.c_str(), (int)pat.size(), name.c_str(), (int)name.size()), std::regex_match(name, rx))
                << pat << " " << name;
        }
    }
}

// Many stars over many long names: the work grows with the lengths, not with the stars, and a
// Break ends the look.
TEST_F(Varlist, PatternOfManyStars)
{
    std::vector<std::string> made;
    for (int k = 0; k < 300; ++k) {
        std::string n(31, 'a');
        n += static_cast<char>('c' + k % 20);
        n[static_cast<size_t>(k % 30)] = static_cast<char>('d' + k / 20);
        made.push_back(n);
    }
    made.back().back() = 'b';
    for (const std::string& n : made) ASSERT_EQ(addvar(n.c_str(), nx_float), 0) << n;
    EXPECT_EQ(parse("a*a*a*a*a*a*a*a*a*a*a*a*b"), 0);
    EXPECT_EQ(names(), made.back());
    EXPECT_EQ(parse("a*a*a*a*a*a*a*a*a*a*a*a*z"), 111);
    stopflag = 1;
    EXPECT_EQ(parse("a*a*a*a*a*a*a*a*a*a*a*a*b"), 1);
    stopflag = 0;
}

TEST(Recipes, Normalisation)
{
    ts_recipe r;
    struct { const char* text; int rc; const char* nf; } cases[] = {
        {"D2L", 0, "LD2"}, {"l.d.d.", 0, "LD2"}, {"LD2", 0, "LD2"}, {"S12S4", 0, "S4S12"},
        {"F2L", 0, "F"}, {"L-1", 0, "F"}, {"L.F", 0, ""}, {"L2D2S4S12S52", 0, "L2D2S4S12S52"},
        {"SSSSSSSS", 0, "SSSSSSSS"}, {"SSSSSSSSS", 1000, nullptr}, {"D21", 198, nullptr},
        {"D20D20", 0, "D40"}, {"D-1", 198, nullptr}, {"X", 198, nullptr},
        {"L1000000000S1000000000", 1000, nullptr}, {"L99999999999", 198, nullptr}, {"L2000000000L2000000000", 198, nullptr},
        {"L2000000000F2000000000", 0, ""}, {"S0", 0, "S"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(rcpnormalize(&r, c.text), c.rc) << c.text;
        if (c.nf) { EXPECT_STREQ(rcpstr(&r, 0), c.nf) << c.text; }
    }
    rcpnormalize(&r, "L2");
    EXPECT_STREQ(rcpstr(&r, 1), "L2.");
    EXPECT_STREQ(rcpstr(nullptr, 1), "");
    sysflag = 1;
    EXPECT_EQ(rcpnormalize(&r, "X"), 1);
    sysflag = 0;
}

TEST(Recipes, TypesAndHeap)
{
    ts_recipe lag{}, dif{}, seas{};
    lag.lag = 1;
    dif.diff = 1;
    seas.nseas = 1;
    seas.seas[0] = 4;
    EXPECT_EQ(rcptype(nx_byte, &lag), nx_byte);
    EXPECT_EQ(rcptype(nx_byte, &dif), nx_float);
    EXPECT_EQ(rcptype(nx_int, &dif), nx_float);
    EXPECT_EQ(rcptype(nx_long, &seas), nx_double);
    EXPECT_EQ(rcptype(nx_double, &dif), nx_double);
    recipeheap_next = 0;
    varlist_recipe e{};
    for (int k = 1; k <= 100; ++k) {
        ts_recipe r{};
        r.lag = k;
        ASSERT_EQ(rcpinsert(&e, &r), 0) << k;
    }
    ts_recipe again{};
    again.lag = 50;
    EXPECT_EQ(rcpinsert(&e, &again), 0);
    EXPECT_EQ(e.rcp, &recipeheap[49]);
    ts_recipe more{};
    more.lag = 101;
    EXPECT_EQ(rcpinsert(&e, &more), 1000);
    recipeheap_next = 0;
}

TEST(Recipes, FindAndParseOperatedNames)
{
    fresh_dataset();
    addvar("gnp", nx_float);
    char op[64], name[64];
    EXPECT_EQ(rcpparsevar(op, name, "d2l.gnp"), 0);
    EXPECT_STREQ(op, "LD2");
    EXPECT_STREQ(name, "gnp");
    EXPECT_EQ(rcpparsevar(op, name, "L.1x"), 198);
    ts_recipe r;
    int v = 0;
    EXPECT_EQ(rcpfindvar(&r, &v, "L2.gn"), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(r.lag, 2);
    EXPECT_EQ(sysrcpfindvar(&r, &v, "L.nosuch"), 111);
    EXPECT_EQ(v, -111);
    EXPECT_EQ(sysrcpfindvar(&r, &v, "Q.gnp"), 198);
    std::string longop(240, 'L');
    EXPECT_EQ(rcpfindvar(&r, &v, (longop + ".gnp").c_str()), 1000);
}

}  // namespace
