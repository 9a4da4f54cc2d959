// net/sio_test.cpp: the text stream: line ends of every kind, long lines, refused writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/net.h"
#include "tests/support/engine_fixture.h"

namespace {

// The results of nxsio_get until end of file, as "rc:text".
std::vector<std::string> lines_of(const std::string& bytes, int size = 64)
{
    nxtest::spit("in.txt", bytes);
    nxsio_stream s;
    EXPECT_EQ(nxsio_open(&s, "in.txt", 1, 0), 0);
    std::vector<std::string> out;
    std::vector<char> buf(static_cast<size_t>(size));
    for (int rc; (rc = nxsio_get(&s, buf.data(), size)) != 0;) {
        out.push_back(std::to_string(rc) + ":" + buf.data());
        if (rc < 0 || out.size() > 10) break;
    }
    EXPECT_EQ(nxsio_close(&s), 0);
    return out;
}

}  // namespace

TEST(Sio, EveryLineEndEndsOneLine)
{
    using L = std::vector<std::string>;
    nxtest::scratch_dir dir("nxsio");
    struct {
        std::string bytes;
        L want;
    } cases[] = {
        {"a\r\nb", {"1:a", "1:b"}},
        {"a\n\rb", {"1:a", "1:b"}},
        {"a\r\rb", {"1:a", "1:", "1:b"}},
        {"a\n\nb\n", {"1:a", "1:", "1:b"}},
        {"a\rb\r", {"1:a", "1:b"}},
        {"", {}},
        {"\n", {"1:"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.bytes), c.want) << c.bytes;
}

TEST(Sio, ReadKeepsTheLineEndAndAddsTheLastOne)
{
    nxtest::scratch_dir dir("nxsio");
    nxtest::spit("in.txt", "ab\r\ncd");
    nxsio_stream s;
    ASSERT_EQ(nxsio_open(&s, "in.txt", 1, 0), 0);
    char buf[16];
    EXPECT_EQ(nxsio_read(&s, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "ab\n");
    EXPECT_EQ(nxsio_read(&s, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "cd\n");
    EXPECT_EQ(nxsio_read(&s, buf, sizeof buf), 0);
    EXPECT_EQ(s.count, 7);   // both bytes of CR LF and the added newline
    EXPECT_EQ(nxsio_close(&s), 0);
    EXPECT_EQ(nxsio_close(&s), 1);   // no longer open
}

TEST(Sio, LongLineIsCutAndTheRestSkipped)
{
    nxtest::scratch_dir dir("nxsio");
    auto got = lines_of(std::string(300, 'x') + "\nnext\n", 200);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "2:" + std::string(199, 'x'));
    EXPECT_EQ(got[1], "1:next");
}

TEST(Sio, WritesAndRefusals)
{
    nxtest::scratch_dir dir("nxsio");
    nxsio_stream s;
    ASSERT_EQ(nxsio_open(&s, "out.txt", 2, 0), 0);
    EXPECT_EQ(nxsio_write(&s, "one\n"), 0);
    EXPECT_EQ(nxsio_close(&s), 0);
    EXPECT_EQ(nxsio_open(&s, "out.txt", 2, 0), 1);   // a write stream needs a new file
    ASSERT_EQ(nxsio_open(&s, "out.txt", 3, 0), 0);
    EXPECT_EQ(nxsio_write(&s, "two\n"), 0);
    EXPECT_EQ(nxsio_close(&s), 0);
    EXPECT_EQ(nxtest::slurp("out.txt"), "one\ntwo\n");

    ASSERT_EQ(nxsio_open(&s, "out.txt", 1, 0), 0);
    EXPECT_EQ(nxsio_write(&s, "x"), -1);
    char buf[8];
    EXPECT_EQ(nxsio_read(&s, buf, sizeof buf), nxsio_err);   // the error state is final
    EXPECT_EQ(nxsio_close(&s), 1);

    EXPECT_EQ(nxsio_open(&s, "missing.txt", 3, 0), 1);
    EXPECT_EQ(nxsio_open(&s, "missing.txt", 1, 0), 1);
    EXPECT_EQ(nxsio_read(&s, buf, sizeof buf), -1);
}
