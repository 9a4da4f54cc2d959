// Tests of the fitting of sizes and places from files to the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui/fitting.h"

TEST(Fitting, SizesAndFramesStayOnTheScreen)
{
    const QRect screen(0, 22, 1280, 778);
    const QRect fallback(100, 120, 500, 300);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double x, y, w, h;
        QRect want;
    } rows[] = {
        {10, 40, 600, 400, QRect(10, 40, 600, 400)},                 // as it is
        {10, 40, 2147483647, 400, QRect(10, 40, 1280, 400)},         // wider than the screen
        {10, 40, 600, -1000000, QRect(10, 40, 600, 1)},              // a negative height
        {10, 40, nan, nan, QRect(10, 40, 1, 1)},
        {1e12, 40, 600, 400, QRect(100, 120, 600, 400)},             // wholly off: the default place
        {-700, 40, 600, 400, QRect(100, 120, 600, 400)},
        {-599, 40, 600, 400, QRect(-599, 40, 600, 400)},             // a column still shows
        {10, 2147483647.0 * 2, 600, 400, QRect(100, 120, 600, 400)},
    };
    for (const auto& r : rows) EXPECT_EQ(fit_frame(r.x, r.y, r.w, r.h, screen, fallback), r.want) << r.x << " " << r.w;
    // Without a place of its own the window system places it.
    EXPECT_FALSE(fit_frame(5000, 5000, 10, 10, screen, QRect()).isValid());
    EXPECT_EQ(fit_size(32000, 32000, screen), QSize(1280, 778));
}

TEST(Fitting, InsideTheScreen)
{
    const QRect screen(0, 22, 1280, 778);
    EXPECT_EQ(fit_inside(QRect(100, 100, 200, 100), screen), QRect(100, 100, 200, 100));
    EXPECT_EQ(fit_inside(QRect(1200, 750, 200, 100), screen), QRect(1080, 700, 200, 100));
    EXPECT_EQ(fit_inside(QRect(-50, 0, 200, 100), screen), QRect(0, 22, 200, 100));
    EXPECT_EQ(fit_inside(QRect(500, 500, 2000, 100), screen), QRect(0, 500, 2000, 100));
}

TEST(Fitting, CascadeStaysOnTheScreen)
{
    const QRect screen(0, 22, 1280, 778);
    struct {
        QPoint from;
        QSize whole;
        QPoint want;
    } cases[] = {
        {{100, 100}, {700, 500}, {129, 129}},   // room below and right
        {{551, 100}, {700, 500}, {580, 129}},   // ends flush with the right edge
        {{552, 100}, {700, 500}, {0, 22}},      // a pixel past it: back to the top-left
        {{100, 271}, {700, 500}, {129, 300}},   // ends flush with the bottom
        {{100, 272}, {700, 500}, {0, 22}},      // a pixel past it
        {{0, 22}, {1280, 778}, {0, 22}},        // as large as the screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(cascade_next(c.from, c.whole, screen, 29), c.want) << c.from.x() << "," << c.from.y();
}

TEST(Fitting, ACascadedFrameEndsAboveTheWindowBelow)
{
    const QRect cmd(300, 700, 800, 50);
    const struct {
        QRect frame, want;
    } rows[] = {
        {{320, 200, 600, 400}, {320, 200, 600, 400}},   // ends above it already
        {{320, 300, 600, 450}, {320, 300, 600, 400}},   // reaches over it: ends a pixel above
        {{320, 500, 600, 450}, {320, 500, 600, 450}},   // less than two thirds would remain
        {{320, 720, 600, 100}, {320, 720, 600, 100}},   // starts inside it
        {{0, 300, 200, 450}, {0, 300, 200, 450}},       // beside it
    };
    for (const auto& r : rows) EXPECT_EQ(end_above(r.frame, cmd), r.want) << r.frame.y() << "," << r.frame.height();
}

TEST(Fitting, ACascadeWrapsAboveTheWindowBelow)
{
    const QRect screen(0, 0, 1280, 974), cmd(352, 673, 819, 69);
    const QPoint first(400, 120);
    const QSize whole(600, 450);
    const struct {
        QPoint from;
        QRect below, want;
    } rows[] = {
        {{400, 120}, cmd, {429, 149, 600, 450}},    // clear of it: a step on
        {{458, 178}, cmd, {487, 207, 600, 450}},    // reaches down to a pixel above it
        {{516, 236}, cmd, {545, 265, 600, 408}},    // ends above it, the step kept
        {{574, 410}, cmd, {313, 120, 600, 450}},    // less than two thirds would remain: a new diagonal
        {{700, 500}, QRect(), {349, 120, 600, 450}},   // would leave the screen: a new diagonal
        {{574, 410}, QRect(), {603, 439, 600, 450}},   // no window below: a step on
        {{680, 120}, cmd, {0, 120, 600, 450}},      // no room to the right: from the left edge
    };
    for (const auto& r : rows)
        EXPECT_EQ(cascade_clear_of(r.from, whole, screen, 29, r.below, first), r.want) << r.from.x() << "," << r.from.y();
}

TEST(Fitting, ClearOfTheWindowsAbove)
{
    // A 1280 x 974 screen with a toolbar at its top left and a Command window across its middle.
    const QRect screen(0, 0, 1280, 974);
    const QRect toolbar(0, 0, 585, 98), command(352, 673, 819, 69);
    const struct {
        QRect frame;
        std::vector<QRect> above;
        int least;
        QRect want;
    } rows[] = {
        // The bottom right: no gap holds it, the one between the two does at 575 of its 585 rows.
        {QRect(523, 389, 756, 585), {toolbar, command}, 390, QRect(536, 98, 743, 575)},
        // It asks more than that gap holds: as it was.
        {QRect(523, 389, 756, 585), {toolbar, command}, 580, QRect(523, 389, 756, 585)},
        // A smaller one moves up, as little as it takes, to end above the Command window.
        {QRect(700, 400, 500, 400), {toolbar, command}, 300, QRect(700, 273, 500, 400)},
        // One that starts below the Command window and fits there stays.
        {QRect(700, 750, 500, 200), {toolbar, command}, 100, QRect(700, 750, 500, 200)},
        // Right of the toolbar's column it may go up to the screen's top.
        {QRect(700, 300, 500, 640), {toolbar, command}, 300, QRect(700, 33, 500, 640)},
        // Nothing above it, or nothing in its column: it stays.
        {QRect(523, 389, 756, 585), {}, 390, QRect(523, 389, 756, 585)},
        {QRect(1180, 389, 100, 585), {command}, 390, QRect(1180, 389, 100, 585)},
    };
    for (const auto& r : rows)
        EXPECT_EQ(clear_of(r.frame, screen, r.above, r.least), r.want) << r.frame.x() << "," << r.frame.y() << " " << r.least;
}
