// graphics/oldgraph/layout.cpp: text boxes, the four-side page layout, the grid of several
// graphs on one page, stroke-font text widths, and the boxes a finished graph leaves behind.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/strokefont.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/layout.h"
#include "graphics/oldgraph/oldgraph_state.h"
#include "graphics/oldgraph/scale.h"

void boxset(layout_box* page, layout_box* title, int height, int width)
{
    *page = layout_box{0, 0, height, width, axboc(height, textsize, 2500), axboc(width, textsize, 7200), 0};
    if (!title) return;
    boxsplit(page, 2, axboc(height, 298, 10000), title, page);
    // The title strip keeps its size whatever textsize says.
    title->charheight = axboc(height, 10, 336);
    title->charwidth = axboc(width, 10, 963);
}

void boxsplit(const layout_box* src, int side, int t, layout_box* strip, layout_box* rest)
{
    layout_box s = *src, r = *src;
    switch (side) {
    case 0: s.bottom = r.top = src->top + t; break;
    case 1: s.right = r.left = src->left + t; break;
    case 2: s.top = r.bottom = src->bottom - t; break;
    case 3: s.left = r.right = src->right - t; break;
    default: break;
    }
    *strip = s;
    if (rest) *rest = r;
}

void boxcpy(layout_box* dst, const layout_box* src) { *dst = *src; }

void boxind(layout_box* dst, const layout_box* src, int percent)
{
    int d = axboc(src->right - src->left, percent, 100);
    *dst = *src;
    dst->top += d;
    dst->left += d;
    dst->bottom -= d;
    dst->right -= d;
}

void boxmtxt(layout_box* b, int percent)
{
    b->charheight = axboc(b->charheight, percent, 100);
    b->charwidth = axboc(b->charwidth, percent, 100);
}

int lencoor(int align, int low, int high)
{
    if (align == -1) return low;
    if (align == 1) return high;
    return high / 2 + low / 2;
}

void boxtxt(const layout_box* b, const char* text, int align)
{
    // The baseline sits 21.5 % of a character above the box's edge.
    const int lift = axboc(b->charheight, 215, 1000);
    if (!b->vertical) {
        gcifontsize(b->charheight, b->charwidth);
        gcitext(text, b->bottom - lift, lencoor(align, b->left, b->right), 0, align);
    } else {
        gcifontsize(b->charwidth, b->charheight);
        gcitext(text, lencoor(align, b->bottom, b->top), b->right - lift, 1, align);
    }
}

void boxlbl(const layout_box* b, const char* text, int pos, int align)
{
    std::string t(text);
    size_t s = t.find_first_not_of(' ');
    t = s == std::string::npos ? "" : t.substr(s, t.find_last_not_of(' ') - s + 1);
    gcifontsize(b->charheight, b->charwidth);
    if (align == 0) {
        const int row = b->bottom - axboc(b->charheight, 215, 1000);
        // A label that would cross the right edge ends at it.
        if (fntswid(t.c_str(), 0) / 2 > b->right - pos) gcitext(t.c_str(), row, b->right, 0, 1);
        else gcitext(t.c_str(), row, pos, 0, 0);
    } else if (align == 1) {
        gcitext(t.c_str(), pos + b->charheight / 2, b->right, 0, 1);
    } else {
        gcitext(t.c_str(), pos + b->charheight / 2, b->left, 0, -1);
    }
}

void boxlin(const layout_box* b, int pos, int align)
{
    if (!b) return;
    if (align == 1 || align == -1) gciline(pos, b->right, pos, b->left);
    else gciline(b->bottom, pos, b->top, pos);
}

void setarr(int k, int n, int extra, int* row, int* col, int* grid)
{
    const int c = extra ? n - 1 : n;
    int e = 1;
    while (e * e < c) ++e;
    *grid = e;
    if (extra && k == n) {
        if (c == e * e) {
            *row = *col = *grid = e + 1;
        } else {
            *row = *col = e;
        }
        return;
    }
    *row = (k - 1) / e + 1;
    *col = (k - 1) % e + 1;
    if (extra && c == e * e) *grid = e + 1;
}

void setsubd(int k, int n, int low, int high, int* from, int* to)
{
    *from = low + axboc(k - 1, high - low, n);
    *to = low + axboc(k, high - low, n);
}

void boxsub(int k, int n, int extra, const layout_box* b, layout_box* cell, unsigned char edges[4])
{
    int r, c, g;
    setarr(k, n, extra, &r, &c, &g);
    layout_box out = *b;
    setsubd(c, g, b->left, b->right, &out.left, &out.right);
    setsubd(r, g, b->top, b->bottom, &out.top, &out.bottom);
    if (g == 2) {
        out.charheight = axboc(b->charheight, 3, 4);
        out.charwidth = axboc(b->charwidth, 3, 4);
    } else if (g >= 3) {
        out.charheight = axboc(b->charheight, 2, g);
        out.charwidth = axboc(b->charwidth, 2, g);
    }
    *cell = out;
    edges[0] = edges[1] = edges[2] = edges[3] = 1;
    for (int j = 1; j <= n; ++j) {
        int rj, cj, gj;
        setarr(j, n, extra, &rj, &cj, &gj);
        if (cj == c) {
            if (rj < r) edges[0] = 0;
            if (rj > r) edges[2] = 0;
        }
        if (rj == r) {
            if (cj < c) edges[1] = 0;
            if (cj > c) edges[3] = 0;
        }
    }
}

void spopinit(page_layout* l)
{
    std::memset(l->mag, 0, sizeof l->mag);
    std::memset(l->present, 0, sizeof l->present);
    l->labelcols = 8;
}

int dfltmag(int given, int side, int line)
{
    if (given) return given;
    if (line == 0) return side == 2 ? 100 : 70;
    if (line >= 1 && line <= 3) return 70;
    return 45;
}

void spcrbox(const layout_box* page, page_layout* l)
{
    layout_box plot = *page;
    const int ch = page->charheight, cw = page->charwidth;
    for (int s = 0; s < 4; ++s) {
        for (int k = 0; k < 5; ++k) {
            int m = 0, t = 0, gap = 0, vertical = 0;
            if (l->present[s][k]) {
                m = dfltmag(l->mag[s][k], s, k);
                // The marginal and tick lines keep their size whatever textsize is.
                if (k == 3 || k == 4) m = axboc(m, 100, textsize);
                if ((s == 1 || s == 3) && k == 2) {
                    int unit = axboc(cw, m, 100);
                    t = axboc(unit, l->labelcols * 132, 100);
                    gap = unit;
                } else {
                    t = axboc(ch, m, 100);
                    gap = k == 4 ? 0 : axboc(t, 20, 100);
                    vertical = s == 1 || s == 3;
                }
            }
            layout_box cut;
            boxsplit(&plot, s, t, &l->line[s][k], &plot);
            boxsplit(&plot, s, gap, &cut, &plot);
            boxmtxt(&l->line[s][k], m);
            l->line[s][k].vertical = vertical;
        }
    }
    for (int s = 0; s < 4; ++s) {
        for (int k = 0; k < 5; ++k) {
            layout_box& b = l->line[s][k];
            if (s == 0 || s == 2) {
                b.left = plot.left;
                b.right = plot.right;
            } else {
                b.top = plot.top;
                b.bottom = plot.bottom;
            }
        }
    }
    l->line[2][0].left = page->left;
    l->line[2][0].right = page->right;
    l->plot = plot;
    const int d = axboc(page->right - page->left, 2, 100);
    l->data = plot;
    l->data.top += d;
    l->data.left += d;
    l->data.bottom -= d;
    l->data.right -= d;
}

int topad(int vertical)
{
    int a;
    if (vertical) a = gci_fontheight ? 23063 / gci_fontheight : 1600;
    else a = gci_fontwidth ? axboc(32000 / gci_fontwidth, 72, 100) : 1600;
    int b = a >= 1600 ? 194 : a <= 30 ? 55 : 200 - 4331 / a;
    return vertical ? b : axboc(b, 90, 100);
}

int fntswid(const char* text, int vertical)
{
    long long sum = 0, n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, ++n) {
        int start, count;
        fntep(fnt_index(*p), &start, &count);
        sum += count > 0 ? fnt(start) : 0;
    }
    long long units = sum + static_cast<long long>(topad(vertical)) * n;
    if (units > INT32_MAX) units = INT32_MAX;
    return axboc(static_cast<int>(units), vertical ? gci_fontheight : gci_fontwidth, 255);
}

void boxtext(const layout_box* b, char* buf, int size)
{
    std::snprintf(buf, static_cast<size_t>(size), "%d,%d,%d,%d,%d,%d,%d", b->top, b->left, b->bottom, b->right,
                  b->charheight, b->charwidth, b->vertical);
}

namespace {

void savebox(const layout_box* b, const char* rname, const char* global)
{
    char buf[100];
    boxtext(b, buf, sizeof buf);
    retval_erase(rname);
    retval_set_local(rname, buf);
    macresave(global, buf);
}

}  // namespace

void savegbox(const layout_box* b) { savebox(b, "gbox", "S_G1"); }
void savedbox(const layout_box* b) { savebox(b, "dbox", "S_G2"); }

int getbbox(layout_box* page, layout_box* title, double work[7], int* given)
{
    *given = 0;
    takeopt("bbox", 4);   // bare, it says nothing
    int n = findoptv("bbox", 4, work, 7, 0);
    if (!lastio) return 0;
    if (n != 7) return 198;
    for (int i = 0; i < 7; ++i) {
        double v = std::trunc(work[i]);
        if (!(std::fabs(v) < 2147483648.0)) return 198;
    }
    *page = layout_box{static_cast<int>(work[0]), static_cast<int>(work[1]), static_cast<int>(work[2]),
                       static_cast<int>(work[3]), static_cast<int>(work[4]), static_cast<int>(work[5]),
                       static_cast<int>(work[6])};
    boxsplit(page, 2, axboc(page->bottom - page->top, 298, 10000), title, page);
    *given = 1;
    const layout_box& p = *page;
    bool ok = p.top >= 0 && p.top <= 23063 && p.left >= 0 && p.left <= 32000 && p.top <= p.bottom &&
              p.bottom <= 23063 && p.left <= p.right && p.right <= 32000 && work[4] > 0 && work[4] <= 32000 &&
              work[5] > 0 && work[5] <= 32000 && (work[6] == 0 || work[6] == 1);
    return ok ? 0 : 198;
}
