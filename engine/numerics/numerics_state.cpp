// engine/numerics/numerics_state.cpp: definitions of this subsystem's global state.
#include "engine/numerics/numerics_state.h"

double priorepslon = 1.0;
double randc_eps = 0;
double randd_eps = 0;
