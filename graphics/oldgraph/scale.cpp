// graphics/oldgraph/scale.cpp: the integer and linear scalings graphs share.
#include "graphics/oldgraph/scale.h"

#include <cstdint>

int axboc(int a, int b, int c)
{
    if (c == 0) return 0;
    // 32-bit wrap as the conversions have always had it, without signed-overflow UB.
    int32_t ab2 = static_cast<int32_t>(2u * static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
    return (ab2 / c + 1) / 2;
}

void scpscal(double a, double b, double A, double B, double* slope, double* offset)
{
    *slope = a == b ? 0.0 : (B - A) / (b - a);
    *offset = A - a * *slope;
}
