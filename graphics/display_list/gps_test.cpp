// graphics/display_list/gps_test.cpp: PostScript and EPS documents of graphs. A test replay feeds
// records (operands set, then the instruction code) through the recorder's execution to the
// PostScript renderer and the written file is compared line by line; ghostscript and tiffinfo,
// when installed, check that the files are sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/output/output_state.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/display_list/gps.h"
#include "graphics/display_list/linestyle.h"
#include "graphics/oldgraph/scale.h"
#include "tests/support/engine_fixture.h"

namespace {

using lines = std::vector<std::string>;

lines split(const std::string& text)
{
    lines out;
    size_t p = 0;
    for (size_t q; (q = text.find('\n', p)) != std::string::npos; p = q + 1) out.push_back(text.substr(p, q - p));
    if (p < text.size()) out.push_back(text.substr(p));
    return out;
}

bool has(const lines& l, const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); }
size_t index_of(const lines& l, const std::string& s)
{
    return static_cast<size_t>(std::find(l.begin(), l.end(), s) - l.begin());
}
size_t count_suffix(const lines& l, const std::string& suffix)
{
    return static_cast<size_t>(std::count_if(l.begin(), l.end(), [&](const std::string& x) {
        return x.size() >= suffix.size() && x.compare(x.size() - suffix.size(), suffix.size(), suffix) == 0;
    }));
}

// One document: a fresh instance, a translation record from the device preferences (changed by
// `set`), the renderer installed, records executed one by one.
struct psrun {
    nxtest::scratch_dir dir{"nxgps", false};
    ginfo gi{};
    graph_translator_options opt{};
    gps_doc doc{&opt};
    std::string path;

    explicit psrun(bool eps = true, const std::function<void(graph_translator_options&)>& set = {})
    {
        gi_zap_ginfo(&gi);
        opt.eps = eps;
        gps_copyscheme(&opt);
        if (set) set(opt);
        path = dir.file(eps ? "g.eps" : "g.ps");
        opt.outfd = nx_open(path.c_str(), fl_write | fl_replace | fl_quiet);
        opt.gi = &gi;
        gdl_set_renderer(gps_renderer, &doc, &gi);
        gdl_init_renderer(&gi);
    }
    ~psrun()
    {
        if (opt.outfd >= 0) nx_close(opt.outfd);
    }
    int exec(int code)
    {
        gi.op = code;
        return gdl_exec_opcode(&gi);
    }
    // The init record: a graph of xs x ys inches over W x H units, background r g b.
    void init(double xs = 6, double ys = 4, int W = 32000, int H = 21334, int r = 255, int g = 255, int b = 255)
    {
        gi.init_width = W, gi.init_height = H;
        gi.init_xsize = xs, gi.init_ysize = ys;
        gi.reg_rgb[0] = r, gi.reg_rgb[1] = g, gi.reg_rgb[2] = b;
        exec(0);
    }
    void reg(int sub)
    {
        gi.subcode = sub;
        exec(148);
    }
    void pen(int r, int g, int b, double width = 1)
    {
        gi.line_rgb[0] = r, gi.line_rgb[1] = g, gi.line_rgb[2] = b;
        gi.linewidth = width;
        reg(5);
    }
    void xy1(int code, int x, int y)
    {
        gi.x1 = x, gi.y1 = y;
        exec(code);
    }
    void xy2(int code, int x, int y)
    {
        gi.x2 = x, gi.y2 = y;
        exec(code);
    }
    void line(int x0, int y0, int x1, int y1)
    {
        gi.x1 = x0, gi.y1 = y0, gi.x2 = x1, gi.y2 = y1;
        exec(48);
    }
    void text(int x, int y, const char* s)
    {
        gi.x1 = x, gi.y1 = y;
        std::snprintf(gi.text, sizeof gi.text, "%s", s);
        exec(150);
    }
    // Closes the list and the file: the status of gpsfinish and the lines.
    int rc = -1;
    lines finish()
    {
        exec(15);
        gdl_end_renderer(&gi);
        rc = gpsfinish(&doc);
        nx_close(opt.outfd);
        opt.outfd = -1;
        return split(nxtest::slurp(path));
    }
};

// What the drawing wrote: the lines after the background, before the trailer.
lines body(const lines& all)
{
    auto from = std::find_if(all.begin(), all.end(), [](const std::string& l) {
        return l.size() > 8 && l.compare(l.size() - 8, 8, " Sbgfill") == 0;
    });
    auto to = std::find(all.begin(), all.end(), "S showpage");
    if (from == all.end() || to == all.end() || to < from) return {};
    return lines(from + 1, to);
}

bool have_tool(const char* probe) { return std::system((std::string(probe) + " >/dev/null 2>&1").c_str()) == 0; }

// ---- the document ------------------------------------------------------------------------------

TEST(GpsDocument, EpsOfSixByFourInches)
{
    psrun d;
    d.init();
    d.line(314, 21122, 31686, 0);
    lines all = d.finish();
    EXPECT_EQ(d.rc, 0);
    ASSERT_GE(all.size(), 40u);
    const lines head(all.begin(), all.begin() + 5);
    EXPECT_EQ(head, (lines{"%!PS-Adobe-2.0 EPSF-2.0", "%% This is a Nexum generated postscript file",
                           "%%BoundingBox: 0 0 432 288", "%%HiResBoundingBox: 0.000 0.000 432.000 288.000",
                           "%%DocumentNeededResources: font Helvetica"}));
    EXPECT_EQ(all[5], "/xratio 0.013500 def");
    EXPECT_EQ(all[6], "/yratio 0.013500 def");
    // The procedures in their order, then the fonts.
    const char* const procs[] = {"Sbgfill", "Spt", "Sln", "Stxtl", "Stxtc", "Stxtr", "Srect", "Stri", "Soldtri",
                                 "Sdia", "Scc", "Spie", "Splu", "Scro", "Sm", "Sl", "SPl", "Lcs", "Lcr", "Sbp",
                                 "Sep", "cp", "M", "rm", "S", "L", "PL", "MF"};
    for (size_t i = 0; i < std::size(procs); ++i)
        EXPECT_EQ(all[7 + i].rfind(std::string("/") + procs[i] + " {", 0), 0u) << procs[i] << ": " << all[7 + i];
    EXPECT_TRUE(has(all, "/M {moveto} def "));
    EXPECT_TRUE(has(all, "/S {stroke} def "));
    EXPECT_EQ(all[35], "/Helvetica /Helvetica-Latin1 MF");
    EXPECT_EQ(all[36], "/reg {/Helvetica-Latin1 findfont 1 scalefont setfont } def ");
    EXPECT_EQ(all[37], "/fntsize {/Helvetica-Latin1 findfont exch scalefont setfont } def ");
    // Portrait EPS: no placement; the width, the background, the line.
    const size_t bg = index_of(all, "0 0 432.000 288.000 Sbgfill");
    ASSERT_LT(bg, all.size());
    EXPECT_EQ(all[bg - 1], "1.000 1.000 1.000 setrgbcolor");
    EXPECT_EQ(all[bg - 2].rfind("/Slw ", 0), 0u);
    EXPECT_FALSE(has(all, "-90 rotate"));
    EXPECT_EQ(body(all), (lines{"314 21122 31686 0 Sln"}));
    EXPECT_EQ(lines(all.end() - 2, all.end()), (lines{"S showpage", "%%EOF"}));
    for (const std::string& l : all) EXPECT_LE(l.size(), 255u) << l;   // as DSC readers require
}

TEST(GpsDocument, FontFacesStayPostScriptNames)
{
    psrun d(true, [](graph_translator_options& o) { std::snprintf(o.fontface, sizeof o.fontface, "Times Roman) {x}"); });
    d.init();
    lines all = d.finish();
    EXPECT_TRUE(has(all, "%%DocumentNeededResources: font TimesRomanx"));
    EXPECT_TRUE(has(all, "/TimesRomanx /TimesRomanx-Latin1 MF"));
}

TEST(GpsDocument, OrientationAndPagePlacement)
{
    struct row {
        bool eps;
        int orientation;
        const char* first;
        const char* box;        // "" for none
        const char* translate;  // "" for none
        bool rotate;
    } rows[] = {
        {true, 0, "%!PS-Adobe-2.0 EPSF-2.0", "%%BoundingBox: 0 0 432 288", "", false},
        {true, 1, "%!PS-Adobe-2.0 EPSF-2.0", "%%BoundingBox: 0 0 288 432", "0.0000 432.0000 translate", true},
        {false, 0, "%!PS-Adobe-2.0", "", "72.0000 432.0000 translate", false},
        {false, 1, "%!PS-Adobe-2.0", "", "252.0000 720.0000 translate", true},
    };
    for (const row& r : rows) {
        psrun d(r.eps, [&](graph_translator_options& o) {
            o.orientation = r.orientation;
            o.logo = 0;
        });
        d.init();
        lines all = d.finish();
        const std::string what = std::string(r.eps ? "eps " : "ps ") + std::to_string(r.orientation);
        EXPECT_EQ(all.at(0), r.first) << what;
        const bool boxed = std::any_of(all.begin(), all.end(), [](const std::string& l) { return l.rfind("%%Bound", 0) == 0; });
        EXPECT_EQ(boxed, r.box[0] != 0) << what;
        if (r.box[0]) {
            EXPECT_TRUE(has(all, r.box)) << what;
        }
        EXPECT_EQ(count_suffix(all, " translate"), r.translate[0] ? 1u : 0u) << what;
        if (r.translate[0]) {
            EXPECT_TRUE(has(all, r.translate)) << what;
        }
        EXPECT_EQ(has(all, "-90 rotate"), r.rotate) << what;
        if (r.rotate) {
            EXPECT_EQ(index_of(all, "-90 rotate"), index_of(all, r.translate) + 1) << what;
        }
    }
}

TEST(GpsDocument, LogoOnlyInPostScript)
{
    for (bool eps : {false, true}) {
        psrun d(eps, [](graph_translator_options& o) { o.logo = 1; });
        d.init();
        lines all = d.finish();
        const bool defined = std::any_of(all.begin(), all.end(), [](const std::string& l) { return l == "/nxlogo {"; });
        EXPECT_EQ(defined, !eps);
        EXPECT_EQ(has(all, "0 -24 10 nxlogo"), !eps);
        if (!eps) {
            EXPECT_LT(index_of(all, "/nxlogo {"), index_of(all, "/xratio 0.013500 def"));
            EXPECT_EQ(index_of(all, "0 -24 10 nxlogo") + 1, index_of(all, "S showpage"));
        }
    }
}

TEST(GpsDocument, BoundingBoxesNeverCutThePicture)
{
    struct row {
        double w;
        const char* box;
        const char* hires;
    } rows[] = {
        {432.3, "%%BoundingBox: 0 0 433 288", "%%HiResBoundingBox: 0.000 0.000 432.300 288.000"},
        {432.6, "%%BoundingBox: 0 0 434 288", "%%HiResBoundingBox: 0.000 0.000 432.600 288.000"},
        {432.0, "%%BoundingBox: 0 0 432 288", "%%HiResBoundingBox: 0.000 0.000 432.000 288.000"},
    };
    for (const row& r : rows) {
        char buf[128];
        bb(buf, 0, 0, r.w, 288);
        EXPECT_STREQ(buf, r.box);
        hiresbb(buf, 0, 0, r.w, 288);
        EXPECT_STREQ(buf, r.hires);
    }
    char buf[128];
    bb(buf, 0.4, 0.6, 10, 10);
    EXPECT_STREQ(buf, "%%BoundingBox: 0 1 10 10");
}

TEST(GpsDocument, PictureSizeFromTheGraphOrThePreferences)
{
    struct row {
        unsigned char usegphsize;
        int mag, xmag;
        const char* box;
        const char* xratio;
    } rows[] = {
        {1, 100, 100, "%%BoundingBox: 0 0 396 288", "/xratio 0.012375 def"},   // drawn at 5.5 x 4
        {0, 100, 100, "%%BoundingBox: 0 0 432 288", "/xratio 0.013500 def"},   // the preferences' 6 x 4
        {0, 50, 200, "%%BoundingBox: 0 0 432 144", "/xratio 0.013500 def"},
    };
    for (const row& r : rows) {
        psrun d(true, [&](graph_translator_options& o) {
            o.usegphsize = r.usegphsize;
            o.mag = r.mag;
            o.xmag = r.xmag;
        });
        d.init(5.5, 4);
        lines all = d.finish();
        EXPECT_TRUE(has(all, r.box)) << r.box;
        EXPECT_TRUE(has(all, r.xratio)) << r.xratio;
    }
}

TEST(GpsDocument, SettingsFromThePreferences)
{
    const gsch_printer_prefs eps = gsch_eps, ps = gsch_ps;
    gsch_eps.scheme = 9;   // from an edited preferences file
    gsch_eps.preview = 1;
    gsch_ps.preview = 1;
    gsch_ps.lmargin = 2.5;
    gsch[2].symmag[0] = 50;
    gsch[2].symmag[1] = 150;
    graph_translator_options o{};
    o.eps = 1;
    gps_copyscheme(&o);
    EXPECT_EQ(o.preview, 1);
    EXPECT_EQ(o.pens[1].red, gsch[2].pen[1][0]);
    EXPECT_EQ(o.symmag[0], 50);
    EXPECT_EQ(o.symmag[1], 75);   // all times O over 100
    o = graph_translator_options{};
    gps_copyscheme(&o);
    EXPECT_EQ(o.preview, 0);
    EXPECT_EQ(o.lmargin, 2.5);
    EXPECT_EQ(o.pageheight, 11.0);
    gsch_eps = eps, gsch_ps = ps;
    gsch_init_schemes();
}

// ---- colours ---------------------------------------------------------------------------------------

TEST(GpsColours, CmykConversion)
{
    double c, m, y, k;
    rgb2cmyk(1, 0, 0, &c, &m, &y, &k);
    EXPECT_EQ((std::vector<double>{c, m, y, k}), (std::vector<double>{0, 1, 1, 0}));
    rgb2cmyk(128 / 255.0, 128 / 255.0, 128 / 255.0, &c, &m, &y, &k);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(y, 0);
    EXPECT_NEAR(k, 0.498, 0.0005);
}

TEST(GpsColours, CmykDocument)
{
    psrun d(true, [](graph_translator_options& o) { o.cmyk = 1; });
    d.init(6, 4, 32000, 21334, 128, 128, 128);
    d.pen(255, 0, 0);
    d.gi.shade_rgb[0] = 255, d.gi.shade_rgb[1] = d.gi.shade_rgb[2] = 0;
    d.gi.shade_level = 100, d.gi.shade_pattern = 9;
    d.reg(9);
    d.reg(15);
    lines all = d.finish();
    EXPECT_TRUE(has(all, "0.000 0.000 0.000 0.498 setcmykcolor"));
    EXPECT_TRUE(has(all, "/Slcmyk {0.000 1.000 1.000 0.000} def"));
    EXPECT_TRUE(has(all, "/Sscmyk {0.000 1.000 1.000 0.000} def"));
    EXPECT_TRUE(has(all, "/Stcmyk {0.000 0.000 0.000 0.498} def"));
    for (const std::string& l : all) EXPECT_EQ(l.find("setrgbcolor"), std::string::npos) << l;
}

TEST(GpsColours, ShadesAndChangesOnly)
{
    psrun d;
    d.init();
    d.gi.pen = 0;
    d.gi.shade_rgb[0] = 0, d.gi.shade_rgb[1] = 0, d.gi.shade_rgb[2] = 255;
    d.gi.shade_level = 100, d.gi.shade_pattern = 5;
    d.reg(9);
    d.reg(9);                                   // the same: nothing
    d.gi.x1 = 0, d.gi.y1 = 0, d.gi.x2 = 10, d.gi.y2 = 10;
    d.exec(51);
    d.gi.shade_pattern = 99;                    // outlines only, at full strength
    d.reg(9);
    d.exec(51);
    d.gi.shade_pattern = 100;                   // white
    d.reg(9);
    d.pen(0, 0, 0, 10);
    d.pen(0, 0, 0, 10);                         // the same: nothing
    d.pen(0, 255, 0, 10);                       // only the colour
    lines b = body(d.finish());
    EXPECT_EQ(b, (lines{"/Ssrgb {0.400 0.400 1.000} def", "0 0 10 10 1 Srect",
                        "/Ssrgb {0.000 0.000 1.000} def", "0 0 10 10 0 Srect", "/Ssrgb {1.000 1.000 1.000} def", "/Slw 0.135 def", "/Slrgb {0.000 0.000 0.000} def",
                        "/Slrgb {0.000 1.000 0.000} def"}));
}

TEST(GpsColours, PensAndWidthsUnderUsepens)
{
    psrun d;
    d.gi.usepens = 1;
    d.opt.pens[3].red = 10, d.opt.pens[3].green = 20, d.opt.pens[3].blue = 255, d.opt.pens[3].thick = 5;
    d.init();
    d.gi.pen = 3;
    d.pen(1, 2, 3, 0.5);
    lines b = body(d.finish());
    EXPECT_EQ(b, (lines{"/Slw 0.300 def", "/Slrgb {0.039 0.078 1.000} def"}));
}

// ---- markers ------------------------------------------------------------------------------------------

TEST(GpsMarkers, EverySymbolsForm)
{
    // Size 30 with every magnification 100 (symbols 4-7 shrink to 20).
    const char* const want[19] = {
        "500 600 Spt",        "500 600 30 1 Scc ", "470 570 530 630 1 Srect", "500 600 30 1 Soldtri",
        "500 600 20 1 Scc ",  "500 600 20 1 Sdia", "500 600 20 Splu",         "500 600 20 Scro",
        "500 600 42 1 Sdia",  "500 600 40 1 Stri", "500 600 30 Splu",         "500 600 21 Scro",
        "500 600 30 1 Sdia",  "479 579 521 621 1 Srect", "500 600 21 1 Scc ", "500 600 30 1 Stri",
        "500 600 21 Splu",    "500 600 15 Scro",   "500 600 30 Scro",
    };
    for (int sym = 0; sym <= 19; ++sym) {
        psrun d;
        d.init();
        d.gi.sym = static_cast<unsigned char>(sym == 19 ? 255 : sym);
        d.gi.size = 30;
        d.xy1(61, 500, 600);
        d.exec(55);   // cpoint: at the marker's centre, the symbol size register's size
        lines b = body(d.finish());
        if (sym == 19) {
            EXPECT_TRUE(b.empty());
            continue;
        }
        ASSERT_GE(b.size(), 2u) << sym;
        EXPECT_EQ(b[0], want[sym]) << sym;
    }
}

TEST(GpsMarkers, SmallSizesAndMagnifications)
{
    struct row {
        int sym, size, mag_index, mag;
        const char* want;
    } rows[] = {
        {1, 1, 1, 100, "0 0 2 1 Scc "},     // raised to 2
        {5, 3, 5, 100, "0 0 2 1 Sdia"},     // two thirds of 3
        {1, 30, 1, 150, "0 0 45 1 Scc "},
        {7, 30, 7, 50, "0 0 10 Scro"},
    };
    for (const row& r : rows) {
        psrun d;
        d.opt.symmag[r.mag_index] = r.mag;
        d.init();
        d.gi.sym = static_cast<unsigned char>(r.sym);
        d.gi.symsize = r.size;
        d.xy1(52, 0, 0);
        EXPECT_EQ(body(d.finish()), (lines{r.want})) << r.want;
    }
}

// ---- lines, shapes and text -----------------------------------------------------------------------------

TEST(GpsLines, SegmentsPolygonsAndPies)
{
    psrun d;
    d.init();
    d.xy1(50, 10, 20);
    d.xy2(49, 30, 40);
    d.xy2(49, 50, 20);
    d.xy2(57, 5, 5);     // relative to the last position
    d.xy1(58, 1, 1);     // a relative move writes nothing
    d.exec(59);
    d.xy2(49, 100, 0);
    d.xy1(50, 7, 8);
    d.exec(60);
    d.gi.x1 = 100, d.gi.y1 = 200, d.gi.size = 50;
    for (auto [a0, a1] : {std::pair{450.0, 540.0}, std::pair{-30.4, 359.6}, std::pair{720.0, 89.5}}) {
        d.gi.pie_angle1 = a0, d.gi.pie_angle2 = a1;
        d.exec(151);
    }
    EXPECT_EQ(body(d.finish()),
              (lines{"10 20 Sm", "30 40 Sl", "30 40 Sm", "50 20 Sl", "50 20 Sm", "55 25 Sl", "Sbp", "56 26 Sm",
                     "100 0 SPl", "7 8 Sm", "1 Sep", "100 200 50 90.000 180.000 1 Spie",
                     "100 200 50 -30.000 0.000 1 Spie", "100 200 50 0.000 90.000 1 Spie"}));
}

TEST(GpsLines, DashesWriteOneSegmentPerVisibleDash)
{
    psrun d;
    d.init(6, 6, 32000, 32000);
    ls_pattern pat;
    ls_mkpat(&pat, "-");
    ASSERT_GT(pat.n, 0);
    d.gi.linedash_n = pat.n;
    std::copy(pat.b, pat.b + 20, d.gi.linedash);
    d.pen(0, 0, 0);
    d.line(0, 0, 31990, 0);
    d.xy1(50, 0, 100);
    d.xy2(49, 31990, 100);
    d.gi.linedash_n = 0;   // solid again
    d.pen(0, 0, 0);
    d.line(0, 5, 10, 5);
    lines b = body(d.finish());
    b.erase(std::remove_if(b.begin(), b.end(), [](const std::string& l) { return l[0] == '/'; }), b.end());
    ASSERT_FALSE(b.empty());
    // One period of "-" is 1300 of 65000 units (a dash of 900): 50 dashes across, and the move
    // starts the pattern afresh.
    EXPECT_EQ(count_suffix(b, " Sln"), 101u);
    for (size_t i = 0; i < 50; ++i) {
        int x0, y0, x1, y1, u0, v0, u1, v1;
        ASSERT_EQ(std::sscanf(b[i].c_str(), "%d %d %d %d", &x0, &y0, &x1, &y1), 4) << b[i];
        ASSERT_EQ(std::sscanf(b[50 + i].c_str(), "%d %d %d %d", &u0, &v0, &u1, &v1), 4) << b[50 + i];
        EXPECT_EQ(x0, i * 640) << b[i];
        EXPECT_NEAR(x1 - x0, 443, 1) << b[i];
        EXPECT_EQ(y0 + y1, 0);
        EXPECT_EQ((std::vector<int>{u0, v0, u1, v1}), (std::vector<int>{x0, 100, x1, 100}));
    }
    EXPECT_EQ(b.back(), "0 5 10 5 Sln");
}

TEST(GpsText, PlacementEscapesAndLatin1)
{
    const unsigned char saved = vmlcharset;
    vmlcharset = 0;   // graph text in Mac Roman: 0x8e is e acute
    psrun d;
    d.init(6, 4, 32000, 21334, 255, 255, 255);
    // s = round(21334 * 12 / (72 * 4)) = 889; axboc(889, 7, 10) = 622, axboc(889, 3, 10) = 267.
    struct row {
        int valign, halign, angle;
        const char* text;
        const char* want;
    } rows[] = {
        {2, 1, 0, " caf\x8e", "1000 2000 0.000 889 ( caf\\351) Stxtc"},
        {2, 0, 0, " a(b)c\\d", "1000 2000 0.000 889 ( a\\(b\\)c\\\\d) Stxtl"},
        {1, 2, 900, "v", "1311 2000 90.000 889 (v) Stxtr"},     // right by 622 / 2
        {1, 0, 0, "m", "1000 1689 0.000 889 (m) Stxtl"},
        {0, 0, 0, "t", "1000 1378 0.000 889 (t) Stxtl"},        // 267 - 889
        {3, 0, 0, "b", "1000 2267 0.000 889 (b) Stxtl"},
        {3, 0, -900, "n", "1267 2000 -90.000 889 (n) Stxtl"},
        {2, 0, 4500, "r", "1000 2000 90.000 889 (r) Stxtl"},    // whole turns dropped
    };
    d.gi.text_rgb[0] = d.gi.text_rgb[1] = d.gi.text_rgb[2] = 0;
    d.gi.text_size = 12;
    lines want;
    for (const row& r : rows) {
        d.gi.text_valign = static_cast<unsigned char>(r.valign);
        d.gi.text_halign = static_cast<unsigned char>(r.halign);
        d.gi.text_angle = r.angle;
        d.reg(15);
        d.text(1000, 2000, r.text);
        want.push_back(r.want);
    }
    d.gi.text_halign = 3;   // no such alignment: nothing
    d.reg(15);
    d.text(1000, 2000, "x");
    want.insert(want.begin(), "/Strgb {0.000 0.000 0.000} def");
    EXPECT_EQ(body(d.finish()), want);
    vmlcharset = saved;
}

TEST(GpsText, StrokeFontDrawsLinesInTheTextColour)
{
    psrun d(true, [](graph_translator_options& o) { o.nexumfonts = 1; });
    d.init();
    d.pen(0, 0, 255);
    d.gi.text_rgb[0] = 255, d.gi.text_rgb[1] = d.gi.text_rgb[2] = 0;
    d.gi.text_size = 12;
    d.reg(15);
    d.text(1000, 2000, "HI");
    d.xy1(50, 0, 0);
    d.xy2(49, 10, 10);
    lines b = body(d.finish());
    for (const std::string& l : b) EXPECT_EQ(l.find("Stxt"), std::string::npos) << l;
    const size_t red = index_of(b, "/Slrgb {1.000 0.000 0.000} def");
    ASSERT_LT(red, b.size());
    EXPECT_GT(count_suffix(b, " Sl"), 3u);
    // The pen comes back after the text: the last segment is blue again.
    ASSERT_GE(b.size(), 3u);
    EXPECT_EQ(b[b.size() - 3], "/Slrgb {0.000 0.000 1.000} def");
    EXPECT_EQ(lines(b.end() - 2, b.end()), (lines{"0 0 Sm", "10 10 Sl"}));
}

// A graph's stroke text before any text change of its own has the graph's default size, not the
// size of the graph drawn before it.
TEST(GpsText, StrokeTextBeforeATextChangeIsNotTheLastGraphsSize)
{
    auto stick = [](graph_translator_options& o) { o.nexumfonts = 1; };
    auto second = [&] {
        psrun d(true, stick);
        d.init();
        d.text(1000, 2000, "HI");
        return body(d.finish());
    };
    const lines alone = second();
    {
        psrun first(true, stick);
        first.init();
        first.gi.text_size = 400;
        first.gi.text_halign = 1;
        first.reg(15);
        first.text(16000, 10000, "a centred text");
        first.finish();
    }
    EXPECT_EQ(second(), alone);
}

// ---- serset plots ---------------------------------------------------------------------------------------

constexpr double M = misval;

int make_serset(const std::vector<std::vector<double>>& num, const std::vector<std::vector<std::string>>& str = {})
{
    serinit_begin();
    for (size_t j = 0; j < num.size(); ++j) serinit_addvar(("v" + std::to_string(j)).c_str(), "%9.0g", nx_double);
    for (size_t j = 0; j < str.size(); ++j) serinit_addvar(("s" + std::to_string(j)).c_str(), "%9s", 9);
    EXPECT_EQ(serinit_finish_addvar(), 0);
    size_t n = !num.empty() ? num[0].size() : !str.empty() ? str[0].size() : 0;
    for (size_t i = 0; i < n; ++i) {
        char* rec = addobs();
        for (size_t j = 0; j < num.size(); ++j) ser_store(rec, static_cast<int>(j), num[j][i]);
        for (size_t j = 0; j < str.size(); ++j) ser_sstore(rec, static_cast<int>(num.size() + j), str[j][i].c_str());
    }
    serinit_finish();
    int id = -1;
    serset_borrow(&id);
    return id;
}

class GpsSerset : public testing::Test {
protected:
    void SetUp() override { serset_discard(); }
    void TearDown() override { serset_discard(); }
    // Runs one serset record (operands a b c d e) and gives what it wrote.
    static lines plot(int code, int a, int b, int c, int dd = 0, int e = 0,
                      const std::function<void(ginfo&)>& set = {})
    {
        psrun d;
        d.init(6, 6, 32000, 32000);
        d.gi.sym = 0;
        if (set) set(d.gi);
        d.gi.obj_a = a, d.gi.obj_b = b, d.gi.obj_c = c, d.gi.obj_d = dd, d.gi.obj_e = e;
        d.exec(code);
        return body(d.finish());
    }
};

TEST_F(GpsSerset, ScatterLinesConnectAndBreak)
{
    struct row {
        int type, missing;
        std::vector<std::vector<double>> data;
        lines want;
    } rows[] = {
        {2, 0, {{0, 10}, {0, 5}}, {"0 0 Sm", "10 0 Sl", "10 0 Sm", "10 5 Sl"}},
        {3, 0, {{0, 10}, {0, 5}}, {"0 0 Sm", "0 5 Sl", "0 5 Sm", "10 5 Sl"}},
        {1, 0, {{0, M, 10, 20}, {0, 1, 5, 5}}, {"10 5 Sm", "20 5 Sl"}},
        {1, 1, {{0, M, 10}, {0, 1, 5}}, {"0 0 Sm", "10 5 Sl"}},
        {4, 0, {{0, 10, 5, 8}, {0, 1, 2, 3}}, {"0 0 Sm", "10 1 Sl", "5 2 Sm", "8 3 Sl"}},
    };
    for (const row& r : rows) {
        const int id = make_serset(r.data);
        serset_return(-1);
        EXPECT_EQ(plot(149, id, 0, 1, 0, 0,
                       [&](ginfo& g) {
                           g.connect_type = static_cast<unsigned char>(r.type);
                           g.connect_missing = static_cast<unsigned char>(r.missing);
                       }),
                  r.want)
            << "type " << r.type;
        int now = 0;
        serset_borrow(&now);
        EXPECT_EQ(now, -1);   // the lending gave the caller's (none) back
    }
}

TEST_F(GpsSerset, ScattersWeightsValuesAndClouds)
{
    const int id = make_serset({{1.9, 2, M, 4}, {3, 4, 5, 6}, {4, 0, 1, -1}}, {{"ab", "c", "d", "e"}});
    // Markers at truncated positions, missing points passed over.
    EXPECT_EQ(plot(147, id, 0, 1), (lines{"1 3 Spt", "2 4 Spt", "4 6 Spt"}));
    // The jitter of this test binary moves x one unit and advances the seed.
    EXPECT_EQ(plot(147, id, 0, 1, 0, 0, [](ginfo& g) { g.jitter = 5; }), (lines{"2 3 Spt", "3 4 Spt", "5 6 Spt"}));
    // Weights: size symsize * sqrt(w) * scale; a negative weight is passed over.
    EXPECT_EQ(plot(154, id, 0, 1, 0, 2,
                   [](ginfo& g) {
                       g.sym = 10;
                       g.symsize = 10;
                       g.obj_value = 1.5;
                   }),
              (lines{"1 3 30 Splu", "2 4 2 Splu"}));
    // Values as text, a string variable through the record's format.
    EXPECT_EQ(plot(152, id, 0, 1, 3, 0, [](ginfo& g) { std::snprintf(g.obj_label, sizeof g.obj_label, "%%3s"); }),
              (lines{"1 3 0.000 0 ( ab) Stxtl", "2 4 0.000 0 (  c) Stxtl", "4 6 0.000 0 (  e) Stxtl"}));
    // A cloud: the first variable up, the second across, each over the box.
    EXPECT_EQ(plot(146, id, 1, 0, 0, 0, [](ginfo& g) { g.cloud[0] = 0, g.cloud[1] = 100, g.cloud[2] = 300, g.cloud[3] = 200; }),
              (lines{"100 0 Spt", "104 100 Spt", "200 300 Spt"}));
    EXPECT_TRUE(plot(147, 1999, 0, 1).empty());   // no such serset: nothing
}

// ---- writing failures, Break and the preview -----------------------------------------------------------

TEST(GpsOutput, AFailedWriteIsKeptAndABreakEndsTheReplay)
{
    {
        psrun d;
        io_fail_write_at(1);
        d.init();
        d.finish();
        io_faults_clear();
        EXPECT_EQ(d.rc, 693);
    }
    {
        psrun d;
        d.init();
        stopflag = 1;
        EXPECT_EQ(d.exec(48), 1);
        stopflag = 0;
        EXPECT_EQ(d.exec(48), 1);   // the document stays stopped
        d.finish();
        EXPECT_EQ(d.rc, 1);
    }
}

// A TIFF of one grey pixel, little-endian, with the fields a reader needs.
std::string tiny_tiff()
{
    std::string t("II*\0\x08\0\0\0", 8);
    auto u16 = [&](int v) { t += static_cast<char>(v & 255), t += static_cast<char>(v >> 8); };
    auto u32 = [&](long v) { for (int i = 0; i < 4; ++i) t += static_cast<char>((v >> (8 * i)) & 255); };
    const int n = 9;
    u16(n);
    const int data = 8 + 2 + n * 12 + 4;
    const int fields[n][3] = {{256, 4, 1}, {257, 4, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                              {273, 4, data}, {277, 3, 1}, {278, 4, 1}, {279, 4, 1}};
    for (const auto& f : fields) {
        u16(f[0]);
        u16(f[1]);
        u32(1);
        if (f[1] == 3) {
            u16(f[2]);
            u16(0);
        } else {
            u32(f[2]);
        }
    }
    u32(0);
    t += '\x80';
    return t;
}

struct hook_call {
    int width = 0, height = 0, type = 0;
    bool fail = false;
} last_hook;

int stub_bitmap(ginfo*, const char* file, int w, int h, int type)
{
    last_hook.width = w, last_hook.height = h, last_hook.type = type;
    if (last_hook.fail) return 1;
    nxtest::spit(file, tiny_tiff());
    return 0;
}

uint32_t le32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}

TEST(GpsPreview, DosEpsHeaderThenTheEpsThenTheTiff)
{
    psrun d;
    d.init();
    d.line(0, 0, 100, 100);
    d.finish();
    const std::string eps = nxtest::slurp(d.path);
    gps_savetobitmap = stub_bitmap;

    d.opt.preview = 0;
    EXPECT_EQ(gpscreatepreview(&d.gi, &d.doc, d.path.c_str()), 691);
    EXPECT_EQ(nxtest::slurp(d.path), eps);

    d.opt.preview = 1;
    last_hook.fail = true;
    EXPECT_EQ(gpscreatepreview(&d.gi, &d.doc, d.path.c_str()), 691);
    EXPECT_EQ(nxtest::slurp(d.path), eps);

    last_hook.fail = false;
    EXPECT_EQ(gpscreatepreview(&d.gi, &d.doc, d.path.c_str()), 0);
    EXPECT_EQ(last_hook.width, 432);
    EXPECT_EQ(last_hook.height, 288);
    EXPECT_EQ(last_hook.type, 31);
    const std::string out = nxtest::slurp(d.path), tiff = tiny_tiff();
    gps_savetobitmap = nullptr;
    ASSERT_EQ(out.size(), 32 + eps.size() + tiff.size());
    EXPECT_EQ(out.substr(0, 4), "\xC5\xD0\xD3\xC6");
    EXPECT_EQ(le32(out, 4), 32u);
    EXPECT_EQ(le32(out, 8), eps.size());
    EXPECT_EQ(le32(out, 12), 0u);
    EXPECT_EQ(le32(out, 16), 0u);
    EXPECT_EQ(le32(out, 20), 32 + eps.size());
    EXPECT_EQ(le32(out, 24), tiff.size());
    EXPECT_EQ(out.substr(28, 4), std::string("\xFF\xFF\0\0", 4));
    EXPECT_EQ(out.substr(32, eps.size()), eps);
    EXPECT_EQ(out.substr(32 + eps.size()), tiff);
    // No temporary file is left beside the EPS.
    EXPECT_EQ(std::system(("test $(ls -A " + d.dir.path() + " | wc -l) -eq 1").c_str()), 0);
    if (!have_tool("command -v tiffinfo")) GTEST_SKIP() << "tiffinfo is not installed";
    const std::string t = d.dir.file("t.tif");
    nxtest::spit(t, out.substr(32 + eps.size()));
    EXPECT_EQ(std::system(("tiffinfo " + t + " >/dev/null 2>&1").c_str()), 0);
}

TEST(GpsPreview, WithoutABitmapWriterThePreviewFails)
{
    psrun d;
    d.init();
    d.finish();
    const std::string eps = nxtest::slurp(d.path);
    d.opt.preview = 1;
    EXPECT_EQ(gpscreatepreview(&d.gi, &d.doc, d.path.c_str()), 691);
    EXPECT_EQ(nxtest::slurp(d.path), eps);
}

// ---- a picture recorded by gdi, replayed into files that ghostscript reads ----------------------------

class GpsGhostscript : public testing::Test {
protected:
    void SetUp() override { gi_closegraph("_all"); }
    void TearDown() override
    {
        gdiend();
        gi_closegraph("_all");
    }
};

TEST_F(GpsGhostscript, RecordedPicturesRenderInsideTheirBox)
{
    const std::vector<std::string> picture = {
        "gdi init 6 4 255 255 255", "gdi linergb = 200 0 0", "gdi gm_linewidth = 30", "gdi penchange",
        "gdi shadergb = 0 0 255", "gdi shadelevel = 50", "gdi shadechange", "gdi textrgb = 0 100 0",
        "gdi textsize = 14", "gdi texthalign = center", "gdi textchange", "gdi line 500 500 31500 20834",
        "gdi rectangle 1000 1000 5000 4000", "gdi pieslice 20000 10000 3000 30 300",
        "gdi text 16000 18000 Hello (world) caf{c e'}", "gdi symbolsize = 300", "gdi symbol = circle",
        "gdi point 8000 8000", "gdi symbol = triangle", "gdi point 9000 8000", "gdi symbol = x", "gdi point 10000 8000",
        "gdi symbol = diamond", "gdi point 11000 8000", "gdi polybegin", "gdi lineto 12000 2000",
        "gdi lineto 14000 6000", "gdi polyend", "gdi linedash = 2 1 2", "gdi penchange",
        "gdi line 500 20000 31500 20000", "gdi end",
    };
    for (const std::string& l : picture) ASSERT_EQ(nxtest::run_line(l), 0) << l;
    ginfo* gi = topgi();
    ASSERT_NE(gi, nullptr);
    const bool gs = have_tool("gs -v");
    struct row {
        bool eps, landscape, cmyk, stick;
    } rows[] = {{true, false, false, false}, {true, true, true, false}, {false, false, false, true},
                {false, true, false, false}};
    for (const row& r : rows) {
        nxtest::scratch_dir dir("nxgpsgs", false);
        graph_translator_options opt{};
        opt.eps = r.eps;
        gps_copyscheme(&opt);
        opt.orientation = r.landscape;
        opt.cmyk = r.cmyk;
        opt.nexumfonts = r.stick;
        const std::string path = dir.file(r.eps ? "g.eps" : "g.ps");
        opt.outfd = nx_open(path.c_str(), fl_write | fl_replace | fl_quiet);
        ASSERT_GE(opt.outfd, 0);
        opt.gi = gi;
        gps_doc doc(&opt);
        ASSERT_EQ(rewind_gio(&gi->gio), 0);
        const gdl_renderer own = gi->renderer;
        EXPECT_EQ(gps_replay(&doc, &gi->gio), 1);
        EXPECT_EQ(gi->renderer, own);
        EXPECT_EQ(gpsfinish(&doc), 0);
        nx_close(opt.outfd);
        const lines all = split(nxtest::slurp(path));
        EXPECT_EQ(all.back(), "%%EOF");
        for (const std::string& l : all) EXPECT_LE(l.size(), 255u) << l;
        EXPECT_EQ(has(all, "( Hello \\(world\\) caf\\351) Stxtc") ||
                      std::any_of(all.begin(), all.end(),
                                  [](const std::string& l) { return l.find("(Hello \\(world\\) caf\\351) Stxtc") != std::string::npos; }),
                  !r.stick);
        if (!gs) continue;
        const std::string err = dir.file("err");
        EXPECT_EQ(std::system(("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r36 -sOutputFile=" + dir.file("g.png") +
                               " " + path + " >" + err + " 2>&1")
                                  .c_str()),
                  0)
            << nxtest::slurp(err);
        if (!r.eps) continue;
        ASSERT_EQ(std::system(("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " + path + " 2>" + err).c_str()), 0);
        int x0, y0, x1, y1;
        const std::string box = nxtest::slurp(err);
        ASSERT_EQ(std::sscanf(box.c_str(), "%%%%BoundingBox: %d %d %d %d", &x0, &y0, &x1, &y1), 4) << box;
        EXPECT_GE(x0, 0);
        EXPECT_GE(y0, 0);
        EXPECT_LE(x1, r.landscape ? 288 : 432) << box;
        EXPECT_LE(y1, r.landscape ? 432 : 288) << box;
    }
    if (!gs) GTEST_SKIP() << "ghostscript is not installed";
}

}  // namespace
