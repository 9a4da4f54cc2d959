// Tests of the main toolbar's status line, progress indicator and status row.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include "cocoa/app/delegate.h"
#include "cocoa/app/prefs.h"
#include "cocoa/app/toolbar.h"
#include "engine/base/frontend.h"

TEST(Toolbar, StatusTextAndTheFolder)
{
    NXMainToolbarController* t = NXMainToolbarController::sharedInstance();
    ASSERT_NE(t, nullptr);
    drawstatus("reading file...");
    char got[499];
    getcurstat(got, sizeof got);
    EXPECT_STREQ(got, "reading file...");
    EXPECT_EQ(t->pathField()->text(), QStringLiteral("reading file..."));

    drawstatus(nullptr);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    EXPECT_EQ(t->pathField()->text().toStdString(), std::string(cwd) + "/");
    getcurstat(got, sizeof got);
    EXPECT_STREQ(got, "reading file...");
}

TEST(Toolbar, ProgressShownOnceKeepsItsKind)
{
    NXMainToolbarController* t = NXMainToolbarController::sharedInstance();
    t->hideProgress();
    show_progress(0);
    EXPECT_FALSE(t->progressIndicator()->isHidden());
    EXPECT_TRUE(t->pathField()->isHidden());
    EXPECT_EQ(t->progressIndicator()->maximum(), 40);
    show_progress(1);   // already shown: stays determinate
    EXPECT_EQ(t->progressIndicator()->maximum(), 40);
    set_progress_value(20);
    EXPECT_EQ(t->progressIndicator()->value(), 20);
    hide_progress();
    EXPECT_TRUE(t->progressIndicator()->isHidden());
    EXPECT_FALSE(t->pathField()->isHidden());
}

TEST(Toolbar, StatusRowHidesAndShowsWithTheTopEdgeKept)
{
    NXMainToolbarController* t = NXMainToolbarController::sharedInstance();
    setupMainToolbar();
    t->show();
    ASSERT_EQ(t->height(), 55);
    double top = t->location()[1] + t->location()[3];
    t->disclosure()->click();
    EXPECT_EQ(t->height(), 34);
    EXPECT_EQ(gPrefs.status, 0);
    EXPECT_EQ(t->location()[1] + t->location()[3], top);
    t->disclosure()->click();
    EXPECT_EQ(t->height(), 55);
    EXPECT_EQ(t->location()[1] + t->location()[3], top);
    t->hide();
}

TEST(Toolbar, ButtonsAreEnabledByTag)
{
    NXMainToolbarController* t = NXMainToolbarController::sharedInstance();
    enable_toolbar_button(7, 0);
    EXPECT_FALSE(t->button(7)->isEnabled());
    enable_toolbar_button(7, 1);
    EXPECT_TRUE(t->button(7)->isEnabled());
    enable_toolbar_button(13, 0);   // no such button: nothing
}

TEST(About, ThreeVersionLines)
{
    QStringList lines = about_version_text().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Nexum ")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Qt ")));
}
