// stats/linear/regrobust.cpp: the robust side of _regress: its options, the score variable and
// the hand-over of the scores to the engine's sandwich variance (robust, engine/estimation).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/linear/regress_internal.h"

int regress_robust_options(regress_vce* vce, bool iv)
{
    robust_request& r = vce->req;
    if (int rc = robustopts(&r, 2, 1, 5, nullptr)) return rc;
    vce->cluster = r.clustvar;
    vce->scorevar = r.scorevar;
    vce->score_named = r.userscore;
    if (!iv && !r.clustvar) {
        if (findopt("hc2", 3, 0)) vce->hc = 2;
        if (findopt("hc3", 3, 0)) vce->hc = 3;
        if (vce->hc) r.wantrobust = 1;
    }
    vce->robust = r.wantrobust;
    return 0;
}

int regress_robust_prepare(regress_vce* vce)
{
    if (int rc = setrobust(&vce->req)) return rc;
    vce->scorevar = vce->req.scorevar;
    return 0;
}

int regress_robust(regress_vce* vce, double* A, double* row, int rank, double N, int cons, int k, int lev1, int* df_r)
{
    robust_request& r = vce->req;
    const int32_t scorevar = r.scorevar;
    resetrobust(&r);
    r.scorevar = scorevar;
    r.regadj = 1;
    r.minus = rank;
    r.n = N;
    r.cons = static_cast<unsigned char>(cons);
    r.nreg = k;
    r.unitmult = vce->hc ? 1 : 0;
    r.hc2 = vce->hc == 2;
    r.hc3 = vce->hc == 3;
    if (vce->mapname) {
        r.mapped = 1;
        r.mapname = vce->mapname;
        r.mapfirst = vce->mapfirst;
        r.mapend = vce->mapend;
    }
    r.vlo = vce->Alo;
    r.centre = vce->centre;
    const int rc = robust(&r, A, row);
    r.vlo = nullptr;
    r.centre = nullptr;
    if (rc) return rc;
    if (lev1) {
        // a leverage of exactly 1 leaves that observation's residual undefined
        const size_t ms = static_cast<size_t>(matsize);
        const int n = k + cons;
        for (int i = 0; i < n; ++i) std::fill(A + i * ms, A + i * ms + n, 0.0);
    }
    *df_r = r.dfr;
    return 0;
}
