// carbon/app/carbon.h: nexum-carbon's own entry points shared across carbon/.
#pragma once

#include <span>

struct builtin_placement;
struct setting_row;

// Called by main once the application object exists: this program's actions.
void carbon_start();
// This program's rows of the engine's tables, for its record (app/rows.cpp): its set words
// (app/settings.cpp) and `window control`, `window dialog`, `window update` (dialogs/progdlg.cpp).
std::span<const setting_row> carbon_setting_rows();
std::span<const builtin_placement> carbon_window_rows();

// The last step of the exit sequence (from fe_save_prefs): preferences saved, windows closed.
void apple_exit();

// `window manage` words of this program (the engine's subwin hook).
int carbon_subwin();
// Back to the default window layout and settings.
void restore_defaults();

// The Help key (character code 5) opens a new Viewer, as the Viewer menu does, and is taken;
// any other code is left to the caller. The windows' key handlers ask it first.
bool IsHelpKey(int code);

// Entry points of the Carbon dialogs that other windows call (carbon/dialogs). The Preferences
// dialog is carbon/prefs/prefs.h's.
// Brings a running programmable dialog (`window dialog`) to the front; 0.
int focus_dialog();
// The Define Value Labels dialog (nothing when it is open already): 0, or its code after its message.
int labeldefine_dlg();
// The notes dialog of the dataset (0) or of variable number owner (from 1); 0.
int notes_dlg_wrk(int owner = 0);
