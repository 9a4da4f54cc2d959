// engine/estimation/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"

