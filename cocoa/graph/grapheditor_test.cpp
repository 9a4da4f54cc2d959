// cocoa/graph/grapheditor_test.cpp: the editor's tool palette and overlay on a graph window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "cocoa/graph/grapheditor.h"
#include "cocoa/graph/graphwin.h"
#include "graphics/display_list/display_list.h"

namespace {

TEST(GraphEditorPalette, TagsChooseTheirTool)
{
    NXGEToolbar* p = NXGEToolbar::sharedInstance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, NXGEToolbar::sharedInstance());
    for (int tag = 1; tag <= 5; ++tag) {
        ASSERT_NE(p->button(tag), nullptr);
        EXPECT_EQ(p->button(tag)->objectName(), QString::number(tag));
        // Each tool shows its 24-pixel image, not the fallback initial.
        EXPECT_FALSE(p->button(tag)->icon().isNull()) << tag;
        EXPECT_EQ(p->button(tag)->iconSize(), QSize(24, 24)) << tag;
        EXPECT_TRUE(p->button(tag)->text().isEmpty()) << tag;
    }
    p->setSelectedButtonWithTag(3);
    EXPECT_EQ(p->selectedTag(), 3);
    // A tag without a button selects the select tool.
    p->setSelectedButtonWithTag(6);
    EXPECT_EQ(p->selectedTag(), 1);
    EXPECT_FALSE(p->button(3)->isChecked());
    EXPECT_GT(NXGEToolbar::toolbarWidth(), 0);
}

TEST(GraphEditorPalette, TheEditorOnAWindow)
{
    ginfo gi{};
    gi_zap_ginfo(&gi);
    gi.page_xsize = 6;
    gi.page_ysize = 4;
    auto* c = new NXGraphWindowController(&gi);
    c->show();
    gi.ge_mode = 4;
    ge_setup_editor(c, true);
    ASSERT_TRUE(gi.editor_on);
    ASSERT_NE(gi.overlay, nullptr);
    auto* overlay = static_cast<NXGraphOverlayView*>(gi.overlay);
    EXPECT_EQ(overlay->objectName(), "overlay");
    EXPECT_EQ(overlay->geometry(), c->graphView()->rect());
    EXPECT_EQ(NXGEToolbar::sharedInstance()->selectedTag(), 4);   // the instance's tool
    // Clicking a palette button stores its tool in the instance.
    NXGEToolbar::sharedInstance()->selectButtonWithTag(2);
    EXPECT_EQ(gi.ge_mode, 2);
    overlay->setTimer(1, true);
    ge_setup_editor(c, false);
    EXPECT_FALSE(gi.editor_on);
    EXPECT_EQ(gi.overlay, nullptr);
    EXPECT_FALSE(NXGEToolbar::sharedInstance()->isVisible());
    c->destroyGraphWindow(true);
    QApplication::processEvents();
}

}  // namespace
