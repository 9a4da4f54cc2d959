// stats/survival_panel/coxresid.cpp: residuals of a Cox fit (martingale, efficient score,
// Schoenfeld) and the baseline survivor, hazard-contribution and cumulative-hazard functions.
//
// Residuals: every member at risk at a failure time loses e_o times the hazard increment
// there (and, for the score residuals, e_o (x_o - xbar) times it). Without tvc those sums
// factor into running cumulative hazards, read when a member enters and when it leaves, so a
// pass is linear in the records. With tvc the covariates depend on the failure time, and the
// members at risk are walked at every failure time.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/numerics/numerics.h"
#include "stats/survival_panel/cox_internal.h"

namespace {

struct csum {
    double s = 0, err = 0;
    void add(double x)
    {
        const double prev = s;
        s = prev + x;
        accumerr(&err, s, prev, x);
    }
    double v() const { return s + err; }
    void clear() { s = err = 0; }
};

int groupend(const cox_problem* cp, int pos)
{
    const int nrec = static_cast<int>(cp->rec.size());
    const double t = cp->rtime(pos);
    int q = pos + 1;
    while (q < nrec && !cp->rstart[q] && cp->is_exit(q) && cp->dead[cp->member(q)] && cp->rtime(q) == t) ++q;
    return q;
}

// The members at risk (tvc passes), with O(1) insertion and removal.
struct riskpool {
    std::vector<int> members, where;
    explicit riskpool(int n) : where(n, -1) {}
    void add(int i)
    {
        where[i] = static_cast<int>(members.size());
        members.push_back(i);
    }
    void remove(int i)
    {
        const int at = where[i], last = members.back();
        members[at] = last;
        where[last] = at;
        members.pop_back();
        where[i] = -1;
    }
    void clear()
    {
        for (int i : members) where[i] = -1;
        members.clear();
    }
};

}  // namespace

void cox2wexpI(const cox_problem* cp, const double* b, std::vector<double>* wexp, double shift)
{
    const int n = cp->n_sample;
    wexp->resize(n);
    for (int i = 0; i < n; ++i) (*wexp)[i] = cp->weight(i) * nxexp(cp->setindex(i, b, 0) + shift);
}

// ---- baseline functions ------------------------------------------------------------------------

double solveeq(const double* c, const double* u, const double* wt, int m, int kind, double s0, bool testb)
{
    if (kind == 1) {
        double s = 0;
        for (int q = 0; q < m; ++q) s += wt[q];
        return s / s0;
    }
    if (m == 1 && !testb) {
        double base = 1 - c[0] / s0;
        if (base < 0 && base > -1e-12) base = 0;   // the last member at risk, up to rounding
        return nxpow(base, 1 / u[0]);
    }
    double lo = 0, hi = 1, alpha = 0, V = 0;
    double sumc = 0;
    for (int q = 0; q < m; ++q) sumc += c[q];
    for (;;) {
        if (poll_break()) return 0;
        alpha = (lo + hi) / 2;
        double F = 0;
        for (int q = 0; q < m; ++q) F += c[q] / (1 - std::pow(alpha, u[q]));
        V = F - s0;
        if (V < 0) {
            if (V > -1e-7 * s0) break;
            lo = alpha;
        } else {
            if (V < 1e-7 * s0) break;
            hi = alpha;
        }
        if (hi - lo < 1e-64 || hi - lo < 1e-15 * lo) break;
    }
    if (alpha < 0.1 && std::fabs(V) > std::fabs(sumc - s0)) return 0;
    return alpha;
}

int cox2baseline(cox_problem* cp, const double* b)
{
    const int n = cp->n_sample, nrec = static_cast<int>(cp->rec.size());
    const bool tvc = cp->has_tvc;
    std::vector<double> e;
    const double shift = cp->base_shift;
    cox2wexpI(cp, b, &e, shift);
    std::vector<double> S(n, misval), Mh(n, misval), Hc(n, misval);
    riskpool pool(tvc ? n : 0);
    csum s0;
    double L = 1, H = 0;
    std::vector<double> c, u, wt;
    for (int pos = 0; pos < nrec;) {
        if (poll_break()) return 1;
        if (cp->rstart[pos]) {
            L = 1;
            H = 0;
            s0.clear();
            if (tvc) pool.clear();
        }
        const int i = cp->member(pos);
        if (!cp->is_exit(pos)) {
            if (tvc) pool.add(i);
            else s0.add(e[i]);
            ++pos;
            continue;
        }
        if (!cp->dead[i]) {
            if (tvc) pool.remove(i);
            else s0.add(-e[i]);
            S[i] = L;
            Hc[i] = H;
            ++pos;
            continue;
        }
        const int next = groupend(cp, pos);
        const int m = next - pos;
        const double f = cp->ft[i];
        if (tvc) {
            s0.clear();
            for (int o : pool.members) s0.add(cp->weight(o) * nxexp(cp->setindex(o, b, f) + shift));
        }
        c.resize(m);
        u.resize(m);
        wt.resize(m);
        double T0 = 0;
        for (int q = 0; q < m; ++q) {
            const int o = cp->member(pos + q);
            u[q] = nxexp(cp->setindex(o, b, tvc ? f : 0) + shift);
            wt[q] = cp->weight(o);
            c[q] = wt[q] * u[q];
            T0 += c[q];
        }
        const double S0 = s0.v();
        double M = 0;
        if (HandleTies == ties_efron && m >= 2) {
            double prod = 1, inc = 0;
            for (int r = 0; r < m; ++r) {
                const double s0r = S0 - static_cast<double>(r) / m * T0;
                const double a = solveeq(&c[r], &u[r], &wt[r], 1, 0, s0r, cp->want_testb);
                prod *= a;
                M += 1 - a;
                inc += solveeq(&c[r], &u[r], &wt[r], 1, 1, s0r, false);
            }
            L *= prod;
            H += inc;
        } else {
            const double a = solveeq(c.data(), u.data(), wt.data(), m, 0, S0, cp->want_testb);
            L *= a;
            M = 1 - a;
            H += solveeq(c.data(), u.data(), wt.data(), m, 1, S0, false);
        }
        for (int q = next - 1; q >= pos; --q) {
            const int o = cp->member(q);
            S[o] = L;
            Mh[o] = M;
            Hc[o] = H;
            if (tvc) pool.remove(o);
            else s0.add(-e[o]);
        }
        pos = next;
    }
    for (int i = 0; i < n; ++i) {
        const int j = cp->obs[i];
        if (cp->basesurv_var) store(cp->basesurv_var, j, S[i]);
        if (cp->basehc_var) store(cp->basehc_var, j, Mh[i]);
        if (cp->basechazard_var) store(cp->basechazard_var, j, Hc[i]);
    }
    return 0;
}

// ---- residuals ----------------------------------------------------------------------------------

namespace {

struct resid_pass {
    cox_problem* cp;
    const double* b;
    int K;
    bool want_esr, want_sch;
    std::vector<double>* mg;
    std::vector<double>* esr;
    std::vector<double>* sch;
    std::vector<double> x;   // scratch, k
    double xk(int i, int j, double f)
    {
        // covariate j (< K) of member i at time-function value f
        const int p = cp->n_cov;
        return j < p ? cp->X[static_cast<size_t>(i) * p + j] : cp->Z[static_cast<size_t>(i) * cp->n_tvc + (j - p)] * f;
    }
};

// The failures' own terms of one group: steps r with xbar_r and the fraction per failure.
void failure_terms(resid_pass& R, int pos, int next, double f, const std::vector<std::vector<double>>& xbar, int steps)
{
    cox_problem* cp = R.cp;
    const int K = R.K;
    for (int q = pos; q < next; ++q) {
        const int i = cp->member(q);
        const double wi = cp->weight(i);
        (*R.mg)[i] += wi;
        for (int j = 0; j < K; ++j) {
            double s = 0;
            const double xij = R.xk(i, j, f);
            for (int r = 0; r < steps; ++r) s += xij - xbar[r][j];
            s /= steps;
            if (R.want_sch) (*R.sch)[static_cast<size_t>(i) * K + j] = s;
            if (R.want_esr) (*R.esr)[static_cast<size_t>(i) * K + j] += s * wi;
        }
    }
}

int resid_running(resid_pass& R)
{
    cox_problem* cp = R.cp;
    const int n = cp->n_sample, nrec = static_cast<int>(cp->rec.size()), K = R.K;
    std::vector<double> e;
    cox2wexpI(cp, R.b, &e);
    std::vector<double> H0e(n, 0.0), H1e(R.want_esr ? static_cast<size_t>(n) * K : 0, 0.0);
    csum s0;
    std::vector<csum> s1(K);
    double cum0 = 0;
    std::vector<double> cum1(K, 0.0), d1(K, 0.0), d1t(K, 0.0);
    std::vector<std::vector<double>> xbar;
    std::vector<double> T1(K);
    const bool sums1 = R.want_esr || R.want_sch;

    auto addm = [&](int i, double sign) {
        s0.add(sign * e[i]);
        if (sums1)
            for (int j = 0; j < K; ++j) s1[j].add(sign * e[i] * R.xk(i, j, 0));
    };
    // Member i leaves with the cumulative hazards c0, c1 reached at its exit.
    auto finish = [&](int i, double c0, const double* c1) {
        const double dH = c0 - H0e[i];
        (*R.mg)[i] -= e[i] * dH;
        if (!R.want_esr) return;
        double* out = R.esr->data() + static_cast<size_t>(i) * K;
        const double* h1 = H1e.data() + static_cast<size_t>(i) * K;
        for (int j = 0; j < K; ++j) out[j] -= e[i] * (R.xk(i, j, 0) * dH - (c1[j] - h1[j]));
    };

    for (int pos = 0; pos < nrec;) {
        if (poll_break()) return 1;
        if (cp->rstart[pos]) {
            s0.clear();
            for (auto& s : s1) s.clear();
            cum0 = 0;
            std::fill(cum1.begin(), cum1.end(), 0.0);
        }
        const int i = cp->member(pos);
        if (!cp->is_exit(pos)) {
            H0e[i] = cum0;
            if (R.want_esr) std::copy(cum1.begin(), cum1.end(), H1e.begin() + static_cast<size_t>(i) * K);
            addm(i, 1);
            ++pos;
            continue;
        }
        if (!cp->dead[i]) {
            finish(i, cum0, cum1.data());
            addm(i, -1);
            ++pos;
            continue;
        }
        const int next = groupend(cp, pos);
        const int m = next - pos;
        const double S0 = s0.v();
        const bool efr = HandleTies == ties_efron && m >= 2;
        if (!efr) {
            double D = 0;
            for (int q = pos; q < next; ++q) D += cp->weight(cp->member(q));
            xbar.assign(1, std::vector<double>(K));
            for (int j = 0; j < K; ++j) xbar[0][j] = sums1 ? s1[j].v() / S0 : 0;
            failure_terms(R, pos, next, 0, xbar, 1);
            cum0 += D / S0;
            for (int j = 0; j < K; ++j) cum1[j] += D * xbar[0][j] / S0;
            for (int q = next - 1; q >= pos; --q) {
                const int o = cp->member(q);
                finish(o, cum0, cum1.data());
                addm(o, -1);
            }
        } else {
            double T0 = 0;
            std::fill(T1.begin(), T1.end(), 0.0);
            for (int q = pos; q < next; ++q) {
                const int o = cp->member(q);
                T0 += e[o];
                if (sums1)
                    for (int j = 0; j < K; ++j) T1[j] += e[o] * R.xk(o, j, 0);
            }
            xbar.assign(m, std::vector<double>(K));
            double d0 = 0, d0t = 0;
            std::fill(d1.begin(), d1.end(), 0.0);
            std::fill(d1t.begin(), d1t.end(), 0.0);
            for (int r = 0; r < m; ++r) {
                const double fr = static_cast<double>(r) / m, v = static_cast<double>(m - r) / m;
                const double s0r = S0 - fr * T0;
                d0 += 1 / s0r;
                d0t += v / s0r;
                for (int j = 0; j < K; ++j) {
                    xbar[r][j] = sums1 ? (s1[j].v() - fr * T1[j]) / s0r : 0;
                    d1[j] += xbar[r][j] / s0r;
                    d1t[j] += v * xbar[r][j] / s0r;
                }
            }
            failure_terms(R, pos, next, 0, xbar, m);
            std::vector<double> c1t(K);
            for (int j = 0; j < K; ++j) c1t[j] = cum1[j] + d1t[j];
            for (int q = next - 1; q >= pos; --q) {
                const int o = cp->member(q);
                finish(o, cum0 + d0t, c1t.data());
                addm(o, -1);
            }
            cum0 += d0;
            for (int j = 0; j < K; ++j) cum1[j] += d1[j];
        }
        pos = next;
    }
    return 0;
}

// With tvc: the members at risk are walked at every failure time.
int resid_tvc(resid_pass& R)
{
    cox_problem* cp = R.cp;
    const int n = cp->n_sample, nrec = static_cast<int>(cp->rec.size()), K = R.K;
    riskpool pool(n);
    std::vector<unsigned char> tied(n, 0);
    std::vector<double> e, xs;
    std::vector<std::vector<double>> xbar;
    std::vector<double> s0r;
    for (int pos = 0; pos < nrec;) {
        if (poll_break()) return 1;
        if (cp->rstart[pos]) pool.clear();
        const int i = cp->member(pos);
        if (!cp->is_exit(pos)) {
            pool.add(i);
            ++pos;
            continue;
        }
        if (!cp->dead[i]) {
            pool.remove(i);
            ++pos;
            continue;
        }
        const int next = groupend(cp, pos);
        const int m = next - pos;
        const double f = cp->ft[i];
        const int np = static_cast<int>(pool.members.size());
        e.resize(np);
        xs.resize(static_cast<size_t>(np) * K);
        csum S0, T0;
        std::vector<csum> S1(K), T1(K);
        for (int q = pos; q < next; ++q) tied[cp->member(q)] = 1;
        for (int a = 0; a < np; ++a) {
            const int o = pool.members[a];
            e[a] = cp->weight(o) * nxexp(cp->setindex(o, R.b, f));
            S0.add(e[a]);
            if (tied[o]) T0.add(e[a]);
            for (int j = 0; j < K; ++j) {
                xs[static_cast<size_t>(a) * K + j] = R.xk(o, j, f);
                S1[j].add(e[a] * xs[static_cast<size_t>(a) * K + j]);
                if (tied[o]) T1[j].add(e[a] * xs[static_cast<size_t>(a) * K + j]);
            }
        }
        const bool efr = HandleTies == ties_efron && m >= 2;
        const int steps = efr ? m : 1;
        double D = 0;
        for (int q = pos; q < next; ++q) D += cp->weight(cp->member(q));
        xbar.assign(steps, std::vector<double>(K));
        s0r.resize(steps);
        for (int r = 0; r < steps; ++r) {
            const double fr = efr ? static_cast<double>(r) / m : 0;
            s0r[r] = S0.v() - fr * T0.v();
            for (int j = 0; j < K; ++j) xbar[r][j] = (S1[j].v() - fr * T1[j].v()) / s0r[r];
        }
        failure_terms(R, pos, next, f, xbar, steps);
        for (int a = 0; a < np; ++a) {
            if (poll_break_n(1)) return 1;
            const int o = pool.members[a];
            for (int r = 0; r < steps; ++r) {
                const double v = efr ? (tied[o] ? static_cast<double>(m - r) / m : 1.0) : D;
                const double h = v * e[a] / s0r[r];
                (*R.mg)[o] -= h;
                if (R.want_esr)
                    for (int j = 0; j < K; ++j)
                        (*R.esr)[static_cast<size_t>(o) * K + j] -= (xs[static_cast<size_t>(a) * K + j] - xbar[r][j]) * h;
            }
        }
        for (int q = next - 1; q >= pos; --q) {
            const int o = cp->member(q);
            tied[o] = 0;
            pool.remove(o);
        }
        pos = next;
    }
    return 0;
}

}  // namespace

int cox2resid(cox_problem* cp, const double* b, std::vector<double>* mg, std::vector<double>* esr,
              std::vector<double>* sch)
{
    const int n = cp->n_sample, K = cp->nk();
    resid_pass R{cp, b, K, !esr->empty(), !sch->empty(), mg, esr, sch, std::vector<double>(cp->k() + 1)};
    mg->assign(n, 0.0);
    if (R.want_esr) esr->assign(static_cast<size_t>(n) * K, 0.0);
    if (R.want_sch) sch->assign(static_cast<size_t>(n) * K, misval);
    int rc = cp->has_tvc ? resid_tvc(R) : resid_running(R);
    if (rc) return rc;
    if (cp->has_weights)
        for (int i = 0; i < n; ++i) (*mg)[i] /= cp->weight(i);
    return 0;
}
