// graphics/display_list/psrenderer.cpp: the PostScript callback of the paged renderer: a
// prolog of re-encoded fonts and glyph procedures, then one statement group per line in a
// fixed-pitch font, with box-drawing characters drawn as strokes.
#include <iconv.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/textcols.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "graphics/display_list/textrender_internal.h"
#include "graphics/display_list/textrender.h"

namespace {

int pagenumber = 1;
bool page_open = false;   // a page was started and not yet shown
bool self_paged = false;  // the open page was started here, not by a page notice

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

void wrn(const ps_translator_settings* t, const std::string& s) { prwrn(t->outfd, s.c_str()); }
void wr(const ps_translator_settings* t, const std::string& s)
{
    prwr(t->outfd, s.data(), static_cast<int>(s.size()));
}

constexpr const char* logo_name = "nxlogo";

std::string reencode(const char* base, const char* name)
{
    std::string out;
    for (const std::string& l : {std::string("/") + base + " findfont", std::string("\t\tdup length dict begin"),
                                 std::string("\t\t{1 index /FID ne {def} {pop pop} ifelse} forall"),
                                 std::string("\t\t/Encoding ISOLatin1Encoding def"), std::string("\t\tcurrentdict"),
                                 std::string("end"), std::string("/") + name + " exch definefont pop", std::string()}) {
        out += l;
        out += eolchar;
    }
    return out;
}

// One glyph procedure: form 0 full cell (dash, uldash), 1 half cell as A, 2 as B.
void glyph(const ps_translator_settings* t, const char* name, int form, std::initializer_list<const char*> path,
           bool underline_y = false)
{
    wrn(t, fmt("/%s {\n\tcp\n\t/y0 exch def\n\t/x0 exch def\n\t/fsize %i def\n\t/fwidth %f def\n", name, t->fontsize,
               0.6));
    if (form == 0) {
        wrn(t, "\t/xa {fsize fwidth mul x0 add} def");
        wrn(t, underline_y ? "\t/ya {y0 .08 fsize mul sub} def" : "\t/ya {fsize fwidth 2 div mul y0 add} def");
    } else {
        wrn(t, form == 1 ? "\t/xa {fsize fwidth mul 2 div x0 add} def" : "\t/xa {fsize fwidth 2 div mul x0 add} def");
        wrn(t, "\t/xb {fsize fwidth mul x0 add} def");
        wrn(t, "");
        wrn(t, "\t/ya {fsize fwidth 2 div mul y0 add} def");
        wrn(t, "\t/yb {fsize y0 add} def");
    }
    wrn(t, "");
    for (const char* p : path) wrn(t, std::string("\t") + p);
    wrn(t, "\tclear");
    wrn(t, "} def");
    wrn(t, "");
}

// The word mark in its 4.775 f by 1.4 f box, f being 10/7 of the size; x0, y0 and lf stay
// defined for what the caller adds after it.
std::string logo_box()
{
    static const char* const body[] = {
        "\t/lsize exch def",
        "\t/y0 exch def",
        "\t/x0 exch def",
        "\t/lf lsize 10 mul 7 div def",
        "\tgsave",
        "\tnewpath x0 y0 .25 lf mul sub moveto 4.775 lf mul 0 rlineto 0 1.4 lf mul rlineto",
        "\t4.775 lf mul neg 0 rlineto closepath 0 setgray lf .06 mul setlinewidth stroke",
        "\tnewpath x0 y0 .25 lf mul sub moveto 1.3 lf mul 0 rlineto 0 1.4 lf mul rlineto",
        "\t1.3 lf mul neg 0 rlineto closepath fill",
        "\t1 setgray /Helvetica-Bold findfont lf scalefont setfont",
        "\tx0 .32 lf mul add y0 .05 lf mul add moveto (N) show",
        "\t0 setgray x0 1.5 lf mul add y0 .05 lf mul add moveto (exum) show",
        "\tgrestore",
    };
    std::string out;
    for (const char* l : body) {
        out += l;
        out += eolchar;
    }
    return out;
}

void prolog_logo(const ps_translator_settings* t)
{
    int X = static_cast<int>(t->fontsize * t->columns * 0.6 + t->lmargin);
    std::string user = ps_string(t->user, static_cast<int>(std::strlen(t->user)));
    std::string proj = ps_string(t->projecttext, static_cast<int>(std::strlen(t->projecttext)));
    wrn(t, fmt("/%s {", logo_name));
    wr(t, logo_box());
    std::string font = fmt("\t/Helvetica-Latin1 findfont %d scalefont setfont", t->fontsize);
    if (t->user[0]) {
        wrn(t, "\tgsave");
        wrn(t, font);
        wrn(t, "\t(User: " + user + ") stringwidth pop (Project: " + proj + ") stringwidth pop");
        wrn(t, fmt("\tgt {%d (User: ", X) + user + ") stringwidth pop sub y0 moveto} ");
        wrn(t, "\t{(" + proj + ") stringwidth pop (" + user + ") stringwidth pop sub");
        wrn(t, "\t(User: " + user + fmt(") stringwidth pop add %d exch sub y0 moveto} ifelse", X));
        wrn(t, "\t(User: " + user + ") show");
        wrn(t, "\tgrestore");
    }
    wrn(t, "\tnextline");
    if (t->projecttext[0]) {
        wrn(t, "\tgsave");
        wrn(t, font);
        wrn(t, "\t(Project: " + proj + ") stringwidth pop (User: " + user + ") stringwidth pop");
        wrn(t, fmt("\tgt {%d (Project: ", X) + proj + ") stringwidth pop sub cp exch pop moveto} ");
        wrn(t, "\t{(" + user + ") stringwidth pop (" + proj + ") stringwidth pop sub");
        wrn(t, "\t(Project: " + proj + fmt(") stringwidth pop add %d exch sub cp exch pop moveto} ifelse", X));
        wrn(t, "\t(Project: " + proj + ") show");
        wrn(t, "\tgrestore");
    }
    wrn(t, "\tx0 y0 1 line sub moveto");
    wrn(t, "\tclear");
    wrn(t, "} def");
    wrn(t, "");
}

void beginjob(const ps_translator_settings* t)
{
    pagenumber = 1;
    page_open = false;
    wrn(t, "%!PS-Adobe-2.0");
    wrn(t, "%% This is a Nexum generated postscript file");
    wrn(t, "%%Pages: (atend)");
    wrn(t, fmt("%f setlinewidth", t->linewidth));
    wrn(t, "");
    wrn(t, "/cp {currentpoint} def");
    wrn(t, "");
    static const char* const fonts[5][2] = {{"Helvetica", "Helvetica-Latin1"},
                                            {"Courier", "Courier-Latin1"},
                                            {"Courier-Oblique", "Courier-Oblique-Latin1"},
                                            {"Courier-Bold", "Courier-Bold-Latin1"},
                                            {"Courier-BoldOblique", "Courier-BoldOblique-Latin1"}};
    for (const auto& f : fonts) wr(t, reencode(f[0], f[1]));
    int fs = t->fontsize;
    wrn(t, fmt("/reg {/Courier-Latin1 findfont %i scalefont setfont } def", fs));
    wrn(t, fmt("/it {/Courier-Oblique-Latin1 findfont %i scalefont setfont } def", fs));
    wrn(t, fmt("/bf {/Courier-Bold-Latin1 findfont %i scalefont setfont} def", fs));
    wrn(t, fmt("/bfit {/Courier-BoldOblique-Latin1 findfont %i scalefont setfont} def", fs));
    wrn(t, "");
    wrn(t, fmt("/line {%i mul} def", fs));
    wrn(t, fmt("/nextline {cp exch pop 1 line sub %i exch moveto clear} def", static_cast<int>(t->lmargin)));
    wrn(t, "");
    glyph(t, "dash", 0, {"x0 ya moveto", "xa ya lineto", "xa y0 moveto"});
    glyph(t, "uldash", 0, {"x0 ya moveto", "xa ya lineto", "xa y0 moveto"}, true);
    wrn(t, fmt("/bs {clear cp exch %i %f mul sub exch moveto clear} def", fs, 0.6));
    wrn(t, "");
    glyph(t, "plus", 1, {"x0 ya moveto", "xb ya lineto", "xa y0 moveto", "xa yb lineto", "xb y0 moveto"});
    glyph(t, "lt", 1, {"xa yb moveto", "xa y0 lineto", "xa ya moveto", "xb ya lineto", "xb y0 moveto"});
    glyph(t, "rt", 2, {"xa y0 moveto", "xa yb lineto", "xa ya moveto", "x0 ya lineto", "xb y0 moveto"});
    glyph(t, "bott", 1, {"x0 ya moveto", "xb ya lineto", "xa ya moveto", "xa yb lineto", "xb y0 moveto"});
    glyph(t, "blc", 2, {"xa yb moveto", "xa ya lineto", "xb ya lineto", "xb y0 moveto"});
    glyph(t, "brc", 2, {"xa yb moveto", "xa ya lineto", "x0 ya lineto", "xb y0 moveto"});
    glyph(t, "topt", 1, {"x0 ya moveto", "xb ya lineto", "xa ya moveto", "xa y0 lineto", "xb y0 moveto"});
    glyph(t, "tlc", 2, {"xa y0 moveto", "xa ya lineto", "xb ya lineto", "xb y0 moveto"});
    glyph(t, "trc", 2, {"x0 ya moveto", "xa ya lineto", "xa y0 lineto", "xb y0 moveto"});
    glyph(t, "bar", 1, {"xa y0 moveto", "xa yb lineto", "xb y0 moveto"});
    if (t->logo) prolog_logo(t);
    const print_pen* p = t->pens;
    auto colour = [&](const char* name, int pen) {
        wrn(t, fmt("/%s {%f %f %f setrgbcolor} def", name, p[pen].red / 255.0, p[pen].green / 255.0,
                   p[pen].blue / 255.0));
    };
    colour("error", 4);
    colour("standard", 2);
    colour("link", 6);
    colour("results", 1);
    colour("input", 5);
    colour("hilite", 7);
    wrn(t, "");
}

// The page's top: the header line (when there is one) and the first baseline.
void startpage(ps_translator_settings* t, const packaged_line* header)
{
    wrn(t, "newpath");
    wrn(t, fmt("%%%%Page: Page %d", pagenumber));
    wrn(t, fmt("%f setlinewidth", 0.5));
    int fs = t->fontsize;
    wrn(t, fmt("%i %i 2 line sub moveto", static_cast<int>(t->lmargin),
               static_cast<int>(fs * t->rows + t->tmargin + t->bmargin)));
    if (t->header && header)
        wrn(t, "reg (" + ps_string(tpl_text(header), tpl_textlen(header)) + ") show");
    wrn(t, fmt("%i %i 1 line sub moveto", static_cast<int>(t->lmargin), static_cast<int>(fs * t->rows + t->bmargin)));
    page_open = true;
    t->linecount = 0;
    if (t->logo) {
        wrn(t, fmt("cp %i %s", fs, logo_name));
        wrn(t, "nextline");
        wrn(t, "nextline");
        t->linecount += 3;
        t->logo = 0;
    }
}

void endpage(ps_translator_settings* t)
{
    if (!page_open) return;
    wrn(t, "stroke showpage");
    ++pagenumber;
    page_open = self_paged = false;
}

const char* glyph_name(unsigned char code)
{
    switch (code) {
    case 1: return "topt";
    case 2: return "bott";
    case 3: return "lt";
    case 4: return "rt";
    case 5: return "brc";
    case 6: return "blc";
    case 7: return "trc";
    case 8: return "tlc";
    case 43: return "plus";
    case 45: return "dash";
    case 124: return "bar";
    default: return nullptr;
    }
}

void sendchars(std::string& out, const char* name, int count)
{
    for (int i = 0; i < count; ++i) {
        out += name;
        out += ' ';
    }
}

void dowidechars(std::string& out, const char* bytes, int n)
{
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && bytes[j] == bytes[i]) ++j;
        if (const char* name = glyph_name(static_cast<unsigned char>(bytes[i]))) sendchars(out, name, j - i);
        i = j;
    }
}

void completejob(ps_translator_settings* t, const packaged_line* line)
{
    // Without page notices (no paging) the pages are laid out here.
    if (!page_open) {
        startpage(t, nullptr);
        self_paged = true;
    }
    std::string out;
    const unsigned char* runs = tpl_runs(line);
    const char* text = tpl_text(line);
    unsigned char a;
    for (int col = 0, end; (end = tpl_renpiece(runs, col, &a)) > col; col = end) {
        int code = a & 7;
        const print_pen& pen = t->pens[code == 0 ? 3 : code];
        int n = end - col;
        if (a & 0x80) {
            dowidechars(out, text + col, n);
        } else {
            static const char* const colours[8] = {"", "results ", "standard ", "", "error ", "input ", "link ", "hilite "};
            out += colours[code];
            int font = (a >> 3) & 3;
            out += (font & 2) || pen.bold ? "bf " : font == 1 ? "it " : "reg ";
            out += "(" + ps_string(text + col, n) + ") show ";
        }
        if ((a & 0x20) || pen.underline) {
            sendchars(out, "bs", n);
            out += "clear cp stroke moveto cp newpath moveto clear cp ";
            out += std::to_string(t->fontsize);
            out += " .05 mul setlinewidth moveto ";
            sendchars(out, "uldash", n);
            out += "clear cp stroke moveto clear cp newpath moveto cp ";
            out += fmt("%f", t->linewidth);
            out += " setlinewidth stroke moveto ";
        }
    }
    out += " nextline";
    wrn(t, out);
    if (self_paged && ++t->linecount >= (t->rows > 0 ? t->rows : 60)) endpage(t);
}

void endjob(ps_translator_settings* t)
{
    endpage(t);
    wrn(t, "%%Trailer");
    wrn(t, fmt("%%%%Pages: %d", pagenumber - 1));
    wrn(t, "%%EOF");
}

// Mac Roman to Latin-1, built once with iconv; '?' where Latin-1 has no form.
const unsigned char* macroman_table()
{
    static unsigned char table[256];
    static bool made = false;
    if (made) return table;
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i < 128 ? i : '?');
    iconv_t cd = iconv_open("ISO-8859-1", "MACINTOSH");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        for (int i = 128; i < 256; ++i) {
            char in = static_cast<char>(i), out = 0;
            char* ip = &in;
            char* op = &out;
            size_t il = 1, ol = 1;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol == 0)
                table[i] = static_cast<unsigned char>(out);
        }
        iconv_close(cd);
    }
    made = true;
    return table;
}

}  // namespace

void str2isolatin1(const char* src, char* dst, int* length, int terminate)
{
    // Text is UTF-8; a byte that begins no UTF-8 character is of the charset (older files).
    const auto* u = reinterpret_cast<const unsigned char*>(src);
    const size_t n = static_cast<size_t>(*length);
    const unsigned char* table = vmlcharset ? nullptr : macroman_table();
    size_t o = 0;
    for (size_t i = 0; i < n;) {
        unsigned char c = u[i];
        if (c < 128) {
            ++i;
        } else if (size_t len = utf8_sequence(u + i, n - i)) {
            uint32_t cp = c & (0x7F >> len);
            for (size_t k = 1; k < len; ++k) cp = cp << 6 | (u[i + k] & 0x3F);
            c = cp < 256 ? static_cast<unsigned char>(cp) : '?';
            i += len;
        } else {
            if (table) c = table[c];
            ++i;
        }
        dst[o++] = static_cast<char>(c);
    }
    *length = static_cast<int>(o);
    if (terminate) dst[o] = '\0';
}

std::string ps_string(const char* text, int n)
{
    std::string latin(static_cast<size_t>(n), '\0');
    str2isolatin1(text, latin.data(), &n, 0);
    latin.resize(static_cast<size_t>(n));
    std::string out;
    out.reserve(latin.size() + 8);
    for (unsigned char c : latin) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 128) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%3o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void logo(int fd)
{
    std::string out = reencode("Helvetica", "Helvetica-NxLogo");
    out += eolchar;
    out += std::string("/") + logo_name + " {";
    out += eolchar;
    out += logo_box();
    for (const char* l : {"\tclear", "} def", ""}) {
        out += l;
        out += eolchar;
    }
    prwr(fd, out.data(), static_cast<int>(out.size()));
}

int psrenderer(void* settings, const packaged_line* line, int code)
{
    auto* t = static_cast<ps_translator_settings*>(settings);
    t->linewidth = 0.5;
    switch (code) {
    case pren_jobbegin: beginjob(t); break;
    case pren_pagebegin:
        endpage(t);
        startpage(t, line);
        break;
    case pren_line:
        if (line) completejob(t, line);
        break;
    case pren_cmdnumber:
        if (t->cmdnumber && line) {
            if (!page_open) {
                startpage(t, nullptr);
                self_paged = true;
            }
            wrn(t, "cp cp exch " + std::to_string(static_cast<int>(t->fontsize * 0.6 * 2)) +
                       " sub exch moveto standard reg (" + ps_string(tpl_text(line), tpl_textlen(line)) +
                       ") show moveto");
        }
        break;
    case pren_pageend: endpage(t); break;
    case pren_jobend: endjob(t); break;
    default: break;
    }
    return 0;
}
