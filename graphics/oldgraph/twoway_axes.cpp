// graphics/oldgraph/twoway_axes.cpp: the axes of the old two-way graph (and of the kinds that
// borrow them): options, ranges, nice values, marks, labels and the frame.
#include <cstdio>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "graphics/display_list/serset.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/oldgraph.h"
#include "graphics/oldgraph/quart.h"
#include "graphics/oldgraph/scale.h"
#include "graphics/oldgraph/twoway.h"

int ioption(int* out, const char* name, int minlen, int dflt, int low, int high)
{
    *out = findopta(name, minlen, dflt);
    return chkrange(name, *out, low, high);
}

namespace {

// A list option: bare sets *bare; with values they go to v. A list that does not read stays
// unclaimed, so the option check reports it.
void listopt(const char* name, int minlen, unsigned char* bare, double* v, int* n)
{
    if (findopt(name, minlen, 0) == 1) *bare = 1;
    const int k = findoptv(name, minlen, v, tw_maxvals, 1);
    if (k > 0) *n = k;
}

}  // namespace

int axlbl(char letter, axis_spec* a, bool rlonly)
{
    char nm[16];
    auto word = [&](const char* w) {
        std::snprintf(nm, sizeof nm, "%c%s", letter, w);
        return nm;
    };
    a->reverse = findopt(word("reverse"), 2, 0) == 1;
    a->log = findopt(word("log"), 3, 0) == 1;
    if (rlonly) return 0;
    double s[2];
    const int k = findoptv(word("scale"), 2, s, 2, 1);
    if (k == 2) {
        a->nscale = 2;
        a->scale[0] = s[0];
        a->scale[1] = s[1];
        a->on = 1;
    } else if (k == 1 && lastio) {
        optavbl[lastio - 1] = 2;   // one value: reported as incorrectly specified
    }
    listopt(word("tick"), 2, &a->baretick, a->tick, &a->ntick);
    listopt(word("line"), 3, &a->bareline, a->line, &a->nline);
    listopt(word("label"), 3, &a->barelabel, a->label, &a->nlabel);
    if (a->baretick || a->ntick || a->bareline || a->nline || a->barelabel || a->nlabel) a->on = 1;
    return 0;
}

void fixauto(axis_spec* a)
{
    if (a->barelabel || a->dfltlabel) a->nlabel = 0;
    if (a->baretick || a->dflttick) a->ntick = 0;
    if (a->bareline) a->nline = 0;
    a->dfltlabel = a->dflttick = 0;
}

void adjminmax(axis_spec* a, const double* v, int n)
{
    for (int i = 0; i < n; ++i) {
        if (v[i] >= misval) continue;
        if (*a->min >= misval || v[i] < *a->min) *a->min = v[i];
        if (*a->max >= misval || v[i] > *a->max) *a->max = v[i];
    }
}

void clean_axis(axis_spec* a)
{
    if (a->nscale == 2) adjminmax(a, a->scale, 2);
    adjminmax(a, a->line, a->nline);
    adjminmax(a, a->label, a->nlabel);
    adjminmax(a, a->tick, a->ntick);
}

bool setnatl(axis_spec* a)
{
    if (!a->barelabel && !a->baretick && !a->bareline) return false;
    const double lo = *a->min, hi = *a->max;
    if (!(lo < hi) || hi >= misval) return false;
    double first, last, step;
    int n = natscale1(5, &first, &last, &step, lo, hi);
    if (n > tw_maxvals) n = tw_maxvals;
    if (n < 1) return false;
    double v[tw_maxvals];
    double x = first;
    for (int i = 0; i < n; ++i, x += step) {
        v[i] = x;
        adjto0(&v[i], step);
    }
    if (a->log && v[0] <= 0) v[0] = lo;
    auto put = [&](unsigned char bare, double* dst, int* cnt) {
        if (!bare) return;
        std::memcpy(dst, v, sizeof(double) * n);
        *cnt = n;
    };
    put(a->barelabel, a->label, &a->nlabel);
    put(a->baretick, a->tick, &a->ntick);
    put(a->bareline, a->line, &a->nline);
    return true;
}

void dfltlbl(axis_spec* a, bool junk)
{
    if (a->nlabel) return;
    const double lo = *a->min, hi = *a->max;
    a->label[0] = lo;
    a->label[1] = hi;
    a->nlabel = 2;
    a->dfltlabel = 1;
    if (a->ntick || !junk) return;
    const double m = (lo + hi) / 2;
    a->tick[0] = m;
    a->tick[1] = (m + lo) / 2;
    a->tick[2] = (m + hi) / 2;
    a->ntick = 3;
    a->dflttick = 1;
}

void axlb2(const axis_spec& a, const page_layout& l, int side, int mirror, int type, const unsigned char edges[4],
           bool oneway)
{
    if (!a.nlabel && !a.ntick && !a.nline) return;
    if (type == 2 || type == 3) return;
    const layout_box& d = l.data;
    const bool vert = side == 1 || side == 3;
    double s, o;
    const double lo = zmap(a.log, *a.min), hi = zmap(a.log, *a.max);
    if (vert) scpscal(lo, hi, d.bottom, d.top, &s, &o);
    else scpscal(lo, hi, d.left, d.right, &s, &o);
    const int align = side == 1 ? 1 : side == 3 ? -1 : 0;
    const int markalign = vert ? 1 : 0;
    const layout_box* own = (l.present[side][4] && !(oneway && (side == 0 || side == 3))) ? &l.line[side][4] : nullptr;
    const layout_box* mir = (mirror >= 0 && l.present[mirror][4]) ? &l.line[mirror][4] : nullptr;
    const bool text = (type != 5 || edges[side]) && l.present[side][2];
    auto pos = [&](double v, int* p) {
        const double z = zmap(a.log, v);
        if (z >= misval) return false;
        *p = scatter_pos(z * s + o);
        return true;
    };
    auto mark = [&](int p) {
        boxlin(own, p, markalign);
        boxlin(mir, p, markalign);
    };
    int p;
    for (int i = 0; i < a.nlabel; ++i) {
        if (!pos(a.label[i], &p)) continue;
        if (text) {
            char buf[512];
            boxlbl(&l.line[side][2], safereforml(buf, a.fmt, a.vlab, a.label[i]), p, align);
        }
        mark(p);
    }
    for (int i = 0; i < a.ntick; ++i)
        if (pos(a.tick[i], &p)) mark(p);
    for (int i = 0; i < a.nline; ++i) {
        if (!pos(a.line[i], &p)) continue;
        if (vert) gciline(p, d.left, p, d.right);
        else gciline(d.top, p, d.bottom, p);
    }
}

void outline2(const layout_box& b, int mode)
{
    if (mode == 0 || b.top >= b.bottom || b.left >= b.right) return;
    gcipen(1);
    if (mode == 2) {
        gciline(b.top, b.left, b.top, b.right);
        gciline(b.top, b.right, b.bottom, b.right);
    }
    gciline(b.bottom, b.left, b.bottom, b.right);
    gciline(b.top, b.left, b.bottom, b.left);
}

int done(int rc, int prev, bool close)
{
    if (close) gciclose(prev);
    if (rc == 411) error(411);
    return rc;
}
