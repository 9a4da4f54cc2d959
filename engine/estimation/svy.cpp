// engine/estimation/svy.cpp: _svy, survey estimates of means, totals and ratios for each
// variable and group, with their linearised (Taylor-series) variance under a design of strata,
// PSUs and fpc; optionally the simple-random-sampling variance or a jackknife-style variance.
// Method: one marking pass (the weighted totals), one sort by strata and PSU, one design pass
// over the linearised values (two per stratum with strata), then scaling by the estimates'
// denominators. Estimate (g, j) has index (g - 1) + j * nby: variables outer, groups inner.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/build.h"
#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/robust_internal.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

// The record of one _svy call.
struct svy_design {
    int32_t stratavar = 0, psuvar = 0, fpcvar = 0, groupvar = 0;
    unsigned char novariance = 0, jknife = 0;
    int32_t nest = 0;            // estimates k
    int32_t nused = 0, nsub = 0, nby = 1, nstrata = 0, npsu = 0, errcode = 0;
    int32_t meanfirst = 0, meanlast = -1, totfirst = 0, totlast = -1, ratiofirst = 0, ratiolast = -1;
    double sumw = 0, sumwsub = 0;
    double estimate = 0, var = 0, varsrs = 0;
    unsigned char wantsrs = 0, srssubpop = 0, srsmatrix = 0;
    std::string bname, vname, srsname, obsname, npopname;
};

enum est_kind : unsigned char { k_mean, k_total, k_num, k_den };

// The sample and the sums of svymark.
struct svy_sample {
    std::vector<int32_t> obs, grp;
    std::vector<double> wraw, w;     // the weight expression's value; the weight used in the sums
    std::vector<double> y;           // nv values per row
    std::vector<double> T;           // totals per estimate
    std::vector<double> gcount, gsumw;   // per group
};

struct svy_work {
    svy_design* d;
    svy_sample* s;
    int nv, nby, k;
    std::vector<unsigned char> kind;   // per estimate before compression
    bool totals;
    bool weighted;
    std::vector<double> V, S, z, zs;   // V design, S SRS sums (k x k lower), z unit values, zs SRS values
    double Wg(int g) const { return nby == 1 ? d->sumwsub : s->gsumw[g - 1]; }
    // The linearised values of row r into z (unit sums) and zs (SRS sums); false outside all groups.
    bool values(size_t r)
    {
        std::fill(z.begin(), z.end(), 0.0);
        std::fill(zs.begin(), zs.end(), 0.0);
        const int g = s->grp[r];
        const double* y = &s->y[r * nv];
        if (g == 0) {
            if (totals && d->wantsrs && !d->srssubpop)
                for (int p = 0; p < k; ++p)
                    if (kind[p] == k_total) zs[p] = s->T[p];
            return false;
        }
        const double w = s->w[r], W = Wg(g);
        for (int j = 0; j < nv; ++j) {
            const int p = (g - 1) + j * nby;
            switch (kind[p]) {
            case k_mean:
                zs[p] = W * y[j] - s->T[p];
                z[p] = w * zs[p];
                break;
            case k_total: {
                z[p] = w * y[j];
                const double P = d->srssubpop ? W : d->sumw;
                zs[p] = P * y[j] - s->T[p];
                if (!d->srssubpop)
                    for (int h = 1; h <= nby; ++h)
                        if (h != g) zs[(h - 1) + j * nby] = -s->T[(h - 1) + j * nby];
                break;
            }
            case k_num: {
                const int q = p + nby;
                zs[p] = s->T[q] * y[j] - s->T[p] * y[j + 1];
                z[p] = w * zs[p];
                break;
            }
            default: break;
            }
        }
        return true;
    }
    void srs(size_t r, bool ingroup, double f)
    {
        if (!d->wantsrs) return;
        if (!ingroup && !(totals && !d->srssubpop)) return;
        const double wt = d->jknife ? f : s->w[r];
        for (int i = 0; i < k; ++i) {
            const double a = wt * zs[i];
            if (a == 0) continue;
            double* row = &S[static_cast<size_t>(i) * k];
            for (int j = 0; j <= i; ++j) row[j] += a * zs[j];
        }
    }
};

int only_one(const char* what) { return errline(460, what); }

// The fpc value of a row; fpc absent gives 0 (never read).
double fpc_at(const svy_design& d, int obs) { return d.fpcvar ? nexum_data(d.fpcvar, obs) : 0; }

// The estimates from totals T and group weight sums Wsum; false where one is not defined.
void estimates_of(const svy_work& W, const double* T, const double* Wsum, double* th, unsigned char* ok)
{
    for (int p = 0; p < W.k; ++p) {
        const double g = Wsum[p % W.nby];
        switch (W.kind[p]) {
        case k_mean: ok[p] = g != 0, th[p] = ok[p] ? T[p] / g : 0; break;
        case k_total: ok[p] = 1, th[p] = T[p]; break;
        case k_num: ok[p] = T[p + W.nby] != 0, th[p] = ok[p] ? T[p] / T[p + W.nby] : 0; break;
        default: ok[p] = 0, th[p] = 0; break;
        }
    }
}

// The stratified delete-one jackknife: each unit of the stratum rows [a, b) left out in turn,
// the others' weights raised by m/(m - 1), and (m - 1)/m (theta_(hi) - theta)(theta_(hi) - theta)'
// added to the variance (the full-sample estimate as centre).
template <class UnitEnd>
void jackknife_stratum(svy_work& W, size_t a, size_t b, int m, UnitEnd unit_end)
{
    const svy_sample& s = *W.s;
    const int k = W.k, nby = W.nby, nv = W.nv;
    std::vector<double> Wfull(static_cast<size_t>(nby)), th0(k), th(k), Th(k, 0.0), Ch(nby, 0.0), T(k), Wr(nby);
    std::vector<unsigned char> ok0(k), ok(k);
    for (int g = 1; g <= nby; ++g) Wfull[static_cast<size_t>(g - 1)] = W.Wg(g);
    estimates_of(W, s.T.data(), Wfull.data(), th0.data(), ok0.data());
    // Each unit's totals and weight sums by group, then the stratum's.
    std::vector<std::vector<double>> ut, uc;
    for (size_t r = a; r < b;) {
        const size_t e = unit_end(r, b);
        std::vector<double> t(k, 0.0), c(nby, 0.0);
        for (size_t q = r; q < e; ++q) {
            const int g = s.grp[q];
            if (g == 0) continue;
            for (int j = 0; j < nv; ++j) t[(g - 1) + j * nby] += s.w[q] * s.y[q * nv + j];
            c[g - 1] += s.w[q];
        }
        for (int p = 0; p < k; ++p) Th[p] += t[p];
        for (int g = 0; g < nby; ++g) Ch[g] += c[g];
        ut.push_back(std::move(t));
        uc.push_back(std::move(c));
        r = e;
    }
    const double up = m / (m - 1.0), f = (m - 1.0) / m;
    for (size_t u = 0; u < ut.size(); ++u) {
        for (int p = 0; p < k; ++p) T[p] = s.T[p] - Th[p] + up * (Th[p] - ut[u][p]);
        for (int g = 0; g < nby; ++g) Wr[g] = Wfull[g] - Ch[g] + up * (Ch[g] - uc[u][g]);
        estimates_of(W, T.data(), Wr.data(), th.data(), ok.data());
        for (int p = 0; p < k; ++p) th[p] = ok0[p] && ok[p] ? th[p] - th0[p] : 0;
        for (int i = 0; i < k; ++i)
            for (int j = 0; j <= i; ++j) W.V[static_cast<size_t>(i) * k + j] += f * th[i] * th[j];
    }
}

// The design pass over rows ordered by strata and PSU.
int svywork(svy_work& W, const std::vector<double>& skey, const std::vector<double>& pkey)
{
    svy_design& d = *W.d;
    svy_sample& s = *W.s;
    const int k = W.k;
    const size_t n = s.obs.size();
    fpc_checker fpc;
    std::vector<double> t(k), C(k, 0.0), Th(k);
    for (int p = 0; p < k; ++p)
        if (W.kind[p] == k_total) C[p] = s.T[p];
    auto unit_end = [&](size_t a, size_t lim) {
        size_t b = a + 1;
        if (d.psuvar)
            while (b < lim && pkey[b] == pkey[a]) ++b;
        return b;
    };
    // The unit's summed contribution, adding each member's SRS share (jackknife: factor f).
    auto unit_sum = [&](size_t a, size_t b, double f) -> int {
        std::fill(t.begin(), t.end(), 0.0);
        for (size_t r = a; r < b; ++r) {
            if (poll_break()) return 1;
            const bool in = W.values(r);
            W.srs(r, in, f);
            for (int j = 0; j < k; ++j) t[j] += W.z[j];
        }
        return 0;
    };

    if (d.jknife || d.novariance || d.stratavar) {
        // Strata (the whole sample one stratum without a strata variable).
        int nstrata = 0, units_all = 0;
        for (size_t a = 0; a < n;) {
            size_t b = a;
            while (b < n && (skey.empty() || skey[b] == skey[a])) ++b;
            ++nstrata;
            int mh = 0;
            for (size_t r = a; r < b; r = unit_end(r, b)) ++mh;
            for (size_t r = a; r < b; ++r)
                if (d.fpcvar)
                    if (int rc = fpc.check1(fpc_at(d, s.obs[r]), r == a)) return rc;
            if (mh == 1) return only_one("stratum with only one PSU detected");
            units_all += mh;
            if (d.jknife) {
                // The SRS sums keep their jackknife factor; the variance is the replicates'.
                const double fs = W.weighted ? s.wraw[a] / (static_cast<double>(mh) * mh)
                                             : (mh - 1.0) / (static_cast<double>(mh) * mh * mh);
                for (size_t r = a; r < b;) {
                    const size_t e = unit_end(r, b);
                    if (int rc = unit_sum(r, e, fs)) return rc;
                    r = e;
                }
                jackknife_stratum(W, a, b, mh, unit_end);
            } else if (!d.novariance) {
                double fh = 1 / ((mh - 1.0) * mh);
                if (d.fpcvar)
                    if (int rc = fpc.check2(&fh, fpc_at(d, s.obs[a]), mh)) return rc;
                std::fill(Th.begin(), Th.end(), 0.0);
                // First pass: the stratum total; second: the centred unit sums.
                for (size_t r = a; r < b;) {
                    const size_t e = unit_end(r, b);
                    if (int rc = unit_sum(r, e, fh)) return rc;
                    for (int j = 0; j < k; ++j) Th[j] += t[j];
                    r = e;
                }
                for (size_t r = a; r < b;) {
                    const size_t e = unit_end(r, b);
                    std::fill(t.begin(), t.end(), 0.0);
                    for (size_t q = r; q < e; ++q) {
                        W.values(q);
                        for (int j = 0; j < k; ++j) t[j] += W.z[j];
                    }
                    addV(k, t.data(), Th.data(), W.V.data(), k, mh, fh);
                    r = e;
                }
            }
            a = b;
        }
        d.nstrata = nstrata;
        d.npsu = units_all;
        return 0;
    }
    if (d.psuvar) {
        int G = 0;
        for (size_t r = 0; r < n; r = unit_end(r, n)) ++G;
        if (G < 2) return only_one("only one PSU detected");
        for (size_t r = 0; r < n; ++r)
            if (d.fpcvar)
                if (int rc = fpc.check1(fpc_at(d, s.obs[r]), r == 0)) return rc;
        double f = W.totals ? 1 / (static_cast<double>(G) * (G - 1)) : G / (G - 1.0);
        if (d.fpcvar)
            if (int rc = fpc.check2(&f, fpc_at(d, s.obs[0]), G)) return rc;
        for (size_t r = 0; r < n;) {
            const size_t e = unit_end(r, n);
            if (int rc = unit_sum(r, e, 1)) return rc;
            if (W.totals)
                addV(k, t.data(), C.data(), W.V.data(), k, G, 1);
            else
                addV0(k, t.data(), W.V.data(), k, 1);
            r = e;
        }
        scalar_mult_V(k, W.V.data(), k, f);
        d.npsu = G;
        d.nstrata = 1;
        return 0;
    }
    const double N = static_cast<double>(n);
    if (n < 2) return only_one("only one observation detected");
    for (size_t r = 0; r < n; ++r)
        if (d.fpcvar)
            if (int rc = fpc.check1(fpc_at(d, s.obs[r]), r == 0)) return rc;
    double f = 1 / ((N - 1) * N);
    if (d.fpcvar)
        if (int rc = fpc.check2(&f, fpc_at(d, s.obs[0]), N)) return rc;
    for (size_t r = 0; r < n; ++r) {
        if (int rc = unit_sum(r, r + 1, 1)) return rc;
        addV(k, t.data(), C.data(), W.V.data(), k, N, 1);
    }
    scalar_mult_V(k, W.V.data(), k, f);
    d.npsu = static_cast<int32_t>(n);
    d.nstrata = 1;
    return 0;
}

// Multiplies row and column p of a k x k lower triangle by a.
void scale_rc(std::vector<double>& A, int k, int p, double a)
{
    for (int j = 0; j < k; ++j) {
        const int r = std::max(p, j), c = std::min(p, j);
        A[static_cast<size_t>(r) * k + c] *= (j == p ? a * a : a);
    }
}

// Stores a k x k lower triangle (symmetric) or a row vector as a user matrix with standard names.
int store_user(const std::string& name, const double* a, int rows, int cols, bool sym)
{
    matrix_handle h;
    dynmattype = mt_user;
    if (int rc = makeusermat(&h, name.c_str(), sym ? mk_sym : mk_full, rows, cols)) return rc;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < (sym ? i + 1 : cols); ++j) matstel(&h, i, j, a[static_cast<size_t>(i) * cols + j]);
    return 0;
}

// makeV and makeVsrs: estimates, scaling, compression, SRS factors; stores the matrices.
int makeV(svy_work& W, std::vector<double>& b)
{
    svy_design& d = *W.d;
    svy_sample& s = *W.s;
    int k = W.k;
    b.assign(k, 0.0);
    for (int p = 0; p < k; ++p) {
        const int g = p % W.nby + 1;
        double a = 1;
        switch (W.kind[p]) {
        case k_mean: {
            const double Wg = W.Wg(g);
            if (Wg == 0) {
                d.errcode = 3;
                b[p] = 1e99;
                a = 0;
            } else {
                b[p] = s.T[p] / Wg;
                a = d.jknife ? 1 / Wg : 1 / (Wg * Wg);
            }
            break;
        }
        case k_total: b[p] = s.T[p]; break;
        case k_num: {
            const double D = s.T[p + W.nby];
            if (D == 0) {
                d.errcode = 4;
                b[p] = 1e99;
                a = 0;
            } else {
                b[p] = s.T[p] / D;
                a = 1 / (D * D);
            }
            break;
        }
        default: break;
        }
        if (a != 1) {
            if (!d.jknife) scale_rc(W.V, k, p, a);   // the replicates' variance is complete
            if (d.wantsrs) scale_rc(W.S, k, p, a);
        }
    }
    // Compression: the denominators leave.
    std::vector<int> keep;
    for (int p = 0; p < k; ++p)
        if (W.kind[p] != k_den) keep.push_back(p);
    const int kk = static_cast<int>(keep.size());
    auto compress = [&](const std::vector<double>& A) {
        std::vector<double> out(static_cast<size_t>(kk) * kk);
        for (int i = 0; i < kk; ++i)
            for (int j = 0; j <= i; ++j) out[static_cast<size_t>(i) * kk + j] = A[static_cast<size_t>(keep[i]) * k + keep[j]];
        return out;
    };
    std::vector<double> V = compress(W.V), S = d.wantsrs ? compress(W.S) : std::vector<double>{};
    std::vector<double> bb, nobsv, npop;
    std::vector<unsigned char> kind;
    std::vector<int> grp;
    for (int p : keep) {
        bb.push_back(b[p]);
        kind.push_back(W.kind[p]);
        grp.push_back(p % W.nby + 1);
        nobsv.push_back(W.nby == 1 ? d.nsub : s.gcount[p % W.nby]);
        npop.push_back(W.nby == 1 ? d.sumwsub : s.gsumw[p % W.nby]);
    }
    b = bb;
    k = kk;
    d.nest = k;
    if (k == 1) {
        d.estimate = b[0];
        d.var = V[0];
    }
    if (!d.vname.empty())
        if (int rc = store_user(d.vname, V.data(), k, k, true)) return rc;

    if (d.wantsrs) {
        // makeVsrs: total positions over P, then the sample's (or the groups') factors.
        for (int p = 0; p < k; ++p) {
            if (kind[p] != k_total) continue;
            const double P = d.srssubpop ? W.Wg(grp[p]) : d.sumw;
            scale_rc(S, k, p, P == 0 ? 0 : 1 / P);
        }
        if (!d.srssubpop) {
            const double n = d.nused;
            double f = n <= 1 ? 0 : (d.jknife ? (d.sumw - 1) / d.sumw : d.sumw / (n - 1));
            if (d.fpcvar && f != 0) f *= d.sumw == 0 ? 0 : 1 - n / d.sumw;
            scalar_mult_V(k, S.data(), k, f);
        } else {
            for (int i = 0; i < k; ++i)
                for (int j = 0; j <= i; ++j) {
                    if (grp[i] != grp[j]) continue;
                    const double m = W.nby == 1 ? d.nsub : s.gcount[grp[i] - 1];
                    const double Wg = W.Wg(grp[i]);
                    double f = m <= 1 ? 0 : Wg / (m - 1);
                    if (d.fpcvar) f *= Wg == 0 ? 0 : 1 - m / Wg;
                    S[static_cast<size_t>(i) * k + j] *= f;
                }
        }
        if (k == 1) d.varsrs = S[0];
        if (d.srsmatrix)
            if (int rc = store_user(d.srsname, S.data(), k, k, true)) return rc;
    }
    if (!d.bname.empty())
        if (int rc = store_user(d.bname, b.data(), 1, k, false)) return rc;
    if (W.nby > 1) {
        if (!d.obsname.empty())
            if (int rc = store_user(d.obsname, nobsv.data(), 1, k, false)) return rc;
        if (!d.npopname.empty())
            if (int rc = store_user(d.npopname, npop.data(), 1, k, false)) return rc;
    }
    return 0;
}

// svymark: the sample, the totals and the group sums.
int svymark(svy_design* d, int nv, svy_sample* s, int k)
{
    s->T.assign(k, 0.0);
    s->gcount.assign(d->nby, 0.0);
    s->gsumw.assign(d->nby, 0.0);
    std::vector<var_cursor> ys;
    for (int j = 0; j < nv; ++j) ys.push_back(varcursor(varlist_vr[j]));
    std::vector<double> y(nv);
    double sumw = 0;
    for (int i = nobs1; i <= nobs2; ++i) {
        if (poll_break()) return 1;
        if (!selobs(i)) continue;
        double wraw = 1, w = 1;
        if (weclause) {
            wraw = xeq(&wepgm, i);
            if (d->jknife) {
                if (!(wraw >= 0 && wraw <= 1)) return errline(459, "invalid jackknife weight detected");
            } else {
                if (wraw < misval && wraw < 0 && wgttype != 8) return error(402);
                if (wraw >= misval) continue;
                w = wraw;
            }
        }
        if (!tousevar(d->stratavar, i, true) || !tousevar(d->psuvar, i, true) || !tousevar(d->fpcvar, i, false))
            continue;
        int g = 1;
        if (d->groupvar) {
            const double gv = nexum_data(d->groupvar, i);
            if (gv >= misval) continue;
            if (gv < 0 || gv != std::floor(gv) || gv > d->nby) return error(198);
            g = static_cast<int>(gv);
        }
        bool ok = true;
        for (int j = 0; j < nv && ok; ++j) {
            y[j] = nxget(ys[j].type, ys[j].at(i));
            ok = y[j] < misval;
        }
        if (!ok) continue;
        if (g != 0) {
            for (int j = 0; j < nv; ++j) s->T[(g - 1) + j * d->nby] += w * y[j];
            if (d->nby == 1) {
                ++d->nsub;
                d->sumwsub += w;
            } else {
                s->gcount[g - 1] += 1;
                s->gsumw[g - 1] += w;
            }
        }
        s->obs.push_back(i);
        s->grp.push_back(g);
        s->wraw.push_back(wraw);
        s->w.push_back(w);
        s->y.insert(s->y.end(), y.begin(), y.end());
        sumw += w;
    }
    d->nused = static_cast<int32_t>(s->obs.size());
    d->sumw = weclause ? sumw : d->nused;
    if (d->nused == 0) return noobsnoerr();
    return 0;
}

// svygettype: the ranges of means, totals and ratios from type() and the varlist's groups.
int svygettype(svy_design* d, const char* text, int nv)
{
    std::vector<std::pair<int, int>> groups;
    if (nblist == 0) {
        groups.push_back({0, nv - 1});
    } else {
        for (int i = 0; i < nblist; ++i) groups.push_back({blist[i], blist[i + 1] - 1});
    }
    if (groups.size() > 3) return error(198);
    std::vector<std::string> words;
    for (const char* p = text; *p;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char* e = p;
        while (*e && *e != ' ') ++e;
        words.emplace_back(p, e);
        p = e;
    }
    if (words.size() > groups.size()) return error(198);
    int used = 0;
    bool seen[3] = {false, false, false};
    for (size_t i = 0; i < words.size(); ++i) {
        const int c = std::tolower(static_cast<unsigned char>(words[i][0]));
        int which = c == 'm' ? 0 : c == 't' ? 1 : c == 'r' ? 2 : -1;
        if (which < 0 || seen[which]) return error(198);
        seen[which] = true;
        const auto [a, b] = groups[i];
        if (which == 0) d->meanfirst = a, d->meanlast = b;
        if (which == 1) d->totfirst = a, d->totlast = b;
        if (which == 2) d->ratiofirst = a, d->ratiolast = b;
        used += b - a + 1;
    }
    if (used != nv) return error(198);
    if (d->ratiolast >= d->ratiofirst && (d->ratiolast - d->ratiofirst + 1) % 2 != 0) return error(198);
    return 0;
}

// A one-variable option: its number, 0 when absent.
int optvar(const char* name, int minlen)
{
    int32_t v[2] = {0, 0};
    return findvlist(name, minlen, v, 1) == 1 ? v[0] : 0;
}

std::string optname(const char* name, int minlen)
{
    char buf[80];
    findargasis(name, minlen, buf, sizeof buf);
    return trimblnk(buf);
}

void svysave(const svy_design& d, bool by)
{
    auto put = [&](const char* name, int slot, double v) {
        retval_set_scalar(name, v);
        usresult[slot] = v;
    };
    put("N", 1, d.nused);
    if (d.nused == 0) return;
    put("N_strata", 2, d.nstrata);
    put("N_psu", 3, d.npsu);
    put("N_pop", 4, d.sumw);
    if (by) put("N_by", 5, d.nby);
    if (by && d.nby == 1) {
        put("N_sub", 6, d.nsub);
        put("N_subpop", 7, d.sumwsub);
    }
    if (d.nest == 1) {
        put("estimate", 8, d.estimate);
        put("Var", 9, d.var);
        if (d.wantsrs) put("Var_srs", 10, d.varsrs);
    }
    put("errcode", 11, d.errcode);
}

}  // namespace

int svy()
{
    vable = 1;
    opable = 0;
    wgtable = 0;
    wgtallowt = 4 | 8;
    parinfo.tsok = 3;
    if (int rc = parse()) return rc;
    const int nv = lnvar;

    svy_design d;
    d.stratavar = optvar("strata", 3);
    d.psuvar = optvar("psu", 3);
    d.fpcvar = optvar("fpc", 3);
    d.groupvar = optvar("by", 2);
    double nby = 1;
    if (double v[1]; findoptv("nby", 3, v, 1, 0) == 1) nby = v[0];
    char typebuf[80];
    findargasis("type", 1, typebuf, sizeof typebuf);
    const std::string type = trimblnk(typebuf);
    const bool typegiven = lastio != 0 || type.size();
    d.novariance = findopt("novariance", 5, 0) ? 1 : 0;
    d.jknife = findopt("jknife", 6, 0) ? 1 : 0;
    d.bname = optname("b", 1);
    d.vname = optname("variance", 1);
    d.srsname = optname("vsrs", 4);
    if (nby > 1) {
        d.obsname = optname("obs", 3);
        d.npopname = optname("npop", 4);
    }
    if (d.groupvar && !d.srsname.empty()) d.srssubpop = findopt("srssubpop", 3, 0) ? 1 : 0;
    if (d.jknife && d.novariance) return errline(198, "options jknife and novariance may not be combined");
    if (d.jknife && d.srssubpop) return errline(198, "options jknife and srssubpop may not be combined");
    if (d.jknife && nby >= 2) return errline(198, "only nby(1) is allowed with option jknife");
    if (int rc = chkopt()) return rc;
    if (!typegiven && nblist > 1) return error(198);
    if (type.size() > 19) return error(198);
    if (nby != std::floor(nby) || (!d.groupvar && nby != 1) || nby < 1) return error(198);
    d.nby = static_cast<int32_t>(nby);
    for (const std::string* n : {&d.bname, &d.vname, &d.obsname, &d.npopname})
        if (!n->empty())
            if (int rc = ismatname(n->c_str(), nullptr)) return rc;
    if (!d.srsname.empty() && d.srsname != "*")
        if (int rc = ismatname(d.srsname.c_str(), nullptr)) return rc;
    d.wantsrs = d.srsname.empty() ? 0 : 1;
    d.srsmatrix = d.wantsrs && d.srsname != "*";
    d.meanfirst = 0;
    d.meanlast = nv - 1;
    if (typegiven) {
        d.meanlast = -1;
        if (int rc = svygettype(&d, type.c_str(), nv)) return rc;
    }
    if (d.jknife && d.meanlast < d.meanfirst)
        return errline(198, older_build() ? "option jknife is only allowed with type(mean)"
                                          : "option jknife is allowed only with type(mean)");
    wgtdflt(4);

    if (d.nby > matsize || static_cast<long>(d.nby) * nv > matsize) return error(908);
    const int k = d.nby * nv;
    killus();

    svy_sample s;
    if (int rc = svymark(&d, nv, &s, k)) return rc;
    if (d.nused == 0) {
        svysave(d, false);
        return 0;
    }
    svy_work W{&d, &s, nv, d.nby, k, std::vector<unsigned char>(k, k_mean), false, weclause != 0, {}, {}, {}, {}};
    for (int p = 0; p < k; ++p) {
        const int j = p / d.nby;
        if (j >= d.totfirst && j <= d.totlast) W.kind[p] = k_total, W.totals = true;
        if (j >= d.ratiofirst && j <= d.ratiolast) W.kind[p] = (j - d.ratiofirst) % 2 == 0 ? k_num : k_den;
    }
    W.V.assign(static_cast<size_t>(k) * k, 0.0);
    if (d.wantsrs) W.S.assign(static_cast<size_t>(k) * k, 0.0);
    W.z.assign(k, 0.0);
    W.zs.assign(k, 0.0);

    std::vector<double> skey, pkey;
    if (d.stratavar) skey = design_keys(d.stratavar, s.obs);
    if (d.psuvar) pkey = design_keys(d.psuvar, s.obs);
    if (d.stratavar || d.psuvar) {
        const std::vector<int32_t> order = design_order(skey, pkey, s.obs.size());
        auto permute = [&](auto& v, size_t width) {
            if (v.empty()) return;
            auto copy = v;
            for (size_t r = 0; r < order.size(); ++r)
                for (size_t c = 0; c < width; ++c) v[r * width + c] = copy[order[r] * width + c];
        };
        permute(s.obs, 1);
        permute(s.grp, 1);
        permute(s.wraw, 1);
        permute(s.w, 1);
        permute(s.y, nv);
        permute(skey, 1);
        permute(pkey, 1);
    }
    if (int rc = svywork(W, skey, pkey)) return rc;
    std::vector<double> b;
    if (int rc = makeV(W, b)) return rc;
    svysave(d, d.groupvar != 0);
    return 0;
}
