// engine/parse/parse.h: Command-line parsing: the standard parser, varlists, names, numbers in text, syntax.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/parse/parse_state.h"

// 0 when name is a valid name (at most 32 characters, a letter or "_" first, no
// punctuation); otherwise 198, after writing the message when report is set.
int chkname(const char* name, int report);
