// graphics/display_list/gio_test.cpp: the display-list stream at the edges of its window.
#include <gtest/gtest.h>

#include <string>

#include "engine/files/files.h"
#include "graphics/display_list/gio.h"
#include "tests/support/engine_fixture.h"

namespace {

struct stream {
    gio_stream gs;
    stream() { EXPECT_EQ(init_gio(&gs, 77), 0); }
    ~stream() { close_gio(&gs); }
};

std::string read_all(gio_stream* gs)
{
    std::string s;
    for (int c; (c = getgiob(gs)) >= 0;) s += static_cast<char>(c);
    return s;
}

TEST(Gio, WindowSpillsToTheFileOnlyWhenFull)
{
    for (int n : {16383, 16384, 40000}) {
        stream s;
        clear_gio(&s.gs);
        std::string want;
        for (int i = 0; i < n; ++i) {
            putgiob(&s.gs, i * 7);
            want += static_cast<char>(i * 7);
        }
        ASSERT_EQ(rewind_gio(&s.gs), 0);
        EXPECT_EQ(s.gs.flen, n < 16384 ? 0 : n) << n;
        EXPECT_EQ(read_all(&s.gs), want) << n;
        EXPECT_EQ(s.gs.error, gio_no_data);
        ASSERT_EQ(rewind_gio(&s.gs), 0);
        EXPECT_EQ(read_all(&s.gs), want) << n << " read again";
    }
}

TEST(Gio, ValuesAcrossTheWindowEdgeAndAfterTheEnd)
{
    stream s;
    clear_gio(&s.gs);
    for (int i = 0; i < 16381; ++i) putgiob(&s.gs, 1);
    putgiodb(&s.gs, 2.5);   // written out whole after a write-out; read across the window edge
    putgiosi(&s.gs, -2);
    putgioli(&s.gs, 123456789);
    ASSERT_EQ(rewind_gio(&s.gs), 0);
    putgiob(&s.gs, 9);      // puts after a rewind change nothing
    for (int i = 0; i < 16381; ++i) ASSERT_EQ(getgiob(&s.gs), 1);
    EXPECT_EQ(getgiodb(&s.gs), 2.5);
    EXPECT_EQ(getgiosi(&s.gs), -2);
    EXPECT_EQ(getgioli(&s.gs), 123456789);
    EXPECT_EQ(getgiob(&s.gs), -1);
    EXPECT_EQ(getgioli(&s.gs), -1);
    EXPECT_EQ(getgiodb(&s.gs), -1.0);
    EXPECT_EQ(s.gs.error, gio_no_data);
}

TEST(Gio, ValueCutByTheEndOfDataFails)
{
    stream s;
    clear_gio(&s.gs);
    putgiob(&s.gs, 1);
    putgiob(&s.gs, 2);
    putgiob(&s.gs, 3);
    ASSERT_EQ(rewind_gio(&s.gs), 0);
    EXPECT_EQ(getgioli(&s.gs), -1);
    EXPECT_EQ(s.gs.error, gio_no_data);
    EXPECT_EQ(getgiob(&s.gs), -1);   // the failure sticks
}

TEST(Gio, MisuseSetsItsError)
{
    stream s;
    clear_gio(&s.gs);
    EXPECT_EQ(getgiob(&s.gs), -1);   // reading while writing
    EXPECT_EQ(s.gs.error, gio_not_reading);
    EXPECT_EQ(init_gio(&s.gs, 78), gio_already_open);
    ASSERT_EQ(rewind_gio(&s.gs), 0);
    char buf[8] = "xyz";
    getgiostr(&s.gs, buf, -1);
    EXPECT_EQ(s.gs.error, gio_not_reading);
    EXPECT_STREQ(buf, "xyz");
}

TEST(Gio, OtherByteOrderIsReversedOnRead)
{
    nxtest::scratch_dir dir("nxgio");
    nxtest::spit(dir.file("be"), std::string("\xff\xfe\x00\x00\x01\x00\x3f\xf8\x00\x00\x00\x00\x00\x00", 14));
    gio_stream gs;
    gs.external = 1;
    ASSERT_EQ(open_gio(&gs, dir.file("be").c_str()), 0);
    gs.order = 1;
    EXPECT_EQ(getgiosi(&gs), -2);
    EXPECT_EQ(getgioli(&gs), 256);
    EXPECT_EQ(getgiodb(&gs), 1.5);
    close_gio(&gs);
    EXPECT_TRUE(nxtest::exists(dir.file("be")));   // a file the stream did not make stays
}

TEST(Gio, FailedWriteLosesTheRestAndTheRewindSaysSo)
{
    stream s;
    std::string name = s.gs.fname;
    clear_gio(&s.gs);
    io_fail_write_at(1);
    for (int i = 0; i < 20000; ++i) putgiob(&s.gs, i);
    io_faults_clear();
    EXPECT_EQ(s.gs.mode, gio_idle);
    EXPECT_EQ(rewind_gio(&s.gs), 1);
    clear_gio(&s.gs);   // writing starts over
    putgiob(&s.gs, 5);
    ASSERT_EQ(rewind_gio(&s.gs), 0);
    EXPECT_EQ(read_all(&s.gs), "\x05");
    close_gio(&s.gs);
    EXPECT_FALSE(nxtest::exists(name));   // its own temporary file goes
}

}  // namespace
