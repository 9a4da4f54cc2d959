// engine/interp/dofile.cpp: the do-file reader. Turns the bytes of a do-file into logical
// command lines: comments removed, `///` continuations joined, tabs expanded, commands ended
// at line breaks or, under #delimit ;, at semicolons; the running do-file's lines are echoed.
// A file saved as UTF-16 (with its byte-order mark or without) is read as the UTF-8 text it holds.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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
    int last;     // the last character getdofcm gave
    // A UTF-16 file (0 none, 1 little-endian, 2 big-endian) is read as UTF-8: the bytes of the
    // character being given, and a unit read ahead after half a surrogate pair.
    int utf16;
    int unit_ahead;
    int nu8, iu8;
    unsigned char u8[4];
    int read_errno;   // a read that failed: its errno (the file ends there), else 0
    char name[504];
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
    char name[sizeof dofile_reader::name];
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
    r->last = '\n';
    r->utf16 = 0;
    r->unit_ahead = -1;
    r->nu8 = r->iu8 = 0;
    r->read_errno = 0;
    std::memcpy(r->name, name, sizeof name);
    // The do-file a batch run starts with, typed at the keyboard level.
    if (nokbrd && nexum_level == 0 && !progress.reader) progress = {r, count_lines(fd), 0, -1};
    int n = nexum_read(fd, r->buf, sizeof r->buf);
    if (n < 0) r->read_errno = errno ? errno : EIO;
    r->fill = n > 0 ? n : 0;
    r->pos = static_cast<int>(utf8_bom_length(r->buf, static_cast<size_t>(r->fill)));
    size_t mark = 0;
    if (int form = utf16_start(r->buf, static_cast<size_t>(r->fill), &mark)) {
        r->utf16 = form;
        r->pos = static_cast<int>(mark);
    }
    return r;
}

namespace {

int raw_byte(dofile_reader* r)
{
    if (r->pos >= r->fill) {
        if (r->fill == 0) return -1;
        int n = nexum_read(r->fd, r->buf, sizeof r->buf);
        if (n < 0) r->read_errno = errno ? errno : EIO;
        r->pos = 0;
        r->fill = n > 0 ? n : 0;
        if (r->fill == 0) return -1;
    }
    return r->buf[r->pos++];
}

int utf16_unit(dofile_reader* r)
{
    if (r->unit_ahead >= 0) {
        int u = r->unit_ahead;
        r->unit_ahead = -1;
        return u;
    }
    int a = raw_byte(r);
    if (a < 0) return -1;
    int b = raw_byte(r);
    if (b < 0) return 0xFFFD;   // an odd byte at the end
    return r->utf16 == 1 ? a | b << 8 : a << 8 | b;
}

// The next byte of the UTF-8 form of a UTF-16 file; a unit that is half of no pair is U+FFFD.
int utf16_byte(dofile_reader* r)
{
    if (r->iu8 < r->nu8) return r->u8[r->iu8++];
    int u = utf16_unit(r);
    if (u < 0) return -1;
    uint32_t cp = static_cast<uint32_t>(u);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        int w = utf16_unit(r);
        if (w >= 0xDC00 && w <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(w) - 0xDC00);
        } else {
            if (w >= 0) r->unit_ahead = w;
            cp = 0xFFFD;
        }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
        cp = 0xFFFD;
    }
    unsigned char* o = r->u8;
    if (cp < 0x80) {
        *o++ = static_cast<unsigned char>(cp);
    } else if (cp < 0x800) {
        *o++ = static_cast<unsigned char>(0xC0 | cp >> 6);
        *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *o++ = static_cast<unsigned char>(0xE0 | cp >> 12);
        *o++ = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    } else {
        *o++ = static_cast<unsigned char>(0xF0 | cp >> 18);
        *o++ = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    }
    r->nu8 = static_cast<int>(o - r->u8);
    r->iu8 = 1;
    return r->u8[0];
}

}  // namespace

int getdofc(dofile_reader* r)
{
    if (r->pushback) {
        int c = r->pushback;
        r->pushback = 0;
        return c;
    }
    int c = r->utf16 ? utf16_byte(r) : raw_byte(r);
    if (c == '\n') line_read(r);
    return c;
}

int getdofcm(dofile_reader* r)
{
    int c = getdofc(r);
    if (c < 0) {
        // A last line without its line end (as many editors save it) is a line like any other.
        // A read that failed leaves no line: its part read is not run.
        if (r->last == '\n' || r->last < 0 || r->read_errno) return r->last = -1;
        c = '\n';
    }
    if (c == '\n') ++r->lines;
    if (c != '\r') return r->last = c;
    int d = getdofc(r);
    if (d != '\n' && d != -1) r->pushback = d;
    ++r->lines;
    return r->last = '\n';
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
                // Under #delimit ; the end of the file ends a last command that lacks its `;`:
                // it runs, as a last line without its line end does. So does the end of the
                // file inside a /* comment: the comment ends there, and what stands before it
                // runs, as its echo says.
                if ((delim || depth > 0) && !r->read_errno) {
                    while (len > 0 && out[len - 1] == ' ') --len;
                    if (len > 0) {
                        out[len] = '\0';
                        return len;
                    }
                }
                out[0] = '\0';
                *eof = 1;
                // A read that failed is no end of the file: the running do-file fails (a
                // read a Break cut short ends it as a Break does).
                if (r->read_errno && r == dofilep && doendrc == 0) {
                    if (r->read_errno == EINTR) {
                        doendrc = 1;
                    } else {
                        fierr_why(692, r->name, r->read_errno);
                        doendrc = 692;
                    }
                }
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
