// stats/survival_panel/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "stats/survival_panel/survival_panel.h"
#include "engine/interp/interp.h"

