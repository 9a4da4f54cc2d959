// engine/estimation/robust.cpp: the robust variance engine. From a model-based variance D and
// per-observation equation scores it forms the linearised (sandwich) variance D M D, M the
// outer products of the score contributions summed by the sampling design: observations (A),
// strata (B), PSUs within strata (C) or PSUs (D), with weights, fpc and a subpopulation; and on
// request the variance that simple random sampling would give.
// Method: one marking pass, one sort of the sample rows by strata and PSU, one pass per design
// (two per stratum with strata), then D M D by two products.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/estimation/robust_internal.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// ---- shared pieces ------------------------------------------------------------------------------------

bool tousevar(int var, int obs, bool stringok)
{
    if (var == 0) return true;
    if (isstrtype(typlist[var - 1])) {
        if (!stringok) return false;
        char buf[256];
        return snexum_data(var, obs, buf)[0] != '\0';
    }
    return nexum_data(var, obs) < misval;
}

std::vector<double> design_keys(int var, const std::vector<int32_t>& obs)
{
    std::vector<double> keys(obs.size());
    if (!isstrtype(typlist[var - 1])) {
        const var_cursor c = varcursor(var);
        for (size_t r = 0; r < obs.size(); ++r) keys[r] = nxget(c.type, c.at(obs[r]));
        return keys;
    }
    std::vector<std::string> text(obs.size());
    char buf[256];
    for (size_t r = 0; r < obs.size(); ++r) text[r] = snexum_data(var, obs[r], buf);
    std::vector<std::string> distinct = text;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (size_t r = 0; r < obs.size(); ++r)
        keys[r] = static_cast<double>(std::lower_bound(distinct.begin(), distinct.end(), text[r]) - distinct.begin());
    return keys;
}

std::vector<int32_t> design_order(const std::vector<double>& k1, const std::vector<double>& k2, size_t n)
{
    std::vector<int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    auto key1 = [&](size_t r) { return k1.empty() ? 0.0 : k1[r]; };
    auto key2 = [&](size_t r) { return k2.empty() ? 0.0 : k2[r]; };
    bool sorted = true;
    for (size_t r = 1; r < n && sorted; ++r)
        sorted = key1(r - 1) < key1(r) || (key1(r - 1) == key1(r) && key2(r - 1) <= key2(r));
    if (sorted) return order;
    // Integer keys over a modest range (the common case: codes of strata and clusters): a
    // counting sort per key, the last key first, is stable and linear.
    auto span = [&](const std::vector<double>& k, double* lo) {
        if (k.empty()) return size_t{0};
        double mn = k[0], mx = k[0];
        for (double v : k) {
            if (v != std::floor(v)) return size_t{0};
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
        *lo = mn;
        const double range = mx - mn + 1;
        return range <= std::max<double>(2.0 * static_cast<double>(n), 1 << 16) ? static_cast<size_t>(range) : size_t{0};
    };
    double lo1 = 0, lo2 = 0;
    const size_t r1 = span(k1, &lo1), r2 = span(k2, &lo2);
    if ((k1.empty() || r1) && (k2.empty() || r2)) {
        std::vector<int32_t> tmp(n);
        auto pass = [&](const std::vector<double>& k, double lo, size_t range) {
            std::vector<size_t> start(range + 1, 0);
            for (size_t p = 0; p < n; ++p) ++start[static_cast<size_t>(k[order[p]] - lo) + 1];
            for (size_t b = 1; b <= range; ++b) start[b] += start[b - 1];
            for (size_t p = 0; p < n; ++p) tmp[start[static_cast<size_t>(k[order[p]] - lo)]++] = order[p];
            order.swap(tmp);
        };
        if (!k2.empty()) pass(k2, lo2, r2);
        if (!k1.empty()) pass(k1, lo1, r1);
        return order;
    }
    // The keys travel with the rows: a sort of contiguous records, not of indirect ones.
    struct rec {
        double a, b;
        int32_t r;
    };
    std::vector<rec> recs(n);
    for (size_t r = 0; r < n; ++r) recs[r] = {key1(r), key2(r), static_cast<int32_t>(r)};
    std::sort(recs.begin(), recs.end(), [](const rec& x, const rec& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        return x.r < y.r;
    });
    for (size_t r = 0; r < n; ++r) order[r] = recs[r].r;
    return order;
}

int fpc_checker::check1(double f, bool first_of_stratum)
{
    if (f < 0) return errline(462, "fpc must be >= 0");
    if (first_of_stratum) {
        first = f;
    } else if (std::fabs(f - first) / std::max(f, 1.0) > 1e-7) {
        return errline(462, "fpc for all observations within a stratum must be the same");
    }
    return 0;
}

int fpc_checker::check2(double* factor, double f, double n)
{
    const int k = f <= 1 ? 1 : 2;
    if ((f > 1 && f < n) || (kind && kind != k))
        return errline(462, "fpc must be <= 1 if a rate, or >= no. sampled PSUs per stratum if PSU totals");
    kind = k;
    *factor *= k == 1 ? 1 - f : 1 - n / f;
    return 0;
}

void scalar_mult_V(int k, double* V, int ld, double a)
{
    for (int i = 0; i < k; ++i)
        for (int j = 0; j <= i; ++j) V[static_cast<size_t>(i) * ld + j] *= a;
}

void addV0(int k, const double* T, double* V, int ld, double b)
{
    for (int i = 0; i < k; ++i) {
        const double bi = b * T[i];
        double* row = V + static_cast<size_t>(i) * ld;
        for (int j = 0; j <= i; ++j) row[j] += bi * T[j];
    }
}

void addV(int k, double* z, const double* T, double* V, int ld, double a, double b)
{
    for (int j = 0; j < k; ++j) z[j] = a * z[j] - T[j];
    addV0(k, z, V, ld, b);
}

void addVsrs(int k, const double* z, double* d, double* S, int ld, double w)
{
    for (int i = 0; i < k; ++i) {
        const double wi = w * z[i];
        d[i] += wi * z[i];
        double* row = S + static_cast<size_t>(i) * ld;
        for (int j = 0; j < i; ++j) row[j] += wi * z[j];
    }
}

void symmetrize(int k, double* V, int ld)
{
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < i; ++j) V[static_cast<size_t>(j) * ld + i] = V[static_cast<size_t>(i) * ld + j];
}

void matmul_k(int k, const double* A, const double* B, double* C, int ld)
{
    for (int i = 0; i < k; ++i) {
        double* c = C + static_cast<size_t>(i) * ld;
        std::fill(c, c + k, 0.0);
        for (int m = 0; m < k; ++m) {
            const double a = A[static_cast<size_t>(i) * ld + m];
            if (a == 0) continue;
            const double* b = B + static_cast<size_t>(m) * ld;
            for (int j = 0; j < k; ++j) c[j] += a * b[j];
        }
    }
}

// ---- the engine -----------------------------------------------------------------------------------------

namespace {

// The score vector u_i of an observation: equation by equation, s_e(i) x_j(i) over the range.
class score_loader {
public:
    explicit score_loader(const robust_design& d)
    {
        const bool recipes = d.recipes && recipeheap_next != 0;
        for (int e = 0; e < d.neq; ++e) {
            eqs_.push_back({varcursor(d.scorevars[e]), d.eqrange[e][0], d.eqrange[e][1]});
        }
        for (int j = 0; j < d.nlist; ++j) {
            reg r{};
            r.var = d.reglist[j];
            if (r.var > 0) r.cur = varcursor(r.var);
            if (recipes && r.var > 0 && d.recipes[j].rcp) {
                r.rcp = d.recipes[j].rcp;
                r.var = d.recipes[j].var;
            }
            regs_.push_back(r);
        }
    }
    void load(int obs, double* u) const
    {
        int p = 0;
        for (const auto& e : eqs_) {
            const double s = nxget(e.score.type, e.score.at(obs));
            if (centre_.empty()) {
                for (int j = e.first; j <= e.last; ++j) u[p++] = s * value(regs_[j], obs);
            } else {
                for (int j = e.first; j <= e.last; ++j, ++p) u[p] = s * (value(regs_[j], obs) - centre_[static_cast<size_t>(p)]);
            }
        }
    }
    // The frame of the coefficients about the regressors' means over rows: in each equation with
    // a constant, its other regressors are taken about their means (the scores then those of the
    // centred regressors).
    sandwich_frame frame(const std::vector<int32_t>& rows) const
    {
        sandwich_frame f;
        int p = 0;
        for (const auto& e : eqs_) {
            int c = -1;
            for (int j = e.first; j <= e.last; ++j)
                if (regs_[j].var == 0) c = p + (j - e.first);
            for (int j = e.first; j <= e.last; ++j, ++p) {
                double m = 0;
                if (c >= 0 && regs_[j].var != 0 && !rows.empty()) {
                    compsum t;
                    for (const int32_t i : rows) t.add(value(regs_[j], i));
                    m = t.value() / static_cast<double>(rows.size());
                }
                f.cpos.push_back(c >= 0 && regs_[j].var != 0 ? c : -1);
                f.m.push_back(m);
            }
        }
        return f;
    }
    void centre_on(const sandwich_frame& f) { centre_ = f.m; }

private:
    struct eq {
        var_cursor score;
        int first, last;
    };
    struct reg {
        int var;
        var_cursor cur;
        const ts_recipe* rcp;
    };
    static double value(const reg& r, int obs)
    {
        if (r.var == 0) return 1;
        if (r.rcp) return rcpxeq(r.rcp, r.var, obs);
        return nxget(r.cur.type, r.cur.at(obs));
    }
    std::vector<eq> eqs_;
    std::vector<reg> regs_;
    std::vector<double> centre_;   // per coefficient; empty: the raw scores
};

// The sample as rows: observation, weight, inside the subpopulation.
struct sample_rows {
    std::vector<int32_t> obs;
    std::vector<double> w;
    std::vector<unsigned char> in;
};

// The weight of obs (getweight): 0 use *w, -1 skip, else a return code after its message.
int getweight(double* w, int obs, bool zeroweight)
{
    *w = xeq(&wepgm, obs);
    if (*w >= misval) return -1;
    if (*w == 0) return zeroweight && wgttype != 2 ? 0 : -1;
    if (*w < 0 && wgttype != 8) return error(402);
    if (wgttype == 2 && *w != std::floor(*w)) return error(401);
    return 0;
}

bool in_subpop(const robust_design& d, int obs)
{
    return d.subpopvar == 0 || nexum_data(d.subpopvar, obs) != 0;
}

// robmark: the sample of the current command's range, if and weight.
int robmark(robust_design* d, sample_rows* s)
{
    std::vector<int> need;
    for (int e = 0; e < d->neq; ++e) need.push_back(d->scorevars[e]);
    for (int j = 0; j < d->nlist; ++j)
        if (d->reglist[j] > 0) need.push_back(d->reglist[j]);
    for (int v : {d->fpcvar, d->subpopvar})
        if (v) need.push_back(v);
    double sw = 0, swsub = 0;
    int nsub = 0;
    const size_t range = nobs2 >= nobs1 ? static_cast<size_t>(nobs2 - nobs1 + 1) : 0;
    s->obs.reserve(range);
    s->w.reserve(range);
    s->in.reserve(range);
    for (int i = nobs1; i <= nobs2; ++i) {
        if (poll_break()) return 1;
        if (!selobs(i)) continue;
        bool ok = tousevar(d->stratavar, i, true) && tousevar(d->psuvar, i, true);
        for (size_t k = 0; ok && k < need.size(); ++k) ok = tousevar(need[k], i, false);
        double w = 1;
        if (weclause) {
            int rc = getweight(&w, i, d->zeroweight != 0);
            if (rc > 0) return rc;
            if (rc < 0 || !ok) continue;
            sw += w;
        } else if (!ok) {
            continue;
        }
        const bool in = in_subpop(*d, i);
        s->obs.push_back(i);
        s->w.push_back(w);
        s->in.push_back(in);
        if (d->subpopvar && in) {
            ++nsub;
            swsub += w;
        }
    }
    d->nused = static_cast<int32_t>(s->obs.size());
    d->inorder = 1;
    d->n = d->nused;
    d->nsub = nsub;
    if (weclause) {
        if (wgttype == 2) {
            d->sumw = nxround(sw, 1);
            d->n = d->sumw;
            d->sumwsub = nxround(swsub, 1);
        } else {
            d->sumw = sw;
            d->sumwsub = swsub;
        }
    } else {
        d->sumw = d->n;
        d->sumwsub = nsub;
    }
    return 0;
}

// The rows of a caller's index (rows 1..nused of idxvar) or marker (nonzero over the range).
void caller_rows(const robust_design& d, bool marker, sample_rows* s)
{
    const var_cursor idx = varcursor(d.idxvar);
    if (marker) {
        for (int i = nobs1; i <= nobs2; ++i) {
            double m = nxget(idx.type, idx.at(i));
            if (m != 0 && m < misval) s->obs.push_back(i);
        }
    } else {
        for (int r = 1; r <= d.nused; ++r) s->obs.push_back(static_cast<int32_t>(nxget(idx.type, idx.at(r))));
    }
    s->w.resize(s->obs.size(), 1.0);
    s->in.resize(s->obs.size(), 1);
    if (d.wvar) {
        const var_cursor w = varcursor(d.wvar);
        for (size_t r = 0; r < s->obs.size(); ++r) s->w[r] = nxget(w.type, w.at(s->obs[r]));
    }
    for (size_t r = 0; r < s->obs.size(); ++r) s->in[r] = in_subpop(d, s->obs[r]);
}

int too_few_obs(int q)
{
    char msg[120];
    std::snprintf(msg, sizeof msg, "number of obs must be greater than %d for robust variance computation", q);
    return errline(461, msg);
}

const char* unitword(const robust_design& d) { return d.psuword ? "PSU" : "cluster"; }

// The work of one computation after the sample is known.
struct rob_work {
    robust_design* d;
    int k;
    const score_loader* load;
    sample_rows* s;
    std::vector<double> M, S, sd;   // M and the SRS sums (lower triangles, stride k), SRS diagonal
    std::vector<double> u, t, T;
    fpc_checker fpc;
    const sandwich_frame* frame = nullptr;   // the centred frame, null: the raw products
    bool fw() const { return weclause && wgttype == 2; }
    double fpcval(size_t r) const { return d->fpcvar ? nexum_data(d->fpcvar, s->obs[r]) : 0; }
    int check1(size_t r, bool first) { return d->fpcvar ? fpc.check1(fpcval(r), first) : 0; }
    int check2(double* factor, size_t r, double n)
    {
        return d->fpcvar ? fpc.check2(factor, fpcval(r), n) : 0;
    }
    void srs(size_t r)
    {
        if (d->wantsrs && s->in[r]) addVsrs(k, u.data(), sd.data(), S.data(), k, s->w[r]);
    }
};

// Case A: no strata, no PSU.
int rob_nostrata_nopsu(rob_work& W)
{
    robust_design& d = *W.d;
    const size_t n = W.s->obs.size();
    for (size_t r = 0; r < n; ++r) {
        if (poll_break()) return 1;
        if (int rc = W.check1(r, r == 0)) return rc;
        if (!W.s->in[r]) continue;
        W.load->load(W.s->obs[r], W.u.data());
        W.srs(r);
        const double w = W.s->w[r];
        addV0(W.k, W.u.data(), W.M.data(), W.k, W.fw() ? w : w * w);
    }
    const double N = d.n;
    const int q = d.minus;
    double m;
    if (N > q) {
        m = N / (N - q);
    } else {
        if (d.fatal) return too_few_obs(q);
        m = 0;
    }
    if (n > 0)
        if (int rc = W.check2(&m, 0, N)) return rc;
    scalar_mult_V(W.k, W.M.data(), W.k, m);
    d.nclust = N;
    d.nstrata = 1;
    return 0;
}

// The overall factor g of the strata designs; 0 or 461.
int strata_g(const robust_design& d, double* g)
{
    const double N = d.n;
    const int q = d.minus;
    *g = 1;
    if (N > q) {
        if (q > 1) *g = (N - 1) / (N - q);
    } else {
        if (d.fatal) return too_few_obs(q);
        *g = 0;
    }
    return 0;
}

// The stratum factor f_h for n_h units; 0 or 460.
int stratum_factor(const robust_design& d, double nh, double* g, double* fh, const char* single)
{
    if (d.minus != 0) {
        if (nh > 1) {
            *fh = *g / ((nh - 1) * nh);
        } else {
            if (d.fatal) return errline(460, single);
            *fh = 0;
            *g = 0;
        }
    } else {
        *fh = 1 / (nh * nh);
    }
    return 0;
}

// Cases B (strata without PSU) and C (strata and PSU); rows in (strata, PSU) order.
int rob_strata(rob_work& W, const std::vector<double>& skey, const std::vector<double>& pkey, bool psu)
{
    robust_design& d = *W.d;
    const int k = W.k;
    const size_t n = W.s->obs.size();
    double g;
    if (int rc = strata_g(d, &g)) return rc;
    std::string single = psu ? std::string("stratum with only one ") + unitword(d) + " detected"
                             : "stratum with only one observation detected";
    double units = 0;
    int nstrata = 0;
    for (size_t a = 0; a < n;) {
        size_t b = a;
        while (b < n && skey[b] == skey[a]) ++b;
        ++nstrata;
        // First pass: the stratum total, the fpc, the units.
        std::fill(W.T.begin(), W.T.end(), 0.0);
        double nh = 0;
        for (size_t r = a; r < b; ++r) {
            if (poll_break()) return 1;
            if (int rc = W.check1(r, r == a)) return rc;
            if (psu) {
                if (r == a || pkey[r] != pkey[r - 1]) nh += 1;
            } else {
                nh += W.fw() ? W.s->w[r] : 1;
            }
            if (!W.s->in[r]) continue;
            W.load->load(W.s->obs[r], W.u.data());
            W.srs(r);
            const double w = W.s->w[r];
            for (int j = 0; j < k; ++j) W.T[j] += w * W.u[j];
        }
        double fh;
        if (int rc = stratum_factor(d, nh, &g, &fh, single.c_str())) return rc;
        if (int rc = W.check2(&fh, a, nh)) return rc;
        // Second pass: the centred contributions.
        if (psu) {
            for (size_t r = a; r < b;) {
                size_t e = r;
                std::fill(W.t.begin(), W.t.end(), 0.0);
                for (; e < b && pkey[e] == pkey[r]; ++e) {
                    if (poll_break()) return 1;
                    if (!W.s->in[e]) continue;
                    W.load->load(W.s->obs[e], W.u.data());
                    const double w = W.s->w[e];
                    for (int j = 0; j < k; ++j) W.t[j] += w * W.u[j];
                }
                addV(k, W.t.data(), W.T.data(), W.M.data(), k, nh, fh);
                r = e;
            }
        } else {
            for (size_t r = a; r < b; ++r) {
                if (poll_break()) return 1;
                const double w = W.s->w[r];
                if (!W.s->in[r]) {
                    addV0(k, W.T.data(), W.M.data(), k, W.fw() ? w * fh : fh);
                    continue;
                }
                W.load->load(W.s->obs[r], W.u.data());
                if (W.fw()) {
                    addV(k, W.u.data(), W.T.data(), W.M.data(), k, nh, w * fh);
                } else {
                    addV(k, W.u.data(), W.T.data(), W.M.data(), k, nh * w, fh);
                }
            }
        }
        units += nh;
        a = b;
    }
    if (g == 0) scalar_mult_V(k, W.M.data(), k, 0);
    d.nclust = units;
    d.nstrata = nstrata;
    return 0;
}

// Case D: PSUs without strata.
int rob_nostrata_psu(rob_work& W, const std::vector<double>& pkey)
{
    robust_design& d = *W.d;
    const int k = W.k;
    const size_t n = W.s->obs.size();
    double G = 0;
    for (size_t r = 0; r < n;) {
        size_t e = r;
        std::fill(W.t.begin(), W.t.end(), 0.0);
        for (; e < n && pkey[e] == pkey[r]; ++e) {
            if (poll_break()) return 1;
            if (int rc = W.check1(e, e == 0)) return rc;
            if (!W.s->in[e]) continue;
            W.load->load(W.s->obs[e], W.u.data());
            W.srs(e);
            const double w = W.s->w[e];
            for (int j = 0; j < k; ++j) W.t[j] += w * W.u[j];
        }
        addV0(k, W.t.data(), W.M.data(), k, 1);
        G += 1;
        r = e;
    }
    const double N = d.n;
    const int q = d.minus;
    double m = 1;
    if (q != 0) {
        m = 0;
        if (N > q && G > 1) {
            m = q == 1 ? G / (G - 1) : (N - 1) * G / ((G - 1) * (N - q));
        } else if (N > q) {
            if (d.fatal) return errline(460, std::string("only one ") + unitword(d) + " detected");
        } else if (d.fatal) {
            return too_few_obs(q);
        }
    }
    if (n > 0)
        if (int rc = W.check2(&m, 0, G)) return rc;
    scalar_mult_V(k, W.M.data(), k, m);
    d.nclust = G;
    d.nstrata = 1;
    return 0;
}

// The stripes of the SRS matrix from those of D (mycopynames).
int mycopynames(const char* target, const robust_design& d)
{
    if (d.vclass == mt_saved) {
        int rc = attachestnames(target, 1, 1, d.nparm);
        return rc < 0 ? 0 : rc;
    }
    if (d.vclass == mt_user) {
        if (int rc = copy_mstripe(target, 0, d.vname, 0)) return rc;
        return copy_mstripe(target, 1, d.vname, 1);
    }
    return make_std_mstripe(target, mt_user);
}

// Updates e() after a robust variance (callrobust step 1, makeDVD class 5).
int post_robust_e(const robust_design& d)
{
    if (int rc = estval_resave_vcetype("Robust")) return rc;
    estval_erase_clustvar();
    estval_erase_N_clust();
    if (d.psuvar) {
        if (int rc = estval_save_clustvar(varlist[d.psuvar - 1])) return rc;
        if (int rc = estval_save_N_clust(static_cast<int>(d.nclust))) return rc;
    }
    return 0;
}

// makeDVD: scales M, forms the SRS variance, then D M D into V and stores it where D came from.
// D M D (stride k) into R (stride k), symmetric: through the frame in double-double when there
// is one, else in double.
void dmd(const rob_work& W, const std::vector<double>& D, const std::vector<ddouble>& Dc, const std::vector<double>& M,
         std::vector<double>& A, std::vector<double>& R)
{
    const int k = W.k;
    if (W.frame) {
        std::vector<ddouble> Md(M.size());
        for (size_t i = 0; i < M.size(); ++i) Md[i] = {M[i], 0};
        W.frame->product(k, Dc, Md, D.data(), k, R.data(), k);
        return;
    }
    matmul_k(k, D.data(), M.data(), A.data(), k);
    matmul_k(k, A.data(), D.data(), R.data(), k);
}

int makeDVD(rob_work& W, const std::vector<double>& D, double* V)
{
    robust_design& d = *W.d;
    const int k = W.k;
    const double N = d.n;
    if (weclause && wgttype == 1) {
        if (d.sumw == 0) return error(463);
        scalar_mult_V(k, W.M.data(), k, (N / d.sumw) * (N / d.sumw));
    }
    std::vector<double> A(static_cast<size_t>(k) * k), R(static_cast<size_t>(k) * k);
    const std::vector<ddouble> Dc = W.frame ? W.frame->bread(k, D.data(), k, nullptr) : std::vector<ddouble>{};
    if (d.wantsrs) {
        const double qq = d.minus != 0 ? 1 : 0;
        double e, t;
        if (!d.subpopvar || !d.srssubpop) {
            e = N;
            t = weclause ? d.sumw : N;
        } else if (!weclause) {
            e = t = d.nsub;
        } else if (wgttype == 2) {
            e = t = d.sumwsub;
        } else {
            e = d.nsub;
            t = d.sumwsub;
        }
        double s = (t == 0 || e <= qq) ? 0 : t / (e - qq);
        if (d.fpcvar && s != 0) s *= 1 - e / t;
        if (weclause && wgttype == 1) s *= (N / d.sumw) * (N / d.sumw);
        for (int i = 0; i < k; ++i) {
            W.S[static_cast<size_t>(i) * k + i] = s * W.sd[i];
            for (int j = 0; j < i; ++j) W.S[static_cast<size_t>(i) * k + j] *= s;
        }
        symmetrize(k, W.S.data(), k);
        dmd(W, D, Dc, W.S, A, R);
        dynmattype = mt_user;
        killusermat(d.srsname);
        matrix_handle h;
        if (!matdcl(&h, d.srsname, mk_sym, k, k)) return ab_tmp();
        for (int i = 0; i < k; ++i)
            for (int j = 0; j <= i; ++j) matstel(&h, i, j, R[static_cast<size_t>(i) * k + j]);
        if (int rc = mycopynames(d.srsname, d)) {
            killusermat(d.srsname);
            return rc;
        }
    }
    symmetrize(k, W.M.data(), k);
    dmd(W, D, Dc, W.M, A, R);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            V[static_cast<size_t>(i) * matsize + j] = 0.5 * (R[static_cast<size_t>(i) * k + j] + R[static_cast<size_t>(j) * k + i]);
    if (d.vclass == mt_temp) return 0;
    dynmattype = d.vclass;
    if (d.vclass == mt_saved) {
        if (!matstorx("VCE", mk_sym, V, matsize, 0, k - 1, 0, k - 1)) return ab_est(0);
        return post_robust_e(d);
    }
    return matstorx(d.vname, mk_sym, V, matsize, 0, k - 1, 0, k - 1) ? 0 : 950;
}

// robwork: the sample, the sort and the design pass; D as loaded by the caller.
int robwork(robust_design* d, const std::vector<double>& D, double* V)
{
    const int k = d->nparm;
    sample_rows s;
    if (d->idxvar && d->nused > 0) {
        caller_rows(*d, false, &s);
    } else if (d->idxvar) {
        caller_rows(*d, true, &s);
        if (!d->stratavar && !d->psuvar) {
            // Case A': the counts come from the marker's rows.
            double sw = 0, swsub = 0;
            int nsub = 0;
            for (size_t r = 0; r < s.obs.size(); ++r) {
                sw += s.w[r];
                if (s.in[r]) {
                    ++nsub;
                    swsub += s.w[r];
                }
            }
            const double N = weclause && wgttype == 2 ? sw : static_cast<double>(s.obs.size());
            if (N == 0) {
                d->nused = 0;
                return noobsnoerr();
            }
            d->nused = static_cast<int32_t>(s.obs.size());
            d->n = N;
            d->sumw = sw;
            d->nsub = nsub;
            d->sumwsub = swsub;
        } else {
            // convert_to_index: the marker becomes the index of its rows.
            d->nused = static_cast<int32_t>(s.obs.size());
            if (d->nused == 0) return noobsnoerr();
            for (int r = 1; r <= d->nused; ++r) store(d->idxvar, r, s.obs[r - 1]);
        }
    } else {
        if (int rc = robmark(d, &s)) return rc;
        if (d->nused == 0) return noobsnoerr();
    }

    score_loader load(*d);
    // About the centred regressors where an equation has a constant: far from zero D and M in the
    // raw coordinates are nearly singular, and their product in double cancels to a few digits.
    // (The frame's products cost k^3 in double-double: not for the largest k.)
    sandwich_frame frame;
    if (k <= 200) {
        frame = load.frame(s.obs);
        load.centre_on(frame);
    }
    rob_work W{d, k, &load, &s, {}, {}, {}, {}, {}, {}, {}, k <= 200 ? &frame : nullptr};
    W.M.assign(static_cast<size_t>(k) * k, 0.0);
    if (d->wantsrs) {
        W.S.assign(static_cast<size_t>(k) * k, 0.0);
        W.sd.assign(k, 0.0);
    }
    W.u.assign(k, 0.0);
    W.t.assign(k, 0.0);
    W.T.assign(k, 0.0);

    int rc;
    if (!d->stratavar && !d->psuvar) {
        rc = rob_nostrata_nopsu(W);
    } else {
        std::vector<double> skey, pkey;
        if (d->stratavar) skey = design_keys(d->stratavar, s.obs);
        if (d->psuvar) pkey = design_keys(d->psuvar, s.obs);
        const std::vector<int32_t> order = design_order(skey, pkey, s.obs.size());
        auto permute = [&](auto& v) {
            if (v.empty()) return;
            auto copy = v;
            for (size_t r = 0; r < order.size(); ++r) v[r] = copy[order[r]];
        };
        permute(s.obs);
        permute(s.w);
        permute(s.in);
        permute(skey);
        permute(pkey);
        if (d->idxvar && d->nused > 0)
            for (int r = 1; r <= d->nused; ++r) store(d->idxvar, r, s.obs[r - 1]);
        if (d->stratavar)
            rc = rob_strata(W, skey, pkey, d->psuvar != 0);
        else
            rc = rob_nostrata_psu(W, pkey);
    }
    if (rc) return rc;
    return makeDVD(W, D, V);
}

// D as k x k (stride k): from the store for classes 5 and 9, else from V.
std::vector<double> load_D(const robust_design& d, const double* V)
{
    const int k = d.nparm;
    std::vector<double> D(static_cast<size_t>(k) * k);
    if (d.vclass == mt_temp) {
        for (int i = 0; i < k; ++i)
            for (int j = 0; j <= i; ++j)
                D[static_cast<size_t>(i) * k + j] = D[static_cast<size_t>(j) * k + i] = V[static_cast<size_t>(i) * matsize + j];
        return D;
    }
    dynmattype = d.vclass;
    matrix_handle h;
    matset(d.vname, &h);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) D[static_cast<size_t>(i) * k + j] = h.block ? matel(&h, i, j) : 0;
    return D;
}

}  // namespace

void robustsvyinit(robust_design* d)
{
    *d = robust_design{};
    d->neq = 1;
    // The regressors after the dependent variable, then the constant: the list's end holds 0.
    if (lnvar < maxvrl) {
        varlist_vr[lnvar] = 0;
        varlist_rcp[lnvar] = varlist_recipe{nullptr, 0};
    }
    d->reglist = varlist_vr + 1;
    d->recipes = varlist_rcp + 1;
    d->nlist = d->nparm = lnvar;
    d->minus = 1;
}

int rob_alloc(robust_design* d, double* V)
{
    const std::vector<double> D = load_D(*d, V);
    return robwork(d, D, V);
}

int callrobust(robust_design* d, double* V)
{
    if (d->nparm > matsize) return error(908);
    d->vclass = mt_temp;
    d->vname = "rbstvin";
    int32_t whole[1][2];
    if (d->neq == 1) {
        whole[0][0] = 0;
        whole[0][1] = d->nlist - 1;
        d->eqrange = whole;
    }
    int rc = rob_alloc(d, V);
    d->eqrange = d->neq == 1 ? nullptr : d->eqrange;
    if (rc || d->nused == 0) return rc;
    return post_robust_e(*d) ? ab_est(0) : 0;
}

int alloc_v(robust_design* d)
{
    if (d->nparm > matsize) return error(908);
    std::vector<double> V(static_cast<size_t>(matsize) * d->nparm);
    return rob_alloc(d, V.data());
}
