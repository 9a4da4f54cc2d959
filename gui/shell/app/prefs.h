// gui/shell/app/prefs.h: the front end's settings record, beside the engine's settings.
#pragma once

#include <cstdint>

#include "engine/interp/interp_state.h"

struct gui_prefs {
    unsigned char status = 0;
    unsigned char autoOverwrite = 0;
    unsigned char bringToFront = 0;
    unsigned char revwindow = 0;
    // The variables of set revkeyboard and set varkeyboard themselves: one place for both.
    unsigned char& revkeyboard = nexum_revkeyboard;
    unsigned char varwindow = 0;
    unsigned char& varkeyboard = nexum_varkeyboard;
    unsigned char notifyuser = 0;
    unsigned char multiBounce = 0;
    unsigned char playsnd = 0;
    unsigned char helpSearchNoAsk = 0;
    unsigned char autoPreserve = 0, includeVarName = 0, copyValueLabels = 0, always_show_varprop = 0;
    int32_t teTabsize = 0;
    unsigned char teAutoIndent = 0;
    unsigned char teAutosave = 0;
    unsigned char showBrowser = 0;
    int barflag = 1;   // what vertical bars are in a table copy: 1 dropped, 2 kept, 3 dropped where free-standing
};

extern gui_prefs gPrefs;

// The defaults of the fields the preferences object owns, then their stored values.
void gPrefs_defaults();
void gPrefs_read();
void gPrefs_save();
