#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/files.h"
#include "engine/interp/settings.h"
#include "tests/support/engine_fixture.h"

namespace {

using nxtest::slurp;
using nxtest::spit;

// A scratch folder the test does not enter; path ends in '/', as prefopen wants its folder.
struct prefs_dir {
    nxtest::scratch_dir dir{"nxprefs", false};
    std::string path = dir.path() + "/";
};

}  // namespace

TEST(Prefs, WriteSortsAndKeepsBackup)
{
    prefs_dir d;
    pref_store* s = prefopen(d.path.c_str(), "P");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(prefsave(s, "set_w", "rmsg", "1"), 0);
    EXPECT_EQ(prefsave(s, "a b", "c", "v w"), 0);   // blanks in a section become underscores
    EXPECT_EQ(prefsave(s, "set_w", "more", "0"), 0);
    char buf[499];
    EXPECT_STREQ(prefget(s, "set_w", "rmsg", "x", buf, sizeof buf), "1");
    EXPECT_EQ(prefwrite(s), 0);
    EXPECT_EQ(slurp(d.path + "P"), "a_b c v w\nset_w more 0\nset_w rmsg 1\n");
    struct stat st;
    ASSERT_EQ(stat((d.path + "P").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(prefsave(s, "set_w", "more", ""), 0);   // empty value deletes
    EXPECT_EQ(prefget(s, "set_w", "more", nullptr, buf, sizeof buf), nullptr);
    EXPECT_EQ(prefwrite(s), 0);
    EXPECT_EQ(slurp(d.path + "P.bak"), "a_b c v w\nset_w more 0\nset_w rmsg 1\n");
    EXPECT_EQ(slurp(d.path + "P"), "a_b c v w\nset_w rmsg 1\n");
    prefclose(s);
}

TEST(Prefs, LimitsOnNames)
{
    prefs_dir d;
    pref_store* s = prefopen(d.path.c_str(), "P");
    std::string sec(50, 's');
    EXPECT_EQ(prefsave(s, sec.c_str(), std::string(45, 'k').c_str(), "v"), 0);   // 50 + 1 + 45 = 96
    EXPECT_EQ(prefsave(s, sec.c_str(), std::string(46, 'k').c_str(), "v"), 1);
    EXPECT_EQ(prefsave(s, "a", "b", std::string(499, 'v').c_str()), 1);
    EXPECT_EQ(prefsave(s, "a", "b", "x\ny"), 1);
    EXPECT_EQ(prefsave(nullptr, "a", "b", "c"), 1);
    prefclose(s);
}

TEST(Prefs, BadFilesAreSetAsideAndCrLfIsRead)
{
    struct { const char* text; bool bad; } cases[] = {
        {"a k 1\r\nb k 2\r\n", false},
        {"a k 1\nb k 2", true},     // last line without its end
        {"b k 1\na k 2\n", true},   // out of order
        {"nokey\n", true},
    };
    for (auto& c : cases) {
        prefs_dir d;
        spit(d.path + "P", c.text);
        pref_store* s = prefopen(d.path.c_str(), "P");
        ASSERT_NE(s, nullptr);
        char buf[499];
        const char* v = prefget(s, "b", "k", nullptr, buf, sizeof buf);
        EXPECT_EQ(access((d.path + "P.bad").c_str(), F_OK) == 0, c.bad) << c.text;
        EXPECT_EQ(v == nullptr, c.bad) << c.text;
        prefclose(s);
    }
}

TEST(Prefs, FailedWriteKeepsTheOldFile)
{
    prefs_dir d;
    pref_store* s = prefopen(d.path.c_str(), "P");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(prefsave(s, "set_w", "rmsg", "1"), 0);
    EXPECT_EQ(prefwrite(s), 0);
    const std::string old = slurp(d.path + "P");
    // Enough records that the file goes out in several writes.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(prefsave(s, "many", ("k" + std::to_string(100 + i)).c_str(), std::string(400, 'v').c_str()), 0);
    int failures = 0;
    for (int n = 1;; ++n) {
        io_fail_write_at(n);
        int rc = prefwrite(s);
        bool fired = io_fault_fired();
        io_faults_clear();
        if (!fired) {
            EXPECT_EQ(rc, 0);
            break;
        }
        ++failures;
        EXPECT_EQ(rc, 1) << "write " << n;
        EXPECT_EQ(slurp(d.path + "P"), old) << "write " << n;
        EXPECT_NE(access((d.path + "P.new").c_str(), F_OK), 0) << "write " << n;
    }
    EXPECT_GT(failures, 1);
    EXPECT_EQ(slurp(d.path + "P.bak"), old);
    EXPECT_NE(slurp(d.path + "P").find("many k199 " + std::string(400, 'v') + "\n"), std::string::npos);
    prefclose(s);
}

// A setting recorded in preferences that cannot be written says so, with the file, the system's
// reason and a code, never "preference recorded"; the file keeps what it held.
TEST(Prefs, UnwrittenPreferenceIsReported)
{
    prefs_dir d;
    pref_store* const users = prefH;
    struct { const char* what; void (*fault)(int); const char* folder; int rc; const char* reason; } cases[] = {
        {"full disk", io_fail_write_at, "", 699, "No space left on device"},
        {"I/O error", io_write_error_at, "", 693, "Input/output error"},
        {"no folder", nullptr, "gone/", 603, "No such file or directory"},
    };
    for (const auto& c : cases) {
        const std::string dir = d.path + c.folder;
        spit(d.path + "P", "set_w type 0\n");
        prefH = prefopen(dir.c_str(), "P");
        ASSERT_NE(prefH, nullptr);
        if (c.fault) c.fault(1);
        std::string out;
        EXPECT_EQ(nxtest::run_line("set type double, permanently", &out), c.rc) << c.what;
        io_faults_clear();
        for (size_t at; (at = out.find("\n> ")) != std::string::npos;) out.erase(at, 3);   // wrapped lines joined
        EXPECT_NE(out.find("preference not recorded: " + dir + "P could not be written (" + c.reason + ")"),
                  std::string::npos) << c.what << ": " << out;
        EXPECT_EQ(out.find("preference recorded"), std::string::npos) << c.what << ": " << out;
        EXPECT_EQ(slurp(d.path + "P"), "set_w type 0\n") << c.what;
        prefclose(prefH);
    }
    // Written, the preference is recorded as before.
    prefH = prefopen(d.path.c_str(), "P");
    std::string out;
    EXPECT_EQ(nxtest::run_line("set type double, permanently", &out), 0);
    EXPECT_NE(out.find("(set type preference recorded)"), std::string::npos) << out;
    EXPECT_NE(slurp(d.path + "P"), "set_w type 0\n");
    prefclose(prefH);
    prefH = users;
    nxtest::run_line("set type float");
}
