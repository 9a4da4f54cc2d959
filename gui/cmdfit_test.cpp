// Tests of the Command window's height following the lines of its text.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/cmdfit.h"
#include "gui/screen.h"

TEST(CommandFit, GrowsBelowThenAbove)
{
    const QRect screen(0, 22, 1280, 1002);
    const struct {
        int need;
        QRect frame;
        command_growth want;
    } rows[] = {
        {0, QRect(100, 600, 800, 70), {}},                // the text fits
        {-20, QRect(100, 600, 800, 70), {}},
        {40, QRect(100, 600, 800, 70), {0, 40}},          // room below
        {40, QRect(100, 934, 800, 70), {20, 20}},         // 20 pixels below it, the rest above
        {40, QRect(100, 954, 800, 70), {40, 0}},          // at the screen's foot
        {40, QRect(100, 22, 800, 1002), {0, 0}},          // as tall as the screen
        {40, QRect(100, 40, 800, 970), {18, 14}},         // as far as the screen goes
    };
    for (const auto& r : rows) {
        const command_growth g = growth_for(r.need, r.frame, screen);
        EXPECT_EQ(g, r.want) << r.need << " at " << r.frame.y() << ": " << g.up << "," << g.down;
    }
}

namespace {

// A window of a text view, as the Command window of either program is made, that tells the fit
// its resizes.
class window : public QWidget {
public:
    window()
    {
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        view = new QPlainTextEdit(this);
        view->setMinimumSize(1, 1);
        lay->addWidget(view);
        fit = new command_fit(view, this);
    }
    QPlainTextEdit* view;
    command_fit* fit;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        fit->resized(e);
        QWidget::resizeEvent(e);
    }
};

// The lines the view has room for, whole, below the document's top margin.
int lines_shown(const QPlainTextEdit* v)
{
    const int lh = v->fontMetrics().lineSpacing();
    return (v->viewport()->height() - 8) / lh;
}

}  // namespace

TEST(CommandFit, ShowsEveryLineAndComesBack)
{
    window w;
    const QRect screen = layout_visible_screen();
    w.setGeometry(screen.x() + 20, screen.y() + 40, 500, 10);
    w.show();
    // Room for two lines, as the default frame gives on a desktop.
    const int two = 10 + (2 * w.view->fontMetrics().lineSpacing() + 9) - w.view->viewport()->height();
    w.resize(500, two);
    ASSERT_EQ(lines_shown(w.view), 2);
    const QRect user = w.geometry();

    w.view->setPlainText(QStringLiteral("display 1\ndisplay 22\ndisplay 333"));
    EXPECT_TRUE(w.fit->grown());
    EXPECT_GE(lines_shown(w.view), 3);
    EXPECT_EQ(w.view->verticalScrollBar()->maximum(), 0) << "three lines in sight, no scrolling";
    EXPECT_EQ(w.geometry().top(), user.top()) << "grown downward";
    EXPECT_EQ(w.fit->user_geometry(), user);

    w.view->clear();
    EXPECT_FALSE(w.fit->grown());
    EXPECT_EQ(w.geometry(), user);

    // A long line wraps into lines of its own: the same.
    w.view->setPlainText(QString(200, QLatin1Char('a')));
    EXPECT_TRUE(w.fit->grown());
    EXPECT_EQ(w.view->verticalScrollBar()->maximum(), 0);
    w.view->setPlainText(QStringLiteral("a"));
    EXPECT_EQ(w.geometry(), user);

    // Past ten lines the window shows ten, and the text scrolls.
    QStringList many;
    for (int i = 1; i <= 14; ++i) many << QString::number(i);
    w.view->setPlainText(many.join('\n'));
    EXPECT_EQ(lines_shown(w.view), command_fit_lines);
    EXPECT_GT(w.view->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(w.fit->user_geometry(), user);

    // Made taller by the user while grown: that is its height from now on.
    w.resize(500, w.height() + 30);
    EXPECT_FALSE(w.fit->grown());
    const QRect taller = w.geometry();
    w.view->clear();
    EXPECT_EQ(w.geometry(), taller);

    // Let go at once: the user's frame again.
    w.resize(user.size());
    w.view->setPlainText(QStringLiteral("1\n2\n3"));
    ASSERT_TRUE(w.fit->grown());
    w.fit->release();
    EXPECT_EQ(w.geometry(), user);
}

TEST(CommandFit, AtTheScreensFootGrowsUpward)
{
    window w;
    const QRect screen = layout_visible_screen();
    w.setGeometry(screen.x() + 20, screen.bottom() + 1 - 44, 500, 44);
    w.show();
    const QRect user = w.geometry();
    w.view->setPlainText(QStringLiteral("1\n2\n3\n4"));
    EXPECT_LT(w.geometry().top(), user.top());
    EXPECT_LE(w.geometry().bottom(), screen.bottom());
    EXPECT_EQ(w.fit->user_geometry(), user);
    w.view->clear();
    EXPECT_EQ(w.geometry(), user);
}
