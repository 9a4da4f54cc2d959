// graphics/display_list/gprefs.h: what the display list reads of the graph preferences, the
// serset store, jitter, nice scales and graph-text substitution.
#pragma once

// ---- graph preferences ------------------------------------------------------------------------
struct gsch_scheme {
    int number;
    int pen[10][4];     // red, green, blue, thickness; pen 0 is the background
    int symmag[8];      // percent: all, O, o, S, T, d, p, x
    unsigned char usepens;
    char name[35];
};
struct gsch_screen_prefs {
    int scheme;
    double xsize, ysize;
    unsigned char usegphsize, dithick, nexumfonts;
    char fontface[48];
};
struct gsch_printer_prefs {
    int scheme;
    double xsize, ysize;
    unsigned char usegphsize, thick;
    double tmargin, lmargin;
    int mag, xmag, ymag;
    unsigned char logo, preview;
    int prorientation;
    unsigned char nexumfonts;
    char fontface[48];
    int orientation, pagesize;
    double pageheight, pagewidth;
    unsigned char cmyk;
};
struct gsch_picture_prefs {
    int scheme;
    double xsize, ysize;
    int resx, resy;
    int usegphsize;
    int mag, xmag, ymag;
    unsigned char nexumfonts;
    char fontface[48];
};
extern gsch_scheme gsch[6];
extern gsch_screen_prefs gsch_scr;
extern gsch_printer_prefs gsch_prn;
extern gsch_picture_prefs gsch_wmf;

// ---- sersets --------------------------------------------------------------------------------------
int serset_set(int number);                       // 1 when it cannot be made current
void serset_borrow(int* out);                     // the current serset (-1 none)
void serset_return(int number);
int serset_no();                                  // observations of the current serset, -1 none
double serset_data(int var, int obs);             // missing when out of range
void serset_sdata(int var, int obs, char* buf);   // "" when out of range
int serset_vartype(int var);                      // below 251 string; 0 none
double serset_min(int var);
double serset_max(int var);

// ---- scales, jitter and graph text ------------------------------------------------------------------
// A nice axis scale for n ticks over min..max: sets min, max, delta and gives the tick count.
int natscale2(int n, double* min, double* max, double* delta, double minval, double maxval);
// Moves (x, y) inside a circle of diameter amount with the seed, then into the bounds.
void jitter(double* x, double* y, int* seed, double xlo, double xhi, double ylo, double yhi, double amount);
int jseed();
// The text through the graph-text character substitution into buf (504 bytes).
void pfont_sub(char* buf, const char* text);
