// stats/tables/tables.h: Descriptive statistics and tables: summarize, tabulate, table, percentiles, correlate, smoothers.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int _ktau();                            // _ktau
int pctile();                           // _pctile
int kdensity();                         // _KDE
int kdensity2();                        // _KDE2
int lowess();                           // _LOWESS
int correlat();                         // correlate
int fft();                              // fft
int tabulate(int variant);              // oneway (1), tabulate (0)
int summariz();                         // summarize
int nxtable();                          // tabdisp
