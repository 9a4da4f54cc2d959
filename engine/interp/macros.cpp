// engine/interp/macros.cpp: macro storage and expansion.
#include "engine/interp/interp.h"

int macexp() { return 0; }
