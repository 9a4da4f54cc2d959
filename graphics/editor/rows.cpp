// graphics/editor/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "engine/interp/subsystem.h"
#include "graphics/editor/gedi.h"

namespace {

const builtin_placement commands[] = {
    {"_findhlpalias", {"_gedi", 5, h0<_gedi>, 0, 0, 0}},
};

// `_gedi(query)`: what the graph editor answers.
const macro_call_row macro_calls[] = {{"_gedi", _gedi_get_string}};

}  // namespace

const subsystem editor_subsystem = {
    .name = "editor",
    .commands = commands,
    .macro_calls = macro_calls,
};
