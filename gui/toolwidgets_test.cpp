// Tests of the menu button and the enabling box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "gui/actions.h"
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

// The clock of the toolbar controls while it lives: it stands still until advanced.
struct test_clock {
    static inline int64_t now = 1000;
    test_clock() { set_toolwidgets_clock([] { return now; }); }
    ~test_clock() { set_toolwidgets_clock(nullptr); }
    void advance(int64_t ms) { now += ms; }
};

}  // namespace

TEST(MenuButton, ShortClickRunsTheActionLongPressPopsTheMenu)
{
    test_clock clock;
    QWidget host;
    auto* b = new NXMenuButton(&host);
    auto* menu = new QMenu(b);
    menu->addAction(QStringLiteral("Begin"));
    b->setButtonMenu(menu);
    b->setDelay(0.2);
    int runs = 0;
    b->setAction([&] { ++runs; });
    host.show();
    auto* held = b->findChild<QTimer*>(QStringLiteral("nx_press"));
    ASSERT_TRUE(held);

    // Released before the delay: the action, no menu.
    mouse(b, QEvent::MouseButtonPress);
    EXPECT_TRUE(held->isActive());
    EXPECT_EQ(held->interval(), 200);
    clock.advance(20);
    mouse(b, QEvent::MouseButtonRelease);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(held->isActive());

    // Held for the delay: the timer pops the menu while the button is down; the release then
    // runs nothing.
    mouse(b, QEvent::MouseButtonPress);
    clock.advance(300);
    b->pressHeld();
    EXPECT_TRUE(menu->isVisible());
    mouse(b, QEvent::MouseButtonRelease);
    EXPECT_EQ(runs, 1);
    menu->hide();

    // Released after the delay before the timer had its turn: the menu, not the action.
    mouse(b, QEvent::MouseButtonPress);
    clock.advance(250);
    mouse(b, QEvent::MouseButtonRelease);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(runs, 1);
    menu->hide();

    b->setDelay(0);
    mouse(b, QEvent::MouseButtonPress);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(runs, 1);
    menu->hide();
}

TEST(MenuButton, PrintGoesToTheKeyWindowButNotTheDataEditors)
{
    QWidget viewer, editor;
    int printed = 0;
    register_action(&viewer, "printDocument:", {[&](int) { ++printed; }, nullptr});
    register_action(&editor, "printDocument:", {[&](int) { ++printed; }, nullptr});
    editor.setProperty("nx_data_editor", true);
    struct {
        QWidget* key;
        bool enabled;
    } cases[] = {{&viewer, true}, {&editor, false}};
    for (const auto& c : cases) {
        c.key->show();
        c.key->activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), c.key);
        EXPECT_EQ(NXMenuButton::printEnabled(), c.enabled);
        NXMenuButton::printDocument();
        c.key->hide();
    }
    EXPECT_EQ(printed, 1);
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

namespace {

// A strip 100 points wide over six 30-point buttons side by side.
struct strip_fixture {
    QWidget host;
    NXToolbarBox* box;
    QWidget* doc;
    strip_fixture()
    {
        box = new NXToolbarBox(&host);
        doc = new QWidget;
        doc->resize(180, 24);
        for (int i = 5; i >= 0; --i) {   // made right to left: the strip orders them by x
            auto* b = new QToolButton(doc);
            b->setGeometry(i * 30, 0, 30, 24);
            b->setObjectName(QString::number(i));
        }
        box->setFrameShape(QFrame::NoFrame);
        box->setGeometry(0, 0, 100, 24);
        box->setDocumentView(doc);
        host.show();
    }
};

}  // namespace

TEST(ToolbarBox, ArrowsOnlyWhenTheButtonsDoNotFit)
{
    strip_fixture f;
    ASSERT_EQ(f.box->subviews().front()->objectName(), QStringLiteral("0"));
    ASSERT_TRUE(f.box->scrollersNeeded());
    EXPECT_TRUE(f.box->leftArrow()->isVisible());
    EXPECT_FALSE(f.box->leftArrow()->isEnabled());
    EXPECT_TRUE(f.box->rightArrow()->isEnabled());
    f.box->resize(200, 24);
    EXPECT_FALSE(f.box->scrollersNeeded());
    EXPECT_FALSE(f.box->leftArrow()->isVisible());
    EXPECT_FALSE(f.box->rightArrow()->isVisible());
}

TEST(ToolbarBox, ArrowScrollsInAboutAThirdOfASecondAndASecondClickSteps)
{
    test_clock clock;
    strip_fixture f;
    int vw = f.box->viewport()->width();
    int start = 0, end = 0;
    ASSERT_TRUE(f.box->findNextVisibleIndices(&start, &end));
    QWidget* cut = f.box->subviews()[static_cast<size_t>(end)];
    ASSERT_GT(cut->geometry().right() + 1, vw);

    f.box->arrowScroll(false);
    ASSERT_TRUE(f.box->animating());
    f.box->arrowScroll(false);   // while it runs: one step more, no second timer
    EXPECT_EQ(f.box->animationSteps(), 1);
    // The frames the timer would run, every 1/30 s of the clock.
    int64_t took = 0;
    while (f.box->animating() && took < 2000) {
        clock.advance(33);
        took += 33;
        f.box->animateStep();
    }
    EXPECT_FALSE(f.box->animating());
    EXPECT_GE(took, 250);
    EXPECT_LE(took, 400);
    EXPECT_GE(f.box->animationSteps(), 6);
    // The button that was cut off now ends at the visible right edge.
    int vx = f.box->horizontalScrollBar()->value();
    EXPECT_EQ(cut->geometry().right() + 1, vx + vw);
    EXPECT_TRUE(f.box->leftArrow()->isEnabled());
}

TEST(ToolWindow, FramesOffTheScreenComeBackWithinReach)
{
    const QRectF screen(0, 0, 1000, 800);
    struct {
        QRectF in, want;
    } cases[] = {
        {{100, 100, 200, 50}, {100, 100, 200, 50}},     // on the screen: unchanged
        {{1500, 100, 200, 50}, {900, 100, 200, 50}},    // off to the right: k = 100 stays
        {{-500, 100, 30, 50}, {-20, 100, 30, 50}},      // off to the left: k = 20 at least
        {{100, -300, 200, 50}, {100, 0, 200, 50}},      // off the bottom
        {{100, 900, 200, 50}, {100, 750, 200, 50}},     // off the top
    };
    for (const auto& c : cases)
        EXPECT_EQ(NXToolbarWindow::makeSureIsOnAScreen(c.in, {screen}, screen), c.want) << c.in.x() << "," << c.in.y();
    // With no screens every side counts as off.
    EXPECT_EQ(NXToolbarWindow::makeSureIsOnAScreen({10, 10, 100, 50}, {}, screen), QRectF(950, 750, 100, 50));
}

TEST(ToolWindow, ResizeHandleKeepsTheTopEdgeAndItNeverTakesTheKey)
{
    QWidget other;
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    NXToolbarWindow w;
    w.setMinimumSize(60, 40);
    w.setFrame(QRectF(100, 300, 120, 100));
    w.show();
    QCoreApplication::processEvents();
    double top = w.frame().y() + w.frame().height();
    auto send = [&](QEvent::Type t, QPoint at) {
        QMouseEvent e(t, QPointF(at), QPointF(w.mapToGlobal(at)), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    };
    QPoint handle = w.resizeRect().center();
    send(QEvent::MouseButtonPress, handle);
    send(QEvent::MouseMove, handle + QPoint(30, 20));
    EXPECT_EQ(w.frame().width(), 150);
    EXPECT_EQ(w.frame().height(), 120);
    EXPECT_EQ(w.frame().y() + w.frame().height(), top);
    send(QEvent::MouseMove, handle + QPoint(-200, -200));   // below the minimum
    EXPECT_EQ(w.frame().width(), 60);
    EXPECT_EQ(w.frame().height(), 40);
    EXPECT_EQ(w.frame().y() + w.frame().height(), top);
    send(QEvent::MouseButtonRelease, handle);
    w.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &other);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowDoesNotAcceptFocus);
}
