// stats/ml/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "stats/ml/ml.h"
#include "engine/interp/interp.h"

int tobit(int variant) { return not_yet_implemented(variant == 0 ? "_cnreg" : "_tobit"); }
int probit(int variant) { return not_yet_implemented(variant == 1 ? "_logit" : "_probit"); }
int mlogit() { return not_yet_implemented("_mlogit"); }
int ordpl(int variant) { return not_yet_implemented(variant == 1 ? "_ologit" : "_oprobit"); }
