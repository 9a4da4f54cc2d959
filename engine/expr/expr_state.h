// engine/expr/expr_state.h: all global state of this subsystem.
#pragma once
#include <cstdint>

// ---- limits of a compiled expression -------------------------------------------------------
constexpr int maxpgm = 2400;        // code words of one compiled expression
constexpr int maxsystak = 300;      // numeric literals of one command
constexpr int maxssystak = 512;     // bytes of the string literal pool, terminators included
constexpr int maxnstk = 250;        // values on the stacks at once
constexpr int maxsstk = 10;         // strings on the stack at once
constexpr int maxmstk = 20;         // matrix names on the stack at once
constexpr int strslot = 246;        // one string slot, room for a string and its terminator
constexpr int strmax = 244;         // the most characters a string expression holds
constexpr int mnameslot = 34;       // one matrix-name slot: kind letter, 32 characters, terminator
constexpr int maxsums = 5;          // running sums of sum() per expression

// A program for the evaluator's stack machine (see expr.h for the instruction set).
struct compiled_expression {
    double sum[maxsums];        // accumulators of sum(), numbered 1 to 5
    int16_t pgm[maxpgm];        // the code words
    int32_t lastw;              // index of the last word used; -1 while empty
    int32_t lastsum;            // running sums used minus one; -1 when none
    int32_t nobs1, nobs2;       // the command's observation range, copied in by each evaluation
    int32_t nobss1, nobss2;     // the current by-group's range, copied in likewise
    char* beg;                  // where the expression's text begins on the command line
    char* end;                  // and where it ends
    uint8_t type;               // result type: 0 number, 1 string, 4 matrix
    uint8_t matwk;              // 1 when a matrix operation needs the work area
};

// ---- literal pools, shared by every expression of the current command ---------------------------
extern double systak[maxsystak];     // literal k (1-based) is systak[k-1]
extern int nsystak;                  // numeric literals in use
extern char ssystak[maxssystak];     // NUL-terminated strings one after another
extern int nssystak;                 // bytes of ssystak in use

// ---- compiler flags (reset by compexp_u) ---------------------------------------------------------
extern unsigned char allowvn;                  // plain names may be variables
extern unsigned char allowvn_explicit;         // with allowvn clear: a subscripted name is no variable either
extern unsigned char allowmatops;              // operations that produce matrices are allowed
extern unsigned char commaisop;                // , and \ join matrices
extern unsigned char inmissing;                // a missing() call is being compiled
extern unsigned char rcp_initialized;          // time-series settings loaded in this compilation
extern unsigned char compile_for_algebra_only; // compiling the sides of a linear constraint

// ---- evaluator ---------------------------------------------------------------------------------------
extern double outz;          // the last numeric result
extern int tmpmatctr;        // counter of the temporary matrices of one matrix evaluation
extern unsigned char xeqstom; // a number was made a 1x1 matrix during this matrix evaluation
// The floating-point error flag: set by xeq when the value of an evaluation is not finite (an
// overflow or an undefined operation) and is returned as missing; never cleared by the
// evaluator: callers that must know clear it before a pass and test it after.
extern unsigned char nx_fpeerror;
