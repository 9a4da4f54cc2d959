// graphics/oldgraph/gphfile.cpp: old graph files read back: the header checks, replay of the
// version-1 records and of recorded display lists (as they are, or mapped into a rectangle of
// the old page), _asis use, and graph using, which puts several files side by side on one page.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/poll.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/gphfile.h"
#include "graphics/oldgraph/layout.h"
#include "graphics/oldgraph/oldgraph.h"
#include "graphics/oldgraph/oldgraph_internal.h"
#include "graphics/oldgraph/oldgraph_state.h"
#include "graphics/oldgraph/scale.h"
#include "graphics/oldgraph/splot.h"

namespace {

// A stream on a file, closed on every path.
struct file_stream {
    std::unique_ptr<gio_stream> gs = std::make_unique<gio_stream>();
    bool opened = false;
    int open(const char* name)
    {
        gs->external = 1;
        opened = open_gio(gs.get(), name) == 0;
        return opened ? 0 : 1;
    }
    ~file_stream()
    {
        if (opened) close_gio(gs.get());
    }
};

class player {
public:
    player(replay_context& c, gio_stream* gs) : c_(c), gs_(gs) {}
    int run();

private:
    replay_context& c_;
    gio_stream* gs_;
    bool seen0_ = false;

    bool failed() const { return gs_->error != 0; }
    int b() { return getgiob(gs_); }
    int i16() { return getgiosi(gs_); }
    int32_t i32() { return getgioli(gs_); }
    double dbl() { return getgiodb(gs_); }
    // A text of at most cap bytes with its zero: false when it is longer or has no bytes.
    bool text(char* buf, int cap)
    {
        int n = i16();
        if (failed() || n < 1 || n > cap) return false;
        getgiostr_cut(gs_, buf, cap, n);
        return !failed();
    }

    // Combination maps of display-list values; as they are for as-is replay.
    // Sums of scaled values stay within the int range (a wild extent scales to its edge).
    static int sum(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
    int mx(int x) const
    {
        if (c_.asis) return x;
        return axboc(sum(int64_t{axboc(x, c_.tw, c_.fwidth)} + c_.tleft), graph_w(), 32000);
    }
    int my(int y) const
    {
        if (c_.asis) return y;
        return sum(int64_t{axboc(sum(int64_t{axboc(y, c_.th, c_.fheight)} - c_.ttop - c_.th), graph_h(), 23063)} +
                   graph_h());
    }
    int sx(int s) const { return c_.asis ? s : axboc(axboc(s, c_.tw, c_.fwidth), graph_w(), 32000); }
    double sy(double s) const
    {
        if (c_.asis) return s;
        if (c_.fheight == 0) return 0;
        return s * c_.th / c_.fheight * graph_h() / 23063;
    }
    static int graph_w() { return CurGi ? CurGi->width : 0; }
    static int graph_h() { return CurGi ? CurGi->height : 0; }
    // Version 1: the file's (row, column) onto the old page.
    int vrow(int r) const { return axboc(r, c_.th, c_.fheight) + c_.ttop; }
    int vcol(int col) const { return axboc(col, c_.tw, c_.fwidth) + c_.tleft; }

    int version1();
    int display_list();
    int v1record(int op);
    int record(int op);
    int regset();
};

constexpr int bad = -1;   // the file ended, failed or broke a limit

int player::run()
{
    if (c_.version == 1) return version1();
    if (c_.version == 2 || c_.version == 3 || c_.version == 4 || c_.version == 8 || c_.version == 33)
        return display_list();
    return 1;
}

int player::version1()
{
    for (;;) {
        const int op = b();
        if (failed()) return bad;
        if (op == 15) return 0;
        if (poll_break()) return 1;
        if (CurGi) disp_graph(CurGi);
        if (int r = v1record(op)) return r;
    }
}

int player::v1record(int op)
{
    if (op == 0) {
        c_.fheight = i16();
        c_.fwidth = i16();
        seen0_ = true;
        return failed() ? bad : 0;
    }
    if (!seen0_) return bad;
    if (op >= 32 && op <= 47) {
        int r = i16(), col = i16();
        if (failed()) return bad;
        gcipt(vrow(r), vcol(col), op - 32);
    } else if (op >= 80 && op <= 95) {
        int r = i16(), col = i16(), size = i16();
        if (failed()) return bad;
        gcispt(vrow(r), vcol(col), axboc(size, c_.tw, c_.fwidth), op - 80);
    } else if (op == 48 || op == 96 || op == 113) {
        int r1 = i16(), c1 = i16(), r2 = i16(), c2 = i16();
        int fill = op == 113 ? 0 : b();
        if (failed()) return bad;
        if (op == 48) gciline(vrow(r1), vcol(c1), vrow(r2), vcol(c2));
        else if (op == 96) gcibox(vrow(r1), vcol(c1), vrow(r2), vcol(c2), fill);
        else gcicera(vrow(r1), vcol(c1), vrow(r2), vcol(c2));
    } else if (op == 64) {
        int r = i16(), col = i16(), rot = b(), align = b(), n = b();
        char t[256];
        for (int i = 0; i < n; ++i) t[i] = static_cast<char>(b());
        if (failed()) return bad;
        t[std::max(n, 0)] = '\0';
        gcitext(t, vrow(r), vcol(col), rot, align == 255 ? -1 : align);
    } else if (op == 65) {
        int h = i16(), w = i16();
        if (failed()) return bad;
        gcifontsize(axboc(h, c_.th, c_.fheight), axboc(w, c_.tw, c_.fwidth));
    } else if (op == 104) {
        int r = i16(), col = i16(), rad = i16(), a1 = i16(), a2 = i16(), fill = b();
        if (failed()) return bad;
        gciarc(vrow(r), vcol(col), axboc(rad, c_.tw, c_.fwidth), a1, a2, fill);
    } else if (op == 112) {
        int pen = b();
        if (failed()) return bad;
        gcipen(pen);
    } else {
        return 1;
    }
    return 0;
}

int player::display_list()
{
    for (;;) {
        const int op = b();
        if (failed()) return bad;
        if (op == 15) break;
        if (poll_break()) return 1;
        if (CurGi) disp_graph(CurGi);
        if (int r = record(op)) return r;
    }
    if (c_.asis && CurGi) gdiend();
    return 0;
}

int player::record(int op)
{
    if (op == 148) return regset();
    if (op == 0) {
        const int w = i16(), h = i16();
        const double xs = dbl(), ys = dbl();
        const int r = b(), g = b(), bl = b();
        if (failed() || !gdl_sizes_usable(w, h, xs, ys)) return bad;
        c_.fwidth = w;
        c_.fheight = h;
        seen0_ = true;
        if (c_.asis) gdiinit(r, g, bl, 0, 1, xs, ys);
        return 0;
    }
    if (!seen0_) return bad;
    ginfo* gi = CurGi;
    switch (op) {
    case 48: case 51: {
        int x1 = i16(), y1 = i16(), x2 = i16(), y2 = i16();
        if (failed()) return bad;
        if (op == 48) gdlline(gi, mx(x1), my(y1), mx(x2), my(y2));
        else gdlrectangle(gi, mx(x1), my(y1), mx(x2), my(y2));
        return 0;
    }
    case 49: case 50: case 52: case 57: case 58: {
        int x = i16(), y = i16();
        if (failed()) return bad;
        if (op == 49) gdllineto(gi, mx(x), my(y));
        else if (op == 50) gdlmoveto(gi, mx(x), my(y));
        else if (op == 52) gdlpoint(gi, mx(x), my(y));
        else if (op == 57) gdlrlineto(gi, mx(x), my(y));
        else gdlrmoveto(gi, mx(x), my(y));
        return 0;
    }
    case 53: {
        int32_t ms = i32();
        if (failed()) return bad;
        gdlsleep(gi, ms);
        return 0;
    }
    case 54: gdlupdate(gi); return 0;
    case 55: gdlcpoint(gi); return 0;
    case 56: {
        char t[504];
        if (!text(t, 504)) return bad;
        gdlctextout(gi, t);
        return 0;
    }
    case 59: gdlpolybegin(gi); return 0;
    case 60: gdlpolyend(gi); return 0;
    case 61: {
        int x = i16(), y = i16(), s = i16();
        if (failed()) return bad;
        gdlspoint(gi, mx(x), my(y), sx(s));
        return 0;
    }
    case 144: gdlpathbgn(gi); return 0;
    case 145: gdlpathend(gi); return 0;
    case 146: {
        int a = i16(), v1 = i16(), v2 = i16();
        int32_t x0 = i32(), y0 = i32(), x1 = i32(), y1 = i32();
        if (failed()) return bad;
        const int box[4] = {mx(x0), my(y0), mx(x1), my(y1)};
        gdlpointcloud(gi, a, v1, v2, box);
        return 0;
    }
    case 147: case 149: {
        int a = i16(), v1 = i16(), v2 = i16();
        if (failed()) return bad;
        if (op == 147) gdlscatter(gi, a, v1, v2);
        else gdlscatterline(gi, a, v1, v2);
        return 0;
    }
    case 150: {
        int x = i16(), y = i16();
        char t[504];
        if (!text(t, 504)) return bad;
        gdltextout(gi, mx(x), my(y), t);
        return 0;
    }
    case 151: {
        int x = i16(), y = i16(), r = i16();
        double a1 = dbl(), a2 = dbl();
        if (failed()) return bad;
        gdlpieslice(gi, mx(x), my(y), sx(r), a1, a2);
        return 0;
    }
    case 152: {
        int a = i16(), v1 = i16(), v2 = i16(), v3 = i16();
        char fmt[121];
        if (!text(fmt, 121)) return bad;
        gdlscattervalue(gi, a, v1, v2, v3, fmt);
        return 0;
    }
    case 153:
        // Its last operand named memory of the run that recorded it: read and dropped.
        i16(), i16(), i16(), i16();
        getgioptr(gs_);
        return failed() ? bad : 0;
    case 154: {
        int a = i16(), v1 = i16(), v2 = i16(), w = i16();
        double scale = dbl();
        if (failed()) return bad;
        gdlscatterweight(gi, a, v1, v2, w, scale);
        return 0;
    }
    default: return 0;
    }
}

int player::regset()
{
    const int sub = b();
    if (failed()) return bad;
    // Only the colour type and pens registers come ahead of the first record.
    if (!seen0_ && sub != 32 && sub != 33) return bad;
    ginfo* gi = CurGi;
    switch (sub) {
    case 1: gdlregsetsym(gi, b()); break;
    case 2: gdlregsetsymsize(gi, sx(i16())); break;
    case 3: {
        int pen = b();
        if (!c_.asis && !failed()) gcipen(pen);
        break;
    }
    case 4: case 6: case 10: {
        int r = b(), g = b(), bl = b();
        if (failed()) return bad;
        if (sub == 4) gdlregsetlinergb(gi, r, g, bl);
        else if (sub == 6) gdlregsetshadergb(gi, r, g, bl);
        else gdlregsettextrgb(gi, r, g, bl);
        break;
    }
    case 5: gdlregsetpenchange(gi); break;
    case 7: gdlregsetshadelevel(gi, dbl()); break;
    case 8: gdlregsetshadepattern(gi, b()); break;
    case 9: gdlregsetshadechange(gi); break;
    case 11: gdlregsettextsize(gi, sy(dbl())); break;
    case 12: gdlregsettextangle(gi, i16()); break;
    case 13: gdlregsettexthalign(gi, b()); break;
    case 14: gdlregsettextvalign(gi, b()); break;
    case 15: gdlregsettextchange(gi); break;
    case 16: case 17: case 18: case 19: case 24: {
        double v = dbl();
        if (failed() || !c_.asis) break;
        if (sub == 16) gdlregsetxalpha(gi, v);
        else if (sub == 17) gdlregsetxbeta(gi, v);
        else if (sub == 18) gdlregsetyalpha(gi, v);
        else if (sub == 19) gdlregsetybeta(gi, v);
        else gdlregsetgbeta(gi, v);
        break;
    }
    case 20: {
        int n = i16();
        if (failed() || n < 0 || n > 19) return bad;
        int dash[21] = {n};
        for (int i = 0; i <= n; ++i) dash[i + 1] = i32();
        if (failed()) return bad;
        gdlregsetlinedash(gi, dash);
        break;
    }
    case 21: gdlregsetscatterline_connect_type(gi, b()); break;
    case 22: gdlregsetscatterline_connect_missing(gi, b()); break;
    case 23: gdlregsetlinewidth(gi, sy(dbl())); break;
    case 25: gdlregsetjitter(gi, dbl()); break;
    case 26: gdlregsetjitterseed(gi, dbl()); break;
    case 27: case 28: {
        double lo = dbl(), hi = dbl();
        if (failed()) return bad;
        if (sub == 27) gdlregsetxbounds(gi, lo, hi);
        else gdlregsetybounds(gi, lo, hi);
        break;
    }
    case 29: gdlregsetxtransform(gi, b()); break;
    case 30: gdlregsetytransform(gi, b()); break;
    case 31: {
        char font[128];
        if (!text(font, 128)) return bad;
        gdlregsettextfont(gi, font);
        break;
    }
    case 32: case 33: {
        int v = b();
        if (failed() || c_.asis) break;
        if (sub == 32) gdlregsetcolortype(gi, v);
        else gdlregsetusepens(gi, v);
        break;
    }
    default: break;
    }
    return failed() ? bad : 0;
}

}  // namespace

int doplot(replay_context* c, gio_stream* gs)
{
    player p(*c, gs);
    int r = p.run();
    if (r == bad) {
        // A damaged file never leaves a half-made as-is graph open.
        if (c->asis && CurGi) gdiend();
        return replay_failed;
    }
    return r;
}

int gph_header(const char* name, gio_stream* gs, int user, int* version, int* order)
{
    unsigned char h[4];
    for (unsigned char& x : h) {
        int v = getgiob(gs);
        if (v < 0) return fierr(610, name);
        x = static_cast<unsigned char>(v);
    }
    if (h[0] != 0x81 || h[1] != 0x84) return fierr(610, name);
    const int v = h[2];
    *version = v;
    *order = h[3];
    gs->order = h[3];
    if (v == 0 || (v >= 5 && v <= 7)) return fierr(610, name);
    if (user == header_asis) {
        if (v == 33) return 0;
        if (v <= 4 || v == 8) return graphreaderr(6005, name);
        if (v <= 32) return graphreaderr(6002, name);
        if (v <= 64) return graphreaderr(6004, name);
        return graphreaderr(6003, name);
    }
    if (v <= 4 || v == 8) return 0;
    if (v == 33) return graphreaderr(6004, name);
    if (v >= 65) return graphreaderr(6003, name);
    return graphreaderr(6002, name);
}

namespace {

int open_checked(file_stream& f, const char* name, int user, int* version, int* order)
{
    if (f.open(name)) return fierr(601, name);
    return gph_header(name, f.gs.get(), user, version, order);
}

// The result of a replay as the command's return code.
int replay_rc(int r, const char* name)
{
    if (r == replay_failed) return graphreaderr(691, name);
    return r;
}

// A file name read from the line, completed with .gph.
int gph_name(char* out)
{
    char name[fnlen];
    if (int rc = gettokfn(name)) return error(rc);
    std::snprintf(filesp, sizeof filesp, "%s", name);
    dflttype("gph");
    std::snprintf(out, fnlen, "%s", filesp);
    return 0;
}

}  // namespace

int asis_use()
{
    char name[fnlen];
    if (int rc = gph_name(name)) return rc;
    if (int rc = parse_optsonly_afresh()) return rc;
    if (int rc = chkopt()) return rc;
    file_stream f;
    replay_context c{};
    if (int rc = open_checked(f, name, header_asis, &c.version, &c.order)) return rc;
    c.nfiles = 1;
    c.asis = 1;
    return replay_rc(doplot(&c, f.gs.get()), name);
}

int graph_using()
{
    // The names come before the comma; each is checked now and read again when drawn.
    std::vector<std::string> names;
    for (;;) {
        const char* p = peektok_chr();
        if (!p || !*p || *p == ',') break;
        char name[fnlen];
        if (int rc = gph_name(name)) return rc;
        file_stream f;
        int version, order;
        if (int rc = open_checked(f, name, header_using, &version, &order)) return rc;
        names.emplace_back(name);
    }
    resetparse();
    if (int rc = readoptions(); rc > 0) return rc;
    else if (rc < 0) return error(198);
    if (int rc = splot_getxysize()) return rc;
    title_set titles{};
    if (int rc = scpttl(&titles)) return rc;
    int margin = 0;
    if (int rc = scpint("margin", 1, 0, 50, &margin)) return rc;
    char copyname[fnlen] = "";
    int how = 0;
    if (!gstate) how = findusg(3, copyname, 1);
    if (int rc = chkopt()) return rc;
    bool copy = false;
    if (how) {
        std::snprintf(filesp, sizeof filesp, "%s", copyname);
        dflttype("gph");
        if (int rc = gci_copyopen(filesp, how == 2, true)) return rc;
        copy = true;
    }

    layout_box page, strip;
    boxset(&page, &strip, 23063, 32000);
    page_layout L;
    spopinit(&L);
    for (int t = 0; t < 8; ++t)
        if (titles.t[t][0]) L.present[t / 2][t % 2] = 1;
    spcrbox(&page, &L);
    int prev;
    gciopen(&prev, 1, graph_xsize, graph_ysize);
    gcipen(1);
    for (int t = 0; t < 8; ++t)
        if (titles.t[t][0]) boxtxt(&L.line[t / 2][t % 2], titles.t[t], t / 2 == 0 ? -1 : 0);

    int rc = 0;
    const int n = static_cast<int>(names.size());
    for (int i = 0; i < n && rc == 0; ++i) {
        file_stream f;
        replay_context c{};
        c.nfiles = n;
        if ((rc = open_checked(f, names[static_cast<size_t>(i)].c_str(), header_using, &c.version, &c.order))) break;
        layout_box cell;
        unsigned char edges[4];
        boxsub(i + 1, n, 0, &L.plot, &cell, edges);
        const int dv = axboc(cell.bottom - cell.top, margin, 200), dh = axboc(cell.right - cell.left, margin, 200);
        c.ttop = cell.top + dv;
        c.tleft = cell.left + dh;
        c.th = cell.bottom - dv - c.ttop;
        c.tw = cell.right - dh - c.tleft;
        rc = replay_rc(doplot(&c, f.gs.get()), names[static_cast<size_t>(i)].c_str());
    }
    gciclose(prev);
    if (copy) {
        int frc = gci_copyfinish(rc == 0);
        if (rc == 0) rc = frc;
    }
    return rc;
}
