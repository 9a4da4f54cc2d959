// net/adopath_test.cpp: the system directories, the ado path and its searches, and sysdir.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/interp/adopath.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/parse/parse_state.h"
#include "tests/support/engine_fixture.h"

using nxtest::run_line;
using nxtest::spit;

namespace {

// System directories in a scratch folder; the words restored afterwards.
class AdoPath : public ::testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxado"};
    char saved[7][sysdirlen];
    char* dirs[7] = {sysdir_nexum, sysdir_updates, sysdir_base, sysdir_site, sysdir_plus, sysdir_personal, sysdir_oldplace};
    std::string savedado;

    void SetUp() override
    {
        for (int i = 0; i < 7; ++i) std::memcpy(saved[i], dirs[i], sysdirlen);
        const char* sub[7] = {"nx/", "nx/ado/updates/", "nx/ado/base/", "nx/ado/site/", "u/plus/", "u/personal/", "old/"};
        for (int i = 0; i < 7; ++i) {
            std::snprintf(dirs[i], sysdirlen, "%s/%s", scratch.path().c_str(), sub[i]);
            std::filesystem::create_directories(dirs[i]);
        }
        char* a = macptr("S_ADO");
        savedado = a ? a : "";
        macresave("S_ADO", "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE");
    }
    void TearDown() override
    {
        for (int i = 0; i < 7; ++i) std::memcpy(dirs[i], saved[i], sysdirlen);
        macresave("S_ADO", savedado.c_str());
    }
    void put(const char* dir, const std::string& rel)
    {
        std::string d = dir + rel.substr(0, rel.rfind('/') + 1);
        if (!d.empty()) std::filesystem::create_directories(d);
        spit(dir + rel, "*\n");
    }
    std::string hit(const char* name, const char* suffix, int n = 1)
    {
        char out[512];
        return srchado(name, suffix, n, out) ? out : "";
    }
};

}  // namespace

TEST_F(AdoPath, SearchOrderAndLetterFolders)
{
    put(sysdir_personal, "f/foo.ado");
    EXPECT_EQ(hit("foo", "ado"), std::string(sysdir_personal) + "f/foo.ado");
    EXPECT_EQ(hit("Foo", "ado"), "");   // looked for under F
    put(sysdir_personal, "F/Foo.ado");
    EXPECT_EQ(hit("Foo", "ado"), std::string(sysdir_personal) + "F/Foo.ado");

    put(sysdir_base, "both.ado");
    put(sysdir_plus, "b/both.ado");
    EXPECT_EQ(hit("both", "ado", 1), std::string(sysdir_base) + "both.ado");
    EXPECT_EQ(hit("both", "ado", 2), std::string(sysdir_plus) + "b/both.ado");
    EXPECT_EQ(hit("both", "ado", 3), "");
    std::string out;
    ASSERT_EQ(run_line("which both, all", &out), 0);
    EXPECT_LT(out.find(sysdir_base), out.find(sysdir_plus)) << out;

    put("", "h/here.ado");   // "." covers the working directory's letter folders
    EXPECT_EQ(hit("here", "ado"), "./h/here.ado");
    put("", "s/x.style");    // style files keep to the folder "style"
    EXPECT_EQ(hit("x", "style"), "");
    put("", "style/x.style");
    EXPECT_EQ(hit("x", "style"), "./style/x.style");

    // Both help suffixes are tried in each place before the next place.
    put(sysdir_base, "hlp1.hlp");
    put(sysdir_base, "h/hlp1.nxhlp");
    char path[512];
    ASSERT_EQ(srchado2("hlp1", "nxhlp", "hlp", 1, path), 1);
    EXPECT_EQ(std::string(path), std::string(sysdir_base) + "hlp1.hlp");
    ASSERT_EQ(srchado2("hlp1", "nxhlp", "hlp", 2, path), 1);
    EXPECT_EQ(std::string(path), std::string(sysdir_base) + "h/hlp1.nxhlp");

    macresave("S_ADO", "");
    EXPECT_EQ(hit("foo", "ado"), "");
}

TEST_F(AdoPath, EntriesAsWritten)
{
    put("", "my;dir x/q/qq.ado");
    ASSERT_EQ(run_line("global S_ADO `\"BASE;\"my;dir x\";PLUS\"'"), 0);
    EXPECT_EQ(hit("qq", "ado"), "my;dir x/q/qq.ado");

    put("", "plus/low.ado");   // a lower-case word is a folder name
    put(sysdir_plus, "low.ado");
    macresave("S_ADO", "plus");
    EXPECT_EQ(hit("low", "ado"), "plus/low.ado");

    // srchplugin takes words as folder names; srchado maps them.
    put(sysdir_plus, "p/plug.plugin");
    macresave("S_ADO", "PLUS");
    EXPECT_EQ(srchplugin("plug", "plugin"), 0);
    EXPECT_EQ(hit("plug", "plugin"), std::string(sysdir_plus) + "p/plug.plugin");
    put("", "PLUS/plug.plugin");
    ASSERT_EQ(srchplugin("plug", "plugin"), 1);
    EXPECT_STREQ(filesp, "PLUS/plug.plugin");

    // An entry longer than 464 - L characters ends the list.
    put(sysdir_base, "late.ado");
    std::string room(464 - 3, 'd');
    macresave("S_ADO", (room + ";BASE").c_str());
    EXPECT_NE(hit("late", "ado"), "");
    macresave("S_ADO", (room + "d;BASE").c_str());
    EXPECT_EQ(hit("late", "ado"), "");
}

TEST(AdoPathText, ExtrAndMapdirname)
{
    struct {
        const char* text;
        const char* entries;   // the entries joined by '|'
    } cases[] = {
        {"a; b ;;c", "a|b |c"},
        {"\"x;y z\";w", "x;y z|w"},
        {"`\"a`\"b\"'c\"';d", "a`\"b\"'c|d"},
        {"a;\"open", "a"},
        {"`\"open", ""},
        {" ; ;", ""},
    };
    for (const auto& c : cases) {
        std::string got;
        char entry[512];
        for (const char* p = extr(c.text, 0, entry); p; p = extr(p, 0, entry)) got += (got.empty() ? "" : "|") + std::string(entry);
        EXPECT_EQ(got, c.entries) << c.text;
    }

    char saved[sysdirlen];
    std::memcpy(saved, sysdir_plus, sysdirlen);
    std::strcpy(sysdir_plus, "/p/");
    struct {
        const char* in;
        const char* out;
    } maps[] = {
        {"PLUS", "/p/"}, {"NXBPLUS", "/p/"}, {"plus", "plus/"}, {"PLUS/", "PLUS/"}, {"", ""},
        {"a:", "a:"},    {"a\\", "a\\"},     {"http://h/x", "http://h/x/"},   {"http://h/x:", "http://h/x:/"},
    };
    for (const auto& m : maps) {
        char buf[512];
        std::strcpy(buf, m.in);
        EXPECT_STREQ(mapdirname(buf), m.out) << m.in;
    }
    std::memcpy(sysdir_plus, saved, sysdirlen);
}

TEST_F(AdoPath, SysdirListsAndSets)
{
    std::string out;
    ASSERT_EQ(run_line("sysdir set PLUS \"/tmp/p\"", &out), 0) << out;
    ASSERT_EQ(run_line("sysdir", &out), 0);
    const char* words[] = {"   NEXUM:  ", " UPDATES:  ", "    BASE:  ", "    SITE:  ", "    PLUS:  ", "PERSONAL:  ", "OLDPLACE:  "};
    std::string want;
    for (int i = 0; i < 7; ++i) want += std::string(words[i]) + dirs[i] + "\n";
    EXPECT_EQ(out, want);
    EXPECT_NE(out.find("    PLUS:  /tmp/p/\n"), std::string::npos);
    ASSERT_EQ(run_line("sysdir l", &out), 0);
    EXPECT_EQ(out, want);
    ASSERT_EQ(run_line("sysdir set NXBPLUS /tmp/q"), 0);
    EXPECT_STREQ(sysdir_plus, "/tmp/q/");
    ASSERT_EQ(run_line("sysdir set PERSONAL ~/mine"), 0);
    EXPECT_STREQ(sysdir_personal, "~/mine/");

    struct {
        std::string line;
        int rc;
        const char* says;
    } bad[] = {
        {"sysdir set NEXUM /tmp", 198, "may not reset NEXUM directory"},
        {"sysdir set plus /tmp", 111, "plus not found"},
        {"sysdir set PLUS", 198, nullptr},
        {"sysdir set PLUS \"\"", 198, nullptr},
        {"sysdir set PLUS /tmp x", 198, nullptr},
        {"sysdir set PLUS /" + std::string(498, 'a'), 198, "directory name too long"},
        {"sysdir set PLUS /" + std::string(497, 'a'), 198, "directory name too long"},
        {"sysdir list x", 198, nullptr},
        {"sysdir frob", 198, nullptr},
        {"sysdir set 1x /tmp", 198, nullptr},
    };
    for (const auto& b : bad) {
        EXPECT_EQ(run_line(b.line, &out), b.rc) << b.line.substr(0, 40);
        if (b.says) {
            EXPECT_NE(out.find(b.says), std::string::npos) << out;
        }
    }
    EXPECT_STREQ(sysdir_plus, "/tmp/q/");   // nothing changed by a refusal
    ASSERT_EQ(run_line("sysdir set PLUS /" + std::string(496, 'a')), 0);
}
