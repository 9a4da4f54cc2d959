// stats/anova/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "engine/interp/subsystem.h"
#include "stats/anova/anova.h"

namespace {

const builtin_placement commands[] = {
    {"_parse", {"_predict", 8, h0<predict>, 0, 0, 0}},
    {"append", {"anova", 2, h0<anova>, 0, 0, 0, true}},
    {"anova", {"anovadef", 8, h0<anovadef>, 0, 0, 0}},
    {"man", {"manova", 4, h0<manova>, 0, 0, 0, true}},
    {"manova", {"manovatest", 10, h0<manovatest>, 0, 0, 0}},
    {"pwd", {"predict", 3, h0<predict>, 0, 0, 600}},
};

}  // namespace

const subsystem anova_subsystem = {
    .name = "anova",
    .commands = commands,
};
