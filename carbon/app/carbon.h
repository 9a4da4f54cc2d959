// carbon/app/carbon.h: nexum-carbon's own entry points shared across carbon/.
#pragma once

// Called by main once the application object exists: this program's settings rows and actions.
void carbon_start();
void carbon_settings_linked();

// `window manage` words of this program (the engine's subwin hook).
int carbon_subwin();
// Back to the default window layout and settings.
void restore_defaults();

// Entry points of the Carbon dialogs, called by the window and settings code; those whose dialogs
// come later do nothing and answer 0.
int prefdlg();
int showwindowpref();
// Brings a running programmable dialog (`window dialog`) to the front; 0.
int focus_dialog();
// The Define Value Labels dialog (nothing when it is open already): 0, or its code after its message.
int labeldefine_dlg();
// The notes dialog of the dataset (0) or of variable number owner (from 1); 0.
int notes_dlg_wrk(int owner = 0);
