// engine/estimation/sandwich.cpp: the sandwich D M D of the built-in estimators, formed about the
// centre of the regressors. With a constant, large regressors far from zero (years, their squares)
// make D and M in the raw coordinates nearly singular, and their product in double then cancels
// to a few digits. About a centre m the same variance is J (K D K') M_c (K D K') J', M_c the outer
// products of the scores of the centred regressors, K the map of the coefficients to the centred
// ones (the constant gains m'b) and J its inverse: the products are exact in double-double, and
// the meat of the centred scores is summed exactly too where the design is ill-conditioned.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/estimation/estimation.h"
#include "engine/numerics/numerics.h"

namespace {

using dvec = std::vector<ddouble>;

// C = A B for k x k double-double arrays (row stride k).
dvec dd_matmul(int k, const dvec& A, const dvec& B)
{
    dvec C(static_cast<size_t>(k) * k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            ddouble t;
            for (int l = 0; l < k; ++l) t.add(dd_mul(A[static_cast<size_t>(i) * k + l], B[static_cast<size_t>(l) * k + j]));
            C[static_cast<size_t>(i) * k + j] = t;
        }
    return C;
}

}  // namespace

// T A T' for T the identity plus sign m_j at (constant of j, j): K for sign +1, J = K^-1 for -1.
// Each constant row (and column) gains the rows of its regressors, weighted by their centres.
dvec sandwich_frame::shift(int k, const dvec& A, double sign) const
{
    dvec B = A;
    for (int j = 0; j < k; ++j) {
        const int c = cpos[static_cast<size_t>(j)];
        if (c < 0) continue;
        const ddouble mj{sign * m[static_cast<size_t>(j)], 0};
        for (int l = 0; l < k; ++l) B[static_cast<size_t>(c) * k + l].add(dd_mul(A[static_cast<size_t>(j) * k + l], mj));
    }
    dvec C = B;
    for (int j = 0; j < k; ++j) {
        const int c = cpos[static_cast<size_t>(j)];
        if (c < 0) continue;
        const ddouble mj{sign * m[static_cast<size_t>(j)], 0};
        for (int i = 0; i < k; ++i) C[static_cast<size_t>(i) * k + c].add(dd_mul(B[static_cast<size_t>(i) * k + j], mj));
    }
    return C;
}

dvec sandwich_frame::centred(int k, const dvec& A) const
{
    dvec B = A;
    for (int j = 0; j < k; ++j) {
        const int c = cpos[static_cast<size_t>(j)];
        if (c < 0) continue;
        const ddouble mj{-m[static_cast<size_t>(j)], 0};
        for (int l = 0; l < k; ++l) B[static_cast<size_t>(j) * k + l].add(dd_mul(A[static_cast<size_t>(c) * k + l], mj));
    }
    dvec C = B;
    for (int j = 0; j < k; ++j) {
        const int c = cpos[static_cast<size_t>(j)];
        if (c < 0) continue;
        const ddouble mj{-m[static_cast<size_t>(j)], 0};
        for (int i = 0; i < k; ++i) C[static_cast<size_t>(i) * k + j].add(dd_mul(B[static_cast<size_t>(i) * k + c], mj));
    }
    return C;
}

dvec sandwich_frame::bread(int k, const double* D, int ld, const double* Dlo) const
{
    dvec Dd(static_cast<size_t>(k) * k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            ddouble& d = Dd[static_cast<size_t>(i) * k + j];
            d = {D[static_cast<size_t>(i) * ld + j], Dlo ? Dlo[static_cast<size_t>(i) * k + j] : 0};
            d.renorm();
        }
    return shift(k, Dd, 1);
}

void sandwich_frame::product(int k, const dvec& Dc, const dvec& M, const double* D, int ld, double* V, int vld) const
{
    const dvec R = shift(k, dd_matmul(k, dd_matmul(k, Dc, M), Dc), -1);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            ddouble t = R[static_cast<size_t>(i) * k + j];
            t.add(R[static_cast<size_t>(j) * k + i]);
            // a dropped coefficient's row and column stay exactly zero
            const bool zero = D[static_cast<size_t>(i) * ld + i] == 0 || D[static_cast<size_t>(j) * ld + j] == 0;
            V[static_cast<size_t>(i) * vld + j] = zero ? 0.0 : 0.5 * t.value();
        }
}

sandwich_frame sandwich_frame::single(int k, bool cons, const double* centre)
{
    sandwich_frame f;
    f.cpos.assign(static_cast<size_t>(k), -1);
    f.m.assign(static_cast<size_t>(k), 0.0);
    if (cons && k > 1)
        for (int j = 0; j < k - 1; ++j) {
            f.cpos[static_cast<size_t>(j)] = k - 1;
            f.m[static_cast<size_t>(j)] = centre[j];
        }
    return f;
}


centred_sandwich::centred_sandwich(int k, const double* D, int ld, bool cons, const double* centre, double nobs,
                                   const double* Dlo)
    : k_(k), cons_(cons && k > 1), frame_(sandwich_frame::single(k, cons, centre)),
      D_(static_cast<size_t>(k) * k)
{
    const size_t kk = static_cast<size_t>(k) * k;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) D_[static_cast<size_t>(i) * k + j] = D[static_cast<size_t>(i) * ld + j];
    if (cons_) m_.assign(centre, centre + (k - 1));
    Dc_ = frame_.bread(k, D, ld, Dlo);
    // The meat in double-double on an ill-conditioned design (its errors are what the bread's
    // products amplify), and on a small sample, where it costs nothing.
    const int n = cons_ ? k - 1 : k;
    std::vector<double> S(static_cast<size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) S[static_cast<size_t>(i) * n + j] = Dc_[static_cast<size_t>(i) * k + j].value();
    exact_ = nobs <= careful_sample || ill_conditioned(n, S.data(), n);
    if (exact_)
        M_.assign(kk, ddouble{});
    else
        Mp_.assign(kk, 0.0);
    z_.assign(static_cast<size_t>(k), ddouble{});
    t_.assign(static_cast<size_t>(k), ddouble{});
    zp_.assign(static_cast<size_t>(k), 0.0);
    tp_.assign(static_cast<size_t>(k), 0.0);
}

centred_sandwich::~centred_sandwich() = default;

void centred_sandwich::scores(const double* x, double s)
{
    if (!exact_) {
        // plain: the rounding of the centred scores is what the centring leaves small
        double* z = zp_.data();
        if (cons_) {
            const double* m = m_.data();
            for (int j = 0; j < k_ - 1; ++j) z[j] = s * (x[j] - m[j]);
            z[k_ - 1] = s;
        } else {
            for (int j = 0; j < k_; ++j) z[j] = s * x[j];
        }
        return;
    }
    // z = s (x - m, 1), each difference and product split exactly
    for (int j = 0; j < k_; ++j) {
        const bool last = cons_ && j == k_ - 1;
        const ddouble d = last ? ddouble{1, 0} : cons_ ? dd_of_diff(x[j], m_[static_cast<size_t>(j)]) : ddouble{x[j], 0};
        z_[static_cast<size_t>(j)] = dd_mul(d, ddouble{s, 0});
    }
}

void centred_sandwich::outer_plain(const double* z, double f)
{
    for (int i = 0; i < k_; ++i) {
        const double fi = f * z[i];
        double* row = Mp_.data() + static_cast<size_t>(i) * k_;
        for (int j = 0; j <= i; ++j) row[j] += fi * z[j];
    }
}

void centred_sandwich::outer(const ddouble* z, double f)
{
    for (int i = 0; i < k_; ++i) {
        const ddouble fi = f == 1 ? z[i] : dd_mul(z[i], ddouble{f, 0});
        ddouble* row = M_.data() + static_cast<size_t>(i) * k_;
        for (int j = 0; j <= i; ++j) row[j].add(dd_mul(fi, z[j]));
    }
}

void centred_sandwich::add(const double* x, double s, double f)
{
    if (exact_) {
        scores(x, s);
        outer(z_.data(), f);
        return;
    }
    // the plain road in one loop: it runs once an observation on every robust fit
    double* z = zp_.data();
    const int n = cons_ ? k_ - 1 : k_;
    const double* m = m_.data();
    for (int j = 0; j < n; ++j) z[j] = s * (cons_ ? x[j] - m[j] : x[j]);
    if (cons_) z[k_ - 1] = s;
    double* M = Mp_.data();
    for (int i = 0; i < k_; ++i) {
        const double fi = f * z[i];
        double* row = M + static_cast<size_t>(i) * k_;
        for (int j = 0; j <= i; ++j) row[j] += fi * z[j];
    }
}

void centred_sandwich::add_to_group(const double* x, double s)
{
    scores(x, s);
    for (int j = 0; j < k_; ++j) {
        if (exact_)
            t_[static_cast<size_t>(j)].add(z_[static_cast<size_t>(j)]);
        else
            tp_[static_cast<size_t>(j)] += zp_[static_cast<size_t>(j)];
    }
}

void centred_sandwich::close_group()
{
    if (exact_) {
        outer(t_.data(), 1);
        std::fill(t_.begin(), t_.end(), ddouble{});
    } else {
        outer_plain(tp_.data(), 1);
        std::fill(tp_.begin(), tp_.end(), 0.0);
    }
}

void centred_sandwich::result(double a, double* V, int ld) const
{
    const size_t kk = static_cast<size_t>(k_) * k_;
    dvec M(kk);
    for (int i = 0; i < k_; ++i)
        for (int j = 0; j <= i; ++j) {
            const size_t ij = static_cast<size_t>(i) * k_ + j;
            const ddouble v = exact_ ? dd_mul(M_[ij], ddouble{a, 0}) : dd_mul(ddouble{Mp_[ij], 0}, ddouble{a, 0});
            M[ij] = M[static_cast<size_t>(j) * k_ + i] = v;
        }
    frame_.product(k_, Dc_, M, D_.data(), k_, V, ld);
}

std::vector<double> centred_bread(int k, const double* D, int ld, const double* Dlo, const double* centre)
{
    const dvec C = sandwich_frame::single(k, true, centre).bread(k, D, ld, Dlo);
    std::vector<double> out(C.size());
    for (size_t i = 0; i < C.size(); ++i) out[i] = C[i].value();
    return out;
}
