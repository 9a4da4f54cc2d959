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

// Stand-in for the rectangle-wedge-tail method until its 64-strip tables are built: the
// first normal of each polar pair. One variate per pair keeps a vector call and n single
// calls on the same stream.
static double rnormal_std()
{
    double pair[2];
    rnormal_rpolar(pair);
    return pair[0];
}

void rnormal_(int64_t n, double* out, int64_t stride, double m, double s)
{
    if (!(s >= smallest_nxdouble && s < mis && m >= min_nxdouble && m < mis)) {
        random_set(n, out, stride, mis);
        return;
    }
    const double tol = ceps();
    const bool scale = std::fabs(s - 1) > tol;
    for (int64_t i = 0; i < n; ++i) {
        double x = rnormal_std();
        if (scale) x *= s;
        if (m != 0) x += m;
        out[i * stride] = finite_or_mis(x);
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
