// engine/numerics/numerics_state.h: all global state of this subsystem.
#pragma once
#include <cstdint>

extern double priorepslon;   // machine precision once nxepslon has run; 1.0 until then
// Relative tolerances of the random-variate set-up caches (continuous and discrete
// generators); 0 until the first generator sets them to 2^-42.
extern double randc_eps;
extern double randd_eps;
