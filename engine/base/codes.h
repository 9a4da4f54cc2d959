// engine/base/codes.h: the values every subsystem shares: return codes, output levels,
// storage types and missing values. Constants only; nothing here needs a definition.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

// ---- return codes ----------------------------------------------------------------------------
// Nearly every engine function and command returns one: 0 success, 1 Break, any other value
// indexes the message table (error(rc) prints its message and returns rc).
constexpr int rc_ok = 0;
constexpr int rc_break = 1;
constexpr int rc_syntax = 198;   // "invalid syntax"

// ---- output levels ---------------------------------------------------------------------------
// Text is written at a level (c_outlev) and shown when that level is at or above the
// threshold (s_outlev). Thresholds: `set output proc` 0, `inform` 2, `error` and quietly 3,
// capture 5 (nothing is shown).
constexpr unsigned char outlev_proc = 0;
constexpr unsigned char outlev_result = 1;
constexpr unsigned char outlev_inform = 2;
constexpr unsigned char outlev_error = 3;
constexpr unsigned char outlev_silent = 5;

// ---- storage type codes -------------------------------------------------------------------
// 1..244 are strN (the code is the width). 246..250 are the old numeric codes of early
// releases; 251..255 the modern ones.
constexpr unsigned char nx_strmax = 244;
constexpr unsigned char nx_obyte = 246, nx_oint = 247, nx_olong = 248, nx_ofloat = 249, nx_odouble = 250;
constexpr unsigned char nx_byte = 251, nx_int = 252, nx_long = 253, nx_float = 254, nx_double = 255;

// ---- missing values and storage-type limits -------------------------------------------------
// `.` is 2^1023; `.a`..`.z` add the letter number 1..26 in bits 40-47, so `.` < `.a` < .. < `.z`
// and a double is missing exactly when it is >= misval.
inline constexpr double misval = 0x1p1023;
inline constexpr double misval_z = std::bit_cast<double>(0x7FE0000000000000ull + (26ull << 40));
inline constexpr float fltmis = 0x1p127f;
inline constexpr float fltmis_110 = 0x1p127f;
inline constexpr double misval_110 = 0x1p1023;
inline constexpr int max_nxbyte = 100, min_nxbyte = -127;
inline constexpr int max_nxint = 32740, min_nxint = -32767;
inline constexpr int32_t max_nxlong = 2147483620, min_nxlong = -2147483647;
inline constexpr float max_nxfloat = 0x1.fffffep126f;
inline constexpr double max_nxdouble = 0x1.fffffffffffffp1022;
inline constexpr double min_nxdouble = -0x1.fffffffffffffp1022;
inline constexpr float min_nxfloat = -0x1.fffffep126f;
inline constexpr double smallest_nxdouble = 0x1p-1022;   // smallest normal double
// The most negative finite double (Lumo's mindouble), below the command language's min_nxdouble.
inline constexpr double min_realdouble = -0x1.fffffffffffffp1023;
inline constexpr double eps_nxdouble = 0x1p-52;         // the spacing of doubles at 1
// (1 + 2^-52)*2^-1023 rounded to the subnormal grid, about 1.1e-308.
inline constexpr double smallest_dn = 0x1p-1023;

inline bool is_missing(double x) { return x >= misval; }
// A NaN fails every comparison, so it is never missing by that rule, though it shows as `.`:
// where a value is stored it becomes `.`.
inline double nan_to_missing(double x) { return std::isnan(x) ? misval : x; }
