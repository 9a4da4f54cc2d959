// engine/numerics/conditioning.cpp: the one test of an ill-conditioned matrix that the
// regression passes and the sandwich variances share, so that they take their careful road on
// the same designs.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/numerics/numerics.h"

bool ill_conditioned_factor(int n, const double* L, int ld)
{
    double lo = 0, hi = 0;
    for (int i = 0; i < n; ++i) {
        const double l = L[static_cast<size_t>(i) * ld + i];
        if (l > 0) {
            lo = lo > 0 ? std::min(lo, l) : l;
            hi = std::max(hi, l);
        }
    }
    return lo > 0 && hi > 10 * lo;
}

bool ill_conditioned(int n, const double* A, int ld)
{
    std::vector<int> keep;
    for (int i = 0; i < n; ++i)
        if (A[static_cast<size_t>(i) * ld + i] > 0) keep.push_back(i);
    const int m = static_cast<int>(keep.size());
    if (m < 2) return false;
    std::vector<double> L(static_cast<size_t>(m) * m, 0.0), s(static_cast<size_t>(m));
    for (int a = 0; a < m; ++a) s[a] = std::sqrt(A[static_cast<size_t>(keep[a]) * ld + keep[a]]);
    for (int j = 0; j < m; ++j) {
        for (int i = j; i < m; ++i) {
            double v = A[static_cast<size_t>(keep[i]) * ld + keep[j]] / (s[i] * s[j]);
            for (int p = 0; p < j; ++p) v -= L[static_cast<size_t>(i) * m + p] * L[static_cast<size_t>(j) * m + p];
            if (i == j) {
                if (!(v > 1e-30)) return true;
                L[static_cast<size_t>(j) * m + j] = std::sqrt(v);
            } else {
                L[static_cast<size_t>(i) * m + j] = v / L[static_cast<size_t>(j) * m + j];
            }
        }
    }
    return ill_conditioned_factor(m, L.data(), m);
}
