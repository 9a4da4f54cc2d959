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

#include "engine/base/codes.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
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
    scores(x, s);
    if (exact_)
        outer(z_.data(), f);
    else
        outer_plain(zp_.data(), f);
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

// ---- the centred fits of the likelihood estimators -------------------------------------------

double centring_unit(double sd)
{
    return sd > 0 && std::isfinite(sd) ? std::ldexp(1.0, std::ilogb(sd)) : 1;
}

void ml_orthonormalise(ml_centring* c, double* x, size_t n, size_t ld)
{
    const size_t q = static_cast<size_t>(c->nr());
    // One pass for the cross products, one for the new regressors.
    std::vector<double> C(q * q, 0.0), R(q * q, 0.0), U(q * q, 0.0), unit(q, 1.0);
    for (size_t i = 0; i < n; ++i) {
        const double* r = x + i * ld;
        for (size_t a = 0; a < q; ++a)
            for (size_t b = a; b < q; ++b) C[a * q + b] += r[a] * r[b];
    }
    const double N = static_cast<double>(n);
    for (size_t a = 0; a < q; ++a) unit[a] = centring_unit(n > 0 ? std::sqrt(C[a * q + a] / N) : 0);
    // The Cholesky factor R of the mean cross products of the regressors in their units (a power
    // of two each, so those products are exact); A = diag(1/unit) R^-1.
    bool ok = n > 0;
    for (size_t a = 0; a < q && ok; ++a)
        for (size_t b = a; b < q; ++b) {
            double v = C[a * q + b] / (unit[a] * unit[b]) / N;
            for (size_t l = 0; l < a; ++l) v -= R[l * q + a] * R[l * q + b];
            if (b == a) {
                // a regressor the others leave nothing of: the units alone
                if (!(v > 1e-12 * (C[a * q + a] / (unit[a] * unit[a]) / N)) || !std::isfinite(v)) ok = false;
                R[a * q + a] = ok ? std::sqrt(v) : 1;
            } else {
                R[a * q + b] = v / R[a * q + a];
            }
        }
    for (size_t a = 0; a < q; ++a) U[a * q + a] = 1;
    if (ok)
        for (size_t b = 0; b < q; ++b)
            for (size_t a = b + 1; a-- > 0;) {
                double v = a == b ? 1 : 0;
                for (size_t l = a + 1; l <= b; ++l) v -= R[a * q + l] * U[l * q + b];
                U[a * q + b] = v / R[a * q + a];
            }
    c->A.assign(q * q, 0.0);
    for (size_t a = 0; a < q; ++a)
        for (size_t b = a; b < q; ++b) c->A[a * q + b] = U[a * q + b] / unit[a];
    std::vector<double> z(q);
    for (size_t i = 0; i < n; ++i) {
        double* r = x + i * ld;
        for (size_t b = 0; b < q; ++b) {
            double s = 0;
            for (size_t a = 0; a <= b; ++a) s += r[a] * c->A[a * q + b];
            z[b] = s;
        }
        std::copy(z.begin(), z.end(), r);
    }
}

void ml_layout_equations(ml_centring* c, int k, int neq, bool cons)
{
    const int nr = c->nr(), e = nr + (cons ? 1 : 0);
    c->reg.assign(static_cast<size_t>(k), -1);
    sandwich_frame f;
    f.cpos.assign(static_cast<size_t>(k), -1);
    f.m.assign(static_cast<size_t>(k), 0.0);
    for (int q = 0; q < neq; ++q)
        for (int j = 0; j < nr && q * e + j < k; ++j) {
            const size_t i = static_cast<size_t>(q * e + j);
            c->reg[i] = j;
            if (!cons) continue;
            f.cpos[i] = q * e + nr;
            f.m[i] = c->m[static_cast<size_t>(j)];
        }
    c->moves.clear();
    c->signs.clear();
    if (cons) {
        c->moves.push_back(std::move(f));
        c->signs.push_back(-1);
    }
}

void ml_layout_cuts(ml_centring* c, int k)
{
    const int nr = c->nr();
    c->reg.assign(static_cast<size_t>(k), -1);
    for (int j = 0; j < nr && j < k; ++j) c->reg[static_cast<size_t>(j)] = j;
    c->moves.clear();
    c->signs.clear();
    for (int t = nr; t < k; ++t) {
        sandwich_frame f;
        f.cpos.assign(static_cast<size_t>(k), -1);
        f.m.assign(static_cast<size_t>(k), 0.0);
        for (int j = 0; j < nr && j < k; ++j) {
            f.cpos[static_cast<size_t>(j)] = t;
            f.m[static_cast<size_t>(j)] = c->m[static_cast<size_t>(j)];
        }
        c->moves.push_back(std::move(f));
        c->signs.push_back(1);
    }
}

namespace {

// c with its layout: the default one when it has none.
ml_centring with_layout(const ml_centring& c, int k)
{
    ml_centring d = c;
    if (d.reg.empty()) ml_layout_equations(&d, k, 1, k == c.nr() + 1);
    return d;
}

// B X for the map B of the fit's coefficients to the raw ones before the moves (A on each block,
// the identity elsewhere), X k x cols (row stride cols), in double-double.
dvec block_map(const ml_centring& c, int k, const dvec& X, int cols)
{
    const int nr = c.nr();
    dvec Y(X.size());
    for (int p = 0; p < k; ++p) {
        const int j = c.reg[static_cast<size_t>(p)];
        for (int col = 0; col < cols; ++col) {
            ddouble t;
            if (j < 0) {
                t = X[static_cast<size_t>(p) * cols + col];
            } else {
                for (int i = j; i < nr; ++i) {
                    const ddouble a{c.A[static_cast<size_t>(j) * nr + i], 0};
                    t.add(dd_mul(a, X[static_cast<size_t>(p - j + i) * cols + col]));
                }
            }
            Y[static_cast<size_t>(p) * cols + col] = t;
        }
    }
    return Y;
}

dvec transpose(int k, const dvec& X)
{
    dvec Y(X.size());
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) Y[static_cast<size_t>(j) * k + i] = X[static_cast<size_t>(i) * k + j];
    return Y;
}

}  // namespace

void ml_uncentre(const ml_centring& c0, int k, double* b, double* V)
{
    const ml_centring c = with_layout(c0, k);
    const size_t ms = static_cast<size_t>(matsize);
    if (b) {
        dvec bb(static_cast<size_t>(k));
        for (int i = 0; i < k; ++i) bb[static_cast<size_t>(i)] = {b[i], 0};
        bb = block_map(c, k, bb, 1);
        for (int i = 0; i < k; ++i) b[i] = bb[static_cast<size_t>(i)].value();
    }
    dvec W;
    if (V) {
        W.resize(static_cast<size_t>(k) * k);
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) W[static_cast<size_t>(i) * k + j] = {V[i * ms + j], 0};
        // B V B' = B (B V')'
        W = block_map(c, k, transpose(k, block_map(c, k, W, k)), k);
    }
    for (size_t f = 0; f < c.moves.size(); ++f) {
        const sandwich_frame& fr = c.moves[f];
        const double sign = c.signs[f];
        if (b) {
            std::vector<ddouble> acc(static_cast<size_t>(k));
            std::vector<bool> target(static_cast<size_t>(k), false);
            for (int i = 0; i < k; ++i) {
                const int t = fr.cpos[static_cast<size_t>(i)];
                if (t < 0) continue;
                if (!target[static_cast<size_t>(t)]) acc[static_cast<size_t>(t)] = {b[t], 0};
                target[static_cast<size_t>(t)] = true;
                acc[static_cast<size_t>(t)].add_prod(sign * fr.m[static_cast<size_t>(i)], b[i]);
            }
            for (int t = 0; t < k; ++t)
                if (target[static_cast<size_t>(t)]) b[t] = acc[static_cast<size_t>(t)].value();
        }
        if (V) W = fr.shift(k, W, sign);
    }
    if (!V) return;
    // A coefficient that depends on one whose variance the fit dropped (a zero diagonal) has
    // none either.
    std::vector<bool> none(static_cast<size_t>(k), false);
    const int nr = c.nr();
    for (int p = 0; p < k; ++p) {
        const int j = c.reg[static_cast<size_t>(p)];
        if (j < 0) {
            none[static_cast<size_t>(p)] = V[p * ms + p] == 0;
            continue;
        }
        for (int i = j; i < nr; ++i)
            if (c.A[static_cast<size_t>(j) * nr + i] != 0 && V[(p - j + i) * ms + (p - j + i)] == 0) none[static_cast<size_t>(p)] = true;
    }
    for (const sandwich_frame& fr : c.moves)
        for (int p = 0; p < k; ++p) {
            const int t = fr.cpos[static_cast<size_t>(p)];
            if (t >= 0 && fr.m[static_cast<size_t>(p)] != 0 && none[static_cast<size_t>(p)]) none[static_cast<size_t>(t)] = true;
        }
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            // symmetric to the last bit
            ddouble t = W[static_cast<size_t>(i) * k + j];
            t.add(W[static_cast<size_t>(j) * k + i]);
            V[i * ms + j] = none[static_cast<size_t>(i)] || none[static_cast<size_t>(j)] ? 0.0 : 0.5 * t.value();
        }
}

void ml_centre_rows(const ml_centring& c0, int k, double* R, int r, int ld)
{
    const ml_centring c = with_layout(c0, k);
    const int nr = c.nr();
    for (int a = 0; a < r; ++a) {
        double* row = R + static_cast<size_t>(a) * ld;
        std::vector<double> raw(row, row + k);
        for (size_t f = 0; f < c.moves.size(); ++f)
            for (int i = 0; i < k; ++i) {
                const int t = c.moves[f].cpos[static_cast<size_t>(i)];
                if (t >= 0) row[i] += c.signs[f] * c.moves[f].m[static_cast<size_t>(i)] * raw[static_cast<size_t>(t)];
            }
        raw.assign(row, row + k);
        for (int p = 0; p < k; ++p) {
            const int i = c.reg[static_cast<size_t>(p)];
            if (i < 0) continue;
            double s = 0;
            for (int j = 0; j <= i; ++j) s += raw[static_cast<size_t>(p - i + j)] * c.A[static_cast<size_t>(j) * nr + i];
            row[p] = s;
        }
    }
}

void ml_centre_coefs(const ml_centring& c, double* b)
{
    const int nr = c.nr();
    for (int i = nr; i-- > 0;) {
        double s = b[i];
        for (int j = i + 1; j < nr; ++j) s -= c.A[static_cast<size_t>(i) * nr + j] * b[j];
        b[i] = s / c.A[static_cast<size_t>(i) * nr + i];
    }
}

void ml_raw_scores(const ml_centring& c, double* r)
{
    const int nr = c.nr();
    for (int i = 0; i < nr; ++i)
        if (!(r[i] < misval)) return;
    for (int i = 0; i < nr; ++i) {
        double s = r[i];
        for (int j = 0; j < i; ++j) s -= c.A[static_cast<size_t>(j) * nr + i] * r[j];
        r[i] = s / c.A[static_cast<size_t>(i) * nr + i];
    }
}
