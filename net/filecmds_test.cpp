// net/filecmds_test.cpp: copy, mkdir and rmdir as a user types them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "net/net.h"
#include "tests/support/engine_fixture.h"

namespace {
using nxtest::exists;

class Cmds : public ::testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxcmds"};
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

TEST_F(Cmds, CopyMkdirRmdir)
{
    std::ofstream("a.txt") << "one\r\ntwo\rthree\n";
    EXPECT_EQ(run(nxcopyfile, "a.txt b.txt"), 0);
    EXPECT_EQ(run(nxcopyfile, "a.txt b.txt"), 602);
    EXPECT_EQ(run(nxcopyfile, "a.txt b.txt, replace append"), 198);
    EXPECT_EQ(run(nxcopyfile, "a.txt b.txt, append"), 0);
    EXPECT_EQ(run(nxcopyfile, "a.txt c.txt, text"), 0);
    std::ifstream c("c.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(c)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "one\ntwo\nthree\n");
    EXPECT_EQ(run(nxcopyfile, "a.txt"), 100);

    std::string out;
    EXPECT_EQ(run(nxmkdir, "d"), 0);
    EXPECT_EQ(run(nxmkdir, "d", &out), 693);
    EXPECT_EQ(out, "could not create directory d\n");
    std::ofstream("d/f") << "f";
    EXPECT_EQ(run(nxrmdir, "d/", &out), 693);
    EXPECT_EQ(out, "could not remove directory d/\n");
    EXPECT_EQ(run(nxrmdir, "d x"), 198);
    ::unlink("d/f");
    EXPECT_EQ(run(nxrmdir, "d/"), 0);
    EXPECT_FALSE(exists("d"));
}

}  // namespace
