// engine/numerics/numerics_state.h: all global state of this subsystem.
#pragma once
#include <cstdint>

extern double priorepslon;   // machine precision once nxepslon has run; 1.0 until then
