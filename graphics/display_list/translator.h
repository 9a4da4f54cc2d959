// graphics/display_list/translator.h: the translators' settings records, their names and
// codes, the graph translation record, and the extension map.
#pragma once
#include <cstdint>
#include <string>

#include "engine/output/print_settings.h"

// ---- names and codes ------------------------------------------------------------------------
// Names sharing a code share their settings (the 2pdf names are the printing translators).
enum translator_code : int {
    tc_none = 0,
    tc_veml2txt = 1, tc_veml2log = 2, tc_veml2ps = 3, tc_log2ps = 4, tc_txt2ps = 5, tc_gph2ps = 6,
    tc_veml2prn = 7, tc_log2prn = 8, tc_txt2prn = 9, tc_gph2prn = 10, tc_Viewer2txt = 11,
    tc_Results2txt = 12, tc_Viewer2ps = 13, tc_Results2ps = 14, tc_Viewer2prn = 15,
    tc_Results2prn = 16, tc_Graph2prn = 17, tc_Graph2gif = 18, tc_Graph2ps = 19, tc_Graph2eps = 20,
    tc_gph2eps = 21, tc_gph2pdf = 27, tc_Graph2pdf = 29, tc_Graph2png = 30, tc_Graph2tif = 31,
    tc_Graph2jpg = 32, tc_Graph2pict = 33, tc_gph2pict = 34,
};
// The program's picture encoder (the graph's drawing, w x h ARGB32 pixels, as a PICT file's
// bytes): set by the one front end that has pictures, whose Graph2pict and Graph2pct names
// exist only then.
extern bool (*tr_pict_encoder)(const uint32_t* pixels, int w, int h, std::string* out);
struct ginfo;
// A front end whose graph window stands for a bitmap export of a given size (nexum-carbon hides
// the window and sizes it for the picture while it is drawn): begin before a width x height
// picture of a window's graph is drawn, end after it, whatever the outcome. Null: the window is
// left as it is.
struct tr_bitmap_window_hooks {
    void (*begin)(ginfo* gi, int width, int height) = nullptr;
    void (*end)(ginfo* gi) = nullptr;
};
extern tr_bitmap_window_hooks tr_bitmap_window;
// A picture's drawing rectangle in pixels: the graph's size (the output settings' own when pens
// are in use and the graph's is not kept) at their resolution and magnifications.
void gi_picture_rect(const ginfo* gi, int* w, int* h);
// The PICT file's bytes of a display list: the picture scheme and options (with options, the
// command line's picture options parsed), drawn in picture mode at gi_picture_rect, then
// encoded; 0 or the code after its message.
struct gio_stream;
int gi_pict_bytes(ginfo* gi, gio_stream* gs, std::string* data, bool options);
// The code of an exact (case-sensitive) translator name; tc_none for any other text.
int tr_check_todo(const char* name);

// ---- settings records -----------------------------------------------------------------------
constexpr int tr_textkeep = 47;   // characters kept of headertext, user and projecttext

// The text translators (veml2txt, veml2log, Viewer2txt, Results2txt).
struct text_translator_settings {
    int outfd;                        // while translating; never saved
    int lmargin, linesize, pagelines;
    unsigned char logo, header, cmdnumber;
    char headertext[80], user[80], projecttext[80];
};

// The PostScript text translators (txt2ps, log2ps).
struct ps_translator_settings {
    int outfd;                                    // while translating; never saved
    double lmargin, tmargin, rmargin, bmargin;    // inches
    unsigned char logo, header, cmdnumber;
    char headertext[80], user[80], projecttext[80];
    int fontsize;                                 // points
    int pagesize;                                 // page-size code 0-4
    double pagewidth, pageheight;                 // inches; the stored size of code 4
    print_pen pens[print_npens];                  // the active pens
    int columns, rows;                            // computed by the translator
    int linecount;                                // renderer state while translating
    double linewidth;
};
// veml2ps, Viewer2ps, Results2ps: the same with a print scheme.
struct ps_scheme_settings : ps_translator_settings {
    int scheme;                                   // 0-3
    print_pen schemes[print_nschemes][print_npens];
};

// ---- graph preference records (the graph preferences' own; the translators read them) -------
struct gsch_printer_prefs {
    int scheme;                       // graph scheme 0-5
    double xsize, ysize;              // inches
    unsigned char usegphsize, thick;
    double tmargin, lmargin;
    int mag, xmag, ymag;              // percent
    unsigned char logo, preview;
    int prorientation;                // 1 portrait, 2 landscape, 3 rportrait, 4 rlandscape
    unsigned char nexumfonts;
    char fontface[80];
    int orientation;                  // PostScript and EPS: 0 portrait, 1 landscape
    int pagesize;                     // PostScript: page-size code
    double pageheight, pagewidth;     // PostScript
    unsigned char cmyk;
};
struct gsch_picture_prefs {
    int scheme;
    double xsize, ysize;
    int resx, resy;                   // dots per inch
    unsigned char usegphsize;
    int mag, xmag, ymag;
    unsigned char nexumfonts;
    char fontface[80];
};
void gsch_init_printer_prefs(gsch_printer_prefs* p, int psface);
void gsch_init_ps_prefs(gsch_printer_prefs* p);
void gsch_init_eps_prefs(gsch_printer_prefs* p);
void gsch_init_wmf_prefs(gsch_picture_prefs* p);

// ---- the record of one graph output or translation ------------------------------------------
struct ginfo;
struct graph_translator_options {
    struct pen {
        int32_t red, blue, green, thick;   // stored in this order
        uint16_t color;
    } pens[10];                            // 0 is the background
    int32_t symmag[8];                     // all, then O, o, S, T, d, p, x (each includes all)
    unsigned char scheme_flag;
    unsigned char nexumfonts;              // text in the stroke font
    char fontface[246];
    double xsize, ysize;                   // inches
    int32_t resx, resy;
    unsigned char usegphsize, penthick;
    double lmargin, tmargin;
    int32_t mag, xmag, ymag;
    unsigned char logo, preview, cmyk;
    int32_t orientation;
    int32_t pagesize;
    double pagewidth, pageheight;
    // Only in the translators' own records.
    int outfd;                             // -1 while no output is open
    ginfo* gi;
    unsigned char eps;
};

// ---- the extension map ----------------------------------------------------------------------
constexpr int trmap_slots = 10, trmap_suffixlen = 32;
struct transmap_entry {
    unsigned char inuse;
    char from[trmap_suffixlen + 1];
    char to[trmap_suffixlen + 1];
};
void transmap_init();
void transmap_load();
void transmap_save();
// Rewrites suffix (a buffer of at least 33 bytes) in place by the map, in slot order; later
// slots see what earlier ones wrote.
void transmap_get(char* suffix);

// ---- defaults, loads and saves --------------------------------------------------------------
void translator_reset_txt2ps(ps_translator_settings* t);
void translator_reset_log2ps(ps_translator_settings* t);
void translator_reset_veml2ps(ps_scheme_settings* t);
void translator_reset_veml2txt(text_translator_settings* t);
void translator_reset_veml2log(text_translator_settings* t);
void translator_reset_veml2prn(wip_settings* w);
void translator_reset_log2prn(wip_settings* w);
void translator_reset_txt2prn(wip_settings* w);
void translator_reset_win2prn(wip_settings* w, int code);
void trps_init_ascheme(ps_scheme_settings* t, int s);
void trps_init_schemes(ps_scheme_settings* t);

void translator_save_txt2ps(const ps_translator_settings* t, const char* section);
void translator_save_veml2ps(const ps_scheme_settings* t, const char* section);
void translator_save_veml2txt(const text_translator_settings* t, const char* section);
void translator_save_veml2prn(const wip_settings* w, const char* section);
void trps_save_schemes(const print_pen schemes[print_nschemes][print_npens], const char* section);
void trps_save_ascheme(const print_pen scheme[print_npens], int s, const char* section);

void translator_load_txt2ps(ps_translator_settings* t, const char* section);
void translator_load_veml2ps(ps_scheme_settings* t, const char* section);
void translator_load_veml2txt(text_translator_settings* t, const char* section);
void translator_load_veml2prn(wip_settings* w, const char* section);
void trps_load_schemes(print_pen schemes[print_nschemes][print_npens], const char* section);
void trps_load_ascheme(print_pen scheme[print_npens], int s, const char* section);

// Every translator's defaults (start-up order), loads and saves (section order).
void translators_reset_all();
void translators_load_all();
void translators_save_all();

// Page dimensions of a page-size code; code 4 (custom) leaves width and height as they are.
void get_page(int code, double* width, double* height);
// Prepares the graph translation records once per run (first translate, translator, transmap).
void init_tr();
void translator_init_gph2ps(graph_translator_options* o);
void translator_init_gph2eps(graph_translator_options* o);
