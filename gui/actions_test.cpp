// The action chain: a window's actions and its answers go with the window.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QWidget>

#include "gui/actions.h"

namespace {

// A key window of its own, shown and made key.
void make_key(QWidget* w)
{
    w->show();
    w->activateWindow();
    QCoreApplication::processEvents();
}

}  // namespace

TEST(ActionChain, ADestroyedWindowsActionsAndAnswersAreReleased)
{
    auto held = std::make_shared<int>(0);   // what a window's action keeps while it lives
    for (int round = 0; round < 3; ++round) {
        auto* w = new QWidget;
        register_action(w, "zoomTest:", {[held](int) { ++*held; }, nullptr});
        set_action_answers(w, "zoomTest:", [held] { return true; });
        make_key(w);
        ASSERT_EQ(QApplication::activeWindow(), w);
        EXPECT_TRUE(send_action("zoomTest:", 0));
        delete w;
    }
    EXPECT_EQ(*held, 3);
    // The next registration finds the gone windows' entries and drops them with what they held.
    QWidget other;
    register_action(&other, "otherTest:", {[](int) {}, nullptr});
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(find_action("zoomTest:"), nullptr);
}

TEST(ActionChain, AnActionThatClosesItsOwnWindowRunsToItsEnd)
{
    auto ran = std::make_shared<int>(0);
    auto* w = new QWidget;
    register_action(w, "closeTest:", {[w, ran](int) {
        delete w;
        // A new window registers while this action still runs: this entry must stay until it
        // returns, its captures with it.
        QWidget next;
        register_action(&next, "nextTest:", {[](int) {}, nullptr});
        ++*ran;
    }, nullptr});
    make_key(w);
    ASSERT_EQ(QApplication::activeWindow(), w);
    EXPECT_TRUE(send_action("closeTest:", 0));
    EXPECT_EQ(*ran, 1);
    EXPECT_EQ(ran.use_count(), 1);   // released once the action had returned
    EXPECT_EQ(find_action("closeTest:"), nullptr);
}

TEST(ActionChain, CopyFindsTheLatestHighlightedSelectionFromAnotherWindow)
{
    // Two text windows with selections, a third window with the keys whose own copy declines
    // while it has nothing selected.
    QWidget first, second, keys;
    bool first_sel = true, second_sel = true, keys_sel = false;
    int copied = 0;
    register_action(&first, "copyTest:", {[&](int) { copied = 1; }, [&](int, QString*) { return first_sel; }, true});
    register_action(&second, "copyTest:", {[&](int) { copied = 2; }, [&](int, QString*) { return second_sel; }, true});
    register_action(&second, "printTest:", {[](int) {}, nullptr});
    register_action(&keys, "copyTest:", {[&](int) { copied = 3; }, [&](int, QString*) { return keys_sel; }});
    set_action_answers(&keys, "copyTest:", [&] { return keys_sel; });
    make_key(&keys);
    ASSERT_EQ(QApplication::activeWindow(), &keys);
    EXPECT_FALSE(send_action("copyTest:", 0));   // no selection highlighted yet
    note_selection_owner(&first);
    note_selection_owner(&second);
    EXPECT_TRUE(send_action("copyTest:", 0));
    EXPECT_EQ(copied, 2);   // the latest
    second_sel = false;     // cleared: the one before it
    EXPECT_TRUE(send_action("copyTest:", 0));
    EXPECT_EQ(copied, 1);
    keys_sel = true;        // the window with the keys selects: its own
    EXPECT_TRUE(send_action("copyTest:", 0));
    EXPECT_EQ(copied, 3);
    // Only copies follow a selection.
    EXPECT_EQ(find_action("printTest:"), nullptr);
}
