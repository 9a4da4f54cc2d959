// engine/files/filecmd_test.cpp: the byte-level tools (file handles, filefilter) under
// failing writes, and filefilter's backslash codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/files/filecmd_internal.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "tests/support/engine_fixture.h"

namespace {
using nxtest::run_line;
using nxtest::slurp;
using nxtest::spit;

TEST(FileFilter, BackslashCodes)
{
    struct {
        const char* typed;
        int rc;
        const char* bytes;
    } cases[] = {
        {"a\\065db", 0, "aAb"},
        {"\\41h\\7Eh", 0, "A~"},
        {"\\4ah", 198, ""},          // hexadecimal letters are uppercase
        {"\\BS\\BS", 0, "\\\\"},     // a produced backslash is not read again
        {"\\BSn", 0, "\\n"},
        {"\\LQ\\RQ\\Q\\$", 0, "`'\"$"},
        {"\\M\\U\\W\\r\\n\\t", 0, "\r\n\r\n\r\n\t"},
        {"\\255d", 0, "\xff"},
        {"\\256d", 198, ""},
        {"ab\\000dcd", 0, "ab"},     // a pattern ends at its first zero byte
        {"\\B", 198, ""},
        {"\\L", 198, ""},
        {"\\x", 198, ""},
        {"a\\", 198, ""},
        {"\\12d", 198, ""},          // two digits and d is no code
        {"", 0, ""},
    };
    for (auto& c : cases) {
        std::string s = c.typed;
        int rc = convert_exp2ascii(s);
        EXPECT_EQ(rc, c.rc) << c.typed;
        if (rc == 0) {
            EXPECT_EQ(s, c.bytes) << c.typed;
        }
    }
}

TEST(FileFilter, FailedWriteKeepsTarget)
{
    nxtest::scratch_dir dir("nxff");
    std::string big(200000, 'a');
    spit("in.txt", big);
    spit("out.txt", "old contents");
    for (int n = 1;; ++n) {
        io_fail_write_at(n);
        int rc = run_line("capture filefilter in.txt out.txt, from(a) to(bb) replace");
        (void)rc;
        bool fired = io_fault_fired();
        io_faults_clear();
        if (!fired) break;
        EXPECT_EQ(slurp("out.txt"), "old contents") << n;
    }
    EXPECT_NE(std::system("ls -a | grep -qv '^[.]*$\\|^in.txt$\\|^out.txt$'"), 0);   // no scratch left
    EXPECT_EQ(run_line("filefilter in.txt out.txt, from(a) to(bb) replace"), 0);
    EXPECT_EQ(slurp("out.txt"), std::string(400000, 'b'));
}

// A failed write sticks to the handle: a full disk says so (699, as every writer does), any
// other failure is an I/O error (691).
TEST(FileHandles, FailedWriteIsStickyAndCloseStillRemoves)
{
    nxtest::scratch_dir dir("nxfh");
    struct { void (*fail)(int); int want; const char* says; } faults[] = {
        {io_fail_write_at, 699, "insufficient disk space\n"},
        {io_write_error_at, 691, "I/O error\n"},
    };
    for (auto& f : faults) {
        ASSERT_EQ(run_line("file open h using o.txt, write replace"), 0);
        f.fail(1);
        std::string out;
        EXPECT_EQ(run_line("file write h _dup(600) \"x\"", &out), f.want);
        io_faults_clear();
        EXPECT_NE(out.find(f.says), std::string::npos) << out;
        EXPECT_EQ(run_line("file write h \"y\""), f.want);
        EXPECT_EQ(run_line("file seek h query"), f.want);
        EXPECT_EQ(run_line("file close h"), f.want);
        EXPECT_EQ(run_line("file close h"), 111);   // gone although the flush failed
    }
}

TEST(FileHandles, SersetBlocksAndPendingOwners)
{
    nxtest::scratch_dir dir("nxfh");
    ASSERT_EQ(run_line("quietly serset clear"), 0);
    ASSERT_EQ(run_line("file open h using s.bin, read write binary"), 0);
    EXPECT_EQ(run_line("file sersetwrite h"), 0);   // no serset in use: nothing written
    EXPECT_EQ(run_line("file seek h 0"), 0);
    EXPECT_EQ(run_line("file sersetread h"), 691);  // an empty file holds no block
    EXPECT_EQ(run_line("file classwrite h .x"), 4012);   // no class object x
    EXPECT_EQ(run_line("file close _all"), 0);
}

TEST(DataSignature, BytesAfterTheTerminatorDoNotCount)
{
    fresh_dataset();
    ASSERT_EQ(run_line("quietly set obs 3"), 0);
    ASSERT_EQ(run_line("generate str6 s = \"ab\""), 0);
    ASSERT_EQ(run_line("quietly _datasignature s"), 0);
    char before[256];
    ASSERT_EQ(retval_find("datasignature"), rk_macro);
    retval_get_as_string(before, sizeof before);
    int v = sysfindvar("s");
    ASSERT_GT(v, 0);
    for (int j = 1; j <= 3; ++j) std::memcpy(dtaptr(v, j) + 3, "xyz", 3);   // behind "ab\0"
    ASSERT_EQ(run_line("quietly _datasignature s"), 0);
    char after[256];
    ASSERT_EQ(retval_find("datasignature"), rk_macro);
    retval_get_as_string(after, sizeof after);
    EXPECT_STREQ(before, after);
    fresh_dataset();
}

}  // namespace
