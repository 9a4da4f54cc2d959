// engine/files/fscmds_test.cpp: the file-system commands as a user types them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

namespace {
using nxtest::exists;

std::string shell_output(const std::string& cmd)
{
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

class Cmds : public ::testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxcmds"};
    std::string dir = scratch.path();
    char line[1024];
    // Runs a handler on the text after its command word; returns the code, output in out.
    int run(int (*handler)(), const char* args, std::string* out = nullptr)
    {
        std::snprintf(line, sizeof line, "%s", args);
        settok(line);
        testing::internal::CaptureStdout();
        c_outlev = 0;
        int rc = handler();
        std::string o = testing::internal::GetCapturedStdout();
        if (out) *out = o;
        return rc;
    }
};
}  // namespace

TEST_F(Cmds, Erase)
{
    std::ofstream("x.dta") << "data";
    std::ofstream("y") << "y";
    std::string out;
    EXPECT_EQ(run(crcerase, "x", &out), 601);   // no extension is added
    EXPECT_NE(out.find("file x"), std::string::npos);
    EXPECT_NE(out.find("not found"), std::string::npos);
    EXPECT_TRUE(exists("x.dta"));
    EXPECT_EQ(run(crcerase, "x.dta"), 0);
    EXPECT_FALSE(exists("x.dta"));
    EXPECT_EQ(run(crcerase, "\"y\""), 0);
    EXPECT_FALSE(exists("y"));
    for (const char* none : {"", ", now"}) {   // no file name: the file specification is invalid
        EXPECT_EQ(run(crcerase, none, &out), 198) << none;
        EXPECT_EQ(out, "invalid file specification\n") << none;
    }
    EXPECT_EQ(run(crcerase, "http://h/x.dta", &out), 608);
    EXPECT_NE(out.find("read-only"), std::string::npos);
    std::ofstream("z") << "z";
    EXPECT_EQ(run(crcerase, "z, now"), 198);
    EXPECT_TRUE(exists("z"));
}

TEST_F(Cmds, ChangeDirectory)
{
    ASSERT_EQ(::mkdir("with blank", 0755), 0);
    std::string out;
    EXPECT_EQ(run(nxchdir, "\"with blank\"", &out), 0);
    EXPECT_EQ(out, dir + "/with blank\n");
    EXPECT_EQ(run(nxpwd, "", &out), 0);
    EXPECT_EQ(out, dir + "/with blank\n");
    EXPECT_EQ(run(nxpwd, "x"), 198);
    EXPECT_EQ(run(nxchdir, "a b"), 198);
    EXPECT_EQ(run(nxchdir, "nosuch", &out), 170);
    EXPECT_EQ(out, "unable to change to nosuch\n");
    EXPECT_EQ(run(nxchdir, "", &out), 0);
    char home[4096];
    ASSERT_NE(::realpath(std::getenv("HOME"), home), nullptr);
    EXPECT_EQ(out, std::string(home) + "\n");
    ASSERT_EQ(::chdir(dir.c_str()), 0);
}

TEST_F(Cmds, XshellIsRefused)
{
    std::string out;
    EXPECT_EQ(run(xcommand, "ls", &out), 198);
    EXPECT_EQ(out, "xshell command not available on Apple Macintosh\n");
}

// The listing must read as the system's ls -F would print it, with no shell involved.
TEST_F(Cmds, DirListsLikeLs)
{
    if (::access("/bin/ls", X_OK) != 0) GTEST_SKIP() << "no ls to compare with";
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    for (const char* f : {"a.txt", "b.dta", "c d.txt", "sub/inner.dta", ".hidden"}) std::ofstream(f) << f;
    std::ofstream("run.sh") << "#!/bin/sh\n";
    ::chmod("run.sh", 0755);
    ASSERT_EQ(::symlink("a.txt", "link"), 0);
    for (int i = 0; i < 30; ++i) std::ofstream("file" + std::to_string(i * 37) + ".raw") << i;

    struct { const char* args; const char* ls; } cases[] = {
        {"", "ls -F -l"},
        {", wide", "ls -F -C"},
        {"*.dta", "ls -F -l *.dta"},
        {"*.dta, w", "ls -F -C *.dta"},
        {"sub", "ls -F -l sub"},
        {"\"c d.txt\"", "ls -F -l \"c d.txt\""},
        {"f*7.raw b.dta", nullptr},   // second word: 198
        {"\"x$(touch${IFS}pwned)\"", "ls -F -l 'x$(touch${IFS}pwned)' 2>&1"},
    };
    for (auto& c : cases) {
        std::string out;
        int rc = run(nxdircmd, c.args, &out);
        if (!c.ls) {
            EXPECT_EQ(rc, 198) << c.args;
            continue;
        }
        EXPECT_EQ(rc, 0) << c.args;
        // ls pads its columns with tabs where it can; the Results window gets blanks.
        std::string want = shell_output("LC_ALL=C COLUMNS=80 " + std::string(c.ls) + " | expand");
        EXPECT_EQ(out, want) << c.args;
    }
    EXPECT_FALSE(exists("pwned"));
}
