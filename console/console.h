// console/console.h: the terminal and batch front end for Linux.
// It implements the front-end services that the engine calls (search_event, readcons,
// bigalert, the window renderer) for a terminal, a pipe or a batch run.
#pragma once

// Installs the SIGINT handler that runs the Break action.
void console_init();
