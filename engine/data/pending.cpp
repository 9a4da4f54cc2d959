// engine/data/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "engine/data/data.h"
#include "engine/interp/interp.h"

int nxdesccmd() { return not_yet_implemented("_describe"); }
int labelcmd() { return not_yet_implemented("_label"); }
int nxmove() { return not_yet_implemented("_move"); }
int nxassert() { return not_yet_implemented("assert"); }
int charcmd() { return not_yet_implemented("char"); }
int compress() { return not_yet_implemented("compress"); }
int countcmd() { return not_yet_implemented("count"); }
int clistcmd() { return not_yet_implemented("clist"); }
int decode() { return not_yet_implemented("decode"); }
int drop(int variant) { return not_yet_implemented(variant == 0 ? "drop" : "keep"); }
int datatimer() { return not_yet_implemented("datatimer"); }
int encode() { return not_yet_implemented("encode"); }
int expand() { return not_yet_implemented("expand"); }
int formatcmd() { return not_yet_implemented("format"); }
int listcmd(int variant) { return not_yet_implemented(variant == 1 ? "flist" : "list"); }
int gen() { return not_yet_implemented("generate"); }
int input() { return not_yet_implemented("input"); }
int examine() { return not_yet_implemented("inspect"); }
int nxorder() { return not_yet_implemented("order"); }
int outsheet() { return not_yet_implemented("outsheet"); }
int renam() { return not_yet_implemented("rename"); }
int replace() { return not_yet_implemented("replace"); }
int sort() { return not_yet_implemented("sort"); }
int sortmapj() { return not_yet_implemented("sortmapj"); }

// Replaced by the characteristics of the dataset issue.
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
