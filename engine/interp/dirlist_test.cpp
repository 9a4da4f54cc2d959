#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "engine/interp/interp.h"
#include "tests/support/engine_fixture.h"

static std::set<std::string> names(const char* path, int kind)
{
    dir_listing dl;
    std::set<std::string> out;
    if (nx_dir_open(&dl, path)) return {"<open failed>"};
    dir_entry e;
    while (nx_dir_next(&dl, kind, &e) == 0) out.insert(e.name);
    EXPECT_EQ(e.kind, 0);
    nx_dir_close(&dl);
    return out;
}

TEST(DirListing, KindsLinksAndLimits)
{
    nxtest::scratch_dir scratch("nxdir", false);
    const std::string& d = scratch.path();
    mkdir((d + "/sub").c_str(), 0700);
    std::fclose(std::fopen((d + "/a.txt").c_str(), "w"));
    ASSERT_EQ(symlink((d + "/sub").c_str(), (d + "/lnk").c_str()), 0);

    EXPECT_EQ(names(d.c_str(), 1), (std::set<std::string>{"a.txt"}));
    EXPECT_EQ(names(d.c_str(), 2), (std::set<std::string>{"sub", "lnk"}));
    EXPECT_EQ(names((d + "/").c_str(), -1), (std::set<std::string>{"a.txt", "sub", "lnk"}));

    std::string longp(499, 'x');
    dir_listing dl;
    EXPECT_EQ(nx_dir_open(&dl, longp.c_str()), 1);
    EXPECT_EQ(nx_dir_open(&dl, (d + "/none").c_str()), 1);

    auto root = names("/", 2);
    EXPECT_TRUE(root.count("tmp"));
    EXPECT_FALSE(root.count(".") || root.count(".."));
}
