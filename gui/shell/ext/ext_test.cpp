// Fading windows in and out: the steps end with the window shown opaque or hidden, and a fade
// that starts over a running one replaces it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "gui/shell/ext/ext.h"

namespace {

// Runs the event loop until done(), however long a loaded machine makes the fade's steps (a
// minute at most, so that a fade that never ends fails rather than hangs).
template <class F>
bool wait_for(F done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

int fade_timers(QWidget& w) { return static_cast<int>(w.findChildren<QTimer*>("nx_fade").size()); }

TEST(Fade, InShowsOpaqueOutHidesAndANewFadeReplacesTheOld)
{
    QWidget w(nullptr, Qt::Window);
    nxext::fadeIn(&w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_LT(w.windowOpacity(), 1.0);
    ASSERT_TRUE(wait_for([&] { return fade_timers(w) == 0; }));
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
    nxext::fadeIn(&w);   // already visible: nothing
    EXPECT_EQ(fade_timers(w), 0);

    nxext::fadeOut(&w);
    nxext::fadeOut(&w);   // replaces the first: one timer steps
    EXPECT_EQ(fade_timers(w), 1);
    ASSERT_TRUE(wait_for([&] { return !w.isVisible(); }));
    EXPECT_LE(w.windowOpacity(), 0.0 + 1e-9);

    // A stopped fade leaves the window where it was.
    w.setWindowOpacity(1);
    w.show();
    nxext::fadeOut(&w);
    nxext::stopFade(&w);
    EXPECT_EQ(fade_timers(w), 0);
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
}

}  // namespace
