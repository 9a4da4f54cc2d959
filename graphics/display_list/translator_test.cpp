// Translator settings in the preferences store: what a stored value does on load, the form
// written on save, a save read back whole, the extension map, names and page sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"
#include "graphics/display_list/translator.h"
#include "graphics/display_list/translator_state.h"
#include "graphics/display_list/prefs_testing.h"
#include "tests/support/engine_fixture.h"

namespace {

using TranslatorPrefs = PrefsStoreTest;

struct load_case {
    const char* key;
    const char* value;
    std::function<bool()> holds;
};

TEST_F(TranslatorPrefs, StoredValuesLoadLenientlyAndOutOfRangeOnesAreSkipped)
{
    const auto& t = trveml2ps;
    const auto red = [](int s, int p) { return trveml2ps.schemes[s][p].red; };
    const std::vector<load_case> cases = {
        {"header", "2", [&] { return t.header == 1; }},
        {"header", "0", [&] { return t.header == 0; }},
        {"header", "-1", [&] { return t.header == 0; }},
        {"header", "yes", [&] { return t.header == 1; }},
        {"lmargin", ".", [&] { return t.lmargin == 1.0; }},
        {"lmargin", "wide", [&] { return t.lmargin == 1.0; }},
        {"lmargin", "1e999", [&] { return t.lmargin == 1.0; }},
        {"lmargin", "2.5", [&] { return t.lmargin == 2.5; }},
        {"lmargin", "1.0X+1", [&] { return t.lmargin == 2.0; }},
        {"fontsize", "0", [&] { return t.fontsize == 9; }},
        {"fontsize", "201", [&] { return t.fontsize == 9; }},
        {"fontsize", "99999999999", [&] { return t.fontsize == 9; }},
        {"fontsize", "12", [&] { return t.fontsize == 12; }},
        {"scheme", "4", [&] { return t.scheme == 0; }},
        {"scheme", "-1", [&] { return t.scheme == 0; }},
        {"scheme", "3", [&] { return t.scheme == 3; }},
        {"pagesize", "5", [&] { return t.pagesize == 0; }},
        {"pagesize", "4", [&] { return t.pagesize == 4; }},
        {"headertext", "123456789012345678901234567890123456789012345678901234567890",
         [&] { return std::string(t.headertext) == "12345678901234567890123456789012345678901234567"; }},
        // scheme 3 (custom2) starts with reds 255,0,0,0,255,0,0,0
        {"cust2_red", "10,20", [&] { return red(3, 0) == 10 && red(3, 1) == 20 && red(3, 4) == 255; }},
        {"cust2_red", "10,20,", [&] { return red(3, 1) == 20 && red(3, 2) == 0 && red(3, 4) == 255; }},
        {"cust2_red", "10,,30", [&] { return red(3, 0) == 10 && red(3, 1) == 0 && red(3, 2) == 30; }},
        {"cust2_red", "1,2,3,4,5,6,7,8,9", [&] { return red(3, 4) == 5 && red(3, 7) == 8; }},
        {"cust2_red", "999,-5,x", [&] { return red(3, 0) == 255 && red(3, 1) == 0 && red(3, 2) == 0; }},
        {"cust1_bold", "0,2", [&] { return !t.schemes[2][0].bold && t.schemes[2][1].bold; }},
        {"cust1_ul", "", [&] { return t.schemes[2][6].underline == 1; }},
    };
    for (const load_case& c : cases) {
        translators_reset_all();
        prefdel(prefH, "trveml2ps", nullptr);
        prefsave(prefH, "trveml2ps", c.key, c.value);
        translators_load_all();
        EXPECT_TRUE(c.holds()) << c.key << " " << c.value;
    }
}

TEST_F(TranslatorPrefs, SaveWritesEveryKeyInItsForm)
{
    std::snprintf(trveml2prn.user, sizeof trveml2prn.user, "%s", "me");
    trveml2prn.schemes[3][6].blue = 17;
    sprefs_save();
    EXPECT_EQ(stored("trveml2ps", "lmargin"), "1.000");
    EXPECT_EQ(stored("trveml2ps", "fontsize"), "9");
    EXPECT_EQ(stored("trveml2ps", "cust1_red"), "255,0,0,0,0,0,0,0");
    EXPECT_EQ(stored("trveml2ps", "cust2_ul"), "0,0,0,0,0,0,1,0");
    EXPECT_EQ(stored("trveml2ps", "headertext"), "<absent>");   // an empty text is no record
    EXPECT_EQ(stored("trlog2ps", "logo"), "0");
    EXPECT_EQ(stored("trveml2log", "lmargin"), "0");
    EXPECT_EQ(stored("trveml2prn", "user"), "me");
    EXPECT_EQ(stored("trveml2prn", "cust2_blue"), "255,0,0,255,0,0,17,0");
    EXPECT_EQ(stored("trResults2txt", "linesize"), "79");
    EXPECT_EQ(stored("trveml2ps", "cust0_red"), "<absent>");    // the stock schemes are not saved
    EXPECT_EQ(stored("trmap3", "inuse"), "0");
    EXPECT_EQ(stored("trmap3", "from"), "<absent>");
    EXPECT_EQ(stored("trmap0", "from"), "nxhlp");
}

TEST_F(TranslatorPrefs, WhatIsSavedLoadsBackUnchanged)
{
    wip_settings& w = trResults2prn;
    w.scheme = 3;
    w.lmargin = 0.25, w.bmargin = 19.5;
    w.fontsize = 14;
    w.logo = 0;
    std::snprintf(w.projecttext, sizeof w.projecttext, "%s", "project x");
    w.schemes[2][7] = {1, 2, 3, 1, 1};
    text_translator_settings& x = trViewer2txt;
    x.linesize = 120, x.pagelines = 0, x.cmdnumber = 0;
    ps_translator_settings& p = trtxt2ps;
    p.pagesize = 4, p.pagewidth = 9.125, p.pageheight = 13.5;
    const wip_settings w0 = w;
    const text_translator_settings x0 = x;
    const ps_translator_settings p0 = p;
    translators_save_all();
    translators_reset_all();
    translators_load_all();
    EXPECT_EQ(w.scheme, 3);
    EXPECT_EQ(w.lmargin, w0.lmargin);
    EXPECT_EQ(w.bmargin, w0.bmargin);
    EXPECT_EQ(w.fontsize, 14);
    EXPECT_EQ(w.logo, 0);
    EXPECT_STREQ(w.projecttext, "project x");
    EXPECT_EQ(std::memcmp(w.schemes, w0.schemes, sizeof w.schemes), 0);
    EXPECT_EQ(x.linesize, x0.linesize);
    EXPECT_EQ(x.pagelines, 0);
    EXPECT_EQ(x.cmdnumber, 0);
    EXPECT_EQ(p.pagesize, 4);
    EXPECT_EQ(p.pagewidth, p0.pagewidth);
    EXPECT_EQ(p.pageheight, p0.pageheight);
}

TEST_F(TranslatorPrefs, WithoutAStoreLoadEmptiesTheTextsOnly)
{
    std::snprintf(trveml2txt.headertext, sizeof trveml2txt.headertext, "%s", "kept?");
    trveml2txt.linesize = 100;
    pref_store* s = prefH;
    prefH = nullptr;
    translators_load_all();
    translators_save_all();
    transmap_save();
    prefH = s;
    EXPECT_STREQ(trveml2txt.headertext, "");
    EXPECT_EQ(trveml2txt.linesize, 100);
    EXPECT_EQ(stored("trveml2txt", "linesize"), "<absent>");
}

TEST_F(TranslatorPrefs, MapLoadsOnlyWhatFitsAndLookupChains)
{
    prefsave(prefH, "trmap2", "inuse", "1");
    prefsave(prefH, "trmap2", "from", "p");
    prefsave(prefH, "trmap2", "to", "q");
    prefsave(prefH, "trmap3", "inuse", "1");
    prefsave(prefH, "trmap3", "from", "q");
    prefsave(prefH, "trmap3", "to", "r");
    prefsave(prefH, "trmap1", "from", std::string(33, 'x').c_str());   // too long: skipped
    prefsave(prefH, "trmap0", "inuse", "yes");                          // not a number: kept
    prefsave(prefH, "trmap4", "inuse", "1");                            // in use, no suffix
    transmap_load();
    EXPECT_STREQ(trmap[1].from, "hlp");
    EXPECT_TRUE(trmap[0].inuse);
    EXPECT_FALSE(trmap[4].inuse);
    char sfx[33] = "p";
    transmap_get(sfx);
    EXPECT_STREQ(sfx, "r");
    std::strcpy(sfx, "NXHLP");   // case matters
    transmap_get(sfx);
    EXPECT_STREQ(sfx, "NXHLP");
}

TEST_F(TranslatorPrefs, QueryShowsAnOddPrinterOrientationAsPortraitAndKeepsIt)
{
    gsch_prn.prorientation = 0;
    std::string out;
    EXPECT_EQ(nxtest::run_line("translator query gph2prn", &out), 0);
    EXPECT_NE(out.find("orientation | portrait"), std::string::npos) << out;
    EXPECT_EQ(gsch_prn.prorientation, 0);
    gsch_prn.prorientation = 4;
    EXPECT_NE(nxtest::output_of("translator query Graph2prn").find("orientation | rlandscape"), std::string::npos);
}

TEST(TranslatorNames, CodesAndPages)
{
    EXPECT_EQ(tr_check_todo("veml2pdf"), tc_veml2prn);
    EXPECT_EQ(tr_check_todo("Results2pdf"), tc_Results2prn);
    EXPECT_EQ(tr_check_todo("gph2eps"), 21);
    EXPECT_EQ(tr_check_todo("Graph2jpg"), 32);
    for (const char* bad : {"VEML2PS", "veml2", "", "veml2ps ", "Graph2bmp"}) EXPECT_EQ(tr_check_todo(bad), 0) << bad;
    // The picture names exist only in a program that encodes pictures.
    EXPECT_EQ(tr_check_todo("Graph2pict"), tc_none);
    EXPECT_EQ(tr_check_todo("gph2pict"), tc_none);
    auto* keep = tr_pict_encoder;
    tr_pict_encoder = [](const uint32_t*, int, int, std::string*) { return true; };
    EXPECT_EQ(tr_check_todo("Graph2pict"), tc_Graph2pict);
    EXPECT_EQ(tr_check_todo("Graph2pct"), tc_Graph2pict);
    EXPECT_EQ(tr_check_todo("gph2pict"), tc_gph2pict);
    EXPECT_EQ(tr_check_todo("gph2pct"), tc_gph2pict);
    tr_pict_encoder = keep;
    struct {
        int code;
        double w, h;
    } pages[] = {{0, 8.5, 11}, {1, 8.5, 14}, {2, 7.5, 10}, {3, 8.27, 11.69}, {4, 3, 4}, {9, 8.5, 11}, {-1, 8.5, 11}};
    for (const auto& p : pages) {
        double w = 3, h = 4;
        get_page(p.code, &w, &h);
        EXPECT_EQ(w, p.w) << p.code;
        EXPECT_EQ(h, p.h) << p.code;
    }
}

}  // namespace
