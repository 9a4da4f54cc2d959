// carbon/app/carbon.h: nexum-carbon's own entry points shared across carbon/.
#pragma once

// Called by main once the application object exists: this program's settings rows and actions.
void carbon_start();
void carbon_settings_linked();

// The last step of the exit sequence (from fe_save_prefs): preferences saved, windows closed.
void apple_exit();

// `window manage` words of this program (the engine's subwin hook).
int carbon_subwin();
// Back to the default window layout and settings.
void restore_defaults();

// The Help key (character code 5) opens a new Viewer, as the Viewer menu does, and is taken;
// any other code is left to the caller. The windows' key handlers ask it first.
bool IsHelpKey(int code);

// Entry points of the Carbon dialogs, called by the window and settings code; their dialogs come
// later, and until then each does nothing and answers 0. The Preferences dialog is
// carbon/prefs/prefs.h's.
int focus_dialog();
int labeldefine_dlg();
int notes_dlg_wrk();
