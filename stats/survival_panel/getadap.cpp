// stats/survival_panel/getadap.cpp: _GetAdap, the location and scale of an adaptive
// Gauss-Hermite rule for every panel: the mode of the panel's integrand in the random effect and
// the curvature-based standard deviation there, sqrt(-1/(ln f)'').
//
// Method: the best of 31 integer points in [-15, 15] starts a walk outwards in steps of 1 (then
// 0.1, 0.01, ... down to 1e-7) until f' changes sign; eleven bisections narrow the bracket and
// one safeguarded Newton step finishes. Any failure, or a point where f is convex, leaves the
// unadapted rule: location 0, scale 1.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/survival_panel/survival_panel.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

namespace {

bool missing(double x) { return !(x < misval); }
// No sign: exactly 0 or not a number.
bool nosign(double g) { return g == 0 || std::isnan(g); }
int sign(double g) { return g > 0 ? 1 : -1; }

int findstart(adap_panel* ap, double* x0)
{
    double best, f;
    if (int rc = ap->fn(&best, ap, 0)) return rc;
    double at = 0;
    for (int a = -15; a <= 15; ++a) {
        if (int rc = ap->fn(&f, ap, a)) return rc;
        if (f > best && f < misval) {
            best = f;
            at = a;
        }
    }
    *x0 = at;
    return 0;
}

// From x0, the nearest point (in steps of `step`, at most 12) where f' has the other sign.
int walkout(adap_panel* ap, double x0, double step, double* x, bool* fail)
{
    double g0;
    if (int rc = ap->dfn(&g0, ap, x0)) return rc;
    *fail = true;
    if (nosign(g0)) return 0;
    const int s0 = sign(g0);
    for (int i = 1; i <= 12; ++i) {
        const double d = i * step;
        double gl, gr;
        if (int rc = ap->dfn(&gr, ap, x0 + d)) return rc;
        if (int rc = ap->dfn(&gl, ap, x0 - d)) return rc;
        if (!nosign(gl) && sign(gl) != s0) {
            *x = x0 - d;
            *fail = false;
            return 0;
        }
        if (!nosign(gr) && sign(gr) != s0) {
            *x = x0 + d;
            *fail = false;
            return 0;
        }
        if (gl == 0 && gr == 0) break;
    }
    if (step > 1e-7) return walkout(ap, x0, step * 0.1, x, fail);
    return 0;
}

int halving(double* lo, double* hi, double* m, adap_panel* ap, bool* fail)
{
    double glo, ghi;
    if (int rc = ap->dfn(&glo, ap, *lo)) return rc;
    if (int rc = ap->dfn(&ghi, ap, *hi)) return rc;
    *fail = nosign(glo) || nosign(ghi);
    if (*fail) return 0;
    const int slo = sign(glo);
    for (int i = 0; i < 11; ++i) {
        *m = (*lo + *hi) / 2;
        double gm;
        if (int rc = ap->dfn(&gm, ap, *m)) return rc;
        if (gm == 0) break;
        if (sign(gm) == slo) *lo = *m;
        else *hi = *m;
    }
    return 0;
}

int newtonstep(double* out, adap_panel* ap, bool* fallback, double lo, double hi)
{
    const double m = (lo + hi) / 2;
    double f, f1, f2, ft;
    if (int rc = ap->fn(&f, ap, m)) return rc;
    if (int rc = ap->dfn(&f1, ap, m)) return rc;
    if (int rc = ap->d2fn(&f2, ap, m)) return rc;
    const double t = m - f1 / f2;
    *fallback = true;
    if (t < lo || !std::isfinite(t)) {
        *out = lo;
        return 0;
    }
    if (t > hi) {
        *out = hi;
        return 0;
    }
    if (int rc = ap->dfn(&ft, ap, t)) return rc;
    if (std::fabs(ft) > std::fabs(f1)) {
        *out = m;
        return 0;
    }
    *out = t;
    *fallback = false;
    return 0;
}

}  // namespace

int adaphermite(adap_panel* ap)
{
    ap->hh = 0;
    ap->shat = 1;
    double x0, x = 0, m = 0;
    bool fail = true;
    if (int rc = findstart(ap, &x0)) return rc;
    if (int rc = walkout(ap, x0, 1, &x, &fail)) return rc;
    if (fail || x == x0) return 0;
    double lo = std::fmin(x0, x), hi = std::fmax(x0, x);
    if (int rc = halving(&lo, &hi, &m, ap, &fail)) return rc;
    if (fail) return 0;
    if (int rc = newtonstep(&m, ap, &fail, lo, hi)) return rc;
    if (fail) return 0;
    double f, f1, f2;
    if (int rc = ap->fn(&f, ap, m)) return rc;
    if (int rc = ap->dfn(&f1, ap, m)) return rc;
    if (int rc = ap->d2fn(&f2, ap, m)) return rc;
    ap->fmax = f;
    if (f2 > 0) return 0;
    const double r = f1 / f;
    const double scale = nxsqrt(-1 / (f2 / f - r * r));
    if (!std::isfinite(scale) || missing(scale)) return 0;
    ap->hh = m;
    ap->shat = std::fmax(scale, 1e-6);
    return 0;
}

// ---- _GetAdap ------------------------------------------------------------------------------------

namespace {

int msg_flush(int rc, const std::string& text)
{
    errline(rc, text);
    spoutflush();
    return rc;
}

int getadap_u(std::vector<double>& bv)
{
    killus();
    redf_problem p;
    adap_panel ap;
    ifable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    dynmattype = mt_user;
    int32_t v[2] = {0, 0};
    if (findvlist("shat", 4, v, 2) != 1) return errline(100, "shat() required");
    const int shatvar = v[0];
    if (findvlist("hh", 2, v, 2) != 1) return errline(100, "hh() required");
    const int hhvar = v[0];
    if (findvlist("ivar", 1, v, 2) != 1) return errline(100, "ivar() required");
    p.ivar = v[0];
    p.logfvar = findvlist("logF", 4, v, 2) == 1 ? v[0] : -1;
    p.cons = findopt("constant", 3, 1) ? 1 : 0;
    const int offvar = findvlist("offset", 3, v, 2) == 1 ? v[0] : 0;
    static const struct {
        const char* word;
        int minlen, family;
    } families[] = {{"probit", 3, fam_probit},
                    {"logit", 4, fam_logit},
                    {"poisson", 3, fam_poisson},
                    {"cloglog", 3, fam_cloglog},
                    {"intreg", 3, fam_intreg}};
    int nfam = 0;
    bool interval = false;
    for (const auto& f : families)
        if (findopt(f.word, f.minlen, 0)) {
            ++nfam;
            p.family = f.family;
            if (f.family == fam_intreg) interval = true;
        }
    if (interval) {
        if (findvlist("cvar", 4, v, 2) != 1) return errline(101, "cvar() required ");
        p.cvar = v[0];
    }
    char bname[64];
    findargasis("b", 1, bname, sizeof bname);
    trimblnk(bname);
    if (!bname[0]) return errline(100, "b() required");
    double* b = bv.data();
    matrix_handle hb;
    if (int rc = ismatname(bname, &hb)) return rc;
    if (matloadasvec(bname, b)) return msg_flush(198, std::string("could not load vector ") + bname + " ");
    if (hb.rows != 1) return msg_flush(198, "rowsof(beta) not 1 ");
    const int k = hb.cols - (interval ? 2 : 1);
    if (nfam > 1) return msg_flush(198, "may only specify one of logit, probit, poisson, cloglog, intreg");
    if (nfam == 0) return msg_flush(197, "must specify one of logit, probit, poisson, cloglog, intreg");
    adap_family(&ap, p.family);
    const int ylead = interval ? 2 : 1;
    if (lnvar < ylead) return error(102);
    // The coefficients of the covariates and the constant, then sigma_u (and sigma_e) must fit.
    const int ncov = lnvar - ylead;
    if (k < 0 || ncov + p.cons > k) return error(503);
    if (interval) ap.sige = b[k + 1];
    ap.sigu = interval ? b[k] : std::exp(b[k] / 2);

    p.depvar = varlist_vr[0];
    p.nbeta = ncov + p.cons;
    p.first = nobs1;
    p.nobs_in = nobs2 >= nobs1 ? nobs2 - nobs1 + 1 : 0;
    if (int rc = adap_load(&p, 0, true)) return rc;
    {
        const int nb = p.nbeta;
        for (int i = 0; i < p.nobs_in; ++i) {
            const double* xi = p.x.data() + static_cast<size_t>(i) * nb;
            double s = offvar > 0 ? nexum_data(offvar, p.first + i) : 0;
            for (int j = 0; j < nb; ++j) s += b[j] * xi[j];
            p.xb[i] = s;
        }
    }
    adap_bind(&ap, &p);
    ap.b = b;
    const int npanels = static_cast<int>(p.panel.size()) - 1;
    for (int i = 0; i < npanels; ++i) {
        ap.first = p.panel[i];
        ap.last = p.panel[i + 1] - 1;
        poll_counter += ap.last - ap.first;
        if (poll_break()) return stopflag;
        if (int rc = adaphermite(&ap)) return rc;
        for (int r = ap.first; r <= ap.last; ++r) {
            store(shatvar, p.first + r, ap.shat);
            store(hhvar, p.first + r, ap.hh);
        }
    }
    return stopflag;
}

}  // namespace

int getadap()
{
    std::vector<double> b;
    try {
        b.assign(matsize + 2, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const int rc = getadap_u(b);
    redf_p = nullptr;
    return rc;
}
