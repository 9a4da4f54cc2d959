// engine/output/linestore.cpp: the two line stores behind windows and pagers. Both number
// their lines consecutively and find a line by number, walking from the nearest of the
// oldest line, the newest line and the line found last. Lines are opaque runs of bytes.
//  - circbuf_store: one block of memory used as a ring; the oldest lines are dropped.
//  - infbuf_store: lines appended to a temporary file with back links; one in memory.
// Both record formats are described in doc/line_stores.md.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/files/files.h"
#include "engine/output/output.h"

// ---- circular store ----------------------------------------------------------------------------
namespace {

constexpr int32_t same = -3;   // set_links: leave this word alone

int32_t back_of(char* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
int32_t own_of(char* p)
{
    int32_t v;
    std::memcpy(&v, p + 4, 4);
    return v;
}

void set_links(char* p, int32_t back, int32_t own)
{
    if (back != same) std::memcpy(p, &back, 4);
    if (own != same) std::memcpy(p + 4, &own, 4);
}

char* next_rec(circbuf_store* s, char* p)
{
    int32_t own = own_of(p);
    if (own == -1) return nullptr;
    if (own == -2) return s->area_start;
    char* q = p + 8 + own;
    if (q == s->wrap_mark && own_of(q) == -2) return s->area_start;
    return q;
}

char* prior_rec(circbuf_store* s, char* p)
{
    int32_t back = back_of(p);
    if (back == -1) return nullptr;
    if (back == -2) return s->wrap_mark - 8 - back_of(s->wrap_mark);
    return p - 8 - back;
}

// Drops the oldest lines whose headers lie in [from, to) (wrapping when from >= to).
void remove_recs(circbuf_store* s, char* from, char* to)
{
    while (s->first) {
        char* h = s->first;
        bool in = from < to ? (h >= from && h < to) : (h >= from || h < to);
        if (!in) break;
        ++s->first_seq;
        char* nx = next_rec(s, h);
        // The newest line went: the store is empty (the tail may be the wrap mark just made).
        if (!nx || s->first_seq == s->next_seq) {
            s->first = nullptr;
            break;
        }
        s->first = nx;
        set_links(nx, -1, same);
    }
}

}  // namespace

circbuf_store* circbufopen(int size, void* block)
{
    circbuf_store* s;
    if (block) {
        if (size < 1000) return nullptr;
        s = static_cast<circbuf_store*>(block);
        s->area_start = static_cast<char*>(block) + sizeof(circbuf_store);
        s->area_end = static_cast<char*>(block) + size;
        s->alloc_size = 0;
    } else {
        if (size < 1000) size = 1000;
        size_t total = sizeof(circbuf_store) + static_cast<size_t>(size);
        s = static_cast<circbuf_store*>(std::malloc(total));
        if (!s) return nullptr;
        s->area_start = reinterpret_cast<char*>(s) + sizeof(circbuf_store);
        s->area_end = s->area_start + size;
        s->alloc_size = static_cast<int32_t>(total);
    }
    circbufclear(s);
    return s;
}

void circbufclose(circbuf_store* s)
{
    if (s && s->alloc_size) std::free(s);
}

void circbufclear(circbuf_store* s)
{
    s->first = nullptr;
    s->tail = s->area_start;
    set_links(s->tail, -1, -1);
    s->wrap_mark = nullptr;
    s->cursor = nullptr;
    s->first_seq = 1;
    s->next_seq = 1;
    s->cursor_seq = 0;
}

int circbufadd(circbuf_store* s, const void* line, int n)
{
    if (!s || n < 0) return 0;
    s->cursor = nullptr;
    if (s->tail + 8 + n + 8 >= s->area_end) {
        if (s->area_start + 8 + n + 8 >= s->area_end) return 0;
        if (s->tail + 8 < s->area_end) remove_recs(s, s->tail + 8, s->area_end);
        set_links(s->tail, same, -2);
        s->wrap_mark = s->tail;
        if (s->first && s->first < s->area_start + 8) remove_recs(s, s->area_start, s->area_start + 8);
        s->tail = s->area_start;
        set_links(s->tail, s->first ? -2 : -1, -1);
    }
    char* newtail = s->tail + 8 + n;
    remove_recs(s, s->tail + 8, newtail + 8);
    set_links(s->tail, same, n);
    if (n) std::memcpy(s->tail + 8, line, static_cast<size_t>(n));
    char* line_hdr = s->tail;
    set_links(newtail, n, -1);
    s->tail = newtail;
    if (!s->first) {
        s->first = line_hdr;
        s->first_seq = s->next_seq;
        set_links(line_hdr, -1, same);
    }
    return s->next_seq++;
}

int circbufrepl(circbuf_store* s, const void* line, int n)
{
    if (!s) return 0;
    if (s->first) {
        char* newest = prior_rec(s, s->tail);
        --s->next_seq;
        if (newest == s->first) {
            s->first = nullptr;
            s->tail = s->area_start;
            set_links(s->tail, -1, -1);
            s->first_seq = s->next_seq;
        } else {
            set_links(newest, same, -1);
            s->tail = newest;
        }
    }
    return circbufadd(s, line, n);
}

const char* circbuffind(circbuf_store* s, int seq, int* length)
{
    if (length) *length = 0;
    if (!s || !s->first || seq < s->first_seq || seq >= s->next_seq) return nullptr;
    char* p;
    int from_seq;
    int fwd = seq - s->first_seq, bwd = s->next_seq - seq;
    if (fwd < bwd) {
        p = s->first;
        from_seq = s->first_seq;
    } else {
        p = s->tail;
        from_seq = s->next_seq;
    }
    int dist = fwd < bwd ? fwd : bwd;
    if (s->cursor) {
        if (seq == s->cursor_seq) {
            if (length) *length = own_of(s->cursor);
            return s->cursor + 8;
        }
        int d = seq > s->cursor_seq ? seq - s->cursor_seq : s->cursor_seq - seq;
        if (d < dist) {
            p = s->cursor;
            from_seq = s->cursor_seq;
        }
    }
    while (p && from_seq < seq) {
        p = next_rec(s, p);
        ++from_seq;
    }
    while (p && from_seq > seq) {
        p = prior_rec(s, p);
        --from_seq;
    }
    if (!p) return nullptr;
    s->cursor = p;
    s->cursor_seq = seq;
    if (length) *length = own_of(p);
    return p + 8;
}

// ---- file-backed store --------------------------------------------------------------------------
unsigned ibseqno = 0;

namespace {

void tmpname(const infbuf_store* s, char* buf) { gettmpfn(buf, 'i', static_cast<int>(s->file_number)); }

bool seek_to(infbuf_store* s, uint64_t off)
{
    if (s->file_pos == off) return true;
    if (lseek(s->fd, static_cast<off_t>(off), SEEK_SET) < 0) return false;
    s->file_pos = off;
    return true;
}

// Lines are read one at a time, in runs forward or backward (drawing, find, copy): one window
// of the file read ahead serves a run without a system call per line. One window for all stores;
// a write into it, or the file going, drops it.
struct read_window {
    const infbuf_store* store = nullptr;
    unsigned file_number = 0;
    uint64_t start = 0;
    size_t size = 0;
    std::vector<char> bytes = std::vector<char>(size_t(1) << 16);
};
read_window& window()
{
    static read_window w;
    return w;
}

bool in_window(const infbuf_store* s, uint64_t off, size_t n)
{
    const read_window& w = window();
    return w.store == s && w.file_number == s->file_number && off >= w.start && off + n <= w.start + w.size;
}

void drop_window(const infbuf_store* s, uint64_t off = 0, size_t n = SIZE_MAX)
{
    read_window& w = window();
    if (w.store != s) return;
    if (n == SIZE_MAX || (off < w.start + w.size && off + n > w.start)) w.store = nullptr;
}

bool write_at(infbuf_store* s, uint64_t off, const void* p, int n)
{
    drop_window(s, off, static_cast<size_t>(n));
    if (!seek_to(s, off)) return false;
    if (nexum_write(s->fd, p, n) != n) {
        s->file_pos = static_cast<uint64_t>(lseek(s->fd, 0, SEEK_CUR));
        return false;
    }
    s->file_pos = off + static_cast<uint64_t>(n);
    return true;
}

// A short read rewinds: the length reported is 0 and file_pos 0.
bool read_at(infbuf_store* s, uint64_t off, void* p, int n)
{
    read_window& w = window();
    size_t want = static_cast<size_t>(n);
    if (want <= w.bytes.size() && off + want <= s->end_offset) {
        if (!in_window(s, off, want)) {
            // Forward runs start the window here; a read before it reads the window ending here.
            bool backward = w.store == s && w.file_number == s->file_number && off < w.start;
            uint64_t from = backward && off + want > w.bytes.size() ? off + want - w.bytes.size() : (backward ? 0 : off);
            size_t span = static_cast<size_t>(std::min<uint64_t>(w.bytes.size(), s->end_offset - from));
            ssize_t got = pread(s->fd, w.bytes.data(), span, static_cast<off_t>(from));
            w.store = nullptr;
            if (got == static_cast<ssize_t>(span)) {
                w.store = s;
                w.file_number = s->file_number;
                w.start = from;
                w.size = span;
            }
        }
        if (in_window(s, off, want)) {
            std::memcpy(p, w.bytes.data() + (off - w.start), want);
            return true;
        }
    }
    if (!seek_to(s, off) || nexum_read(s->fd, p, n) != n) {
        lseek(s->fd, 0, SEEK_SET);
        s->file_pos = 0;
        return false;
    }
    s->file_pos = off + static_cast<uint64_t>(n);
    return true;
}

bool write_links(infbuf_store* s, uint64_t off, int32_t back, int32_t own)
{
    if (back != same && own != same) {
        int32_t w[2] = {back, own};
        return write_at(s, off, w, 8);
    }
    if (back != same) return write_at(s, off, &back, 4);
    if (own != same) return write_at(s, off + 4, &own, 4);
    return true;
}

bool write_data(infbuf_store* s, uint64_t off, const void* line, int n)
{
    return n == 0 || write_at(s, off + 8, line, n);
}

int32_t getbacklen(infbuf_store* s, uint64_t off)
{
    int32_t v = 0;
    if (!read_at(s, off, &v, 4)) return 0;
    return v;
}

int read_data(infbuf_store* s, uint64_t off)
{
    int32_t len = 0;
    if (!read_at(s, off + 4, &len, 4) || len < 0 || len > s->buffer_size) return 0;
    if (len && !read_at(s, off + 8, s->buffer, len)) return 0;
    return len;
}

int ensure_open(infbuf_store* s)
{
    if (!s) return 1;
    return infbufreopen(s);
}

}  // namespace

infbuf_store* infbufopen(int size)
{
    if (size < 2) size = 2;
    auto* s = static_cast<infbuf_store*>(std::malloc(sizeof(infbuf_store) + static_cast<size_t>(size)));
    if (!s) return nullptr;
    s->buffer = reinterpret_cast<char*>(s + 1);
    s->buffer_size = size;
    s->file_number = ++ibseqno;
    char name[fnlen];
    tmpname(s, name);
    s->fd = tmpcreate(name);
    if (s->fd < 0) {
        std::free(s);
        return nullptr;
    }
    s->file_pos = 0;
    infbufinit(s);
    return s;
}

void infbufinit(infbuf_store* s)
{
    drop_window(s);
    write_links(s, 0, -1, 0);
    s->end_offset = 8;
    s->last_len = 0;
    s->next_seq = 1;
    s->cursor_offset = 0;
    s->cursor_seq = 0;
}

int infbufadd(infbuf_store* s, const void* line, int n)
{
    if (!s || n < 0 || n > s->buffer_size || ensure_open(s)) return 0;
    uint64_t at = s->end_offset;
    write_links(s, at, s->last_len, n);
    write_data(s, at, line, n);
    s->end_offset = at + 8 + static_cast<uint64_t>(n);
    s->last_len = n;
    return s->next_seq++;
}

int infbufrepl(infbuf_store* s, const void* line, int n)
{
    if (!s || ensure_open(s)) return 0;
    if (s->next_seq > 1) {
        s->end_offset -= static_cast<uint64_t>(s->last_len) + 8;
        s->last_len = getbacklen(s, s->end_offset);
        --s->next_seq;
        if (s->cursor_seq >= s->next_seq) s->cursor_offset = 0;
    }
    return infbufadd(s, line, n);
}

const char* infbuffind(infbuf_store* s, int seq, int* length)
{
    if (length) *length = 0;
    if (!s || seq <= 0 || seq >= s->next_seq || ensure_open(s)) return nullptr;
    uint64_t off;
    int at;
    int fwd = seq, bwd = s->next_seq - 1 - seq;
    if (bwd < fwd) {
        off = s->end_offset - static_cast<uint64_t>(s->last_len) - 8;
        at = s->next_seq - 1;
    } else {
        off = 0;
        at = 0;
    }
    int dist = bwd < fwd ? bwd : fwd;
    if (s->cursor_offset) {
        int d = seq > s->cursor_seq ? seq - s->cursor_seq : s->cursor_seq - seq;
        if (seq == s->cursor_seq || d < dist) {
            off = s->cursor_offset;
            at = s->cursor_seq;
        }
    }
    while (at < seq) {
        int32_t len = 0;
        if (!read_at(s, off + 4, &len, 4) || len < 0) return nullptr;
        off += 8 + static_cast<uint64_t>(len);
        if (off >= s->end_offset) return nullptr;
        ++at;
    }
    while (at > seq) {
        int32_t back = getbacklen(s, off);
        if (back < 0) return nullptr;
        off -= static_cast<uint64_t>(back) + 8;
        --at;
    }
    int len = read_data(s, off);
    s->cursor_offset = off;
    s->cursor_seq = seq;
    if (length) *length = len;
    return s->buffer;
}

void infbufsuspend(infbuf_store* s)
{
    drop_window(s);
    if (!s || s->fd < 0) return;
    close(s->fd);
    s->fd = -1;
}

int infbufreopen(infbuf_store* s)
{
    if (!s) return 1;
    if (s->fd >= 0) return 0;
    char name[fnlen];
    tmpname(s, name);
    s->fd = nx_mustreopen(name, 1);
    s->file_pos = 0;
    return s->fd < 0 ? 1 : 0;
}

int infbufclear(infbuf_store* s)
{
    drop_window(s);
    if (!s) return 1;
    if (s->fd >= 0) close(s->fd);
    char name[fnlen];
    tmpname(s, name);
    fe_remove(name);
    s->fd = tmpcreate(name);
    s->file_pos = 0;
    if (s->fd < 0) return 1;
    infbufinit(s);
    return 0;
}

void infbufclose(infbuf_store* s)
{
    drop_window(s);
    if (!s) return;
    if (s->fd >= 0) close(s->fd);
    char name[fnlen];
    tmpname(s, name);
    fe_remove(name);
    std::free(s);
}
