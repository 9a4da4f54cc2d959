#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include <unistd.h>

#include "console/console.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

namespace {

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
