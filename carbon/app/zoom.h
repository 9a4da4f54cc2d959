// carbon/app/zoom.h: the zoom box of the windows that zoom to the available screen area: out to
// the ideal rectangle, and back to the user's bounds when the window already stands there.
#pragma once

#include "carbon/app/placement.h"

class QWidget;

struct zoom_state {
    qdrect user;
    bool have_user = false;
};

// keep_width: the ideal keeps the window's width (the list windows); else it is the whole area.
void zoom_window(QWidget* w, bool keep_width, zoom_state* state);
