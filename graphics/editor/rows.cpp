// graphics/editor/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "engine/interp/subsystem.h"
#include "graphics/editor/gedi.h"

namespace {

const builtin_placement commands[] = {
    {"_findhlpalias", {"_gedi", 5, h0<_gedi>, 0, 0, 0}},
};

}  // namespace

const subsystem editor_subsystem = {
    .name = "editor",
    .commands = commands,
};
