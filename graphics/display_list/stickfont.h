// graphics/display_list/stickfont.h: graph text drawn in the stroke font, as move and line-to
// instructions handed to a renderer, for devices whose nexumfonts preference is on.
#pragma once
#include "graphics/display_list/ginfo.h"

// Each graph keeps its own state (ginfo::stick); renderers set it on each text-register change.
constexpr double stick_aspect = 29.0 / 57.0;          // width of the cell over its height
// Text taller than this many display-list units (30 times the height of any picture) is drawn
// at this height, so that the widths of the longest texts stay within an int.
constexpr int stick_max_height = 1 << 20;

// A glyph's points in display-list units: flag 1 draws to the point, 0 moves to it.
struct fnt_strokes {
    int n = 0;
    int advance = 0;
    unsigned char flag[48] = {};
    int x[48] = {}, y[48] = {};
};

// size in points, angle in tenths of a degree.
void fnt_setstick(ginfo* gi, double size, int angle, int halign, int valign);
int padding(const ginfo* gi);                         // the extra advance after each character
int fnt_stringwidth(const ginfo* gi, const char* text, int len);
void fnt_charstrokes(const ginfo* gi, int code, fnt_strokes* rec);
// Draws the text with its reference point at (x, y) through the renderer callback: moves as
// code 50 with the point in x1, y1, lines as code 49 with the point in x2, y2.
void fnt_drawstick(ginfo* gi, int x, int y, int len, const char* text, void* data, gdl_renderer callback);
