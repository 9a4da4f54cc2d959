// carbon/app/zoom.cpp: the zoom box between the user's bounds and the available screen area.
#include "carbon/app/zoom.h"

#include <algorithm>

#include <QScreen>
#include <QWidget>

void zoom_window(QWidget* w, bool keep_width, zoom_state* state)
{
    QScreen* s = w ? w->screen() : nullptr;
    if (!s) return;
    QRect g = w->geometry(), f = w->frameGeometry(), a = s->availableGeometry();
    // The whole frame stays on the available area, so that the window is found in its standard
    // state the next time.
    qdrect avail{a.top() + std::max(0, g.top() - f.top()), a.left() + std::max(0, g.left() - f.left()),
                 a.bottom() - std::max(0, f.bottom() - g.bottom()) + 1, a.right() - std::max(0, f.right() - g.right()) + 1};
    qdrect current{g.top(), g.left(), g.bottom() + 1, g.right() + 1};
    qdrect ideal = avail;
    if (keep_width) {
        ideal.left = current.left;
        ideal.right = current.right;
    }
    qdrect to = ideal;
    if (current == ideal && state->have_user) {
        to = state->user;
    } else {
        state->user = current;
        state->have_user = true;
    }
    w->setGeometry(to.left, to.top, std::max(to.width(), 1), std::max(to.height(), 1));
}
