// stats/linear/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "stats/linear/linear.h"
#include "engine/interp/interp.h"

// The analysis-of-variance variant of the second regression pass lands with anova's fit.
int anoreg2(double depshift)
{
    (void)depshift;
    return not_yet_implemented("anova");
}
