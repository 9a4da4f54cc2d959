// engine/matrix/matrix_state.cpp: definitions of the matrix subsystem's globals.
#include "engine/matrix/matrix_state.h"

double matrind_tol0 = 1e-19, matrind_tol1 = 1e-9, matrind_tol2 = 1e-8;
int matrind_tolr = 1;
