// graphics/display_list/gps_internal.h: what the PostScript graph document's files share.
#pragma once
#include <initializer_list>

#include "graphics/display_list/gps.h"

// Writes the integers separated by blanks, then tail (beginning with its blank) and the line end.
void gps_ints(const gps_doc* doc, std::initializer_list<int> v, const char* tail);
// The decimal digits of v at p; the end.
char* gps_putint(char* p, long v);
void gps_line(const gps_doc* doc, const char* text);
void gps_linef(const gps_doc* doc, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// "/<rgbname> {r g b} def", or under CMYK "/<cmykname> {c m y k} def"; components 0..1.
void gps_colour_def(const gps_doc* doc, const char* rgbname, const char* cmykname, const double rgb[3]);
