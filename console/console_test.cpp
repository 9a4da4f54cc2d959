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
#include "engine/output/output_state.h"
#include "tests/support/engine_fixture.h"

namespace {
using nxtest::run_line;

// Runs one request line with a SIGINT sent after delay_ms, as Ctrl-C at the terminal would.
std::string run_with_break(const char* line, int delay_ms)
{
    console_init(false);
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

// A class file of many members loads line by line: a Break stops it there, and no half-read
// class is left; the Break is said once, though it ends the load and the command.
TEST(Break, StopsALongClassFile)
{
    nxtest::scratch_dir dir("nxbrkcls");
    {
        std::ofstream f("many.class");
        f << "class {\n";
        for (int i = 0; i < 100000; ++i) f << "double member_" << i << " = " << i << "\n";
        f << "}\n";
    }
    std::string out = run_with_break(".o = .many.new", 30);
    EXPECT_TRUE(testing::internal::RE::FullMatch(out, "-*Break-*\n\\(error occurred while loading many.class\\)\nr\\(1\\);\n"))
        << out;
    EXPECT_EQ(nxtest::output_of("class toplevel").find("many"), std::string::npos);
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

// Each accented letter of the markup, stored as its Latin-1 byte or its Mac Roman byte, reaches
// a UTF-8 terminal as the same character. Letters Mac Roman lacks are stored as plain ASCII.
TEST(TermChars, AccentsAgreeInBothCharsets)
{
    struct accent { const char* name; unsigned char latin1, macroman; };
    static const accent accents[] = {
        {"A'g", 192, 203}, {"a'g", 224, 136}, {"N~", 209, 132}, {"A'", 193, 231}, {"a'", 225, 135},
        {"n~", 241, 150},  {"A^", 194, 229},  {"a^", 226, 137}, {"O'g", 210, 241}, {"A~", 195, 204},
        {"a~", 227, 139},  {"O'", 211, 238},  {"A:", 196, 128}, {"a:", 228, 138},  {"O^", 212, 239},
        {"AE", 198, 174},  {"ae", 230, 190},  {"O~", 213, 205}, {"C,", 199, 130},  {"c,", 231, 141},
        {"O:", 214, 133},  {"ss", 223, 167},  {"O/", 216, 175}, {"E'g", 200, 233},
        {"e'g", 232, 143}, {"o'g", 242, 152}, {"E'", 201, 131}, {"e'", 233, 142},  {"o'", 243, 151},
        {"E^", 202, 230},  {"e^", 234, 144},  {"o^", 244, 153}, {"E:", 203, 232},  {"e:", 235, 145},
        {"o~", 245, 155},  {"I'g", 204, 237}, {"i'g", 236, 147}, {"o:", 246, 154}, {"I'", 205, 234},
        {"i'", 237, 146},  {"o/", 248, 191},  {"I^", 206, 235}, {"i^", 238, 148},  {"U'g", 217, 244},
        {"I:", 207, 236},  {"i:", 239, 149},  {"U'", 218, 242}, {"U^", 219, 243},  {"Y=", 165, 180},
        {"y:", 255, 216},  {"U:", 220, 134},  {"r?", 191, 192}, {"r!", 161, 193},  {"u'g", 249, 157},
        {"u'", 250, 156},  {"u^", 251, 158},  {"u:", 252, 159},
    };
    for (const accent& a : accents)
        EXPECT_EQ(charset_codepoint(a.macroman, 0), charset_codepoint(a.latin1, 1)) << a.name;
    // The euro sign: 128 in the markup's Latin-1, and the UTF-8 of e-acute from Mac Roman 142.
    EXPECT_EQ(charset_codepoint(128, 1), 0x20ACu);
    std::string out;
    append_utf8(out, "caf\x8e", 0, 4, 0);
    EXPECT_EQ(out, "caf\xc3\xa9");
}

// The console's one Viewer exists for window manage once a page was shown; closing it without a
// name names it by its number first.
TEST(WindowManage, ViewerExistsUntilClosed)
{
    run_line("window manage close viewer");
    EXPECT_EQ(topwi(), nullptr);
    wi_viewer_prepare(viewer_window());
    ASSERT_EQ(topwi(), viewer_window());
    EXPECT_EQ(run_line("window manage forward viewer"), 0);
    EXPECT_EQ(run_line("window manage close viewer nosuch"), 0);
    EXPECT_EQ(topwi(), viewer_window());
    EXPECT_EQ(run_line("window manage close viewer"), 0);
    EXPECT_EQ(topwi(), nullptr);
    EXPECT_STREQ(wi_name(viewer_window()), "#1");
    wi_viewer_prepare(viewer_window());
    EXPECT_EQ(wifromname("#1"), viewer_window());
    EXPECT_EQ(run_line("window manage close viewer \"#1\""), 0);
    EXPECT_EQ(topwi(), nullptr);
    EXPECT_EQ(run_line("window manage close viewer a b"), 101);
}

// inviewer from inside a Viewer request would open a second page over the one being made.
TEST(Inviewer, RefusedWhileAViewerRequestRuns)
{
    unsigned char kb = nokbrd;
    nokbrd = 0;
    clicksysbusy = 1;
    std::string out;
    EXPECT_EQ(run_line("inviewer: display 1", &out), 0);
    EXPECT_EQ(out, "help system busy -- cannot complete request\n");
    clicksysbusy = 0;
    nokbrd = kb;
}
