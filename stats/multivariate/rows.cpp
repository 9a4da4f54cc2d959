// stats/multivariate/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "engine/interp/subsystem.h"
#include "stats/multivariate/multivariate.h"

namespace {

const builtin_placement commands[] = {
    {"_cls", {"_cluster", 8, h0<clusterus>, 0, 0, 0}},
    {"_cluster", {"_clustermat", 11, h0<clustermatus>, 0, 0, 0}},
    {"_robust", {"_rotate_mat", 11, h0<rotmat>, 0, 0, 0}},
    {"foreach", {"factor_cmd8", 11, h0<factorcmd>, 0, 0, 0, true}},
    {"return", {"rotate_cmd8", 11, h0<rotatecmd>, 0, 0, 0}},
    {"set", {"score_cmd8", 10, h0<scorecmd>, 0, 0, 0}},
};

}  // namespace

const subsystem multivariate_subsystem = {
    .name = "multivariate",
    .commands = commands,
    .matrix_dissimilarity = matdissim,
};
