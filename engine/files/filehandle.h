// engine/files/filehandle.h: handles of the file command and their buffered byte I/O.
// The serset reader and writer of the graph subsystem move their bytes through these too.
#pragma once
#include <cstdint>

constexpr int fh_type = 36;      // store type of a handle
constexpr int fh_buflen = 512;   // bytes buffered per handle

// (Not `file_handle`: the C library declares a struct of that name.)
// The body of a handle in the named-object store, keyed by the handle name.
struct nxfile_handle {
    int32_t fd;              // descriptor from the file layer
    int32_t pos;             // input: index of the next unread byte; output: bytes waiting
    int32_t len;             // input: valid bytes in buf
    uint8_t mode;            // 1 read, 2 write, 3 read-write
    uint8_t type;            // 0 text, 1 binary
    uint8_t border;          // byte order of binary numbers: 1 hilo, 2 lohi
    uint8_t bufisoutput;     // 1 while buf holds output
    uint8_t eof;             // a refill found end of file; cleared with the buffer
    uint8_t ioerr;           // a read, write or seek failed: every later one fails (691)
    uint8_t diskfull;        // that failure was a write that found the disk full (1, 699) or a pipe without reader (2)
    uint8_t append;          // opened with write and append
    int32_t txt_col;         // bytes written since output began, the last line end or seek
    char buf[fh_buflen];
};

// The processor's own byte order in the codes of `border`.
int fh_native_border();

// Correction from the descriptor's position to the logical one.
int bufoffset(const nxfile_handle* h);
int bufflush(nxfile_handle* h);   // 0, or 1 when the waiting bytes could not be written
// The message of the handle's failure and its code: "insufficient disk space" (699) when a
// write found the disk full, the reader gone (693) for a pipe closed at its other end, else
// "I/O error" (691).
int fh_error(const nxfile_handle* h);
int bufclear(nxfile_handle* h);   // output flushed or input dropped; 0 or 1
// 0 bytes available, 100 end of file, 902 error.
int maybereadnewbuf(nxfile_handle* h);
// Bytes read into dest (fewer at end of file), 0 at end of file, -1 I/O error, -2 the handle
// is not binary though binonly was asked, -3 a write-only handle.
int nxfile_byteread(nxfile_handle* h, void* dest, int count, int binonly);
int nxfile_bufwrite(nxfile_handle* h, const void* src, int count);   // 0 or 1
// whence 0 start, 1 current, 2 end; the new logical position or -1.
int64_t nxfile_pos(nxfile_handle* h, int64_t offset, int whence);
// Switches a read-write handle between input (0) and output (1), keeping the logical
// position. 691 after a failure, else stopflag.
int switchmode(nxfile_handle* h, int output);
// Closes the handles with temporary names made since the temporary-name counter value
// `since` (the end of a program level).
void nxfile_autoclose(int since);
// Closes and removes every handle (used by close _all and at exit).
void nxfile_closeall();
