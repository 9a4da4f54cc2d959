// stats/multivariate/measures.cpp: the formulas shared by the pairwise measures of the
// linkage and the measures against a comparison observation: binary similarities from the
// four counts, the Minkowski family and Canberra, and the value rows they read.
#include <cmath>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "stats/multivariate/cluster_internal.h"

namespace {

// nxpow's square: a square at or above missing is missing.
inline double square(double x)
{
    double r = x * x;
    return (r >= misval || std::isnan(r)) ? misval : r;
}

}  // namespace

double binsim(int code, double a, double b, double c, double d, double n)
{
    switch (code) {
    case ms_kulczynski:
        if ((a + b) + (a + c) == 0) return 1;
        if (a == 0) return 0;
        return (a / (a + b) + a / (a + c)) / 2;
    case ms_anderberg:
        if (a + d == n) return 1;
        if (a + b == 0 || a + b == n || a + c == 0 || a + c == n) return 0;
        return (a / (a + b) + a / (a + c) + d / (c + d) + d / (b + d)) / 4;
    case ms_hamann: return ((a + d) - (b + c)) / n;
    case ms_matching: return (a + d) / n;
    case ms_jaccard:
        if (d == n) return 1;
        return a / (n - d);
    case ms_russell: return a / n;
    case ms_dice:
        if (d == n) return 1;
        return 2 * a / (n + a - d);
    case ms_antidice:
        if (d == n) return 1;
        return a / (2 * (n - d) - a);
    case ms_rogers: return (a + d) / (2 * n - (a + d));
    case ms_sneath: return 2 * (a + d) / (n + (a + d));
    case ms_ochiai:
        if ((a + b) + (a + c) == 0) return 1;
        if (a == 0) return 0;
        return a / nxsqrt((a + b) * (a + c));
    case ms_yule:
        if (b + c == 0) return 1;
        if (a + d == 0) return -1;
        if (a * d - b * c == 0) return 0;
        return (a * d - b * c) / (a * d + b * c);
    case ms_gower2:
        if (a + d == n) return 1;
        if (a * d == 0) return 0;
        return a * d / nxsqrt((a + b) * (a + c) * (d + b) * (d + c));
    case ms_pearson:
        if (b + c == 0) return 1;
        if (a + d == 0) return -1;
        if (a * d - b * c == 0) return 0;
        return (a * d - b * c) / nxsqrt((a + b) * (a + c) * (d + b) * (d + c));
    default: return misval;
    }
}

double rowdist(int code, const double* x, const double* y, int n, double p)
{
    double s = 0;
    switch (code) {
    case ms_lroot:
    case ms_lpower:
        for (int k = 0; k < n; ++k) s += nxpow(std::fabs(x[k] - y[k]), p);
        return code == ms_lroot ? nxpow(s, 1 / p) : s;
    case ms_l1:
        for (int k = 0; k < n; ++k) s += std::fabs(x[k] - y[k]);
        return s;
    case ms_l2:
    case ms_l2squared:
        for (int k = 0; k < n; ++k) s += square(x[k] - y[k]);
        return code == ms_l2 ? nxsqrt(s) : s;
    case ms_linfinity:
        for (int k = 0; k < n; ++k) {
            double v = std::fabs(x[k] - y[k]);
            if (v > s) s = v;
        }
        return s;
    case ms_canberra:
        for (int k = 0; k < n; ++k)
            if (x[k] != y[k]) s += std::fabs(x[k] - y[k]) / (std::fabs(x[k]) + std::fabs(y[k]));
        return s;
    default: return misval;
    }
}

std::vector<double> rowvalues(const int32_t* vars, int n, const std::vector<int>& obs)
{
    const size_t m = obs.size();
    std::vector<double> v(m * static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        var_cursor c = varcursor(vars[k]);
        for (size_t r = 0; r < m; ++r) v[r * n + k] = nxget(c.type, c.at(obs[r]));
    }
    return v;
}
