// engine/expr/expr_state.cpp: definitions of this subsystem's global state.
#include "engine/expr/expr_state.h"
