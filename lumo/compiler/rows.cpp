// lumo/compiler/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "engine/interp/subsystem.h"
#include "lumo/compiler/compiler.h"

namespace {

const builtin_placement commands[] = {
    {"log_dlg", {"lumo", 4, h0<lumocmd>, 0, 0, 0, false, skip_run}},
    {"lumo", {"lumo_clear", 10, h0<lumo_clear>, 0, 0, 0}},
    {"lumo_clear", {"lumo_describe", 13, h0<lumo_describe>, 0, 0, 0}},
    {"lumo_describe", {"lumo_drop", 9, h0<lumo_drop>, 0, 0, 0}},
    {"lumo_drop", {"lumo_llib", 9, h0<lumo_llib>, 0, 0, 0}},
    {"lumo_llib", {"lumo_memory", 11, h0<lumo_memory>, 0, 0, 0}},
    {"lumo_memory", {"lumo_losave", 11, h0<lumo_losave>, 0, 0, 0}},
    {"lumo_losave", {"lumo_rename", 11, h0<lumo_rename>, 0, 0, 0}},
    {"lumo_rename", {"lumo_which", 10, h0<lumo_which>, 0, 0, 0}},
    {"markin", {"m", 1, h0<lumocmd>, 0, 0, 0, false, skip_run}},
};

}  // namespace

const subsystem lumo_subsystem = {
    .name = "lumo",
    .commands = commands,
};
