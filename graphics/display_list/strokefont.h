// graphics/display_list/strokefont.h: the stroke-font tables. A glyph is its advance width
// (255ths of the cell) and stroke points (x 0..255 across, y 0 top, 200 baseline); the pair
// 255, 255 lifts the pen.
#pragma once
#include <cstdint>

// Glyph index = character code - 32 for codes 32-130; callers map any other code to 0 (blank).
// Sets the glyph's first byte and byte count; returns the count.
int fntep(int index, int* start, int* count);
// The table byte at the position, 0-255.
int fnt(int position);
// The glyph index of a character code.
inline int fnt_index(int code) { return code >= 32 && code <= 130 ? code - 32 : 0; }
