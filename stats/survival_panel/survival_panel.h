// stats/survival_panel/survival_panel.h: Survival, panel and time-series estimators: Cox regression, random effects, Kalman filter.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int byobs();                            // _byobs
int xtrenormal();                       // _XTRENORM
int xtllcalc();                         // _XTLLCalc
int getadap();                          // _GetAdap
int getrho();                           // _GetRho
int quadpts();                          // _GetQuad
int kalman1();                          // _kalman1
int old_xtarm();                        // _xtarm, _xtmka, _xtmkz
int xtzw();                             // _xtzw
int xtzv();                             // _xtzv
int xtwhw();                            // _xtwhw
int xta2();                             // _xta2
int sfevdstd();                         // _sfevdstd
int varfstd();                          // _varfstd
int fevdstd();                          // _fevdstd
int cox2();                             // cox

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem survival_panel_subsystem;
