// engine/output/format_internal.h: the number formatter's working records, shared with
// its tests and with display.cpp; other subsystems use output.h.
#pragma once
#include <cstdint>

// Working form of an e, f or g format (filled by unloadf).
struct unloaded_format {
    int just;               // -1 for "-", else 1
    int width;              // the format's width, at most 26
    int decimals;           // 0 when above the capped width
    int places;             // the decimals of the fixed form at the whole width (0 when not below it)
    int excess;             // width above 26 (the width taken as at most 244)
    char letter;            // 'e', 'f' or 'g'
    char comma;             // 'c' or ' '
    unsigned char dcomma;   // decimal comma: "," in the format or set dp comma
    unsigned char commasep; // "," written in the format itself
    unsigned char zerofill; // width began with "0", letter f without comma flag
};

// Decimal expansion of a finite, non-missing double: |x| = 0.d1d2...d19 * 10^exponent.
// The digits are the value correctly rounded to 19 significant digits. To keep the hot path
// cheap, unloadz may first hold the shortest round-trip digits padded with zeros (exact = 0);
// refround switches to the full expansion whenever rounding could tell the two apart.
struct unloaded_number {
    int exponent;           // 1 for zero
    char digits[20];        // 19 digits and a NUL
    unsigned char negative;
    unsigned char exact;    // digits are the 19-digit expansion itself
    unsigned char ndig;     // significant digits held when not exact
    double value;           // |x|, kept to complete the expansion on demand
};

void unloadf(const char* fmt, unloaded_format* f);
void unloadz(double x, unloaded_number* u);
// Rounds half away from zero to n significant digits (1 to 19): out receives n digits
// and a NUL; returns the exponent of the rounded number.
int refround(unloaded_number* u, int n, char* out);

// True for the system and extended missing values and for infinities and NaNs.
bool ismissing(double x);
// ".", ".a" to ".z", ".a_" ..., into dest (at least 4 bytes); returns dest.
char* missingtext(char* dest, double x);

// Thousands separators in the number in buf (kept when they fit in width).
void addfcommas(char* buf, int width, int just);
void lrjustify(char* buf, int just, int width);
void leftjustify(char* buf, int width);

// Formats x by fmt into dest (at least 512 bytes); the engine of sreforms.
char* fmtnum(char* dest, const char* fmt, double x);
