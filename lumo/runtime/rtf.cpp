// lumo/runtime/rtf.cpp: the numbered file handles of Lumo programs (fopen() and its family):
// opening modes, a read buffer with line reading, writing, seeking, truncation, matrices in the
// object-file format, and the closing of handles when their statement or call depth ends.
//
// Every operation but opening, closing and the sweeps stores its result as the handle's status.
// Before anything that moves the file position the unread part of the buffer is given back, so
// the program sees one position however much was read ahead.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <string>

#include "engine/base/codes.h"
#include "engine/files/files.h"
#include "engine/output/output.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace {

struct modeinfo {
    const char* word;
    int flags;
    bool readable, writable, append;
};
const modeinfo modes[] = {
    {"r", fl_readwrite, true, false, false},
    {"w", fl_write, false, true, false},
    {"a", fl_write | fl_append, false, true, true},
    {"rw", fl_write | fl_readwrite, true, true, false},
};

const modeinfo* m_rtf_mode(const char* word)
{
    for (const auto& m : modes)
        if (std::strcmp(word, m.word) == 0) return &m;
    return nullptr;
}

void errline(const std::string& text)
{
    outlev_guard lev(outlev_error);
    spout21(text.c_str());
    spout21("\n");
}

rtf_handle* handle(int h) { return h >= 0 && h < m_rtf_nhandles ? m_rtf_idx[h] : nullptr; }

inline int done(rtf_handle* p, int rc) { return p->status = rc; }
inline int64_t done64(rtf_handle* p, int64_t rc)
{
    p->status = rc > INT32_MAX ? INT32_MAX : int32_t(rc);
    return rc;
}

ssize_t sysread(int fd, void* p, size_t n)
{
    ssize_t r;
    do r = ::read(fd, p, n);
    while (r < 0 && errno == EINTR);
    return r;
}

// The unread bytes go back to the file; the buffer is empty afterwards.
void setpos(rtf_handle* p)
{
    int unread = p->buffill - p->bufpos;
    if (unread > 0) {
        ::lseek(p->fd, -off_t(unread), SEEK_CUR);
        p->eof = 0;
    }
    p->bufpos = p->buffill = 0;
}

// Refills the buffer behind the (at most two) unread bytes; 0, -1 at end of file, or -691.
int fillbuf(rtf_handle* p)
{
    if (p->err) return -691;
    if (p->eof) return -1;
    int kept = p->buffill - p->bufpos;
    if (kept > 0) std::memmove(p->buf, p->buf + p->bufpos, size_t(kept));
    p->bufpos = 0;
    p->buffill = kept;
    ssize_t r = sysread(p->fd, p->buf + kept, size_t(m_rtf_bufsize - kept));
    if (r > 0) {
        p->buffill += int32_t(r);
        return 0;
    }
    if (r == 0)
        p->eof = 1;
    else
        p->err = 1;
    if (kept > 0) return 0;
    return r == 0 ? -1 : -691;
}

// Copies up to n unread bytes to out + *got, never letting out hold more than a line's limit.
int copywhatcan(rtf_handle* p, char* out, int* got, int n)
{
    int m = std::min({n, p->buffill - p->bufpos, m_rtf_maxline - *got});
    if (m <= 0) return 0;
    std::memcpy(out + *got, p->buf + p->bufpos, size_t(m));
    p->bufpos += m;
    *got += m;
    return m;
}

// The first c among the buffer's bytes from..to-1, or -1.
inline int findbyte(rtf_handle* p, char c, int from, int to)
{
    const void* at = std::memchr(p->buf + from, c, size_t(to - from));
    return at ? int(static_cast<const char*>(at) - p->buf) : -1;
}

// The first "\n" or "\r" among buf[from..to-1], or -1: one pass over a short line instead of
// a search for each.
inline int findeol(const char* buf, int from, int to)
{
    int i = from;
#ifdef __SSE2__
    const __m128i nl = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; i + 16 <= to; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + i));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, nl), _mm_cmpeq_epi8(v, cr)));
        if (m) return i + __builtin_ctz(unsigned(m));
    }
#endif
    for (; i < to; ++i)
        if (buf[i] == '\n' || buf[i] == '\r') return i;
    return -1;
}

// The next line with its end of line: *text points at its bytes, which are the buffer's own
// when the line and its end lie there whole (valid until the next operation on the handle),
// else copied to out.
int fgetnl(rtf_handle* p, char* out, const char** text)
{
    *text = out;
    if (!p->readable) return -3622;
    if (p->bufpos == p->buffill)
        if (int rc = fillbuf(p)) return rc;
    {
        // the common case, decided as the loop below decides it for got = 0: the line ends at
        // the first "\n" or "\r", and the other one right after it belongs to its end
        int at = findeol(p->buf, p->bufpos, p->buffill);
        if (at >= 0 && (at < p->buffill - 1 || p->eof)) {
            int before = at - p->bufpos;
            const char other = p->buf[at] == '\n' ? '\r' : '\n';
            int termlen = at + 1 < p->buffill && p->buf[at + 1] == other ? 2 : 1;
            if (before + termlen <= m_rtf_maxline - 1) {
                *text = p->buf + p->bufpos;
                p->bufpos += before + termlen;
                return before + termlen;
            }
        }
    }
    int got = 0;
    for (;;) {
        // a "\r" matters only before the first "\n" or right after it: the search stops there
        int nl = findbyte(p, '\n', p->bufpos, p->buffill);
        int cr = findbyte(p, '\r', p->bufpos, nl < 0 ? p->buffill : std::min(nl + 2, p->buffill));
        int at = nl < 0 ? cr : cr < 0 ? nl : std::min(nl, cr);
        if (at < 0) {
            // no end of line yet: take everything, then read on
            copywhatcan(p, out, &got, p->buffill - p->bufpos);
            if (got == m_rtf_maxline) return got;
            int rc = fillbuf(p);
            if (rc) return got > 0 ? got : rc;
            continue;
        }
        int before = at - p->bufpos;
        if (got + before >= m_rtf_maxline) {
            copywhatcan(p, out, &got, before);
            return got;
        }
        int termlen = nl >= 0 && cr >= 0 && (nl - cr == 1 || cr - nl == 1) ? 2 : 1;
        if (at == p->buffill - 1 && !p->eof) {
            // the end of line is the last byte read: whether "\r" has its "\n" is in the file
            copywhatcan(p, out, &got, before);
            fillbuf(p);
            termlen = p->buf[p->bufpos] == '\r' && p->buffill - p->bufpos > 1 && p->buf[p->bufpos + 1] == '\n' ? 2 : 1;
        } else {
            copywhatcan(p, out, &got, before);
        }
        // a line that would not leave room for its end of line comes without it; the next call
        // returns the end of line as a line of its own
        if (got + termlen > m_rtf_maxline - 1) return got;
        copywhatcan(p, out, &got, termlen);
        return got;
    }
}

}  // namespace

void m_rtfidx_init()
{
    for (auto& h : m_rtf_idx) h = nullptr;
}

int m_rtf_open(const char* path, const char* mode, int publicflag, int quiet)
{
    const modeinfo* m = m_rtf_mode(mode);
    if (!m) return -3603;
    int slot = 0;
    while (slot < m_rtf_nhandles && m_rtf_idx[slot]) ++slot;
    if (slot == m_rtf_nhandles) {
        if (!quiet) errline("too many open files");
        return -3611;
    }
    auto* p = static_cast<rtf_handle*>(std::calloc(1, sizeof(rtf_handle)));
    if (!p) {
        if (!quiet) errline("too many open files (could not alloc)");
        return -3611;
    }
    int flags = m->flags | (quiet ? fl_quiet : 0) | (publicflag ? fl_public : 0);
    int fd;
    if (m->readable && m->writable) {
        int probe = nx_open(path, fl_quiet);
        if (probe >= 0) {
            // the file exists: read-write without truncation
            nx_close(probe);
            fd = nx_mustreopen(path, 1);
            if (fd < 0) {
                if (!quiet) errline(std::string("file ") + path + " could not be opened for read/write");
                std::free(p);
                return -603;
            }
        } else {
            fd = nx_open(path, flags);
        }
    } else {
        fd = nx_open(path, flags);
    }
    if (fd < 0) {
        std::free(p);
        return fd >= -699 && fd <= -600 ? fd : -603;
    }
    p->fd = fd;
    p->depth = lumo_xeq_depth;
    p->readable = m->readable;
    p->writable = m->writable;
    p->append = m->append;
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    p->start = at < 0 ? 0 : at;
    m_rtf_idx[slot] = p;
    return slot;
}

int m_rtf_close(int h)
{
    rtf_handle* p = handle(h);
    if (!p) return 1;
    nx_close(p->fd);
    std::free(p);
    m_rtf_idx[h] = nullptr;
    return 0;
}

int m_rtf_fh(lumo_matrix* x)
{
    if (mo_type(x) != mo_matrix_type || x->eltype != lumo_real || x->rows != 1 || x->cols != 1) return -1;
    double v = isview(x) ? v_el(x, 0, 0) : rdata(x)[0];
    if (!(v >= 0 && v < m_rtf_nhandles)) return -1;   // missing values and NaN fail too
    int h = int(v);
    return m_rtf_idx[h] ? h : -1;
}

int m_rtf_status(int h)
{
    rtf_handle* p = handle(h);
    if (!p) return -3601;
    return p->status <= 0 ? p->status : 0;
}

int m_rtf_autoclose(int h)
{
    rtf_handle* p = handle(h);
    if (!p) return 1;
    p->autoclose = 1;
    return 0;
}

int m_rtf_read(int h, char* buf, int n)
{
    rtf_handle* p = handle(h);
    if (!p) return -3601;
    if (!p->readable) return done(p, -3622);
    if (n <= 0) return done(p, 0);
    int avail = p->buffill - p->bufpos;
    if (avail >= n) {
        std::memcpy(buf, p->buf + p->bufpos, size_t(n));
        p->bufpos += n;
        return done(p, n);
    }
    int got = 0;
    if (avail > 0) {
        std::memcpy(buf, p->buf + p->bufpos, size_t(avail));
        got = avail;
    }
    p->bufpos = p->buffill = 0;
    if (p->err || p->eof) return done(p, got > 0 ? got : p->err ? -691 : -1);
    int want = n - got;
    if (want >= 512) {
        while (want > 0) {
            ssize_t r = sysread(p->fd, buf + got, size_t(want));
            if (r <= 0) {
                (r == 0 ? p->eof : p->err) = 1;
                break;
            }
            got += int(r);
            want -= int(r);
        }
    } else if (fillbuf(p) == 0) {
        int m = std::min(want, p->buffill - p->bufpos);
        std::memcpy(buf + got, p->buf + p->bufpos, size_t(m));
        p->bufpos += m;
        got += m;
    }
    if (got > 0) return done(p, got);
    return done(p, p->err ? -691 : -1);
}

int m_rtf_fgetline(int h, char* buf, int keepnl, const char** text)
{
    *text = buf;
    rtf_handle* p = handle(h);
    if (!p) return -3601;
    int n = fgetnl(p, buf, text);
    if (!keepnl) {
        const char* t = *text;
        if (n >= 2 && t[n - 2] == '\r' && t[n - 1] == '\n')
            n -= 2;
        else if (n >= 1 && (t[n - 1] == '\r' || t[n - 1] == '\n'))
            --n;
    }
    return done(p, n);
}

int m_rtf_fgetnl(int h, char* buf)
{
    const char* text;
    int n = m_rtf_fgetline(h, buf, 1, &text);
    if (n > 0 && text != buf) std::memcpy(buf, text, size_t(n));
    return n;
}

int m_rtf_fget(int h, char* buf)
{
    const char* text;
    int n = m_rtf_fgetline(h, buf, 0, &text);
    if (n > 0 && text != buf) std::memcpy(buf, text, size_t(n));
    return n;
}

int m_rtf_write(int h, const char* bytes, int n)
{
    rtf_handle* p = handle(h);
    if (!p) return -3601;
    if (!p->writable) return done(p, -3621);
    if (p->err) return done(p, -691);
    if (n <= 0) return done(p, 0);
    setpos(p);
    if (nexum_write(p->fd, bytes, n) != n) {
        p->err = 1;
        return done(p, -691);
    }
    return done(p, n);
}

int64_t m_rtf_seek(int h, int64_t offset, int whence)
{
    rtf_handle* p = handle(h);
    if (!p) return -3601;
    if (p->err) return done(p, -691);
    if (p->append) return done(p, -3623);
    if (whence == 0)
        setpos(p);
    else
        p->bufpos = p->buffill = 0;
    p->eof = 0;
    off_t at = ::lseek(p->fd, off_t(offset), whence < 0 ? SEEK_SET : whence == 0 ? SEEK_CUR : SEEK_END);
    if (at < 0) return done(p, -3698);
    return done64(p, at);
}

int64_t m_rtf_truncate(int h)
{
    rtf_handle* p = handle(h);
    if (!p) return -3601;
    if (!p->writable) return done(p, -3621);
    if (p->err) return done(p, -691);
    setpos(p);
    off_t at = ::lseek(p->fd, 0, SEEK_CUR);
    if (at < 0) return done(p, -3698);
    if (::ftruncate(p->fd, at) != 0) {
        p->err = 1;
        return done(p, -691);
    }
    return done64(p, at);
}

int mapmoiores(int rc)
{
    switch (rc) {
    case 0: return 0;
    case 2:
    case 7: return -3250;
    case 3: return -691;
    case 4: return -3900;
    case 5: return -610;
    case 8: return -1;
    case 9: return -3612;
    default: return -3999;
    }
}

int m_rtf_read_matrix(int h, lumo_matrix** result)
{
    *result = nullptr;
    rtf_handle* p = handle(h);
    if (!p) return -3601;
    if (!p->readable) return done(p, -3622);
    if (p->err) return done(p, -691);
    setpos(p);
    return done(p, mapmoiores(moio_read(p->fd, result, nullptr)));
}

int m_rtf_write_matrix(int h, lumo_matrix* x)
{
    rtf_handle* p = handle(h);
    if (!p) return -3601;
    if (!p->writable) return done(p, -3621);
    if (p->err) return done(p, -691);
    setpos(p);
    int rc = mapmoiores(moio_write(p->fd, x));
    if (rc == -691) p->err = 1;
    return done(p, rc);
}

void m_rtfidx_autoclosexeq()
{
    for (int h = 0; h < m_rtf_nhandles; ++h)
        if (m_rtf_idx[h] && m_rtf_idx[h]->autoclose && m_rtf_idx[h]->depth == lumo_xeq_depth) m_rtf_close(h);
}

void m_rtfidx_reset()
{
    // Handles opened by calls that have ended, deeper than this one, go with the objects the clear
    // discards (at the prompt every statement's): nothing is left to name them.
    for (int h = 0; h < m_rtf_nhandles; ++h)
        if (m_rtf_idx[h] && m_rtf_idx[h]->depth >= lumo_xeq_depth) m_rtf_close(h);
}
