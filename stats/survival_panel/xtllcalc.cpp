// stats/survival_panel/xtllcalc.cpp: _XTLLCalc, one step of the ado-level random-intercept
// estimators: for the coefficient vector b(), the panel log likelihoods (running total in the
// lnf() variable), and with todo the gradient and the negative Hessian as the matrices g() and
// negH(), by the plain rule (noadapt) or by the rule adapted to each panel (shat(), hh(); with
// madapt the command adapts it itself and stores it).
//
// The linear predictor comes from the xbeta() variable; the covariates, outcomes and weights are
// read once into the record's arrays, so the evaluators touch no variable.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/survival_panel/survival_panel.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

namespace {

int msg_flush(int rc, const std::string& text)
{
    errline(rc, text);
    spoutflush();
    return rc;
}

// Names the rows, then the columns of the user matrix `name`: "r1".. when the flag is 0, else
// the simple names of the source stripe (c1.. where it has none). 0, or the code after the
// matrix has been dropped.
int matstrip(const char* name, int k, const std::vector<std::string>& src, int keeprows, int keepcols)
{
    for (int columns = 0; columns < 2; ++columns) {
        const int keep = columns ? keepcols : keeprows;
        if (!keep) {
            if (int rc = make_contig_mstripe(name, mt_user, columns, "r")) {
                killusermat(name);
                return rc;
            }
            continue;
        }
        mstripe_element* s = make_mstripe(name, mstripe_class(mt_user, columns), k);
        if (!s) {
            killusermat(name);
            return error(950);
        }
        for (int j = 0; j < k; ++j) put_simple_mstripe(s, j, nullptr, nullptr, src[j].c_str());
    }
    return stopflag;
}

struct options {
    int xbvar = 0, lnfvar = 0, shatvar = 0, hhvar = 0;
    bool noadapt = false, madapt = false, given_rule = false;
    int avar = 0, wvar = 0;
    int todo = 1;
    int k = 0;
    char gname[64] = "", hname[64] = "";
};

int xtllcalc_u(redf_problem& p, adap_panel& ap, double* b, double* g, double* H)
{
    options op;
    ifable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    dynmattype = mt_user;
    int32_t v[2] = {0, 0};
    if (findvlist("xbeta", 5, v, 2) != 1) return 101;
    op.xbvar = v[0];
    if (findvlist("w", 1, v, 2) != 1) return 101;
    p.wgtvar = v[0];
    if (findvlist("lnf", 3, v, 2) != 1) return 101;
    op.lnfvar = v[0];
    p.logfvar = findvlist("logF", 4, v, 2) == 1 ? v[0] : -1;
    op.noadapt = findopt("noadapt", 4, 0) != 0;
    if (!op.noadapt) {
        if (findvlist("shat", 4, v, 2) != 1) return errline(100, "shat() required");
        op.shatvar = v[0];
        if (findvlist("hh", 2, v, 2) != 1) return errline(100, "hh() required");
        op.hhvar = v[0];
    }
    p.offvar = findvlist("offset", 3, v, 2) == 1 ? v[0] : 0;
    if (findvlist("avar", 3, v, 2) == 1) op.avar = v[0];
    if (findvlist("wvar", 3, v, 2) == 1) op.wvar = v[0];
    op.given_rule = op.avar > 0 && op.wvar > 0;

    char bname[64];
    findargasis("b", 1, bname, sizeof bname);
    trimblnk(bname);
    if (!bname[0] || std::strchr(bname, ' ')) return errline(100, "b() required");
    matrix_handle hb;
    if (int rc = ismatname(bname, &hb)) return rc;
    if (matloadasvec(bname, b)) return msg_flush(198, std::string("could not load vector ") + bname + " ");
    if (hb.rows != 1) return msg_flush(198, "rowsof(beta) not 1 ");
    std::memcpy(p.bname, bname, sizeof p.bname - 1);   // a valid name has at most 32 characters
    p.bname[sizeof p.bname - 1] = 0;
    op.k = hb.cols;
    int n = op.k - 1;
    // b's column names, taken now: g() or negH() may name b itself.
    std::vector<std::string> cnames(op.k);
    {
        int count = 0;
        const mstripe_element* s = find_mstripe(bname, mt_user, 1, &count);
        char buf[40];
        for (int j = 0; j < op.k; ++j) cnames[j] = get_siname_mstripe(count == op.k ? s : nullptr, j, "c", buf);
    }
    findargasis("g", 1, op.gname, sizeof op.gname);
    trimblnk(op.gname);
    if (!op.gname[0]) return errline(100, "g() required");
    findargasis("negH", 4, op.hname, sizeof op.hname);
    trimblnk(op.hname);
    if (!op.hname[0]) return errline(100, "negH() required");
    for (int i = 0; i < op.k; ++i) {
        g[i] = 0;
        std::memset(H + static_cast<size_t>(i) * matsize, 0, sizeof(double) * op.k);
    }
    p.nquad = findopta("quad", 4, 12);
    op.todo = findopta("todo", 4, 1);
    if (findvlist("ivar", 4, v, 2) != 1) return errline(100, "ivar() required and must contain 1 variable");
    p.ivar = v[0];
    p.cons = findopt("constant", 3, 1) ? 1 : 0;
    if (int rc = dclestcmd()) return rc;
    redf_p = &p;
    double ll0 = 0;
    p.hasll0 = findoptv("ll_0", 3, &ll0, 1, 0) == 1 ? 1 : 0;
    p.ll0 = p.hasll0 ? ll0 : 0;
    static const struct {
        const char* word;
        int minlen, family;
    } families[] = {{"logit", 4, fam_logit},
                    {"probit", 3, fam_probit},
                    {"cloglog", 3, fam_cloglog},
                    {"poisson", 3, fam_poisson},
                    {"intreg", 3, fam_intreg}};
    int nfam = 0;
    bool interval = false;
    for (const auto& f : families)
        if (findopt(f.word, f.minlen, 0)) {
            ++nfam;
            if (!p.family) p.family = f.family;
            if (f.family == fam_intreg) interval = true;
        }
    op.madapt = findopt("madapt", 3, 0) != 0;
    if (interval) {
        if (findvlist("cvar", 4, v, 2) != 1) return 101;
        p.cvar = v[0];
        n = op.k - 2;
    }
    if (nfam > 1) return 198;
    if (nfam == 0) return 197;
    switch (p.family) {
    case fam_logit: p.evaluator = oldfunclogit, p.evaluator2 = funclogit2; break;
    case fam_probit: p.evaluator = oldfuncprobit, p.evaluator2 = funcprobit2; break;
    case fam_cloglog: p.evaluator = oldfunccloglog, p.evaluator2 = funccloglog2; break;
    case fam_poisson: p.evaluator = oldfuncpoisson, p.evaluator2 = funcpoisson2; break;
    default: p.evaluator = oldfuncintreg, p.evaluator2 = funcintreg2; break;
    }
    p.nbeta = n;
    p.depvar = lnvar > 0 ? varlist_vr[0] : 0;
    // What the data must hold before anything is read: the outcome(s) and a covariate for every
    // coefficient but the constant; the rule and the node values in observations 1..quad().
    const int ylead = interval ? 2 : 1;
    if (n < 0) return error(503);
    if (lnvar < ylead + n - (p.cons && n > 0 ? 1 : 0)) return error(102);
    if (p.nquad > nobs) return msg_flush(459, "number of quadrature points must be less than or equal to number of obs");
    if (interval) ap.sige = b[n + 1];

    // The record's arrays over the in range, the sample marker and the rule.
    p.first = nobs1;
    p.nobs_in = nobs2 >= nobs1 ? nobs2 - nobs1 + 1 : 0;
    if (int rc = adap_load(&p, op.xbvar, op.todo != 0)) return rc;
    if (fastaccess0 > 0)
        for (int j = 1; j <= nobs; ++j) bstore(fastaccess0, j, j >= nobs1 && j <= nobs2 ? 1 : 0);
    if (op.given_rule) {
        p.a.resize(p.nquad > 0 ? p.nquad : 0);
        p.w.resize(p.a.size());
        for (int m = 0; m < p.nquad; ++m) {
            p.a[m] = nexum_data(op.avar, m + 1);
            p.w[m] = nexum_data(op.wvar, m + 1);
        }
    } else if (int rc = getquad()) {
        return rc;
    }
    adap_bind(&ap, &p);
    adap_family(&ap, p.family);
    ap.sigu = interval ? b[n] : nxexp(b[n] / 2);

    double L = 0;
    const int npanels = static_cast<int>(p.panel.size()) - 1;
    for (int i = 0; i < npanels; ++i) {
        const int first = p.panel[i], last = p.panel[i + 1] - 1;
        poll_counter += last - first;
        if (poll_break()) return stopflag;
        int rc;
        if (op.noadapt) {
            rc = p.evaluator(first, last, b, op.todo, &L, g, H);
        } else {
            double s = nexum_data(op.shatvar, p.first + first), h = nexum_data(op.hhvar, p.first + first);
            if (op.madapt) {
                ap.first = first;
                ap.last = last;
                ap.logf = p.logf.empty() ? nullptr : p.logf.data();
                ap.shat = 1;
                ap.hh = 0;
                if (int arc = adaphermite2(&p, &ap)) return arc;
                s = ap.shat;
                h = ap.hh;
                for (int r = first; r <= last; ++r) {
                    store(op.shatvar, p.first + r, s);
                    store(op.hhvar, p.first + r, h);
                }
            }
            rc = p.evaluator2(first, last, b, op.todo, &L, g, H, s, h);
        }
        if (rc) return rc;
        for (int r = first; r < last; ++r) store(op.lnfvar, p.first + r, 0);
        store(op.lnfvar, p.first + last, L);
    }

    // Non-finite entries become missing, and the negative Hessian is mirrored.
    const int k = op.k;
    auto tidy = [](double x) { return std::isfinite(x) && x < misval ? x : misval; };
    for (int r = 0; r < k; ++r) {
        g[r] = tidy(g[r]);
        for (int c = r; c < k; ++c) {
            const double x = tidy(H[static_cast<size_t>(r) * matsize + c]);
            H[static_cast<size_t>(r) * matsize + c] = x;
            H[static_cast<size_t>(c) * matsize + r] = x;
        }
    }
    dynmattype = mt_user;
    killusermat(op.hname);
    dynmattype = mt_user;
    if (!symatstor(op.hname, H, 0, k - 1)) {
        errline(0, std::string("could not save matrix ") + op.hname);
        return 950;
    }
    if (int rc = matstrip(op.hname, k, cnames, 1, 1)) return rc;
    dynmattype = mt_user;
    killusermat(op.gname);
    dynmattype = mt_user;
    if (!vecstor(op.gname, g, 0, k - 1)) {
        errline(0, std::string("could not save vector ") + op.gname);
        return 950;
    }
    if (int rc = matstrip(op.gname, k, cnames, 0, 1)) return rc;
    return stopflag;
}

}  // namespace

int xtllcalc()
{
    std::vector<double> b, g, H;
    try {
        b.assign(matsize, 0.0);
        g.assign(matsize, 0.0);
        H.assign(static_cast<size_t>(matsize) * matsize, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    redf_problem p;
    adap_panel ap;
    const int rc = xtllcalc_u(p, ap, b.data(), g.data(), H.data());
    redf_p = nullptr;
    return rc;
}
