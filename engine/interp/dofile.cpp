// engine/interp/dofile.cpp: the do-file reader. Turns the bytes of a do-file into logical
// command lines: comments removed, `///` continuations joined, tabs expanded, commands ended
// at line breaks or, under #delimit ;, at semicolons; the running do-file's lines are echoed.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>

#include "engine/base/frontend.h"
#include "engine/base/text.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/programs.h"
#include "engine/output/output.h"

struct dofile_reader {
    int fd;
    int pos;
    int fill;
    int pushback;
    long lines;   // line ends taken
    unsigned char buf[512];
};

namespace {

// The batch run's do-file: its lines read against its lines in all, in percent.
struct batch_progress {
    const dofile_reader* reader = nullptr;
    long total = 0, lines = 0, percent = -1;
} progress;

long count_lines(int fd)
{
    long n = 0;
    unsigned char buf[1 << 15];
    off_t at = 0;
    for (ssize_t got; (got = pread(fd, buf, sizeof buf, at)) > 0; at += got)
        for (ssize_t i = 0; i < got; ++i) n += buf[i] == '\n';
    return n;
}

void line_read(const dofile_reader* r)
{
    if (r != progress.reader || progress.total <= 0) return;
    long pct = std::min(100L, ++progress.lines * 100 / progress.total);
    if (pct == progress.percent) return;
    progress.percent = pct;
    drawdockstatus(static_cast<int>(pct));
}

}  // namespace

long batch_percent() { return progress.reader ? progress.percent : -1; }

dofile_reader* dofopen(const char* path, int* rc)
{
    *rc = 0;
    char name[504];
    std::strncpy(name, path, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    int fd = nx_open(name, fl_search);
    if (fd < 0) {
        *rc = -fd;
        return nullptr;
    }
    auto* r = new (std::nothrow) dofile_reader;
    if (!r) {
        nx_close(fd);
        *rc = error(909);
        return nullptr;
    }
    r->fd = fd;
    r->pos = 0;
    r->pushback = 0;
    r->lines = 0;
    // The do-file a batch run starts with, typed at the keyboard level.
    if (nokbrd && nexum_level == 0 && !progress.reader) progress = {r, count_lines(fd), 0, -1};
    int n = nexum_read(fd, r->buf, sizeof r->buf);
    r->fill = n > 0 ? n : 0;
    r->pos = static_cast<int>(utf8_bom_length(r->buf, static_cast<size_t>(r->fill)));
    return r;
}

int getdofc(dofile_reader* r)
{
    if (r->pushback) {
        int c = r->pushback;
        r->pushback = 0;
        return c;
    }
    if (r->pos >= r->fill) {
        if (r->fill == 0) return -1;
        int n = nexum_read(r->fd, r->buf, sizeof r->buf);
        r->pos = 0;
        r->fill = n > 0 ? n : 0;
        if (r->fill == 0) return -1;
    }
    int c = r->buf[r->pos++];
    if (c == '\n') line_read(r);
    return c;
}

int getdofcm(dofile_reader* r)
{
    int c = getdofc(r);
    if (c == '\n') ++r->lines;
    if (c != '\r') return c;
    int d = getdofc(r);
    if (d != '\n' && d != -1) r->pushback = d;
    ++r->lines;
    return '\n';
}

long dofile_lines(const dofile_reader* r) { return r ? r->lines : 0; }

void ungetdofc(dofile_reader* r, int c) { r->pushback = c; }

void dofclos(dofile_reader* r)
{
    if (!r) return;
    if (r == progress.reader) progress = {};
    nx_close(r->fd);
    delete r;
}

namespace {

// The raw physical line as read, echoed for the running do-file only.
struct echo_line {
    bool on;
    int n = 0;
    char text[512];
    void add(char c)
    {
        if (!on) return;
        text[n++] = c;
        if (n > 500) flush();
    }
    void flush()
    {
        if (!on || n == 0) return;
        text[n] = '\0';
        std::string masked;
        spoutfordo(redact_secrets(text, masked) ? masked.c_str() : text);
        n = 0;
    }
    // Ends the physical line: echo it with its break and start the next after "> ".
    void lineend()
    {
        if (!on) return;
        text[n++] = '\n';
        flush();
        std::memcpy(text, "> ", 2);
        n = 2;
    }
};

}  // namespace

int rddofile(char* out, dofile_reader* r, int maxlen, int delim, unsigned char* eof)
{
    echo_line echo;
    echo.on = r == dofilep;
    int len = 0, col = 0, depth = 0, cqdepth = 0, pendtab = 0;
    bool outsideq = true, inslash = false, justslash = false, triple = false, nonblank = false;
    int prev1 = ' ', prev2 = ' ';   // the last and the one before it
    for (;;) {
        if (len >= maxlen) {
            echo.lineend();
            outlev_guard lev(3);
            spout21("input too long");
            newline();
            out[0] = '\0';
            *eof = 1;
            // The running do-file fails; its caller must not take this for a normal end.
            if (r == dofilep) doendrc = 1004;
            return 0;
        }
        int c;
        if (pendtab) {
            --pendtab;
            c = ' ';
        } else {
            c = getdofcm(r);
            if (c < 0) {
                out[0] = '\0';
                *eof = 1;
                return 0;
            }
            if (c == '\t') {
                int n = 8 - col % 8;
                pendtab = n - 1;
                c = ' ';
            } else if (c != '\n' && (c < 32 || c > 254)) {
                continue;
            }
        }
        if (inslash) {
            if (justslash && c == '/' && !delim) {
                triple = true;
                justslash = false;
                echo.add('/');
                ++col;
                continue;
            }
            justslash = false;
            if (c == '\n') {
                inslash = false;
                if (triple) {
                    triple = false;
                    echo.lineend();
                    col = 0;
                    prev1 = prev2 = ' ';
                    continue;
                }
                if (delim) {
                    echo.lineend();
                    col = 0;
                    prev1 = prev2 = 0;
                    continue;
                }
                echo.lineend();
                out[len] = '\0';
                return len;
            }
            echo.add(static_cast<char>(c));
            ++col;
            continue;
        }
        if (depth > 0) {
            // Inside a block comment: nested openers and closers only.
            if (c == '\n') {
                echo.lineend();
                col = 0;
            } else {
                echo.add(static_cast<char>(c));
                ++col;
            }
            if (prev1 == '/' && c == '*') {
                ++depth;
                c = ' ';   // "/*/" must not close at once
            } else if (prev1 == '*' && c == '/') {
                --depth;
                c = ' ';
            }
            prev2 = prev1;
            prev1 = c;
            continue;
        }
        if (outsideq && cqdepth == 0 && c == '*' && prev1 == '/' && len > 0 && out[len - 1] == '/') {
            --len;
            ++depth;
            echo.add('*');
            ++col;
            prev2 = prev1;
            prev1 = ' ';
            continue;
        }
        if (outsideq && cqdepth == 0 && c == '/' && prev1 == '/' && len > 0 && out[len - 1] == '/') {
            if (prev2 == ' ') {
                --len;
                inslash = true;
                justslash = true;
                echo.add('/');
                ++col;
                continue;
            }
        }
        // Quotes.
        if (c == '"' && prev1 == '`' && outsideq) ++cqdepth;
        else if (c == '\'' && prev1 == '"' && cqdepth > 0) --cqdepth;
        else if (c == '"' && cqdepth == 0) outsideq = !outsideq;

        if (delim && c == ';' && outsideq) {
            echo.add(';');
            echo.add('\n');
            echo.flush();
            out[len] = '\0';
            return len;
        }
        if (c == '\n') {
            if (delim) {
                const char* p = out;
                while (p < out + len && *p == ' ') ++p;
                if (p < out + len && *p == '#') {
                    echo.lineend();
                    out[len] = '\0';
                    return len;
                }
                if (nonblank) {
                    echo.lineend();
                    col = 0;
                    out[len++] = ' ';
                    // A break that joins lines is not a blank for `//`.
                    prev1 = prev2 = 0;
                } else {
                    // Skipped silently: the rest of a line after its `;`, or an empty line.
                    echo.n = 0;
                    col = 0;
                    prev1 = prev2 = ' ';
                }
                continue;
            }
            echo.lineend();
            out[len] = '\0';
            return len;
        }
        echo.add(static_cast<char>(c));
        ++col;
        if (c != ' ') nonblank = true;
        out[len++] = static_cast<char>(c);
        prev2 = prev1;
        prev1 = c;
    }
}
