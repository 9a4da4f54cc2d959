// graphics/display_list/replay.cpp: reading a display list back record by record into an
// instance's operand fields and executing each record, so a replay calls a renderer exactly as
// the recording did. A damaged stream never overruns a field: it is refused or cut.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/poll.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "graphics/display_list/display_list.h"

namespace {

constexpr int bad_list = 6000;

// Reads an int16 count and a text of that many bytes into a field of cap bytes: false for a
// count below 1 (no text is empty of its terminator).
bool read_text(gio_stream* gs, char* field, int cap, int32_t* len)
{
    int n = getgiosi(gs);
    if (gs->error) return true;
    if (n < 1) return false;
    getgiostr_cut(gs, field, cap, n);
    if (len) *len = std::min(n - 1, cap - 1);
    return true;
}

void read_xy1(ginfo* gi, gio_stream* gs)
{
    gi->x1 = getgiosi(gs);
    gi->y1 = getgiosi(gs);
}

void read_xy2(ginfo* gi, gio_stream* gs)
{
    gi->x2 = getgiosi(gs);
    gi->y2 = getgiosi(gs);
}

void read_rgb(ginfo* gi, gio_stream* gs)
{
    for (int i = 0; i < 3; ++i) gi->reg_rgb[i] = getgiob(gs);
}

// The operand of register set `sub`; false when the record cannot be used.
bool read_register(ginfo* gi, gio_stream* gs, int sub)
{
    switch (sub) {
    case 1: gi->reg_sym = static_cast<unsigned char>(getgiob(gs)); break;
    case 2: gi->size = getgiosi(gs); break;
    case 3: gi->reg_pen = getgiob(gs); break;
    case 4: case 6: case 10: read_rgb(gi, gs); break;
    case 7: gi->reg_shade_level = getgiodb(gs); break;
    case 8: gi->reg_shade_pattern = static_cast<unsigned char>(getgiob(gs)); break;
    case 11: gi->reg_text_size = getgiodb(gs); break;
    case 12: gi->reg_text_angle = getgiosi(gs); break;
    case 13: case 14: gi->reg_text_align = static_cast<unsigned char>(getgiob(gs)); break;
    case 16: gi->reg_xalpha = getgiodb(gs); break;
    case 17: gi->reg_xbeta = getgiodb(gs); break;
    case 18: gi->reg_yalpha = getgiodb(gs); break;
    case 19: gi->reg_ybeta = getgiodb(gs); break;
    case 20: {
        int n = getgiosi(gs);
        if (gs->error) return true;
        if (n < 0 || n > 19) return false;
        gi->reg_dash_n = n;
        std::fill(std::begin(gi->reg_dash), std::end(gi->reg_dash), 0);
        for (int i = 0; i <= n; ++i) gi->reg_dash[i] = getgioli(gs);
        break;
    }
    case 21: gi->reg_connect_type = static_cast<unsigned char>(getgiob(gs)); break;
    case 22: gi->reg_connect_missing = static_cast<unsigned char>(getgiob(gs)); break;
    case 23: gi->reg_linewidth = getgiodb(gs); break;
    case 24: gi->reg_gbeta = getgiodb(gs); break;
    case 25: gi->reg_jitter = getgiodb(gs); break;
    case 26: gi->reg_jitterseed = getgiodb(gs); break;
    case 27: gi->reg_xlower = getgiodb(gs); gi->reg_xupper = getgiodb(gs); break;
    case 28: gi->reg_ylower = getgiodb(gs); gi->reg_yupper = getgiodb(gs); break;
    case 29: case 30: gi->reg_transform = static_cast<unsigned char>(getgiob(gs)); break;
    case 31: return read_text(gs, gi->reg_font, 128, nullptr);
    case 32: gi->reg_colortype = static_cast<unsigned char>(getgiob(gs)); break;
    case 33: gi->reg_usepens = static_cast<unsigned char>(getgiob(gs)); break;
    default: break;   // 5, 9, 15 carry nothing; unknown sub-codes change nothing
    }
    return true;
}

// Reads the operands of `opcode`: 0 to execute, 1 to skip execution, or a status to stop with.
int read_operands(ginfo* gi, gio_stream* gs, int opcode)
{
    switch (opcode) {
    case 0:
        gi->init_width = getgiosi(gs);
        gi->init_height = getgiosi(gs);
        gi->init_xsize = getgiodb(gs);
        gi->init_ysize = getgiodb(gs);
        read_rgb(gi, gs);
        if (gs->error) return 0;
        return gdl_sizes_usable(gi->init_width, gi->init_height, gi->init_xsize, gi->init_ysize) ? 0 : bad_list;
    case 15: case 54: case 55: case 59: case 60: case 144: case 145: case -1:
        return 0;
    case 48: case 51:
        read_xy1(gi, gs);
        read_xy2(gi, gs);
        return 0;
    case 49: case 57: read_xy2(gi, gs); return 0;
    case 50: case 52: case 58: read_xy1(gi, gs); return 0;
    case 53: gi->sleep_time = gdl_sleep_bounded(getgioli(gs)); return 0;
    case 56: return read_text(gs, gi->text, 504, &gi->text_len) ? 0 : bad_list;
    case 61:
        read_xy1(gi, gs);
        gi->size = getgiosi(gs);
        return 0;
    case 129: {
        gi->hdr_magic = static_cast<unsigned char>(getgiob(gs));
        if (gs->error) return 0;
        if (gi->hdr_magic != 132) return bad_list;
        int v = getgiob(gs);
        if (gs->error) return 0;
        gi->hdr_version = static_cast<unsigned char>(v);
        if (v != 0 && v != 8 && v != 33) return v <= 32 ? 6001 : v <= 64 ? 6002 : 6003;
        gi->hdr_byteorder = static_cast<unsigned char>(getgiob(gs));
        gs->order = gi->hdr_byteorder;
        return 0;
    }
    case 146:
        gi->obj_a = getgiosi(gs);
        gi->obj_b = getgiosi(gs);
        gi->obj_c = getgiosi(gs);
        for (int32_t& c : gi->cloud) c = getgioli(gs);
        return 0;
    case 147: case 149:
        gi->obj_a = getgiosi(gs);
        gi->obj_b = getgiosi(gs);
        gi->obj_c = getgiosi(gs);
        return 0;
    case 148:
        gi->subcode = getgiob(gs);
        if (gs->error) return 0;
        return read_register(gi, gs, gi->subcode) ? 0 : bad_list;
    case 150:
        read_xy1(gi, gs);
        return read_text(gs, gi->text, 504, &gi->text_len) ? 0 : bad_list;
    case 151:
        read_xy1(gi, gs);
        gi->size = getgiosi(gs);
        gi->pie_angle1 = getgiodb(gs);
        gi->pie_angle2 = getgiodb(gs);
        return 0;
    case 152:
        gi->obj_a = getgiosi(gs);
        gi->obj_b = getgiosi(gs);
        gi->obj_c = getgiosi(gs);
        gi->obj_d = getgiosi(gs);
        return read_text(gs, gi->obj_label, 52, nullptr) ? 0 : bad_list;
    case 153:
        gi->obj_a = getgiosi(gs);
        gi->obj_b = getgiosi(gs);
        gi->obj_c = getgiosi(gs);
        gi->obj_d = getgiosi(gs);
        // A key of the run that wrote the record means nothing here: read, never used, not drawn.
        gi->obj_ptr = getgioptr(gs);
        return 1;
    case 154:
        gi->obj_a = getgiosi(gs);
        gi->obj_b = getgiosi(gs);
        gi->obj_c = getgiosi(gs);
        gi->obj_e = getgiosi(gs);
        gi->obj_value = getgiodb(gs);
        return 0;
    default:
        return bad_list;
    }
}

}  // namespace

bool gdl_sizes_usable(int xmetric, int ymetric, double xsize, double ysize)
{
    auto inches = [](double v) { return std::isfinite(v) && v >= 0.01 && v <= 200.0; };
    return xmetric >= 1 && ymetric >= 1 && inches(xsize) && inches(ysize);
}

int gdl_sleep_bounded(int64_t ms) { return static_cast<int>(std::clamp<int64_t>(ms, gdl_sleep_min, gdl_sleep_max)); }

int gi_exec_opcode(ginfo* gi, gio_stream* gs, int opcode)
{
    gi->op = opcode;
    int r = read_operands(gi, gs, opcode);
    if (gs->error) return gs->error == 1 ? 612 : 691;
    if (r == 1) return 0;
    if (r) return r;
    return gdl_exec_opcode(gi) & 0xff;
}

int gdl_replay_stream(ginfo* gi, gio_stream* gs)
{
    // A replay is the engine at work, also when a window asks for one at the prompt (a copy, a
    // save, a print, a new size): its polls take the events that wait and go on without waiting
    // for more, and lines typed meanwhile wait in the keyboard ring until it ends.
    struct busy_while {
        unsigned char was = nexum_busy;
        busy_while() { nexum_busy = 1; }
        ~busy_while() { nexum_busy = was; }
        busy_while(const busy_while&) = delete;
        busy_while& operator=(const busy_while&) = delete;
    } busy;
    gdl_set_renderer(gi->renderer, gi->renderer_data, gi);
    gdl_init_renderer(gi);
    int status;
    // Every list begins with its header record.
    int c = getgiob(gs);
    if (c != 129) status = gs->error ? 691 : bad_list;
    else
        for (status = gi_exec_opcode(gi, gs, c); status == 0;)
            status = poll_break() ? gdl_replay_break : gi_exec_opcode(gi, gs, getgiob(gs));
    gdl_end_renderer(gi);
    return status;
}

int gi_replay(ginfo* gi)
{
    if (rewind_gio(&gi->gio)) return 691;
    return gdl_replay_stream(gi, &gi->gio);
}

int graphreaderr(int status, const char* name)
{
    if (status == 1) return 0;
    if (status == gdl_replay_break) return 1;
    outlev_guard lev(3);
    auto para = [&](const char* dflt, const std::string& rest) {
        spoutvml("{p}");
        spout21(name ? name : dflt);
        spoutvml(rest.c_str());
        return 610;
    };
    switch (status) {
    case 6000:
        spout21(name ? name : "graph");
        spout21(" not Nexum gph as-is format");
        newline();
        return 610;
    case 6001:
        return para("file", " old gph format; type {cmd:graph using {it:oldfile}, saving({it:newfile})} "
                            "to convert to modern format{p_end}\n");
    case 6002:
        return para("gph file", " is from an updated version of Nexum 10; type {nexum update all} to obtain "
                                "the latest updates{p_end}\n");
    case 6003: return para("gph file", " is from a newer release of Nexum{p_end}\n");
    case 6004: return para("gph file", " is an as-is file; use -graph use- to open it{p_end}\n");
    case 6005: return para("gph file", " is not an as-is file; use -graph7 using- to open it{p_end}\n");
    default:
        spout21("error reading gph file");
        newline();
        return 692;
    }
}
