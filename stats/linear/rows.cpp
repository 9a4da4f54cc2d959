// stats/linear/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "engine/interp/subsystem.h"
#include "stats/linear/linear.h"

namespace {

const builtin_placement commands[] = {
    {"_gedi", {"_GEEBT", 5, h0<geebeta>, 0, 0, 0}},
    {"_GEEBT", {"_GEEUC", 5, h0<geeucorr>, 0, 0, 0}},
    {"_GEEUC", {"_GEERC", 5, h0<geercorr>, 0, 0, 0}},
    {"_gllamm_nom", {"_huber", 3, h0<huber>, 0, 0, 0}},
    {"_repart", {"_regress", 8, h0<regress>, 0, 0, 0, true}},
    {"_kalman1", {"_qreg", 5, h0<quant>, 0, 0, 0}},
};

}  // namespace

const subsystem linear_subsystem = {
    .name = "linear",
    .commands = commands,
};
