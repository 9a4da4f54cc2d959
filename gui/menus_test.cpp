// Tests of the windows' copies of the menu bar and of points shown in pixels.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/actions.h"
#include "gui/frames.h"
#include "gui/menus.h"

namespace {

QStringList titles(QMenuBar* bar)
{
    QStringList out;
    for (QAction* a : bar->actions()) out << a->text();
    return out;
}

}  // namespace

TEST(WindowMenuBar, CopiesHoldTheMainBarsMenusAndFollowIt)
{
    QMenuBar* main = main_menu_bar();
    QWidget a, b;
    new QVBoxLayout(&a);
    a.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 20));
    give_menu_bar(&a);
    QMenuBar* ca = window_menu_bar(&a);
    QMenuBar* cb = window_menu_bar(&b);
    EXPECT_EQ(window_menu_bar(&a), ca) << "one copy per window";
    EXPECT_EQ(a.layout()->menuBar(), ca);
    EXPECT_EQ(titles(ca), titles(main));
    EXPECT_EQ(titles(cb), titles(main));
    EXPECT_EQ(ca->actions().value(2), main->actions().value(2)) << "the same menus, not copies of them";
    // The menus keep the application's font, not the one the window gave its text.
    EXPECT_EQ(ca->font(), QApplication::font(main));

    // A menu inserted into the main bar (as the graph editor inserts its own) and taken out again.
    auto* extra = new QMenu(QStringLiteral("Graph Editor"), main);
    QAction* before = main->actions().value(7);
    main->insertMenu(before, extra);
    EXPECT_EQ(titles(ca), titles(main));
    EXPECT_EQ(titles(cb).indexOf(QStringLiteral("Graph Editor")), titles(main).indexOf(QStringLiteral("Graph Editor")));
    main->removeAction(extra->menuAction());
    EXPECT_EQ(titles(cb), titles(main));
    EXPECT_FALSE(titles(cb).contains(QStringLiteral("Graph Editor")));
    delete extra;
}

TEST(WindowMenuBar, TheStandInCarriesTheBarWhileTheHolderIsHidden)
{
    QWidget holder, stand_in;
    new QVBoxLayout(&holder);
    new QVBoxLayout(&stand_in);
    give_menu_bar(&holder);
    menu_bar_stand_in(&holder, &stand_in);
    holder.show();
    stand_in.resize(300, 60);
    stand_in.show();
    QApplication::processEvents();
    QMenuBar* bar = window_menu_bar(&stand_in);
    EXPECT_FALSE(bar->isVisibleTo(&stand_in));
    const int before = stand_in.height();
    holder.hide();
    EXPECT_TRUE(bar->isVisibleTo(&stand_in));
    EXPECT_EQ(stand_in.height(), before + bar->sizeHint().height()) << "the stand-in grows by the bar";
    holder.show();
    EXPECT_FALSE(bar->isVisibleTo(&stand_in));
    EXPECT_EQ(stand_in.height(), before);
}

TEST(Frames, PointsComeBackFromPixelsAndFramesStayOnTheScreen)
{
    ASSERT_GE(point_scale(), 1.0);
    for (int pt : {0, 1, 12, 22, 77, 264, 427, 578, 1000}) EXPECT_EQ(px_to_pt(pt_to_px(pt)), pt) << pt;
    // The menu-bar band above the screen: a frame laid out right below it starts at the top.
    const QRect screen(100, 40, 1180, 984);
    const QRect r = points_to_screen(QRectF(12, 22, 250, 239), screen, 22);
    EXPECT_EQ(r.topLeft(), QPoint(100 + pt_to_px(12), 40));
    EXPECT_EQ(screen_to_points(r, screen, 22), QRectF(12, 22, 250, 239));

    // A frame too wide and too far right: moved in, then cut to the screen.
    QWidget w;
    place_window_frame(&w, QRect(1200, 900, 400, 300), QRect(0, 0, 1280, 1024));
    EXPECT_EQ(w.pos(), QPoint(880, 724));
    place_window_frame(&w, QRect(-50, -50, 2000, 100), QRect(0, 22, 1280, 1002));
    EXPECT_EQ(w.pos(), QPoint(0, 22));
    const QMargins m = wm_frame_margins(&w);   // the whole frame is cut, the manager's part too
    EXPECT_EQ(w.width() + m.left() + m.right(), 1280);
    EXPECT_EQ(requested_size(&w), w.size());
}

TEST(Mnemonics, EachTitleOfAMenuGetsALetterOfItsOwn)
{
    struct {
        std::vector<QString> in, out;
    } cases[] = {
        // Word initials first; a mark given keeps its letter, and a later title finds another.
        {{"Cu&t", "&Copy", "Copy Table", "&Paste", "Select &All"}, {"Cu&t", "&Copy", "C&opy Table", "&Paste", "Select &All"}},
        {{"Save", "Save As..."}, {"&Save", "Save &As..."}},
        {{"Open...", "Open Recent Do-file", "Do..."}, {"&Open...", "Open &Recent Do-file", "&Do..."}},
        // A title left without a free letter takes one from a title that can move to another.
        {{"Start Graph Editor", "Set", "S", "Ta"}, {"Start &Graph Editor", "S&et", "&S", "&Ta"}},
        // A repeated mark goes to the first; "&&" is a plain "&" and stays one.
        {{"&Find", "&Fill", "Tom && Jerry"}, {"&Find", "F&ill", "&Tom && Jerry"}},
        // Nothing free: the title stays unmarked.
        {{"ab", "ba", "ab"}, {"&ab", "&ba", "ab"}},
        {{"&Data", "&Graphics", "Graph", "Object"}, {"&Data", "&Graphics", "G&raph", "&Object"}},
    };
    for (const auto& c : cases) EXPECT_EQ(mnemonic_titles(c.in), c.out) << c.in.front().toStdString();
}

TEST(WindowMenuBar, AWindowsOwnMenusShowInItsBarAlone)
{
    QMenuBar* main = main_menu_bar();
    QWidget graph, other;
    new QVBoxLayout(&graph);
    new QVBoxLayout(&other);
    show_window_menus(&graph, "graph");
    give_menu_bar(&graph);
    give_menu_bar(&other);
    auto* own = new QMenu(QStringLiteral("Object"), main);
    main->insertMenu(main->actions().value(7), own);
    set_window_menu(own, "graph");
    EXPECT_TRUE(titles(window_menu_bar(&graph)).contains(QStringLiteral("&Object")));
    EXPECT_FALSE(titles(window_menu_bar(&other)).contains(QStringLiteral("&Object")));
    // The bar's other menus stay in both, in the main bar's order.
    QStringList without = titles(main);
    without.removeAll(QStringLiteral("&Object"));
    EXPECT_EQ(titles(window_menu_bar(&other)), without);
    EXPECT_EQ(titles(window_menu_bar(&graph)), titles(main));
    main->removeAction(own->menuAction());
    delete own;
}

namespace {

// A widget of a window's own that keeps the keys it gets.
class typed_into : public QWidget {
public:
    QString typed;
    typed_into() { setFocusPolicy(Qt::StrongFocus); }

protected:
    void keyPressEvent(QKeyEvent* e) override { typed += e->text(); }
};

// A shown, active window with its copy of the bar above a widget of its own that has the keys.
struct window_with_bar {
    QWidget win;
    typed_into* content = new typed_into;
    window_with_bar()
    {
        main_menu_bar();
        auto* layout = new QVBoxLayout(&win);
        give_menu_bar(&win);
        layout->addWidget(content);
        win.show();
        QApplication::setActiveWindow(&win);
        content->setFocus();
        QApplication::processEvents();
    }
};

}  // namespace

TEST(MenuKeys, ABarThatHoldsTheKeysUnseenGivesThemToItsWindow)
{
    window_with_bar w;
    typed_into* content = w.content;
    QMenuBar* bar = window_menu_bar(&w.win);
    // As Qt leaves it when the window was left with a title highlighted and is come back to.
    bar->setFocus();
    ASSERT_TRUE(bar->hasFocus());
    ASSERT_EQ(bar->activeAction(), nullptr);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(bar, &back);
    QApplication::processEvents();
    EXPECT_TRUE(content->hasFocus()) << "the window's widget takes the keys back";
    // A letter that reaches the bar first (Statistics' is s) goes to the window's widget too.
    bar->setFocus();
    for (const char* t : {"s", "u"}) {
        QKeyEvent key(QEvent::KeyPress, QChar(t[0]).toUpper().unicode(), Qt::NoModifier, QString::fromLatin1(t));
        QApplication::sendEvent(QApplication::focusWidget(), &key);
    }
    EXPECT_EQ(content->typed, QStringLiteral("su"));
    EXPECT_EQ(bar->activeAction(), nullptr) << "no menu opened";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Escape from a menu leaves the bar with the focus for its letters; the next menu opened, by a
// click or a letter, shows its items enabled for the widget the keys go back to, not for the bar.
TEST(MenuKeys, ABarHoldingTheKeysSendsActionsToTheWidgetThatHadThem)
{
    window_with_bar w;
    register_action(w.content, "selectAll:", nx_action{[](int) {}, nullptr});
    const nx_action* own = find_action("selectAll:");
    ASSERT_NE(own, nullptr);
    window_menu_bar(&w.win)->setFocus();
    ASSERT_TRUE(window_menu_bar(&w.win)->hasFocus());
    EXPECT_EQ(find_action("selectAll:"), own);
    EXPECT_EQ(find_window_action("selectAll:"), own);
}

TEST(Menus, AnEmptySubmenuShowsDisabledUntilItHasAnItem)
{
    QMenu file(QStringLiteral("File"));
    QMenu* import = file.addMenu(QStringLiteral("Import"));
    QMenu* off = file.addMenu(QStringLiteral("Off"));
    off->addAction(QStringLiteral("Kept"));
    off->setEnabled(false);   // another rule's
    import->addSeparator();
    validate_menu(&file);
    EXPECT_FALSE(import->menuAction()->isEnabled()) << "a separator alone is nothing to choose";
    EXPECT_FALSE(off->menuAction()->isEnabled());
    import->addAction(QStringLiteral("Text file"));
    off->clear();
    off->addAction(QStringLiteral("Again"));
    validate_menu(&file);
    EXPECT_TRUE(import->menuAction()->isEnabled()) << "enabled again with an item";
    EXPECT_FALSE(off->menuAction()->isEnabled()) << "what another rule turned off stays off";
}
