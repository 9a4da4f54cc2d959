#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

// Allocation failure on purpose: while alloc_fail_at counts down, the allocation that brings
// it to 0 throws std::bad_alloc, as a refused system allocation would.
static int alloc_fail_at = 0;
static bool alloc_fault_fired = false;

void* operator new(std::size_t n)
{
    if (alloc_fail_at > 0 && --alloc_fail_at == 0) {
        alloc_fault_fired = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The no-throw form (temporary buffers, nothrow new) counts and frees as the form above.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"   // the pair above is malloc-based
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {
using nxtest::output_of;

struct version_guard {
    int saved = vernum;
    explicit version_guard(int v) { vernum = v; }
    ~version_guard() { vernum = saved; }
};

}  // namespace

TEST(Cmdcmp, MinimumAbbreviation)
{
    struct { const char* typed; int want; } cases[] = {
        {"di", 1},         // shortest allowed
        {"d", 0},          // below the minimum
        {"display", 1},
        {"displays", 0},   // longer than the word
        {"Display", 0},    // case matters
        {"dx", 0},
        {"", 0},
    };
    for (auto& c : cases) EXPECT_EQ(cmdcmp(c.typed, "display", 2), c.want) << c.typed;
    EXPECT_EQ(cmdcmp_lc("DIS", "display", 2), 1);
    EXPECT_EQ(cmdcmp_lc("Displays", "display", 2), 0);
    EXPECT_EQ(cmdcmp_lc("D", "display", 2), 0);
}

TEST(Findbuiltin, WordsAndAbbreviations)
{
    struct { const char* typed; const char* want; } cases[] = {
        {"g", "generate"}, {"l", "list"}, {"u", "use"}, {"e", "exit"}, {"q", "query"},
        {"qui", "quietly"}, {"n", "noisily"}, {"m", "m"}, {"ma", "macro"}, {"di", "display"},
        {"dir", "dir"}, {"do", "do"}, {"displays", nullptr}, {"Display", nullptr},
        {"!", nullptr}, {"{", nullptr}, {"}", nullptr}, {"sum", "summarize"}, {"reg", nullptr},
        {"lumo", "lumo"}, {"lum", nullptr}, {"lumo_clear", "lumo_clear"},
        {"graph7", "graph7"}, {"gr7", "gr7"}, {"gr", nullptr}, {"gph", nullptr},
        {"ereturn", "ereturn"}, {"estimates", nullptr}, {"_est", "_estimates"}, {"cp", "cp"},
        {"numlist", "numlist"}, {"pre", nullptr}, {"do_dlg", "do_dlg"}, {"do_dl", nullptr},
        {"mlmatbysum", "mlmatbysum"}, {"_GEEBT", "_GEEBT"}, {"_geebt", nullptr},
        {"c_local", "c_local"}, {"unab", nullptr}, {"unabcmd", "unabcmd"}, {"push", "push"},
        {"touch", "touch"}, {"brea", nullptr}, {"break", "break"}, {"nobreak", "nobreak"},
        {"cap", "capture"}, {"ca", nullptr}, {"zipfile", "zipfile"}, {"j", nullptr}, {"9", nullptr},
    };
    for (auto& c : cases) {
        const char* got = findbuiltin(c.typed);
        if (c.want) {
            ASSERT_NE(got, nullptr) << c.typed;
            EXPECT_STREQ(got, c.want) << c.typed;
        } else {
            EXPECT_EQ(got, nullptr) << c.typed << " -> " << got;
        }
    }
}

TEST(Findbuiltin, VersionGates)
{
    struct { int version; const char* typed; const char* want; } cases[] = {
        {700, "estimates", "estimates"}, {700, "ereturn", nullptr}, {700, "gph", "gph"},
        {700, "gr", "graph"}, {700, "_est", nullptr}, {800, "ereturn", "ereturn"},
        {800, "est", nullptr}, {800, "graph", nullptr}, {500, "cp", nullptr},
        {600, "cp", "cp"}, {500, "numlist", nullptr}, {500, "pre", "predict"},
        {600, "predict", nullptr},
    };
    for (auto& c : cases) {
        version_guard v(c.version);
        const char* got = findbuiltin(c.typed);
        if (c.want) {
            ASSERT_NE(got, nullptr) << c.version << " " << c.typed;
            EXPECT_STREQ(got, c.want);
        } else {
            EXPECT_EQ(got, nullptr) << c.version << " " << c.typed;
        }
    }
}

TEST(Findbyablebuiltin, List)
{
    EXPECT_STREQ(findbyablebuiltin("sum"), "summarize");
    EXPECT_STREQ(findbyablebuiltin("g"), "generate");
    EXPECT_STREQ(findbyablebuiltin("_regress"), "_regress");
    EXPECT_EQ(findbyablebuiltin("_reg"), nullptr);
    EXPECT_EQ(findbyablebuiltin("display"), nullptr);
    EXPECT_EQ(findbyablebuiltin("graph"), nullptr);
    version_guard v(700);
    EXPECT_STREQ(findbyablebuiltin("gr"), "graph");
}

// The by-able column and findbyablebuiltin() read the same rows: a row flagged by-able is found
// under its own word, and it is the row that word runs; a row not flagged is never found.
TEST(Findbyablebuiltin, EveryFlaggedRowAndNoOther)
{
    std::vector<std::string> byables;
    for (int c = 1; c < 256; ++c) {
        for (const builtin& b : builtin_chain(static_cast<unsigned char>(c))) {
            version_guard v(b.fromver ? b.fromver : b.belowver ? b.belowver - 1 : vernum);
            const char* by = findbyablebuiltin(b.word);
            if (b.byable) {
                if (std::strncmp(b.word, "zz", 2) != 0) byables.push_back(b.word);   // not a test's own row
                ASSERT_NE(by, nullptr) << b.word;
                EXPECT_STREQ(by, b.word);
                ASSERT_NE(findbuiltin(b.word), nullptr) << b.word;
                EXPECT_STREQ(findbuiltin(b.word), b.word);
            } else if (by) {
                EXPECT_STRNE(by, b.word);
            }
        }
    }
    std::sort(byables.begin(), byables.end());
    EXPECT_EQ(byables, (std::vector<std::string>{
                           "_clogit", "_cnreg", "_logit", "_mlogit", "_ologit", "_oprobit", "_probit", "_regress",
                           "_tobit", "anova", "assert", "clist", "correlate", "count", "cox", "drop", "factor_cmd8",
                           "fft", "flist", "generate", "gr7", "graph", "graph7", "inspect", "keep", "list", "manova", "oneway", "plot",
                           "replace", "summarize", "tabdisp", "tabulate"}));
}

namespace {
int owner_row(int arg) { return arg; }
}  // namespace

// Rows of an owner go where they are placed, and the first row that accepts a word still wins.
TEST(AddBuiltins, PlacementKeepsOrderOfMatch)
{
    static const builtin_placement rows[] = {
        {"zzhead", {"zzsecond", 2, owner_row, 2, 0, 0}},   // after a row placed in the same call
        {nullptr, {"zzhead", 2, owner_row, 1, 0, 0}},      // head of the chain, before zipfile
        {"zipfile", {"zzlast", 2, owner_row, 3, 0, 0, true}},
        {"nosuchword", {"zznowhere", 3, owner_row, 4, 0, 0}},
    };
    add_builtins(rows);
    std::vector<std::string> order;
    for (const builtin& b : builtin_chain('z')) order.push_back(b.word);
    EXPECT_EQ(order, (std::vector<std::string>{"zzhead", "zzsecond", "zipfile", "zzlast", "zznowhere"}));
    struct { const char* typed; const char* want; } cases[] = {
        {"zz", "zzhead"}, {"zzs", "zzsecond"}, {"zzl", "zzlast"}, {"zzn", "zznowhere"}, {"zi", nullptr},
        {"zipfile", "zipfile"},
    };
    for (auto& c : cases) {
        const char* got = findbuiltin(c.typed);
        if (c.want) {
            ASSERT_NE(got, nullptr) << c.typed;
            EXPECT_STREQ(got, c.want) << c.typed;
        } else {
            EXPECT_EQ(got, nullptr) << c.typed;
        }
    }
    EXPECT_STREQ(findbyablebuiltin("zzl"), "zzlast");
    EXPECT_EQ(findbyablebuiltin("zz"), nullptr);
}

// count is registered by its owner, after cp as it always was.
TEST(AddBuiltins, OwnersRowsAreInPlace)
{
    std::vector<std::string> order;
    for (const builtin& b : builtin_chain('c')) order.push_back(b.word);
    auto at = std::find(order.begin(), order.end(), "count");
    ASSERT_NE(at, order.end());
    ASSERT_NE(at, order.begin());
    EXPECT_EQ(at[-1], "cp");
    EXPECT_STREQ(findbuiltin("cou"), "count");
    EXPECT_STREQ(findbyablebuiltin("cou"), "count");
}

TEST(Selreq, PendingAndUnknownWords)
{
    EXPECT_EQ(output_of("doedit"), "doedit: not yet implemented\nr(199);\n");
    EXPECT_EQ(globalrc, 199);
    EXPECT_EQ(output_of("Display 1"), "unrecognized command:  Display\nr(199);\n");
    EXPECT_EQ(output_of("}"), "unrecognized command:  } invalid command name\nr(199);\n");
    // A word longer than 32 characters is dispatched by its first 32.
    std::string longword(40, 'a');
    EXPECT_EQ(output_of(longword.c_str()), "unrecognized command:  " + std::string(32, 'a') + "\nr(199);\n");
    EXPECT_STREQ(cmd, std::string(32, 'a').c_str());
}

TEST(Selreq, SkippedBlockIgnoresOtherWords)
{
    procflg = 0;
    for (const char* w : {"display", "di", "gen", "Display", "}", ".x", "!ls", "touch"}) {
        std::snprintf(console, conslen, "%s", w);
        settok(console);
        setcmd();
        testing::internal::CaptureStdout();
        int rc = selreq();
        spoutflush();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << w;
        EXPECT_EQ(rc, 0) << w;
    }
    procflg = 1;
}

TEST(Prefixes, CaptureQuietlyNoisily)
{
    EXPECT_EQ(output_of("capture foo"), "");
    EXPECT_EQ(globalrc, 0);
    EXPECT_EQ(captrc, 199);
    EXPECT_EQ(output_of("cap: touch"), "");
    EXPECT_EQ(captrc, 0);
    EXPECT_EQ(output_of("quietly foo"), "unrecognized command:  foo\nr(199);\n");
    EXPECT_EQ(output_of("qui: touch"), "");
    EXPECT_EQ(output_of("quietly noisily touch"), "The touch command has been deprecated.\n");
    // noisily restores the threshold of the level, even under capture.
    EXPECT_EQ(output_of("capture noisily touch"), "The touch command has been deprecated.\n");
    EXPECT_EQ(output_of("capture quietly foo"), "");
    EXPECT_EQ(captrc, 199);
    EXPECT_EQ(s_outlev, 0);
}

TEST(Prefixes, BreakDeferredUnderNobreak)
{
    // While Break processing is off, the front end's Break action parks the request.
    EXPECT_EQ(setbreak(0), 1);
    stopflag = stopflag_val;
    altstopflag = altstopflag_val;
    EXPECT_EQ(stopflag, 0);
    EXPECT_EQ(setbreak(0), 0);   // already off: nothing changes
    EXPECT_EQ(altstopflag, 1);
    EXPECT_EQ(setbreak(1), 0);
    EXPECT_EQ(stopflag, 1);
    EXPECT_EQ(altstopflag, 0);
    stopflag = 0;
    // The prefix turns it back to what it was.
    output_of("nobreak touch");
    EXPECT_EQ(stopflag_val, 1);
    EXPECT_EQ(altstopflag_val, 0);
}

TEST(Present, BreakAndRmsgLines)
{
    std::snprintf(console, conslen, "x");
    settok(console);
    globalrc = 1;
    testing::internal::CaptureStdout();
    present(-1);
    spoutflush();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(testing::internal::RE::FullMatch(out, "-*Break-*\nr\\(1\\);\n")) << out;
    nexum_rmsg = 1;
    out = output_of("touch");
    EXPECT_TRUE(testing::internal::RE::FullMatch(
        out, "The touch command has been deprecated\\.\nr; t=0\\.[0-9][0-9] [0-9]+:[0-9][0-9]:[0-9][0-9]\n"))
        << out;
    out = output_of("foo");
    EXPECT_TRUE(testing::internal::RE::FullMatch(
        out, "unrecognized command:  foo\nr\\(199\\); t=0\\.[0-9][0-9] [0-9]+:[0-9][0-9]:[0-9][0-9]\n"))
        << out;
    nexum_rmsg = 0;
}

TEST(IsWhile, LooksThroughPrefixes)
{
    struct { const char* line; int want; } cases[] = {
        {"while x {", 1}, {"forv i = 1/3 {", 1}, {"foreach x in a {", 1}, {"forea x", 0},
        {"cap noi qui while 1 {", 1}, {"by x: while", 0}, {"nobreak while 1", 0}, {"display", 0},
        {"", 0},
    };
    for (auto& c : cases) {
        std::snprintf(console, conslen, "%s", c.line);
        settok(console);
        EXPECT_EQ(is_while(), c.want) << c.line;
        EXPECT_EQ(wheretok(), console) << c.line;
    }
}

TEST(Cmdhash, Values)
{
    EXPECT_EQ(cmdhash(""), 0u);
    EXPECT_EQ(cmdhash("a"), 97u);
    EXPECT_EQ(cmdhash("ab"), 97u * 31 + 98);
    // Unsigned 32-bit wrap-around before the modulus.
    uint32_t h = 0;
    for (const char* p = "display the quick brown fox jumps"; *p; ++p) h = h * 31 + static_cast<unsigned char>(*p);
    EXPECT_EQ(cmdhash("display the quick brown fox jumps"), h % 1997333137u);
}

TEST(Unabcmd, Answers)
{
    char value[64];
    auto rcmd = [&]() {
        retval_find("cmd");
        retval_get_as_string(value, sizeof value);
        return std::string(value);
    };
    EXPECT_EQ(output_of("unabcmd sum"), "");
    EXPECT_EQ(rcmd(), "summarize");
    EXPECT_EQ(output_of("unabcmd reg"), "");
    EXPECT_EQ(rcmd(), "regress");
    EXPECT_EQ(output_of("unabcmd ."), "");
    EXPECT_EQ(rcmd(), ".");
    EXPECT_EQ(output_of("unabcmd nosuchthing"),
              "command nosuchthing not found as either built-in or ado-file\nr(111);\n");
    EXPECT_EQ(rcmd(), "");
    EXPECT_EQ(output_of("unabcmd 1x"), "1x is an invalid command name\nr(198);\n");
    EXPECT_EQ(output_of("unabcmd sum x"), "\"sum x\" is an invalid command name\nr(198);\n");
    std::string out = output_of("unabcmd");
    EXPECT_EQ(out.substr(out.size() - 8), "r(198);\n") << out;
}

TEST(Selreq, AllocationFailureIsAnErrorAndLeavesTheData)
{
    fresh_dataset();
    output_of("set obs 3");
    output_of("generate x = _n * 2");
    output_of("generate str5 s = \"ab\" + string(_n)");
    const std::string before = output_of("list");
    ASSERT_NE(before.find("ab3"), std::string::npos) << before;
    // Fail the n-th allocation of each command in turn, until a run makes fewer.
    const char* commands[] = {"list", "describe", "sort s"};
    for (const char* line : commands) {
        int failures = 0;
        for (int n = 1;; ++n) {
            std::snprintf(console, conslen, "%s", line);
            settok(console);
            testing::internal::CaptureStdout();
            alloc_fault_fired = false;
            alloc_fail_at = n;
            doreq();
            alloc_fail_at = 0;
            spoutflush();
            std::string out = testing::internal::GetCapturedStdout();
            if (!alloc_fault_fired) break;
            if (globalrc == 909) {
                ++failures;
                EXPECT_NE(out.find("op. sys. refuses to provide memory\n"), std::string::npos)
                    << line << ", allocation " << n << ":\n" << out;
                EXPECT_EQ(out.substr(out.size() - 8), "r(909);\n") << line << ", allocation " << n << ":\n" << out;
            }
            EXPECT_EQ(output_of("list"), before) << line << ", allocation " << n;
        }
        EXPECT_GT(failures, 0) << line;
    }
    EXPECT_EQ(globalrc, 0);
}

TEST(Godo, SnapshotOutlivesAFailedAutomaticRestore)
{
    fresh_dataset();
    output_of("set obs 3");
    output_of("generate x = _n");
    const std::string before = output_of("list");
    char path[] = "/tmp/nxsnapXXXXXX.do";
    int fd = mkstemps(path, 3);
    ASSERT_GE(fd, 0);
    const std::string body = "preserve\ndrop x\n";
    ASSERT_EQ(write(fd, body.data(), body.size()), static_cast<ssize_t>(body.size()));
    close(fd);
    const std::string line = std::string("do ") + path;
    // Fail the n-th read of the run in turn: when it is the read of the snapshot, the data
    // stay as the do-file left them and the snapshot waits for the user's restore.
    int failed_restores = 0;
    for (int n = 1;; ++n) {
        io_fail_read_at(n);
        output_of(line.c_str());
        bool fired = io_fault_fired();
        io_faults_clear();
        if (!fired) break;
        if (nvar == 0) {
            ++failed_restores;
            ASSERT_NE(psvfctr, -1) << "read " << n;
            EXPECT_EQ(output_of("restore"), "") << "read " << n;
        }
        EXPECT_EQ(psvfctr, -1) << "read " << n;
        EXPECT_EQ(output_of("list"), before) << "read " << n;
    }
    EXPECT_GT(failed_restores, 0);
    EXPECT_EQ(output_of(line.c_str()).find("r("), std::string::npos);
    EXPECT_EQ(output_of("list"), before);
    unlink(path);
}
