// graphics/display_list/gdraw.h: the drawing layer. Every graph window's view is a cairo ARGB32
// image; the same calls draw on any cairo surface (a PDF page, a bitmap) handed to a view.
// Coordinates are pixels, y downward. Without a view every call does nothing.
#pragma once
#include <memory>
#include <string>

#include "graphics/display_list/ginfo.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

struct gi_stamps;   // drawn small ovals kept for reuse on image views (gdraw.cpp)

struct gi_view {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;          // while a port is open
    int width = 0, height = 0;      // the view's bounds in pixels
    bool path_open = false;         // lines add to the open path instead of being stroked
    long long path_dashes = 0;      // dashes cut into the open path so far
    double pen = 1.0;
    int cap = 0;                    // 0 butt, 1 round
    double stroke[4] = {0, 0, 0, 1};
    std::string face = "sans-serif";
    double font_size = 12.0;
    gi_stamps* stamps = nullptr;
    bool offscreen = false;         // an export's surface, never shown in the window
    // Set by a front end's port set-up: whole-pixel drawing, rectangles grown by the pen and the
    // fill in the shade pattern in force (0-8; -1 solid).
    bool quickdraw = false;
    int fill_pattern = -1;
};

// A view on an image of its own (ARGB32, w x h) or on a surface the caller keeps (referenced).
gi_view* gi_view_image(int w, int h);
gi_view* gi_view_on(cairo_surface_t* surface, int w, int h);
void gi_view_free(gi_view* v);
// Replaces gi's view (the old one is freed); null drops it.
void gi_set_view(ginfo* gi, gi_view* v);
inline gi_view* gi_view_of(const ginfo* gi) { return static_cast<gi_view*>(gi->view); }

void XCreatePort(ginfo* gi);
// A front end's choices for every new port (its drawing engine), made after the defaults.
extern void (*gdraw_port_setup)(ginfo* gi, cairo_t* cr);
void XClosePort(ginfo* gi);
void XPenSize(ginfo* gi, double width);
void XStrokeColor(ginfo* gi, const gi_rgb16& c, double alpha);
void XTextFont(ginfo* gi, const char* face, double size);
void XMoveTo(ginfo* gi, int x, int y);
void XDrawLine(ginfo* gi, int x0, int y0, int x1, int y1, int cap);
// One dashed stroke (butt caps): n on and off lengths in pixels, starting `offset` into them.
void XDrawDashedLine(ginfo* gi, int x0, int y0, int x1, int y1, const double* lengths, int n, double offset);
// QuickDraw order: top, left, bottom, right.
void XFrameRect(ginfo* gi, const int r[4]);
// shaded: the fill of a shape (the shade pattern applies), not the background.
void XPaintRect(ginfo* gi, const int r[4], const gi_rgb16& c, double alpha, bool shaded = false);
// Draws text (engine character set) at the pixel anchor with gi's text colour, angle and flags,
// then reports the drawn box through xgdltextextents.
void XDrawText(ginfo* gi, int x, int y, const char* text);
// A front end's own text drawing (its anchoring, measuring and rotation) in place of the above
// while a port is open; it reports the drawn box through gi_text_extents.
extern void (*gdraw_text_proc)(ginfo* gi, int x, int y, const char* text);
// The drawn box of a text: the anchor, two corners in the text's own frame, the angle (radians,
// y downward) turning them about the anchor.
void gi_text_extents(ginfo* gi, double ax, double ay, double x0, double y0, double x1, double y1, double angle);
double gi_font_ascent(ginfo* gi);        // ascent plus leading in pixels
void gi_get_view_bounds(ginfo* gi, int* w, int* h);
// The open path: begin drops any open one; close closes the current subpath; fill-and-stroke
// fills with the fill colour and strokes with the pen colour, then drops it.
void XPathBegin(ginfo* gi);
void XPathClose(ginfo* gi);
void XPathFillStroke(ginfo* gi);
// Closes the open path and strokes it with the pen, unfilled, then drops it.
void XPathStroke(ginfo* gi);
// Shapes filled with the fill colour and outlined with the pen colour.
void XFillStrokePolygon(ginfo* gi, const int* xy, int n);
void XFillStrokeOval(ginfo* gi, int l, int t, int r, int b);
void XFillStrokePie(ginfo* gi, int cx, int cy, int radius, double from_deg, double to_deg);
void XDot(ginfo* gi, int x, int y);      // one pixel in the pen colour
// Draws what a vector surface holds back to draw at once (markers as runs of glyphs, dots and
// plain lines as one path); every X* drawing call and closing the port do it first, so only
// drawing straight on the port's context needs it.
void XFlushMarks(ginfo* gi);
// The text of the engine's character set as UTF-8.
std::string gi_text_utf8(const char* text);
