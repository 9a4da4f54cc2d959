// dialogs/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "dialogs/dialogs.h"
#include "engine/interp/subsystem.h"

namespace {

const builtin_placement commands[] = {
    {"_describe", {"_dialog", 7, h0<dialog_cmd>, 0, 0, 0}},
};

}  // namespace

const subsystem dialogs_subsystem = {
    .name = "dialogs",
    .commands = commands,
};
