// stats/multivariate/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "stats/multivariate/multivariate.h"
#include "engine/interp/interp.h"

int rotmat() { return not_yet_implemented("_rotate_mat"); }
int factorcmd() { return not_yet_implemented("factor_cmd8"); }
int rotatecmd() { return not_yet_implemented("rotate_cmd8"); }
int scorecmd() { return not_yet_implemented("score_cmd8"); }
