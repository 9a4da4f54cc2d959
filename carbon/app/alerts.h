// carbon/app/alerts.h: nexum-carbon's own alerts and application requests.
#pragma once

#include <string>
#include <vector>

#include <QString>

#include "carbon/app/rgb16.h"

// The do-not-ask-again alert: OK (1) or Cancel (0, only when allowed). A set flag answers 1 without
// showing anything; otherwise the flag keeps the state of the alert's box, whichever button ends it.
int DontAskAgain(const char* message, bool cancel_allowed, unsigned char* flag, bool beep);
// Shows the alert: the answer, and the box's state in *ticked (in and out).
int run_dont_ask_again(const QString& message, bool cancel_allowed, bool* ticked);
// Tests put an answerer of their own in place of the window.
using dont_ask_runner = int (*)(const QString& message, bool cancel_allowed, bool* ticked);
void set_dont_ask_runner(dont_ask_runner runner);

// The colour picker with the prompt "Choose a NAME color:"; 1 when a new colour was chosen (then
// in *color), 0 when cancelled or unchanged.
int PickAColor(const char* name, carbon::rgb16* color);

// Save (an existing dataset file, after the overwrite question) or Save As; 1 when a save command
// was entered.
int MyFileSave(int save_as);
// Open (the first path) or print (every path) request; 0, or -1718 while the Data Editor runs.
int HandleAEOpenDoc(const std::vector<std::string>& paths, bool print);
// The documents the desktop named at launch, kept until the windows are up and then opened as one
// open request (open_launch_documents, from ShowWindows).
void keep_launch_documents(const std::vector<std::string>& paths);
void open_launch_documents();
// The quit request.
void QuitNexum();
