// engine/files/xport_test.cpp: XPORT transport files: IBM floating point by its published edge
// cases, the bytes fdasave writes, names chosen for the format, limits, value-label companion
// files, damaged files, and fixtures written by other systems (testdata/xport, made by
// make_fixtures.sh).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <string>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/data/testdata.h"
#include "engine/files/files.h"
#include "engine/files/xport_internal.h"
#include "tests/support/engine_fixture.h"
#include "build_paths.h"

namespace {
using nxtest::exists;
using nxtest::run_line;
using nxtest::slurp;
using nxtest::spit;

std::string hex(const unsigned char* b, int n = 8)
{
    std::string s;
    char t[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(t, sizeof t, i ? " %02X" : "%02X", b[i]);
        s += t;
    }
    return s;
}

double extmiss(int k) { return std::bit_cast<double>(std::bit_cast<uint64_t>(misval) + (static_cast<uint64_t>(k) << 40)); }

// Runs the lines in order; stops the test at the first that fails.
void run_all(std::initializer_list<const char*> lines)
{
    for (const char* l : lines) {
        std::string out;
        ASSERT_EQ(run_line(l, &out), 0) << l << "\n" << out;
    }
}

class Xport : public ::testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxxpt"};
    void SetUp() override
    {
        fresh_dataset();
        nxtest::fresh_store();
    }
};

std::string fixture(const char* name) { return std::string(NEXUM_SOURCE_SYSDIR) + "/../engine/files/testdata/xport/" + name; }
}  // namespace

TEST(IbmFloat, EdgeCasesBothWays)
{
    struct {
        double value;
        const char* ibm;
    } cases[] = {
        {1.0, "41 10 00 00 00 00 00 00"},
        {-1.0, "C1 10 00 00 00 00 00 00"},
        {0.5, "40 80 00 00 00 00 00 00"},
        {100.0, "42 64 00 00 00 00 00 00"},
        {3.141592653589793, "41 32 43 F6 A8 88 5A 30"},
        {0x1p-260, "00 10 00 00 00 00 00 00"},
        {0x1p-261, "00 00 00 00 00 00 00 00"},
        {-0.0, "00 00 00 00 00 00 00 00"},
        {0x1p248, "7F 10 00 00 00 00 00 00"},
        {misval, "2E 00 00 00 00 00 00 00"},
        {extmiss(1), "41 00 00 00 00 00 00 00"},
        {extmiss(21), "55 00 00 00 00 00 00 00"},
        {extmiss(26), "5A 00 00 00 00 00 00 00"},
    };
    for (auto& c : cases) {
        unsigned char b[8];
        ASSERT_TRUE(nexum_to_xpt(c.value, b)) << c.value;
        EXPECT_EQ(hex(b), c.ibm) << c.value;
        double back;
        ASSERT_EQ(cnvtonexum(&back, b), 0);
        if (c.value == 0x1p-261 || c.value == 0.0) {
            EXPECT_EQ(back, 0.0);
        } else {
            EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(c.value)) << c.ibm;
        }
    }
    unsigned char b[8];
    EXPECT_FALSE(nexum_to_xpt(0x1p249, b));
    EXPECT_FALSE(nexum_to_xpt(-0x1p249, b));
    // Codes read: "." and "_" and letters; any other one-byte code is the ordinary missing value.
    struct {
        unsigned char code;
        double want;
    } codes[] = {{'.', misval}, {'_', extmiss(21)}, {'A', extmiss(1)}, {'Z', extmiss(26)}, {0x01, misval}};
    for (auto& c : codes) {
        unsigned char in[8] = {c.code};
        double x;
        ASSERT_EQ(cnvtonexum(&x, in), 0);
        EXPECT_EQ(std::bit_cast<uint64_t>(x), std::bit_cast<uint64_t>(c.want)) << int(c.code);
    }
    // Low fraction bits beyond the 53 a double holds are truncated toward zero.
    unsigned char lossy[8] = {0x41, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    double x;
    ASSERT_EQ(cnvtonexum(&x, lossy), 0);
    EXPECT_LT(x, 4.0);
    EXPECT_GT(x, 4.0 - 0x1p-50);
}

TEST_F(Xport, SaveAndLoad)
{
    run_all({"set obs 1", "gen double v = 1", "gen float Income = 2"});
    std::string out;
    EXPECT_EQ(run_line("fdasave t.xpt, replace", &out), 110);
    EXPECT_NE(out.find("Income -> INCOME"), std::string::npos) << out;
    EXPECT_NE(out.find("specify option rename to save .xpt file with suggested names"), std::string::npos);
    EXPECT_FALSE(exists("t.xpt"));
    EXPECT_EQ(run_line("fdasave t.xpt, rename", &out), 0);
    EXPECT_NE(out.find("file t.xpt saved"), std::string::npos) << out;
    std::string f = slurp("t.xpt");
    ASSERT_EQ(f.size() % 80, 0u);
    EXPECT_EQ(f.substr(0, 80), "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000  ");
    EXPECT_EQ(hex(reinterpret_cast<const unsigned char*>(f.data()) + 1040), "41 10 00 00 00 00 00 00");
    // Without replace the file stays as it was; with it, it is replaced whole.
    EXPECT_EQ(run_line("fdasave t.xpt, rename", &out), 602);
    EXPECT_EQ(slurp("t.xpt"), f);
    EXPECT_EQ(run_line("fdause t.xpt"), 4);
    run_all({"fdause t.xpt, clear", "assert v == 1 & income == 2", "assert _N == 1"});
}

TEST_F(Xport, NamesChosenForTheFormat)
{
    run_all({"set obs 1", "gen longvariable1 = 1", "gen longvariable2 = 2", "gen longvariable3 = 3",
             "gen _n_ = 4", "gen Big = 5"});
    for (int k = 1; k <= 10; ++k) run_line("gen abcdefgh" + std::to_string(k) + " = " + std::to_string(k));
    run_all({"label define lab1 1 \"a\"", "label define lab2 1 \"b\"", "label define date 1 \"c\"",
             "label define time 1 \"d\"", "label define verylonglabel 1 \"e\"", "label values longvariable1 lab1",
             "label values longvariable2 lab2", "label values longvariable3 date", "label values _n_ time",
             "label values Big verylonglabel"});
    std::string out;
    ASSERT_EQ(run_line("fdasave t, rename", &out), 0) << out;
    struct {
        const char* old;
        const char* nw;
    } renamed[] = {
        {"longvariable1", "LONGVARI"}, {"longvariable2", "LONGVAR2"}, {"longvariable3", "LONGVAR3"},
        {"_n_", "UNU"},                {"Big", "BIG"},                {"abcdefgh1", "ABCDEFGH"},
        {"abcdefgh2", "ABCDEFG2"},     {"abcdefgh9", "ABCDEFG9"},     {"abcdefgh10", "ABCDEF10"},
        {"lab2", "LABA"},              {"date", "USER"},              {"time", "USERA"},
        {"verylonglabel", "VERYLONG"},
    };
    for (auto& r : renamed)
        EXPECT_NE(out.find(std::string(32 - std::strlen(r.old), ' ') + r.old + " -> " + r.nw + "\n"), std::string::npos)
            << r.old << "\n" << out;
    EXPECT_EQ(out.find("lab1 ->"), std::string::npos) << "a dropped digit alone is not reported";
    std::string f = slurp("t.xpt");
    for (const char* n : {"LONGVARI", "LONGVAR2", "UNU     ", "BIG     ", "ABCDEF10", "LAB     ", "LABA    ", "USERA   "})
        EXPECT_NE(f.find(n), std::string::npos) << n;
}

TEST_F(Xport, LimitsOfTheFormat)
{
    struct {
        const char* make;
        int rc;
        const char* says;
    } cases[] = {
        {"gen str201 s = \"a\"", 459, "s:  string variable too long for .xpt format"},
        {"gen str200 s = \"a\"", 0, nullptr},
        {"gen double x = 1e75", 459, "x:  variable contains |value| >="},
        {"gen double x = -1e75", 459, "too large for .xpt format"},
        {"gen double x = 4.5e74", 0, nullptr},
        {"gen str3 s = \"ab \"", 459, "s:  string variable contains trailing blanks"},
        {"gen str3 s = \"   \"", 459, "trailing blanks"},
        {"gen str3 s = \"\"", 0, nullptr},
    };
    for (auto& c : cases) {
        run_all({"clear", "set obs 1", "gen y = 1"});
        run_all({c.make});
        std::string out;
        EXPECT_EQ(run_line("fdasave t, replace", &out), c.rc) << c.make << "\n" << out;
        if (c.says) {
            EXPECT_NE(out.find(c.says), std::string::npos) << c.make << "\n" << out;
        }
    }
    run_all({"clear", "set obs 1", "gen double x = 1e-100", "fdasave t, replace", "fdause t, clear", "assert x == 0"});
    // No observation selected, or none at all: 2000, and nothing written.
    EXPECT_EQ(run_line("fdasave none.xpt if x > 1"), 2000);
    run_all({"drop in 1"});
    EXPECT_EQ(run_line("fdasave none.xpt"), 2000);
    EXPECT_FALSE(exists("none.xpt"));
}

TEST_F(Xport, ValueLabelFiles)
{
    run_all({"set obs 2", "gen x = _n - 1", "label define yesno 0 \"no\" 1 \"it's yes\"", "label values x yesno",
             "format x %9.0g"});
    struct {
        const char* option;
        bool xpf, sas;
    } cases[] = {
        {"", true, false},
        {", vallabfile(xpf)", true, false},
        {", vallabfile(sas)", false, true},
        {", vallabfile(sascode)", false, true},
        {", vallabfile(none)", false, false},
        {", vallabfile(both)", true, true},
    };
    for (auto& c : cases) {
        ::unlink("formats.xpf");
        ::unlink("t.sas");
        std::string out;
        ASSERT_EQ(run_line(std::string("fdasave t.xpt") + (c.option[0] ? c.option : ",") + " replace", &out), 0) << out;
        EXPECT_EQ(exists("formats.xpf"), c.xpf) << c.option;
        EXPECT_EQ(exists("t.sas"), c.sas) << c.option;
    }
    EXPECT_EQ(run_line("fdasave t.xpt, vallabfile(other) replace"), 198);
    std::string prog = slurp("t.sas");
    EXPECT_NE(prog.find("proc format library = work ;\n    value YESNO\n           0 = 'no'\n           1 = 'it''s yes' ;\n\n"),
              std::string::npos)
        << prog;
    // Loaded back with the labels, the display format widened to the longest text.
    run_all({"fdasave t.xpt, replace", "label drop _all", "fdause t.xpt, clear", "assert x[2] == 1"});
    EXPECT_EQ(std::string(lbllist[0]), "yesno");
    EXPECT_EQ(run_line("label list yesno"), 0);
    run_all({"label define wide 1 \"twelve chars\"", "label values x wide", "format x %9.0g"});
    run_all({"fdasave t.xpt, replace", "label drop _all", "fdause t.xpt, clear"});
    EXPECT_EQ(std::string(lbllist[0]), "wide");
    EXPECT_EQ(std::string(fmtlist[0]), "%12.0g");
    EXPECT_EQ(run_line("label list wide"), 0);
    // Without the formats file the data still load, with a warning.
    ::unlink("formats.xpf");
    std::string out;
    EXPECT_EQ(run_line("fdause t.xpt, clear", &out), 0);
    EXPECT_NE(out.find("could not be opened"), std::string::npos) << out;
}

TEST_F(Xport, DamagedFilesGiveTheirCodes)
{
    run_all({"set obs 3", "gen x = _n", "gen str5 s = \"abc\"", "fdasave good.xpt"});
    std::string good = slurp("good.xpt");
    struct {
        const char* what;
        std::string bytes;
        int rc;
    } cases[] = {
        {"empty", "", 612},
        {"not xport", std::string(400, 'x'), 610},
        {"library header only", good.substr(0, 80), 612},
        {"no descriptor", good.substr(0, 320) + std::string(80, ' ') + good.substr(400), 610},
        {"namestr count not a number", good.substr(0, 614) + "00x2" + good.substr(618), 610},
        {"truncated in the namestrs", good.substr(0, 720), 612},
        {"ends in a piece of a card", good.substr(0, 700), 459},
        {"bad ntype", good.substr(0, 641) + std::string(1, '\7') + good.substr(642), 610},
        {"numeric nlng 9", good.substr(0, 645) + std::string(1, '\x09') + good.substr(646), 610},
        {"not a multiple of 80", good + "abc", 0},
    };
    for (auto& c : cases) {
        spit("bad.xpt", c.bytes);
        std::string out;
        EXPECT_EQ(run_line("fdause bad.xpt, clear", &out), c.rc) << c.what << "\n" << out;
        if (c.rc) {
            EXPECT_EQ(nvar, 0) << c.what;
        }
        run_line("capture fdadescribe bad.xpt");
    }
}

TEST_F(Xport, FilesFromOtherSystems)
{
    // Written by R's haven: numbers, a string, a missing value and a date.
    std::string out;
    ASSERT_EQ(run_line("fdause \"" + fixture("haven.xpt") + "\", clear", &out), 0) << out;
    run_all({"assert _N == 3", "assert x[1] == 1.5 & x[2] == -2 & x[3] == .", "assert name[1] == \"alpha\"",
             "assert name[3] == \"\"", "assert n[2] == 123456789", "assert day[1] == 15009 & day[2] == 0",
             "assert day[3] == ."});
    EXPECT_EQ(std::string(fmtlist[3]), "%d");
    ASSERT_EQ(run_line("fdadescribe \"" + fixture("haven.xpt") + "\"", &out), 0);
    EXPECT_NE(out.find("  obs:                3"), std::string::npos) << out;
}

TEST_F(Xport, FailedSaveLeavesEveryOldFile)
{
    run_all({"set obs 200", "gen x = _n", "label define yn 1 \"yes\"", "label values x yn", "format x %9.0g",
             "fdasave t.xpt, vallabfile(both)"});
    const char* files[] = {"t.xpt", "formats.xpf", "t.sas"};
    std::string old[3];
    for (int i = 0; i < 3; ++i) old[i] = slurp(files[i]);
    run_all({"replace x = -x"});
    for (int n = 1;; ++n) {
        io_fail_write_at(n);
        std::string out;
        int rc = run_line("fdasave t.xpt, vallabfile(both) replace", &out);
        bool fired = io_fault_fired();
        io_faults_clear();
        if (!fired) {
            EXPECT_EQ(rc, 0) << out;
            EXPECT_NE(slurp("t.xpt"), old[0]);
            break;
        }
        EXPECT_EQ(rc, 699) << "write " << n;   // a full disk, whichever file it met
        EXPECT_NE(out.find("insufficient disk space\n"), std::string::npos) << out;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(slurp(files[i]), old[i]) << files[i] << ", write " << n;
        DIR* d = ::opendir(".");
        int parts = 0;
        while (dirent* e = d ? ::readdir(d) : nullptr) parts += std::strstr(e->d_name, ".part") != nullptr;
        if (d) ::closedir(d);
        EXPECT_EQ(parts, 0) << "scratch file left at write " << n;
    }
    // Any other failure of the transport file's write is an I/O error on write of it.
    for (int i = 0; i < 3; ++i) old[i] = slurp(files[i]);
    run_all({"replace x = -x"});
    io_write_error_at(1);
    std::string out;
    EXPECT_EQ(run_line("fdasave t.xpt, vallabfile(both) replace", &out), 693);
    io_faults_clear();
    EXPECT_NE(out.find("file t.xpt I/O error on write"), std::string::npos) << out;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(slurp(files[i]), old[i]) << files[i];
}

TEST_F(Xport, ProgramQuotesFolderAndTexts)
{
    ASSERT_EQ(::mkdir("it's", 0755), 0);
    run_all({"cd \"it's\"", "set obs 1", "gen x = 1", "label define yn 1 \"a'; run; '\"", "label values x yn",
             "fdasave \"o'k.xpt\", vallabfile(sascode)"});
    std::string prog = slurp("o'k.sas");
    EXPECT_NE(prog.find("/it''s/' ;\n"), std::string::npos) << prog;
    EXPECT_NE(prog.find("/it''s/o''k.xpt' ;\n"), std::string::npos) << prog;
    EXPECT_NE(prog.find("= 'a''; run; ''' ;"), std::string::npos) << prog;
    run_all({"cd .."});
}

TEST_F(Xport, DescribeEveryMember)
{
    run_all({"set obs 3", "gen x = _n", "fdasave one.xpt", "gen str5 s = \"abc\"", "gen y = 2", "fdasave two.xpt"});
    // A library of two members: the second file's cards from its member header on.
    spit("lib.xpt", slurp("one.xpt") + slurp("two.xpt").substr(240));
    std::string out;
    ASSERT_EQ(run_line("fdadescribe lib", &out), 0) << out;
    EXPECT_NE(out.find("data from lib.xpt, member(one)"), std::string::npos) << out;
    EXPECT_NE(out.find("s           str5"), std::string::npos) << out;
    run_all({"assert r(n_members) == 2", "assert \"`r(members)'\" == \"one two\"", "assert r(N) == 3 & r(k) == 3",
             "assert r(size) == (8 + 5 + 8 + 4) * 3"});
    run_all({"fdadescribe lib, member(ONE)", "assert r(N) == 3 & r(k) == 1", "assert r(size) == 36",
             "fdause lib, clear member(two)", "assert s == \"abc\" & y == 2 & _N == 3"});
}
