// engine/output/linestore_test.cpp: both line stores against a plain model of what they
// must hold: consecutive numbers, the newest lines kept, every held line found again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/output/output.h"

namespace {

std::string line_of(int k, int len) { return std::string(static_cast<size_t>(len), static_cast<char>('a' + k % 26)); }

std::string circ(circbuf_store* s, int seq)
{
    int n = -1;
    const char* p = circbuffind(s, seq, &n);
    return p ? std::string(p, static_cast<size_t>(n)) : "<none:" + std::to_string(n) + ">";
}

std::string inf(infbuf_store* s, int seq)
{
    int n = -1;
    const char* p = infbuffind(s, seq, &n);
    return p ? std::string(p, static_cast<size_t>(n)) : "<none:" + std::to_string(n) + ">";
}

}  // namespace

TEST(Circbuf, NumbersAndBounds)
{
    circbuf_store* s = circbufopen(999, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->area_end - s->area_start, 1000);
    char block[999];
    EXPECT_EQ(circbufopen(999, block), nullptr);
    EXPECT_EQ(circbufadd(s, "abc", 3), 1);
    EXPECT_EQ(circ(s, 0), "<none:0>");
    EXPECT_EQ(circ(s, 2), "<none:0>");
    EXPECT_EQ(circ(s, 1), "abc");
    std::string big(1000 - 16, 'x');
    EXPECT_EQ(circbufadd(s, big.data(), static_cast<int>(big.size())), 0);
    EXPECT_EQ(circbufadd(s, big.data(), static_cast<int>(big.size()) - 1), 2);
    EXPECT_EQ(circ(s, 1), "<none:0>");   // dropped to make room
    EXPECT_EQ(circ(s, 2).size(), big.size() - 1);
    circbufclose(s);
}

TEST(Circbuf, RingKeepsNewestAndFindsAcrossTheWrap)
{
    // Lines of varied lengths through a small ring, many times round; after each add every
    // line that is held must be the right one, in both directions and from the cursor.
    circbuf_store* s = circbufopen(1000, nullptr);
    std::map<int, std::string> model;
    for (int k = 0; k < 400; ++k) {
        std::string l = line_of(k, 10 + (k * 37) % 90);
        int seq = circbufadd(s, l.data(), static_cast<int>(l.size()));
        ASSERT_EQ(seq, k + 1);
        model[seq] = l;
        ASSERT_EQ(s->next_seq, seq + 1);
        int held = 0;
        for (int q = s->next_seq - 1; q >= s->first_seq; --q, ++held) ASSERT_EQ(circ(s, q), model[q]) << k << " " << q;
        for (int q = s->first_seq; q < s->next_seq; ++q) ASSERT_EQ(circ(s, q), model[q]) << k << " " << q;
        ASSERT_GE(held, 1);
        ASSERT_EQ(circ(s, s->first_seq - 1), "<none:0>");
    }
    circbufclose(s);
}

TEST(Circbuf, HundredByteLinesKeepTheLastFew)
{
    circbuf_store* s = circbufopen(1000, nullptr);
    std::string l(100, 'z');
    for (int k = 1; k <= 20; ++k) ASSERT_EQ(circbufadd(s, l.data(), 100), k);
    EXPECT_GT(s->first_seq, 1);
    EXPECT_EQ(s->next_seq, 21);
    EXPECT_GE(s->next_seq - s->first_seq, 8);   // 108 bytes a line, 1,000 bytes
    EXPECT_EQ(circ(s, s->first_seq - 1), "<none:0>");
    EXPECT_EQ(circ(s, 20), l);
    circbufclose(s);
}

TEST(Circbuf, ReplaceKeepsTheNumber)
{
    circbuf_store* s = circbufopen(1000, nullptr);
    EXPECT_EQ(circbufrepl(s, "p", 1), 1);   // empty store: an add
    EXPECT_EQ(circbufadd(s, "one", 3), 2);
    EXPECT_EQ(circbufrepl(s, "two", 3), 2);
    EXPECT_EQ(circbufrepl(s, "three", 5), 2);
    EXPECT_EQ(circ(s, 2), "three");
    EXPECT_EQ(circ(s, 1), "p");
    EXPECT_EQ(s->next_seq, 3);
    circbufclose(s);
}

TEST(Infbuf, AddReplaceFindSuspend)
{
    infbuf_store* s = infbufopen(16);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(infbufadd(s, "first", 5), 1);
    EXPECT_EQ(infbufadd(s, "", 0), 2);
    EXPECT_EQ(infbufadd(s, "third", 5), 3);
    EXPECT_EQ(infbufrepl(s, "3rd!", 4), 3);
    EXPECT_EQ(inf(s, 3), "3rd!");
    EXPECT_EQ(inf(s, 2), "");
    EXPECT_EQ(inf(s, 1), "first");
    EXPECT_EQ(inf(s, 0), "<none:0>");
    EXPECT_EQ(inf(s, 4), "<none:0>");
    std::string exact(16, 'e');
    EXPECT_EQ(infbufadd(s, (exact + "!").data(), 17), 0);
    EXPECT_EQ(infbufadd(s, exact.data(), 16), 4);
    infbufsuspend(s);
    EXPECT_EQ(s->fd, -1);
    EXPECT_EQ(inf(s, 1), "first");   // reopened on demand
    EXPECT_EQ(inf(s, 4), exact);
    EXPECT_EQ(infbufclear(s), 0);
    EXPECT_EQ(infbufadd(s, "again", 5), 1);
    EXPECT_EQ(inf(s, 1), "again");
    infbufclose(s);
}

TEST(Infbuf, LongWalksInBothDirections)
{
    infbuf_store* s = infbufopen(100);
    for (int k = 1; k <= 300; ++k) {
        std::string l = line_of(k, k % 97);
        ASSERT_EQ(infbufadd(s, l.data(), static_cast<int>(l.size())), k);
    }
    for (int q : {1, 300, 150, 151, 149, 2, 299, 75, 225})
        EXPECT_EQ(inf(s, q), line_of(q, q % 97)) << q;
    infbufclose(s);
}

TEST(Infbuf, ReadsStayTrueAcrossWritesAndStores)
{
    // Two stores whose pages outgrow the read-ahead window, read in runs both ways while lines
    // are added, replaced and cleared: every line read must be the one last written.
    infbuf_store* s[2] = {infbufopen(300), infbufopen(300)};
    std::map<int, std::string> model[2];
    unsigned r = 12345;
    auto next = [&r] { return r = r * 1103515245u + 12345u, (r >> 8) & 0xFFFF; };
    for (int round = 0; round < 3000; ++round) {
        int k = round % 2;
        unsigned op = next() % 10;
        if (op < 5) {
            std::string l = line_of(round, int(next() % 300));
            int seq = infbufadd(s[k], l.data(), int(l.size()));
            ASSERT_GT(seq, 0);
            model[k][seq] = l;
        } else if (op == 5 && !model[k].empty()) {
            std::string l = line_of(round + 7, int(next() % 300));
            int seq = infbufrepl(s[k], l.data(), int(l.size()));
            model[k][seq] = l;
        } else if (op == 6 && round % 500 == 6) {
            ASSERT_EQ(infbufclear(s[k]), 0);
            model[k].clear();
        } else if (!model[k].empty()) {
            int n = int(model[k].size());
            int from = 1 + int(next() % unsigned(n)), len = int(next() % 40);
            bool back = op % 2;
            for (int i = 0; i < len; ++i) {
                int q = back ? from - i : from + i;
                if (q < 1 || q > n) break;
                ASSERT_EQ(inf(s[k], q), model[k][q]) << round << " " << q;
            }
        }
    }
    infbufclose(s[0]);
    infbufclose(s[1]);
}

TEST(Viewer, OneRedirectionAtATime)
{
    vml_results_open();
    vml_context* before = vml_cur;
    outlev_guard lev(s_outlev, 3);
    ASSERT_EQ(asopen(nullptr, 79, ""), 0);
    vml_context* inner = vml_cur;
    EXPECT_NE(inner, before);
    EXPECT_EQ(s_outlev, 0);
    EXPECT_EQ(asopen(nullptr, 79, ""), 1);   // refused, nothing changes
    EXPECT_EQ(vml_cur, inner);
    asclose();
    EXPECT_EQ(vml_cur, before);
    EXPECT_EQ(s_outlev, 3);
}
