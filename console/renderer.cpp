// console/renderer.cpp: the Results window of the console: packaged lines to standard
// output, in ANSI colours at a terminal and as plain text otherwise; -more- waits for a
// key only when both ends are a terminal.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"

struct wi_window {
    bool partial;        // the terminal's current line holds a partial line
    std::string shown;   // the plain text of that partial line
    int deliveries;      // lines delivered, for polling events
    bool new_output;     // set by user event 11
    circbuf_store* scroll;   // Results: the scroll-back
    infbuf_store* page;      // Viewer: the lines of the page shown
    bool replace_next;       // the previous delivery was a partial line or -more-
    bool typed_shown;        // the terminal shows `echo`, the line under way as typed
    bool echo_awaited;       // the next line ending is the echo of a typed line: flush it
    std::string echo;
    bool shown_page;         // Viewer: a page was shown and the window not closed since
    std::string name;        // Viewer: its name, "" until it is given one
};

wi_window wins[2];
static vml_context* results_ctx = nullptr;   // the Results context, once it is set up

static bool stdout_tty()
{
    static const bool tty = isatty(STDOUT_FILENO) != 0;
    return tty;
}

static bool terminal() { return stdout_tty() && isatty(STDIN_FILENO); }

bool ansi_terminal()
{
    static const bool ansi = [] {
        const char* term = std::getenv("TERM");
        return stdout_tty() && term && *term && std::strcmp(term, "dumb") != 0;
    }();
    return ansi;
}

// Wipes the terminal's current line of `width` columns and puts the cursor at its start.
static void wipe_line(std::string& out, size_t width)
{
    if (ansi_terminal()) out += "\r\x1b[K";
    else out += "\r" + std::string(width, ' ') + "\r";
}

// A terminal that takes UTF-8 gets the markup's 8-bit characters recoded.
static bool utf8_terminal()
{
    static const bool utf8 =
        stdout_tty() && locale_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    return utf8;
}

// Appends text[from, to), one run of attribute a, as the terminal shows it.
static void put_text(std::string& out, const unsigned char* runs, const std::string& text, size_t from, size_t to,
                     unsigned char a)
{
    if (a & attr_charset) tpl_append_text(out, runs, text.data(), static_cast<int>(from), static_cast<int>(to));
    else if (utf8_terminal()) append_utf8(out, text, from, to, vmlcharset);
    else out.append(text, from, to - from);
}

void* viewer_window() { return &wins[1]; }
void* wi_results_window() { return &wins[0]; }
void wi_line_store(void* window, circbuf_store** scroll, infbuf_store** page)
{
    auto* w = static_cast<wi_window*>(window);
    *scroll = w ? w->scroll : nullptr;
    *page = w ? w->page : nullptr;
}

// The console has one Viewer: it exists once a page was shown in it.
void* wifromname(const char* name)
{
    return wins[1].shown_page && wins[1].name == name ? &wins[1] : nullptr;
}
void wi_viewer_shown(void* window) { static_cast<wi_window*>(window)->shown_page = true; }
void* topwi() { return wins[1].shown_page ? &wins[1] : nullptr; }
// Earlier pages stay in the terminal's history: there is nothing to bring forward.
void wi_focus(void*) {}
void wi_closeviewer(const char* name)
{
    if (wifromname(name)) {
        wi_window_page_reset(&wins[1]);
        wins[1].shown_page = false;
    }
}
void wi_line_shown(const std::string& typed)
{
    wi_window& w = wins[0];
    w.echo = (w.partial ? w.shown : std::string()) + typed;
    w.typed_shown = true;
    w.partial = false;
    w.shown.clear();
}

void wi_echo_awaited() { wins[0].echo_awaited = true; }

const char* wi_name(void* window) { return static_cast<wi_window*>(window)->name.c_str(); }
void wi_setname(void* window, const char* name) { static_cast<wi_window*>(window)->name = name; }

void wi_window_page_reset(void* window)
{
    auto* w = static_cast<wi_window*>(window);
    if (!w->page) w->page = infbufopen(tpl_maxlen);
    else infbufclear(w->page);
    w->replace_next = false;
}

// Keeps a delivered line in the window's store: added after a complete line, else replacing.
static void keep(wi_window* w, const packaged_line* line, int code)
{
    int n = tpl_length(line);
    if (w->scroll) {
        if (w->replace_next) circbufrepl(w->scroll, line, n);
        else circbufadd(w->scroll, line, n);
    }
    if (w->page) {
        if (w->replace_next) infbufrepl(w->page, line, n);
        else infbufadd(w->page, line, n);
    }
    w->replace_next = code != 1;
}

void wi_results_setup(vml_context* ctx)
{
    if (!wins[0].scroll) {
        wins[0].scroll = circbufopen(scrollbufsize, nullptr);
        if (!wins[0].scroll) wins[0].scroll = circbufopen(10000, nullptr);
    }
    vmlset_user(ctx, wi_renderer, &wins[0]);
    vmlset_underline(ctx, ansi_terminal());
    results_ctx = ctx;
    vmlset_morelines(ctx, 23);
    fit_terminal_size();
}

void fit_terminal_size()
{
    // As a window laid out again sets them from its size: the line fills the terminal's width,
    // and -more- comes when a page of output would scroll its first line away (the prompt takes
    // the last row). A set linesize or pagesize keeps its value, and a batch run keeps the
    // default sizes, so that its log is the same wherever it was started.
    winsize ws{};
    if (!results_ctx || batchmode || !terminal() || ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return;
    if (ws.ws_col > 0 && !nexum_linesize_set) {
        vmlset_maxwidth(results_ctx, ws.ws_col);
        nexum_linewidth = vmlquery_width(results_ctx);
    }
    if (ws.ws_row > 4 && !nexum_pagesize_set) {
        nexum_pagesize = ws.ws_row - 1;
        vmlset_morelines(results_ctx, nexum_pagesize);
    }
}

// SGR sequence of an attribute byte.
static void sgr(std::string& out, unsigned char a)
{
    out += "\x1b[0";
    switch (a & 7) {
    case 1: out += ";1"; break;    // result
    case 4: out += ";31"; break;   // error
    case 6: out += ";34"; break;   // link
    case 7: out += ";1"; break;    // highlight
    default: break;                // text, input
    }
    int font = (a >> 3) & 3;
    if (font & 1) out += ";3";
    if (font & 2) out += ";1";
    if (a & 0x20) out += ";4";
    out += 'm';
}

// Appends the line from column `from` on; `text` is the line's plain text.
static void render(std::string& out, const packaged_line* line, const std::string& text, int from)
{
    int len = static_cast<int>(text.size());
    const unsigned char* runs = tpl_runs(line);
    if (!stdout_tty()) {
        tpl_append_text(out, runs, text.data(), from, len);
        return;
    }
    const bool colours = ansi_terminal();
    bool coloured = false;
    for (int col = from; col < len;) {
        unsigned char a;
        int end = tpl_renpiece(runs, col, &a);
        if (end <= col) break;
        if (colours && (((a & 7) != 2 && (a & 7) != 5) || (a & 0x38))) {
            sgr(out, a);
            coloured = true;
        } else if (coloured) {
            out += "\x1b[0m";
            coloured = false;
        }
        put_text(out, runs, text, static_cast<size_t>(col), static_cast<size_t>(end), a);
        col = end;
    }
    if (coloured) out += "\x1b[0m";
}

static void plain_text(std::string& text, const packaged_line* line)
{
    text.assign(tpl_text(line), static_cast<size_t>(tpl_textlen(line)));
    tpl_make_ascii(tpl_runs(line), text.data());
}

static long wait_key()
{
    termios old{};
    if (tcgetattr(STDIN_FILENO, &old) != 0) return 32;
    termios raw = old;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char c = ' ';
    ssize_t n = read(STDIN_FILENO, &c, 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    if (n != 1) return 32;
    if (c == 'q') return 113;
    if (c == 'l') return 108;
    return c;
}

long wi_renderer(void* window, const packaged_line* line, int code)
{
    auto* w = window ? static_cast<wi_window*>(window) : &wins[0];
    if (poll_rate > 0 && ++w->deliveries >= poll_rate) {
        w->deliveries = 0;
        search_event();
    }
    static std::string text, out;
    // A batch run shows nothing, but its windows keep their lines for translate.
    if (batchmode && code != 5) {
        if ((code == 1 || code == 2) && line) keep(w, line, code);
        return 0;
    }
    switch (code) {
    case 1:
    case 2: {
        if (!line) return 0;
        keep(w, line, code);
        plain_text(text, line);
        if (w->typed_shown) {
            // The engine's echo of a line the terminal shows as it was typed.
            bool echo = code == 1 ? text == w->echo : w->echo.compare(0, text.size(), text) == 0;
            if (code == 1 || !echo) w->typed_shown = false;
            if (echo) return 0;
        }
        out.clear();
        // A partial line taken back (an empty one in its place): a terminal clears it, a pipe
        // keeps what it was sent and the next line goes on after it.
        if (code == 2 && text.empty() && w->partial) {
            if (ansi_terminal()) std::fputs("\r\x1b[K", stdout);
            w->shown.clear();
            return 0;
        }
        int from = 0;
        if (w->partial) {
            // The line under way grows: show only what is new.
            if (text.compare(0, w->shown.size(), w->shown) == 0)
                from = static_cast<int>(w->shown.size());
            else if (ansi_terminal())
                out += "\r\x1b[K";
            else
                out += "\n";
        }
        render(out, line, text, from);
        if (code == 1) {
            out += '\n';
            w->partial = false;
            w->shown.clear();
        } else {
            w->partial = true;
            w->shown = text;
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        if (code == 1 && w->echo_awaited) {
            w->echo_awaited = false;
            std::fflush(stdout);
        }
        return 0;
    }
    case 5: {
        if (line) keep(w, line, code);
        // A batch run never waits for a key, even when started at a terminal.
        if (nokbrd || !terminal() || !line) return 32;
        plain_text(text, line);
        out.clear();
        if (w->partial) wipe_line(out, w->shown.size());
        render(out, line, text, 0);
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
        long key = wait_key();
        // The prompt's line is wiped and the next row takes it, so the screen keeps no trace.
        out.clear();
        wipe_line(out, text.size());
        std::fputs(out.c_str(), stdout);
        w->partial = false;
        w->shown.clear();
        return key;
    }
    case 3:
        std::fflush(stdout);
        return 0;
    case 11:
        w->new_output = true;
        return 0;
    default:
        return 0;
    }
}
