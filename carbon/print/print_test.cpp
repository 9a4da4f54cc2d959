// carbon/print/print_test.cpp: the print services' failure alerts, a Results print failing at each
// step of its job, the page in whole cells, and the print preferences dialog's readings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "carbon/print/print.h"
#include "carbon/print/services.h"
#include "carbon/textwin/results.h"
#include "engine/base/poll.h"
#include "engine/output/output.h"
#include "engine/output/print_settings.h"
#include "graphics/display_list/printpage.h"
#include "gui/printview.h"
#include "gui/winrec.h"
#include "tests/support/engine_fixture.h"

using namespace carbon;

namespace {

// The text of a printed PDF as a tool of its own reads it.
std::string pdftotext(const std::string& pdf)
{
    std::string out;
    if (FILE* p = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// The alerts shown while f runs, one per line of the driver's transcript.
template <class F>
std::string alerts_of(F f)
{
    testing::internal::CaptureStdout();
    f();
    const std::string out = testing::internal::GetCapturedStdout();
    std::string shown;
    for (size_t at = 0; (at = out.find("@@ shown alert ", at)) != std::string::npos;) {
        const size_t end = out.find('\n', at);
        shown += out.substr(at, end - at) + "\n";
        at = end;
    }
    return shown;
}

TEST(PrintErrors, OneAlertPerStatusWithTheStepsMessage)
{
    set_print_fault(0, 0);
    // A print dialog forgets the last status shown.
    print_session s;
    page_format f;
    print_settings* ps = nullptr;
    ASSERT_EQ(PrintDialog(&s, &f, &ps, true, nullptr), 0);
    ReleasePrintSettings(&ps);
    struct row {
        int step;
        long status;
        const char* shown;   // a piece of the alert, or "" for none
    };
    const row rows[] = {
        {5, -30, "Unable to begin printing document (PMBeginDocument)"},
        {5, -30, ""},   // the same status again
        {6, -30, ""},   // even from another step
        {6, -31, "Error code = -31"},
        {7, -128, "Printing canceled"},
        {2, 128, "Printing canceled"},
        {9, -50, "Unrecognized printing error"},
        {-1, -51, "Unrecognized printing error"},
        {8, -52, "Unable to get graphics context (kPMGetGraphicsContextErr)"},
    };
    for (const row& r : rows) {
        const std::string shown = alerts_of([&] { DisplayPrintError(r.step, r.status); });
        if (!r.shown[0]) EXPECT_EQ(shown, "") << r.step << " " << r.status;
        else EXPECT_NE(shown.find(r.shown), std::string::npos) << r.step << " " << r.status << ": " << shown;
        EXPECT_EQ(last_print_error(), r.status);
    }
    const std::string both = alerts_of([] { DisplayPrintError(5, -30); });
    EXPECT_NE(both.find("Unable to begin printing document (PMBeginDocument)"), std::string::npos) << both;
    EXPECT_NE(both.find("Error code = -30"), std::string::npos) << both;
}

class ResultsPrint : public testing::Test {
protected:
    nxtest::scratch_dir dir{"carbon_print"};
    void SetUp() override
    {
        // The engine's start-up resets the window records: the Results window takes its own back.
        ASSERT_EQ(nxtest::run_line("display \"before\""), 0);
        show_scrolltxt();
        ASSERT_TRUE(results_window());
        if (!wins[0].own) wins[0].own = results_window();
        ASSERT_EQ(nxtest::run_line("display \"printed line\""), 0);
        wins[0].selon = 0;
    }
    void TearDown() override { set_print_fault(0, 0); }
    // The Results window printed without dialogs to out: the return code.
    int print_to(const std::string& out)
    {
        wip_settings w{};
        wip_init_schemes(&w);
        wip_default_colors(&w);
        w.fontsize = 9;
        return text_print_frontend.window(&wins[0], &w, 1, out.c_str(), true);
    }
};

TEST_F(ResultsPrint, AFailureAtEachStepShowsItsAlertAndWritesNothing)
{
    struct row {
        int op;
        long status;
        const char* shown;
    };
    const row rows[] = {
        {7, -40, "There was an error with the print dialog"},
        {9, -41, "Could not begin print job!"},
        {5, -42, "Unable to begin printing document (PMBeginDocument)"},
        {6, -43, "Unable to print current page (PMBeginPage)"},
        {8, -44, "Unable to get graphics context (kPMGetGraphicsContextErr)"},
        {4, -45, "Unable to get paper size (PMGetAdjustedPaperRect)"},
    };
    for (const row& r : rows) {
        const std::string out = dir.file("f" + std::to_string(r.op) + ".pdf");
        set_print_fault(r.op, r.status);
        const std::string shown = alerts_of([&] { print_to(out); });
        EXPECT_NE(shown.find(r.shown), std::string::npos) << r.op << ": " << shown;
        EXPECT_EQ(nxtest::slurp(out), "") << r.op;
        EXPECT_EQ(isprinting, 0) << r.op;
    }
    // The abort flag of a failed job does not stop the next one.
    set_print_fault(0, 0);
    const std::string good = dir.file("good.pdf");
    EXPECT_EQ(print_to(good), 0);
    EXPECT_EQ(nxtest::slurp(good).substr(0, 5), "%PDF-");
}

TEST_F(ResultsPrint, ASecondRequestDuringAJobReturnsAtOnce)
{
    const std::string out = dir.file("second.pdf");
    isprinting = 1;
    EXPECT_EQ(print_to(out), 0);
    isprinting = 0;
    EXPECT_EQ(nxtest::slurp(out), "");
}

TEST(PrintLayout, MarginsBecomeWholeColumnsAndLines)
{
    const qdrect letter{0, 0, 792, 612};
    struct row {
        double cell_w, line_h, margin;
        int cols, lines;
    };
    // Courier 9: cells of 5.4 by 10.5 points (and a face with other metrics).
    const row rows[] = {{5.4, 10.5, 1.0, 13, 6}, {7.2, 12.0, 1.0, 10, 6}, {5.4, 10.5, 0.0, 0, 0}, {5.4, 10.5, 0.1, 1, 0}};
    for (const row& r : rows) {
        const page_layout l = print_layout(r.cell_w, r.line_h, r.margin, r.margin, r.margin, r.margin, letter);
        EXPECT_EQ(l.left_cols, r.cols) << r.cell_w;
        EXPECT_EQ(l.right_cols, r.cols);
        EXPECT_EQ(l.top_lines, r.lines);
        EXPECT_EQ(l.bottom_lines, r.lines);
        EXPECT_EQ(l.width, static_cast<int>(612 / r.cell_w) - 2 * r.cols);
        EXPECT_EQ(l.page_lines, static_cast<int>(792 / r.line_h) - 2 * r.lines);
    }
    EXPECT_EQ(static_cast<int>(72 / 5.4), 13);
}

TEST(PrintPreferences, TheDialogsReadings)
{
    // Margins: empty keeps, text that is no number is 1.0.
    EXPECT_EQ(margin_from_text("", 0.75), 0.75);
    EXPECT_EQ(margin_from_text("abc", 0.75), 1.0);
    EXPECT_EQ(margin_from_text("1.5x", 0.75), 1.0);
    EXPECT_EQ(margin_from_text("0.500", 0.75), 0.5);
    // Sizes: 6-24 are their own entries, any other is "Other" (20), which stands for 25.
    EXPECT_EQ(size_popup_value(6), 1);
    EXPECT_EQ(size_popup_value(24), 19);
    EXPECT_EQ(size_popup_value(0), 20);
    EXPECT_EQ(size_popup_value(25), 20);
    EXPECT_EQ(size_from_field("", 12), 12);
    EXPECT_EQ(size_from_field("0", 12), 9);
    EXPECT_EQ(size_from_field("201", 12), 9);
    EXPECT_EQ(size_from_field("200", 12), 200);
    // A pen's component through the picker's 16 bits and back.
    for (int v = 0; v <= 255; ++v) EXPECT_EQ(pen_from_picker(pen_to_picker(v)), v);
    EXPECT_EQ(pen_to_picker(255), 65535);
}

}  // namespace

namespace {

TEST_F(ResultsPrint, AWindowWithoutLinesStillEndsItsPageAndDocument)
{
    circbufclear(wins[0].cb);
    const std::string out = dir.file("empty.pdf");
    ASSERT_EQ(print_to(out), 0);
    const std::string pdf = nxtest::slurp(out);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
}

TEST_F(ResultsPrint, BreakDuringAFilePrintDeletesTheOutput)
{
    const std::string in = dir.file("long.log"), out = dir.file("long.prn");
    nxtest::spit(in, std::string(200000, 'x') + "\n");
    nxtest::spit(out, "old");
    const int fd = ::open(in.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    wip_settings w{};
    wip_init_schemes(&w);
    wip_default_colors(&w);
    w.fontsize = 9;
    stopflag = 1;
    EXPECT_EQ(text_print_frontend.file(fd, &w, &wins[0], 1, out.c_str(), true), 1);
    stopflag = 0;
    ::close(fd);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(isprinting, 0);
}

}  // namespace

namespace {

TEST_F(ResultsPrint, ASelectionPrintsOnlyItsLines)
{
    for (const char* l : {"display \"alpha\"", "display \"beta\"", "display \"gamma\""})
        ASSERT_EQ(nxtest::run_line(l), 0);
    // The selection from "gamma" back to "beta" (its ends in either order).
    const int base = wi_base(&wins[0]);
    int beta = -1, gamma = -1;
    for (int i = base; const packaged_line* p = wi_line(&wins[0], i); ++i) {
        if (std::string(tpl_text(p)) == "beta") beta = i;
        if (std::string(tpl_text(p)) == "gamma") gamma = i;
    }
    ASSERT_GE(beta, 0);
    ASSERT_GT(gamma, beta);
    wins[0].selon = 1;
    wins[0].anchorline = gamma, wins[0].endline = beta;
    const std::string out = dir.file("sel.pdf");
    ASSERT_EQ(print_to(out), 0);
    wins[0].selon = 0;
    const std::string text = pdftotext(out);
    EXPECT_NE(text.find("beta"), std::string::npos) << text;
    EXPECT_NE(text.find("gamma"), std::string::npos) << text;
    EXPECT_EQ(text.find("alpha"), std::string::npos) << text;
}

}  // namespace

namespace {

TEST_F(ResultsPrint, TheHeaderNeedsTwoTopLinesAndNumbersTheirSwitch)
{
    // A command line in the store, so the renderer numbers it.
    spoutvml("{com}. numbered\n");
    ASSERT_EQ(nxtest::run_line("display \"body text\""), 0);
    struct row {
        double top;            // inches
        unsigned char header, numbers;
        bool want_header, want_number;
    };
    // At 9 points a line is about 10.5 points: 0.2 inch is one line, 1 inch several.
    const row rows[] = {{1.0, 1, 1, true, true}, {0.2, 1, 1, false, true}, {1.0, 0, 0, false, false}};
    int n = 0;
    for (const row& r : rows) {
        wip_settings w{};
        wip_init_schemes(&w);
        wip_default_colors(&w);
        w.fontsize = 9;
        w.lmargin = w.rmargin = w.bmargin = 1.0;
        w.tmargin = r.top;
        w.header = r.header, w.cmdnumber = r.numbers, w.logo = 0;
        const std::string out = dir.file("h" + std::to_string(n++) + ".pdf");
        wins[0].selon = 0;
        ASSERT_EQ(text_print_frontend.window(&wins[0], &w, 1, out.c_str(), true), 0);
        const std::string text = pdftotext(out);
        EXPECT_EQ(text.find("Page 1") != std::string::npos, r.want_header) << r.top << "\n" << text;
        // The command's number ends one column before its ". ".
        EXPECT_EQ(text.find("1 . numbered") != std::string::npos, r.want_number) << text;
        EXPECT_NE(text.find("body text"), std::string::npos) << text;
    }
}

}  // namespace
