// graphics/oldgraph/gci.h: the old page (rows 0..23063 from the top, columns 0..32000) drawn
// into the current graph's display list. Positions are (row, column); angles are 32767ths of a
// turn clockwise from the top; fill kinds 0-4 choose the shade patterns 0, 1, 2, 8, 9.
#pragma once

// Starts an old graph of the given size (inches) unless one is open; *prev gets the state
// before (1: already open, nothing done). Hand *prev to gciclose.
void gciopen(int* prev, int usepens, double xsize, double ysize);
// gciclose(int flag) and gci_state() are in oldgraph.h.

void gcipen(int n);
void gcifontsize(int height, int width);
void gciline(int row0, int col0, int row1, int col1);
void gcibox(int row0, int col0, int row1, int col1, int fill);
void gcicera(int row0, int col0, int row1, int col1);
void gciarc(int row, int col, int radius, int start, int end, int fill);
void gcispt(int row, int col, int size, int symbol);
void gcipt(int row, int col, int symbol);
// orientation 0 across, 1 upward (others keep the angle and size); justification 0 centre,
// 1 right, -1 left (others keep the alignment).
void gcitext(const char* text, int row, int col, int orientation, int justification);

// Old-page positions in display-list units of the current graph (for tests and replay).
int gci_x(int col);
int gci_y(int row);

// ---- the saving() copy file -------------------------------------------------------------------
// Opens the copy (name completed with .gph) that the recorder fills from the next graph on:
// 0, or the file layer's code after its message. With `deferred` the opener decides at the end
// (gci_copyfinish); otherwise gciclose keeps it when the graph ends well.
int gci_copyopen(const char* name, bool replace, bool deferred);
// Stops copying; keep renames the copy over its target, else it is dropped and the old file stays.
// 0, or the code of a failed rename after its message.
int gci_copyfinish(bool keep);
