// cocoa/textwin/hooks.cpp: nexum64's Viewer and Results window are the shared ones.
#include "gui/frontend.h"
#include "gui/shell/textwin/textwin.h"
#include "gui/shell/textwin/viewer.h"

void setup_viewer_frontend() { shell_setup_viewer(); }

void results_window_forward() { selectResultsWindow(); }
