// carbon/app/window_info_test.cpp: window records by kind, settings kept by show and hide, the
// toolbar constraint, font steps, cursor codes, scroll-bar rectangles.
#include <gtest/gtest.h>

#include <QWidget>

#include "carbon/app/window_info.h"

using namespace carbon;

TEST(WindowInfo, KindsAreFoundFrontToBackAndDisposalClearsTheRecord)
{
    window_info g1, g2, v;
    gPrefs.windows[wk_graph].bounds = {100, 100, 300, 400};
    ASSERT_EQ(MyNewWindow(&g1, "Graph 1", wk_graph), 0);
    ASSERT_EQ(MyNewWindow(&v, "Viewer", wk_viewer), 0);
    ASSERT_EQ(MyNewWindow(&g2, "Graph 2", wk_graph), 0);
    EXPECT_EQ(MyGetWindowKind(g1.window), wk_graph);
    EXPECT_EQ(GetWindowInfo(v.window), &v);
    EXPECT_EQ(g1.settings, &gPrefs.windows[wk_graph]);
    EXPECT_EQ(MyGetFrontMostWindowOfKind(wk_graph), g2.window);
    EXPECT_EQ(MyGetNextWindowOfKind(g2.window, wk_graph), g1.window);
    EXPECT_EQ(MyGetNextWindowOfKind(g1.window, wk_graph), nullptr);
    EXPECT_EQ(MyGetNextWindowOfKind(nullptr, wk_graph), nullptr);
    MyShowWindowImmediate(g1.window);   // showing brings it to the front
    EXPECT_EQ(MyGetFrontMostWindowOfKind(wk_graph), g1.window);
    QWidget* gone = g1.window;
    MyDisposeWindow(&g1);
    EXPECT_EQ(g1.window, nullptr);
    EXPECT_EQ(g1.kind, wk_graph);
    EXPECT_EQ(g1.settings, nullptr);
    EXPECT_EQ(MyGetWindowKind(gone), -1);
    EXPECT_EQ(MyGetFrontMostWindowOfKind(wk_graph), g2.window);
    MyDisposeWindow(&g2);
    MyDisposeWindow(&v);
    EXPECT_EQ(MyGetFrontMostWindowOfKind(wk_graph), nullptr);
}

TEST(WindowInfo, ShowAndHideKeepVisibleAndTheAnchoredToolbarPushesDown)
{
    window_info w;
    gPrefs.windows[wk_review].bounds = {30, 12, 230, 262};
    ASSERT_EQ(MyNewWindow(&w, "Review", wk_review), 0);
    toolbarHeight = 60;
    gPrefs.status = 1;
    bToolBarAnchor = 0;
    MyShowWindow(w.window);
    EXPECT_EQ(gPrefs.windows[wk_review].visible, 1);
    EXPECT_EQ(w.window->geometry().top(), 30) << "not anchored: not moved";
    MyHideWindow(w.window);
    EXPECT_EQ(gPrefs.windows[wk_review].visible, 0);
    bToolBarAnchor = 1;
    MyShowWindow(w.window);
    EXPECT_GE(w.window->frameGeometry().top(), 60);
    bToolBarAnchor = 0;
    toolbarHeight = 0;
    MyDisposeWindow(&w);
}

TEST(WindowInfo, FontStepsStayWithinSixAndTwentyFour)
{
    window_info w;
    w.settings = &gPrefs.windows[wk_viewer];
    struct {
        int from;
        bool larger;
        int to;
    } cases[] = {{12, true, 13}, {12, false, 11}, {6, false, 6}, {24, true, 24}, {3, true, 6}, {30, false, 24}};
    for (const auto& c : cases) {
        w.settings->fontSize = c.from;
        IncremementWindowFontSize(&w, c.larger);
        EXPECT_EQ(w.settings->fontSize, c.to) << c.from << (c.larger ? "+" : "-");
    }
}

TEST(WindowInfo, CursorCodes)
{
    struct {
        short code;
        int resource;
        unsigned char waiting;
    } cases[] = {{1, 0, 0}, {4, 0, 1}, {200, 0, 0}, {-1234, 0, 0}, {128, 1, 0}};
    for (const auto& c : cases) {
        MySetCursor(c.code);
        short got = 0;
        EXPECT_EQ(MyGetCursor(&got), c.resource) << c.code;
        EXPECT_EQ(got, c.code);
        EXPECT_EQ(WAITCURSOR, c.waiting) << c.code;
    }
    MySetCursor(-1234);
}

TEST(WindowInfo, ScrollBarRectangles)
{
    const qdrect port{0, 0, 200, 300};
    EXPECT_EQ(CalcScrollV(port, false), (qdrect{0, 285, 185, 300}));
    EXPECT_EQ(CalcScrollH(port, false), (qdrect{185, 0, 200, 286}));
    EXPECT_EQ(CalcScrollH(port, true), (qdrect{189, 0, 200, 289}));
    EXPECT_EQ(AdjustForScrollRB(port, false, true, false), (qdrect{0, 0, 200, 285}));
    EXPECT_EQ(AdjustForScrollRB(port, true, true, true), (qdrect{0, 0, 189, 289}));
}
