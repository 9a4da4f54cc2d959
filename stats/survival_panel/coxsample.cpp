// stats/survival_panel/coxsample.cpp: the estimation sample of cox, the time-function values
// of texp, the implied entry times of tvid data and the risk-set order of the records.
//
// The order is total: stratum, time, status (failure 1 before entry 2 before censoring 3),
// then observation number. A failure at t therefore sees every observation that entered
// before t and has not left: an entry at exactly t comes after it, a censoring at t too.
// Since the order is total, any correct sort gives it; the records are sorted once with
// packed keys.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/survival_panel/cox_internal.h"

namespace {

bool missing_at(int v, int j)
{
    if (v <= 0) return false;
    if (isstrtype(typlist[v - 1])) {
        char buf[2100];
        return snexum_data(v, j, buf)[0] == '\0';
    }
    return nexum_data(v, j) >= misval;
}

// The one-observation decision: 0 left out or marked, else a return code.
int markobs(cox_problem* cp, int j, bool* in, double* wt)
{
    *in = false;
    if (!selobs(j)) return 0;
    if (missing_at(cp->time_var, j) || missing_at(cp->offset_var, j)) return 0;
    for (int p = 1; p < lnvar; ++p)
        if (missing_at(varlist_vr[p], j)) return 0;
    for (int v : cp->tvc_vars)
        if (missing_at(v, j)) return 0;
    for (int s = 0; s < cp->n_strata; ++s)
        if (missing_at(cp->strata_vars[s], j)) return 0;
    if (missing_at(cp->robust_req.clustvar, j) || missing_at(cp->dead_var, j) || missing_at(cp->id_var, j) ||
        missing_at(cp->t0_var, j))
        return 0;
    if (cp->t0_var && nexum_data(cp->t0_var, j) >= nexum_data(cp->time_var, j))
        return errline(498, {"t0(", varlist[cp->t0_var - 1], ") >= ", varlist[cp->time_var - 1], " in some obs."});
    *wt = 1;
    if (weclause) {
        const double v = xeq(&wepgm, j);
        if (v >= misval || v == 0) return 0;
        if (wgttype != 8) {
            if (v < 0) return error(402);
            if (wgttype == 2 && v != std::floor(v)) return error(401);
        }
        *wt = v;
    }
    *in = true;
    return 0;
}

}  // namespace

double cox_problem::setvals(int i, const double* b, double f, double* x) const
{
    const int p = n_cov, q = n_tvc;
    const double* xi = X.data() + static_cast<size_t>(i) * p;
    double s = off.empty() ? 0.0 : off[i];
    for (int a = 0; a < p; ++a) {
        x[a] = xi[a];
        s += b[a] * xi[a];
    }
    const double* zi = Z.data() + static_cast<size_t>(i) * q;
    for (int a = 0; a < q; ++a) {
        x[p + a] = zi[a] * f;
        s += b[p + a] * x[p + a];
    }
    if (n_groups) {
        double* g = x + p + q;
        std::fill(g, g + n_groups, 0.0);
        g[grp[i]] = 1;
        s += b[p + q + grp[i]];
    }
    return s;
}

double cox_problem::setindex(int i, const double* b, double f) const
{
    const int p = n_cov, q = n_tvc;
    const double* xi = X.data() + static_cast<size_t>(i) * p;
    double s = off.empty() ? 0.0 : off[i];
    for (int a = 0; a < p; ++a) s += b[a] * xi[a];
    const double* zi = Z.data() + static_cast<size_t>(i) * q;
    for (int a = 0; a < q; ++a) s += b[p + a] * (zi[a] * f);
    if (n_groups) s += b[p + q + grp[i]];
    return s;
}

int marksample(cox_problem* cp, const ml_problem*)
{
    cp->n_obs = 0;
    cp->weight_sum = 0;
    cp->inmark.assign(static_cast<size_t>(nobs) + 1, 0);
    for (int j = 1; j <= nobs; ++j) {
        if (fastaccess0) bstore(fastaccess0, j, 0);
        if (fastaccess2) store(fastaccess2, j, 0);
    }
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        bool in = false;
        double wt = 1;
        if (int rc = markobs(cp, j, &in, &wt)) return rc;
        if (!in) continue;
        if (fastaccess0) bstore(fastaccess0, j, 1);
        cp->inmark[j] = 1;
        if (fastaccess2) store(fastaccess2, j, wt);
        cp->weight_sum += wt;
        ++cp->n_obs;
    }
    if (fastaccess0) s_updata(fastaccess0);
    return 0;
}

int addfoft(cox_problem* cp)
{
    compiled_expression pgm{};
    // The option's text is an expression as typed, blanks and all: compile it from the tokenizer.
    std::vector<char> text(cp->texp_text.begin(), cp->texp_text.end());
    text.push_back('\0');
    int rc = 0;
    {
        tok_borrow borrow;
        settok(text.data());
        rc = compexp(&pgm, 0, 0, 0);
        if (!rc && *gettok(prsestd)) rc = error(198);
    }
    if (rc) {
        outlev_guard lev(outlev_error);
        spout21("texp() contains invalid expression");
        newline();
        return rc;
    }
    cp->ft.assign(nobs + 1, misval);   // by observation until readkeys
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!cp->inmark[j]) continue;
        if (cp->dead_var && nexum_data(cp->dead_var, j) == 0) continue;
        const double v = xeq(&pgm, j);
        if (v >= misval) return errline(459, "texp() evaluates to missing at one or more failure times");
        cp->ft[j] = v;
    }
    return 0;
}

int readkeys(cox_problem* cp)
{
    std::vector<int32_t>& obs = cp->obs;
    obs.clear();
    for (int j = nobs1; j <= nobs2; ++j)
        if (cp->inmark[j]) obs.push_back(j);
    const int n = static_cast<int>(obs.size());
    cp->n_sample = n;
    auto column = [&](int v, double* dst, size_t stride) {
        const var_cursor c = varcursor(v);
        for (int i = 0; i < n; ++i) dst[static_cast<size_t>(i) * stride] = nxget(c.type, c.at(obs[i]));
    };
    cp->t.resize(n);
    column(cp->time_var, cp->t.data(), 1);
    cp->t0.assign(n, 0.0);
    if (cp->t0_var && !cp->has_id) column(cp->t0_var, cp->t0.data(), 1);
    cp->dead.assign(n, 1);
    if (cp->dead_var) {
        const var_cursor c = varcursor(cp->dead_var);
        for (int i = 0; i < n; ++i) cp->dead[i] = nxget(c.type, c.at(obs[i])) != 0;
    }
    if (!cp->texp_text.empty()) {
        std::vector<double> byobs = std::move(cp->ft);
        cp->ft.resize(n);
        for (int i = 0; i < n; ++i) cp->ft[i] = byobs[obs[i]];
    } else {
        cp->ft = cp->t;
    }
    // Strata as dense ranks: numbers ascending, strings by bytes.
    cp->stratum.assign(n, 0);
    if (cp->n_strata && n) {
        const int ns = cp->n_strata;
        std::vector<double> num(static_cast<size_t>(n) * ns, 0.0);
        std::vector<std::string> str;
        std::vector<int> sidx(ns, -1);
        int nstr = 0;
        for (int s = 0; s < ns; ++s)
            if (isstrtype(typlist[cp->strata_vars[s] - 1])) sidx[s] = nstr++;
        str.resize(static_cast<size_t>(n) * nstr);
        for (int s = 0; s < ns; ++s) {
            const int v = cp->strata_vars[s];
            if (sidx[s] >= 0) {
                char buf[2100];
                for (int i = 0; i < n; ++i) str[static_cast<size_t>(i) * nstr + sidx[s]] = snexum_data(v, obs[i], buf);
            } else {
                column(v, num.data() + s, ns);
            }
        }
        auto cmp = [&](int a, int b2) {
            for (int s = 0; s < ns; ++s) {
                if (sidx[s] >= 0) {
                    const int c = str[static_cast<size_t>(a) * nstr + sidx[s]].compare(str[static_cast<size_t>(b2) * nstr + sidx[s]]);
                    if (c) return c;
                } else {
                    const double x = num[static_cast<size_t>(a) * ns + s], y = num[static_cast<size_t>(b2) * ns + s];
                    if (x < y) return -1;
                    if (x > y) return 1;
                }
            }
            return 0;
        };
        std::vector<int> ord(n);
        std::iota(ord.begin(), ord.end(), 0);
        std::sort(ord.begin(), ord.end(), [&](int a, int b2) { return cmp(a, b2) < 0; });
        int r = 0;
        for (int k = 0; k < n; ++k) {
            if (k > 0 && cmp(ord[k - 1], ord[k]) != 0) ++r;
            cp->stratum[ord[k]] = r;
        }
    }
    return poll_break() ? 1 : 0;
}

int readcovariates(cox_problem* cp)
{
    const std::vector<int32_t>& obs = cp->obs;
    const int n = cp->n_sample;
    cp->n_cov = lnvar - 1;
    const int p = cp->n_cov, q = cp->n_tvc;
    auto column = [&](int v, double* dst, size_t stride) {
        const var_cursor c = varcursor(v);
        for (int i = 0; i < n; ++i) dst[static_cast<size_t>(i) * stride] = nxget(c.type, c.at(obs[i]));
    };
    // Row by row: one observation's values lie together in the data area.
    std::vector<var_cursor> xc;
    for (int a = 0; a < p; ++a) xc.push_back(varcursor(varlist_vr[a + 1]));
    cp->X.resize(static_cast<size_t>(n) * p);
    double* X = cp->X.data();
    for (int i = 0; i < n; ++i) {
        if ((i & 0xFFFF) == 0 && poll_break()) return 1;
        for (int a = 0; a < p; ++a) X[static_cast<size_t>(i) * p + a] = nxget(xc[a].type, xc[a].at(obs[i]));
    }
    cp->Z.resize(static_cast<size_t>(n) * q);
    for (int a = 0; a < q; ++a) column(cp->tvc_vars[a], cp->Z.data() + a, q);
    cp->off.clear();
    if (cp->offset_var) {
        cp->off.resize(n);
        column(cp->offset_var, cp->off.data(), 1);
    }
    cp->w.clear();
    if (cp->has_weights) {
        cp->w.resize(n);
        column(fastaccess2, cp->w.data(), 1);
    }
    cp->grp.clear();
    if (cp->n_groups) {
        cp->grp.resize(n);
        const var_cursor c = varcursor(cp->gampen_var);
        for (int i = 0; i < n; ++i) cp->grp[i] = static_cast<int32_t>(nxget(c.type, c.at(obs[i]))) - 1;
    }
    return poll_break() ? 1 : 0;
}

int fixvt0(cox_problem* cp)
{
    const int n = cp->n_sample;
    std::vector<double> id(n);
    {
        const var_cursor c = varcursor(cp->id_var);
        const bool str = isstrtype(typlist[cp->id_var - 1]);
        std::vector<std::string> sid;
        if (str) {
            char buf[2100];
            sid.resize(n);
            for (int i = 0; i < n; ++i) sid[i] = snexum_data(cp->id_var, cp->obs[i], buf);
            std::vector<int> ord(n);
            std::iota(ord.begin(), ord.end(), 0);
            std::sort(ord.begin(), ord.end(), [&](int a, int b) { return sid[a] < sid[b]; });
            int r = 0;
            for (int k = 0; k < n; ++k) {
                if (k > 0 && sid[ord[k - 1]] != sid[ord[k]]) ++r;
                id[ord[k]] = r;
            }
        } else {
            for (int i = 0; i < n; ++i) id[i] = nxget(c.type, c.at(cp->obs[i]));
        }
    }
    std::vector<int> ord(n);
    std::iota(ord.begin(), ord.end(), 0);
    std::sort(ord.begin(), ord.end(), [&](int a, int b) {
        if (cp->stratum[a] != cp->stratum[b]) return cp->stratum[a] < cp->stratum[b];
        if (id[a] != id[b]) return id[a] < id[b];
        if (cp->t[a] != cp->t[b]) return cp->t[a] < cp->t[b];
        return a < b;
    });
    for (int k = 0; k < n; ++k) {
        const int i = ord[k];
        const bool first = k == 0 || cp->stratum[ord[k - 1]] != cp->stratum[i] || id[ord[k - 1]] != id[i];
        const double e = first ? 0.0 : cp->t[ord[k - 1]];
        if (e >= cp->t[i]) return errline(498, {"implied t0() >= ", varlist[cp->time_var - 1]});
        cp->t0[i] = e;
    }
    return poll_break() ? 1 : 0;
}

namespace {

// Doubles as unsigned integers of the same order (missing values never reach here).
uint64_t orderbits(double x)
{
    uint64_t u;
    if (x == 0) x = 0;   // -0 sorts with +0
    std::memcpy(&u, &x, sizeof u);
    return (u >> 63) ? ~u : (u | (uint64_t{1} << 63));
}

struct sortkey {
    uint64_t hi;   // stratum (32 bits) and the record's status and the high part of nothing
    uint64_t time;
    uint64_t lo;   // status (8 bits) then observation number
    int32_t rec;
};

template <typename V>
void permute(V& v, const std::vector<int>& order, size_t width)
{
    if (v.empty()) return;
    V out(v.size());
    for (size_t k = 0; k < order.size(); ++k)
        std::copy_n(v.begin() + order[k] * width, width, out.begin() + k * width);
    v.swap(out);
}

// Members renumbered in the order of their exit records, so that a pass reads the member
// arrays in sequence. Entries that were not sorted (all at time 0 in front) follow the new
// numbering too: they all precede every exit, so their order only changes rounding.
void renumber(cox_problem* cp)
{
    const int n = cp->n_sample;
    std::vector<int32_t>& rec = cp->rec;
    std::vector<int> order, newidx(n);
    order.reserve(n);
    for (int32_t r : rec)
        if (r < 0) order.push_back(-r - 1);
    for (int k = 0; k < n; ++k) newidx[order[k]] = k;
    permute(cp->obs, order, 1);
    permute(cp->X, order, cp->n_cov);
    permute(cp->Z, order, cp->n_tvc);
    permute(cp->off, order, 1);
    permute(cp->w, order, 1);
    permute(cp->grp, order, 1);
    permute(cp->t0, order, 1);
    permute(cp->t, order, 1);
    permute(cp->ft, order, 1);
    permute(cp->dead, order, 1);
    permute(cp->stratum, order, 1);
    const bool sorted = cp->t0_var || cp->n_strata || cp->has_id;
    for (size_t pos = 0; pos < rec.size(); ++pos) {
        if (!sorted && static_cast<int>(pos) < n) {
            rec[pos] = static_cast<int32_t>(pos) + 1;
            continue;
        }
        const int32_t r = rec[pos];
        rec[pos] = r > 0 ? newidx[r - 1] + 1 : -(newidx[-r - 1] + 1);
    }
}

}  // namespace

int sortdata(cox_problem* cp)
{
    const int n = cp->n_sample;
    const bool all = cp->t0_var || cp->n_strata || cp->has_id;
    std::vector<int32_t>& rec = cp->rec;
    rec.resize(static_cast<size_t>(2) * n);
    for (int i = 0; i < n; ++i) {
        rec[i] = i + 1;
        rec[n + i] = -(i + 1);
    }
    const int from = all ? 0 : n;
    std::vector<sortkey> keys;
    keys.reserve(rec.size() - from);
    for (size_t p = from; p < rec.size(); ++p) {
        const int r = rec[p];
        const int i = (r > 0 ? r : -r) - 1;
        const unsigned st = r > 0 ? st_entry : cp->dead[i] ? st_fail : st_censor;
        const double tm = r > 0 ? cp->t0[i] : cp->t[i];
        keys.push_back({static_cast<uint64_t>(static_cast<uint32_t>(cp->stratum[i])), orderbits(tm),
                        (static_cast<uint64_t>(st) << 32) | static_cast<uint32_t>(cp->obs[i]), r});
    }
    if (poll_break()) return 1;
    std::sort(keys.begin(), keys.end(), [](const sortkey& a, const sortkey& b) {
        if (a.hi != b.hi) return a.hi < b.hi;
        if (a.time != b.time) return a.time < b.time;
        return a.lo < b.lo;
    });
    for (size_t k = 0; k < keys.size(); ++k) rec[from + k] = keys[k].rec;
    keys = {};
    renumber(cp);
    cp->rstart.assign(rec.size(), 0);
    for (size_t p = 0; p < rec.size(); ++p) {
        if (p == 0) {
            cp->rstart[p] = 1;
            continue;
        }
        if (cp->n_strata && cp->stratum[cp->member(static_cast<int>(p))] != cp->stratum[cp->member(static_cast<int>(p - 1))])
            cp->rstart[p] = 1;
    }
    return poll_break() ? 1 : 0;
}
