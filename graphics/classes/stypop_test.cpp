// graphics/classes/stypop_test.cpp: the directory-list walk and the short value texts.
#include <cstring>
#include <string>
#include <vector>

#include "engine/interp/interp_state.h"
#include "graphics/classes/classes_testing.h"

namespace {

std::vector<std::string> walk(const std::string& list)
{
    std::vector<std::string> dirs;
    char dir[512];
    const char* pos = nullptr;
    while ((pos = extrpath(dir, list.c_str(), pos))) dirs.push_back(dir);
    return dirs;
}

TEST(Extrpath, EntriesQuotesSystemWordsAndTheLengthLimit)
{
    char saved[sysdirlen];
    std::memcpy(saved, sysdir_plus, sysdirlen);
    std::snprintf(sysdir_plus, sysdirlen, "/opt/plus/");
    std::string fits(497, 'x'), long499(498, 'y'), long500(499, 'z');
    const struct {
        std::string list;
        std::vector<std::string> dirs;
    } cases[] = {
        {"a;b", {"a/", "b/"}},
        {"  a ; ;b/ ", {"a/", "b/"}},
        {"\"with blank\";`\"compound; kept\"';c", {"with blank/", "compound; kept/", "c/"}},
        {"PLUS;.", {"/opt/plus/", "./"}},
        {"/" + fits + ";z", {"/" + fits + "/", "z/"}},
        // An entry over 499 characters, or one that its separator takes past 499, ends the walk.
        {"a;/" + long500 + ";z", {"a/"}},
        {"a;/" + long499 + ";z", {"a/"}},
        {"a;\"open", {"a/"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(walk(c.list), c.dirs) << c.list;
    std::memcpy(sysdir_plus, saved, sysdirlen);
}

class ValueTextTest : public clstest::Store {};

TEST_F(ValueTextTest, EachTypeInItsField)
{
    char buf[64];
    double v = 2.5;
    EXPECT_STREQ(data_to_str(buf, 16, cls_t_double, &v), "            2.5");
    EXPECT_STREQ(data_to_str(buf, 6, cls_t_string, "abcdefgh"), "abcde");
    array_header a{10, 0, -1, 0, nullkey};
    EXPECT_STREQ(data_to_str(buf, 16, cls_t_array, &a), "maxdex=-1");
    uint32_t word = 0xbeef;
    EXPECT_STREQ(data_to_str(buf, 16, cls_t_blob, &word), "(blob) beef...");
    EXPECT_STREQ(data_to_str(buf, 16, cls_t_code, &word), "");
}

}  // namespace
