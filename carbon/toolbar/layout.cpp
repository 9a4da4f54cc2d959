// carbon/toolbar/layout.cpp: the toolbar's layouts and placement.
#include "carbon/toolbar/layout.h"

#include <algorithm>

namespace carbon {

toolbar_layout layout_for_icon_size(int size)
{
    // Large icons are 24 pixels in 34-pixel buttons, small ones 16 in 28; the status line sits
    // below the button area in both, where the progress bar goes.
    const bool large = size == 256;
    const int bw = large ? 34 : 28, step = bw + 2, top = large ? 2 : 5, bh = large ? 32 : 26;
    toolbar_layout l;
    for (int id = tb_first_button; id <= tb_last_button; ++id) {
        int left = 6 + (id - tb_first_button) * step;
        l.controls[id] = {top, left, top + bh, left + bw};
    }
    l.area = {0, 0, 36, l.controls[tb_last_button].right + 6};
    l.controls[tb_switch] = {38, 4, 54, 20};
    l.controls[tb_status] = {38, 24, 54, l.controls[tb_last_button].right};
    l.height = 57;
    l.minimumWidth = l.controls[tb_last_button].right;
    l.statusHeight = l.height - l.area.bottom + 1;
    return l;
}

qdrect toolbar_content_rect(const toolbar_layout& l, bool anchored, bool status_shown, const qdrect& saved,
                            const qdrect& screen, int menubar)
{
    const int h = status_shown ? l.height : l.height - l.statusHeight;
    if (anchored) return {screen.top + menubar, screen.left, screen.top + menubar + h, screen.right};
    qdrect r{saved.top, saved.left, saved.top + h, saved.left + l.minimumWidth};
    // Constrained to the screen below the menu bar; a screen narrower than the window resizes it.
    int w = std::min(r.width(), screen.width());
    r.left = std::clamp(r.left, screen.left, screen.right - w);
    r.right = r.left + w;
    r.top = std::clamp(r.top, screen.top + menubar, std::max(screen.top + menubar, screen.bottom - h));
    r.bottom = r.top + h;
    return r;
}

}  // namespace carbon
