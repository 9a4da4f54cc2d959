#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"

namespace {

std::string cstr(const char* name, int size)
{
    std::vector<char> buf(static_cast<size_t>(size));
    cfcnstr(name, buf.data(), size);
    return buf.data();
}

TEST(CValues, LookupKinds)
{
    char* s;
    double v;
    EXPECT_EQ(cfcn("namelen", &s, &v), 1);
    EXPECT_EQ(v, 32);
    EXPECT_EQ(cfcn("dirsep", &s, &v), 2);
    EXPECT_STREQ(s, "/");
    EXPECT_EQ(cfcn("Namelen", &s, &v), 0);   // case matters, no abbreviation
    EXPECT_EQ(cfcn("namel", &s, &v), 0);
}

TEST(CValues, TextIsCutWithDotsExceptAtMacroLength)
{
    EXPECT_EQ(cstr("alpha", 20), "a b c d e f g h i..");
    EXPECT_EQ(cstr("alpha", macrolen), "a b c d e f g h i j k l m n o p q r s t u v w x y z");
    EXPECT_EQ(cstr("maxlong", 20), "2147483620");
    EXPECT_EQ(cstr("maxlong", 5), "21..");
    EXPECT_EQ(cstr("nexum_version", 20), "10.1");
    EXPECT_EQ(cstr("no_such", 20), "");
}

TEST(CValues, SystemDirectoryWholeInMacrosCutInListing)
{
    std::strcpy(sysdir_nexum, "/a/rather/long/installation/folder/");
    EXPECT_EQ(cstr("sysdir_nexum", 20), "/a/rather/long/in..");
    EXPECT_EQ(cstr("sysdir_nexum", macrolen), "/a/rather/long/installation/folder/");
    sysdir_nexum[0] = '\0';
}

}  // namespace
