// cocoa/textwin/hooks.cpp: nexum64's Viewer is the shared one.
#include "gui/shell/textwin/viewer.h"

void setup_viewer_frontend() { shell_setup_viewer(); }
