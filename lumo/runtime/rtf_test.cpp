// Run-time file handles: the table, modes, line reading, the buffer given back before writes and
// seeks, the sticky error, handle numbers from values, and the closing sweeps.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "lumo/runtime/lumoasm.h"
#include "lumo/runtime/testlumo.h"

namespace {

class RtfTest : public LumoTest {
protected:
    void SetUp() override
    {
        LumoTest::SetUp();
        m_rtfidx_init();
        char tmpl[] = "/tmp/rtf_testXXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override
    {
        for (int h = 0; h < m_rtf_nhandles; ++h) m_rtf_close(h);
        lumo_xeq_depth = 0;
        std::string cmd = "rm -rf " + dir;
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        LumoTest::TearDown();
    }
    std::string file(const std::string& name, const std::string& content)
    {
        std::string p = dir + "/" + name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    static std::string contents(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir;
    std::vector<char> buf = std::vector<char>(40000);
};

TEST_F(RtfTest, FiftyHandlesThenTooMany)
{
    std::string p = file("f", "x");
    for (int k = 0; k < 50; ++k) ASSERT_EQ(m_rtf_open(p.c_str(), "r", 0, 0), k);
    std::string out = printed([&] { EXPECT_EQ(m_rtf_open(p.c_str(), "r", 0, 0), -3611); });
    EXPECT_EQ(out, "too many open files\n");
    EXPECT_EQ(printed([&] { EXPECT_EQ(m_rtf_open(p.c_str(), "r", 0, 1), -3611); }), "") << "quiet";
    EXPECT_EQ(m_rtf_close(17), 0);
    EXPECT_EQ(m_rtf_close(3), 0);
    EXPECT_EQ(m_rtf_close(3), 1);
    EXPECT_EQ(m_rtf_open(p.c_str(), "r", 0, 0), 3) << "the lowest free number";
    EXPECT_EQ(m_rtf_open(p.c_str(), "r", 0, 0), 17);
}

TEST_F(RtfTest, Modes)
{
    std::string old = file("old", "abc");
    EXPECT_EQ(m_rtf_open(old.c_str(), "w", 0, 1), -602);
    EXPECT_EQ(m_rtf_open(old.c_str(), "x", 0, 0), -3603);
    EXPECT_EQ(m_rtf_open((dir + "/none").c_str(), "r", 0, 1), -601);
    int a = m_rtf_open((dir + "/new").c_str(), "a", 0, 1);
    ASSERT_GE(a, 0);
    EXPECT_EQ(m_rtf_write(a, "hi", 2), 2);
    EXPECT_EQ(m_rtf_seek(a, 0, -1), -3623);
    EXPECT_EQ(m_rtf_read(a, buf.data(), 1), -3622);
    m_rtf_close(a);
    EXPECT_EQ(contents(dir + "/new"), "hi");
    // rw keeps an existing file and creates a missing one
    int rw = m_rtf_open(old.c_str(), "rw", 0, 0);
    ASSERT_GE(rw, 0);
    EXPECT_EQ(m_rtf_read(rw, buf.data(), 3), 3);
    EXPECT_EQ(m_rtf_write(rw, "d", 1), 1);
    m_rtf_close(rw);
    EXPECT_EQ(contents(old), "abcd");
    int made = m_rtf_open((dir + "/made").c_str(), "rw", 0, 0);
    ASSERT_GE(made, 0);
    int r = m_rtf_open(old.c_str(), "r", 0, 0);
    EXPECT_EQ(m_rtf_write(r, "z", 1), -3621);
    EXPECT_EQ(m_rtf_status(r), -3621);
    EXPECT_EQ(m_rtf_truncate(r), -3621);
    int w = m_rtf_open((dir + "/w").c_str(), "w", 0, 0);
    EXPECT_EQ(m_rtf_read(w, buf.data(), 1), -3622);
    EXPECT_EQ(m_rtf_fget(w, buf.data()), -3622);
    EXPECT_EQ(m_rtf_status(49), -3601);
    EXPECT_EQ(m_rtf_read(-1, buf.data(), 1), -3601);
    EXPECT_EQ(m_rtf_write(50, "z", 1), -3601);
}

TEST_F(RtfTest, LinesAndTheirEnds)
{
    std::string p = file("lines", "x\r\ny\nz");
    int h = m_rtf_open(p.c_str(), "r", 0, 0);
    struct {
        int len;
        const char* text;
    } stripped[] = {{1, "x"}, {1, "y"}, {1, "z"}, {-1, nullptr}};
    for (auto& s : stripped) {
        int n = m_rtf_fget(h, buf.data());
        EXPECT_EQ(n, s.len);
        if (n > 0) {
            EXPECT_EQ(std::string(buf.data(), size_t(n)), s.text);
        }
    }
    EXPECT_EQ(m_rtf_status(h), -1);
    m_rtf_close(h);
    h = m_rtf_open(p.c_str(), "r", 0, 0);
    for (const char* want : {"x\r\n", "y\n", "z"}) {
        int n = m_rtf_fgetnl(h, buf.data());
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::string(buf.data(), size_t(n)), want);
    }
    EXPECT_EQ(m_rtf_fgetnl(h, buf.data()), -1);
    m_rtf_close(h);
}

TEST_F(RtfTest, EveryKindOfLineEndAtEveryLength)
{
    // lines of 0 to 40 bytes (the search takes 16 at a time) with each kind of end, checked
    // against the rule: a line ends at its first "\n" or "\r", and the other one right after
    // it belongs to the end
    const char* ends[] = {"\n", "\r", "\r\n", "\n\r", "\n\n", "\r\r"};
    std::string all;
    unsigned seed = 7;
    for (int len = 0; len <= 40; ++len)
        for (const char* e : ends) {
            for (int k = 0; k < len; ++k) {
                seed = seed * 1103515245u + 12345u;
                all += char('a' + (seed >> 16) % 26);
            }
            all += e;
        }
    all += "tail";
    std::vector<std::string> want;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            want.push_back(all.substr(at));
            break;
        }
        const char other = all[end] == '\n' ? '\r' : '\n';
        end += end + 1 < all.size() && all[end + 1] == other ? 2 : 1;
        want.push_back(all.substr(at, end - at));
        at = end;
    }
    std::string p = file("ends", all);
    int h = m_rtf_open(p.c_str(), "r", 0, 0);
    for (size_t k = 0; k < want.size(); ++k) {
        int n = m_rtf_fgetnl(h, buf.data());
        ASSERT_GT(n, 0) << k;
        ASSERT_EQ(std::string(buf.data(), size_t(n)), want[k]) << k;
    }
    EXPECT_EQ(m_rtf_fgetnl(h, buf.data()), -1);
    m_rtf_close(h);
}

TEST_F(RtfTest, LineEndsAcrossTheBufferAndLongLines)
{
    // "\r\n" split by the buffer's edge is one end of line; "\n\r" together is one too
    const int full = (m_rtf_bufsize - 50) / 100;
    std::string line(99, 'l');
    std::string a(size_t(m_rtf_bufsize - full * 100 - 1), 'a');   // its "\r" the buffer's last byte
    std::string head;
    for (int k = 0; k < full; ++k) head += line + "\n";
    std::string p = file("edge", head + a + "\r\nb\n\rc\r\rd");
    int h = m_rtf_open(p.c_str(), "r", 0, 0);
    for (int k = 0; k < full; ++k) ASSERT_EQ(m_rtf_fgetnl(h, buf.data()), 100);
    for (std::string want : {a + "\r\n", std::string("b\n\r"), std::string("c\r"), std::string("\r"), std::string("d")}) {
        int n = m_rtf_fgetnl(h, buf.data());
        ASSERT_GT(n, 0) << want;
        EXPECT_EQ(std::string(buf.data(), size_t(n)), want);
    }
    m_rtf_close(h);

    std::string longline(40000, 'L');
    p = file("long", longline + "\nnext\n");
    h = m_rtf_open(p.c_str(), "r", 0, 0);
    EXPECT_EQ(m_rtf_fgetnl(h, buf.data()), 32768);
    EXPECT_EQ(m_rtf_fgetnl(h, buf.data()), 7233);
    EXPECT_EQ(buf[7232], '\n');
    EXPECT_EQ(m_rtf_fgetnl(h, buf.data()), 5);
    m_rtf_close(h);

    // 32,767 bytes and an end of line: the line first, then its end alone
    p = file("edge2", std::string(32767, 'e') + "\n");
    h = m_rtf_open(p.c_str(), "r", 0, 0);
    EXPECT_EQ(m_rtf_fgetnl(h, buf.data()), 32767);
    EXPECT_EQ(m_rtf_fgetnl(h, buf.data()), 1);
    EXPECT_EQ(buf[0], '\n');
    m_rtf_close(h);
}

TEST_F(RtfTest, TheBufferIsGivenBackBeforeWritesAndSeeks)
{
    std::string p = file("k", std::string(1000, '.'));
    int h = m_rtf_open(p.c_str(), "rw", 0, 0);
    EXPECT_EQ(m_rtf_read(h, buf.data(), 10), 10);
    EXPECT_EQ(m_rtf_status(h), 0) << "a count is no failure";
    EXPECT_EQ(m_rtf_write(h, "W", 1), 1);
    EXPECT_EQ(m_rtf_seek(h, 0, 0), 11);
    // to the end, then 10 back from here: the last 10 again
    EXPECT_EQ(m_rtf_read(h, buf.data(), 5000), 989);
    EXPECT_EQ(m_rtf_read(h, buf.data(), 1), -1);
    EXPECT_EQ(m_rtf_seek(h, -10, 0), 990);
    EXPECT_EQ(m_rtf_read(h, buf.data(), 100), 10);
    EXPECT_EQ(m_rtf_seek(h, 20, -1), 20);
    EXPECT_EQ(m_rtf_truncate(h), 20);
    m_rtf_close(h);
    std::string c = contents(p);
    EXPECT_EQ(c.size(), 20u);
    EXPECT_EQ(c[10], 'W');
}

TEST_F(RtfTest, AFailedWriteStaysFailed)
{
    int h = m_rtf_open("/dev/full", "a", 0, 1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(m_rtf_write(h, "abc", 3), -691);
    EXPECT_EQ(m_rtf_status(h), -691);
    EXPECT_EQ(m_rtf_write(h, "abc", 3), -691);
    lumo_matrix* x = realmat(m_tname, 1, 1, {1});
    EXPECT_EQ(m_rtf_write_matrix(h, x), -691);
    EXPECT_EQ(m_rtf_status(h), -691);
}

TEST_F(RtfTest, HandleNumbersFromValues)
{
    std::string p = file("f", "");
    for (int k = 0; k < 4; ++k) m_rtf_open(p.c_str(), "r", 0, 0);
    struct {
        double v;
        int h;
    } cases[] = {{3.7, 3}, {0, 0}, {-1, -1}, {50, -1}, {misval, -1}, {5, -1}};
    for (auto& c : cases) {
        lumo_matrix* x = realmat(m_tname, 1, 1, {c.v});
        EXPECT_EQ(m_rtf_fh(x), c.h) << c.v;
    }
    EXPECT_EQ(m_rtf_fh(strmat(1, 1, {"3"})), -1);
    EXPECT_EQ(m_rtf_fh(realmat(m_tname, 1, 2, {1, 1})), -1);
}

TEST_F(RtfTest, MatricesThroughHandles)
{
    std::string p = dir + "/m";
    int h = m_rtf_open(p.c_str(), "rw", 0, 0);
    lumo_matrix* a = realmat(m_tname, 1, 2, {1, 2});
    EXPECT_EQ(m_rtf_write(h, "head\n", 5), 5);
    EXPECT_EQ(m_rtf_write_matrix(h, a), 0);
    EXPECT_EQ(m_rtf_write_matrix(h, a), 0);
    EXPECT_EQ(m_rtf_seek(h, 0, -1), 0);
    EXPECT_EQ(m_rtf_fget(h, buf.data()), 4);
    lumo_matrix* r = nullptr;
    ASSERT_EQ(m_rtf_read_matrix(h, &r), 0) << "after a buffered line the matrix starts where the line ended";
    EXPECT_EQ(rdata(r)[1], 2);
    mo_freemat(r);
    ASSERT_EQ(m_rtf_read_matrix(h, &r), 0);
    mo_freemat(r);
    EXPECT_EQ(m_rtf_read_matrix(h, &r), -1);
    EXPECT_EQ(r, nullptr);
    int w = m_rtf_open((dir + "/w").c_str(), "w", 0, 0);
    EXPECT_EQ(m_rtf_read_matrix(w, &r), -3622);
    int ro = m_rtf_open(p.c_str(), "r", 0, 0);
    EXPECT_EQ(m_rtf_write_matrix(ro, a), -3621);
    EXPECT_EQ(m_rtf_fget(ro, buf.data()), 4);
    EXPECT_EQ(m_rtf_read_matrix(ro, &r), 0);
    mo_freemat(r);
}

TEST_F(RtfTest, HandlesCloseWithTheirStatementOrDepth)
{
    std::string p = file("f", "");
    lumo_xeq_depth = 0;
    int outer = m_rtf_open(p.c_str(), "r", 0, 0);
    m_rtf_autoclose(outer);
    lumo_xeq_depth = 1;
    int marked = m_rtf_open(p.c_str(), "r", 0, 0);
    int kept = m_rtf_open(p.c_str(), "r", 0, 0);
    EXPECT_EQ(m_rtf_autoclose(marked), 0);
    EXPECT_EQ(m_rtf_autoclose(40), 1);
    m_rtfidx_autoclosexeq();
    EXPECT_EQ(m_rtf_status(marked), -3601);
    EXPECT_EQ(m_rtf_status(kept), 0);
    EXPECT_EQ(m_rtf_status(outer), 0) << "another depth's handle stays";
    lumo_xeq_depth = 2;
    int nested = m_rtf_open(p.c_str(), "r", 0, 0);   // a nested call that then ended
    lumo_xeq_depth = 1;
    m_rtfidx_reset();
    EXPECT_EQ(m_rtf_status(kept), -3601);
    EXPECT_EQ(m_rtf_status(nested), -3601) << "an ended call's handle goes with the clear";
    EXPECT_EQ(m_rtf_status(outer), 0) << "the caller's handle stays";
    // At the prompt the clear discards every object, and every handle goes with them.
    lumo_xeq_depth = 1;
    for (int i = 0; i < 10; ++i) m_rtf_open(p.c_str(), "r", 0, 0);
    lumo_xeq_depth = 0;
    m_rtfidx_reset();
    for (int h = 0; h < m_rtf_nhandles; ++h) EXPECT_EQ(m_rtf_status(h), -3601) << h;
}

TEST_F(RtfTest, AnAutoCloseHandleClosesWhenItsStatementEnds)
{
    static std::string p;
    static int opened[2];
    p = file("f", "");
    // built-in 0 opens two handles, marking the first
    cbilist = {[](int) {
        opened[0] = m_rtf_open(p.c_str(), "r", 0, 0);
        opened[1] = m_rtf_open(p.c_str(), "r", 0, 0);
        m_rtf_autoclose(opened[0]);
        ::opldvoid();
    }};
    lumostakinit();
    lumoasm a;
    a.w({lumo_op::opbiltin, 0, 0, lumo_op::oppop});
    lumo_function* f = a.build("<istmt1>");
    EXPECT_EQ(m_xeqstmt(f), 0);
    mo_freefcn(f);
    cbilist.clear();
    EXPECT_EQ(m_rtf_status(opened[0]), -3601);
    EXPECT_EQ(m_rtf_status(opened[1]), 0);
}

}  // namespace
