// stats/multivariate/pairmeas.cpp: the dissimilarities of every two rows selected for the
// linkage, into the packed triangle: distances unchanged, similarities as 1 - S.
// The rows' values are read once into a row-major array, so each pair reads two short
// contiguous runs; per-row quantities (means, sums of squares, presence) are made once.
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/multivariate/cluster_internal.h"

namespace {

// Binary measures: presence (not zero; a missing value is present) as 0/1 bytes.
int binary(int code, const std::vector<double>& v, int64_t m, int n, double* d)
{
    std::vector<unsigned char> on(v.size());
    for (size_t k = 0; k < v.size(); ++k) on[k] = v[k] != 0;
    int64_t e = 1;
    for (int64_t i = 1; i < m; ++i) {
        const unsigned char* x = &on[i * n];
        for (int64_t j = 0; j < i; ++j, ++e) {
            if (poll_break()) return 1;
            const unsigned char* y = &on[j * n];
            int a = 0, b = 0, c = 0;
            for (int k = 0; k < n; ++k) {
                a += x[k] & y[k];
                b += x[k] & (y[k] ^ 1);
                c += (x[k] ^ 1) & y[k];
            }
            const double dn = n, da = a, db = b, dc = c, dd = n - a - b - c;
            if (code == ms_hamann) d[e] = 2 * (1 - (da + dd) / dn);
            else d[e] = 1 - binsim(code, da, db, dc, dd, dn);
        }
    }
    return 0;
}

// Correlation (centred) or angle (uncentred) of the rows across the variables.
int cosine(bool centred, const std::vector<double>& v, int64_t m, int n, double* d)
{
    std::vector<double> mean(m, 0.0), ss(m);
    for (int64_t r = 0; r < m; ++r) {
        if (poll_break()) return 1;
        const double* x = &v[r * n];
        if (centred) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += x[k];
            mean[r] = s / n;
        }
        double q = 0;
        for (int k = 0; k < n; ++k) q += (x[k] - mean[r]) * (x[k] - mean[r]);
        ss[r] = q;
    }
    int64_t e = 1;
    for (int64_t i = 1; i < m; ++i) {
        const double* x = &v[i * n];
        const double mi = mean[i], si = ss[i];
        for (int64_t j = 0; j < i; ++j, ++e) {
            if (poll_break()) return 1;
            const double* y = &v[j * n];
            const double mj = mean[j], sj = ss[j];
            double sij = 0;
            for (int k = 0; k < n; ++k) sij += (y[k] - mj) * (x[k] - mi);
            double s;
            if (si == 0 && sj == 0) s = 1;
            else if (sj * si == 0) s = 0;
            else s = sij / nxsqrt(sj * si);
            d[e] = 1 - s;
        }
    }
    return 0;
}

int distances(int code, const std::vector<double>& v, int64_t m, int n, double* d, double p)
{
    int64_t e = 1;
    for (int64_t i = 1; i < m; ++i) {
        const double* x = &v[i * n];
        for (int64_t j = 0; j < i; ++j, ++e) {
            if (poll_break()) return 1;
            d[e] = rowdist(code, x, &v[j * n], n, p);
        }
    }
    return 0;
}

// Gower's mixed dissimilarity: 0/1 variables (missing allowed) as binary, others scaled by
// their range over the rows.
int gower(const std::vector<double>& v, int64_t m, int n, double* d)
{
    std::vector<unsigned char> bin;
    std::vector<double> lo, hi;
    try {
        bin.assign(n, 1);
        lo.assign(n, misval);
        hi.assign(n, -misval);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    for (int k = 0; k < n; ++k)
        for (int64_t r = 0; r < m; ++r) {
            double x = v[r * n + k];
            if (x != 0 && x != 1 && x < misval) {
                bin[k] = 0;
                break;
            }
        }
    for (int k = 0; k < n; ++k) {
        if (bin[k]) {
            lo[k] = 0;
            hi[k] = 1;
            continue;
        }
        for (int64_t r = 0; r < m; ++r) {
            double x = v[r * n + k];
            if (x > hi[k]) hi[k] = x;
            if (x < lo[k]) lo[k] = x;
        }
    }
    int64_t e = 1;
    for (int64_t i = 1; i < m; ++i) {
        const double* x = &v[i * n];
        for (int64_t j = 0; j < i; ++j, ++e) {
            if (poll_break()) return 1;
            const double* y = &v[j * n];
            double s = 0;
            for (int k = 0; k < n; ++k) {
                if (bin[k]) {
                    if ((x[k] != 0 && y[k] == 0) || (x[k] == 0 && y[k] == 1)) s += 1;
                } else if (hi[k] != lo[k]) {
                    s += std::fabs(x[k] - y[k]) / (hi[k] - lo[k]);
                }
            }
            d[e] = s / n;
        }
    }
    return 0;
}

}  // namespace

int compdistmat(int code, const std::vector<int>& obs, int64_t m, double* d, double power)
{
    if (code < 1 || code > ms_gower) return 9385;
    const int n = lnvar;
    std::vector<double> v = rowvalues(varlist_vr, n, obs);
    int rc;
    if (code <= ms_pearson) rc = binary(code, v, m, n, d);
    else if (code == ms_correlation || code == ms_angle) rc = cosine(code == ms_correlation, v, m, n, d);
    else if (code == ms_gower) rc = gower(v, m, n, d);
    else rc = distances(code, v, m, n, d, power);
    if (rc) return rc;
    return stopflag ? 1 : 0;
}
