// engine/parse/parse.h: Command-line parsing: the standard parser, varlists, names, numbers in text, syntax.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/parse/parse_state.h"
