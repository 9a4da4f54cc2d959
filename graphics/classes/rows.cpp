// graphics/classes/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "engine/interp/subsystem.h"
#include "graphics/classes/classes.h"

namespace {

const builtin_placement commands[] = {
    {"_clogit_lf", {"_cls", 4, h0<cls>, 0, 0, 0, false, skip_run}},
    {"chelp", {"class", 5, h0<nxclass>, 0, 0, 0, false, skip_run}},
    {"serset", {"stypop", 6, h0<stypopcmd>, 0, 0, 0}},
};

}  // namespace

const subsystem classes_subsystem = {
    .name = "classes",
    .commands = commands,
    .dot_command = cls_clscmd,
};
