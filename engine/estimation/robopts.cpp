// engine/estimation/robopts.cpp: the robust road of the built-in estimators: the options robust,
// cluster() and score(), score variables, and the Huber/White sandwich (clustered or not) of an
// estimator that computes its own per-observation scores.
// Method: one pass over the sample (after one sort by the cluster variable), M in a k x k
// array, then D M D by two products.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/estimation/robust_internal.h"
#include "engine/interp/interp_state.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

unsigned char saved_wgttype = 0;   // the weight type of the first by-group

// The regressor vector x of an observation: the regressors, then 1 for the constant; in the
// mapped form Gamma times the raw variables (then 1).
class regressor_loader {
public:
    explicit regressor_loader(const robust_request& r) : k_(r.nreg + r.cons), cons_(r.cons != 0)
    {
        if (r.mapped) {
            matset(r.mapname, &gamma_);
            for (int p = r.mapfirst; p < r.mapend; ++p) raw_.push_back(varcursor(varlist_vr[p]));
            z_.resize(raw_.size() + (cons_ ? 1 : 0));
            mapped_ = gamma_.block != nullptr;
        } else {
            for (int j = 0; j < r.nreg; ++j) vars_.push_back(varcursor(r.firstx ? r.firstx + j : varlist_vr[1 + j]));
        }
    }
    int k() const { return k_; }
    void load(int obs, double* x)
    {
        if (mapped_) {
            for (size_t c = 0; c < raw_.size(); ++c) z_[c] = nxget(raw_[c].type, raw_[c].at(obs));
            if (cons_) z_.back() = 1;
            const int rows = std::min(gamma_.rows, k_), cols = std::min<int>(gamma_.cols, static_cast<int>(z_.size()));
            for (int i = 0; i < rows; ++i) {
                double s = 0;
                for (int c = 0; c < cols; ++c) s += matel(&gamma_, i, c) * z_[c];
                x[i] = s;
            }
            for (int i = rows; i < k_; ++i) x[i] = 1;
            return;
        }
        for (size_t j = 0; j < vars_.size(); ++j) x[j] = nxget(vars_[j].type, vars_[j].at(obs));
        if (cons_) x[k_ - 1] = 1;
    }

private:
    int k_;
    bool cons_;
    bool mapped_ = false;
    matrix_handle gamma_{};
    std::vector<var_cursor> vars_, raw_;
    std::vector<double> z_;
};

// The sample of the request: its index rows, or the marked observations of the range.
std::vector<int32_t> request_rows(const robust_request& r)
{
    std::vector<int32_t> obs;
    if (r.nused > 0) {
        const var_cursor c = varcursor(r.touse);
        for (int i = 1; i <= r.nused; ++i) obs.push_back(static_cast<int32_t>(nxget(c.type, c.at(i))));
        return obs;
    }
    if (r.touse == 0) return obs;
    const var_cursor c = varcursor(r.touse);
    for (int i = nobs1; i <= nobs2; ++i) {
        const double m = nxget(c.type, c.at(i));
        if (m != 0 && m < misval) obs.push_back(i);
    }
    return obs;
}

}  // namespace

int findcluster(int minlen)
{
    int32_t v[2] = {0, 0};
    return findvlist("cluster", minlen, v, 1) == 1 ? v[0] : 0;
}

int findscore(int minlen, const char* name)
{
    char buf[80];
    findargasis(name ? name : "score", minlen, buf, sizeof buf);
    const char* var = trimblnk(buf);
    if (!var[0]) return 0;
    if (byvar && !lastby) return 0;
    if (int rc = chkname(var, 1)) return -rc;
    if (int rc = addvar(var, nx_double)) return -rc;
    for (int j = 1; j <= nobs; ++j) store(nvar, j, misval);
    i_nvar_eq(nvar);
    return nvar;
}

int robustopts(robust_request* r, int cluster_min, int robust_min, int score_min, const char* score_name)
{
    if (byvar > 1)
        wgttype = saved_wgttype;
    else
        saved_wgttype = wgttype;
    r->pweight = weclause && wgttype == 4 ? 1 : 0;
    r->clustvar = findcluster(cluster_min);
    r->wantrobust = findopt("robust", robust_min, r->pweight) ? 1 : 0;
    if (r->pweight) {
        if (!r->wantrobust) return errline(403, "may not specify norobust with pweights");
        wgttype = 1;
    }
    if (r->clustvar) r->wantrobust = 1;
    r->scorevar = 0;
    r->userscore = 0;
    if (score_min) {
        const int v = findscore(score_min, score_name);
        if (v < 0) return -v;
        r->scorevar = v;
        r->userscore = v != 0 ? 1 : 0;
    }
    return 0;
}

int setrobust(robust_request* r)
{
    if (!r->wantrobust || r->userscore) return 0;
    const int v = addwrkvar(nx_double, 1);
    if (v < 0) return -v;
    r->scorevar = v;
    return 0;
}

void resetrobust(robust_request* r)
{
    r->touse = fastaccess1 ? fastaccess1 : fastaccess0;
    r->nused = 0;
    r->wvar = fastaccess2;
    r->nreg = lnvar - 1;
    r->cons = 1;
    r->n = 0;
    r->minus = 1;
    r->firstx = 0;
    r->mapped = r->regadj = r->unitmult = 0;
    r->vlo = nullptr;
    r->centre = nullptr;
}

int robust(robust_request* r, double* V, double* u)
{
    return myrobust(r, V, u);
}

int myrobust(robust_request* r, double* V, double* u)
{
    regressor_loader load(*r);
    const int k = load.k();
    const double N0 = r->n;
    if (k > matsize) return error(908);
    if (!matstorx("VCE", mk_sym, V, matsize, 0, k - 1, 0, k - 1)) return ab_est(0);
    std::vector<int32_t> obs = request_rows(*r);
    const var_cursor score = r->scorevar ? varcursor(r->scorevar) : var_cursor{};
    auto s_at = [&](int i) { return r->scorevar ? nxget(score.type, score.at(i)) : 1.0; };
    // The centre: the regressors' means over the sample (any point near them serves).
    const bool cons = r->cons != 0 && k > 1;
    std::vector<double> centre(static_cast<size_t>(k), 0.0);
    if (cons && r->centre) {
        std::copy(r->centre, r->centre + (k - 1), centre.begin());
    } else if (cons && !obs.empty()) {
        std::vector<compsum> sum(static_cast<size_t>(k));
        for (const int i : obs) {
            if (poll_break()) return 1;
            load.load(i, u);
            for (int j = 0; j < k - 1; ++j) sum[static_cast<size_t>(j)].add(u[j]);
        }
        for (int j = 0; j < k - 1; ++j) centre[static_cast<size_t>(j)] = sum[static_cast<size_t>(j)].value() / static_cast<double>(obs.size());
    }
    centred_sandwich sw(k, V, matsize, cons, centre.data(), static_cast<double>(obs.size()), r->vlo);
    double G = 0;
    if (r->clustvar) {
        if (r->nused == 0) {
            // The marker becomes the index of the marked observations.
            r->nused = static_cast<int32_t>(obs.size());
            for (int i = 1; i <= r->nused; ++i) store(r->touse, i, obs[i - 1]);
        }
        const std::vector<double> keys = design_keys(r->clustvar, obs);
        const std::vector<int32_t> order = design_order({}, keys, obs.size());
        for (size_t a = 0; a < order.size();) {
            size_t b = a;
            for (; b < order.size() && keys[order[b]] == keys[order[a]]; ++b) {
                if (poll_break()) return 1;
                const int i = obs[order[b]];
                load.load(i, u);
                sw.add_to_group(u, s_at(i));
            }
            sw.close_group();
            G += 1;
            a = b;
        }
        if (r->nused > 0 && r->touse)
            for (size_t p = 0; p < order.size(); ++p) store(r->touse, static_cast<int>(p) + 1, obs[order[p]]);
        r->n = G;
    } else {
        const bool fw = weclause && wgttype == 2 && r->wvar;
        const var_cursor wc = fw ? varcursor(r->wvar) : var_cursor{};
        for (const int i : obs) {
            if (poll_break()) return 1;
            load.load(i, u);
            const double f = fw ? nxget(wc.type, wc.at(i)) : 1.0;
            sw.add(u, s_at(i), 1 / f);
        }
    }

    const double g = r->clustvar ? 1 : r->minus;
    const double Np = r->n;
    double m = g < Np ? Np / (Np - g) : 0;
    r->dfr = static_cast<int32_t>(std::max(0.0, std::trunc(Np - g)));
    if (r->clustvar && r->regadj) m *= (N0 - 1) / (N0 - r->minus);
    if (r->unitmult) m = 1;
    sw.result(m, V, matsize);

    if (r->clustvar) {
        if (estval_save_clustvar(varlist[r->clustvar - 1]) || estval_save_N_clust(static_cast<int>(G)))
            return ab_est(0);
    }
    if (estval_save_vcetype("Robust")) return ab_est(0);
    return 0;
}

int resscore(robust_request* r)
{
    if (!r->userscore || !weclause || !r->wvar || !r->scorevar) return 0;
    const std::vector<int32_t> obs = request_rows(*r);
    for (const int i : obs) {
        if (poll_break()) return 1;
        const double s = nexum_data(r->scorevar, i), w = nexum_data(r->wvar, i);
        store(r->scorevar, i, s < misval && w < misval && w != 0 ? s / w : misval);
    }
    return 0;
}

// ---- score variables of estimators with several equations -------------------------------------------------

int setscorevars(int* first, int want_work, int count, const char* text, int suffix)
{
    *first = 0;
    if (text && text[0]) {
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        std::vector<std::string> names;
        if (words.size() == 1 && words[0].size() > 1 && words[0].back() == '*') {
            const std::string stub = words[0].substr(0, words[0].size() - 1);
            if (stub.size() > static_cast<size_t>(count < 10 ? 7 : 6) || chkname(stub.c_str(), 0))
                return invalid("score()");
            for (int i = 0; i < count; ++i) names.push_back(stub + std::to_string(suffix + i));
        } else {
            if (words.size() != static_cast<size_t>(count)) return invalid("score()");
            names = words;
        }
        const int kept = i_nvar;
        for (const auto& n : names) {
            if (int rc = addvar(n.c_str(), nx_double)) return rc;
            // New variables go right after those the command keeps, ahead of its work variables.
            const int to = kept + static_cast<int>(&n - names.data()) + 1;
            if (nvar != to && mvvar(nvar, to, 1)) return error(901);
        }
        *first = kept + 1;
        for (auto* fa : {&fastaccess0, &fastaccess1, &fastaccess2})
            if (*fa > kept) *fa += count;
        for (int v = *first; v < *first + count; ++v)
            for (int j = 1; j <= nobs; ++j) store(v, j, misval);
        return 0;
    }
    if (want_work) {
        for (int i = 0; i < count; ++i) {
            const int v = addwrkvar(nx_double, 1);
            if (v < 0) return -v;
            if (i == 0) *first = v;
        }
    }
    return 0;
}

void makescorevarsreal(int count, const char* text)
{
    if (!text || !text[0] || (byvar && !lastby)) return;
    i_nvar_eq(i_nvar + count);
}
