// carbon/print/print.h: nexum-carbon's printing: the text windows' print work and its two settings
// dialogs, graphs printed from their windows and through the printing translators, and the
// entries the menus and windows call.
#pragma once

#include "carbon/app/placement.h"

struct ginfo;
struct window_info;
struct wip_settings;
struct wininfodf;

namespace carbon {

// A print job is running (a second request returns at once), and its record.
extern unsigned char isprinting;
extern wip_settings* gwip;

// The page in whole cells: margins as columns and lines, the text width and the page length.
struct page_layout {
    int left_cols = 0, right_cols = 0, top_lines = 0, bottom_lines = 0;
    int width = 0, page_lines = 0;
};
// Margins in inches at 72 points an inch over cells of cell_w by line_h points, truncated; the
// width and length of the paper rectangle less them.
page_layout print_layout(double cell_w, double line_h, double dleft, double dtop, double dright, double dbottom,
                         const qdrect& paper);

// The font size of printed text ("txSize" of the section): 9 when absent or above 200.
int print_font_size(const char* section);

// The print preferences dialog's readings: a margin's text (empty: keep; not a number: 1.0), the
// size pop-up's entry for a size (6-24 their own, else 20, "Other"), the size field's text (empty:
// keep; outside 1-200: 9), and a pen's 0-255 component as the colour picker's 16-bit one and back.
double margin_from_text(const char* text, double keep);
int size_popup_value(int size);
int size_from_field(const char* text, int keep);
unsigned short pen_to_picker(int v);
int pen_from_picker(unsigned short c);

// The print settings dialog (302) and the print preferences dialog (6000) on the record of gwip:
// 1 OK, 0 Cancel.
int wi_pset_dialog();
int wip_prefs_dialog();

// The engine's print work of text and graphs taken over by this program's print jobs.
void install_text_printing();
void install_graph_printing();

// A Results or Viewer window printed from a menu with the preferences' settings (the two dialogs
// first); its page setup.
void wi_print(wininfodf* wi);
void wi_page_setup(wininfodf* wi);
// The page-setup dialog on a window's page format.
void page_setup(window_info* info);
// A graph printed with the print dialog (show) or without it.
void HandlePrintGraph(ginfo* gi, bool show);
void gi_print(ginfo* gi, bool nodialog);

}  // namespace carbon
