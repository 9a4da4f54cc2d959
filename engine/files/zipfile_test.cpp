// engine/files/zipfile_test.cpp: zip archives checked against independent tools (Info-ZIP's
// zip and unzip, Python's zipfile; each test that needs one skips without it), entries that
// would land outside the folder, wrong passwords and failures that must not damage files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

#include <minizip/zip.h>

#include "engine/files/files.h"
#include "engine/files/nxzip.h"
#include "tests/support/engine_fixture.h"

namespace {
using nxtest::exists;
using nxtest::run_line;
using nxtest::slurp;
using nxtest::spit;

bool have(const char* tool) { return ::access(tool, X_OK) == 0; }
const char* const python = "/usr/bin/python3";

// Runs a shell command; its exit status, what it printed in *out.
int sh(const std::string& cmd, std::string* out = nullptr)
{
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    std::string o;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) o.append(buf, n);
    int st = ::pclose(p);
    if (out) *out = o;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Entry names and contents as Python's zipfile reads them, one "name=content" a line.
std::string python_listing(const std::string& archive, const std::string& password = "")
{
    std::string out;
    std::string pw = password.empty() ? "None" : "b'" + password + "'";
    int st = sh(std::string(python) + " -c \"import zipfile,sys\nz=zipfile.ZipFile('" + archive +
                    "')\nfor i in z.infolist(): sys.stdout.write(i.filename+'='+z.read(i,pwd=" + pw + ").decode()+'\\n')\"",
                &out);
    return st == 0 ? out : "failed: " + out;
}

// An archive with entries of any name, written with the library directly.
void craft(const std::string& archive, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zipFile zf = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (auto& [name, data] : entries) {
        zip_fileinfo zi{};
        zi.tmz_date.tm_year = 2020;
        zi.tmz_date.tm_mday = 1;
        ASSERT_EQ(zipOpenNewFileInZip(zf, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// The names in the folder, so that a test sees scratch files left behind.
std::vector<std::string> listing(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    while (dirent* e = d ? ::readdir(d) : nullptr)
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    if (d) ::closedir(d);
    return names;
}

class Zip : public ::testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxzip"};
    void SetUp() override
    {
        spit("a.txt", "first file\n");
        spit("b.txt", std::string(50000, 'b'));   // more than one buffer
    }
};
}  // namespace

TEST_F(Zip, EntriesInReverseOrderAndFoldersRecursively)
{
    if (!have(python)) GTEST_SKIP() << "no python3";
    ASSERT_EQ(::mkdir("d", 0755), 0);
    ASSERT_EQ(::mkdir("d/e", 0755), 0);
    ASSERT_EQ(::mkdir("d/empty", 0755), 0);
    spit("d/e/f.txt", "deep");
    std::string out;
    EXPECT_EQ(run_line("zipfile out.zip a.txt b.txt", &out), 0);
    EXPECT_EQ(out, "    adding: b.txt\n    adding: a.txt\nsuccessfully zipped out.zip\n");
    EXPECT_EQ(python_listing("out.zip"), "b.txt=" + slurp("b.txt") + "\na.txt=first file\n\n");
    EXPECT_EQ(run_line("zipfile tree.zip d"), 0);
    EXPECT_EQ(python_listing("tree.zip"), "d/e/f.txt=deep\n");   // the empty folder adds nothing
    // Refused a second time without overwrite, and the archive stays as it was.
    std::string before = slurp("out.zip");
    EXPECT_EQ(run_line("zipfile out.zip d", &out), 602);
    EXPECT_EQ(slurp("out.zip"), before);
    EXPECT_EQ(run_line("zipfile out.zip d, overwrite"), 0);
    EXPECT_EQ(python_listing("out.zip"), "d/e/f.txt=deep\n");   // made anew
}

TEST_F(Zip, ArchivesWrittenHerePassUnzip)
{
    if (!have("/usr/bin/unzip")) GTEST_SKIP() << "no unzip";
    struct {
        const char* options;
        const char* password;
    } cases[] = {
        {"", nullptr},
        {", level(1)", nullptr},
        {", level(9) password(secret)", "secret"},
        {", password(\"two words\")", "two words"},
    };
    for (auto& c : cases) {
        ASSERT_EQ(run_line(std::string("zipfile out.zip a.txt b.txt, overwrite ") + (c.options[0] ? c.options + 1 : "")), 0)
            << c.options;
        std::string pw = c.password ? std::string(" -P '") + c.password + "'" : "";
        std::string out;
        EXPECT_EQ(sh("unzip -t" + pw + " out.zip", &out), 0) << c.options << out;
        EXPECT_EQ(sh("unzip -p" + pw + " out.zip a.txt", &out), 0);
        EXPECT_EQ(out, "first file\n") << c.options;
    }
}

TEST_F(Zip, ArchivesFromOtherToolsExtract)
{
    struct {
        const char* tool;
        const char* make;       // run in the folder, archive in.zip of a.txt and b.txt
        const char* password;   // for unzipfile
    } cases[] = {
        {"/usr/bin/zip", "zip -q in.zip a.txt b.txt", nullptr},
        {"/usr/bin/zip", "zip -q -0 in.zip a.txt b.txt", nullptr},
        {"/usr/bin/zip", "zip -q -P secret in.zip a.txt b.txt", "secret"},
        {"/usr/bin/zip", "zip -q -0 -P secret in.zip a.txt b.txt", "secret"},
        {"/usr/bin/python3",
         "/usr/bin/python3 -c \"import zipfile\nwith zipfile.ZipFile('in.zip','w',zipfile.ZIP_DEFLATED) as z:\n"
         " z.write('a.txt'); z.write('b.txt')\"",
         nullptr},
        {"/usr/bin/python3",
         "/usr/bin/python3 -c \"import zipfile\nwith zipfile.ZipFile('in.zip','w') as z:\n z.write('a.txt'); "
         "z.write('b.txt')\"",
         nullptr},
    };
    std::string a = slurp("a.txt"), b = slurp("b.txt");
    int ran = 0;
    for (auto& c : cases) {
        if (!have(c.tool)) continue;
        ++ran;
        ::unlink("in.zip");
        ASSERT_EQ(sh(c.make), 0) << c.make;
        ::unlink("a.txt");
        ::unlink("b.txt");
        std::string cmd = "unzipfile in";
        if (c.password) cmd += std::string(", password(") + c.password + ")";
        std::string out;
        EXPECT_EQ(run_line(cmd, &out), 0) << c.make << "\n" << out;
        EXPECT_EQ(slurp("a.txt"), a) << c.make;
        EXPECT_EQ(slurp("b.txt"), b) << c.make;
    }
    if (!ran) GTEST_SKIP() << "neither zip nor python3";
}

TEST_F(Zip, EntriesOutsideTheFolderAreRefused)
{
    ASSERT_EQ(::mkdir("work", 0755), 0);
    ASSERT_EQ(::mkdir("work/sub", 0755), 0);
    ASSERT_EQ(::symlink("..", "work/up"), 0);              // leads out of work
    ASSERT_EQ(::symlink("sub", "work/inside"), 0);         // stays in it
    std::string abs = scratch.file("abs.txt");
    struct {
        std::string name;
        bool refused;
        std::string lands;   // where the file would appear, relative to the scratch folder
    } cases[] = {
        {"../evil.txt", true, "evil.txt"},
        {"a/../../evil.txt", true, "evil.txt"},
        {"sub\\..\\..\\evil.txt", true, "evil.txt"},
        {abs, true, "abs.txt"},
        {"C:evil.txt", true, "work/C:evil.txt"},
        {"up/evil.txt", true, "evil.txt"},
        {"up/deeper/evil.txt", true, "deeper/evil.txt"},
        {"inside/ok.txt", false, "work/sub/ok.txt"},
        {"new/ok.txt", false, "work/new/ok.txt"},
        {"..data.txt", false, "work/..data.txt"},
    };
    for (auto& c : cases) {
        craft("work/in.zip", {{"first.txt", "1"}, {c.name, "x"}});
        ASSERT_EQ(::chdir("work"), 0);
        std::string out;
        int rc = run_line("unzipfile in.zip, overwrite", &out);
        ASSERT_EQ(::chdir(".."), 0);
        EXPECT_TRUE(exists("work/first.txt")) << c.name;   // entries before a failure stay
        if (c.refused) {
            EXPECT_EQ(rc, 691) << c.name;
            EXPECT_NE(out.find("    refused \"" + c.name + "\""), std::string::npos) << out;
            EXPECT_NE(out.find("could not perform unzip"), std::string::npos) << out;
            EXPECT_FALSE(exists(c.lands)) << c.name;
        } else {
            EXPECT_EQ(rc, 0) << c.name << out;
            EXPECT_EQ(slurp(c.lands), "x") << c.name;
        }
    }
    EXPECT_TRUE(zip_entry_is_safe("a/b/c.txt"));
    EXPECT_FALSE(zip_entry_is_safe(""));
}

TEST_F(Zip, WrongPasswordAlwaysEndsWithTheHint)
{
    // Stored data: a wrong key that passes the one checked byte decrypts to garbage that only
    // the CRC check at the end of the entry can tell.
    NxZipfile s;
    initNxZipfileStructure(&s);
    setNxZipfileName(&s, "sec.zip");
    setPassword(&s, "secret");
    setCompressionLevel(&s, 0);
    addFileToNxZipfile(&s, "a.txt");
    ASSERT_EQ(zip(&s, 1), 0);
    freeNxZipfile(&s);
    ASSERT_EQ(::mkdir("x", 0755), 0);
    ASSERT_EQ(::chdir("x"), 0);
    int passed_check = 0;
    for (int k = 0; k < 5000 && !passed_check; ++k) {
        std::string out;
        int rc = run_line("unzipfile ../sec.zip, password(w" + std::to_string(k) + ")", &out);
        ASSERT_EQ(rc, 691) << k;
        bool at_open = out.find("    password may be incorrect\n") != std::string::npos;
        bool at_end = out.find("error may be caused by incorrect password\n") != std::string::npos;
        EXPECT_TRUE(at_open || at_end) << out;
        if (at_end) passed_check = k;
        EXPECT_TRUE(listing(".").empty()) << "w" << k << ": partial file left";
    }
    EXPECT_GT(passed_check, 0) << "no wrong password passed the check byte";
    ASSERT_EQ(::chdir(".."), 0);
}

TEST_F(Zip, FailuresLeaveExistingFilesIntact)
{
    ASSERT_EQ(run_line("zipfile out.zip a.txt b.txt"), 0);
    spit("a.txt", "old a");
    spit("b.txt", "old b");
    std::string archive = slurp("out.zip");
    // Extracting over old files: a write failing anywhere leaves each file old or whole. A full
    // disk says so (699); another failed write is an I/O error (691).
    struct { void (*fail)(int); int want; } faults[] = {{io_fail_write_at, 699}, {io_write_error_at, 691}};
    for (auto& f : faults)
        for (int n = 1;; ++n) {
            f.fail(n);
            std::string out;
            int rc = run_line("unzipfile out.zip, overwrite", &out);
            bool fired = io_fault_fired();
            io_faults_clear();
            std::string a = slurp("a.txt"), b = slurp("b.txt");
            EXPECT_TRUE(a == "old a" || a == "first file\n") << "write " << n;
            EXPECT_TRUE(b == "old b" || b == std::string(50000, 'b')) << "write " << n;
            EXPECT_EQ(listing(".").size(), 3u) << "write " << n;
            if (!fired) {
                EXPECT_EQ(rc, 0);
                break;
            }
            EXPECT_EQ(rc, f.want) << "write " << n;
            if (f.want == 699) { EXPECT_NE(out.find("insufficient disk space\n"), std::string::npos) << out; }
            spit("a.txt", "old a");
            spit("b.txt", "old b");
        }
    // Packing over an old archive: it stays whole until the new one is complete.
    for (int n = 1;; ++n) {
        io_fail_write_at(n);
        int rc = run_line("zipfile out.zip b.txt, overwrite");
        bool fired = io_fault_fired();
        io_faults_clear();
        if (!fired) break;
        EXPECT_NE(rc, 0) << "write " << n;
        EXPECT_EQ(slurp("out.zip"), archive) << "write " << n;
        EXPECT_EQ(listing(".").size(), 3u) << "write " << n;
    }
    // A damaged entry (its CRC no longer matches) fails without touching the old file.
    archive[archive.find("a.txt") + 5 + 2] ^= 0x55;   // a byte of a.txt's compressed data
    spit("bad.zip", archive);
    spit("a.txt", "old a");
    std::string out;
    EXPECT_EQ(run_line("unzipfile bad.zip a.txt, overwrite", &out), 691);
    EXPECT_EQ(slurp("a.txt"), "old a") << out;
}

TEST_F(Zip, FileDatesComeFromTheEntries)
{
    std::tm t{};
    t.tm_year = 101;
    t.tm_mon = 1;
    t.tm_mday = 3;
    t.tm_hour = 4;
    t.tm_min = 5;
    t.tm_sec = 6;
    t.tm_isdst = -1;
    utimbuf ut;
    ut.actime = ut.modtime = std::mktime(&t);
    ASSERT_EQ(::utime("a.txt", &ut), 0);
    ASSERT_EQ(run_line("zipfile out.zip a.txt"), 0);
    ::unlink("a.txt");
    ASSERT_EQ(run_line("unzipfile out.zip"), 0);
    struct stat st;
    ASSERT_EQ(::stat("a.txt", &st), 0);
    EXPECT_EQ(st.st_mtime, ut.modtime);
}

TEST(ZipStructure, SettersAndAdders)
{
    NxZipfile s;
    ASSERT_EQ(initNxZipfileStructure(&s), 0);
    EXPECT_EQ(s.level, 6u);
    EXPECT_EQ(s.overwrite, 1);
    struct {
        int level;
        unsigned kept;
    } levels[] = {{0, 0}, {9, 9}, {10, 6}, {-1, 6}};
    for (auto& c : levels) {
        setCompressionLevel(&s, c.level);
        EXPECT_EQ(s.level, c.kept) << c.level;
    }
    setOverwrite(&s, -2);
    EXPECT_EQ(s.overwrite, 0);
    EXPECT_EQ(addEntryToNxZipfile(&s, "/nonexistent/zz"), 601);
    EXPECT_EQ(addDirToNxZipfile(&s, "/etc/hostname"), 1000);
    EXPECT_EQ(setNxZipfileName(nullptr, "x"), 1000);
}
