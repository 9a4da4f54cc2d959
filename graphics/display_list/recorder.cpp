// graphics/display_list/recorder.cpp: drawing requests become display-list records. Each
// operation fills the operand fields, writes the record (to the instance's stream and, while old
// graphics save a copy, to the copy buffer) and executes it, so the renderer draws as it records.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/files/files.h"
#include "graphics/classes/classes.h"
#include "graphics/classes/classes_state.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/stickfont.h"
#include "graphics/oldgraph/oldgraph_state.h"

// ---- the copy buffer -------------------------------------------------------------------------

namespace {

void bopen(int fd)
{
    delete bf;
    bf = new gdl_copy_buffer{};
    bf->fd = fd;
}

// The first failed write is kept for the copy's commit, and nothing more is written: a copy
// with a hole in it must never replace the file it was meant to replace.
void bflush()
{
    if (!bf || bf->count == 0) return;
    if (!gdlstat_errno && nexum_write(bf->fd, bf->data, bf->count) != bf->count) gdlstat_errno = errno ? errno : EIO;
    bf->count = 0;
}

void bclose()
{
    if (!bf) return;
    bflush();
    delete bf;
    bf = nullptr;
}

void bwrite(const void* p, int n)
{
    if (!bf) return;
    if (bf->count + n >= 512) bflush();
    std::memcpy(bf->data + bf->count, p, static_cast<size_t>(n));
    bf->count += n;
}

void bputch(int c)
{
    if (!bf) return;
    if (bf->count >= 512) bflush();
    bf->data[bf->count++] = static_cast<unsigned char>(c);
}

// ---- senders: nothing while recording is off -----------------------------------------------------

inline bool sending(ginfo* gi) { return gi && !gi->record_off; }

inline void sendch(ginfo* gi, int c)
{
    if (!sending(gi)) return;
    if (bf) bputch(c);
    putgiob(&gi->gio, c);
}

inline void sendsh(ginfo* gi, int v)
{
    if (!sending(gi)) return;
    int16_t s = static_cast<int16_t>(v);
    if (bf) bwrite(&s, 2);
    putgio_bytes(&gi->gio, &s, 2);
}

inline void sendlo(ginfo* gi, int32_t v)
{
    if (!sending(gi)) return;
    if (bf) bwrite(&v, 4);
    putgio_bytes(&gi->gio, &v, 4);
}

inline void senddb(ginfo* gi, double v)
{
    if (!sending(gi)) return;
    if (bf) bwrite(&v, 8);
    putgio_bytes(&gi->gio, &v, 8);
}

void sendtext(ginfo* gi, const char* text)
{
    size_t n = std::strlen(text);
    sendsh(gi, static_cast<int>(n + 1));
    for (size_t i = 0; i <= n; ++i) sendch(gi, static_cast<unsigned char>(text[i]));
}

// Positions and sizes past the 16-bit range stay at its edge, and colours at 0 or 255, so a line
// meant to leave the picture on one side never wraps round to the other.
inline int clamp16(int v) { return std::clamp(v, -32768, 32767); }
inline int clamp8(int v) { return std::clamp(v, 0, 255); }

void draw1(ginfo* gi, int op)
{
    if (!gi) return;
    gi->op = op;
    sendch(gi, op);
    gdl_exec_opcode(gi);
}

// The head of a register set: nothing is written or executed when it is unchanged.
void regset_head(ginfo* gi, int sub)
{
    gi->op = 148;
    gi->subcode = sub;
    sendch(gi, 148);
    sendch(gi, sub);
}

bool unchanged(const ginfo* gi, bool same) { return !gi->force_regs && same; }

void regset_byte(ginfo* gi, int sub, int v, unsigned char current, unsigned char* operand)
{
    if (!gi || unchanged(gi, (v & 0xff) == current)) return;
    regset_head(gi, sub);
    *operand = static_cast<unsigned char>(v);
    sendch(gi, v & 0xff);
    gdl_exec_opcode(gi);
}

void regset_double(ginfo* gi, int sub, double v, double current, double* operand)
{
    if (!gi || unchanged(gi, v == current)) return;
    regset_head(gi, sub);
    *operand = v;
    senddb(gi, v);
    gdl_exec_opcode(gi);
}

void regset_rgb(ginfo* gi, int sub, int r, int g, int b, const int32_t* current)
{
    if (!gi) return;
    r = clamp8(r);
    g = clamp8(g);
    b = clamp8(b);
    if (unchanged(gi, r == current[0] && g == current[1] && b == current[2])) return;
    regset_head(gi, sub);
    gi->reg_rgb[0] = r;
    gi->reg_rgb[1] = g;
    gi->reg_rgb[2] = b;
    sendch(gi, r);
    sendch(gi, g);
    sendch(gi, b);
    gdl_exec_opcode(gi);
}

void regset_commit(ginfo* gi, int sub, unsigned char pending)
{
    if (!gi || !pending) return;
    regset_head(gi, sub);
    gdl_exec_opcode(gi);
}

void copy_text(ginfo* gi, const char* text)
{
    size_t n = std::min<size_t>(std::strlen(text), sizeof gi->text - 1);
    std::memcpy(gi->text, text, n);
    gi->text[n] = '\0';
    gi->text_len = static_cast<int32_t>(n);
}

}  // namespace

// ---- control -------------------------------------------------------------------------------------

void gdlregsetrecord(ginfo* gi, int flag)
{
    if (gi) gi->record_off = !flag;
}
void gdlregsetmaybedraw(ginfo* gi, int flag)
{
    if (gi) gi->render_on = flag ? 1 : 0;
}
void gdlsetinitreg(ginfo* gi, int flag)
{
    if (gi) gi->force_regs = flag ? 1 : 0;
}

// ---- pictures ------------------------------------------------------------------------------------

void gdlinit(ginfo* gi, int xmetric, int ymetric, int red, int green, int blue, double xsize, double ysize,
             int usepens, int kind)
{
    bclose();
    if (gdlstat) bopen(gdlstat);
    gi->gio.external = 0;
    if (!gi->gio.open) init_gio(&gi->gio, gi->instance);
    clear_gio(&gi->gio);
    // The extent keeps the picture's proportions; the longer side keeps its units. Sizes no
    // picture has (every reader refuses them first) leave the extent as it is.
    if (gdl_sizes_usable(xmetric, ymetric, xsize, ysize)) {
        if (xsize > ysize) ymetric = std::max(1, static_cast<int>(ymetric * ysize / xsize));
        else xmetric = std::max(1, static_cast<int>(xmetric * xsize / ysize));
    }

    gi->op = 129;
    gi->hdr_magic = 132;
    gi->hdr_version = kind == 0 ? 8 : 33;
    gi->hdr_byteorder = gio_machine_order;
    sendch(gi, 129);
    sendch(gi, 132);
    sendch(gi, gi->hdr_version);
    sendch(gi, gi->hdr_byteorder);

    int colortype = 0;
    if (kind == 2) {
        std::string path = std::string(nexum_curscm) + ".system.naturally_white";
        const char* v = cls_get_str(cls_keyofnm(path.c_str()));
        if (v && v[0] == '1') colortype = 1;
        else if (v && v[0] == '0') colortype = 2;
    }
    gdlregsetcolortype(gi, colortype);
    gdlregsetusepens(gi, usepens);

    gi->op = 0;
    gi->init_width = clamp16(xmetric);
    gi->init_height = clamp16(ymetric);
    gi->init_xsize = xsize;
    gi->init_ysize = ysize;
    gi->reg_rgb[0] = clamp8(red);
    gi->reg_rgb[1] = clamp8(green);
    gi->reg_rgb[2] = clamp8(blue);
    sendch(gi, 0);
    sendsh(gi, gi->init_width);
    sendsh(gi, gi->init_height);
    senddb(gi, xsize);
    senddb(gi, ysize);
    for (int c : gi->reg_rgb) sendch(gi, c);
    gi->poly_open = 0;
    gdl_exec_opcode(gi);
}

void gdlclos(ginfo* gi)
{
    if (!gi) return;
    gi->op = 15;
    sendch(gi, 15);
    bclose();
    gdl_exec_opcode(gi);
}

// ---- drawing records -------------------------------------------------------------------------------

namespace {

void xy1(ginfo* gi, int x, int y)
{
    gi->x1 = clamp16(x);
    gi->y1 = clamp16(y);
    sendsh(gi, gi->x1);
    sendsh(gi, gi->y1);
}

void xy2(ginfo* gi, int x, int y)
{
    gi->x2 = clamp16(x);
    gi->y2 = clamp16(y);
    sendsh(gi, gi->x2);
    sendsh(gi, gi->y2);
}

void start(ginfo* gi, int op)
{
    gi->op = op;
    sendch(gi, op);
}

}  // namespace

void gdlline(ginfo* gi, int x0, int y0, int x1, int y1)
{
    if (!gi) return;
    start(gi, 48);
    xy1(gi, x0, y0);
    xy2(gi, x1, y1);
    gdl_exec_opcode(gi);
}

void gdllineto(ginfo* gi, int x, int y)
{
    if (!gi) return;
    start(gi, 49);
    xy2(gi, x, y);
    gdl_exec_opcode(gi);
}

void gdlmoveto(ginfo* gi, int x, int y)
{
    if (!gi) return;
    start(gi, 50);
    xy1(gi, x, y);
    gdl_exec_opcode(gi);
}

void gdlrectangle(ginfo* gi, int x0, int y0, int x1, int y1)
{
    if (!gi) return;
    start(gi, 51);
    xy1(gi, x0, y0);
    xy2(gi, x1, y1);
    gdl_exec_opcode(gi);
}

void gdlpoint(ginfo* gi, int x, int y)
{
    if (!gi) return;
    start(gi, 52);
    xy1(gi, x, y);
    gdl_exec_opcode(gi);
}

void gdlsleep(ginfo* gi, int ms)
{
    if (!gi) return;
    start(gi, 53);
    ms = gdl_sleep_bounded(ms);
    gi->sleep_time = ms;
    sendlo(gi, ms);
    gdl_exec_opcode(gi);
}

void gdlupdate(ginfo* gi) { draw1(gi, 54); }
void gdlcpoint(ginfo* gi) { draw1(gi, 55); }

void gdlctextout(ginfo* gi, const char* text)
{
    if (!gi) return;
    start(gi, 56);
    copy_text(gi, text);
    sendtext(gi, gi->text);
    gdl_exec_opcode(gi);
}

void gdlrlineto(ginfo* gi, int dx, int dy)
{
    if (!gi) return;
    start(gi, 57);
    xy2(gi, dx, dy);
    gdl_exec_opcode(gi);
}

void gdlrmoveto(ginfo* gi, int dx, int dy)
{
    if (!gi) return;
    start(gi, 58);
    xy1(gi, dx, dy);
    gdl_exec_opcode(gi);
}

void gdlpolybegin(ginfo* gi)
{
    if (!gi || gi->poly_open) return;
    gi->poly_open = 1;
    draw1(gi, 59);
}

void gdlpolyend(ginfo* gi)
{
    if (!gi || !gi->poly_open) return;
    gi->poly_open = 0;
    draw1(gi, 60);
}

void gdlspoint(ginfo* gi, int x, int y, int size)
{
    if (!gi) return;
    start(gi, 61);
    xy1(gi, x, y);
    gi->size = clamp16(size);
    sendsh(gi, gi->size);
    gdl_exec_opcode(gi);
}

void gdlpathbgn(ginfo* gi) { draw1(gi, 144); }
void gdlpathend(ginfo* gi) { draw1(gi, 145); }

void gdlpointcloud(ginfo* gi, int serset, int v1, int v2, const int box[4])
{
    if (!gi) return;
    start(gi, 146);
    gi->obj_a = serset;
    gi->obj_b = v1;
    gi->obj_c = v2;
    sendsh(gi, serset);
    sendsh(gi, v1);
    sendsh(gi, v2);
    for (int i = 0; i < 4; ++i) {
        gi->cloud[i] = box[i];
        sendlo(gi, box[i]);
    }
    gdl_exec_opcode(gi);
}

void gdltextout(ginfo* gi, int x, int y, const char* text)
{
    if (!gi) return;
    start(gi, 150);
    xy1(gi, x, y);
    copy_text(gi, text);
    sendtext(gi, gi->text);
    gdl_exec_opcode(gi);
}

void gdlpieslice(ginfo* gi, int x, int y, int r, double a0, double a1)
{
    if (!gi) return;
    start(gi, 151);
    xy1(gi, x, y);
    gi->size = clamp16(r);
    sendsh(gi, gi->size);
    gi->pie_angle1 = a0;
    gi->pie_angle2 = a1;
    senddb(gi, a0);
    senddb(gi, a1);
    gdl_exec_opcode(gi);
}

// ---- register sets -----------------------------------------------------------------------------------

void gdlregsetsym(ginfo* gi, int v)
{
    if (gi) regset_byte(gi, 1, v, gi->sym, &gi->reg_sym);
}

void gdlregsetsymsize(ginfo* gi, int v)
{
    if (!gi) return;
    v = clamp16(v);
    if (unchanged(gi, v == gi->symsize)) return;
    regset_head(gi, 2);
    gi->size = v;
    sendsh(gi, v);
    gdl_exec_opcode(gi);
}

void gdlregsetpen(ginfo* gi, int v)
{
    if (!gi || unchanged(gi, v == gi->pen)) return;
    regset_head(gi, 3);
    gi->reg_pen = v & 0xff;
    sendch(gi, v & 0xff);
    gdl_exec_opcode(gi);
}

void gdlregsetlinergb(ginfo* gi, int r, int g, int b)
{
    if (gi) regset_rgb(gi, 4, r, g, b, gi->line_rgb);
}
void gdlregsetpenchange(ginfo* gi)
{
    if (gi) regset_commit(gi, 5, gi->pen_changed);
}
void gdlregsetshadergb(ginfo* gi, int r, int g, int b)
{
    if (gi) regset_rgb(gi, 6, r, g, b, gi->shade_rgb);
}
void gdlregsetshadelevel(ginfo* gi, double v)
{
    if (gi) regset_double(gi, 7, v, gi->shade_level, &gi->reg_shade_level);
}
void gdlregsetshadepattern(ginfo* gi, int v)
{
    if (gi) regset_byte(gi, 8, v, gi->shade_pattern, &gi->reg_shade_pattern);
}
void gdlregsetshadechange(ginfo* gi)
{
    if (gi) regset_commit(gi, 9, gi->shade_changed);
}
void gdlregsettextrgb(ginfo* gi, int r, int g, int b)
{
    if (gi) regset_rgb(gi, 10, r, g, b, gi->text_rgb);
}
void gdlregsettextsize(ginfo* gi, double v)
{
    if (gi) regset_double(gi, 11, v, gi->text_size, &gi->reg_text_size);
}

void gdlregsettextangle(ginfo* gi, int v)
{
    if (!gi) return;
    v = clamp16(v);
    if (unchanged(gi, v == gi->text_angle)) return;
    regset_head(gi, 12);
    gi->reg_text_angle = v;
    sendsh(gi, v);
    gdl_exec_opcode(gi);
}

void gdlregsettexthalign(ginfo* gi, int v)
{
    if (gi) regset_byte(gi, 13, v, gi->text_halign, &gi->reg_text_align);
}
void gdlregsettextvalign(ginfo* gi, int v)
{
    if (gi) regset_byte(gi, 14, v, gi->text_valign, &gi->reg_text_align);
}
void gdlregsettextchange(ginfo* gi)
{
    if (gi) regset_commit(gi, 15, gi->text_changed);
}
void gdlregsetxalpha(ginfo* gi, double v)
{
    if (gi) regset_double(gi, 16, v, gi->xalpha, &gi->reg_xalpha);
}
void gdlregsetxbeta(ginfo* gi, double v)
{
    if (gi) regset_double(gi, 17, v, gi->xbeta, &gi->reg_xbeta);
}
void gdlregsetyalpha(ginfo* gi, double v)
{
    if (gi) regset_double(gi, 18, v, gi->yalpha, &gi->reg_yalpha);
}
void gdlregsetybeta(ginfo* gi, double v)
{
    if (gi) regset_double(gi, 19, v, gi->ybeta, &gi->reg_ybeta);
}

void gdlregsetlinedash(ginfo* gi, const int* dash)
{
    if (!gi) return;
    int n = std::clamp(dash[0], 0, 19);
    regset_head(gi, 20);
    gi->reg_dash_n = n;
    std::fill(std::begin(gi->reg_dash), std::end(gi->reg_dash), 0);
    sendsh(gi, n);
    for (int i = 0; i <= n; ++i) {
        gi->reg_dash[i] = dash[i + 1];
        sendlo(gi, dash[i + 1]);
    }
    gdl_exec_opcode(gi);
}

void gdlregsetscatterline_connect_type(ginfo* gi, int v)
{
    if (gi) regset_byte(gi, 21, v, gi->connect_type, &gi->reg_connect_type);
}
void gdlregsetscatterline_connect_missing(ginfo* gi, int v)
{
    if (gi) regset_byte(gi, 22, v, gi->connect_missing, &gi->reg_connect_missing);
}
void gdlregsetlinewidth(ginfo* gi, double v)
{
    if (gi) regset_double(gi, 23, v, gi->linewidth, &gi->reg_linewidth);
}
void gdlregsetgbeta(ginfo* gi, double v)
{
    if (gi) regset_double(gi, 24, v, gi->gbeta, &gi->reg_gbeta);
}
void gdlregsetjitter(ginfo* gi, double v)
{
    if (gi) regset_double(gi, 25, v, gi->jitter, &gi->reg_jitter);
}
void gdlregsetjitterseed(ginfo* gi, double v)
{
    if (gi) regset_double(gi, 26, v, gi->jitterseed, &gi->reg_jitterseed);
}

void gdlregsetxbounds(ginfo* gi, double lo, double hi)
{
    if (!gi || unchanged(gi, lo == gi->xlower && hi == gi->xupper)) return;
    regset_head(gi, 27);
    gi->reg_xlower = lo;
    gi->reg_xupper = hi;
    senddb(gi, lo);
    senddb(gi, hi);
    gdl_exec_opcode(gi);
}

void gdlregsetybounds(ginfo* gi, double lo, double hi)
{
    if (!gi || unchanged(gi, lo == gi->ylower && hi == gi->yupper)) return;
    regset_head(gi, 28);
    gi->reg_ylower = lo;
    gi->reg_yupper = hi;
    senddb(gi, lo);
    senddb(gi, hi);
    gdl_exec_opcode(gi);
}

void gdlregsetxtransform(ginfo* gi, int v)
{
    if (gi) regset_byte(gi, 29, v, gi->xtransform, &gi->reg_transform);
}
void gdlregsetytransform(ginfo* gi, int v)
{
    if (gi) regset_byte(gi, 30, v, gi->ytransform, &gi->reg_transform);
}

void gdlregsettextfont(ginfo* gi, const char* name)
{
    if (!gi) return;
    // The register holds 127 characters: a longer name is cut before it is compared.
    char cut[128];
    size_t n = std::min<size_t>(std::strlen(name), 127);
    std::memcpy(cut, name, n);
    cut[n] = '\0';
    if (unchanged(gi, std::strcmp(cut, gi->text_font) == 0)) return;
    regset_head(gi, 31);
    std::memcpy(gi->reg_font, cut, n + 1);
    sendtext(gi, cut);
    gdl_exec_opcode(gi);
}

void gdlregsetcolortype(ginfo* gi, int v)
{
    if (gi) regset_byte(gi, 32, v, gi->colortype, &gi->reg_colortype);
}
void gdlregsetusepens(ginfo* gi, int v)
{
    if (gi) regset_byte(gi, 33, v, gi->usepens, &gi->reg_usepens);
}

// ---- execution ---------------------------------------------------------------------------------------

void gdl_zap_registers(ginfo* gi)
{
    gi->xalpha = 0;
    gi->xbeta = 1;
    gi->yalpha = 0;
    gi->ybeta = 1;
    gi->gbeta = 1;
    gi->jitter = gi->jitterseed = 0;
    gi->xlower = gi->ylower = 0;
    gi->xupper = gi->yupper = 1;
    gi->sym = 255;
    gi->symsize = 166;
    gi->pen = 0;
    gi->connect_type = 1;
    gi->connect_missing = 0;
    gi->linewidth = 1;
    for (int i = 0; i < 3; ++i) gi->line_rgb[i] = gi->shade_rgb[i] = gi->text_rgb[i] = 128;
    gi->linedash_n = 0;
    std::fill(std::begin(gi->linedash), std::end(gi->linedash), 0);
    gi->pen_changed = gi->shade_changed = gi->text_changed = 1;
    gi->shade_level = -1;
    gi->shade_pattern = 0;
    gi->text_size = 12;
    gi->text_angle = 0;
    gi->text_halign = gi->text_valign = 0;
    gi->record_off = 0;
    gi->render_on = 1;
}

namespace {

void apply_register(ginfo* gi)
{
    switch (gi->subcode) {
    case 1: gi->sym = gi->reg_sym; break;
    case 2: gi->symsize = gi->size; break;
    case 3: gi->pen = gi->reg_pen; gi->pen_changed = 1; break;
    case 4: std::copy(gi->reg_rgb, gi->reg_rgb + 3, gi->line_rgb); gi->pen_changed = 1; break;
    case 5: gi->pen_changed = 0; break;
    case 6: std::copy(gi->reg_rgb, gi->reg_rgb + 3, gi->shade_rgb); gi->shade_changed = 1; break;
    case 7: gi->shade_level = gi->reg_shade_level; gi->shade_changed = 1; break;
    case 8: gi->shade_pattern = gi->reg_shade_pattern; gi->shade_changed = 1; break;
    case 9: gi->shade_changed = 0; break;
    case 10: std::copy(gi->reg_rgb, gi->reg_rgb + 3, gi->text_rgb); gi->text_changed = 1; break;
    case 11: gi->text_size = gi->reg_text_size; gi->text_changed = 1; break;
    case 12: gi->text_angle = gi->reg_text_angle; gi->text_changed = 1; break;
    case 13: gi->text_halign = gi->reg_text_align; gi->text_changed = 1; break;
    case 14: gi->text_valign = gi->reg_text_align; gi->text_changed = 1; break;
    case 15: gi->text_changed = 0; break;
    case 16: gi->xalpha = gi->reg_xalpha; break;
    case 17: gi->xbeta = gi->reg_xbeta; break;
    case 18: gi->yalpha = gi->reg_yalpha; break;
    case 19: gi->ybeta = gi->reg_ybeta; break;
    case 20:
        gi->linedash_n = gi->reg_dash_n;
        std::copy(gi->reg_dash, gi->reg_dash + 20, gi->linedash);
        gi->pen_changed = 1;
        break;
    case 21: gi->connect_type = gi->reg_connect_type; break;
    case 22: gi->connect_missing = gi->reg_connect_missing; break;
    case 23: gi->linewidth = gi->reg_linewidth; gi->pen_changed = 1; break;
    case 24: gi->gbeta = gi->reg_gbeta; break;
    case 25: gi->jitter = gi->reg_jitter; break;
    case 26: gi->jitterseed = gi->reg_jitterseed; break;
    case 27: gi->xlower = gi->reg_xlower; gi->xupper = gi->reg_xupper; break;
    case 28: gi->ylower = gi->reg_ylower; gi->yupper = gi->reg_yupper; break;
    case 29: gi->xtransform = gi->reg_transform; break;
    case 30: gi->ytransform = gi->reg_transform; break;
    case 31:
        std::memcpy(gi->text_font, gi->reg_font, sizeof gi->text_font - 1);
        gi->text_font[sizeof gi->text_font - 1] = '\0';
        gi->text_changed = 1;
        break;
    case 32: gi->colortype = gi->reg_colortype; break;
    case 33: gi->usepens = gi->reg_usepens; break;
    default: break;
    }
}

}  // namespace

int gdl_exec_opcode(ginfo* gi)
{
    if (gi->op == 0) {
        gdl_zap_registers(gi);
        gi->width = gi->init_width;
        gi->height = gi->init_height;
        gi->xsize = gi->init_xsize;
        gi->ysize = gi->init_ysize;
        std::copy(gi->reg_rgb, gi->reg_rgb + 3, gi->bg_rgb);
        fnt_setstick(gi, gi->text_size, gi->text_angle, gi->text_halign, gi->text_valign);
    } else if (gi->op == 148) {
        apply_register(gi);
    }
    if (!gi->render_on || !gi->active_renderer) return 0;
    return gi->active_renderer(gi->active_renderer_data, gi->op) ? 1 : 0;
}

void gdl_set_renderer(gdl_renderer fn, void* data, ginfo* gi)
{
    gi->active_renderer = fn;
    gi->active_renderer_data = data;
}

void gdl_init_renderer(ginfo* gi)
{
    if (gi->active_renderer) gi->active_renderer(gi->active_renderer_data, 5000);
}

void gdl_end_renderer(ginfo* gi)
{
    if (gi->active_renderer) gi->active_renderer(gi->active_renderer_data, 5001);
}
