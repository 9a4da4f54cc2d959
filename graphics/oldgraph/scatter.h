// graphics/oldgraph/scatter.h: one plotted element of a two-way old graph: the points of a y
// variable against x as markers, text labels or weighted markers, optionally jittered, and the
// lines that connect them. Graph twoway draws each y variable and group through it; other
// kinds fill a record of their own.
#pragma once
#include <cstdint>

#include "graphics/oldgraph/layout.h"
#include "graphics/oldgraph/splot.h"

struct scatter_spec {
    double ymin, ymax;         // mapped onto the data box's bottom and top rows
    double xmin, xmax;         // onto its left and right columns
    double wmin, wmax;         // smallest and largest positive weight (splwgt)
    double yscale, yoffset;    // row = yscale * y' + yoffset, y' logged under ylog (scatter)
    double xscale, xoffset;
    layout_box box;            // the data box; its character size serves text labels
    connect_spec con;
    symbol_spec sym;
    int first, last;           // observations, or positions of sortidx
    int yvar, xvar, y2var;     // y2var: the next element, for bars (styles 5 and 6)
    int sortidx;               // long variable of observation numbers in increasing x, or 0
    int wrk1, wrk2;            // the command's long work variables: wrk1 takes the indexes
                               // the box plots sort, wrk2 one median band's observations
    int jitter;                // percent of the data box's width
    int rug;                   // mark every point in the top and right tick boxes
    int ticktop, tickbottom;   // rows of the top side's tick box
    int tickleft, tickright;   // columns of the right side's tick box
    int density, bands;        // spline steps, median bands
    int pen, trim, psize;      // trim: longest text label; psize: percent
    unsigned char ylog, xlog;
};

// Draws the element: 0, the Break code 1, or a median-band failure's code.
int scatter(scatter_spec* sp);
// With a weight clause, sets wmin and wmax over the observations first..last that meet the if
// clause (both missing when no weight there is above 0); without one does nothing. 0, or 1 on
// Break.
int splwgt(scatter_spec* sp, int first, int last);

// The text of the label at observation obs into buf (at least 512 bytes): the observation
// number (variable 0), a string value, or a number by its display format or value label.
// Strings and labels are cut to trim characters; numbers stay whole. Blanks are trimmed.
char* getstr(char* buf, const symbol_spec& sym, int obs, int trim);

// An old-page position from a mapped value, truncated toward zero and kept inside int.
int scatter_pos(double v);
