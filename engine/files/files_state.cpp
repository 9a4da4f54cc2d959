// engine/files/files_state.cpp: definitions of this subsystem's global state.
#include "engine/files/files_state.h"
