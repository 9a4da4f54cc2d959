// stats/anova/anovacmd.cpp: the anova and manova commands: parse, build, levels, the level
// report and the renumbering into term order; for anova the fit, its stored results and the
// tables; for manova the multivariate fit, its tests and its table.
#include <memory>
#include <new>
#include <vector>

#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/matrix/matrix.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/output/output.h"
#include "stats/anova/anova.h"
#include "stats/anova/anova_internal.h"
#include "stats/anova/manova_internal.h"
#include "stats/linear/linear.h"

namespace {

int buildfail(int rc)
{
    if (rc == 2000 || rc == 2001) error(rc);
    return ret2000(rc);
}

// Build, levels, optional report and renumbering of a new model of either command.
// fit (anova): after the renumbering, the matrices of the fit are stored from A.
template <class Design, class BuildFn, class FitFn>
int newdesign(Design* d, const anova_options& o, bool manova, BuildFn buildfn, FitFn fit, bool* ended)
{
    // The matsize x matsize work matrix.
    big_array<double> A = work_rows(matsize);
    if (!A) return error(909);
    double N = 0;
    if (int rc = buildfn(d, A.get(), &N)) {
        *ended = true;   // under by, a group without observations ends quietly here
        return buildfail(rc);
    }
    if (int rc = anonumb(d)) return rc;
    if (o.detail)
        if (int rc = anorptlv(d, manova, false)) return rc;
    if (int rc = anormat(d, A.get())) return rc;
    return fit(d, A.get());
}

int eset_varnames(const ano_design* d)
{
    std::string s;
    for (int i = 0; i < d->nmodvars; ++i) {
        if (i) s += ' ';
        s += varlist[d->modvars[i] - 1];
    }
    return estval_set_local("varnames", s.c_str());
}

// The coefficients are named c1, c2, ... in the estimation's column names.
int make_colnames(int k)
{
    mstripe_element* s = make_mstripe("colnames", mt_colnames, k);
    if (!s) return 950;
    for (int i = 0; i < k; ++i) put_simple_siname(&s[i], ("c" + std::to_string(i + 1)).c_str());
    return 0;
}

// What a new model posts after the regression step.
int anopost(const anova_struct* d)
{
    if (int rc = anotab(d, false)) return rc;
    if (int rc = eset_varnames(d)) return rc;
    if (int rc = estval_set_local("properties", "b_nonames V_nonames")) return rc;
    if (int rc = make_colnames(d->ncols + d->constant)) return rc;
    if (int rc = postcmds("anova", d->depvarname)) return rc;
    lastest = 2;
    lastest_op = 0;
    return estval_set_local("cmdline", d->cmdline.c_str());
}

// What a new manova posts after its fit and tests.
int manopost(const manova_struct* d)
{
    std::string indep, deps;
    for (int i = 0; i < d->nmodvars; ++i) {
        if (i) indep += ' ';
        indep += varlist[d->modvars[i] - 1];
    }
    if (int rc = estval_set_local("indepvars", indep.c_str())) return ab_est(0), rc;
    for (int i = 0; i < d->ndeps; ++i) {
        if (i) deps += ' ';
        deps += varlist[d->depvars[i] - 1];
    }
    if (int rc = estval_set_local("depvars", deps.c_str())) return ab_est(0), rc;
    const int K = d->ncols + d->constant;
    mstripe_element* s = make_mstripe("colnames", mt_colnames, K * d->ndeps);
    if (!s) return 950;
    for (int i = 0; i < d->ndeps; ++i)
        for (int m = 0; m < K; ++m)
            put_simple(&s[i * K + m], varlist[d->depvars[i] - 1], nullptr, ("c" + std::to_string(m + 1)).c_str());
    if (int rc = post_weight()) return rc;
    if (int rc = estval_set_local("properties", "b_nonames V_nonames")) return rc;
    if (int rc = estval_set_local("estat_cmd", "manova_estat")) return rc;
    if (int rc = estval_set_local("predict", "manova_p")) return rc;
    if (int rc = estval_set_local("cmd", "manova")) return rc;
    lastest = 25;
    lastest_op = 0;
    return estval_set_local("cmdline", d->cmdline.c_str());
}

}  // namespace

int anova()
{
    if (int rc = dclestcmd()) return rc;
    anova_options o;
    anova_struct* raw = nullptr;
    bool replay = false, ended = false;
    const int prc = anoprse(&raw, &o, &replay);
    std::unique_ptr<anova_struct, void (*)(anova_struct*)> d(raw, qfree_anova_struct);
    if (prc) return prc;
    if (!d) return error(909);
    if (replay) {
        if (o.detail)
            if (int rc = anorptlv(d.get(), false, true)) return rc;
    } else {
        int rc = newdesign(
            d.get(), o, false, [&](anova_struct* x, double* A, double* N) { return anobuild(x, &o, A, N); },
            [&](anova_struct* x, double* A) {
                if (int rc = anohermi(x, A)) return rc;
                if (o.nrep == 0) return 0;
                const int rc = dorep(x, &o);
                if (rc) ab_est(0);
                return rc;
            },
            &ended);
        if (rc || ended) return rc;
        if ((rc = anoreg2(d->depshift))) return rc;
        if ((rc = anopost(d.get()))) return rc;
    }
    if (o.regress)
        if (int rc = reg3(nullptr, 0, 1, nullptr, 0)) return rc;
    if (o.anova) return anotab(d.get(), true);
    return 0;
}

int manova()
{
    if (int rc = dclestcmd()) return rc;
    anova_options o;
    manova_struct* raw = nullptr;
    bool replay = false, ended = false;
    const int prc = manoprse(&raw, &o, &replay);
    std::unique_ptr<manova_struct, void (*)(manova_struct*)> d(raw, qfree_manova_struct);
    if (prc) return prc;
    if (!d) return error(909);
    if (replay) {
        if (o.detail)
            if (int rc = anorptlv(d.get(), true, true)) return rc;
    } else {
        int rc = newdesign(
            d.get(), o, true, [](manova_struct* x, double* A, double* N) { return manobuild(x, A, N); },
            [](manova_struct* x, double* A) {
                if (int rc = manohermi(x, A)) return rc;
                if (int rc = manoextrabld(x)) {
                    ab_est(0);
                    return rc;
                }
                if (int rc = fixvandb(x)) {
                    ab_est(0);
                    return rc;
                }
                return 0;
            },
            &ended);
        if (rc || ended) return rc;
        if ((rc = manopost(d.get()))) return rc;
    }
    if (o.manova) return manotab(d.get());
    return 0;
}
