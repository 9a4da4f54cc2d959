// graphics/oldgraph/pending.cpp: kinds of the old graph command whose implementation has not landed.
// Each answers "<kind>: not yet implemented" (r(199)); its implementation replaces the line.
#include "engine/interp/interp.h"
#include "graphics/oldgraph/splot.h"

int sp1(const splot_call&) { return not_yet_implemented("oneway"); }
int spbo(const splot_call&) { return not_yet_implemented("box"); }
int sphi(const splot_call&) { return not_yet_implemented("histogram"); }
int spm(const splot_call&) { return not_yet_implemented("matrix"); }
int sppi(const splot_call&) { return not_yet_implemented("pie"); }
int spst(const splot_call&) { return not_yet_implemented("star"); }
int spba(const splot_call&) { return not_yet_implemented("bar"); }
