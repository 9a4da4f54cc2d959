// graphics/display_list/gps.h: PostScript and EPS documents of a graph. A graph translation fills
// a graph_translator_options record (gps_copyscheme, then its options, the output descriptor and
// the instance), wraps it in a gps_doc and replays the display list through gps_renderer; the
// init record writes the header and prologue, the close record (or the list's end) the trailer.
//
//   gps_copyscheme(&rec); ...options...; rec.outfd = fd; rec.gi = gi;
//   gps_doc doc(&rec);
//   int status = gps_replay(&doc, stream);     // 1 after a normal end, as gdl_replay_stream
//   int rc = gpsfinish(&doc, &err);            // 0, 1 (Break) or 693 (a write failed: err its errno)
//   ... close or commit the output; erase it when status != 1 or rc != 0 ...
//   if (rec.preview) rc = gpscreatepreview(gi, &doc, name);   // name: the committed EPS
// gpsfinish is called on every path before the descriptor is closed: the document is buffered
// (the renderers' prwr buffer) and must not reach a descriptor number used again later.
#pragma once
#include <cstdint>

#include "graphics/display_list/ginfo.h"
#include "graphics/display_list/linestyle.h"
#include "graphics/display_list/translator.h"

// The renderer's state for one document; everything the output keeps between records.
struct gps_doc {
    explicit gps_doc(graph_translator_options* o) : opt(o) {}
    graph_translator_options* opt;    // settings, outfd and gi

    double xsize = 0, ysize = 0;      // inches the picture is drawn at (gpsinit)
    double xratio = 0, yratio = 0;    // points per display-list unit
    double pw = 0, ph = 0;            // picture width and height in points

    // In use in the document; a component of -1 is unknown, so the next change is written.
    double text_rgb[3] = {-1, -1, -1};
    double text_size = 0;
    int text_angle = 0;               // whole degrees
    unsigned char text_halign = 0, text_valign = 0;
    double shade_rgb[3] = {-1, -1, -1};
    unsigned char shade_pattern = 0;
    double line_rgb[3] = {-1, -1, -1};
    double slw = -1;                  // points

    ls_state ls{};                    // the dash engine
    ls_pattern dash;                  // the pattern in use, copied at each pen change
    int stick_rgb[3] = {0, 0, 0};     // stroke-font text colour (0-255)

    unsigned char closed = 0;         // the trailer was written
    unsigned char sfill = 1;          // closed shapes are filled
    unsigned char poly = 0;           // between polybegin and polyend
    unsigned char stopped = 0;        // a Break ended the replay
};

// ---- the renderer --------------------------------------------------------------------------------
// The renderer callback (data: a gps_doc). 1 for the close record, else 0; a Break also answers 1
// and sets doc->stopped.
unsigned char gps_renderer(void* data, int code);
// Installs gps_renderer on doc->opt->gi for the replay of a stream open for reading from its first
// byte, replays it (5000, the records, 5001) and puts the instance's renderers back: the status of
// gdl_replay_stream.
int gps_replay(gps_doc* doc, gio_stream* gs);
// After the replay: writes out what is buffered. 0; 1 when a Break ended the replay; 693 when a
// write failed (the first failure is kept; nothing is printed).
int gpsfinish(gps_doc* doc, int* err = nullptr);

// ---- the document ---------------------------------------------------------------------------------
// The record from the EPS (rec->eps) or PostScript graph preferences and the scheme they name.
void gps_copyscheme(graph_translator_options* rec);
// Header, prologue and page set-up; W and H are the list's extents, r g b the init colour.
void gpsinit(gps_doc* doc, int W, int H, int r, int g, int b);
void gpsclose(gps_doc* doc);
// A drawing colour (0-255, replaced) as written: the scheme's pen under usepens, else mapped by
// set printcolor.
void gpsmaprgb(const gps_doc* doc, int pen, int* r, int* g, int* b);
// A display-list line width as points (replaced).
void gpsmapwidth(const gps_doc* doc, int pen, double* w);
void rgb2cmyk(double r, double g, double b, double* c, double* m, double* y, double* k);
// "%%BoundingBox: ..." and "%%HiResBoundingBox: ..." into buf (at least 128 bytes).
void bb(char* buf, double x0, double y0, double x1, double y1);
void hiresbb(char* buf, double x0, double y0, double x1, double y1);
// A line and the end-of-line setting, bytes of 128 or more as \ooo; through the renderers' buffer.
void prwroctal(int fd, const char* text);
// Copies the whole of the open file from (from its start) to the end of to; 0 or 693.
int appendfile(int from, int to);

// ---- the preview ------------------------------------------------------------------------------------
// Writes gi's view as a bitmap (type 31: TIFF) of width x height pixels: 0, or 1 on failure. Set by
// the graph translators; while null every preview fails.
using gps_bitmap_hook = int (*)(ginfo* gi, const char* file, int width, int height, int type);
extern gps_bitmap_hook gps_savetobitmap;
// Turns the finished EPS file `name` into a DOS-EPS file with a TIFF preview of the picture. 691
// when the preview flag is off or the bitmap fails (the file unchanged), else 0 or the file
// layer's code (the file unchanged).
int gpscreatepreview(ginfo* gi, gps_doc* doc, const char* name);
int createtiffpreview(ginfo* gi, gps_doc* doc, const char* name);
