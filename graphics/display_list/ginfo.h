// graphics/display_list/ginfo.h: the graph instance record, one per graph window, shared by the
// recorder, the replay, the renderers and the front ends' graph windows.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/display_list/gio.h"
#include "graphics/display_list/linestyle.h"

struct ginfo;
// A renderer takes its data and a code (5000 begin, an opcode, 5001 end) and answers non-zero
// only to end the picture.
using gdl_renderer = unsigned char (*)(void* data, int code);

struct gi_rgb16 {
    uint16_t red, green, blue;
};

struct gi_pen {
    int red, blue, green;   // 0-255, in this order
    int thick;
    gi_rgb16 color;
};

// The stroke font's state of one graph, set from the text registers by every init record and
// text change, so that no graph draws with another's size.
struct stick_font_state {
    int height = 50;                                  // display-list units
    int angle = 0;                                    // tenths of a degree
    int halign = 0;                                   // 0 left, 1 centre, 2 right
    int valign = 2;                                   // 0 top, 1 middle, 2 baseline, 3 bottom
};

struct ginfo {
    gio_stream gio;   // first, so that an instance can stand where a stream is expected

    // ---- registers: what the last executed record left (defaults set by every init record)
    int32_t width, height;                      // xmetric, ymetric
    double xalpha, xbeta, yalpha, ybeta, gbeta;
    unsigned char xtransform, ytransform;       // 1 linear, 2 natural log; not reset by init
    double jitter, jitterseed;
    double xlower, xupper, ylower, yupper;
    unsigned char sym;
    int32_t symsize;
    double xsize, ysize;                        // inches
    int32_t pen;
    unsigned char connect_type, connect_missing;
    double linewidth;
    int32_t line_rgb[3];
    int32_t linedash_n, linedash[20];
    unsigned char pen_changed;                  // pen group pending
    int32_t shade_rgb[3];
    double shade_level;
    unsigned char shade_pattern;
    unsigned char shade_changed;
    int32_t text_rgb[3];
    double text_size;
    int32_t text_angle;                         // tenths of a degree
    unsigned char text_halign, text_valign;
    char text_font[128];                        // not reset by init
    unsigned char text_changed;
    int32_t bg_rgb[3];
    unsigned char usepens, colortype;           // not reset by init

    // ---- control flags
    unsigned char record_off;   // records execute but are not written
    unsigned char render_on;    // records reach the renderer
    unsigned char force_regs;   // register sets are written even when unchanged
    unsigned char poly_open;    // a recorded polygon is open

    // ---- operands of the record in hand (written by the recorder, read by the replay)
    int32_t op;
    unsigned char hdr_magic, hdr_version, hdr_byteorder;
    int32_t init_width, init_height;
    double init_xsize, init_ysize;
    double reg_xalpha, reg_xbeta, reg_yalpha, reg_ybeta, reg_gbeta, reg_jitter, reg_jitterseed;
    double obj_value;
    int32_t reg_pen;
    unsigned char reg_transform;
    unsigned char reg_connect_type, reg_connect_missing;
    int32_t reg_rgb[3];
    int32_t x1, y1, x2, y2;
    double reg_xlower, reg_ylower, reg_xupper, reg_yupper;
    int32_t sleep_time;
    int32_t obj_a, obj_b, obj_c, obj_d, obj_e;
    uint64_t obj_ptr;
    int32_t cloud[4];
    int32_t text_len;
    char text[504];
    char obj_label[52];
    int32_t size;
    double pie_angle1, pie_angle2;
    int32_t subcode;
    unsigned char reg_sym;
    double reg_shade_level, reg_text_size, reg_linewidth;
    unsigned char reg_shade_pattern;
    int32_t reg_text_angle;
    unsigned char reg_text_align;
    char reg_font[131];
    int32_t reg_dash_n, reg_dash[20];
    unsigned char reg_usepens, reg_colortype;

    // ---- kept by renderers: the current point and the extents of the last text (device units)
    int32_t xcur, ycur;
    double x0text, y0text, x1text, y1text;

    // ---- renderers: the one a replay installs, and the one installed now
    gdl_renderer renderer;
    void* renderer_data;
    gdl_renderer active_renderer;
    void* active_renderer_data;

    // ---- the window
    void* window;               // the front end's window, null when it shows none
    unsigned char drawn;        // 1 once the picture is complete
    int32_t bounds[4];          // drawing rectangle top, left, bottom, right in pixels
    void* view;                 // the view's image (gi_view, gdraw.h); null without graphics
    int32_t view_size[2];       // the front end's view size in pixels; 0 0 takes the reset size
    unsigned char closed;       // the picture was finished (the renderer's end is idempotent)
    int32_t pxcur, pycur;       // the current point in pixels
    uint32_t display_requests;  // deferred redisplays asked for

    // ---- screen drawing state (the screen renderer's)
    double page_xsize, page_ysize;
    double pen_width;
    gi_rgb16 pen_color;
    int32_t pen_rgb[3];
    int32_t screen_dash_n, screen_dash[20];
    ls_state ls;                // the dash engine's place along the pattern in force
    gi_rgb16 shade_color;
    unsigned char pending_draw[3];
    gi_rgb16 fill_color;
    double fill_alpha;
    gi_rgb16 text_color;
    int32_t text_color_rgb[3];
    int32_t text_rotation;
    unsigned char text_h, text_v;
    int32_t text_flags, text_quadrant;
    gi_rgb16 bg_color;

    // ---- output kind of the replay under way (at most one set)
    unsigned char printing, copying, pdf_export;
    // A page printed at the printer's dots per inch (0: fitted to the page): the caller sets the
    // drawing rectangle's top and left, the graph's size at this resolution gives the rest.
    double print_hres, print_vres;

    // ---- names
    char wtag[33];              // "Gwind"
    char name[33];              // the graph's name; "" unnamed

    // ---- the device's scheme copy and options
    gi_pen pens[10];
    int32_t symmag_all, symmag_O, symmag_o, symmag_S, symmag_T, symmag_d, symmag_p, symmag_x;
    unsigned char scheme_usepens;
    unsigned char stickfont;
    stick_font_state stick;
    char fontface[48];
    double dev_xsize, dev_ysize;
    int32_t resx, resy;
    unsigned char usegphsize, dithick;
    double hmargin, vmargin;
    int32_t mag, xmag, ymag;
    unsigned char logo, preview;
    int32_t orientation;

    int32_t instance;           // -1 after a reset

    // ---- the graph editor (graphics/editor): what the graph object said through _gedi
    int32_t ge_mode;                            // tool: 1 select, 2 grid, 3 line, 4 text, 5 marker, 6
    int32_t ge_x0, ge_y0, ge_x1, ge_y1;         // selected extent, graph coordinates
    int32_t ge_dragable;                        // 0 no, 1 freely, 2 horizontally, 3 vertically
    unsigned char ge_key, ge_key2;
    char ge_keyname[34];
    int32_t ge_tbindex;
    char ge_tbtype[34];
    char ge_exttype[34];
    int32_t ge_tbcode, ge_extcode;
    char ge_tbobject[505];
    char ge_extobject[505];
    char ge_browser_object[505];
    int32_t ge_serset, ge_obs;
    int32_t ge_xvar, ge_yvar, ge_x2var, ge_y2var;
    double ge_xoff, ge_xscale, ge_yoff, ge_yscale;
    double ge_msize;
    double ge_lgapx, ge_lgapy;
    int32_t ge_lposvar;
    std::vector<int32_t> ge_rowpos, ge_colpos;  // positions, then min and max; empty when not loaded
    int32_t ge_nrows, ge_ncols;
    unsigned char ge_has_selection;
    unsigned char ge_dragging;
    unsigned char recording, recording_paused;
    unsigned char ge_busy;
    unsigned char ge_pending;
    unsigned char ge_xtransform, ge_ytransform; // 1 linear, 2 log

    // ---- the editor's overlay: interaction in overlay pixels (origin top left, y downward)
    double ge_dragx, ge_dragy, ge_dragw, ge_dragh;
    int32_t ge_pressx, ge_pressy;
    int32_t ge_lastx, ge_lasty;
    int32_t ge_grabx, ge_graby;
    int32_t ge_busyticks;
    unsigned char ge_clickpending, ge_mousedown, ge_shifttick;
    unsigned char ge_timer1, ge_timer2;         // the Shift timer and the busy watchdog run
    int32_t ge_griddir;
    int16_t ge_gridtarget[4];                   // top, left, bottom, right
    void* overlay;                              // the front end's overlay while the editor runs
    unsigned char editor_on;
    unsigned char live_resize;
};
