// graphics/oldgraph/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "engine/interp/subsystem.h"
#include "graphics/oldgraph/oldgraph.h"

namespace {

const builtin_placement commands[] = {
    {nullptr, {"_asis", 5, h0<_asis>, 0, 0, 0}},
    {"gdi", {"gph", 3, h0<gph>, 0, 0, 800}},
    {"gph", {"graph", 2, splot, 1, 0, 800, true}},
    {"graph", {"graph7", 6, splot, 1, 0, 0, true}},
    {"graph7", {"gr7", 3, splot, 1, 0, 0, true}},
    {"parse", {"plot", 2, splot, 0, 0, 0, true}},
};

}  // namespace

const subsystem oldgraph_subsystem = {
    .name = "oldgraph",
    .commands = commands,
    .hooks = {.level_begin = gci_state, .level_close = gciclose},
};
