// stats/ml/clogit.cpp: conditional (fixed-effects) logistic regression, _clogit, and the
// likelihood command _clogit_lf. Both mark the sample, list its observations sorted by group
// and outcome, check the groups (constant weights, dropping groups whose outcome does not
// vary), and evaluate the likelihood of clogit_core.cpp; _clogit maximises it and posts e().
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
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/ml/clogit_internal.h"
#include "stats/ml/ml.h"

namespace {

constexpr int clogit_lastest = 6;

double xval(int pos, int j)
{
    return varlist_rcp[pos].rcp ? rnexum_data(pos, j) : nexum_data(varlist_vr[pos], j);
}

void remove_element(int pos)
{
    for (int p = pos; p + 1 < lnvar; ++p) {
        varlist_vr[p] = varlist_vr[p + 1];
        varlist_rcp[p] = varlist_rcp[p + 1];
    }
    --lnvar;
}

std::string trimmed(const char* fmt, double v)
{
    char buf[64];
    safereforms(buf, fmt, v);
    const char* p = buf;
    while (*p == ' ') ++p;
    return p;
}

// A note is text (outlev_result is the text level).
void note(const std::string& text)
{
    outlev_guard lev(outlev_result);
    spout21(("note: " + text).c_str());
    newline();
}

// The group variable, read from group() or strata(); 100 when neither is given.
int groupopt(int* gv)
{
    char buf[300];
    findargasis("group", 2, buf, sizeof buf);
    if (!lastio || !buf[0]) findargasis("strata", 2, buf, sizeof buf);
    if (!lastio || !buf[0]) return required("group");
    const int v = nexum_findvar(trimblnk(buf), 1, !nexum_varabbrev);
    if (v < 0) return -v;
    *gv = v;
    return 0;
}

// What the group check asks and answers.
struct group_check {
    // in
    int group = 0, offset = 0;
    bool weighted = false, fweights = false;
    bool sorted = false;     // _clogit_lf, sorted: keep the observation order, check it
    bool lf = false;         // _clogit_lf: notes always, no within-group variance check
    bool warn = true;
    // out
    clogit_groups data;
    double ll0 = 0;
    double kept_groups = 0;
    long kept_obs = 0;
    double kept_weight = 0;
    std::vector<std::string> omitted;   // covariates dropped for no within-group variance
    bool offset_dropped = false;
};

// Compares the group value of observation j with the previous one (exact doubles, or strings).
struct same_group {
    int var;
    bool str;
    char last[256] = "", cur[256] = "";
    double lastv = 0;
    bool first = true;
    bool differs(int j)
    {
        bool d;
        if (str) {
            snexum_data(var, j, cur);
            d = first || std::strcmp(cur, last) != 0;
            std::memcpy(last, cur, sizeof cur);
        } else {
            const double v = nexum_data(var, j);
            d = first || v != lastv;
            lastv = v;
        }
        first = false;
        return d;
    }
    // -1, 0, 1 as the value at j orders against the one at k (for the sorted check).
    int order(int j, int k)
    {
        if (str) {
            char a[256], b[256];
            snexum_data(var, j, a);
            snexum_data(var, k, b);
            const int c = std::strcmp(a, b);
            return c < 0 ? -1 : c > 0;
        }
        const double a = nexum_data(var, j), b = nexum_data(var, k);
        return a < b ? -1 : a > b;
    }
};

// Lists the sample, sorts it, checks the groups and builds the evaluation layout. Covariates
// are varlist elements 1..lnvar-1; _clogit's notes remove those that never vary within a kept
// group. A return code after its message.
int checkgroups(group_check& c)
{
    std::vector<int32_t> list;
    for (int j = nobs1; j <= nobs2; ++j)
        if (bdata(fastaccess0, j) == 1) list.push_back(j);
    if (list.size() <= 1) return errline(2000, "insufficient observations");
    const int N = static_cast<int>(list.size());

    auto positive = [&](int j) { return xval(0, j) != 0; };
    if (!c.sorted) {
        const int lst = addwrkvar(nx_long, 1);
        if (lst < 0) return -lst;
        const int ind = addwrkvar(nx_double, 1);
        if (ind < 0) return -ind;
        const int ord = addwrkvar(nx_long, 1);
        if (ord < 0) return -ord;
        for (int p = 0; p < N; ++p) {
            const int j = list[p];
            istore(lst, p + 1, j);
            store(ind, j, positive(j) ? 1 : 0);
            istore(ord, j, j);
        }
        const int16_t keys[] = {static_cast<int16_t>(c.group), static_cast<int16_t>(ind), static_cast<int16_t>(ord), 0};
        if (int rc = sortvar1(keys, lst, 1, N, 0)) return rc;
        for (int p = 0; p < N; ++p) list[p] = idata(lst, p + 1);
    } else {
        // The order is taken as it is: it must be group runs, negatives first.
        same_group s{c.group, isstrtype(typlist[c.group - 1])};
        for (int p = 1; p < N; ++p) {
            const int o = s.order(list[p - 1], list[p]);
            if (o > 0 || (o == 0 && positive(list[p - 1]) && !positive(list[p]))) return error(5);
        }
    }

    const int K = lnvar - 1;
    std::vector<int> varying(K, 0);
    bool offvaries = false;
    bool many = false;
    double dropped_groups = 0, total_weight = 0;
    long dropped_obs = 0;
    auto wgt = [&](int j) { return c.weighted ? nexum_data(fastaccess2, j) : 1.0; };

    // Groups as runs of the sorted list.
    struct run {
        int a, b, m;
        double w;
    };
    std::vector<run> kept;
    same_group s{c.group, isstrtype(typlist[c.group - 1])};
    std::vector<double> first(K);
    int a = 0;
    for (int p = 0; p <= N; ++p) {
        if (p < N && (p == 0 || !s.differs(list[p]))) {
            if (p == 0) s.differs(list[0]);
            continue;
        }
        // positions a..p-1 form a group
        if (poll_break()) return 1;
        const int b = p;
        const double w = wgt(list[a]);
        int m = 0;
        std::vector<int> var_here;
        bool off_here = false;
        for (int k = 0; k < K; ++k) first[k] = xval(k + 1, list[a]);
        const double off0 = c.offset ? nexum_data(c.offset, list[a]) : 0;
        for (int q = a; q < b; ++q) {
            const int j = list[q];
            if (c.weighted && wgt(j) != w) return error(407);
            if (positive(j)) ++m;
            if (!c.lf && q > a) {
                for (int k = 0; k < K; ++k)
                    if (!varying[k] && xval(k + 1, j) != first[k]) varying[k] = -1;
                if (c.offset && !offvaries && nexum_data(c.offset, j) != off0) off_here = true;
            }
        }
        total_weight += c.fweights ? w * (b - a) : b - a;
        if (m >= 2) many = true;
        const bool keep = m > 0 && m < b - a;
        for (int k = 0; k < K; ++k)
            if (varying[k] == -1) varying[k] = keep ? 1 : 0;
        if (keep && off_here) offvaries = true;
        if (!keep) {
            for (int q = a; q < b; ++q) bstore(fastaccess0, list[q], 0);
            dropped_groups += c.fweights ? w : 1;
            dropped_obs += b - a;
        } else {
            kept.push_back({a, b, m, w});
            c.kept_groups += c.fweights ? w : 1;
            c.kept_obs += b - a;
            c.kept_weight += c.fweights ? w * (b - a) : b - a;
            const int n = b - a;
            c.ll0 -= w * (m == 1 || m == n - 1 ? std::log(static_cast<double>(n)) : logcomb(n, m));
        }
        if (p < N) {
            a = p;
        }
    }
    if (dropped_obs) s_updata(fastaccess0);
    if (kept.empty()) {
        c.kept_obs = 0;
        c.kept_weight = 0;
        c.kept_groups = 0;
        return errline(2000, "outcome does not vary in any group");
    }
    const bool notes = c.lf || c.warn;
    if (many && notes) note("multiple positive outcomes within groups encountered.");
    if (dropped_groups && notes) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d groups (", static_cast<int>(dropped_groups));
        std::string t = dropped_groups == 1 ? "1 group (" : buf;
        t += c.fweights ? trimmed("%12.0g", total_weight - c.kept_weight) : std::to_string(dropped_obs);
        t += " obs) dropped because of all positive or";
        note(t);
        outlev_guard lev(outlev_result);
        spout21("      all negative outcomes.");
        newline();
    }
    if (!c.lf) {
        // The notes in the varlist's order; the removal from the last, so that the
        // positions still to visit do not move.
        for (int k = 0; k < K; ++k) {
            if (varying[k]) continue;
            c.omitted.push_back(realopvarname(k + 1));
            if (c.warn) note(c.omitted.back() + " omitted because of no within-group variance.");
        }
        for (int k = K - 1; k >= 0; --k)
            if (!varying[k]) remove_element(k + 1);
        if (c.offset && !offvaries) {
            if (c.warn) note(std::string("offset ") + varlist[c.offset - 1] + " omitted because of no within-group variance.");
            c.offset = 0;
            c.offset_dropped = true;
        }
    }

    // The evaluation layout of the kept groups.
    const int Kr = lnvar - 1;
    c.data = clogit_groups{};
    c.data.K = Kr;
    c.data.has_offset = c.offset != 0;
    c.data.x.reserve(static_cast<size_t>(c.kept_obs) * Kr);
    std::vector<double> xr, offs;
    std::vector<unsigned char> ys;
    std::vector<int32_t> obs;
    for (const run& r : kept) {
        const int n = r.b - r.a;
        xr.resize(static_cast<size_t>(n) * Kr);
        offs.resize(n);
        ys.resize(n);
        obs.resize(n);
        for (int q = 0; q < n; ++q) {
            const int j = list[r.a + q];
            for (int k = 0; k < Kr; ++k) xr[static_cast<size_t>(q) * Kr + k] = xval(k + 1, j);
            if (c.offset) offs[q] = nexum_data(c.offset, j);
            ys[q] = positive(j) ? 1 : 0;
            obs[q] = j;
        }
        c.data.add_group(n, xr.data(), offs.data(), ys.data(), obs.data(), r.w);
    }
    return 0;
}

// ---- _clogit -------------------------------------------------------------------------------------

const clogit_groups* cur_data = nullptr;

// The maximiser's evaluator: minus the log likelihood, its gradient, the covariance.
int poollf(ml_problem* pb, const double* b, double* f, double* g, double* H, int mode)
{
    double ll = 0;
    const int level = mode == 0 ? 0 : 2;
    if (int rc = clogit_eval(*cur_data, b, level, &ll, g, H, matsize, nullptr)) return rc;
    *f = -ll;
    if (level)
        for (int k = 0; k < pb->k; ++k) g[k] = -g[k];
    return 0;
}

// The scalar fields of the problem record kept with the results for replay.
struct saved_problem {
    double value, ll_0, tolerance, ltolerance;
    int32_t N, k, iterations, offset;
    unsigned char status, tol_given, ltol_given;
    char depvar[33];
    char crittype[32];
};

int save_problem(const ml_problem& pb)
{
    saved_problem s{};
    s.value = pb.value;
    s.ll_0 = pb.ll_0;
    s.tolerance = pb.tolerance;
    s.ltolerance = pb.ltolerance;
    s.N = pb.N;
    s.k = pb.k;
    s.iterations = pb.iterations;
    s.offset = pb.offset;
    s.status = pb.status;
    s.tol_given = pb.tol_given;
    s.ltol_given = pb.ltol_given;
    std::memcpy(s.depvar, pb.depvar, sizeof s.depvar);
    std::memcpy(s.crittype, pb.crittype, sizeof s.crittype);
    dmrm(dmfind0("probit", mt_saved));
    return dmsave2("probit", mt_saved, pb.k, 6, &s, sizeof s) ? 0 : 950;
}

bool load_problem(ml_problem* pb)
{
    int len = 0;
    const auto* s = static_cast<const saved_problem*>(dmfind("probit", mt_saved, &len));
    if (!s) return false;
    pb->value = s->value;
    pb->ll_0 = s->ll_0;
    pb->tolerance = s->tolerance;
    pb->ltolerance = s->ltolerance;
    pb->N = s->N;
    pb->k = s->k;
    pb->iterations = s->iterations;
    pb->offset = s->offset;
    pb->status = s->status;
    pb->tol_given = s->tol_given;
    pb->ltol_given = s->ltol_given;
    std::memcpy(pb->depvar, s->depvar, sizeof s->depvar);
    std::memcpy(pb->crittype, s->crittype, sizeof s->crittype);
    return true;
}

int poolout(bool display, bool eform)
{
    if (lastest != clogit_lastest) return error(301);
    ml_problem pb;
    if (!load_problem(&pb)) return error(301);
    set_old_usresult();
    if (!display) return 0;
    if (oo_ml1(&pb, "Conditional (fixed-effects) logistic regression")) return 1;
    if (oo_ml2(&pb)) return 1;
    oo_init();
    oo_depvar(pb.depvar);
    oo_chdr(eform ? "Odds Ratio" : "Coef.");
    int ncols = 0;
    dmfind("colnames", mt_colnames, &ncols);
    oo_stub(nullptr);
    if (ncols > 0)
        if (int rc = oo_ccoef2(eform, 0, 0, 0, ncols, -1, 1)) return rc;
    return oo_close();
}

int post_results(ml_problem& pb, const std::vector<double>& b, const std::vector<double>& V, int group)
{
    const int K = pb.k;
    dynmattype = mt_saved;
    dmrm(dmfind0("_b", mt_saved));
    dmrm(dmfind0("VCE", mt_saved));
    dmrm(dmfind0("colnames", mt_colnames));
    if (K > 0) {
        if (!matstorx("_b", mk_full, b.data(), matsize, 0, 0, 0, K - 1)) return 950;
        if (!matstorx("VCE", mk_sym, V.data(), matsize, 0, K - 1, 0, K - 1)) return 950;
    }
    mstripe_element* s = make_mstripe("colnames", mt_colnames, K);
    if (!s && K > 0) return 950;
    for (int k = 0; k < K; ++k) {
        std::string full = realopvarname(k + 1), op, name = full;
        if (auto dot = full.rfind('.'); dot != std::string::npos) {
            op = full.substr(0, dot);
            name = full.substr(dot + 1);
        }
        put_simple_mstripe(s, k, nullptr, op.empty() ? nullptr : op.c_str(), name.c_str());
    }
    if (int rc = save_problem(pb)) return rc;
    if (int rc = ml_post(0, pb.N, K, -1, pb.offset, pb.ll_0, pb.value, misval)) return rc;
    if (int rc = estval_reset_local("group", varlist[group - 1])) return rc;
    if (int rc = estval_reset_local("properties", "b V")) return rc;
    if (int rc = estval_reset_local("predict", "clogit_p")) return rc;
    if (int rc = estval_reset_local("crittype", pb.crittype)) return rc;
    if (int rc = postcmds("clogit", pb.depvar)) return rc;
    lastest = clogit_lastest;
    lastest_op = 0;
    return 0;
}

int poolset(ml_problem& pb, int group, bool warn)
{
    group_check c;
    c.group = group;
    c.offset = pb.offset;
    c.weighted = weclause != 0;
    c.fweights = weclause && wgttype == 2;
    c.warn = warn;
    // The reduction's start values by name, before covariates leave.
    std::vector<std::string> names;
    for (int p = 1; p < lnvar; ++p) names.push_back(realopvarname(p));
    const std::vector<double> b0 = pb.b0;
    pb.cons = 0;
    if (int rc = checkgroups(c)) return rc;
    if (c.offset_dropped) pb.offset = 0;
    const int K = c.data.K;
    pb.k = pb.k_nocons = K;
    pb.N = static_cast<int32_t>(c.kept_obs);
    pb.ll_0 = c.ll0;
    // A covariate far from zero beside its spread: the fit on covariates made orthonormal about
    // the group means (the likelihood does not see the centres), reported raw.
    ml_centring cen;
    const bool scaled = pb.centre_fit && K > 0;
    if (scaled) {
        cen.m.assign(static_cast<size_t>(K), 0.0);
        ml_orthonormalise(&cen, c.data.x.data(), static_cast<size_t>(c.data.positions()), static_cast<size_t>(K));
        ml_layout_equations(&cen, K, 1, false);
    }

    // Starting values.
    std::vector<double> b(matsize, 0.0), g(matsize, 0.0);
    std::vector<double> H(static_cast<size_t>(matsize) * matsize, 0.0);
    double ll = 0;
    if (pb.offset) {
        if (int rc = clogit_eval(c.data, b.data(), 0, &ll, nullptr, nullptr, matsize, nullptr)) return rc;
        pb.ll_0 = ll;
    } else {
        size_t at = 0;
        for (int k = 0; k < K; ++k) {
            const std::string want = realopvarname(k + 1);
            while (at < names.size() && names[at] != want) ++at;
            if (at < names.size() && at < b0.size()) b[k] = b0[at++];
        }
        if (scaled) ml_centre_coefs(cen, b.data());
        if (int rc = clogit_eval(c.data, b.data(), 0, &ll, nullptr, nullptr, matsize, nullptr)) return rc;
        if (!(ll > pb.ll_0) || !std::isfinite(ll)) std::fill(b.begin(), b.end(), 0.0);
    }

    ab_est(0);
    cur_data = &c.data;
    int rc = 0;
    if (K > 0) {
        if (pb.log) newline();
        rc = doopt(0, &pb, poollf, b.data(), g.data(), H.data());
    } else {
        pb.value = pb.offset ? ll : pb.ll_0;
        pb.status = 1;
    }
    cur_data = nullptr;
    if (rc) return rc;
    if (scaled) ml_uncentre(cen, K, b.data(), H.data());
    if (c.fweights)
        if (int r = set_fit_nobs(&pb, std::round(c.kept_weight))) return r;
    if (int r = post_results(pb, b, H, group)) return r;
    return 0;
}

}  // namespace

int pool()
{
    retval_clear();
    if (int rc = dclestcmd()) return rc;
    byable = 0;
    opable = 0;
    wgtable = 0;
    wgtallowt = 2 | 8;
    vable = 0;
    if (int rc = parse()) return rc;
    if (byvar && !vrange) return error(190);
    if (byvar) resetopt();
    const bool warn = findopt("warn", 4, 1) != 0;
    const bool eform = findopt("or", 2, 0) != 0;
    if (int rc = findlevel(1)) return rc;
    ml_problem pb;
    int group = 0;
    if (vrange) {
        pb.code = 6;
        if (int rc = groupopt(&group)) return rc;
        pb.log = 1;
        if (int rc = mlopts(&pb, 4, 3, 4, 2, 2, 3)) return rc;
    }
    const bool display = findopt("display", 7, 1) != 0;
    if (int rc = chkopt()) return rc;
    if (vrange) {
        wgtdflt(2);
        int rc = setfa(1, 0, pb.offset, group, 0);
        if (!rc) {
            pb.cons = 1;
            pb.fits_centred = 1;
            rc = qdvredux(1, &pb, 0);
        }
        if (!rc) {
            rc = poolset(pb, group, warn);
            if (rc) ab_est(0);
        }
        if (rc) return ret2000(rc);
    }
    return poolout(display, eform);
}

// ---- _clogit_lf ------------------------------------------------------------------------------------

int clogit_lf()
{
    if (byvar) return error(190);
    byable = 3;
    vable = 1;
    opable = 0;
    wgtable = 0;
    wgtallowt = 2 | 8;
    if (int rc = parse()) return rc;
    int group = 0;
    if (int rc = groupopt(&group)) return rc;
    int offset = 0;
    {
        char buf[300];
        findargasis("offset", 3, buf, sizeof buf);
        if (lastio && buf[0]) {
            const int v = nexum_findvar(trimblnk(buf), 1, !nexum_varabbrev);
            if (v < 0) return -v;
            offset = v;
        }
    }
    char lnf[300] = "", bname[300] = "", gname[300] = "", hname[300] = "", sname[300] = "";
    findargasis("lnf", 3, lnf, sizeof lnf);
    const bool sorted = findopt("sorted", 4, 0) != 0;
    const int K = lnvar - 1;
    int level = 0;
    if (K > 0) {
        findargasis("beta", 4, bname, sizeof bname);
        if (!bname[0]) return errline(198, {"invalid ", "beta()"});
        findargasis("grad", 4, gname, sizeof gname);
        if (gname[0]) level = 1;
        findargasis("score", 2, sname, sizeof sname);
        findargasis("h", 1, hname, sizeof hname);
        if (hname[0]) level = 2;
    }
    if (int rc = chkopt()) return rc;
    for (char* t : {lnf, bname, gname, hname, sname}) std::memmove(t, trimblnk(t), std::strlen(trimblnk(t)) + 1);

    // findscore: the new variable, missing everywhere, kept after the command.
    int scorevar = 0;
    if (sname[0]) {
        if (level < 1) level = 1;
        if (int rc = chkname(sname, 1)) return rc;
        if (const int r = nexum_findvar(sname, 0, 1); r < 0) return -r;
        if (int rc = addvar(sname, nx_double)) return rc;
        scorevar = nvar;
        for (int j = 1; j <= nobs; ++j) store(scorevar, j, misval);
        i_nvar_eq(nvar);
    }
    matrix_handle bh{};
    if (K > 0) {
        dynmattype = mt_user;
        matset(bname, &bh);
        if (!bh.block) return matnotfound(bname);
        if (bh.cols != K) return errline(503, "dimension of beta incorrect");
    }
    if (lnf[0]) {
        if (int rc = chkname(lnf, 1)) return rc;
        const double miss = misval;
        if (int rc = sclrsv(lnf, &miss)) return rc;
    }
    for (const char* t : {gname, hname})
        if (t[0])
            if (int rc = chkname(t, 1)) return rc;
    std::vector<double> beta(std::max(K, 1));
    for (int k = 0; k < K; ++k) beta[k] = matel(&bh, 0, k);

    wgtdflt(2);
    anysumok = 1;
    if (int rc = setfa(0, 0, offset, group, 0)) return ret2000(rc);
    group_check c;
    c.group = group;
    c.offset = offset;
    c.weighted = weclause != 0;
    c.fweights = weclause && wgttype == 2;
    c.sorted = sorted;
    c.lf = true;
    if (int rc = checkgroups(c)) return rc;

    double ll = c.ll0;
    std::vector<double> g(std::max(K, 1)), H(static_cast<size_t>(std::max(K, 1)) * std::max(K, 1));
    std::vector<double> score;
    if (scorevar) score.assign(c.data.positions(), misval);
    if (K > 0 || offset) {
        if (int rc = clogit_eval(c.data, beta.data(), level, &ll, g.data(), H.data(), std::max(K, 1),
                                 scorevar ? score.data() : nullptr))
            return rc;
    }
    if (scorevar) {
        for (int p = 0; p < c.data.positions(); ++p) store(scorevar, c.data.obs[p], score[p]);
    }
    if (gname[0]) {
        killusermat(gname);
        matrix_handle h;
        if (int rc = makeusermat(&h, gname, mk_full, 1, K)) return rc;
        for (int k = 0; k < K; ++k) matstel(&h, 0, k, g[k]);
    }
    if (hname[0]) {
        killusermat(hname);
        matrix_handle h;
        if (int rc = makeusermat(&h, hname, mk_sym, K, K)) return rc;
        for (int k = 0; k < K; ++k)
            for (int l = 0; l <= k; ++l) matstel(&h, k, l, H[static_cast<size_t>(k) * K + l]);
        if (K == 1) fix1x1sym(&h);
    }
    if (lnf[0])
        if (int rc = sclrsv(lnf, &ll)) return rc;
    return 0;
}
