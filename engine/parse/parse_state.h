// engine/parse/parse_state.h: all global state of this subsystem.
#pragma once
#include <cstdint>

extern char filesp[504];            // file name of the command's using clause ("" none)
