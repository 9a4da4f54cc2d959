// graphics/display_list/linestyle.h: dashed lines. A line is cut into visible pieces along a
// repeating pattern measured in a space where the drawing's sides are 65000 units, so a pattern
// looks the same whatever units the caller draws in.
#pragma once
#include <cstdint>

// A count (0 solid) and the boundaries: 0, increasing positions, then a 0 ending the list at
// index count. Pieces alternate dash, gap, dash, ... and repeat after the last boundary.
struct ls_pattern {
    int n = 0;
    int b[20] = {};
};

// Callbacks take the user data and caller units; the trailing 0 says "do not dash this again".
using ls_point_fn = void (*)(void* data, int x, int y, int dash);
using ls_line_fn = void (*)(void* data, int x0, int y0, int x1, int y1, int dash);

struct ls_state {
    double xscale, xoffset, xinv;
    double yscale, yoffset, yinv;
    int64_t lastx, lasty;    // pattern units with a pattern, else the caller's
    int pos, idx;            // where in the pattern the next piece starts
    int pstate;              // 0 no point, 1 a point, 2 drawing has begun
    ls_pattern pat;
    ls_point_fn moveto, lineto;
    ls_line_fn line;
    void* data;
};

// y0..y1 and x0..x1 each span 65000 pattern units; callbacks cleared (pieces go to gdi).
void ls_init(ls_state* s, const ls_pattern* pat, double y0, double y1, double x0, double x1);
void ls_setusrmoveto(ls_state* s, ls_point_fn f);
void ls_setusrlineto(ls_state* s, ls_point_fn f);
void ls_setusrline(ls_state* s, ls_line_fn f);
void ls_setusrdata(ls_state* s, void* data);
// The next point of a polyline, y first.
void ls_line(ls_state* s, double y, double x);
void ls_finish(ls_state* s);
// The next point of a polyline reached without drawing: the pattern goes on as if the piece had
// been drawn, whatever its length (a piece clipped away outside the page is passed so).
void ls_skip(ls_state* s, double y, double x);
// The part of the segment (x0, y0)-(x1, y1) on a page of w x h caller units widened by a page
// on every side, where anything drawn may show: false when none, else its ends as fractions
// t0 <= t1 of the segment. Dashing only that part keeps a far-off line as cheap as one across
// the page.
bool ls_clip(double w, double h, double x0, double y0, double x1, double y1, double* t0, double* t1);
// The polyline's point in caller units.
void ls_point(const ls_state* s, double* y, double* x);
// The length in pattern units from the polyline's point to (x, y), as ls_line measures it.
int64_t ls_length_to(const ls_state* s, double y, double x);
// About how many dashes cutting a piece of that many pattern units makes, and whether that is
// more than any drawing needs (4096): a renderer that draws dash by dash draws such a piece
// whole instead.
int64_t ls_dash_count(const ls_state* s, int64_t units);
bool ls_too_fine(const ls_state* s, int64_t units);
// The pattern as on and off lengths (pattern units) starting where the next piece starts, for
// a renderer that dashes a path itself: the count of lengths (even), 0 when the pattern is all
// dash (drawn solid) and -1 when it draws nothing; `offset` is where in them the piece begins.
int ls_dashes(const ls_state* s, double lengths[20], double* offset);
// A pattern from its text of '#', '-', '.', '_', 'l'; anything else, "" and "l" are solid.
void ls_mkpat(ls_pattern* pat, const char* text);
// The old graphics' page: rows downward from 31988 to 0, columns 0 to 32000.
void ls_gciinit(ls_state* s, const char* text);
