// stats/ml/tobit.cpp: censored normal regression, _tobit (limits ll() and ul()) and _cnreg (a
// censoring variable per observation): the censoring classes, the constant-only fit with its
// starting-value search, the full fit on the framework's Newton maximiser, posting, the results
// table and the censoring summary.
// Method: parameters are the regression coefficients and sigma itself; aweights scale each
// observation's sigma, other weights its contribution. One pass per Newton step.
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
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/ml/mlfit_internal.h"
#include "stats/ml/ml.h"

namespace {

constexpr int code_tobit = 8, code_cnreg = 9;
constexpr int tobit_tag = 6;
constexpr double ln2pi = 1.8378770664093454836;

// The saved "tobit" record.
struct tobit_limits {
    double ul, ll;
    double nleft, nunc, nright;
    int32_t censvar;
    unsigned char ulflag, llflag;
};

struct tobit_fit {
    ml_sample s;
    std::vector<signed char> cls;   // -1 left-censored, 0 uncensored, 1 right-censored
    std::vector<double> at;         // the value the likelihood is taken at (y or the limit)
    bool aweights = false;
    std::vector<double> hk;
};
tobit_fit* cur = nullptr;

// docalc and toblf in one pass; a = regression coefficients, sigma the last parameter.
int toblf(ml_problem* pb, const double* b, double* f, double* g, double* H, int mode)
{
    const tobit_fit& T = *cur;
    const ml_sample& S = T.s;
    const int k = pb->k, a = k - 1;
    const bool deriv = mode != 0;
    const double sigma = b[a];
    *f = 0;
    if (deriv) {
        for (int j = 0; j < k; ++j) g[j] = 0;
        cur->hk.assign(static_cast<size_t>(k) * k, 0.0);
    }
    if (!(sigma > 0)) {
        *f = misval;
        return 0;
    }
    double* hk = cur->hk.data();
    auto h = [&](int r, int c) -> double& { return hk[static_cast<size_t>(r) * k + c]; };
    double fv = 0;
    std::vector<double> xbuf(S.p + 1);
    // The regressors' block, h -= (w G x_j / s2) x_l, a block of observations at a time: adding
    // the negated term is the same subtraction.
    hess_rows hr(k, a, deriv);
    const auto hcoef = [](double wG, double s2, double xj) { return -(wG * xj / s2); };
    for (int i = 0; i < S.n; ++i) {
        if ((i & 0xffff) == 0 && poll_break()) return 1;
        const double* x = S.row(i, xbuf.data());
        double w = S.w[i], si = sigma, gs = 1;
        if (T.aweights) {
            si = sigma / std::sqrt(w);
            gs = 1 / std::sqrt(w);
            w = 1;
        }
        double xb = S.off[i];
        for (int j = 0; j < a; ++j) xb += x[j] * b[j];
        const double v = (T.at[i] - xb) / si;
        const int c = T.cls[i];
        double F, G;
        if (c == 0) {
            fv -= w * (-(ln2pi + v * v) / 2 - std::log(si));
            F = -v;
            G = -1;
        } else {
            if (c < 0 ? v > 6 : v < -6) continue;
            if (c < 0 ? v >= -10 : v <= 10) {
                const double Hh = c < 0 ? v : -v;
                F = c < 0 ? normald(v) : -normald(v);
                const double P = nxnormal(Hh);
                fv -= w * std::log(P);
                F /= P;
                G = -F * (v + F);
            } else {
                const double v2 = v * v;
                const double K = std::fabs(v) / (1 + ((((105 / v2 - 15) / v2 + 3) / v2 - 1) / v2));
                fv -= w * (-(ln2pi + v2) / 2 - std::log(K));
                F = v < 0 ? K : -K;
                G = -K * (std::fabs(v) + K);
            }
        }
        if (!deriv) continue;
        const double I = -F * v / si - (c == 0 ? 1 / si : 0);
        const double s2 = si * si;
        for (int j = 0; j < a; ++j) {
            g[j] += w * F * x[j] / si;
            h(j, a) -= w * gs * (v * G + F) * x[j] / s2;
        }
        hr.add(x, w * G, s2, hk, k, hcoef);
        g[a] -= w * I * gs;
        h(a, a) -= w * gs * gs * ((F + v * G) * v / si - I) / si;
    }
    if (deriv) hr.flush(hk, k, hcoef);
    *f = fv;
    if (deriv)
        for (int r = 0; r < k; ++r)
            for (int c = r; c < k; ++c) H[static_cast<size_t>(r) * matsize + c] = h(r, c);
    return qdvclos(pb, H, deriv ? 1 : 0);
}

double eval0(ml_problem* pb, const double* b)
{
    double f = misval;
    if (toblf(pb, b, &f, nullptr, nullptr, 0)) return -1;
    return f;
}

// tobrescale0: the constant, stepping by a growing step while the criterion falls.
int tobrescale0(ml_problem* pb, double* b, double* f)
{
    const double d = std::fabs(b[0]) / 2;
    if (d == 0) return 0;
    for (int dir : {1, -1}) {
        double step = d;
        bool moved = false;
        for (;;) {
            if (poll_break()) return 1;
            const double save = b[0];
            b[0] = save + dir * step;
            const double t = eval0(pb, b);
            if (t < *f) {
                *f = t;
                moved = true;
                step *= 2;
                continue;
            }
            b[0] = save;
            break;
        }
        if (moved) return 0;
    }
    return 0;
}

// tobrescale1: sigma, doubling while the criterion falls, else halving.
int tobrescale1(ml_problem* pb, double* b, double* f)
{
    for (double factor : {2.0, 0.5}) {
        bool moved = false;
        for (;;) {
            if (poll_break()) return 1;
            const double save = b[1];
            b[1] = save * factor;
            const double t = eval0(pb, b);
            if (t < *f && t < misval) {
                *f = t;
                moved = true;
                continue;
            }
            b[1] = save;
            break;
        }
        if (moved) return 0;
    }
    return 0;
}

int tobrescale(ml_problem* pb, double* b)
{
    double f = eval0(pb, b);
    if (int rc = tobrescale0(pb, b, &f)) return rc;
    if (int rc = tobrescale1(pb, b, &f)) return rc;
    return tobrescale0(pb, b, &f);
}

struct tobit_opts {
    bool tobit = true;
    bool coef = true;
};

int doestwrk(ml_problem& pb, tobit_fit& T, tobit_limits& L, bool tobit, const ml_centring* cen)
{
    const ml_sample& S = T.s;
    const int nreg = pb.k_nocons;
    L.nleft = L.nunc = L.nright = 0;
    double sy = 0, syy = 0;
    for (int i = 0; i < S.n; ++i) {
        const double w = S.w[i];
        const double add = T.aweights ? 1 : w;
        const int c = T.cls[i];
        (c < 0 ? L.nleft : c > 0 ? L.nright : L.nunc) += add;
        if (c == 0) {
            sy += w * S.y[i];
            syy += w * S.y[i] * S.y[i];
        }
    }
    if (pb.cons + nreg >= S.n) return errline(2000, "insufficient observations");
    pb.n_anc = 1;
    const double n = L.nunc;
    std::vector<double> b(matsize, 0.0), g(matsize, 0.0), V(static_cast<size_t>(matsize) * matsize, 0.0);
    if (pb.cons) {
        // The constant-only model on a sample of its own: a single column of ones.
        tobit_fit T0;
        T0.s.n = S.n;
        T0.s.p = 1;
        T0.s.obs = S.obs;
        T0.s.x.assign(S.n, 1.0);
        T0.s.y = S.y;
        T0.s.w = S.w;
        T0.s.off = S.off;
        T0.cls = T.cls;
        T0.at = T.at;
        T0.aweights = T.aweights;
        const double m = sy / n;
        double s = std::sqrt(syy / n - m * m);
        if (!(s > 0) || s >= misval) s = 1;
        ml_problem p0 = pb;
        p0.k = 2;
        p0.k_nocons = 0;
        std::vector<double> b0(matsize, 0.0);
        b0[0] = m;
        b0[1] = s;
        cur = &T0;
        int rc = tobrescale(&p0, b0.data());
        if (!rc) {
            p0.log = 0;
            p0.trace = 0;
            rc = doopt(0, &p0, toblf, b0.data(), g.data(), V.data());
        }
        cur = &T;
        if (rc) return rc;
        if (p0.status == 3 || p0.status == 4) return 9477;
        pb.ll_0 = p0.value;
        b[nreg] = b0[0];
        b[nreg + 1] = b0[1];
    } else {
        pb.ll_0 = misval;
        b[nreg] = syy / n;
    }
    if (int rc = doopt(0, &pb, toblf, b.data(), g.data(), V.data())) return rc;
    const int k = pb.k;
    if (cen) ml_uncentre(*cen, k, b.data(), V.data());
    std::vector<double> mns(k, misval);
    for (int j = 0; j < k - 1 && j < static_cast<int>(pb.means.size()); ++j) mns[j] = pb.means[j];
    ab_est(0);
    if (int rc = store_b_V(b.data(), V.data(), k)) return rc;
    {
        const int saved = dynmattype;
        dynmattype = mt_saved;
        const bool ok = vecstor("mns", mns.data(), 0, k - 1) != nullptr;
        dynmattype = saved;
        if (!ok) return 950;
    }
    std::vector<std::string> extra;
    if (pb.cons) extra.push_back("_cons");
    extra.push_back("_se");
    if (int rc = make_colnames(nreg, extra)) return rc;
    if (int rc = save_prob_record(pb, "", 0, tobit ? code_tobit : code_cnreg, false)) return rc;
    dmrm(dmfind0("tobit", mt_saved));
    if (!dmsave2("tobit", mt_saved, k, tobit_tag, &L, sizeof L)) return 950;
    return ml_post(0, pb.N, nreg, pb.N - k + 2, pb.offset, pb.ll_0, pb.value, misval);
}

int tobset(ml_problem& pb, tobit_limits& L, bool tobit)
{
    if (int rc = setfa(1, 0, L.censvar, 0, pb.offset)) return rc;
    tobit_fit T;
    T.aweights = weclause && wgttype == 1;
    // fillin: the sample's range gives the limits asked without a value.
    {
        const var_cursor m = varcursor(fastaccess0);
        double lo = misval, hi = -misval;
        bool any = false;
        const int dv = varlist_vr[0];
        for (int j = nobs1; j <= nobs2; ++j) {
            if (nxget(m.type, m.at(j)) == 0) continue;
            const double y = varlist_rcp[0].rcp ? rnexum_data(0, j) : nexum_data(dv, j);
            if (!any || y < lo) lo = y;
            if (!any || y > hi) hi = y;
            any = true;
        }
        if (poll_break()) return 1;
        if (!L.censvar) {
            if (L.llflag && L.ll >= misval) L.ll = lo;
            if (L.ulflag && L.ul >= misval) L.ul = hi;
        }
    }
    // tobcat over the sample (the reduction does not change the sample of these models).
    auto tobcat = [&](double y, double z) {
        if (L.censvar) return z < 0 ? -1 : z > 0 ? 1 : 0;
        if (L.llflag && y <= L.ll) return -1;
        if (L.ulflag && y >= L.ul) return 1;
        return 0;
    };
    {
        const var_cursor m = varcursor(fastaccess0);
        bool unc = false;
        for (int j = nobs1; j <= nobs2 && !unc; ++j) {
            if (nxget(m.type, m.at(j)) == 0) continue;
            const double y = varlist_rcp[0].rcp ? rnexum_data(0, j) : nexum_data(varlist_vr[0], j);
            if (tobcat(y, L.censvar ? nexum_data(L.censvar, j) : 0) == 0) unc = true;
        }
        if (!unc) {
            outlev_guard lev(outlev_result);
            spout21("no uncensored observations");
            newline();
            return 2000;
        }
    }
    if (int rc = qdvredux(1, &pb, 1)) return rc < 0 ? 2000 : rc;
    pb.zeroconv = 0;
    const int nreg = lnvar - 1;
    pb.k_nocons = nreg;
    pb.k = nreg + pb.cons + 1;
    if (int rc = load_ml_sample(&T.s, fastaccess0, nreg, pb.cons != 0, pb.offset)) return rc;
    // A regressor far from zero beside its spread: the fit about the means, reported raw.
    const bool centred = pb.centre_fit && pb.cons && nreg > 0;
    ml_centring cen;
    if (centred) {
        if (int rc = ml_centre_sample(&T.s, pb.means, &cen)) return rc;
        ml_layout_equations(&cen, pb.k, 1, true);
    }
    const ml_sample& S = T.s;
    T.cls.resize(S.n);
    T.at.resize(S.n);
    for (int i = 0; i < S.n; ++i) {
        const double y = S.y[i];
        const int c = tobcat(y, L.censvar ? nexum_data(L.censvar, S.obs[i]) : 0);
        T.cls[i] = static_cast<signed char>(c);
        T.at[i] = (!tobit || c == 0) ? y : c < 0 ? L.ll : L.ul;
    }
    double N = S.n;
    if (weclause && wgttype == 2) {
        N = 0;
        for (double w : S.w) N += w;
    }
    if (int rc = set_fit_nobs(&pb, N)) return rc;
    cur = &T;
    struct reset_cur {
        ~reset_cur() { cur = nullptr; }
    } guard;
    if (int rc = doestwrk(pb, T, L, tobit, centred ? &cen : nullptr)) {
        ab_est(0);
        return rc;
    }
    lastest = tobit ? code_tobit : code_cnreg;
    lastest_op = 0;
    if (L.censvar) {
        if (int rc = estval_reset_local("censored", varlist[L.censvar - 1])) return rc;
    } else {
        char buf[64];
        if (L.llflag)
            if (int rc = estval_reset_local("llopt", trimblnk(safereforms(buf, "%18.0g", L.ll)))) return rc;
        if (L.ulflag)
            if (int rc = estval_reset_local("ulopt", trimblnk(safereforms(buf, "%18.0g", L.ul)))) return rc;
    }
    if (int rc = estval_reset_local("properties", "b V")) return rc;
    if (int rc = estval_reset_local("predict", "tobit_p")) return rc;
    if (int rc = estval_reset_local("crittype", pb.crittype)) return rc;
    return postcmds(tobit ? "tobit" : "cnreg", pb.depvar);
}

// ---- output -------------------------------------------------------------------------------------------

std::string trimmed(const char* fmt, double v)
{
    char buf[64];
    safereforms(buf, fmt, v);
    const char* p = buf;
    while (*p == ' ') ++p;
    return p;
}

void present(const tobit_limits& L, const char* dep, int cls, bool* first)
{
    const double n = cls < 0 ? L.nleft : cls > 0 ? L.nright : L.nunc;
    if (n == 0) return;
    outlev_guard lev(outlev_result);
    spout21(*first ? "  Obs. summary:  " : "                 ");
    *first = false;
    {
        outlev_guard r(outlev_proc);
        char buf[64];
        spout21(safereforms(buf, "%9.0g", n));
    }
    spout21(cls < 0 ? "  left-" : cls > 0 ? " right-" : "     un");
    spout21("censored observation");
    spout21(n != 1 ? "s" : " ");
    if (!L.censvar && cls != 0) {
        std::string t = " at ";
        t += abvar(dep, 8);
        t += cls < 0 ? "<=" + trimmed("%9.0g", L.ll) : ">=" + trimmed("%9.0g", L.ul);
        spout21(t.c_str());
    }
    newline();
}

int tobout(bool coef)
{
    ml_problem pb;
    if (!load_prob_record(&pb)) return error(301);
    int len = 0;
    const void* p = dmfind("tobit", mt_saved, &len);
    if (!p) return error(301);
    tobit_limits L;
    std::memcpy(&L, p, sizeof L);
    if (pb.k > matsize) return error(908);
    set_old_usresult();
    if (coef && s_outlev <= outlev_result) {
        if (oo_ml1(&pb, lastest == code_tobit ? "Tobit estimates" : "Censored normal regression")) return 1;
        if (oo_ml2(&pb)) return 1;
        if (poll_break()) return 1;
        oo_init();
        oo_depvar(pb.depvar);
        oo_chdr("Coef.");
        oo_stub(nullptr);
        if (int rc = oo_ccoef(0, 1, 0)) return rc;
        oo_close();
        {
            outlev_guard lev(outlev_result);
            newline();
        }
        bool first = true;
        for (int c : {-1, 0, 1}) present(L, pb.depvar, c, &first);
    }
    if (pb.status == 3 || pb.status == 4) return 430;
    return poll_break() ? 1 : 0;
}

}  // namespace

int tobit(int variant)
{
    const bool istobit = variant == 1;
    static by_convergence conv;
    retval_clear();
    if (int rc = dclestcmd()) return rc;
    byable = 0;
    opable = 0;
    wgtable = 0;
    vable = 0;
    wgtallowt = 1 | 2 | 8;
    if (int rc = parse()) return rc;
    if (byvar && !vrange) return error(190);
    if (byvar) resetopt();
    conv.start();
    const bool coef = findopt("coef", 3, 1) != 0;
    if (int rc = findlevel(1)) return rc;
    ml_problem pb;
    tobit_limits L{};
    L.ul = L.ll = misval;
    if (vrange) {
        pb.code = istobit ? code_tobit : code_cnreg;
        wgtdflt(1);
        pb.cons = findopt("constant", 3, 1) ? 1 : 0;
        if (lnvar < 2 && !pb.cons) return error(102);
        pb.fits_centred = 1;
        pb.log = 0;
        pb.collinear = 0;
        if (int rc = mlopts(&pb, 4, 3, 4, 2, 2, 3)) return rc;
        if (istobit) {
            for (const char* name : {"ul", "ll"}) {
                const bool upper = name[0] == 'u';
                double v[2];
                const int n = findoptv(name, 2, v, 1, 0);
                if (n < 0) return -n;
                if (n > 0) {
                    (upper ? L.ulflag : L.llflag) = 1;
                    (upper ? L.ul : L.ll) = v[0];
                } else if (findopt(name, 2, 0)) {
                    (upper ? L.ulflag : L.llflag) = 1;
                }
            }
            if (!L.ulflag && !L.llflag) return error(198);
        } else {
            int32_t v[2] = {0, 0};
            const int n = findvlist("censored", 3, v, 1);
            if (n < 0) return -n;
            if (n == 0) return error(198);
            L.censvar = v[0];
        }
    }
    if (int rc = chkopt()) return rc;
    if (vrange) {
        std::snprintf(pb.depvar, sizeof pb.depvar, "%s", realopvarname(0));
        if (int rc = tobset(pb, L, istobit)) return ret2000(rc);
    }
    if (lastest != (istobit ? code_tobit : code_cnreg)) return error(301);
    return conv.finish(tobout(coef));
}
