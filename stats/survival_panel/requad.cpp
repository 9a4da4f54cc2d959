// stats/survival_panel/requad.cpp: the Gauss-Hermite rule of the random-effects likelihoods and
// the _GetQuad command; the normal tail helpers the evaluators share.
//
// Method: Newton's method on the orthonormal Hermite polynomial p_n, evaluated by its three-term
// recurrence, from the classical initial guesses for the largest roots (each later root is
// extrapolated from the two before it). Only the upper half is refined; the rest is mirrored.
#include <cmath>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/survival_panel/survival_panel.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

namespace {

constexpr int max_newton = 20;
constexpr int max_quad = 195;

// The rarer poll of the quadrature loops.
bool poll_rarely()
{
    if (++poll_counter >= poll_rate_rarely) search_event();
    return stopflag != 0;
}

}  // namespace

int hermite(int n, double* z, double* w, double* p)
{
    const double d = std::sqrt(2.0 * n);
    const double p0 = std::pow(M_PI, -0.25);
    for (int pass = 0; pass < max_newton; ++pass) {
        if (poll_break()) return stopflag;
        // p[k] holds p_(k-1): p[0] = p_-1, p[1] = p_0, ..., p[n + 1] = p_n.
        p[0] = 0;
        p[1] = p0;
        for (int j = 1; j <= n; ++j)
            p[j + 1] = std::sqrt(2.0 / j) * *z * p[j] - std::sqrt((j - 1.0) / j) * p[j - 1];
        const double pp = d * p[n];
        const double step = p[n + 1] / pp;
        const double znew = *z - step;
        if (std::fabs(step) < 1e-12) {
            *w = 2 / (pp * pp);
            *z = znew;
            return 0;
        }
        *z = znew;
    }
    return 801;
}

int gauss_hermite(int n, double* a, double* w, double* scratch)
{
    if (n <= 0) return 0;
    const int half = (n + 1) / 2;
    double z = 0;
    for (int i = 1; i <= half; ++i) {
        if (poll_rarely()) return stopflag;
        if (i == 1) {
            const double e = 2.0 * n + 1;
            z = std::sqrt(e) - 1.85575 * std::pow(e, 1.0 / -6.0);
        } else if (i == 2) {
            z -= 1.14 * std::pow(static_cast<double>(n), 0.426) / z;
        } else if (i == 3) {
            z = 1.86 * z - 0.86 * a[0];
        } else if (i == 4) {
            z = 1.91 * z - 0.91 * a[1];
        } else {
            z = 2 * z - a[i - 3];
        }
        double wi = 0;
        if (int rc = hermite(n, &z, &wi, scratch)) return rc;
        a[i - 1] = z;
        w[i - 1] = wi;
    }
    for (int k = half + 1; k <= n; ++k) {
        a[k - 1] = -a[n - k];
        w[k - 1] = w[n - k];
    }
    return 0;
}

int getquad()
{
    redf_problem* p = redf_p;
    const int n = p->nquad;
    p->a.assign(n > 0 ? n : 0, 0.0);
    p->w.assign(n > 0 ? n : 0, 0.0);
    if (n <= 0) return 0;
    std::vector<double> scratch(static_cast<size_t>(n) + 2);
    int rc = gauss_hermite(n, p->a.data(), p->w.data(), scratch.data());
    // The variables receive what was computed, also the roots before a failure.
    int done = n;
    if (rc) {
        done = 0;
        while (done < (n + 1) / 2 && p->w[done] > 0) ++done;
    }
    if (p->qavar > 0 && p->qwvar > 0)
        for (int m = 0; m < done && m < nobs; ++m) {
            store(p->qavar, m + 1, p->a[m]);
            store(p->qwvar, m + 1, p->w[m]);
        }
    return rc;
}

// ---- normal tails ------------------------------------------------------------------------------

double normalp(double x) { return 0.5 * std::erfc(-x * M_SQRT1_2); }

double millsratio(int q, double z)
{
    const double qz = q * z;
    if (qz >= -30 || std::isnan(qz)) return q * std::exp(-z * z / 2) / std::sqrt(double2p) / normalp(qz);
    const double g = 1 / (z * z);
    return -z / (1 - g * (1 - 3 * g * (1 - 5 * g * (1 - 7 * g * (1 - 9 * g)))));
}

double lnnormal(double x)
{
    if (x >= -30 || std::isnan(x)) return std::log(normalp(x));
    // phi(x) / Phi(x) is the Mills ratio, so ln Phi = ln phi - ln ratio.
    return -x * x / 2 - 0.5 * std::log(double2p) - std::log(millsratio(1, x));
}

// ---- _GetQuad ---------------------------------------------------------------------------------------

int quadpts()
{
    redf_problem rec;
    redf_p = &rec;
    opable = 0;
    if (int rc = parse()) return rc;
    const int n = findopta("quad", 4, 12);
    if (n > nobs) {
        outlev_guard lev(outlev_error);
        spout21("number of quadrature points must be less than or equal to number of obs");
        newline();
        spoutflush();
        return 459;
    }
    if (n > max_quad) {
        outlev_guard lev(outlev_error);
        spout21("number of quadrature points must be less than or equal to 195");
        newline();
        spoutflush();
        return 459;
    }
    int32_t v[2] = {0, 0};
    if (findvlist("avar", 4, v, 2) != 1) return errline(100, "avar() required and must contain 1 variable");
    rec.qavar = v[0];
    if (findvlist("wvar", 4, v, 2) != 1) return errline(100, "wvar() required and must contain 1 variable");
    rec.qwvar = v[0];
    if (int rc = chkopt()) return rc;
    rec.nquad = n;
    if (int rc = getquad()) return rc;
    return stopflag;
}
