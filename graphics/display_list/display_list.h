// graphics/display_list/display_list.h: Graph display list, renderers and translators.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int natscalecmd();                      // _natscale
int tsnatscalecmd();                    // _tsnatscale
int gdi();                              // gdi
int graphics_cmd();                     // gprefs
int sersetcmd();                        // serset
int translate_cmd();                    // translate
int translator_cmd();                   // translator
int transmap_cmd();                     // transmap

// The serset extended macro function: reads its query from the tokenizer into dest.
int macserfcn(char* dest);
// Display width of a graph text in the graph font's units.
double pfont_len(const char* text);

// ---- sersets through a file handle -----------------------------------------------------------
struct nxfile_handle;
// Writes the current serset to the handle through nxfile_bufwrite: 0 written, 1 none in use
// (nothing written), another code after its message.
int serset_nxwrite(nxfile_handle* fh);
// Reads a serset from the handle through nxfile_byteread and nxfile_pos and makes it the
// current one: 0, or a return code after its message (610 for a newer format).
int serset_nxread(nxfile_handle* fh, int flag);

// ==== graph instances and their windows =========================================================
#include "graphics/display_list/ginfo.h"

// Without graphics there is one instance, the base gwnds; with graphics every graph window is
// an instance in the engine's list, most recently focused first. The front end shows them
// (frontend.h); the console shows none, yet the windows exist.
// Drawing steps between showings of a graph still being drawn (a front end may ask for more).
extern int disp_graph_every;
ginfo* newgi();                          // a new cleared instance, first in the list (gwnds without graphics)
void freegi(ginfo* gi);                  // never gwnds; clears CurGi when it was gi
ginfo* gifromname(const char* name);     // exact, case-sensitive; null when none
ginfo* topgi();                          // the frontmost graph window's; gwnds without graphics
ginfo* topgi_or_base();
int topgiinstance();
void gi_zap_ginfo(ginfo* gi);
void gi_zap_wins();                      // start-up: the base instance named "Graph"
void gi_zap_regs(ginfo* gi);             // the screen drawing state from the registers
void gi_reg_cleanup(ginfo* gi);
void gi_set_renderer(ginfo* gi, gdl_renderer fn, void* data);
// The screen renderer, every instance's default (its data is the instance).
unsigned char gwin_renderer(void* data, int code);
// A front end's own procedures for the path records (begin 144, end 145) and the sleep record
// (53); null keeps the screen renderer's: paths left open for a polygon's end to fill and
// stroke, and syssleep.
struct gwin_device_procs {
    void (*pathbgn)(ginfo* gi) = nullptr;
    void (*pathend)(ginfo* gi) = nullptr;
    void (*sleep)(ginfo* gi, int ms) = nullptr;
};
extern gwin_device_procs gwin_procs;
void gi_copyscheme(ginfo* gi);           // the device's scheme and options into the instance
void gi_drawing_graph(ginfo* gi);
void gi_finished_graph(ginfo* gi);
// A front end's new view size: the view is made again and the display list replayed into it.
void gi_redraw(ginfo* gi, int width, int height);
void gi_focus(ginfo* gi);
void gi_renamegraph(const char* from, const char* to);
// Closes graph windows: "_all" (or null) every one, "" the frontmost, else the named one.
void gi_closegraph(const char* name);
void gi_onwm_destroy(ginfo* gi);         // the window is gone: the stream and the instance go
void gi_onwm_size(ginfo* gi);            // the shown window redrawn at its size
void gi_create_winname(char* out, const char* name);   // "Graph" or "Graph (name)"
// The graph being drawn, "._Gr_Global.current_graph" of the class system ("" when none).
const char* get_current_gname();
void clear_current_gname();
// Asks the instance's window to show the drawing so far: deferred, or at once.
void disp_graph(ginfo* gi);
void disp_graph_now(ginfo* gi);
// Walks the list front to back; stops at the first non-null answer.
ginfo* loopgi(ginfo* (*fn)(ginfo*, void*), void* data);
// Device units to pixels of the instance's window rectangle (also the editor's overlay).
int get_x_size(const ginfo* gi, int a);
int get_y_size(const ginfo* gi, int a);
int get_x(const ginfo* gi, int x);
int get_y(const ginfo* gi, int y);

// ==== replay ====================================================================================
// The sizes an init record may carry: an extent of at least one unit each way, and a picture
// between 0.01 and 200 inches a side (the largest page a PDF holds); a record outside them is
// refused as no display list, since every renderer divides and multiplies by them.
bool gdl_sizes_usable(int xmetric, int ymetric, double xsize, double ysize);
// The waits a sleep record may ask for, in milliseconds (those of gdi sleep); a file's are
// held within them.
constexpr int gdl_sleep_min = 1, gdl_sleep_max = 100000;
int gdl_sleep_bounded(int64_t ms);
// The status of a replay stopped by Break.
constexpr int gdl_replay_break = 6010;
// Reads the operands of one record whose opcode was read and executes it: 0 go on, 1 the
// picture ended, 6000-6003 not a usable display list, 612 or 691 a stream failure.
int gi_exec_opcode(ginfo* gi, gio_stream* gs, int opcode);
// Replays gi's own stream through its renderer: the last status (1 after a normal end), or
// 691 when the stream cannot be read.
int gi_replay(ginfo* gi);
// Replays a stream that is open for reading from its first byte through gi's renderer (5000,
// the records, 5001): the status that ended it; Break is looked for before every record
// (gdl_replay_break).
int gdl_replay_stream(ginfo* gi, gio_stream* gs);
// The message of a replay status; its return code (0 for 1, 1 for a Break without a message,
// 610 for 6000-6005, else 692).
int graphreaderr(int status, const char* name);

// ==== exports of a graph (gexport.cpp) ===========================================================
// Each replays a display list into a surface of its own; the window's view is left as it was.
// The PDF of a stream at the picture's size (the device options of picture export): 0, or 1.
int savetopdf(ginfo* gi, gio_stream* gs, const char* file);
// The picture as the window shows it, width x height pixels (below 0: the view's size), as
// code 30 PNG, 31 TIFF, 32 JPEG (at quality 1-100) or 18 GIF: 0, or 1 without a view or when it
// cannot be written.
int savetobitmap(ginfo* gi, const char* file, int width, int height, int code, int quality = 100);
// A printed page of the stream (US letter less the device's margins, the logo when set), sent
// by gi_print_end to the print-to-file target or the printer: 0, or a failure.
int gi_print_init(ginfo* gi, gio_stream* gs, int silent);
int gi_print_end(ginfo* gi);

// ==== the recorder ==============================================================================
void gdlregsetrecord(ginfo* gi, int flag);
void gdlregsetmaybedraw(ginfo* gi, int flag);
void gdlsetinitreg(ginfo* gi, int flag);
void gdlinit(ginfo* gi, int xmetric, int ymetric, int red, int green, int blue, double xsize, double ysize,
             int usepens, int kind);
void gdlclos(ginfo* gi);
void gdlline(ginfo* gi, int x0, int y0, int x1, int y1);
void gdllineto(ginfo* gi, int x, int y);
void gdlmoveto(ginfo* gi, int x, int y);
void gdlrectangle(ginfo* gi, int x0, int y0, int x1, int y1);
void gdlpoint(ginfo* gi, int x, int y);
void gdlsleep(ginfo* gi, int ms);
void gdlupdate(ginfo* gi);
void gdlcpoint(ginfo* gi);
void gdlctextout(ginfo* gi, const char* text);
void gdlrlineto(ginfo* gi, int dx, int dy);
void gdlrmoveto(ginfo* gi, int dx, int dy);
void gdlpolybegin(ginfo* gi);
void gdlpolyend(ginfo* gi);
void gdlspoint(ginfo* gi, int x, int y, int size);
void gdlpathbgn(ginfo* gi);
void gdlpathend(ginfo* gi);
void gdlpointcloud(ginfo* gi, int serset, int v1, int v2, const int box[4]);
void gdltextout(ginfo* gi, int x, int y, const char* text);
void gdlpieslice(ginfo* gi, int x, int y, int r, double a0, double a1);
void gdlregsetsym(ginfo* gi, int v);
void gdlregsetsymsize(ginfo* gi, int v);
void gdlregsetpen(ginfo* gi, int v);
void gdlregsetlinergb(ginfo* gi, int r, int g, int b);
void gdlregsetpenchange(ginfo* gi);
void gdlregsetshadergb(ginfo* gi, int r, int g, int b);
void gdlregsetshadelevel(ginfo* gi, double v);
void gdlregsetshadepattern(ginfo* gi, int v);
void gdlregsetshadechange(ginfo* gi);
void gdlregsettextrgb(ginfo* gi, int r, int g, int b);
void gdlregsettextsize(ginfo* gi, double v);
void gdlregsettextangle(ginfo* gi, int v);
void gdlregsettexthalign(ginfo* gi, int v);
void gdlregsettextvalign(ginfo* gi, int v);
void gdlregsettextchange(ginfo* gi);
void gdlregsetxalpha(ginfo* gi, double v);
void gdlregsetxbeta(ginfo* gi, double v);
void gdlregsetyalpha(ginfo* gi, double v);
void gdlregsetybeta(ginfo* gi, double v);
// dash[0] is the count n (at most 19), then n + 1 cumulative positions.
void gdlregsetlinedash(ginfo* gi, const int* dash);
void gdlregsetscatterline_connect_type(ginfo* gi, int v);
void gdlregsetscatterline_connect_missing(ginfo* gi, int v);
void gdlregsetlinewidth(ginfo* gi, double v);
void gdlregsetgbeta(ginfo* gi, double v);
void gdlregsetjitter(ginfo* gi, double v);
void gdlregsetjitterseed(ginfo* gi, double v);
void gdlregsetxbounds(ginfo* gi, double lo, double hi);
void gdlregsetybounds(ginfo* gi, double lo, double hi);
void gdlregsetxtransform(ginfo* gi, int v);
void gdlregsetytransform(ginfo* gi, int v);
void gdlregsettextfont(ginfo* gi, const char* name);
void gdlregsetcolortype(ginfo* gi, int v);
void gdlregsetusepens(ginfo* gi, int v);
// Applies the record in the operand fields to the registers and hands it to the renderer:
// 1 when the renderer ended the picture.
int gdl_exec_opcode(ginfo* gi);
void gdl_zap_registers(ginfo* gi);
void gdl_set_renderer(gdl_renderer fn, void* data, ginfo* gi);
void gdl_init_renderer(ginfo* gi);
void gdl_end_renderer(ginfo* gi);

// Serset scatters, expanded into primitive records as they are recorded (variables from 0).
void gdlscatter(ginfo* gi, int serset, int xv, int yv);
void gdlscatterline(ginfo* gi, int serset, int xv, int yv);
void gdlscatterweight(ginfo* gi, int serset, int xv, int yv, int wv, double scale);
void gdlscattervalue(ginfo* gi, int serset, int xv, int yv, int vv, const char* fmt);
struct cls_node;
void gdlscatterlabel(ginfo* gi, int serset, int xv, int yv, int lv, cls_node* object);

// ==== the gdi programming entry points ============================================================
// Pictures: kind 0 old-style, 1 new, 2 live.
void gdiinit(int red, int green, int blue, int usepens, int kind, double xsize, double ysize);
int gdiend();                            // 0, or 691 when the picture's stream failed
void gdiresetregs();
void gdiresetregsinit();
void gdiresetregswrk();
void gdinatscale(double* min, double* max, int* n, double* delta);
// The macro function gdi(name) into buf (at least 504 bytes).
void gdi_get_string(const char* name, char* buf);

// The lines of a text window's store (sequence numbers from..to; 0 for either end: the store's
// own) printed on PDF pages with the settings, only pages first_page..last_page (from 1; 0: no
// bound), into the file out (replaced only when replace), or to the printer when out is empty:
// 0 or a return code.
struct wip_settings;
struct wi_print_range {
    int from = 0, to = 0;
    int first_page = 0, last_page = 0;
};
int wi_print_text(void* window, wip_settings* w, const wi_print_range& r, const char* out, bool replace);
// The pages that print would make (the range's lines; its pages ignored), at least 1.
int wi_print_pages(void* window, wip_settings* w, const wi_print_range& r);
// The page of those settings: points per line and per column, the left margin in columns and
// the lines of a page.
void wip_page_metrics(wip_settings* w, double* line_h, double* cell_w, int* left_cols, int* lines_pp);

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem display_list_subsystem;
