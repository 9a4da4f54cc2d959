// net/cksum_test.cpp: the CRC against coreutils cksum, checksum files and their verification,
// directory locks, the writability probe, text copies and the checksum command.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "net/net.h"
#include "tests/support/engine_fixture.h"

using nxtest::exists;
using nxtest::run_line;
using nxtest::slurp;
using nxtest::spit;

namespace {

// The CRC one byte and one bit at a time, as the definition has it.
uint32_t plain_crc(const std::string& s)
{
    uint32_t crc = 0;
    auto feed = [&](unsigned char b) {
        crc ^= uint32_t(b) << 24;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    };
    for (unsigned char c : s) feed(c);
    for (uint32_t n = static_cast<uint32_t>(s.size()); n; n >>= 8) feed(n & 0xff);
    return ~crc;
}

cksum_record of(const std::string& path)
{
    cksum_record r;
    EXPECT_EQ(calccksumoflocalfile(path.c_str(), &r), 0);
    return r;
}

std::string coreutils_cksum(const std::string& path)
{
    std::string out;
    if (FILE* p = ::popen(("cksum '" + path + "'").c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out.substr(0, out.find(' ', out.find(' ') + 1));
}

}  // namespace

TEST(Cksum, MatchesTheDefinitionAndCoreutils)
{
    nxtest::scratch_dir dir("nxck");
    std::mt19937 rng(7);
    for (size_t n : {size_t(0), size_t(1), size_t(3), size_t(7), size_t(8), size_t(9), size_t(255), size_t(256),
                     size_t(65537), size_t(1) << 20}) {
        std::string s(n, '\0');
        for (char& c : s) c = static_cast<char>(rng());
        if (n == 3) s = "abc";
        spit("f.bin", s);
        cksum_record r = of("f.bin");
        EXPECT_EQ(r.checksum, plain_crc(s)) << n;
        EXPECT_EQ(r.length, n);
        EXPECT_EQ(std::to_string(r.checksum) + " " + std::to_string(r.length), coreutils_cksum("f.bin")) << n;
    }
    spit("abc", "abc");
    EXPECT_EQ(of("abc").checksum, 1219131554u);
    spit("empty", "");
    EXPECT_EQ(of("empty").checksum, 4294967295u);
}

TEST(Cksum, ChecksumFilesVerifyLocalCopies)
{
    nxtest::scratch_dir dir("nxck");
    spit("copy", "abc");
    spit("wrong", "abd");
    struct {
        const char* sum;   // the content of src.sum; null: no such file
        const char* name;  // the file the copy came from
        const char* copy;
        int rc;
    } cases[] = {
        {"1 3 1219131554\n", "src.txt", "copy", 0},
        {"1 3 1219131554\n", "src.txt", "wrong", 639},
        {"1   3\n1219131554", "src.txt", "copy", 0},   // any white space separates
        {"1 3\n", "src.txt", "copy", 616},
        {"2 9 9\n", "src.txt", "wrong", 0},
        {nullptr, "src.txt", "wrong", 0},
        {"0 0 0\n", "src.sum", "wrong", 0},   // checksum files are not checked themselves
        {"1 3 1219131554                                                                                     \n",
         "src.txt", "copy", 692},
        {"1 3 1219131554\n", "src", "copy", 0},   // no suffix: src.sum all the same
    };
    for (const auto& c : cases) {
        std::remove("src.sum");
        if (c.sum) spit("src.sum", c.sum);
        std::string out;
        testing::internal::CaptureStdout();
        int rc = verifycksum(c.name, c.copy, 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, c.rc) << (c.sum ? c.sum : "(none)") << " " << c.name << " " << c.copy;
    }
}

TEST(Cksum, LocksAndWritability)
{
    nxtest::scratch_dir dir("nxck");
    ASSERT_EQ(lockdir("d", 1), 0);   // made, then locked
    EXPECT_EQ(slurp("d/locked"), "locked");
    std::string out;
    testing::internal::CaptureStdout();
    EXPECT_EQ(lockdir("d", 0), 689);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "directory d is\nbeing updated by another user or process\n\ntry again later\n\n"
                   "if another process or user could not possibly be updating the directory,\n"
                   "then perhaps your computer crashed in the midst of an installation in the\n"
                   "past -- erase the file d/locked\n");
    unlockdir("d");
    EXPECT_EQ(lockdir("d", 0), 0);
    unlockdir("d");

    ASSERT_EQ(run_line("mkdir full"), 0);
    for (int i = 1; i <= 499; ++i) spit("full/empty" + std::to_string(i), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(dirwriteable("full", 1), 603);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cannot write in directory full\n");
    std::remove("full/empty321");
    EXPECT_EQ(dirwriteable("full", 1), 0);
    EXPECT_FALSE(exists("full/empty321"));   // the probe is erased again
}

TEST(Cksum, TextCopiesEndEveryLineWithTheLineEnd)
{
    nxtest::scratch_dir dir("nxck");
    spit("mac.txt", "one\rtwo\r\rlast");
    ASSERT_EQ(copytextfile("mac.txt", "unix.txt", 1), 0);
    EXPECT_EQ(slurp("unix.txt"), "one\ntwo\n\nlast\n");
    spit("long.txt", std::string(2500, 'x') + "\r\n");
    ASSERT_EQ(copytextfile("long.txt", "long2.txt", 1), 0);
    EXPECT_EQ(slurp("long2.txt"), std::string(2500, 'x') + "\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(copytextfile("mac.txt", "unix.txt", 1), 603);
    EXPECT_EQ(copytextfile("none.txt", "other.txt", 1), 601);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("unix.txt could not be opened for write by copytextfile"), std::string::npos) << out;
    EXPECT_NE(out.find("none.txt could not be opened for read by copytextfile"), std::string::npos) << out;
    EXPECT_EQ(slurp("unix.txt"), "one\ntwo\n\nlast\n");
}

TEST(Cksum, TheChecksumCommand)
{
    nxtest::scratch_dir dir("nxck");
    spit("abc.txt", "abc");
    spit("empty.txt", "");
    std::string out;
    ASSERT_EQ(run_line("checksum abc.txt", &out), 0);
    EXPECT_EQ(out, "Checksum for abc.txt = 1219131554, size = 3\n");
    EXPECT_EQ(nxtest::output_of("display %10.0f r(checksum) \" \" r(filelen) \" \" r(version)"), "1219131554 3 1\n");
    ASSERT_EQ(run_line("checksum using empty.txt", &out), 0);
    EXPECT_EQ(out, "Checksum for empty.txt = 4294967295, size = 0\n");

    ASSERT_EQ(run_line("checksum abc.txt, save", &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(slurp("abc.sum"), "1 3 1219131554\n");
    EXPECT_EQ(nxtest::output_of("display r(filelen)"), "0\n");   // r() of the listing form only
    EXPECT_EQ(run_line("checksum abc.txt, save", &out), 602);
    EXPECT_NE(out.find("already exists"), std::string::npos) << out;
    EXPECT_EQ(run_line("checksum abc.txt, save replace"), 0);
    ASSERT_EQ(run_line("checksum abc.txt, saving(x.sum, replace)"), 0);
    EXPECT_EQ(slurp("x.sum"), "1 3 1219131554\n");
    ASSERT_EQ(run_line("checksum abc.txt, saving(x.sum, replace)"), 0);
    EXPECT_EQ(run_line("checksum abc.txt, saving(x.sum)"), 602);

    struct {
        const char* line;
        int rc;
    } bad[] = {
        {"checksum abc.txt, replace", 198}, {"checksum", 100},          {"checksum none.txt", 601},
        {"checksum abc.txt, frob", 198},    {"checksu abc.txt", 199},
    };
    for (const auto& b : bad) EXPECT_EQ(run_line(b.line), b.rc) << b.line;
}
