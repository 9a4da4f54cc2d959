// engine/estimation/robustcmd.cpp: _robust, the programmer's command that replaces a variance
// matrix (a user matrix, or the posted "VCE") by its robust form from score variables and
// design options, with the equations and regressors read from the matrix's column names.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

constexpr int max_scores = 200;

// The variable of a one-variable option (name, minimum abbreviation): 0 absent, else its number;
// a bad list is left for chkopt.
int optvar(const char* name, int minlen)
{
    int32_t v[2] = {0, 0};
    return findvlist(name, minlen, v, 1) == 1 ? v[0] : 0;
}

// A cut point of the ordered models as they post it: _cut1, _cut2, ... in the default equation,
// no variable of the dataset.
bool cut_point(const mstripe_element& e)
{
    const char* p = e.siname;
    if (e.eqname[0] || e.opname[0] || std::strncmp(p, "_cut", 4) != 0 || p[4] < '1' || p[4] > '9') return false;
    for (p += 5; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return sysfindvar(e.siname) == 0;
}

// robgetname: regressors and equation ranges from the column names of D. A cut point is the
// constant of an equation of its own, as if named _cutj:_cons.
int robgetname(robust_design* d, const mstripe_element* cols, int k, int32_t (*eqrange)[2])
{
    std::vector<mstripe_element> names(cols, cols + k);
    for (mstripe_element& e : names)
        if (cut_point(e)) {
            std::memcpy(e.eqname, e.siname, sizeof e.eqname);
            std::snprintf(e.siname, sizeof e.siname, "_cons");
        }
    cols = names.data();
    recipeheap_next = 0;
    const int start = lnvar;
    int hasops = 0;
    if (int rc = varlist_from_mstripe(cols, k, 1, 0, nullptr, nullptr, &hasops)) return rc;
    if (hasops)
        if (int rc = rcpxeqinit()) return rc;
    d->reglist = varlist_vr + start;
    d->recipes = varlist_rcp + start;
    int runs = 0;
    for (int j = 0; j < k; ++j) {
        if (j > 0 && std::strcmp(cols[j].eqname, cols[j - 1].eqname) == 0) continue;
        if (runs < d->neq) eqrange[runs][0] = j;
        if (runs > 0 && runs - 1 < d->neq) eqrange[runs - 1][1] = j - 1;
        ++runs;
    }
    if (runs != d->neq) {
        errline(198, "number of scores must equal number of equations");
        return error(198);
    }
    eqrange[runs - 1][1] = k - 1;
    return 0;
}

void robsetusres(const robust_design& d)
{
    const bool fw = weclause && wgttype == 2;
    const double N = d.n;
    const double sumw = weclause ? d.sumw : N;
    struct {
        const char* name;
        double value;
    } rows[6] = {{"N", N}, {"N_strata", static_cast<double>(d.nstrata)}, {"N_clust", d.nclust}, {"sum_w", sumw},
                 {"N_sub", fw ? d.sumwsub : d.nsub}, {"sum_wsub", weclause ? d.sumwsub : d.nsub}};
    const int n = d.subpopvar ? 6 : 4;
    for (int i = 0; i < n; ++i) {
        retval_set_scalar(rows[i].name, rows[i].value);
        usresult[i + 1] = rows[i].value;
    }
}

int robustus_u(std::vector<int32_t>& reglist_mem)
{
    vable = 1;
    opable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2 | 4 | 8;
    parinfo.tsok = 3;
    if (int rc = parse()) return rc;
    if (lnvar > max_scores) return error(103);

    robust_design d;
    d.stratavar = optvar("strata", 3);
    d.psuvar = optvar("psu", 3);
    bool psuword = d.psuvar != 0;
    if (!d.psuvar) d.psuvar = optvar("cluster", 2);
    d.fpcvar = optvar("fpc", 3);
    d.subpopvar = optvar("subpop", 3);
    double minus = 1;
    if (double v[1]; findoptv("minus", 5, v, 1, 0) == 1) minus = v[0];
    d.zeroweight = findopt("zeroweight", 4, 0) ? 1 : 0;
    char vbuf[80], srsbuf[80];
    findargasis("variance", 1, vbuf, sizeof vbuf);
    findargasis("vsrs", 4, srsbuf, sizeof srsbuf);
    const char* vname = trimblnk(vbuf);
    const char* srsname = trimblnk(srsbuf);
    const bool srsgiven = srsname[0] != '\0';
    if (srsgiven && d.subpopvar) d.srssubpop = findopt("srssubpop", 3, 0) ? 1 : 0;
    d.fatal = findopt("fatal", 5, 1) ? 1 : 0;
    if (int rc = chkopt()) return rc;
    if (minus < 0) return errline(198, "minus() must be >= 0");
    if (minus != static_cast<int>(minus)) return error(198);
    if (srsgiven)
        if (int rc = ismatname(srsname, nullptr)) return rc;
    wgtdflt(4);

    d.neq = lnvar;
    const std::vector<int32_t> scores(varlist_vr, varlist_vr + lnvar);
    d.scorevars = scores.data();
    d.minus = static_cast<int32_t>(minus);
    d.wantsrs = srsgiven ? 1 : 0;
    d.srsname = srsgiven ? srsname : nullptr;
    d.psuword = psuword || d.psuvar == 0 ? 1 : 0;
    int32_t eqrange[max_scores][2];
    d.eqrange = eqrange;

    const mstripe_element* cols;
    int k = 0;
    if (vname[0]) {
        d.vclass = mt_user;
        d.vname = vname;
        dynmattype = mt_user;
        matrix_handle h;
        if (int rc = ismatname(vname, &h)) return rc;
        if (!issymmatrix(vname, mt_user)) return error(505);
        k = h.cols;
        cols = find_mstripe(vname, mt_user, 1, &k);
        if (!cols) return 9000;
    } else {
        d.vclass = mt_saved;
        d.vname = "VCE";
        const int ec = leclass();
        if (ec != 6 && ec != 7) return error(301);
        cols = static_cast<const mstripe_element*>(dmfind("colnames", mt_colnames, &k));
        if (!cols) return 9000;
    }
    d.nlist = d.nparm = k;
    if (k > static_cast<int>(reglist_mem.size())) return error(908);
    if (int rc = robgetname(&d, cols, k, eqrange)) return rc;

    killus();
    if (int rc = alloc_v(&d)) return rc;
    if (d.nused == 0) {
        retval_set_scalar("N", 0);
        usresult[1] = 0;
        return 0;
    }
    robsetusres(d);
    return 0;
}

}  // namespace

int robustus()
{
    std::vector<int32_t> reglist(static_cast<size_t>(matsize) + 1);
    return robustus_u(reglist);
}
