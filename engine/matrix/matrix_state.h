// engine/matrix/matrix_state.h: all global state of the matrix subsystem.
#pragma once

// Tolerances of the singularity tests (set tol 0, 1, 2 and r; debug builds only).
extern double matrind_tol0, matrind_tol1, matrind_tol2;
extern int matrind_tolr;
