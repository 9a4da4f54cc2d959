// console/console.h: the terminal and batch front end for Linux.
// It implements the front-end hooks of engine/base/frontend.h (search_event, key input,
// bigalert, the window renderer) for a terminal, a pipe or a batch run.
#pragma once

#include "engine/base/frontend.h"

// Installs the SIGINT handler that runs the Break action.
void console_init();

// The Viewer window record of the console and the start of a new page in it (its line
// store emptied, the first line delivered added).
void* viewer_window();
void wi_window_page_reset(void* window);

// The front-end command handlers it serves (sleep, view, ...) are declared in
// engine/base/frontend.h.
