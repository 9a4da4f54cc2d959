// graphics/display_list/jrandom.cpp: the jitter generator. A graph keeps its seed as a register,
// so every replay of its display list draws the same offsets on every device.
#include <cmath>
#include <cstdint>
#include <utility>

#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gprefs.h"

namespace {
// The product wraps as 32-bit signed arithmetic, then the sign bit goes.
void advance(int* seed)
{
    uint32_t p = static_cast<uint32_t>(*seed) * 68969u;
    *seed = static_cast<int>(p & 0x7fffffffu);
}
}  // namespace

double zrandom(int* seed, double low, double high)
{
    advance(seed);
    return low + *seed / 2147483646.0 * (high - low);
}

int jrandom(int* seed, int low, int high)
{
    advance(seed);
    return low + static_cast<int>(*seed / 2147483646.0 * (high - low) + 0.5);
}

int jseed()
{
    int a = jrandom(&gen_seed, 1000, 99999);
    int c = jrandom(&gen_seed, 1, 5);
    return 10 * a + 2 * c - 1;
}

void jitter_point(double* x, double* y, int* seed, double xlo, double xhi, double ylo, double yhi, double amount)
{
    if (xlo > xhi) std::swap(xlo, xhi);
    if (ylo > yhi) std::swap(ylo, yhi);
    // A missing amount jitters too, as any amount that is not 0 or less.
    if (amount <= 0) return;
    double r = amount / 2;
    double dx = zrandom(seed, -r, r);
    double h = std::sqrt(std::fmax(r * r - dx * dx, 0.0));
    double dy = zrandom(seed, -h, h);
    // An amount that is not a number gives no offset rather than a point that is none.
    double nx = *x + dx, ny = *y + dy;
    if (std::isnan(nx)) nx = *x;
    if (std::isnan(ny)) ny = *y;
    *x = std::fmin(std::fmax(nx, xlo), xhi);
    *y = std::fmin(std::fmax(ny, ylo), yhi);
}
