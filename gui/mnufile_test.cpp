// Tests of the label helpers of the user menus.
#include <gtest/gtest.h>

#include <string>

#include "gui/mnufile.h"

TEST(MenuLabels, MnemonicMarksAndQuotes)
{
    struct {
        const char* text;
        int mnemonic, n;
        const char* stripped;
    } cases[] = {
        {"&Summarize", 1, 79, "Summarize"},
        {"Fish && Chips", 1, 79, "Fish & Chips"},
        {"\"&Tools\"", 1, 79, "Tools"},
        {"\"A&B\"", 0, 79, "A&B"},        // marks kept without the flag, quotes always go
        {"abcdef", 0, 3, "abc"},           // at most n characters
        {"&&&x", 1, 79, "&x"},
    };
    for (const auto& c : cases) {
        char out[80];
        stripquote(c.text, out, c.mnemonic, c.n);
        EXPECT_STREQ(out, c.stripped) << c.text;
    }
    // A title keeps its quotes but loses its marks, and is cut to 79 characters.
    char title[80];
    getmacmenuname(title, "Say \"&hi\"");
    EXPECT_STREQ(title, "Say \"hi\"");
    getmacmenuname(title, std::string(100, 'x').c_str());
    EXPECT_EQ(std::string(title).size(), 79u);
}

TEST(MenuLabels, DesktopTitlesKeepTheirMarks)
{
    struct {
        std::string label, title;
    } cases[] = {
        {"&Describe Data", "&Describe Data"},
        {"Tom && Jerry", "Tom && Jerry"},
        {"trailing &", "trailing &"},
        // 79 shown characters, the marks not counted.
        {"&" + std::string(100, 'x'), "&" + std::string(79, 'x')},
    };
    for (const auto& c : cases) {
        char out[2 * 80];
        getmenutitle(out, c.label.c_str());
        EXPECT_EQ(out, c.title) << c.label;
    }
}
