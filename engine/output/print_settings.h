// engine/output/print_settings.h: the print-settings record of Results and Viewer printing,
// which the printing translators also keep their settings in.
#pragma once

// One pen of a print scheme, indexed by the markup colour code: 0 background, 1 result,
// 2 standard text, 3 any other colour, 4 error, 5 input, 6 link, 7 hilite.
struct print_pen {
    int red, blue, green;          // 0-255 each
    unsigned char bold, underline; // flags
};

// Scheme numbers: 0 monochrome, 1 color, 2 custom1, 3 custom2; only 2 and 3 are ever stored.
constexpr int print_nschemes = 4, print_npens = 8;

struct wip_settings {
    print_pen pens[print_npens];                     // the active pens
    print_pen schemes[print_nschemes][print_npens];
    int scheme;                                      // 0-3
    char headertext[80], user[80], projecttext[80];  // at most 47 characters kept
    unsigned char logo, header, cmdnumber;
    double lmargin, tmargin, rmargin, bmargin;       // inches
    double paperw = 0, paperh = 0;                   // the page in points as it prints; 0: US letter
    int fontsize;                                    // points
    char section[33];                                // its preferences section
};

// The shipped pens of scheme s (0-3; custom1 starts as monochrome, custom2 as color).
void print_default_scheme(int s, print_pen out[print_npens]);
// A fresh record: section "vemlprn", margins 1.0, the three switches on, header and project
// texts empty, user the system's user name, the four schemes their shipped pens.
void wip_init_schemes(wip_settings* w);
// Scheme 0 chosen and copied into the active pens.
void wip_default_colors(wip_settings* w);
