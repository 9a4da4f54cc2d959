// engine/data/cmdutil.h: what the data command handlers share: the interpreter's state and
// the output layer (errline, outlev_guard).
#pragma once

#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
