// dialogs/dlgpgm_test.cpp: the PROGRAM interpreter: assembly, the statements that read controls,
// conditions and if blocks, and the return codes.
#include <string>
#include <vector>

#include "dialogs/dlgrun_testing.h"
#include "engine/data/data_state.h"

namespace {

class PgmTest : public dlgtest::Tree {
protected:
    void SetUp() override
    {
        Tree::SetUp();
        set("main.ed.value", "mpg");
        setn("main.ck.value", 1);
        setn("main.lev.value", 2.5);
        set("main.g.value", "g");
        set("main.x.value", "x>1");
        set("main.wexp.value", "wt");
        setn("main.fw.value", 1);
        setn("main.aw.value", 0);
        set("main.vn.value", "Price");
        saved_nobs = nobs;
        nobs = 10;
    }
    void TearDown() override
    {
        nobs = saved_nobs;
        Tree::TearDown();
    }
    int saved_nobs = 0;
};

TEST_F(PgmTest, AssemblesCommands)
{
    struct row {
        std::vector<std::string> lines;
        const char* cmd;
    };
    const row rows[] = {
        {{"put \"regress \" main.ed", "beginoptions", "option main.ck", "endoptions"}, "regress mpg, robust"},
        {{"beginoptions", "put \"robust\"", "endoptions"}, ", robust"},
        {{"xi", "put \"logit y i.a\""}, "xi: logit y i.a"},
        {{"allowxi", "put \"logit\"", "varlist main.ed [main.vn]"}, "logit mpg Price"},
        {{"put \"opt(\" /on main.ck \")\""}, "opt(robust)"},
        {{"put %5.2f main.lev"}, "2.50"},
        {{"optionarg main.lev"}, "level(2.5)"},
        {{"optionarg /quoted main.fn"}, "saving(\"\")"},
        {{"optionarg /asis main.fn"}, ""},
        {{"put \"summ\"", "put main.tb", "put \"x\""}, "summx"},
        {{"by main.g"}, "by g:"},
        {{"bysort main.g"}, "by g, sort :"},
        {{"ifexp main.x"}, "if x>1"},
        {{"weight radio(main fw aw) main.wexp"}, "[fweight=wt]"},
        {{"put \"a\"", "clear", "put \"b\""}, "b"},
        {{"put \"a\"", "beginoptions", "put \"o\"", "clear curstring", "endoptions"}, "a"},
        {{"put \"*\"", "*comment", "", "put \"y\""}, "*y"},
    };
    for (const row& r : rows) {
        std::string cmd;
        EXPECT_EQ(run(r.lines, &cmd), 0) << r.lines[0];
        EXPECT_EQ(cmd, r.cmd) << r.lines[0];
    }
}

TEST_F(PgmTest, ValuesThatChangeTheText)
{
    setn("main.ck.value", 0);
    EXPECT_EQ(command({"put \"opt(\" /on main.ck \")\""}), "opt()");
    setn("main.lev.value", misval);
    EXPECT_EQ(command({"optionarg main.lev"}), "level(.)");
    set("main.fn.value", "my file");
    EXPECT_EQ(command({"optionarg /oquoted main.fn"}), "saving(\"my file\")");
    set("main.fn.value", "a\"b");
    EXPECT_EQ(command({"optionarg /quoted main.fn"}), "saving(`\"a\"b\"')");
    setn("main.fw.value", 0);
    EXPECT_EQ(command({"weight radio(main fw aw) main.wexp"}), "[aweight=wt]");
    // A hidden object silences the whole put, literals included, unless /hidden says otherwise.
    setn("main.ed.hidden", 1);
    EXPECT_EQ(command({"put \"regress \" main.ed"}), "");
    EXPECT_EQ(command({"put \"regress \" /hidden main.ed"}), "regress mpg");
}

TEST_F(PgmTest, InRange)
{
    struct row {
        double f, l;
        bool fhidden, lhidden;
        const char* cmd;
        int rc;
    };
    const row rows[] = {
        {1, 10, false, false, "", 0},     {5, 9, false, true, "in 5", 0},  {2, 7, true, false, "in 7", 0},
        {3, 3, false, false, "in 3", 0},  {2, 4, false, false, "in 2/4", 0}, {misval, 4, false, false, "", 200},
        {misval, 4, true, false, "in 4", 0},
    };
    for (const row& r : rows) {
        setn("main.f.value", r.f);
        setn("main.l.value", r.l);
        setn("main.f.hidden", r.fhidden ? 1 : 0);
        setn("main.l.hidden", r.lhidden ? 1 : 0);
        std::string cmd;
        EXPECT_EQ(run({"inrange main.f main.l"}, &cmd), r.rc) << r.f << " " << r.l;
        if (!r.rc) {
            EXPECT_EQ(cmd, r.cmd) << r.f << " " << r.l;
        }
    }
}

TEST_F(PgmTest, Conditions)
{
    set("main.fn.value", "xaxb");
    struct row {
        const char* cond;
        bool taken;
    };
    const row rows[] = {
        {"main.ck", true},
        {"!main.ck", false},
        {"main.vn.iseq(\"Price\")", true},
        {"main.vn.isEqual(Price)", true},
        {"main.vn.iseqignorecase(\"price\")", true},
        {"main.vn.iseq(\"price\")", false},
        {"main.vn.startswith(\"pr\")", true},
        {"main.vn.endsWith(\"ICE\")", true},
        {"main.fn.contains(\"xb\")", true},
        {"main.fn.contains(\"\")", true},
        {"main.lev.isgt(2)", true},
        {"main.lev.isle(2)", false},
        {"main.lev.iseq(main.lev)", true},
        {"main.ed.isneq(main.g)", true},
        {"main.ck & main.vn", true},
        {"main.ck & main.fn.iseq(\"no\") | main.ed", true},
        {"main.fn.iseq(\"no\") & (main.ck | main.ed)", false},
        {"H(main.ck)", false},
        {"D(main.gb)", false},
        {"main.ck.isvisible()", true},
        {"main.ck.isenabled()", true},
        {"_rc", false},
        {"main.nosuch", false},
    };
    for (const row& r : rows) {
        std::string line = std::string("if ") + r.cond + " {";
        std::string cmd;
        int rc = run({line, "put \"yes\"", "}", "else {", "put \"no\"", "}"}, &cmd);
        if (std::string(r.cond) == "main.nosuch") {
            EXPECT_EQ(rc, 9008);
            continue;
        }
        EXPECT_EQ(rc, 0) << r.cond;
        EXPECT_EQ(cmd, r.taken ? "yes" : "no") << r.cond;
    }
    setn("main.ck.hidden", 1);
    EXPECT_EQ(command({"if main.ck {", "put \"on\"", "}"}), "on");
    EXPECT_EQ(command({"if H(main.ck) {", "put \"hidden\"", "}"}), "hidden");
}

TEST_F(PgmTest, IfBlocks)
{
    // Nested blocks of a branch not taken are followed only to find their ends; a missing object
    // there is no error, and an empty else part is empty.
    EXPECT_EQ(command({"if !main.ck {", "if main.nosuch {", "put \"a\"", "}", "put \"b\"", "}", "put \"c\""}), "c");
    EXPECT_EQ(command({"if main.ck {", "put \"a\"", "}", "else {", "}", "put \"b\""}), "ab");
    EXPECT_EQ(command({"if !main.ck {", "put \"a\"", "}", "else {", "}", "put \"b\""}), "b");
    EXPECT_EQ(command({"if main.ck {", "exit", "}", "put \"b\""}), "");
}

TEST_F(PgmTest, ReturnCodes)
{
    struct row {
        std::vector<std::string> lines;
        int rc;
    };
    std::string longtext(4990, 'a');
    std::string longput = "put \"" + longtext + "\"";
    const row rows[] = {
        {{"frobnicate"}, 9001},
        {{"else {"}, 9001},
        {{"beginoptions", "beginoptions"}, 9011},
        {{"endoptions"}, 9012},
        {{"if main.ck {", "put \"a\""}, 9009},
        {{"if (main.ck) | (main.ed) {", "}"}, 9008},
        {{"put \"x\"", longput, longput}, 9003},
        {{"require main.vn main.fn"}, 101},
        {{"require"}, 9015},
        {{"varlist main.fn"}, 101},
        {{"put main.nosuch"}, 9016},
        {{"put %bad main.lev"}, 9014},
        {{"option main.ed"}, 9003},
        {{"option main.vn"}, 9003},
        {{"optionarg /asis /quoted main.fn"}, 9019},
        {{"optionarg %9.0g %9.0g main.lev"}, 9021},
        {{"optionarg /bogus main.fn"}, 9020},
        {{"option main.lev", "optionarg main.ed"}, 9018},
        {{"put main.gb"}, 9013},
        {{"call nosuchscript_xx"}, 9997},
        {{"exit 101"}, 101},
        {{"exit"}, 0},
        {{"exit 0"}, 0},
        {{"exit 1.5"}, 9002},
        {{"xi extra"}, 9002},
        {{"clear bogus"}, 9002},
        {{"put /program 1bad"}, 9010},
        {{"put /program nosuch"}, 9016},
    };
    for (const row& r : rows) {
        std::string cmd, errname;
        EXPECT_EQ(run(r.lines, &cmd, &errname), r.rc) << r.lines.back();
    }
    std::string cmd, errname;
    EXPECT_EQ(run({"put \"x\"", longput, longput}, &cmd), 9003);
    EXPECT_EQ(cmd, "x" + longtext);
    EXPECT_EQ(run({"put \"a\"", "require main.fn"}, &cmd, &errname), 101);
    EXPECT_EQ(errname, "main.fn");
}

TEST_F(PgmTest, MessagesShownWithoutDebug)
{
    std::string out = dlgtest::printed([&] { EXPECT_EQ(run({"nexum hidden queue extra"}), 9002); });
    EXPECT_EQ(out, "nexum hidden; extra invalid modifier\n");
    out = dlgtest::printed([&] { EXPECT_EQ(run({"put /bogus"}), 9017); });
    EXPECT_EQ(out, "/bogus: invalid /cmd\n");
    out = dlgtest::printed([&] { EXPECT_EQ(run({"if main.vn.iseq(\"Price) {", "}"}), 9008); });
    EXPECT_EQ(out, "Quotes do not match\n");
    // Debug shows the code and the command so far.
    nexum_debug = 1;
    out = dlgtest::printed([&] { EXPECT_EQ(run({"put \"a\"", "frob"}), 9001); });
    EXPECT_NE(out.find("invalid cmd\n"), std::string::npos) << out;
    EXPECT_NE(out.find("error 9001\ncmd was |a|\n"), std::string::npos) << out;
}

TEST_F(PgmTest, NestedProgramsAndLongRuns)
{
    program("inner", {"put \"inner\""});
    EXPECT_EQ(command({"put \"(\" /program inner \")\""}), "(inner)");
    program("self", {"put /program self"});
    EXPECT_EQ(run({"put /program self"}), 9996);
    EXPECT_EQ(scriptdepth, 0);

    std::vector<std::string> lines;
    for (int i = 0; i < 250; ++i) {
        lines.push_back("if main.ck {");
        lines.push_back("}");
    }
    cls_key arr = program("long", {});
    for (const std::string& l : lines) cls_arr_push_str(arr, l.c_str());
    std::string out;
    EXPECT_EQ(runguipgm(out, dlg_cmdmax, arr, res, true, nullptr, false), 0);
}

}  // namespace
