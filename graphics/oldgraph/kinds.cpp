// graphics/oldgraph/kinds.cpp: groups, titles, weights and the vertical axis that the one-page
// old graph kinds share.
#include "graphics/oldgraph/kinds.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/scale.h"
#include "graphics/oldgraph/scatter.h"

int kind_groups(group_set* g, int room)
{
    g->first.assign(static_cast<size_t>(room) + 1, 0);
    g->last.assign(static_cast<size_t>(room) + 1, 0);
    const int n = byoptc(g->by, nobs1, nobs2, g->first.data(), g->last.data(), room);
    if (n < 0) return -n;
    g->n = n;
    if (n == 1) {
        g->by = 0;
        g->totals = 0;
    }
    if (!g->by) g->accumulate = 0;
    if (g->totals && n > 1) {
        if (n >= room) return error(134);
        g->first[n] = nobs1;
        g->last[n] = nobs2;
        g->n = n + 1;
    }
    return 0;
}

const value_label_table* kind_vlab(int v) { return lbllist[v - 1][0] ? vlfind(lbllist[v - 1]) : nullptr; }

void group_text(char* buf, int size, const group_set& g, int group)
{
    std::string s;
    if (g.is_total(group)) {
        s = "Total";
    } else if (isstrtype(typlist[g.by - 1])) {
        char raw[nx_strmax + 2];
        s = snexum_data(g.by, g.first[group], raw);
    } else {
        char val[512];
        const double x = nexum_data(g.by, g.first[group]);
        const value_label_table* vl = kind_vlab(g.by);
        s = vl ? safereforml(val, fmtlist[g.by - 1], vl, x) : safereforms(val, fmtlist[g.by - 1], x);
    }
    const size_t a = s.find_first_not_of(' ');
    s = a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
    std::snprintf(buf, static_cast<size_t>(size), "%s", s.c_str());
}

void group_heading(char* buf, const group_set& g, int group)
{
    if (g.is_total(group)) std::snprintf(buf, 80, "Total");
    else scpvlab(buf, g.by, g.first[group], g.vlab);
}

bool kind_weight(int obs, double* w)
{
    *w = 1;
    if (!weclause) return true;
    *w = xeq(&wepgm, obs);
    return *w > 0 && *w < misval;
}

int kind_any_usable(int first, int last)
{
    for (int o = first; o <= last; ++o) {
        if (poll_break()) return -1;
        if (!selobs(o)) continue;
        double w;
        for (int v = 0; v < lnvar; ++v)
            if (nexum_data(varlist_vr[v], o) < misval) {
                if (kind_weight(o, &w)) return 1;
                break;
            }
    }
    return 0;
}

// ---- titles ----------------------------------------------------------------------------------------

namespace {
const int title_line[8][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}};
}

void mark_titles(const title_set& t, page_layout* l)
{
    for (int i = 0; i < 8; ++i)
        if (t.t[i][0]) l->present[title_line[i][0]][title_line[i][1]] = 1;
}

void draw_titles(const title_set& t, const page_layout& l)
{
    gcipen(1);
    for (int i = 0; i < 8; ++i) {
        const int s = title_line[i][0], k = title_line[i][1];
        if (t.t[i][0] && l.present[s][k]) boxtxt(&l.line[s][k], t.t[i], s == 0 ? -1 : 0);
    }
}

void subpage_layout(page_layout* l, int mag)
{
    spopinit(l);
    l->present[0][1] = 1;
    l->mag[0][1] = mag;
}

void axis_options(char letter, axis_spec* a)
{
    char nm[16];
    auto word = [&](const char* w) {
        std::snprintf(nm, sizeof nm, "%c%s", letter, w);
        return nm;
    };
    double s[2];
    const int k = findoptv(word("scale"), 2, s, 2, 1);
    if (k == 2) {
        a->nscale = 2;
        a->scale[0] = s[0];
        a->scale[1] = s[1];
    } else if (k == 1 && lastio) {
        optavbl[lastio - 1] = 2;   // one value: reported as incorrectly specified
    }
    struct row {
        const char* w;
        int minlen;
        unsigned char* bare;
        double* v;
        int* n;
    };
    const row rows[] = {{"tick", 2, &a->baretick, a->tick, &a->ntick},
                        {"line", 3, &a->bareline, a->line, &a->nline},
                        {"label", 3, &a->barelabel, a->label, &a->nlabel}};
    for (const row& r : rows) {
        if (findopt(word(r.w), r.minlen, 0) == 1) *r.bare = 1;
        const int n = findoptv(word(r.w), r.minlen, r.v, tw_maxvals, 1);
        if (n > 0) *r.n = n;
    }
    if (a->nscale || a->baretick || a->ntick || a->bareline || a->nline || a->barelabel || a->nlabel) a->on = 1;
}

// ---- the vertical axis of box and bar --------------------------------------------------------------

int yaxis_options(yaxis* y)
{
    y->axis = findopt("axis", 2, 1) != 0;
    if (int rc = ioption(&y->gap, "gap", 1, 8, 1, 10)) return rc;
    y->alt = findopt("alt", 2, -1);
    y->bind();
    axis_options('y', &y->a);
    return 0;
}

void yaxis_clean(yaxis* y)
{
    y->bind();
    clean_axis(&y->a);
    if (y->min == y->max) y->max = 2 * y->max + 1;
    if (setnatl(&y->a)) clean_axis(&y->a);
    dfltlbl(&y->a, true);
}

int mapp(const yaxis& y, double v) { return scatter_pos(y.s * v + y.o); }

void displbl(const group_set& g, int group, const page_layout& l, const layout_box& cols, bool alt, bool b2)
{
    if (g.n <= 1) return;
    const bool second = alt && group % 2 == 1;
    if (second && b2) return;
    layout_box b = l.line[2][second ? 1 : 2];
    b.left = cols.left;
    b.right = cols.right;
    char buf[200];
    group_text(buf, sizeof buf, g, group);
    gcipen(1);
    boxtxt(&b, buf, 0);
}

void yaxis_layout(page_layout* l, const title_set& t, const yaxis& y, int nvars, bool alt)
{
    spopinit(l);
    l->labelcols = y.gap;
    mark_titles(t, l);
    l->present[1][2] = l->present[1][4] = 1;
    l->present[2][2] = 1;
    if (alt) l->present[2][1] = 1;
    l->present[0][1] = 1;
    if (nvars > 2) l->present[0][0] = 1;
}

void yaxis_draw(const yaxis& y, const title_set& t, const page_layout& l, int nvars,
                void (*glyph)(const layout_box& b, int var, const void* user), const void* user)
{
    draw_titles(t, l);
    gcipen(1);
    const layout_box& d = l.data;
    const axis_spec& a = y.a;
    for (int i = 0; i < a.ntick; ++i)
        if (a.tick[i] < misval) boxlin(&l.line[1][4], mapp(y, a.tick[i]), 1);
    for (int i = 0; i < a.nlabel; ++i) {
        if (a.label[i] >= misval) continue;
        const int p = mapp(y, a.label[i]);
        boxlin(&l.line[1][4], p, 1);
        char buf[64];
        boxlbl(&l.line[1][2], safereforms(buf, "%8.0g", a.label[i]), p, 1);
    }
    for (int i = 0; i < a.nline; ++i) {
        if (a.line[i] >= misval) continue;
        const int p = mapp(y, a.line[i]);
        gciline(p, d.left, p, d.right);
    }
    if (t.t[ttl_t2][0] || (nvars > 2 && t.t[ttl_t1][0])) return;
    const int per = nvars <= 4 ? 2 : 3;
    const layout_box& t1 = l.line[0][0];
    const int w = (t1.right - t1.left) / per;
    for (int v = 0; v < nvars; ++v) {
        int row, slot;
        if (nvars <= 2) {
            row = 1;
            slot = v;
        } else {
            row = v < per ? 0 : 1;
            slot = v < per ? v : v - per;
        }
        layout_box b = l.line[0][row];
        b.left = t1.left + slot * w;
        b.right = b.left + w;
        layout_box g = b;
        g.right = g.left + 570;
        glyph(g, v, user);
        gcipen(1);
        layout_box text = b;
        text.left = g.right;
        char lab[40], buf[48];
        scplab(lab, varlist_vr[v], 32);
        std::snprintf(buf, sizeof buf, " %s", lab);
        boxtxt(&text, buf, -1);
    }
}
