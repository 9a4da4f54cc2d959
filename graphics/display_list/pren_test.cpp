// The paged text renderer driven through a markup context with a recording callback, the
// PostScript callback's lines, and a Break between pieces of a translation.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/textrender_internal.h"
#include "graphics/display_list/textrender.h"
#include "tests/support/engine_fixture.h"

namespace {

// Every notice as "code" or "code:text"; answers -9999 to the code named in refuse.
struct recorder {
    std::vector<std::string> events;
    int refuse = 0;
};

int record(void* user, const packaged_line* line, int code)
{
    auto* r = static_cast<recorder*>(user);
    std::string e = std::to_string(code);
    if (line) e += ":" + std::string(tpl_text(line), static_cast<size_t>(tpl_textlen(line)));
    r->events.push_back(e);
    return code == r->refuse ? pren_stop : 0;
}

struct paged {
    recorder rec;
    pren_context c{};
    vml_context* ctx = nullptr;
    paged(int width, int pagelines, int lmargin, int banner = 0, const char* header = "", const char* user = "")
    {
        ctx = vmlopen();
        std::snprintf(c.headertext, sizeof c.headertext, "%s", header);
        std::snprintf(c.usertext, sizeof c.usertext, "%s", user);
        pren_setup(ctx, &c, record, &rec, width, pagelines, lmargin, 0, banner);
        EXPECT_EQ(rec.events, std::vector<std::string>{"1010"});
        rec.events.clear();
    }
    void send(const std::string& markup) { vmlsend(ctx, markup.data(), static_cast<int>(markup.size())); }
    void lines(int from, int to)
    {
        for (int i = from; i <= to; ++i) send("line " + std::to_string(i) + "\n");
    }
    void close()
    {
        vmlclose(ctx);
        ctx = nullptr;
        pren_close(&c);
    }
    ~paged()
    {
        if (ctx) close();
    }
    // Position of the first event equal to e, -1 when none.
    int at(const std::string& e) const
    {
        for (size_t i = 0; i < rec.events.size(); ++i)
            if (rec.events[i] == e) return static_cast<int>(i);
        return -1;
    }
    int count_prefix(const std::string& p) const
    {
        int n = 0;
        for (const auto& e : rec.events) n += e.compare(0, p.size(), p) == 0;
        return n;
    }
};

TEST(PagedRenderer, LineWidthAndPagingLimits)
{
    struct {
        int width, pagelines, want_width, want_pagelines;
    } cases[] = {{19, 60, 79, 60}, {256, 60, 79, 60}, {20, 13, 20, 13}, {255, 12, 255, 0}, {79, 0, 79, 0}};
    for (const auto& k : cases) {
        paged p(k.width, k.pagelines, 6);
        EXPECT_EQ(p.c.linewidth, k.want_width) << k.width;
        EXPECT_EQ(p.c.pagelines, k.want_pagelines) << k.pagelines;
    }
}

TEST(PagedRenderer, TwelveLinesPerPageMeansNoPaging)
{
    paged p(79, 12, 0);
    p.lines(1, 40);
    p.close();
    EXPECT_EQ(p.count_prefix("1005"), 0);
    EXPECT_EQ(p.count_prefix("1007"), 0);
    EXPECT_EQ(p.count_prefix("1:line"), 40);
    EXPECT_EQ(p.rec.events.front(), "1004");
    // The markup context's close and the renderer's close each put it to sleep.
    std::vector<std::string> tail(p.rec.events.end() - 3, p.rec.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"1009", "1011", "1011"}));
}

TEST(PagedRenderer, FootOfPageIsHeldAndBreaksBeforeACommand)
{
    paged p(79, 60, 0);
    p.lines(1, 48);
    EXPECT_GE(p.at("1:line 48"), 0);   // lines 1-48 go out at once
    p.lines(49, 54);
    EXPECT_EQ(p.at("1:line 49"), -1);  // 49 on are held
    p.send(". command 55\n");
    p.lines(56, 60);
    int l54 = p.at("1:line 54"), end = p.at("1007"), cmd = p.at("1:. command 55");
    ASSERT_GE(l54, 0);
    EXPECT_EQ(end, l54 + 1);
    EXPECT_EQ(p.rec.events[static_cast<size_t>(end) + 1].substr(0, 5), "1005:");
    EXPECT_GT(cmd, end);
    EXPECT_GT(p.at("1:line 60"), cmd);
    EXPECT_EQ(p.count_prefix("1007"), 1);
}

TEST(PagedRenderer, HeldBlankLinesBreakAfterTheLastOne)
{
    paged p(79, 60, 0);
    p.lines(1, 48);
    for (int slot = 0; slot < 12; ++slot) p.send(slot == 3 || slot == 7 ? "\n" : "held " + std::to_string(slot) + "\n");
    int end = p.at("1007");
    ASSERT_GT(end, 0);
    EXPECT_EQ(p.rec.events[static_cast<size_t>(end) - 1], "1:");          // slot 7, the second blank
    EXPECT_EQ(p.rec.events[static_cast<size_t>(end) - 2], "1:held 6");
    EXPECT_EQ(p.rec.events.back(), "1:held 11");
    EXPECT_EQ(p.count_prefix("1005"), 2);
}

TEST(PagedRenderer, HeaderFormByWidth)
{
    std::string long_header(60, 'h');
    struct {
        int width;
        const char* header;
        const char* starts;   // "" : begins with a day name
    } cases[] = {{79, "My Header", "My Header  "}, {79, long_header.c_str(), ""}, {30, long_header.c_str(), "Page 1"}};
    for (const auto& k : cases) {
        paged p(k.width, 60, 0, 0, k.header);
        p.lines(1, 1);
        ASSERT_GE(p.rec.events.size(), 2u);
        std::string h = p.rec.events[1].substr(5);
        if (*k.starts) {
            EXPECT_EQ(h.substr(0, std::strlen(k.starts)), k.starts) << h;
        } else {
            bool day = false;
            for (int d = 0; d < 7; ++d) day = day || h.rfind(day_name(d), 0) == 0;
            EXPECT_TRUE(day) << h;
            EXPECT_NE(h.find("   Page 1"), std::string::npos) << h;
        }
        EXPECT_LE(static_cast<int>(h.size()) + 1, k.width);
    }
}

TEST(PagedRenderer, BannerFromWidth41)
{
    for (int width : {40, 41}) {
        paged p(width, 0, 0, 1, "", "Ann");
        p.lines(1, 1);
        int first = p.at("1:line 1");
        ASSERT_GE(first, 0);
        // 1004, then the banner's four rows, an empty line and the user line.
        EXPECT_EQ(first, width == 41 ? 7 : 1) << width;
        if (width == 41) {
            std::string user = p.rec.events[6];
            EXPECT_EQ(user.substr(user.find_last_not_of(' ') - 8, 9), "User: Ann");
        }
    }
}

TEST(PagedRenderer, CommandNumbersNeedAMarginOverThreeButAlwaysCount)
{
    paged p(79, 0, 3);
    for (int i = 1; i <= 3; ++i) p.send(". cmd " + std::to_string(i) + "\n");
    EXPECT_EQ(p.count_prefix("1006"), 0);
    p.c.lmargin = 6;
    p.send(". cmd 4\n");
    EXPECT_EQ(p.at("1006:4") + 1, p.at("1:. cmd 4"));
}

TEST(PagedRenderer, CloseAfterSetupSendsOnlyAsleep)
{
    paged p(79, 60, 6);
    p.close();
    EXPECT_EQ(p.rec.events, (std::vector<std::string>{"1011", "1011"}));
}

TEST(PagedRenderer, RefusedPageEndIsNotSentAgain)
{
    paged p(79, 20, 0);
    p.rec.refuse = pren_pageend;
    p.lines(1, 30);
    p.close();
    EXPECT_EQ(p.count_prefix("1007"), 1);
    EXPECT_EQ(p.count_prefix("1009"), 1);
}

// ---- the PostScript callback ----------------------------------------------------------------

struct ps_out {
    nxtest::scratch_dir dir{"nxps", false};
    ps_translator_settings t{};
    std::string path = dir.file("o.ps");
    ps_out()
    {
        translator_reset_txt2ps(&t);
        t.fontsize = 10;
        t.logo = 0;
        t.outfd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        psrenderer(&t, nullptr, pren_jobbegin);   // a job of its own: no page open yet
    }
    std::string text()
    {
        prflush(t.outfd);
        ::close(t.outfd);
        return nxtest::slurp(path);
    }
};

// The one line rendered from markup.
std::vector<char> line_of(const std::string& markup)
{
    std::vector<std::string> got;
    static std::vector<char> bytes;
    vml_context* ctx = vmlopen();
    vmlset_underline(ctx, 1);
    vmlset_user(
        ctx,
        [](void*, const packaged_line* l, int code) -> long {
            if (code == 1 && l) bytes.assign(reinterpret_cast<const char*>(l),
                                             reinterpret_cast<const char*>(l) + tpl_length(l));
            return 0;
        },
        nullptr);
    vmlsend(ctx, markup.data(), static_cast<int>(markup.size()));
    vmlclose(ctx);
    return bytes;
}

TEST(PsRenderer, RunsOfTextAndBoxDrawing)
{
    struct {
        const char* markup;
        const char* want;
    } cases[] = {
        {"{c TLC}{c -}{c -}{c TRC}\n", "tlc dash dash trc  nextline"},
        {"{txt}a(b)c\\d\n", "standard reg (a\\(b\\)c\\\\d) show  nextline"},
        {"\n", " nextline"},
    };
    for (const auto& k : cases) {
        ps_out o;
        o.t.pens[2].bold = 0;
        std::vector<char> l = line_of(k.markup);
        ASSERT_FALSE(l.empty()) << k.markup;
        psrenderer(&o.t, reinterpret_cast<const packaged_line*>(l.data()), pren_line);
        std::string s = o.text();
        EXPECT_NE(s.find(std::string(k.want) + "\n"), std::string::npos) << s;
    }
}

TEST(PsRenderer, BoxCodesWithoutAGlyphWriteNothing)
{
    // A box-drawing run's bytes are glyph codes: 9 and 0 have no procedure.
    std::vector<char> l = line_of("{c TLC}{c TRC}\n");
    ASSERT_FALSE(l.empty());
    auto* pl = reinterpret_cast<packaged_line*>(l.data());
    char* text = const_cast<char*>(tpl_text(pl));
    text[0] = 9;
    text[1] = 0;
    ps_out o;
    psrenderer(&o.t, pl, pren_line);
    std::string s = o.text();
    EXPECT_NE(s.find("\n nextline\n"), std::string::npos) << s;
}

TEST(PsRenderer, Latin1TextIsWrittenInOctal)
{
    unsigned char saved = vmlcharset;
    vmlcharset = 1;
    EXPECT_EQ(ps_string("\xe9(", 2), "\\351\\(");
    vmlcharset = 0;   // Mac Roman: 0x8e is e acute, 0xd7 has no Latin-1 form
    EXPECT_EQ(ps_string("\x8e\xd7", 2), "\\351?");
    // UTF-8 text, as the system writes it, under either charset: the euro sign has no form.
    for (unsigned char cs : {0, 1}) {
        vmlcharset = cs;
        EXPECT_EQ(ps_string("Z\xc3\xbcrich \xe2\x82\xac", 11), "Z\\374rich ?");
        char text[] = "\xc3\xa9t\xc3\xa9";
        int n = 5;
        str2isolatin1(text, text, &n, 1);
        EXPECT_EQ(n, 3);
        EXPECT_STREQ(text, "\xe9t\xe9");
    }
    vmlcharset = saved;
}

// ---- a Break between pieces -----------------------------------------------------------------

TEST(TextTranslators, BreakLeavesNoOutput)
{
    nxtest::scratch_dir dir("nxtrbrk");
    nxtest::spit(dir.file("in.veml"), "one\ntwo\n");
    nxtest::spit(dir.file("old.txt"), "old\n");
    text_translator_settings t{};
    translator_reset_veml2txt(&t);
    noptn = 0;   // no options typed
    for (const char* target : {"new.txt", "old.txt"}) {
        int in = ::open(dir.file("in.veml").c_str(), O_RDONLY);
        ASSERT_GE(in, 0);
        stopflag = 1;
        int rc = tr_2text(in, dir.file(target).c_str(), true, &t, 1);
        stopflag = 0;
        ::close(in);
        EXPECT_EQ(rc, 1);
    }
    EXPECT_FALSE(nxtest::exists(dir.file("new.txt")));
    EXPECT_EQ(nxtest::slurp(dir.file("old.txt")), "old\n");
}

TEST(TextTranslators, GraphNameOfTheNameOption)
{
    struct {
        const char* text;
        const char* want;
    } cases[] = {{"", ""}, {"  g1  ", "g1"}, {" \"my graph\" ", "my graph"}, {"`\"a \"b\" c\"'", "a \"b\" c"}};
    for (const auto& k : cases) {
        char name[33];
        get_gname(k.text, name);
        EXPECT_STREQ(name, k.want) << k.text;
    }
}

// ---- the Viewer's page through the front end's line store -----------------------------------

TEST(TextTranslators, ViewerPageToTextAndNoViewer)
{
    nxtest::scratch_dir dir("nxtrview");
    text_translator_settings t{};
    translator_reset_veml2txt(&t);
    t.logo = 0;
    noptn = 0;
    void* w = getawi();
    wi_viewer_prepare(w);
    {
        // A batch run keeps the lines without showing them.
        unsigned char saved = batchmode;
        batchmode = 1;
        vml_context* ctx = vmlopen();
        vmlset_user(ctx, wi_renderer, w);
        std::string page = "{txt}first\n. cmd\n{c TLC}{c -}\n";
        vmlsend(ctx, page.data(), static_cast<int>(page.size()));
        vmlclose(ctx);
        batchmode = saved;
    }
    ASSERT_EQ(tr_win2txt(topwi(), dir.file("v.txt").c_str(), false, &t), 0);
    EXPECT_EQ(nxtest::slurp(dir.file("v.txt")), "      first\n     1 . cmd\n      +-\n");
    wi_closeviewer(wi_name(w));
    EXPECT_EQ(tr_win2txt(topwi(), dir.file("w.txt").c_str(), false, &t), 601);
    EXPECT_FALSE(nxtest::exists(dir.file("w.txt")));
}

}  // namespace
