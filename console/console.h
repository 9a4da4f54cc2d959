// console/console.h: the terminal and batch front end for Linux.
// It implements the front-end services that the engine calls (search_event, readcons,
// bigalert, the window renderer) for a terminal, a pipe or a batch run.
#pragma once

#include <cstddef>
#include <string>

// Installs the SIGINT handler that runs the Break action.
void console_init();

// The Viewer window record of the console and the start of a new page in it (its line
// store emptied, the first line delivered added).
void* viewer_window();
void wi_window_page_reset(void* window);

// ---- 8-bit characters on a UTF-8 terminal (termchars.cpp) ----------------------------------
// Whether the terminal takes UTF-8: the first of LC_ALL, LC_CTYPE and LANG that is set and not
// empty decides, by naming UTF-8 (any case, with or without the dash).
bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);
// The Unicode code point of a byte of the markup's character set (latin1 0: Mac Roman).
unsigned charset_codepoint(unsigned char byte, int latin1);
// Appends line[from, to) to out as UTF-8. Well-formed UTF-8 sequences of the whole line pass
// unchanged (text typed at a UTF-8 terminal); every other byte above 127 is recoded from the
// character set.
void append_utf8(std::string& out, const std::string& line, size_t from, size_t to, int latin1);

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
