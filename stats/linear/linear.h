// stats/linear/linear.h: Linear-model estimators: regress, two-stage least squares, quantile, GEE and Huber regression.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int geebeta();                          // _GEEBT
int geeucorr();                         // _GEEUC
int geercorr();                         // _GEERC
int huber();                            // _huber
int regress();                          // _regress
int quant();                            // _qreg

// ---- sweep-operator inversion -----------------------------------------------------------------
// Inverts the symmetric block first..last of a matsize-strided work array in place (the
// upper triangle is read; the full result is written). Pivots: the forced rows (absolute
// indices, ended by -1) first, then the largest remaining diagonal; lastrow (absolute, or
// below first for none) is swept last. Rows below their tolerance are dropped as zeros.
// 0, 1 after a Break, or 909.
int matrinf(double* a, int first, int last, const int* forced, int lastrow);
int matrin(double* a, int first, int last, int lastrow);
