// graphics/display_list/dltesting.h: what the display-list tests share: a renderer that records
// every call with the operands it sees, and the bytes of an instance's stream.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"

namespace dltest {

// One renderer call as text: the code and the operands the record carries.
inline std::string describe(const ginfo* gi, int code)
{
    char b[700];
    switch (code) {
    case 0:
        std::snprintf(b, sizeof b, "init %d %d %g %g %d %d %d", gi->init_width, gi->init_height, gi->init_xsize,
                      gi->init_ysize, gi->reg_rgb[0], gi->reg_rgb[1], gi->reg_rgb[2]);
        break;
    case 48: case 51:
        std::snprintf(b, sizeof b, "%d %d %d %d %d", code, gi->x1, gi->y1, gi->x2, gi->y2);
        break;
    case 49: case 57: std::snprintf(b, sizeof b, "%d %d %d", code, gi->x2, gi->y2); break;
    case 50: case 52: case 58: std::snprintf(b, sizeof b, "%d %d %d", code, gi->x1, gi->y1); break;
    case 61: std::snprintf(b, sizeof b, "61 %d %d %d", gi->x1, gi->y1, gi->size); break;
    case 56: std::snprintf(b, sizeof b, "56 %s", gi->text); break;
    case 150: std::snprintf(b, sizeof b, "150 %d %d %s", gi->x1, gi->y1, gi->text); break;
    case 148:
        // The registers after the set: what a renderer reads.
        std::snprintf(b, sizeof b, "148.%d sym %d size %d pen %d line %d,%d,%d dash %d:%d,%d width %g font %s "
                                   "shade %d,%d,%d %g text %d,%d,%d %g %d",
                      gi->subcode, gi->sym, gi->symsize, gi->pen, gi->line_rgb[0], gi->line_rgb[1], gi->line_rgb[2],
                      gi->linedash_n, gi->linedash[0], gi->linedash[1], gi->linewidth, gi->text_font,
                      gi->shade_rgb[0], gi->shade_rgb[1], gi->shade_rgb[2], gi->shade_level, gi->text_rgb[0],
                      gi->text_rgb[1], gi->text_rgb[2], gi->text_size, gi->text_angle);
        break;
    default: std::snprintf(b, sizeof b, "%d", code); break;
    }
    return b;
}

struct recording {
    ginfo* gi = nullptr;
    std::vector<std::string> calls;
};

// Records every call; ends the picture at the close record.
inline unsigned char recorder(void* data, int code)
{
    auto* r = static_cast<recording*>(data);
    r->calls.push_back(describe(r->gi, code));
    return code == 15 ? 1 : 0;
}

// Installs the recording renderer on gi, for drawing now and for replays.
inline void listen(ginfo* gi, recording* r)
{
    r->gi = gi;
    gi_set_renderer(gi, recorder, r);
    gdl_set_renderer(recorder, r, gi);
}

// The bytes of gi's stream from its start (the stream is left rewound for reading).
inline std::string stream_bytes(ginfo* gi)
{
    std::string out;
    if (rewind_gio(&gi->gio)) return out;
    for (int c; (c = getgiob(&gi->gio)) >= 0;) out += static_cast<char>(c);
    return out;
}

inline std::string hex(const std::string& bytes)
{
    std::string s;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, s.empty() ? "%02x" : " %02x", c);
        s += b;
    }
    return s;
}

}  // namespace dltest
