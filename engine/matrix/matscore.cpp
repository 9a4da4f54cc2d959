// engine/matrix/matscore.cpp: matrix score, a variable holding the linear combination of the
// variables named by a row vector's columns.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

int matscore_work(double* coef)
{
    // [type] newvar = b
    std::string t = gettok(prsestd);
    int type = cvtype(t.c_str());
    if (type && isstrtype(type)) type = 0;
    if (type) t = gettok(prsestd);
    else type = 0;
    char newvar[34];
    if (int rc = chkname(t.c_str(), 1)) return rc;
    std::snprintf(newvar, sizeof newvar, "%s", t.c_str());
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    char b[34];
    matrix_handle h;
    dynmattype = mt_user;
    if (int rc = getmatname(b, &h)) return rc;
    vable = 3;
    opable = ifable = oable = 0;
    uable = wable = wgtable = 3;
    if (int rc = parse()) return rc;
    char eq[40], mv[64];
    findargasis("equation", 1, eq, sizeof eq);
    findargasis("missval", 1, mv, sizeof mv);
    const int replace = findopt("replace", 7, 0);
    const int forcezero = findopt("forcezero", 9, 0);
    if (int rc = chkopt()) return rc;
    trimblnk(eq);
    const char* eqtext = skipblnk(eq);
    bool hasmv = false;
    double mvval = 0;
    if (mv[0]) {
        trimblnk(mv);
        if (cnvstoz(skipblnk(mv), &mvval, 1) != 0) return error(198);
        hasmv = true;
    }
    int v;
    if (replace) {
        if (type) return errline(101, "may not set storage type of variable when using replace option");
        v = nexum_findvar(newvar, 11, !nexum_varabbrev);
        if (v < 0) return -v;
        if (v > nvar) {
            error2(5, newvar);
            return 110;
        }
    } else {
        if (int rc = addvar(newvar, type ? type : deftype)) return rc;
        v = nvar;
    }
    dynmattype = mt_user;
    matset(b, &h);
    if (h.rows != 1) return error(503);
    if (h.cols > matsize) return error(908);
    int count = 0;
    mstripe_element* cs = find_mstripe(b, mt_user, 1, &count);
    int first = 0, last = h.cols - 1;
    if (cs) {
        if (int rc = matfindeq(&first, &last, eqtext, count, cs)) return rc;
    } else if (eqtext[0] && std::strcmp(eqtext, "#1") != 0) {
        return nosucheq(1);
    }
    lnvar = 0;
    int hasops = 0;
    {
        outlev_guard quiet(s_outlev, forcezero ? 4 : s_outlev);
        if (int rc = sysvarlist_from_mstripe(cs + first, last - first + 1, forcezero, &hasops)) return rc;
    }
    const int ncol = last - first + 1;
    bool anymiss = false;
    for (int c = 0; c < ncol; ++c) {
        coef[c] = matel(&h, 0, first + c);
        if (coef[c] >= misval) anymiss = true;
    }
    if (hasops)
        if (int rc = rcpxeqinit()) return rc;
    if (!replace) {
        for (int j = 1; j < nobs1; ++j) store(v, j, misval);
        for (int j = nobs2 + 1; j <= nobs; ++j) store(v, j, misval);
    }
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        const bool sel = selobs(j);
        if (!sel) {
            if (!replace) store(v, j, misval);
            continue;
        }
        if (anymiss) {
            store(v, j, misval);
            continue;
        }
        double s = 0;
        for (int c = 0; c < ncol; ++c) {
            const int var = varlist_vr[c];
            if (var == 0) {
                s += coef[c];
            } else if (var > 0) {
                double x = varlist_rcp[c].rcp ? rnexum_data(c, j) : nexum_data(var, j);
                if (x >= misval) {
                    if (!hasmv) {
                        s = misval;
                        break;
                    }
                    x = mvval;
                }
                s += x * coef[c];
            }
        }
        store(v, j, s);
    }
    i_nvar_eq(nvar);
    s_updata(v);
    return 0;
}

}  // namespace

int matscore()
{
    std::unique_ptr<double[]> coef(new (std::nothrow) double[matsize]);
    if (!coef) return error(909);
    return matscore_work(coef.get());
}
