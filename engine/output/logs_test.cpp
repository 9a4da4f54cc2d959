// engine/output/logs_test.cpp: log and cmdlog through the request loop, with the files they
// write read back (dates and times masked).
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

namespace {

using nxtest::slurp;

std::string masked(std::string s)
{
    static const std::regex stamp("[ 0-9][0-9] [A-Z][a-z][a-z] [0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2}");
    return std::regex_replace(s, stamp, "DATE");
}

int open_fds()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

class Logs : public testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxlogs"};
    std::string dir = scratch.path();
    void SetUp() override { vml_results_open(); }
    void TearDown() override
    {
        run("capture log close");
        run("capture cmdlog close");
    }
    // Runs one request at full output; returns its return code, the output in out.
    int run(const char* line, std::string* out = nullptr)
    {
        c_outlev = 0;
        s_outlev = 0;
        return nxtest::run_line(line, out);
    }
    std::string path(const char* name) { return dir + "/" + name; }
};

}  // namespace

TEST_F(Logs, KindFromSettingSuffixAndOption)
{
    struct {
        const char* cmd;
        const char* file;
        bool veml;
    } cases[] = {
        {"log using results", "results.veml", true},
        {"log using results.log", "results.log", false},
        {"log using results.log, veml replace", "results.log", true},
        {"log using plain, text", "plain.log", false},
        {"log using other.txt", "other.txt", true},   // an unknown suffix keeps the setting's kind
    };
    for (auto& c : cases) {
        ASSERT_EQ(run(c.cmd), 0) << c.cmd;
        run("log close");
        std::string body = slurp(c.file);
        EXPECT_EQ(body.rfind("{veml}\n", 0) == 0, c.veml) << c.cmd << "\n" << body;
    }
    // With the text setting, the option veml still wins.
    int saved = nexum_log_default;
    nexum_log_default = 1;
    ASSERT_EQ(run("log using t2"), 0);
    run("log close");
    EXPECT_NE(slurp("t2.log").rfind("{veml}", 0), 0u);
    ASSERT_EQ(run("log using t3, veml"), 0);
    run("log close");
    EXPECT_EQ(slurp("t3.veml").rfind("{veml}", 0), 0u);
    nexum_log_default = saved;
}

TEST_F(Logs, TextLogBlocksAndPauses)
{
    ASSERT_EQ(run("log using t.log"), 0);
    run("display \"one\"");
    run("log off");
    run("display \"hidden\"");
    std::string out;
    EXPECT_EQ(run("log off", &out), 0);
    EXPECT_NE(out.find("(log already off)"), std::string::npos);
    run("log on");
    run("display \"two\"");
    run("log close");
    std::string rule(79, '-');
    std::string p = path("t.log");
    std::string want = rule + "\n" +
                       "       log:  " + p + "\n"
                       "  log type:  text\n"
                       " opened on:  DATE\n"
                       "one\n"
                       "       log:  " + p + "\n"
                       "  log type:  text\n"
                       " paused on:  DATE\n" + rule + "\n" + rule + "\n" +
                       "       log:  " + p + "\n"
                       "  log type:  text\n"
                       "resumed on:  DATE\n"
                       "two\n"
                       "       log:  " + p + "\n"
                       "  log type:  text\n"
                       " closed on:  DATE\n" + rule + "\n";
    EXPECT_EQ(masked(slurp("t.log")), want);
}

TEST_F(Logs, QuietlyAttachesWithoutBlock)
{
    ASSERT_EQ(run("quietly log using q.log"), 0);
    run("display \"seen\"");
    run("quietly log close");
    EXPECT_EQ(slurp("q.log"), "seen\n");   // the request loop echoes nothing here
}

TEST_F(Logs, ErrorsAndCodes)
{
    struct {
        const char* cmd;
        int rc;
        const char* msg;
    } cases[] = {
        {"log close", 606, "no log file open"},
        {"log off", 606, "no log file open"},
        {"cmdlog close", 607, "no cmdlog file open"},
        {"cmdlog on", 607, "no cmdlog file open"},
        {"log frobnicate", 198, "frobnicate invalid"},
        {"log close nosuch", 111, "log nosuch not found"},
        {"log close a b", 198, "invalid syntax"},
        {"log using x, bogus", 198, "option bogus not allowed"},
    };
    for (auto& c : cases) {
        std::string out;
        EXPECT_EQ(run(c.cmd, &out), c.rc) << c.cmd;
        EXPECT_NE(out.find(c.msg), std::string::npos) << c.cmd << "\n" << out;
    }
    std::ofstream("exists.log") << "x";
    std::string out;
    EXPECT_EQ(run("log using exists.log", &out), 602);
    EXPECT_EQ(slurp("exists.log"), "x");
    ASSERT_EQ(run("log using a"), 0);
    EXPECT_EQ(run("log using b", &out), 604);
    EXPECT_NE(out.find("log file already open"), std::string::npos);
    ASSERT_EQ(run("cmdlog using c"), 0);
    EXPECT_EQ(run("cmdlog using d", &out), 604);
}

TEST_F(Logs, NamedLogsBesideTheMainLog)
{
    ASSERT_EQ(run("log using main"), 0);
    ASSERT_EQ(run("log using side.log, name(side)"), 0);
    std::string out;
    EXPECT_EQ(run("log using again.log, name(side)", &out), 604);
    run("display \"both\"");
    ASSERT_EQ(run("log close side"), 0);
    run("display \"main only\"");
    EXPECT_NE(log_m.fd, 0);
    EXPECT_EQ(run("log query side", &out), 111);
    run("log close");
    EXPECT_NE(slurp("side.log").find("both"), std::string::npos);
    EXPECT_EQ(slurp("side.log").find("main only"), std::string::npos);
    EXPECT_NE(slurp("main.veml").find("main only"), std::string::npos);
}

TEST_F(Logs, AtMostFiveOfAKind)
{
    for (int i = 1; i <= 5; ++i) {
        std::string c = "log using v" + std::to_string(i) + ", name(v" + std::to_string(i) + ")";
        ASSERT_EQ(run(c.c_str()), 0) << c;
    }
    int before = open_fds();
    std::string out;
    EXPECT_EQ(run("log using v6, name(v6)", &out), 603);
    EXPECT_NE(out.find("veml refused log request -- log not opened"), std::string::npos);
    EXPECT_EQ(open_fds(), before);
    // Text logs are a set of their own.
    EXPECT_EQ(run("log using t.log, name(t)"), 0);
    EXPECT_EQ(run("log close t"), 0);
    for (int i = 1; i <= 5; ++i) {
        std::string c = "log close v" + std::to_string(i);
        EXPECT_EQ(run(c.c_str()), 0);
    }
}

TEST_F(Logs, StoredResults)
{
    ASSERT_EQ(run("log using r"), 0);
    ASSERT_EQ(run("log off"), 0);
    run("log query");
    char buf[600];
    retval_find("filename");
    retval_get_as_string(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), path("r.veml"));
    retval_find("status");
    retval_get_as_string(buf, sizeof buf);
    EXPECT_STREQ(buf, "off");
    retval_find("type");
    retval_get_as_string(buf, sizeof buf);
    EXPECT_STREQ(buf, "veml");
    run("log close");
    retval_find("filename");
    retval_get_as_string(buf, sizeof buf);
    EXPECT_STREQ(buf, "");
}

TEST_F(Logs, CommandLogRecordsTypedLines)
{
    ASSERT_EQ(run("cmdlog using cmds"), 0);
    c_outlev = 4;
    struct {
        const char* typed;
        bool kept;
    } cases[] = {
        {"display 1", true},
        {"  cmdlog off", false},
        {"cmdlog", false},
        {"cmdlogx 1", true},
        {"  summarize x", true},
    };
    for (auto& c : cases) cmdlog_write(c.typed);
    cmdlog_write("set httpproxypw hunter2");
    run("cmdlog close");
    std::string body = slurp("cmds.txt");
    for (auto& c : cases) EXPECT_EQ(body.find(std::string(c.typed) + "\n") != std::string::npos, c.kept) << c.typed;
    EXPECT_EQ(body.find("hunter2"), std::string::npos) << body;
    EXPECT_NE(body.find("set httpproxypw"), std::string::npos) << body;
}

TEST_F(Logs, FailedWritesCloseTheLogAndSaySo)
{
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    std::string out;
    EXPECT_NE(run("log using /dev/full., append text", &out), 0);
    EXPECT_NE(out.find("could not be written"), std::string::npos) << out;
    EXPECT_EQ(log_m.fd, 0);
    EXPECT_EQ(run("log close"), 606);

    ASSERT_EQ(run("cmdlog using /dev/full., append"), 0);
    testing::internal::CaptureStdout();
    c_outlev = 4;
    cmdlog_write("display 1");
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("could not be written"), std::string::npos) << out;
    EXPECT_EQ(cmdlog_fd, 0);
}

// A disk that fills up stores part of a write first and refuses the next: the message names
// that refusal, never an errno some earlier call left behind.
TEST_F(Logs, AFullDiskIsNamedAsTheCause)
{
    struct { const char* open; const char* close; bool cmdlog; } cases[] = {
        {"log using t1.veml", "log close", false},
        {"log using t2.log", "log close", false},
        {"cmdlog using t3.txt", "cmdlog close", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.open);
        ASSERT_EQ(run(c.open), 0);
        errno = ENOENT;
        io_disk_full_at(1);
        std::string out;
        if (c.cmdlog) {
            testing::internal::CaptureStdout();
            c_outlev = 4;
            cmdlog_write("display \"a line long enough to be cut in two\"");
            out = testing::internal::GetCapturedStdout();
        } else {
            run("display \"a line long enough to be cut in two\"", &out);
        }
        EXPECT_TRUE(io_fault_fired());
        io_faults_clear();
        // One paragraph, wrapped between words.
        for (size_t at; (at = out.find("\n ")) != std::string::npos;) out.erase(at, out.find_first_not_of(' ', at + 1) - at - 1);
        EXPECT_EQ(out.find("\n> "), std::string::npos) << out;
        const std::string said = c.cmdlog ? "cmdlog file " : "log file ";
        EXPECT_NE(out.find(said), std::string::npos) << out;
        EXPECT_NE(out.find(c.cmdlog ? "could not be written (No space left on device); cmdlog closed"
                                    : "could not be written (No space left on device); log closed"),
                  std::string::npos) << out;
        EXPECT_EQ(run(c.close), c.cmdlog ? 607 : 606);
    }
}

// A log that cannot take its opening block is refused with the code of its cause.
TEST_F(Logs, ALogOpenedOnAFullDiskIsRefusedWithItsCode)
{
    for (const char* open : {"log using t5.log", "log using t6.veml"}) {
        SCOPED_TRACE(open);
        io_disk_full_at(1);
        std::string out;
        EXPECT_EQ(run(open, &out), 699) << out;
        EXPECT_TRUE(io_fault_fired());
        io_faults_clear();
        EXPECT_EQ(run("log close"), 606);
    }
}

// So is a command log, which writes nothing at its opening: a file it made goes, one that was
// there stays as it was.
TEST_F(Logs, ACommandLogOpenedOnAFullDiskIsRefused)
{
    std::ofstream("old.txt") << "kept\n";
    for (const char* file : {"new.txt", "old.txt"}) {
        SCOPED_TRACE(file);
        io_disk_full_at(1);
        std::string out;
        EXPECT_EQ(run((std::string("cmdlog using ") + file + ", append").c_str(), &out), 699) << out;
        EXPECT_TRUE(io_fault_fired());
        io_faults_clear();
        EXPECT_NE(out.find("cmdlog file "), std::string::npos) << out;
        EXPECT_EQ(cmdlog_fd, 0);
    }
    EXPECT_NE(access("new.txt", F_OK), 0);
    EXPECT_EQ(slurp("old.txt"), "kept\n");
    ASSERT_EQ(run("cmdlog using new.txt"), 0);
    EXPECT_EQ(run("cmdlog close"), 0);
    EXPECT_EQ(slurp("new.txt"), "");
}

TEST_F(Logs, TranslationsOfAVemlFile)
{
    std::ofstream("src.veml") << "{veml}\n{res}3 < 4 & 5\n{txt}{hline 20}\n\n{help regress##syntax:see}\n"
                                 "{txt}a#b{c -(}\n";
    struct {
        const char* cmd;
        const char* file;
        const char* want;
    } cases[] = {
        {"log html src.veml a.html, yebf", "a.html",
         "<pre>\n<b>3 &lt; 4 &amp; 5</b>\n--------------------\n<p>\nsee\na#b{\n</pre>"},
        {"log html src.veml b", "b.html", "<pre>\n3 &lt; 4 &amp; 5\n--------------------\n<p>\nsee\na#b{\n</pre>"},
        {"log webhtml src.veml c, helpcgi(/h)", "c.html",
         "<pre>\n3 &lt; 4 &amp; 5\n--------------------\n<p>\n<a href=\"/h?regress#syntax\">see</a>\na#b{\n</pre>"},
        {"log texman src.veml d.tex, yebf", "d.tex",
         "{\\bftt{3 < 4 \\& 5}}\n\\HLI{20}\n{\\smallskip}\nsee\na\\#b{\\lbr}\n"},
        {"log translate src.veml e.txt", "e.txt", "3 < 4 & 5\n--------------------\n\nsee\na#b{\n"},
    };
    for (auto& c : cases) {
        std::string out;
        ASSERT_EQ(run(c.cmd, &out), 0) << c.cmd << "\n" << out;
        EXPECT_NE(out.find(std::string("(file ") + c.file + " written)"), std::string::npos) << out;
        EXPECT_EQ(slurp(c.file), c.want) << c.cmd;
    }
    struct {
        const char* cmd;
        int rc;
    } bad[] = {
        {"log translate src.veml", 198},                // a source with a suffix needs a target
        {"log html src.veml a.html", 602},              // exists, no replace
        {"log translate nosuch.veml x.txt", 601},
        {"log translate src.veml x.txt, ll(39)", 198},
        {"log translate src.veml x.txt, ll(256)", 198},
    };
    for (auto& b : bad) EXPECT_EQ(run(b.cmd), b.rc) << b.cmd;
    EXPECT_NE(access("x.txt", F_OK), 0);
    // Without a suffix the names are completed: src.veml into src.log.
    ASSERT_EQ(run("log translate src"), 0);
    EXPECT_EQ(slurp("src.log"), slurp("e.txt"));
    ASSERT_EQ(run("log translate src.veml w.txt, ll(40)"), 0);
}

TEST_F(Logs, HelpInBatchModeAndWithLoghelp)
{
    std::ofstream("topic.hlp") << "the topic\n";
    run("global S_ADO \".\"");
    // Batch output goes to the batch log, not to standard output: read it from a log.
    ASSERT_EQ(run("log using b.log"), 0);
    unsigned char saved = batchmode;
    batchmode = 1;
    EXPECT_EQ(run("chelp topic"), 0);
    // With loghelp on, help goes through the normal output, into the logs as well.
    logthehelp = 1;
    EXPECT_EQ(run("chelp topic"), 0);
    logthehelp = 0;
    batchmode = saved;
    run("log close");
    std::string b = slurp("b.log");
    size_t note = b.find("request ignored because of batch mode");
    EXPECT_NE(note, std::string::npos) << b;
    EXPECT_NE(b.find("the topic", note), std::string::npos) << b;
    EXPECT_EQ(b.find("the topic"), b.rfind("the topic")) << b;
    std::string out;
    // Through the pager, help never reaches a log.
    ASSERT_EQ(run("log using p.log"), 0);
    EXPECT_EQ(run("chelp topic", &out), 0);
    run("log close");
    EXPECT_NE(out.find("the topic"), std::string::npos) << out;
    EXPECT_EQ(slurp("p.log").find("the topic"), std::string::npos);
    run("macro drop S_ADO");
}

// A byte-order mark before a help file's first line, or before an alias file's ".h", is passed
// over: the alias is followed, the page shows no stray bytes.
TEST_F(Logs, HelpFilesLedByAByteOrderMark)
{
    std::ofstream("marked.hlp") << "\xEF\xBB\xBF" "the marked topic\n";
    std::ofstream("other.hlp") << "\xEF\xBB\xBF" ".h marked\n";
    run("global S_ADO \".\"");
    for (const char* topic : {"marked", "other"}) {
        std::string out;
        EXPECT_EQ(run((std::string("chelp ") + topic).c_str(), &out), 0);
        EXPECT_NE(out.find("the marked topic"), std::string::npos) << topic << ": " << out;
        EXPECT_EQ(out.find("\xEF\xBB\xBF"), std::string::npos) << topic << ": " << out;
    }
    run("macro drop S_ADO");
}

namespace {
struct pager_probe {
    std::vector<std::string> shown;
    int asked = 0;
};
long probe_renderer(void* user, const packaged_line* line, int code)
{
    auto* p = static_cast<pager_probe*>(user);
    if (code == 1 && line) p->shown.push_back(tpl_describe(line, false));
    if (code == 5) return ++p->asked == 2 ? 98 : 32;   // "b" at the second -more-
    return 0;
}
}  // namespace

TEST_F(Logs, PagerPagesBack)
{
    {
        std::ofstream f("ten.hlp");
        for (int i = 1; i <= 10; ++i) f << "line " << i << "\n";
    }
    run("global S_ADO \".\"");
    pager_probe probe;
    vml_context* show = vmlopen();
    ASSERT_NE(show, nullptr);
    vmlset_user(show, probe_renderer, &probe);
    vmlset_morelines(show, 3);
    vml_context* saved = vml_cur;
    vml_cur = show;
    run("chelp ten");
    vml_cur = saved;
    vmlclose(show);
    run("macro drop S_ADO");
    // Shown: an empty line, lines 1-5 (pauses after 3 and 6 lines); "b" at the second pause
    // shows two empty lines and the text again from two pages back.
    // The first stored line is the empty line that starts the help text.
    std::vector<std::string> want = {"", "line 1", "line 2", "line 3", "line 4", "line 5", "", "", "", "line 1"};
    ASSERT_GE(probe.shown.size(), want.size());
    std::string all;
    for (auto& l : probe.shown) all += l + "|";
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(probe.shown[i], want[i]) << i << " " << all;
    EXPECT_EQ(probe.shown.back(), "line 10");
}
