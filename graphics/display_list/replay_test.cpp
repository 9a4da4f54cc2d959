// graphics/display_list/replay_test.cpp: replays of recorded pictures, in either byte order, and
// the statuses of streams that are not usable display lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/poll.h"
#include "engine/output/output.h"
#include "graphics/display_list/dltesting.h"
#include "tests/support/engine_fixture.h"

namespace {

// The same records with every multi-byte operand reversed and the header declaring order 1.
std::string other_order(const std::string& in)
{
    std::string out = in;
    size_t p = 0;
    auto flip = [&](int w) {
        std::reverse(out.begin() + static_cast<long>(p), out.begin() + static_cast<long>(p) + w);
        p += static_cast<size_t>(w);
    };
    auto text = [&] {
        int16_t n;
        std::memcpy(&n, in.data() + p, 2);
        flip(2);
        p += static_cast<size_t>(n);
    };
    auto run = [&](const char* layout) {
        for (const char* c = layout; *c; ++c) switch (*c) {
            case 'b': p += 1; break;
            case 'h': flip(2); break;
            case 'l': flip(4); break;
            case 'd': case 'p': flip(8); break;
            case 't': text(); break;
            }
    };
    while (p < in.size()) {
        int op = static_cast<unsigned char>(in[p++]);
        switch (op) {
        case 129: out[p + 2] = 1; p += 3; break;
        case 0: run("hhddbbb"); break;
        case 48: case 51: run("hhhh"); break;
        case 49: case 50: case 52: case 57: case 58: run("hh"); break;
        case 53: run("l"); break;
        case 56: run("t"); break;
        case 61: run("hhh"); break;
        case 150: run("hht"); break;
        case 151: run("hhhdd"); break;
        case 148: {
            int sub = static_cast<unsigned char>(in[p++]);
            if (sub == 2 || sub == 12) run("h");
            else if (sub == 4 || sub == 6 || sub == 10) run("bbb");
            else if (sub == 7 || sub == 11 || (sub >= 16 && sub <= 19) || (sub >= 23 && sub <= 26)) run("d");
            else if (sub == 27 || sub == 28) run("dd");
            else if (sub == 31) run("t");
            else if (sub == 20) {
                int16_t n;
                std::memcpy(&n, in.data() + p, 2);
                run("h");
                for (int i = 0; i <= n; ++i) run("l");
            } else if (sub != 5 && sub != 9 && sub != 15) run("b");
            break;
        }
        default: break;   // 15, 54, 55, 59, 60 carry nothing
        }
    }
    return out;
}

// Replays bytes through a fresh instance: the renderer's calls and the final status.
struct replayed {
    std::vector<std::string> calls;
    int status;
};

replayed replay_bytes(const std::string& bytes)
{
    nxtest::scratch_dir dir("nxgph");
    nxtest::spit(dir.file("p.gph"), bytes);
    ginfo gi{};
    gi_zap_ginfo(&gi);
    dltest::recording rec;
    dltest::listen(&gi, &rec);
    gio_stream gs;
    gs.external = 1;
    int status = open_gio(&gs, dir.file("p.gph").c_str()) ? -1 : gdl_replay_stream(&gi, &gs);
    close_gio(&gs);
    return {rec.calls, status};
}

class Replay : public testing::Test {
protected:
    void SetUp() override { gi_closegraph("_all"); }
    void TearDown() override
    {
        gdiend();
        gi_closegraph("_all");
    }
};

// A picture with a record of every kind the gdi command writes, drawn twice: the second time the
// instance's own renderer records the calls.
const std::vector<std::string> picture = {
    "gdi init 4 3 10 20 30", "gdi linergb = 255 0 0", "gdi linedash = 3 1 2", "gdi gm_linewidth = 2",
    "gdi penchange", "gdi shadergb = 1 2 3", "gdi shadelevel = 50", "gdi shadechange", "gdi textrgb = 9 9 9",
    "gdi textsize = 20", "gdi textangle = -90", "gdi texthalign = center", "gdi textvalign = bottom",
    "gdi textfont = Helvetica", "gdi textchange", "gdi xalpha = 100", "gdi xbeta = 2", "gdi ybounds = 5 1",
    "gdi symbol = x", "gdi symbolsize = 400", "gdi moveto 1 2", "gdi lineto 3 4", "gdi rmoveto 5 6",
    "gdi rlineto -7 -8", "gdi line 1 2 3 4", "gdi rectangle 1 1 9 9", "gdi point 5 5", "gdi cpoint",
    "gdi sleep 10", "gdi text 1 2 Hello, world", "gdi ctext", "gdi ctext centred", "gdi pieslice 10 10 5 0 90",
    "gdi polybegin", "gdi lineto 0 0", "gdi polyend", "gdi update", "gdi gm_rlineto 2 2", "gdi end",
};

TEST_F(Replay, SameCallsAsTheRecordingInEitherByteOrder)
{
    for (const std::string& l : picture) nxtest::run_line(l);
    ginfo* gi = topgi();
    ASSERT_NE(gi, nullptr);
    dltest::recording rec;
    dltest::listen(gi, &rec);
    for (const std::string& l : picture) nxtest::run_line(l);
    ASSERT_GT(rec.calls.size(), 60u);
    std::vector<std::string> recorded = rec.calls;
    std::string bytes = dltest::stream_bytes(gi);

    rec.calls.clear();
    EXPECT_EQ(gi_replay(gi), 1);
    // The replay also hands the header to the renderer, which the recording never does.
    ASSERT_FALSE(rec.calls.size() < 2);
    EXPECT_EQ(rec.calls[1], "129");
    rec.calls.erase(rec.calls.begin() + 1);
    EXPECT_EQ(rec.calls, recorded);

    std::vector<std::string> again = rec.calls;
    rec.calls.clear();
    EXPECT_EQ(gi_replay(gi), 1);   // a second rewind reads the same bytes
    rec.calls.erase(rec.calls.begin() + 1);
    EXPECT_EQ(rec.calls, again);

    replayed mine = replay_bytes(bytes), swapped = replay_bytes(other_order(bytes));
    EXPECT_EQ(mine.status, 1);
    EXPECT_EQ(swapped.status, 1);
    EXPECT_NE(other_order(bytes), bytes);
    EXPECT_EQ(swapped.calls, mine.calls);
    // A fresh instance starts without the font and transforms the earlier picture left behind, so
    // its register snapshots differ: the records themselves must not.
    auto records = [](std::vector<std::string> calls) {
        for (std::string& c : calls)
            if (c.rfind("148.", 0) == 0) c = c.substr(0, c.find(' '));
        return calls;
    };
    mine.calls.erase(mine.calls.begin() + 1);
    EXPECT_EQ(records(mine.calls), records(recorded));
}

TEST_F(Replay, LongPictureGoesThroughTheFileAndReplaysWhole)
{
    nxtest::run_line("gdi init 4 3 0 0 0");
    ginfo* gi = CurGi;
    for (int i = 0; i < 10000; ++i) gdlpoint(gi, i, -i);
    nxtest::run_line("gdi end");
    EXPECT_GT(gi->gio.flen, 0);
    dltest::recording rec;
    dltest::listen(gi, &rec);
    EXPECT_EQ(gi_replay(gi), 1);
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "52 9999 -9999"), 1);
    EXPECT_EQ(std::count_if(rec.calls.begin(), rec.calls.end(), [](const std::string& c) { return c.rfind("52 ", 0) == 0; }),
              10000);
}

TEST_F(Replay, VersionsAndDamagedStreams)
{
    // 32000 x 24000 units, 4 x 3 inches (little-endian doubles), background 1 2 3.
    const std::string sizes = std::string("\0\0\0\0\0\0\x10\x40\0\0\0\0\0\0\x08\x40", 16);
    const std::string init = std::string("\x00\x00\x7d\xc0\x5d", 5) + sizes + std::string("\x01\x02\x03", 3);
    auto list = [&](int version) { return std::string("\x81\x84", 2) + char(version) + '\x02' + init + '\x0f'; };
    struct row {
        std::string bytes;
        int status;
    };
    std::vector<row> rows;
    for (int v : {0, 8, 33}) rows.push_back({list(v), 1});
    for (int v : {1, 7, 9, 32}) rows.push_back({list(v), 6001});
    for (int v : {34, 64}) rows.push_back({list(v), 6002});
    for (int v : {65, 255}) rows.push_back({list(v), 6003});
    rows.push_back({std::string("\x81\x85\x21\x02", 4) + init, 6000});                 // second magic byte
    rows.push_back({std::string("\x00\x00", 2), 6000});                                  // no header
    rows.push_back({list(33).substr(0, 28) + '\x07', 6000});                             // unknown opcode
    rows.push_back({list(33).substr(0, 20), 691});                                       // cut inside init
    rows.push_back({list(33).substr(0, 28), 691});                                       // no close record
    rows.push_back({list(33).substr(0, 28) + std::string("\x38\x00\x00", 3), 6000});     // text count 0
    rows.push_back({list(33).substr(0, 28) + std::string("\x94\x14\x14\x00", 4), 6000}); // dash count 20
    rows.push_back({list(33).substr(0, 28) + std::string("\x99", 1) + std::string(16, '\0') + '\x0f', 1});
    // Sizes no picture has: the init record is refused before any renderer divides by them.
    auto sized = [&](const std::string& metric, double xs, double ys) {
        std::string b = std::string("\x81\x84\x21\x02\x00", 5) + metric;
        b.append(reinterpret_cast<const char*>(&xs), 8);
        b.append(reinterpret_cast<const char*>(&ys), 8);
        return b + std::string("\x01\x02\x03\x0f", 4);
    };
    const std::string m = std::string("\x00\x7d\xc0\x5d", 4);
    for (double bad : {0.0, -4.0, 0.001, 200.5, 1e308, std::nan(""), HUGE_VAL}) {
        rows.push_back({sized(m, bad, 3), 6000});
        rows.push_back({sized(m, 4, bad), 6000});
    }
    rows.push_back({sized(std::string("\x00\x00\xc0\x5d", 4), 4, 3), 6000});   // xmetric 0
    rows.push_back({sized(std::string("\x00\x7d\x00\x80", 4), 4, 3), 6000});   // ymetric -32768
    rows.push_back({sized(std::string("\x01\x00\x01\x00", 4), 0.01, 200), 1});  // the extremes
    for (const row& r : rows) EXPECT_EQ(replay_bytes(r.bytes).status, r.status) << dltest::hex(r.bytes);
}

TEST_F(Replay, OverlongTextsAreCutToTheirFields)
{
    std::string head = std::string("\x81\x84\x21\x02", 4) + std::string("\x00\x00\x7d\xc0\x5d", 5) +
                       std::string("\0\0\0\0\0\0\x10\x40\0\0\0\0\0\0\x08\x40", 16) + std::string(3, '\0');
    std::string text(600, 'a');
    int16_t n = 601;
    std::string rec = "\x38" + std::string(reinterpret_cast<const char*>(&n), 2) + text + '\0';
    replayed r = replay_bytes(head + rec + '\x0f');
    EXPECT_EQ(r.status, 1);
    ASSERT_GE(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[r.calls.size() - 3], "56 " + std::string(503, 'a'));
}

// A sleep record from a file waits what gdi sleep may ask, 1 to 100000 milliseconds, and a
// Break ends a replay before its next record.
TEST_F(Replay, SleepsAreBoundedAndABreakEndsTheReplay)
{
    std::string bytes = std::string("\x81\x84\x21\x02\x00\x00\x7d\xc0\x5d", 9) +
                        std::string("\0\0\0\0\0\0\x10\x40\0\0\0\0\0\0\x08\x40", 16) + std::string(3, '\0');
    for (int32_t ms : {-5, 0, 40, 100000, 100001, 2147483647}) bytes += '\x35' + std::string(reinterpret_cast<const char*>(&ms), 4);
    bytes += '\x0f';
    struct seen {
        ginfo* gi;
        std::vector<int> sleeps;
        int records = 0;
    };
    auto play = [&](bool broken) {
        nxtest::scratch_dir dir("nxgph");
        nxtest::spit(dir.file("p.gph"), bytes);
        ginfo gi{};
        gi_zap_ginfo(&gi);
        seen got{&gi, {}, 0};
        auto renderer = [](void* data, int code) -> unsigned char {
            auto* g = static_cast<seen*>(data);
            if (code == 53) g->sleeps.push_back(g->gi->sleep_time);
            if (code < 5000) ++g->records;
            return code == 15 ? 1 : 0;
        };
        gi_set_renderer(&gi, renderer, &got);
        gio_stream gs;
        gs.external = 1;
        EXPECT_EQ(open_gio(&gs, dir.file("p.gph").c_str()), 0);
        if (broken) stopflag = 1;
        const int status = gdl_replay_stream(&gi, &gs);
        stopflag = 0;
        close_gio(&gs);
        return std::make_pair(status, got);
    };
    auto [status, got] = play(false);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(got.sleeps, (std::vector<int>{1, 1, 40, 100000, 100000, 100000}));
    auto [bstatus, bgot] = play(true);
    EXPECT_EQ(bstatus, gdl_replay_break);
    EXPECT_EQ(bgot.records, 1);   // the header; nothing after the Break
    // The recorder writes no longer a wait than a replay would make; the screen renderer's
    // wait is taken by a stand-in, so the test does not sleep for it.
    nxtest::run_line("gdi init 4 3 0 0 0");
    static int waited = 0;
    const auto saved = gwin_procs.sleep;
    gwin_procs.sleep = [](ginfo*, int ms) { waited = ms; };
    gdlsleep(CurGi, 5000000);
    gwin_procs.sleep = saved;
    EXPECT_EQ(waited, gdl_sleep_max);
    const std::string written = dltest::stream_bytes(CurGi);
    const int32_t most = gdl_sleep_max;
    EXPECT_NE(written.find('\x35' + std::string(reinterpret_cast<const char*>(&most), 4)), std::string::npos);
}

TEST(GraphReadErr, MessagesAndCodes)
{
    struct row {
        int status;
        const char* name;
        const char* text;
        int rc;
    };
    const row rows[] = {
        {1, "g.gph", "", 0},
        {6000, "g.gph", "g.gph not Nexum gph as-is format\n", 610},
        {6000, nullptr, "graph not Nexum gph as-is format\n", 610},
        {6001, nullptr, "file old gph format; type graph using oldfile, saving(newfile) to convert to", 610},
        {6002, "g.gph", "g.gph is from an updated version of Nexum 10; type", 610},
        {6003, nullptr, "gph file is from a newer release of Nexum", 610},
        {6004, "g.gph", "g.gph is an as-is file; use -graph use- to open it", 610},
        {6005, "g.gph", "g.gph is not an as-is file; use -graph7 using- to open it", 610},
        {691, "g.gph", "error reading gph file\n", 692},
        {gdl_replay_break, "g.gph", "", 1},
    };
    for (const row& r : rows) {
        testing::internal::CaptureStdout();
        int rc = graphreaderr(r.status, r.name);
        spoutflush();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, r.rc) << r.status;
        if (r.text[0]) EXPECT_NE(out.find(r.text), std::string::npos) << r.status << ": [" << out << "]";
        else EXPECT_EQ(out, "");
    }
}

}  // namespace
