// net/paths_test.cpp: splitting, joining, suffixes and URLs of paths, and the site words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/files/files.h"
#include "net/net.h"
#include "tests/support/engine_fixture.h"

TEST(Paths, EdgeCases)
{
    // op: s split (a: path; want: dir|file), j join (a, b; want), x suffix (a, n; want),
    // t the two tables (a; want "system text" flags as "10", "01", ...), u URL (a; "1"/"0").
    struct {
        char op;
        const char* a;
        const char* b;
        int n;
        const char* want;
    } cases[] = {
        {'s', "proto://host/c/d.pkg", nullptr, 0, "proto://host/c|d.pkg"},
        {'s', "proto://host/", nullptr, 0, "proto://host|"},
        {'s', "dir:sub\\file.ado", nullptr, 0, "dir/sub|file.ado"},
        {'s', "/Volumes", nullptr, 0, "/Volumes|"},
        {'s', "name.ado", nullptr, 0, "|name.ado"},
        {'j', "proto://host/c/d/", "../e.pkg", 0, "proto://host/c/e.pkg"},
        // In a URL ".." stops at the host, whose port is no folder.
        {'j', "http://127.0.0.1:8080/good/", "../../victim/evil.pkg", 0, "http://127.0.0.1:8080/victim/evil.pkg"},
        {'j', "http://h:81/a/b/", "../x", 0, "http://h:81/a/x"},
        {'j', "http://h:81", "../../x", 0, "http://h:81/x"},
        {'j', "/a/b", "../../c", 0, "c"},
        {'j', "/a/b/", "/c", 0, "/a/b/c"},
        {'j', "/a/b", "x:y", 0, "/a/b/x/y"},
        {'j', "", "f", 0, "f"},
        {'j', "d", "", 0, "d"},
        {'x', "a.b/c", nullptr, 12, ""},
        {'x', "archive.tar.gz", nullptr, 12, ".gz"},
        {'x', "x.verylongsuffix", nullptr, 10, ""},
        {'x', ".profile", nullptr, 12, ""},
        {'t', "name", nullptr, 0, "00"},
        {'t', "f.ADO", nullptr, 0, "00"},
        {'t', "f.ado", nullptr, 0, "11"},
        {'t', "f.plugin", nullptr, 0, "10"},
        {'t', "f.csv", nullptr, 0, "01"},
        {'u', "ftp-x://h", nullptr, 0, "1"},
        {'u', "1://h", nullptr, 0, "1"},
        {'u', "://h", nullptr, 0, "0"},
        {'u', "c:/x", nullptr, 0, "0"},
    };
    for (const auto& c : cases) {
        char d[1024] = "?", f[1024] = "?";
        std::string got;
        switch (c.op) {
        case 's': pathsplit(c.a, d, f); got = std::string(d) + "|" + f; break;
        case 'j': got = pathjoin(d, c.a, c.b); break;
        case 'x': pathgetsuffix(d, c.a, c.n); got = d; break;
        case 't': got = std::to_string(pathnexumsuffix(c.a)) + std::to_string(pathasciisuffix(c.a)); break;
        case 'u': got = std::to_string(pathisurl(c.a)); break;
        }
        EXPECT_EQ(got, c.want) << c.op << " " << c.a << " " << (c.b ? c.b : "");
    }
}

TEST(Paths, SiteWords)
{
    // The site comes from NEXUM_SITE; unset here, it is the reserved default.
    const std::string site = nexum_site();
    EXPECT_EQ(site.back(), '/');
    struct {
        const char* in;
        std::string want;
    } cases[] = {
        {"NEXUM", site},
        {"NEXUM/updates/x.upd", site + "updates/x.upd"},
        {"\"NEXUM", "\"" + site},
        {"NEXUMX", "NEXUMX"},
        {"nexum", "nexum"},
        {"CD", "CD"},
    };
    for (const auto& c : cases) {
        char buf[512];
        std::strcpy(buf, c.in);
        subnexum(buf);
        EXPECT_EQ(std::string(buf), c.want) << c.in;
    }

    // Without a person at the keyboard the folder chooser cancels.
    char buf[512];
    std::strcpy(buf, "\"DISKETTE");
    testing::internal::CaptureStdout();
    EXPECT_EQ(subdiskette(buf, 1), 603);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "NXB diskette not mounted\n");
    std::strcpy(buf, "CD");
    testing::internal::CaptureStdout();
    EXPECT_EQ(subcd(buf, 0), 603);
    testing::internal::GetCapturedStdout();
    std::strcpy(buf, "cd");
    EXPECT_EQ(subcd(buf, 0), 0);
    EXPECT_STREQ(buf, "cd");
    std::strcpy(buf, "\"CD");
    EXPECT_EQ(subcd(buf, 0), 0);   // the quote counts unless stripped
}

TEST(Paths, QuotedLocations)
{
    // An option's argument keeps both quotes, a token only its opening one; a quote inside stays.
    struct {
        const char* in;
        const char* want;
    } cases[] = {
        {"\"/a b/site\"", "/a b/site"},
        {"\"/a b/site", "/a b/site"},
        {"/a b/site\"", "/a b/site\""},
        {"\"a\"b\"", "a\"b"},
        {"\"", ""},
        {"\"\"", ""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        char buf[64];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(unquote_location(buf), c.want) << c.in;
    }
}
