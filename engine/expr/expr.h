// engine/expr/expr.h: Expression compiler and evaluator.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/expr/expr_state.h"
