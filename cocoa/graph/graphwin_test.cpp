// cocoa/graph/graphwin_test.cpp: the graph window's size rules and close rule.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include <QApplication>
#include <QToolBar>

#include <QMenu>

#include "graphics/display_list/display_list.h"
#include "graphics/display_list/gio.h"
#include "gui/app.h"
#include "gui/frames.h"
#include "gui/shell/app/controller.h"
#include "gui/shell/app/delegate.h"
#include "gui/shell/app/menudelegates.h"
#include "gui/shell/graph/graphwin.h"

void build_main_menus();

namespace {

struct window_of {
    ginfo gi{};
    NXGraphWindowController* c;
    window_of(double xs, double ys)
    {
        gi_zap_ginfo(&gi);
        gi.page_xsize = xs;
        gi.page_ysize = ys;
        c = new NXGraphWindowController(&gi);
        c->show();
    }
    ~window_of()
    {
        c->destroyGraphWindow(true);
        QApplication::processEvents();
    }
    // Resizes so that the view is w by h.
    void content(int w, int h)
    {
        c->resize(c->size() + QSize(w, h) - c->graphView()->size());
        QApplication::processEvents();
    }
};

// A new window shows its graph at 550 by 400 points in pixels of the screen's density, below the
// window's menu bar and toolbar; the first stands at the bottom right of the screen, each next one
// a title bar of 22 points down and right of the front one while that stays on the screen.
TEST(GraphWindow, NewWindowsShowTheGraphAtTheDefaultSizeInPoints)
{
    ginfo gi{};
    gi_zap_ginfo(&gi);
    auto* first = new NXGraphWindowController(&gi);
    QWidget* bar = first->findChild<QWidget*>("menubar");
    ASSERT_TRUE(bar);
    first->show();
    QApplication::processEvents();
    EXPECT_EQ(first->graphView()->size(), QSize(pt_to_px(550), pt_to_px(400)));
    EXPECT_GE(first->graphView()->mapTo(first, QPoint(0, 0)).y(), bar->height());
    // The first one at the bottom right of the visible screen (to the platform's borders, which are
    // known only once a window has shown).
    const QRect vis = layout_visible_screen(), frame = first->frameGeometry();
    EXPECT_LE(std::abs(vis.right() - frame.right()), 4);
    EXPECT_LE(std::abs(vis.bottom() - frame.bottom()), 4);
    // The next one is placed as the first, at the bottom right (then, sized to its graph, clear of
    // the title bars it would hide: tests/gui/desktop.py, where windows have them).
    auto* second = new NXGraphWindowController(&gi);
    second->show();
    QApplication::processEvents();
    EXPECT_LE(std::abs(vis.right() - second->frameGeometry().right()), 4);
    EXPECT_LE(std::abs(vis.bottom() - second->frameGeometry().bottom()), 4);
    second->destroyGraphWindow(true);
    first->destroyGraphWindow(true);
    QApplication::processEvents();
}

TEST(GraphWindow, FittingKeepsTheContentDiagonal)
{
    window_of w(6, 4);
    w.content(600, 300);
    ASSERT_EQ(w.c->graphView()->size(), QSize(600, 300));
    w.c->sizeGraphWindowAndDisplay(false);
    QApplication::processEvents();
    EXPECT_NEAR(w.c->graphView()->width(), 558, 1);
    EXPECT_NEAR(w.c->graphView()->height(), 372, 1);
}

TEST(GraphWindow, UserSizesKeepTheAspectAndZoomedWindowsStay)
{
    window_of w(6, 4);
    const QSize chrome = w.c->frameGeometry().size() - w.c->graphView()->size();
    for (QSize proposed : {QSize(800, 300), QSize(300, 800)}) {
        const QSize s = w.c->getConstrainedWindowSize(proposed) - chrome;
        EXPECT_NEAR(double(s.width()) / s.height(), 1.5, 0.02) << proposed.width();
    }
    EXPECT_EQ(w.c->getConstrainedWindowSize(QSize(800, 300)).height(), 300);
    EXPECT_EQ(w.c->getConstrainedWindowSize(QSize(300, 800)).width(), 300);
    w.c->zoom();
    QApplication::processEvents();
    const QSize zoomed = w.c->graphView()->size();
    w.c->sizeGraphWindowAndDisplay(false);
    EXPECT_EQ(w.c->graphView()->size(), zoomed);
}

TEST(GraphWindow, DeferredDisplayRequestsShowEveryFiveHundredAndFirst)
{
    window_of w(5.5, 4);
    w.gi.drawn = 0;   // still being drawn: nothing shows unless the engine asks
    for (int i = 0; i < 500; ++i) disp_graph(&w.gi);
    EXPECT_FALSE(w.c->graphView()->showsPartial());
    disp_graph(&w.gi);
    EXPECT_TRUE(w.c->graphView()->showsPartial());
}

// An as-is save copies the list through a 512-byte buffer and closes it with opcode 15: streams
// one short of, exactly at and one past the buffer come out whole.
TEST(GraphWindow, AsIsSaveCopiesTheWholeListAndTheCloseOpcode)
{
    for (int n : {511, 512, 513}) {
        window_of w(5.5, 4);
        ASSERT_EQ(init_gio(&w.gi.gio, 90 + n % 10), 0);
        clear_gio(&w.gi.gio);
        std::string want;
        for (int i = 0; i < n; ++i) {
            putgiob(&w.gi.gio, i * 7 % 251);
            want.push_back(static_cast<char>(i * 7 % 251));
        }
        const std::string path = "asis_" + std::to_string(n) + ".gph";
        ASSERT_TRUE(w.c->saveGraphWithFilename(path, 0)) << n;   // not live: entry 0 is the list
        std::ifstream in(path, std::ios::binary);
        const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(got, want + '\x0f') << n;
        ::unlink(path.c_str());
        close_gio(&w.gi.gio);
    }
}

TEST(GraphWindow, ToolbarItemsAndTheCloseRule)
{
    window_of w(5.5, 4);
    QStringList ids;
    for (QAction* a : w.c->toolbar()->actions())
        if (!a->isSeparator()) ids << a->text() + (a->isEnabled() ? "" : "-");
    EXPECT_EQ(ids.join(','), "Open,Save,Print,Copy,Rename Graph,Edit Graph-,Show Graph Browser-,Deselect Object-,"
                             "Undo-,Redo-,Record-,Pause-,Play-");
    w.gi.drawn = 0;
    EXPECT_FALSE(w.c->close());   // still being drawn
    EXPECT_TRUE(w.c->isVisible());
}

TEST(GraphWindow, WindowMenuEntriesFollowTheWindows)
{
    build_main_menus();
    QMenu* m = window_list_menu(QStringLiteral("Graph"));
    ASSERT_NE(m, nullptr);
    auto layout = [m] {
        QStringList out;
        for (QAction* x : m->actions()) out << (x->isSeparator() ? QStringLiteral("-") : x->text());
        return out.join('|');
    };
    const QString fixed = layout();
    ginfo a{}, b{};
    gi_addmenu(&a, "Graph");
    gi_addmenu(&b, "Graph (g)");
    gi_addmenu(&a, "Graph (h)");   // a retitle keeps the place
    EXPECT_EQ(graph_window_menu_titles().join('|'), "Graph (h)|Graph (g)");
    // The entries sit between the separator the first one added at index 2 and the last fixed item.
    EXPECT_EQ(layout(), "Bring Graph to Front|-|Graph (h)|Graph (g)|-|Close All Graphs");
    gi_delmenu(&a);
    gi_delmenu(&b);
    EXPECT_TRUE(graph_window_menu_titles().isEmpty());
    EXPECT_EQ(layout(), fixed);
}

TEST(GraphWindow, WindowsAskingWhileHiddenWaitThenCascadeWhenShownAgain)
{
    NXAppDelegate* d = NXAppDelegate::sharedInstance();
    // Events are not pumped while it is hidden: the platform's own notice would show it again.
    window_of a(6, 4), b(6, 4), c(6, 4), gone(6, 4);
    for (window_of* w : {&a, &b, &c}) w->content(200, 150);   // a cascade of three fits the screen
    a.c->focusWindow();   // shown: nothing waits
    EXPECT_TRUE(hidden_graph_window_list().empty());

    d->applicationStateChanged(Qt::ApplicationHidden);
    ASSERT_TRUE(application_is_hidden());
    a.c->move(100, 120);
    a.c->focusWindow();
    b.c->focusWindow();
    c.c->focusWindow();
    a.c->focusWindow();   // asking again moves it to the end
    EXPECT_EQ(hidden_graph_window_list(), (std::vector<NXGraphWindowController*>{b.c, c.c, a.c}));
    EXPECT_EQ(graph_window_list().front(), a.c);
    // Closed while it waits: it leaves the list with its window.
    gone.c->focusWindow();
    EXPECT_EQ(hidden_graph_window_list().size(), 4u);
    gone.c->destroyGraphWindow(true);
    EXPECT_EQ(hidden_graph_window_list().size(), 3u);
    b.c->move(300, 40);

    d->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(application_is_hidden());
    EXPECT_TRUE(hidden_graph_window_list().empty());
    // From the first one's corner, each one step on from the previous, the last one in front.
    EXPECT_EQ(b.c->pos(), QPoint(300, 40));
    const QPoint step(pt_to_px(22), pt_to_px(22));
    EXPECT_EQ(c.c->pos(), QPoint(300, 40) + step);
    EXPECT_EQ(a.c->pos(), QPoint(300, 40) + 2 * step);
    EXPECT_EQ(graph_window_list().front(), a.c);
    EXPECT_TRUE(a.c->isVisible() && b.c->isVisible() && c.c->isVisible());

    // Becoming active without having been hidden moves nothing.
    d->applicationStateChanged(Qt::ApplicationInactive);
    d->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(b.c->pos(), QPoint(300, 40));
}

// Restoring the default windowing: every graph window 550 by 400 points kept to its graph's aspect,
// the front one centred on the visible screen and each next one a title bar of 22 points down and
// right of it, or at the screen's top left where it would leave the screen.
TEST(GraphWindow, ResetGivesEveryWindowTheDefaultSizeInACascade)
{
    window_of a(6, 4), b(5.5, 4), c(6, 4);
    a.content(300, 300);
    b.c->move(400, 10);
    c.content(700, 200);
    c.c->focusWindow();
    NXGraphWindowController::resetUsingDefaults();
    QApplication::processEvents();
    const std::vector<NXGraphWindowController*> order = graph_window_list();
    ASSERT_EQ(order.size(), 3u);
    for (NXGraphWindowController* w : order) {
        const double aspect = w == b.c ? 5.5 / 4 : 1.5;
        const QSize view = w->graphView()->size(), frame = w->frameGeometry().size();
        EXPECT_EQ(frame.height(), pt_to_px(400));
        EXPECT_NEAR(double(view.width()) / view.height(), aspect, 0.01);
    }
    const QRect vis = layout_visible_screen();
    const QSize first = order[0]->frameGeometry().size();
    EXPECT_EQ(order[0]->pos(), vis.center() - QPoint(first.width() / 2, first.height() / 2));
    const QPoint step(pt_to_px(22), pt_to_px(22));
    EXPECT_EQ(order[1]->pos(), order[0]->pos() + step);
    // A step further the third would leave the screen (800 pixels offscreen): it starts at the top left.
    ASSERT_FALSE(vis.contains(QRect(order[1]->pos() + step, order[2]->frameGeometry().size())));
    EXPECT_EQ(order[2]->pos(), vis.topLeft());
}

// While the Data Editor holds the front end modal a graph window asking to come forward stays
// where it is in the focus order.
TEST(GraphWindow, NoFocusWhileTheDataEditorIsModal)
{
    window_of a(6, 4), b(6, 4);
    b.c->focusWindow();
    a.c->focusWindow();
    ASSERT_EQ(graph_window_list().front(), a.c);
    sstate = 1;
    b.c->focusWindow();
    sstate = 0;
    EXPECT_EQ(graph_window_list().front(), a.c);
    b.c->focusWindow();
    EXPECT_EQ(graph_window_list().front(), b.c);
}

}  // namespace
