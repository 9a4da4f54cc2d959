// The PICT file of a graph: header, frame, version -2 header, the pixels and the end.
#include "carbon/graph/pict.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/display_list/ginfo.h"
#include "graphics/display_list/translator.h"

using namespace carbon_graph;

TEST(CarbonGraphPict, FileLayout)
{
    const int w = 3, h = 2;
    std::vector<uint32_t> px(w * h, 0xFFFFFFFFu);
    px[4] = 0xFF102030u;   // row 1, column 1
    const std::string f = pict_file(reinterpret_cast<const unsigned char*>(px.data()), w, h, w * 4, 72, 72);
    auto b = [&](size_t i) { return static_cast<unsigned char>(f[i]); };
    for (size_t i = 0; i < 512; ++i) ASSERT_EQ(b(i), 0) << i;
    const size_t pic = f.size() - 512;
    EXPECT_EQ(b(512) << 8 | b(513), static_cast<int>(pic & 0xFFFF));
    const unsigned char frame[] = {0, 0, 0, 0, 0, 2, 0, 3};
    EXPECT_EQ(std::memcmp(f.data() + 514, frame, 8), 0);
    const unsigned char version[] = {0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xFE};
    EXPECT_EQ(std::memcmp(f.data() + 522, version, 8), 0);
    // 72 dpi as 16.16.
    const unsigned char res[] = {0x00, 0x48, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(f.data() + 532, res, 4), 0);
    EXPECT_EQ(b(f.size() - 2), 0x00);
    EXPECT_EQ(b(f.size() - 1), 0xFF);
    // The pixels stand, x R G B, just before the end; the odd one is where it was drawn.
    const size_t pixels = f.size() - 2 - w * h * 4;
    EXPECT_EQ(b(pixels + 4 * 4 + 1), 0x10);
    EXPECT_EQ(b(pixels + 4 * 4 + 2), 0x20);
    EXPECT_EQ(b(pixels + 4 * 4 + 3), 0x30);
    EXPECT_EQ(b(pixels + 1), 0xFF);
    EXPECT_EQ(pic % 2, 0u);   // opcodes stay on word boundaries
}

TEST(CarbonGraphPict, DrawingRectangle)
{
    // The output settings in the instance: resolution, magnifications, their own size (5 by 3).
    struct row { double xs, ys; int res, mag, xmag, ymag; unsigned char usepens, usegphsize; int w, h; };
    const row rows[] = {
        {6, 4, 600, 100, 100, 100, 0, 1, 3600, 2400},
        {6, 4, 72, 50, 200, 100, 0, 1, 432, 144},
        {6, 4, 72, 100, 100, 100, 1, 1, 432, 288},     // the graph's own size kept
        {6, 4, 72, 100, 100, 100, 1, 0, 360, 216},     // pens in use: the settings' size
        {2.5, 1, 3, 100, 100, 100, 0, 1, 8, 3},        // 7.5 rounds up
    };
    for (const row& r : rows) {
        ginfo gi{};
        gi.dev_xsize = 5, gi.dev_ysize = 3;
        gi.resx = gi.resy = r.res;
        gi.mag = r.mag, gi.xmag = r.xmag, gi.ymag = r.ymag;
        gi.usegphsize = r.usegphsize;
        gi.init_xsize = r.xs, gi.init_ysize = r.ys;
        gi.usepens = r.usepens;
        int w = 0, h = 0;
        gi_picture_rect(&gi, &w, &h);
        EXPECT_EQ(w, r.w) << r.res << " " << r.mag;
        EXPECT_EQ(h, r.h) << r.res << " " << r.mag;
    }
}
