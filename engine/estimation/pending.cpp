// engine/estimation/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"

int robustus() { return not_yet_implemented("_robust"); }
int svy() { return not_yet_implemented("_svy"); }

// Stand-in for the Wald test of zero coefficients until the linear-model estimators' one lands:
// no test (degrees of freedom 0, missing statistic).
int tzerocons(int* df, double* stat, int /*a*/, int /*n*/, int /*cons*/, double* /*b*/, double* /*V*/)
{
    *df = 0;
    *stat = 0x1p1023;
    return 0;
}
