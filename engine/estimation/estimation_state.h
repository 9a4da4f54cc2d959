// engine/estimation/estimation_state.h: all global state of the stored and held results and of
// the current estimation.
#pragma once
#include <cstdint>

// ---- stored results ------------------------------------------------------------------------------
// The first twenty r() and e() scalars live here rather than in the store, so that the common
// commands set their results without allocating. Slots are kept in the order of setting; a
// removed slot closes the gap.
constexpr int retval_nslots = 20;
extern double local_retval[retval_nslots];
extern char local_retval_name[retval_nslots][33];
extern int local_retval_n;                    // r() slots in use (0 while bit 1 of retval_flag is clear)
extern double local_estval[retval_nslots];
extern char local_estval_name[retval_nslots][33];
extern int local_estval_n;                    // e() slots in use
// State of r(): bit 1 the fixed slots are in use, bit 2 r() blocks may lie in the store.
extern unsigned char retval_flag;

// What the last lookup found, read by the value routines: class 0 nothing, 1 a fixed r() slot,
// 2 a fixed e() slot, 3 a store scalar, 4 a store macro, 5 a store matrix; the slot index for
// classes 1-2, the block's payload for 3-5.
extern int retval_found_class;
extern int retval_found_i;
extern void* retval_found_loc;

// ---- the current estimation -----------------------------------------------------------------------
extern int lastest;                // last-estimation code; 0 when there are no estimation results
extern unsigned char lastest_op;   // its operator byte
// The estimation sample of the command running (fastaccess0-2, set by setfa) and anysumok are
// declared in estimation.h, which other folders read; they are defined in estimation_state.cpp.

// ---- the output table being printed -------------------------------------------------------------------
// The dependent variable waiting for the stub of the next column header ("" none) and whether
// a column header spans several dependent-variable lines.
extern char lastdep[66];
extern unsigned char header_in_process;

// ---- held estimates ----------------------------------------------------------------------------------
// Slots 0-299 for general use, 300 for holds made with estsystem.
constexpr int esthold_nslots = 301;
extern int esttype[esthold_nslots];                // 0 free, -1 held without results, else lastest
extern unsigned char esttype_op[esthold_nslots];   // the held lastest_op
extern unsigned char estflag[esthold_nslots];      // 1 when held with the option estimates
extern char enames[esthold_nslots][33];            // hold names
extern char vnames[esthold_nslots][33];            // names of the variables carrying e(sample)
extern int estrestore;                // 0, or 1 + the slot to restore when the current level ends
extern unsigned char hastmp_estheld;  // some held estimates have temporary names
extern unsigned char notinited;       // 1 until the slot table is first used

// ---- held r() results ----------------------------------------------------------------------------------
constexpr int rethold_nslots = 10;
extern unsigned char hastmp_hreturn;  // some held r() sets have temporary names
