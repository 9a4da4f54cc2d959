// engine/interp/typefile.h: showing a file's text, shared by type and which.
#pragma once

// Shows the file at output level 0: every line, or with showall off only the lines that begin
// with "*!" (and with vemlcomments those that begin with "{* *!"). 0, 1 after Break, or the
// file layer's code.
int display_file(const char* path, bool showall, bool showtabs, bool vemlcomments = false);
