// stats/survival_panel/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "engine/interp/subsystem.h"
#include "stats/survival_panel/survival_panel.h"

namespace {

const builtin_placement commands[] = {
    {"_asis", {"_byobs", 6, h0<byobs>, 0, 0, 0, false, skip_run}},
    {"_tsnatscale", {"_XTRENORM", 9, h0<xtrenormal>, 0, 0, 0}},
    {"_XTRENORM", {"_XTLLCalc", 6, h0<xtllcalc>, 0, 0, 0}},
    {"_XTLLCalc", {"_GetAdap", 6, h0<getadap>, 0, 0, 0}},
    {"_GetAdap", {"_GetRho", 5, h0<getrho>, 0, 0, 0}},
    {"_GetRho", {"_GetQuad", 4, h0<quadpts>, 0, 0, 0}},
    {"_LOWESS", {"_kalman1", 8, h0<kalman1>, 0, 0, 0}},
    {"_qreg", {"_xtarm", 6, h0<old_xtarm>, 0, 0, 0}},
    {"_xtarm", {"_xtmka", 6, h0<old_xtarm>, 0, 0, 0}},
    {"_xtmka", {"_xtmkz", 6, h0<old_xtarm>, 0, 0, 0}},
    {"_xtmkz", {"_xtzw", 4, h0<xtzw>, 0, 0, 0}},
    {"_xtzw", {"_xtzv", 4, h0<xtzv>, 0, 0, 0}},
    {"_xtzv", {"_xtwhw", 5, h0<xtwhw>, 0, 0, 0}},
    {"_xtwhw", {"_xta2", 4, h0<xta2>, 0, 0, 0}},
    {"_xta2", {"_sfevdstd", 8, h0<sfevdstd>, 0, 0, 0}},
    {"_sfevdstd", {"_varfstd", 7, h0<varfstd>, 0, 0, 0}},
    {"_varfstd", {"_fevdstd", 7, h0<fevdstd>, 0, 0, 0}},
    {"count", {"cox", 3, h0<cox2>, 0, 0, 0, true}},
};

}  // namespace

const subsystem survival_panel_subsystem = {
    .name = "survival_panel",
    .commands = commands,
};
