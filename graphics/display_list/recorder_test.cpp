// graphics/display_list/recorder_test.cpp: the bytes the gdi command records, the rules of the
// register sets, and replays that call a renderer exactly as the recording did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "engine/files/files.h"
#include "graphics/oldgraph/oldgraph_state.h"
#include "graphics/display_list/dltesting.h"
#include "tests/support/engine_fixture.h"

using dltest::hex;
using dltest::stream_bytes;

namespace {

// Header, colour type, use pens and init: 34 bytes; the 30 default sets: 204 more.
constexpr size_t defaults_end = 238;

class Recorder : public testing::Test {
protected:
    void SetUp() override { gi_closegraph("_all"); }
    void TearDown() override
    {
        gdiend();
        gi_closegraph("_all");
    }
    // Runs the lines inside a 4 x 3 picture and gives the bytes between the defaults and the
    // closing update and close records.
    static std::string drawn(const std::vector<std::string>& lines)
    {
        nxtest::run_line("gdi init 4 3 0 0 0");
        for (const std::string& l : lines) nxtest::run_line("gdi " + l);
        ginfo* gi = CurGi;
        nxtest::run_line("gdi end");
        std::string b = stream_bytes(gi);
        if (b.size() < defaults_end + 2) return "short: " + hex(b);
        return b.substr(defaults_end, b.size() - defaults_end - 2);
    }
};

TEST_F(Recorder, EmptyPictureIsHeaderInitDefaultsUpdateClose)
{
    nxtest::run_line("gdi init 4 3 0 0 0");
    nxtest::run_line("gdi end");
    std::string b = stream_bytes(topgi());
    ASSERT_EQ(b.size(), 240u);
    EXPECT_EQ(hex(b.substr(0, 34)), "81 84 21 02 94 20 00 94 21 00 00 00 7d c0 5d 00 00 00 00 00 00 10 40 00 00 00 "
                                    "00 00 00 08 40 00 00 00");
    EXPECT_NE(hex(b).find("94 02 a7 00"), std::string::npos);                            // symbol size 167
    EXPECT_NE(hex(b).find("94 1f 08 00 64 65 66 61 75 6c 74 00"), std::string::npos);  // font "default"
    EXPECT_EQ(hex(b.substr(238)), "36 0f");
}

TEST_F(Recorder, DrawingAndRegisterRecords)
{
    struct row {
        std::vector<std::string> lines;
        const char* bytes;
    };
    const row rows[] = {
        {{"linergb = 255 0 0", "linergb = 255 0 0"}, "94 04 ff 00 00"},
        {{"linergb = 255 0 0", "linergb = 1 2 3", "linergb = 255 0 0"}, "94 04 ff 00 00 94 04 01 02 03 94 04 ff 00 00"},
        {{"linergb = 255 0 0", "penchange", "penchange"}, "94 04 ff 00 00 94 05"},
        {{"penchange"}, ""},   // nothing pending after the defaults' own commit
        {{"line 0 0 10 20"}, "30 00 00 00 00 0a 00 14 00"},
        {{"point 1.5 2.5"}, "34 02 00 03 00"},
        {{"point -1.5 0"}, "34 ff ff 00 00"},
        {{"point . 5", "rectangle 5 5 5 9", "text 0.5 0.5"}, ""},
        {{"text 100 200 Hello"}, "96 64 00 c8 00 06 00 48 65 6c 6c 6f 00"},
        {{"ctext Hi"}, "38 03 00 48 69 00"},
        {{"polybegin", "polybegin", "polyend", "polyend"}, "3b 3c"},
        {{"polyend"}, ""},
        {{"point 40000 0", "point 0 -40000"}, "34 ff 7f 00 00 34 00 00 00 80"},
        {{"textangle = 45"}, "94 0c c2 01"},
        {{"symbol = sq"}, "94 01 02"},
        {{"xbeta = 2", "rlineto 3 -1"}, "94 11 00 00 00 00 00 00 00 40 39 06 00 ff ff"},
        {{"linedash = 1 1"}, "94 14 03 00 00 00 00 00 02 00 00 00 04 00 00 00 00 00 00 00"},
        {{"linedash ="}, "94 14 00 00 00 00 00 00"},
        {{"shadelevel = 100", "shadepattern = none", "textfont = default"}, ""},
    };
    for (const row& r : rows) {
        std::string what;
        for (const std::string& l : r.lines) what += l + "; ";
        EXPECT_EQ(hex(drawn(r.lines)), r.bytes) << what;
    }
}

TEST_F(Recorder, ForceWritesUnchangedSetsAndColoursStayInRange)
{
    nxtest::run_line("gdi init 4 3 0 0 0");
    ginfo* gi = CurGi;
    gdlsetinitreg(gi, 1);
    gdlregsetlinergb(gi, 255, 255, 255);   // unchanged, written under force
    gdlsetinitreg(gi, 0);
    gdlregsetlinergb(gi, 300, -5, 10);
    gdlregsetlinergb(gi, 255, 0, 10);      // the same colour once clamped
    gdlregsetshadechange(gi);              // nothing pending
    nxtest::run_line("gdi end");
    std::string b = stream_bytes(gi);
    EXPECT_EQ(hex(b.substr(defaults_end, b.size() - defaults_end - 2)), "94 04 ff ff ff 94 04 ff 00 0a");
}

TEST_F(Recorder, RecordOffDrawsWithoutWritingDrawingOffWritesWithoutDrawing)
{
    nxtest::run_line("gdi init 4 3 0 0 0");
    ginfo* gi = CurGi;
    dltest::recording rec;
    dltest::listen(gi, &rec);
    nxtest::run_line("gdi record = no");
    nxtest::run_line("gdi line 0 0 1 1");
    EXPECT_EQ(nxtest::output_of("di \"`gdi(record)'\""), "no\n");
    nxtest::run_line("gdi record = yes");
    nxtest::run_line("gdi maybedraw = no");
    nxtest::run_line("gdi line 2 2 3 3");
    nxtest::run_line("gdi maybedraw = yes");
    EXPECT_EQ(rec.calls, std::vector<std::string>({"48 0 0 1 1"}));
    nxtest::run_line("gdi end");
    std::string b = stream_bytes(gi);
    EXPECT_EQ(hex(b.substr(defaults_end, b.size() - defaults_end - 2)), "30 02 00 02 00 03 00 03 00");
}

TEST_F(Recorder, InitRecordResetsRegistersButKeepsFontTransformsPensAndColourType)
{
    nxtest::run_line("gdi init 4 3 0 0 0");
    ginfo* gi = CurGi;
    nxtest::run_line("gdi textfont = Times");
    nxtest::run_line("gdi xtransform = ln");
    nxtest::run_line("gdi symbol = circle");
    gdlregsetusepens(gi, 1);
    gdlregsetcolortype(gi, 2);
    gi->op = 0;
    gi->init_width = 100;
    gi->init_height = 50;
    gdl_exec_opcode(gi);
    EXPECT_STREQ(gi->text_font, "Times");
    EXPECT_EQ(gi->xtransform, 2);
    EXPECT_EQ(gi->usepens, 1);
    EXPECT_EQ(gi->colortype, 2);
    EXPECT_EQ(gi->sym, 255);
    EXPECT_EQ(gi->symsize, 166);
    EXPECT_EQ(gi->line_rgb[0], 128);
    EXPECT_EQ(gi->width, 100);
}

TEST_F(Recorder, ExtentKeepsTheProportions)
{
    struct row {
        const char* sizes;
        const char* extent;
    };
    const row rows[] = {{"4 3", "32000 24000"}, {"3 4", "24000 32000"}, {"2 2", "32000 32000"}, {"20 1", "32000 1600"}};
    for (const row& r : rows) {
        nxtest::run_line(std::string("gdi init ") + r.sizes + " 0 0 0");
        EXPECT_EQ(nxtest::output_of("di \"`gdi(xmetric)' `gdi(ymetric)'\""),
                  std::string(r.extent) + "\n")
            << r.sizes;
        nxtest::run_line("gdi end");
    }
}

TEST_F(Recorder, EndOfAPictureWhoseStreamFailedSaysSo)
{
    nxtest::run_line("gdi init 4 3 0 0 0");
    io_fail_write_at(1);
    for (int i = 0; i < 4000; ++i) gdlpoint(CurGi, i, i);   // past the 16 KB window
    std::string out;
    int rc = nxtest::run_line("gdi end", &out);
    io_faults_clear();
    EXPECT_EQ(rc, 691);
    EXPECT_NE(out.find("I/O error"), std::string::npos);
    EXPECT_EQ(CurGi, nullptr);
    EXPECT_EQ(nxtest::run_line("gdi end"), 0);
}

TEST_F(Recorder, SavingCopyReceivesExactlyTheStreamsBytes)
{
    nxtest::scratch_dir dir("nxcopy");
    int fd = ::open(dir.file("copy").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    gdlstat = fd;
    nxtest::run_line("gdi init 4 3 0 0 0");
    for (int i = 0; i < 300; ++i) nxtest::run_line("gdi text 1 2 a text that crosses the copy buffer's 512 bytes");
    ginfo* gi = CurGi;
    nxtest::run_line("gdi end");
    gdlstat = 0;
    ::close(fd);
    std::string copy = nxtest::slurp(dir.file("copy"));
    EXPECT_GT(copy.size(), 10000u);
    EXPECT_EQ(copy, stream_bytes(gi));
}

TEST_F(Recorder, QueriesWithoutAPicture)
{
    EXPECT_EQ(nxtest::output_of("di \"`gdi(xalpha)'|`gdi(topwindow)'\""), "1|\n");
    nxtest::run_line("gdi init 4 3 255 255 255");
    EXPECT_EQ(nxtest::output_of("di \"`gdi(xtransform)' `gdi(maybedraw)' `gdi(xreverse)' `gdi(frob)'\""),
              "linear yes 0 \n");
    nxtest::run_line("gdi xbounds = 1 0");
    EXPECT_EQ(nxtest::output_of("di \"`gdi(xreverse)'\""), "1\n");
}

}  // namespace
