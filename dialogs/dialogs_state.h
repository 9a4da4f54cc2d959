// dialogs/dialogs_state.h: all global state of the dialog-box language.
#pragma once

constexpr int dlg_maxtable = 500;   // entries of the table of current dialogs

// The table of current dialogs: instance names packed at the front, oldest first; only the
// first nexum_maxdb entries are used. A name has at most 32 characters; the entries are 33 bytes
// apart, 37 in the older build.
struct dialog_table {
    char bytes[dlg_maxtable * 37];
    static int stride();
    char* operator[](int i) { return bytes + static_cast<long>(i) * stride(); }
};
extern dialog_table curdialogs;
extern int ndlgs;

// The previous position read (x, y, width, height): relative position values refer to it. Kept
// across readings.
extern int dlg_lastpos[4];
extern int nexum_maxdb;   // set maxdb: the dialogs the table of current dialogs keeps
// The reader has told the user that a dialog file needs a newer version (its return code 9 is
// then not alerted again by dberror).
extern bool dlg_newer_alerted;
