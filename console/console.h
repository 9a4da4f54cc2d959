// console/console.h: the terminal and batch front end for Linux.
// It implements the front-end services that the engine calls (search_event, readcons,
// bigalert, the window renderer) for a terminal, a pipe or a batch run.
#pragma once

// Installs the SIGINT handler that runs the Break action.
void console_init();

// The Viewer window record of the console and the start of a new page in it (its line
// store emptied, the first line delivered added).
void* viewer_window();
void wi_window_page_reset(void* window);

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int _gedi();                            // _gedi
int nxedit(int variant);                // browse (0), edit (1)
int doedit();                           // doedit
int oldgprefs();                        // oldgprefs
int printgr();                          // printgr
int playsnd();                          // playsnd
int nxsleep();                          // sleep
int subwin();                           // subwin
int whelp(int variant);                 // view (1)
int nxcreatemenu();                     // wmenu
