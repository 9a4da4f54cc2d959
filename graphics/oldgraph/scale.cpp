// graphics/oldgraph/scale.cpp: the integer and linear scalings graphs share.
#include "graphics/oldgraph/scale.h"

#include <algorithm>
#include <cstdint>

int axboc(int a, int b, int c)
{
    if (c == 0) return 0;
    // Wide, so that large sizes cannot overflow; beyond the int range the result stays at its edge.
    const __int128 q = 2 * static_cast<__int128>(a) * b / c;
    const __int128 r = (q + 1) / 2;
    return static_cast<int>(std::clamp<__int128>(r, INT32_MIN, INT32_MAX));
}

void scpscal(double a, double b, double A, double B, double* slope, double* offset)
{
    *slope = a == b ? 0.0 : (B - A) / (b - a);
    *offset = A - a * *slope;
}
