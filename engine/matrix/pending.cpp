// engine/matrix/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_internal.h"
#include "engine/interp/interp.h"

int copymatrr() { return not_yet_implemented("mat_put_rr"); }
