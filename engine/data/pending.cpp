// engine/data/pending.cpp: built-in commands and dataset services of this folder whose
// implementation has not landed. A command answers "<word>: not yet implemented" (r(199));
// a service keeps the layout its owner uses in the named-object store, so the owner's code
// replaces it without any change to the data.
#include <algorithm>
#include <cstring>

#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"

int labelcmd() { return not_yet_implemented("_label"); }
int nxassert() { return not_yet_implemented("assert"); }
int countcmd() { return not_yet_implemented("count"); }
int decode() { return not_yet_implemented("decode"); }
int drop(int variant) { return not_yet_implemented(variant == 0 ? "drop" : "keep"); }
int datatimer() { return not_yet_implemented("datatimer"); }
int encode() { return not_yet_implemented("encode"); }
int expand() { return not_yet_implemented("expand"); }
int examine() { return not_yet_implemented("inspect"); }

namespace {
constexpr int type_vallab = 1, type_varlab = 6, type_char = 17;   // store types
}  // namespace

// ---- clearing the dataset: replaced by the drop command's clearing --------------------------------
void drop_all(int dropvaluelabels)
{
    if (dropvaluelabels) dmzap(type_vallab);
    dmzap(type_char);
    dmzap(type_varlab);
    macerase("S_FN");
    macerase("S_FNDATE");
    update_datafile_name("");
    i_nvar = nvar = nobs = 0;
    updata = 0;
    newdata = 1;
    datalbl[0] = '\0';
    srtlist[0] = 0;
}

// ---- value labels in use: replaced by the label-language aware test ------------------------------
bool vallabinuse(const char* lblname)
{
    for (int i = 0; i < nvar; ++i)
        if (std::strcmp(lbllist[i], lblname) == 0) return true;
    return false;
}

// Replaced by the drop command's worker: removes the variables of the parsed list through
// the marks of the spare observation. Enough for dropping temporary variables.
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
