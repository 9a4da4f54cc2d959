// net/sio.cpp: the buffered text stream: lines with any line end, text written as it comes.
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "engine/base/frontend.h"
#include "engine/base/text.h"
#include "engine/files/files.h"
#include "net/net.h"

int nxsio_open(nxsio_stream* s, const char* path, int kind, int pub)
{
    *s = nxsio_stream{};
    s->state = 2;
    s->kind = kind;
    int fd = -1;
    switch (kind) {
    case 1: fd = nx_open(path, fl_quiet); break;
    case 2: fd = nx_open(path, fl_write | fl_quiet | (pub ? fl_public : 0)); break;
    case 3: fd = fe_open(path, O_WRONLY | O_APPEND); break;
    case 4: fd = nx_mustreopen(path, 1); break;
    default: break;
    }
    if (fd <= 0) {
        // A descriptor of 0 would be standard input: not ours to keep.
        if (fd == 0) ::close(fd);
        s->fd = -1;
        return 1;
    }
    s->fd = fd;
    s->state = 0;
    return 0;
}

void nxsio_skip_bom(nxsio_stream* s)
{
    // Only before the first read: a stream read on from elsewhere keeps its bytes.
    if (s->fd < 0 || s->state != 0 || s->haspushed || s->fill != 0 || s->count != 0) return;
    int n = nexum_read(s->fd, s->buf, sizeof s->buf);
    if (n <= 0) {
        s->state = n == 0 ? 1 : -1;
        return;
    }
    s->fill = n;
    s->pos = static_cast<int>(utf8_bom_length(s->buf, static_cast<size_t>(n)));
}

int nxsio_getchar(nxsio_stream* s)
{
    if (s->haspushed) {
        s->haspushed = 0;
        return s->pushed;
    }
    if (s->state == 1) return nxsio_eof;
    if (s->state == -1) return nxsio_err;
    if (s->pos >= s->fill) {
        int n = nexum_read(s->fd, s->buf, sizeof s->buf);
        if (n == 0) {
            s->state = 1;
            return nxsio_eof;
        }
        if (n < 0) {
            s->state = -1;
            return nxsio_err;
        }
        s->fill = n;
        s->pos = 0;
    }
    return static_cast<unsigned char>(s->buf[s->pos++]);
}

void nxsio_ungetchar(nxsio_stream* s, int c)
{
    s->pushed = c;
    s->haspushed = 1;
}

int nxsio_read(nxsio_stream* s, char* buf, int size)
{
    if (s->fd < 0 || (s->kind != 1 && s->kind != 4) || size < 1) return -1;
    int n = 0;
    for (;;) {
        if (n >= size - 1) {
            buf[n] = '\0';
            return n;
        }
        int c = nxsio_getchar(s);
        if (c == nxsio_err) {
            buf[n] = '\0';
            return nxsio_err;
        }
        if (c == nxsio_eof) {
            if (n > 0 && buf[n - 1] != '\n') {
                // The last line ends like every other, room or not: the count says what was stored.
                if (n < size - 1) {
                    buf[n++] = '\n';
                    ++s->count;
                }
            }
            buf[n] = '\0';
            return n;
        }
        if (c == '\r' || c == '\n') {
            buf[n++] = '\n';
            buf[n] = '\0';
            ++s->count;
            int d = nxsio_getchar(s);
            if ((c == '\r' && d == '\n') || (c == '\n' && d == '\r')) {
                ++s->count;
            } else if (d >= 0) {
                nxsio_ungetchar(s, d);
            }
            return n;
        }
        buf[n++] = static_cast<char>(c);
        ++s->count;
    }
}

int nxsio_get(nxsio_stream* s, char* buf, int size)
{
    int n = nxsio_read(s, buf, size);
    if (n <= 0) return n;
    if (buf[n - 1] == '\n') {
        buf[n - 1] = '\0';
        return 1;
    }
    // The line filled the buffer: its rest is read and dropped.
    char rest[512];
    for (;;) {
        int m = nxsio_read(s, rest, sizeof rest);
        if (m < 0) return m;
        if (m == 0 || rest[m - 1] == '\n') return 2;
    }
}

int nxsio_write(nxsio_stream* s, const char* text)
{
    if (s->state == -1 || s->fd < 0 || s->kind < 2 || s->kind > 4) {
        if (s->fd >= 0) s->state = -1;
        return -1;
    }
    int len = static_cast<int>(std::strlen(text));
    int n = len ? nexum_write(s->fd, text, len) : 0;
    s->fill = n;
    if (n != len) {
        s->state = -1;
        return -1;
    }
    s->count += n;
    return 0;
}

int nxsio_close(nxsio_stream* s)
{
    if (s->fd < 0) return 1;
    nx_close(s->fd);
    s->fd = -1;
    return s->state == -1 ? 1 : 0;
}
