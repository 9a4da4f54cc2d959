// stats/survival_panel/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "stats/survival_panel/survival_panel.h"
#include "engine/interp/interp.h"

int byobs() { return not_yet_implemented("_byobs"); }
int xtrenormal() { return not_yet_implemented("_XTRENORM"); }
int xtllcalc() { return not_yet_implemented("_XTLLCalc"); }
int getadap() { return not_yet_implemented("_GetAdap"); }
int getrho() { return not_yet_implemented("_GetRho"); }
int quadpts() { return not_yet_implemented("_GetQuad"); }
int kalman1() { return not_yet_implemented("_kalman1"); }
int old_xtarm() { return not_yet_implemented("_xtarm"); }
int xtzw() { return not_yet_implemented("_xtzw"); }
int xtzv() { return not_yet_implemented("_xtzv"); }
int xtwhw() { return not_yet_implemented("_xtwhw"); }
int xta2() { return not_yet_implemented("_xta2"); }
int sfevdstd() { return not_yet_implemented("_sfevdstd"); }
int varfstd() { return not_yet_implemented("_varfstd"); }
int fevdstd() { return not_yet_implemented("_fevdstd"); }
int cox2() { return not_yet_implemented("cox"); }
