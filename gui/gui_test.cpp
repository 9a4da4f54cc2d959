// gui/gui_test.cpp: file names, colours, status texts, the renderer's store, alert texts,
// quoting and completion of the windowed front end.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data/data_state.h"
#include "engine/output/output.h"
#include "gui/alerts.h"
#include "gui/files.h"
#include "gui/graphview.h"
#include "gui/print.h"
#include "gui/services.h"
#include "gui/winrec.h"

namespace {

// Runs the test in a fresh folder of its own.
struct scratch {
    std::string dir, old;
    scratch()
    {
        char t[] = "/tmp/nxguiXXXXXX";
        dir = mkdtemp(t);
        char cwd[4096];
        old = getcwd(cwd, sizeof cwd);
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~scratch()
    {
        EXPECT_EQ(chdir(old.c_str()), 0);
        EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
    }
};

std::string conv(const char* name)
{
    char out[mac_pathlen];
    nexum2applefn(name, out);
    return out;
}

}  // namespace

TEST(FileNames, UsersNamesBecomePosixPaths)
{
    scratch s;
    ASSERT_EQ(mkdir("sub", 0755), 0);
    setenv("HOME", s.dir.c_str(), 1);
    char cwd[4096];
    std::string here = std::string(getcwd(cwd, sizeof cwd)) + "/";
    struct { const char* name; std::string want; } cases[] = {
        {" ", here},
        {"~", s.dir + "/"},
        {"~/data/auto.dta", s.dir + "/data/auto.dta"},
        {"dir\\sub:file", "dir/sub/file"},
        {":", ":"},
        {"sub", "sub/"},
        {":nosuchvolume:x", "/nosuchvolume/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(conv(c.name), c.want) << c.name;
    char full[mac_pathlen];
    nexum2fullpath("sub", full);
    EXPECT_EQ(std::string(full), here + "sub");
    nexum2fullpath("sub/../sub/", full);
    EXPECT_EQ(std::string(full), here + "sub");
}

TEST(FileNames, SysdirWithoutHomeIsTheTildeFormAndMakesNoFolder)
{
    scratch s;
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    std::string xdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    char dir[mac_pathlen];
    EXPECT_EQ(mac_get_sysdir(dir), 0);
    EXPECT_STREQ(dir, "~/Library/Application Support/Nexum");
    struct stat st {};
    EXPECT_NE(stat("~", &st), 0) << "a folder named ~ was made in the working folder";
    setenv("XDG_DATA_HOME", (s.dir + "/data").c_str(), 1);
    EXPECT_EQ(mac_get_sysdir(dir), 0);
    EXPECT_EQ(std::string(dir), s.dir + "/data/nexum");
    EXPECT_EQ(stat(dir, &st), 0);
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
    if (!xdg.empty()) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST(Colours, MyRGBPacksSixteenBitChannels)
{
    uint64_t v = MyRGB(255, 128, 0);
    EXPECT_EQ(v & 0xFFFF, 65535u);
    EXPECT_EQ(v >> 16 & 0xFFFF, 32896u);
    EXPECT_EQ(v >> 32 & 0xFFFF, 0u);
}

TEST(Colours, FirstRunResultsAreYellowAndGreenOnBlackWithGapOne)
{
    wi_zap_wins();
    const wininfodf& r = wins[0];
    EXPECT_EQ(r.linegap, 1);
    EXPECT_EQ(r.pen[0].pred + r.pen[0].pgreen + r.pen[0].pblue, 0u);
    EXPECT_EQ(r.pen[1].pred, 255u);
    EXPECT_EQ(r.pen[1].pgreen, 255u);
    EXPECT_EQ(r.pen[1].pblue, 0u);
    EXPECT_EQ(r.pen[2].pgreen, 255u);
    EXPECT_EQ(r.pen[2].pred, 0u);
    EXPECT_EQ(r.pen[5].pred + r.pen[5].pgreen + r.pen[5].pblue, 765u);
    EXPECT_EQ(wins[1].linegap, 0);
    EXPECT_EQ(wins[1].pen[6].pblue, 255u);   // Viewer links in blue on white
}

TEST(Results, StatusTextsOfLinkKinds)
{
    struct { const char* text; int kind, field; const char* want; } cases[] = {
        {"regress", 12, 0, "help regress"}, {"x", -1, 0, ""},     {"mytext", 9, 0, "mytext"},
        {"log on", -1, 1, "log on"},        {"cmdlog on", -1, 2, "cmdlog on"},
        {"auto", 19, 0, "view auto"},       {"", 8, 0, "clear --more-- condition"},
    };
    for (const auto& c : cases) EXPECT_EQ(wi_status_text(c.text, c.kind, c.field), c.want) << c.kind;
}

TEST(Results, PartialLineThenItsCompleteVersionLeavesOneLine)
{
    wininfodf rec;
    wi_zap_wininfo(&rec);
    rec.kind = 0;
    rec.fileback = 0;
    rec.cb = circbufopen(10000, nullptr);
    vml_context* ctx = vmlopen();
    ASSERT_TRUE(ctx);
    vmlset_user(ctx, wi_renderer, &rec);
    vmlsend(ctx, "abc", 3);
    vmlflush(ctx);
    EXPECT_EQ(rec.lastline, 1);
    vmlsend(ctx, "def\n", 4);
    vmlflush(ctx);
    EXPECT_EQ(rec.lastline, 1);
    vmlsend(ctx, "next\n", 5);
    EXPECT_EQ(rec.lastline, 2);
    const packaged_line* first = wi_line(&rec, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::string(tpl_text(first), static_cast<size_t>(tpl_textlen(first))), "abcdef");
    vmlclose(ctx);
    circbufclose(rec.cb);
}

TEST(Alerts, KindsAboveFiveShowNothingAndAnswerZero)
{
    EXPECT_EQ(bigalert(6, "never shown", nullptr, nullptr, nullptr), 0);
    // Nobody answers in this run: each alert ends as Escape ends it.
    EXPECT_EQ(bigalert(3, "Sure?", nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(bigalert(0, "Stop.", nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(bigalert(1, "Note.", nullptr, nullptr, nullptr), 0);
}

TEST(Services, PathsAreQuotedForCommandLines)
{
    struct { const char* path; bool ok; const char* want; } cases[] = {
        {"/d/auto.dta", true, "\"/d/auto.dta\""},
        {"/d/my \"x\".dta", true, "`\"/d/my \"x\".dta\"'"},
        {"/d/$HOME/`a`.do", true, "\"/d/\\$HOME/\\`a\\`.do\""},
        {"/d/a\nb.dta", false, ""},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(quote_path_for_command(c.path, &out), c.ok) << c.path;
        if (c.ok) { EXPECT_EQ(out, c.want); }
    }
}

TEST(Completion, CompletesTheWordBeforeTheInsertionPoint)
{
    static char names[3][33] = {"make", "mpg", "price"};
    static char one[1][33] = {"x"};
    char (*saved)[33] = varlist;
    int saved_n = nvar;
    struct { char (*list)[33]; int n; const char* text; const char* want; } cases[] = {
        {names, 3, "list pr", "ice "},
        {names, 3, "summarize m", ""},
        {names, 3, "generate y=pr", "ice "},
        {names, 3, "list mak", "e "},
        {one, 1, "x", " "},
        {one, 1, "list ", "x"},
        {names, 3, "list ", ""},
        {names, 3, "abcdefghijklmnopqrstuvwxyzabcdefgh", ""},
    };
    for (const auto& c : cases) {
        varlist = c.list;
        nvar = c.n;
        char out[40];
        expand_line(c.text, out, static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(out, c.want) << c.text;
    }
    varlist = saved;
    nvar = saved_n;
}

TEST(GraphView, ShowsWhatTheRenderCallbackDrawsForItsSize)
{
    NXGraphView view;
    int calls = 0, seen_w = 0, seen_h = 0;
    view.setRender([&](unsigned char* data, int w, int h, int stride) {
        ++calls;
        seen_w = w;
        seen_h = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto* px = reinterpret_cast<uint32_t*>(data + y * stride) + x;
                *px = 0xFFFF0000u;   // opaque red
            }
    });
    view.resize(40, 30);
    QImage shot = view.grab().toImage();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen_w, 40);
    EXPECT_EQ(seen_h, 30);
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(255, 0, 0));
    view.resize(50, 30);
    view.grab();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen_w, 50);
}

TEST(Print, AJobPrintsToItsPdfAndUnnamedJobsGoToThePrintFolder)
{
    scratch s;
    setenv("NEXUM_PRINT_DIR", (s.dir + "/print").c_str(), 1);
    std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", s.dir.c_str(), 1);   // no lp here
    auto draw = [](QPainter& p, QPrinter&) { p.drawText(100, 100, "page one"); };
    QPrinter named;
    named.setOutputFileName(QString::fromStdString(s.dir + "/out.pdf"));
    EXPECT_TRUE(run_print_job(&named, draw));
    struct stat st {};
    EXPECT_EQ(stat((s.dir + "/out.pdf").c_str(), &st), 0);
    QPrinter unnamed;
    EXPECT_TRUE(run_print_job(&unnamed, draw));
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(print_folder(), s.dir + "/print/");
    EXPECT_EQ(std::system(("ls " + s.dir + "/print/*.pdf > /dev/null").c_str()), 0);
    unsetenv("NEXUM_PRINT_DIR");
}
