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
