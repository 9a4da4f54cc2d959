// engine/numerics/rnormal.cpp: normal and Student-t variates, and the polar normal pair.
#include <cmath>

#include "engine/numerics/numerics.h"
#include "engine/numerics/random_internal.h"

namespace nxrand {

void rnormal_rpolar(double* pair)
{
    double y1, y2, w;
    do {
        y1 = 2 * (U() - 0.5);
        y2 = 2 * (U() - 0.5);
        w = y1 * y1 + y2 * y2;
    } while (w >= 1 || w == 0);
    double f = std::sqrt(-2 * std::log(w) / w);
    pair[0] = y1 * f;
    pair[1] = y2 * f;
}

}  // namespace nxrand

using namespace nxrand;

#include "engine/numerics/rnormal_tables.inc"

namespace {

// One standard normal by the rectangle-wedge-tail method: a raw 32-bit draw picks the sign
// (bit 0) and one of 64 equally likely slots (bits 1-6); a uniform then lands in the slot's
// alias rectangle, its own rectangle, its wedge or the tail. Most variates take the first
// branch: one multiply-add.
double rnormal_RWT()
{
    constexpr double h = 0.125, t = 3.875, tt = 15.015625;
    const uint32_t w = numerics_iuniform();
    const double u = U();
    const int j = static_cast<int>((w >> 1) & 63u);
    double x;
    if (u >= rwt_P[j]) {
        x = u * rwt_Z[j] + rwt_Y[j];
    } else if (j < 32) {
        x = u * rwt_Q[j] + rwt_S[j];
    } else if (j < 63) {
        const int k = j - 31;
        int tries = 0;
        for (;; ++tries) {
            if (tries == 100) return mis;
            double u1 = U(), u2 = U();
            double v = u1 < u2 ? u1 : u2, uu = u1 < u2 ? u2 : u1;
            x = rwt_S[k] + v * h;
            if (uu <= rwt_D[k]) break;
            if (uu <= rwt_E[k] * (std::exp((rwt_S[k + 1] * rwt_S[k + 1] - x * x) / 2) - 1) + v) break;
        }
    } else {
        int tries = 0;
        for (;; ++tries) {
            if (tries == 100) return mis;
            double u1 = U(), u2 = U();
            double l = glog(u2);
            if (l >= mis) continue;
            x = std::sqrt(tt - 2 * l);
            if (x * u1 < t) break;
        }
    }
    return (w & 1u) ? -x : x;
}

}  // namespace

void rnormal_(int64_t n, double* out, int64_t stride, double m, double s)
{
    if (!(s >= smallest_nxdouble && s < mis && m >= min_nxdouble && m < mis)) {
        random_set(n, out, stride, mis);
        return;
    }
    const double tol = ceps();
    const bool scale = std::fabs(s - 1) > tol;
    for (int64_t i = 0; i < n; ++i) {
        double x = rnormal_RWT();
        if (x < mis) {
            if (scale) x *= s;
            if (m != 0) x += m;
            x = finite_or_mis(x);
        }
        out[i * stride] = x;
        if (poll500(i)) return;
    }
}

void rt_(int64_t n, double* out, int64_t stride, double df)
{
    if (!(df >= 1 && df < 9007199254740992.0)) {
        random_set(n, out, stride, mis);
        return;
    }
    static double old_df = 0, g, ap, e, vp;
    if (changed(df, old_df, ceps())) {
        g = -(df + 1) / 4;
        ap = 4 * std::pow(1 + 1 / df, (df + 1) / 4);
        e = 16 / ap;
        vp = df <= 1 ? 2 : 2 * std::sqrt(2 * df / (df + 1)) * std::pow((df - 1) / (df + 1), (df - 1) / 4);
        old_df = df;
    }
    for (int64_t i = 0; i < n; ++i) {
        double x;
        for (;;) {
            double u1 = U();
            double u2 = U();
            if (u1 == 0) continue;
            x = (u2 - 0.5) * vp / u1;
            double x2 = x * x;
            if (u1 * ap <= 5 - x2) break;
            if (df >= 3 && x2 >= e / u1 - 3) continue;
            if (u1 <= std::pow(1 + x2 / df, g)) break;
        }
        out[i * stride] = finite_or_mis(x);
        if (poll500(i)) return;
    }
}
