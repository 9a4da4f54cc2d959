// carbon/controls/listmgr_test.cpp: lists behind the front window, activation, hit tests, long
// scrolls and drawing switched off.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QWidget>

#include "carbon/controls/constructors.h"
#include "carbon/controls/listmgr.h"

TEST(ListUtilities, ListBehindTheFrontWindowWaitsForActivation)
{
    QWidget back, front;
    back.resize(300, 200);
    front.resize(300, 200);
    back.show();
    front.show();
    QApplication::setActiveWindow(&front);
    ASSERT_EQ(FrontNonFloatingWindow(), &front);
    ListHandle l = MyLNew({10, 10, 110, 200}, {0, 0, 3, 1}, QSize(0, 20), 0, &back, true, false, false, true);
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->isListActive());
    EXPECT_FALSE(l->scrollBarsShown());
    EXPECT_FALSE(l->verticalScrollBar()->isVisible());
    LSetSelect(true, {0, 1}, l);
    int before = list_test_counters().cells_invalidated;
    MyLActivate(true, l);
    EXPECT_TRUE(l->isListActive());
    EXPECT_TRUE(l->scrollBarsShown());
    EXPECT_TRUE(l->verticalScrollBar()->isEnabled());
    EXPECT_EQ(list_test_counters().cells_invalidated - before, 1) << "the one selected visible row";
    MyLActivate(true, l);
    EXPECT_EQ(list_test_counters().cells_invalidated - before, 1) << "no change, no redraw";

    ListHandle f = MyLNew({10, 10, 110, 200}, {0, 0, 3, 1}, QSize(0, 20), 0, &front, true, false, false, true);
    EXPECT_TRUE(f->isListActive());
    EXPECT_TRUE(f->scrollBarsShown());
}

TEST(ListUtilities, PointsOnRowsAndBelowThem)
{
    QWidget w;
    w.resize(300, 200);
    ListHandle l = MyLNew({10, 20, 110, 200}, {0, 0, 3, 1}, QSize(0, 20), 0, &w, true, false, false, false);
    w.show();
    qdrect v = l->viewRect();
    EXPECT_EQ(v.top, 10);
    EXPECT_EQ(v.left, 20);
    EXPECT_TRUE(PtInListCell(QPoint(30, v.top + 5), l));
    EXPECT_TRUE(PtInListCell(QPoint(30, v.top + 59), l));
    EXPECT_FALSE(PtInListCell(QPoint(30, v.top + 70), l)) << "below the last row";
    EXPECT_FALSE(PtInListCell(QPoint(5, v.top + 5), l)) << "outside the view";
}

TEST(ListUtilities, LongScrollsRepaintTheViewAndDrawingCanBeOff)
{
    QWidget w;
    w.resize(300, 300);
    ListHandle l = MyLNew({0, 0, 200, 200}, {0, 0, 3000, 1}, QSize(0, 20), 0, &w, true, false, false, true);
    w.show();
    list_counters start = list_test_counters();
    MyLScroll(819, l, &w);
    EXPECT_EQ(list_test_counters().scrolls - start.scrolls, 1);
    EXPECT_EQ(list_test_counters().full_redraws - start.full_redraws, 0);
    EXPECT_EQ(l->firstVisible(), 819);
    MyLScroll(-820, l, &w);
    EXPECT_EQ(list_test_counters().full_redraws - start.full_redraws, 1);
    EXPECT_EQ(l->firstVisible(), 0);
    EXPECT_TRUE(l->viewport()->updatesEnabled()) << "drawing is on again";

    ControlRef box = nullptr;
    NXCreateListBoxControl(&w, 0, 220, 100, 60, 2, true, &box, false);
    set_drawing_mode(false, box);
    EXPECT_FALSE(list_of_control(box)->viewport()->updatesEnabled());
    set_drawing_mode(true, box);
    EXPECT_TRUE(list_of_control(box)->viewport()->updatesEnabled());
    ControlRef button = nullptr;
    NXCreatePushButtonControl(&w, 120, 220, 60, 20, "B", false, &button);
    set_drawing_mode(false, button);   // no list: nothing happens
    EXPECT_TRUE(button->updatesEnabled());
}
