// engine/interp/subsystem_test.cpp: the hooks of the subsystem records run at their places in
// the order of the list, a code stops a walk that answers one, each level gets back what each
// subsystem kept for it, and a macro call a record hands over answers. Two records join the
// installed list for these tests; their hooks only note what they saw while `watching` is set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/interp/subsystem.h"
#include "tests/support/engine_fixture.h"

namespace {

bool watching = false;
std::string trace;
int next_mark = 0;
int first_code = 0, second_code = 0;

void note(const std::string& s)
{
    if (watching) trace += s;
}

// Each record notes its letter; its level marks count up, and the close notes the mark it got back.
template <char L>
struct probe {
    static void discard_files() { note(std::string(1, L)); }
    static int memory_open()
    {
        note(std::string(1, L));
        return L == 'A' ? first_code : second_code;
    }
    static int level_begin() { return watching ? ++next_mark * 10 + (L - 'A') : 0; }
    static void level_close(int kept) { note(std::string(1, L) + std::to_string(kept) + " "); }
};

void echo_call(const char* arg, char* buf, int size) { std::snprintf(buf, size, "<%s>", arg); }
const macro_call_row calls[] = {{"zzprobe", echo_call}};

const subsystem first = {
    .name = "zz_first",
    .macro_calls = calls,
    .hooks = {.memory_open = probe<'A'>::memory_open,
              .discard_files = probe<'A'>::discard_files,
              .level_begin = probe<'A'>::level_begin,
              .level_close = probe<'A'>::level_close},
};
const subsystem second = {
    .name = "zz_second",
    .hooks = {.memory_open = probe<'B'>::memory_open,
              .discard_files = probe<'B'>::discard_files,
              .level_begin = probe<'B'>::level_begin,
              .level_close = probe<'B'>::level_close},
};

struct Hooks : ::testing::Test {
    static void SetUpTestSuite()
    {
        static const subsystem* const probes[] = {&first, &second};
        static bool installed = false;
        if (!installed) install_subsystems(probes);
        installed = true;
    }
    void SetUp() override
    {
        trace.clear();
        next_mark = 0;
        first_code = second_code = 0;
        watching = true;
    }
    void TearDown() override
    {
        watching = false;
        first_code = second_code = 0;
    }
};

TEST_F(Hooks, RunAtTheirPlaceInTheListsOrder)
{
    ASSERT_EQ(nxtest::run_line("discard"), 0);
    EXPECT_EQ(trace, "AB");
}

TEST_F(Hooks, TheFirstCodeStopsTheWalk)
{
    struct {
        int first, second, answer;
        const char* ran;
    } cases[] = {{0, 0, 0, "AB"}, {0, 7, 7, "AB"}, {5, 7, 5, "A"}};
    for (const auto& c : cases) {
        trace.clear();
        first_code = c.first;
        second_code = c.second;
        EXPECT_EQ(run_hooks_until_code(&subsystem_hooks::memory_open), c.answer) << c.first << "," << c.second;
        EXPECT_EQ(trace, c.ran) << c.first << "," << c.second;
    }
}

TEST_F(Hooks, EachLevelGetsBackWhatEachSubsystemKept)
{
    nxtest::scratch_dir dir;
    nxtest::spit(dir.file("inner.do"), "display 1\n");
    nxtest::spit(dir.file("outer.do"), "do inner\n");
    ASSERT_EQ(nxtest::run_line("do outer"), 0);
    // The outer level began first (marks 10 and 21), the inner one next (30 and 41); the inner
    // level ends first, and each subsystem gets its own mark back.
    EXPECT_EQ(trace, "A30 B41 A10 B21 ");
}

TEST_F(Hooks, AMacroCallOfARecordAnswers)
{
    ASSERT_EQ(nxtest::run_line("local got `zzprobe(some text)'"), 0);
    std::string out;
    ASSERT_EQ(nxtest::run_line("display \"`got'\"", &out), 0);
    EXPECT_NE(out.find("<some text>"), std::string::npos) << out;
}

}  // namespace
