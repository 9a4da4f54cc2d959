// engine/parse/pending.cpp: stand-ins for parsing services of other issues, and built-in
// commands of this folder whose implementation has not landed.

#include <cstdio>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// Replaced by the factor-variable parser.
int fvlist() { return error(198); }

// Replaced by time-series evaluation, which checks the time-series settings and the sort order.
int rcpxeqinit() { return 0; }
// Replaced by rnexum_data of the time-series values: operated elements read as missing until then.
#include "engine/data/data.h"
double rnexum_data(int pos, int j)
{
    if (varlist_rcp && varlist_rcp[pos].rcp) return misval;
    return nexum_data(varlist_vr[pos], j);
}

// Each answers "<word>: not yet implemented" (r(199)) until its implementation replaces the line.
int dumpfv() { return not_yet_implemented("dumpfv"); }
int fvdescribe() { return not_yet_implemented("fvdescribe"); }
int testfv() { return not_yet_implemented("testfv"); }
int revar() { return not_yet_implemented("tsrevar"); }


// Replaced by the by-able program mechanism of the interpreter: no program runs under by yet.
int bypgm_mode() { return 0; }
int bypgm_group() { return 0; }
// Replaced by time-series materialisation: operated elements are left as they are until then.
// Weak, so that the real definition takes its place without a clash when it lands.
__attribute__((weak)) int rcpfixvarlist() { return 0; }
