// engine/matrix/matrix_state.cpp: definitions of the state declared in matrix_state.h.
#include "engine/matrix/matrix_state.h"

int dynmattype = 5;   // saved estimation results, as the command initialisation leaves it

double matrind_tol0 = 1e-19, matrind_tol1 = 1e-9, matrind_tol2 = 1e-8;
int matrind_tolr = 1;
int matrin3flg = 0;
