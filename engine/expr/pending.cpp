// engine/expr/pending.cpp: stand-ins for routines of other issues that have not landed.
// Each answers missing (or the empty string) until its real body replaces it.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/data/data.h"
#include "engine/expr/exprint.h"
#include "engine/expr/plugboard.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"

// ---- random numbers --------------------------------------------------------------------------------

// ---- strings and lists -------------------------------------------------------------------------------
double replayfcn() { return misval; }

// ---- services of other subsystems ------------------------------------------------------------------
