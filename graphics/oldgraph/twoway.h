// graphics/oldgraph/twoway.h: graph twoway's context and the axis routines that other old kinds
// (the histogram) share: reading an axis's options, ranges and nice values, drawing axes and
// the frame.
#pragma once
#include <cstdint>

#include "graphics/oldgraph/layout.h"
#include "graphics/oldgraph/scatter.h"
#include "graphics/oldgraph/splot.h"

struct value_label_table;

constexpr int tw_maxy = 20;      // y variables
constexpr int tw_maxvals = 25;   // tick, line and label values of one axis
constexpr int tw_maxgroups = 400;

// One axis. min and max point at the range it follows, so extending the axis extends that range.
struct axis_spec {
    int nscale;                          // 0 or 2 values given by scale()
    unsigned char on, reverse, log;
    unsigned char baretick, bareline, barelabel;
    unsigned char dfltlabel, dflttick;   // made by default (cleared again before each scaling)
    int ntick, nline, nlabel;
    double* min;
    double* max;
    double scale[2];
    double tick[tw_maxvals], line[tw_maxvals], label[tw_maxvals];
    char fmt[49];                        // label format
    const value_label_table* vlab;       // label texts, or null
};

enum { ax_t, ax_y, ax_x, ax_r };   // letters t, y, x, r; sides top, left, bottom, right

// A legend entry: symbol 255 none; pattern "X" no line.
struct key_spec {
    unsigned char set;
    int symbol;
    int pen;
    char pattern[8];
    char text[32];
};

struct twoway_spec {
    int ny;                              // y variables, 1-20
    int yv[tw_maxy + 1];                 // their variable numbers, then x's
    int xv, xpos;                        // x and its position in the varlist
    int by;                              // by variable, 0 none
    const value_label_table* byvlab;
    int ngroups;
    int first[tw_maxgroups], last[tw_maxgroups];
    unsigned char rescale, Rescale, sort, rbox, box, junk, totals, accumulate, oneway;
    int axismode;                        // 0 none, 1 left and bottom, 2 full border
    int only;                            // single-element flag
    unsigned char edges[4];
    int gap, bsize, lblpct;
    int nys;                             // y scales
    symbol_spec sym[tw_maxy];
    connect_spec con[tw_maxy];
    int pen[tw_maxy];
    double ymin[tw_maxy], ymax[tw_maxy];
    double xmin, xmax;
    axis_spec ax[4];
    title_set titles;
    key_spec keys[4];
    scatter_spec sc;
};

// ---- options -----------------------------------------------------------------------------------
// name(#) into *out (dflt when absent), then low <= value <= high: 0, or 198 after the range
// message.
int ioption(int* out, const char* name, int minlen, int dflt, int low, int high);
// The options of axis letter (t, y, x, r): reverse, log, scale, tick, line, label. Only reverse
// and log when rlonly. 0 or 198.
int axlbl(char letter, axis_spec* a, bool rlonly);

// ---- ranges and nice values ------------------------------------------------------------------
// Clears the labels and ticks given bare or made by default and the lines given bare.
void fixauto(axis_spec* a);
// Widens the axis's range to each value that is not missing.
void adjminmax(axis_spec* a, const double* v, int n);
// Widens the range to the scale (when two were given), line, label and tick values.
void clean_axis(axis_spec* a);
// Nice values in place of those given bare: true when any were made.
bool setnatl(axis_spec* a);
// Labels at the ends when none; with junk also three ticks when there are none.
void dfltlbl(axis_spec* a, bool junk);

// ---- drawing -------------------------------------------------------------------------------------
// Types: 1 a lone graph, 2 and 3 a page of groups (nothing drawn), 4 a group with scales of its
// own, 5 a group (labels only where edges says no cell lies beyond).
// side: 0-3; mirror: the side whose tick line also gets the marks, or -1.
void axlb2(const axis_spec& a, const page_layout& l, int side, int mirror, int type, const unsigned char edges[4],
           bool oneway);
// The frame: mode 1 bottom and left edges, 2 all four, 0 none.
void outline2(const layout_box& plot, int mode);
// Closes the drawing when asked (a graph open before stays), prints 411's message, returns rc.
int done(int rc, int prev, bool close);

// ---- the kind ------------------------------------------------------------------------------------
// Every axis widened to its values; with one y scale every y variable takes the first's range.
void clean2(twoway_spec* t);
// The ranges and scales over first..last (also per group under Rescale): 0, 411, or 1.
int sp2scale(twoway_spec* t, int first, int last);
// The single-element rule: the variable (index) that titles the y axis, -1 none; sets t->only.
int only(twoway_spec* t, int* second);
// Reads a key's argument text into k: 0, or 1 when it is malformed.
int key_parse(const char* text, key_spec* k);
