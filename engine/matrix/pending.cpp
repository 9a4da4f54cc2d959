// engine/matrix/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "engine/matrix/matrix.h"
#include "engine/interp/interp.h"

int copymatrr() { return not_yet_implemented("mat_put_rr"); }
int matif2() { return not_yet_implemented("matrix"); }
int scalar() { return not_yet_implemented("scalar"); }

// Replaced by the matrix store's own mapping when it lands.
int mxnmt(const char* typedname)
{
    switch (typedname[0]) {
    case 'e': return 27;
    case 'r': return 22;
    case 'R': return 23;
    default: return 9;
    }
}
// Replaced by the matrix store: no matrix exists yet, so every name is not found.
#include "engine/output/output.h"
int matrownames(char* dest, int, int)
{
    dest[0] = '\0';
    const char* t = gettok(prsestd);
    if (!*t) return error(198);
    return gnrnotfound(t);
}
// Replaced by the scalar store.
bool scalar_is_string(const void*) { return false; }
