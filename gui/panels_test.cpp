// gui/panels_test.cpp: the extension a save panel's answer takes from its file type.
#include <gtest/gtest.h>

#include "gui/panels.h"

TEST(Panels, AChosenNameTakesItsTypesExtension)
{
    EXPECT_EQ(filter_extension("Nexum Graph (*.gph)"), ".gph");
    EXPECT_EQ(filter_extension("JPEG - High Quality (*.jpg)"), ".jpg");
    EXPECT_EQ(filter_extension("Pictures (*.png *.gif)"), ".png");
    EXPECT_EQ(filter_extension("All files (*)"), "");
    struct row {
        const char* in;
        const char* ext;
        const char* out;
    };
    const row rows[] = {
        {"/home/ann/hist", ".gph", "/home/ann/hist.gph"},
        {"/home/ann/hist", ".png", "/home/ann/hist.png"},
        {"/home/ann/hist.", ".pdf", "/home/ann/hist.pdf"},
        {"/home/ann/hist.pdf", ".gph", "/home/ann/hist.pdf"},   // a typed extension stays
        // Only the file's name counts: a period in a folder's name does not.
        {"/data.old/hist", ".gph", "/data.old/hist.gph"},
        {"hist", ".do", "hist.do"},
        {"/home/ann/hist", "", "/home/ann/hist"},
    };
    for (const row& r : rows) EXPECT_EQ(path_with_extension(r.in, r.ext), r.out) << r.in << " " << r.ext;
}
