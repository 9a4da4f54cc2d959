// engine/parse/pending.cpp: stand-ins for parsing services of other issues.

#include "engine/output/output.h"
#include "engine/parse/parse.h"

// Replaced by the factor-variable parser.
int fvlist() { return error(198); }

// Replaced by time-series evaluation, which checks the time-series settings and the sort order.
int rcpxeqinit() { return 0; }
