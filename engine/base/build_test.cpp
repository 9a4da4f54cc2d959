// engine/base/build_test.cpp: the system version in its binary-coded form.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cstdio>

#include "engine/base/build.h"

TEST(Build, SystemVersionIsBinaryCodedWithMinorAndPatchAtMostNine)
{
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    int a = 0, b = 0, c = 0;
    std::sscanf(u.release, "%d.%d.%d", &a, &b, &c);
    long v = apple_sysver();
    EXPECT_EQ((v >> 12 & 0xf) * 10 + (v >> 8 & 0xf), a % 100);
    EXPECT_EQ(v >> 4 & 0xf, b > 9 ? 9 : b);
    EXPECT_EQ(v & 0xf, c > 9 ? 9 : c);
}
