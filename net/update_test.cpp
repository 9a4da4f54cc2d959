// net/update_test.cpp: the update command against an update site on 127.0.0.1: the listing,
// the query, ado-file updates (file by file and from the archive), the executable download,
// the refusals of a site, and the swap's checks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>

#include <minizip/zip.h>
#include <zlib.h>

#include "build_paths.h"
#include "engine/data/data_state.h"
#include "engine/files/files_state.h"
#include "engine/files/nxzip.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/interp/timers.h"
#include "engine/output/output.h"
#include "net/net_state.h"
#include "net/update.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

using nxtest::run_line;
using nxtest::slurp;
using nxtest::spit;

namespace {

std::string ok(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

bool has(const std::string& out, const std::string& piece) { return out.find(piece) != std::string::npos; }

class Update : public ::testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxupdate"};
    nxtest::loopback_server srv{80};
    std::string saved_site, saved_updates, saved_nexum, updates;

    void SetUp() override
    {
        saved_site = nexum_site_url;
        saved_updates = sysdir_updates;
        saved_nexum = sysdir_nexum;
        updates = scratch.file("upd") + "/";
        ::mkdir(updates.c_str(), 0755);
        spit(updates + "update", "1 Jan 2010\n");
        std::snprintf(sysdir_updates, sizeof sysdir_updates, "%s", updates.c_str());
        std::snprintf(sysdir_nexum, sizeof sysdir_nexum, "%s/", scratch.file("inst").c_str());
        ::mkdir(sysdir_nexum, 0755);
        srv.replies["/nexum.upd"] = ok("1000 old\n1010 updates/\n");
        srv.replies["/updates/ado/update"] = ok("10 Jul 2010\n");
        srv.replies["/updates/ado/contents"] =
            ok("10 Jul 2010 a/anova2.ado anova2.ado\n1 Jan 2009 b/old.ado old.ado\n"
               "10 Jul 2010 c/other.ado other.ado win64\n");
        srv.replies["/updates/ado/a/anova2.ado"] = ok("program anova2\r\nend\r\n");
        srv.replies["/updates/mac64.osx/update"] = ok("1 Jan 2009\n");
        srv.start();
        nexum_site_url = srv.url("/");
        update_fromdir[0] = directed_fromdir[0] = '\0';
        from_is_verified = 0;
        swap_dir[0] = '\0';
    }
    void TearDown() override
    {
        nexum_site_url = saved_site;
        std::snprintf(sysdir_updates, sizeof sysdir_updates, "%s", saved_updates.c_str());
        std::snprintf(sysdir_nexum, sizeof sysdir_nexum, "%s", saved_nexum.c_str());
        update_fromdir[0] = directed_fromdir[0] = '\0';
        from_is_verified = 0;
        swap_dir[0] = '\0';
        updata = 0;
    }
    std::string run(const std::string& line, int* rc)
    {
        std::string out;
        *rc = run_line(line, &out);
        return out;
    }
};

TEST_F(Update, ListingAndSubcommandWords)
{
    int rc;
    std::string out = run("update", &rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_TRUE(has(out, "Nexum executable\n")) << out;
    EXPECT_TRUE(has(out, "    name of file:         Nexum64\n")) << out;
    EXPECT_TRUE(has(out, "    currently installed:  10 Jun 2010\n")) << out;
    EXPECT_TRUE(has(out, "Ado-file updates\n    folder:               " + updates + "\n")) << out;
    EXPECT_TRUE(has(out, "    currently installed:  1 Jan 2010\n")) << out;
    EXPECT_TRUE(has(out, "Recommendation\n    Type -update query- to compare")) << out;
    EXPECT_FALSE(has(out, "class:"));
    EXPECT_EQ(srv.requests().size(), 0u);
    EXPECT_EQ(run_line("assert r(inst_exe) == 18423 & r(inst_ado) == 18263 & \"`r(name_exe)'\" == \"Nexum64\""), 0);
    out = run("update, class", &rc);
    EXPECT_TRUE(has(out, "    class:                mac64.osx\n    generic class:        MACINTEL64\n")) << out;
    for (const char* bad : {"update exec", "update frob", "update queryx", "update from"})
        EXPECT_EQ(run_line(bad), 198) << bad;
}

TEST_F(Update, QueryComparesWithTheSite)
{
    int rc;
    std::string out = run("update q", &rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_EQ(out.rfind("(contacting " + srv.url("/") + ")\n", 0), 0u) << out;
    EXPECT_TRUE(has(out, "    latest available:     1 Jan 2009\n")) << out;
    EXPECT_TRUE(has(out, "    latest available:     10 Jul 2010\n")) << out;
    EXPECT_TRUE(has(out, "Recommendation\n    Type -update all-\n")) << out;
    EXPECT_EQ(run_line("assert r(avbl_ado) == 18453 & r(avbl_exe) == 17898"), 0);

    spit(updates + "update", "10 Jul 2010\n");
    out = run("update query", &rc);
    EXPECT_TRUE(has(out, "    Do nothing; all files up to date.\n")) << out;
}

TEST_F(Update, AdoFilesFileByFileThenUpToDate)
{
    int rc;
    std::string out = run("update ado", &rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_TRUE(has(out, "Ado-file update log\n    1.  verifying " + updates + " is writeable\n"
                         "    2.  obtaining list of files to be updated\n"
                         "    3.  downloading relevant files to temporary area\n"
                         "        downloading anova2.ado\n"
                         "    4.  examining files\n"
                         "    5.  installing files\n"
                         "    6.  setting last date updated\n\n"
                         "Updates successfully installed.\n")) << out;
    EXPECT_EQ(slurp(updates + "a/anova2.ado"), "program anova2\nend\n");
    EXPECT_FALSE(nxtest::exists(updates + "b/old.ado"));
    EXPECT_FALSE(nxtest::exists(updates + "c/other.ado"));
    EXPECT_EQ(slurp(updates + "update"), "10 Jul 2010\n");
    EXPECT_FALSE(nxtest::exists(updates + "nexum.lck"));
    out = run("update ado", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(has(out, "ado-files already up to date\n")) << out;
}

TEST_F(Update, AllUpdatesAdoFilesThenTheExecutable)
{
    std::snprintf(swap_dir, sizeof swap_dir, "/kept/");
    int rc;
    std::string out = run("update all", &rc);
    ASSERT_EQ(rc, 0) << out;
    const size_t ado = out.find("> update ado\n"), exe = out.find("> update executable\n");
    ASSERT_NE(ado, std::string::npos) << out;
    ASSERT_NE(exe, std::string::npos) << out;
    // Each heading follows a divider drawn as a rule, not the old help markup's text.
    const std::string rule = std::string(79, '-') + "\n";
    EXPECT_EQ(out.rfind(rule, ado), ado - rule.size()) << out;
    EXPECT_EQ(out.rfind(rule, exe), exe - rule.size()) << out;
    EXPECT_EQ(out.find(".-"), std::string::npos) << out;
    EXPECT_LT(ado, out.find("Updates successfully installed."));
    EXPECT_TRUE(has(out.substr(exe), "executable already up to date\n")) << out;
    EXPECT_EQ(slurp(updates + "a/anova2.ado"), "program anova2\nend\n");
    EXPECT_EQ(std::string(swap_dir), "/kept/");
}

TEST_F(Update, AdoFilesFromTheArchive)
{
    // The archive's copy differs from the loose file, so the test sees where it came from.
    spit("contents", "10 Jul 2010 a/anova2.ado anova2.ado\n");
    ::mkdir("a", 0755);
    spit("a/anova2.ado", "from archive\n");
    NxZipfile z;
    initNxZipfileStructure(&z);
    setNxZipfileName(&z, "ado.zip");
    addFileToNxZipfile(&z, "contents");
    addFileToNxZipfile(&z, "a/anova2.ado");
    ASSERT_EQ(zip(&z, 1), 0);
    freeNxZipfile(&z);
    srv.replies["/updates/ado/ado_10Jul2010.zip"] = ok(slurp("ado.zip"));
    int rc;
    std::string out = run("update ado, into(" + scratch.file("into") + ") lettered", &rc);
    EXPECT_EQ(rc, 601) << out;   // a target without a date file needs force
    ::mkdir(scratch.file("into").c_str(), 0755);
    out = run("update ado, into(" + scratch.file("into") + ") lettered force", &rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_EQ(slurp(scratch.file("into") + "/a/anova2.ado"), "from archive\n");
    EXPECT_EQ(std::string(swap_dir), scratch.file("into") + "/");
    EXPECT_EQ(run_line("update ado, lettered"), 198);
}

// An archive whose entry would land outside the scratch folder, or unpack to more than a file of
// its kind may be (a contents file of 2 MB from a few kilobytes): the refusal is told and
// nothing is installed.
TEST_F(Update, AnArchiveEntryThatLeavesTheScratchFolderOrOutgrowsItsKindIsTold)
{
    const struct {
        std::string name, data;
        const char* told;
    } cases[] = {
        {"../evil.ado", "program evil\nend\n", "    refused \"../evil.ado\": it would be written outside the current directory\n"},
        {"a/anova2.ado", "program anova2\nend\n" + std::string(2 << 20, ' '), nullptr},
        {"contents", std::string(2 << 20, ' '), "    refused \"contents\": it unpacks to more than the archive may hold\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Written with the library directly: the packing side never makes such entries.
        const std::string archive = scratch.file("evil.zip");
        std::remove(archive.c_str());
        zipFile zf = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(zf, nullptr);
        for (const auto& [name, data] : {std::pair<std::string, std::string>{"contents", "10 Jul 2010 a/anova2.ado anova2.ado\n"},
                                         {c.name, c.data}}) {
            zip_fileinfo zi{};
            ASSERT_EQ(zipOpenNewFileInZip(zf, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
            ASSERT_EQ(zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
            ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
        }
        ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
        srv.replies["/updates/ado/ado_10Jul2010.zip"] = ok(slurp(archive));
        const std::string into = scratch.file("into" + std::to_string(++n));
        ::mkdir(into.c_str(), 0755);
        int rc;
        const std::string out = run("update ado, into(" + into + ") force", &rc);
        if (!c.told) {
            // Within the bound of its kind: installed.
            EXPECT_EQ(rc, 0) << out;
            EXPECT_EQ(slurp(into + "/anova2.ado").size(), (2u << 20) + 20) << c.name;
            continue;
        }
        EXPECT_EQ(rc, 691) << out;
        EXPECT_TRUE(has(out, std::string("    2.  obtaining list of files to be updated\n") + c.told)) << out;
        EXPECT_FALSE(has(out, "inflating")) << out;
        EXPECT_FALSE(nxtest::exists(into + "/anova2.ado"));
        EXPECT_FALSE(nxtest::exists(into + "/update"));
    }
}

// At start-up a site that takes the connection and never answers is given up once connecting
// would have timed out (set timeout1), not after the far longer wait for data: the check ends as a
// time-out before the server, which holds the connection for 5 s, lets it go.
TEST_F(Update, TheStartUpCheckWaitsNoLongerThanConnectingMay)
{
    nxtest::loopback_server silent(1, 5);
    silent.stalls.insert("/nexum.upd");
    silent.start();
    nexum_site_url = silent.url("/");
    spit(updates + "update", "1 Jan 2099\n");   // nothing known to be newer: the network decides
    if (prefH)
        for (const char* key : {"adosourcedate", "xeqsourcedate", "utilsourcedate", "update_query_date"})
            prefsave(prefH, "set_w", key, "(none)");
    const int saved[] = {batchmode, suppress_update_query, update_query, update_prompt, hosttimeout, readtimeout};
    batchmode = suppress_update_query = update_prompt = 0;
    update_query = 1;
    hosttimeout = 1;
    readtimeout = 600;
    gettime(&preupdatetime, 1);
    const int rc = nxupdate_startup_query(nullptr);
    batchmode = static_cast<unsigned char>(saved[0]);
    suppress_update_query = static_cast<unsigned char>(saved[1]);
    update_query = static_cast<unsigned char>(saved[2]);
    update_prompt = static_cast<unsigned char>(saved[3]);
    hosttimeout = saved[4];
    EXPECT_EQ(readtimeout, 600);
    readtimeout = saved[5];
    EXPECT_EQ(rc, 2);
}

TEST_F(Update, ExecutableDownloadAndExtract)
{
    if (::access("/usr/bin/tar", X_OK) != 0) GTEST_SKIP() << "no tar";
    ::mkdir("pack", 0755);
    ::mkdir("pack/Nexum64.app", 0755);
    spit("pack/Nexum64.app/run", "x");
    ASSERT_EQ(std::system("/usr/bin/tar -czf Nexum64.tgz -C pack Nexum64.app"), 0);
    srv.replies["/updates/mac64.osx/Nexum64.tgz"] = ok(slurp("Nexum64.tgz"));
    const std::string dir = scratch.file("exe");
    ::mkdir(dir.c_str(), 0755);
    int rc;
    std::string out = run("update executable, into(" + dir + ")", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(has(out, "executable already up to date\n")) << out;
    out = run("update executable, into(" + dir + ") force", &rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_TRUE(nxtest::exists(dir + "/NEXUMNEW/Nexum64.app/run"));
    EXPECT_FALSE(nxtest::exists(dir + "/Nexum64.tgz"));
    EXPECT_TRUE(has(out, "New executable successfully extracted\n\nInstructions\n    1.  Type update swap\n")) << out;
    EXPECT_EQ(std::string(swap_dir), dir + "/");
}

TEST_F(Update, SitesThatAreRefused)
{
    const struct {
        const char* marker;
        int rc;
        const char* message;
    } cases[] = {
        {"1010 http://elsewhere.example/updates/\n", 610, " is not a valid update site\n"},
        {"OFF\n1010 updates/\n", 696, " is temporarily unavailable\n"},
        {"1000 old\n", 610, "does not contain updates for Nexum 10.1\n"},
    };
    for (const auto& c : cases) {
        srv.replies["/nexum.upd"] = ok(c.marker);
        update_fromdir[0] = '\0';
        from_is_verified = 0;
        int rc;
        std::string out = run("update query", &rc);
        EXPECT_EQ(rc, c.rc) << c.marker;
        EXPECT_TRUE(has(out, c.message)) << out;
        EXPECT_FALSE(nxtest::exists(updates + "a"));
    }
    // A folder site: its location is a path below it, never a URL.
    ::mkdir("disk", 0755);
    spit("disk/nexum.upd", "1000 old\n1010 u10\n");
    ::mkdir("disk/u10", 0755);
    EXPECT_EQ(setfrom(scratch.file("disk").c_str(), 1), 0);
    EXPECT_EQ(std::string(directed_fromdir), scratch.file("disk") + "/u10/");
    spit("disk/nexum.upd", "1010 http://x.example/u/\n");
    EXPECT_EQ(setfrom(scratch.file("disk").c_str(), 1), 610);
}

TEST_F(Update, SwapChecksBeforeTouchingFiles)
{
    int rc;
    updata = 1;
    std::string out = run("update swap", &rc);
    EXPECT_EQ(rc, 4);
    EXPECT_TRUE(has(out, "no; data in memory would be lost")) << out;
    updata = 0;
    out = run("update swap", &rc);
    EXPECT_EQ(rc, 601);
    for (size_t p; (p = out.find("\n> ")) != std::string::npos;) out.erase(p, 3);   // a long path wraps
    EXPECT_TRUE(has(out, "File " + std::string(sysdir_nexum) + "NEXUMNEW/Nexum64.app was not found, aborting swap.\n"))
        << out;
}

// The base ado-files ship with their date, the release's: while UPDATES holds no date file of its
// own, the installed ado-files are as new as the build.
TEST(UpdateFiles, TheBaseAdoFilesShipWithTheReleaseDate)
{
    nxtest::scratch_dir scratch{"nxupdbase"};
    const std::string updates = sysdir_updates, base = sysdir_base;
    std::snprintf(sysdir_updates, sizeof sysdir_updates, "%s/", scratch.path().c_str());
    std::snprintf(sysdir_base, sizeof sysdir_base, "%s/ado/base/", NEXUM_SOURCE_SYSDIR);
    EXPECT_EQ(get_local_adodate(), build_date);
    std::snprintf(sysdir_updates, sizeof sysdir_updates, "%s", updates.c_str());
    std::snprintf(sysdir_base, sizeof sysdir_base, "%s", base.c_str());
}

TEST(UpdateFiles, DatesAndContentsEntries)
{
    const struct {
        const char* text;
        int day;
    } dates[] = {{"10 Jun 2010", 18423}, {"10jun2010", 18423}, {"1 Jan 1960", 1}, {"(none)", 0},
                 {"31 Feb 2010", 0},     {"10 Jun 10", 0},     {"", 0},          {"29 Feb 2012", 19052}};
    for (const auto& d : dates) EXPECT_EQ(mapdate(d.text), d.day) << d.text;
    std::string d;
    extractdate(d, "  10 Jun 2010 a/x.ado x.ado\r\n");
    EXPECT_EQ(d, "10 Jun 2010");

    nxtest::scratch_dir scratch{"nxupdfiles"};
    spit("contents", "10 Jun 2010 a/anova.ado anova.ado mac64.osx\n1 Jan 2000 b/b.ado\n"
                     "10 Jun 2010 c/c.ado c.ado win64\n11 Jun 2010 ../../etc/passwd p.ado\n"
                     "11 Jun 2010 /etc/passwd\n11 Jun 2010 e/e.ado ..\n11 Jun 2010 d/x#1.ado\n");
    nxsio_stream s;
    ASSERT_EQ(nxsio_open(&s, "contents", 1, 0), 0);
    std::string name, display;
    ASSERT_EQ(get_fn_from_contents(&s, name, display, mapdate("9 Jun 2010"), 1), 0);
    EXPECT_EQ(name + " " + display, "a/anova.ado anova.ado");
    ASSERT_EQ(get_fn_from_contents(&s, name, display, mapdate("9 Jun 2010"), 1), 0);
    EXPECT_EQ(name + " " + display, "d/x%231.ado x#1.ado");
    EXPECT_EQ(get_fn_from_contents(&s, name, display, mapdate("9 Jun 2010"), 1), 1);
    nxsio_close(&s);

    EXPECT_EQ(makefullname("/u", "anova.ado", 1), "/u/a/anova.ado");
    EXPECT_EQ(makefullname("/u", "Anova.ado", 1), "/u/Anova.ado");
    EXPECT_EQ(makefullname("/u", "anova.ado", 0), "/u/anova.ado");
    EXPECT_EQ(resuffixfilename("Nexum64", ".tgz"), "Nexum64.tgz");
    EXPECT_EQ(resuffixfilename("a.b.c", ".app"), "a.b.app");
}

}  // namespace

namespace {

template <class F>
std::string capture(F work)
{
    testing::internal::CaptureStdout();
    work();
    spoutflush();
    return testing::internal::GetCapturedStdout();
}

// The start-up check with a preferences store of its own.
class StartupCheck : public Update {
protected:
    pref_store* saved_prefs = nullptr;
    unsigned char saved_batch = 0, saved_prompt = 0, saved_query = 0;
    int saved_rc = 0;
    void SetUp() override
    {
        Update::SetUp();
        saved_prefs = prefH;
        prefH = prefopen(scratch.path().c_str(), "prefs");
        saved_batch = batchmode;
        saved_prompt = update_prompt;
        saved_query = update_query;
        saved_rc = globalrc;
        batchmode = 0;
        update_prompt = 0;
        update_query = 1;
        globalrc = 0;
        gettime(&preupdatetime, 1);
    }
    void TearDown() override
    {
        prefclose(prefH);
        prefH = saved_prefs;
        batchmode = saved_batch;
        update_prompt = saved_prompt;
        update_query = saved_query;
        globalrc = saved_rc;
        Update::TearDown();
    }
    std::string pref(const char* key)
    {
        char buf[64];
        prefget(prefH, "set_w", key, "(none)", buf, sizeof buf);
        return buf;
    }
};

TEST_F(StartupCheck, ChecksOncePerIntervalAndRemembersWhatItSaw)
{
    batchmode = 1;
    EXPECT_EQ(nxupdate_startup_query(nullptr), 0);
    EXPECT_EQ(srv.requests().size(), 0u);
    batchmode = 0;

    // The site's ado-files are newer: the check says so and remembers the date.
    std::string out = capture([] { nxupdate_startup_query(nullptr); });
    EXPECT_TRUE(has(out, "Checking " + srv.url("/") + " for update... update available.\n")) << out;
    EXPECT_EQ(pref("adosourcedate"), "10 Jul 2010");
    EXPECT_NE(pref("update_query_date"), "(none)");
    const size_t asked = srv.requests().size();
    EXPECT_GT(asked, 0u);

    // Within the interval nothing goes to the network; the note comes from what was seen.
    out = capture([] { nxupdate_startup_query(nullptr); });
    EXPECT_EQ(out, "");
    int n = 3;
    nxupdate_startup_query(&n);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(srv.requests().size(), asked);

    // Nothing known newer, and the last check is younger than the interval: still no request.
    prefsave(prefH, "set_w", "adosourcedate", "(none)");
    EXPECT_EQ(nxupdate_startup_query(nullptr), 0);
    EXPECT_EQ(srv.requests().size(), asked);

    // Without a person to answer, the question's answer is "next time": nothing is saved.
    prefdel(prefH, "set_w", "update_query_date");
    update_prompt = 1;
    EXPECT_EQ(nxupdate_startup_query(nullptr), 0);
    EXPECT_EQ(pref("update_query_date"), "(none)");
    EXPECT_EQ(srv.requests().size(), asked);
    EXPECT_EQ(update_query, 1);
}

}  // namespace

namespace {

long keep_lines(void* user, const packaged_line* line, int event)
{
    if (line && (event == 1 || event == 2)) static_cast<std::string*>(user)->append(tpl_describe(line, true) + "\n");
    return 0;
}

// What a Viewer page of update shows, its link kinds visible.
std::string viewer_page(const char* text)
{
    std::string lines;
    vml_context* ctx = vmlopen();
    vmlset_user(ctx, keep_lines, &lines);
    vmlset_maxwidth(ctx, 255);
    vml_context* saved = vml_cur;
    vml_cur = ctx;
    nxwupdate(text);
    vmlflush(ctx);
    vml_cur = saved;
    vmlclose(ctx);
    return lines;
}

TEST_F(Update, ViewerPagesShowLinksAndCodes)
{
    std::string page = viewer_page("");
    // Its header: the highlighted word between two rules, no text of the old help markup.
    const std::string rule = "{res,g}" + std::string(255, '-') + "\n";
    EXPECT_EQ(page.rfind(rule + "{hi}update\n" + rule, 0), 0u) << page;
    EXPECT_FALSE(has(page, ".-")) << page;
    EXPECT_TRUE(has(page, "compare these dates with what is available from")) << page;
    EXPECT_TRUE(has(page, ":17:from NEXUM\n")) << page;   // the update link kind
    EXPECT_TRUE(has(page, "click here to return to the previous screen")) << page;
    EXPECT_EQ(run_line("assert \"`r(name_exe)'\" == \"\""), 0);   // a page stores no results
    page = viewer_page("frob");
    EXPECT_TRUE(has(page, "r(198);")) << page;
}

}  // namespace
