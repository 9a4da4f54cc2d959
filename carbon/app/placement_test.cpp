// carbon/app/placement_test.cpp: snapping, the toolbar push, the group drag, zoom and cascade.
#include <gtest/gtest.h>

#include "carbon/app/placement.h"

namespace {

const qdrect screen{0, 0, 1024, 1280};

// A user drag of a window with a 22-pixel title bar to the proposed content rectangle.
snap_request drag_to(qdrect proposed, std::vector<qdrect> neighbours)
{
    snap_request r;
    r.proposed = proposed;
    r.content = proposed;
    r.drag = true;
    r.screen = screen;
    r.neighbours = std::move(neighbours);
    return r;
}

}  // namespace

TEST(Placement, DragSnapsToNeighboursAndScreenEdges)
{
    const qdrect far{600, 100, 700, 200};
    struct {
        const char* what;
        qdrect proposed;
        std::vector<qdrect> neighbours;
        int gap;
        qdrect expected;
    } cases[] = {
        // right edge 8 pixels short of the neighbour's left: ends g + 1 = 3 pixels from it
        {"beside neighbour", {122, 300, 322, 592}, {{100, 600, 400, 900}}, 2, {122, 305, 322, 597}},
        // just beyond the reach of g + 10 = 12: stays
        {"out of reach", {122, 300, 322, 585}, {{100, 600, 400, 900}}, 2, {122, 300, 322, 585}},
        // exactly g + 1 apart already: not a snap, left as it is
        {"already apart", {122, 300, 322, 597}, {{100, 600, 400, 900}}, 2, {122, 300, 322, 597}},
        // within 11 pixels of the screen's right edge: flush with it
        {"screen edge", {222, 1000, 422, 1270}, {far}, 2, {222, 1010, 422, 1280}},
        // the screen band is tried only before another window's band
        {"no neighbours", {222, 1000, 422, 1270}, {}, 2, {222, 1000, 422, 1270}},
        // a gap of 30 is used as 20: 21 pixels apart
        {"gap clamped", {122, 304, 322, 575}, {{100, 600, 400, 900}}, 30, {122, 308, 322, 579}},
    };
    for (auto& c : cases) {
        snap_request r = drag_to(c.proposed, c.neighbours);
        int gap = c.gap;
        snap_result res = MySnapWindow(r, true, &gap);
        EXPECT_EQ(res.status, 0) << c.what;
        EXPECT_EQ(r.proposed, c.expected) << c.what;
        EXPECT_EQ(gap, std::min(c.gap, 20)) << c.what;
    }
    int negative = -5;
    snap_request r = drag_to({122, 300, 322, 592}, {{100, 600, 400, 900}});
    MySnapWindow(r, true, &negative);
    EXPECT_EQ(negative, 0);
}

TEST(Placement, OptionStopsSnappingButNotTheToolbarPush)
{
    for (bool option : {false, true}) {
        snap_request r = drag_to({50, 1000, 250, 1270}, {{600, 100, 700, 200}});
        r.option = option;
        r.toolbar_band = 60;
        r.toolbar_visible = true;
        int gap = 2;
        ASSERT_EQ(MySnapWindow(r, true, &gap).status, 0);
        // S's top (28) was above the band's bottom (60): pushed to 61; snapping then aligns it
        // with the band's bottom
        EXPECT_EQ(r.proposed.top, option ? 83 : 82) << option;
        EXPECT_EQ(r.proposed.right, option ? 1270 : 1280) << option;
    }
}

TEST(Placement, ResizeMovesOnlyRightAndBottomWhenTheKindSnaps)
{
    for (bool kind_snaps : {false, true}) {
        snap_request r;
        r.proposed = {122, 300, 395, 592};
        r.content = {122, 300, 300, 500};
        r.resize = true;
        r.snap_on_resize = kind_snaps;
        r.screen = screen;
        r.neighbours = {{100, 600, 400, 900}};
        int gap = 2;
        MySnapWindow(r, true, &gap);
        qdrect expected = kind_snaps ? qdrect{122, 300, 400, 597} : qdrect{122, 300, 395, 592};
        EXPECT_EQ(r.proposed, expected) << kind_snaps;
    }
}

TEST(Placement, GroupDragStopsAtTheScreenEdge)
{
    snap_request r = drag_to({300, 1100, 500, 1300}, {});
    r.content = {300, 1000, 500, 1200};
    r.control = true;
    r.group = {{278, 1000, 500, 1200}, {100, 50, 200, 1250}};
    int gap = 2;
    snap_result res = MySnapWindow(r, false, &gap);
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.group_dx, 30);
    EXPECT_EQ(res.group_dy, 0);
    EXPECT_EQ(r.proposed, (qdrect{300, 1030, 500, 1230}));
}

TEST(Placement, OffScreenBoundsAreLeftToTheWindowSystem)
{
    snap_request r = drag_to({100, 1300, 300, 1500}, {});
    int gap = 2;
    EXPECT_EQ(MySnapWindow(r, true, &gap).status, event_not_handled);
    EXPECT_EQ(r.proposed.left, 1300);
}

TEST(Placement, CascadeStartsAgainAtTheTopLeftNearTheBottomRight)
{
    EXPECT_EQ(get_tile_pos({100, 100, 300, 300}, 20, 20, true, screen, 22, 60), (qdpoint{120, 120}));
    // the new window's centre would come within 10 pixels of the right edge, or of the bottom
    EXPECT_EQ(get_tile_pos({950, 1200, 1050, 1320}, 20, 20, true, screen, 22, 60), (qdpoint{10, 107}));
    EXPECT_EQ(get_tile_pos({960, 100, 1060, 300}, 20, 20, true, screen, 22, 0), (qdpoint{10, 47}));
    EXPECT_EQ(get_tile_pos({950, 1200, 1050, 1320}, 20, 20, false, screen, 22, 60), (qdpoint{1220, 970}));
}

TEST(Placement, ZoomBelowTheToolbarOnlyWhereTheyMeet)
{
    zoom_request z;
    z.available = {22, 0, 1024, 1280};
    z.titlebar = {100, 200, 122, 700};
    z.toolbar_visible = true;
    z.toolbar = {22, 0, 82, 1280};
    qdrect same, full;
    GetOptimumWindowSize(z, 2, &same, &full);
    EXPECT_EQ(full, (qdrect{82 + 3 + 22, 0, 1024, 1280}));
    EXPECT_EQ(same, (qdrect{107, 0, 1024, 500}));
    z.toolbar = {500, 900, 560, 1280};   // elsewhere on the screen: A's top stays
    GetOptimumWindowSize(z, 2, nullptr, &full);
    EXPECT_EQ(full.top, 44);
    EXPECT_EQ(IsRectInRect({0, 0, 10, 10}, {10, 10, 20, 20}), 0);
    EXPECT_EQ(IsRectInRect({0, 0, 11, 11}, {10, 10, 20, 20}), 1);
}
