// graphics/display_list/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "graphics/display_list/display_list.h"
#include "engine/interp/interp.h"

int gdi() { return not_yet_implemented("gdi"); }
int graphics_cmd() { return not_yet_implemented("gprefs"); }
int translate_cmd() { return not_yet_implemented("translate"); }
int translator_cmd() { return not_yet_implemented("translator"); }
int transmap_cmd() { return not_yet_implemented("transmap"); }

// Replaced by the stroke font's width tables: a fixed width per character.
#include <cstring>
double pfont_len(const char* text) { return 100.0 * static_cast<double>(std::strlen(text)); }
