// graphics/display_list/stickfont_test.cpp: the stick font's metrics and drawing. Expectations
// come from the stroke table through its interface, so they hold for any table of its layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "graphics/display_list/stickfont.h"
#include "graphics/display_list/strokefont.h"

namespace {

struct step {
    int code, x, y;
};
struct sink {
    ginfo* gi;
    std::vector<step> steps;
};
unsigned char collect(void* data, int code)
{
    auto* s = static_cast<sink*>(data);
    if (code == 50) s->steps.push_back({50, s->gi->x1, s->gi->y1});
    else s->steps.push_back({code, s->gi->x2, s->gi->y2});
    return 0;
}

class StickFont : public testing::Test {
protected:
    std::unique_ptr<ginfo> gi = std::make_unique<ginfo>();
    void SetUp() override
    {
        gi->width = 32000;
        gi->height = 21333;
        gi->ysize = 4;
        fnt_setstick(gi.get(), 12, 0, 0, 2);
    }
};

TEST_F(StickFont, HeightAndPadding)
{
    EXPECT_EQ(gi->stick.height, 697);
    // 32000 / (697 x 29/57) rounds to 90 cells: 200 - 4331/90 = 152, 90% of it.
    EXPECT_EQ(padding(gi.get()), 137);
    gi->width = 10;   // 30 cells or fewer
    EXPECT_EQ(padding(gi.get()), 50);
    gi->width = 32000;
    gi->stick.height = 1;   // 1600 cells or more
    EXPECT_EQ(padding(gi.get()), 175);
    gi->ysize = 0;   // no size: no height, never a division by zero
    fnt_setstick(gi.get(), 12, 0, 0, 2);
    EXPECT_EQ(gi->stick.height, 0);
    EXPECT_EQ(padding(gi.get()), 175);
}

TEST_F(StickFont, CodesWithoutAGlyphAreBlanks)
{
    fnt_strokes blank, odd;
    fnt_charstrokes(gi.get(), ' ', &blank);
    fnt_charstrokes(gi.get(), 200, &odd);
    EXPECT_EQ(odd.n, 0);
    EXPECT_EQ(blank.n, 0);
    EXPECT_EQ(odd.advance, 355 + 137);   // round(697 x 29/57) and the padding
    EXPECT_EQ(blank.advance, odd.advance);
    sink s{gi.get(), {}};
    fnt_drawstick(gi.get(), 100, 100, 2, "\xc8 ", &s, collect);
    EXPECT_TRUE(s.steps.empty());
}

TEST_F(StickFont, GlyphPointsScaleIntoTheCell)
{
    fnt_strokes a;
    fnt_charstrokes(gi.get(), 'A', &a);
    int start, count;
    fntep(fnt_index('A'), &start, &count);
    int w = static_cast<int>(697 * 29.0 / 57.0 * fnt(start) / 255 + 0.5);
    EXPECT_EQ(a.advance, w + 137);
    ASSERT_GT(a.n, 1);
    EXPECT_EQ(a.flag[0], fnt(start + 1) == 255 && fnt(start + 2) == 255 ? 0 : 1);
    EXPECT_EQ(a.x[0], static_cast<int>(fnt(start + 1) * static_cast<double>(w) / 255 + 0.5));
    EXPECT_EQ(a.y[0], static_cast<int>((200 - fnt(start + 2)) * 697.0 / 255 + 0.5));
    int ups = 0;
    for (int i = 0; i < a.n; ++i) ups += a.flag[i] == 0;
    EXPECT_GE(ups, 1);   // "A" is drawn in more than one stroke
}

TEST_F(StickFont, AlignmentAndWidth)
{
    const char* text = "A1.";
    int width = 0;
    for (const char* p = text; *p; ++p) {
        fnt_strokes r;
        fnt_charstrokes(gi.get(), *p, &r);
        width += r.advance;
    }
    EXPECT_EQ(fnt_stringwidth(gi.get(), text, 3), width);
    EXPECT_EQ(fnt_stringwidth(gi.get(), text, 1), fnt_stringwidth(gi.get(), "A", 1));
    sink left{gi.get(), {}}, right{gi.get(), {}};
    fnt_drawstick(gi.get(), 5000, 1000, 3, text, &left, collect);
    fnt_setstick(gi.get(), 12, 0, 2, 2);
    fnt_drawstick(gi.get(), 5000, 1000, 3, text, &right, collect);
    ASSERT_EQ(left.steps.size(), right.steps.size());
    ASSERT_FALSE(left.steps.empty());
    EXPECT_EQ(left.steps[0].code, 50);
    for (size_t i = 0; i < left.steps.size(); ++i) {
        EXPECT_EQ(right.steps[i].x, left.steps[i].x - width);   // ends at the reference point
        EXPECT_EQ(right.steps[i].y, left.steps[i].y);
        EXPECT_LE(right.steps[i].x, 5000 - 137);
    }
    // Top alignment lowers the text by the cap height.
    sink top{gi.get(), {}};
    fnt_setstick(gi.get(), 12, 0, 0, 0);
    fnt_drawstick(gi.get(), 5000, 1000, 3, text, &top, collect);
    EXPECT_EQ(top.steps[0].y, left.steps[0].y - 547);   // 697 x 200 / 255
}

TEST_F(StickFont, VerticalTextGoesUpward)
{
    sink flat{gi.get(), {}}, up{gi.get(), {}};
    fnt_drawstick(gi.get(), 0, 0, 2, "11", &flat, collect);
    fnt_setstick(gi.get(), 12, 900, 0, 2);
    fnt_drawstick(gi.get(), 0, 0, 2, "11", &up, collect);
    ASSERT_EQ(flat.steps.size(), up.steps.size());
    for (size_t i = 0; i < flat.steps.size(); ++i) {
        EXPECT_EQ(up.steps[i].x, -flat.steps[i].y);
        EXPECT_EQ(up.steps[i].y, flat.steps[i].x);
    }
    // Centred vertical text: the offset turns too.
    sink centred{gi.get(), {}};
    fnt_setstick(gi.get(), 12, 900, 1, 2);
    fnt_drawstick(gi.get(), 0, 0, 2, "11", &centred, collect);
    int half = fnt_stringwidth(gi.get(), "11", 2) / 2;
    EXPECT_EQ(centred.steps[0].x, up.steps[0].x);
    EXPECT_EQ(centred.steps[0].y, up.steps[0].y - half);
}

// Sizes far past any picture: the width of a long text never wraps round, and the strokes of a
// centred text start left of the reference point, however large the size.
TEST_F(StickFont, HugeSizesKeepWidthsInRange)
{
    gi->width = gi->height = 32000;
    gi->ysize = 1;
    const char* text = "MMMMMMMMMMMMM";
    int last = 0;
    for (double size : {12.0, 1e5, 1e6, 2e6, 5e6, 1e9, 1e300}) {
        fnt_setstick(gi.get(), size, 0, 1, 2);
        const int w = fnt_stringwidth(gi.get(), text, 13);
        EXPECT_GE(w, last) << size;
        EXPECT_GT(w, 13 * fnt_stringwidth(gi.get(), "M", 1) - 13) << size;
        last = w;
        sink s{gi.get(), {}};
        fnt_drawstick(gi.get(), 0, 0, 13, text, &s, collect);
        ASSERT_FALSE(s.steps.empty()) << size;
        EXPECT_LT(s.steps[0].x, 0) << size;
    }
}

}  // namespace
