// Unit tests of start-up: command-line options, the first command, the batch log's name,
// the start-up error lines, and the clock's differences.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "tests/support/engine_fixture.h"

TEST(Procopt, Options)
{
    struct { const char* opt; int rc; uint64_t memory; int mat; } cases[] = {
        {"h", 1, 0, 0},        {"H", 1, 0, 0},
        {"k9", 1, 0, 0},       {"k10", 0, 10240, 0},    {"K2048", 0, 2097152, 0},
        {"k", 1, 0, 0},        {"k10.5", 1, 0, 0},      {"k-20", 1, 0, 0},
        {"m0", 1, 0, 0},       {"m99999999999999999999", 1, 0, 0},       {"m1", 0, 1048576, 0},   {"m1x", 1, 0, 0},
        {"D5", 1, 0, 0},       {"D801", 1, 0, 0},       {"D800", 0, 0, 800},  {"d10", 0, 0, 10},
        {"o12", 0, 0, 0},      {"o", 1, 0, 0},
        {"x", 0, 0, 0},        {"$", 0, 0, 0},          {"zzz", 0, 0, 0},     {"psn_0_12345", 0, 0, 0},
    };
    for (auto& c : cases) {
        startup_options o;
        uint64_t mem = totalmemory;
        int mat = matsize;
        totalmemory = 0;
        matsize = 0;
        EXPECT_EQ(procopt(c.opt, &o), c.rc) << c.opt;
        if (c.rc == 0) {
            EXPECT_EQ(totalmemory, c.memory) << c.opt;
            EXPECT_EQ(matsize, c.mat) << c.opt;
        }
        totalmemory = mem;
        matsize = mat;
    }
}

TEST(Procopt, NotAnOption)
{
    // Ignored either way; only what is no option of the program is marked, for the start-up to say so.
    struct { const char* opt; int marked; } cases[] = {{"Z", 1}, {"zzz", 1}, {"", 1}, {"x", 0}, {"$", 0}, {"q", 0}, {"psn_0_1", 0}};
    for (auto& c : cases) {
        startup_options o;
        ASSERT_EQ(procopt(c.opt, &o), 0) << c.opt;
        EXPECT_EQ(o.not_option, c.marked) << c.opt;
    }
}

TEST(Procopt, BatchFlags)
{
    struct { const char* opt; int batch, markup, exit_, notes; } cases[] = {
        {"q", 0, 0, 0, 0}, {"s", 1, 1, 0, 1}, {"b", 1, 0, 0, 1}, {"e", 1, 0, 1, 1}, {"E", 1, 0, 1, 1},
    };
    unsetenv("REMOTEHOST");
    for (auto& c : cases) {
        startup_options o;
        ASSERT_EQ(procopt(c.opt, &o), 0);
        EXPECT_EQ(o.batch_opt, c.batch) << c.opt;
        EXPECT_EQ(o.markup_log, c.markup) << c.opt;
        EXPECT_EQ(o.batch_exit, c.exit_) << c.opt;
        EXPECT_EQ(o.show_notes, c.notes) << c.opt;
    }
    setenv("REMOTEHOST", "far.example", 1);
    startup_options o;
    procopt("b", &o);
    EXPECT_EQ(o.batch_exit, 1);   // nobody at the machine to dismiss an alert
    unsetenv("REMOTEHOST");
}

TEST(FirstCommand, FileNamesGetTheirCommand)
{
    struct { std::vector<const char*> args; const char* want; } cases[] = {
        {{"analysis.do", "2007"}, "do analysis.do 2007 "},
        {{"Data.DTA"}, "use Data.DTA "},
        {{"\"my data.dta\""}, "use \"my data.dta\" "},
        {{"notes.veml"}, "view notes.veml "},
        {{"fig.gph"}, "graph7 using fig.gph "},
        {{"display", "1"}, "display 1 "},
        {{".do"}, "do .do "},
        {{"do"}, "do "},                  // a word of fewer than three characters is never a file
        {{"run.do.txt"}, "run.do.txt "},
        {{"", "x.do"}, " x.do "},         // an empty first argument is appended unexamined
        {{"x.do", "-q"}, "do x.do -q "},  // options after the first argument are text
        {{}, ""},
    };
    for (auto& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("nexum")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        char out[1008];
        build_first_command(static_cast<int>(argv.size()), argv.data(), 1, out, sizeof out);
        EXPECT_STREQ(out, c.want);
    }
}

// A graph file is shown by the command of its kind: an as-is graph (version 33) by _asis use, an
// old graph (version 8), or a file that is none or is not there, by graph7 using.
TEST(FirstCommand, GraphFilesByTheirVersion)
{
    nxtest::scratch_dir dir;
    const struct {
        const char* name;
        std::string bytes;   // empty: no such file
        const char* want;
    } cases[] = {
        {"asis.gph", std::string("\x81\x84\x21\x02\x00", 5), "_asis use asis.gph "},
        {"old.gph", std::string("\x81\x84\x08\x02\x00", 5), "graph7 using old.gph "},
        {"text.gph", "hello", "graph7 using text.gph "},
        {"short.gph", std::string("\x81\x84", 2), "graph7 using short.gph "},
        {"none.gph", "", "graph7 using none.gph "},
    };
    for (const auto& c : cases) {
        if (!c.bytes.empty()) nxtest::spit(dir.file(c.name), c.bytes);
        char* argv[] = {const_cast<char*>("nexum"), const_cast<char*>(c.name)};
        char out[1008];
        build_first_command(2, argv, 1, out, sizeof out);
        EXPECT_STREQ(out, c.want) << c.name;
    }
    // a quoted name is looked at without its quotes
    char quoted[] = "\"asis.gph\"";
    char* argv[] = {const_cast<char*>("nexum"), quoted};
    char out[1008];
    build_first_command(2, argv, 1, out, sizeof out);
    EXPECT_STREQ(out, "_asis use \"asis.gph\" ");
}

TEST(FirstCommand, LongArgumentsAreCut)
{
    std::string big(3000, 'a');
    char* argv[] = {const_cast<char*>("nexum"), big.data()};
    char out[1008];
    build_first_command(2, argv, 1, out, sizeof out);
    EXPECT_EQ(std::strlen(out), 1007u);
}

TEST(BatchLog, Names)
{
    struct { const char* cmd; int markup; int rc; const char* log; const char* fn; } cases[] = {
        {"do analysis/run1.do ", 0, 0, "run1.log", "analysis/run1.do"},
        {"do run1 ", 1, 0, "run1.veml", "run1"},
        {"run job.v2.do", 0, 0, "job.log", "job.v2.do"},
        {"do \"my dir/a b.do\" ", 0, 0, "a b.log", "my dir/a b.do"},
        {"display 1 ", 0, 0, "nexum.log", "display 1 "},
        {"display 1 ", 1, 0, "nexum.veml", "display 1 "},
        {"do", 0, 0, "nexum.log", "do"},
        {"   ", 0, 1, "nexum.log", ""},
        {"", 1, 1, "nexum.veml", ""},
    };
    for (auto& c : cases) {
        char name[fnlen];
        EXPECT_EQ(getfn(name, c.cmd, c.markup), c.rc) << c.cmd;
        EXPECT_STREQ(name, c.log) << c.cmd;
        EXPECT_STREQ(batchfn, c.fn) << c.cmd;
    }
}

TEST(Initerr, FourLinesThenStartAgain)
{
    for (const char* l : {"one", "two", "three", "four"}) initerr(l);
    EXPECT_STREQ(msg_line4, "four");
    initerr("five");   // the four are shown first; the fifth starts a new set
    EXPECT_STREQ(msg_line1, "five");
    EXPECT_STREQ(msg_line2, "");
    EXPECT_STREQ(msg_line4, "");
    initerr(std::string(200, 'x').c_str());
    EXPECT_EQ(std::strlen(msg_line2), 79u);
    initerr(nullptr);
    EXPECT_STREQ(msg_line1, "");
}

TEST(Clock, Differences)
{
    struct { int s0, ms0, s1, ms1; long secs, hund; double sec; } cases[] = {
        {100, 0, 100, 995, 0, 99, 0.995},
        {100, 990, 101, 5, 0, 2, 0.015},       // hundredths: 100 + (5 - 990) / 10, truncated
        {100, 500, 103, 499, 3, 0, 2.999},      // -1 / 10 truncates to 0
        {100, 0, 100, 0, 0, 0, 0.0},
    };
    for (auto& c : cases) {
        time_stamp a{}, b{};
        a.seconds = c.s0;
        a.milliseconds = c.ms0;
        b.seconds = c.s1;
        b.milliseconds = c.ms1;
        long secs, hund;
        timediff(&a, &b, &secs, &hund);
        EXPECT_EQ(secs, c.secs);
        EXPECT_EQ(hund, c.hund);
        EXPECT_NEAR(timediff_sec(&a, &b), c.sec, 1e-12);
    }
}

TEST(Timers, CountsAndMissingOutside)
{
    nxintvtimer_clear(-1);
    nxintvtimer_on(7);
    nxintvtimer_on(7);   // already on: neither counted nor restarted
    nxintvtimer_off(7);
    nxintvtimer_off(8);  // never started
    double s, n;
    nxintvtimer_report(7, &s, &n);
    EXPECT_EQ(n, 1);
    EXPECT_GE(s, 0);
    nxintvtimer_report(8, &s, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(s, 0);
    for (int bad : {0, 101, -1}) {
        nxintvtimer_report(bad, &s, &n);
        EXPECT_EQ(s, misval);
        EXPECT_EQ(n, misval);
    }
    nxintvtimer_clear(7);
    nxintvtimer_report(7, &s, &n);
    EXPECT_EQ(n, 0);
}

TEST(SystemDirectory, MarkerAndAdoDirectories)
{
    nxtest::scratch_dir scratch("nxsysdir", false);
    const std::string& dir = scratch.path();
    EXPECT_EQ(is_nexum_dir(dir.c_str()), 0);
    std::string marker = dir + "/isnexum.100";
    FILE* f = std::fopen(marker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(is_nexum_dir(dir.c_str()), 1);
    EXPECT_EQ(is_nexum_dir((dir + "/").c_str()), 1);

    char saved[sysdirlen];
    std::strcpy(saved, sysdir_nexum);
    std::snprintf(sysdir_nexum, sysdirlen, "%s/", dir.c_str());
    ASSERT_EQ(setsysdirs(), 0);
    EXPECT_EQ(std::string(sysdir_base), dir + "/ado/base/");
    EXPECT_EQ(std::string(sysdir_updates), dir + "/ado/updates/");
    EXPECT_EQ(std::string(sysdir_site), dir + "/ado/site/");
    EXPECT_STREQ(sysdir_oldplace, "~/ado/");
    std::string plus = sysdir_plus;
    EXPECT_EQ(plus.substr(plus.size() - 10), "/ado/plus/");
    std::string too_long(487, 'd');
    std::snprintf(sysdir_nexum, sysdirlen, "%s", too_long.c_str());
    EXPECT_EQ(setsysdirs(), 1);
    std::strcpy(sysdir_nexum, saved);

    char path[600];
    struct { const char* in; int rc; const char* out; } cases[] = {
        {"/a/b", 0, "/a/b/"}, {"/a/b/", 0, "/a/b/"}, {"disk:", 0, "disk:"}, {"c:\\x\\", 0, "c:\\x\\"},
    };
    for (auto& c : cases) {
        std::strcpy(path, c.in);
        EXPECT_EQ(suffixdn(path), c.rc);
        EXPECT_STREQ(path, c.out);
    }
    std::string long_path(498, 'p');
    std::strcpy(path, long_path.c_str());
    EXPECT_EQ(suffixdn(path), 1);
}
