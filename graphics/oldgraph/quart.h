// graphics/oldgraph/quart.h: box statistics (quartiles, fences and adjacent values, plain or
// weighted by the command's weight clause) and the box-and-whisker glyphs the old graph kinds
// draw from them.
#pragma once
#include <cstdint>

#include "engine/base/codes.h"

struct scatter_spec;

// Lower adjacent value, lower quartile, median, upper quartile, upper adjacent value. A first
// value of missing asks plotbox to compute the rest; otherwise they are drawn as they stand.
struct boxstat {
    double v[5] = {misval, misval, misval, misval, misval};
};

// ---- statistics over an observation index ---------------------------------------------------
// index is a long work variable whose positions hold observation numbers in ascending order of
// var, missing values last (as sortvar leaves it). Positions are 1-based.

// Lower quartile, median and upper quartile of var over positions first..last into out: 0, or 1
// when fewer than two values are present or (weighted) no weight is above 0. After a Break the
// result is 0 with out partly filled; stopflag tells.
int quart(int var, int index, int first, int last, double out[3]);
// True when a weight clause is in force and the weight at position p is not above 0 or is
// missing; otherwise a > b.
bool agtb(int p, int index, double a, double b);
// The five values from positions first..sortvarm: 0 (also after a Break), 1 not computable.
int quarte(int first, int var, int index, boxstat* box);

// The box of var over the observations first..last that meet the if clause (and, when missvar
// is not 0, have missvar present): the values are gathered in one pass and sorted in memory.
// 0 (also after a Break), 1 not computable.
int column_box(int var, int first, int last, int missvar, boxstat* box);
// The five values from n values ascending (missing last) and their weights (null for none).
int box_sorted(const double* v, const double* w, int64_t n, boxstat* box);

// The same rule over plain arrays: n values ascending (missing last), weights w (null for
// none). Also what the benchmark and the oracle tests drive. 0, or 1 when not computable.
int quart_values(const double* x, const double* w, int64_t n, double out[3]);

// ---- glyphs ------------------------------------------------------------------------------------
// The natural logarithm under the flag (missing at or below 0), else v itself.
double zmap(bool logf, double v);
// out = in, each value logged under the flag.
void adjlog(boxstat* out, const boxstat& in, bool logf);

// One line of a glyph in old-page (row, column) coordinates.
struct gseg {
    int r0, c0, r1, c1;
};
// The nine lines of a box glyph from the five mapped positions p[] along the value axis,
// between the cross coordinates a and b (a: the right column of a vertical glyph, the top row
// of a horizontal one). Lines that run through a position lost on a log axis (skip[i]) are
// left out. Returns the number of lines written to out (at most 9).
int box_segments(const int p[5], const bool skip[5], int a, int b, bool horizontal, gseg out[9]);
// The six lines of the range-box cross from rows y[] and columns x[], skipping as above.
int rbox_segments(const int y[5], const bool yskip[5], const int x[5], const bool xskip[5], gseg out[6]);

// Computes the box when its first value is missing and draws one glyph in the record's data
// box, vertical for y, horizontal for x: 0, the Break code, or a failed sort's code.
int plotbox(scatter_spec* sp, bool horizontal, boxstat* box);
// The range-box cross of boxes already on the axes' scales.
void draw(const scatter_spec& sp, const boxstat& ybox, const boxstat& xbox);
// Both boxes over the observations where x and y are present, then the cross.
int plotrbox(scatter_spec* sp, boxstat* xbox, boxstat* ybox);
