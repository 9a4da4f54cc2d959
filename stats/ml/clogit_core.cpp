// stats/ml/clogit_core.cpp: the conditional logistic likelihood, group by group. A group with
// one positive takes the closed form over its observations; a group with m >= 2 positives
// takes the recursion over observations and subset sizes, B(k, j) = B(k-1, j) + w_k B(k-1, j-1)
// and its first and second derivatives, O(n m) per quantity. Indexes are scaled by the group
// maximum, so every w_i lies in (0, 1] and no sum overflows.
#include "stats/ml/clogit_internal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/poll.h"

void clogit_groups::add_group(int n, const double* xrows, const double* offs, const unsigned char* ys,
                              const int32_t* obsno, double weight)
{
    if (start.empty()) start.push_back(0);
    const size_t at = x.size();
    x.insert(x.end(), xrows, xrows + static_cast<size_t>(n) * K);
    for (int k = 0; k < K; ++k) {
        double s = 0;
        for (int i = 0; i < n; ++i) s += x[at + static_cast<size_t>(i) * K + k];
        const double mean = s / n;
        for (int i = 0; i < n; ++i) x[at + static_cast<size_t>(i) * K + k] -= mean;
    }
    if (has_offset) {
        double s = 0;
        for (int i = 0; i < n; ++i) s += offs[i];
        const double mean = s / n;
        for (int i = 0; i < n; ++i) off.push_back(offs[i] - mean);
    }
    int pos = 0;
    for (int i = 0; i < n; ++i) {
        y.push_back(ys[i] ? 1 : 0);
        obs.push_back(obsno[i]);
        pos += ys[i] ? 1 : 0;
    }
    m.push_back(pos);
    w.push_back(weight);
    start.push_back(start.back() + n);
    if (pos >= 2) many = true;
}

double logcomb(int n, int k)
{
    const int kk = std::min(k, n - k);
    double s = 0;
    for (int i = 0; i < kk; ++i) s += std::log(static_cast<double>(n - kk + 1 + i) / (kk - i));
    return s;
}

namespace {

// Scratch of one evaluation, sized once for the largest group.
struct scratch {
    std::vector<double> e;     // w_i of the current group
    std::vector<double> B;     // B(., j), j = 0..m
    std::vector<double> D1;    // (m + 1) x K
    std::vector<double> D12;   // (m + 1) x K(K+1)/2
    std::vector<double> mean, a;
};

// B(n, m) of the group's weights with position `skip` weighted 0 (-1: none).
double recurf(const double* e, int n, int m, int skip, std::vector<double>& B)
{
    std::fill(B.begin(), B.begin() + m + 1, 0.0);
    B[0] = 1;
    for (int i = 0; i < n; ++i) {
        if (i == skip) continue;
        const double wi = e[i];
        const int hi = std::min(i + 1, m), lo = std::max(1, m - (n - 1 - i));
        for (int j = hi; j >= lo; --j) B[j] += wi * B[j - 1];
    }
    return B[m];
}

}  // namespace

int clogit_eval(const clogit_groups& d, const double* beta, int level, double* ll, double* grad, double* cov,
                int stride, double* score)
{
    const int K = d.K;
    if (K == 0 && !d.has_offset) level = 0;
    if (K == 0) level = 0;
    if (level >= 1)
        for (int k = 0; k < K; ++k) grad[k] = 0;
    if (level >= 2)
        for (int k = 0; k < K; ++k)
            for (int l = 0; l < K; ++l) cov[static_cast<size_t>(k) * stride + l] = 0;
    const int KK = K * (K + 1) / 2;
    int maxn = 0, maxm = 0;
    for (int g = 0; g < d.groups(); ++g) {
        maxn = std::max(maxn, d.start[g + 1] - d.start[g]);
        maxm = std::max(maxm, d.m[g]);
    }
    scratch s;
    s.e.resize(maxn);
    s.B.resize(maxm + 1);
    s.D1.resize(static_cast<size_t>(maxm + 1) * K);
    s.D12.resize(static_cast<size_t>(maxm + 1) * KK);
    s.mean.resize(K);
    s.a.resize(K);
    std::vector<double> hacc(KK);

    double total = 0;
    for (int g = 0; g < d.groups(); ++g) {
        if (poll_break()) return 1;
        const int p0 = d.start[g], n = d.start[g + 1] - p0, m = d.m[g];
        const double wt = d.w[g];
        const double* X = d.x.data() + static_cast<size_t>(p0) * K;
        const unsigned char* Y = d.y.data() + p0;
        double* e = s.e.data();
        // Indexes, their maximum, the positives' sum.
        double M = -HUGE_VAL, zpos = 0;
        for (int i = 0; i < n; ++i) {
            double z = d.has_offset ? d.off[p0 + i] : 0;
            const double* xi = X + static_cast<size_t>(i) * K;
            for (int k = 0; k < K; ++k) z += xi[k] * beta[k];
            e[i] = z;
            if (Y[i]) zpos += z;
            if (z > M) M = z;
        }
        for (int i = 0; i < n; ++i) e[i] = std::exp(e[i] - M);
        const double zc = zpos - m * M;

        if (m == 1) {
            double S = 0;
            for (int i = 0; i < n; ++i) S += e[i];
            total += wt * (zc - std::log(S));
            if (level >= 1) {
                std::fill(s.mean.begin(), s.mean.end(), 0.0);
                int pos = 0;
                for (int i = 0; i < n; ++i) {
                    const double* xi = X + static_cast<size_t>(i) * K;
                    for (int k = 0; k < K; ++k) s.mean[k] += e[i] * xi[k];
                    if (Y[i]) pos = i;
                }
                const double* xp = X + static_cast<size_t>(pos) * K;
                for (int k = 0; k < K; ++k) {
                    s.mean[k] /= S;
                    grad[k] += wt * (xp[k] - s.mean[k]);
                }
                if (score)
                    for (int i = 0; i < n; ++i) score[p0 + i] = Y[i] - e[i] / S;
            }
            if (level >= 2) {
                std::fill(hacc.begin(), hacc.end(), 0.0);
                for (int i = 0; i < n; ++i) {
                    const double* xi = X + static_cast<size_t>(i) * K;
                    for (int k = 0; k < K; ++k) s.a[k] = xi[k] - s.mean[k];
                    int q = 0;
                    for (int k = 0; k < K; ++k) {
                        const double ak = e[i] * s.a[k];
                        for (int l = k; l < K; ++l) hacc[q++] += ak * s.a[l];
                    }
                }
                int q = 0;
                for (int k = 0; k < K; ++k)
                    for (int l = k; l < K; ++l) cov[static_cast<size_t>(k) * stride + l] += wt * hacc[q++] / S;
            }
            continue;
        }

        // The recursion. Subset sizes j below m - (observations left) can no longer reach m.
        double* B = s.B.data();
        if (level == 0) {
            total += wt * (zc - std::log(recurf(e, n, m, -1, s.B)));
            continue;
        }
        double* D1 = s.D1.data();
        std::fill(B, B + m + 1, 0.0);
        std::fill(s.D1.begin(), s.D1.begin() + static_cast<size_t>(m + 1) * K, 0.0);
        B[0] = 1;
        for (int i = 0; i < n; ++i) {
            const double wi = e[i];
            const double* xi = X + static_cast<size_t>(i) * K;
            const int hi = std::min(i + 1, m), lo = std::max(1, m - (n - 1 - i));
            for (int j = hi; j >= lo; --j) {
                double* dj = D1 + static_cast<size_t>(j) * K;
                const double* dp = D1 + static_cast<size_t>(j - 1) * K;
                const double bp = B[j - 1];
                for (int k = 0; k < K; ++k) dj[k] += wi * (dp[k] + xi[k] * bp);
                B[j] += wi * bp;
            }
        }
        const double Bm = B[m];
        total += wt * (zc - std::log(Bm));
        const double* Dm = D1 + static_cast<size_t>(m) * K;
        for (int k = 0; k < K; ++k) {
            const double mu = Dm[k] / Bm;
            double xs = 0;
            for (int i = 0; i < n; ++i)
                if (Y[i]) xs += X[static_cast<size_t>(i) * K + k];
            grad[k] += wt * (xs - mu);
            s.mean[k] = mu / m;   // r_k: the per-observation share of the expected sum
        }
        if (score) {
            std::vector<double> Bx(m + 1);
            for (int i = 0; i < n; ++i) {
                const double p = recurf(e, n, m, i, Bx) / Bm;
                score[p0 + i] = Y[i] ? p : p - 1;
            }
        }
        if (level < 2) continue;
        // Second pass on covariates centred by r: the expected subset sum of each is then 0,
        // so D12 / B is the covariance itself.
        double* D12 = s.D12.data();
        std::fill(B, B + m + 1, 0.0);
        std::fill(s.D1.begin(), s.D1.begin() + static_cast<size_t>(m + 1) * K, 0.0);
        std::fill(s.D12.begin(), s.D12.begin() + static_cast<size_t>(m + 1) * KK, 0.0);
        B[0] = 1;
        double* a = s.a.data();
        for (int i = 0; i < n; ++i) {
            const double wi = e[i];
            const double* xi = X + static_cast<size_t>(i) * K;
            for (int k = 0; k < K; ++k) a[k] = xi[k] - s.mean[k];
            const int hi = std::min(i + 1, m), lo = std::max(1, m - (n - 1 - i));
            for (int j = hi; j >= lo; --j) {
                double* d12 = D12 + static_cast<size_t>(j) * KK;
                const double* p12 = D12 + static_cast<size_t>(j - 1) * KK;
                double* d1 = D1 + static_cast<size_t>(j) * K;
                const double* p1 = D1 + static_cast<size_t>(j - 1) * K;
                const double bp = B[j - 1];
                int q = 0;
                for (int k = 0; k < K; ++k) {
                    const double ak = a[k], pk = p1[k];
                    for (int l = k; l < K; ++l, ++q)
                        d12[q] += wi * (p12[q] + ak * p1[l] + a[l] * pk + ak * a[l] * bp);
                }
                for (int k = 0; k < K; ++k) d1[k] += wi * (p1[k] + a[k] * bp);
                B[j] += wi * bp;
            }
        }
        const double* d12 = D12 + static_cast<size_t>(m) * KK;
        int q = 0;
        for (int k = 0; k < K; ++k)
            for (int l = k; l < K; ++l) cov[static_cast<size_t>(k) * stride + l] += wt * d12[q++] / B[m];
    }
    if (level >= 2)
        for (int k = 0; k < K; ++k)
            for (int l = 0; l < k; ++l) cov[static_cast<size_t>(k) * stride + l] = cov[static_cast<size_t>(l) * stride + k];
    *ll = total;
    return 0;
}
