// cocoa/cocoa_test.cpp: the helpers on Qt's classes and the Results window's stored settings.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "engine/interp/console_input.h"
#include "engine/interp/interp_state.h"
#include "gui/shell/ext/ext.h"
#include "gui/shell/textwin/textwin.h"

TEST(Ext, LinesOfTexts)
{
    struct { const char* text; int lines; } cases[] = {{"", 1}, {"a", 2}, {"a\n", 2}, {"a\nb", 3}};
    for (const auto& c : cases) EXPECT_EQ(nxext::totalLines(QString::fromUtf8(c.text)), c.lines) << c.text;
    EXPECT_EQ(nxext::lineNumberRangeForRange("ab\ncd", 1), 0);
    EXPECT_EQ(nxext::lineNumberRangeForRange("ab\ncd", 3), 1);
    EXPECT_TRUE(nxext::lastCharIsNewline(""));
    EXPECT_TRUE(nxext::lastCharIsNewline("a\n"));
    EXPECT_FALSE(nxext::lastCharIsNewline("a"));
}

TEST(Ext, ComponentsTruncate)
{
    QColor c = QColor::fromRgbF(0.999f, 0.5f, 1.0f);
    EXPECT_EQ(nxext::unsignedRedComponent(c), 254u);
    EXPECT_EQ(nxext::unsignedBlueComponent(c), 255u);
    QColor back = nxext::colorWithUnsignedRed(255, 0, 128, 1.0f);
    EXPECT_EQ(back.red(), 255);
    EXPECT_EQ(back.blue(), 128);
}

TEST(Ext, SilentCommandStartsWithKey255)
{
    ASSERT_EQ(alloc_keyio(nullptr), 0);
    ASSERT_TRUE(nxext::execStringAndEcho("describe", false));
    std::string keys;
    while (keys_waiting()) keys += static_cast<char>(gk());
    EXPECT_EQ(keys, std::string("\xff") + "describe\r");
    ASSERT_TRUE(nxext::execStringAndEcho("list", true));
    keys.clear();
    while (keys_waiting()) keys += static_cast<char>(gk());
    EXPECT_EQ(keys, "list\r");
}

TEST(Ext, PullDownMenuEndsAsItWas)
{
    QWidget view;
    view.resize(40, 20);
    view.show();
    QMenu menu;
    menu.addAction("One")->setData(1);
    menu.addAction("Two")->setData(2);
    QTimer::singleShot(50, &menu, &QMenu::close);
    nxext::popUpMenu(&menu, &view, true);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), "One");
    EXPECT_EQ(nxext::itemWithTagRecurse(&menu, 2), menu.actions()[1]);
    char buf[8];
    EXPECT_TRUE(nxext::getMenuItemAsCString(&menu, buf, 1, sizeof buf));
    EXPECT_STREQ(buf, "Two");
    EXPECT_FALSE(nxext::getMenuItemAsCString(&menu, buf, 5, sizeof buf));
}

TEST(ResultsPrefs, TransparencyAndFontFallBack)
{
    EXPECT_FLOAT_EQ(results_transparency_of(5), 0.1f);
    EXPECT_FLOAT_EQ(results_transparency_of(100), 1.0f);
    QFont none = results_font_of("No Such Font Family", 12);
    EXPECT_EQ(none.family(), NXWindowController::defaultFixedFont().family());
    EXPECT_EQ(none.pointSize(), NXWindowController::defaultFontSize());
    QFont monaco = results_font_of("Monaco", 14);
    EXPECT_EQ(monaco.pointSize(), 14);
    EXPECT_EQ(monaco.family(), NXWindowController::defaultFixedFont().family());
}
