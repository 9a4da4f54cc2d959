// stats/survival_panel/getrho.cpp: the starting value of the panel-effect parameter of the
// random-effects probit, logit, cloglog and Poisson models, by a coarse grid search over rho with
// the coefficients fixed, and the _GetRho command that runs it for an ado-file.
//
// The likelihood here works on logarithms (with an optional per-panel shift) and has no
// derivatives; it is a separate routine from the evaluators so that a panel whose product would
// underflow can still be scored when its shift is given.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/survival_panel/survival_panel.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

namespace {

bool poll_rarely()
{
    if (++poll_counter >= poll_rate_rarely) search_event();
    return stopflag != 0;
}

// ln f_t(z) of each family.
double lnf_probit(const redf_problem& p, int t, double z) { return lnnormal(p.sign[t] * z); }

double lnf_logit(const redf_problem& p, int t, double z)
{
    const double qz = p.sign[t] * z;
    return qz >= 0 ? -std::log1p(std::exp(-qz)) : qz - std::log1p(std::exp(qz));
}

double lnf_cloglog(const redf_problem& p, int t, double z)
{
    const double ez = std::exp(z);
    return p.sign[t] > 0 ? std::log(-std::expm1(-ez)) : -ez;
}

double lnf_poisson(const redf_problem& p, int t, double z) { return z * p.y[t] - std::exp(z) - p.lgy[t]; }

using lnf_fn = double (*)(const redf_problem&, int, double);

// The log likelihood at rho; 0, 1 after a Break, 430 when a panel's sum vanishes.
int relnl(lnf_fn lnf, double rho, double* out)
{
    const redf_problem& p = *redf_p;
    const double S = std::sqrt(2 * rho / (1 - rho));
    const double sqrtpi = std::sqrt(M_PI);
    double total = 0, g = 0;
    const int npanels = static_cast<int>(p.panel.size()) - 1;
    for (int i = 0; i < npanels; ++i) {
        const int first = p.panel[i], last = p.panel[i + 1];
        if (!p.logf.empty()) g = p.logf[first];
        const double w = p.wt[first];
        double M = 0;
        for (int m = 0; m < p.nquad; ++m) {
            if (poll_rarely()) return stopflag;
            const double sh = S * p.a[m];
            double v = 0;
            for (int t = first; t < last; ++t) v += lnf(p, t, p.xb[t] + sh);
            if (!std::isnan(v) && v < misval) M += p.w[m] * std::exp(v - g);
        }
        if (!(M > 1e-307)) {
            *out = misval;
            errline(430, "cannot compute lnsig2u initial value ");
            spoutflush();
            return 430;
        }
        total += w * (std::log(M / sqrtpi) + g);
    }
    *out = total;
    return 0;
}

void rhomsg(const char* label, bool tau, double rho, double ll)
{
    {
        outlev_guard lev(outlev_proc);
        spout21(tau ? "tau = " : "rho = ");
    }
    {
        outlev_guard lev(outlev_result);
        reforms("%4.1f", rho);
    }
    {
        outlev_guard lev(outlev_proc);
        spout21("     ");
        spout21(label);
        spout21(" = ");
    }
    {
        outlev_guard lev(outlev_result);
        reforms("%10.0g", ll);
    }
    newline();
    spoutflush();
}

}  // namespace

int getrho_search(const ml_problem* mp, double* rho_out)
{
    lnf_fn lnf = nullptr;
    switch (redf_p->family) {
    case fam_probit: lnf = lnf_probit; break;
    case fam_logit: lnf = lnf_logit; break;
    case fam_cloglog: lnf = lnf_cloglog; break;
    case fam_poisson: lnf = lnf_poisson; break;
    default: return 198;
    }
    const bool tau = redf_p->family != fam_probit;
    double ll = 0;
    if (int rc = relnl(lnf, 0, &ll)) return rc;
    if (mp->log) rhomsg(mp->crittype, tau, 0, ll);
    double rho = 0, prev;
    do {
        prev = ll;
        rho += 0.1;
        if (int rc = relnl(lnf, rho, &ll)) return rc;
        if (mp->log) rhomsg(mp->crittype, tau, rho, ll);
    } while (!(prev >= ll || rho >= 0.75));
    rho -= 0.1;
    *rho_out = rho < 0.1 ? 0.1 : rho;
    return 0;
}

// ---- _GetRho -------------------------------------------------------------------------------------------

namespace {

int getrho_u(double* b)
{
    killus();
    ml_problem mp;
    redf_problem rec;
    mp.log = 1;
    ifable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    dynmattype = mt_user;
    if (int rc = mlopts(&mp, 4, 3, 4, 2, 2, 3)) return rc;
    rec.cons = findopt("constant", 3, 1) ? 1 : 0;
    rec.offvar = mp.offset;
    int32_t v[2] = {0, 0};
    if (findvlist("w", 1, v, 2) != 1) {
        errline(100, "w() required ");
        spoutflush();
        return 100;
    }
    rec.wgtvar = v[0];
    rec.logfvar = findvlist("logF", 4, v, 2) == 1 ? v[0] : -1;
    char bname[64];
    findargasis("b", 1, bname, sizeof bname);
    trimblnk(bname);
    if (!bname[0]) return errline(100, "b() required");
    dynmattype = mt_user;
    matrix_handle hb;
    if (int rc = ismatname(bname, &hb)) return rc;
    if (matloadasvec(bname, b)) return errline(198, std::string("could not load vector ") + bname + " ");
    if (hb.rows != 1) {
        errline(198, "rowsof(beta) not 1 ");
        spoutflush();
        return 198;
    }
    const int K = hb.cols;
    rec.nbeta = K - 1;
    const int nfam = findopt("probit", 3, 0) + 2 * findopt("logit", 4, 0) + 4 * findopt("poisson", 3, 0) +
                     8 * findopt("cloglog", 3, 0);
    char rhoname[64];
    findargasis("rho", 3, rhoname, sizeof rhoname);
    trimblnk(rhoname);
    if (!rhoname[0]) return errline(100, "rho() required");
    if (findvlist("ivar", 4, v, 2) != 1) return errline(100, "ivar() required and must contain 1 variable");
    rec.ivar = v[0];
    int32_t av[2] = {0, 0}, wv[2] = {0, 0};
    const bool hasa = findvlist("avar", 3, av, 2) == 1;
    const bool given = findvlist("wvar", 3, wv, 2) == 1 && hasa;
    rec.nquad = findopta("quad", 4, 12);
    rec.depvar = lnvar > 0 ? varlist_vr[0] : 0;
    redf_p = &rec;
    switch (nfam) {
    case 1: rec.family = fam_probit; break;
    case 2: rec.family = fam_logit; break;
    case 4: rec.family = fam_poisson; break;
    case 8: rec.family = fam_cloglog; break;
    case 0:
        errline(0, "option logit, probit, poisson or cloglog required");
        spoutflush();
        return error(197);
    default:
        errline(0, "too many type options");
        spoutflush();
        return error(198);
    }
    rec.neq = 2;
    if (int rc = chkopt()) return rc;
    if (lnvar < 1) return error(102);
    // The rule and its node values live in observations 1..n, and b must hold a coefficient for
    // every regressor and the constant, plus the place of the result.
    if (rec.nquad > nobs) {
        errline(459, "number of quadrature points must be less than or equal to number of obs");
        spoutflush();
        return 459;
    }
    rec.nreg = lnvar - 1;
    if (rec.nbeta != rec.nreg + rec.cons) return errline(503, "conformability error");
    rec.first = nobs1;
    rec.nobs_in = nobs2 >= nobs1 ? nobs2 - nobs1 + 1 : 0;
    if (int rc = redf_load(&rec)) return rc;
    if (given) {
        rec.a.resize(rec.nquad > 0 ? rec.nquad : 0);
        rec.w.resize(rec.a.size());
        for (int m = 0; m < rec.nquad; ++m) {
            rec.a[m] = nexum_data(av[0], m + 1);
            rec.w[m] = nexum_data(wv[0], m + 1);
        }
    } else if (int rc = getquad()) {
        return rc;
    }
    redf_xb(&rec, b);
    double rho = 0;
    if (int rc = getrho_search(&mp, &rho)) return rc;
    const double theta = rho == 0 ? -14 : std::log(rho / (1 - rho));
    if (int rc = sclrsv(rhoname, &theta)) return rc;
    b[rec.nbeta] = theta;
    dynmattype = mt_user;
    killusermat(bname);
    dynmattype = mt_user;
    if (!vecstor(bname, b, 0, rec.nbeta)) return errline(950, "could not save beta matrix");
    int rc = make_contig_mstripe(bname, mt_user, 0, "r");
    if (!rc) rc = make_contig_mstripe(bname, mt_user, 1, "r");
    if (rc) {
        killusermat(bname);
        return rc;
    }
    return stopflag;
}

}  // namespace

int getrho()
{
    std::vector<double> b;
    try {
        b.assign(matsize, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const int rc = getrho_u(b.data());
    redf_p = nullptr;
    return rc;
}
