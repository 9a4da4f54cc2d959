// graphics/display_list/gps_renderer.cpp: the PostScript graph renderer. Each display-list record
// becomes a line calling a prologue procedure; coordinates stay in display-list units. The pen,
// shade and text colours are written only when they change.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/interp/interp_state.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/display_list/gps.h"
#include "graphics/display_list/gps_internal.h"
#include "graphics/display_list/gwin_internal.h"
#include "graphics/display_list/stickfont.h"
#include "graphics/display_list/textrender.h"
#include "graphics/display_list/textrender_internal.h"

namespace {

// A position or size a file made NaN is drawn at 0, as the screen does.
int rnd(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -2147483648.0, 2147483647.0));
}

// Sums of positions read from a list or a serset stay within an int.
int add(int a, long b) { return static_cast<int>(std::clamp(a + b, -2147483648l, 2147483647l)); }

void set_point(ginfo* gi, int x, int y)
{
    gi->xcur = x;
    gi->ycur = y;
}

// ---- lines and moves ----------------------------------------------------------------------------

void gpsmoveto(gps_doc* doc, int x, int y, bool dashing);
void gpslineto(gps_doc* doc, int x, int y, bool dashing);
void gpsline(gps_doc* doc, int x0, int y0, int x1, int y1, bool dashing);

void dash_moveto(void* d, int x, int y, int) { gpsmoveto(static_cast<gps_doc*>(d), x, y, false); }
void dash_lineto(void* d, int x, int y, int) { gpslineto(static_cast<gps_doc*>(d), x, y, false); }
void dash_line(void* d, int x0, int y0, int x1, int y1, int) { gpsline(static_cast<gps_doc*>(d), x0, y0, x1, y1, false); }

// Restarts the dashing over the square 0..M, each visible piece written as an undashed segment.
void gpsls_init(gps_doc* doc)
{
    const ginfo* gi = doc->opt->gi;
    const double m = std::max(gi->width, gi->height);
    ls_init(&doc->ls, &doc->dash, 0, m, 0, m);
    ls_setusrmoveto(&doc->ls, dash_moveto);
    ls_setusrlineto(&doc->ls, dash_lineto);
    ls_setusrline(&doc->ls, dash_line);
    ls_setusrdata(&doc->ls, doc);
}

bool dashed(const gps_doc* doc) { return doc->dash.n > 0; }

// A dashed segment from the dash engine's point to (x, y): only the part near the page is cut
// into dashes; the pattern passes the rest as if it had been drawn.
void gps_dash_segment(gps_doc* doc, int x, int y)
{
    ls_state* s = &doc->ls;
    const ginfo* gi = doc->opt->gi;
    double x0, y0, t0, t1;
    ls_point(s, &y0, &x0);
    if (s->pstate == 0 || !ls_clip(gi->width, gi->height, x0, y0, x, y, &t0, &t1)) {
        ls_skip(s, y, x);
        return;
    }
    const double ax = x0 + (x - x0) * t0, ay = y0 + (y - y0) * t0;
    const double bx = x0 + (x - x0) * t1, by = y0 + (y - y0) * t1;
    if (t0 > 0) ls_skip(s, ay, ax);
    // More dashes than any page shows (a fine pattern along a long piece) print as a line.
    if (ls_too_fine(s, ls_length_to(s, by, bx))) {
        gps_ints(doc, {static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay)),
                       static_cast<int>(std::lround(bx)), static_cast<int>(std::lround(by))},
                 " Sln");
        ls_skip(s, by, bx);
    } else {
        ls_line(s, by, bx);
    }
    if (t1 < 1) ls_skip(s, y, x);
}

void gpsmoveto(gps_doc* doc, int x, int y, bool dashing)
{
    if (dashing && dashed(doc)) {
        gpsls_init(doc);
        ls_line(&doc->ls, y, x);
        set_point(doc->opt->gi, x, y);
        return;
    }
    set_point(doc->opt->gi, x, y);
    if (doc->poly) gps_ints(doc, {x, y}, " Sm");
}

void gpslineto(gps_doc* doc, int x, int y, bool dashing)
{
    ginfo* gi = doc->opt->gi;
    if (dashing && dashed(doc)) {
        gps_dash_segment(doc, x, y);
    } else if (doc->poly) {
        gps_ints(doc, {x, y}, " SPl");
    } else {
        // Each segment is a stroke of its own, so round caps join them.
        gps_ints(doc, {gi->xcur, gi->ycur}, " Sm");
        gps_ints(doc, {x, y}, " Sl");
    }
    set_point(gi, x, y);
}

void gpsline(gps_doc* doc, int x0, int y0, int x1, int y1, bool dashing)
{
    if (dashing && dashed(doc)) {
        gpsls_init(doc);
        ls_line(&doc->ls, y0, x0);
        gps_dash_segment(doc, x1, y1);
    } else {
        gps_ints(doc, {x0, y0, x1, y1}, " Sln");
    }
    set_point(doc->opt->gi, x1, y1);
}

void gpsrectangle(gps_doc* doc, int x0, int y0, int x1, int y1)
{
    gps_ints(doc, {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), doc->sfill}, " Srect");
    set_point(doc->opt->gi, x1, y1);
}

void gpspieslice(gps_doc* doc, int x, int y, int r, double a0, double a1)
{
    auto deg = [](double a) {
        const double d = std::floor(a + 0.5);
        const double r = std::isfinite(d) ? std::fmod(d, 360.0) : 0.0;
        return r == 0 ? 0.0 : r;   // never "-0.000"
    };
    gps_linef(doc, "%d %d %d %.3f %.3f %d Spie", x, y, r, deg(a0), deg(a1), doc->sfill);
}

// ---- register changes ------------------------------------------------------------------------------

bool differs(const double a[3], const double b[3]) { return a[0] != b[0] || a[1] != b[1] || a[2] != b[2]; }

void gpsregsetpenchange(gps_doc* doc)
{
    const ginfo* gi = doc->opt->gi;
    int r = gi->line_rgb[0], g = gi->line_rgb[1], b = gi->line_rgb[2];
    gpsmaprgb(doc, gi->pen, &r, &g, &b);
    const double rgb[3] = {r / 255.0, g / 255.0, b / 255.0};
    double w = gi->linewidth;
    gpsmapwidth(doc, gi->pen, &w);
    doc->dash.n = std::clamp(gi->linedash_n, 0, 19);
    std::copy(gi->linedash, gi->linedash + 20, doc->dash.b);
    if (w != doc->slw) {
        doc->slw = w;
        gps_linef(doc, "/Slw %.3f def", w);
    }
    if (differs(rgb, doc->line_rgb)) {
        std::copy(rgb, rgb + 3, doc->line_rgb);
        gps_colour_def(doc, "Slrgb", "Slcmyk", rgb);
    }
}

void gpsregsetshadechange(gps_doc* doc)
{
    const ginfo* gi = doc->opt->gi;
    double intensity = 1.0;
    const int pat = gi->shade_pattern;
    if (pat <= 9) intensity = (pat + 1) / 10.0, doc->sfill = 1;
    else if (pat == 99) doc->sfill = 0;
    else if (pat == 100) intensity = 0.0, doc->sfill = 1;
    int r = gi->shade_rgb[0], g = gi->shade_rgb[1], b = gi->shade_rgb[2];
    gpsmaprgb(doc, gi->pen, &r, &g, &b);
    const double f = intensity * gi->shade_level / 100.0;
    auto light = [f](int c) { return std::clamp(1 - (1 - c / 255.0) * f, 0.0, 1.0); };
    const double rgb[3] = {light(r), light(g), light(b)};
    doc->shade_pattern = static_cast<unsigned char>(pat);
    if (differs(rgb, doc->shade_rgb)) {
        std::copy(rgb, rgb + 3, doc->shade_rgb);
        gps_colour_def(doc, "Ssrgb", "Sscmyk", rgb);
    }
}

void gpsregsettextchange(gps_doc* doc)
{
    ginfo* gi = doc->opt->gi;
    int r = gi->text_rgb[0], g = gi->text_rgb[1], b = gi->text_rgb[2];
    gpsmaprgb(doc, gi->pen, &r, &g, &b);
    if (doc->opt->nexumfonts) {
        fnt_setstick(gi, gi->text_size, gi->text_angle, gi->text_halign, gi->text_valign);
        doc->stick_rgb[0] = r, doc->stick_rgb[1] = g, doc->stick_rgb[2] = b;
        return;
    }
    doc->text_size = gi->text_size;
    doc->text_halign = gi->text_halign;
    doc->text_valign = gi->text_valign;
    doc->text_angle = (gi->text_angle / 10) % 360;
    const double rgb[3] = {r / 255.0, g / 255.0, b / 255.0};
    if (differs(rgb, doc->text_rgb)) {
        std::copy(rgb, rgb + 3, doc->text_rgb);
        gps_colour_def(doc, "Strgb", "Stcmyk", rgb);
    }
}

// ---- text ----------------------------------------------------------------------------------------------

void gpstextout(gps_doc* doc, int x, int y, const char* text)
{
    ginfo* gi = doc->opt->gi;
    if (doc->opt->nexumfonts) {
        // Stroke text: solid lines in the text colour at the current width, the pen given back after.
        int32_t line_rgb[3], ldash[20];
        std::copy(gi->line_rgb, gi->line_rgb + 3, line_rgb);
        std::copy(gi->linedash, gi->linedash + 20, ldash);
        const int32_t ldash_n = gi->linedash_n;
        std::copy(doc->stick_rgb, doc->stick_rgb + 3, gi->line_rgb);
        gi->linedash_n = 0;
        gpsregsetpenchange(doc);
        fnt_drawstick(gi, x, y, static_cast<int>(std::strlen(text)), text, doc, gps_renderer);
        std::copy(line_rgb, line_rgb + 3, gi->line_rgb);
        std::copy(ldash, ldash + 20, gi->linedash);
        gi->linedash_n = ldash_n;
        gpsregsetpenchange(doc);
        set_point(gi, x, y);
        return;
    }
    set_point(gi, x, y);
    static const char* const procs[3] = {"Stxtl", "Stxtc", "Stxtr"};
    if (doc->text_halign > 2) return;
    const double ys = gi->ysize;
    const int s = ys > 0 ? rnd(gi->height * doc->text_size / (72 * ys)) : 0;
    double t = 0;
    switch (doc->text_valign) {
    case 0: t = axboc(s, 3, 10) - static_cast<double>(s); break;
    case 1: t = -(axboc(s, 7, 10) / 2.0); break;
    case 3: t = axboc(s, 3, 10); break;
    default: break;
    }
    const double a = doc->text_angle * M_PI / 180.0;
    const int px = add(x, rnd(-std::sin(a) * t)), py = add(y, rnd(std::cos(a) * t));
    std::string esc;
    for (const char* p = text; *p; ++p) {
        if (*p == '(' || *p == ')' || *p == '\\') esc += '\\';
        esc += *p;
    }
    char head[96];
    std::snprintf(head, sizeof head, "%d %d %.3f %d (", px, py, static_cast<double>(doc->text_angle), s);
    std::string line = head + esc + ") " + procs[doc->text_halign];
    int n = static_cast<int>(line.size());
    str2isolatin1(line.data(), line.data(), &n, 0);
    line.resize(static_cast<size_t>(n));
    prwroctal(doc->opt->outfd, line.c_str());
}

// ---- markers ---------------------------------------------------------------------------------------------

void gpsspoint(gps_doc* doc, int x, int y, int size)
{
    const int32_t* mag = doc->opt->symmag;   // all, O, o, S, T, d, p, x
    const int sym = doc->opt->gi->sym;
    if (sym >= 4 && sym <= 7) size = static_cast<int>(2l * size / 3);
    if (size < 2) size = 2;
    const double k = std::sqrt(2.0) / 2;
    const int sf = doc->sfill;
    switch (sym) {
    case 0: gps_ints(doc, {x, y}, " Spt"); break;
    case 1: gps_ints(doc, {x, y, axboc(size, mag[1], 100), sf}, " Scc "); break;
    case 2: {
        const int r = axboc(size, mag[3], 100);
        gpsrectangle(doc, add(x, -static_cast<long>(r)), add(y, -static_cast<long>(r)), add(x, r), add(y, r));
        break;
    }
    case 3: gps_ints(doc, {x, y, axboc(size, mag[4], 100), sf}, " Soldtri"); break;
    case 4: gps_ints(doc, {x, y, axboc(size, mag[2], 100), sf}, " Scc "); break;
    case 5: gps_ints(doc, {x, y, axboc(size, mag[5], 100), sf}, " Sdia"); break;
    case 6: gps_ints(doc, {x, y, axboc(size, mag[6], 100)}, " Splu"); break;
    case 7: gps_ints(doc, {x, y, axboc(size, mag[7], 100)}, " Scro"); break;
    case 8: gps_ints(doc, {x, y, rnd(size * std::sqrt(2.0)), sf}, " Sdia"); break;
    case 9: gps_ints(doc, {x, y, axboc(4, size, 3), sf}, " Stri"); break;
    case 10: gps_ints(doc, {x, y, size}, " Splu"); break;
    case 11: gps_ints(doc, {x, y, rnd(size * k)}, " Scro"); break;
    case 12: gps_ints(doc, {x, y, size, sf}, " Sdia"); break;
    case 13: {
        const int r = rnd(size * k);
        gpsrectangle(doc, add(x, -static_cast<long>(r)), add(y, -static_cast<long>(r)), add(x, r), add(y, r));
        break;
    }
    case 14: gps_ints(doc, {x, y, rnd(size * k), sf}, " Scc "); break;
    case 15: gps_ints(doc, {x, y, size, sf}, " Stri"); break;
    case 16: gps_ints(doc, {x, y, rnd(size * k)}, " Splu"); break;
    case 17: gps_ints(doc, {x, y, rnd(rnd(size * k) * k)}, " Scro"); break;
    case 18: gps_ints(doc, {x, y, size}, " Scro"); break;
    default: break;
    }
    // The marker's centre is the point, whatever the square's outline left.
    set_point(doc->opt->gi, x, y);
}

void gpspoint(gps_doc* doc, int x, int y) { gpsspoint(doc, x, y, doc->opt->gi->symsize); }

// ---- serset plots ------------------------------------------------------------------------------------------


bool usable(double v) { return v < misval; }
int trunc_dev(double v) { return static_cast<int>(std::trunc(std::clamp(v, -2147483648.0, 2147483647.0))); }

// Break is looked for once per so many points.
constexpr int poll_points = 10000;
bool stop_at(gps_doc* doc, int i)
{
    if (i % poll_points != poll_points - 1) return false;
    if (poll_break_n(poll_points)) doc->stopped = 1;
    return doc->stopped != 0;
}

void position(ginfo* gi, double x, double y, int* X, int* Y)
{
    double px = gdi_x(gi, x), py = gdi_y(gi, y);
    if (gi->jitter != 0) {
        int seed = static_cast<int>(std::trunc(gi->jitterseed));
        jitter(&px, &py, &seed, gdi_x(gi, gi->xlower), gdi_x(gi, gi->xupper), gdi_y(gi, gi->ylower),
               gdi_y(gi, gi->yupper), gi->jitter);
        gi->jitterseed = seed;
    }
    *X = trunc_dev(px);
    *Y = trunc_dev(py);
}

void gpsscatter(gps_doc* doc, int s, int xv, int yv)
{
    ginfo* gi = doc->opt->gi;
    serset_lend lend;
    if (serset_set(s)) return;
    for (int i = 0, n = serset_no(); i < n && !stop_at(doc, i); ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i);
        if (!usable(x) || !usable(y)) continue;
        int X, Y;
        position(gi, x, y, &X, &Y);
        gpspoint(doc, X, Y);
    }
}

void gpsscatterweight(gps_doc* doc, int s, int xv, int yv, int wv, double scale)
{
    ginfo* gi = doc->opt->gi;
    serset_lend lend;
    if (serset_set(s)) return;
    for (int i = 0, n = serset_no(); i < n && !stop_at(doc, i); ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i), w = serset_data(wv, i);
        if (!usable(x) || !usable(y) || !usable(w) || w < 0) continue;
        int X, Y;
        position(gi, x, y, &X, &Y);
        gpsspoint(doc, X, Y, rnd(gi->symsize * std::sqrt(w) * scale));
    }
}

void gpsscatterline(gps_doc* doc, int s, int xv, int yv)
{
    ginfo* gi = doc->opt->gi;
    serset_lend lend;
    if (serset_set(s)) return;
    bool penup = true;
    for (int i = 0, n = serset_no(); i < n && !stop_at(doc, i); ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i);
        if (!usable(x) || !usable(y)) {
            if (gi->connect_missing != 1) penup = true;
            continue;
        }
        const int gx = trunc_dev(gdi_x(gi, x)), gy = trunc_dev(gdi_y(gi, y));
        const int cx = gi->xcur, cy = gi->ycur;
        if (penup || (gi->connect_type == 4 && gx < cx)) {
            gpsmoveto(doc, gx, gy, true);
            penup = false;
            continue;
        }
        if (gi->connect_type == 2) gpslineto(doc, gx, cy, true);
        else if (gi->connect_type == 3) gpslineto(doc, cx, gy, true);
        gpslineto(doc, gx, gy, true);
    }
}

void gpspointcloud(gps_doc* doc, int s, int v1, int v2, const int box[4])
{
    serset_lend lend;
    if (serset_set(s)) return;
    double a1, b1, a2, b2;
    scpscal(serset_min(v1), serset_max(v1), box[0], box[2], &a1, &b1);
    scpscal(serset_min(v2), serset_max(v2), box[1], box[3], &a2, &b2);
    for (int i = 0, n = serset_no(); i < n && !stop_at(doc, i); ++i) {
        const double f = serset_data(v1, i), g = serset_data(v2, i);
        if (!usable(f) || !usable(g)) continue;
        // As on the screen: the second variable across, the first up.
        gpspoint(doc, trunc_dev(g * a2 + b2), trunc_dev(f * a1 + b1));
    }
}

void gpsscattervalue(gps_doc* doc, int s, int xv, int yv, int vv, const char* fmt)
{
    ginfo* gi = doc->opt->gi;
    serset_lend lend;
    if (serset_set(s)) return;
    const bool is_string = serset_vartype(vv) < 251;
    for (int i = 0, n = serset_no(); i < n && !stop_at(doc, i); ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i);
        if (!usable(x) || !usable(y)) continue;
        const std::string text = scatter_value_text(vv, i, fmt, is_string);
        gpstextout(doc, trunc_dev(gdi_x(gi, x)), trunc_dev(gdi_y(gi, y)), text.c_str());
    }
}

}  // namespace

// ---- the renderer ---------------------------------------------------------------------------------------------

unsigned char gps_renderer(void* data, int code)
{
    auto* doc = static_cast<gps_doc*>(data);
    ginfo* gi = doc->opt->gi;
    // A Break ends the replay; nothing more is written, the translation erases the output.
    if (doc->stopped || poll_break()) {
        doc->stopped = 1;
        return 1;
    }
    switch (code) {
    case 5000: doc->closed = 0; break;
    case 5001:
        if (!doc->closed) gpsclose(doc);
        doc->closed = 1;
        break;
    case 0: gpsinit(doc, gi->init_width, gi->init_height, gi->bg_rgb[0], gi->bg_rgb[1], gi->bg_rgb[2]); break;
    case 15:
        gpsclose(doc);
        doc->closed = 1;
        return 1;
    case 48: gpsline(doc, gi->x1, gi->y1, gi->x2, gi->y2, true); break;
    case 49: gpslineto(doc, gi->x2, gi->y2, true); break;
    case 50: gpsmoveto(doc, gi->x1, gi->y1, true); break;
    case 51: gpsrectangle(doc, gi->x1, gi->y1, gi->x2, gi->y2); break;
    case 52: gpspoint(doc, gi->x1, gi->y1); break;
    case 55: gpspoint(doc, gi->xcur, gi->ycur); break;
    case 56: gpstextout(doc, gi->xcur, gi->ycur, gi->text); break;
    case 57: gpslineto(doc, add(gi->xcur, gi->x2), add(gi->ycur, gi->y2), true); break;
    case 58: gpsmoveto(doc, add(gi->xcur, gi->x1), add(gi->ycur, gi->y1), true); break;
    case 59:
        doc->poly = 1;
        gps_line(doc, "Sbp");
        gps_ints(doc, {gi->xcur, gi->ycur}, " Sm");
        break;
    case 60:
        gps_ints(doc, {doc->sfill}, " Sep");
        doc->poly = 0;
        break;
    case 61: gpsspoint(doc, gi->x1, gi->y1, gi->size); break;
    case 146: gpspointcloud(doc, gi->obj_a, gi->obj_b, gi->obj_c, gi->cloud); break;
    case 147: gpsscatter(doc, gi->obj_a, gi->obj_b, gi->obj_c); break;
    case 148:
        if (gi->subcode == 5) gpsregsetpenchange(doc);
        else if (gi->subcode == 9) gpsregsetshadechange(doc);
        else if (gi->subcode == 15) gpsregsettextchange(doc);
        break;
    case 149: gpsscatterline(doc, gi->obj_a, gi->obj_b, gi->obj_c); break;
    case 150: gpstextout(doc, gi->x1, gi->y1, gi->text); break;
    case 151: gpspieslice(doc, gi->x1, gi->y1, gi->size, gi->pie_angle1, gi->pie_angle2); break;
    case 152: gpsscattervalue(doc, gi->obj_a, gi->obj_b, gi->obj_c, gi->obj_d, gi->obj_label); break;
    // 153: the label instance's key is an address of the run that wrote the list; it is never
    // followed, as on the screen.
    case 154: gpsscatterweight(doc, gi->obj_a, gi->obj_b, gi->obj_c, gi->obj_e, gi->obj_value); break;
    default: break;
    }
    return doc->stopped ? 1 : 0;
}

int gps_replay(gps_doc* doc, gio_stream* gs)
{
    ginfo* gi = doc->opt->gi;
    const gdl_renderer fn = gi->renderer, afn = gi->active_renderer;
    void* const data = gi->renderer_data;
    void* const adata = gi->active_renderer_data;
    gi->renderer = gps_renderer;
    gi->renderer_data = doc;
    const int status = gdl_replay_stream(gi, gs);
    // The document does not outlive the translation: the instance draws on its own again.
    gi->renderer = fn, gi->renderer_data = data;
    gi->active_renderer = afn, gi->active_renderer_data = adata;
    return status;
}

int gpsfinish(gps_doc* doc, int* err)
{
    const bool ok = prflush(doc->opt->outfd, err);
    if (doc->stopped) return 1;
    return ok ? 0 : 693;
}
