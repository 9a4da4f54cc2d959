// stats/survival_panel/coxcmd.cpp: the cox command: its options and checks, the set-up of a
// fit, the estimation driver (starting values, optimisation, refinement with compensated
// sums, residual and baseline variables, robust variance, posting) and the output table.
#include <algorithm>
#include <cmath>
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
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/linear/linear.h"
#include "stats/survival_panel/cox_internal.h"
#include "stats/survival_panel/survival_panel.h"

cox_problem* cox_p = nullptr;
int HandleTies = ties_breslow;

namespace {

// What the display reads back of a fit: the held block "probit" (store type 5, tag 3, length
// the number of coefficients).
struct cox_saved_fit {
    double value, ll_0, tolerance, ltolerance;
    int32_t N, k, iterations;
    unsigned char status, tol_given, ltol_given, pad;
    char crittype[32];
    char depvar[33];
};

struct cox_pointer_guard {
    explicit cox_pointer_guard(cox_problem* p) { cox_p = p; }
    ~cox_pointer_guard() { cox_p = nullptr; }
};

void textline(const char* s)
{
    outlev_guard lev(1);
    spout21(s);
}

// ---- option readers --------------------------------------------------------------------------

// One new double variable filled with missing; its number into *var.
int newdouble(const char* name, int* var)
{
    if (int rc = addvar(name, nx_double)) return rc;
    *var = nvar;
    for (int j = 1; j <= nobs; ++j) store(nvar, j, misval);
    return 0;
}

// basesurv, basehc (basehazard under version 6.99 and below), basechazard.
int findbaseline(cox_problem* cp)
{
    struct row {
        const char* name;
        int minlen;
        int32_t* var;
    } rows[] = {{"basesurv", 5, &cp->basesurv_var}, {"basehc", 6, &cp->basehc_var},
                {"basechazard", 5, &cp->basechazard_var}};
    for (const row& r : rows) {
        char buf[80];
        findargasis(r.name, r.minlen, buf, sizeof buf);
        if (!lastio && r.var == &cp->basehc_var && vernum <= 699) findargasis("basehazard", 5, buf, sizeof buf);
        if (!lastio) continue;
        std::string s = buf;
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        if (s.empty() || s.size() > 32 || s.find(' ') != std::string::npos) return error(198);
        int v = 0;
        if (int rc = newdouble(s.c_str(), &v)) return rc;
        *r.var = v;
    }
    return poll_break() ? 1 : 0;
}

// esr, schoenfeld, scaledsch: K new names, or a stub followed by "*".
int findinflu_u(const char* name, int K, int32_t* first, bool* want)
{
    std::vector<char> buf(static_cast<size_t>(matsize) * 33 + 64);
    findargasis(name, 3, buf.data(), static_cast<int>(buf.size()));
    if (!lastio) return 0;
    std::vector<std::string> words;
    {
        std::string s = buf.data(), w;
        for (char c : s) {
            if (c == ' ') {
                if (!w.empty()) words.push_back(w);
                w.clear();
            } else {
                w += c;
            }
        }
        if (!w.empty()) words.push_back(w);
    }
    auto bad = [&]() { return errline(198, std::string(name) + "() incorrectly specified"); };
    std::vector<std::string> names;
    if (words.size() == 1 && words[0].find('*') != std::string::npos) {
        const std::string& w = words[0];
        if (w.back() != '*' || w.find('*') != w.size() - 1 || w.size() > 33 || w.size() < 2) return bad();
        const std::string stub = w.substr(0, w.size() - 1);
        for (int j = 1; j <= K; ++j) names.push_back(stub + std::to_string(j));
    } else {
        if (static_cast<int>(words.size()) != K) return bad();
        names = words;
    }
    for (size_t j = 0; j < names.size(); ++j) {
        int v = 0;
        if (int rc = newdouble(names[j].c_str(), &v)) return rc;
        if (j == 0) *first = v;
    }
    *want = K > 0;
    return 0;
}

int findinflu(cox_problem* cp, int K)
{
    cp->esr_first = cp->sch_first = cp->scaledsch_first = 0;
    if (K <= 0) return 0;
    if (int rc = findinflu_u("esr", K, &cp->esr_first, &cp->want_esr)) return rc;
    if (int rc = findinflu_u("schoenfeld", K, &cp->sch_first, &cp->want_sch)) return rc;
    return findinflu_u("scaledsch", K, &cp->scaledsch_first, &cp->want_scaledsch);
}

// ---- the estimation driver ---------------------------------------------------------------------

void storeuser_matrix(const std::string& name, const double* v, int rows, int cols, int stride, bool sym)
{
    dynmattype = mt_user;
    matrix_handle h{};
    if (makeusermat(&h, name.c_str(), sym ? mk_sym : mk_full, rows, cols)) return;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            if (!sym || j <= i) matstel(&h, i, j, v[static_cast<size_t>(i) * stride + j]);
}

// The covariates about centres (the reduction's means) and made orthonormal, for a design whose
// raw cross products are ill-conditioned: the partial likelihood does not see the centres, and its
// risk-set sums and Newton steps keep the digits that raw ones lose. The time-varying covariates
// and frailty groups stay as they are.
void centre_covariates(cox_problem* cp, const std::vector<double>& centres, int k, ml_centring* c)
{
    const size_t n = static_cast<size_t>(cp->n_sample), p = static_cast<size_t>(cp->n_cov);
    c->m.assign(p, 0.0);
    for (size_t a = 0; a < p && a < centres.size(); ++a) c->m[a] = centres[a];
    double* X = cp->X.data();
    for (size_t i = 0; i < n; ++i)
        for (size_t a = 0; a < p; ++a) X[i * p + a] -= c->m[a];
    ml_orthonormalise(c, X, n, p);
    ml_layout_equations(c, k, 1, false);
}

void putvar_values(const cox_problem* cp, int var, const std::vector<double>& vals, int stride, int col)
{
    for (int i = 0; i < cp->n_sample; ++i) store(var, cp->obs[i], vals[static_cast<size_t>(i) * stride + col]);
}

int doestwrk(cox_problem* cp, ml_problem* ml, double* b, double* g, double* H)
{
    double N = cp->n_obs;
    if (weclause && (wgttype == 2 || wgttype == 8)) {
        const double r = std::floor(cp->weight_sum + 0.5);
        if (r > 0) N = r;
    }
    if (int rc = set_fit_nobs(ml, N)) return rc;
    const int k = cp->n_cov + cp->n_tvc + cp->n_groups;
    cp->n_coef = k;
    ml->k = k;
    ml->k_nocons = k;
    if (k > matsize) return error(908);
    ml->cons = 0;

    std::fill(b, b + matsize, 0.0);
    if (cp->has_matfrom && static_cast<int>(cp->matfrom.size()) == k)
        for (int i = 0; i < k; ++i) b[i] = cp->matfrom[i] < misval ? cp->matfrom[i] : 0;
    // A covariate far from zero beside its spread: the fit about the means, reported raw. An
    // evaluation at given coefficients stays on the raw covariates.
    const bool centred = ml->centre_fit && cp->n_cov > 0 && !cp->evaluate_only;
    ml_centring cen;
    if (centred) {
        centre_covariates(cp, ml->means, k, &cen);
        ml_centre_coefs(cen, b);
    }

    cp->plain_sums = false;
    double f0 = 0;
    if (int rc = cox2lf(ml, b, &f0, g, H, 0)) return rc;
    cp->plain_sums = true;

    if (cp->evaluate_only) {
        double f = 0;
        if (int rc = cox2lf(ml, b, &f, g, H, 1)) return rc;
        if (cp->want_lnf) sclrsv(cp->lnf_name.c_str(), &f);
        if (cp->want_gradient) storeuser_matrix(cp->gradient_name, g, 1, k, k, false);
        if (cp->want_hessian) storeuser_matrix(cp->hessian_name, H, k, k, matsize, true);
        return stopflag;
    }

    if (int rc = doopt(1, ml, cox2lf, b, g, H)) return rc;
    cp->plain_sums = false;
    if (cp->want_refine) {
        if (ml->log) {
            textline("Refining estimates:");
            newline();
            spoutflush();
        }
        if (int rc = doopt(1, ml, cox2lf, b, g, H)) return rc;
    }

    // Residuals and baseline functions.
    if (centred) {
        std::vector<double> braw(b, b + k);
        ml_uncentre(cen, k, braw.data(), nullptr);
        ddouble shift;
        for (int a = 0; a < cp->n_cov; ++a) shift.add_prod(cen.m[static_cast<size_t>(a)], braw[static_cast<size_t>(a)]);
        cp->base_shift = shift.value();
    }
    if (cp->basesurv_var || cp->basehc_var || cp->basechazard_var)
        if (int rc = cox2baseline(cp, b)) return rc;
    const int K = cp->nk();
    const bool is_robust = cp->robust_req.wantrobust != 0;
    const bool want_esr = cp->esr_first || is_robust;
    const bool want_sch = cp->sch_first || cp->scaledsch_first;
    std::vector<double> mg, esr, sch;
    if (cp->mgale_var() || want_esr || want_sch) {
        if (want_esr) esr.assign(1, 0.0);
        if (want_sch) sch.assign(1, 0.0);
        if (int rc = cox2resid(cp, b, &mg, &esr, &sch)) return rc;
        if (cp->mgale_var()) putvar_values(cp, cp->mgale_var(), mg, 1, 0);
        // The robust variance reads the unscaled efficient scores.
        if (want_esr)
            for (int a = 0; a < K; ++a) putvar_values(cp, cp->esr_scores + a, esr, K, a);
    }

    // A centred fit's sandwich in its own coordinates (the scores those of the fit's covariates).
    if (is_robust) {
        robust_request& r = cp->robust_req;
        resetrobust(&r);
        r.scorevar = 0;
        r.firstx = cp->esr_scores;
        r.nreg = K;
        r.cons = 0;
        r.touse = cp->obs_list;
        r.nused = cp->n_sample;
        for (int i = 0; i < cp->n_sample; ++i) store(cp->obs_list, i + 1, cp->obs[i]);
        r.n = N;
        r.unitmult = cp->want_adjust ? 0 : 1;
        dynmattype = mt_saved;
        if (int rc = robust(&r, H, g)) return rc;
    }
    // b, V and the residuals with respect to the fit's covariates back to the raw ones'.
    if (centred) {
        ml_uncentre(cen, k, b, H);
        for (std::vector<double>* r : {&esr, &sch})
            if ((r != &esr || cp->esr_first) && r->size() >= static_cast<size_t>(cp->n_sample) * K)
                for (int i = 0; i < cp->n_sample; ++i) ml_raw_scores(cen, r->data() + static_cast<size_t>(i) * K);
        if (cp->esr_first && !cp->has_weights)
            for (int a = 0; a < K; ++a) putvar_values(cp, cp->esr_first + a, esr, K, a);
    }

    if (cp->scaledsch_first) {
        double d = 0;
        for (int i = 0; i < cp->n_sample; ++i) d += cp->dead[i];
        std::vector<double> sc(static_cast<size_t>(cp->n_sample) * K, misval);
        for (int i = 0; i < cp->n_sample; ++i) {
            if (!cp->dead[i]) continue;
            const double* r = sch.data() + static_cast<size_t>(i) * K;
            for (int a = 0; a < K; ++a) {
                double s = 0;
                for (int c = 0; c < K; ++c) s += H[static_cast<size_t>(c) * matsize + a] * r[c];
                sc[static_cast<size_t>(i) * K + a] = b[a] + d * s;
            }
        }
        for (int a = 0; a < K; ++a) putvar_values(cp, cp->scaledsch_first + a, sc, K, a);
    }
    if (cp->sch_first)
        for (int a = 0; a < K; ++a) putvar_values(cp, cp->sch_first + a, sch, K, a);
    if (cp->esr_first && cp->has_weights) {
        for (int i = 0; i < cp->n_sample; ++i)
            for (int a = 0; a < K; ++a) esr[static_cast<size_t>(i) * K + a] /= cp->weight(i);
        for (int a = 0; a < K; ++a) putvar_values(cp, cp->esr_first + a, esr, K, a);
    }

    ml->ll_0 = -f0;

    // Names: covariates, tvc variables, frailty groups.
    dynmattype = mt_saved;
    mstripe_element* s = make_mstripe("colnames", mt_colnames, k);
    if (!s) return ab_est(0);
    const char* eq_rh = cp->has_tvc ? "rh" : nullptr;
    for (int i = 0; i < cp->n_cov; ++i) put_simple(&s[i], eq_rh, nullptr, varlist[varlist_vr[i + 1] - 1]);
    for (int i = 0; i < cp->n_tvc; ++i) put_simple(&s[cp->n_cov + i], "t", nullptr, varlist[cp->tvc_vars[i] - 1]);
    for (int i = 0; i < cp->n_groups; ++i) {
        char nm[24];
        std::snprintf(nm, sizeof nm, "__w_%d", i + 1);
        put_simple(&s[cp->n_cov + cp->n_tvc + i], eq_rh, nullptr, nm);
    }
    if (cp->has_tvc) {
        posting_record rec{};
        rec.N = ml->N;
        rec.columns = k;
        rec.eqnames = rec.has_b = rec.has_V = 1;
        std::snprintf(rec.depname, sizeof rec.depname, "%s", varlist[cp->time_var - 1]);
        if (!dmsave2("gamma", mt_saved, k, 5, &rec, sizeof rec)) return ab_est(0);
        mstripe_element* bn = make_mstripe("_bn", mt_colnames, 2);
        if (!bn) return ab_est(0);
        put_eqname(&bn[0], "rh");
        put_eqname(&bn[1], "t");
    }

    // Schoenfeld residuals of censored observations are missing already (never filled).
    dynmattype = mt_saved;
    // Without covariates there is no "_b": the reduction's starting vector (of its constant)
    // must not be posted as this model's.
    dmrm(dmfind0("_b", mt_saved));
    dmrm(dmfind0("VCE", mt_saved));
    if (k > 0) {
        if (!matstorx("_b", mk_full, b, matsize, 0, 0, 0, k - 1)) return ab_est(0);
        if (!matstorx("VCE", mk_sym, H, matsize, 0, k - 1, 0, k - 1)) return ab_est(0);
    }

    double df = k, stat = misval;
    if (is_robust && k > 0) {
        std::vector<double> bw(b, b + k), Vw(H, H + static_cast<size_t>(matsize) * k);
        int idf = 0;
        tzerocons(&idf, &stat, -1, k, 0, bw.data(), Vw.data());
        if (stopflag) return 1;
        df = idf;
    }
    if (int rc = ml_post(is_robust ? 1 : 0, N, df, -1, cp->offset_var, ml->ll_0, ml->value, stat)) {
        ab_est(0);
        return rc;
    }

    cox_saved_fit fit{};
    fit.value = ml->value;
    fit.ll_0 = ml->ll_0;
    fit.tolerance = ml->tolerance;
    fit.ltolerance = ml->ltolerance;
    fit.N = ml->N;
    fit.k = k;
    fit.iterations = ml->iterations;
    fit.status = ml->status;
    fit.tol_given = ml->tol_given;
    fit.ltol_given = ml->ltol_given;
    std::snprintf(fit.crittype, sizeof fit.crittype, "%s", ml->crittype);
    std::snprintf(fit.depvar, sizeof fit.depvar, "%s", varlist[cp->time_var - 1]);
    if (!dmsave2("probit", mt_saved, k, 3, &fit, sizeof fit)) return ab_est(0);
    if (estval_reset_local("properties", "b V") || estval_reset_local("predict", "cox_p") ||
        estval_reset_local("crittype", ml->crittype) || postcmd("cox", cp->time_var))
        return ab_est(0);
    lastest = cp->has_tvc ? 24 : 5;
    lastest_op = 0;
    return stopflag;
}

int doestimation(cox_problem* cp, ml_problem* ml)
{
    std::vector<double> b(matsize + 1), g(matsize + 1), H(static_cast<size_t>(matsize) * matsize + 1);
    return doestwrk(cp, ml, b.data(), g.data(), H.data());
}

}  // namespace

// ---- posting of the strata --------------------------------------------------------------------

int savestratavars(const cox_problem* cp)
{
    if (!cp->n_strata) return 0;
    std::string s;
    for (int i = 0; i < cp->n_strata; ++i) {
        if (i) s += ' ';
        s += varlist[cp->strata_vars[i] - 1];
    }
    if (int rc = macsave("S_E_svn", s.c_str())) return rc;
    return estval_set_local("strata", s.c_str());
}

namespace {

int cox2set(cox_problem* cp, ml_problem* ml)
{
    cp->time_var = varlist_vr[0];
    fastaccess1 = 0;   // the sample is marked in "(e)" and in memory
    fastaccess2 = 0;
    if (weclause) {
        int v = addwrkvar(nx_double, 1);
        if (v < 0) return -v;
        fastaccess2 = v;
    }
    if (cp->robust_req.wantrobust) {
        const int K = lnvar - 1 + cp->n_tvc;
        int v = addwrkvar(nx_long, 1);
        if (v < 0) return -v;
        cp->obs_list = v;
        if (cp->esr_first) {
            cp->esr_scores = cp->esr_first;
        } else {
            for (int a = 0; a < K; ++a) {
                v = addwrkvar(nx_double, 1);
                if (v < 0) return -v;
                if (a == 0) cp->esr_scores = v;
            }
        }
    } else {
        cp->esr_scores = cp->esr_first;
    }
    int rc = marksample(cp, ml);
    estval_clear();
    if (rc) return rc;
    if (cp->n_obs <= 1) {
        error(cp->n_obs == 1 ? 2001 : 2000);
        return 2000;
    }
    // Without a failure the partial likelihood is empty: every coefficient would be dropped
    // and the log likelihood 0, a table of nothing.
    if (cp->dead_var) {
        bool failure = false;
        for (int j = nobs1; j <= nobs2 && !failure; ++j)
            failure = cp->inmark[j] && nexum_data(cp->dead_var, j) != 0;
        if (!failure) return errline(2000, "no failures in the sample");
    }
    if (cp->has_theta) {
        int groups = 0;
        for (int j = nobs1; j <= nobs2; ++j) {
            if (!cp->inmark[j]) continue;
            const double v = nexum_data(cp->gampen_var, j);
            if (!(v >= 1 && v < misval && v == std::floor(v)) || v > 2147483647.0)
                return errline(459, "gampen() variable not positive integers");
            groups = std::max(groups, static_cast<int>(v));
        }
        cp->n_groups = groups;
    }
    ml->code = 5;
    ml->cons = 1;
    ml->fits_centred = 1;
    rc = qdvredux(1, ml, 0);
    if (rc > 0) return rc;
    if (rc < 0) return 2000;
    if (!cp->texp_text.empty())
        if (int e = addfoft(cp)) return e;
    if (int e = readkeys(cp)) return e;
    if (cp->has_id)
        if (int e = fixvt0(cp)) return e;
    if (int e = sortdata(cp)) return e;
    if (int e = readcovariates(cp)) return e;
    if (int e = doestimation(cp, ml)) return e;
    if (cp->evaluate_only) return stopflag;

    if (int e = savestratavars(cp)) return e;
    if (cp->has_tvc) {
        const char* tx = cp->texp_text.empty() ? varlist[cp->time_var - 1] : cp->texp_text.c_str();
        if (int e = estval_set_local("texp", tx)) return e;
    }
    if (cp->has_id) {
        if (int e = macsave("S_E_tvid", varlist[cp->id_var - 1])) return e;
        if (int e = estval_set_local("tvid", varlist[cp->id_var - 1])) return e;
    } else if (cp->t0_var) {
        if (int e = macsave("S_E_t0", varlist[cp->t0_var - 1])) return e;
        if (int e = estval_set_local("t0", varlist[cp->t0_var - 1])) return e;
    }
    static const char* const methods[] = {"", "breslow", "efron", "marginal", "partial"};
    const char* m = methods[HandleTies];
    if (int e = estval_set_local("method", m)) return e;
    if (int e = estval_set_local("ties", cp->ties_found ? m : "none")) return e;
    return stopflag;
}

// ---- the output table -------------------------------------------------------------------------

int cox2out(int coef, int hr, int header)
{
    if (lastest != 5 && lastest != 24) return error(301);
    int len = 0;
    auto* saved = static_cast<const cox_saved_fit*>(dmfind("probit", mt_saved, &len));
    if (!saved) return error(301);
    ml_problem p;
    p.value = saved->value;
    p.ll_0 = saved->ll_0;
    p.tolerance = saved->tolerance;
    p.ltolerance = saved->ltolerance;
    p.N = saved->N;
    p.k = saved->k;
    p.iterations = saved->iterations;
    p.status = saved->status;
    p.tol_given = saved->tol_given;
    p.ltol_given = saved->ltol_given;
    std::snprintf(p.crittype, sizeof p.crittype, "%s", saved->crittype);
    std::snprintf(p.depvar, sizeof p.depvar, "%s", saved->depvar);
    set_old_usresult();
    if (s_outlev > 2) return 0;

    char strata[170], t0[33], tvid[33], ties[244];
    estuseshort("strata", strata, sizeof strata);
    estuseshort("t0", t0, sizeof t0);
    tvid[0] = '\0';
    if (!t0[0]) estuseshort("tvid", tvid, sizeof tvid);
    estuseshort("ties", ties, sizeof ties);

    if (coef && header) {
        std::string title = strata[0] ? "Stratified Cox regr." : "Cox regression";
        static const struct {
            const char* value;
            const char* text;
        } tietext[] = {{"none", " -- no ties"},
                       {"breslow", " -- Breslow method for ties"},
                       {"efron", " -- Efron method for ties"},
                       {"partial", " -- exact partial likelihood"},
                       {"marginal", " -- exact marginal likelihood"}};
        for (const auto& t : tietext)
            if (std::strcmp(ties, t.value) == 0) title += t.text;
        {
            outlev_guard lev(1);
            newline();
            spout21(title.c_str());
        }
        std::string second = tvid[0] ? std::string("tvid(") + tvid + ")" : std::string("Entry time ") + (t0[0] ? t0 : "0");
        if (int rc = oo_ml1(&p, second.c_str())) return rc;
        if (int rc = oo_ml2(&p)) return rc;
    }
    if (coef) {
        if (int rc = mentioncluster()) return rc;
        if (int rc = oo_init()) return rc;
        oo_depvar(p.depvar);
        if (int rc = oo_chdr(hr ? "Haz. Ratio" : "Coef.")) return rc;
        if (lastest == 5) {
            if (int rc = oo_stub(nullptr)) return rc;
            if (int rc = oo_ccoef(hr, 0, 0)) return rc;
        } else {
            int n = 0;
            auto* cols = static_cast<const mstripe_element*>(dmfind("colnames", mt_colnames, &n));
            for (int i = 0; cols && i < n;) {
                int j = i;
                while (j < n && std::strcmp(cols[j].eqname, cols[i].eqname) == 0) ++j;
                if (int rc = oo_stub(cols[i].eqname)) return rc;
                if (int rc = oo_ccoef2(hr, 0, 0, i, j, -1, 1)) return rc;
                i = j;
            }
        }
        if (int rc = oo_close()) return rc;
        if (strata[0]) {
            outlev_guard lev(1);
            const int pad = 64 - static_cast<int>(std::strlen(strata));
            std::string line(pad > 0 ? pad : 0, ' ');
            line += "Stratified by ";
            line += strata;
            spout21(line.c_str());
            newline();
        }
        if (lastest == 24) {
            char texp[1000];
            estuseshort("texp", texp, sizeof texp);
            const int width = std::min(nexum_linewidth, 78);
            std::string txt = "{p 0 6 0 " + std::to_string(width) + "}\n";
            txt += "Note: second equation contains variables that continuously vary with ";
            txt += "respect to time; variables are interacted with current values of ";
            txt += vml_escape(texp);
            txt += ".{p_end}\n";
            outlev_guard lev(1);
            newline();
            spoutvml(txt.c_str());
        }
    }
    return stopflag;
}

}  // namespace

// ---- the command ----------------------------------------------------------------------------

int cox2()
{
    killus();
    if (int rc = dclestcmd()) return rc;
    cox_problem cp;
    cox_pointer_guard guard(&cp);
    opable = 0;
    byable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2 | 4 | 8;
    parinfo.tsok = 3;
    if (int rc = parse()) return rc;
    if (byvar) {
        if (!vrange) return error(190);
        resetopt();
    }
    const int hr = findopt("hr", 2, 0);
    const int coef = findopt("coef", 3, 1);
    const int header = findopt("header", 4, 1);
    if (int rc = findlevel(1)) return rc;

    if (!vrange) {
        if (int rc = chkopt()) return rc;
        return cox2out(coef, hr, header);
    }

    ml_problem ml;
    const int nb = findopt("breslow", 3, 0), ne = findopt("efron", 3, 0), np = findopt("exactp", 6, 0),
              nm = findopt("exactm", 6, 0);
    if (nb + ne + np + nm > 1) return errline(198, "must choose only one of: breslow, efron, exactp, exactm");
    HandleTies = ne ? ties_efron : np ? ties_exactp : nm ? ties_exactm : ties_breslow;
    ml.log = 1;
    if (int rc = mlopts(&ml, 4, 3, 4, 2, 2, 3)) return rc;
    cp.offset_var = ml.offset;
    if (int rc = robustopts(&cp.robust_req, 2, 1, 2, "mgale")) return rc;

    int32_t v[102] = {};
    if (findvlist("dead", 1, v, 1) == 1) cp.dead_var = v[0];
    if (findvlist("t0", 2, v, 1) == 1) cp.t0_var = v[0];
    if (!cp.t0_var) {
        if (findvlist("id", 1, v, 1) == 1) cp.id_var = v[0];
        if (!cp.id_var && findvlist("tvid", 1, v, 1) == 1) cp.id_var = v[0];
    }
    cp.has_id = cp.id_var != 0;
    {
        const int n = findvlist("strata", 2, v, 5);
        for (int i = 0; i < n && i < 5; ++i) cp.strata_vars[i] = v[i];
        cp.n_strata = std::max(0, std::min(n, 5));
    }
    {
        const int n = findvlist("tvc", 3, v, 100);
        for (int i = 0; i < n && i < 100; ++i) cp.tvc_vars.push_back(v[i]);
        cp.n_tvc = static_cast<int>(cp.tvc_vars.size());
    }
    {
        std::vector<char> buf(1000);
        findargasis("texp", 4, buf.data(), 999);
        if (lastio) {
            cp.texp_text = buf.data();
            if (!cp.n_tvc) return errline(198, "may not specify option texp() without option tvc()");
        }
    }
    {
        double th = 0;
        if (findoptv("theta", 5, &th, 1, 1) == 1) {
            if (!(th > 0 && th < misval)) return errline(198, "theta must be strictly positive and nonmissing");
            if (findvlist("gampen", 6, v, 1) != 1) return invalid("gampen()");
            cp.gampen_var = v[0];
            cp.frailty_theta = th;
            cp.has_theta = true;
        }
    }
    {
        char buf[80];
        findargasis("matfrom", 7, buf, sizeof buf);
        if (lastio) {
            dynmattype = mt_user;
            matrix_handle h{};
            if (int rc = ismatname(buf, &h)) return rc;
            cp.matfrom.resize(h.cols);
            for (int j = 0; j < h.cols; ++j) cp.matfrom[j] = matel(&h, 0, j);
            cp.has_matfrom = true;
        }
    }
    {
        struct nm_opt {
            const char* name;
            int minlen;
            std::string* out;
            bool* flag;
        } opts[] = {{"lnf", 3, &cp.lnf_name, &cp.want_lnf},
                    {"gradient", 8, &cp.gradient_name, &cp.want_gradient},
                    {"hessian", 7, &cp.hessian_name, &cp.want_hessian}};
        for (const nm_opt& o : opts) {
            char buf[80];
            findargasis(o.name, o.minlen, buf, sizeof buf);
            if (!lastio) continue;
            std::string s = buf;
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            if (int rc = chkname(s.c_str(), 1)) return rc;
            *o.out = s;
            *o.flag = true;
            if (o.out == &cp.lnf_name) {
                const double mv = misval;
                if (sclrsv(s.c_str(), &mv)) return 950;
            }
        }
        cp.evaluate_only = cp.want_lnf || cp.want_gradient || cp.want_hessian;
    }
    cp.has_tvc = cp.n_tvc > 0;
    cp.want_refine = findopt("refine", 3, 1) != 0;
    cp.want_adjust = findopt("adjust", 3, 1) != 0;
    if (!byvar || lastby) {
        if (int rc = findbaseline(&cp)) return rc;
        if (lnvar > 1)
            if (int rc = findinflu(&cp, lnvar - 1 + cp.n_tvc)) return rc;
    }
    cp.want_testb = findopt("TESTB", 5, 0) != 0;
    const int uservars = nvar;

    if (int rc = chkopt()) return rc;
    if (int rc = numeric_vars({cp.dead_var, cp.t0_var, cp.offset_var, cp.gampen_var})) return rc;
    for (int t : cp.tvc_vars)
        if (int rc = numeric_vars({t})) return rc;
    wgtdflt(2);
    cp.has_weights = weclause != 0;

    const bool exact = HandleTies == ties_exactp || HandleTies == ties_exactm;
    const char* letter = HandleTies == ties_exactp ? "p" : "m";
    if (HandleTies == ties_exactp && weclause) return errline(101, "weights not allowed with exactp option");
    if (HandleTies == ties_efron && weclause) return errline(101, "weights not allowed with efron option");
    if (exact && cp.robust_req.wantrobust)
        return errline(101, std::string("may not specify both exact") + letter +
                                (weclause ? " option and pweights" : " and robust options"));
    if (exact && cp.has_tvc)
        return errline(101, std::string("exact") + letter + " option not allowed with time varying covariates");
    if (exact && (cp.sch_first || cp.scaledsch_first))
        return errline(101, "schoenfeld residuals not available with exact options");
    if (cp.robust_req.wantrobust && weclause && wgttype == 8) return error(5101);
    if (cp.robust_req.wantrobust && !ml.crittype_given)
        std::snprintf(ml.crittype, sizeof ml.crittype, "%s", "log pseudolikelihood");

    int rc = cox2set(&cp, &ml);
    if (rc) {
        ab_est(0);
        return ret2000(rc);
    }
    i_nvar_eq(uservars);
    if (cp.evaluate_only) {
        estval_clear();
        return stopflag;
    }
    return cox2out(coef, hr, header);
}
