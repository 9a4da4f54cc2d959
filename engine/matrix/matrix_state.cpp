// engine/matrix/matrix_state.cpp: definitions of the state declared in matrix_state.h.
#include "engine/matrix/matrix_state.h"

int dynmattype = 5;   // saved estimation results, as the command initialisation leaves it
