// stats/anova/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "stats/anova/anova.h"
#include "engine/interp/interp.h"

int predict() { return not_yet_implemented("_predict"); }
