// engine/data/data_state.cpp: definitions of this subsystem's global state.
#include "engine/data/data_state.h"
