// carbon/textwin/cells.cpp: the cell arithmetic of the text windows.
#include "carbon/textwin/cells.h"

#include <algorithm>
#include <cstdio>

namespace carbon {

int rows_for(const cell_metrics& m, int height)
{
    return std::max(0, (height - m.band - m.statusheight - m.topmargin - 1) / std::max(1, m.lineheight));
}

int cols_for(const cell_metrics& m, int width)
{
    return std::max(0, (width - m.leftmargin - m.scrollbar) / std::max(1, m.charwidth));
}

int height_for(const cell_metrics& m, int rows) { return rows * m.lineheight + m.band + m.statusheight + m.topmargin + 1; }

int width_for(const cell_metrics& m, int cols) { return cols * m.charwidth + m.leftmargin + m.scrollbar; }

qdrect constrain_resize(const cell_metrics& m, qdrect r, const qdrect* largest)
{
    int w = r.width(), h = r.height();
    if (largest) {
        w = std::min(w, largest->width());
        h = std::min(h, largest->height());
    }
    r.right = r.left + width_for(m, cols_for(m, w));
    r.bottom = r.top + height_for(m, rows_for(m, h));
    return r;
}

qdrect optimum_size(const cell_metrics& m, qdrect avail, int titlebar, const qdrect* toolbar, int windowgap)
{
    if (toolbar && toolbar->left < avail.right && toolbar->right > avail.left && toolbar->top < avail.top + titlebar &&
        toolbar->bottom > avail.top)
        avail.top = toolbar->bottom + windowgap + 1;
    avail.top = avail.top + titlebar;
    qdrect r = avail;
    r.right = r.left + width_for(m, cols_for(m, avail.width()));
    r.bottom = r.top + height_for(m, rows_for(m, avail.height()));
    return r;
}

std::string feedback_text(const cell_metrics& m, const qdrect& b)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d x %d", cols_for(m, b.width()), rows_for(m, b.height()));
    return text;
}

qdrect feedback_box(const qdrect& b)
{
    qdrect r;
    r.left = b.left + (b.width() - 60) / 2;
    r.top = b.top + (b.height() - 20) / 2;
    r.right = r.left + 60;
    r.bottom = r.top + 20;
    return r;
}

bool font_step(int* size, bool bigger)
{
    if (bigger ? *size > 23 : *size < 7) return false;
    *size += bigger ? 1 : -1;
    return true;
}

int scroll_maximum(int lastline, int rows, int k) { return lastline > rows ? std::max(0, lastline - rows - k) : 0; }

int scroll_value(int topline, int k) { return std::max(0, topline - k); }

int wheel_lines(int delta, int rows, bool control, bool option, bool command)
{
    if (delta == 0) return 0;
    int n = delta;
    if (control) n *= rows / 4;
    if (option) n *= rows / 2;
    if (command) n *= rows;
    return n == 0 ? delta : n;
}

}  // namespace carbon
