#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "console/console.h"
#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

namespace {
using nxtest::run_line;

// Runs one request line with a SIGINT sent after delay_ms, as Ctrl-C at the terminal would.
std::string run_with_break(const char* line, int delay_ms)
{
    console_init();
    std::snprintf(console, conslen, "%s", line);
    settok(console);
    std::thread ctrl_c([delay_ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        kill(getpid(), SIGINT);
    });
    testing::internal::CaptureStdout();
    doreq();
    spoutflush();
    ctrl_c.join();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Break, StopsALongCommand)
{
    std::string out = run_with_break("sleep 5000", 50);
    EXPECT_TRUE(testing::internal::RE::FullMatch(out, "-*Break-*\nr\\(1\\);\n")) << out;
    EXPECT_EQ(globalrc, 1);
}

TEST(Break, HeldUnderNobreak)
{
    std::string out = run_with_break("nobreak sleep 300", 50);
    EXPECT_EQ(out, "");
    EXPECT_EQ(globalrc, 0);
    // Held until Break processing came back on; the next request starts clear.
    EXPECT_EQ(stopflag, 1);
    out = run_with_break("capture sleep 2000", 50);
    EXPECT_EQ(out, "");
    EXPECT_EQ(captrc, 1);
    EXPECT_EQ(stopflag, 0);
}

TEST(Sleep, Arguments)
{
    for (const char* bad : {"sleep", "sleep x", "sleep -1", "sleep 1 2"}) {
        std::snprintf(console, conslen, "%s", bad);
        settok(console);
        testing::internal::CaptureStdout();
        doreq();
        spoutflush();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(globalrc, 198) << bad << ": " << out;
    }
}

// A Break that ends a program which preserved the data is still pending when the program's
// automatic restore runs: the restore finishes first, and the snapshot of an outer level
// stays for its own restore.
TEST(Break, HeldOffDuringTheAutomaticRestore)
{
    fresh_dataset(8 << 20);
    {
        std::ofstream f("break_spin.do");
        f << "program drop _all\nprogram define spin\npreserve\ndrop if x > 10\nwhile 1 {\n}\nend\n";
    }
    ASSERT_EQ(run_line("run break_spin.do"), 0);
    std::remove("break_spin.do");
    ASSERT_EQ(run_line("clear"), 0);
    ASSERT_EQ(run_line("set obs 1000"), 0);
    ASSERT_EQ(run_line("generate x = _n"), 0);
    for (bool outer : {false, true}) {
        if (outer) { ASSERT_EQ(run_line("preserve"), 0); }
        std::string out = run_with_break("spin", 50);
        EXPECT_EQ(globalrc, 1) << out;
        EXPECT_EQ(out.find("unable to restore"), std::string::npos) << out;
        EXPECT_EQ(nobs, 1000) << out;
        EXPECT_EQ(nvar, 1);
        ASSERT_EQ(run_line("drop in 1/500"), 0);
        EXPECT_EQ(run_line("restore"), outer ? 0 : 622);
        EXPECT_EQ(nobs, outer ? 1000 : 500);
        ASSERT_EQ(run_line("clear"), 0);
        ASSERT_EQ(run_line("set obs 1000"), 0);
        ASSERT_EQ(run_line("generate x = _n"), 0);
    }
}
