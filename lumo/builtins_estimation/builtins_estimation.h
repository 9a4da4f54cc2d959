// lumo/builtins_estimation/builtins_estimation.h: Lumo's estimation built-ins, the building
// blocks under robust and survey variances.
//
// _robust() (slot 319, 23 arguments): the design-based covariance of weighted score totals over
// stages, strata and sampling units, with finite-population corrections, a sub-population,
// poststrata and singleton-stratum modes, plus the simple-random-sampling matrices and the
// design counts.
// _svy() (slot 318, 29 arguments): weighted totals, means and ratios of several variables in
// several groups, directly standardized or poststratified, with their design-based covariance
// from the same stage machinery, the simple-random-sampling matrices, per-estimate counts and
// error codes.
// Each handler follows the built-in protocol (its arguments on the value stack, the first
// deepest; m_xeqerrid names it; on success the arguments are replaced by one void result, on
// failure m_xrc holds the code and the stack is as it was). frame.cpp installs _robust and _svy
// in their registry slots; nothing calls them by name.
//
// The i_xtgm_ family and _2x2 (slots 418-421, 433-438) and the _xtdpd_ family (422-432) work in
// place on the caller's matrices, one cluster or all panels per call; xtslots.cpp installs them
// and xt_internal.h holds what they share inside this folder.
#pragma once

// What this folder hands to the engine at start-up (frame.cpp): its handlers' registry slots.
struct subsystem;
extern const subsystem lumo_estimation_subsystem;
