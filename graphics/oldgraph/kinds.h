// graphics/oldgraph/kinds.h: what the one-page kinds of the old graph command (oneway, box,
// bar, histogram, matrix, pie, star) share: by() groups with their totals group, titles, the
// box and bar vertical axis, and the small computations their tests drive directly.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "graphics/oldgraph/layout.h"
#include "graphics/oldgraph/quart.h"
#include "graphics/oldgraph/splot.h"
#include "graphics/oldgraph/twoway.h"

struct value_label_table;

// ---- groups --------------------------------------------------------------------------------------
struct group_set {
    int by = 0;                             // by variable, 0 none
    const value_label_table* vlab = nullptr;
    unsigned char totals = 0, accumulate = 0;
    int n = 0;
    std::vector<int> first, last;
    bool is_total(int g) const { return totals && g == n - 1; }
    // The observations group g covers: from the first group's first under accumulate.
    int from(int g) const { return accumulate ? first[0] : first[g]; }
};
// The groups of g->by over the command's range, room for `room`; with one group by and totals
// are dropped, with totals the whole range is appended (134 when room is full). 0, or a code.
// g->n is 0 when no group exists.
int kind_groups(group_set* g, int room);
// "Total", or the by value's text: the display format and value label, blanks trimmed.
void group_text(char* buf, int size, const group_set& g, int group);
// scpvlab's heading of a sub-page ("Total" for the totals group).
void group_heading(char* buf, const group_set& g, int group);

// ---- observations --------------------------------------------------------------------------------
// Calls f(first observation, count, values) over first..last in blocks of var's values, the
// storage type switched once a block. False after a Break.
template <class F>
bool blocks(int var, int first, int last, F f)
{
    constexpr int block = 4096;
    const var_cursor cur = varcursor(var);
    double buf[block];
    for (int j = first; j <= last; j += block) {
        const int n = last - j + 1 < block ? last - j + 1 : block;
        if (poll_break_n(n)) return false;
        read_column(cur, j, n, buf);
        f(j, n, buf);
    }
    return true;
}
// Under a weight clause, *w is the weight and false when it is not above 0 or missing; else 1.
bool kind_weight(int obs, double* w);
// 1 when some observation of first..last satisfies the if clause with a value of a varlist
// variable that is not missing (and, under a weight clause, a weight above 0); 0 when none does,
// which the kinds report as "no observations"; -1 after a Break.
int kind_any_usable(int first, int last);
const value_label_table* kind_vlab(int var);

// ---- titles ------------------------------------------------------------------------------------------
// Marks the title lines that have a text.
void mark_titles(const title_set& t, page_layout* l);
// t1 and t2 left-aligned, the others centred, pen 1; only lines the layout holds.
void draw_titles(const title_set& t, const page_layout& l);
// A sub-page's layout: its t2 line at the given magnification.
void subpage_layout(page_layout* l, int mag);

// An axis's scale, tick, line and label options under its letter.
void axis_options(char letter, axis_spec* a);

// ---- the vertical axis of box and bar --------------------------------------------------------------
struct yaxis {
    axis_spec a{};
    double min = 0, max = 0;
    double s = 0, o = 0;                    // row = s * y + o
    unsigned char axis = 1;
    int gap = 8, alt = -1;
    void bind() { a.min = &min; a.max = &max; }
};
// axis, gap, alt, yscale, ytick, yline, ylabel: 0 or 198.
int yaxis_options(yaxis* y);
// Widens to the options, equal ends to 2·max + 1, nice values for bare options, default labels
// and ticks.
void yaxis_clean(yaxis* y);
int mapp(const yaxis& y, double v);
// The group's label under its columns (nothing with one group); with alt odd groups go to the
// second row, and get none when b2 holds a title.
void displbl(const group_set& g, int group, const page_layout& l, const layout_box& cols, bool alt, bool b2);
// The page of box and bar: titles, the reserved lines, label columns.
void yaxis_layout(page_layout* l, const title_set& t, const yaxis& y, int nvars, bool alt);
// Titles, axis lines, ticks, labels and grid lines; the legend (unless t2, or t1 with more than
// two variables) of entries drawn by `glyph` into their 570-unit box.
void yaxis_draw(const yaxis& y, const title_set& t, const page_layout& l, int nvars,
                void (*glyph)(const layout_box& b, int var, const void* user), const void* user);

// ---- pieces the tests drive ------------------------------------------------------------------------
// Histogram bins: values x[] (weights w[] or null) into k bins over lo..hi, the top edge closed.
void hist_bins(const double* x, const double* w, int64_t n, double lo, double hi, int k, double* heights);
// Box widths in percent from the weighted counts; empty[] where the count is 0 (true when all are).
bool box_widths(std::vector<double> counts, bool vwidth, bool root, int* widths, unsigned char* empty);
// An outside value lies strictly beyond an adjacent value.
bool box_outside(const boxstat& b, double v);
// A matrix variable's scale from its extremes (lo missing when it has no value).
struct mtx_scale {
    double min, max, first, last, step;
    int count;
};
mtx_scale matrix_scale(double lo, double hi, bool nice);
// Where the slices end, in 32767ths of a turn.
void pie_ends(const double* shares, int n, int* ends);
// A star in box b from rescaled values: the centre and each ray's end (row, column).
void star_points(const layout_box& b, const double* v, int n, int* crow, int* ccol, int* rows, int* cols);
