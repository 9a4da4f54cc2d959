// graphics/oldgraph/oldgraph_test.cpp: the old page's scaling, layout and grid, the primitives as
// recorded, by() groups, the connect and symbol codes, and replay of version-1 files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/files/files.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/dltesting.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/gphfile.h"
#include "graphics/oldgraph/layout.h"
#include "graphics/oldgraph/oldgraph.h"
#include "graphics/oldgraph/oldgraph_state.h"
#include "graphics/oldgraph/scale.h"
#include "graphics/oldgraph/splot.h"
#include "tests/support/engine_fixture.h"

namespace {

// Runs fn with the option table read from text (", opt(...) ...").
template <class F>
int with_options(const char* text, F fn)
{
    tok_borrow borrow;
    static char buf[600];
    std::snprintf(buf, sizeof buf, "%s", text);
    settok(buf);
    resetparse();
    if (int rc = readoptions(); rc != 0) return rc;
    return fn();
}

struct OldPage : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        retval_zap();
        fresh_dataset();
    }
    void TearDown() override
    {
        gciclose(0);
        std::vector<ginfo*> all(graph_list);
        all.push_back(&gwnds);
        for (ginfo* gi : all)
            if (gi->renderer == dltest::recorder) gi_set_renderer(gi, gwin_renderer, gi);
        textsize = 100;
    }
    // Outlives every graph a test leaves open: TearDown closes them through it.
    dltest::recording rec;
};

}  // namespace

TEST(Axboc, RoundsHalvesUpAndStaysWithinTheIntRange)
{
    struct row {
        int a, b, c, want;
    } rows[] = {
        {7, 1, 2, 4}, {-7, 1, 2, -3}, {5, 0, 3, 0}, {23063, 100, 2500, 923}, {32000, 100, 7200, 444},
        // 2ab passes the 32-bit range here: computed wide, the result is exact.
        {32000, 32000, 1, 1024000000}, {32000, 255, 255, 32000},
        {100000, 100000, 1, 2147483647}, {-100000, 100000, 1, -2147483647 - 1},
    };
    for (const row& r : rows) EXPECT_EQ(axboc(r.a, r.b, r.c), r.want) << r.a << " " << r.b << " " << r.c;
}

TEST_F(OldPage, FullPageSizesAndTheEmptyLayout)
{
    layout_box page, title;
    boxset(&page, &title, 23063, 32000);
    EXPECT_EQ(page.charheight, 923);
    EXPECT_EQ(page.charwidth, 444);
    EXPECT_EQ(title.bottom - title.top, 687);
    EXPECT_EQ(title.charheight, 686);
    EXPECT_EQ(title.charwidth, 332);
    EXPECT_EQ(page.bottom, 23063 - 687);
    page_layout l;
    spopinit(&l);
    spcrbox(&page, &l);
    EXPECT_EQ(l.plot.top, page.top);
    EXPECT_EQ(l.plot.bottom, page.bottom);
    EXPECT_EQ(l.data.left - l.plot.left, 640);
    EXPECT_EQ(l.plot.bottom - l.data.bottom, 640);
}

TEST_F(OldPage, TextsizeScalesThePageButNotTheTickAndMarginLines)
{
    auto cut = [](int ts, int line) {
        textsize = ts;
        layout_box page;
        boxset(&page, nullptr, 23063, 32000);
        page_layout l;
        spopinit(&l);
        l.present[2][line] = 1;
        spcrbox(&page, &l);
        return std::pair<int, int>(page.charheight, l.line[2][line].bottom - l.line[2][line].top);
    };
    EXPECT_EQ(cut(200, 0).first, 1845);
    EXPECT_EQ(cut(200, 0).second, 2 * cut(100, 0).second - 1);
    for (int line : {3, 4}) EXPECT_NEAR(cut(200, line).second, cut(100, line).second, 10) << line;
}

TEST_F(OldPage, GridCellsSizesAndEdges)
{
    layout_box b{0, 0, 1200, 1200, 400, 200, 0}, cell;
    unsigned char e[4];
    boxsub(1, 4, 0, &b, &cell, e);
    EXPECT_EQ(cell.right, 600);
    EXPECT_EQ(cell.bottom, 600);
    EXPECT_EQ(cell.charheight, 300);
    EXPECT_EQ(cell.charwidth, 150);
    EXPECT_EQ(std::vector<int>(e, e + 4), (std::vector<int>{1, 1, 0, 0}));
    // The extra cell of five takes the bottom right of a 3 x 3 grid.
    boxsub(5, 5, 1, &b, &cell, e);
    EXPECT_EQ(cell.left, 800);
    EXPECT_EQ(cell.top, 800);
    EXPECT_EQ(cell.charheight, axboc(400, 2, 3));
    EXPECT_EQ(std::vector<int>(e, e + 4), (std::vector<int>{1, 1, 1, 1}));
    boxsub(4, 5, 1, &b, &cell, e);
    EXPECT_EQ(cell.left, 400);
    EXPECT_EQ(cell.top, 400);
    int r, c, g;
    setarr(3, 3, 1, &r, &c, &g);   // two ordinary cells: the extra one takes the last of a 2 x 2 grid
    EXPECT_EQ(r * 10 + c, 22);
    EXPECT_EQ(g, 2);
}

TEST_F(OldPage, BboxOption)
{
    layout_box page, title;
    double work[7];
    int given = 0;
    auto bbox = [&](const char* text) {
        return with_options(text, [&] { return getbbox(&page, &title, work, &given); });
    };
    EXPECT_EQ(bbox(", bbox(0,0,23063,32000,923,444,2)"), 198);
    EXPECT_EQ(bbox(", bbox(0,0,23063,32000,923,444,1)"), 0);
    EXPECT_EQ(given, 1);
    EXPECT_EQ(title.bottom - title.top, 687);
    EXPECT_EQ(bbox(", bbox(0,0,23063,32000,923,444)"), 198);
    EXPECT_EQ(bbox(", bbox(0,0,23063,32001,923,444,0)"), 198);
    EXPECT_EQ(bbox(", bbox"), 0);
    EXPECT_EQ(given, 0);
}

TEST_F(OldPage, TextWidthCountsHighBytesAsBlanks)
{
    gcifontsize(923, 444);
    EXPECT_GT(fntswid("MM", 0), fntswid("ii", 0));
    EXPECT_EQ(fntswid("\xc8\xff", 0), fntswid("  ", 0));
    EXPECT_EQ(fntswid("", 0), 0);
    gcifontsize(32000, 32000);   // the sizes gph font allows stay finite
    EXPECT_GT(fntswid("WWWWWWWWWWWWWWWWWWWW", 1), 0);
}

TEST_F(OldPage, PrimitivesAsRecorded)
{
    int prev = -1;
    gciopen(&prev, 0, 6, 4);
    ASSERT_EQ(prev, 0);
    int again = -1;
    gciopen(&again, 0, 6, 4);
    EXPECT_EQ(again, 1);
    dltest::listen(CurGi, &rec);
    // The page's corners land inside the list's extent with the margins of the map.
    EXPECT_EQ(gci_x(0), static_cast<int>(std::floor(CurGi->width * 0.01 / 1.02 + 0.5)));
    EXPECT_EQ(gci_y(23063), 0);
    EXPECT_EQ(gci_y(0), static_cast<int>(std::floor(CurGi->height / 1.01 + 0.5)));
    gciarc(10000, 10000, 1000, 0, 8192, 1);
    EXPECT_NEAR(CurGi->pie_angle1, 360, 0.01);
    EXPECT_NEAR(CurGi->pie_angle2, 450, 0.01);
    gcipen(3);
    gcicera(0, 0, 100, 100);
    EXPECT_EQ(curpen, 3);
    EXPECT_EQ(CurGi->pen, 3);
    EXPECT_EQ(CurGi->shade_pattern, 100);
    rec.calls.clear();
    gciline(0, 0, 23063, 32000);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0], "48 " + std::to_string(gci_x(0)) + " " + std::to_string(gci_y(0)) + " " +
                                std::to_string(gci_x(32000)) + " 0");
    gcifontsize(1000, 500);
    gcitext("up", 100, 100, 1, -1);
    EXPECT_EQ(CurGi->text_angle, 900);
    EXPECT_NEAR(CurGi->text_size, 500 * 1.2 * 4 * 72 / 23063, 1e-9);
    EXPECT_EQ(CurGi->text_halign, 0);
    gcitext("keep", 100, 100, 2, 7);
    EXPECT_EQ(CurGi->text_angle, 900);
    EXPECT_EQ(CurGi->text_halign, 0);
    gciclose(1);
    EXPECT_EQ(gci_state(), 1);
    gciclose(0);
    EXPECT_EQ(gci_state(), 0);
}

TEST_F(OldPage, ByGroupsEndBeforeMissingAndNeedSortedData)
{
    nxtest::run_line("clear");
    nxtest::run_line("set obs 5");
    ifclause = 0;
    struct row {
        const char* gen;
        int want, nobs2;
    } rows[] = {
        {"gen g1 = cond(_n <= 2, 1, cond(_n == 3, 2, .))", 2, 3},
        {"gen g2 = cond(_n == 1, 1, cond(_n == 2, ., 2))", -5, 5},
        {"gen g3 = 6 - _n", -5, 5},
        {"gen g4 = .", 0, 5},
        {"gen str1 g5 = cond(_n < 4, \"a\", \"b\")", 2, 5},
    };
    for (const row& r : rows) {
        ASSERT_EQ(nxtest::run_line(r.gen), 0) << r.gen;
        int v = 0;
        const std::string opt = std::string(", by(") + varlist[nvar - 1] + ")";
        ASSERT_EQ(with_options(opt.c_str(), [&] { return byoptp(&v); }), 0);
        ASSERT_EQ(v, nvar);
        nobs2 = 5;
        int s[10], e[10];
        EXPECT_EQ(byoptc(v, 1, 5, s, e, 400), r.want) << r.gen;
        EXPECT_EQ(nobs2, r.nobs2) << r.gen;
        if (r.want == 2) { EXPECT_EQ(e[0] + 1, s[1]); }
    }
    int s[2], e[2];
    EXPECT_EQ(byoptc(0, 2, 4, s, e, 400), 1);
    EXPECT_EQ(s[0] * 10 + e[0], 24);
}

TEST(OldGraphOptions, ConnectAndSymbolCodes)
{
    connect_spec c[3];
    int sortx = 0;
    ASSERT_EQ(scpcon_text("l[_-]||", c, 3, &sortx), 0);
    EXPECT_EQ(c[0].style, 1);
    EXPECT_STREQ(c[0].pattern, "_-");
    EXPECT_EQ(c[1].style, 5);
    EXPECT_EQ(c[2].style, 0);
    EXPECT_STREQ(c[1].pattern, "l");
    EXPECT_STREQ(c[2].pattern, "l");
    EXPECT_EQ(sortx, 0);
    ASSERT_EQ(scpcon_text(" s(#) II[] ", c, 3, &sortx), 0);
    EXPECT_EQ(sortx, 1);
    EXPECT_EQ(c[1].style, 6);
    EXPECT_STREQ(c[2].pattern, "");
    for (const char* bad : {"||", "l[abc]", "l[_-_-_-_-]", "l[_", "x", "lll l", "|l"})
        EXPECT_EQ(scpcon_text(bad, c, std::strcmp(bad, "||") == 0 ? 1 : 3, &sortx), 198) << bad;
    symbol_spec s[3];
    ASSERT_EQ(scpsym_text("O[_n]i", s, 3), 0);
    EXPECT_EQ(s[0].code, 1);
    EXPECT_EQ(s[0].label, 0);
    EXPECT_EQ(s[1].label, 1);
    EXPECT_EQ(s[1].code, 0);
    EXPECT_EQ(s[2].code, 255);
    EXPECT_EQ(scpsym_text("OSTo", s, 3), 198);
    EXPECT_EQ(scpsym_text("O[_n", s, 3), 198);
    int pens[3];
    EXPECT_EQ(with_options(", pen(12x)", [&] { return scppen(pens, 3, 1); }), 198);
    EXPECT_EQ(with_options(", pen(40)", [&] { return scppen(pens, 3, 1); }), 0);
    EXPECT_EQ(pens[0] * 100 + pens[1] * 10 + pens[2], 404);
    EXPECT_EQ(with_options(", pen(4000)", [&] { return scppen(pens, 3, 1) ? 1 : chkopt(); }), 198);
}

TEST_F(OldPage, VersionOneFilesReplayInBothByteOrdersToTheMappedPositions)
{
    for (const char* name : {"v1_le.gph", "v1_be.gph"}) {
        int prev;
        gciopen(&prev, 0, 6, 4);
        rec.calls.clear();
        dltest::listen(CurGi, &rec);
        auto owned = std::make_unique<gio_stream>();
        gio_stream* gs = owned.get();
        gs->external = 1;
        ASSERT_EQ(open_gio(gs, nxtest::testdata(__FILE__, name).c_str()), 0);
        replay_context c{};
        ASSERT_EQ(gph_header(name, gs, header_using, &c.version, &c.order), 0);
        c.th = 11000;
        c.tw = 16000;
        c.ttop = 1000;
        c.tleft = 2000;
        EXPECT_EQ(doplot(&c, gs), 0) << name;
        close_gio(gs);
        auto row = [](int r) { return axboc(r, 11000, 1000) + 1000; };
        auto col = [](int x) { return axboc(x, 16000, 2000) + 2000; };
        std::string line = "48 " + std::to_string(gci_x(col(200))) + " " + std::to_string(gci_y(row(100))) + " " +
                           std::to_string(gci_x(col(1500))) + " " + std::to_string(gci_y(row(500)));
        std::string text = "150 " + std::to_string(gci_x(col(400))) + " " + std::to_string(gci_y(row(300))) + " hi";
        std::vector<std::string> drawn;
        for (const std::string& s : rec.calls)
            if (s.rfind("48 ", 0) == 0 || s.rfind("150 ", 0) == 0) drawn.push_back(s);
        EXPECT_EQ(drawn, (std::vector<std::string>{line, text})) << name;
        EXPECT_EQ(CurGi->pen, 2);
        EXPECT_EQ(CurGi->text_halign, 0);
        gciclose(0);
    }
}

// The kinds not built yet answer by their word, so the choice among them shows.
TEST_F(OldPage, KindChosenByTheFirstOptionInTableOrder)
{
    nxtest::run_line("set obs 3");
    nxtest::run_line("gen y = _n");
    nxtest::run_line("gen x = _n");
    // Each kind is told by the results it leaves, or by an option no other kind takes.
    const std::string gbox_only = "\"`r(gbox)'\" != \"\" & r(xmin) == . & r(ymin) == .";
    struct row {
        const char* line;
        int rc;
        std::string check;
    } rows[] = {
        {"graph7 y", 0, "r(xmax) == 3 & \"`r(dbox)'\" != \"\""},                  // histogram
        {"graph7 y x, hi", 103, ""},                                                   // histogram
        {"graph7 y x, o", 0, "r(xmin) == 1 & r(xmax) == 3 & r(ymin) == ."},           // oneway
        {"graph7 y x, box o", 0, "r(xmin) == 1 & r(ay) == ."},                         // oneway, with its box
        {"graph7 y x, m half", 0, gbox_only},                                          // matrix
        {"graph7 y x, b", 0, "r(ymin) == 1 & r(ymax) == 3 & r(ay) < 0 & r(xmin) == ."},   // box
        {"graph7 y x, ba", 0, "r(xmin) == 0 & r(xmax) == 1 & r(ymax) == 6"},          // bar
        {"graph7 y x, p shading(12)", 0, gbox_only},                                   // pie
        {"gr7 y x, st select(1,3)", 0, gbox_only},                                     // star
        {"graph7 y x, twoway box oneway", 0, "r(ymin) == 1 & r(xmax) == 3 & r(bx) < ."},   // twoway
    };
    for (const row& r : rows) {
        EXPECT_EQ(nxtest::run_line(r.line), r.rc) << r.line;
        if (!r.check.empty()) { EXPECT_EQ(nxtest::run_line("assert " + r.check), 0) << r.line; }
    }
}

TEST_F(OldPage, TitlesSizesAndTrim)
{
    title_set t{};
    std::string long70(70, 'a');
    EXPECT_EQ(with_options((", t1(a  b) title(x) b1(y) r2(" + std::string(69, 'z') + ")").c_str(),
                           [&] { return scpttl(&t) ? 1 : chkopt(); }),
              0);
    EXPECT_STREQ(t.t[ttl_t1], "a b");
    EXPECT_STREQ(t.t[ttl_b1], "x");
    EXPECT_EQ(std::strlen(t.t[ttl_r2]), 69u);
    // one character past the limit is refused with the limit
    testing::internal::CaptureStdout();
    const int past = with_options((", l2(" + long70 + ")").c_str(), [&] {
        if (int rc = scpttl(&t)) return rc;
        return chkopt();
    });
    spoutflush();
    EXPECT_EQ(past, 198);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "l2title() may be at most 69 characters long\n");
    int v = 0;
    EXPECT_EQ(with_options(", xsize(200)", [&] { return scpsize('x', 1, 1000, &v); }), 0);
    EXPECT_EQ(v, 2000);
    std::string out;
    testing::internal::CaptureStdout();
    int rc = with_options(", ysize(4)", [&] { return scpsize('y', 1, 1000, &v); });
    spoutflush();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 198);
    EXPECT_EQ(out, "ysize must be between 5 and 800\n");
    EXPECT_EQ(with_options(", trim(33)", [&] { return scptrim(&v, 2); }), 198);
    EXPECT_EQ(with_options(", tr(32)", [&] { return scptrim(&v, 2); }), 0);
    EXPECT_EQ(v, 32);
    int shades[3] = {9, 9, 9};
    EXPECT_EQ(with_options(", shading(41)", [&] { return scpshade(shades, 3, 2); }), 0);
    EXPECT_EQ(shades[0] * 100 + shades[1] * 10 + shades[2], 309);
    EXPECT_EQ(with_options(", shading(5)", [&] { return scpshade(shades, 3, 2); }), 198);
}

TEST_F(OldPage, LabelsOfVariablesAndGroups)
{
    nxtest::run_line("set obs 2");
    nxtest::run_line("gen long price = 1000 * _n");
    nxtest::run_line("label var price \"Price in dollars\"");
    nxtest::run_line("gen str8 make = \"  AMC  \"");
    nxtest::run_line("label define yes 1000 \"cheap\"");
    char buf[100];
    scplab(buf, 1, 5);
    EXPECT_STREQ(buf, "Price");
    scplab(buf, 2, 32);
    EXPECT_STREQ(buf, "make");
    scpvlab(buf, 2, 1, nullptr);
    EXPECT_STREQ(buf, "AMC");
    scpvlab(buf, 1, 2, nullptr);
    EXPECT_STREQ(buf, "price==2000");
    scpvlab(buf, 1, 1, vlfind("yes"));
    EXPECT_STREQ(buf, "cheap");
    scpvlab(buf, 1, 2, vlfind("yes"));
    EXPECT_STREQ(buf, "2000");
}

// A write into the saving() copy (or into _asis save's file) that fails at any point keeps the
// old file whole and says why; a graph whose every write went through replaces it with the whole
// new file.
TEST_F(OldPage, SavingCopyThatCannotBeWrittenKeepsTheOldFile)
{
    nxtest::scratch_dir dir("nxsave");
    nxtest::spit("pts.do", "program define gphpts\n version 7\n gph open, saving(g, replace)\n"
                           " forvalues i = 1/1500 {\n  gph point `i\' `i\' 100 1\n }\n gph close\nend\n");
    ASSERT_EQ(nxtest::run_line("run pts.do"), 0);
    ASSERT_EQ(nxtest::run_line("set obs 1500"), 0);
    ASSERT_EQ(nxtest::run_line("gen y = sin(_n)"), 0);
    ASSERT_EQ(nxtest::run_line("gen x = _n"), 0);
    ASSERT_EQ(nxtest::run_line("graph7 y x in 1/3, saving(small)"), 0);
    ASSERT_EQ(nxtest::run_line("graph7 y x, saving(big)"), 0);
    const std::string small = nxtest::slurp("small.gph"), big = nxtest::slurp("big.gph");
    ASSERT_GT(big.size(), 5000u);
    ASSERT_EQ(nxtest::run_line("graph7 y x"), 0);
    const char* commands[] = {
        "graph7 y x, saving(g, replace)",
        "graph7 using big, saving(g, replace)",
        "gphpts",
        "_asis save g, replace",
    };
    for (const char* cmd : commands) {
        nxtest::spit("g.gph", small);
        ASSERT_EQ(nxtest::run_line(cmd), 0) << cmd;
        const std::string whole = nxtest::slurp("g.gph");
        ASSERT_GT(whole.size(), 5000u) << cmd;
        int refused = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(cmd) + ", write " + std::to_string(n));
            nxtest::spit("g.gph", small);
            io_fail_write_at(n);
            std::string out;
            const int rc = nxtest::run_line(cmd, &out);
            const bool fired = io_fault_fired();
            io_faults_clear();
            if (!fired) break;
            if (rc == 0) {
                EXPECT_EQ(nxtest::slurp("g.gph"), whole);   // the failed write was not the copy's
                continue;
            }
            ++refused;
            EXPECT_EQ(rc, 699);
            EXPECT_NE(out.find("insufficient disk space"), std::string::npos) << out;
            EXPECT_EQ(nxtest::slurp("g.gph"), small);
        }
        EXPECT_GT(refused, 5) << cmd;
    }
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
}
