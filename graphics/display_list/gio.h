// graphics/display_list/gio.h: the buffered, typed byte stream that holds a display list.
// Up to 16 KB stay in memory; a longer list spills to a private temporary file. Values are
// written in the machine's byte order and read in the order the stream declares.
#pragma once
#include <cstdint>
#include <cstring>

constexpr int gio_bufsize = 16384;
constexpr unsigned char gio_machine_order = 2;   // least significant byte first (x86-64, arm64)

// Failure kinds left in `error`.
enum gio_error { gio_ok = 0, gio_already_open = 2, gio_cannot_open = 3, gio_not_reading = 4, gio_no_data = 5 };
// Modes.
enum gio_mode { gio_reading = 1, gio_writing = 2, gio_idle = 3 };

struct gio_stream {
    int32_t position = 0;        // next byte to read in buf
    int32_t count = 0;           // valid bytes (reading), bytes not yet written out (writing)
    unsigned char buf[gio_bufsize];
    unsigned char open = 0;      // a file is open
    int32_t fd = -1;
    char fname[500] = {};        // the temporary file ("" for a stream opened on a descriptor)
    int32_t flen = 0;            // bytes written out since writing started; 0 while all in memory
    int32_t roffset = 0;         // bytes of the file consumed by reading
    int32_t flushed = 0;         // bytes the buffer held at the last write-out or flush
    unsigned char external = 0;  // reads a file of unknown length to its end
    unsigned char temporary = 0; // the file is the stream's own and goes when it closes
    int32_t error = 0;           // gio_error
    int32_t mode = gio_idle;
    unsigned char order = gio_machine_order;
};

// Creates the stream's temporary file: 0, or the error kind (2 already open, 3 cannot create).
int init_gio(gio_stream* gs, int instance);
void clear_gio(gio_stream* gs);   // starts writing over when open
void init_write(gio_stream* gs);
void writebuf(gio_stream* gs);
void flushbuf(gio_stream* gs);
int rewind_gio(gio_stream* gs);   // 1 when the stream cannot be read
void init_read(gio_stream* gs);
int readbuf(gio_stream* gs);      // 1 when no data came
int open_gio(gio_stream* gs, const char* name);   // 0, or 1 with the error set
void close_gio(gio_stream* gs);   // closes; deletes the file when it is the stream's own

// Puts: nothing unless writing. The buffer is written out before a value would not fit.
inline void putgiob(gio_stream* gs, int b)
{
    if (gs->mode != gio_writing) return;
    gs->buf[gs->count++] = static_cast<unsigned char>(b);
    if (gs->count >= gio_bufsize) writebuf(gs);
}
void putgio_bytes_slow(gio_stream* gs, const void* value, int w);
inline void putgio_bytes(gio_stream* gs, const void* value, int w)
{
    if (gs->mode == gio_writing && gs->count <= gio_bufsize - 1 - w) {
        std::memcpy(gs->buf + gs->count, value, static_cast<size_t>(w));
        gs->count += w;
        return;
    }
    putgio_bytes_slow(gs, value, w);
}
inline void putgiosi(gio_stream* gs, int v)
{
    int16_t s = static_cast<int16_t>(v);
    putgio_bytes(gs, &s, 2);
}
inline void putgioli(gio_stream* gs, int32_t v) { putgio_bytes(gs, &v, 4); }
inline void putgiodb(gio_stream* gs, double v) { putgio_bytes(gs, &v, 8); }

// Gets: the failure value (-1, -1.0, 0) with the error set when nothing can be read; a value
// the data end inside is a failure too (error 5).
int getgiob_slow(gio_stream* gs);
inline int getgiob(gio_stream* gs)
{
    if (gs->error == 0 && gs->mode == gio_reading && gs->position < gs->count) return gs->buf[gs->position++];
    return getgiob_slow(gs);
}
int getgiosi_slow(gio_stream* gs);
inline int getgiosi(gio_stream* gs)
{
    if (gs->error == 0 && gs->mode == gio_reading && gs->count - gs->position >= 2 && gs->order == gio_machine_order) {
        int16_t v;
        std::memcpy(&v, gs->buf + gs->position, 2);
        gs->position += 2;
        return v;
    }
    return getgiosi_slow(gs);
}
int32_t getgioli(gio_stream* gs);
double getgiodb(gio_stream* gs);
uint64_t getgioptr(gio_stream* gs);
// Reads n bytes into buf and terminates it (buf holds n + 1); a failed byte is stored as 255.
// n below 0 reads nothing and sets error 4.
void getgiostr(gio_stream* gs, char* buf, int n);
// Reads n bytes and keeps at most cap - 1 of them, terminated: a field never overruns.
void getgiostr_cut(gio_stream* gs, char* buf, int cap, int n);
