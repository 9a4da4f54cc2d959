// graphics/display_list/textrender.cpp: the renderers' buffered output, and the plain-text
// callback of the paged renderer.
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "graphics/display_list/textrender_internal.h"

namespace {

// One output at a time: lines are gathered and written in large pieces.
struct out_buffer {
    std::string data;
    int fd = -1;
    bool failed = false;
    int err = 0;   // errno of the write that failed
};
out_buffer obuf;
constexpr size_t obuf_piece = 1 << 16;

void drain()
{
    if (obuf.fd >= 0 && !obuf.data.empty() && !obuf.failed &&
        nexum_write(obuf.fd, obuf.data.data(), static_cast<int>(obuf.data.size())) != static_cast<int>(obuf.data.size())) {
        obuf.failed = true;
        obuf.err = errno;
    }
    obuf.data.clear();
}

void switch_to(int fd)
{
    if (obuf.fd == fd) return;
    drain();
    obuf.fd = fd;
    obuf.failed = false;
}

}  // namespace

void prwr(int fd, const char* text, int n)
{
    switch_to(fd);
    obuf.data.append(text, n < 0 ? std::strlen(text) : static_cast<size_t>(n));
    if (obuf.data.size() >= obuf_piece) drain();
}

void prwrn(int fd, const char* text)
{
    switch_to(fd);
    obuf.data.append(text);
    obuf.data.push_back(eolchar);
    if (obuf.data.size() >= obuf_piece) drain();
}

bool prflush(int fd, int* err)
{
    switch_to(fd);
    drain();
    bool ok = !obuf.failed;
    if (err) *err = ok ? 0 : obuf.err;
    obuf.fd = -1;
    obuf.failed = false;
    return ok;
}

void prdiscard()
{
    obuf.data.clear();
    obuf.fd = -1;
    obuf.failed = false;
}

// ---- the plain-text callback ----------------------------------------------------------------

namespace {

bool lineno = false;   // the command number has written the margin of the coming line

void marginout(int n, int fd)
{
    static const char blanks[64] = "                                                               ";
    while (n > 0) {
        int k = n < 63 ? n : 63;
        prwr(fd, blanks, k);
        n -= k;
    }
}

void widechar(const text_translator_settings* t, const char* bytes, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) {
        switch (static_cast<unsigned char>(bytes[i])) {
        case 1: case 2: case 45: out += '-'; break;
        case 3: case 4: case 124: out += '|'; break;
        case 5: case 6: case 7: case 8: case 43: out += '+'; break;
        default: break;
        }
    }
    prwr(t->outfd, out.data(), static_cast<int>(out.size()));
}

void text_completejob(const text_translator_settings* t, const packaged_line* line)
{
    if (!lineno) marginout(t->lmargin, t->outfd);
    const unsigned char* runs = tpl_runs(line);
    const char* text = tpl_text(line);
    unsigned char a;
    for (int col = 0, end; (end = tpl_renpiece(runs, col, &a)) > col; col = end) {
        if (a & 0x80) widechar(t, text + col, end - col);
        else prwr(t->outfd, text + col, end - col);
    }
    prwr(t->outfd, &eolchar, 1);
    lineno = false;
}

void cmdnumout(const text_translator_settings* t, const packaged_line* number)
{
    lineno = true;
    int n = tpl_textlen(number);
    if (t->lmargin >= n + 1) marginout(t->lmargin - n, t->outfd);
    prwr(t->outfd, tpl_text(number), n);
    prwr(t->outfd, " ", 1);
}

}  // namespace

int textrenderer(void* settings, const packaged_line* line, int code)
{
    auto* t = static_cast<const text_translator_settings*>(settings);
    if (code == pren_line && line) text_completejob(t, line);
    else if (code == pren_cmdnumber && line && t->cmdnumber) cmdnumout(t, line);
    return 0;
}
