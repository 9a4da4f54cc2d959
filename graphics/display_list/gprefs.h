// graphics/display_list/gprefs.h: what the display list reads of the graph preferences, the
// serset store, jitter, nice scales and graph-text substitution.
#pragma once

#include "graphics/display_list/serset.h"              // the serset store, nice scales
#include "graphics/display_list/translator_state.h"    // gsch_prn, gsch_wmf and the other devices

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
extern gsch_scheme gsch[6];
extern gsch_screen_prefs gsch_scr;

// ---- jitter and graph text ------------------------------------------------------------------
// Moves (x, y) inside a circle of diameter amount with the seed, then into the bounds.
void jitter(double* x, double* y, int* seed, double xlo, double xhi, double ylo, double yhi, double amount);
int jseed();
// The text through the graph-text character substitution into buf (504 bytes).
void pfont_sub(char* buf, const char* text);
