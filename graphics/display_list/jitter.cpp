// graphics/display_list/jitter.cpp: marker jitter. Alone in its file so that a test can link a
// jitter of its own in its place; the work is jitter_point's (jrandom.cpp).
#include "graphics/display_list/gprefs.h"

void jitter(double* x, double* y, int* seed, double xlo, double xhi, double ylo, double yhi, double amount)
{
    jitter_point(x, y, seed, xlo, xhi, ylo, yhi, amount);
}
