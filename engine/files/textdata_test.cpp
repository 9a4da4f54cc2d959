// Text import and export beyond what the do-file tests show: the number parser of text
// fields against the general one, the clipboard paste into the Data Editor, outfile under
// write failures and Break, and the record limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/files/files.h"
#include "engine/files/textio.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "tests/support/engine_fixture.h"

using nxtest::run_line;

TEST(TextNumbers, FastPathAgreesWithTheGeneralParser)
{
    struct { const char* text; bool fast; } cases[] = {
        {"0", true},        {"-0", true},         {"123456789", true}, {"1234567890123", true},
        {"-42", true},      {"1.5", true},        {".5", true},        {"-.25", true},
        {"5.", true},       {"0.1", true},        {"123.456789012345678", true},
        {"1e5", false},     {"+5", false},        {"-", false},        {".", false},
        {"1,5", false},     {" 5", false},        {"1.2.3", false},    {"", false},
        {"99999999999999999999999", true},
    };
    for (auto& c : cases) {
        double fast = 0, slow = 0;
        bool got = fast_decimal(c.text, std::strlen(c.text), &fast);
        EXPECT_EQ(got, c.fast) << c.text;
        if (got) {
            ASSERT_EQ(cnvstoz(c.text, &slow, 0), 0) << c.text;
            EXPECT_EQ(std::memcmp(&fast, &slow, sizeof fast), 0) << c.text;
        }
    }
}

class TextData : public ::testing::Test {
protected:
    nxtest::scratch_dir dir{"nxtext"};
    void SetUp() override
    {
        fresh_dataset();
        nxtest::fresh_store();
    }
};

TEST_F(TextData, ClipboardPasteIntoTheEditor)
{
    struct { const char* clip; int bypass; } single[] = {
        {"", 1}, {"  42", 1}, {"\"a\tb\"", 1}, {"\"a\" b", 0}, {"1\t2", 0}, {"x\n", 0},
    };
    for (auto& c : single) {
        fe_clipboard_set(c.clip, std::strlen(c.clip));
        EXPECT_EQ(bypass_insheet(), c.bypass) << c.clip;
    }
    // Two lines of three cells under a names line: three columns, two rows, named.
    std::string clip = "id\tName\tprice\n1\tab\t2.5\n2\tcd\t3\n";
    fe_clipboard_set(clip.data(), clip.size());
    edit_init(31);
    lnvar = 0;
    std::string out;
    testing::internal::CaptureStdout();
    int rc = clippaste_inst(nullptr, 1, 1, nullptr);
    spoutflush();
    out = testing::internal::GetCapturedStdout();
    edit_close();
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("(3 vars, 2 obs pasted into editor)"), std::string::npos) << out;
    ASSERT_EQ(nvar, 3);
    EXPECT_EQ(nobs, 2);
    EXPECT_STREQ(varlist[0], "id");
    EXPECT_STREQ(varlist[1], "name");
    EXPECT_EQ(nexum_data(3, 1), 2.5);
    char b[32];
    EXPECT_STREQ(snexum_data(2, 2, b), "cd");
    char lab[96] = {};
    getvarlab(2, lab);
    EXPECT_STREQ(lab, "Name");
}

TEST_F(TextData, OutfileKeepsTheOldFileOnFailure)
{
    ASSERT_EQ(run_line("set obs 50"), 0);
    ASSERT_EQ(run_line("gen x = _n"), 0);
    // A write failing anywhere leaves the old file whole, and no scratch file behind.
    for (int n = 1;; ++n) {
        nxtest::spit(dir.file("o.raw"), "old\n");
        io_fail_write_at(n);
        int rc = run_line("outfile x using o, replace");
        bool fired = io_fault_fired();
        io_faults_clear();
        if (!fired) break;
        EXPECT_EQ(rc, 699) << n;
        EXPECT_EQ(nxtest::slurp(dir.file("o.raw")), "old\n") << n;
    }
    EXPECT_NE(std::system("ls -a | grep -q '[.]part$'"), 0);
    // A new file that fails is not there at all.
    io_fail_write_at(1);
    EXPECT_EQ(run_line("outfile x using n1"), 699);
    io_faults_clear();
    EXPECT_FALSE(nxtest::exists(dir.file("n1.raw")));
    // A Break while writing: no file either, and the old one stays.
    for (const char* target : {"n1", "o"}) {
        nxtest::spit(dir.file("o.raw"), "old\n");
        resetparse();
        std::string line = std::string("x using ") + target + ", replace";
        settok(line.data());
        stopflag = 1;
        EXPECT_EQ(outfile(), 1) << target;
        stopflag = 0;
    }
    EXPECT_FALSE(nxtest::exists(dir.file("n1.raw")));
    EXPECT_EQ(nxtest::slurp(dir.file("o.raw")), "old\n");
    ASSERT_EQ(run_line("outfile x using o, replace"), 0);
    EXPECT_EQ(nxtest::slurp(dir.file("o.raw")).substr(0, 10), "        1\n");
}

TEST_F(TextData, RecordTooLongEndsTheRead)
{
    std::string data = "12\n" + std::string(524278, 'a') + "\n34\n";
    nxtest::spit(dir.file("long.raw"), data);
    std::string out;
    EXPECT_EQ(run_line("infix x 1-2 using long, clear", &out), 0);
    EXPECT_NE(out.find("record too long"), std::string::npos) << out;
    EXPECT_EQ(nobs, 1);
    // One character less is a record.
    nxtest::spit(dir.file("long.raw"), "12\n" + std::string(524277, 'a') + "\n34\n");
    EXPECT_EQ(run_line("infix x 1-2 using long, clear"), 0);
    EXPECT_EQ(nobs, 3);
}
