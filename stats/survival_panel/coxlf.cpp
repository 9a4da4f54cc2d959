// stats/survival_panel/coxlf.cpp: the Cox partial likelihood with Breslow, Efron and exact
// ties, and the shared gamma frailty penalty.
//
// One forward pass over the sorted records keeps the risk-set sums S0 = sum w e^{x'b},
// S1 = sum w e^{x'b} x and S2 = sum w e^{x'b} x x' (lower triangle): an entry adds its member, an
// exit removes it, and a failure group adds its contribution before its members leave. The
// optimizer's iterations use plain sums; the first evaluation and the refinement carry the
// rounding error of every addition in compensation terms (accumerr). With tvc the covariates
// change with the failure time, so the sums are recomputed over the members at risk at every
// failure time instead (quadratic in the records).
//
// The exact partial method needs the members at risk themselves: they are kept in a doubly
// linked pool (an entry goes in at the head), whose r and covariates each tie group copies into
// contiguous arrays for its recursion (coxexact.cpp). The exact methods take their groups out of
// the sums in list order: the partial method after its contribution, the marginal method before
// it, since its integral is over the members that do not fail.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix_state.h"
#include "engine/numerics/numerics.h"
#include "stats/survival_panel/cox_internal.h"

namespace {

// Risk-set sums with optional compensation terms.
struct risk_sums {
    int k = 0;
    bool comp = false;
    double s0 = 0, s0_err = 0;
    std::vector<double> s1, s1_err;   // k
    std::vector<double> s2, s2_err;   // k x k, lower triangle used

    void init(int kk, bool c)
    {
        k = kk;
        comp = c;
        s1.assign(k, 0.0);
        s1_err.assign(k, 0.0);
        s2.assign(static_cast<size_t>(k) * k, 0.0);
        s2_err.assign(static_cast<size_t>(k) * k, 0.0);
        s0 = s0_err = 0;
    }
    void clear(bool derivs)
    {
        s0 = s0_err = 0;
        if (!derivs) return;
        std::fill(s1.begin(), s1.end(), 0.0);
        std::fill(s1_err.begin(), s1_err.end(), 0.0);
        std::fill(s2.begin(), s2.end(), 0.0);
        std::fill(s2_err.begin(), s2_err.end(), 0.0);
    }
    static void cadd(double* s, double* err, double x)
    {
        const double prev = *s;
        *s = prev + x;
        accumerr(err, *s, prev, x);
    }
    // Adds e (negative removes) at covariates x.
    void add(double e, const double* x, bool derivs)
    {
        if (!comp) {
            s0 += e;
            if (!derivs) return;
            for (int a = 0; a < k; ++a) {
                const double t = e * x[a];
                if (t == 0) continue;
                s1[a] += t;
                double* row = s2.data() + static_cast<size_t>(a) * k;
                for (int c = 0; c <= a; ++c) row[c] += x[c] * t;
            }
            return;
        }
        cadd(&s0, &s0_err, e);
        if (!derivs) return;
        for (int a = 0; a < k; ++a) {
            const double t = e * x[a];
            if (t == 0) continue;
            cadd(&s1[a], &s1_err[a], t);
            double* row = s2.data() + static_cast<size_t>(a) * k;
            double* er = s2_err.data() + static_cast<size_t>(a) * k;
            for (int c = 0; c <= a; ++c) cadd(&row[c], &er[c], x[c] * t);
        }
    }
    double S0() const { return s0 + s0_err; }
    double S1(int a) const { return s1[a] + s1_err[a]; }
    double S2(int a, int c) const
    {
        const size_t at = static_cast<size_t>(a) * k + c;
        return s2[at] + s2_err[at];
    }
};

struct pass {
    const cox_problem* cp = nullptr;
    const double* b = nullptr;
    int k = 0;
    bool derivs = false;
    double loglik = 0;
    std::vector<double> grad;   // of -log L
    std::vector<double> hess;   // k x k lower triangle: -d2 log L
    std::vector<double> eta, e; // per member, tvc terms at 0
    risk_sums rs;
    std::vector<double> x, sx, t1;   // scratch (k)
    std::vector<double> t2;          // scratch k x k
    int atrisk = 0;                  // members in the risk-set sums

    // The at-risk pool of the exact partial method, by member: links, -1 none.
    bool use_pool = false;
    std::vector<int> pnext, pprev;
    int phead = -1;
    // Scratch of the exact methods: one group's values in contiguous arrays.
    std::vector<double> gr, gX, gw, gS1, gS2;
    exactp_scratch pws;
    exactm_scratch mws;
    // Tie groups whose sums one walk along their stratum's pool has already made, by record.
    std::vector<int> planned;
    std::vector<exactp_group> plan;

    double& H(int a, int c) { return hess[static_cast<size_t>(a) * k + c]; }
    void pooladd(int i)
    {
        pprev[i] = -1;
        pnext[i] = phead;
        if (phead >= 0) pprev[phead] = i;
        phead = i;
    }
    void poolrm(int i)
    {
        const int n = pnext[i], p = pprev[i];
        if (p >= 0)
            pnext[p] = n;
        else
            phead = n;
        if (n >= 0) pprev[n] = p;
    }
};

double safelog(double v) { return v > 0 && v < misval ? std::log(v) : misval; }

// The group [first, next) of failures at one time: contribution and derivatives from the
// sums s0, s1, s2 (read through rs, with the Efron fractions of the group sums T taken off).
void breslow(pass& P, double d, double sxb, const double* sx)
{
    const int k = P.k;
    const double s0 = P.rs.S0();
    P.loglik += sxb - d * safelog(s0);
    if (!P.derivs) return;
    for (int a = 0; a < k; ++a) {
        const double ha = P.rs.S1(a) / s0;
        P.grad[a] -= sx[a] - ha * d;
        for (int c = 0; c <= a; ++c) P.H(a, c) += d * (P.rs.S2(a, c) / s0 - ha * P.rs.S1(c) / s0);
    }
}

// Efron: m tied failures (unweighted), whose own sums are T0, t1 (k) and t2 (k x k).
void efron(pass& P, int m, double sxb, const double* sx, double T0)
{
    const int k = P.k;
    P.loglik += sxb;
    for (int r = 0; r < m; ++r) {
        const double f = static_cast<double>(r) / m;
        const double s0 = P.rs.S0() - f * T0;
        P.loglik -= safelog(s0);
        if (!P.derivs) continue;
        for (int a = 0; a < k; ++a) {
            const double s1a = P.rs.S1(a) - f * P.t1[a];
            const double oa = s1a / s0;
            P.grad[a] -= sx[a] / m - oa;
            for (int c = 0; c <= a; ++c) {
                const double s1c = P.rs.S1(c) - f * P.t1[c];
                const double s2 = P.rs.S2(a, c) - f * P.t2[static_cast<size_t>(a) * k + c];
                P.H(a, c) += s2 / s0 - oa * s1c / s0;
            }
        }
    }
}

// Takes the failures at positions [pos, next) out of the sums, in list order (and out of the
// pool when there is one).
void remove_group(pass& P, int pos, int next)
{
    const cox_problem* cp = P.cp;
    double* x = P.x.data();
    for (int q = pos; q < next; ++q) {
        const int o = cp->member(q);
        cp->setvals(o, P.b, 0, x);
        P.rs.add(-P.e[o], x, P.derivs);
        --P.atrisk;
        if (P.use_pool) P.poolrm(o);
    }
}

// A tie group's exact partial contribution from its sums S, S1, S2 (times e^{-shift}).
void exactp_add(pass& P, double sxb, const double* sx, double S, const double* S1, const double* S2, double shift)
{
    const int k = P.k;
    P.loglik += sxb;
    P.loglik -= S > 0 && S < misval ? std::log(S) + shift : misval;
    if (P.derivs)
        for (int i = 0; i < k; ++i) {
            P.grad[i] -= sx[i] - S1[i] / S;
            const double qi = S1[i] / S;
            P.H(i, i) -= qi * qi - S2[cox_pair(i, i)] / S;
            for (int j2 = 0; j2 < i; ++j2) P.H(i, j2) -= (qi * S1[j2] - S2[cox_pair(j2, i)]) / S;
        }
}

// Exact partial likelihood of the d failures at [pos, next) among the members of the pool;
// sxb and sx are the sums of their x'b and x. Takes them out of the sums and the pool.
int exactp(pass& P, int pos, int next, double sxb, const double* sx)
{
    const cox_problem* cp = P.cp;
    const int k = P.k, d = next - pos;
    if (!P.planned.empty() && P.planned[pos] >= 0) {
        const exactp_group& g = P.plan[P.planned[pos]];
        exactp_add(P, sxb, sx, g.S, g.S1.data(), g.S2.data(), g.shift);
        remove_group(P, pos, next);
        return 0;
    }
    int n = 0;
    for (int o = P.phead; o >= 0; o = P.pnext[o]) ++n;
    if (d < n) {
        P.gr.resize(n);
        P.gX.resize(static_cast<size_t>(n) * k + 1);
        int j = 0;
        for (int o = P.phead; o >= 0; o = P.pnext[o], ++j) {
            P.gr[j] = P.e[o];
            cp->setvals(o, P.b, 0, P.gX.data() + static_cast<size_t>(j) * k);
        }
        P.gS1.resize(k + 1);
        P.gS2.resize(static_cast<size_t>(k) * (k + 1) / 2 + 1);
        double S = 0, shift = 0;
        double* S1 = P.gS1.data();
        double* S2 = P.gS2.data();
        if (int rc = exactp_sums(n, d, k, P.gr.data(), P.gX.data(), P.derivs, &P.pws, &S, S1, S2, &shift)) return rc;
        exactp_add(P, sxb, sx, S, S1, S2, shift);
    }
    remove_group(P, pos, next);
    return 0;
}

// Exact marginal likelihood of the failures at [pos, next): they leave the sums first, and the
// integral runs over the members left at risk.
int exactm(pass& P, int pos, int next)
{
    const cox_problem* cp = P.cp;
    const int k = P.k, d = next - pos;
    remove_group(P, pos, next);
    const double S0 = P.rs.S0();
    if (!(S0 > 0) || P.atrisk <= 0) return 0;
    P.gr.resize(d);
    P.gw.resize(d);
    P.gX.resize(static_cast<size_t>(d) * k + 1);
    for (int q = pos; q < next; ++q) {
        const int o = cp->member(q);
        const double xb = cp->setvals(o, P.b, 0, P.gX.data() + static_cast<size_t>(q - pos) * k);
        P.gr[q - pos] = nxexp(xb);
        P.gw[q - pos] = cp->weight(o);
    }
    P.gS1.resize(2 * k + 1);
    P.gS2.resize(static_cast<size_t>(k) * (k + 1) + 1);
    double* S1 = P.gS1.data();
    double* D1 = S1 + k;
    double* S2 = P.gS2.data();
    double* D2 = S2 + static_cast<size_t>(k) * (k + 1) / 2;
    if (P.derivs)
        for (int b = 0; b < k; ++b) {
            S1[b] = P.rs.S1(b);
            for (int a = 0; a <= b; ++a) S2[cox_pair(a, b)] = P.rs.S2(b, a);
        }
    double I = 0;
    if (int rc = exactm_sums(d, k, P.gr.data(), P.gw.data(), P.gX.data(), S0, S1, S2, P.derivs, &P.mws, &I, D1, D2))
        return rc;
    if (!(I > 0)) return 0;
    P.loglik += safelog(I);
    if (P.derivs)
        for (int r = 0; r < k; ++r) {
            P.grad[r] -= D1[r] / I;
            const double qr = D1[r] / I;
            P.H(r, r) -= D2[cox_pair(r, r)] / I - qr * qr;
            for (int s2 = 0; s2 < r; ++s2) P.H(r, s2) -= (D2[cox_pair(s2, r)] - qr * D1[s2]) / I;
        }
    return 0;
}

// One failure group at positions [pos, next): its contribution from the sums now in P.rs
// (which still include the group). ft is the group's time-function value. *removed tells
// whether the group has already left the sums.
int group(pass& P, int pos, int next, double ft, bool* removed)
{
    const cox_problem* cp = P.cp;
    const int k = P.k;
    const int m = next - pos;
    const bool tvc = cp->has_tvc;
    double* x = P.x.data();
    std::fill(P.sx.begin(), P.sx.end(), 0.0);
    double d = 0, sxb = 0;
    for (int q = pos; q < next; ++q) {
        const int i = cp->member(q);
        const double wi = cp->weight(i);
        const double xb = cp->setvals(i, P.b, tvc ? ft : 0, x);
        d += wi;
        sxb += wi * xb;
        if (P.derivs)
            for (int a = 0; a < k; ++a) P.sx[a] += wi * x[a];
    }
    if (m >= 2) cox_p->ties_found = true;
    const int method = HandleTies;
    // A single failure is a Breslow term for every method, except that the marginal method
    // keeps failures of weight other than 1 for itself.
    const bool single = m == 1 && !(method == ties_exactm && d != 1);
    if (single || method == ties_breslow) {
        breslow(P, d, sxb, P.sx.data());
        return 0;
    }
    if (!tvc && method == ties_exactp) {
        *removed = true;
        return exactp(P, pos, next, sxb, P.sx.data());
    }
    if (!tvc && method == ties_exactm) {
        *removed = true;
        return exactm(P, pos, next);
    }
    // Efron: the group's own sums.
    double T0 = 0;
    if (P.derivs) {
        std::fill(P.t1.begin(), P.t1.end(), 0.0);
        std::fill(P.t2.begin(), P.t2.end(), 0.0);
    }
    for (int q = pos; q < next; ++q) {
        if (poll_break_n(1)) return 1;
        const int i = cp->member(q);
        const double xb = cp->setvals(i, P.b, tvc ? ft : 0, x);
        const double ei = nxexp(xb);
        T0 += ei;
        if (!P.derivs) continue;
        for (int a = 0; a < k; ++a) {
            const double t = ei * x[a];
            P.t1[a] += t;
            double* row = P.t2.data() + static_cast<size_t>(a) * k;
            for (int c = 0; c <= a; ++c) row[c] += x[c] * t;
        }
    }
    efron(P, m, sxb, P.sx.data(), T0);
    return 0;
}

// The end of the failure group that starts at pos: the following positions with exactly the
// same time and status failure, in the same stratum.
int groupend(const cox_problem* cp, int pos)
{
    const int nrec = static_cast<int>(cp->rec.size());
    const double t = cp->rtime(pos);
    int q = pos + 1;
    while (q < nrec && !cp->rstart[q] && cp->is_exit(q) && cp->dead[cp->member(q)] && cp->rtime(q) == t) ++q;
    return q;
}

// The exact partial method walks each tie group's whole pool. When a stratum's pool only
// ever loses its last member once the first exit is met (all entries come first, as without
// entry times, and members leave in the reverse of their entry), the pool of every group is a
// prefix of one list, and one walk along that list serves all its groups in turn
// (exactp_nested, bit for bit the same sums). This pass replays the pool's changes to find
// out; a stratum that breaks the pattern keeps the walk per group.
int plan_exactp(pass& P)
{
    const cox_problem* cp = P.cp;
    const int nrec = static_cast<int>(cp->rec.size());
    const int k = P.k;
    std::vector<int> nx(cp->n_sample, -1), pv(cp->n_sample, -1), list;
    std::vector<exactp_group> groups;
    std::vector<double> r, X;
    int head = -1, tail = -1, size = 0;
    bool frozen = false, ok = true;
    P.planned.assign(nrec, -1);
    P.plan.clear();
    auto flush = [&]() -> int {
        if (ok && !groups.empty()) {
            std::sort(groups.begin(), groups.end(), [](const exactp_group& a, const exactp_group& b) { return a.n < b.n; });
            const size_t n = list.size();
            r.resize(n);
            X.resize(n * k + 1);
            for (size_t j = 0; j < n; ++j) {
                r[j] = P.e[list[j]];
                cp->setvals(list[j], P.b, 0, X.data() + j * k);
            }
            if (int rc = exactp_nested(k, r.data(), X.data(), P.derivs, groups, &P.pws)) return rc;
            for (exactp_group& g : groups) {
                P.planned[g.pos] = static_cast<int>(P.plan.size());
                P.plan.push_back(std::move(g));
            }
        }
        groups.clear();
        return 0;
    };
    auto freeze = [&]() {
        if (frozen) return;
        frozen = true;
        list.clear();
        for (int o = head; o >= 0; o = nx[o]) list.push_back(o);
    };
    auto remove = [&](int i) {
        if (i != tail) ok = false;
        const int a = nx[i], b = pv[i];
        (b >= 0 ? nx[b] : head) = a;
        (a >= 0 ? pv[a] : tail) = b;
        --size;
    };
    for (int pos = 0; pos < nrec;) {
        if (poll_break()) return 1;
        if (cp->rstart[pos]) {
            if (int rc = flush()) return rc;
            head = tail = -1;
            size = 0;
            frozen = false;
            ok = true;
        }
        const int i = cp->member(pos);
        if (!cp->is_exit(pos)) {
            if (frozen) ok = false;
            pv[i] = -1;
            nx[i] = head;
            (head >= 0 ? pv[head] : tail) = i;
            head = i;
            ++size;
            ++pos;
            continue;
        }
        freeze();
        if (!cp->dead[i]) {
            remove(i);
            ++pos;
            continue;
        }
        const int next = groupend(cp, pos);
        const int d = next - pos;
        if (d >= 2 && d < size) {
            exactp_group g;
            g.pos = pos;
            g.n = size;
            g.d = d;
            groups.push_back(std::move(g));
        }
        for (int q = pos; q < next; ++q) remove(cp->member(q));
        pos = next;
    }
    return flush();
}

int run_pass(pass& P)
{
    const cox_problem* cp = P.cp;
    const int nrec = static_cast<int>(cp->rec.size());
    const int n = cp->n_sample;
    const bool tvc = cp->has_tvc;
    double* x = P.x.data();
    std::vector<int> pool, where;   // tvc: members at risk, and each member's place in pool
    if (tvc) where.assign(n, -1);
    if (!tvc) {
        P.eta.resize(n);
        P.e.resize(n);
        for (int i = 0; i < n; ++i) {
            P.eta[i] = cp->setindex(i, P.b, 0);
            P.e[i] = cp->weight(i) * nxexp(P.eta[i]);
        }
    }
    P.use_pool = HandleTies == ties_exactp && !tvc;
    if (P.use_pool) {
        P.pnext.assign(n, -1);
        P.pprev.assign(n, -1);
        if (int rc = plan_exactp(P)) return rc;
    }
    auto unpool = [&](int i) {
        const int at = where[i];
        const int last = pool.back();
        pool[at] = last;
        where[last] = at;
        pool.pop_back();
        where[i] = -1;
    };
    for (int pos = 0; pos < nrec;) {
        if (poll_break()) return 1;
        if (cp->rstart[pos]) {
            P.rs.clear(P.derivs);
            P.atrisk = 0;
            P.phead = -1;
            if (tvc) {
                for (int i : pool) where[i] = -1;
                pool.clear();
            }
        }
        const int i = cp->member(pos);
        if (!cp->is_exit(pos)) {
            if (tvc) {
                where[i] = static_cast<int>(pool.size());
                pool.push_back(i);
            } else {
                cp->setvals(i, P.b, 0, x);
                P.rs.add(P.e[i], x, P.derivs);
                ++P.atrisk;
                if (P.use_pool) P.pooladd(i);
            }
            ++pos;
            continue;
        }
        if (!cp->dead[i]) {
            if (tvc) {
                unpool(i);
            } else {
                cp->setvals(i, P.b, 0, x);
                P.rs.add(-P.e[i], x, P.derivs);
                --P.atrisk;
                if (P.use_pool) P.poolrm(i);
            }
            ++pos;
            continue;
        }
        const int next = groupend(cp, pos);
        const double ft = cp->ft[i];
        if (tvc) {
            P.rs.clear(P.derivs);
            for (int o : pool) {
                const double xb = cp->setvals(o, P.b, ft, x);
                P.rs.add(cp->weight(o) * nxexp(xb), x, P.derivs);
            }
        }
        bool removed = false;
        if (int rc = group(P, pos, next, ft, &removed)) return rc;
        for (int q = next - 1; q >= pos && !removed; --q) {
            const int o = cp->member(q);
            if (tvc) {
                unpool(o);
            } else {
                cp->setvals(o, P.b, 0, x);
                P.rs.add(-P.e[o], x, P.derivs);
                --P.atrisk;
                if (P.use_pool) P.poolrm(o);
            }
        }
        pos = next;
    }
    return 0;
}

}  // namespace

int cox2lf(ml_problem*, const double* b, double* f, double* g, double* Hout, int derivs)
{
    cox_problem* cp = cox_p;
    const int k = cp->k();
    pass P;
    P.cp = cp;
    P.b = b;
    P.k = k;
    P.derivs = derivs != 0;
    P.grad.assign(k, 0.0);
    P.hess.assign(static_cast<size_t>(k) * k, 0.0);
    P.x.assign(k + 1, 0.0);
    P.sx.assign(k + 1, 0.0);
    P.t1.assign(k + 1, 0.0);
    P.t2.assign(static_cast<size_t>(k) * k + 1, 0.0);
    P.rs.init(k, !cp->plain_sums);
    if (int rc = run_pass(P)) return rc;

    if (cp->has_theta) {
        const int base = cp->n_cov + cp->n_tvc;
        const double a = 1 / cp->frailty_theta;
        std::vector<double> D(cp->n_groups, 0.0);
        for (int i = 0; i < cp->n_sample; ++i)
            if (cp->dead[i]) D[cp->grp[i]] += cp->weight(i);
        for (int gi = 0; gi < cp->n_groups; ++gi) {
            const double u = b[base + gi], eu = nxexp(u);
            P.loglik += (u - eu) * a;
            if (P.derivs) {
                P.grad[base + gi] -= (1 - eu) * a;
                P.H(base + gi, base + gi) += eu * a;
            }
        }
        for (int gi = 0; gi < cp->n_groups; ++gi) {
            const double ad = a + D[gi];
            P.loglik += ad * (1 - std::log(ad)) + a * std::log(a) + lgam(ad) - lgam(a);
        }
    }
    *f = P.loglik < misval && std::isfinite(P.loglik) ? -P.loglik : misval;
    if (P.derivs) {
        for (int a = 0; a < k; ++a) {
            g[a] = P.grad[a];
            for (int c = 0; c <= a; ++c) {
                const double v = P.H(a, c);
                Hout[static_cast<size_t>(a) * matsize + c] = v;
                Hout[static_cast<size_t>(c) * matsize + a] = v;
            }
        }
    }
    return poll_break() ? 1 : 0;
}
