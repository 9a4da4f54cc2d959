// graphics/display_list/linestyle_test.cpp: dash patterns from their texts and the dashing of
// polylines through the callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/display_list/linestyle.h"

namespace {

std::vector<int> pattern(const char* text)
{
    ls_pattern p;
    ls_mkpat(&p, text);
    if (p.n == 0) return {};
    return std::vector<int>(p.b, p.b + p.n + 1);
}

TEST(LineStyle, PatternsFromText)
{
    struct row {
        const char* text;
        std::vector<int> b;
    };
    const row rows[] = {
        {"-", {0, 900, 1300, 0}},
        {"-#", {0, 900, 1600, 0}},
        {"#-", {0, 900, 1300, 0}},
        {"ll", {0, 3000, 3000, 6000, 0}},
        {"l", {}},
        {"", {}},
        {"-x", {}},
        {"###", {}},
        {"_.", {0, 2400, 2875, 3025, 3500, 0}},
        {"..........", {0, 150, 500, 650, 1000, 1150, 1500, 1650, 2000, 2150, 2500, 2650, 3000, 3150, 3500, 3650,
                        4000, 4150, 0}},
    };
    for (const row& r : rows) EXPECT_EQ(pattern(r.text), r.b) << r.text;
    ls_pattern p;
    ls_mkpat(&p, nullptr);
    EXPECT_EQ(p.n, 0);
}

struct piece {
    int x0, y0, x1, y1;
    bool operator==(const piece&) const = default;
};
void record(void* data, int x0, int y0, int x1, int y1, int dash)
{
    EXPECT_EQ(dash, 0);
    static_cast<std::vector<piece>*>(data)->push_back({x0, y0, x1, y1});
}

// A 65000-unit square drawn in its own units, so pattern units are caller units.
class Dashing : public testing::Test {
protected:
    ls_state s;
    std::vector<piece> pieces;
    void start(const char* text)
    {
        ls_pattern p;
        ls_mkpat(&p, text);
        ls_init(&s, &p, 0, 65000, 0, 65000);
        ls_setusrline(&s, record);
        ls_setusrdata(&s, &pieces);
    }
};

TEST_F(Dashing, PiecesAlongOneSegment)
{
    start("-");   // dash 900, gap 400
    ls_line(&s, 0, 0);
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(s.pstate, 1);
    ls_line(&s, 0, 3000);
    EXPECT_EQ(pieces, (std::vector<piece>{{0, 0, 900, 0}, {1300, 0, 2200, 0}, {2600, 0, 3000, 0}}));
    EXPECT_EQ(s.pstate, 2);
}

TEST_F(Dashing, APolylineContinuesItsDashAndGap)
{
    start("-");
    ls_line(&s, 0, 0);
    ls_line(&s, 0, 500);      // inside the first dash
    ls_line(&s, 0, 1000);     // finishes the dash at 900, ends in the gap
    ls_line(&s, 0, 1200);     // all gap
    ls_line(&s, 300, 1200);   // turns upward: the gap ends at 100, then a dash
    EXPECT_EQ(pieces, (std::vector<piece>{{0, 0, 500, 0}, {500, 0, 900, 0}, {1200, 100, 1200, 300}}));
}

TEST_F(Dashing, DiagonalPiecesAreRoundedAlongTheLine)
{
    start("-");
    ls_line(&s, 0, 0);
    ls_line(&s, 4000, 3000);   // length 5000
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces[0], (piece{0, 0, 540, 720}));
    EXPECT_EQ(pieces[1], (piece{780, 1040, 1320, 1760}));
}

TEST_F(Dashing, SolidGoesThroughMoveAndLineTo)
{
    struct calls {
        std::vector<std::vector<int>> v;
    } c;
    ls_init(&s, nullptr, 0, 65000, 0, 65000);
    ls_setusrmoveto(&s, [](void* d, int x, int y, int) { static_cast<calls*>(d)->v.push_back({0, x, y}); });
    ls_setusrlineto(&s, [](void* d, int x, int y, int) { static_cast<calls*>(d)->v.push_back({1, x, y}); });
    ls_setusrdata(&s, &c);
    ls_line(&s, 2, 1);
    ls_line(&s, 4, 3);
    ls_line(&s, 6, 5);
    EXPECT_EQ(c.v, (std::vector<std::vector<int>>{{0, 1, 2}, {1, 3, 4}, {1, 5, 6}}));
}

TEST_F(Dashing, OldPageScaleAndOddRegisters)
{
    ls_gciinit(&s, "-");
    ls_line(&s, 0, 0);
    ls_line(&s, 0, 32000);
    EXPECT_EQ(s.lastx, 65000);
    ls_gciinit(&s, "-");
    ls_line(&s, 0, 0);
    int64_t top = s.lasty;
    ls_line(&s, 23063, 0);
    EXPECT_EQ(top - s.lasty, 46864);   // rows grow downward
    // A register with a first boundary of 0 draws nothing; one whose boundaries fall back
    // still ends its walk.
    ls_pattern zero{3, {0, 0, 5, 0}}, back{4, {0, 900, -100, 50, 0}};
    for (ls_pattern* p : {&zero, &back}) {
        pieces.clear();
        ls_init(&s, p, 0, 65000, 0, 65000);
        ls_setusrline(&s, record);
        ls_setusrdata(&s, &pieces);
        ls_line(&s, 0, 0);
        ls_line(&s, 0, 65000);
    }
    EXPECT_FALSE(pieces.empty());
}

}  // namespace
