// stats/ml/rows.cpp: the rows this folder hands to the engine (engine/interp/subsystem.h): its
// command rows, each placed after the word it has always followed in its chain.
#include "engine/interp/subsystem.h"
#include "stats/ml/ml.h"

namespace {

const builtin_placement commands[] = {
    {"_byobs", {"_clogit", 4, h0<pool>, 0, 0, 0, true}},
    {"_clogit", {"_clogit_lf", 10, h0<clogit_lf>, 0, 0, 0}},
    {"_clustermat", {"_cnreg", 6, tobit, 0, 0, 0, true}},
    {"_GEERC", {"_gllamm_fl", 9, h0<gllamm_fl>, 0, 0, 0}},
    {"_gllamm_fl", {"_gllamm_ord", 9, h0<gllamm_ord>, 0, 0, 0}},
    {"_gllamm_ord", {"_gllamm_lnu", 9, h0<gllamm_lnu>, 0, 0, 0}},
    {"_gllamm_lnu", {"_gllamm_nom", 9, h0<gllamm_nom>, 0, 0, 0}},
    {"_label", {"_logit", 6, probit, 1, 0, 0, true}},
    {"_mlmatbysum", {"_mlogit", 7, h0<mlogit>, 0, 0, 0, true}},
    {"_natscale", {"_ologit", 7, ordpl, 1, 0, 0, true}},
    {"_ologit", {"_oprobit", 8, ordpl, 0, 0, 0, true}},
    {"_pctile", {"_probit", 7, probit, 0, 0, 0, true}},
    {"_svy", {"_tobit", 6, tobit, 1, 0, 0, true}},
    {"_fevdstd", {"_exact_msa", 2, h0<_exact_msa>, 0, 0, 0}},
};

}  // namespace

const subsystem ml_subsystem = {
    .name = "ml",
    .commands = commands,
};
