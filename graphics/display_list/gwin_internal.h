// graphics/display_list/gwin_internal.h: the screen renderer's conversions and operations,
// shared by its files, its tests and the other replays that draw through it.
#pragma once
#include <string>

#include "graphics/display_list/display_list.h"
#include "graphics/oldgraph/scale.h"

// A count of pixels worked out from a picture's sizes, held within an int (not a number: 0).
inline int to_pixels(double v)
{
    if (v != v) return 0;
    return static_cast<int>(v < -2147483648.0 ? -2147483648.0 : v > 2147483647.0 ? 2147483647.0 : v);
}

// Device units <-> pixels of gi's window rectangle.
int get_x_size(const ginfo* gi, int a);
int get_y_size(const ginfo* gi, int a);
int get_x(const ginfo* gi, int x);
int get_y(const ginfo* gi, int y);
double x2gdl_size(const ginfo* gi, double p);
double x2gdl(const ginfo* gi, double px);
double y2gdl(const ginfo* gi, double py);

// Data values -> device units (log scales place a missing logarithm at -749.5).
double gdi_x(const ginfo* gi, double v);
double gdi_y(const ginfo* gi, double v);
double gdi_xsize(const ginfo* gi, double v);
double gdi_ysize(const ginfo* gi, double v);
double gdi_sizesize(const ginfo* gi, double v);
double gdi_umtopt(const ginfo* gi, double v);

gi_rgb16 MyRGB(int r, int g, int b);
// The colour replaced by its gray under a printcolor/copycolor mode.
void maprgb(const ginfo* gi, int* r, int* g, int* b, int mode);
void xgdlmaprgb(const ginfo* gi, int pen, int* r, int* g, int* b);
void xgdlmapwidth(const ginfo* gi, int pen, double* w);

void xgdlrotatept(double* x, double* y, double cx, double cy, double angle);
void xgdltextextents(ginfo* gi, double ax, double ay, double x0, double y0, double x1, double y1, double angle);

void xgdlinit(ginfo* gi, int xmetric, int ymetric, int r, int g, int b, double xsize, double ysize);
void xgdlclos(ginfo* gi);
void xgdlmoveto(ginfo* gi, int x, int y, int flag);
void xgdllineto(ginfo* gi, int x, int y, int flag);
void xgdlline(ginfo* gi, int x0, int y0, int x1, int y1, int flag);
void xgdltextout(ginfo* gi, int x, int y, const char* text);

// Markers and scatters at drawing time.
void xgdlspt(ginfo* gi, int y, int x, int size, int symbol);
void xgdlpoint(ginfo* gi, int x, int y);
void xgdlspoint(ginfo* gi, int x, int y, int size);
void xgdlscatter(ginfo* gi, int s, int xv, int yv);
void xgdlscatterline(ginfo* gi, int s, int xv, int yv);
void xgdlscatterweight(ginfo* gi, int s, int xv, int yv, int wv, double scale);
void xgdlscattervalue(ginfo* gi, int s, int xv, int yv, int vv, const char* fmt);
void xgdlscatterlabel(ginfo* gi, int s, int xv, int yv, int lv, cls_node* labels);
// The label instance's member that names value v: __D_<n>, __D_N<n> for negatives, __D_M<code>.
std::string label_member(double v);
// The text of observation i of a value variable under its format (strings padded, numbers trimmed).
std::string scatter_value_text(int vv, int i, const char* fmt, bool is_string);
// A marker's half-size in device units after its symbol's shrinking and magnification.
int marker_halfsize(const ginfo* gi, int size, int symbol);
void xgdlpointcloud(ginfo* gi, int s, int v1, int v2, const int box[4]);

// Deferred and immediate redisplay of gi's view.
void disp_graph(ginfo* gi);
void disp_graph_now(ginfo* gi);
// The reset view size: 550 x 400 fitted to the graph's aspect.
void gi_view_reset_size(double xsize, double ysize, int* w, int* h);
