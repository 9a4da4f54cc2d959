// cocoa/graph/grapheditor_test.cpp: the editor's tool palette and overlay on a graph window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "cocoa/graph/grapheditor.h"
#include "graphics/display_list/display_list.h"
#include "graphics/editor/gedi.h"
#include "gui/shell/graph/graphwin.h"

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

#include <QImage>

#include "cocoa/graph/browser.h"

namespace {

TEST(GraphBrowserWidget, LocksGreyingAndLeaves)
{
    NXGraphBrowser b(nullptr, nullptr);
    for (auto [path, name, hide, lock] : {std::tuple{"G1", ".", 0, 0}, {"G1.a", ".G1.a", 0, 1}, {"G1.a.b", ".G1.a.b", 0, 0},
                                          {"G1.c", ".G1.c", 1, 0}, {"G1.c.d", ".G1.c.d", 0, 0}})
        ASSERT_TRUE(b.appendName(path, name, hide, lock)) << path;
    b.refresh();
    NXGraphBrowserModel* m = b.browserModel();
    const QModelIndex root = m->index(0, 0, {});
    ASSERT_EQ(m->rowCount(root), 2);
    const QModelIndex a = m->index(0, 0, root), c = m->index(1, 0, root);
    const QModelIndex bb = m->index(0, 0, a), d = m->index(0, 0, c);
    EXPECT_TRUE(b.isExpanded(root));
    // The own lock, the half-opacity lock below it, none elsewhere.
    QPixmap own = m->data(m->index(0, 1, root), Qt::DecorationRole).value<QPixmap>();
    QPixmap inherited = m->data(m->index(0, 1, a), Qt::DecorationRole).value<QPixmap>();
    ASSERT_FALSE(own.isNull());
    ASSERT_FALSE(inherited.isNull());
    EXPECT_EQ(own.toImage(), NXGraphBrowser::lockImage(false).toImage());
    EXPECT_EQ(inherited.toImage(), NXGraphBrowser::lockImage(true).toImage());
    EXPECT_FALSE(m->data(m->index(0, 1, c), Qt::DecorationRole).isValid());
    const QImage half = inherited.toImage(), full = own.toImage();
    int opaque_full = 0, opaque_half = 0;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x) {
            opaque_full += qAlpha(full.pixel(x, y)) > 200;
            opaque_half += qAlpha(half.pixel(x, y)) > 200;
        }
    EXPECT_GT(opaque_full, 0);
    EXPECT_EQ(opaque_half, 0);
    // A node under a hidden parent is drawn in the disabled text colour.
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_EQ(m->data(d, Qt::ForegroundRole).value<QColor>(), grey);
    EXPECT_NE(m->data(bb, Qt::ForegroundRole).value<QColor>(), grey);
    // The last child goes: a leaf; the name-of query gives the labels' path.
    b.deleteWithObjname(".G1.a.b");
    EXPECT_EQ(m->rowCount(a), 0);
    EXPECT_FALSE(m->node(a)->hasChildren());
    std::string path;
    EXPECT_TRUE(b.getFullNamePathWithObjname(".G1.c.d", &path));
    EXPECT_EQ(path, "G1.c.d");
    // Selecting from the object expands the collapsed parents and remembers the one it opened.
    b.collapse(c);
    b.selectWithObjname(".G1.c.d");
    EXPECT_TRUE(b.isExpanded(c));
    EXPECT_TRUE(b.selectionModel()->isSelected(m->index(0, 0, c)));
    // A right click on the root selects it and shows no menu.
    EXPECT_EQ(b.menuForPoint(b.visualRect(root).center()), nullptr);
}

}  // namespace

namespace {

TEST(GraphRecordings, PathsInCompoundQuotes)
{
    std::string q;
    ASSERT_TRUE(grec_quoted_path("/h/grec/a b.grec", &q));
    EXPECT_EQ(q, "`\"/h/grec/a b.grec\"'");
    ASSERT_TRUE(grec_quoted_path("/h/$x`y'.grec", &q));
    EXPECT_EQ(q, "`\"/h/\\$x\\`y'.grec\"'");
    EXPECT_FALSE(grec_quoted_path("/h/a\nb.grec", &q));
    EXPECT_FALSE(grec_quoted_path("/h/a\rb.grec", &q));
    // A backslash before $ or ` would let the reference expand on its way.
    EXPECT_FALSE(grec_quoted_path("/h/a\\$x.grec", &q));
    EXPECT_FALSE(grec_quoted_path("/h/a\\`x'.grec", &q));
    ASSERT_TRUE(grec_quoted_path("/h/a\\b$x.grec", &q));
    EXPECT_EQ(q, "`\"/h/a\\b\\$x.grec\"'");
}

}  // namespace
