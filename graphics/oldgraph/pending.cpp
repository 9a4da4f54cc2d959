// graphics/oldgraph/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "graphics/oldgraph/oldgraph.h"
#include "engine/interp/interp.h"

int gph() { return not_yet_implemented("gph"); }
int splot(int variant) { return not_yet_implemented(variant == 1 ? "graph" : "plot"); }
