// graphics/display_list/pending_jitter.cpp: marker jitter until it lands: nothing is jittered.
// Kept alone in its file so that a test can link a jitter of its own in its place.
#include "graphics/display_list/gprefs.h"

void jitter(double*, double*, int*, double, double, double, double, double) {}
