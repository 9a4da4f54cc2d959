// stats/anova/anova.h: Analysis of variance: anova and manova engines, their tests and predictions.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int predict();                          // _predict, predict
int anova();                            // anova
int anovadef();                         // anovadef
int manova();                           // manova
int manovatest();                       // manovatest
