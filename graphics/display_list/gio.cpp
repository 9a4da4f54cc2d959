// graphics/display_list/gio.cpp: the display-list stream: a 16 KB window over a private
// temporary file that is touched only when a list outgrows the window.
#include "graphics/display_list/gio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/frontend.h"
#include "engine/files/files.h"

int init_gio(gio_stream* gs, int instance)
{
    if (gs->open) return gs->error = gio_already_open;
    gs->error = gio_ok;
    char name[fnlen];
    gettmpfn(name, 'G', instance);
    // The file layer makes it exclusively inside the process's own folder (mode 0600).
    if (std::strlen(name) >= sizeof gs->fname) return gs->error = gio_cannot_open;
    int fd = tmpcreate(name);
    if (fd < 0) return gs->error = gio_cannot_open;
    std::memcpy(gs->fname, name, std::strlen(name) + 1);
    gs->fd = fd;
    gs->open = 1;
    gs->temporary = 1;
    gs->external = 0;
    gs->order = gio_machine_order;
    gs->mode = gio_idle;
    gs->flen = gs->roffset = gs->flushed = gs->count = gs->position = 0;
    return 0;
}

void clear_gio(gio_stream* gs)
{
    if (gs->open) init_write(gs);
}

void init_write(gio_stream* gs)
{
    gs->error = gio_ok;
    if (gs->flen != 0) {
        ::lseek(gs->fd, 0, SEEK_SET);
        gs->flen = 0;
    }
    gs->position = gs->count = 0;
    gs->order = gio_machine_order;
    gs->mode = gio_writing;
}

void writebuf(gio_stream* gs)
{
    gs->flen += gs->count;
    if (lnexum_write(gs->fd, gs->buf, gs->count) == gs->count) {
        gs->flushed = gs->count;
        gs->count = 0;
    } else {
        gs->mode = gio_idle;   // the rest of the picture is lost; the next rewind says so
    }
}

void putgio_bytes_slow(gio_stream* gs, const void* value, int w)
{
    if (gs->mode != gio_writing) return;
    if (gs->count > gio_bufsize - 1 - w) {
        writebuf(gs);
        if (gs->mode != gio_writing) return;
    }
    std::memcpy(gs->buf + gs->count, value, static_cast<size_t>(w));
    gs->count += w;
}

void flushbuf(gio_stream* gs)
{
    if (gs->flen != 0 && gs->count != 0) writebuf(gs);
    // A list that never filled the window stays in it; its length is remembered here.
    else gs->flushed = gs->count;
}

int rewind_gio(gio_stream* gs)
{
    if (gs->mode == gio_idle) return 1;
    if (gs->mode == gio_writing) flushbuf(gs);
    if (gs->mode == gio_idle) return 1;
    init_read(gs);
    return gs->mode == gio_idle ? 1 : 0;
}

void init_read(gio_stream* gs)
{
    gs->error = gio_ok;
    gs->mode = gio_reading;
    gs->roffset = 0;
    if (gs->external || gs->flen != 0) {
        gs->position = gs->count = 0;
        ::lseek(gs->fd, 0, SEEK_SET);
        readbuf(gs);
    } else {
        gs->position = 0;
        gs->count = gs->flushed;
    }
}

int readbuf(gio_stream* gs)
{
    if (!gs->external && gs->roffset >= gs->flen) return 1;
    int tail = std::max(0, gs->count - gs->position);
    if (tail > 0) std::memmove(gs->buf, gs->buf + gs->position, static_cast<size_t>(tail));
    gs->position = tail;
    int room = gio_bufsize - tail;
    int got;
    if (gs->external) {
        got = nexum_read(gs->fd, gs->buf + tail, room);
        if (got <= 0) {
            gs->count = tail;
            gs->position = 0;
            gs->mode = gio_idle;
            return 1;
        }
    } else {
        int want = std::min(gs->flen - gs->roffset, room);
        got = nexum_read(gs->fd, gs->buf + tail, want);
        if (got != want) {
            gs->count = tail;
            gs->position = 0;
            gs->mode = gio_idle;
            return 1;
        }
        gs->roffset += got;
    }
    gs->count = tail + got;
    gs->position = 0;
    return 0;
}

namespace {

// Makes w bytes readable at the position: false with the error set when they cannot be.
bool want_bytes(gio_stream* gs, int w)
{
    if (gs->error) return false;
    if (gs->mode != gio_reading) {
        gs->error = gio_not_reading;
        return false;
    }
    if (gs->count - gs->position < w) {
        if (readbuf(gs) || gs->count - gs->position < w) {
            gs->error = gio_no_data;
            return false;
        }
    }
    return true;
}

void take(gio_stream* gs, void* out, int w)
{
    unsigned char* o = static_cast<unsigned char*>(out);
    std::memcpy(o, gs->buf + gs->position, static_cast<size_t>(w));
    gs->position += w;
    if (gs->order != gio_machine_order) std::reverse(o, o + w);
}

}  // namespace

int getgiob_slow(gio_stream* gs)
{
    if (!want_bytes(gs, 1)) return -1;
    return gs->buf[gs->position++];
}

int getgiosi_slow(gio_stream* gs)
{
    if (!want_bytes(gs, 2)) return -1;
    int16_t v;
    take(gs, &v, 2);
    return v;
}

int32_t getgioli(gio_stream* gs)
{
    if (!want_bytes(gs, 4)) return -1;
    int32_t v;
    take(gs, &v, 4);
    return v;
}

double getgiodb(gio_stream* gs)
{
    if (!want_bytes(gs, 8)) return -1.0;
    double v;
    take(gs, &v, 8);
    return v;
}

uint64_t getgioptr(gio_stream* gs)
{
    if (!want_bytes(gs, 8)) return 0;
    uint64_t v;
    take(gs, &v, 8);
    return v;
}

void getgiostr(gio_stream* gs, char* buf, int n)
{
    if (gs->error) return;
    if (n < 0) {
        gs->error = gio_not_reading;
        return;
    }
    for (int i = 0; i < n; ++i) {
        int c = getgiob(gs);
        buf[i] = static_cast<char>(c < 0 ? 255 : c);
    }
    buf[n] = '\0';
}

void getgiostr_cut(gio_stream* gs, char* buf, int cap, int n)
{
    if (gs->error) return;
    if (n < 0) {
        gs->error = gio_not_reading;
        return;
    }
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        int c = getgiob(gs);
        if (kept < cap - 1) buf[kept++] = static_cast<char>(c < 0 ? 255 : c);
    }
    buf[kept] = '\0';
}

int open_gio(gio_stream* gs, const char* name)
{
    gs->error = gio_ok;
    if (gs->open) {
        gs->error = gio_already_open;
        return 1;
    }
    gs->temporary = 0;   // a file named here is the user's: closing never deletes it
    if (name) {
        std::snprintf(gs->fname, sizeof gs->fname, "%.499s", name);
        gs->fd = fe_open(name, O_RDONLY);
    } else {
        gs->fname[0] = '\0';
    }
    if (gs->fd < 0) {
        gs->error = gio_cannot_open;
        return 1;
    }
    gs->open = 1;
    gs->order = gio_machine_order;
    init_read(gs);
    return 0;
}

void close_gio(gio_stream* gs)
{
    if (!gs) return;
    gs->error = gio_ok;
    if (gs->open) {
        ::close(gs->fd);
        gs->fd = -1;
        if (gs->temporary && gs->fname[0]) fe_remove(gs->fname);
        gs->fname[0] = '\0';
        gs->open = 0;
        gs->temporary = 0;
        gs->flen = gs->count = gs->position = gs->flushed = 0;
        gs->mode = gio_idle;
    }
}
