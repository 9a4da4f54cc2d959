// stats/multivariate/score.cpp: score_cmd8, scoring coefficients of the last factor analysis
// (regression or Bartlett scoring, from the unrotated or the rotated loadings), printed and,
// when new variables are named, applied to every observation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/multivariate/factor_internal.h"
#include "stats/multivariate/multivariate.h"

using namespace factor;

namespace {

// The analysed variables, found again by their names (abbreviations as the setting allows).
int findvars(const std::vector<std::string>& names, std::vector<int>* vars)
{
    vars->clear();
    for (const std::string& n : names) {
        const int v = nexum_findvar(n.c_str(), 1, 0);
        if (v < 0) return -v;
        vars->push_back(v);
    }
    return 0;
}

dense firstcols(const dense& x, int q)
{
    dense z(x.r, q);
    for (int i = 0; i < x.r; ++i)
        for (int j = 0; j < q && j < x.c; ++j) z(i, j) = x(i, j);
    return z;
}

int score1(factor_record* rec, const std::vector<int>& newvars)
{
    const int p = rec->nvars, q = rec->nscores;
    dense co;
    if (!get("Co", &co)) return error(301);
    if (!rec->co_inverted) {
        if (int rc = sweepinv(&co)) return rc;
        if (putsym("Co", co)) return 950;
        rec->co_inverted = 1;
        if (save_record(*rec)) return 950;
    }
    std::vector<double> mean, sd, psi;
    getvec("Mean", &mean);
    getvec("SD", &sd);
    dense load;
    if (!get(rec->use_rotated ? "L" : "Ld", &load)) return error(301);
    if (rec->method == method_pc) {
        std::vector<double> ev;
        getvec("Ev", &ev);
        for (int j = 0; j < load.c; ++j)
            for (int i = 0; i < load.r; ++i) load(i, j) *= ev[static_cast<size_t>(j)];
    }
    const dense sL = firstcols(load, q);
    dense B, A;
    if (!rec->bartlett) {
        B = mul(co, sL);
        dense m2;
        if (rec->rotation == 2 && rec->use_rotated && get("M2", &m2)) {
            A = tmul(m2, m2);
            if (luinv(&A)) return error(504);
            dense a(q, q);
            for (int i = 0; i < q && i < A.r; ++i)
                for (int j = 0; j < q && j < A.c; ++j) a(i, j) = A(i, j);
            B = mul(B, a);
        }
    } else {
        getvec("Psi", &psi);
        dense pinv = sL;   // Psi^-1 sL
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < q; ++j) pinv(i, j) /= psi[static_cast<size_t>(i)];
        A = transpose(pinv);
        dense mid = mul(A, sL);
        if (luinv(&mid)) return error(504);
        B = mul(pinv, transpose(mid));
    }
    if (rec->method != method_pc) {
        getvec("Psi", &psi);
        dense D(p, p);
        for (int i = 0; i < p; ++i) {
            const double s = psi[static_cast<size_t>(i)] * psi[static_cast<size_t>(i)];
            D(i, i) = s > 1 ? 0 : std::sqrt(1 - s);
        }
        const dense scov = tmul(B, mul(D, B));
        for (int j = 0; j < q && j < 13; ++j) usresult[3 + j] = scov(j, j);
        if (put("scov", scov)) return 950;
        A = D;
    }
    if (put("sL", sL) || put("B", B) || (A.r > 0 && put("A", A))) return 950;
    if (int rc = preval(*rec, 2)) return rc;
    if (newvars.empty()) return poll_break() ? 1 : 0;
    std::vector<std::string> names;
    load_names(&names);
    std::vector<int> vars;
    if (int rc = findvars(names, &vars)) return rc;
    std::vector<double> z(static_cast<size_t>(p)), s(static_cast<size_t>(q));
    const bool centre = rec->constant && !rec->covariance, scale = !rec->covariance;
    for (int j = 1; j <= nobs; ++j) {
        bool use = j >= nobs1 && j <= nobs2 && selobs(j);
        if (use)
            for (int i = 0; i < p; ++i) {
                const double x = nexum_data(vars[static_cast<size_t>(i)], j);
                if (x >= misval) {
                    use = false;
                    break;
                }
                double v = centre ? x - mean[static_cast<size_t>(i)] : x;
                if (scale) v /= sd[static_cast<size_t>(i)];
                z[static_cast<size_t>(i)] = v;
            }
        for (int r = 0; r < q; ++r) {
            double t = misval;
            if (use) {
                t = 0;
                for (int i = 0; i < p; ++i) t += B(i, r) * z[static_cast<size_t>(i)];
            }
            store(newvars[static_cast<size_t>(r)], j, t);
        }
    }
    search_event_now();
    return poll_break() ? 1 : 0;
}

}  // namespace

int scorecmd()
{
    killus();
    vexists = 0;
    vable = 0;
    byable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    if (lastest != 7) return error(301);
    std::vector<std::string> names;
    std::vector<int> vars;
    if (!load_names(&names)) return error(301);
    if (int rc = findvars(names, &vars)) return rc;
    factor_record rec{};
    if (!load_record(&rec)) return error(301);
    rec.bartlett = rec.method > 1 ? findopt("bartlett", 1, 0) : 0;
    rec.use_rotated = findopt("rotate", 1, -1);
    if (int rc = chkopt()) return rc;
    if (rec.use_rotated == -1) {
        rec.use_rotated = rec.rotated;
        outlev_guard lev(outlev_proc);
        spout21("            (based on ");
        if (!rec.rotated) spout21("un");
        spout21("rotated ");
        spout21(rec.method == method_pc ? "principal components" : "factors");
        spout21(")");
    } else if (rec.use_rotated == 1 && !rec.rotated) {
        // scoring from rotated loadings needs a rotation to have been done
        return errline(198, "no rotation has been done");
    }
    const int b = lnvar;
    rec.score_vars = b > 0;
    const int q = rec.use_rotated ? rec.nrotated : rec.nfactors;
    rec.nscores = q;
    std::vector<int> newvars(varlist_vr, varlist_vr + b);
    if (b != q && b > 0) {
        newline();
        outlev_guard lev(outlev_proc);
        spout21("            ");
        if (b > q) {
            spout21("(excess variables dropped)\n");
            newvars.resize(static_cast<size_t>(q));
        } else {
            char buf[64];
            std::snprintf(buf, sizeof buf, "(%d scoring%s not used)\n", q - b, q - b == 1 ? "" : "s");
            spout21(buf);
            rec.nscores = b;
        }
    }
    const int rc = score1(&rec, newvars);
    if (rc) return rc;
    // the new variables beyond those filled go with the command
    if (!newvars.empty()) i_nvar_eq(*std::max_element(newvars.begin(), newvars.end()));
    return 0;
}
