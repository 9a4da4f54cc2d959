// carbon/app/prefs.h: nexum-carbon's settings record gPrefs, its defaults and default window
// layout, and its keys in the preferences store.
#pragma once

#include <cstdint>

#include "carbon/app/placement.h"
#include "carbon/app/rgb16.h"

namespace carbon {

// Window kinds: each indexes the settings records and names its preferences section.
enum window_kind {
    wk_results, wk_variables, wk_review, wk_toolbar, wk_command, wk_graph, wk_viewer, wk_data_editor,
    wk_pdialog, wk_doeditor, wk_graph_toolbar, wk_dialog, wk_count
};
extern const char* const win_name[wk_count];

struct window_prefs {
    qdrect bounds;              // content rectangle, global coordinates
    unsigned char visible = 0;
    unsigned char center = 0;
    int32_t fontSize = 9;
    char fontName[256] = "Monaco";
};

struct carbon_prefs {
    unsigned char status = 1, autoOverwrite = 0, windowEffects = 1, bringToFront = 0, snapwindows = 1;
    int32_t windowgap = 2;
    unsigned char revwindow = 0, varwindow = 0;
    int32_t toolbarIconSize = 256, viewerToolbarIconSize = 256;
    unsigned char playsnd = 1;
    unsigned char helpSearchDontAsk = 0;
    unsigned char autoPreserve = 1, includeVarName = 1, copyValueLabels = 1, always_show_varprop = 0;
    int32_t teTabsize = 4;
    unsigned char teAutoIndent = 1, teAutosave = 0, teMatchCase = 0, teWrapAround = 0, teSearchBackwards = 0,
                  teDontWarn = 0, teToolbar = 1, teChangesMade = 0;
    int32_t doFileToolbarIconSize = 256;
    unsigned char showBrowser = 1;
    int32_t graphToolbarIconSize = 256;
    window_prefs windows[wk_count];
};
extern carbon_prefs gPrefs;

// Text drawing can be smoothed with QuickDraw on this system (tests turn it off).
extern bool has_cgtext;

// Settings kept beside the record, by their owners.
extern int barflag;                    // the Results window's table-copy mode, 1 to 3
extern unsigned char bToolBar, bToolBarAnchor;
extern int toolbarHeight, statusHeight;   // measured by the toolbar window; 0 until it exists
extern rgb16 colstr, collab;           // Data Editor colours of strings and value labels
extern unsigned char var_prop_center;
extern qdpoint var_prop_pt;
extern int gFontSize;

// The toolbar band: the toolbar less its status strip when the status bar is hidden.
int toolbar_band();
// The metrics of the layout screen and the default font (raising gFontSize on a large screen);
// the window manager's frame once a window has been framed, the classic 22-point frame before.
layout_metrics current_metrics();
// After the start-up windows were framed: the windows standing at their default rectangles take
// them again, computed with the frame the window manager draws and the toolbar's real height.
void fit_default_layout();
qdrect GetWindowSizeDefaults(int kind, const layout_metrics& m);
// Whether the kind's rectangle was read from the store (else the defaults gave it).
bool window_bounds_stored(int kind);
void GetWindowDefaults(window_prefs* wp, int kind, const layout_metrics& m);
void GetDefaultPreferences(carbon_prefs* p, const layout_metrics& m);
void GetDefaultPreferences(carbon_prefs* p);

// The store: every key written; every key read with its clamps.
void WritePreferences();
void SavePreferences();
void ReadPreferences();
void GetPreferences();
// Every window back to its settings, after computing the default layout again when asked.
void restore_default_windowing(bool recompute);

}  // namespace carbon
