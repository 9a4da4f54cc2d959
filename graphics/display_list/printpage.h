// graphics/display_list/printpage.h: what a front end with print jobs of its own needs to draw
// printed pages: the line drawing of printed text, a graph replayed on a page at the printer's
// resolution, and the hooks through which it takes over the engine's print work.
#pragma once
#include <cairo.h>

#include <string>

#include "graphics/display_list/pren.h"

struct ginfo;
struct gio_stream;
struct packaged_line;
struct wip_settings;

// ---- printed text -------------------------------------------------------------------------------
// The cells of printed text: a fixed-pitch face at a size, in the page's units.
struct wip_cells {
    double cell_w = 0, line_h = 0, ascent = 0;
    int font_size = 9;
};
// Courier at the size, in the face asked for, on the context.
void wip_select_face(cairo_t* cr, int size, bool bold, bool italic);
// Courier's cells at the size: the width of "W", ascent + descent + leading, the ascent.
wip_cells wip_measure(cairo_t* cr, int size);
// One packaged line with its top at y, from column col (right_align: ending one column before col),
// in the pens of w: colours by pen (0 as 3), bold, italic and underline by the attribute bits and
// the pen's flags, box characters as strokes, every glyph in its cell. The glyphs are gathered and
// drawn in one call per face and colour: wip_flush(cr) must come before the page ends or cr goes.
void wi_prn_textout(cairo_t* cr, const wip_settings* w, const wip_cells& cells, int col, double y,
                    const packaged_line* line, bool right_align);
// Draws the glyphs gathered on cr (null: on whatever context they were gathered on).
void wip_flush(cairo_t* cr);

// A front end's own print work of text (null: the engine's): the lines of a window, or a file read
// from infd (raw: plain text, else markup); 0 or a return code.
struct text_print_hooks {
    int (*window)(void* window, wip_settings* w, int bypass, const char* out, bool replace);
    int (*file)(int infd, wip_settings* w, void* window, int raw, const char* out, bool replace);
};
extern text_print_hooks text_print_frontend;

// ---- printed graphs -----------------------------------------------------------------------------
// The word mark printed pages carry: w points wide and logo_aspect * w high, its top left corner
// at (x, y) on a cairo context.
constexpr double logo_aspect = 1.4 / 4.775;
void draw_logo(cairo_t* cr, double x, double y, double w);
// A page of a PDF surface: its size in points, the printer's dots per inch, and where the graph's
// drawing rectangle starts, in pixels.
struct page_place {
    double width = 612, height = 792, hres = 72, vres = 72;
    int top = 0, left = 0;
};
// The graph replayed on the page, its drawing rectangle as large as the graph at the page's
// resolution (gs null: the instance's own list); the logo below it when the instance's logo is
// on. abort, asked before each record, stops the replay. The replay's status (1 a normal end).
int gi_replay_page(ginfo* gi, gio_stream* gs, cairo_surface_t* page, const page_place& at, bool (*abort)());

// A front end's own printing of graphs for the printing translators (null: the engine's).
struct graph_print_hooks {
    int (*init)(ginfo* gi, gio_stream* gs, int translator);
    int (*end)(ginfo* gi);
};
extern graph_print_hooks graph_print_frontend;
// The output file the printing translator named for the page ("" the printer).
const std::string& gi_print_file();
