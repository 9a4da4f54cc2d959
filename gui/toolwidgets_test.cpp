// Tests of the menu button and the enabling box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "gui/app.h"
#include "gui/toolwidgets.h"

namespace {

void mouse(QWidget* w, QEvent::Type type)
{
    QPointF p(4, 4);
    QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void pump(int ms)
{
    int64_t end = monotonic_ms() + ms;
    while (monotonic_ms() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

TEST(MenuButton, ShortClickRunsTheActionLongPressPopsTheMenu)
{
    QWidget host;
    auto* b = new NXMenuButton(&host);
    auto* menu = new QMenu(b);
    menu->addAction(QStringLiteral("Begin"));
    b->setButtonMenu(menu);
    b->setDelay(0.2);
    int runs = 0;
    b->setAction([&] { ++runs; });
    host.show();

    mouse(b, QEvent::MouseButtonPress);
    pump(20);
    mouse(b, QEvent::MouseButtonRelease);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(menu->isVisible());

    mouse(b, QEvent::MouseButtonPress);
    pump(300);
    EXPECT_TRUE(menu->isVisible());
    mouse(b, QEvent::MouseButtonRelease);
    EXPECT_EQ(runs, 1);
    menu->hide();

    b->setDelay(0);
    mouse(b, QEvent::MouseButtonPress);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(runs, 1);
    menu->hide();
}

TEST(EnablingBox, ReenablingRestoresOnlyWhatItDisabled)
{
    NXBox box;
    auto* on = new QPushButton(&box);
    auto* off = new QPushButton(&box);
    off->setEnabled(false);
    box.setBoxEnabled(false);
    EXPECT_FALSE(on->isEnabled());
    EXPECT_FALSE(box.boxEnabled());
    box.setBoxEnabled(false);   // a second disable keeps the first list
    box.setBoxEnabled(true);
    EXPECT_TRUE(on->isEnabled());
    EXPECT_FALSE(off->isEnabled());
    EXPECT_TRUE(box.boxEnabled());
}
