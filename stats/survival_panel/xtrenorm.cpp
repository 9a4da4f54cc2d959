// stats/survival_panel/xtrenorm.cpp: _XTRENORM, the internal estimation command behind the
// random-effects probit, logit, cloglog, Poisson, linear and interval regressions: the record
// and the rule are set up, rho optionally refined by the grid search, the likelihood maximised
// by doopt over the family's per-panel evaluator, and the results posted in e().
//
// The ado-file chooses the sample as an in range of whole panels sorted by the panel variable,
// with a weight constant within each panel; the command trusts it for that and for the layout
// of the starting vector.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/linear/linear.h"
#include "stats/survival_panel/survival_panel.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

namespace {

constexpr int est_code = 23;
constexpr double theta_bound = 14;

// What the "probit" record of type 5 keeps of the maximisation (its length is k): test and
// the likelihood-class readers look up the record by name and length.
struct xtre_saved {
    double ll, ll_0, tolerance, ltolerance;
    int32_t N, k, iterations, code, n_anc;
    unsigned char cons, status, log, pad;
    char depvar[33];
    char crittype[32];
};

int xtestlf(ml_problem* /*mp*/, const double* bc, double* f, double* g, double* H, int mode)
{
    redf_problem& p = *redf_p;
    const int k = p.nbeta + p.neq - 1;
    if (mode) {
        for (int i = 0; i < k; ++i) {
            g[i] = 0;
            std::memset(H + static_cast<size_t>(i) * matsize, 0, sizeof(double) * k);
        }
    }
    // The optimizer's vector belongs to this command: the clamp is kept, so the posted
    // _atanrho never leaves the interval.
    double* b = const_cast<double*>(bc);
    if (p.neq == 2) {
        if (b[p.nbeta] < -theta_bound) b[p.nbeta] = -theta_bound;
        if (b[p.nbeta] > theta_bound) b[p.nbeta] = theta_bound;
    }
    if (p.xbstale || p.neq > 2) redf_xb(&p, b);
    double acc = 0;
    p.ncd = 0;
    const int npanels = static_cast<int>(p.panel.size()) - 1;
    for (int i = 0; i < npanels; ++i) {
        if (poll_break()) return stopflag;
        if (int rc = p.evaluator(p.panel[i], p.panel[i + 1] - 1, b, mode, &acc, g, H)) return rc;
    }
    *f = -acc;
    p.xbstale = 1;
    // At a bound, a gradient that points out of the interval is dropped: the Newton step would
    // leave the bound only to be clamped back, and the scaled gradient would never fall below
    // its tolerance, so a panel variance estimated at 0 would iterate to the limit.
    if (mode && p.neq == 2) {
        double& gt = g[p.nbeta];
        if ((b[p.nbeta] <= -theta_bound && gt > 0) || (b[p.nbeta] >= theta_bound && gt < 0)) gt = 0;
    }
    if (mode)
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < i; ++j) H[static_cast<size_t>(i) * matsize + j] = H[static_cast<size_t>(j) * matsize + i];
    return 0;
}

const char* cmdname(int family)
{
    static const char* const names[] = {"", "xtprobit", "xtlogit", "xtclog", "xtpoiss", "xtreg", "xtintreg"};
    return family >= 1 && family <= 6 ? names[family] : "";
}

int post_results(redf_problem& p, ml_problem& mp, double* b, double* V)
{
    const int k = mp.k;
    // doopt's last step is not evaluated: the clamp applies to it too.
    if (p.neq == 2) b[p.nbeta] = std::fmax(-theta_bound, std::fmin(theta_bound, b[p.nbeta]));
    const int ylead = p.family == fam_intreg ? 2 : 1;
    mp.ll_0 = misval;
    ab_est(0);
    mstripe_element* s = make_mstripe("colnames", mt_colnames, k);
    if (!s) return ab_est(0);
    for (int j = 0; j < p.nreg; ++j) put_simple_mstripe(s, j, nullptr, nullptr, varlist[varlist_vr[j + ylead] - 1]);
    int c = p.nreg;
    if (p.cons) put_simple_mstripe(s, c++, nullptr, nullptr, "_cons");
    if (p.neq == 2) {
        put_simple_mstripe(s, c, nullptr, nullptr, "_atanrho");
    } else {
        put_simple_mstripe(s, c, nullptr, nullptr, "_lnsigu");
        put_simple_mstripe(s, c + 1, nullptr, nullptr, "_lnsige");
    }
    dynmattype = mt_saved;
    if (!vecstor("_b", b, 0, k - 1) || !symatstor("VCE", V, 0, k - 1)) {
        dynmattype = mt_user;
        return ab_est(0);
    }
    dynmattype = mt_user;
    dmrm(dmfind0("probit", mt_saved));
    auto* rec = static_cast<xtre_saved*>(dmadd2("probit", mt_saved, k, 3, sizeof(xtre_saved)));
    if (!rec) return 950;
    std::memset(rec, 0, sizeof *rec);
    rec->ll = mp.value;
    rec->ll_0 = mp.ll_0;
    rec->tolerance = mp.tolerance;
    rec->ltolerance = mp.ltolerance;
    rec->N = mp.N;
    rec->k = k;
    rec->iterations = mp.iterations;
    rec->code = mp.code;
    rec->n_anc = mp.n_anc;
    rec->cons = mp.cons;
    rec->status = mp.status;
    rec->log = mp.log;
    std::snprintf(rec->depvar, sizeof rec->depvar, "%s", varlist[p.depvar - 1]);
    std::snprintf(rec->crittype, sizeof rec->crittype, "%s", mp.crittype);
    // The model test: the regression coefficients (not the constant) are zero. tzerocons
    // changes its operands and reloads V from "VCE", so it works on copies.
    int df = 0;
    double chi2 = misval;
    {
        std::vector<double> bt(b, b + matsize), Vt(V, V + static_cast<size_t>(matsize) * matsize);
        dynmattype = mt_saved;
        tzerocons(&df, &chi2, -1, p.nbeta, p.cons, bt.data(), Vt.data());
        dynmattype = mt_user;
    }
    if (stopflag) return stopflag;
    const double ll0 = p.hasll0 ? p.ll0 : misval;
    if (int rc = ml_post(p.hasll0 ? 0 : 1, p.nobs_in, df, -1, p.offvar, ll0, mp.value, chi2)) return rc;
    if (p.ncd)
        if (int rc = estval_reset_scalar("N_cd", p.ncd)) return rc;
    if (int rc = estval_reset_local("crittype", mp.crittype)) return rc;
    if (int rc = estval_reset_local("properties", "b V")) return rc;
    if (int rc = postcmd(cmdname(p.family), varlist_vr[0])) return rc;
    lastest = est_code;
    lastest_op = 0;
    return 0;
}

int doestwrk(redf_problem& p, ml_problem& mp, double* b, double* g, double* V)
{
    const int k = mp.k;
    mp.N = p.nobs_in;
    if (k > matsize) return error(908);
    dynmattype = mt_user;
    matrix_handle h;
    matset(p.bname, &h);
    if (!h.block || h.rows != 1 || h.cols != k) return error(198);
    for (int j = 0; j < k; ++j) b[j] = matel(&h, 0, j);
    p.xbstale = 0;
    if (int rc = redf_load(&p)) return rc;
    redf_xb(&p, b);
    if (p.refine && p.neq == 2) {
        double rho = 0;
        if (int rc = getrho_search(&mp, &rho)) return rc;
        b[p.nbeta] = rho == 0 ? -theta_bound : std::log(rho / (1 - rho));
    } else if (p.neq > 2) {
        p.xbstale = 1;
    }
    p.ncd = 0;
    if (int rc = doopt(1, &mp, xtestlf, b, g, V)) return rc;
    if (mp.status == 3) {
        outlev_guard lev(outlev_result);
        spout21("convergence not achieved");
        newline();
    }
    return post_results(p, mp, b, V);
}

int doestimation(redf_problem& p, ml_problem& mp)
{
    std::vector<double> b, g, V;
    try {
        b.assign(matsize, 0.0);
        g.assign(matsize, 0.0);
        V.assign(static_cast<size_t>(matsize) * matsize, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return doestwrk(p, mp, b.data(), g.data(), V.data());
}

int xtestset(redf_problem& p, ml_problem& mp)
{
    p.depvar = varlist_vr[0];
    p.first = nobs1;
    p.nobs_in = nobs2 >= nobs1 ? nobs2 - nobs1 + 1 : 0;
    if (p.nobs_in < p.nreg + p.cons) {
        error(p.nobs_in <= 0 ? 2000 : 2001);
        return 2000;
    }
    fastaccess2 = p.wgtvar;
    // The rule and the node values live in observations 1..n.
    if (p.family != fam_regress && p.nquad > nobs) {
        errline(459, "number of quadrature points must be less than or equal to number of obs");
        spoutflush();
        return 459;
    }
    if (fastaccess0 > 0)
        for (int j = 1; j <= nobs; ++j) bstore(fastaccess0, j, j >= nobs1 && j <= nobs2 ? 1 : 0);
    if (p.family != fam_regress)
        if (int rc = getquad()) return rc;
    estval_clear();
    mp.code = est_code;
    mp.n_anc = p.neq - 1;
    mp.k = p.nbeta + p.neq - 1;
    mp.k_nocons = p.nreg;
    mp.cons = p.cons;
    p.xbstale = 0;
    return doestimation(p, mp);
}

int xtrenormal_u(redf_problem& p)
{
    ml_problem mp;
    killus();
    if (int rc = dclestcmd()) return rc;
    redf_p = &p;
    ifable = 3;
    opable = 0;
    // Any weight is accepted, and only posted: the likelihood is weighted by w().
    wgtable = 0;
    wgtallowt = 1 | 2 | 4 | 8;
    if (int rc = parse()) return rc;
    if (int rc = findlevel(1)) return rc;
    if (vrange) {
        mp.log = 1;
        if (int rc = mlopts(&mp, 4, 3, 4, 2, 2, 3)) return rc;
        p.offvar = mp.offset;
        p.cons = findopt("constant", 3, 1) ? 1 : 0;
        int32_t v[2] = {0, 0};
        if (findvlist("i", 1, v, 2) != 1) return 101;
        p.ivar = v[0];
        if (findvlist("w", 1, v, 2) != 1) return 101;
        p.wgtvar = v[0];
        char bname[64];
        findargasis("b", 1, bname, sizeof bname);
        trimblnk(bname);
        if (!bname[0] || std::strlen(bname) > 32) return 110;
        std::snprintf(p.bname, sizeof p.bname, "%s", bname);
        p.nquad = findopta("quad", 4, 8);
        double ll0 = 0;
        p.hasll0 = findoptv("ll_0", 3, &ll0, 1, 0) == 1 ? 1 : 0;
        p.ll0 = p.hasll0 ? ll0 : 0;
        p.display = findopt("display", 4, 1) ? 1 : 0;
        static const struct {
            const char* word;
            int minlen, family;
        } families[] = {{"probit", 3, fam_probit}, {"logit", 4, fam_logit},     {"poisson", 3, fam_poisson},
                        {"cloglog", 3, fam_cloglog}, {"regress", 3, fam_regress}, {"intreg", 3, fam_intreg}};
        int nfam = 0;
        for (const auto& f : families)
            if (findopt(f.word, f.minlen, 0)) {
                ++nfam;
                p.family = f.family;
            }
        if (nfam == 0) return 197;
        if (nfam > 1) return 198;
        p.refine = findopt("refine", 6, 1) ? 1 : 0;
        if (p.family == fam_intreg) {
            if (findvlist("cvar", 4, v, 2) != 1) return 101;
            p.cvar = v[0];
        }
        p.evaluator = redf_evaluator_of(p.family);
        p.neq = p.family == fam_regress || p.family == fam_intreg ? 3 : 2;
    }
    if (int rc = chkopt()) return rc;
    wgtdflt(8);
    if (!vrange) return stopflag;
    const int ylead = p.family == fam_intreg ? 2 : 1;
    if (lnvar < ylead) return error(102);
    if (int rc = numeric_vars({p.wgtvar, p.offvar, p.cvar})) return rc;
    p.nreg = lnvar - ylead;
    p.nbeta = p.nreg + p.cons;
    int rc = xtestset(p, mp);
    if (rc) {
        ab_est(0);
        return ret2000(rc);
    }
    return stopflag;
}

}  // namespace

int xtrenormal()
{
    redf_problem p;
    const int rc = xtrenormal_u(p);
    redf_p = nullptr;
    return rc;
}
