// stats/ml/probit.cpp: the 0/1-outcome estimators _probit and _logit: option reading, the fit
// on the framework's reduction and Newton maximiser, scores, robust variance, posting, the
// results table, the note on completely determined observations and the classification table.
// Method: the sample is copied once into a row-major array; each Newton step is one pass that
// accumulates the criterion, its gradient and the upper triangle of its Hessian.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/linear/linear.h"
#include "stats/ml/mlfit_internal.h"
#include "stats/ml/ml.h"

namespace {

constexpr int code_probit = 3, code_logit = 4;

// The fit being evaluated.
struct binary_fit {
    ml_sample s;
    std::vector<unsigned char> y;   // 1 success, 0 failure
    bool logit = true;
    std::vector<double> hk;         // k x k upper triangle accumulator
};
binary_fit* cur = nullptr;

// One observation's log-likelihood contribution, its derivative s in the index and h, minus
// its second derivative.
inline void contrib(bool logit, int y, double z, double* ll, double* s, double* h)
{
    if (logit) {
        const double e = nxexp(z), p = e / (e + 1), q = 1 / (e + 1);
        *ll = std::log(y ? p : q);
        *s = y ? q : -p;
        *h = p * q;
        return;
    }
    const double d = normald(z), m = nxnormal(y ? z : -z);
    *ll = std::log(m);
    *s = y ? d / m : -d / m;
    *h = (*s + z) * *s;
}

// loglf and problf in one: minus the log likelihood, minus its gradient, minus its Hessian.
int binlf(ml_problem* pb, const double* b, double* f, double* g, double* H, int mode)
{
    binary_fit& F = *cur;
    const ml_sample& S = F.s;
    const int k = pb->k;
    const double bound = F.logit ? 18 : 6;
    const bool deriv = mode != 0;
    for (int i = 0; i < 6; ++i) {
        pb->counts[i] = 0;
        pb->wsums[i] = 0;
    }
    double ll = 0;
    if (deriv) {
        for (int j = 0; j < k; ++j) g[j] = 0;
        F.hk.assign(static_cast<size_t>(k) * k, 0.0);
    }
    double* hk = F.hk.data();
    std::vector<double> xbuf(S.p + 1);
    // The Hessian's terms h x_j x_m a block of observations at a time; the gradient one at a time.
    hess_rows hr(k, k, deriv);
    const auto hcoef = [](double h, double, double xj) { return h * xj; };
    for (int i = 0; i < S.n; ++i) {
        if ((i & 0xffff) == 0 && poll_break()) return 1;
        const double* x = S.row(i, xbuf.data());
        double z = S.off[i];
        for (int j = 0; j < k; ++j) z += x[j] * b[j];
        const int y = F.y[i];
        const double w = S.w[i];
        const int cell = y * 2 + (z >= 0 ? 1 : 0);
        ++pb->counts[cell];
        pb->wsums[cell] += w;
        if (std::fabs(z) > bound) {
            if ((z > 0) == (y == 1)) {
                ++pb->counts[4 + y];
                pb->wsums[4 + y] += w;
                continue;
            }
            z = z > 0 ? bound : -bound;
        }
        double l, s, h;
        contrib(F.logit, y, z, &l, &s, &h);
        ll += w * l;
        if (!deriv) continue;
        s *= w;
        h *= w;
        for (int j = 0; j < k; ++j) g[j] -= s * x[j];
        hr.add(x, h, 0, hk, k, hcoef);
    }
    if (deriv) hr.flush(hk, k, hcoef);
    *f = -ll;
    if (deriv)
        for (int j = 0; j < k; ++j)
            for (int m = j; m < k; ++m) H[static_cast<size_t>(j) * matsize + m] = hk[static_cast<size_t>(j) * k + m];
    return qdvclos(pb, H, deriv ? 1 : 0);
}

// plscore: each sample observation's (weighted) score in the index, without the bound.
int plscore(int var, const ml_problem& pb, const double* b)
{
    const binary_fit& F = *cur;
    const ml_sample& S = F.s;
    std::vector<double> xbuf(S.p + 1);
    for (int i = 0; i < S.n; ++i) {
        if ((i & 0xffff) == 0 && poll_break()) return 1;
        const double* x = S.row(i, xbuf.data());
        double z = S.off[i];
        for (int j = 0; j < pb.k; ++j) z += x[j] * b[j];
        const double w = S.w[i];
        double sc;
        if (F.logit) {
            const double e = nxexp(z), p = e >= misval ? 1 : e / (e + 1);
            sc = F.y[i] ? w * (1 - p) : -w * p;
        } else {
            const double P = nxnormal(z), d = normald(z);
            if (F.y[i]) sc = P != 0 ? w * d / P : 0;
            else sc = P != 1 ? -w * d / nxnormal(-z) : 0;
        }
        store(var, S.obs[i], sc);
    }
    return 0;
}

std::string plural(long n, const char* word, const char* ending)
{
    return std::to_string(n) + " " + word + (n == 1 ? "" : ending);
}

// ---- the classification table ------------------------------------------------------------------

void txt() { c_outlev = outlev_result; }
void res() { c_outlev = outlev_proc; }

void divider()
{
    txt();
    spoutvml("{hline 13}{c +}{hline 24}{c +}{hline 11}");
    newline();
}

void tabhead()
{
    txt();
    newline();
    spout21("    Comparison of Outcomes and Probabilities");
    newline();
    newline();
    spout21("     Outcome ");
    spoutvml("{c |}");
    spout21("    Pr < .5    Pr >= .5 ");
    spoutvml("{c |}");
    spout21("      Total");
    newline();
    divider();
}

int long3(const char* label, long a, long b)
{
    char buf[64];
    txt();
    std::snprintf(buf, sizeof buf, "%12s ", label);
    spout21(buf);
    spoutvml("{c |}");
    res();
    std::snprintf(buf, sizeof buf, " %10ld  %10ld ", a, b);
    spout21(buf);
    txt();
    spoutvml("{c |}");
    res();
    std::snprintf(buf, sizeof buf, " %10ld", a + b);
    spout21(buf);
    txt();
    return newline();
}

int dbl3(bool spacer, double a, double b)
{
    txt();
    spout21("   (wgt) | ");
    res();
    char n1[40], n2[40], n3[40];
    safereforms(n1, "%10.0g", a);
    safereforms(n2, "%10.0g", b);
    safereforms(n3, "%10.0g", a + b);
    spout21((std::string(n1) + "  " + n2 + " ").c_str());
    txt();
    spoutvml("{c |}");
    res();
    spout21((std::string(" ") + n3).c_str());
    txt();
    newline();
    if (spacer) {
        spout21(std::string(9, ' ').c_str());
        spoutvml("{c |}");
        spout21(std::string(24, ' ').c_str());
        spoutvml("{c |}");
        newline();
    }
    return poll_break() ? 1 : 0;
}

int classification(const ml_problem& pb, bool fw, bool nonfw)
{
    long c[4];
    for (int i = 0; i < 4; ++i) c[i] = fw ? static_cast<long>(pb.wsums[i]) : pb.counts[i];
    tabhead();
    long3("Failure", c[0], c[1]);
    if (nonfw) dbl3(true, pb.wsums[0], pb.wsums[1]);
    long3("Success", c[2], c[3]);
    if (nonfw) dbl3(false, pb.wsums[2], pb.wsums[3]);
    divider();
    long3("Total", c[0] + c[2], c[1] + c[3]);
    if (nonfw) dbl3(false, pb.wsums[0] + pb.wsums[2], pb.wsums[1] + pb.wsums[3]);
    return poll_break() ? 1 : 0;
}

// ---- output ------------------------------------------------------------------------------------------

struct display_flags {
    bool coef = true, tabulate = false, eform = false, alttitle = false, grouped = false;
};

int probout(const display_flags& d)
{
    if (lastest != code_probit && lastest != code_logit) return error(301);
    ml_problem pb;
    char depop[20] = "";
    unsigned char nonfw = 0;
    if (!load_prob_record(&pb, depop, nullptr, &nonfw)) return error(301);
    if (pb.k > matsize) return error(908);
    set_old_usresult();
    if (s_outlev > outlev_result) return 0;
    if (d.coef) {
        std::string title = lastest == code_logit ? "Logistic regression" : "Probit regression";
        if (d.grouped) title += " for grouped data";
        if (oo_ml1(&pb, title.c_str())) return 1;
        if (oo_ml2(&pb)) return 1;
        if (poll_break()) return 1;
        mentioncluster();
        oo_init();
        oo_rchdr(-1, d.eform ? "Odds Ratio" : "Coef.", pb.depvar, depop, 0, 0);
        oo_stub(nullptr);
        if (int rc = oo_ccoef(d.eform ? 1 : 0, 0, 0)) return rc;
        oo_close();
    }
    const long nf = pb.counts[4], ns = pb.counts[5];
    if (nf + ns != 0) {
        outlev_guard lev(outlev_result);
        spout21(("Note: " + plural(nf, "failure", "s") + " and " + plural(ns, "success", "es") +
                 " completely determined.")
                    .c_str());
        newline();
    }
    if (d.tabulate) {
        const bool fw = pb.weighted && !nonfw;
        if (int rc = classification(pb, fw, nonfw != 0)) return rc;
        outlev_guard lev(outlev_result);
        newline();
    }
    return poll_break() ? 1 : 0;
}

// ---- the fit ------------------------------------------------------------------------------------------

int probsetwrk(ml_problem& pb, robust_request& rr, bool logit, bool nonfw, const char* depop)
{
    binary_fit F;
    F.logit = logit;
    if (int rc = load_ml_sample(&F.s, fastaccess0, pb.k_nocons, pb.cons != 0, pb.offset)) return rc;
    // A regressor far from zero beside its spread: the fit about the means, reported raw.
    const bool centred = pb.centre_fit && pb.cons && pb.k_nocons > 0;
    ml_centring cen;
    if (centred)
        if (int rc = ml_centre_sample(&F.s, pb.means, &cen)) return rc;
    const ml_sample& S = F.s;
    F.y.resize(S.n);
    double succ = 0, fail = 0, offmean = 0;
    for (int i = 0; i < S.n; ++i) {
        F.y[i] = S.y[i] != 0 ? 1 : 0;
        (F.y[i] ? succ : fail) += S.w[i];
        offmean += S.off[i];
    }
    const bool fw = weclause && wgttype == 2;
    double N = S.n;
    if (fw) {
        N = 0;
        for (double w : S.w) N += w;
    }
    if (int rc = set_fit_nobs(&pb, N)) return rc;
    if (pb.offset) offmean /= N > 0 ? N : 1;
    pb.ysum = succ;
    pb.ycomp = fail;
    const int k = pb.k;
    std::vector<double> b(matsize, 0.0), g(matsize, 0.0), V(static_cast<size_t>(matsize) * matsize, 0.0);
    const double p = succ / (succ + fail);
    if (pb.cons) b[k - 1] = (logit ? std::log(p / (1 - p)) : inormal(p)) - offmean;

    cur = &F;
    struct reset_cur {
        ~reset_cur() { cur = nullptr; }
    } guard;
    if (int rc = doopt(1, &pb, binlf, b.data(), g.data(), V.data())) return rc;
    // The counts of the final coefficients (doopt's last step may not have been evaluated).
    {
        double f;
        if (int rc = binlf(&pb, b.data(), &f, g.data(), nullptr, 0)) return rc;
    }
    if (rr.scorevar)
        if (int rc = plscore(rr.scorevar, pb, b.data())) return rc;
    if (centred) ml_uncentre(cen, k, b.data(), V.data());
    dynmattype = mt_saved;
    if (rr.wantrobust || rr.scorevar) {
        resetrobust(&rr);
        rr.n = N;
        rr.cons = pb.cons;
        if (rr.wantrobust) {
            std::vector<double> u(matsize);
            if (int rc = robust(&rr, V.data(), u.data())) return rc;
        }
        if (rr.scorevar)
            if (int rc = resscore(&rr)) return rc;
    }
    if (fw)
        for (int i = 4; i < 6; ++i) pb.counts[i] = static_cast<int32_t>(pb.wsums[i]);
    pb.ll_0 = misval;
    if (pb.cons && offmean == 0) pb.ll_0 = succ * std::log(p) + fail * std::log(1 - p);
    if (int rc = store_b_V(b.data(), V.data(), k)) return rc;
    int df = pb.k_nocons;
    const bool wald = rr.wantrobust || offmean != 0;
    double chi2 = misval;
    if (wald) {
        std::vector<double> bb(b), VV(V);
        dynmattype = mt_saved;
        // a centred fit's drops are found about the means, where the slopes given the constant
        // are not nearly singular
        tzerocons(&df, &chi2, -1, k, pb.cons, bb.data(), VV.data(), centred ? pb.means.data() : nullptr);
        if (poll_break()) return 1;
    }
    if (int rc = save_prob_record(pb, depop, 0, logit ? code_logit : code_probit, nonfw)) return rc;
    lastest = logit ? code_logit : code_probit;
    if (int rc = ml_post(wald ? 1 : 0, N, df, -1, pb.offset, pb.ll_0, pb.value, chi2)) return rc;
    std::string dep = depop[0] ? std::string(depop) + "." + pb.depvar : std::string(pb.depvar);
    const char* cmd = logit ? "logit" : "probit";
    if (int rc = estval_reset_local("estat_cmd", logit ? "logit_estat" : "probit_estat")) return rc;
    if (int rc = estval_reset_local("properties", "b V")) return rc;
    if (int rc = estval_reset_local("predict", logit ? "logit_p" : "probit_p")) return rc;
    if (int rc = estval_reset_local("crittype", pb.crittype)) return rc;
    if (int rc = estval_reset_scalar("N_cdf", pb.counts[4])) return rc;
    if (int rc = estval_reset_scalar("N_cds", pb.counts[5])) return rc;
    return postcmds(cmd, dep.c_str());
}

}  // namespace

int probit(int variant)
{
    const bool logit = variant == 1;
    retval_clear();
    if (int rc = dclestcmd()) return rc;
    byable = 0;
    opable = 0;
    wgtable = 0;
    vable = 0;
    wgtallowt = vernum >= 910 ? 2 | 4 | 8 : 1 | 2 | 4 | 8;
    if (int rc = parse()) return rc;
    if (byvar && !vrange) return error(190);
    if (byvar) resetopt();
    display_flags d;
    d.tabulate = findopt("tabulate", 2, 0) != 0;
    d.coef = findopt("coef", 3, 1) != 0;
    if (logit) {
        d.eform = findopt("or", 2, 0) != 0;
        d.alttitle = findopt("alttitle", 8, 0) != 0;
    }
    d.grouped = findopt("grouped", 7, 0) != 0;
    if (int rc = findlevel(1)) return rc;
    ml_problem pb;
    robust_request rr;
    if (vrange) {
        if (int rc = robustopts(&rr, 2, 1, 2, nullptr)) return rc;
        pb.cons = findopt("constant", 3, 1) ? 1 : 0;
        if (lnvar < 2 && !pb.cons) return error(102);
        pb.log = 1;
        if (int rc = mlopts(&pb, 4, 3, 4, 2, 2, 3)) return rc;
        const bool asis = findopt("asis", 4, 0) != 0;
        pb.code = (logit ? code_logit : code_probit) + (asis ? 18 : 0);
        pb.fits_centred = 1;
        pb.collinear = 0;
    }
    if (int rc = chkopt()) return rc;
    wgtdflt(vernum < 500 ? 1 : 2);
    const bool nonfw = weclause && wgttype != 2;
    if (vrange) {
        bool ops = false;
        for (int p = 0; p < lnvar; ++p)
            if (varlist_rcp[p].rcp) ops = true;
        std::string depop, depname;
        element_name(0, &depop, &depname);
        if (int rc = rcpfixvarlist()) return rc;
        if (rr.wantrobust && weclause && wgttype == 8) return errline(101, "iweights not allowed with robust");
        if (int rc = setfa(1, 3, 0, rr.clustvar, pb.offset)) return ret2000(rc);
        if (int rc = setrobust(&rr)) return rc;
        if (int rc = qdvredux(1, &pb, 1)) return ret2000(rc);
        reset_ll_str(pb.crittype, rr.wantrobust, pb.crittype_given);
        std::vector<std::string> extra;
        if (pb.cons) extra.push_back("_cons");
        if (make_colnames(pb.k_nocons, extra)) return ab_est(0);
        std::snprintf(pb.depvar, sizeof pb.depvar, "%s", depname.c_str());
        if (int rc = probsetwrk(pb, rr, logit, nonfw, depop.c_str())) {
            ab_est(0);
            return ret2000(rc);
        }
        lastest_op = ops ? 1 : 0;
        if (rr.userscore) {
            i_nvar_eq(rr.scorevar);
            ml_post_score(rr.scorevar, 1);
        }
        if (int rc = erulesmat()) return rc;
    } else {
        if (lastest != (logit ? code_logit : code_probit)) return error(301);
        if (int rc = pr_rules()) return rc;
    }
    return probout(d);
}
