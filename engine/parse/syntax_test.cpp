// The syntax declaration compiler: the declaration words it leaves for the matcher, and the
// option table read back from them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/interp/interp.h"
#include "engine/parse/parse.h"
#include "engine/parse/progargs.h"

namespace {

class SyntaxSpec : public ::testing::Test {
protected:
    char line[600];
    void SetUp() override
    {
        dminit();
        typelmac = 3361;
        vernum = 1400;
    }
    int compile(const char* text)
    {
        std::strcpy(line, text);
        settok(line);
        return parsesyntax();
    }
    static std::string local(const char* name)
    {
        const char* v = pa_local(name);
        return v ? v : "(undefined)";
    }
};

TEST_F(SyntaxSpec, DeclarationWords)
{
    struct { const char* decl; const char* varlist; const char* weight; const char* options; } cases[] = {
        {"[varlist(default=none)]", "opt ex none", "(undefined)", "(undefined)"},
        {"varname(numeric max=3)", "required ex max(1) numeric max(3)", "(undefined)", "(undefined)"},
        {"newvarname(gen)", "required new max(1) gen", "(undefined)", "(undefined)"},
        {"[if] [in] [aw fw/]", "(undefined)", " aw fw noprefix", "(undefined)"},
        {"varlist, Replace [noDETail Level(integer 95) *]", "required ex", "(undefined)",
         "Replace+ noDETail Level(integer 95) * "},
        {", Title(string) [Num(real 1)]", "(undefined)", "(undefined)", "Title(+string) Num(real 1) "},
    };
    for (auto& c : cases) {
        ASSERT_EQ(compile(c.decl), 0) << c.decl;
        EXPECT_EQ(local("varlist"), c.varlist) << c.decl;
        EXPECT_EQ(local("weight"), c.weight) << c.decl;
        EXPECT_EQ(local("options"), c.options) << c.decl;
    }
}

TEST_F(SyntaxSpec, ElementAndOptionRecords)
{
    ASSERT_EQ(compile("varlist [aw fw] , Replace [noDETail Level(integer 95) *]"), 0);
    issyntaxcmd = 1;
    syntax_element w;
    ASSERT_EQ(getmac("weight", &w), 0);
    EXPECT_EQ(w.wgtallowed, 3);
    EXPECT_EQ(w.wgtdefault, 1);   // the first listed
    EXPECT_EQ(local("weight"), "(undefined)");   // consumed
    static option_table tab;
    ASSERT_EQ(prseop(&tab), 0);
    issyntaxcmd = 0;
    ASSERT_EQ(tab.n, 4);
    struct { const char* name; unsigned minabbrev; int kind, value, required; } want[] = {
        {"replace", 1, 1, 0, 1}, {"detail", 3, 1, 1, 0}, {"level", 1, 3, 95, 0}, {"", 0, 5, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const syntax_option& r = tab.rec[i];
        EXPECT_EQ(r.kind, want[i].kind) << i;
        if (r.kind == 5) continue;
        EXPECT_STREQ(r.name, want[i].name);
        EXPECT_EQ(r.minabbrev, want[i].minabbrev) << r.name;
        EXPECT_EQ(r.value, want[i].value) << r.name;
        EXPECT_EQ(r.required, want[i].required) << r.name;
    }
}

TEST_F(SyntaxSpec, OptionReaderLimits)
{
    // A required integer without default gets the sentinel; 71 options are one too many; an old
    // version cuts names to 10 characters instead of refusing them.
    static option_table tab;
    macset("options", "Level(+integer)");
    ASSERT_EQ(prseop(&tab), 0);
    EXPECT_EQ(tab.rec[0].value, -2147483647);
    std::string many;
    for (int i = 0; i < 71; ++i) many += "o" + std::to_string(i) + " ";
    macset("options", many.c_str());
    EXPECT_EQ(prseop(&tab), 197);
    std::string longname(33, 'a');
    macset("options", longname.c_str());
    EXPECT_EQ(prseop(&tab), 197);
    vernum = 500;
    macset("options", longname.c_str());
    ASSERT_EQ(prseop(&tab), 0);
    EXPECT_STREQ(tab.rec[0].name, "aaaaaaaaaa");
}

}  // namespace
