// stats/tables/ktau.cpp: _ktau, the Kendall score of two variables over a block of
// observations with the tie sums of both, for the programs that compute Kendall's tau. The
// caller supplies, for every observation, the size of its tie group on each variable.
#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables.h"

namespace {

struct tie_sums {
    double t25 = 0, t1 = 0, t12 = 0;   // sums of (2t + 5)(t - 1), (t - 1), (t - 1)(t - 2)
    void add(double t)
    {
        t25 += (2 * t + 5) * (t - 1);
        t1 += t - 1;
        t12 += (t - 1) * (t - 2);
    }
};

}  // namespace

int _ktau()
{
    vable = 1;
    opable = 0;
    if (int rc = parse()) return rc;
    if (lnvar < 4) return error(102);
    const int a = nobs1;
    const int b = findopta("N", 1, nobs2);
    if (int rc = chkopt()) return rc;
    if (b > nobs) return error(198);   // a block beyond the data
    if (b < a) return 0;
    const int vx = varlist_vr[0], vy = varlist_vr[1], vt = varlist_vr[2], vu = varlist_vr[3];
    const size_t n = static_cast<size_t>(b - a + 1);
    std::vector<double> x(n), y(n);
    for (size_t k = 0; k < n; ++k) {
        x[k] = nexum_data(vx, a + static_cast<int>(k));
        y[k] = nexum_data(vy, a + static_cast<int>(k));
    }
    tie_sums tx, ty;
    tx.add(nexum_data(vt, a));
    ty.add(nexum_data(vu, a));
    double S = 0;
    int rc = 0;
    for (size_t i = 1; i < n; ++i) {
        if (poll_break()) {
            rc = 1;
            break;
        }
        tx.add(nexum_data(vt, a + static_cast<int>(i)));
        ty.add(nexum_data(vu, a + static_cast<int>(i)));
        const double xi = x[i], yi = y[i];
        const double tolx = 10 * DBL_EPSILON * std::fabs(xi), toly = 10 * DBL_EPSILON * std::fabs(yi);
        long long s = 0;
        for (size_t j = 0; j < i; ++j) {
            const double dx = x[j] - xi, dy = y[j] - yi;
            if (std::fabs(dx) > tolx && std::fabs(dy) > toly) s += dx * dy > 0 ? 1 : -1;
        }
        S += static_cast<double>(s);
    }
    // Other r() results stay; earlier ones of these names are replaced.
    const struct { const char* name; double v; } res[] = {
        {"score", S}, {"xt", tx.t25}, {"yt", ty.t25}, {"xt2", tx.t1}, {"yt2", ty.t1}, {"xt3", tx.t12}, {"yt3", ty.t12},
    };
    for (const auto& r : res) {
        retval_erase(r.name);
        retval_set_scalar(r.name, r.v);
    }
    return rc;
}
