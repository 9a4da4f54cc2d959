// engine/parse/pending.cpp: stand-ins for parsing services of other issues, and built-in
// commands of this folder whose implementation has not landed.

#include <cstdio>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// Each answers "<word>: not yet implemented" (r(199)) until its implementation replaces the line.

