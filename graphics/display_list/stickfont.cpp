// graphics/display_list/stickfont.cpp: the stick font over the stroke table (strokefont.h).
#include "graphics/display_list/stickfont.h"

#include <algorithm>
#include <cmath>

#include "graphics/display_list/strokefont.h"

namespace {

int rnd(double v) { return static_cast<int>(std::floor(v + 0.5)); }
// a x b / c rounded, the scale of the old page.
int axboc(int a, int b, int c) { return c ? rnd(static_cast<double>(a) * b / c) : 0; }

// Codes without a glyph are drawn as the blank.
int glyph_of(unsigned char code) { return code >= 32 && code <= 130 ? code - 32 : 0; }

int char_width(const ginfo* gi, int advance_byte) { return rnd(gi->stick.height * stick_aspect * advance_byte / 255.0); }

void project(const ginfo* gi, int x, int y, int* ox, int* oy)
{
    double a = gi->stick.angle * 2 * M_PI / 3600;
    *ox = rnd(x * std::cos(a) - y * std::sin(a));
    *oy = rnd(x * std::sin(a) + y * std::cos(a));
}

}  // namespace

void fnt_setstick(ginfo* gi, double size, int angle, int halign, int valign)
{
    double d = 72.0 * gi->ysize * 255;
    double h = d > 0 ? size * gi->height * 200 / d : 0;
    stick_font_state& st = gi->stick;
    st.height = std::isfinite(h) ? rnd(std::clamp(h, -1.0 * stick_max_height, 1.0 * stick_max_height)) : 0;
    st.angle = angle;
    st.halign = halign;
    st.valign = valign;
}

int padding(const ginfo* gi)
{
    double cell = gi->stick.height * stick_aspect;
    // No height: as many characters as fit, the smallest padding's case.
    double c = cell != 0 ? std::floor(gi->width / cell + 0.5) : 1600;
    int v = c >= 1600 ? 194 : c <= 30 ? 55 : 200 - 4331 / static_cast<int>(c);
    return axboc(v, 90, 100);
}

int fnt_stringwidth(const ginfo* gi, const char* text, int len)
{
    int pad = padding(gi), w = 0;
    for (int i = 0; i < len && text[i]; ++i) {
        int start, count;
        fntep(glyph_of(static_cast<unsigned char>(text[i])), &start, &count);
        w += char_width(gi, count > 0 ? fnt(start) : 0) + pad;
    }
    return w;
}

void fnt_charstrokes(const ginfo* gi, int code, fnt_strokes* rec)
{
    int start, count;
    fntep(glyph_of(static_cast<unsigned char>(code)), &start, &count);
    int w = char_width(gi, count > 0 ? fnt(start) : 0);
    rec->advance = w + padding(gi);
    rec->n = 0;
    unsigned char next = 1;
    for (int i = 1; i + 1 < count && rec->n < 48; i += 2) {
        int xb = fnt(start + i), yb = fnt(start + i + 1);
        if (xb == 255 && yb == 255) {
            next = 0;
            continue;
        }
        rec->flag[rec->n] = next;
        rec->x[rec->n] = axboc(xb, w, 255);
        rec->y[rec->n] = axboc(200 - yb, gi->stick.height, 255);
        ++rec->n;
        next = 1;
    }
}

void fnt_drawstick(ginfo* gi, int x, int y, int len, const char* text, void* data, gdl_renderer callback)
{
    int dx = 0, dy = 0;
    const stick_font_state& st = gi->stick;
    if (st.halign == 1) dx = -(fnt_stringwidth(gi, text, len) / 2);
    else if (st.halign == 2) dx = -fnt_stringwidth(gi, text, len);
    int cap = axboc(st.height, 200, 255);
    if (st.valign == 0) dy = -cap;
    else if (st.valign == 1) dy = -(cap / 2);
    else if (st.valign == 3) dy = axboc(st.height, 55, 255);
    if (st.angle) project(gi, dx, dy, &dx, &dy);
    int ox = x + dx, oy = y + dy;
    int penx = 0, peny = 0, total = 0;
    fnt_strokes rec;
    for (int i = 0; i < len && text[i]; ++i) {
        fnt_charstrokes(gi, static_cast<unsigned char>(text[i]), &rec);
        for (int k = 0; k < rec.n; ++k) {
            int px = rec.x[k], py = rec.y[k];
            if (st.angle) project(gi, px, py, &px, &py);
            px += ox + penx, py += oy + peny;
            if (k == 0 || rec.flag[k] == 0) {
                gi->x1 = px, gi->y1 = py;
                callback(data, 50);
            } else {
                gi->x2 = px, gi->y2 = py;
                callback(data, 49);
            }
        }
        total += rec.advance;
        penx = total, peny = 0;
        if (st.angle) project(gi, total, 0, &penx, &peny);
    }
}
