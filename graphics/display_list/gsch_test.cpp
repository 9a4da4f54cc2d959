// graphics/display_list/gsch_test.cpp: graph colour schemes and device preferences: defaults,
// the form written to the preferences store, and what stored values do on load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/display_list/prefs_testing.h"
#include "tests/support/engine_fixture.h"

namespace {

using GschPrefs = PrefsStoreTest;

TEST_F(GschPrefs, Defaults)
{
    EXPECT_STREQ(gsch[4].name, "Custom 2");
    EXPECT_EQ(gsch[4].pen[7][0], 224);   // Custom 2 starts as White background
    EXPECT_EQ(gsch[3].pen[1][1], 255);   // Custom 1 as Black background
    EXPECT_EQ(gsch[5].pen[0][0], 255);
    EXPECT_EQ(gsch[0].pen[0][3], 0);
    EXPECT_EQ(gsch[0].pen[9][3], 1);
    gsch_scheme odd{};
    odd.number = 9;
    gsch_init_ascheme(&odd);
    EXPECT_EQ(odd.pen[1][1], 255);       // scheme 0's pens, no name
    EXPECT_STREQ(odd.name, "");
    EXPECT_EQ(gsch_scr.scheme, 0);
    EXPECT_STREQ(gsch_scr.fontface, "Geneva");
    EXPECT_STREQ(gsch_prn.fontface, "Geneva");
    EXPECT_STREQ(gsch_ps.fontface, "Helvetica");
    EXPECT_EQ(gsch_ps.pageheight, 11.0);
    EXPECT_EQ(gsch_wmf.resx, 72);
}

TEST_F(GschPrefs, SaveWritesEachSectionAndLoadReadsItBack)
{
    gsch[4].pen[3][3] = 4;
    gsch[4].symmag[7] = 55;
    gsch_scr.xsize = 7.25;
    gsch_ps.orientation = 1;
    gsch_wmf.resy = 300;
    sprefs_save();
    EXPECT_EQ(stored("gschemecustom_2", "pen_thick"), "0,1,1,4,1,1,1,1,1,1");
    EXPECT_EQ(stored("gschemecustom_2", "pen_red"), "255,0,0,128,255,128,0,224,64,0");
    EXPECT_EQ(stored("gschemecustom_2", "symmag_x"), "55");
    EXPECT_EQ(stored("gschemecustom_1", "usepens"), "1");
    EXPECT_EQ(stored("gschemecustom_0", "pen_red"), "<absent>");
    EXPECT_EQ(stored("gscreen", "xsize"), "7.250");
    EXPECT_EQ(stored("gscreen", "fontface"), "Geneva");
    EXPECT_EQ(stored("gprinter", "orientation"), "1");
    EXPECT_EQ(stored("gprinter", "prlogo"), "1");
    EXPECT_EQ(stored("gpsprinter", "orientation"), "1");   // the PostScript one, written last
    EXPECT_EQ(stored("gpsprinter", "pagewidth"), "8.500");
    EXPECT_EQ(stored("gepsprinter", "prcmyk"), "0");
    EXPECT_EQ(stored("gpct", "resy"), "300");
    sprefs_init();
    EXPECT_EQ(gsch[4].pen[3][3], 1);
    sprefs_load();
    EXPECT_EQ(gsch[4].pen[3][3], 4);
    EXPECT_EQ(gsch[4].symmag[7], 55);
    EXPECT_EQ(gsch_scr.xsize, 7.25);
    EXPECT_EQ(gsch_ps.orientation, 1);
    EXPECT_EQ(gsch_ps.prorientation, 1);
    EXPECT_EQ(gsch_wmf.resy, 300);
}

TEST_F(GschPrefs, LoadingIsLenient)
{
    // No graph section at all: every default stays.
    sprefs_load();
    EXPECT_EQ(gsch_scr.xsize, 6.0);
    EXPECT_EQ(gsch[3].pen[1][1], 255);
    prefsave(prefH, "gschemecustom_1", "pen_red", "10,20");
    prefsave(prefH, "gschemecustom_2", "pen_red", "10,20,");
    prefsave(prefH, "gschemecustom_3", "pen_red", " -7x,  8 ,9");
    prefsave(prefH, "gschemecustom_1", "symmag_O", "abc");
    prefsave(prefH, "gschemecustom_1", "usepens", "0");
    prefsave(prefH, "gscreen", "scheme", "9");
    prefsave(prefH, "gscreen", "xsize", "wide");
    prefsave(prefH, "gscreen", "dithick", "5");
    prefsave(prefH, "gprinter", "orientation", "-2");
    prefsave(prefH, "gprinter", "mag", "1.5");
    prefsave(prefH, "gpct", "scheme", "-1");
    prefsave(prefH, "gepsprinter", "orientation", "0");
    sprefs_load();
    EXPECT_EQ(gsch[3].pen[0][0], 10);
    EXPECT_EQ(gsch[3].pen[1][0], 20);
    EXPECT_EQ(gsch[3].pen[2][0], 255);     // kept
    EXPECT_EQ(gsch[4].pen[1][0], 20);
    EXPECT_EQ(gsch[4].pen[2][0], 0);       // kept
    EXPECT_EQ(gsch[5].pen[0][0], -7);
    EXPECT_EQ(gsch[5].pen[1][0], 8);
    EXPECT_EQ(gsch[5].pen[2][0], 9);
    EXPECT_EQ(gsch[3].symmag[1], 0);
    EXPECT_EQ(gsch[3].usepens, 0);
    EXPECT_EQ(gsch_scr.scheme, 0);
    EXPECT_EQ(gsch_scr.xsize, 6.0);
    EXPECT_EQ(gsch_scr.dithick, 1);
    EXPECT_EQ(gsch_prn.prorientation, 1);
    EXPECT_EQ(gsch_prn.mag, 100);
    EXPECT_EQ(gsch_wmf.scheme, 2);
    EXPECT_EQ(gsch_eps.orientation, 0);
    EXPECT_EQ(gsch_eps.prorientation, 1);
}

}  // namespace
