// Listings driven through the dispatcher: the format listing's selection and dividers, and
// outsheet keeping the file it replaces when a write fails.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "tests/support/engine_fixture.h"

namespace {

int run(const char* line, std::string* out = nullptr)
{
    static char buf[600];
    std::snprintf(buf, sizeof buf, "%s", line);
    settok(buf);
    setcmd();
    testing::internal::CaptureStdout();
    int rc = selreq();
    spoutflush();
    std::string o = testing::internal::GetCapturedStdout();
    if (out) *out = o;
    return rc;
}

using nxtest::slurp;

void dataset(int nv, int n)
{
    fresh_dataset();
    {
        outlev_guard lev(s_outlev, 5);
        for (int v = 1; v <= nv; ++v) {
            char name[16];
            std::snprintf(name, sizeof name, "v%d", v);
            ASSERT_EQ(addvar(name, nx_double), 0);
        }
        ASSERT_EQ(set_obs_u(n), 0);
    }
    for (int v = 1; v <= nv; ++v)
        for (int j = 1; j <= n; ++j) store(v, j, v * 1000 + j);
    i_nvar = nvar;
    s_outlev = 0;
}

}  // namespace

TEST(FormatListing, LongFormatsOnlyAndDividersEveryFive)
{
    dataset(14, 1);
    std::string out;
    EXPECT_EQ(run("format", &out), 0);
    EXPECT_EQ(out, "");
    // Formats longer than the 11 characters describe can show; twelve of them.
    for (int v = 1; v <= 12; ++v) std::strcpy(fmtlist[v - 1], "%tdDDmonCCYY");
    EXPECT_EQ(run("format", &out), 0);
    std::vector<std::string> lines;
    std::stringstream ss(out);
    for (std::string l; std::getline(ss, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1u + 1 + 1 + 12 + 2 + 1);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "  variable name  display format");
    EXPECT_EQ(lines[1].find("display"), 17u);
    std::string divider = "  " + std::string(13 + 2 + 14, '-');
    // Dividers before the 5th and 10th listed variable, and at both ends.
    for (int i : {2, 7, 13, 17}) EXPECT_EQ(lines[i], divider) << i;
    EXPECT_EQ(lines[3], "  v1             %tdDDmonCCYY");
    EXPECT_EQ(lines[8], "  v5             %tdDDmonCCYY");
}

TEST(Outsheet, ReplaceKeepsTheOldFileWhenAWriteFails)
{
    nxtest::scratch_dir dir("nxoutsheet");
    dataset(30, 3000);   // lines longer than any small buffer, a file of many writes
    {
        std::ofstream("t.out") << "original\n";
    }
    for (int n = 1;; ++n) {
        io_fail_write_at(n);
        int rc = run("outsheet using t.out, replace");
        io_fail_write_at(0);
        if (rc == 0) break;
        EXPECT_EQ(rc, 699) << n;
        EXPECT_EQ(slurp("t.out"), "original\n") << n;
        ASSERT_LT(n, 1000);
    }
    std::string text = slurp("t.out");
    EXPECT_EQ(text.substr(0, 9), "v1\tv2\tv3\t");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3001);
    std::string third;
    for (int v = 1; v <= 30; ++v) third += std::to_string(v * 1000 + 3) + (v < 30 ? "\t" : "\n");
    EXPECT_NE(text.find("\n" + third), std::string::npos);
    // Nothing but the target is left in the folder.
    EXPECT_EQ(std::system("test $(ls -A | wc -l) -eq 1"), 0);
}

TEST(Outsheet, APipeWhoseReaderWentAwaySaysSo)
{
    // A FIFO at the name, its reader gone after the first bytes: the write fails with EPIPE
    // (the signal ignored here, as the windowed programs do), which is no full disk.
    nxtest::scratch_dir dir("nxoutpipe");
    dataset(30, 3000);
    ASSERT_EQ(mkfifo("p.out", 0600), 0);
    void (*was)(int) = std::signal(SIGPIPE, SIG_IGN);
    pid_t reader = fork();
    if (reader == 0) {
        int fd = open("p.out", O_RDONLY);
        char b[100];
        (void)!read(fd, b, sizeof b);
        _exit(0);
    }
    std::string out;
    int rc = run("outsheet using p.out, replace", &out);
    int status = 0;
    waitpid(reader, &status, 0);
    std::signal(SIGPIPE, was);
    EXPECT_EQ(rc, 693);
    EXPECT_NE(out.find("the reader went away"), std::string::npos) << out;
    EXPECT_EQ(out.find("insufficient disk space"), std::string::npos) << out;
}

TEST(Describe, HiddenSampleVariableIsLeftOutUnlessAll)
{
    dataset(1, 2);
    sysflag = 1;
    ASSERT_EQ(addvar("(e)", nx_byte), 0);
    sysflag = 0;
    ASSERT_EQ(addvar("w", nx_int), 0);
    i_nvar = nvar;
    auto rk = [] {
        std::string o;
        run("display r(k)", &o);
        return o;
    };
    std::string out;
    ASSERT_EQ(run("_describe, numbers", &out), 0);
    EXPECT_EQ(rk(), "2\n");
    EXPECT_NE(out.find("    2. w "), std::string::npos) << out;
    EXPECT_EQ(out.find("(e)"), std::string::npos) << out;
    EXPECT_NE(out.find(" vars:             2\n"), std::string::npos) << out;
    ASSERT_EQ(run("_describe, numbers all", &out), 0);
    EXPECT_EQ(rk(), "3\n");
    EXPECT_NE(out.find("    2. (e) "), std::string::npos) << out;
    EXPECT_NE(out.find("    3. w "), std::string::npos) << out;
}

TEST(Listing, BreakEndsTheCommandAndOutsheetKeepsTheOldFile)
{
    nxtest::scratch_dir dir("nxbreak");
    dataset(2, 50);
    {
        std::ofstream("b.out") << "original\n";
    }
    stopflag = 1;
    for (const char* cmd : {"list", "list, display", "clist", "outsheet using b.out, replace",
                            "outsheet using c.out"})
        EXPECT_EQ(run(cmd), 1) << cmd;
    stopflag = 0;
    EXPECT_EQ(slurp("b.out"), "original\n");
    EXPECT_EQ(std::system("test $(ls -A | wc -l) -eq 1"), 0);
}
