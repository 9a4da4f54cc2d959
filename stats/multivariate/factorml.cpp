// stats/multivariate/factorml.cpp: maximum-likelihood factor analysis. The free parameters
// are the p uniquenesses, kept within [0, 1]; for given uniquenesses the loadings follow from
// the eigen decomposition of Psi^-1/2 R Psi^-1/2. The engine's Newton optimizer iterates with
// the evaluator faclf, which returns the discrepancy, its gradient and the expected second
// derivatives, and shapes the step itself (part2) so that no uniqueness leaves its bounds.
// Around it: the automatic lowering of the factor count, the protected search from random
// starts, and the likelihood-ratio tests.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse_state.h"
#include "stats/multivariate/factor_internal.h"

namespace factor {

namespace {

// What the evaluator reaches through the optimizer (its record carries no user pointer).
struct ml_context {
    factor_record* rec = nullptr;
    const dense* co = nullptr;
    int k = 0;
    double N = 0;
    std::vector<double> gamma;   // eigenvalues of the last evaluation, descending
    dense w;                     // their eigenvectors
};
ml_context* cur = nullptr;

struct context_guard {
    explicit context_guard(ml_context* c) { cur = c; }
    ~context_guard() { cur = nullptr; }
};

void text(const char* s)
{
    outlev_guard lev(outlev_proc);
    spout21(s);
}

void resultn(int n, const char* fmt = "%d")
{
    char b[32];
    std::snprintf(b, sizeof b, fmt, n);
    outlev_guard lev(outlev_result);
    spout21(b);
}

void adownmsg(int k)
{
    text("number of factors adjusted to ");
    resultn(k);
    newline();
}

// The eigen decomposition of the scaled matrix and the discrepancy at psi; returns false when
// the uniquenesses or the eigenvalues leave the domain.
bool discrepancy(ml_context& c, const double* psi, double* F, int* rc)
{
    const int p = c.rec->nvars;
    std::vector<double> s(static_cast<size_t>(p));
    for (int i = 0; i < p; ++i) {
        if (!(psi[i] >= 0 && psi[i] <= 1)) return false;
        s[static_cast<size_t>(i)] = std::sqrt(psi[i]);
    }
    dense S(p, p);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) S(i, j) = (*c.co)(i, j) / (s[static_cast<size_t>(i)] * s[static_cast<size_t>(j)]);
    if ((*rc = eigen(S, &c.gamma, &c.w))) return false;
    double f = 0;
    for (int j = c.k; j < p; ++j) {
        const double g = c.gamma[static_cast<size_t>(j)];
        if (!(g > 0) || !std::isfinite(g)) return false;
        f += g - std::log(g) - 1;
    }
    *F = c.N / 2 * f;
    return true;
}

// Step control: A^-1 g within the bounds, uniquenesses at a bound held, the gradient
// shortened so that the optimizer's full step stays inside.
int part2(factor_record* rec, const double* psi, std::vector<double>& g, dense& A)
{
    const int p = rec->nvars;
    int mode = 1;
    std::vector<double> d(static_cast<size_t>(p));
    // Set by any pass of this evaluation: a uniqueness held at its bound has a zero row in A,
    // so the passes after it no longer see it step out.
    rec->boundary = 0;
    for (;;) {
        dense T = A;
        if (int rc = sweepinv(&T)) return rc;
        for (int i = 0; i < p; ++i) {
            double s = 0;
            for (int j = 0; j < p; ++j) s += T(i, j) * g[static_cast<size_t>(j)];
            d[static_cast<size_t>(i)] = s;
        }
        bool redo = false;
        for (int i = 0; i < p; ++i) {
            const double di = d[static_cast<size_t>(i)];
            if ((psi[i] < 2e-5 && di > 0) || (1 - psi[i] < 2e-5 && di < 0)) {
                rec->boundary = 1;
                if (A(i, i) > 0) redo = true;
                for (int j = 0; j < p; ++j) A(i, j) = A(j, i) = 0;
            }
        }
        if (redo) continue;
        if (mode == 1)
            for (int i = 0; i < p; ++i)
                if (std::fabs(d[static_cast<size_t>(i)]) > 2) mode = 2;
        double b = 1, h = 0;
        for (int i = 0; i < p; ++i) {
            if (!(A(i, i) > 0)) continue;
            const double di = d[static_cast<size_t>(i)];
            if (di > 0) b = std::min(b, psi[i] / di);
            else if (di < 0) b = std::min(b, (1 - psi[i]) / -di);
        }
        for (int i = 0; i < p; ++i)
            if (A(i, i) > 0) h += g[static_cast<size_t>(i)] * b * d[static_cast<size_t>(i)];
        if ((mode == 1 && (h <= 0 || b < 0.01)) || mode == 2) {
            double gag = 0, gg = 0;
            for (int i = 0; i < p; ++i) {
                gg += g[static_cast<size_t>(i)] * g[static_cast<size_t>(i)];
                for (int j = 0; j < p; ++j) gag += g[static_cast<size_t>(i)] * A(i, j) * g[static_cast<size_t>(j)];
            }
            const double scale = gg > 0 && gag > 0 ? gag / gg : 1;
            A = identity(p);
            for (int i = 0; i < p; ++i) A(i, i) = scale;
            mode = 3;
            continue;
        }
        if (b < 1)
            for (double& x : g) x *= (1 - 1e-5) * b;
        search_event_now();
        return poll_break() ? 1 : 0;
    }
}

int faclf(ml_problem*, const double* psi, double* f, double* g, double* H, int)
{
    ml_context& c = *cur;
    factor_record* rec = c.rec;
    const int p = rec->nvars;
    ++rec->nevals;
    double F = 0;
    int rc = 0;
    if (!discrepancy(c, psi, &F, &rc)) {
        if (rc) return rc;
        *f = 2 * rec->power;
        return 0;
    }
    if (rec->nevals == 1 || F < rec->power) rec->power = F;
    std::vector<double> grad(static_cast<size_t>(p), 0.0);
    for (int i = 0; i < p; ++i) {
        double s = 0;
        for (int j = c.k; j < p; ++j) s += c.w(i, j) * c.w(i, j) * (1 - c.gamma[static_cast<size_t>(j)]);
        grad[static_cast<size_t>(i)] = s / psi[i];
    }
    dense A(p, p);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) {
            double b = 0;
            for (int m = 0; m < c.k; ++m) b += c.w(i, m) * c.w(j, m);
            const double a = ((i == j ? 1 : 0) - b) / std::sqrt(psi[i] * psi[j]);
            A(i, j) = a * a;
        }
    if ((rc = part2(rec, psi, grad, A))) return rc;
    *f = F;
    for (int i = 0; i < p; ++i) {
        g[i] = grad[static_cast<size_t>(i)];
        for (int j = 0; j < p; ++j) H[static_cast<size_t>(i) * matsize + j] = A(i, j);
    }
    return 0;
}

struct ml_work {
    std::vector<double> b, g, H;
};

// One optimisation from "start": 0, -1 when the factor count was lowered, or a code.
int myopt(ml_context& c, ml_problem* pb, ml_work& w, const std::vector<double>& start, int log)
{
    factor_record* rec = c.rec;
    const int p = rec->nvars;
    std::copy(start.begin(), start.end(), w.b.begin());
    rec->nevals = 0;
    const bool limited = rec->auto_factors && c.k > 1;
    const int32_t limit = pb->iterate;
    if (limited) pb->iterate = 25;
    const unsigned char savedlog = pb->log;
    pb->log = static_cast<unsigned char>(log);
    pb->zeroconv = 0;
    pb->k = p;
    const int rc = doopt(1, pb, faclf, w.b.data(), w.g.data(), w.H.data());
    pb->log = savedlog;
    if (limited) pb->iterate = limit;
    if (rc) return rc;
    if (limited && pb->status == 3) {
        newline();
        --c.k;
        rec->nfactors = c.k;
        adownmsg(c.k);
        if (log) newline();
        return -1;
    }
    if (!limited && pb->status == 3) {
        outlev_guard lev(outlev_error);
        if (!log) spout21(", ");
        spout21("convergence not achieved\n");
        spoutflush();
    }
    return 0;
}

std::vector<double> randpsi(int p)
{
    std::vector<double> v(static_cast<size_t>(p));
    for (double& x : v) x = urnuni();
    return v;
}

// The protected search: s + 1 optimisations, the best start kept in *best.
int solnsrch(ml_context& c, ml_problem* pb, ml_work& w, std::vector<double>* best, int* count)
{
    factor_record* rec = c.rec;
    const int p = rec->nvars;
    double top = -misval;
    *count = 0;
    for (int i = 0; i <= rec->protect; ++i) {
        search_event_now();
        if (poll_break()) return 1;
        text("Likelihood verification ");
        resultn(i);
        if (pb->trace) newline();
        spoutflush();
        std::vector<double> start;
        if (i == 0) {
            start = *best;
            for (double& x : start) x = std::max(x, 5e-4);
        } else {
            start = randpsi(p);
            rec->auto_factors = 0;
        }
        if (putvec("Psitry", start)) return 950;
        const int32_t limit = pb->iterate;
        pb->iterate = 1000;
        int rc;
        while ((rc = myopt(c, pb, w, start, pb->trace)) == -1) {
        }
        pb->iterate = limit;
        if (rc > 0) {
            ab_est(0);
            return rc;
        }
        if (!pb->trace) {
            if (pb->status == 3) {
                newline();   // an unfinished search is left out of the comparison
                continue;
            }
            text(", maximum = ");
            {
                outlev_guard lev(outlev_result);
                reforms("%9.4f", pb->value);
            }
            newline();
            spoutflush();
        }
        if (pb->value > top + 1e-4) {
            ++*count;
            *best = start;
            top = pb->value;
        } else if (top > pb->value + 1e-4) {
            ++*count;
        }
    }
    return 0;
}

}  // namespace

int fprtest(const factor_record& rec, double ll, int print)
{
    const double N = rec.nobs_used;
    const int p = rec.nvars, k = rec.nfactors;
    const double chi2_0 = 2 * (ll - rec.ll_0);
    const int df_0 = k * p;
    const double chi2_1 = -ll * (N - (2.0 * p + 5) / 6 - 2.0 * k / 3) / N * 2;
    const int df_1 = ((p - k) * (p - k) - p - k) / 2;
    auto line = [&](const char* which, int df, double chi2) {
        text("Test: ");
        resultn(k, "%2d");
        char b[64];
        std::snprintf(b, sizeof b, " vs. %-4s factors.  Chi2(", which);
        text(b);
        resultn(df, "%4d");
        text(") = ");
        {
            outlev_guard lev(outlev_result);
            reforms("%7.2f", chi2);
        }
        text(", Prob > chi2 = ");
        {
            outlev_guard lev(outlev_result);
            reforms("%7.4f", df > 0 ? chi2tail2(chi2, df) : misval);
        }
        newline();
    };
    if (print) newline();
    for (const char* n : {"chi2_0", "df_0", "chi2_1", "df_1"}) retval_erase(n);
    retval_set_scalar("chi2_0", chi2_0);
    retval_set_scalar("df_0", df_0);
    usresult[3] = chi2_0;
    usresult[4] = df_0;
    if (print) line("no", df_0, chi2_0);
    retval_set_scalar("chi2_1", chi2_1);
    retval_set_scalar("df_1", df_1);
    usresult[5] = chi2_1;
    usresult[6] = df_1;
    if (print) {
        line("more", df_1, chi2_1);
        if (df_1 <= 0 || rec.boundary) text("note: Above tests may not apply, see manual.\n");
    }
    return poll_break() ? 1 : 0;
}

int mlfactor(factor_record* rec, const dense& co, int notableout, ml_problem* pb)
{
    const int p = rec->nvars;
    ml_context c;
    c.rec = rec;
    c.co = &co;
    c.k = rec->nfactors;
    c.N = rec->nobs_used;
    context_guard guard(&c);
    pb->k = p;
    const int n = std::min(p, nobs2 - nobs1);
    const int kmax = static_cast<int>(n + 0.5 - std::sqrt(2.0 * n + 0.25));
    // too few observations in the range for even one factor
    if (kmax < 1) return error(2001);
    if (kmax < c.k) {
        c.k = rec->nfactors = kmax;
        adownmsg(kmax);
    }
    ml_work w;
    try {
        w.b.assign(static_cast<size_t>(matsize), 0.0);
        w.g.assign(static_cast<size_t>(matsize), 0.0);
        w.H.assign(static_cast<size_t>(matsize) * matsize, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    std::vector<double> best;
    if (!getvec("Psibest", &best)) return error(950);
    int count = 0;
    if (rec->protect == -1) {
        best = randpsi(p);
        if (putvec("Psibest", best)) return 950;
    } else if (rec->protect > 0) {
        if (int rc = solnsrch(c, pb, w, &best, &count)) return rc;
        if (putvec("Psibest", best)) return 950;
    }
    search_event_now();
    if (poll_break()) return 1;
    if (count > 1) {
        newline();
        text("Differing maxima obtained.\n");
        newline();
    }
    int rc;
    while ((rc = myopt(c, pb, w, best, pb->log)) == -1) {
    }
    if (rc > 0) {
        ab_est(0);
        return rc;
    }
    // The loadings from the decomposition at the final uniquenesses (the optimizer may stop
    // one step after its last evaluation).
    std::vector<double> psi(w.b.begin(), w.b.begin() + p);
    double F = 0;
    int erc = 0;
    if (!discrepancy(c, psi.data(), &F, &erc)) return erc ? erc : error(430);
    const int k = c.k;
    rec->nfactors = rec->nrotated = k;
    dense ld(p, k);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < k; ++j) {
            const double gj = c.gamma[static_cast<size_t>(j)];
            ld(i, j) = std::sqrt(psi[static_cast<size_t>(i)]) * c.w(i, j) * (gj > 1 ? std::sqrt(gj - 1) : 0);
        }
    std::vector<double> ev(static_cast<size_t>(p), misval);
    for (int j = 0; j < k; ++j) {
        double s = 0;
        for (int i = 0; i < p; ++i) s += ld(i, j) * ld(i, j);
        ev[static_cast<size_t>(j)] = s;
    }
    if (put("Ld", ld) || putvec("Psi", psi) || putvec("Ev", ev) || putvec("M2", c.gamma) || put("W", c.w)) return 950;
    const double ll = -F;
    if (!notableout)
        if (int rc2 = prevals(*rec)) return rc2;
    std::vector<double> evr;
    dense vr;
    if (int rc2 = eigen(co, &evr, &vr)) return rc2;
    double det = 1;
    for (double v : evr) det *= v;
    rec->ll_0 = det > 0 ? rec->nobs_used * std::log(det) / 2 : misval;
    facml_record fm{};
    fm.value = ll;
    fm.N = rec->nobs_used;
    fm.iterations = pb->iterations;
    fm.status = pb->status;
    if (!dmsave2("facml", mt_saved, p, facml_tag, &fm, sizeof fm)) return 950;
    if (int rc2 = fprtest(*rec, ll, !notableout)) return rc2;
    retval_erase("ll_0");
    retval_set_scalar("ll_0", rec->ll_0);
    retval_erase("ll");
    retval_set_scalar("ll", ll);
    if (rec->protect > 0) {
        retval_erase("protect_multiple");
        retval_set_scalar("protect_multiple", count > 1 ? 1 : 0);
    }
    return 0;
}

}  // namespace factor
