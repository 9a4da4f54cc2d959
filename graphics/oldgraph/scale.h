// graphics/oldgraph/scale.h: the integer and linear scalings graphs share.
#pragma once

// a·b/c rounded: q = trunc(2ab/c), then trunc((q + 1)/2), in 64 bits and kept within the int
// range; 0 when c is 0.
int axboc(int a, int b, int c);
// The linear map v -> v * slope + offset that sends a to A and b to B (a constant map to A when
// a equals b).
void scpscal(double a, double b, double A, double B, double* slope, double* offset);
