// engine/numerics/numerics.h: Numerical function library: distributions, special functions, random variates, LAPACK.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/numerics/numerics_state.h"
