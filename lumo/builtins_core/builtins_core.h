// lumo/builtins_core/builtins_core.h: Lumo's core built-ins: shape and type queries, the ways
// to end execution and raise errors, matrix creation and reshaping, in-place edits,
// transposition, symmetry tests and the pattern matrices of matrix calculus.
//
// Each handler follows the built-in protocol: called with its argument count, it finds that
// many arguments on the value stack (the first deepest), stores its error name in m_xeqerrid,
// checks them in its fixed order and either replaces them by one result (void for the in-place
// ones) and clears m_xeqerrid, or sets m_xrc and leaves the stack as it was. frame.cpp installs
// them in their registry slots.
#pragma once
#include "lumo/runtime/runtime.h"

// ---- services for other folders --------------------------------------------------------------
// 1 when x is a square matrix equal to its conjugate transpose (Hermitian for complex), else 0.
// Never an error; anything that is not a square matrix of a known element type gives 0.
int issym(const lumo_matrix* x);
// 1 when x is a square matrix equal to its plain transpose, else 0.
int issymonly(const lumo_matrix* x);
// Rearranges x's data into the row-major order of its transpose, in place, leaving the recorded
// rows and columns for the caller to swap. 0, or 1 with m_xrc set: 3102 not a matrix, 3251 not
// real or complex, 3103 a view, 3900 the visited set of a large non-square x not allocated (x
// unchanged).
int m_transposeonly(lumo_matrix* x);

// ---- shape and type queries, exit and errors -------------------------------------------------
void birows(int argc);
void bicols(int argc);
void bilength(int argc);
void bisizeof(int argc);
void bieltype(int argc);
void biorgtype(int argc);
void biisreal(int argc);
void biiscomplex(int argc);
void biisstring(int argc);
void biispointer(int argc);
void biisrealvalues(int argc);
void bifavorspeed(int argc);
void bisys_linkcount(int argc);
void biexit(int argc);
void bierror(int argc);
void bi_error(int argc);

// ---- creation and reshaping --------------------------------------------------------------------
void biI(int argc);
void biJ(int argc);
void biJ2(int argc);
void biuniform(int argc);       // uniform(), runiform()
void biuniformseed(int argc);   // uniformseed(), rseed()
void bimissingof(int argc);
void bidiagonal(int argc);
void bicolshape(int argc);
void birowshape(int argc);
void bi_fillmissing(int argc);

// ---- edits in place and double-range constants -----------------------------------------------
void bi_editvalue(int argc);
void bi_editmissing(int argc);
void bi_replacevalues(int argc);
void biswap(int argc);
void bimaxdouble(int argc);
void bimindouble(int argc);
void bismallestdouble(int argc);

// ---- transposition and conjugation in place --------------------------------------------------
void bi_transposeonly(int argc);
void bi_transpose(int argc);
void bi_conj(int argc);

// ---- symmetry and epsilon ----------------------------------------------------------------------
void biissymmetric(int argc);
void biissymmetriconly(int argc);
void bi_makesymmetric(int argc);
void biepslon(int argc);

// ---- vectorization and pattern matrices --------------------------------------------------------
void bi_vech_u(int argc);
void bi_vec_u(int argc);
void bi_kmatrix_u(int argc);
void bi_lmatrix_u(int argc);
void bi_dmatrix_u(int argc);

// ---- reductions and relative differences -------------------------------------------------------
void bicolmaxabs(int argc);
void birowmaxabs(int argc);
void biminmax(int argc);
void bicolminmax(int argc);
void birowminmax(int argc);
void bisum(int argc);
void bicolsum(int argc);
void birowsum(int argc);
void biquadsum(int argc);
void biquadcolsum(int argc);
void biquadrowsum(int argc);
void bireldif(int argc);
void bimreldif(int argc);
void bimreldifre(int argc);
void bimreldifsym(int argc);

// ---- missing-value and logical tests -----------------------------------------------------------
void bimissing(int argc);
void binonmissing(int argc);
void bicolmissing(int argc);
void bicolnonmissing(int argc);
void birowmissing(int argc);
void birownonmissing(int argc);
void biall(int argc);
void biany(int argc);
void biallof(int argc);
void bianyof(int argc);

// ---- running sums and missing-value repair ------------------------------------------------------
void birunningsum(int argc);
void biquadrunningsum(int argc);
void bi_runningsum(int argc);
void bi_quadrunningsum(int argc);
// Sets elements from .. to - 1 of the real or complex vector y (array or view) to missing.
void fillmissing(lumo_matrix* y, int64_t from, int64_t to);
// From y's first infinite or undefined element (either part) to n, missing; else nothing.
void fixnans(lumo_matrix* y, int64_t n);

// ---- diagonal replacement and traces -----------------------------------------------------------
void bi_diag(int argc);
void bitrace_ABBAV(int argc);
void bitrace_AVBV(int argc);
