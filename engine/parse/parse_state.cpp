// engine/parse/parse_state.cpp: definitions of this subsystem's global state.
#include "engine/parse/parse_state.h"

char filesp[504];
