// dialogs/dialogs_state.h: all global state of the dialog-box language.
#pragma once

constexpr int dlg_maxtable = 500;   // entries of the table of current dialogs

// The table of current dialogs: instance names packed at the front, oldest first; only the
// first nexum_maxdb entries are used.
extern char curdialogs[dlg_maxtable][33];
extern int ndlgs;

// The previous position read (x, y, width, height): relative position values refer to it. Kept
// across readings.
extern int dlg_lastpos[4];
