// engine/parse/parse.h: Command-line parsing: the standard parser, varlists, names, numbers in text, syntax.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/parse/parse_state.h"

// 0 when name is a valid name (a letter or "_" first, at most 32 characters, no punctuation);
// else 198, after "<name> invalid name" (or "nothing found where name expected") when report.
int chkname(const char* name, int report);
// Checks a local macro name and writes its key ("_" + name); 0 or 198 after the message.
int chklmname(char* key, const char* name);
// Converts a decimal or hexadecimal floating literal (and, with allowmissing, "." and
// ".a"-".z"); 0 on success, 1 when the text is not a number.
int cnvstoz(const char* text, double* out, int allowmissing);
