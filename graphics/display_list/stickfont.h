// graphics/display_list/stickfont.h: graph text drawn in the stroke font, as move and line-to
// instructions handed to a renderer, for devices whose nexumfonts preference is on.
#pragma once
#include "graphics/display_list/ginfo.h"

// One state for the whole program; renderers set it on each text-register change.
struct stick_font_state {
    int height = 50;                                  // display-list units
    double aspect = 29.0 / 57.0;                      // width of the cell over its height
    int angle = 0;                                    // tenths of a degree
    int halign = 0;                                   // 0 left, 1 centre, 2 right
    int valign = 2;                                   // 0 top, 1 middle, 2 baseline, 3 bottom
};
extern stick_font_state fntstate;

// A glyph's points in display-list units: flag 1 draws to the point, 0 moves to it.
struct fnt_strokes {
    int n = 0;
    int advance = 0;
    unsigned char flag[48] = {};
    int x[48] = {}, y[48] = {};
};

// size in points, angle in tenths of a degree.
void fnt_setstick(const ginfo* gi, double size, int angle, int halign, int valign);
int padding(const ginfo* gi);                         // the extra advance after each character
int fnt_stringwidth(const ginfo* gi, const char* text, int len);
void fnt_charstrokes(const ginfo* gi, int code, fnt_strokes* rec);
// Draws the text with its reference point at (x, y) through the renderer callback: moves as
// code 50 with the point in x1, y1, lines as code 49 with the point in x2, y2.
void fnt_drawstick(ginfo* gi, int x, int y, int len, const char* text, void* data, gdl_renderer callback);
