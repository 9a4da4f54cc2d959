// carbon/textwin/draw_test.cpp: what the text windows draw, through a recording painter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carbon/textwin/draw.h"
#include "engine/output/output.h"
#include "gui/winrec.h"

using namespace carbon;

namespace {

struct op {
    char kind;   // f fill, s stroke, g glyphs
    int x0, y0, x1, y1;
    rgb colour;
    std::string text;
    bool smooth = false;
};

class recorder : public text_painter {
public:
    std::vector<op> ops;
    void fill(int x, int y, int w, int h, rgb c) override { ops.push_back({'f', x, y, x + w, y + h, c, ""}); }
    void stroke(int x0, int y0, int x1, int y1, rgb c) override { ops.push_back({'s', x0, y0, x1, y1, c, ""}); }
    void glyphs(int x, int y, const std::string& t, int advance, rgb c, bool, bool smooth) override
    {
        op o{'g', x, y, x + advance * static_cast<int>(t.size()), y, c, t};
        o.smooth = smooth;
        ops.push_back(o);
    }
};

// A record with distinct pens, holding the lines the markup makes of each text.
class Drawing : public testing::Test {
protected:
    void SetUp() override
    {
        wi_zap_wininfo(&rec);
        rec.kind = 0;
        rec.fileback = 0;
        rec.cb = circbufopen(20000, nullptr);
        rec.rows = 25;
        rec.charwidth = 7;
        rec.charheight = 11;
        rec.linegap = 4;
        rec.lineheight = 15;
        rec.leftmargin = 3;
        rec.topmargin = 3;
        for (int i = 0; i < wi_npens; ++i) {
            rec.pen[i].pred = static_cast<unsigned>(10 * i + 1);
            rec.pen[i].pgreen = static_cast<unsigned>(20 * i + 2);
            rec.pen[i].pblue = 200;
            rec.pen[i].bold = rec.pen[i].ul = 0;
        }
        ctx.p = &paint;
        ctx.wi = &rec;
        ctx.ascent = 9;
        ctx.size = 12;
        ctx.textright = 600;
        ctx.textbottom = 400;
    }
    void TearDown() override { circbufclose(rec.cb); }
    const packaged_line* add(const std::string& veml)
    {
        vml_context* v = vmlopen();
        vmlset_maxwidth(v, 200);
        vmlset_user(v, wi_renderer, &rec);
        vmlsend(v, veml.data(), static_cast<int>(veml.size()));
        vmlflush(v);
        vmlclose(v);
        return wi_line(&rec, rec.lastline - 1);
    }
    wininfodf rec;
    recorder paint;
    draw_ctx ctx;
};

}  // namespace

TEST_F(Drawing, EveryRunInItsPenAndIndexZeroInPenThreesColour)
{
    const packaged_line* line = add("{res}abc{txt}def{err}x\n");
    ASSERT_TRUE(line);
    wi_drawaline(ctx, line, 0, 3);
    const unsigned char* runs = tpl_runs(line);
    int glyph_ops = 0;
    for (const op& o : paint.ops) {
        if (o.kind != 'g') continue;
        ++glyph_ops;
        int col = (o.x0 - 3) / 7;
        unsigned char attr = 0;
        tpl_renpiece(runs, col, &attr);
        int index = attr & 7;
        EXPECT_EQ(o.colour, pen_rgb(&rec, index == 0 ? 3 : index)) << o.text;
    }
    EXPECT_EQ(glyph_ops, 3);
    EXPECT_EQ(text_rgb(&rec, 0), pen_rgb(&rec, 3));
    // Pen 0's bold flag makes index 0 bold: two drawings one pixel apart.
    rec.pen[0].bold = 1;
    paint.ops.clear();
    unsigned char attr = 0;
    tpl_renpiece(runs, 0, &attr);
    rec.pen[attr & 7].bold = 1;
    wi_drawaline(ctx, line, 0, 3);
    ASSERT_GE(paint.ops.size(), 2u);
    EXPECT_EQ(paint.ops[1].x0, paint.ops[0].x0 + 1);
}

TEST_F(Drawing, SelectionIsWhiteOnABlackGroundAndBlackElsewhere)
{
    const packaged_line* line = add("{txt}hello\n");
    rec.selon = 1;
    rec.anchorline = rec.endline = 0;
    rec.anchorcol = 1;
    rec.endcol = 2;
    for (bool black : {true, false}) {
        rec.pen[0].pred = rec.pen[0].pgreen = rec.pen[0].pblue = black ? 0 : 255;
        paint.ops.clear();
        wi_drawaline(ctx, line, 0, 3);
        rgb ground = black ? rgb{255, 255, 255} : rgb{0, 0, 0}, ink = black ? rgb{0, 0, 0} : rgb{255, 255, 255};
        int selected = 0;
        for (size_t i = 0; i + 1 < paint.ops.size(); ++i) {
            const op& f = paint.ops[i];
            if (f.kind != 'f' || (f.x0 - 3) / 7 < 1 || (f.x0 - 3) / 7 > 2) continue;
            ++selected;
            EXPECT_EQ(f.colour, ground);
            EXPECT_EQ(paint.ops[i + 1].colour, ink);
        }
        EXPECT_EQ(selected, 2);
    }
}

TEST_F(Drawing, BoldKeepsEveryCharacterInItsCell)
{
    const packaged_line* line = add("{txt}ab{bf:cdef}g\n");
    wi_drawaline(ctx, line, 0, 3);
    std::vector<int> xs;
    for (const op& o : paint.ops)
        if (o.kind == 'g' && o.text.size() == 1 && o.text != "g") xs.push_back(o.x0);
    // Each bold letter twice: at its cell and one pixel right.
    ASSERT_EQ(xs.size(), 8u);
    for (size_t i = 0; i < 8; i += 2) {
        EXPECT_EQ(xs[i], 3 + static_cast<int>(2 + i / 2) * 7);
        EXPECT_EQ(xs[i + 1], xs[i] + 1);
    }
}

TEST_F(Drawing, TableStrokesOfAdjacentRowsMeet)
{
    for (int gap : {0, 6}) {
        rec.linegap = gap;
        rec.lineheight = rec.charheight + gap;
        paint.ops.clear();
        const char bar[] = {'|'};
        wi_cbctextout(ctx, 3, 0, bar, 1, true, 0, rgb{});
        wi_cbctextout(ctx, 3, rec.lineheight, bar, 1, true, 0, rgb{});
        ASSERT_EQ(paint.ops.size(), 2u);
        // The upper stroke ends where the lower one begins.
        EXPECT_EQ(paint.ops[0].y1, paint.ops[1].y0) << gap;
        const char tee[] = {2};
        paint.ops.clear();
        wi_cbctextout(ctx, 3, rec.lineheight, tee, 1, true, 0, rgb{});
        EXPECT_EQ(paint.ops[1].y1, rec.lineheight - 1) << gap;
    }
}

TEST_F(Drawing, FindHitsTwiceInARunAndInOtherLetterCases)
{
    const packaged_line* line = add("{txt}Word and word\n");
    find_state f;
    f.shown = f.highlight = true;
    f.text = "word";
    ctx.find = &f;
    auto yellows = [&] {
        paint.ops.clear();
        wi_drawaline(ctx, line, 0, 3);
        std::vector<int> cols;
        for (const op& o : paint.ops)
            if (o.kind == 'f' && o.colour == rgb{255, 255, 0}) cols.push_back((o.x0 - 3) / 7);
        return cols;
    };
    EXPECT_EQ(yellows(), (std::vector<int>{0, 9}));
    f.match_case = true;
    EXPECT_EQ(yellows(), (std::vector<int>{9}));
    f.text.clear();
    EXPECT_TRUE(yellows().empty());
}

TEST_F(Drawing, SmoothingStartsOnePointAboveTheThreshold)
{
    unsigned char qd = use_qd_text, quartz = use_quartz_text;
    int min = min_quartz_text;
    use_qd_text = 0;
    use_quartz_text = 1;
    min_quartz_text = 10;
    EXPECT_FALSE(smooth_text(10));
    EXPECT_TRUE(smooth_text(11));
    use_qd_text = 1;
    EXPECT_FALSE(smooth_text(11));
    use_qd_text = qd;
    use_quartz_text = quartz;
    min_quartz_text = min;
}

TEST_F(Drawing, UnderlineRunsOnePixelBelowTheBaselineToTheEnd)
{
    int end = nx_draw_text(paint, 10, 20, "abc", 0, 3, face_underline | face_bold, rgb{}, 12, 7);
    EXPECT_EQ(end, 10 + 21 + 1);
    ASSERT_EQ(paint.ops.size(), 3u);
    EXPECT_EQ(paint.ops[2].kind, 's');
    EXPECT_EQ(paint.ops[2].y0, 21);
    EXPECT_EQ(paint.ops[2].x1, end);
}
