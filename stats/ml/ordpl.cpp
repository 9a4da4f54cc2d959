// stats/ml/ordpl.cpp: ordered logit and probit, _ologit and _oprobit: the category table, the
// fit on the framework's Newton maximiser with the evaluator of the ordered likelihood, scores,
// robust variance, posting, the results table and the table of category probabilities.
// Method: the index x'b has no constant; k_cat - 1 increasing cut points split the latent
// scale. The sample is copied once; each Newton step is one pass over it.
#include <array>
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
#include "stats/linear/linear.h"
#include "stats/ml/mlfit_internal.h"
#include "stats/ml/ml.h"

namespace {

constexpr int code_oprobit = 13, code_ologit = 14;
constexpr int max_categories = 50;
constexpr int ordered_tag = 7;

// The saved "oprobit" record: outcome values, observed proportions, the count.
struct ordered_result {
    double values[max_categories];
    double props[max_categories];
    int32_t kcat;
};

struct ordered_fit {
    ml_sample s;
    std::vector<int> cat;          // category index of each row
    int kcat = 0, nreg = 0;
    bool logit = true;
    int ndet = 0;
    std::vector<double> hk;
};
ordered_fit* cur = nullptr;

int ordpllf(ml_problem* pb, const double* b, double* f, double* g, double* H, int mode)
{
    ordered_fit& O = *cur;
    const ml_sample& S = O.s;
    const int k = pb->k, nreg = O.nreg, kc = O.kcat;
    const bool deriv = mode != 0, logit = O.logit;
    *f = 0;
    if (deriv) {
        for (int j = 0; j < k; ++j) g[j] = 0;
        O.hk.assign(static_cast<size_t>(k) * k, 0.0);
    }
    const double* cut = b + nreg;
    for (int c = 1; c + 1 < kc; ++c)
        if (!(cut[c] > cut[c - 1])) {
            *f = misval;
            return 0;
        }
    double* hk = O.hk.data();
    auto h = [&](int r, int c) -> double& { return hk[static_cast<size_t>(r) * k + c]; };
    O.ndet = 0;
    double ll = 0;
    std::vector<double> xbuf(S.p + 1);
    // The regressors' block m x_j w x_l a block of observations at a time.
    hess_rows hr(k, nreg, deriv);
    const auto hcoef = [](double m, double w, double xj) { return m * xj * w; };
    for (int i = 0; i < S.n; ++i) {
        if ((i & 0xffff) == 0 && poll_break()) return 1;
        const double* x = S.row(i, xbuf.data());
        double z = S.off[i];
        for (int j = 0; j < nreg; ++j) z += x[j] * b[j];
        const double w = S.w[i];
        const int ci = O.cat[i];
        double L, s = 0, m = 0;
        if (ci == 0 || ci == kc - 1) {
            const bool low = ci == 0;
            const int cp = low ? 0 : kc - 2;
            const double u = z - cut[cp];
            if (logit) {
                const double e = std::exp(low ? u : -u);
                L = 1 / (e + 1);
                s = low ? -e * L : e * L;
                m = low ? -L * s : s * L;
            } else {
                L = nxnormal(low ? -u : u);
                if (!(L > 0)) {
                    *f = misval;
                    return 0;
                }
                s = (low ? -1 : 1) * normald(u) / L;
                m = (s + u) * s;
            }
            if (deriv) {
                const int pc = nreg + cp;
                g[pc] += s * w;
                h(pc, pc) += m * w;
                for (int j = 0; j < nreg; ++j) h(j, pc) -= m * x[j] * w;
            }
        } else {
            const double a = z - cut[ci - 1], bb = z - cut[ci];
            double J = 0, N = 0, Oo = 0, P = 0;
            if (logit) {
                const double Q = 1 / (std::exp(-a) + 1), Sv = 1 / (std::exp(-bb) + 1);
                L = Q - Sv;
                if (!(L > 0)) {
                    *f = misval;
                    return 0;
                }
                if (deriv) {
                    J = Q * (1 - Q) / L;
                    N = -Sv * (1 - Sv) / L;
                    Oo = (2 * Q - 1) * J + J * J;
                    P = (2 * Sv - 1) * N + N * N;
                }
            } else {
                L = nxnormal(a) - nxnormal(bb);
                if (!(L > 0)) {
                    *f = misval;
                    return 0;
                }
                if (deriv) {
                    J = normald(a) / L;
                    N = -normald(bb) / L;
                    Oo = (a + J) * J;
                    P = (bb + N) * N;
                }
            }
            if (deriv) {
                const int lo = nreg + ci - 1, up = nreg + ci;
                g[lo] += J * w;
                g[up] += N * w;
                h(lo, lo) += Oo * w;
                h(up, up) += P * w;
                h(lo, up) += J * N * w;
                for (int j = 0; j < nreg; ++j) {
                    h(j, lo) -= (Oo + J * N) * x[j] * w;
                    h(j, up) -= (P + J * N) * x[j] * w;
                }
                m = 2 * J * N + Oo + P;
                s = J + N;
            }
        }
        if (L > 0.999999) ++O.ndet;
        ll += w * std::log(L);
        if (!deriv) continue;
        for (int j = 0; j < nreg; ++j) g[j] -= s * x[j] * w;
        hr.add(x, m, w, hk, k, hcoef);
    }
    if (deriv) hr.flush(hk, k, hcoef);
    *f = -ll;
    if (deriv)
        for (int r = 0; r < k; ++r)
            for (int c = r; c < k; ++c) H[static_cast<size_t>(r) * matsize + c] = h(r, c);
    return qdvclos(pb, H, deriv ? 1 : 0);
}

// calcscores: unweighted scores of the index and of each cut point.
int calcscores(int first, const double* b)
{
    const ordered_fit& O = *cur;
    const ml_sample& S = O.s;
    const int nreg = O.nreg, kc = O.kcat;
    const double* cut = b + nreg;
    const bool logit = O.logit;
    std::vector<double> sc(kc);
    std::vector<double> xbuf(S.p + 1);
    for (int i = 0; i < S.n; ++i) {
        if ((i & 0xffff) == 0 && poll_break()) return 1;
        const double* x = S.row(i, xbuf.data());
        double z = S.off[i];
        for (int j = 0; j < nreg; ++j) z += x[j] * b[j];
        std::fill(sc.begin(), sc.end(), 0.0);
        const int ci = O.cat[i];
        double idx;
        if (ci == 0) {
            const double u = z - cut[0];
            double c1;
            if (logit) {
                const double e = nxexp(u);
                c1 = e >= misval ? 1 : e / (e + 1);
            } else {
                c1 = u > 35 ? u : normald(u) / nxnormal(-u);
            }
            sc[1] = c1;
            idx = -c1;
        } else if (ci == kc - 1) {
            const double u = z - cut[kc - 2];
            double cl;
            if (logit) {
                const double e = nxexp(-u);
                cl = e >= misval ? -1 : -e / (e + 1);
            } else {
                cl = u < -35 ? u : -normald(u) / nxnormal(u);
            }
            sc[kc - 1] = cl;
            idx = -cl;
        } else {
            const double lc = cut[ci - 1], uc = cut[ci], a = z - lc, bb = z - uc;
            double sl, su;
            if (!logit) {
                const double L = bb > 0 ? nxnormal(-bb) - nxnormal(-a) : nxnormal(a) - nxnormal(bb);
                if (!(L > 0)) {
                    if (bb > 0) {
                        sl = 0;
                        su = bb;
                        idx = -bb;
                    } else {
                        sl = a;
                        su = 0;
                        idx = -a;
                    }
                } else {
                    sl = -normald(a) / L;
                    su = normald(bb) / L;
                    idx = (normald(a) - normald(bb)) / L;
                }
            } else {
                const double G = nxexp(bb), Hh = nxexp(a), I = nxexp(a + bb), R = nxexp(lc - uc);
                if (G >= misval || Hh >= misval || I >= misval) {
                    idx = -1;
                    sl = R / (R - 1);
                    su = 1 / (1 - R);
                } else {
                    const double T = (Hh + 1) / (G + 1);
                    sl = 1 / (T * (R - 1));
                    su = R * T / (1 - R);
                    idx = (1 - I) / ((Hh + 1) * (G + 1));
                }
                if (R >= 1) sl = su = misval;
            }
            sc[ci] = sl;
            sc[ci + 1] = su;
        }
        sc[0] = nreg > 0 ? idx : 0;
        for (int q = 0; q < kc; ++q) store(first + q, S.obs[i], sc[q]);
    }
    return 0;
}

int waldchi2(const ml_problem& pb, int nreg, const double* b, const double* Vd);

// makerob: the sandwich over the index equation (when there are regressors) and one equation
// per cut point, then the Wald test of the regressors.
// A centred fit's sandwich is taken in its own coordinates (Vc its variance there) and moved back.
int makerob(const ml_problem& pb, int first, int clustvar, double* b, double* V, const ml_centring* cen,
            std::vector<double>& Vc)
{
    const ordered_fit& O = *cur;
    const int nreg = O.nreg, kc = O.kcat, k = pb.k;
    robust_design d;
    robustsvyinit(&d);
    if (int rc = robust_sample(&d, O.s, pb.N)) return rc;
    d.psuvar = clustvar;
    std::vector<int32_t> svars;
    std::vector<std::array<int32_t, 2>> ranges;
    if (nreg > 0) {
        svars.push_back(first);
        ranges.push_back({0, nreg - 1});
    }
    for (int c = 0; c < kc - 1; ++c) {
        svars.push_back(first + 1 + c);
        ranges.push_back({nreg, nreg});
    }
    d.neq = static_cast<int32_t>(svars.size());
    d.scorevars = svars.data();
    d.eqrange = reinterpret_cast<int32_t(*)[2]>(ranges.data());
    d.nparm = k;
    if (int rc = ml_robust(&d, O.s, nreg, cen, k, V, Vc)) return rc;
    dynmattype = mt_saved;
    if (!matstorx("VCE", mk_sym, V, matsize, 0, k - 1, 0, k - 1)) return 9803;
    return waldchi2(pb, nreg, b, cen ? Vc.data() : V);
}

// The Wald test of the regressors on b and "VCE"; its drops are found on Vd, a centred fit's
// variance in its own coordinates (in the raw ones the cut points given each other, and the
// slopes given them, are nearly singular), else V itself.
int waldchi2(const ml_problem& pb, int nreg, const double* b, const double* Vd)
{
    std::vector<int> excl;
    for (int c = nreg; c < pb.k; ++c) excl.push_back(c);
    excl.push_back(-1);
    std::vector<double> bb(b, b + pb.k), VV(Vd, Vd + static_cast<size_t>(matsize) * matsize);
    int df = 0;
    double chi2 = misval;
    dynmattype = mt_saved;
    tzero(&df, &chi2, -1, pb.k, excl.data(), bb.data(), VV.data());
    if (poll_break()) return 1;
    return ml_repost_chi2(1, df, chi2);
}

int save_ordered(const ordered_result& r, int k)
{
    dmrm(dmfind0("oprobit", mt_saved));
    return dmsave2("oprobit", mt_saved, k, ordered_tag, &r, sizeof r) ? 0 : 950;
}

struct ordered_opts {
    bool robust = false;
    int clustvar = 0;
    std::string score;
};

int doestwrk(ml_problem& pb, ordered_fit& O, ordered_result& R, const ordered_opts& o, int firstscore,
             const ml_centring* cen)
{
    const int nreg = O.nreg, kc = O.kcat, k = pb.k;
    std::vector<double> b(matsize, 0.0), g(matsize, 0.0), V(static_cast<size_t>(matsize) * matsize, 0.0);
    double P = 0;
    for (int c = 0; c < kc - 1; ++c) {
        P += R.props[c];
        b[nreg + c] = O.logit ? (P >= 1 ? 99 : std::log(P / (1 - P))) : inormal(P);
    }
    double f = 0;
    if (int rc = ordpllf(&pb, b.data(), &f, g.data(), V.data(), 0)) return rc;
    pb.ll_0 = f < misval ? -f : misval;
    if (int rc = doopt(0, &pb, ordpllf, b.data(), g.data(), V.data())) return rc;
    {
        double f2;
        if (int rc = ordpllf(&pb, b.data(), &f2, g.data(), nullptr, 0)) return rc;
    }
    // The scores from the coefficients of the sample's regressors; b and V on the raw ones.
    const std::vector<double> bs = b;
    std::vector<double> Vc;
    if (cen) {
        Vc = V;
        ml_uncentre(*cen, k, b.data(), V.data());
    }
    std::vector<double> mns(k, misval);
    for (int j = 0; j < nreg && j < static_cast<int>(pb.means.size()); ++j) mns[j] = pb.means[j];
    ab_est(0);
    if (int rc = store_b_V(b.data(), V.data(), k)) return rc;
    {
        const int saved = dynmattype;
        dynmattype = mt_saved;
        const bool ok = vecstor("mns", mns.data(), 0, k - 1) != nullptr;
        dynmattype = saved;
        if (!ok) return 950;
    }
    std::vector<std::string> cuts;
    for (int c = 1; c < kc; ++c) cuts.push_back("_cut" + std::to_string(c));
    if (int rc = make_colnames(nreg, cuts)) return rc;
    if (firstscore)
        if (int rc = calcscores(firstscore, bs.data())) return rc;
    pb.n_anc = kc - 1;
    if (int rc = save_prob_record(pb, "", O.ndet, O.logit ? code_ologit : code_oprobit, false)) return rc;
    if (int rc = save_ordered(R, k)) return rc;
    if (int rc = ml_post(0, pb.N, nreg, -1, pb.offset, pb.ll_0, pb.value, misval)) return rc;
    if (o.robust) {
        if (int rc = makerob(pb, firstscore, o.clustvar, b.data(), V.data(), cen, Vc)) return rc;
    } else if (pb.offset) {
        if (int rc = waldchi2(pb, nreg, b.data(), cen ? Vc.data() : V.data())) return rc;
    }
    if (int rc = estval_reset_scalar("k_cat", kc)) return rc;
    return post_e_row("cat", std::vector<double>(R.values, R.values + kc));
}

int ordplset(ml_problem& pb, bool logit, const ordered_opts& o)
{
    // Observations without a cluster are out of the sample, as with the other estimators.
    if (int rc = setfa(1, 0, pb.offset, o.clustvar, 0)) return rc;
    // The cut points take the place of the constant: collinearity is judged with one, about the
    // means.
    pb.cons = 1;
    pb.fits_centred = 1;
    if (int rc = qdvredux(1, &pb, 1)) return rc < 0 ? 2000 : rc;
    pb.cons = 0;
    const int nreg = lnvar - 1;
    ordered_fit O;
    O.logit = logit;
    O.nreg = nreg;
    if (int rc = load_ml_sample(&O.s, fastaccess0, nreg, false, pb.offset)) return rc;
    // A regressor far from zero beside its spread: the fit about the means, the cut points
    // shifted by what the centres take out of the index.
    const bool centred = pb.centre_fit && nreg > 0;
    ml_centring cen;
    if (centred)
        if (int rc = ml_centre_sample(&O.s, pb.means, &cen)) return rc;
    const ml_sample& S = O.s;
    ordered_result R{};
    std::vector<double> vals, props;
    double total = 0;
    for (int i = 0; i < S.n; ++i) {
        const double y = S.y[i];
        size_t at = 0;
        while (at < vals.size() && vals[at] < y) ++at;
        if (at == vals.size() || vals[at] != y) {
            if (vals.size() == max_categories) return errline(149, "too many categories");
            vals.insert(vals.begin() + static_cast<long>(at), y);
            props.insert(props.begin() + static_cast<long>(at), 0.0);
            if (static_cast<int>(vals.size()) + lnvar > matsize) return error(908);
        }
        props[at] += S.w[i];
        total += S.w[i];
    }
    const int kc = static_cast<int>(vals.size());
    if (kc < 2) return errline(148, "too few categories");
    for (int c = 0; c < kc; ++c) {
        R.values[c] = vals[c];
        R.props[c] = props[c] / total;
    }
    R.kcat = kc;
    O.kcat = kc;
    O.cat.resize(S.n);
    for (int i = 0; i < S.n; ++i) {
        int c = 0;
        while (c < kc - 1 && vals[c] != S.y[i]) ++c;
        O.cat[i] = c;
    }
    pb.n_anc = kc - 1;
    pb.k = nreg + kc - 1;
    pb.k_nocons = nreg;
    double N = S.n;
    if (weclause && wgttype == 2) {
        N = 0;
        for (double w : S.w) N += w;
    }
    if (int rc = set_fit_nobs(&pb, N)) return rc;
    int first = 0;
    if (int rc = setscorevars(&first, o.robust ? 1 : 0, kc, o.score.c_str(), 1)) return rc;
    O.s.refresh();
    cur = &O;
    struct reset_cur {
        ~reset_cur() { cur = nullptr; }
    } guard;
    if (centred) ml_layout_cuts(&cen, pb.k);
    if (int rc = doestwrk(pb, O, R, o, first, centred ? &cen : nullptr)) {
        ab_est(0);
        return rc;
    }
    if (!o.score.empty()) {
        makescorevarsreal(kc, o.score.c_str());
        ml_post_score(first, kc);
    }
    lastest = logit ? code_ologit : code_oprobit;
    lastest_op = 0;
    if (int rc = estval_reset_local("properties", "b V")) return rc;
    if (int rc = estval_reset_local("predict", logit ? "ologit_p" : "oprobi_p")) return rc;
    if (int rc = estval_reset_local("crittype", pb.crittype)) return rc;
    if (int rc = postcmds(logit ? "ologit" : "oprobit", pb.depvar)) return rc;
    return estval_reset_scalar("N_cd", O.ndet);
}

// ---- output -------------------------------------------------------------------------------------------

void txt() { c_outlev = outlev_result; }
void res() { c_outlev = outlev_proc; }

int dotab(const ml_problem& pb, const ordered_result& R)
{
    txt();
    newline();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%12s", abvar(pb.depvar, 12));
    spout21(buf);
    spoutvml(" {c |}");
    spout21("      Probability            Observed");
    newline();
    spoutvml("{hline 13}{c +}{hline 37}");
    newline();
    const int dv = sysfindvar(pb.depvar);
    for (int i = 0; i < R.kcat; ++i) {
        res();
        std::string v = value_text(dv > 0 ? dv : 0, R.values[i], "%12.0g");
        if (v.size() < 12) v = std::string(12 - v.size(), ' ') + v;
        spout21(v.c_str());
        txt();
        spout21(" ");
        spoutvml("{c |}");
        spout21("   ");
        std::string e;
        if (R.kcat == 1) {
            e = std::string(13, ' ') + "1";
        } else {
            e = "Pr(";
            e += i == 0 ? std::string(6, ' ') : "_cut" + std::to_string(i) + "<";
            e += "xb+u";
            if (i != R.kcat - 1) e += "<_cut" + std::to_string(i + 1);
            e += ")";
        }
        if (e.size() < 27) e += std::string(27 - e.size(), ' ');
        spout21(e.c_str());
        res();
        std::snprintf(buf, sizeof buf, "%7.4f", R.props[i]);
        spout21(buf);
        txt();
        newline();
        if (poll_break()) return 1;
    }
    return 0;
}

int ordplout(bool coef, bool table, bool eform)
{
    ml_problem pb;
    int ndet = 0;
    if (!load_prob_record(&pb, nullptr, &ndet)) return error(301);
    int len = 0;
    const void* p = dmfind("oprobit", mt_saved, &len);
    if (!p) return error(301);
    ordered_result R;
    std::memcpy(&R, p, sizeof R);
    set_old_usresult();
    if (coef && s_outlev <= outlev_result) {
        if (oo_ml1(&pb, lastest == code_oprobit ? "Ordered probit estimates" : "Ordered logit estimates")) return 1;
        if (oo_ml2(&pb)) return 1;
        if (poll_break()) return 1;
        mentioncluster();
        oo_init();
        oo_depvar(pb.depvar);
        oo_chdr(eform ? "Odds Ratio" : "Coef.");
        oo_stub(nullptr);
        if (int rc = oo_ccoef(eform ? 1 : 0, pb.n_anc, 0)) return rc;
        oo_close();
        if (ndet) {
            txt();
            spout21("Note: ");
            res();
            spout21((std::to_string(ndet) + " ").c_str());
            txt();
            spout21(ndet == 1 ? "observation" : "observations");
            spout21(" completely determined.  Standard errors questionable.");
            newline();
        }
        if (table)
            if (int rc = dotab(pb, R)) return rc;
    }
    if (pb.status == 3 || pb.status == 4) return 430;
    return poll_break() ? 1 : 0;
}

}  // namespace

int ordpl(int variant)
{
    const bool logit = variant == 1;
    static by_convergence conv;
    retval_clear();
    if (int rc = dclestcmd()) return rc;
    byable = 0;
    opable = 0;
    wgtable = 0;
    vable = 0;
    wgtallowt = 1 | 2 | 4 | 8;
    if (int rc = parse()) return rc;
    if (byvar && !vrange) return error(190);
    if (byvar) resetopt();
    conv.start();
    const bool coef = findopt("coef", 3, 1) != 0;
    const bool table = findopt("table", 1, 0) != 0;
    const bool eform = logit && findopt("or", 2, 0) != 0;
    if (int rc = findlevel(1)) return rc;
    ml_problem pb;
    ordered_opts o;
    if (vrange) {
        o.robust = findopt("robust", 1, 0) != 0;
        o.clustvar = findcluster(2);
        if (o.clustvar) o.robust = true;
        if (weclause && wgttype == 4) {
            wgttype = 1;
            o.robust = true;
        }
        char buf[1650];
        findargasis("score", 2, buf, sizeof buf);
        o.score = trimblnk(buf);
        pb.code = logit ? code_ologit : code_oprobit;
        pb.log = 1;
        pb.collinear = 0;
        if (int rc = mlopts(&pb, 4, 3, 4, 2, 2, 3)) return rc;
        reset_ll_str(pb.crittype, o.robust, pb.crittype_given);
    }
    if (int rc = chkopt()) return rc;
    if (vrange) {
        wgtdflt(vernum < 600 ? 1 : 2);
        if (int rc = ordplset(pb, logit, o)) return ret2000(rc);
    }
    if (lastest != (logit ? code_ologit : code_oprobit)) return error(301);
    return conv.finish(ordplout(coef, table, eform));
}
