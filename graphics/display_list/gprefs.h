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

// Defaults (gsch.cpp); the printer, PostScript, EPS and picture ones are in translator.h.
void gsch_init_schemes();
void gsch_init_ascheme(gsch_scheme* s);      // by its number: pens, magnifications, usepens, name
void gsch_init_schemepens(gsch_scheme* s);
void gsch_init_screen_prefs(gsch_screen_prefs* p);
// The preferences store: the custom schemes (sections gschemecustom_1-3) and each device.
void gsch_save_schemes();
void gsch_load_schemes();
// The screen, printer, PostScript, EPS and picture preferences as one group: defaults, load, save.
void gsch_devices_init();
void gsch_devices_load();
void gsch_devices_save();
void gsch_save_ascheme(const gsch_scheme* s, int k);
void gsch_load_ascheme(gsch_scheme* s, int k);
void gsch_save_screen_prefs();
void gsch_load_screen_prefs();
void gsch_save_printer_prefs(const gsch_printer_prefs* p, const char* section);
void gsch_load_printer_prefs(gsch_printer_prefs* p, const char* section);
void gsch_save_ps_prefs();
void gsch_load_ps_prefs();
void gsch_save_eps_prefs();
void gsch_load_eps_prefs();
void gsch_save_wmf_prefs();
void gsch_load_wmf_prefs();

// ---- jitter and graph text ------------------------------------------------------------------
// Moves (x, y) inside a circle of diameter amount with the seed, then into the bounds.
void jitter(double* x, double* y, int* seed, double xlo, double xhi, double ylo, double yhi, double amount);
void jitter_point(double* x, double* y, int* seed, double xlo, double xhi, double ylo, double yhi, double amount);
int jseed();                                          // a fresh seed, five or six digits, odd
double zrandom(int* seed, double low, double high);   // advances the seed; a real in low..high
int jrandom(int* seed, int low, int high);            // advances the seed; an integer in low..high
// The text with each {c code} replaced by its character, into buf (504 bytes, cut there); the end.
char* pfont_sub(char* buf, const char* text);
// At a "{": the character a code names and its closing brace, or null.
const char* newchar(const char* p, int* ch);
int getsubchar(const char* code);   // in the character set vmlcharset names; 0 for none
