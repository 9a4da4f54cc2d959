// graphics/display_list/pending_serset.cpp: the serset store and marker jitter until they land:
// no serset exists and nothing is jittered. Kept alone in their file so that a test can link a
// fake store of its own in their place.
#include "engine/base/codes.h"
#include "graphics/display_list/gprefs.h"

int serset_set(int) { return 1; }
void serset_borrow(int* out) { *out = -1; }
void serset_return(int) {}
int serset_no() { return -1; }
double serset_data(int, int) { return misval; }
void serset_sdata(int, int, char* buf) { buf[0] = '\0'; }
int serset_vartype(int) { return 0; }
double serset_min(int) { return misval; }
double serset_max(int) { return misval; }
void jitter(double*, double*, int*, double, double, double, double, double) {}
