// carbon/viewer/viewer_test.cpp: the Viewer's button places and its Window-menu identifiers.
#include <gtest/gtest.h>

#include "carbon/viewer/viewer.h"

namespace carbon {
namespace {

TEST(ViewerBar, ButtonPlaces)
{
    struct row {
        int index, iconw, top, left, bottom, right;
    } rows[] = {
        {0, 30, 1, 1, 31, 31},   {3, 30, 1, 97, 31, 127},  {8, 30, 1, 129, 31, 159},
        {0, 22, 5, 1, 27, 23},   {8, 22, 5, 97, 27, 119},
        // What's New is 9 wider, News starts 9 further right.
        {5, 30, 35, 63, 55, 123}, {6, 30, 35, 125, 55, 194}, {7, 22, 35, 196, 55, 256},
    };
    for (const row& r : rows) {
        qdrect b = viewer_button_rect(r.index, r.iconw);
        EXPECT_EQ(b.top, r.top) << r.index << "/" << r.iconw;
        EXPECT_EQ(b.left, r.left) << r.index << "/" << r.iconw;
        EXPECT_EQ(b.bottom, r.bottom) << r.index << "/" << r.iconw;
        EXPECT_EQ(b.right, r.right) << r.index << "/" << r.iconw;
    }
    EXPECT_EQ(viewer_iconwidth(256), 30);
    EXPECT_EQ(viewer_iconwidth(64), 22);
}

TEST(ViewerMenu, LowestFreeIdentifierAndExhaustion)
{
    init_viewermenuid();
    EXPECT_EQ(get_viewer_menuid(), 4000);
    EXPECT_EQ(get_viewer_menuid(), 4001);
    EXPECT_EQ(get_viewer_menuid(), 4002);
    del_viewer_menuid(4001);
    del_viewer_menuid(12);   // below the range: nothing
    EXPECT_EQ(get_viewer_menuid(), 4001);
    for (int k = 4003; k < 5000; ++k) ASSERT_EQ(get_viewer_menuid(), k);
    EXPECT_EQ(get_viewer_menuid(), 0);
    del_viewer_menuid(4500);
    EXPECT_EQ(get_viewer_menuid(), 4500);
    init_viewermenuid();
}

}  // namespace
}  // namespace carbon
