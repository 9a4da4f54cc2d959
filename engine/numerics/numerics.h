// engine/numerics/numerics.h: Numerical function library: distributions, special functions, random variates, LAPACK.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/numerics/numerics_state.h"

// ---- storage-type conversion and rounding ------------------------------------------------------
// Narrowing truncates toward zero and maps missing values by letter; out-of-range values,
// infinities and NaNs become `.` of the target type. None of these ever fails.
short nxfloat(float* out, double x);        // 1 when a missing value was stored, else 0
double nxdouble_of_nxfloatp(const float* p);
double nxdouble_of_nxlong(int32_t v);
double nxdouble_of_nxint(int16_t v);
double nxdouble_of_nxbyte(int8_t v);
int32_t nxlong_of_nxdouble(double x);
int16_t nxint_of_nxdouble(double x);
int8_t nxbyte_of_nxdouble(double x);
double nxround(double x, double unit);      // floor(x/u + 0.5)*u; halves go up
int32_t int4ofdouble(double x);             // rounded; missing gives 2147483647
double nxfloor(double x);
double nxint(double x);                     // toward zero
double nxceil(double x);
double dabs(double x);
double dsign(double a, double b);
double pythag(double a, double b);          // sqrt(a*a + b*b) without overflow
double nxpythag(double a, double b);        // the same, missing for a missing argument
double nxepslon(double x);                  // |x| times the machine precision
double nxfctrl(double n);                   // n!, missing unless n is an integer in 0..167
