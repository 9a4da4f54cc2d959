// stats/multivariate/compmeas.cpp: computemeasures: the similarity or dissimilarity of every
// selected observation to one comparison observation, stored as it is (similarities are not
// turned into 1 - S here). The binary measures accept proportions: with propvars the
// observations' values, with propcompares the comparison's values enter the counts as
// numbers in [0, 1] rather than as present or absent.
#include <cmath>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/multivariate/cluster_internal.h"

namespace {

// The counts a, b, c, d of the row x against the comparison y (n values each).
void counts(const double* x, const double* y, int n, bool propx, bool propy, double* abcd)
{
    double a = 0, b = 0, c = 0, d = 0;
    for (int k = 0; k < n; ++k) {
        const double xv = propx ? x[k] : (x[k] != 0 ? 1.0 : 0.0);
        const double yv = propy ? y[k] : (y[k] != 0 ? 1.0 : 0.0);
        a += xv * yv;
        b += xv * (1 - yv);
        c += (1 - xv) * yv;
        d += (1 - xv) * (1 - yv);
    }
    abcd[0] = a;
    abcd[1] = b;
    abcd[2] = c;
    abcd[3] = d;
}

// Correlation (centred) or angle (uncentred) of x with y; my, sy: y's mean and sum of squares.
double cosine(bool centred, const double* x, const double* y, int n, double my, double sy)
{
    double mx = 0;
    if (centred) {
        for (int k = 0; k < n; ++k) mx += x[k];
        mx /= n;
    }
    double sx = 0, sxy = 0;
    for (int k = 0; k < n; ++k) {
        sx += (x[k] - mx) * (x[k] - mx);
        sxy += (y[k] - my) * (x[k] - mx);
    }
    if (sx == 0 && sy == 0) return 1;
    if (sx * sy == 0) return 0;
    return sxy / nxsqrt(sx * sy);
}

bool outside01(double v) { return !(v >= 0 && v <= 1); }

}  // namespace

int compmeas(int newvar, int compare, int code, int propcompares, int propvars, double power)
{
    std::vector<int> obs;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (selobs(j)) obs.push_back(j);
    }
    for (int j = 1; j <= nobs; ++j) {
        if (poll_break()) return 1;
        store(newvar, j, misval);
    }
    const int n = lnvar;
    const std::vector<double> y = rowvalues(varlist_vr, n, std::vector<int>{compare});
    if (propcompares)
        for (int k = 0; k < n; ++k)
            if (outside01(y[k]))
                return errline(198, {"comparison observation values must be between 0 and 1 inclusive"});
    const std::vector<double> v = rowvalues(varlist_vr, n, obs);
    if (propvars)
        for (size_t r = 0; r < obs.size(); ++r) {
            if (poll_break()) return 1;
            for (int k = 0; k < n; ++k)
                if (outside01(v[r * n + k])) return errline(198, {"values must be between 0 and 1 inclusive"});
        }
    if (code < 1 || code > ms_canberra) return 9388;
    if ((code == ms_lroot || code == ms_lpower) && power < 1)
        return errline(198, {"L() argument must be >= 1"});

    double my = 0, sy = 0;
    if (code == ms_correlation) {
        for (int k = 0; k < n; ++k) my += y[k];
        my /= n;
    }
    for (int k = 0; k < n; ++k) sy += (y[k] - my) * (y[k] - my);
    for (size_t r = 0; r < obs.size(); ++r) {
        if (poll_break()) return 1;
        const double* x = &v[r * n];
        double s;
        if (code <= ms_pearson) {
            double t[4];
            counts(x, y.data(), n, propvars != 0, propcompares != 0, t);
            if (code == ms_hamann) s = 2 * binsim(ms_matching, t[0], t[1], t[2], t[3], n) - 1;
            else s = binsim(code, t[0], t[1], t[2], t[3], n);
        } else if (code == ms_correlation || code == ms_angle) {
            s = cosine(code == ms_correlation, x, y.data(), n, my, sy);
        } else {
            s = rowdist(code, x, y.data(), n, power);
        }
        store(newvar, obs[r], s);
    }
    return stopflag ? 1 : 0;
}
