// Tests of the print settings of the text windows and of printed windows.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QGroupBox>

#include "engine/interp/settings.h"
#include "engine/output/output.h"
#include "engine/output/print_settings.h"
#include "graphics/display_list/display_list.h"
#include "gui/printview.h"
#include "gui/winrec.h"

namespace {

namespace fs = std::filesystem;

// A preferences store of its own for one test.
struct own_prefs {
    fs::path dir;
    pref_store* saved = prefH;
    own_prefs()
    {
        char tmpl[] = "/tmp/nx_print_XXXXXX";
        dir = mkdtemp(tmpl);
        prefH = prefopen(dir.c_str(), "P");
    }
    ~own_prefs()
    {
        prefclose(prefH);
        prefH = saved;
        fs::remove_all(dir);
    }
    std::string get(const char* section, const char* key)
    {
        char buf[81];
        return prefget(prefH, section, key, "", buf, sizeof buf);
    }
};

std::string pdftext(const std::string& pdf, int page)
{
    std::string cmd = "pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while (p && (n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
    return out;
}

}  // namespace

TEST(PrintSettings, SchemesZeroAndTwoAreBlackOnWhiteOneAndThreeInColour)
{
    wip_settings w{};
    wip_init_schemes(&w);
    for (int s = 0; s < print_nschemes; ++s) {
        const print_pen& bg = w.schemes[s][0];
        EXPECT_EQ(bg.red + bg.green + bg.blue, 3 * 255) << s;
        const print_pen& err = w.schemes[s][4];
        const bool colour = err.red != 0 || err.green != 0 || err.blue != 0;
        EXPECT_EQ(colour, s == 1 || s == 3) << s;
    }
}

TEST(PrintSettings, UserSchemesFontSizeAndMarginsAreReadFromTheSection)
{
    own_prefs p;
    prefsave(prefH, "vemlprn", "schemetype", "2");
    prefsave(prefH, "vemlprn_1", "pen_red", "255,10,20");
    prefsave(prefH, "vemlprn_2", "pen_bold", "0,0,0,0,0,1,0,0");
    prefsave(prefH, "vemlprn", "fontsize", "201");
    prefsave(prefH, "vemlprn", "dleft", "wide");
    prefsave(prefH, "vemlprn", "dright", "0.5");
    prefsave(prefH, "vemlprn", "dologo", "0");
    wip_settings w;
    wip_create(&w);
    EXPECT_EQ(w.scheme, 2);
    EXPECT_EQ(w.pens[1].red, 10);
    EXPECT_EQ(w.pens[2].red, 20);
    EXPECT_EQ(w.pens[3].red, 0);   // pens after the last value keep theirs
    EXPECT_EQ(w.schemes[3][5].bold, 1);
    EXPECT_EQ(w.fontsize, 9);
    EXPECT_DOUBLE_EQ(w.lmargin, 1.0);
    EXPECT_DOUBLE_EQ(w.rmargin, 0.5);
    EXPECT_EQ(w.logo, 0);
    EXPECT_EQ(w.header, 1);
}

TEST(PrintSettings, ConfirmedPanesStoreTheirValues)
{
    own_prefs p;
    wip_settings w;
    wip_create(&w);
    w.tmargin = 0.75;
    wip_panes panes(&w);
    panes.header()->findChild<QCheckBox*>("doheaderButton")->setChecked(false);
    panes.output()->findChild<QComboBox*>("fontsizeButton")->setCurrentText("12");
    auto* schemes = panes.output()->findChild<QComboBox*>("schemetypeButton");
    auto* colours = panes.output()->findChild<QGroupBox*>("colorBox");
    schemes->setCurrentIndex(1);
    EXPECT_FALSE(colours->isEnabled());
    schemes->setCurrentIndex(3);
    EXPECT_TRUE(colours->isEnabled());
    panes.commit();
    EXPECT_EQ(w.header, 0);
    EXPECT_EQ(w.fontsize, 12);
    EXPECT_EQ(p.get("vemlprn", "doheader"), "0");
    EXPECT_EQ(p.get("vemlprn", "dolines"), "1");
    EXPECT_EQ(p.get("vemlprn", "dtop"), "0.750");
    EXPECT_EQ(p.get("vemlprn", "dleft"), "1.000");
    EXPECT_EQ(p.get("vemlprn", "fontsize"), "12");
    EXPECT_EQ(p.get("vemlprn", "schemetype"), "3");
}

TEST(PrintSettings, PanesSummariseTheirValuesInOrderAsTheyAreEdited)
{
    own_prefs p;
    wip_settings w;
    wip_create(&w);
    wip_panes panes(&w);
    panes.header()->findChild<QLineEdit*>("headerField")->setText("Q3 report");
    panes.header()->findChild<QCheckBox*>("dolinesButton")->setChecked(false);
    panes.output()->findChild<QComboBox*>("fontsizeButton")->setCurrentText("12");
    panes.output()->findChild<QComboBox*>("schemetypeButton")->setCurrentIndex(1);
    std::vector<QString> names, values;
    for (const auto& [n, v] : panes.headerSummary()) names.push_back(n), values.push_back(v);
    EXPECT_EQ(names, (std::vector<QString>{"Page header", "User name", "Project name", "Print header",
                                           "Print line numbers", "Print Nexum logo"}));
    EXPECT_EQ(values[0], "Q3 report");
    EXPECT_EQ(values[3], "On");
    EXPECT_EQ(values[4], "Off");
    auto out = panes.outputSummary();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], std::make_pair(QString("Font size"), QString("12")));
    EXPECT_EQ(out[1].first, "Color scheme");
    EXPECT_EQ(out[1].second, panes.output()->findChild<QComboBox*>("schemetypeButton")->itemText(1));
    EXPECT_TRUE(panes.header()->toolTip().contains("Page header: Q3 report"));
    EXPECT_TRUE(panes.output()->toolTip().contains("Font size: 12"));
}

TEST(PrintSettings, AnInchOfMarginAtNinePointsIsThirteenCourierColumns)
{
    wip_settings w{};
    wip_init_schemes(&w);
    wip_default_colors(&w);
    w.fontsize = 9;
    double line_h = 0, cell_w = 0;
    int left = 0, lines = 0;
    wip_page_metrics(&w, &line_h, &cell_w, &left, &lines);
    EXPECT_NEAR(cell_w, 5.4, 0.01);   // Courier's advance is 0.6 em
    EXPECT_EQ(left, static_cast<int>(72 / cell_w));
    EXPECT_EQ(left, 13);
}

TEST(PrintWindow, APageReprintedAloneNumbersItsCommandsAsTheWholeJob)
{
    wininfodf rec;
    wi_zap_wininfo(&rec);
    rec.kind = 0;
    rec.fileback = 0;
    rec.cb = circbufopen(1 << 20, nullptr);
    vml_context* ctx = vmlopen();
    vmlset_user(ctx, wi_renderer, &rec);
    std::string text;
    for (int i = 1; i <= 120; ++i) text += "{com}. display " + std::to_string(i) + "\n{res}" + std::to_string(i) + "\n";
    vmlsend(ctx, text.data(), static_cast<int>(text.size()));
    vmlflush(ctx);
    vmlclose(ctx);
    const fs::path dir = fs::temp_directory_path() / ("nx_reprint_" + std::to_string(getpid()));
    fs::create_directories(dir);
    wip_settings w{};
    wip_init_schemes(&w);
    wip_default_colors(&w);
    w.fontsize = 10;
    w.header = w.logo = 0;
    const std::string whole = (dir / "whole.pdf").string(), third = (dir / "third.pdf").string();
    ASSERT_EQ(wi_print_text(&rec, &w, wi_print_range{}, whole.c_str(), true), 0);
    wi_print_range r;
    r.first_page = r.last_page = 3;
    ASSERT_EQ(wi_print_text(&rec, &w, r, third.c_str(), true), 0);
    const std::string want = pdftext(whole, 3), got = pdftext(third, 1);
    // Each command's number ends one column before its text and counts from the job's start.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(want, m, std::regex(R"((\n|^) *([0-9]+) \. display ([0-9]+)\n)"))) << want;
    EXPECT_EQ(m[2], m[3]);
    EXPECT_GT(std::stoi(m[2]), 40) << m[0];
    EXPECT_EQ(got, want);
    EXPECT_TRUE(pdftext(third, 2).empty());
    fs::remove_all(dir);
    circbufclose(rec.cb);
}

TEST(PrintWindow, OnlyTheSelectedLinesArePrinted)
{
    wininfodf rec;
    wi_zap_wininfo(&rec);
    rec.kind = 0;
    rec.fileback = 0;
    rec.cb = circbufopen(10000, nullptr);
    vml_context* ctx = vmlopen();
    vmlset_user(ctx, wi_renderer, &rec);
    const std::string text = "{txt}alpha\n{txt}beta\n{txt}gamma\n{txt}delta\n";
    vmlsend(ctx, text.data(), static_cast<int>(text.size()));
    vmlflush(ctx);
    vmlclose(ctx);
    const fs::path dir = fs::temp_directory_path() / ("nx_selprint_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string out = (dir / "sel.pdf").string();
    wip_settings w{};
    wip_init_schemes(&w);
    wip_default_colors(&w);
    w.fontsize = 9;
    rec.selon = 1;
    rec.anchorline = 2, rec.anchorcol = 0, rec.endline = 1, rec.endcol = 3;
    wi_print_range r;
    r.from = 2, r.to = 3;
    ASSERT_EQ(wi_print_text(&rec, &w, r, out.c_str(), true), 0);
    const std::string got = pdftext(out, 1);
    EXPECT_EQ(got.find("alpha"), std::string::npos);
    EXPECT_NE(got.find("beta"), std::string::npos);
    EXPECT_NE(got.find("gamma"), std::string::npos);
    EXPECT_EQ(got.find("delta"), std::string::npos);
    fs::remove_all(dir);
    circbufclose(rec.cb);
}

TEST(PrintWindow, ThePrintDialogsPageRangeEndsAtTheJobsLastPage)
{
    wininfodf rec;
    wi_zap_wininfo(&rec);
    rec.kind = 0;
    rec.fileback = 0;
    rec.cb = circbufopen(1 << 20, nullptr);
    vml_context* ctx = vmlopen();
    vmlset_user(ctx, wi_renderer, &rec);
    std::string text;
    for (int i = 1; i <= 150; ++i) text += "{com}. display " + std::to_string(i) + "\n{res}" + std::to_string(i) + "\n";
    vmlsend(ctx, text.data(), static_cast<int>(text.size()));
    vmlflush(ctx);
    vmlclose(ctx);
    const fs::path dir = fs::temp_directory_path() / ("nx_pages_" + std::to_string(getpid()));
    fs::create_directories(dir);
    wip_settings w{};
    wip_init_schemes(&w);
    wip_default_colors(&w);
    w.fontsize = 10;
    const std::string whole = (dir / "whole.pdf").string();
    ASSERT_EQ(wi_print_text(&rec, &w, wi_print_range{}, whole.c_str(), true), 0);
    const int pages = wi_print_pages(&rec, &w, wi_print_range{});
    EXPECT_GT(pages, 3);
    EXPECT_FALSE(pdftext(whole, pages).empty());
    EXPECT_TRUE(pdftext(whole, pages + 1).empty());
    // A selection of two lines is one page; so is a window without lines.
    wi_print_range sel;
    sel.from = 2, sel.to = 3;
    EXPECT_EQ(wi_print_pages(&rec, &w, sel), 1);
    circbufclear(rec.cb);
    EXPECT_EQ(wi_print_pages(&rec, &w, wi_print_range{}), 1);
    fs::remove_all(dir);
    circbufclose(rec.cb);
}
