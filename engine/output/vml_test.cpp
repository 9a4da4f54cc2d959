// engine/output/vml_test.cpp: the markup renderer: directives, layout, packaged lines,
// the send path, paging and logs.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/interp/interp.h"
#include "engine/output/vml.h"

using lines = std::vector<std::string>;

static lines render(const lines& sends, int width = 79, bool annotate = true, int underline = 0)
{
    return vml_render(sends, width, annotate, underline);
}

static std::string join(const lines& l)
{
    std::string s;
    for (const auto& x : l) s += x + "|";
    return s;
}

// Each case: the sends, the width, and the annotated lines joined by "|".
TEST(VmlDirectives, Table)
{
    struct {
        lines sends;
        int width;
        std::string want;
    } cases[] = {
        // colours and fonts; text arguments restore only what they changed
        {{"{res:{bf:x}}y\n"}, 79, "{res,bf}x{txt}y|"},
        {{"{err}a{txt}b\n"}, 79, "{err}a{txt}b|"},
        {{"{com}a{it}b{sf}c{ul on}d{ul off}e\n"}, 79, "{com}a{com,it}b{com}c{com,ul}d{com}e|"},
        {{"{hi:a}{ul:b}{reset}c\n"}, 79, "{hi}a{txt,ul}b{txt}c|"},
        {{"{res x}\n"}, 79, "{txt}{res x}|"},
        // unknown, optional, too long, comments
        {{"{?newthing:shown}|{?newthing}|{newthing:shown}\n"}, 79, "{txt}shown||{newthing:shown}|"},
        {{"{abcdefghijklmn}\n"}, 79, "{txt}{abcdefghijklmn}|"},
        {{"a{* note}b{*note}\n"}, 79, "{txt}ab{*note}|"},
        // rules
        {{"{hline 5}\n"}, 79, "{txt,g}-----|"},
        {{"{col 11}{hline -5}\n"}, 79, "{txt}          {txt,g}" + std::string(64, '-') + "|"},
        {{"{hline 256}\n"}, 79, "{txt}{hline 256}|"},
        {{"{hline}\n"}, 40, "{txt,g}----------------------------------------|"},
        {{"{p}\n", "{hline}\n", "\n"}, 79, "{txt}{hline}||"},
        {{"ab{.-}\n", "cd\n"}, 40, "{txt}ab|{txt,g}----------------------------------------|{txt}cd|"},
        // columns and alignment
        {{"{col 20}abc\n"}, 79, "{txt}                   abc|"},
        {{"{col 5:.}x\n"}, 79, "{txt}....x|"},
        {{"ab{tab}c{tab}\n"}, 79, "{txt}ab      c       |"},
        {{"ab\tc\n"}, 79, "{txt}ab      c|"},
        {{"{ralign 6:ab}|{lalign 4:cd}|\n"}, 79, "{txt}    ab|cd  ||"},
        {{"{center 7:ab}|{rcenter 7:ab}|\n"}, 79, "{txt}  ab   |   ab  ||"},
        {{"{right:xy}\n"}, 40, "{txt}" + std::string(38, ' ') + "xy|"},
        {{"{space 3}x{dup 3:ab}\n"}, 79, "{txt}   xababab|"},
        {{"{dup 1000:x}\n"}, 79, "{txt}{dup 1000:x}|"},
        {{"{space 3 x}\n"}, 79, "{txt}{space 3 x}|"},
        // characters
        {{"{c 0x41}{c 65}{c -(}{c )-}{c 'g}{c S|}\n"}, 79, "{txt}AA{}`$|"},
        {{"{c 0x4}{c 0X41}{c 256}{c nope}\n"}, 79, "{txt}{c 0x4}{c 0X41}{c 256}{c nope}|"},
        {{"{c TLC}{c -}{c TRC}{c |}{c +}\n"}, 79, "{txt,g}+-+|+|"},
        // links
        {{"{help regress:the regress command}\n"}, 79, "{link}the regress command @0-19:12:regress|"},
        {{"{help}\n"}, 79, "{txt}{help}|"},
        {{"{back:Back}\n"}, 79, "{link}Back @0-4:11:|"},
        {{"{back x:Back}\n"}, 79, "{txt}{back x:Back}|"},
        {{"{helpb summarize}\n"}, 79, "{link,bf}summarize @0-9:12:summarize|"},
        {{"{nexum \"list a\":list}\n"}, 79, "{link}list @0-4:21:list a|"},
        {{"{help a:x{help b:y}}\n"}, 79, "{link}x{help b:y} @0-11:12:a|"},   // no link inside a link
        {{"{help a:   }\n"}, 79, "{txt}{help a:   }|"},
        // tags
        {{"a{newpage}{marker here}\n"}, 79, "{txt}a #\\f #here|"},
        // mode restrictions: top-level directives fail inside text arguments
        {{"{res:{p 4 8 2}}\n"}, 79, "{res}{p 4 8 2}|"},
        {{"{res:{break}}\n"}, 79, "{res}{break}|"},
        {{"{p}\n", "{col 5}x\n", "\n"}, 79, "{txt}{col 5}x||"},
        // a paragraph started inside a paragraph still knows it is at the top level
        {{"{p}\n", "{synopt:a}b{p_end}\n", "c\n"}, 79, "|{txt}a                             b|{txt}c|"},
        // shorthands
        {{"{cmdab:reg:ress}\n"}, 79, "{hi}reg{txt}ress|"},
        {{"{opt level(#)}\n"}, 79, "{hi}level({txt,it}#{hi})|"},
        {{"{opt detail}\n"}, 79, "{hi}detail|"},
        {{"{opt nol:abel}\n"}, 79, "{hi}nol{txt}abel|"},
        {{"{manhelp summarize R}\n"}, 79, "{link,bf}[R] summarize @0-13:12:summarize|"},
        {{"{manhelpi summarize R:text}\n"}, 79, "{link,bf}[R]{link} {link,it}text @0-8:12:summarize|"},
        {{"{depvar}\n"}, 79, "{link,it}depvar @0-6:12:depvar|"},
        {{"{ifin}\n"}, 79, "{txt}[{link,it}if{txt}] [{link,it}in{txt}] @1-3:12:if @6-8:12:in|"},
        // breaks
        {{"ab{break}cd\n"}, 79, "{txt}ab|{txt}cd|"},
        {{"ab{...}\n", "cd\n"}, 79, "{txt}abcd|"},
    };
    for (auto& c : cases) EXPECT_EQ(join(render(c.sends, c.width)), c.want) << c.sends[0];
}

TEST(VmlDirectives, TitleDependsOnUnderlining)
{
    EXPECT_EQ(join(render({"{title:Heading}\n"})), "{txt,bf}Heading|{txt,g}-------|");
    EXPECT_EQ(join(render({"{title:Heading}\n"}, 79, true, 1)), "{txt,bf,ul}Heading|");
    EXPECT_EQ(join(render({"{cmdab:reg:ress}\n"}, 79, true, 1)), "{hi,ul}reg{hi}ress|");
    // wider than the line: it goes on from a blank, the rule under its last line as wide as
    // its widest
    EXPECT_EQ(join(render({"{title:capture, quietly -- run a command with its output or errors handled}\n"}, 40)),
              "{txt,bf}capture, quietly -- run a command with|{txt,bf}its output or errors handled|"
              "{txt,g}--------------------------------------|");
}

TEST(VmlDirectives, AccentsFollowTheCharacterSet)
{
    unsigned char old = vmlcharset;
    vmlcharset = 1;
    EXPECT_EQ(render({"{c e'}\n"}, 79, false)[0], "\xe9");
    vmlcharset = 0;
    EXPECT_EQ(render({"{c e'}\n"}, 79, false)[0], "\x8e");
    vmlcharset = old;
}

TEST(VmlTwoColumn, SynoptsetAndRows)
{
    // {synoptset 20 tabbed}: first 7, second 27, rest 29, right 2, gap -2.
    lines out = render({"{synoptset 20 tabbed}{...}\n", "{synopthdr}\n", "{synoptline}\n",
                        "{synopt:{opt level(#)}}set the level{p_end}\n", "after\n"},
                       79, false);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "    options               description");
    EXPECT_EQ(out[1], "    " + std::string(73, '-'));
    EXPECT_EQ(out[2], "      level(#)            set the level");
    EXPECT_EQ(out[3], "after");
    // A first column past the second goes on a new line at the rest column.
    out = render({"{p2colset 3 10 12 0}{...}\n", "{p2col:averyverylongname}text{p_end}\n"}, 79, false);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "  averyverylongname");
    EXPECT_EQ(out[1], "           text");
    EXPECT_EQ(join(render({"{synoptset 300}\n"})), "{txt}{synoptset 300}|");
}

TEST(VmlLayout, HardWrapWithContinuationMark)
{
    lines out = render({std::string(100, 'x') + "\n"}, 40, false);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], std::string(40, 'x'));
    EXPECT_EQ(out[1], "> " + std::string(38, 'x'));
    EXPECT_EQ(out[2], "> " + std::string(22, 'x'));
    // Widths are clamped to 40..255.
    EXPECT_EQ(render({std::string(50, 'y') + "\n"}, 30, false)[0].size(), 40u);
    EXPECT_EQ(render({std::string(300, 'y') + "\n"}, 300, false)[0].size(), 255u);
}

// UTF-8 text is laid out by the columns it takes: a line of 40 columns in more bytes stays whole,
// a wrap never divides a character, and {col}, {ralign} and paragraph words count columns.
TEST(VmlLayout, Utf8TextTakesItsColumns)
{
    const std::string u = "\u00fc", wide = "\u65e5";   // one column in 2 bytes, two in 3
    std::string line;
    for (int i = 0; i < 40; ++i) line += u;
    lines out = render({line + "\n"}, 40, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], line);
    out = render({"x" + std::string(wide) + wide + std::string(37, 'y') + wide + "\n"}, 40, false);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "x" + wide + wide + std::string(35, 'y'));
    EXPECT_EQ(out[1], "> yy" + wide);
    EXPECT_EQ(render({"Z" + u + "rich{col 10}|\n", "Bern{col 10}|\n"}, 79, false),
              (lines{"Z" + u + "rich   |", "Bern     |"}));
    EXPECT_EQ(render({"{ralign 8:" + wide + wide + "}|\n"}, 79, false), (lines{"    " + wide + wide + "|"}));
    std::string words;
    for (int i = 0; i < 30; ++i) words += "Gen" + u + "ve ";
    out = render({"{p}\n", words + "\n", "\n"}, 40, false);
    EXPECT_GT(text_columns(out[0]), 33);   // five words of seven columns and their blanks
    for (const auto& l : out) EXPECT_LE(text_columns(l), 40) << l;
    const std::string t = "{res:Z" + u + "rich} {bf:" + wide + "}";
    EXPECT_EQ(lenofvml(t.data(), t.data() + t.size()), 9);
    EXPECT_EQ(lenofvmlword(t.data(), t.data() + t.size()), 6);
}

TEST(VmlLayout, ParagraphWordWrap)
{
    // A source line end after a sentence gives two blanks, one blank gives one.
    lines out = render({"{p}\n", "One. Two.\n", "Three\n", "\n", "after\n"}, 79, false);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], "One. Two.  Three");
    EXPECT_EQ(out[1], "");
    EXPECT_EQ(out[2], "after");

    std::string words;
    for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
    out = render({"{p 4 8 0}\n", words + "\n", "\n"}, 79, true);
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[0].substr(0, 9), "{txt}    ");
    EXPECT_NE(out[0].substr(9, 1), " ");
    EXPECT_EQ(out[0].find(" >"), std::string::npos);   // the first line is not a continuation
    for (size_t i = 1; i + 1 < out.size(); ++i) {
        EXPECT_EQ(out[i].substr(0, 13), "{txt}        ") << i;
        EXPECT_EQ(out[i].substr(out[i].size() - 2), " >") << i;
    }
    for (const auto& l : render({"{p 4 8 0}\n", words + "\n", "\n"}, 79, false)) EXPECT_LE(l.size(), 79u);
}

TEST(VmlLayout, ParagraphGluesDirectiveOutput)
{
    // Text around a font change stays one word; a link after a word keeps its blank.
    lines out = render({"{pstd}\n", "a{bf:b}c see {help x:the x}, ok\n", "\n"}, 79, true);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "{txt}    a{txt,bf}b{txt}c see {link}the x{txt}, ok @12-17:12:x");
}

TEST(VmlLayout, LinkWrapsOverLines)
{
    std::string text(30, 'a');
    lines out = render({text + "{help topic:" + std::string(60, 'b') + "}\n"}, 40, true);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NE(out[0].find("@30-40:12:topic"), std::string::npos) << out[0];
    EXPECT_NE(out[1].find("@2-40:12:topic"), std::string::npos) << out[1];
    EXPECT_NE(out[2].find("@2-14:12:topic"), std::string::npos) << out[2];
}

TEST(VmlLayout, RunsReuseAnEmptyFirstRun)
{
    EXPECT_EQ(render({"{err}{res}ab{err}cd\n"})[0], "{res}ab{err}cd");
}

// ---- packaged lines ----------------------------------------------------------------------

namespace {
struct captured {
    std::vector<std::vector<unsigned char>> records;
    std::vector<int> codes;
    long answer = 0;
};
long capture(void* user, const packaged_line* line, int code)
{
    auto* c = static_cast<captured*>(user);
    c->codes.push_back(code);
    if (line) {
        auto* b = reinterpret_cast<const unsigned char*>(line);
        c->records.emplace_back(b, b + tpl_length(line));
    }
    return code == 5 ? c->answer : 0;
}
struct ctx_guard {
    vml_context* ctx;
    captured cap;
    ctx_guard(int width = 79)
    {
        ctx = vmlopen();
        vmlset_maxwidth(ctx, width);
        vmlset_user(ctx, capture, &cap);
    }
    ~ctx_guard() { vmlclose(ctx); }
    void send(const std::string& s) { vmlsend(ctx, s.data(), static_cast<int>(s.size())); }
    const packaged_line* rec(size_t i) { return reinterpret_cast<const packaged_line*>(cap.records.at(i).data()); }
};
}  // namespace

TEST(PackagedLine, ByteLayout)
{
    ctx_guard g;
    g.send("abc\n");
    ASSERT_EQ(g.cap.records.size(), 1u);
    std::vector<unsigned char> want = {22, 0, 13, 0, 14, 0, 18, 0, 0, 4,   // header
                                       0,  0, 0,                            // no links
                                       0,                                   // no tags
                                       0,  0, 2, 3,                         // one run, text colour
                                       'a', 'b', 'c', 0};
    EXPECT_EQ(g.cap.records[0], want);

    g.send("{res}x{help t:yz}\n");
    const unsigned char* r = g.cap.records[1].data();
    // links: count 1, record (1, 3, kind 12, length 2, "t"), two zeros
    std::vector<unsigned char> links(r + 10, r + 10 + 9);
    EXPECT_EQ(links, (std::vector<unsigned char>{1, 1, 3, 12, 2, 't', 0, 0, 0}));
    EXPECT_EQ(tpl_length(g.rec(1)), 10 + 9 + 1 + 6 + 4);
    unsigned char a;
    EXPECT_EQ(tpl_renpiece(tpl_runs(g.rec(1)), 0, &a), 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(tpl_renpiece(tpl_runs(g.rec(1)), 2, &a), 3);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(tpl_renpiece(tpl_runs(g.rec(1)), 3, &a), 0);
    EXPECT_EQ(a, 0);
    int idx, kind;
    const unsigned char* link = tpl_clickable(tpl_links(g.rec(1)), 2, &idx);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(idx, 0);
    EXPECT_STREQ(tpl_clickable_contents(link, &kind), "t");
    EXPECT_EQ(kind, 12);
    EXPECT_EQ(tpl_clickable(tpl_links(g.rec(1)), 0, &idx), nullptr);
    EXPECT_EQ(idx, -1);
}

// Where the bytes of a line stand in cells, and which byte a cell shows: a front end places and
// hits text by these. A charset letter (attr_charset) is one cell whatever its byte.
TEST(PackagedLine, CellsOfUtf8Text)
{
    const std::string text = "Z\u00fc\u65e5e\u0301x\xe9";   // the last byte a charset letter
    const int len = static_cast<int>(text.size());
    const unsigned char runs[] = {1, 0, 2, static_cast<unsigned char>(len - 1), 2 | attr_charset,
                                  static_cast<unsigned char>(len)};
    const std::vector<int> cells = tpl_cells(runs, text.data(), len);
    EXPECT_EQ(cells, (std::vector<int>{0, 1, 1, 2, 2, 2, 4, 4, 4, 5, 6, 7}));
    struct {
        int cell, byte;
    } hits[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 6}, {5, 9}, {6, 10}, {7, 11}, {9, 13}};
    for (const auto& h : hits) EXPECT_EQ(tpl_cell_byte(cells, h.cell), h.byte) << h.cell;
    // A character ends where the next cell starts: ü after two bytes, 日 after three, e with its mark.
    struct {
        int at, end;
    } chars[] = {{0, 1}, {1, 3}, {3, 6}, {6, 9}, {9, 10}, {10, 11}};
    for (const auto& c : chars) EXPECT_EQ(tpl_char_end(cells, c.at, len), c.end) << c.at;
}

TEST(PackagedLine, GraphicsAndTags)
{
    ctx_guard g;
    g.send("{c TLC}{hline 2}{c BRC}{newpage}\n");
    const packaged_line* l = g.rec(0);
    EXPECT_TRUE(tpl_has_wide(tpl_runs(l)));
    std::string t(tpl_text(l), static_cast<size_t>(tpl_textlen(l)));
    EXPECT_EQ(t, std::string("\x08--\x05"));
    tpl_make_ascii(tpl_runs(l), t.data());
    EXPECT_EQ(t, "+--+");
    EXPECT_TRUE(find_tag(tpl_tags(l), "\f"));
    EXPECT_FALSE(find_tag(tpl_tags(l), ""));
    EXPECT_FALSE(find_tag(tpl_tags(l), "x"));
}

// ---- send path --------------------------------------------------------------------------------

TEST(VmlSend, ModeLineSplitAcrossSends)
{
    {
        ctx_guard g;
        g.send("{p}\n");
        g.send("para words\n");
        g.send("{ve");
        g.send("ml}\n");
        g.send("next\n");
        ASSERT_EQ(g.cap.records.size(), 3u);
        EXPECT_STREQ(tpl_text(g.rec(0)), "para words");
        EXPECT_STREQ(tpl_text(g.rec(1)), "");
        EXPECT_STREQ(tpl_text(g.rec(2)), "next");
    }
    EXPECT_EQ(render({"ab{ve", "xy}\n"}, 79, false), lines{"ab{vexy}"});
    // Only at the end of a send is it a mode line.
    EXPECT_EQ(render({"mid{veml}\nmore\n"}, 79, false), lines({"mid{veml}", "more"}));
    EXPECT_EQ(render({"{p}\n", "mid{veml}\n", "more\n"}, 79, false), lines({"mid", "", "more"}));
}

TEST(VmlSend, HeldDirectiveCompletesInTheNextSend)
{
    ctx_guard g;
    g.send("a{re");
    EXPECT_TRUE(g.cap.records.empty());
    g.send("s}b\n");
    ASSERT_EQ(g.cap.records.size(), 1u);
    unsigned char a;
    tpl_renpiece(tpl_runs(g.rec(0)), 1, &a);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(render({"a{res\n"}, 79, false), lines{"a{res"});
}

TEST(VmlSend, RawTextShowsBraces)
{
    ctx_guard g;
    const char* t = "{res}x}";
    vmlsendraw(g.ctx, t, 7);
    g.send("\n");
    EXPECT_STREQ(tpl_text(g.rec(0)), "{res}x}");
    EXPECT_EQ(vml_escape("a{b}"), "a{c -(}b{c )-}");
}

TEST(VmlParagraph, LinkKeepsItsOpeningBracket)
{
    // A syntax line's [in], breaks before its "[", wherever the line ends.
    for (int width = 40; width <= 80; ++width) {
        for (const std::string& l : render({"{p 16 20 2}{cmdab:ta:bulate} {it:rowvar} [{it:colvar}] {weight} {ifin}{cmd:,} "
                                            "{cmdab:s:ummarize(}{varname}{cmd:)} [{it:options3}]{p_end}\n"},
                                           width, false)) {
            size_t end = l.find_last_not_of(' ');
            EXPECT_TRUE(end == std::string::npos || l[end] != '[') << width << ": " << l;
        }
    }
}

TEST(VmlSend, AsisLinesWholeInHelp)
{
    // Wrapped with "> " in other output; a help page's code keeps its lines past the width.
    const std::string code(60, 'c');
    ctx_guard g(40);
    g.send("{asis}\n" + code + "\n{veml}\n");
    ASSERT_EQ(g.cap.records.size(), 2u);
    g.ctx->asis_whole = 1;
    g.send("{asis}\n" + code + "\n{veml}\n");
    ASSERT_EQ(g.cap.records.size(), 3u);
    EXPECT_EQ(tpl_textlen(g.rec(2)), 60);
}

TEST(VmlSend, AsisMode)
{
    EXPECT_EQ(render({"{asis}\n", "{res}\ta\n", "{veml}\n", "{res}b\n"}, 79, false), lines({"{res}\ta", "b"}));
}

TEST(VmlSend, FlushGivesPartialLines)
{
    ctx_guard g;
    vmlflush(g.ctx);
    EXPECT_EQ(g.cap.codes, std::vector<int>{3});
    g.send("ab");
    vmlflush(g.ctx);
    g.send("c\n");
    EXPECT_EQ(g.cap.codes, (std::vector<int>{3, 2, 3, 1}));
    EXPECT_STREQ(tpl_text(g.rec(1)), "abc");
}

TEST(VmlSend, Measuring)
{
    const char* t = "{res:abc} {bf:de}";
    EXPECT_EQ(lenofvml(t, t + std::strlen(t)), 6);
    EXPECT_EQ(lenofvml("abcd", "abcd" + 4), 4);
    EXPECT_EQ(lenofvmlword(t, t + std::strlen(t)), 3);
}

// ---- paging ---------------------------------------------------------------------------------

TEST(VmlPaging, MoreEveryPage)
{
    ctx_guard g;
    vmlset_morelines(g.ctx, 3);
    g.cap.answer = 32;
    for (int i = 0; i < 6; ++i) g.send("x\n");
    EXPECT_EQ(g.cap.codes, (std::vector<int>{1, 1, 1, 5, 1, 1, 1, 5}));
    // One more line for Enter or "l".
    g.cap.codes.clear();
    g.cap.answer = 108;
    for (int i = 0; i < 3; ++i) g.send("x\n");
    EXPECT_EQ(g.cap.codes, (std::vector<int>{1, 1, 1, 5}));
    g.cap.codes.clear();
    g.send("x\n");
    EXPECT_EQ(g.cap.codes, (std::vector<int>{1, 5}));
    // q raises a Break.
    g.cap.answer = 113;
    stopflag = 0;
    g.send("x\n");
    EXPECT_EQ(stopflag, stopflag_val);
    stopflag = 0;
    // Paging off: no pauses.
    g.cap.codes.clear();
    g.ctx->more_on = 0;
    for (int i = 0; i < 5; ++i) g.send("x\n");
    EXPECT_EQ(g.cap.codes, std::vector<int>(5, 1));
}

// ---- logs -------------------------------------------------------------------------------------------

static std::string slurp(int fd)
{
    std::string s;
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
}

TEST(VmlLogs, TextAndMarkupLogs)
{
    FILE* tf = std::tmpfile();
    FILE* mf = std::tmpfile();
    int tfd = fileno(tf), mfd = fileno(mf);
    {
        ctx_guard g;
        EXPECT_EQ(vmlset_log_output(g.ctx, 99, 2), 1);   // not there
        EXPECT_EQ(vmlset_log_output(g.ctx, tfd, 1), 0);
        EXPECT_EQ(vmlset_log_output(g.ctx, tfd, 1), 0);   // already there
        for (int fd = 100; fd < 104; ++fd) EXPECT_EQ(vmlset_log_output(g.ctx, fd, 1), 0);
        EXPECT_EQ(vmlset_log_output(g.ctx, 104, 1), 1);   // a sixth
        for (int fd = 100; fd < 104; ++fd) EXPECT_EQ(vmlset_log_output(g.ctx, fd, 3), 0);
        g.send("{err}{ul on}");
        EXPECT_EQ(vmlset_log_input(g.ctx, mfd, 1), 0);
        g.send("x{c TLC}{hline 2}\n");
        vmlflush(g.ctx);
        EXPECT_EQ(slurp(tfd), "x+--\n");
        // A log write lands at the end of its file wherever the descriptor was left.
        lseek(tfd, 0, SEEK_SET);
        g.send("y\n");
        vmlflush(g.ctx);
        EXPECT_EQ(slurp(tfd), "x+--\ny\n");
        EXPECT_EQ(slurp(mfd), "{veml}\n{err}{sf}{ul on}x{c TLC}{hline 2}\ny\n");
        g.send("{p 4 8 2}\n");
        EXPECT_EQ(vmlset_log_input(g.ctx, mfd, 2), 0);
        EXPECT_EQ(slurp(mfd), "{veml}\n{err}{sf}{ul on}x{c TLC}{hline 2}\ny\n{p 4 8 2}\n{veml}\n{err}{sf}{ul on}{p 8 8 2}\n");
    }
    std::fclose(tf);
    std::fclose(mf);
}

// ---- output primitives and levels ---------------------------------------------------------------

namespace {
struct cur_guard {
    ctx_guard g;
    vml_context* saved = vml_cur;
    unsigned char lev = c_outlev, thr = s_outlev;
    cur_guard() { vml_cur = g.ctx; }
    ~cur_guard()
    {
        vml_cur = saved;
        c_outlev = lev;
        s_outlev = thr;
    }
    std::string text()
    {
        std::string s;
        for (size_t i = 0; i < g.cap.records.size(); ++i) s += std::string(tpl_text(g.rec(i))) + "|";
        return s;
    }
};
}  // namespace

TEST(Spout, LevelsAndThresholds)
{
    cur_guard c;
    s_outlev = 3;   // quietly
    for (unsigned char lev : {0, 1, 2}) {
        c_outlev = lev;
        spout21("hidden");
    }
    c_outlev = 3;
    spout21("error");
    c_outlev = 4;
    spout21(" echo");
    newline();
    EXPECT_EQ(c.text(), "error echo|");
    s_outlev = 5;   // capture
    c_outlev = 3;
    spout21("x");
    newline();
    EXPECT_EQ(spout20("y"), 0);
    EXPECT_EQ(spoutfordo("z"), 0);
    EXPECT_EQ(c.text(), "error echo|");
}

TEST(Spout, ColourOfLevelAndEscapes)
{
    cur_guard c;
    c_outlev = 0;
    spout21("{r}");
    c_outlev = 1;
    spout21("t");
    spoutvml("{err:e}");
    c_outlev = 0;
    spoutch('{');
    spoutch(' ');
    dupch('-', 3);
    dupch(' ', 2);
    newline();
    EXPECT_EQ(tpl_describe(c.g.rec(0), true), "{res}{r}{txt}t{err}e{res}{ ---  ");
    spouthi(1, "{x}");
    spouthi(2, "{res:y}");
    newline();
    EXPECT_EQ(std::string(tpl_text(c.g.rec(1))), "^{x}^y");
    spoutstr(-1);   // out of the table: nothing
    spoutstr(95);   // entries end with their line end
    EXPECT_EQ(std::string(tpl_text(c.g.rec(2))) + "\n", strlist[95]);
    spouterr("bad");
    EXPECT_EQ(c_outlev, 3);
    newline();
    EXPECT_EQ(tpl_describe(c.g.rec(3), true), "{err}bad");
}

TEST(Spout, MoreSetting)
{
    cur_guard c;
    unsigned saved = moretime;
    sysinitmore(1);
    EXPECT_EQ(c.g.ctx->more_on, 0);
    syssetmore(0);
    EXPECT_EQ(c.g.ctx->more_on, 1);
    c.g.ctx->more_on = 0;
    syssetmore(0);   // unchanged value: nothing happens
    EXPECT_EQ(c.g.ctx->more_on, 0);
    sysinitmore(saved);
}

// ---- old help-file markup ------------------------------------------------------------------------

TEST(VmlOldHelp, Lines)
{
    struct {
        const char* line;
        std::string want;
    } cases[] = {
        {".-", "{txt,g}" + std::string(40, '-')},
        {". -  ", "{txt,g}" + std::string(40, '-')},
        {".", ""},
        {".x", "{txt}.x"},
        {"see @regress@", "{txt}see {link}regress @4-11:12:regress"},
        {"@regress!the command@", "{link}the command @0-11:12:regress"},
        {"@browser:http://a.b!site@", "{link}site @0-4:9:http://a.b"},
        {"@http://a.b@", "{link}http://a.b @0-10:9:http://a.b"},
        {"@back:!Back@ @back:x!Back@", "{link}Back{txt} @back:x!Back@ @0-4:11:"},
        {"@foo:bar!baz@", "{txt}@foo:bar!baz@"},
        {"^high^ ^^ @@", "{hi}high{txt} ^ @"},
        {"@x ^y^", "{txt}@x ^y^"},
        {"ab\tc {res}", "{txt}ab      c {res}"},
        {"abc\td", "{txt}abc     d"},
    };
    for (auto& c : cases) {
        lines out = render({"{n6hlp}\n", std::string(c.line) + "\n"}, 40);
        ASSERT_EQ(out.size(), 1u) << c.line;
        EXPECT_EQ(out[0], c.want) << c.line;
    }
    // The mode ends with the mode line; an unfinished line is held until its end comes.
    EXPECT_EQ(render({"{n6hlp}\n", "ab", "c\n", "{veml}\n", "{res}x\n"}, 40), lines({"{txt}abc", "{res}x"}));
}

// ---- robustness ---------------------------------------------------------------------------------

// Random markup from fragments, cut into random sends: no line may pass the width and every
// record must be consistent, whatever the markup.
TEST(VmlFuzz, RandomMarkupKeepsLinesSound)
{
    static const std::string longword(300, 'x');
    static const char* frags[] = {
        "{", "}", "{res}", "{txt:", "{p}", "{p 4 8 2}", "{p_end}", "{pstd}", "{help x:", "{help y:link text}",
        "{hline}", "{hline 300}", "{hline -3}", "{col 30}", "{col 70:ab}", "{right:r}", "{center:c}", "{dup 3:",
        "{space 200}", "{c TLC}", "{c 0x41}", "{.-}", "{title:t}", "{bind:a b c}", "{break}", "{...}",
        "{newpage}", "{marker m}", "{synoptset 20 tabbed}", "{synopt:{opt x(#)}}", "{p2coldent:a}",
        "{synopthdr}", "{synoptline}", "{dlgtab 90 90:t}", "{asis}", "{n6hlp}", "{veml}\n", "{ve", "ml}\n",
        "@a@", "^b^", "\t", "\n", "\n\n", " ", "  ", "word", "sentence. ", longword.c_str(),
        "{cmdab:a:b:c}", "{manhelp a b:c}", "{?zz:q}", "{it}", "{bf:", "{ul on}", "{reset}", "{ccl pi}",
    };
    constexpr int nfrags = sizeof frags / sizeof frags[0];
    unsigned seed = 12345;
    auto rnd = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    for (int iter = 0; iter < 300; ++iter) {
        int width = 40 + rnd(216);
        ctx_guard g(width);
        vmlset_morelines(g.ctx, rnd(3) == 0 ? 5 : 0);
        std::string text;
        int pieces = 1 + rnd(60);
        for (int i = 0; i < pieces; ++i) text += frags[rnd(nfrags)];
        for (size_t at = 0; at < text.size();) {
            size_t n = 1 + static_cast<size_t>(rnd(40));
            n = std::min(n, text.size() - at);
            g.send(text.substr(at, n));
            at += n;
            if (rnd(10) == 0) vmlflush(g.ctx);
        }
        g.send("{veml}\n");
        vmlflush(g.ctx);
        for (size_t i = 0; i < g.cap.records.size(); ++i) {
            const packaged_line* l = g.rec(i);
            const unsigned char* b = g.cap.records[i].data();
            ASSERT_LE(tpl_textlen(l), 255) << text;
            EXPECT_LE(tpl_textlen(l), width) << text;
            int k = tpl_runs(l)[0];
            EXPECT_EQ(tpl_runs(l)[2 * k + 3], tpl_textlen(l));
            EXPECT_EQ(b[tpl_length(l) - 1], 0);
            EXPECT_LE(tpl_length(l), tpl_maxlen);
        }
    }
}

TEST(VmlSend, TextOfAnyOriginSplitsIntoLines)
{
    ctx_guard g;
    unsigned char state = 7;
    vmlsend_genascii_begin(&state, g.ctx);
    EXPECT_EQ(state, 0);
    const char a[] = "one\r\ntwo\rthree\r";
    const char b[] = "\n{res}four\nfive";
    vmlsend_genascii(&state, g.ctx, a, static_cast<int>(sizeof a - 1));
    EXPECT_EQ(state, '\r');
    vmlsend_genascii_raw(&state, g.ctx, b, static_cast<int>(sizeof b - 1));
    vmlflush(g.ctx);
    std::string got;
    for (size_t i = 0; i < g.cap.records.size(); ++i) got += std::string(tpl_text(g.rec(i))) + "|";
    EXPECT_EQ(got, "one|two|three|{res}four|five|");
}

TEST(VmlSend, ReplayUserEventsAndOutputOff)
{
    ctx_guard g;
    g.send("stored\n");
    std::vector<unsigned char> rec = g.cap.records[0];
    vmlset_morelines(g.ctx, 2);
    g.cap.answer = 32;
    EXPECT_EQ(vmlsendtpl(g.ctx, reinterpret_cast<const packaged_line*>(rec.data()), 0), 0);
    EXPECT_EQ(vmlsendtpl(g.ctx, reinterpret_cast<const packaged_line*>(rec.data()), 0), 32);
    EXPECT_EQ(g.cap.codes, (std::vector<int>{1, 1, 1, 5}));
    // While output is off, lines reach only the logs; user events still reach the callback.
    g.cap.codes.clear();
    vmlset_useroff(g.ctx);
    g.cap.codes.clear();
    g.send("dropped\n");
    EXPECT_EQ(vmluserrtn2(g.ctx, 11), 0);
    EXPECT_EQ(g.cap.codes, std::vector<int>{11});
    vmlset_useron(g.ctx);
    g.send("back\n");
    EXPECT_EQ(g.cap.codes.back(), 1);
    EXPECT_STREQ(tpl_text(g.rec(g.cap.records.size() - 1)), "back");
}

TEST(PackagedLine, APartialLineTakenBackGivesWayToTheNext)
{
    ctx_guard g;
    g.send("{com}. ");
    vmlflush(g.ctx);
    ASSERT_EQ(g.cap.records.size(), 1u);
    EXPECT_EQ(g.cap.codes.front(), 2) << "the prompt shows as a partial line";
    EXPECT_TRUE(vmltakeback(g.ctx));
    ASSERT_EQ(g.cap.records.size(), 2u);
    EXPECT_EQ(tpl_textlen(g.rec(1)), 0) << "an empty partial line in its place";
    g.send("{res}42\n");
    ASSERT_EQ(g.cap.records.size(), 3u);
    EXPECT_EQ(std::string(tpl_text(g.rec(2)), static_cast<size_t>(tpl_textlen(g.rec(2)))), "42") << "the prompt is gone";
    EXPECT_FALSE(vmltakeback(g.ctx)) << "nothing under way";
    g.send("{help t:lin");
    EXPECT_FALSE(vmltakeback(g.ctx)) << "a link open stays";
}
