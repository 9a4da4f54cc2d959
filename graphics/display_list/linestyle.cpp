// graphics/display_list/linestyle.cpp: dash patterns and the dashing of polylines.
#include "graphics/display_list/linestyle.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/display_list/gdi_internal.h"

namespace {

struct element {
    char ch;
    int length, dash;
};
constexpr element elements[] = {{'#', 300, 0}, {'-', 1300, 900}, {'.', 500, 150}, {'_', 3000, 2400}, {'l', 3000, 3000}};
constexpr int maxdashes = 9;

// Far-away points stay within what the walk can measure.
int64_t to_pattern(double v, double scale, double offset)
{
    double p = std::floor(v * scale + offset + 0.5);
    return static_cast<int64_t>(std::clamp(p, -1e12, 1e12));
}

int64_t length(int64_t dx, int64_t dy)
{
    return static_cast<int64_t>(std::floor(std::hypot(static_cast<double>(dx), static_cast<double>(dy)) + 0.5));
}

// A position or size a file made NaN is drawn at 0, as the screen does.
int rnd(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::floor(v + 0.5), -2147483648.0, 2147483647.0));
}

void draw_piece(ls_state* s, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    double ux0 = (static_cast<double>(x0) - s->xoffset) * s->xinv, uy0 = (static_cast<double>(y0) - s->yoffset) * s->yinv;
    double ux1 = (static_cast<double>(x1) - s->xoffset) * s->xinv, uy1 = (static_cast<double>(y1) - s->yoffset) * s->yinv;
    if (s->line) s->line(s->data, rnd(ux0), rnd(uy0), rnd(ux1), rnd(uy1), 0);
    else gdiline(ux0, uy0, ux1, uy1);
    s->pstate = 2;
}

void solid_point(ls_state* s, double y, double x)
{
    int ix = rnd(x), iy = rnd(y);
    if (s->pstate == 1) {
        if (s->moveto) s->moveto(s->data, static_cast<int>(s->lastx), static_cast<int>(s->lasty), 0);
        else gdimoveto(static_cast<double>(s->lastx), static_cast<double>(s->lasty));
        s->pstate = 2;
    }
    if (s->pstate == 2) {
        if (s->lineto) s->lineto(s->data, ix, iy, 0);
        else gdilineto(ix, iy);
    } else {
        s->pstate = 1;
    }
    s->lastx = ix, s->lasty = iy;
}

}  // namespace

void ls_init(ls_state* s, const ls_pattern* pat, double y0, double y1, double x0, double x1)
{
    auto scale = [](double lo, double hi, double* sc, double* off, double* inv) {
        double range = hi - lo;
        *sc = range != 0 ? 65000.0 / range : 0;
        *inv = *sc != 0 ? 1 / *sc : 0;
        *off = -*sc * lo;
    };
    scale(x0, x1, &s->xscale, &s->xoffset, &s->xinv);
    scale(y0, y1, &s->yscale, &s->yoffset, &s->yinv);
    s->lastx = s->lasty = 0;
    s->pos = s->idx = 0;
    s->pstate = 0;
    // A register may hold any numbers: boundaries that never decrease keep every walk finite.
    s->pat = ls_pattern{};
    if (pat && pat->n > 0) {
        int n = std::min(pat->n, 19);
        s->pat.n = n;
        for (int i = 1; i < n; ++i) s->pat.b[i] = std::max(pat->b[i], s->pat.b[i - 1]);
    }
    s->moveto = s->lineto = nullptr;
    s->line = nullptr;
    s->data = nullptr;
}

void ls_setusrmoveto(ls_state* s, ls_point_fn f) { s->moveto = f; }
void ls_setusrlineto(ls_state* s, ls_point_fn f) { s->lineto = f; }
void ls_setusrline(ls_state* s, ls_line_fn f) { s->line = f; }
void ls_setusrdata(ls_state* s, void* data) { s->data = data; }
void ls_finish(ls_state*) {}

void ls_line(ls_state* s, double y, double x)
{
    if (s->pat.n == 0) return solid_point(s, y, x);
    int64_t ex = to_pattern(x, s->xscale, s->xoffset), ey = to_pattern(y, s->yscale, s->yoffset);
    if (s->pstate == 0) {
        s->lastx = ex, s->lasty = ey;
        s->pstate = 1;
        return;
    }
    const int* b = s->pat.b;
    if (b[1] == 0) return;
    int64_t sx = s->lastx, sy = s->lasty;
    int64_t L = length(ex - sx, ey - sy);
    for (;;) {
        int end = b[s->idx + 1];
        if (end == 0) {
            s->idx = 0, s->pos = 0;
            end = b[1];
        }
        int64_t rest = end - s->pos;
        if (L < rest) {
            if (s->idx % 2 == 0) draw_piece(s, sx, sy, ex, ey);
            s->pos += static_cast<int>(L);
            break;
        }
        int64_t px = ex, py = ey;
        if (L > 0) {
            px = sx + static_cast<int64_t>(std::floor(static_cast<double>(ex - sx) * rest / L + 0.5));
            py = sy + static_cast<int64_t>(std::floor(static_cast<double>(ey - sy) * rest / L + 0.5));
        }
        if (s->idx % 2 == 0 && rest > 0) draw_piece(s, sx, sy, px, py);
        s->pos = end;
        ++s->idx;
        sx = px, sy = py;
        L = length(ex - sx, ey - sy);
    }
    s->lastx = ex, s->lasty = ey;
}

void ls_skip(ls_state* s, double y, double x)
{
    if (s->pat.n == 0) {
        // Solid: the next point starts a new polyline here.
        s->lastx = rnd(x), s->lasty = rnd(y);
        if (s->pstate == 2) s->pstate = 1;
        return;
    }
    int64_t ex = to_pattern(x, s->xscale, s->xoffset), ey = to_pattern(y, s->yscale, s->yoffset);
    if (s->pstate == 0 || s->pat.b[1] == 0) {
        s->lastx = ex, s->lasty = ey;
        if (s->pstate == 0) s->pstate = 1;
        return;
    }
    const int* b = s->pat.b;
    const int last = s->pat.n - 1;   // b[last] is the period; b[last + 1] ends the list
    const int64_t period = b[last];
    const int64_t at = (s->pos + length(ex - s->lastx, ey - s->lasty)) % period;
    int idx = 0;
    while (idx + 1 < last && b[idx + 1] <= at) ++idx;
    s->idx = idx;
    s->pos = static_cast<int>(at);
    s->lastx = ex, s->lasty = ey;
}

bool ls_clip(double w, double h, double x0, double y0, double x1, double y1, double* t0, double* t1)
{
    const double m = std::max({w, h, 1.0});
    const double lo[2] = {-m, -m}, hi[2] = {w + m, h + m};
    const double p0[2] = {x0, y0}, d[2] = {x1 - x0, y1 - y0};
    *t0 = 0, *t1 = 1;
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            if (p0[k] < lo[k] || p0[k] > hi[k]) return false;
            continue;
        }
        double a = (lo[k] - p0[k]) / d[k], b = (hi[k] - p0[k]) / d[k];
        if (a > b) std::swap(a, b);
        *t0 = std::max(*t0, a);
        *t1 = std::min(*t1, b);
        if (*t0 > *t1) return false;
    }
    return true;
}

void ls_point(const ls_state* s, double* y, double* x)
{
    if (s->pat.n == 0) {
        *x = static_cast<double>(s->lastx), *y = static_cast<double>(s->lasty);
        return;
    }
    *x = (static_cast<double>(s->lastx) - s->xoffset) * s->xinv;
    *y = (static_cast<double>(s->lasty) - s->yoffset) * s->yinv;
}

int64_t ls_length_to(const ls_state* s, double y, double x)
{
    if (s->pat.n == 0) return 0;
    return length(to_pattern(x, s->xscale, s->xoffset) - s->lastx, to_pattern(y, s->yscale, s->yoffset) - s->lasty);
}

int64_t ls_dash_count(const ls_state* s, int64_t units)
{
    if (s->pat.n < 2 || s->pat.b[1] == 0) return 0;
    const int64_t period = std::max(s->pat.b[s->pat.n - 1], 1);
    const int64_t dashes = s->pat.n / 2;   // pieces 0, 2, 4, ... of a period
    return (units / period + 1) * dashes;
}

bool ls_too_fine(const ls_state* s, int64_t units) { return ls_dash_count(s, units) > 4096; }

int ls_dashes(const ls_state* s, double lengths[20], double* offset)
{
    const int* b = s->pat.b;
    if (s->pat.n == 0) return 0;
    if (b[1] == 0) return -1;
    const int m = s->pat.n - 1;   // pieces: dash, gap, dash, ...
    if (m <= 1) return 0;
    if (m % 2 == 0) {
        for (int i = 0; i < m; ++i) lengths[i] = b[i + 1] - b[i];
        *offset = s->pos;
        return m;
    }
    // An odd count ends on a dash that runs into the first one: they join.
    const double tail = b[m] - b[m - 1];
    lengths[0] = tail + b[1];
    for (int i = 1; i < m - 1; ++i) lengths[i] = b[i + 1] - b[i];
    *offset = tail + s->pos;
    return m - 1;
}

void ls_mkpat(ls_pattern* pat, const char* text)
{
    *pat = ls_pattern{};
    if (!text || !*text || (text[0] == 'l' && !text[1])) return;
    int b[21] = {0};
    int cnt = 1, dashes = 0, aside = 0;
    bool stopped = false;
    for (const char* p = text; *p && !stopped; ++p) {
        const element* e = nullptr;
        for (const element& el : elements)
            if (el.ch == *p) e = &el;
        if (!e) return;   // solid
        int lead = (e->length - e->dash) / 2, trail = e->length - e->dash - lead;
        if (e->dash == 0) {
            if (dashes) b[cnt - 1] += e->length;
        } else if (dashes == maxdashes) {
            b[cnt - 1] = 0;   // repeat right after the ninth dash
            cnt -= 1;
            stopped = true;
        } else if (!dashes) {
            b[1] = e->dash;
            b[2] = e->dash + trail;
            cnt = 3;
            aside = lead;
            ++dashes;
        } else {
            b[cnt - 1] += lead;
            b[cnt] = b[cnt - 1] + e->dash;
            b[cnt + 1] = b[cnt] + trail;
            cnt += 2;
            ++dashes;
        }
    }
    // Only '#': nothing is ever drawn dashed.
    if (!dashes) return;
    if (!stopped) {
        b[cnt - 1] += aside;
        if (b[cnt - 1] == b[cnt - 2]) {
            b[cnt - 1] = 0;
            cnt -= 1;
        } else {
            b[cnt] = 0;
        }
    }
    pat->n = cnt;
    std::copy(b, b + 20, pat->b);
}

void ls_gciinit(ls_state* s, const char* text)
{
    ls_pattern pat;
    ls_mkpat(&pat, text);
    ls_init(s, &pat, 31988, 0, 0, 32000);
}
