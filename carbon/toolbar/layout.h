// carbon/toolbar/layout.h: the main toolbar's two layouts ("Toolbar" for icon size 256, "Small
// Toolbar" otherwise) and where its window goes, anchored across the top of the screen or
// floating. Pure arithmetic over rectangles (y downward).
#pragma once

#include "carbon/app/placement.h"

namespace carbon {

// Control numbers: 0 the status text, 1 the status switch, 2-13 the buttons, 100 the button area.
constexpr int tb_status = 0, tb_switch = 1, tb_first_button = 2, tb_last_button = 13, tb_area = 100;

struct toolbar_layout {
    qdrect controls[tb_last_button + 1];   // 0-13, in the window's coordinates
    qdrect area;                           // control 100
    int height = 0;                        // the whole window (toolbarHeight)
    int minimumWidth = 0;                  // the right edge of button 13
    int statusHeight = 0;                  // below control 100's bottom edge, plus 1
};
toolbar_layout layout_for_icon_size(int size);

// The progress bar's rectangle in the window, in both layouts.
constexpr qdrect progress_bar_rect{38, 86, 54, 351};

// The window's content rectangle: anchored, the whole screen width from the menu bar down;
// floating, the saved top-left corner at the minimum width, moved back onto the screen. Either is
// statusHeight shorter while the status line is hidden.
qdrect toolbar_content_rect(const toolbar_layout& l, bool anchored, bool status_shown, const qdrect& saved,
                            const qdrect& screen, int menubar);

}  // namespace carbon
