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

// Passing a piece by (ls_skip) leaves the pattern where drawing it (ls_line) does, however long
// the piece, so a part clipped away off the page keeps the dashes that follow in their place.
// (Along axes the pieces split exactly; on a slant drawing rounds each split point.)
TEST_F(Dashing, SkippingAPieceKeepsThePatternWhereDrawingItWould)
{
    const struct {
        const char* pattern;
        std::vector<std::pair<int, int>> points;   // x, y in pattern units
    } rows[] = {
        {"-", {{0, 0}, {3000, 0}, {3000, 700}, {100, 700}, {100, 699}}},
        {"_.", {{0, 0}, {2400, 0}, {2875, 0}, {40000, 0}, {40000, -12345}}},
        {"..........", {{0, 0}, {65000, 0}, {65000, 65000}, {-30000, 65000}}},
        {"-#", {{5, 5}, {6, 5}, {1606, 5}, {1606, 5}, {1606, 905}}},
        {"_", {{0, 0}, {0, 2400}, {0, 3000}, {0, 3001}}},
    };
    for (const auto& r : rows) {
        ls_state drawn, passed;
        ls_pattern p;
        ls_mkpat(&p, r.pattern);
        ls_init(&drawn, &p, 0, 65000, 0, 65000);
        ls_setusrline(&drawn, record);
        ls_setusrdata(&drawn, &pieces);
        ls_init(&passed, &p, 0, 65000, 0, 65000);
        for (const auto& [x, y] : r.points) {
            ls_line(&drawn, y, x);
            ls_skip(&passed, y, x);
            EXPECT_EQ(passed.idx, drawn.idx) << r.pattern << " at " << x << "," << y;
            EXPECT_EQ(passed.pos, drawn.pos) << r.pattern << " at " << x << "," << y;
            EXPECT_EQ(passed.lastx, drawn.lastx);
            EXPECT_EQ(passed.lasty, drawn.lasty);
        }
    }
    // A piece of a trillion units is passed at once.
    pieces.clear();
    start("-");
    ls_line(&s, 0, 0);
    ls_skip(&s, 0, 1e12);
    EXPECT_EQ(s.pos, static_cast<int>(1000000000000LL % 1300));
    EXPECT_EQ(s.idx, s.pos < 900 ? 0 : 1);
    EXPECT_TRUE(pieces.empty());
}

TEST_F(Dashing, ThePatternAsLengthsForARendererThatDashesItself)
{
    const struct {
        ls_pattern pat;
        int pos;
        int n;
        std::vector<double> lengths;
        double offset;
    } rows[] = {
        {{3, {0, 900, 1300, 0}}, 100, 2, {900, 400}, 100},             // dash, gap
        {{4, {0, 2, 5, 9, 0}}, 6, 2, {6, 3}, 10},                      // dash, gap, dash: the last runs into the first
        {{2, {0, 700, 0}}, 0, 0, {}, 0},                                // all dash: solid
        {{3, {0, 0, 5, 0}}, 0, -1, {}, 0},                              // nothing drawn
        {{5, {0, 10, 10, 20, 30, 0}}, 15, 4, {10, 0, 10, 10}, 15},     // a gap of nothing
    };
    for (const auto& r : rows) {
        ls_init(&s, &r.pat, 0, 65000, 0, 65000);
        s.pos = r.pos;
        double lengths[20], offset = -1;
        ASSERT_EQ(ls_dashes(&s, lengths, &offset), r.n) << r.pat.n;
        if (r.n <= 0) continue;
        EXPECT_EQ(std::vector<double>(lengths, lengths + r.n), r.lengths) << r.pat.n;
        EXPECT_EQ(offset, r.offset) << r.pat.n;
    }
}

TEST(LineStyleClip, OnlyThePartNearThePageRemains)
{
    const struct {
        double x0, y0, x1, y1;
        bool kept;
        double t0, t1;
    } rows[] = {
        {10, 10, 90, 50, true, 0, 1},                  // on the page (100 x 60)
        {-300, 30, 300, 30, true, 1.0 / 3, 5.0 / 6},   // through it: a page of margin each side
        {-1e9, 30, 50, 30, true, (1e9 - 100) / (1e9 + 50), 1},
        {-500, -500, -400, -450, false, 0, 0},         // beyond the margin
        {300, 0, 300, 50, false, 0, 0},                // a vertical line right of it
        {50, 50, 50, 50, true, 0, 1},                  // a point on it
    };
    for (const auto& r : rows) {
        double t0 = -1, t1 = -1;
        ASSERT_EQ(ls_clip(100, 60, r.x0, r.y0, r.x1, r.y1, &t0, &t1), r.kept) << r.x0 << "," << r.y0;
        if (!r.kept) continue;
        EXPECT_NEAR(t0, r.t0, 1e-12) << r.x0;
        EXPECT_NEAR(t1, r.t1, 1e-12) << r.x0;
    }
}

TEST_F(Dashing, APieceOfMoreDashesThanADrawingNeedsIsTooFine)
{
    const struct {
        ls_pattern pat;
        int64_t units;
        bool fine;
    } rows[] = {
        {{3, {0, 900, 1300, 0}}, 65000, false},        // 50 dashes across the page
        {{3, {0, 1, 2, 0}}, 65000, true},              // 32500 dashes
        {{3, {0, 1, 2, 0}}, 8190, false},              // 4096 at most
        {{4, {0, 1, 2, 3, 0}}, 8192, true},            // two dashes a period
        {{3, {0, 0, 5, 0}}, 1000000, false},           // draws nothing
        {{0, {0}}, 1000000, false},                    // solid
    };
    for (const auto& r : rows) {
        ls_init(&s, &r.pat, 0, 65000, 0, 65000);
        EXPECT_EQ(ls_too_fine(&s, r.units), r.fine) << r.pat.n << " " << r.units;
    }
}
