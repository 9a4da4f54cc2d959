// carbon/textwin/results_test.cpp: nexum-carbon's Results window with output arriving: follow,
// the scroll bar over kept lines, fast scroll, -more-, sizing, copies, and the Command window's
// drops.
#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QAbstractButton>
#include <QTimer>

#include "carbon/cmdwin/cmdwin.h"
#include "carbon/textwin/commands.h"
#include "carbon/textwin/results.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/interp/console_input.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "gui/copytext.h"
#include "gui/menus.h"

using namespace carbon;

namespace {

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Event passes one at a time until done() holds; false when it never does (the bound only keeps
// a broken build from hanging, however slow the machine).
template <class F>
bool passes_until(F done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 30000) return false;
        QApplication::processEvents();
    }
    return true;
}

// A counted number of event passes.
void passes(int n)
{
    for (int i = 0; i < n; ++i) QApplication::processEvents();
}

// Counts the text area's paints and notes how many pixel moves each one came after, so that a
// test can wait for the screen to have caught up with every move asked for.
class paint_watch : public QObject {
public:
    explicit paint_watch(QWidget* area) : area_(area) { area_->installEventFilter(this); }
    ~paint_watch() override { area_->removeEventFilter(this); }
    int count = 0;
    long moves_at = -1;
    // A paint came after the last move, so every move is on the screen.
    bool caught_up() const { return moves_at == text_window::pixel_moves; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == area_ && e->type() == QEvent::Paint) {
            ++count;
            moves_at = text_window::pixel_moves;
        }
        return false;
    }

private:
    QWidget* area_;
};

class Results : public testing::Test {
protected:
    void SetUp() override
    {
        show_scrolltxt();
        tw = results_window();
        ASSERT_TRUE(tw);
        wi = tw->wi();
        tw->window()->show();
        tw->window()->resize(width_for(tw->metrics(), 80), height_for(tw->metrics(), 20));
        pump(20);
        saved_rate = poll_rate;
        // Nothing is pumped while the lines arrive: the batching is what is measured.
        poll_rate = 1 << 30;
        iswindowed_fastscroll = 0;
        wi->selon = 0;
    }
    void TearDown() override
    {
        poll_rate = saved_rate;
        iswindowed_fastscroll = 0;
    }
    void emit(const std::string& veml)
    {
        vml_context* v = vmlopen();
        vmlset_maxwidth(v, 200);
        vmlset_user(v, wi_renderer, wi);
        vmlsend(v, veml.data(), static_cast<int>(veml.size()));
        vmlflush(v);
        vmlclose(v);
    }
    void lines(int n, const char* stem = "line")
    {
        std::string all;
        for (int i = 1; i <= n; ++i) all += "{txt}" + std::string(stem) + " " + std::to_string(i) + "\n";
        emit(all);
    }
    std::string text_of(int l)
    {
        const packaged_line* line = wi_line(wi, l);
        return line ? std::string(tpl_text(line), static_cast<size_t>(tpl_textlen(line))) : "";
    }
    text_window* tw = nullptr;
    wininfodf* wi = nullptr;
    int saved_rate = 0;
};

}  // namespace

TEST_F(Results, FollowKeepsTheLastLineInTheBottomRowAndTheThumbAtTheEnd)
{
    lines(200);
    EXPECT_EQ(wi->rows, 20);
    EXPECT_EQ(wi->topline, wi->lastline - wi->rows);
    EXPECT_EQ(text_of(wi->lastline - 1), "line 200");
    EXPECT_EQ(tw->scrollbar()->value(), tw->scrollbar()->maximum());
    // Page Up moves a page; Page Down at the end does nothing.
    int top = wi->topline;
    tw->results_key_down(11);
    EXPECT_EQ(wi->topline, top - wi->rows);
    tw->results_key_down(12);
    tw->results_key_down(12);
    EXPECT_EQ(wi->topline, top);
}

TEST_F(Results, HoldingTheButtonBelowTheTextSelectsToTheEndAndScrolls)
{
    lines(60);
    tw->results_key_down(11);
    tw->results_key_down(11);
    int top = wi->topline;
    tw->pressed(10, wi->topmargin + wi->lineheight / 2);
    tw->dragged(10, tw->textbottom() + 4);
    EXPECT_EQ(wi->endcol, 256);
    EXPECT_EQ(wi->endline, top + wi->rows - 1);
    // The view scrolls while the mouse holds still, and the selection follows: passes alternate
    // between a line's scroll and the selection's step to the row shown.
    EXPECT_TRUE(passes_until([&] { return wi->topline > top + 2 && wi->endline == wi->topline + wi->rows - 1; }))
        << "top " << top << " now " << wi->topline << " end " << wi->endline;
    EXPECT_LT(wi->topline + wi->rows, wi->lastline);   // still short of the end
    EXPECT_EQ(wi->endcol, 256);
    tw->released(10, tw->textbottom() + 4);
    EXPECT_TRUE(passes_until([&] { return tw->rec()->dragTimer == nullptr; }));
    // Released, nothing scrolls any more, however many passes go by.
    int after = wi->topline;
    passes(50);
    EXPECT_EQ(wi->topline, after);
    EXPECT_TRUE(wi->selon);
    wi->selon = 0;
}

TEST_F(Results, AClickWithoutMovingSelectsNothing)
{
    lines(5);
    int y = (wi->lastline - 2 - wi->topline) * wi->lineheight + wi->topmargin + 2;
    tw->pressed(20, y);
    tw->released(20, y);
    EXPECT_FALSE(wi->selon);
    // A click above the first row starts nothing.
    EXPECT_EQ(tw->lbuttondown(20, -5), 1);
}

TEST_F(Results, PartialLineThenItsCompletionLeavesOneLine)
{
    int before = wi->lastline;
    emit("{txt}abc");
    emit("{txt}abcdef\n");
    EXPECT_EQ(wi->lastline, before + 1);
    EXPECT_EQ(text_of(wi->lastline - 1), "abcdef");
}

TEST_F(Results, AMoreLineIsReplacedByTheFirstLineAfterTheKey)
{
    unsigned m = moretime;
    moretime = 1;   // -more- off: the prompt answers at once
    emit("{txt}--more--\n");
    const packaged_line* p = wi_line(wi, wi->lastline - 1);
    std::string prompt(reinterpret_cast<const char*>(p), static_cast<size_t>(tpl_length(p)));
    int last = wi->lastline;
    EXPECT_EQ(wi_renderer(wi, reinterpret_cast<const packaged_line*>(prompt.data()), 5), 32);
    EXPECT_EQ(wi->lastline, last + 1);
    emit("{txt}after\n");
    EXPECT_EQ(wi->lastline, last + 1);
    EXPECT_EQ(text_of(last), "after");
    moretime = m;
}

TEST_F(Results, ADroppedScrollBackShowsItsOldestKeptLineAtZero)
{
    circbuf_store* big = wi->cb;
    int last = wi->lastline, top = wi->topline;
    wi->cb = circbufopen(3000, nullptr);
    wi->lastline = wi->topline = 0;
    lines(400);
    int k = wi_base(wi);
    EXPECT_GT(k, 0);
    tw->scrollbar()->setValue(0);
    EXPECT_EQ(wi->topline, k);
    EXPECT_EQ(text_of(k), "line " + std::to_string(k + 1));
    tw->results_key_down(30);
    EXPECT_EQ(wi->topline, k);
    circbufclose(wi->cb);
    wi->cb = big;
    wi->lastline = last;
    wi->topline = top;
    tw->setupscroll();
}

TEST_F(Results, FastScrollMovesThePixelsOnceForAThousandLines)
{
    lines(30);
    ASSERT_TRUE(passes_until([&] { return tw->rec()->timer == nullptr && wi->pendlines == 0; }));
    iswindowed_fastscroll = 1;
    long before = text_window::pixel_moves;
    lines(1000);
    // The first line scrolls at once; the rest wait for the timer.
    EXPECT_EQ(text_window::pixel_moves - before, 1);
    EXPECT_GT(wi->pendlines, 0);
    // The timer's one firing moves the rest, and nothing moves after it however many passes go by.
    EXPECT_TRUE(passes_until([&] { return tw->rec()->timer == nullptr; }));
    passes(50);
    EXPECT_EQ(text_window::pixel_moves - before, 2);
    EXPECT_EQ(wi->pendlines, 0);
    EXPECT_EQ(wi->topline, wi->lastline - wi->rows);
    iswindowed_fastscroll = 0;
    before = text_window::pixel_moves;
    lines(100);
    EXPECT_EQ(text_window::pixel_moves - before, 100);
}

// What the screen holds (the window's backing store, as the offscreen screen grabs it) against
// the text area drawn afresh: a row left stale or blank by the scrolling shows as a difference.
TEST_F(Results, TheScreenShowsEveryLineAfterScrolling)
{
    struct fixture {
        bool fast;
        int per_command;   // lines of one command, arriving in one burst
    };
    // Text in a colour the background is not.
    winpendf saved[wi_npens];
    std::copy(wi->pen, wi->pen + wi_npens, saved);
    for (int p = 1; p < wi_npens; ++p) wi->pen[p].pred = wi->pen[p].pgreen = wi->pen[p].pblue = 255;
    paint_watch paints(tw->area());
    // The screen has caught up: no scroll owed by the fast-scroll timer, and painted since the
    // last move.
    auto settled = [&] { return tw->rec()->timer == nullptr && wi->pendlines == 0 && paints.caught_up(); };
    for (fixture f : {fixture{true, 3}, fixture{false, 3}, fixture{true, 30}}) {
        SCOPED_TRACE(testing::Message() << "fastscroll " << f.fast << ", " << f.per_command << " a command");
        lines(30);
        ASSERT_TRUE(passes_until(settled));
        iswindowed_fastscroll = f.fast;
        // Commands as a person types them: a burst of lines, a pass that paints, then the pause
        // before the next, in which the fast-scroll timer fires and its move is painted.
        for (int k = 1; k <= 8; ++k) {
            const int before = paints.count;
            lines(f.per_command, ("command " + std::to_string(k) + " line").c_str());
            EXPECT_TRUE(passes_until([&] { return paints.count > before; })) << "command " << k;
            EXPECT_TRUE(passes_until(settled)) << "command " << k;
        }
        iswindowed_fastscroll = 0;
        EXPECT_EQ(wi->topline, wi->lastline - wi->rows);
        QWidget* area = tw->area();
        QPoint at = area->mapTo(tw->window(), QPoint(0, 0));
        QRect band(0, 0, tw->textright(), tw->textbottom());
        QImage shown = tw->window()->screen()->grabWindow(tw->window()->winId(), at.x(), at.y(), band.width(),
                                                          band.height()).toImage().convertToFormat(QImage::Format_RGB32);
        QImage fresh = area->grab(band).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), fresh.size());
        int lh = wi->lineheight, bad = -1;
        for (int y = 0; y < shown.height() && bad < 0; ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                    bad = y;
                    break;
                }
        EXPECT_EQ(bad, -1) << "row " << (bad - wi->topmargin) / lh << " of the screen is not line "
                           << wi->topline + (bad - wi->topmargin) / lh;
        // The rows hold text at all: the last line's row has ink.
        int ink = 0, row = (wi->lastline - 1 - wi->topline) * lh + wi->topmargin;
        for (int y = row; y < row + lh; ++y)
            for (int x = 0; x < fresh.width(); ++x) ink += fresh.pixel(x, y) != fresh.pixel(0, 0);
        EXPECT_GT(ink, 20);
    }
    std::copy(saved, saved + wi_npens, wi->pen);
}

TEST_F(Results, MoreAnswersABlankAtOnceWithTextInTheCommandWindow)
{
    unsigned m = moretime;
    moretime = 0;
    setupCommandWindow();
    replace_text_command_window("typed ahead", 11);
    EXPECT_EQ(wi_morewait(), 32);
    replace_text_command_window("", 0);
    // Keys typed ahead answer it too.
    ASSERT_EQ(alloc_keyio(nullptr), 0);
    pk('x');
    EXPECT_EQ(wi_morewait(), 32);
    while (keys_waiting()) gk();
    moretime = 1;
    EXPECT_EQ(wi_morewait(), 32);
    moretime = m;
}

TEST_F(Results, SizingKeepsWholeCellsAndFontStepsKeepRowsAndColumns)
{
    cell_metrics m = tw->metrics();
    tw->userResize(width_for(m, 80) + 5, height_for(m, 25) + 7);
    QWidget* w = tw->window();
    EXPECT_EQ(cols_for(m, w->width()), 80);
    EXPECT_EQ(rows_for(m, w->height()), 25);
    EXPECT_EQ(w->width(), width_for(m, 80));
    EXPECT_EQ(resize_feedback_text(), "80 x 25");
    hide_resize_feedback();
    EXPECT_EQ(resize_feedback_text(), "");
    int size = tw->rec()->settings->fontSize;
    ASSERT_EQ(tw->wi_fontincdec(true), 0);
    m = tw->metrics();
    EXPECT_EQ(cols_for(m, w->width()), 80);
    EXPECT_EQ(rows_for(m, w->height()), 25);
    EXPECT_EQ(wi->cols, 80);
    tw->rec()->settings->fontSize = 24;
    EXPECT_EQ(tw->wi_fontincdec(true), -9874);
    tw->rec()->settings->fontSize = 6;
    EXPECT_EQ(tw->wi_fontincdec(false), -9874);
    tw->rec()->settings->fontSize = size;
    tw->resetfont();
}

// A new font from the preferences: the Results window keeps its 80 columns, its height (the rows
// nearest it) and every title of its menu bar in sight, however small the font.
TEST_F(Results, ANewFontKeepsColumnsHeightAndTheBarsTitles)
{
    QWidget* w = tw->window();
    const int size = tw->rec()->settings->fontSize, height = w->height();
    const QMenuBar* bar = window_menu_bar(w);
    for (int to : {6, 9, size, 6, size}) {
        tw->rec()->settings->fontSize = to;
        tw->resetfont();
        pump(20);
        const cell_metrics m = tw->metrics();
        EXPECT_GE(cols_for(m, w->width()), 80) << to;
        EXPECT_GE(w->width(), bar->sizeHint().width()) << to;
        EXPECT_LE(std::abs(w->height() - height), m.lineheight / 2 + 1) << to;
    }
}

TEST_F(Results, ZoomFillsWholeCellsAndZoomsBack)
{
    QRect before = tw->window()->geometry();
    tw->zoom();
    cell_metrics m = tw->metrics();
    QWidget* w = tw->window();
    EXPECT_EQ((w->height() - m.band - m.statusheight - m.topmargin - 1) % m.lineheight, 0);
    EXPECT_EQ((w->width() - m.leftmargin - m.scrollbar) % m.charwidth, 0);
    EXPECT_GT(w->width(), before.width());
    tw->zoom();
    EXPECT_EQ(w->geometry(), before);
}

TEST(CommandWindow, ANameAfterALetterGetsABlankBeforeIt)
{
    setupCommandWindow();
    replace_text_command_window("list", 4);
    add_to_cwindow("price", reinterpret_cast<void*>(static_cast<intptr_t>(4)));
    EXPECT_EQ(len_command_text(), 10);
    command_field* f = command_window();
    EXPECT_EQ(f->toPlainText().toStdString(), "list price");
    // Before a letter: a blank after it.
    QTextCursor c = f->textCursor();
    c.setPosition(0);
    f->setTextCursor(c);
    add_to_cwindow("x", reinterpret_cast<void*>(static_cast<intptr_t>(4)));
    EXPECT_EQ(f->toPlainText().toStdString(), "x list price");
    replace_text_command_window("", 0);
}

TEST(ResultsRecord, WithoutAWindowTheCellsAreTenByTen)
{
    wininfodf rec;
    wi_zap_wininfo(&rec);
    rec.linegap = 3;
    wi_resetfont(&rec);
    EXPECT_EQ(rec.charheight, 10);
    EXPECT_EQ(rec.charwidth, 10);
    EXPECT_EQ(rec.lineheight, 13);
}

TEST_F(Results, CopiesEndEveryLineOfSeveralWithALineFeed)
{
    emit("{txt}first line\n{txt}second line\n");
    int l = wi->lastline - 2;
    wi->selon = 1;
    wi->anchorline = l;
    wi->anchorcol = 0;
    wi->endline = l + 1;
    wi->endcol = 256;
    tw->copy(0);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "first line\nsecond line\n");
    wi->endline = l;
    wi->anchorcol = 6;
    wi->endcol = 9;
    tw->copy(0);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "line");
    // Without a selection nothing changes.
    wi->selon = 0;
    tw->copy(0);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "line");
}

TEST_F(Results, CopyTableTreatsBarsByTheOption)
{
    emit("{txt}  a | b   c\n{txt}  1 | 2   3\n");
    int l = wi->lastline - 2;
    wi->selon = 1;
    wi->anchorline = l;
    wi->anchorcol = 0;
    wi->endline = l + 1;
    wi->endcol = 256;
    struct { int flag; const char* want; } cases[] = {
        {1, "a\tb\tc\n1\t2\t3\n"},
        {2, "a\t|\tb\tc\n1\t|\t2\t3\n"},
        {3, "a\tb\tc\n1\t2\t3\n"},
    };
    int saved = barflag;
    for (const auto& c : cases) {
        barflag = c.flag;
        tw->copy(1);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.want) << c.flag;
    }
    barflag = 1;
    tw->copy(2);
    const QMimeData* m = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(m->hasHtml());
    EXPECT_NE(m->html().indexOf("<tr><td>a</td><td>b</td><td>c</td></tr><tr><td>1</td>"), -1)
        << m->html().toStdString();
    barflag = saved;
}

TEST(CopyTable, ABarBetweenTextStaysWithTheThirdOption)
{
    char mask[table_cols], tabs[table_cols];
    std::string line = "x|y  z";
    tableinitialize(mask);
    tablefindtabs(mask, line.data(), static_cast<int>(line.size()), 3);
    tablebuildtabs(mask, tabs);
    int n = tablemaketabs(tabs, line.data(), static_cast<int>(line.size()), 3);
    EXPECT_EQ(line.substr(0, static_cast<size_t>(n)), "x|y\tz");
}

TEST_F(Results, PictureIsTheColumnsOrTheLongestLineByTheRows)
{
    emit("{txt}short\n{txt}" + std::string(120, 'w') + "\n");
    int w = 0, h = 0;
    QByteArray pdf = picture_of_lines(tw, wi->lastline - 1, wi->lastline - 1, &w, &h);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(w, wi->cols * wi->charwidth);
    EXPECT_EQ(h, wi->lineheight);
    picture_of_lines(tw, wi->lastline - 1, wi->lastline, &w, &h);
    EXPECT_EQ(w, 121 * wi->charwidth);
    EXPECT_EQ(h, 2 * wi->lineheight);
}

TEST(Drops, SmartBlanksAndMoves)
{
    struct { const char* field; int at; const char* text; bool move; int s0, s1; const char* want; } cases[] = {
        // A word moved to the end: the blank it leaves goes, one comes before it.
        {"aaa bbb ccc", 11, "bbb", true, 4, 7, "aaa ccc bbb"},
        // Copied (Option held): the original stays.
        {"aaa bbb ccc", 11, "bbb", false, 4, 7, "aaa bbb ccc bbb"},
        // Dropped before a word: a blank after it.
        {"use x", 4, "auto", false, 0, 0, "use auto x"},
        {"", 0, "text", false, 0, 0, "text"},
    };
    for (const auto& c : cases) {
        drop_result r = drop_into(QString::fromUtf8(c.field), c.at, QString::fromUtf8(c.text), c.move, c.s0, c.s1);
        EXPECT_EQ(r.text.toStdString(), c.want) << c.field << " <- " << c.text;
    }
    EXPECT_EQ(command_field::dropped_text(QStringLiteral("a\tb\nsecond"), true).toStdString(), "a b");
}

TEST(Drops, ADropOnTheFieldInsertsOnlyTheFirstLineAndOntoTheSelectionNothing)
{
    setupCommandWindow();
    command_field* f = command_window();
    ASSERT_TRUE(f);
    f->setPlainText(QStringLiteral("list "));
    f->moveCursor(QTextCursor::End);
    QMimeData data;
    data.setText(QStringLiteral("make\tprice\nsecond line"));
    QPoint end = f->cursorRect().center();
    // A drop reaches the widget the drag entered.
    QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f->viewport(), &enter);
    QDropEvent drop(QPointF(end), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f->viewport(), &drop);
    EXPECT_EQ(f->toPlainText().toStdString(), "list make price");
    replace_text_command_window("", 0);
}

TEST(CopyTableOptions, OkKeepsTheChoiceCancelLeavesItAndTheDialogReopensWhereItWas)
{
    int saved = barflag;
    barflag = 1;
    QPoint seen;
    auto answer = [&seen](const char* radio, const char* button, bool move) {
        QTimer::singleShot(50, [=, &seen] {
            QWidget* d = QApplication::activeModalWidget();
            ASSERT_TRUE(d);
            seen = d->pos();
            if (move) d->move(140, 90);
            d->findChild<QAbstractButton*>(radio)->click();
            d->findChild<QAbstractButton*>(button)->click();
        });
    };
    answer("4", "1", true);
    copytable_dialog();
    EXPECT_EQ(barflag, 2);
    answer("5", "2", false);
    copytable_dialog();
    EXPECT_EQ(barflag, 2);
    EXPECT_EQ(seen, QPoint(140, 90));
    barflag = saved;
}

TEST(Drops, WithinTheFieldAWordMovesOrWithOptionIsCopiedAndNeverOntoItself)
{
    setupCommandWindow();
    command_field* f = command_window();
    struct { int at; bool option; const char* want; } cases[] = {
        {11, false, "aaa ccc bbb"},
        {11, true, "aaa bbb ccc bbb"},
        {5, false, "aaa bbb ccc"},   // onto the selection: nothing
    };
    for (const auto& c : cases) {
        f->setPlainText(QStringLiteral("aaa bbb ccc"));
        QTextCursor sel = f->textCursor();
        sel.setPosition(4);
        sel.setPosition(7, QTextCursor::KeepAnchor);
        f->setTextCursor(sel);
        f->drop_text(c.at, QStringLiteral("bbb"), true, c.option);
        EXPECT_EQ(f->toPlainText().toStdString(), c.want) << c.at << c.option;
    }
    replace_text_command_window("", 0);
}
