// stats/linear/regrobust.cpp: the robust side of _regress: its options, the score variable and
// the hand-over of the scores to the engine's sandwich variance.
#include <cstdio>
#include <cstring>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/linear/regress_internal.h"

int regress_robust_options(regress_vce* vce, bool iv)
{
    const int rob = findopt("robust", 1, -1);
    int32_t cv[2] = {0, 0};
    const int nc = findvlist("cluster", 2, cv, 1);
    char score[40];
    findargn("score", 5, score, sizeof score, 1);
    const bool pw = weclause && wgttype == 4;
    if (pw && rob == 0) return error(403);
    vce->robust = rob == 1 || pw || nc > 0;
    vce->cluster = nc > 0 ? cv[0] : 0;
    if (pw) wgttype = 1;   // the accumulation treats pweights as aweights
    if (!iv && !vce->cluster) {
        if (findopt("hc2", 3, 0)) vce->hc = 2;
        if (findopt("hc3", 3, 0)) vce->hc = 3;
        if (vce->hc) vce->robust = 1;
    }
    if (score[0]) {
        if (int rc = chkname(score, 1)) return rc;
        std::snprintf(vce->scorename, sizeof vce->scorename, "%s", score);
    }
    return 0;
}

int regress_robust_prepare(regress_vce* vce)
{
    if (vce->scorename[0]) {
        if (byvar >= 2) {
            vce->scorevar = sysfindvar(vce->scorename);
        } else {
            if (int rc = addvar(vce->scorename, nx_double)) return rc;
            vce->scorevar = nvar;
        }
        vce->score_named = 1;
        return 0;
    }
    if (vce->robust) {
        const int w = addwrkvar(nx_double, 0);
        if (w < 0) return -w;
        vce->scorevar = w;
    }
    return 0;
}

void regress_robust_finish(regress_vce* vce)
{
    if (vce->score_named && vce->scorevar && byvar < 2) i_nvar_eq(vce->scorevar);
}

int regress_robust(regress_vce* vce, double* A, double* row, int rank, double N, int cons, int k, int lev1, int* df_r)
{
    (void)vce, (void)A, (void)row, (void)rank, (void)N, (void)cons, (void)k, (void)lev1, (void)df_r;
    return not_yet_implemented("_regress, robust");
}

int regress_iv(regress_options* o, regress_vce* vce)
{
    (void)o, (void)vce;
    return not_yet_implemented("_regress with instruments");
}
