// stats/multivariate/factor.cpp: factor_cmd8, the engine of factor analysis and principal
// components: the correlation (or covariance) matrix of the variables, factors extracted by
// principal components, principal component factors, principal factors, iterated principal
// factors or maximum likelihood (factorml.cpp), the tables, and the state left for replay,
// rotation and scoring in the class-5 store.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/linear/linear.h"
#include "stats/multivariate/factor_internal.h"
#include "stats/multivariate/multivariate.h"

using namespace factor;

namespace {

// Drops the zero-variance variables, leaves the kept names in "Nam", "Mean", "SD" and "Co".
// The kept matrix goes to *co. 0 or a code after its message.
int foldrc(factor_record* rec, const std::vector<double>& A, dense* co)
{
    const int ms = matsize;
    auto a = [&](int i, int j) { return A[static_cast<size_t>(i) * ms + j]; };
    std::vector<int> keep;
    std::vector<std::string> names;
    for (int v = 0; v < lnvar; ++v) {
        const char* name = varlist[varlist_vr[v] - 1];
        if (a(v + 1, v + 1) != 0) {
            keep.push_back(v + 1);
            names.emplace_back(name);
        } else {
            outlev_guard lev(outlev_proc);
            spout21("note:  ");
            spout21(name);
            spout21(" dropped because of zero variance\n");
        }
    }
    if (int rc = save_names(names)) return poll_break() ? 1 : rc;
    const int p = static_cast<int>(keep.size());
    if (p == 0) return errline(498, "all variables dropped because of zero variance");
    rec->nvars = p;
    std::vector<double> mean(static_cast<size_t>(p)), sd(static_cast<size_t>(p));
    *co = dense(p, p);
    for (int i = 0; i < p; ++i) {
        mean[static_cast<size_t>(i)] = a(0, keep[static_cast<size_t>(i)]);
        for (int j = 0; j < p; ++j) (*co)(i, j) = a(keep[static_cast<size_t>(i)], keep[static_cast<size_t>(j)]);
    }
    if (putvec("Mean", mean)) return 950;
    if (!rec->covariance) {
        for (int i = 0; i < p; ++i) {
            sd[static_cast<size_t>(i)] = (*co)(i, i);
            (*co)(i, i) = 1;
        }
        if (putvec("SD", sd)) return 950;
    }
    if (putsym("Co", *co)) return 950;
    return 0;
}

// Starting uniquenesses 1 - SMC into "Psi" and "Psibest"; 0 or a code.
int part1(const factor_record& rec, const dense& co, std::vector<double>* psi)
{
    const int p = rec.nvars;
    dense inv = co;
    if (int rc = sweepinv(&inv)) return rc;
    psi->assign(static_cast<size_t>(p), 0.0);
    bool collinear = false;
    for (int i = 0; i < p; ++i) {
        if (inv(i, i) != 0) (*psi)[static_cast<size_t>(i)] = 1 / inv(i, i);
        else collinear = true;
    }
    if (collinear) {
        if (rec.method == method_ml) return errline(459, "collinear variables specified");
        {
            outlev_guard lev(outlev_proc);
            spout21("(collinear variables specified)\n");
        }
        dense ridge = co;
        for (int i = 0; i < p; ++i)
            if ((*psi)[static_cast<size_t>(i)] == 0) ridge(i, i) += 1e-5;
        if (int rc = sweepinv(&ridge)) return rc;
        for (int i = 0; i < p; ++i)
            if (ridge(i, i) > 100) (*psi)[static_cast<size_t>(i)] = 0;
    }
    if (putvec("Psi", *psi) || putvec("Psibest", *psi)) return 950;
    return 0;
}

// The principal methods: eigen decompositions of the (reduced) matrix, re-substituted for ipf.
int principal(factor_record* rec, const dense& co, std::vector<double> psi, int notableout)
{
    const int p = rec->nvars;
    dense w = co;
    if (rec->method != method_pc && rec->method != method_pcf)
        for (int i = 0; i < p; ++i) w(i, i) = 1 - psi[static_cast<size_t>(i)];
    if (psi.empty()) psi.assign(static_cast<size_t>(p), 0.0);
    std::vector<double> ev;
    dense vec;
    int t = 0, resub = 0;
    for (;;) {
        search_event_now();
        if (poll_break()) return 1;
        if (int rc = eigen(w, &ev, &vec)) return rc;
        int above = 0;
        for (double v : ev)
            if (v > rec->mineigen) ++above;
        t = std::min(rec->nfactors, above);
        if (rec->method == method_pc) break;
        for (int j = 0; j < t; ++j) {
            const double s = std::sqrt(ev[static_cast<size_t>(j)]);
            for (int i = 0; i < p; ++i) vec(i, j) *= s;
        }
        double change = 0;
        for (int i = 0; i < p; ++i) {
            double h = 0;
            for (int j = 0; j < t && ev[static_cast<size_t>(j)] >= 0; ++j) h += vec(i, j) * vec(i, j);
            const double d = 1 - psi[static_cast<size_t>(i)] - h;
            if (rec->method != method_pcf) change += d * d;
            psi[static_cast<size_t>(i)] = 1 - h;
        }
        if (putvec("Psi", psi)) return 950;
        if (rec->method != method_ipf) break;
        if (rec->citerate == -1 && change < 1e-8) break;
        if (rec->citerate >= 0 && resub >= rec->citerate) break;
        if (rec->citerate == -1 && resub >= maxiter) {
            // without citerate() the re-substitutions are bounded by set maxiter
            outlev_guard lev(outlev_error);
            spout21("convergence not achieved\n");
            spoutflush();
            break;
        }
        w = co;
        for (int i = 0; i < p; ++i) {
            double& s = psi[static_cast<size_t>(i)];
            if (s < 0) s = 0;
            w(i, i) = 1 - s;
        }
        if (putvec("Psi", psi)) return 950;
        ++resub;
    }
    rec->nfactors = rec->nrotated = t;
    dense ld(p, t);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < t; ++j) ld(i, j) = vec(i, j);
    if (put("Ld", ld) || putvec("Ev", ev)) return 950;
    if (!notableout)
        if (int rc = prevals(*rec)) return rc;
    return 0;
}

int factor1(factor_record* rec, int notableout, ml_problem* ml)
{
    std::vector<double> A;
    try {
        A.assign(static_cast<size_t>(matsize) * matsize, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const int rc0 = buildrc(A.data(), rec->means, rec->use_formats, rec->constant, rec->covariance, 1);
    ab_est(0);
    if (rc0 && rc0 != 2000) return rc0;
    rec->nobs_used = static_cast<int32_t>(A[0]);
    if (rc0 == 2000) return 2000;
    dense co;
    if (int rc = foldrc(rec, A, &co)) return rc;
    A.clear();
    A.shrink_to_fit();
    std::vector<double> psi;
    if (rec->method == method_pf || rec->method == method_ml || rec->method == method_ipf)
        if (int rc = part1(*rec, co, &psi)) return rc;
    if (rec->method == method_ml) {
        if (int rc = mlfactor(rec, co, notableout, ml)) return rc;
    } else {
        if (int rc = principal(rec, co, psi, notableout)) return rc;
    }
    if (!notableout)
        if (int rc = preval(*rec, 0)) return rc;
    if (save_record(*rec)) return poll_break() ? 1 : 950;
    lastest = 7;
    lastest_op = 0;
    search_event_now();
    return poll_break() ? 1 : 0;
}

int replay()
{
    if (int rc = chkopt()) return rc;
    factor_record rec{};
    if (lastest != 7 || !load_record(&rec)) return error(301);
    {
        outlev_guard lev(outlev_proc);
        char b[64];
        std::snprintf(b, sizeof b, "(obs=%d)\n", rec.nobs_used);
        spout21(b);
    }
    if (int rc = prevals(rec)) return rc;
    if (rec.method == method_ml) {
        int len = 0;
        auto* ml = static_cast<const facml_record*>(dmfind("facml", mt_saved, &len));
        if (ml)
            if (int rc = fprtest(rec, ml->value, 1)) return rc;
    }
    return preval(rec, 0);
}

}  // namespace

int factorcmd()
{
    killus();
    if (int rc = dclestcmd()) return rc;
    vable = 0;
    byable = 0;
    opable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2;
    parinfo.tsok = 3;
    if (int rc = parse()) return rc;
    const bool given = vrange && lnvar > 0;
    if (byvar && !given) return error(190);
    if (byvar) resetopt();
    if (!given) return replay();
    if (lnvar < 2) return error(102);

    factor_record rec{};
    rec.auto_factors = 1;
    rec.use_formats = static_cast<unsigned char>(findopt("format", 1, 1));
    rec.means = static_cast<unsigned char>(findopt("means", 2, 0));
    findscal(1, 1);
    rec.constant = 1;
    rec.covariance = 0;
    rec.citerate = -1;
    rec.method = method_pf;
    rec.mineigen = 5e-6;
    if (findopt("pf", 2, 0)) {
        rec.method = method_pf;
    } else if (findopt("ml", 2, 0)) {
        rec.method = method_ml;
    } else if (findopt("ipf", 2, 0)) {
        rec.method = method_ipf;
        rec.citerate = findopta("citerate", 3, -1);
        if (rec.citerate < -1) return errline(198, "ipfiterate() must be nonnegative");
    } else if (findopt("pc", 2, 0)) {
        rec.method = method_pc;
        rec.constant = static_cast<unsigned char>(findopt("constant", 3, 1));
        rec.covariance = static_cast<unsigned char>(findopt("covariance", 3, 0));
    } else if (findopt("pcf", 3, 0)) {
        rec.method = method_pcf;
        rec.mineigen = 1;
    }
    const int nf = findopta("factors", 2, 0);
    if (nf != 0) {
        rec.auto_factors = 0;
        rec.nfactors = nf;
    } else {
        rec.nfactors = lnvar;
    }
    if (int rc = chkrange("factors", rec.nfactors, 1, lnvar)) return rc;
    double v = rec.mineigen;
    if (findoptv("mineigen", 4, &v, 1, 0) == 1 && v >= 5e-6) rec.mineigen = v;
    rec.nvars = lnvar;
    ml_problem ml;
    if (rec.method == method_ml) {
        if (lnvar < 3) return error(102);
        rec.protect = findopta("protect", 2, 0);
        if (findopt("random", 1, 0)) rec.protect = -1;
        if (int rc = mlopts(&ml, 4, 3, 4, 2, 2, 0)) return rc;
    }
    const int notableout = findopt("notableout", 10, 0);
    if (int rc = chkopt()) return rc;
    const int rc = factor1(&rec, notableout, &ml);
    usresult[1] = rec.nobs_used;
    usresult[2] = rec.nfactors;
    retval_erase("N");
    retval_set_scalar("N", rec.nobs_used);
    retval_erase("k_f");
    retval_set_scalar("k_f", rec.nfactors);
    return ret2000(rc);
}
