// engine/numerics/numerics_state.h: all global state of this subsystem.
#pragma once
#include <cstdint>
