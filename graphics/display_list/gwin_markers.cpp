// graphics/display_list/gwin_markers.cpp: the screen renderer's markers and the serset scatters
// expanded at drawing time (lists that carry scatter records draw their data as they replay).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/codes.h"
#include "graphics/classes/classes.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/gprefs.h"
#include "graphics/display_list/gwin_internal.h"

namespace {

int rnd(double v) { return static_cast<int>(std::floor(v + 0.5)); }

int magnification(const ginfo* gi, int symbol)
{
    switch (symbol) {
    case 1: return gi->symmag_O;
    case 2: return gi->symmag_S;
    case 3: return gi->symmag_T;
    case 4: return gi->symmag_o;
    case 5: return gi->symmag_d;
    case 6: return gi->symmag_p;
    default: return gi->symmag_x;
    }
}

}  // namespace

int marker_halfsize(const ginfo* gi, int s, int symbol)
{
    if (symbol >= 4 && symbol <= 7) s = 2 * s / 3;
    if (symbol >= 1 && symbol <= 7) s = axboc(s, magnification(gi, symbol), 100);
    else if (symbol == 8) s = rnd(s * std::sqrt(2.0));
    return s;
}

void xgdlspt(ginfo* gi, int y, int x, int size, int c)
{
    gi->xcur = x, gi->ycur = y;
    const int px = get_x(gi, x), py = get_y(gi, y);
    gi->pxcur = px, gi->pycur = py;
    if (c > 18) return;
    int s = marker_halfsize(gi, size, c);
    int r = get_x_size(gi, s);
    if (r <= 0) c = 0, s = 1, r = 1;
    int L = px - r, R = px + r, T = py - r, B = py + r;
    if (c == 11 || c == 13 || c == 14 || c == 16 || c == 17) {
        int h = rnd(s * std::sqrt(2.0) / 2);
        if (c == 17) h = rnd(h * std::sqrt(2.0) / 2);
        L = get_x(gi, x - h), R = get_x(gi, x + h), T = get_y(gi, y + h), B = get_y(gi, y - h);
    }
    switch (c) {
    case 0: XDot(gi, px, py); break;
    case 1: case 4: case 14: XFillStrokeOval(gi, L, T, R, B); break;
    case 2: case 13: {
        const int pts[8] = {L, T, R, T, R, B, L, B};
        XFillStrokePolygon(gi, pts, 4);
        break;
    }
    case 3: case 9: case 15: {
        if (c == 9 || c == 15) {
            const int up = c == 9 ? axboc(4, s, 3) : s, down = c == 9 ? axboc(2, s, 3) : s / 2;
            const int w = c == 9 ? rnd(2 * s / std::sqrt(3.0)) : rnd(s * std::sqrt(3.0) / 2);
            T = get_y(gi, y + up), B = get_y(gi, y - down), L = get_x(gi, x - w), R = get_x(gi, x + w);
        }
        const int pts[6] = {L, B, R, B, get_x(gi, x), T};
        XFillStrokePolygon(gi, pts, 3);
        break;
    }
    case 5: case 8: case 12: {
        const int pts[8] = {px, T, L, py, px, B, R, py};
        XFillStrokePolygon(gi, pts, 4);
        break;
    }
    case 6: case 10: case 16:
        XDrawLine(gi, px, T, px, B, 0);
        XDrawLine(gi, L, py, R, py, 0);
        break;
    default:   // 7, 11, 17, 18
        XDrawLine(gi, L, T, R, B, 0);
        XDrawLine(gi, R, T, L, B, 0);
        break;
    }
}

void xgdlpoint(ginfo* gi, int x, int y) { xgdlspt(gi, y, x, gi->symsize, gi->sym); }
void xgdlspoint(ginfo* gi, int x, int y, int size) { xgdlspt(gi, y, x, size, gi->sym); }

// ---- scatters -------------------------------------------------------------------------------------

namespace {


bool usable(double v) { return v < misval; }

int trunc_dev(double v) { return static_cast<int>(std::trunc(std::clamp(v, -2147483648.0, 2147483647.0))); }

// The device point of (x, y), jittered when the jitter register asks; the seed advances in place.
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

}  // namespace

void xgdlscatter(ginfo* gi, int s, int xv, int yv)
{
    serset_lend lend;
    if (serset_set(s)) return;
    for (int i = 0, n = serset_no(); i < n; ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i);
        if (!usable(x) || !usable(y)) continue;
        int X, Y;
        position(gi, x, y, &X, &Y);
        xgdlpoint(gi, X, Y);
        disp_graph(gi);
    }
}

void xgdlscatterline(ginfo* gi, int s, int xv, int yv)
{
    serset_lend lend;
    if (serset_set(s)) return;
    bool penup = true;
    for (int i = 0, n = serset_no(); i < n; ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i);
        if (!usable(x) || !usable(y)) {
            if (gi->connect_missing != 1) penup = true;
            continue;
        }
        const int gx = trunc_dev(gdi_x(gi, x)), gy = trunc_dev(gdi_y(gi, y));
        const int cx = gi->xcur, cy = gi->ycur;
        if (penup || (gi->connect_type == 4 && gx < cx)) {
            xgdlmoveto(gi, gx, gy, 1);
        } else {
            if (gi->connect_type == 2) xgdllineto(gi, gx, cy, 1);
            else if (gi->connect_type == 3) xgdllineto(gi, cx, gy, 1);
            xgdllineto(gi, gx, gy, 1);
        }
        penup = false;
        disp_graph(gi);
    }
}

void xgdlscatterweight(ginfo* gi, int s, int xv, int yv, int wv, double scale)
{
    serset_lend lend;
    if (serset_set(s)) return;
    for (int i = 0, n = serset_no(); i < n; ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i), w = serset_data(wv, i);
        if (!usable(x) || !usable(y) || !usable(w) || w < 0) continue;
        int X, Y;
        position(gi, x, y, &X, &Y);
        xgdlspoint(gi, X, Y, rnd(gi->symsize * (std::sqrt(w) * scale)));
        disp_graph(gi);
    }
}

void xgdlscattervalue(ginfo* gi, int s, int xv, int yv, int vv, const char* fmt)
{
    serset_lend lend;
    if (serset_set(s)) return;
    const bool is_string = serset_vartype(vv) < 251;
    for (int i = 0, n = serset_no(); i < n; ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i);
        if (!usable(x) || !usable(y)) continue;
        const std::string text = scatter_value_text(vv, i, fmt, is_string);
        xgdltextout(gi, trunc_dev(gdi_x(gi, x)), trunc_dev(gdi_y(gi, y)), text.c_str());
        disp_graph(gi);
    }
}

void xgdlscatterlabel(ginfo* gi, int s, int xv, int yv, int lv, cls_node* labels)
{
    serset_lend lend;
    if (!labels || serset_set(s)) return;
    for (int i = 0, n = serset_no(); i < n; ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i);
        if (!usable(x) || !usable(y)) continue;
        const char* text = get_str(labels, label_member(serset_data(lv, i)).c_str());
        if (!text || !text[0]) continue;
        xgdltextout(gi, trunc_dev(gdi_x(gi, x)), trunc_dev(gdi_y(gi, y)), text);
        disp_graph(gi);
    }
}

void xgdlpointcloud(ginfo* gi, int s, int v1, int v2, const int box[4])
{
    serset_lend lend;
    if (serset_set(s)) return;
    double a1, b1, a2, b2;
    scpscal(serset_min(v1), serset_max(v1), box[0], box[2], &a1, &b1);
    scpscal(serset_min(v2), serset_max(v2), box[1], box[3], &a2, &b2);
    for (int i = 0, n = serset_no(); i < n; ++i) {
        const double f = serset_data(v1, i), g = serset_data(v2, i);
        if (!usable(f) || !usable(g)) continue;
        // The axes cross: the second variable gives x, the first y.
        xgdlpoint(gi, trunc_dev(g * a2 + b2), trunc_dev(f * a1 + b1));
        disp_graph(gi);
    }
}
