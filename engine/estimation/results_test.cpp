// Stored and held results: the fixed scalar slots and the store blocks behind them, the order
// of listings, the hand-over of return() at the end of an r-class program, and holding and
// restoring whole sets of e() results with their e(sample) variable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "tests/support/engine_fixture.h"

namespace {

using nxtest::output_of;
using nxtest::run_line;

struct Results : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        estval_clear();
        zapesti();
        estrestore = 0;
        fresh_dataset();
    }
    void TearDown() override
    {
        zapesti();
        estval_clear();
        retval_zap();
        run_line("program drop _all");
    }
    static std::string names(int family, int kind)
    {
        static char buf[macrolen];
        EXPECT_EQ(retvals_dir(family, kind, buf), 0);
        return buf;
    }
    // Runs the program definitions in text from a do-file of the scratch folder.
    static void define(const nxtest::scratch_dir& dir, const std::string& text)
    {
        nxtest::spit(dir.file("defs.do"), text);
        ASSERT_EQ(run_line("run \"" + dir.file("defs.do") + "\""), 0);
    }
    static int blocks(int type)
    {
        int n = 0;
        for (void* p = dmnext(nullptr, nullptr, type, nullptr); p; p = dmnext(p, nullptr, type, nullptr)) ++n;
        return n;
    }
    // Current estimation results as a posting estimator leaves them: e(b), e(V), a scalar,
    // a macro, an "S_E_" global and the e(sample) variable over four observations.
    static void fake_estimates()
    {
        run_line("set obs 4");
        std::vector<double> work(static_cast<size_t>(matsize) * matsize, 1.0);
        dynmattype = mt_saved;
        ASSERT_NE(gmatstor("_b", work.data(), 1, 2), nullptr);
        ASSERT_NE(symatstor("VCE", work.data(), 0, 1), nullptr);
        estval_set_scalar("N", 4);
        estval_set_local("cmd", "fake");
        macresave("S_E_cmd", "fake");
        sysflag = 1;
        ASSERT_EQ(addvar("(e)", nx_byte), 0);
        sysflag = 0;
        for (int j = 1; j <= nobs; ++j) store(nvar, j, j % 2);
        i_nvar = nvar;
        lastest = 18;
    }
};

TEST_F(Results, TwentyFixedSlotsThenStoreBlocksNewestFirst)
{
    std::string want;
    for (int i = 1; i <= 25; ++i) {
        std::string n = "s" + std::to_string(i);
        retval_set_scalar(n.c_str(), i);
        if (i == 20) {
            EXPECT_EQ(blocks(20), 0) << "the first twenty allocate no block";
        }
        if (i <= 20) want += (i > 1 ? " " : "") + n;
    }
    EXPECT_EQ(local_retval_n, 20);
    EXPECT_EQ(blocks(20), 5);
    EXPECT_EQ(names(rf_r, 1), want + " s25 s24 s23 s22 s21");
    // A name in a fixed slot is found there before any block; a removed slot closes the gap.
    retval_set_scalar("s3", 99);
    ASSERT_EQ(retval_find("s3"), rk_scalar);
    EXPECT_EQ(retval_get_as_double(), 3);
    retval_erase("s1");
    EXPECT_EQ(local_retval_n, 19);
    EXPECT_EQ(std::string(local_retval_name[0]), "s2");
    retval_clear();
    EXPECT_EQ(blocks(20), 0);
    EXPECT_EQ(retval_find("s25"), rk_none);
}

TEST_F(Results, AnRClassCommandStartsFromAnEmptyR)
{
    ASSERT_EQ(run_line("quietly set obs 4"), 0);
    ASSERT_EQ(run_line("quietly generate x = _n"), 0);
    ASSERT_EQ(run_line("quietly generate y = _n * _n"), 0);
    ASSERT_EQ(run_line("quietly correlate x y"), 0);
    ASSERT_EQ(blocks(22), 1);
    // A matrix left in the store without the flag that says so (as a store that failed half way
    // leaves it) is still cleared by the next r-class command, stripes included.
    retval_flag &= static_cast<unsigned char>(~2u);
    ASSERT_EQ(run_line("quietly summarize x"), 0);
    EXPECT_EQ(retval_find("C"), rk_none);
    for (int t = 22; t <= 24; ++t) EXPECT_EQ(blocks(t), 0) << "type " << t;
    ASSERT_EQ(retval_find("mean"), rk_scalar);
    EXPECT_EQ(retval_get_as_double(), 2.5);
}

TEST_F(Results, EraseAndResetKeepTheOrderOfFixedEScalars)
{
    for (const char* n : {"a", "b", "c", "d", "e"}) estval_set_scalar(n, 1);
    estval_erase("c");
    EXPECT_EQ(names(rf_e, 1), "a b d e");
    estval_reset_scalar("b", 2);
    EXPECT_EQ(names(rf_e, 1), "a d e b");
    EXPECT_EQ(estval_get_double("b"), 2);
    // ereturn local of a scalar's name leaves only the macro.
    estval_reset_local("a", "text");
    EXPECT_EQ(names(rf_e, 1), "d e b");
    EXPECT_EQ(names(rf_e, 2), "a");
}

TEST_F(Results, LookupValuesByKind)
{
    retval_set_scalar("x", 0.25);
    retval_set_local("num", " 12.5");
    retval_set_local("word", "abc");
    struct {
        const char* name;
        int kind;
        const char* text;
        int anyrc;
        double any;
    } cases[] = {
        {"x", rk_scalar, ".25", 0, 0.25},
        {"num", rk_macro, " 12.5", 0, 12.5},
        {"word", rk_macro, "abc", 1, 0},
        {"none", rk_none, "", 1, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(retval_find(c.name), c.kind) << c.name;
        char buf[40];
        retval_get_as_string(buf, sizeof buf);
        EXPECT_EQ(std::string(buf), c.text) << c.name;
        double v = -1;
        EXPECT_EQ(retval_get_as_double_any(&v), c.anyrc) << c.name;
        if (c.anyrc == 0) {
            EXPECT_EQ(v, c.any) << c.name;
        }
    }
    // A text is cut to the buffer.
    retval_find("word");
    char two[3];
    retval_get_as_string(two, sizeof two);
    EXPECT_EQ(std::string(two), "ab");
}

TEST_F(Results, RClassProgramHandsItsReturnOnAsR)
{
    nxtest::scratch_dir dir;
    define(dir,
           "program define none, rclass\n  local a 1\nend\n"
           "program define retmats, rclass\n  return scalar gone = 1\n  return clear\n"
           "  return matrix A = M\n  return matrix B = K, copy\nend\n");
    retval_set_scalar("old", 1);
    retval_set_local("oldm", "x");
    // Nothing returned: r() is empty afterwards although it held results.
    ASSERT_EQ(run_line("none"), 0);
    EXPECT_EQ(retval_find("old"), rk_none);
    EXPECT_EQ(retval_find("oldm"), rk_none);
    EXPECT_EQ(retval_flag, 0);
    // Only matrices returned: r() holds them with their stripes and no scalars; the moved
    // user matrix is gone, the copied one stays.
    matrix_handle h;
    dynmattype = mt_user;
    ASSERT_EQ(makeusermat(&h, "M", mk_full, 2, 3), 0);
    ASSERT_EQ(makeusermat(&h, "K", mk_full, 1, 1), 0);
    retval_set_scalar("old", 1);
    ASSERT_EQ(run_line("retmats"), 0);
    EXPECT_EQ(blocks(22), 2);
    EXPECT_EQ(blocks(23), 2);
    EXPECT_EQ(blocks(24), 2);
    EXPECT_EQ(names(rf_r, 1), "");
    EXPECT_EQ(names(rf_r, 3), "B A");
    EXPECT_EQ(retval_flag, 2);
    EXPECT_EQ(dmfind0("M", mt_user), nullptr);
    EXPECT_NE(dmfind0("K", mt_user), nullptr);
    EXPECT_EQ(output_of("return list"), "\nmatrices:\n                  r(B) :  1 x 1\n                  r(A) :  2 x 3\n");
}

TEST_F(Results, MoveHoldAndUnholdKeepEveryPiece)
{
    fake_estimates();
    auto insample = [] {
        EXPECT_EQ(run_line("count if e(sample)"), 0);
        retval_find("N");
        return retval_get_as_double();
    };
    EXPECT_EQ(insample(), 2);
    ASSERT_EQ(run_line("_estimates hold h"), 0);
    EXPECT_EQ(insample(), 0);
    EXPECT_EQ(lastest, 0);
    EXPECT_EQ(dmfind0("_b", mt_saved), nullptr);
    EXPECT_EQ(estval_find("N"), rk_none);
    EXPECT_EQ(macptr("S_E_cmd"), nullptr);
    EXPECT_EQ(sysfindvar("(e)"), 0);
    int v = sysfindvar("h");
    ASSERT_GT(v, 0);
    char label[100];
    getvarlab(v, label);
    EXPECT_STREQ(label, "esample() from _estimates hold");

    ASSERT_EQ(run_line("_estimates unhold h"), 0);
    EXPECT_EQ(lastest, 18);
    EXPECT_NE(dmfind0("_b", mt_saved), nullptr);
    EXPECT_NE(dmfind0("VCE", mt_saved), nullptr);
    EXPECT_EQ(estval_get_double("N"), 4);
    char cmd[40];
    estuseshort("cmd", cmd, sizeof cmd);
    EXPECT_STREQ(cmd, "fake");
    ASSERT_NE(macptr("S_E_cmd"), nullptr);
    EXPECT_EQ(sysfindvar("h"), 0);
    int e = sysfindvar("(e)");
    ASSERT_GT(e, 0);
    EXPECT_EQ(nexum_data(e, 3), 1);
    EXPECT_EQ(insample(), 2);
}

TEST_F(Results, CopyHoldLeavesResultsAndAVariable)
{
    fake_estimates();
    ASSERT_EQ(run_line("_estimates hold c, copy varname(smp)"), 0);
    EXPECT_EQ(lastest, 18);
    EXPECT_EQ(estval_get_double("N"), 4);
    EXPECT_GT(sysfindvar("(e)"), 0);
    int v = sysfindvar("smp");
    ASSERT_GT(v, 0);
    EXPECT_EQ(nexum_data(v, 2), 0);
    EXPECT_EQ(nexum_data(v, 3), 1);
    // Dropping the held copy drops its variable and leaves the live results alone.
    ASSERT_EQ(run_line("_estimates drop c"), 0);
    EXPECT_EQ(sysfindvar("smp"), 0);
    EXPECT_EQ(estval_get_double("N"), 4);
}

TEST_F(Results, HoldCommandFailures)
{
    struct {
        const char* setup;
        const char* line;
        int rc;
        const char* msg;
    } cases[] = {
        {"", "_estimates hold h", 301, "last estimates not found\n"},
        {"", "_estimates hold", 198, nullptr},
        {"_estimates hold h, nullok", "_estimates hold h, nullok", 110, "h already defined\n"},
        {"_estimates hold a, nullok", "_estimates drop a b", 198, nullptr},
        {"", "_estimates unhold zz", 111, "estimates zz not found\n"},
        {"_estimates hold n, nullok", "_estimates unhold n, not", 198,
         "estimates n not preserved with restore option\n"},
        {"_estimates hold r1, nullok restore", "_estimates hold r2, nullok restore", 621,
         "already exist held estimates for automatic restore\n"},
        {"", "_estimates frob", 198, nullptr},
    };
    for (auto& c : cases) {
        zapesti();
        estrestore = 0;
        if (*c.setup) {
            ASSERT_EQ(run_line(c.setup), 0) << c.setup;
        }
        std::string out;
        EXPECT_EQ(run_line(c.line, &out), c.rc) << c.line;
        if (c.msg) {
            EXPECT_EQ(out.substr(0, std::strlen(c.msg)), c.msg) << c.line;
        }
    }
    // A failed drop dropped nothing.
    zapesti();
    run_line("_estimates hold a, nullok");
    run_line("_estimates drop a b");
    EXPECT_STREQ(estidir_one(0), "a");
    estrestore = 0;
}

TEST_F(Results, AutomaticRestoreAndTemporaryHoldsEndWithTheirProgram)
{
    fake_estimates();
    nxtest::scratch_dir dir;
    define(dir,
           "program define failing\n  _estimates hold keep, restore\n  error 459\nend\n"
           "program define tmph\n  tempname t\n  _estimates hold `t'\n  _estimates hold named, nullok\nend\n");
    // The program fails after holding with restore: the results come back all the same.
    EXPECT_EQ(run_line("failing"), 459);
    EXPECT_EQ(lastest, 18);
    EXPECT_STREQ(estidir_one(0), "");
    EXPECT_GT(sysfindvar("(e)"), 0);
    // A hold under a temporary name goes with its level, its variable with it.
    ASSERT_EQ(run_line("tmph"), 0);
    EXPECT_EQ(lastest, 0);
    EXPECT_STREQ(estidir_one(0), "");
    EXPECT_STREQ(estidir_one(1), "named");
    for (int v = 1; v <= nvar; ++v) EXPECT_NE(std::string(varlist[v - 1]).substr(0, 2), "__");
    // discard drops everything.
    ASSERT_EQ(run_line("discard"), 0);
    EXPECT_STREQ(estidir_one(1), "");
}

TEST_F(Results, FunctionsListedOnlyWithResultsAndSample)
{
    fake_estimates();
    std::string all = output_of("ereturn list");
    EXPECT_NE(all.find("functions:\n             e(sample) : \n"), std::string::npos) << all;
    EXPECT_NE(all.find("                  e(b) :  1 x 2\n"), std::string::npos) << all;
    EXPECT_EQ(names(rf_e, 4), "sample");
    EXPECT_EQ(names(rf_e, 3), "b V");
    lastest = 0;
    EXPECT_EQ(output_of("ereturn list").find("functions:"), std::string::npos);
    EXPECT_EQ(names(rf_e, 4), "");
    lastest = 18;
    run_line("ereturn clear");
    EXPECT_EQ(sysfindvar("(e)"), 0);
    EXPECT_EQ(output_of("ereturn list"), "");
}

}  // namespace

namespace {

TEST_F(Results, ResultMatrixNamesByModeAndProgramClass)
{
    struct {
        const char* text;
        int mode;
        unsigned char pclass;
        int rc;
        const char* typed;   // letter and name when accepted
        const char* shown;   // sprexmatname
    } cases[] = {
        {"A", 0, 0, 0, "mA", "A"},
        {"e(b)", 0, 3, 198, nullptr, nullptr},
        {"e(b)", 1, 0, 0, "eb", "e(b)"},
        {"r(t)", 1, 0, 0, "rt", "r(t)"},
        {"return(x)", 1, 0, 0, "Rx", "return(x)"},
        {"r(t)", 2, 1, 198, nullptr, nullptr},
        {"e(m)", 2, 0, 152, nullptr, nullptr},
        {"e(m)", 2, 3, 0, "em", "e(m)"},
        {"return(x)", 2, 3, 151, nullptr, nullptr},
        {"return(x)", 2, 1, 0, "Rx", "return(x)"},
        {"e(b", 1, 0, 198, nullptr, nullptr},
        {"e()", 1, 0, 198, nullptr, nullptr},
        {"e(1x)", 1, 0, 198, nullptr, nullptr},
    };
    const unsigned char saved = program_class;
    for (auto& c : cases) {
        static char line[64];
        std::strcpy(line, c.text);
        settok(line);
        program_class = c.pclass;
        char typed[34] = "";
        testing::internal::CaptureStdout();
        int rc = parseexmatname(typed, c.mode);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, c.rc) << c.text << " mode " << c.mode;
        if (c.typed) {
            EXPECT_STREQ(typed, c.typed) << c.text;
            char shown[48];
            sprexmatname(shown, typed);
            EXPECT_STREQ(shown, c.shown) << c.text;
        }
    }
    program_class = saved;
}

}  // namespace
