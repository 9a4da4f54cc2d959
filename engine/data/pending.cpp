// engine/data/pending.cpp: replaced by the characteristics of the dataset issue.
#include "engine/data/data.h"

void charload(const char* /*owner*/, const char* /*name*/, char* dest) { dest[0] = '\0'; }

// Replaced by the drop command's worker: removes the variables of the parsed list through
// the marks of the spare observation. Enough for dropping temporary variables.
#include "engine/parse/parse.h"

int drop2(int /*flag*/)
{
    if (lnvar <= 0) return 0;
    if (nobs + 1 > maxobs) return 901;
    ++nobs;
    for (int v = 1; v <= nvar; ++v) {
        if (isstrtype(typlist[v - 1])) sstore(v, nobs, "0");
        else store(v, nobs, 0);
    }
    for (int k = 0; k < lnvar; ++k) {
        int v = varlist_vr[k];
        if (v < 1 || v > nvar) continue;
        if (var_in_sort(v)) srtlist[0] = 0;
        if (isstrtype(typlist[v - 1])) sstore(v, nobs, "1");
        else store(v, nobs, 1);
    }
    remvar();
    lnvar = 0;
    return 0;
}
