// The plug-in host: test plug-ins built with gcc (tests/plugins) defined, called three ways,
// reading and writing through the callback table, refused, dropped and reloaded.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/interp/plugin_internal.h"
#include "engine/matrix/matrix.h"
#include "tests/support/engine_fixture.h"
#include "build_paths.h"

namespace {

const std::string dir = NEXUM_TEST_PLUGINS;

int run(const std::string& line, std::string* out = nullptr) { return nxtest::run_line(line, out); }

double scalar_value(const char* name)
{
    double v = -1;
    EXPECT_EQ(sclrld(name, &v, 0), 0) << name;
    return v;
}

std::string global(const char* name)
{
    char* p = macfind(name, nullptr);
    return p ? p : "";
}

struct PluginHost : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        run("program drop _all");
        ASSERT_EQ(run("program echo, plugin using(\"" + dir + "/echo.plugin\")"), 0);
    }
    void TearDown() override { run("program drop _all"); }
};

TEST_F(PluginHost, RunsAsACommandAndReadsItsLine)
{
    std::string out;
    EXPECT_EQ(run("echo a b", &out), 0);
    EXPECT_EQ(out, "entry (load 1): a b\n");
    // The name is taken: neither a program nor a second plug-in may have it.
    EXPECT_EQ(run("program echo, plugin using(\"" + dir + "/echo.plugin\")", &out), 110);
    EXPECT_EQ(out, "echo already defined\nr(110);\n");
    EXPECT_EQ(run("program define echo", &out), 110);
}

TEST_F(PluginHost, CallPassesOptionsAsArguments)
{
    std::string out;
    EXPECT_EQ(run("plugin call echo, \"a b\" f(x y) z", &out), 0);
    EXPECT_EQ(out, "argc 3\n[a b]\n[f(x y)]\n[z]\n");
    EXPECT_EQ(run("plugin call echo, `\"say \"hi\"\"' w (1 (2))  last  ", &out), 0);
    EXPECT_EQ(out, "argc 3\n[say \"hi\"]\n[w (1 (2))]\n[last]\n");
    EXPECT_EQ(run("plugin call echo", &out), 0);
    EXPECT_EQ(out, "argc 0\n");
    std::string opts49, opts50;
    for (int i = 0; i < 50; ++i) (i < 49 ? opts49 : opts50) += " o" + std::to_string(i);
    EXPECT_EQ(run("plugin call echo," + opts49, &out), 0);
    EXPECT_EQ(run("plugin call echo," + opts49 + opts50, &out), 1003);
    std::string longopt(5000, 'a');
    EXPECT_EQ(run("plugin call echo, \"" + longopt + "\"", &out), 1003);
    EXPECT_EQ(out, "options too long\nr(1003);\n");
}

TEST_F(PluginHost, ReadsAndWritesThroughTheTable)
{
    vernum = 1000;
    fresh_dataset();
    for (const char* v : {"x", "y", "z"}) ASSERT_EQ(addvar(v, nx_double), 0);
    testing::internal::CaptureStdout();
    int rc = set_obs_u(5);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(rc, 0);
    for (int j = 1; j <= 5; ++j) {
        store(1, j, j);
        store(2, j, 0);
        store(3, j, 0);
    }
    ASSERT_EQ(run("global plugin_in hi"), 0);
    ASSERT_EQ(run("scalar s_in = 5"), 0);
    std::string out;
    ASSERT_EQ(run("plugin call echo x y if x > 2 in 1/4", &out), 0) << out;
    const double want_y[] = {0, 0, 6, 8, 0};
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(nexum_data(2, j), want_y[j - 1]) << j;
    EXPECT_EQ(nexum_data(3, 1), 101);   // slots 19 and 35 count variables and observations from 1
    EXPECT_EQ(scalar_value("n_used"), 2);
    EXPECT_EQ(global("plugin_out"), "hi");
    EXPECT_EQ(scalar_value("s_out"), 6);
    EXPECT_EQ(scalar_value("pm_rc"), 503);
    EXPECT_EQ(scalar_value("pm_rows"), 2);
    EXPECT_EQ(scalar_value("pm_cols"), 3);
    EXPECT_EQ(global("plugin_fmt"), "     3.14");
    matrix_handle h;
    dynmattype = mt_user;
    matset("pm", &h);
    ASSERT_NE(h.block, nullptr);
    EXPECT_EQ(matel(&h, 0, 0), 60);
    EXPECT_EQ(matel(&h, 1, 2), 6);
    // Weights and by are refused; a varlist of string variables is read as missing.
    EXPECT_EQ(run("plugin call echo x y [fw=x]", &out), 101);
    EXPECT_EQ(run("plugin call echo nosuch", &out), 111);
}

TEST_F(PluginHost, XeqCallsANamedExport)
{
    struct {
        const char* line;
        int rc;
        std::string out;
    } cases[] = {
        {"plugin xeq echo fname", 0, "fname called\n"},
        // What the plug-in returns is its own: the host adds no message to it.
        {"plugin xeq echo fails", 459, "r(459);\n"},
        {"plugin xeq echo nosuch", 9998, "function nosuch not found in " + dir + "/echo.plugin\nr(9998);\n"},
        {"plugin xeq echo", 9998, "function name required\nr(9998);\n"},
        {"plugin xeq nosuch fname", 199, "unrecognized command:  nosuch\nr(199);\n"},
        {"plugin run echo", 198, "invalid syntax\nr(198);\n"},
        {"plugin", 198, "invalid syntax\nr(198);\n"},
    };
    for (auto& c : cases) {
        std::string out;
        EXPECT_EQ(run(c.line, &out), c.rc) << c.line;
        EXPECT_EQ(out, c.out) << c.line;
    }
}

TEST_F(PluginHost, DropClosesAndDefineReloads)
{
    std::string out;
    ASSERT_EQ(run("echo", &out), 0);
    EXPECT_EQ(out, "entry (load 1):\n");
    ASSERT_EQ(run("program drop echo"), 0);
    EXPECT_EQ(run("plugin xeq echo fname", &out), 199);
    // Loaded afresh: its static data starts again.
    ASSERT_EQ(run("program echo, plugin using(\"" + dir + "/echo.plugin\")"), 0);
    ASSERT_EQ(run("echo", &out), 0);
    EXPECT_EQ(out, "entry (load 1):\n");
    ASSERT_EQ(run("program dir", &out), 0);
    EXPECT_NE(out.find("echo                  |" + dir + "/echo.plugin|"), std::string::npos) << out;
}

TEST_F(PluginHost, Refusals)
{
    nxtest::scratch_dir scratch("nxplug");
    nxtest::spit(scratch.file("bad.plugin"), "not a library\n");
    std::string out;
    EXPECT_EQ(run("program v3, plugin using(\"" + dir + "/v3.plugin\")", &out), 9997);
    EXPECT_EQ(out, "plugin interface version is 3.0.\nThis Nexum only understands plugin interfaces up to 2.0.\nr(9997);\n");
    EXPECT_EQ(run("program noinit, plugin using(\"" + dir + "/noinit.plugin\")", &out), 9998);
    EXPECT_EQ(out, "function pginit not found in " + dir + "/noinit.plugin\nr(9998);\n");
    EXPECT_EQ(run("program bad, plugin using(\"" + scratch.file("bad.plugin") + "\")", &out), 9999);
    EXPECT_NE(out.find("Could not load plugin: " + scratch.file("bad.plugin") + "\n"), std::string::npos) << out;
    EXPECT_EQ(run("program gone, plugin using(\"" + scratch.file("gone.plugin") + "\")", &out), 601);
    EXPECT_EQ(run("program gone, plugin", &out), 601);
    // None of them was defined.
    for (const char* n : {"v3", "noinit", "bad", "gone"}) EXPECT_EQ(plugfind(n, ""), nullptr) << n;
}

TEST_F(PluginHost, RelativeNameAlongTheAdoPath)
{
    nxtest::scratch_dir scratch("nxplug");
    nxtest::spit(scratch.file("rel.plugin"), nxtest::slurp(dir + "/echo.plugin"));
    std::string out;
    ASSERT_EQ(run("program rel, plugin", &out), 0) << out;
    EXPECT_EQ(run("rel x", &out), 0);
    EXPECT_EQ(out, "entry (load 1): x\n");
}

// What a plug-in stores keeps the rules of the data: it counts as a change, it ends the sort
// order at a key it wrote, and run without a varlist it reaches no variable through the
// varlist slots.
struct PluginWrites : ::testing::Test {
    nxtest::scratch_dir scratch{"nxplugw"};
    void SetUp() override
    {
        nxtest::fresh_store();
        run("program drop _all");
        ASSERT_EQ(run("program writes, plugin using(\"" + dir + "/writes.plugin\")"), 0);
        fresh_dataset();
        ASSERT_EQ(run("set obs 9"), 0);
        ASSERT_EQ(run("generate g = int((_n - 1) / 3)"), 0);
        ASSERT_EQ(run("generate s = \"a\""), 0);
        ASSERT_EQ(run("sort g"), 0);
        ASSERT_EQ(run("save base"), 0);
    }
    void TearDown() override
    {
        run("program drop _all");
        run("clear");
    }
};

TEST_F(PluginWrites, AStoreIsAChangeOfTheData)
{
    std::string out;
    for (const char* line : {"plugin call writes g", "plugin call writes g in 2, 1", "plugin xeq writes raw"}) {
        ASSERT_EQ(run("use base, clear"), 0);
        ASSERT_EQ(run(line, &out), 0) << line << out;
        EXPECT_EQ(run("use base", &out), 4) << line;
        EXPECT_EQ(out, "no; data in memory would be lost\nr(4);\n") << line;
        ASSERT_EQ(run("quietly describe"), 0);
        EXPECT_EQ(run("assert r(changed) == 1", &out), 0) << line << out;
    }
    // A call that stores nothing changes nothing.
    ASSERT_EQ(run("use base, clear"), 0);
    ASSERT_EQ(run("plugin call writes g if 0"), 0);
    EXPECT_EQ(run("use base"), 0);
}

TEST_F(PluginWrites, AStoreIntoTheSortKeyEndsTheSortOrder)
{
    std::string out;
    ASSERT_EQ(run("plugin call writes g"), 0);   // 0 1 2 0 1 2 ...: no longer in order
    EXPECT_EQ(run("by g: generate n = _N", &out), 5);
    EXPECT_EQ(out, "not sorted\nr(5);\n");
    ASSERT_EQ(run("bysort g: generate n = _N"), 0);
    EXPECT_EQ(run("assert n == 3 & (_n == 1 | g[_n - 1] <= g)", &out), 0) << out;
    // A store into another variable keeps the order.
    ASSERT_EQ(run("generate h = 0"), 0);
    ASSERT_EQ(run("plugin call writes h"), 0);
    EXPECT_EQ(run("by g: replace n = _N", &out), 0) << out;
}

TEST_F(PluginWrites, NoVarlistReachesNoVariable)
{
    // The command before named g; plugin xeq names none.
    std::string out;
    ASSERT_EQ(run("generate w = 200"), 0);
    ASSERT_EQ(run("plugin xeq writes overwrite", &out), 0) << out;
    EXPECT_EQ(scalar_value("n_vars"), 0);
    EXPECT_EQ(scalar_value("safestore_rc"), 498);
    EXPECT_EQ(scalar_value("sstore_rc"), 498);
    EXPECT_EQ(run("assert w == 200 & s == \"a\"", &out), 0) << out;
    ASSERT_EQ(run("describe"), 0);
    ASSERT_EQ(run("plugin xeq writes overwrite"), 0);
    EXPECT_EQ(scalar_value("safestore_rc"), 498);
    EXPECT_EQ(run("assert g == int((_n - 1) / 3) & w == 200 & s == \"a\"", &out), 0) << out;
}

TEST_F(PluginWrites, WhichShowsTheVersionLineAndTildeIsHome)
{
    nxtest::spit(scratch.file("w.plugin"), nxtest::slurp(dir + "/writes.plugin"));
    std::string out;
    ASSERT_EQ(run("which w.plugin", &out), 0);
    EXPECT_EQ(out, "./w.plugin\n*! version 2.1  30dec2026\n");
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    nxtest::scratch_dir other("nxplugh", false);
    std::string saved = home;
    setenv("HOME", other.path().c_str(), 1);
    nxtest::spit(other.file("h.plugin"), nxtest::slurp(dir + "/writes.plugin"));
    int rc = run("program h, plugin using(~/h.plugin)", &out);
    setenv("HOME", saved.c_str(), 1);
    EXPECT_EQ(rc, 0) << out;
}

TEST(PluginTable, FilledBeforeEveryCall)
{
    nexum_plugin_table t{};
    initpluginstruct(&t);
    EXPECT_EQ(t.misval, misval);
    EXPECT_EQ(t.stopflag, &stopflag);
    EXPECT_EQ(t.matsize, matsize);
    EXPECT_EQ(offsetof(nexum_plugin_table, sdata), 416u);
}

}  // namespace
