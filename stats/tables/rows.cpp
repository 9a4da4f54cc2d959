// stats/tables/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "engine/interp/subsystem.h"
#include "stats/tables/tables.h"

namespace {

const builtin_placement commands[] = {
    {"_huber", {"_ktau", 5, h0<_ktau>, 0, 0, 0}},
    {"_predict", {"_pctile", 7, h0<pctile>, 0, 0, 0}},
    {"_GetQuad", {"_KDE", 4, h0<kdensity>, 0, 0, 0}},
    {"_KDE", {"_KDE2", 5, h0<kdensity2>, 0, 0, 0}},
    {"_KDE2", {"_LOWESS", 7, h0<lowess>, 0, 0, 0}},
    {"cox", {"correlate", 3, h0<correlat>, 0, 0, 0, true}},
    {"fdause", {"fft", 3, h0<fft>, 0, 0, 0, true}},
    {"oldgprefs", {"oneway", 2, tabulate, 1, 0, 0, true}},
    {"sreturn", {"summarize", 2, h0<summariz>, 0, 0, 0, true}},
    {"testfv", {"tabdisp", 4, h0<nxtable>, 0, 0, 0, true}},
    {"tabdisp", {"tabulate", 2, tabulate, 0, 0, 0, true}},
};

}  // namespace

const subsystem tables_subsystem = {
    .name = "tables",
    .commands = commands,
};
