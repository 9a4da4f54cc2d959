// stats/tables/setfa_standin.cpp: STAND-IN for the estimation framework's sample marking
// (setfa), used by _KDE, _KDE2 and _LOWESS until it lands; it follows the same rules but keeps
// the marker and the weights in memory rather than in the fast-access work variables.
// Remove it, and call setfa, when the framework provides it.
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables_internal.h"

int setfa_standin(fa_sample* s)
{
    s->mark.assign(static_cast<size_t>(nobs) + 1, 0);
    s->w.assign(static_cast<size_t>(nobs) + 1, 0.0);
    s->n = 0;
    s->wsum = 0;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!selobs(j)) continue;
        bool in = true;
        for (int k = 0; k < lnvar && in; ++k) {
            const int v = varlist_vr[k];
            if (v < 1) continue;
            if (isstrtype(typlist[v - 1])) in = *dtaptr(v, j) != '\0';
            else in = nexum_data(v, j) < misval;
        }
        if (!in) continue;
        double w = 1;
        if (weclause) {
            w = xeq(&wepgm, j);
            if (w >= misval || (wgttype == 8 ? w == 0 : w <= 0)) continue;
            if (wgttype == 2 && w != nxfloor(w)) return error(401);
        }
        s->mark[static_cast<size_t>(j)] = 1;
        s->w[static_cast<size_t>(j)] = w;
        s->wsum += w;
        ++s->n;
    }
    const bool enough = weclause && wgttype == 8 ? s->n > 1 && s->wsum > 0 : s->n > 1;
    if (enough) return 0;
    const int rc = s->n == 1 ? 2001 : 2000;
    error(rc);
    return (byvar || nexum_adobycontext) ? 0 : rc;   // under by an empty group is routine
}
