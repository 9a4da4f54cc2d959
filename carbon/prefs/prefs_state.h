// carbon/prefs/prefs_state.h: what the Preferences dialog keeps between openings (the pane and
// tabs shown last, the first-time centring, the font lists) and, while it is open, the snapshot
// Cancel restores and the working values only OK applies.
#pragma once

#include <cstdint>

#include <QStringList>

#include "carbon/app/prefs.h"
#include "gui/winrec.h"
#include "graphics/display_list/gprefs.h"

namespace carbon::prefs {

extern uint32_t lastpane;    // the pane shown last ("pref" at first)
extern int wintab;           // the Window pane's tab, 1-7
extern int graphtab;         // the Graph pane's tab, 1-3
extern bool centred;         // the window has been centred once
// The font families of the pop-ups: all, and the fixed-width ones; made once per run.
extern QStringList all_fonts, fixed_fonts;
extern bool fonts_made;

// Everything the dialog edits live, as it was when it opened.
struct snapshot {
    carbon_prefs record;
    gsch_screen_prefs scr{};
    gsch_printer_prefs prn{};
    gsch_picture_prefs wmf{};
    struct text_window {
        int schemetype = 0, linegap = 0;
        winschemedf scheme[wi_nschemes][wi_npens];
    } text[2];
    char grscheme[33] = "";
    int printcolor = 0, copycolor = 0;
    unsigned char fastscroll = 0;
    rgb16 colstr, collab;
    unsigned char quartz = 0, qd = 0, atsui = 0;
    int minquartz = 1;
    unsigned char update_query = 0, update_prompt = 0;
    int update_interval = 0;
    // The engine's proxy settings, which the Internet pane edits.
    unsigned char proxy = 0, proxyauth = 0;
    char proxyhost[499] = "", proxyuser[499] = "", proxypw[499] = "";
    int proxyport = 0;
};
extern snapshot snap;

// Values the dialog edits that only OK applies.
struct working {
    int32_t memory_kb = 0;
    int32_t eol = 0;             // 0 Macintosh (carriage return), 1 Unix (line feed)
    unsigned char sound = 0;
    int32_t engine = 0;          // 0 Quartz 2D, 1 QuickDraw
    unsigned char piccomments = 0;
    bool editor_colour = false;  // a Data Editor colour was chosen
};
extern working work;

}  // namespace carbon::prefs
