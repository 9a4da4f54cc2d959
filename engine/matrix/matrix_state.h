// engine/matrix/matrix_state.h: all global state of matrix storage and scalars.
#pragma once

// The matrix class (store type) that matset, matstorx and its short forms, matdcl and
// mat_rename work in. Each command or routine sets it before it touches matrices; a routine
// that changes it does not restore it.
extern int dynmattype;

// Tolerances of the singularity tests (set tol 0, 1, 2 and r; debug builds only).
extern double matrind_tol0, matrind_tol1, matrind_tol2;
extern int matrind_tolr;

// Set by matrin3 when a ridge had to be added before the sweep kept every pivot.
extern int matrin3flg;
