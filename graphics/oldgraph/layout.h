// graphics/oldgraph/layout.h: the old page's text boxes and four-side page layout, the grid of
// several graphs on one page, text widths in the stroke font and the boxes a graph leaves behind.
#pragma once
#include <cstdint>

// Rows grow downward. vertical: text turned a quarter turn, reading upward.
struct layout_box {
    int32_t top, left, bottom, right;
    int32_t charheight, charwidth;
    int32_t vertical;
};

// Sides 0 top, 1 left, 2 bottom, 3 right; lines 0-4 counted from the page edge inward (0, 1
// titles, 2 axis labels, 3 marginal extras, 4 tick marks).
struct page_layout {
    int labelcols;                 // characters kept for axis labels left and right
    int mag[4][5];                 // percent; 0 takes dfltmag's
    unsigned char present[4][5];
    layout_box line[4][5];
    layout_box plot;               // left when all strips are cut
    layout_box data;               // the plot box 2 % of the page width inside
};

void boxset(layout_box* page, layout_box* title, int height, int width);
// Cuts a strip of thickness t off side 0-3 of src; rest may be null or src itself.
void boxsplit(const layout_box* src, int side, int t, layout_box* strip, layout_box* rest);
void boxcpy(layout_box* dst, const layout_box* src);
void boxind(layout_box* dst, const layout_box* src, int percent);
void boxmtxt(layout_box* b, int percent);
void boxtxt(const layout_box* b, const char* text, int align);
void boxlbl(const layout_box* b, const char* text, int pos, int align);
void boxlin(const layout_box* b, int pos, int align);
int lencoor(int align, int low, int high);
void setarr(int k, int n, int extra, int* row, int* col, int* grid);
void setsubd(int k, int n, int low, int high, int* from, int* to);
// edges: top, left, bottom, right; 1 where no other cell lies beyond that side.
void boxsub(int k, int n, int extra, const layout_box* b, layout_box* cell, unsigned char edges[4]);
void spopinit(page_layout* l);
int dfltmag(int given, int side, int line);
void spcrbox(const layout_box* page, page_layout* l);

// Width in old-page units of text in the stroke font at the current character size.
int fntswid(const char* text, int vertical);
int topad(int vertical);

// r(gbox) and $S_G1; r(dbox) and $S_G2.
void savegbox(const layout_box* b);
void savedbox(const layout_box* b);
void boxtext(const layout_box* b, char* buf, int size);   // "%d,%d,%d,%d,%d,%d,%d"
// The bbox(#,#,#,#,#,#,#) option (minimum bbox): 0, or 198. *given is set when it was read and
// page/title then stand in for boxset's.
int getbbox(layout_box* page, layout_box* title, double work[7], int* given);
