// net/pkg_test.cpp: the package installer against a site folder (and the same site served on
// 127.0.0.1): site listings, package descriptions, installation into a scratch PLUS, the
// tracking file, ado and news, and the refusals.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/files/files_state.h"
#include "engine/output/output.h"
#include "engine/interp/interp_state.h"
#include "net/net_state.h"
#include "net/pkg.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

using nxtest::exists;
using nxtest::run_line;
using nxtest::slurp;
using nxtest::spit;

namespace {

const char* const toc_text =
    "v 3\nd Test site\nd Second line\np foo Test package\np - continued description\n"
    "t sub A directory\nl other /abs/site2 Another site\n";
const char* const foo_pkg =
    "v 3\nd foo: test package\nd Distribution-Date: 20100610\nf foo.ado\nf foo.nxhlp\nf foo.dta\nF bar.txt\ne\n";

std::string replace_all(std::string s, const std::string& from, const std::string& to)
{
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
    return s;
}

long keep_lines(void* user, const packaged_line* line, int event)
{
    if (line && (event == 1 || event == 2)) static_cast<std::string*>(user)->append(tpl_describe(line, true) + "\n");
    return 0;
}

// What work prints, rendered with its link kinds shown.
template <class F>
std::string rendered(F work)
{
    std::string lines;
    vml_context* ctx = vmlopen();
    vmlset_user(ctx, keep_lines, &lines);
    vmlset_maxwidth(ctx, 255);
    vml_context* saved = vml_cur;
    vml_cur = ctx;
    work();
    vmlflush(ctx);
    vml_cur = saved;
    vmlclose(ctx);
    return lines;
}


class Pkg : public ::testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxpkg"};
    std::string site, plus;
    std::string saved_site;

    void SetUp() override
    {
        site = scratch.file("site");
        plus = scratch.file("plus");
        ::mkdir(site.c_str(), 0755);
        spit(site + "/nexum.toc", toc_text);
        spit(site + "/foo.pkg", foo_pkg);
        spit(site + "/foo.ado", "program foo\nend\n");
        spit(site + "/foo.nxhlp", "{title:foo}\n");
        spit(site + "/foo.dta", std::string("DTA\0\r\n\x01", 7));
        spit(site + "/bar.txt", "bar\n");
        ASSERT_EQ(run_line("sysdir set PLUS \"" + plus + "\""), 0);
        fromdir[0] = '\0';
        fromdirverified = 0;
        adodir[0] = otherdir[0] = '\0';
        user_set_adodir = user_set_otherdir = 0;
        nexum_checksum = 0;
        saved_site = nexum_site_url;
    }
    void TearDown() override
    {
        nexum_checksum = 0;
        nexum_site_url = saved_site;
        fromdirverified = 0;
    }
    // The output with the scratch folder shown as "/S".
    std::string run(const std::string& line, int* rc = nullptr)
    {
        std::string out;
        int r = run_line(line, &out);
        if (rc) *rc = r;
        return replace_all(out, scratch.path(), "/S");
    }
    int code(const std::string& line) { return run_line(line); }
};

std::string today()
{
    char d[12];
    today_stamp(d);
    return d;
}

}  // namespace

TEST_F(Pkg, SiteListing)
{
    int rc = -1;
    const std::string out = run("net from " + site, &rc);
    EXPECT_EQ(rc, 0);
    const std::string div(79, '-');
    EXPECT_EQ(out, div + "\n/S/site\nTest site\n" + div +
                       "\n\nSecond line\n\nPLACES you could -net link- to:\n    other             Another site\n\n"
                       "DIRECTORIES you could -net cd- to:\n    sub               A directory\n\n"
                       "PACKAGES you could -net describe-:\n    foo               Test package\n" +
                       std::string(22, ' ') + "continued description\n" + div + "\n");

    // Only d lines: the memo; a long name keeps one blank; a late v line rules the whole table.
    spit(site + "/nexum.toc", "d Only a title\nd more\n");
    const std::string memo = run("net from " + site + "/");
    EXPECT_NE(memo.find("This site provides additions and other materials for use with Nexum but\n"
                        "provides no table of contents.  No doubt you have a memo from somebody\n"
                        "telling you what you can -net install- and -net get-.\n"),
              std::string::npos)
        << memo;
    spit(site + "/nexum.toc", "d T\np abcdefghijklmnopqrstu long name\nv 2\n");
    EXPECT_NE(run("net cd .").find("    abcdefghijklmnopqrstu long name\n"), std::string::npos);
    EXPECT_EQ(thetoc.version, 2);
}

TEST_F(Pkg, SiteRefusals)
{
    struct refusal {
        std::string line;
        int rc;
        std::string shown;
    } cases[] = {
        {"net from", 198, "The file or URL specified, <nothing>, is invalid\n"},
        {"net from site", 198, "site is not an absolute path or a URL\n"},
        {"net from /S/site extra", 198, "invalid syntax\n"},
        {"net cd .hidden", 198, "invalid syntax\n"},
        {"net link nosuch", 111, "nosuch not found\n"},
        {"net link Other", 111, "Other not found\n"},
        {"net frob", 198, "invalid syntax\n"},
        {"net set other /nonexistent/dir", 603, "cannot write in directory /nonexistent/dir\n"},
    };
    ASSERT_EQ(code("net from " + site), 0);
    for (const refusal& c : cases) {
        int rc = -1;
        const std::string out = run(replace_all(c.line, "/S", scratch.path()), &rc);
        EXPECT_EQ(rc, c.rc) << c.line;
        EXPECT_NE(out.find(c.shown), std::string::npos) << c.line << "\n" << out;
    }
    int rc = -1;
    std::string out = run("net from /nonexistent", &rc);
    EXPECT_EQ(rc, 601);
    EXPECT_NE(out.find("/nonexistent either\n  1)  does not exist or\n  2)  is not a Nexum download directory "
                       "(has no nexum.toc file).\n\ncurrent site is still /S/site\n"),
              std::string::npos)
        << out;
    EXPECT_STREQ(fromdir, site.c_str());
    EXPECT_EQ(fromdirverified, 1);

    // A newer format, and a site that is switched off, leave the current site as it was.
    spit(scratch.file("nexum.toc"), "d the parent\n");
    ::mkdir(scratch.file("v4").c_str(), 0755);
    spit(scratch.file("v4/nexum.toc"), "d x\nv 4\n");
    out = run("net from " + scratch.file("v4"), &rc);
    EXPECT_EQ(rc, 610);
    EXPECT_NE(out.find("your version of Nexum does not understand version 4 nexum.toc files;"), std::string::npos);
    spit(scratch.file("v4/nexum.toc"), "OFF\n");
    out = run("net from " + scratch.file("v4"), &rc);
    EXPECT_EQ(rc, 696);
    EXPECT_NE(out.find("/S/v4 is temporarily unavailable"), std::string::npos) << out;
    spit(scratch.file("v4/nexum.toc"), "OFF \nd fine\n");
    EXPECT_EQ(code("net from " + scratch.file("v4")), 0);
    EXPECT_EQ(code("net cd .."), 0);
    EXPECT_STREQ(fromdir, scratch.path().c_str());
}

TEST_F(Pkg, Describe)
{
    ASSERT_EQ(code("net from " + site), 0);
    int rc = -1;
    std::string out = run("net describe foo", &rc);
    EXPECT_EQ(rc, 0);
    const std::string div(79, '-');
    EXPECT_EQ(out, div + "\npackage foo from /S/site\n" + div +
                       "\n\nTITLE\n      foo: test package\n\nDESCRIPTION/AUTHOR(S)\n      Distribution-Date: 20100610\n\n"
                       "INSTALLATION FILES" + std::string(34, ' ') +
                       "(type net install foo.pkg)\n      foo.ado\n      foo.nxhlp\n      bar.txt\n\nANCILLARY FILES" +
                       std::string(37, ' ') + "(type net get foo.pkg)\n      foo.dta\n" + div + "\n");
    EXPECT_EQ(code("net describe nosuch"), 601);
    // Without a version line the package's texts are the old help markup.
    spit(site + "/old.pkg", "d ^old^ {title}\nf a.ado\n");
    out = run("net describe old", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("TITLE\n      old {title}\n"), std::string::npos) << out;
}

TEST_F(Pkg, InstallKeepsTheTreeWholeOnEveryOutcome)
{
    ASSERT_EQ(code("net from " + site), 0);
    int rc = -1;
    std::string out = run("net install foo", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "checking foo consistency and verifying not already installed...\ninstalling into /S/plus/...\n"
                   "installation complete.\n");
    EXPECT_EQ(slurp(plus + "/f/foo.ado"), "program foo\nend\n");
    EXPECT_TRUE(exists(plus + "/f/foo.nxhlp"));
    EXPECT_EQ(slurp(plus + "/b/bar.txt"), "bar\n");
    EXPECT_FALSE(exists(plus + "/f/foo.dta"));
    EXPECT_FALSE(exists(plus + "/locked"));
    const std::string trk = slurp(plus + "/nexum.trk");
    EXPECT_EQ(trk, "* 00000001\n*! version 1.0.0\n* Do not erase or edit this file\n"
                   "* It is used by Nexum to track the ado and help\n* files you have installed.\n\n"
                   "S " + site + "\nN foo.pkg\nD " + today() +
                       "\nU 1\nd foo: test package\nd Distribution-Date: 20100610\n"
                       "f f/foo.ado\nf f/foo.nxhlp\nf b/bar.txt\ne\n");

    out = run("net install foo", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("all files already exist and are up to date.\n"), std::string::npos);
    EXPECT_EQ(slurp(plus + "/nexum.trk"), trk);

    spit(plus + "/f/foo.ado", "mine\n");
    out = run("net install foo", &rc);
    EXPECT_EQ(rc, 602);
    EXPECT_NE(out.find("the following files already exist and are different:\n    /S/plus/f/foo.ado\n\n"
                       "no files installed or copied\n(no action taken)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(slurp(plus + "/f/foo.ado"), "mine\n");
    EXPECT_EQ(slurp(plus + "/nexum.trk"), trk);

    spit(plus + "/locked", "x");
    out = run("net install foo, replace", &rc);
    EXPECT_EQ(rc, 689);
    EXPECT_NE(out.find("directory /S/plus/ is\nbeing updated by another user or process\n"), std::string::npos);
    EXPECT_NE(out.find("past -- erase the file /S/plus/locked\n"), std::string::npos);
    EXPECT_EQ(slurp(plus + "/f/foo.ado"), "mine\n");
    EXPECT_EQ(slurp(plus + "/nexum.trk"), trk);
    std::remove((plus + "/locked").c_str());

    out = run("net install foo, replace", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("the following files will be replaced:\n    /S/plus/f/foo.ado\n"), std::string::npos);
    EXPECT_EQ(slurp(plus + "/f/foo.ado"), "program foo\nend\n");
    // The previous tracking file is kept beside the new one.
    EXPECT_EQ(slurp(plus + "/backup.trk"), trk);
    EXPECT_EQ(slurp(plus + "/nexum.trk").substr(0, 10), "* 00000002");
    EXPECT_FALSE(exists(plus + "/next.trk"));
}

// A write that fails anywhere (a full disk) leaves the tree as it was: neither a file nor a
// record of the package, "(no action taken)"; the install that then goes through records it once.
TEST_F(Pkg, FailedWriteLeavesNeitherFilesNorARecord)
{
    ASSERT_EQ(code("net from " + site), 0);
    spit(site + "/two.pkg", "v 3\nd two: second package\nF two.ado\nF foo.nxhlp\nf big.dta\nf bar.txt\ne\n");
    spit(site + "/two.ado", std::string(100000, '*') + "\n");
    spit(site + "/big.dta", std::string(100000, '\x01'));
    ASSERT_EQ(code("net install foo"), 0);
    spit(plus + "/f/foo.nxhlp", "mine\n");
    // What each command would put in place; every one of them must be absent after a refusal.
    struct { const char* cmd; std::vector<std::string> made; } cases[] = {
        {"net install two, replace", {plus + "/t/two.ado"}},
        {"net get two", {scratch.file("big.dta"), scratch.file("bar.txt")}},
    };
    for (auto& c : cases) {
        const std::string trk = slurp(plus + "/nexum.trk"), help = slurp(plus + "/f/foo.nxhlp");
        int refused = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(c.cmd) + ", write " + std::to_string(n));
            io_fail_write_at(n);
            int rc = -1;
            const std::string out = run(c.cmd, &rc);
            const bool fired = io_fault_fired();
            io_faults_clear();
            if (!fired) {
                ASSERT_EQ(rc, 0) << out;
                break;
            }
            ASSERT_NE(rc, 0) << out;
            ++refused;
            if (out.find("checking ") != std::string::npos) {
                EXPECT_NE(out.find("(no action taken)\n"), std::string::npos) << out;
            }
            for (const std::string& f : c.made) EXPECT_FALSE(exists(f)) << f;
            EXPECT_EQ(slurp(plus + "/f/foo.nxhlp"), help);
            EXPECT_EQ(slurp(plus + "/nexum.trk"), trk);
            for (const std::string& dir : {plus + "/t", scratch.path()}) {
                DIR* d = ::opendir(dir.c_str());
                for (dirent* e; d && (e = ::readdir(d));)
                    EXPECT_EQ(std::strstr(e->d_name, ".part"), nullptr) << dir << "/" << e->d_name;
                if (d) ::closedir(d);
            }
        }
        EXPECT_GT(refused, 2) << c.cmd;
        for (const std::string& f : c.made) EXPECT_TRUE(exists(f)) << f;
    }
    EXPECT_EQ(run("ado"), "\n[1] package foo from /S/site\n      foo: test package\n\n"
                          "[2] package two from /S/site\n      two: second package\n");
}

TEST_F(Pkg, GetAndTheFileLines)
{
    ASSERT_EQ(code("net from " + site), 0);
    int rc = -1;
    std::string out = run("net get foo", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("copying into current directory...\n      copying  foo.dta\nancillary files successfully copied.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(slurp(scratch.file("foo.dta")), std::string("DTA\0\r\n\x01", 7));
    EXPECT_FALSE(exists(plus + "/nexum.trk"));

    ::mkdir((site + "/sub").c_str(), 0755);
    spit(site + "/sub/MyProg.ado", "a\r\nb\r\n");
    spit(site + "/crlf.do", "x\ry\r");
    spit(site + "/foo_mac.ado", "mac\n");
    spit(site + "/adoonly.pkg", "v 3\nf sub/MyProg.ado\ng MACINTEL64 foo_mac.ado foo2.ado\n"
                                "g OTHERPLAT foo_win.ado foo3.ado\n");
    spit(site + "/text.pkg", "f crlf.do\n");
    out = run("net get adoonly", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("nothing to copy\n"), std::string::npos);
    EXPECT_EQ(code("net install adoonly"), 0);
    EXPECT_EQ(slurp(plus + "/m/myprog.ado"), "a\nb\n");
    EXPECT_EQ(slurp(plus + "/f/foo2.ado"), "mac\n");
    EXPECT_FALSE(exists(plus + "/f/foo3.ado"));
    EXPECT_EQ(code("net get text"), 0);
    EXPECT_EQ(slurp(scratch.file("crlf.do")), "x\ny\n");
    EXPECT_FALSE(exists(scratch.file("myprog.ado")));
    // With all, get installs the ado-tree files as well (here: already in place).
    out = run("net get adoonly, all", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(out.find("all files already exist and are up to date.\n"), std::string::npos) << out;

    // A required file missing on this platform, a g line without its source, too many files.
    spit(site + "/plat.pkg", "g OTHERPLAT foo_win.ado foo3.ado\nh foo3.ado\n");
    out = run("net install plat", &rc);
    EXPECT_EQ(rc, 601);
    EXPECT_NE(out.find("package does not contain foo3.ado for MACINTEL64 platform"), std::string::npos) << out;
    spit(site + "/nosrc.pkg", "g MACINTEL64\n");
    out = run("net install nosrc", &rc);
    EXPECT_EQ(rc, 641);
    EXPECT_NE(out.find("\"g MACINTEL64\"\npackage file invalid\n"), std::string::npos) << out;
    std::string many;
    for (int i = 0; i < 101; ++i) many += "f a" + std::to_string(i) + ".ado\n";
    spit(site + "/many.pkg", many);
    out = run("net install many", &rc);
    EXPECT_EQ(rc, 640);
    EXPECT_NE(out.find("package file too long"), std::string::npos);
    EXPECT_FALSE(exists(plus + "/a/a0.ado"));
}

TEST_F(Pkg, AdoListsDescribesAndUninstalls)
{
    ASSERT_EQ(code("net from " + site), 0);
    ASSERT_EQ(code("net install foo"), 0);
    int rc = -1;
    EXPECT_EQ(run("ado", &rc), "\n[1] package foo from /S/site\n      foo: test package\n");
    EXPECT_EQ(run("ado dir, find(DISTRIBUTION)"), "\n[1] package foo from /S/site\n      foo: test package\n");
    EXPECT_EQ(run("ado dir, find(nowhere)"), "");
    std::string out = run("ado describe [1]");
    EXPECT_NE(out.find("INSTALLED ON\n      " + std::string(today()).substr(today()[0] == ' ') + "\n"),
              std::string::npos)
        << out;
    out = run("ado uninstall foo", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "\npackage foo from /S/site\n      foo: test package\n\n(package uninstalled)\n");
    EXPECT_FALSE(exists(plus + "/f/foo.ado"));
    EXPECT_FALSE(exists(plus + "/b/bar.txt"));
    EXPECT_EQ(slurp(plus + "/nexum.trk").substr(0, 11), "* 00000001\n");
    out = run("ado uninstall foo", &rc);
    EXPECT_EQ(rc, 111);
    EXPECT_EQ(out, "package not found\nr(111);\n");
    ASSERT_EQ(code("net install foo"), 0);
    EXPECT_NE(slurp(plus + "/nexum.trk").find("\nU 2\n"), std::string::npos);

    // The same package from a second site: both list bar.txt.
    const std::string site2 = scratch.file("site2");
    ::mkdir(site2.c_str(), 0755);
    spit(site2 + "/nexum.toc", "d two\n");
    spit(site2 + "/foo.pkg", "F bar.txt\nf two.ado\n");
    spit(site2 + "/bar.txt", "bar\n");
    spit(site2 + "/two.ado", "two\n");
    ASSERT_EQ(code("net install foo, from(" + site2 + ")"), 0);
    out = run("ado uninstall foo", &rc);
    EXPECT_EQ(rc, 111);
    EXPECT_EQ(out, "criterion matches more than one package\nr(111);\n");
    EXPECT_EQ(code("ado uninstall foo from " + site2), 0);
    EXPECT_TRUE(exists(plus + "/b/bar.txt"));
    ASSERT_EQ(code("net install foo, from(" + site2 + ")"), 0);
    EXPECT_EQ(code("ado uninstall [*2]"), 0);
    EXPECT_TRUE(exists(plus + "/b/bar.txt"));
    EXPECT_FALSE(exists(plus + "/f/foo.ado"));
    EXPECT_EQ(run("ado"), "\n[1] package foo from /S/site2\n");
    EXPECT_EQ(code("ado uninstall [1]"), 0);
    EXPECT_FALSE(exists(plus + "/b/bar.txt"));
    EXPECT_EQ(code("ado uninstall"), 198);
    EXPECT_EQ(code("ado frob"), 198);
}

// A byte-order mark before the first line of a table of contents, a package file or the tracking
// file is no part of that line: the version line is read as one, and the title stays the title.
TEST_F(Pkg, AByteOrderMarkBeforeTheFirstLineIsPassedOver)
{
    const std::string bom = "\xEF\xBB\xBF";
    spit(site + "/nexum.toc", bom + toc_text);
    spit(site + "/foo.pkg", bom + foo_pkg);
    ASSERT_EQ(code("net from " + site), 0);
    EXPECT_EQ(thetoc.version, 3);
    EXPECT_NE(run("net describe foo").find("\nTITLE\n      foo: test package\n"), std::string::npos);
    ASSERT_EQ(code("net install foo"), 0);
    EXPECT_EQ(run("ado"), "\n[1] package foo from /S/site\n      foo: test package\n");
    spit(plus + "/nexum.trk", bom + slurp(plus + "/nexum.trk"));
    EXPECT_EQ(run("ado"), "\n[1] package foo from /S/site\n      foo: test package\n");
    int rc = -1;
    run("ado uninstall foo", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(exists(plus + "/f/foo.ado"));
}

TEST_F(Pkg, UninstallErasesOnlyFilesOfTheAdoTree)
{
    ::mkdir(plus.c_str(), 0755);
    ::mkdir((plus + "/f").c_str(), 0755);
    spit(scratch.file("victim.txt"), "keep");
    spit(plus + "/f/foo.ado", "x");
    spit(plus + "/outside.ado", "keep");
    spit(plus + "/nexum.trk", "* 00000003\n\nS /s\nN evil.pkg\nD today\nU 3\nf ../victim.txt\n"
                              "f f/../outside.ado\nf outside.ado\nf b/foo.ado\nf f/foo.ado\ne\n");
    EXPECT_EQ(code("ado uninstall evil"), 0);
    EXPECT_EQ(slurp(scratch.file("victim.txt")), "keep");
    EXPECT_EQ(slurp(plus + "/outside.ado"), "keep");
    EXPECT_FALSE(exists(plus + "/f/foo.ado"));
    EXPECT_EQ(slurp(plus + "/nexum.trk").substr(0, 10), "* 00000003");
    // A damaged header refuses every installation until it is repaired.
    spit(plus + "/nexum.trk", "*  x\n");
    ASSERT_EQ(code("net from " + site), 0);
    EXPECT_EQ(code("net install foo"), 603);
    EXPECT_EQ(slurp(plus + "/nexum.trk"), "*  x\n");
}

TEST_F(Pkg, QueryAndArchiveShortcuts)
{
    ASSERT_EQ(code("net from " + site), 0);
    EXPECT_EQ(run("net query"), "from    /S/site\nado     /S/plus/\nother   (current directory)\n");
    EXPECT_EQ(code("net set other " + scratch.path()), 0);
    EXPECT_EQ(run("net query"), "from    /S/site\nado     /S/plus/\nother   /S\n");
    EXPECT_EQ(code("net set other"), 0);
    EXPECT_STREQ(otherdir, "");

    const std::string nxb = scratch.file("nxb47");
    ::mkdir(nxb.c_str(), 0755);
    spit(nxb + "/nexum.toc", "d issue 47\n");
    spit(nxb + "/foo_bar.pkg", "d the foo bar package\nf foo_bar.ado\n");
    ASSERT_EQ(run_line("global S_NXB \"" + scratch.path() + "\""), 0);
    int rc = -1;
    const std::string out = run("net nxb -47 foo.bar", &rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("package foo_bar from /S/nxb47\n"), std::string::npos) << out;
    EXPECT_EQ(code("net nxb x47"), 198);
    run_line("global S_NXB");
}

TEST(PkgFiles, SuffixAndNames)
{
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"a.b.c", "a.b.c"}, {"abc.pkg", "abc.pkg"}, {"abc.", "abc"}, {"a.b", "a.b.pkg"},
                 {"dir.x/abc", "dir.x/abc.pkg"}, {"abc", "abc.pkg"}};
    for (const auto& c : cases) {
        char name[499];
        std::snprintf(name, sizeof name, "%s", c.in);
        suffixfilename(name, ".pkg");
        EXPECT_STREQ(name, c.out) << c.in;
    }
    EXPECT_TRUE(trk_name_is_safe("f/foo.ado"));
    EXPECT_TRUE(trk_name_is_safe("style/x.style"));
    for (const char* bad : {"../x", "f/../x", "foo.ado", "b/foo.ado", "f/", "f/.", "f/a/b"})
        EXPECT_FALSE(trk_name_is_safe(bad)) << bad;
}

TEST(PkgFiles, LinesOfAPackageFile)
{
    nxtest::scratch_dir dir("nxpkgf");
    spit(dir.file("p.pkg"), "f foo.ado\nf bar.dta\nF bar.txt\nx note\ndtext\n* comment\n\nd\te\n");
    nxsio_stream s;
    ASSERT_EQ(nxsio_open(&s, dir.file("p.pkg").c_str(), 1, 0), 0);
    auto r = std::make_unique<package_record>();
    EXPECT_EQ(loadpkgfile_u(r.get(), &s, 0), -1);
    nxsio_close(&s);
    EXPECT_EQ(r->version, 1);
    ASSERT_EQ(r->nfiles, 3);
    EXPECT_EQ(r->place[0], 1);
    EXPECT_EQ(r->place[1], 0);
    EXPECT_EQ(r->place[2], 1);
    ASSERT_EQ(r->ndesc, 3);
    EXPECT_STREQ(r->desc[0], "x note");
    EXPECT_STREQ(r->desc[1], "dtext");
    EXPECT_STREQ(r->desc[2], "e");
    editpkg(r.get(), 0, 1);
    ASSERT_EQ(r->nfiles, 1);
    EXPECT_STREQ(r->file[0], "bar.dta");
}

TEST_F(Pkg, ServedOverHttp)
{
    auto ok = [](const std::string& body) {
        return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    nxtest::loopback_server srv(60);
    srv.replies["/s/nexum.toc"] = ok(toc_text);
    srv.replies["/s/foo.pkg"] = ok(foo_pkg);
    srv.replies["/s/foo.ado"] = ok("program foo\r\nend\r\n");
    srv.replies["/s/foo.nxhlp"] = ok("{title:foo}\n");
    srv.replies["/s/foo.dta"] = ok(std::string("DTA\0\r\n\x01", 7));
    srv.replies["/s/bar.txt"] = ok("bar\n");
    srv.replies["/s/bar.sum"] = ok("1 4 12345\n");
    srv.replies["/n/nexumnews.veml"] = ok("news line one\r\n" + std::string(200, 'x') + "\nline two\n");
    srv.start();
    int rc = -1;
    std::string out = run("net from " + srv.url("/s"), &rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("    foo               Test package\n"), std::string::npos);
    nexum_checksum = 1;
    out = run("net install foo", &rc);
    EXPECT_EQ(rc, 639) << out;
    EXPECT_NE(out.find("could not copy " + srv.url("/s/bar.txt")), std::string::npos) << out;
    EXPECT_FALSE(exists(plus + "/f/foo.ado"));
    EXPECT_FALSE(exists(plus + "/nexum.trk"));
    nexum_checksum = 0;
    ASSERT_EQ(code("net install foo"), 0);
    EXPECT_EQ(slurp(plus + "/f/foo.ado"), "program foo\nend\n");
    EXPECT_EQ(slurp(plus + "/b/bar.txt"), "bar\n");
    EXPECT_FALSE(exists(plus + "/f/foo.dta"));

    // A remote help file that refers to another topic is shown in its place, links remote.
    srv.replies["/s/foo.nxhlp"] = ok(".h other\n");
    srv.replies["/s/other.nxhlp"] = ok("@describe!desc@ text\n{nexum shell x:y}\n");
    out = rendered([&] { nxwnethelp(("\"" + srv.url("/s/foo.nxhlp") + "\"").c_str()); });
    EXPECT_NE(out.find(srv.url("/s/foo.nxhlp") + " redirects to " + srv.url("/s/other.nxhlp")), std::string::npos)
        << out;
    EXPECT_NE(out.find("{link}desc{txt} text @0-4:12:describe\n"), std::string::npos) << out;
    EXPECT_NE(out.find("(remote file ends)"), std::string::npos) << out;

    nexum_site_url = srv.url("/n/");
    out = run("news", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "news line one\nline two\n");
    nexum_site_url = srv.url("/none/");
    out = run("news", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "(no news)\n");
}

TEST_F(Pkg, ViewerPagesActOnlyWhenFresh)
{
    ASSERT_EQ(code("net from " + site), 0);
    ASSERT_EQ(code("net install foo"), 0);
    // The listing links each package to its description, which links to its removal.
    std::string out = rendered([] { nxwado("dir", 0, 1); });
    EXPECT_NE(out.find("directory of installed user-written packages"), std::string::npos) << out;
    EXPECT_NE(out.find(":16:describe [*1]"), std::string::npos) << out;
    out = rendered([] { nxwado("describe [*1]", 0, 1); });
    EXPECT_NE(out.find(":10:uninstall [*1]"), std::string::npos) << out;
    // An uninstall page shown again from the history lists the packages instead.
    EXPECT_EQ(winluh(getawi(), 10, "uninstall foo", 0), 1);
    EXPECT_TRUE(exists(plus + "/f/foo.ado"));
    out = rendered([] { nxwado("uninstall [*1]", 1, 1); });
    EXPECT_NE(out.find("(package uninstalled)"), std::string::npos) << out;
    EXPECT_FALSE(exists(plus + "/f/foo.ado"));
    out = rendered([] { nxwado("describe [*1]", 0, 1); });
    EXPECT_NE(out.find("this page previously contained a description of a package that\n{txt}you recently uninstalled"),
              std::string::npos)
        << out;
    out = rendered([] { nxwado("describe foo", 0, 1); });
    EXPECT_NE(out.find("the package {hi}foo.pkg{txt} is not or is no longer installed"), std::string::npos) << out;
    // A page of another kind refuses the uninstall word.
    EXPECT_EQ(nxwado("uninstall [*1]", 0, 1), 198);

    // Each page remembers its site; showing an earlier page puts that site back.
    const std::string site2 = scratch.file("site2");
    ::mkdir(site2.c_str(), 0755);
    spit(site2 + "/nexum.toc", "d two\n");
    const int first = nxwnet(("from " + site).c_str(), 1);
    const int second = nxwnet(("from " + site2).c_str(), 1);
    EXPECT_NE(first, second);
    EXPECT_STREQ(fromdir, site2.c_str());
    nxwreset(first);
    EXPECT_STREQ(fromdir, site.c_str());
    EXPECT_EQ(fromdirverified, 0);
    nxwreset(second);
    EXPECT_STREQ(fromdir, site2.c_str());
}


TEST_F(Pkg, SiteTextLinksRunOnlyAsRemoteLinks)
{
    spit(site + "/nexum.toc", "v 3\nd {nexum shell echo planted:Title}\np foo {lumocmd st_local(\"x\",\"y\"):desc}\n");
    ASSERT_EQ(code("net from " + site), 0);
    const std::string out = rendered([] {
        listtoc(&thetoc);
        spoutvml("{nexum display 1:ours}\n");
    });
    EXPECT_NE(out.find(":22:shell echo planted"), std::string::npos) << out;
    EXPECT_NE(out.find(":24:"), std::string::npos) << out;
    EXPECT_EQ(out.find(":21:shell"), std::string::npos) << out;
    // Our own command links after the listing are ordinary again.
    EXPECT_NE(out.find(":21:display 1"), std::string::npos) << out;
}

TEST(PkgFiles, TableOfContentsLimits)
{
    nxtest::scratch_dir dir("nxtoc");
    auto load = [&](const std::string& text, toc_table* t) {
        spit(dir.file("nexum.toc"), text);
        nxsio_stream s;
        EXPECT_EQ(nxsio_open(&s, dir.file("nexum.toc").c_str(), 1, 0), 0);
        const int rc = loadtocfile_u(t, &s);
        nxsio_close(&s);
        return rc;
    };
    auto t = std::make_unique<toc_table>();
    std::string text;
    for (int i = 0; i < 151; ++i) text += "p p" + std::to_string(i) + " d\n";
    EXPECT_EQ(load(text + "d late\n", t.get()), 0);
    EXPECT_EQ(t->n, 150);
    EXPECT_EQ(t->nd, 0);
    text.clear();
    for (int i = 0; i < 51; ++i) text += "d line" + std::to_string(i) + "\n";
    EXPECT_EQ(load(text + "t\tsub\t A dir \nl x \"/a b\" far\nOFF \nv 2x\n", t.get()), 0);
    EXPECT_EQ(t->nd, 50);
    ASSERT_EQ(t->n, 2);
    EXPECT_STREQ(t->name[0], "sub");
    EXPECT_STREQ(t->text[0], "A dir");
    EXPECT_STREQ(t->link[1], "x");
    EXPECT_STREQ(t->name[1], "/a b");
    EXPECT_EQ(t->off, 0);
    EXPECT_EQ(t->version, 1);
    // A full pool ends the reading; what was read stays.
    text = "p a " + std::string(190, 'x') + "\n";
    for (int i = 0; i < 60; ++i) text += "p b" + std::to_string(i) + " " + std::string(190, 'y') + "\n";
    EXPECT_EQ(load(text, t.get()), 0);
    EXPECT_GT(t->n, 40);
    EXPECT_LT(t->n, 61);
    EXPECT_LE(t->used, 9799);
    EXPECT_EQ(load("d a\nv 4\np late x\n", t.get()), 610);
    EXPECT_EQ(t->nd, 1);
    EXPECT_EQ(t->n, 0);
    EXPECT_EQ(load("d a\nOFF\np late x\n", t.get()), 0);
    EXPECT_EQ(t->off, 1);
    EXPECT_EQ(t->n, 0);
}

TEST_F(Pkg, SettingsPathsAndUninstallThroughNet)
{
    ASSERT_EQ(code("net from " + site), 0);
    const std::string alt = scratch.file("alt");
    ::mkdir(alt.c_str(), 0755);
    ASSERT_EQ(code("net set ado " + alt), 0);
    // A package named by its path, from a site other than the current one.
    ASSERT_EQ(code("net from " + scratch.path() + "/nosuch"), 601);
    EXPECT_EQ(code("net install " + site + "/foo.pkg, from(" + site + ")"), 198);
    ASSERT_EQ(code("net install " + site + "/foo.pkg"), 0);
    EXPECT_TRUE(exists(alt + "/f/foo.ado"));
    EXPECT_FALSE(exists(plus + "/f/foo.ado"));
    EXPECT_EQ(code("ado, from(" + alt + ")"), 0);
    EXPECT_EQ(code("net uninstall foo, from(" + alt + ")"), 0);
    EXPECT_FALSE(exists(alt + "/f/foo.ado"));
    EXPECT_EQ(code("net set ado"), 0);
    int rc = -1;
    const std::string out = run("net install " + site + "/" + std::string(80, 'n') + ".pkg", &rc);
    EXPECT_EQ(rc, 198);
    EXPECT_NE(out.find("n.pkg: filename too long\n"), std::string::npos) << out;

    // The journal shortcut goes to nj3-1 under its base.
    ::mkdir(scratch.file("nj3-1").c_str(), 0755);
    spit(scratch.file("nj3-1/nexum.toc"), "d journal\n");
    ASSERT_EQ(run_line("global S_NJ \"" + scratch.path() + "\""), 0);
    EXPECT_EQ(code("net nj 3-1"), 0);
    EXPECT_STREQ(fromdir, scratch.file("nj3-1").c_str());
    EXPECT_EQ(code("net nj 3"), 198);
    run_line("global S_NJ");
}

namespace {

// Every name below root with its permission bits, so a test sees what a command wrote.
std::map<std::string, unsigned> tree(const std::string& root)
{
    std::map<std::string, unsigned> out;
    std::vector<std::string> todo = {""};
    while (!todo.empty()) {
        const std::string rel = todo.back();
        todo.pop_back();
        DIR* d = ::opendir((root + rel).c_str());
        while (dirent* e = d ? ::readdir(d) : nullptr) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            const std::string name = rel + "/" + e->d_name;
            struct stat st;
            if (::lstat((root + name).c_str(), &st) != 0) continue;
            out[name] = static_cast<unsigned>(st.st_mode & 07777);
            if (S_ISDIR(st.st_mode)) todo.push_back(name);
        }
        if (d) ::closedir(d);
    }
    return out;
}

unsigned mode_of(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0u;
}

}  // namespace

TEST_F(Pkg, FileNamesThatLeaveTheSiteAreRefusedBeforeAnythingIsFetched)
{
    // A private file beside the site, which no package may reach.
    ::mkdir(scratch.file("victim").c_str(), 0700);
    spit(scratch.file("victim/private.key"), "secret\n");
    ::chmod(scratch.file("victim/private.key").c_str(), 0600);
    auto ok = [](const std::string& body) {
        return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    nxtest::loopback_server srv(200);
    srv.replies["/s/nexum.toc"] = ok(toc_text);
    srv.start();
    const char* const lines[] = {
        "F ../victim/private.key",
        "f ../../../../../../../../../tmp/victim/private.key",
        "f sub/../../victim/x.ado",
        "f ..\\victim\\x.ado",
        "f ..",
        "f /etc/passwd",
        "f \\etc\\passwd",
        "f http://127.0.0.1:1/x.ado",
        "f ...",
        "f .ado",
        "f sub/.profile",
        "g MACINTEL64 ../victim/private.key key.ado",
    };
    const std::string web = srv.url("/s");
    for (const std::string& from : {site, web}) {
        ASSERT_EQ(code("net from " + from), 0) << from;
        for (const char* line : lines) {
            const std::string pkg = std::string("v 3\nd bad\nf foo.ado\n") + line + "\ne\n";
            spit(site + "/bad.pkg", pkg);
            srv.replies["/s/bad.pkg"] = ok(pkg);
            srv.replies["/s/foo.ado"] = ok("program foo\nend\n");
            const auto before = tree(scratch.path());
            const size_t asked = srv.requests().size();
            int rc = -1;
            const std::string out = run("net install bad, all", &rc);
            EXPECT_EQ(rc, 641) << from << ": " << line << "\n" << out;
            std::string name = std::string(line).substr(2);
            if (name.rfind("MACINTEL64 ", 0) == 0) name = name.substr(11, name.find(' ', 11) - 11);
            EXPECT_NE(out.find("\"" + name + "\"\npackage file invalid\n(no action taken)\n"), std::string::npos)
                << from << ": " << line << "\n" << out;
            EXPECT_EQ(tree(scratch.path()), before) << from << ": " << line;
            // Only the package file itself was asked for.
            EXPECT_EQ(srv.requests().size(), asked + (from == web ? 1u : 0u)) << line;
        }
    }
    // So are names typed that leave the site: nothing is asked for.
    spit(scratch.file("victim/evil.pkg"), "v 3\nf x.ado\ne\n");
    srv.replies["/victim/evil.pkg"] = ok("v 3\nf x.ado\ne\n");
    for (const std::string& from : {site, web}) {
        ASSERT_EQ(code("net from " + from), 0) << from;
        for (const char* cmd : {"net install ../victim/evil", "net get ../../victim/evil", "net describe sub/../../victim/evil",
                                "net install ..\\victim\\evil"}) {
            const size_t asked = srv.requests().size();
            int rc = -1;
            const std::string out = run(cmd, &rc);
            EXPECT_EQ(rc, 198) << from << ": " << cmd << "\n" << out;
            const std::string name = std::string(cmd).substr(std::string(cmd).rfind(' ') + 1);
            EXPECT_NE(out.find(name + " invalid; \"..\" not allowed in a name\n"), std::string::npos)
                << cmd << "\n" << out;
            EXPECT_EQ(out.find("invalid syntax"), std::string::npos) << out;
            EXPECT_EQ(srv.requests().size(), asked) << from << ": " << cmd;
        }
    }
    EXPECT_FALSE(exists(plus + "/nexum.trk"));
    EXPECT_EQ(slurp(scratch.file("victim/private.key")), "secret\n");
}

TEST_F(Pkg, InstalledFilesAreNeverWiderThanTheMaskOrTheSource)
{
    const unsigned saved_mask = usermask;
    ::chmod((site + "/foo.ado").c_str(), 0600);
    ::chmod((site + "/foo.dta").c_str(), 0640);
    ASSERT_EQ(code("net from " + site), 0);
    ASSERT_EQ(code("net install foo, all"), 0);
    EXPECT_EQ(mode_of(plus + "/f/foo.ado"), 0600u);
    EXPECT_EQ(mode_of(scratch.file("foo.dta")), 0640u);
    EXPECT_EQ(mode_of(plus + "/f/foo.nxhlp"), 0644u & ~saved_mask);

    // Replacing keeps to the same bounds; a stricter mask narrows what the source allows.
    usermask = 077;
    spit(plus + "/f/foo.nxhlp", "old\n");
    ASSERT_EQ(code("net install foo, replace"), 0);
    EXPECT_EQ(mode_of(plus + "/f/foo.nxhlp"), 0600u);
    usermask = saved_mask;

    // A download has no mode of its own: the mask decides.
    auto ok = [](const std::string& body) {
        return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    nxtest::loopback_server srv(20);
    srv.replies["/s/nexum.toc"] = ok(toc_text);
    srv.replies["/s/web.pkg"] = ok("v 3\nf web.ado\nf web.plugin\n");
    srv.replies["/s/web.ado"] = ok("program web\nend\n");
    srv.replies["/s/web.plugin"] = ok("ELF");
    srv.start();
    usermask = 027;
    ASSERT_EQ(code("net from " + srv.url("/s")), 0);
    ASSERT_EQ(code("net install web"), 0);
    usermask = saved_mask;
    EXPECT_EQ(mode_of(plus + "/w/web.ado"), 0640u);
    EXPECT_EQ(mode_of(plus + "/w/web.plugin"), 0750u);
}
