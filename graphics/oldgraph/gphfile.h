// graphics/oldgraph/gphfile.h: reading old graph files back.
#pragma once
#include <cstdint>

struct gio_stream;

// One file being read: where it came from and the rectangle of the old page it is drawn into.
struct replay_context {
    int nfiles;
    int version, order;              // from the header
    int fheight, fwidth;             // the file's extents from its record 0
    int row, col;
    int th, tw, ttop, tleft;         // target height, width, top row, left column
    int asis;                        // replayed as it is, nothing mapped
};

// Replays the records after the header to record 15 into the current graph: 0; 1 after Break, an
// unknown version or an unknown version-1 record; replay_failed when the file ends or fails first,
// draws before its record 0 or has an operand beyond its limit (an as-is graph is then closed).
constexpr int replay_failed = 2;
int doplot(replay_context* c, gio_stream* gs);

// Reads and checks the 4-byte header of a file opened on gs, setting its byte order: 0, or the
// code after its message. `user` is header_asis (only version 33) or header_using (1-4, 8).
enum { header_asis = 1, header_using = 2 };
int gph_header(const char* name, gio_stream* gs, int user, int* version, int* order);
