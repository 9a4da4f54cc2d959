// carbon/textwin/cells.h: the cell arithmetic of nexum-carbon's text windows: sizes in whole rows
// and columns, the size feedback, font steps, and the scroll bar over the kept lines. Pure
// functions over rectangles (y downward) so that the rules can be checked without a window.
#pragma once

#include <string>

#include "carbon/app/placement.h"

namespace carbon {

// The metrics a text window lays out with.
struct cell_metrics {
    int lineheight = 10, charwidth = 10;
    int leftmargin = 3, topmargin = 3;
    int statusheight = 0;   // the status line at the bottom
    int scrollbar = 15;     // the scroll-bar column at the right
    int band = 0;           // what the window shows above the text (its menu bar)
};

// Rows and columns that fit in a content size.
int rows_for(const cell_metrics& m, int height);
int cols_for(const cell_metrics& m, int width);
// The content size showing exactly that many rows and columns.
int height_for(const cell_metrics& m, int rows);
int width_for(const cell_metrics& m, int cols);
// A proposed resize trimmed to whole cells, limited to the largest rectangle when given.
qdrect constrain_resize(const cell_metrics& m, qdrect proposed, const qdrect* largest);
// The largest content rectangle in whole cells in the available area (content below a title bar
// of height titlebar); a visible toolbar overlapping the top strip pushes the top below it.
qdrect optimum_size(const cell_metrics& m, qdrect avail, int titlebar, const qdrect* toolbar, int windowgap);
// The size feedback: "%d x %d" of columns and rows for content bounds, and the 60 x 20 box
// centred on them.
std::string feedback_text(const cell_metrics& m, const qdrect& bounds);
qdrect feedback_box(const qdrect& bounds);
// The font size one step up or down within 6-24; false at the limit.
bool font_step(int* size, bool bigger);
// The scroll bar over the lines: maximum and value for the first kept line k.
int scroll_maximum(int lastline, int rows, int k);
int scroll_value(int topline, int k);
// Lines a wheel notch of delta moves with the modifiers (0 when it does not scroll).
int wheel_lines(int delta, int rows, bool control, bool option, bool command);

}  // namespace carbon
