// engine/files/files_test.cpp: the file layer, temporary names, copies and folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/files.h"
#include "engine/files/files_internal.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "tests/support/engine_fixture.h"

namespace {
using nxtest::exists;
using nxtest::slurp;
using nxtest::spit;

// Each test runs in a fresh folder of its own.
class Files : public ::testing::Test {
protected:
    nxtest::scratch_dir scratch{"nxfiles"};
    std::string dir = scratch.path();
    void SetUp() override
    {
        stopflag = 0;
        io_faults_clear();
    }
    void TearDown() override
    {
        io_faults_clear();
        stopflag = 0;
    }
};
}  // namespace

TEST(FileNames, DefaultExtension)
{
    struct { const char* in; const char* want; } cases[] = {
        {"mydata", "mydata.dta"},
        {"mydata.old", "mydata.old"},
        {"old.dir/mydata.dta", "old.dir/mydata.dta"},
        {"old.dir/mydata", "old.dir/mydata.dta"},
        {"dev:", "dev:"},
        {"", ""},
        {"http://www.x.org/data/auto", "http://www.x.org/data/auto.dta"},
        {"http://www.x.org/auto.v2", "http://www.x.org/auto.v2"},
        {"file.", "file."},   // a final period means "no extension" when opened
    };
    filepf[0] = '\0';
    for (auto& c : cases) {
        std::strcpy(filesp, c.in);
        dflttype("dta");
        EXPECT_STREQ(filesp, c.want) << c.in;
    }
}

TEST(FileNames, DefaultDirectoryAndHome)
{
    char name[fnlen];
    std::strcpy(name, "a.dta");
    dfltprfx(name);
    EXPECT_STREQ(name, "a.dta");
    std::strcpy(filepf, "/data");
    dfltprfx(name);
    EXPECT_STREQ(name, "/data/a.dta");
    std::strcpy(name, "/abs/a.dta");
    dfltprfx(name);
    EXPECT_STREQ(name, "/abs/a.dta");
    filepf[0] = '\0';

    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    struct { const char* in; std::string want; } cases[] = {
        {"~/x", std::string(home) + "/x"},
        {"~", home},
        {"file.", "file"},
        {"..", ".."},
        {"a/.", "a/."},
        {"~nosuchuser_zz/x", "~nosuchuser_zz/x"},
    };
    for (auto& c : cases) {
        std::strcpy(name, c.in);
        prochome(name, 0);
        EXPECT_EQ(name, c.want) << c.in;
    }
    char out[fnlen];
    EXPECT_EQ(cleanfn("lpt:", out, 1), 1);
    EXPECT_STREQ(out, "lpt");
    EXPECT_EQ(cleanfn("lpt:", out, 0), 0);
    EXPECT_STREQ(out, "lpt:");
}

TEST(FileNames, Tests)
{
    EXPECT_TRUE(isrel("a/b"));
    EXPECT_FALSE(isrel("./a"));
    EXPECT_FALSE(isrel("/a"));
    EXPECT_FALSE(isrel("c:x"));
    EXPECT_TRUE(iswebfilename("http://x"));
    EXPECT_TRUE(iswebfilename("1ttp://x"));   // the first character is not examined
    EXPECT_TRUE(iswebfilename("h://"));       // more than three characters, empty run
    EXPECT_FALSE(iswebfilename("h:/"));
    EXPECT_FALSE(iswebfilename("data/x.dta"));
    EXPECT_TRUE(pathisurl("ftp://a"));
    EXPECT_FALSE(pathisurl("://a"));
}

TEST_F(Files, TemporaryNames)
{
    ASSERT_EQ(init_tmp(), 0);
    struct stat st;
    ASSERT_EQ(::stat(tmpdir, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    char buf[fnlen];
    char want[fnlen];
    struct { int number; const char* digits; } cases[] = {
        {1, "000001"}, {34, "000010"}, {45435424, "100000"}, {1544000000, "xxdi4o"},
    };
    for (auto& c : cases) {
        gettmpfn(buf, '_', c.number);
        std::snprintf(want, sizeof want, "%.470s/S_%05d.%s", tmpdir, unix_pid, c.digits);
        EXPECT_STREQ(buf, want) << c.number;
    }

    int saved = tmpfctr;
    tmpfctr = 1544000000;
    mktmpfn(buf);
    EXPECT_EQ(tmpfctr, 1);
    remktmpfn(want, 1544000000);
    EXPECT_STREQ(buf, want);
    tmpfctr = saved;
}

TEST_F(Files, TemporaryFilesAreRemovedByLevel)
{
    char a[fnlen], b[fnlen], c[fnlen];
    mktmpfn(a);
    int fd = tmpcreate(a);
    ASSERT_GE(fd, 0);
    ::close(fd);
    struct stat st;
    ASSERT_EQ(::stat(a, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    int mark = tmpfctr;
    mktmpfn(b);
    mktmpfn(c);
    for (const char* n : {b, c}) ::close(tmpcreate(n));
    rmtmpfn(tmpfctr);   // nothing issued since: nothing erased
    EXPECT_TRUE(exists(b) && exists(c));
    rmtmpfn(mark);
    EXPECT_TRUE(exists(a));
    EXPECT_FALSE(exists(b) || exists(c));

    // Many names since the mark: the folder is scanned instead of each number tried.
    mark = tmpfctr;
    for (int i = 0; i < 100; ++i) mktmpfn(b);
    ::close(tmpcreate(b));
    rmtmpfn(mark);
    EXPECT_FALSE(exists(b));
    EXPECT_TRUE(exists(a));
    fe_remove(a);

    // A link planted under a temporary name is never followed.
    mktmpfn(b);
    ASSERT_EQ(::symlink((dir + "/victim").c_str(), b), 0);
    int lfd = ::open(b, O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY, 0600);
    EXPECT_LT(lfd, 0);
    EXPECT_EQ(nx_open(b, fl_write | fl_quiet), -602);   // refused without replace
    EXPECT_FALSE(exists(dir + "/victim"));
    fe_remove(b);
}

TEST_F(Files, WriteOpens)
{
    spit("old.txt", "old");
    testing::internal::CaptureStdout();
    int fd = nx_open("old.txt", fl_write);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fd, -602);
    EXPECT_NE(out.find("already exists"), std::string::npos);
    EXPECT_EQ(slurp("old.txt"), "old");

    fd = nx_open("old.txt", fl_write | fl_replace);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(nexum_write(fd, "new", 3), 3);
    nx_close(fd);
    EXPECT_EQ(slurp("old.txt"), "new");

    testing::internal::CaptureStdout();
    fd = nx_open("fresh.txt", fl_write | fl_replace);
    out = testing::internal::GetCapturedStdout();
    ASSERT_GE(fd, 0);
    nx_close(fd);
    EXPECT_NE(out.find("(note: file fresh.txt not found)"), std::string::npos) << out;

    // Quiet failures print nothing and return minus the code.
    struct { const char* name; int flags; int want; } quiet[] = {
        {"nosuch.txt", fl_quiet, -601},
        {"old.txt", fl_write | fl_quiet, -602},
        {"nodir/x.txt", fl_write | fl_quiet, -603},
        {".", fl_quiet, -603},
    };
    for (auto& q : quiet) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(nx_open(q.name, q.flags), q.want) << q.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << q.name;
    }

    fd = nx_open("pub.txt", fl_write | fl_public);
    ASSERT_GE(fd, 0);
    nx_close(fd);
    struct stat st;
    ASSERT_EQ(::stat("pub.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0444, 0444u);

    fd = nx_reopen("log.txt", fl_append | fl_quiet);
    ASSERT_GE(fd, 0);
    nexum_write(fd, "a", 1);
    nx_close(fd);
    fd = nx_open("log.txt", fl_append | fl_quiet);
    nexum_write(fd, "b", 1);
    nx_close(fd);
    EXPECT_EQ(slurp("log.txt"), "ab");
    EXPECT_EQ(nx_mustreopen("log.txt", 0) >= 0, true);
    EXPECT_EQ(nx_mustreopen("dev:", 0), -1);
}

TEST_F(Files, BoundedReadsAndWrites)
{
    std::string big(40000, 'x');
    spit("b.bin", big);
    std::vector<char> buf(100000);
    int fd = nx_open("b.bin", fl_readwrite);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(nexum_read(fd, buf.data(), 100000), 40000);
    ::lseek(fd, 0, SEEK_SET);
    EXPECT_EQ(lnexum_read(fd, buf.data(), 100000), 40000);
    nx_close(fd);

    // The 2nd piece of a long write fails: the latch holds and later writes are skipped.
    fd = nx_open("w.bin", fl_write | fl_replace | fl_quiet);
    wrinit();
    io_fail_write_at(2);
    EXPECT_EQ(wr(fd, buf.data(), 40000), 1);
    EXPECT_TRUE(io_fault_fired());
    io_faults_clear();
    EXPECT_EQ(wr(fd, "z", 1), 1);
    EXPECT_EQ(wrhaderror(), 1);
    wrinit();
    EXPECT_EQ(wr(fd, "z", 1), 0);
    nx_close(fd);

    io_fail_read_at(1);
    fd = nx_open("b.bin", fl_readwrite);
    EXPECT_LT(nexum_read(fd, buf.data(), 10), 0);
    nx_close(fd);
}

TEST_F(Files, MessagesNameTheFile)
{
    // Paragraph layout belongs to the renderer: look for the words in order.
    struct { int code; const char* first; const char* then; } cases[] = {
        {601, "file a.dta", "not found"},
        {602, "file a.dta", "already exists"},
        {610, "file a.dta", "not Nexum format"},
        {677, "file a.dta", "error 677"},
        {697, "file a.dta saved", ""},
        {699, "insufficient disk space", ""},
    };
    for (auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(fierr(c.code, "a.dta"), c.code);
        std::string out = testing::internal::GetCapturedStdout();
        size_t at = out.find(c.first);
        ASSERT_NE(at, std::string::npos) << c.code << ": " << out;
        EXPECT_NE(out.find(c.then, at), std::string::npos) << c.code << ": " << out;
    }
    testing::internal::CaptureStdout();
    fierr(699, "a.dta");
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("a.dta"), std::string::npos);
}

TEST_F(Files, LocalCopy)
{
    std::string body(200000, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
    spit("src.bin", body);
    EXPECT_EQ(nx_copyfile("src.bin", "dst.bin", 0), 0);
    EXPECT_EQ(slurp("dst.bin"), body);
    EXPECT_EQ(nx_copyfile("src.bin", "dst.bin", fl_quiet), 602);
    EXPECT_EQ(nx_copyfile("nosuch", "x.bin", fl_quiet), 601);
    EXPECT_FALSE(exists("x.bin"));

    // Break during the copy: 1 and no target, or the old one untouched.
    stopflag = 1;
    EXPECT_EQ(nx_copyfile("src.bin", "brk.bin", fl_quiet), 1);
    stopflag = 1;
    spit("old.bin", "old");
    EXPECT_EQ(nx_copyfile("src.bin", "old.bin", fl_replace | fl_quiet), 1);
    stopflag = 0;
    EXPECT_FALSE(exists("brk.bin"));
    EXPECT_EQ(slurp("old.bin"), "old");

    // A failure at any write (a full disk) leaves no target or the old one whole, and no
    // scratch file behind; otherwise the whole copy.
    for (bool had_old : {false, true}) {
        for (int n = 1;; ++n) {
            if (had_old) spit("f.bin", "old");
            io_fail_write_at(n);
            testing::internal::CaptureStdout();
            int rc = nx_copyfile("src.bin", "f.bin", fl_replace | fl_quiet);
            testing::internal::GetCapturedStdout();
            bool fired = io_fault_fired();
            io_faults_clear();
            if (rc) {
                EXPECT_EQ(rc, 699) << n;
                if (had_old) EXPECT_EQ(slurp("f.bin"), "old") << n;
                else EXPECT_FALSE(exists("f.bin")) << n;
            } else {
                EXPECT_EQ(slurp("f.bin"), body) << n;
            }
            EXPECT_NE(std::system("ls -a | grep -q '[.]part$'"), 0) << n;
            if (!fired) break;
            ::unlink("f.bin");
        }
    }

    // A failed append puts the target back as it was.
    spit("app.txt", "keep");
    io_fail_write_at(2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(nx_copyfile("src.bin", "app.txt", fl_append | fl_quiet), 699);
    testing::internal::GetCapturedStdout();
    io_faults_clear();
    EXPECT_EQ(slurp("app.txt"), "keep");
}

// The scratch name a replacing write takes beside its target can be foreseen (process number
// and a counter) by anyone who may write in that folder. A link put there first must not carry
// the content elsewhere, nor take the target's place; a file a killed run of the same process
// number left there (a container's first process has the same number each time) must not stop
// the write.
TEST_F(Files, ALinkOnTheNextScratchNameIsNeverWrittenThrough)
{
    ASSERT_EQ(::mkdir("elsewhere", 0700), 0);
    spit("src.txt", "new");
    struct { const char* what; int (*write)(const char* target); } writers[] = {
        {"replace_file", [](const char* target) {
             replace_file f;
             if (int rc = f.open(target, true, false)) return rc;
             if (nexum_write(f.fd(), "new", 3) != 3) return 693;
             return f.commit();
         }},
        {"copy", [](const char* target) { return nx_copyfile("src.txt", target, fl_replace | fl_quiet); }},
    };
    for (auto& w : writers) {
        for (bool had_old : {true, false})
        for (bool leftover : {false, true}) {
            ::unlink("t.txt");
            if (had_old) spit("t.txt", "old");
            // The name after this one differs only in its counter.
            char probe[fnlen];
            ASSERT_TRUE(scratch_beside("t.txt", probe, sizeof probe));
            std::string next(probe);
            const size_t dash = next.find('-'), dash2 = next.find('-', dash + 1);
            next.replace(dash + 1, dash2 - dash - 1, std::to_string(std::stoi(next.substr(dash + 1, dash2 - dash - 1)) + 1));
            if (leftover) spit(next.c_str(), "left");
            else ASSERT_EQ(::symlink((dir + "/elsewhere/planted").c_str(), next.c_str()), 0);
            testing::internal::CaptureStdout();
            const int rc = w.write("t.txt");
            testing::internal::GetCapturedStdout();
            EXPECT_FALSE(exists("elsewhere/planted")) << w.what << had_old;
            struct stat st;
            ASSERT_EQ(::lstat("t.txt", &st) == 0, had_old || rc == 0) << w.what << had_old;
            if (had_old || rc == 0) {
                EXPECT_TRUE(S_ISREG(st.st_mode)) << w.what << had_old;
            }
            if (rc) {
                EXPECT_EQ(rc, 603) << w.what << had_old;
            }
            if (had_old) {
                EXPECT_EQ(slurp("t.txt"), rc ? "old" : "new") << w.what;
            }
            if (leftover) {
                EXPECT_EQ(rc, 0) << w.what << had_old;
                EXPECT_EQ(slurp(next.c_str()), "left") << w.what << had_old;
            }
            ::unlink(next.c_str());
            ::unlink("elsewhere/planted");
        }
    }
}

TEST_F(Files, Folders)
{
    EXPECT_EQ(nx_mkdir("a/b/", 0), 1);
    EXPECT_EQ(nx_mkdir("a", 0), 0);
    EXPECT_EQ(nx_mkdir("a/b/", 0), 0);
    EXPECT_TRUE(exists("a/b"));
    EXPECT_EQ(nx_r_mkdir("x/y/z", 0), 0);
    EXPECT_TRUE(exists("x/y/z"));
    EXPECT_EQ(nx_mkdir("", 0), 1);
    EXPECT_EQ(nx_mkdir("/", 0), 1);
    EXPECT_EQ(nx_rmdir("x/y/z/"), 0);
    EXPECT_FALSE(exists("x/y/z"));
    EXPECT_EQ(nx_rmdir("x"), 1);   // not empty
    EXPECT_EQ(nx_mkdir("p", 1), 0);
    struct stat st;
    ASSERT_EQ(::stat("p", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

// The temporary base: NEXUMTMP, else TMPDIR, else /tmp; a value too long for the private folder
// and its names (over 436 characters, trailing separators aside) is passed over with a warning.
TEST(TemporaryBase, Pick)
{
    const std::string ok436 = "/" + std::string(435, 'a');
    const std::string ok436_slashes = ok436 + "//";
    const std::string long437 = "/" + std::string(436, 'b');
    const std::string long460 = "/" + std::string(459, 'c');
    struct Case { const char* nexumtmp; const char* tmpdir; std::string base; std::string warning; };
    const Case cases[] = {
        {nullptr, nullptr, "/tmp", ""},
        {"", "", "/tmp", ""},
        {"/n/", "/t", "/n", ""},
        {nullptr, "/t//", "/t", ""},
        {ok436.c_str(), "/t", ok436, ""},
        {ok436_slashes.c_str(), "/t", ok436, ""},
        {long437.c_str(), "/t", "/t",
         "NEXUMTMP is longer than 436 characters; temporary files go in /t"},
        {long437.c_str(), long460.c_str(), "/tmp",
         "NEXUMTMP and TMPDIR are longer than 436 characters; temporary files go in /tmp"},
        {nullptr, long460.c_str(), "/tmp", "TMPDIR is longer than 436 characters; temporary files go in /tmp"},
    };
    for (const Case& c : cases) {
        std::string warning = "stale";
        EXPECT_EQ(tmp_base_pick(c.nexumtmp, c.tmpdir, &warning), c.base) << (c.nexumtmp ? c.nexumtmp : "(null)");
        EXPECT_EQ(warning, c.warning);
    }
}
