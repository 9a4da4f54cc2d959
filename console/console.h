// console/console.h: the terminal and batch front end for Linux.
// It implements the front-end hooks of engine/base/frontend.h (search_event, key input,
// bigalert, the window renderer) for a terminal, a pipe or a batch run.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/frontend.h"

// Installs the SIGINT handler that runs the Break action; a batch run (-b, -e, -s) leaves the
// terminal's settings as they are.
void console_init(bool batch);

// The Viewer window record of the console and the start of a new page in it (its line
// store emptied, the first line delivered added).
void* viewer_window();
void wi_window_page_reset(void* window);
// A page is being shown in the Viewer: it exists for window manage until it is closed.
void wi_viewer_shown(void* window);

// Standard output is a terminal that takes ANSI sequences (colours, erasing, cursor moves):
// TERM is set and is not "dumb". Other terminals, like pipes, get plain text.
bool ansi_terminal();
// The terminal already shows the Results line under way followed by `typed` (its user typed
// it where the cursor cannot move back up): when the engine echoes that line, it is kept but
// not written again.
void wi_line_shown(const std::string& typed);
// The prompt's line was wiped for the engine's echo of a typed line: the next line that ends
// goes to the terminal at once, so that a command's text stays in sight while it runs.
void wi_echo_awaited();
// At a terminal: c(linesize) and the -more- page from the terminal's size, where no set linesize
// or set pagesize has chosen them; at start and after each resize.
void fit_terminal_size();
// A question of the console's own is asked (its answer typed on its line) while on is true: a
// Ctrl-D there is an empty answer, which takes the default, rather than the exit command.
void console_question(bool on);

// ---- 8-bit characters on a UTF-8 terminal (termchars.cpp) ----------------------------------
// Whether the terminal takes UTF-8: the first of LC_ALL, LC_CTYPE and LANG that is set and not
// empty decides, by naming UTF-8 (any case, with or without the dash).
bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

// The front-end command handlers it serves (sleep, view, ...) are declared in
// engine/base/frontend.h.
