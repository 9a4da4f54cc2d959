// stats/linear/reg2.cpp: the second pass of linear regression: coefficients by a scaled Cholesky
// solve of the normal equations (or the inverse under bmat), the fit statistics, the scores
// and the robust variance, and the posted results.
//
// Accuracy: the normal equations square the condition of the design, so plain double gives
// about 6 digits on a quintic in x = 0..20. The residual pass that the residual sum of squares
// needs anyway also gathers X'W r, and one step of iterative refinement on it (the same
// factor, stored matrices untouched) recovers the digits; when that step still moves the
// coefficients, further passes compute the residuals in double-double.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/linear/linear.h"
#include "stats/linear/regress_internal.h"

namespace {

constexpr int blk = 512;

// The sample observations a block at a time, with y, the k - cons regressors (by variable
// number; operated elements are work variables by now) and the weights.
class sample_block {
public:
    explicit sample_block(int nx) : nx_(nx), x_(static_cast<size_t>(nx) * blk), y_(blk), w_(blk), obs_(blk)
    {
        code_ = varcursor(fastaccess1);
        if (weclause && fastaccess2 > 0) {
            wcur_ = varcursor(fastaccess2);
            wgt_ = true;
        }
        ycur_ = varcursor(varlist_vr[0]);
        for (int h = 0; h < nx; ++h) xcur_.push_back(varcursor(varlist_vr[h + 1]));
        next_ = nobs1;
    }
    int fill()
    {
        int n = 0;
        for (; next_ <= nobs2 && n < blk; ++next_)
            if (nxget(code_.type, code_.at(next_)) != 0) obs_[n++] = next_;
        for (int b = 0; b < n; ++b) y_[b] = nxget(ycur_.type, ycur_.at(obs_[b]));
        for (int b = 0; b < n; ++b) w_[b] = wgt_ ? nxget(wcur_.type, wcur_.at(obs_[b])) : 1.0;
        // Each observation's record once; the regressors read from it at their offsets.
        for (int b = 0; b < n; ++b) rec_[b] = xtraptr + static_cast<int64_t>(mapj[obs_[b] - 1]) * recstride;
        for (int h = 0; h < nx_; ++h) {
            const var_cursor& c = xcur_[h];
            double* xh = x_.data() + static_cast<size_t>(h) * blk;
            const int64_t off = c.base - xtraptr;
            if (c.type == nx_double)
                for (int b = 0; b < n; ++b) std::memcpy(&xh[b], rec_[b] + off, sizeof(double));
            else
                for (int b = 0; b < n; ++b) xh[b] = nxget(c.type, c.at(obs_[b]));
        }
        return n;
    }
    const double* x(int h) const { return x_.data() + static_cast<size_t>(h) * blk; }
    const double* y() const { return y_.data(); }
    const double* w() const { return w_.data(); }
    int obs(int b) const { return obs_[b]; }
    bool weighted() const { return wgt_; }

private:
    int nx_;
    std::vector<double> x_, y_, w_;
    std::vector<int> obs_;
    const char* rec_[blk];
    var_cursor code_{}, wcur_{}, ycur_{};
    std::vector<var_cursor> xcur_;
    bool wgt_ = false;
    int next_;
};

// Residuals of a block, r = y - b_cons - sum b_h x_h, in plain double or in double-double
// (each product split exactly with fma, each sum by two-sum). Given the means (c), about them
// instead: r = (y - c->y) - sum b_h (x_h - c->x[h]), the residual of the intercept that the
// slopes imply. Far from zero the intercept is a double of a coarse grid (1e15 + small values
// give one near 4e14, whose unit in the last place is 1/16), and residuals about it would make
// the refinement bend the slopes to make up for that rounding.
struct centre_of {
    double y;
    const double* x;
};
// In double-double, rl (when given) receives what r leaves of hi + lo.
// blo (double-double, without c): what the coefficients leave of the solution, b + blo.
void residuals(const sample_block& s, int n, const double* b, int nx, double bcons, double* r, bool exact,
               const centre_of* c = nullptr, double* rl = nullptr, const double* blo = nullptr)
{
    const double* y = s.y();
    if (!exact) {
        for (int i = 0; i < n; ++i) r[i] = c ? y[i] - c->y : y[i] - bcons;
        for (int h = 0; h < nx; ++h) {
            const double bh = b[h];
            if (bh == 0) continue;
            const double* x = s.x(h);
            if (c) {
                const double mh = c->x[h];
                for (int i = 0; i < n; ++i) r[i] -= bh * (x[i] - mh);
            } else {
                for (int i = 0; i < n; ++i) r[i] -= bh * x[i];
            }
        }
        return;
    }
    double hi[blk], lo[blk];
    for (int i = 0; i < n; ++i) {
        hi[i] = y[i];
        lo[i] = 0;
    }
    auto sub = [&](int i, double p, double pe) {
        const double a = hi[i], s2 = a - p, bb = s2 - a;
        const double e = (a - (s2 - bb)) - (p + bb);
        hi[i] = s2;
        lo[i] += e - pe;
    };
    for (int h = 0; h < nx; ++h) {
        const double bh = b[h];
        if (bh == 0) continue;
        const double* x = s.x(h);
        if (c) {
            // x - mean split exactly too (two-difference), its error carried into the product's
            const double mh = c->x[h];
            for (int i = 0; i < n; ++i) {
                const double d = x[i] - mh, bv = d - x[i], de = (x[i] - (d - bv)) - (mh + bv);
                const double p = bh * d;
                sub(i, p, std::fma(bh, d, -p) + bh * de);
            }
        } else {
            const double bl = blo ? blo[h] : 0;
            for (int i = 0; i < n; ++i) {
                const double p = bh * x[i];
                sub(i, p, std::fma(bh, x[i], -p) + bl * x[i]);
            }
        }
    }
    const double bconslo = blo && !c ? blo[nx] : 0;
    for (int i = 0; i < n; ++i) {
        sub(i, c ? c->y : bcons, bconslo);
        r[i] = hi[i] + lo[i];
        if (rl) rl[i] = lo[i] - (r[i] - hi[i]);
    }
}

// The factor of the scaled normal equations, kept for the refinement solves.
struct chol_factor {
    int n = 0;
    std::vector<double> L, s;   // n x n lower triangle; scale
    bool inverse = false;       // bmat: solve with the inverse instead
    std::vector<double> V;      // n x n inverse under bmat
    // The square root of the diagonal of X'X for coordinate i (1 under bmat or when dropped).
    double scale(int i) const { return inverse || s.empty() ? 1.0 : s[static_cast<size_t>(i)]; }
    void solve(const double* g, double* x) const
    {
        if (inverse) {
            for (int i = 0; i < n; ++i) {
                compsum t;
                for (int j = 0; j < n; ++j) t.add(V[static_cast<size_t>(i) * n + j] * g[j]);
                x[i] = t.value();
            }
            return;
        }
        std::vector<double> z(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double lii = L[static_cast<size_t>(i) * n + i];
            if (lii == 0) {
                z[i] = 0;
                continue;
            }
            compsum t;
            t.add(g[i] / s[i]);
            for (int m = 0; m < i; ++m) t.add(-L[static_cast<size_t>(i) * n + m] * z[m]);
            z[i] = t.value() / lii;
        }
        for (int i = n - 1; i >= 0; --i) {
            const double lii = L[static_cast<size_t>(i) * n + i];
            if (lii == 0) {
                x[i] = 0;
                continue;
            }
            compsum t;
            t.add(z[i]);
            for (int m = i + 1; m < n; ++m) t.add(-L[static_cast<size_t>(m) * n + i] * x[m]);
            x[i] = t.value() / lii;
        }
        for (int i = 0; i < n; ++i) x[i] /= s[i];
    }
};

// scalemat, cholesky, forwardsolve and backsolve over the n x n block of A; q holds X'y.
int calcbetabs_wrk(double* b, int n, double* A, double* q, chol_factor* f)
{
    const size_t ms = static_cast<size_t>(matsize);
    auto a = [&](int i, int j) -> double& { return A[i * ms + j]; };
    if (matloadasvec("xTy", q)) return error(908);
    f->n = n;
    f->s.assign(static_cast<size_t>(n), 1.0);
    std::vector<double>& s = f->s;
    for (int i = 0; i < n; ++i) {
        if (poll_break()) return 1;
        const double d = a(i, i);
        if (d == 0) continue;
        s[i] = std::sqrt(d);
        for (int j = 0; j < i; ++j) a(i, j) /= s[i] * s[j];
        a(i, i) /= d;
    }
    for (int j = 0; j < n; ++j) {
        if (poll_break()) return 1;
        if (a(j, j) == 0) continue;
        for (int i = j; i < n; ++i) {
            if (a(i, i) == 0) continue;
            compsum t;
            t.add(a(i, j));
            for (int m = 0; m < j; ++m) t.add(-a(j, m) * a(i, m));
            const double v = t.value();
            if (i == j) {
                if (!(v > a(j, j) * 1.176836507e-16 * (j + 1))) return error(506);
                a(j, j) = std::sqrt(v);
            } else {
                a(i, j) = v / a(j, j);
            }
        }
        for (int m = j + 1; m < n; ++m) a(j, m) = 0;
    }
    f->L.assign(static_cast<size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) f->L[static_cast<size_t>(i) * n + j] = a(i, j);
    f->solve(q, b);
    if (matload("VCE", A)) return error(908);
    if (matloadasvec("xTy", q)) return error(908);
    return poll_break() ? 1 : 0;
}

int calcbetamat(double* b, int n, double* A, double* q, chol_factor* f)
{
    const size_t ms = static_cast<size_t>(matsize);
    if (matload("VCE", A) || matloadasvec("xTy", q)) return error(908);
    f->n = n;
    f->inverse = true;
    f->V.assign(static_cast<size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) f->V[static_cast<size_t>(i) * n + j] = A[i * ms + j];
    f->solve(q, b);
    return poll_break() ? 1 : 0;
}

// One residual pass: the compensated weighted rss at b and, in the solve's coordinates, the
// gradient g = X'W r (centred regressors when centred; gw = sum w r).
struct pass_result {
    double rss = 0, gw = 0;
    std::vector<double> g;
    std::vector<double> dx;   // centred: the sums of w (x_h - mean)
    double ey = 0, sw = 0;    // centred: the sums of w (y - mean) and of w
    double yy = 0, yy_lo = 0; // centred: the sum of w (y - mean)^2, and what it leaves
    double rss_lo = 0;        // what rss leaves (in double-double passes)
};

int residual_pass(const double* b, int k, int cons, bool centred, const double* means, bool exact, pass_result* out,
                  const centre_of* c = nullptr)
{
    const int nx = k - cons;
    const double bcons = cons ? b[k - 1] : 0;
    const int n = centred ? k - 1 : k;
    sample_block s(nx);
    std::vector<compsum> g(static_cast<size_t>(n));
    // About the means: the sums of w (x_h - mean) and of w, which take out of each g_h the part a
    // rounded mean puts in (as the cross products' own correction does)
    std::vector<compsum> dx(c ? static_cast<size_t>(nx) : 0);
    compsum rss, gw, sw, ey, yy;
    double rsmall = 0;
    double r[blk], wr[blk], rl[blk], wre[blk];
    while (int m = s.fill()) {
        residuals(s, m, b, nx, bcons, r, exact, c, rl);
        const double* w = s.w();
        if (c) {
            // y - mean split exactly (two-difference): the intercept is read from this sum
            // and its square, for the total sum of squares that R-squared divides by
            // (in plain double on a pass with plain residuals, whose rounding is coarser)
            double t = 0, u = 0, v = 0;
            compsum e, e2;
            const double* y = s.y();
            if (exact) {
                for (int i = 0; i < m; ++i) {
                    t += w[i];
                    const double d = y[i] - c->y, bv = d - y[i], de = (y[i] - (d - bv)) - (c->y + bv);
                    const double q = w[i] * d;
                    e.add(q);
                    u += std::fma(w[i], d, -q) + w[i] * de;
                    const double q2 = q * d;
                    e2.add(q2);
                    v += std::fma(q, d, -q2) + (std::fma(w[i], d, -q) + w[i] * de) * d + q * de;
                }
            } else {
                for (int i = 0; i < m; ++i) {
                    t += w[i];
                    const double d = y[i] - c->y, q = w[i] * d;
                    u += q;
                    v += q * d;
                }
            }
            sw.add(t);
            ey.add(e.sum);
            ey.add(e.err + u);
            yy.add(e2.sum);
            yy.add(e2.err + v);
        }
        for (int i = 0; i < m; ++i) {
            wr[i] = w[i] * r[i];
            rss.add(wr[i] * r[i]);
        }
        if (exact) {
            // The gradient as exact as the residuals: on an ill-conditioned design its rounding
            // in plain double is what the next step would chase. Each product is split with fma,
            // each regressor's deviation from its mean with a two-difference.
            double t = 0;
            for (int i = 0; i < m; ++i) {
                wre[i] = std::fma(w[i], r[i], -wr[i]) + w[i] * rl[i];
                t += wre[i];
                rsmall += std::fma(wr[i], r[i], -(wr[i] * r[i])) + wre[i] * r[i] + wr[i] * rl[i];
            }
            gw.add(t);
            for (int h = 0; h < nx; ++h) {
                const double* x = s.x(h);
                const double mh = centred ? means[h] : 0;
                compsum acc, e;
                double small = 0, esmall = 0;
                for (int i = 0; i < m; ++i) {
                    const double d = x[i] - mh, bv = d - x[i], de = (x[i] - (d - bv)) - (mh + bv);
                    const double p = d * wr[i];
                    acc.add(p);
                    small += std::fma(d, wr[i], -p) + d * wre[i] + de * wr[i];
                    if (c) {
                        e.add(w[i] * d);
                        esmall += std::fma(w[i], d, -w[i] * d) + w[i] * de;
                    }
                }
                g[static_cast<size_t>(h)].add(acc.sum);
                g[static_cast<size_t>(h)].add(acc.err + small);
                if (c) {
                    dx[static_cast<size_t>(h)].add(e.sum);
                    dx[static_cast<size_t>(h)].add(e.err + esmall);
                }
            }
            t = 0;
            for (int i = 0; i < m; ++i) t += wr[i];
            gw.add(t);
            if (poll_break_n(m)) return 1;
            continue;
        }
        double t = 0;
        for (int i = 0; i < m; ++i) t += wr[i];
        gw.add(t);
        // Four regressors at a time: each sum still runs over the block in order, but the
        // four run side by side instead of waiting on one another.
        int h = 0;
        for (; h + 4 <= nx; h += 4) {
            const double *x0 = s.x(h), *x1 = s.x(h + 1), *x2 = s.x(h + 2), *x3 = s.x(h + 3);
            const double m0 = centred ? means[h] : 0, m1 = centred ? means[h + 1] : 0;
            const double m2 = centred ? means[h + 2] : 0, m3 = centred ? means[h + 3] : 0;
            double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
            if (c) {
                double e0 = 0, e1 = 0, e2 = 0, e3 = 0;
                for (int i = 0; i < m; ++i) {
                    const double d0 = x0[i] - m0, d1 = x1[i] - m1, d2 = x2[i] - m2, d3 = x3[i] - m3;
                    a0 += d0 * wr[i];
                    a1 += d1 * wr[i];
                    a2 += d2 * wr[i];
                    a3 += d3 * wr[i];
                    e0 += w[i] * d0;
                    e1 += w[i] * d1;
                    e2 += w[i] * d2;
                    e3 += w[i] * d3;
                }
                dx[static_cast<size_t>(h)].add(e0);
                dx[static_cast<size_t>(h + 1)].add(e1);
                dx[static_cast<size_t>(h + 2)].add(e2);
                dx[static_cast<size_t>(h + 3)].add(e3);
            } else {
                for (int i = 0; i < m; ++i) {
                    a0 += (x0[i] - m0) * wr[i];
                    a1 += (x1[i] - m1) * wr[i];
                    a2 += (x2[i] - m2) * wr[i];
                    a3 += (x3[i] - m3) * wr[i];
                }
            }
            g[static_cast<size_t>(h)].add(a0);
            g[static_cast<size_t>(h + 1)].add(a1);
            g[static_cast<size_t>(h + 2)].add(a2);
            g[static_cast<size_t>(h + 3)].add(a3);
        }
        for (; h < nx; ++h) {
            const double* x = s.x(h);
            const double mh = centred ? means[h] : 0;
            double acc = 0, e = 0;
            for (int i = 0; i < m; ++i) {
                const double d = x[i] - mh;
                acc += d * wr[i];
                if (c) e += w[i] * d;
            }
            g[static_cast<size_t>(h)].add(acc);
            if (c) dx[static_cast<size_t>(h)].add(e);
        }
        if (poll_break_n(m)) return 1;
    }
    {
        const double lo = rss.err + rsmall;
        out->rss = rss.sum + lo;
        out->rss_lo = lo - (out->rss - rss.sum);
    }
    out->gw = gw.value();
    out->g.assign(static_cast<size_t>(n), 0.0);
    for (int h = 0; h < nx; ++h) out->g[static_cast<size_t>(h)] = g[static_cast<size_t>(h)].value();
    out->dx.assign(dx.size(), 0.0);
    for (size_t h = 0; h < dx.size(); ++h) out->dx[h] = dx[h].value();
    out->ey = ey.value();
    out->yy = yy.value();
    out->yy_lo = (yy.sum - out->yy) + yy.err;
    out->sw = sw.value();
    if (c && sw.value() > 0)
        for (int h = 0; h < nx; ++h)
            out->g[static_cast<size_t>(h)] -= out->dx[static_cast<size_t>(h)] * out->gw / sw.value();
    if (cons && !centred) out->g[static_cast<size_t>(k - 1)] = out->gw;
    return 0;
}

// reg2ess with refinement: the residual sum of squares at the final b, which the correction
// steps improve while they still move it.
int reg2ess(double* rss, double* b, int k, int cons, bool centred, double N, const double* mns, double sy,
            const chol_factor& f, bool* hard, double* tss, double* mss, double* blo)
{
    std::fill(blo, blo + k, 0.0);
    const int n = centred ? k - 1 : k;
    std::vector<double> means(static_cast<size_t>(k), 0.0);
    if (centred)
        for (int h = 0; h < k - 1; ++h) means[static_cast<size_t>(h)] = mns[h] / N;
    const centre_of about{sy / N, means.data()};
    const centre_of* c = centred ? &about : nullptr;
    std::vector<double> delta(static_cast<size_t>(n)), prev(b, b + k);
    pass_result p;
    double prevrss = misval;
    // An ill-conditioned design has every pass in double-double, whatever its size: the first
    // pass's rss and gradient then carry no rounding of plain residuals, so that a larger sample
    // of the same design never has fewer digits. A small sample does the same: its cost is
    // nothing there.
    const bool small = N <= careful_sample || (!f.L.empty() && ill_conditioned_factor(f.n, f.L.data(), f.n));
    for (int pass = 0;; ++pass) {
        *hard = pass > 0;
        if (int rc = residual_pass(b, k, cons, centred, means.data(), small || pass > 0, &p, c)) return rc;
        // about the exact mean: less (sum w (y - mean))^2 / W
        if (centred && p.sw > 0) *tss = p.yy - p.ey * (p.ey / p.sw);
        if (pass == 1 && !small && p.rss > prevrss * (1 + 1e-12)) {
            // The first rss came from plain residuals, whose rounding on an ill-conditioned
            // design can be more than the step gained: measured in double-double at the
            // coefficients before the step, to compare like with like.
            pass_result q;
            if (int rc = residual_pass(prev.data(), k, cons, centred, means.data(), true, &q, c)) return rc;
            prevrss = q.rss;
        }
        if (pass > 0 && p.rss > prevrss * (1 + 1e-12)) {
            // the last step did not help: the design is beyond what refinement can mend
            std::copy(prev.begin(), prev.end(), b);
            std::fill(blo, blo + k, 0.0);
            *rss = prevrss;
            return 0;
        }
        f.solve(p.g.data(), delta.data());
        // rss after the step: rss - delta'g (exact for the least-squares step)
        compsum drop;
        for (int h = 0; h < n; ++h) drop.add(delta[static_cast<size_t>(h)] * p.g[static_cast<size_t>(h)]);
        if (centred) drop.add((p.gw / N) * p.gw);
        std::copy(b, b + k, prev.begin());
        prevrss = p.rss;
        // Another pass only while a step still moves a coefficient in its thirteenth digit and by
        // more than 1e-12 of the fit's scale (what the coefficient would be were its column's
        // share the largest): a coefficient near zero moved by rounding is not worth a pass,
        // and on a well-conditioned design the residual pass is the only one.
        double scale = 0;
        for (int h = 0; h < n; ++h) scale = std::max(scale, std::fabs(b[h]) * f.scale(h));
        bool moved = false;
        for (int h = 0; h < n; ++h) {
            const double d = delta[static_cast<size_t>(h)];
            if (std::fabs(d) > 1e-13 * std::fabs(b[h]) + 1e-12 * scale / f.scale(h)) moved = true;
            // the step's sum kept whole: b its double, blo what the rounding leaves
            const double a = b[h], t = a + d, bv = t - a;
            b[h] = t;
            blo[h] = (a - (t - bv)) + (d - bv);
        }
        if (centred) {
            // The intercept the refined slopes imply, set afresh: mean y - sum (b_h + delta_h)
            // mean x_h, with the exact means (the rounded ones plus the mean deviation from them
            // the pass measured) and each product split exactly. The slopes before their
            // rounding to double, so the intercept follows the solution and not the rounding of
            // a slope times a large mean.
            const double W = p.sw > 0 ? p.sw : N;
            compsum t;
            t.add(about.y);
            t.add(p.ey / W);
            for (int h = 0; h < n; ++h) {
                const double mh = means[static_cast<size_t>(h)], dh = delta[static_cast<size_t>(h)];
                const double em = p.dx[static_cast<size_t>(h)] / W, bh = prev[static_cast<size_t>(h)];
                const double p1 = mh * bh, p2 = mh * dh;
                t.add(-p1);
                t.add(-p2);
                t.add(-(std::fma(mh, bh, -p1) + std::fma(mh, dh, -p2) + em * (bh + dh)));
            }
            const double bc = t.value();
            if (std::fabs(bc - b[k - 1]) > 1e-13 * std::fabs(bc)) moved = true;
            b[k - 1] = bc;
            blo[k - 1] = (t.sum - bc) + t.err;
        }
        const double after = p.rss - drop.value();
        *rss = after > 0 ? after : 0;
        if (centred && p.sw > 0) {
            // the model sum of squares from the same sums, tss - rss before either is rounded:
            // with a small R-squared, 1 - rss / tss would keep only what their rounding leaves
            compsum t;
            t.add(p.yy);
            t.add(p.yy_lo);
            t.add(-p.ey * (p.ey / p.sw));
            t.add(-p.rss);
            t.add(-p.rss_lo);
            t.add(drop.sum);
            t.add(drop.err);
            *mss = t.value();
        }
        if (!moved || pass >= 9) return 0;
        prevrss = p.rss;
    }
}

// The inverse of the symmetric m x m C + Clo rounded to double, through the Cholesky factor of C
// scaled to a unit diagonal: false where the factor breaks down.
bool scaled_inverse(int m, const std::vector<double>& C, const std::vector<double>& Clo, std::vector<double>* V)
{
    const size_t mm = static_cast<size_t>(m) * m;
    std::vector<double> L(mm, 0.0), s(static_cast<size_t>(m));
    for (int a = 0; a < m; ++a) {
        const size_t aa = static_cast<size_t>(a) * m + a;
        const double d = C[aa] + Clo[aa];
        if (!(d > 0)) return false;
        s[static_cast<size_t>(a)] = std::sqrt(d);
    }
    for (int j = 0; j < m; ++j)
        for (int i = j; i < m; ++i) {
            const size_t ij = static_cast<size_t>(i) * m + j;
            compsum t;
            t.add((C[ij] + Clo[ij]) / (s[static_cast<size_t>(i)] * s[static_cast<size_t>(j)]));
            for (int p = 0; p < j; ++p) t.add(-L[static_cast<size_t>(i) * m + p] * L[static_cast<size_t>(j) * m + p]);
            const double v = t.value();
            if (i == j) {
                if (!(v > 0)) return false;
                L[ij] = std::sqrt(v);
            } else {
                L[ij] = v / L[static_cast<size_t>(j) * m + j];
            }
        }
    // column g of the inverse: L L' x = e_g, then unscaled
    std::vector<double> z(static_cast<size_t>(m)), x(static_cast<size_t>(m));
    V->assign(mm, 0.0);
    for (int g = 0; g < m; ++g) {
        for (int i = 0; i < m; ++i) {
            compsum t;
            t.add(i == g ? 1.0 : 0.0);
            for (int p = 0; p < i; ++p) t.add(-L[static_cast<size_t>(i) * m + p] * z[static_cast<size_t>(p)]);
            z[static_cast<size_t>(i)] = t.value() / L[static_cast<size_t>(i) * m + i];
        }
        for (int i = m - 1; i >= 0; --i) {
            compsum t;
            t.add(z[static_cast<size_t>(i)]);
            for (int p = i + 1; p < m; ++p) t.add(-L[static_cast<size_t>(p) * m + i] * x[static_cast<size_t>(p)]);
            x[static_cast<size_t>(i)] = t.value() / L[static_cast<size_t>(i) * m + i];
        }
        for (int i = 0; i < m; ++i)
            (*V)[static_cast<size_t>(i) * m + g] = x[static_cast<size_t>(i)] / (s[static_cast<size_t>(i)] * s[static_cast<size_t>(g)]);
    }
    for (int a = 0; a < m; ++a)
        for (int g = 0; g < a; ++g) {
            const size_t ag = static_cast<size_t>(a) * m + g, ga = static_cast<size_t>(g) * m + a;
            (*V)[ag] = (*V)[ga] = 0.5 * ((*V)[ag] + (*V)[ga]);
        }
    return true;
}

// The variance factor refined on an ill-conditioned centred design: the sweep's inverse V of the
// centred cross products keeps only the digits their condition leaves, whatever the refinement
// does for b. The cross products about the rounded means are summed again in double-double
// (each deviation split by a two-difference, each product by fma) and moved to the exact means;
// one Newton step, V + V (I - C V) with I - C V formed from exact products, takes V to double's
// resolution; the intercept's row follows from the exact means. A (k x k, constant last) holds the inverse and is updated in
// place. Columns the sweep dropped stay zero.
// Alo (k x k, row stride k; zero on entry): what the refined inverse leaves beyond A's doubles,
// for the sandwich built on it.
int refine_vce(double* A, int k, double N, const double* mns, double* Alo)
{
    const size_t ms = static_cast<size_t>(matsize);
    const int n = k - 1;
    std::vector<int> keep;
    for (int h = 0; h < n; ++h)
        if (A[h * ms + h] != 0) keep.push_back(h);
    const int m = static_cast<int>(keep.size());
    if (m == 0 || !(N > 0)) return 0;
    std::vector<double> mean(static_cast<size_t>(n));
    for (int h = 0; h < n; ++h) mean[static_cast<size_t>(h)] = mns[h] / N;
    const size_t mm = static_cast<size_t>(m) * m;
    std::vector<double> chi(mm, 0.0), clo(mm, 0.0), D(static_cast<size_t>(m), 0.0), Dlo(static_cast<size_t>(m), 0.0);
    double W = 0;
    sample_block s(n);
    std::vector<double> d(static_cast<size_t>(m) * blk), de(static_cast<size_t>(m) * blk);
    auto two_sum = [](double& hi, double& lo, double v) {
        const double t = hi + v, bv = t - hi;
        lo += (hi - (t - bv)) + (v - bv);
        hi = t;
    };
    // A block's sum (hi, lo) into a running one, renormalised: the low parts of a long sample then
    // never grow past the unit of their high parts, whose rounding the condition would amplify.
    auto merge = [&](double& hi, double& lo, double bh, double bl) {
        two_sum(hi, lo, bh);
        lo += bl;
        const double t = hi + lo;
        lo -= t - hi;
        hi = t;
    };
    while (int cnt = s.fill()) {
        const double* w = s.w();
        for (int a = 0; a < m; ++a) {
            const double* x = s.x(keep[static_cast<size_t>(a)]);
            const double mh = mean[static_cast<size_t>(keep[static_cast<size_t>(a)])];
            double* da = &d[static_cast<size_t>(a) * blk];
            double* ea = &de[static_cast<size_t>(a) * blk];
            for (int i = 0; i < cnt; ++i) {
                const double v = x[i] - mh, bv = v - x[i];
                da[i] = v;
                ea[i] = (x[i] - (v - bv)) - (mh + bv);
            }
        }
        for (int i = 0; i < cnt; ++i) W += w[i];
        for (int a = 0; a < m; ++a) {
            const double* da = &d[static_cast<size_t>(a) * blk];
            const double* ea = &de[static_cast<size_t>(a) * blk];
            double bh = 0, bl = 0;
            for (int i = 0; i < cnt; ++i) {
                const double q = w[i] * da[i];
                two_sum(bh, bl, q);
                bl += std::fma(w[i], da[i], -q) + w[i] * ea[i];
            }
            merge(D[static_cast<size_t>(a)], Dlo[static_cast<size_t>(a)], bh, bl);
            for (int g = 0; g <= a; ++g) {
                const double* dg = &d[static_cast<size_t>(g) * blk];
                const double* eg = &de[static_cast<size_t>(g) * blk];
                double hi = 0, lo = 0;
                for (int i = 0; i < cnt; ++i) {
                    const double p = da[i] * dg[i];
                    const double pe = std::fma(da[i], dg[i], -p) + da[i] * eg[i] + ea[i] * dg[i];
                    const double q = w[i] * p;
                    two_sum(hi, lo, q);
                    lo += std::fma(w[i], p, -q) + w[i] * pe;
                }
                merge(chi[static_cast<size_t>(a) * m + g], clo[static_cast<size_t>(a) * m + g], hi, lo);
            }
        }
        if (poll_break_n(cnt)) return 1;
    }
    if (!(W > 0)) return 0;
    // about the exact means: less D_a D_g / W
    for (int a = 0; a < m; ++a)
        for (int g = 0; g <= a; ++g) {
            const double da = D[static_cast<size_t>(a)] + Dlo[static_cast<size_t>(a)];
            const double dg = D[static_cast<size_t>(g)] + Dlo[static_cast<size_t>(g)];
            double& hi = chi[static_cast<size_t>(a) * m + g];
            double& lo = clo[static_cast<size_t>(a) * m + g];
            two_sum(hi, lo, -(da * dg) / W);
            chi[static_cast<size_t>(g) * m + a] = hi;
            clo[static_cast<size_t>(g) * m + a] = lo;
        }
    // V (the inverse) carried as V + Vl in double-double. R = I - C V from exact products; each
    // Newton step V + V R squares R, and the steps go on until R is below double's resolution, so
    // that the result is the inverse of the exact C whatever the order of the rows made of the
    // sweep's inverse (the cross products it inverted were summed in double). R is measured in
    // the coordinates of C scaled to a unit diagonal, where it is the relative error of V.
    // Where the sweep's inverse is too far for the steps to converge (its cross products lost
    // more than the condition leaves), the steps start from the inverse of the exact C rounded to
    // double, whose error is the condition times double's resolution.
    std::vector<double> V(mm), Vl(mm, 0.0), R(mm), sc(static_cast<size_t>(m));
    for (int a = 0; a < m; ++a)
        for (int g = 0; g < m; ++g) V[static_cast<size_t>(a) * m + g] = A[keep[a] * ms + keep[g]];
    for (int a = 0; a < m; ++a) sc[static_cast<size_t>(a)] = std::sqrt(std::fabs(chi[static_cast<size_t>(a) * m + a])) + 1e-300;
    double rmax = 0;
    auto residual = [&]() -> int {
        rmax = 0;
        for (int a = 0; a < m; ++a) {
            if (poll_break()) return 1;
            for (int g = 0; g < m; ++g) {
                ddouble t;
                double small = 0;
                t.add(a == g ? 1.0 : 0.0);
                for (int j = 0; j < m; ++j) {
                    const size_t aj = static_cast<size_t>(a) * m + j, jg = static_cast<size_t>(j) * m + g;
                    const double c = chi[aj], v = V[jg];
                    const double p = c * v;
                    t.add(-p);
                    small -= std::fma(c, v, -p) + clo[aj] * v + c * Vl[jg];
                }
                t.add(small);
                R[static_cast<size_t>(a) * m + g] = t.value();
                rmax = std::max(rmax, std::fabs(t.value()) * sc[static_cast<size_t>(g)] / sc[static_cast<size_t>(a)]);
            }
        }
        return 0;
    };
    if (residual()) return 1;
    if (!(rmax < 0.5)) {
        if (!scaled_inverse(m, chi, clo, &V)) return 0;
        std::fill(Vl.begin(), Vl.end(), 0.0);
        if (residual()) return 1;
        if (!(rmax < 0.5)) return 0;
    }
    // The correction V R in double-double too: where the condition is near double's resolution a
    // correction rounded to double would leave in C V an error as large as the R it corrects.
    std::vector<ddouble> Cr(mm), prev(mm);
    for (int step = 0; step < 8 && rmax > 1e-17; ++step) {
        for (int a = 0; a < m; ++a)
            for (int g = 0; g < m; ++g) {
                ddouble t;
                double small = 0;
                for (int j = 0; j < m; ++j) {
                    const size_t aj = static_cast<size_t>(a) * m + j, jg = static_cast<size_t>(j) * m + g;
                    t.add_prod(V[aj], R[jg]);
                    small += Vl[aj] * R[jg];
                }
                t.add(small);
                Cr[static_cast<size_t>(a) * m + g] = t;
            }
        for (int a = 0; a < m; ++a)
            for (int g = 0; g < m; ++g) {
                // V R as it is: made symmetric from its transpose, the rounding of R would come
                // back multiplied by the condition (C R' V is not near R as C V R is)
                const size_t ag = static_cast<size_t>(a) * m + g;
                prev[ag] = {V[ag], Vl[ag]};
                ddouble v{V[ag], Vl[ag]};
                v.add(Cr[ag]);
                V[ag] = v.hi;
                Vl[ag] = v.lo;
            }
        const double before = rmax;
        if (residual()) return 1;
        if (!(rmax < before)) {
            // no longer converging: the step before stands
            for (size_t i = 0; i < mm; ++i) {
                V[i] = prev[i].hi;
                Vl[i] = prev[i].lo;
            }
            break;
        }
        if (!(rmax < 0.5 * before)) break;   // at what the rounding of R itself leaves
    }
    // symmetric again, what the steps left of the difference being within their error
    for (int a = 0; a < m; ++a)
        for (int g = 0; g < a; ++g) {
            const size_t ag = static_cast<size_t>(a) * m + g, ga = static_cast<size_t>(g) * m + a;
            ddouble v{V[ag], Vl[ag]};
            v.add(ddouble{V[ga], Vl[ga]});
            V[ag] = V[ga] = 0.5 * v.hi;
            Vl[ag] = Vl[ga] = 0.5 * v.lo;
        }
    // The exact means as the rounded ones and what they leave, m + e; the constant's row and
    // column -V (m + e) and its variance 1/N + (m + e)' V (m + e), in double-double.
    std::vector<double> el(static_cast<size_t>(m)), vhi(static_cast<size_t>(m)), vlo(static_cast<size_t>(m));
    for (int a = 0; a < m; ++a) el[static_cast<size_t>(a)] = (D[static_cast<size_t>(a)] + Dlo[static_cast<size_t>(a)]) / W;
    for (int a = 0; a < m; ++a) {
        compsum t;
        double small = 0;
        for (int g = 0; g < m; ++g) {
            const size_t ag = static_cast<size_t>(a) * m + g;
            const double v0 = V[ag], cr = Vl[ag];
            const double vr = v0 + cr, bv = vr - v0;
            A[keep[a] * ms + keep[g]] = vr;
            Alo[static_cast<size_t>(keep[a]) * k + keep[g]] = (v0 - (vr - bv)) + (cr - bv);
            const double mg = mean[static_cast<size_t>(keep[g])], eg = el[static_cast<size_t>(g)];
            const double p = v0 * mg;
            t.add(-p);
            t.add(-(cr * mg));
            small -= std::fma(v0, mg, -p) + v0 * eg + cr * eg;
        }
        vhi[static_cast<size_t>(a)] = t.sum;
        vlo[static_cast<size_t>(a)] = t.err + small;
        const double vc = vhi[static_cast<size_t>(a)] + vlo[static_cast<size_t>(a)];
        A[keep[a] * ms + (k - 1)] = A[(k - 1) * ms + keep[a]] = vc;
        Alo[static_cast<size_t>(keep[a]) * k + (k - 1)] = Alo[static_cast<size_t>(k - 1) * k + keep[a]] =
            (vhi[static_cast<size_t>(a)] - vc) + vlo[static_cast<size_t>(a)];
    }
    compsum t;
    const double inv = 1 / N;
    t.add(inv);
    double small = std::fma(-inv, N, 1.0) / N;
    for (int a = 0; a < m; ++a) {
        const double ma = mean[static_cast<size_t>(keep[a])], ea = el[static_cast<size_t>(a)];
        const double p = ma * vhi[static_cast<size_t>(a)];
        t.add(-p);
        small -= std::fma(ma, vhi[static_cast<size_t>(a)], -p) + ma * vlo[static_cast<size_t>(a)] +
                 ea * (vhi[static_cast<size_t>(a)] + vlo[static_cast<size_t>(a)]);
    }
    t.add(small);
    A[(k - 1) * ms + (k - 1)] = t.value();
    Alo[static_cast<size_t>(k - 1) * k + (k - 1)] = (t.sum - t.value()) + t.err;
    return poll_break() ? 1 : 0;
}

double ll_of(double n, double ss) { return -0.5 * n * (std::log(2 * M_PI) + std::log(ss / n) + 1); }

int fail(int rc)
{
    ab_est(0);
    return rc;
}

}  // namespace

void regrslt(const regress_record& r)
{
    usresult[1] = std::trunc(r.N);
    usresult[2] = r.mss;
    usresult[3] = r.df_m;
    usresult[4] = r.rss;
    usresult[5] = r.df_r;
    usresult[6] = r.F;
    usresult[7] = r.r2;
    usresult[8] = r.r2_a;
    usresult[9] = r.mse < misval ? std::sqrt(r.mse) : misval;
}

namespace {

// The posting common to least squares and two-stage least squares; ll: post e(ll), e(ll_0).
int reg2post_common(const regress_record& rec, int k, int scorevar, bool ll)
{
    if (!dmsave2("regress", mt_saved, k, 2, &rec, sizeof rec)) return fail(error(950));
    regrslt(rec);
    if (int rc = post_weight()) return fail(rc);
    const double Nint = std::trunc(rec.N);
    const double rss = rec.rss, mss = rec.mss;
    struct {
        const char* name;
        double v;
    } const scalars[] = {
        {"N", Nint},       {"df_m", static_cast<double>(rec.df_m)}, {"df_r", static_cast<double>(rec.df_r)},
        {"F", rec.F},      {"r2", rec.r2},
        {"rmse", rec.mse < misval ? std::sqrt(rec.mse) : misval},
        {"mss", mss},      {"rss", rss},
        {"r2_a", rec.r2_a},
    };
    for (const auto& s : scalars)
        if (int rc = estval_set_scalar(s.name, s.v)) return fail(rc);
    if (ll && rss > 0 && rss < misval)
        if (int rc = estval_set_scalar("ll", ll_of(Nint, rss))) return fail(rc);
    if (ll && rec.cons && rss < misval && mss < misval && rss + mss > 0)
        if (int rc = estval_set_scalar("ll_0", ll_of(Nint, rss + mss))) return fail(rc);
    if (scorevar)
        if (int rc = estval_set_local("scorevars", varlist[scorevar - 1])) return fail(rc);
    return 0;
}

}  // namespace

int reg2post(const regress_record& rec, int k, const char* estat_cmd, int scorevar)
{
    if (int rc = reg2post_common(rec, k, scorevar, true)) return rc;
    if (int rc = estval_set_local("estat_cmd", estat_cmd)) return fail(rc);
    if (int rc = estval_set_local("model", "ols")) return fail(rc);
    if (int rc = estval_set_local("predict", "regres_p")) return fail(rc);
    return 0;
}

int reg2postiv(const regress_record& rec, int k, int scorevar)
{
    if (int rc = reg2post_common(rec, k, scorevar, false)) return rc;
    if (int rc = estval_set_local("model", "iv")) return fail(rc);
    if (int rc = estval_set_local("predict", "regriv_p")) return fail(rc);
    return 0;
}

int reg2rss(const double* b, int k, int cons, double* rss)
{
    pass_result p;
    if (int rc = residual_pass(b, k, cons, false, nullptr, false, &p)) return rc;
    *rss = p.rss;
    return 0;
}

int reg2(regress_options* o, regress_vce* vce, double* A, double* b, double* q)
{
    const size_t ms = static_cast<size_t>(matsize);
    regress_record rec{};
    int k = 0;
    dynmattype = mt_saved;
    if (!dmuse("regress", mt_saved, &k, &rec, sizeof rec)) return error(301);
    const bool centred = rec.centred;
    const int cons = rec.cons;
    const int n = k - (centred ? 1 : 0);
    chol_factor f;
    for (int i = 0; i < k; ++i) b[i] = 0;
    const bool extended = !o->qb.empty() && static_cast<int>(o->qb.size()) == k;
    if (extended) {
        // The coefficients came from the first pass in extended precision.
        if (matload("VCE", A) || matloadasvec("xTy", q)) return error(908);
        for (int i = 0; i < k; ++i) b[i] = o->qb[static_cast<size_t>(i)];
    } else if (int rc = o->bmat ? calcbetamat(b, n, A, q, &f) : calcbetabs_wrk(b, n, A, q, &f)) {
        return rc;
    }

    int rank = k;
    for (int i = 0; i < k; ++i)
        if (A[i * ms + i] == 0) --rank;
    int Ni = 0;
    ztol(&Ni, rec.N);
    const int e = (cons || o->tsscons) ? 1 : 0;
    int df_r = o->dof != -1 ? o->dof : o->mse1 ? Ni : Ni - rank;
    const int df_t = Ni - e;
    const int df_m = rank - e;
    const double S = rec.sumsqy, sy = rec.sumy, N = rec.N;
    double tss = 0, mss = 0, rss = 0, mse = 0;
    double mssd = -1;   // the model sum of squares summed as such, when the refinement gives it
    bool ill = false;   // the design is ill-conditioned: scores from residuals in double-double
    std::vector<double> blo(static_cast<size_t>(k), 0.0);   // what b leaves of the refined solution
    std::vector<double> Alo;   // what the refined inverse leaves beyond its doubles (k x k), empty none
    if (o->rssmat) {
        compsum bxy;
        for (int i = 0; i < n; ++i) bxy.add(b[i] * q[i]);
        if ((!cons && !o->tsscons) || centred) {
            tss = S;
            mss = bxy.value();
            rss = S - bxy.value();
            if (rss < 0) {
                rss = 0;
                mss = tss;
            }
        } else {
            tss = S - sy * sy / N;
            rss = S - bxy.value();
            if (rss < 0) {
                rss = 0;
                mss = tss;
            } else {
                mss = bxy.value() - sy * sy / N;
            }
        }
        if (mss < 0) mss = 0;
        mse = o->mse1 ? 1 : df_r > 0 ? rss / df_r : 0;
    }
    std::vector<double> mns(static_cast<size_t>(k), 0.0);
    if (centred && extended) {
        if (matloadasvec("mns", mns.data())) return fail(error(908));
    } else if (centred) {
        if (matloadasvec("mns", mns.data())) return fail(error(908));
        compsum c;
        c.add(sy / N);
        for (int i = 0; i < k - 1; ++i) c.add(-(mns[static_cast<size_t>(i)] / N) * b[i]);
        b[k - 1] = c.value();
    }
    if (!o->rssmat) {
        tss = ((!cons && !o->tsscons) || centred) ? S : S - sy * sy / N;
        if (df_m != 0) {
            if (extended) {
                pass_result p;
                if (int rc = residual_pass(b, k, cons, false, nullptr, true, &p)) return fail(rc);
                rss = p.rss;
            } else {
                bool hard = false;
                if (int rc = reg2ess(&rss, b, k, cons, centred, N, mns.data(), sy, f, &hard, &tss, &mssd, blo.data()))
                    return fail(rc);
                // refined on an ill-conditioned design: the refinement took double-double passes,
                // or the factor's diagonal spans more than 10 in its ratio (100 in its square)
                ill = !f.L.empty() && ill_conditioned_factor(f.n, f.L.data(), f.n);
                ill = ill || hard;
                // the robust variance builds on it: on a small sample refined there too
                if (centred && !o->bmat && (ill || (vce->robust && N <= careful_sample))) {
                    Alo.assign(static_cast<size_t>(k) * k, 0.0);
                    if (int rc = refine_vce(A, k, N, mns.data(), Alo.data())) return fail(rc);
                    if (!symatstor("VCE", A, 0, k - 1)) return fail(error(950));
                }
            }
            if (rss < 0) rss = 0;
            mss = mssd >= 0 && mssd < rss ? mssd : tss - rss;
            if (mss < 0) {
                mss = 0;
                rss = tss;
            }
        } else {
            mss = 0;
            rss = tss;
        }
        mse = o->mse1 ? 1 : df_r < 1 ? 0 : rss / df_r;
    }
    double r2 = misval;
    bool perfect = false;
    if (tss > 0) {
        // the smaller of the two sums of squares, over tss: no cancellation either way
        r2 = mssd >= 0 && mssd < rss ? mss / tss : 1 - rss / tss;
        if (r2 > .99999999999999) {
            r2 = 1;
            mss = tss;
            rss = 0;
            mse = o->mse1 ? 1 : 0;
            perfect = true;
        } else if (r2 < 0) {
            r2 = misval;
        }
    }
    double F;
    if (df_m != 0) {
        F = (mse > 0 && df_m > 0) ? mss / df_m / mse : misval;
        if (F < 0) F = misval;
    } else {
        F = 0;
    }
    const double r2_a = (r2 < misval && df_r > 0) ? 1 - (1 - r2) * df_t / df_r : misval;
    if (stopflag) return fail(1);

    int dfm_out = df_m;
    if (vce->robust) {
        int lev1 = 0;
        const score_centre sc{centred ? mns.data() : nullptr, N, sy, ill || N <= careful_sample, blo.data()};
        int rc = vce->hc ? reg2score2(vce->scorevar, vce->hc, b, q, A, k, cons, &lev1, &sc,
                                      Alo.empty() ? nullptr : Alo.data())
                         : reg2score(vce->scorevar, b, k, cons, &sc);
        if (rc) return fail(rc);
        int rdf = df_r;
        vce->Alo = Alo.empty() ? nullptr : Alo.data();
        std::vector<double> means;
        if (centred && cons && N > 0)
            for (int h = 0; h < k - 1; ++h) means.push_back(mns[static_cast<size_t>(h)] / N);
        vce->centre = means.empty() ? nullptr : means.data();
        rc = regress_robust(vce, A, q, rank, nxround(N, 1), cons, k - cons, lev1, &rdf);
        vce->Alo = nullptr;
        vce->centre = nullptr;
        if (rc) return fail(rc);
        if (vce->hc && (rc = estval_resave_vcetype(vce->hc == 2 ? "Robust HC2" : "Robust HC3"))) return fail(rc);
        df_r = rdf;
        // A perfect fit (no residual left, as the fit statistics above judged it) has no
        // variance under any estimator: its scores are the rounding of residuals that are zero.
        if (perfect)
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j) A[i * ms + j] = 0;
        if (!symatstor("VCE", A, 0, k - 1)) return fail(error(950));
    } else if (vce->scorevar) {
        if (int rc = reg2score(vce->scorevar, b, k, cons)) return fail(rc);
    }
    if (!vecstor("_b", b, 0, k - 1)) return fail(error(950));
    if (vce->robust) {
        std::vector<double> bb(b, b + k);
        int df = 0;
        double chi2 = misval;
        std::vector<double> means;
        if (centred && cons && N > 0)
            for (int h = 0; h < k - 1; ++h) means.push_back(mns[static_cast<size_t>(h)] / N);
        tzerocons(&df, &chi2, df_m, k, cons, bb.data(), A, means.empty() ? nullptr : means.data());
        if (df_m == 0) {
            F = 0;
        } else {
            dfm_out = df;
            F = (chi2 < misval && df > 0) ? chi2 / df : misval;
        }
    }

    rec.rss = rss;
    rec.tss = tss;
    rec.mss = mss;
    rec.mse = mse;
    rec.r2 = r2;
    rec.r2_a = r2_a;
    rec.F = F;
    rec.df_r = df_r;
    rec.df_t = df_t;
    rec.rank = rank;
    rec.df_m = dfm_out;
    if (int rc = reg2post(rec, k, "regress_estat", vce->score_named ? vce->scorevar : 0)) return fail(rc);
    return poll_break() ? 1 : 0;
}

int reg2score(int scorevar, const double* b, int k, int cons, const score_centre* sc)
{
    const int nx = k - cons;
    sample_block s(nx);
    double r[blk];
    const var_cursor out = varcursor(scorevar);
    // In double-double on an ill-conditioned design: the residuals at b themselves. Else about
    // the means when the accumulation was centred: far from zero a product of a slope and a large
    // regressor rounds to more than the residual's digits; what the rounded means leave is the
    // same in every score, which the sandwich does not amplify.
    std::vector<double> means;
    centre_of about{0, nullptr};
    const bool exact = sc && sc->exact;
    const bool centred = !exact && sc && sc->sums && cons && sc->N > 0;
    if (centred) {
        for (int h = 0; h < nx; ++h) means.push_back(sc->sums[h] / sc->N);
        about = {sc->sumy / sc->N, means.data()};
    }
    while (int m = s.fill()) {
        residuals(s, m, b, nx, cons ? b[k - 1] : 0, r, exact, centred ? &about : nullptr, nullptr,
                  exact ? sc->blo : nullptr);
        const double* w = s.w();
        for (int i = 0; i < m; ++i) nxput(out.type, out.at(s.obs(i)), s.weighted() ? w[i] * r[i] : r[i]);
        if (poll_break_n(m)) return 1;
    }
    return 0;
}

int reg2score2(int scorevar, int hc, const double* b, double* x, const double* V, int k, int cons, int* lev1,
               const score_centre* sc, const double* Vlo)
{
    const int nx = k - cons;
    sample_block s(nx);
    double r[blk];
    const var_cursor out = varcursor(scorevar);
    // The leverage about the regressors' means with the bread moved there: far from zero x'V x
    // cancels to a few digits.
    const bool centred = sc && sc->sums && cons && sc->N > 0 && k > 1;
    std::vector<double> centre(static_cast<size_t>(k), 0.0), Vc;
    size_t ld = static_cast<size_t>(matsize);
    const bool exact = sc && sc->exact;
    // In double-double where the scores are: the leverage's rounding is noise in every weight of
    // the meat, which the bread amplifies on an ill-conditioned design.
    std::vector<ddouble> Vd, z;
    if (exact) {
        Vd = sandwich_frame::single(k, centred, centre.data()).bread(k, V, matsize, Vlo);
        z.resize(static_cast<size_t>(k));
    }
    if (centred) {
        for (int h = 0; h < nx; ++h) centre[static_cast<size_t>(h)] = sc->sums[h] / sc->N;
        Vc = centred_bread(k, V, matsize, Vlo, centre.data());
        if (exact) Vd = sandwich_frame::single(k, true, centre.data()).bread(k, V, matsize, Vlo);
        V = Vc.data();
        ld = static_cast<size_t>(k);
    }
    while (int m = s.fill()) {
        residuals(s, m, b, nx, cons ? b[k - 1] : 0, r, exact, nullptr, nullptr, exact ? sc->blo : nullptr);
        const double* w = s.w();
        for (int i = 0; i < m; ++i) {
            for (int h = 0; h < nx; ++h) x[h] = s.x(h)[i] - centre[static_cast<size_t>(h)];
            if (cons) x[k - 1] = 1;
            double h2 = 0;
            if (exact) {
                for (int h = 0; h < nx; ++h) z[static_cast<size_t>(h)] = dd_of_diff(s.x(h)[i], centre[static_cast<size_t>(h)]);
                if (cons) z[static_cast<size_t>(k - 1)] = {1, 0};
                ddouble t;
                for (int j = 0; j < k; ++j) {
                    ddouble u;
                    for (int l = 0; l < k; ++l) u.add(dd_mul(Vd[static_cast<size_t>(j) * k + l], z[static_cast<size_t>(l)]));
                    t.add(dd_mul(z[static_cast<size_t>(j)], u));
                }
                h2 = t.value();
            } else {
                for (int j = 0; j < k; ++j) {
                    const double* Vj = V + j * ld;
                    double off = 0;
                    for (int l = 0; l < j; ++l) off += x[j] * x[l] * Vj[l];
                    h2 += x[j] * x[j] * Vj[j] + 2 * off;
                }
            }
            double sc;
            const double we = s.weighted() ? w[i] * r[i] : r[i];
            // A leverage of 1 comes out of the sweep inverse within rounding of 1, not exactly
            // 1: an observation that alone determines a coefficient is caught as such.
            if (std::fabs(1 - h2) > 1e-12) {
                const double d = hc == 2 ? std::sqrt(1 - h2) : 1 - h2;
                sc = we / d;
            } else {
                sc = 0;
                *lev1 = 1;
            }
            nxput(out.type, out.at(s.obs(i)), sc);
        }
        if (poll_break_n(m)) return 1;
    }
    return 0;
}
