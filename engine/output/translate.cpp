// engine/output/translate.cpp: log translation. A VEML file runs through a fresh markup
// context whose finished lines are written as plain text (the context's text log), as TeX
// for typeset manuals, or as HTML.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/vml.h"
#include "engine/parse/parse.h"

namespace {

unsigned char tm_pens[16];   // per colour: bold, underline

struct html_options {
    int fd;
    int kind;                // 3 html, 4 webhtml
    char helpcgi[499];
    char searchcgi[499];
};

// Output of one translation: everything is collected and written in large pieces; a failed
// write is remembered so that the file is never reported as written when it is not whole.
struct sink {
    int fd;
    bool failed;
    std::string buf;
    int err = 0;   // errno of the write that failed
    void put(const char* s, size_t n)
    {
        buf.append(s, n);
        if (buf.size() >= 16384) drain();
    }
    void put(const char* s) { put(s, std::strlen(s)); }
    void put(char c) { buf.push_back(c); }
    void drain()
    {
        if (!buf.empty() && !failed && nexum_write(fd, buf.data(), static_cast<int>(buf.size())) !=
                                           static_cast<int>(buf.size())) {
            failed = true;
            err = errno;
        }
        buf.clear();
    }
};

sink out_sink{-1, false, {}};

void texmaninit(int yebf, int whbf, int links)
{
    std::memset(tm_pens, 0, sizeof tm_pens);
    if (yebf) tm_pens[2 * 1] = 1;
    if (whbf) tm_pens[2 * 5] = 1;
    if (links) tm_pens[2 * 6 + 1] = 1;
    tm_pens[2 * 7] = 1;
}

}  // namespace

// ---- character writers ---------------------------------------------------------------------------
void outputchars(int, const char* text, int n, int mode, int raw)
{
    sink& o = out_sink;
    for (int i = 0; i < n; ++i) {
        char c = text[i];
        if (mode == 3) {
            if (c == '<') o.put("&lt;");
            else if (c == '>') o.put("&gt;");
            else if (c == '&') o.put("&amp;");
            else o.put(c);
        } else if (mode == 2 && !raw) {
            switch (c) {
            case '#': o.put("\\#"); break;
            case '%': o.put("\\%"); break;
            case '&': o.put("\\&"); break;
            case '\\': o.put("\\\\"); break;
            case '^': o.put("{\\caret}"); break;
            case '{': o.put("{\\lbr}"); break;
            case '}': o.put("{\\rbr}"); break;
            case '~': o.put("{\\tytilde}"); break;
            default: o.put(c); break;
            }
        } else {
            o.put(c);
        }
    }
}

// One run of a line; the markup's accented letters go out as UTF-8.
static void put_run(int fd, const unsigned char* runs, const char* text, int col, int end, unsigned char a, int mode, int raw)
{
    if (!(a & attr_charset)) {
        outputchars(fd, text + col, end - col, mode, raw);
        return;
    }
    std::string u;
    tpl_append_text(u, runs, text, col, end);
    outputchars(fd, u.data(), static_cast<int>(u.size()), mode, raw);
}

void sendchars(int, int code, int count, int mode, int book)
{
    sink& o = out_sink;
    if (mode == 3) {
        char c;
        if (code == 45 || code == 1 || code == 2) c = '-';
        else if (code == 124 || code == 3 || code == 4) c = '|';
        else if (code == 43 || (code >= 5 && code <= 8)) c = '+';
        else return;
        for (int i = 0; i < count; ++i) o.put(c);
        return;
    }
    auto wrap = [&](const char* s) {
        if (book) o.put('`');
        o.put(s);
        if (book) o.put('`');
    };
    if (code == 45) {
        if (count == 1) {
            wrap("{\\DASH}");
        } else {
            char b[32];
            std::snprintf(b, sizeof b, "\\HLI{%d}", count);
            wrap(b);
        }
        return;
    }
    const char* s;
    switch (code) {
    case 124: s = "{\\VBAR}"; break;
    case 43: s = "{\\PLUS}"; break;
    case 1: s = "{\\TOPT}"; break;
    case 2: s = "{\\BOTT}"; break;
    case 3: s = "{\\LFTT}"; break;
    case 4: s = "{\\RGTT}"; break;
    case 5: s = "{\\BRC}"; break;
    case 6: s = "{\\BLC}"; break;
    case 7: s = "{\\TRC}"; break;
    case 8: s = "{\\TLC}"; break;
    default: return;
    }
    for (int i = 0; i < count; ++i) wrap(s);
}

void dowidechars(int fd, const char* text, int n, int mode, int book)
{
    int i = 0;
    while (i < n) {
        int j = i + 1;
        while (j < n && text[j] == text[i]) ++j;
        sendchars(fd, static_cast<unsigned char>(text[i]), j - i, mode, book);
        i = j;
    }
}

namespace {

// Bold / underline / italic of a run by the pens, as both renderers decide them.
void run_style(unsigned char a, bool* bold, bool* ul, bool* it)
{
    int colour = a & attr_colour;
    *bold = tm_pens[2 * colour] != 0;
    *ul = (a & attr_ul) || tm_pens[2 * colour + 1];
    int font = (a & attr_font) >> 3;
    *it = font == 1;
    if (*it) *bold = false;
    if (font == 2) *bold = true;
}

long tex_common(int fd, const packaged_line* line, int event, bool book)
{
    if (event != 1 || !line) return 0;
    sink& o = out_sink;
    int len = tpl_textlen(line);
    if (len <= 0) {
        o.put(book ? "`{\\smallskip}`\n" : "{\\smallskip}\n");
        return 0;
    }
    const char* text = tpl_text(line);
    const unsigned char* runs = tpl_runs(line);
    for (int col = 0; col < len;) {
        unsigned char a;
        int end = tpl_renpiece(runs, col, &a);
        if (end <= col) break;
        if (a & attr_graphic) {
            dowidechars(fd, text + col, end - col, 2, book);
        } else {
            bool bold, ul, it;
            run_style(a, &bold, &ul, &it);
            auto open = [&](const char* s) {
                if (book) o.put('`');
                o.put(s);
            };
            auto close = [&](const char* s) {
                o.put(s);
                if (book) o.put('`');
            };
            if (it) open("{\\sltt{");
            else if (bold) open("{\\bftt{");
            if (ul) open("{\\underbar{");
            put_run(fd, runs, text, col, end, a, 2, book);
            if (ul) close("}}");
            if (it || bold) close("}}");
        }
        col = end;
    }
    o.put('\n');
    return 0;
}

}  // namespace

long texmanren(void* fd, const packaged_line* line, int event)
{
    return tex_common(static_cast<int>(reinterpret_cast<intptr_t>(fd)), line, event, false);
}

long texmanren2(void* fd, const packaged_line* line, int event)
{
    return tex_common(static_cast<int>(reinterpret_cast<intptr_t>(fd)), line, event, true);
}

long htmlren(void* user, const packaged_line* line, int event)
{
    if (event != 1 || !line) return 0;
    auto* opt = static_cast<html_options*>(user);
    sink& o = out_sink;
    for (const char* t = reinterpret_cast<const char*>(tpl_tags(line)); *t; t += std::strlen(t) + 1) {
        o.put("<a name=\"");
        o.put(t);
        o.put("\"></a>");
    }
    int len = tpl_textlen(line);
    if (len <= 0) {
        o.put("<p>\n");
        return 0;
    }
    const char* text = tpl_text(line);
    const unsigned char* runs = tpl_runs(line);
    const unsigned char* links = tpl_links(line);
    for (int col = 0; col < len;) {
        unsigned char a;
        int end = tpl_renpiece(runs, col, &a);
        if (end <= col) break;
        bool anchor = false;
        if (opt->kind == 4) {
            int kind = 0;
            const char* target = tpl_clickable_contents(tpl_clickable(links, col, nullptr), &kind);
            if (target && kind == 12) {
                std::string t;
                for (const char* p = target; *p; ++p) {
                    if (p[0] == '#' && p[1] == '#') {
                        t += '#';
                        ++p;
                    } else {
                        t += *p == ' ' ? '+' : *p;
                    }
                }
                o.put("<a href=\"");
                o.put(opt->helpcgi);
                o.put("?");
                o.put(t.c_str());
                o.put("\">");
                anchor = true;
            } else if (target && kind == 14) {
                o.put("<a href=\"");
                o.put(opt->searchcgi);
                o.put("?query=");
                for (const char* p = target; *p; ++p) o.put(*p == ' ' ? '+' : *p);
                o.put("\">");
                anchor = true;
            }
        }
        if (a & attr_graphic) {
            dowidechars(opt->fd, text + col, end - col, 3, 0);
        } else {
            bool bold, ul, it;
            run_style(a, &bold, &ul, &it);
            if (it) o.put("<i>");
            else if (bold) o.put("<b>");
            if (ul) o.put("<u>");
            put_run(opt->fd, runs, text, col, end, a, 3, 0);
            if (ul) o.put("</u>");
            if (it) o.put("</i>");
            else if (bold) o.put("</b>");
        }
        if (anchor) o.put("</a>");
        col = end;
    }
    o.put('\n');
    return 0;
}

namespace {

// Reads the source in pieces of 512 bytes into ctx; 0 or the Break flag.
int pump(int in_fd, vml_context* ctx)
{
    unsigned char state = 0;
    vmlsend_genascii_begin(&state, ctx);
    char buf[512];
    for (;;) {
        int n = nexum_read(in_fd, buf, sizeof buf);
        if (n <= 0) break;
        vmlsend_genascii(&state, ctx, buf, n);
        search_event();
        if (stopflag) return stopflag;
    }
    return 0;
}

}  // namespace

int log_translate(int in_fd, int out_fd, int width)
{
    vml_context* ctx = vmlopen();
    if (!ctx) return 9813;
    vmlset_maxwidth(ctx, width);
    if (vmlset_log_output(ctx, out_fd, 1)) {
        vmlclose(ctx);
        return 9814;
    }
    int rc = pump(in_fd, ctx);
    vmlclose(ctx);
    return rc;
}

int log_texman(int in_fd, int out_fd, int width, int yebf, int whbf, int links, int book, const char* helpcgi,
               const char* searchcgi, int kind)
{
    vml_context* ctx = vmlopen();
    if (!ctx) return 9813;
    vmlset_underline(ctx, 1);
    vmlset_maxwidth(ctx, width);
    texmaninit(yebf, whbf, links);
    html_options opt{};
    bool html = kind == 3 || kind == 4;
    void* fdp = reinterpret_cast<void*>(static_cast<intptr_t>(out_fd));
    if (html) {
        opt.fd = out_fd;
        opt.kind = kind;
        nxccpy(opt.helpcgi, helpcgi, sizeof opt.helpcgi);
        nxccpy(opt.searchcgi, searchcgi, sizeof opt.searchcgi);
        out_sink.put("<pre>\n");
        vmlset_user(ctx, htmlren, &opt);
    } else {
        vmlset_user(ctx, book ? texmanren2 : texmanren, fdp);
    }
    int rc = pump(in_fd, ctx);
    if (rc) {
        vmlclose(ctx);
        if (html) out_sink.put("</pre>\n");
        return rc;
    }
    if (html) {
        vmlflush(ctx);
        out_sink.put("</pre>");
    }
    vmlclose(ctx);
    return 0;
}

// ---- the command ------------------------------------------------------------------------------
namespace {

// The file names of the command: a final period stops the default suffix and is dropped.
void finish_name(char* name, const char* suffix)
{
    nxccpy(filesp, name, sizeof filesp);
    dflttype(suffix);
    nxccpy(name, filesp, fnlen);
    prochome(name, 0);
}

}  // namespace

int logtrans(int kind)
{
    char src[fnlen], tgt[fnlen];
    // File names: a / or a - in an unquoted name belongs to the name.
    char* t = gettok(prsefls);
    if (!t[0] || t[0] == ',') return error(7197);
    nxccpy(src, t[0] == '"' ? t + 1 : t, fnlen);
    t = gettok(prsefls);
    if (t[0] && t[0] != ',') {
        nxccpy(tgt, t[0] == '"' ? t + 1 : t, fnlen);
    } else {
        if (t[0]) ungettok();
        size_t n = std::strlen(src);
        const char* from = src + (n > 8 ? n - 8 : 0);
        if (std::strchr(from, '.')) {
            outlev_guard lev(3);
            spout21("must specify file to be written if source has .suffix");
            newline();
            return 198;
        }
        std::strcpy(tgt, src);
    }
    if (int rc = parse_optsonly_afresh()) return rc;
    int replace = findopt("replace", 7, 0);
    double ll = 79;
    if (findoptv("ll", 2, &ll, 1, 0) == 1) {
        if (int rc = chkrange("ll()", static_cast<int>(ll), 40, 255)) return rc;
    }
    int book = findopt("book", 4, 0);
    int yebf = 0, whbf = 0, links = 0;
    char helpcgi[504] = "/help.cgi", searchcgi[504] = "/search.cgi";
    if (kind >= 2) {
        yebf = findopt("yebf", 4, 0);
        whbf = findopt("whbf", 4, 0);
    }
    if (kind == 2) links = findopt("links", 4, 0);
    if (kind == 4) {
        char buf[1024];
        findargasis("helpcgi", 7, buf, sizeof buf);
        if (buf[0] && std::strlen(buf) <= 498) std::strcpy(helpcgi, buf);
        findargasis("searchcgi", 9, buf, sizeof buf);
        if (buf[0] && std::strlen(buf) <= 498) std::strcpy(searchcgi, buf);
    }
    if (int rc = chkopt()) return rc;

    finish_name(src, "veml");
    finish_name(tgt, kind >= 3 ? "html" : "log");
    int in_fd = nx_open(src, 0);
    if (in_fd < 0) return -in_fd;
    // Written whole beside the old file: a failure or a Break keeps the old one.
    replace_file out;
    if (int orc = out.open(tgt, replace, true)) {
        nx_close(in_fd);
        return orc;
    }
    const int out_fd = out.fd();
    out_sink = sink{out_fd, false, {}};
    int rc;
    if (kind == 1) rc = log_translate(in_fd, out_fd, static_cast<int>(ll));
    else rc = log_texman(in_fd, out_fd, static_cast<int>(ll), yebf, whbf, links, book, helpcgi, searchcgi, kind);
    out_sink.drain();
    int err = out_sink.err;
    bool failed = out_sink.failed || log_write_failed(out_fd, true, &err);
    out_sink = sink{-1, false, {}};
    nx_close(in_fd);
    if (rc) return rc;   // out abandons the scratch file
    if (failed) {
        // Never claim a file that is not whole.
        out.abandon();
        if (disk_full(err)) return fierr(699, nullptr);
        outlev_guard lev(3);
        spout21("file ");
        spout21(tgt);
        spout21(" could not be written");
        newline();
        return 693;
    }
    if (int crc = out.commit()) return crc;
    outlev_guard lev(1);
    spout21("(file ");
    spout21(tgt);
    spout21(" written)");
    newline();
    return 0;
}
