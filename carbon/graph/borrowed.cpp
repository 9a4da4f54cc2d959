// carbon/graph/borrowed.cpp: the shared menus of gui/shell ask for graph controllers;
// nexum-carbon's graph windows are its own, so they find none and those items stay disabled
// until this program's own menus act on carbon_graph_windows().
#include "gui/shell/graph/graphwin.h"

NXGraphWindowController* graph_controller(ginfo*) { return nullptr; }

const std::vector<NXGraphWindowController*>& graph_window_list()
{
    static const std::vector<NXGraphWindowController*> none;
    return none;
}

void NXGraphWindowController::saveGraphAs(bool, bool, bool) {}
void NXGraphWindowController::printDocument(bool) {}
void NXGraphWindowController::focusWindow() {}
