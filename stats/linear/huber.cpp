// stats/linear/huber.cpp: _huber, the sandwich variance A^-1 B A^-1 of the last linear regression
// from two variables of the caller: u multiplies the scores (B sums the group score sums S_g
// S_g'), v weights the Hessian (A = sum w v x x'). The coefficients stay; the table is redrawn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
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
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/linear/linear.h"

namespace {

// What the accumulation reads.
struct huber_ctx {
    double wsum = 0;   // sum of the weights of the included observations
    int v = 0, u = 0, group = 0, dep = 0;
    int k = 0;
};

// Where coefficient j's regressor comes from: a variable, the constant (-1) or nothing (0).
constexpr int src_cons = -1, src_dropped = 0;

// r1r2: over the range in data order. A (matsize-strided) gets A in its lower triangle and
// diagonal and B's strict upper triangle; dB B's diagonal, sumx the weighted sums of x.
// Ad, Bd (k x k, or null): A and B again in double-double, full, for the centred sandwich.
int r1r2(huber_ctx* c, const std::vector<int>& src, double* A, double* dB, double* sumx, double* S, double* x,
         double* sumy, ddouble* Ad = nullptr, ddouble* Bd = nullptr)
{
    std::vector<ddouble> Sd(Ad ? static_cast<size_t>(c->k) : 0);
    const size_t ms = static_cast<size_t>(matsize);
    const int k = c->k;
    const bool fw_alone = weclause && wgttype == 2 && !c->group;
    const var_cursor uc = varcursor(c->u), vc = varcursor(c->v), yc = varcursor(c->dep);
    const var_cursor gc = c->group ? varcursor(c->group) : var_cursor{};
    std::vector<var_cursor> xc(static_cast<size_t>(k));
    for (int j = 0; j < k; ++j)
        if (src[static_cast<size_t>(j)] > 0) xc[static_cast<size_t>(j)] = varcursor(src[static_cast<size_t>(j)]);
    auto gval = [&](int i) { return c->group ? nxget(gc.type, gc.at(i)) : static_cast<double>(i); };
    double cg = 0, prevg = 0;
    for (int i = nobs1; i <= nobs2; ++i) {
        if (poll_break()) return 1;
        double u = nxget(uc.type, uc.at(i)), v = nxget(vc.type, vc.at(i));
        const double g = gval(i);
        const double gnext = i < nobs2 ? gval(i + 1) : misval;
        const double y = nxget(yc.type, yc.at(i));
        const double w = weclause ? xeq(&wepgm, i) : 1.0;
        bool in = y < misval && w < misval && u < misval && v < misval && g < misval && w > 0 && selobs(i);
        if (in) {
            u *= w;
            v *= w;
        }
        if (i == nobs1 || g != prevg) {
            cg = 0;
            for (int j = 0; j < k; ++j) S[j] = 0;
            std::fill(Sd.begin(), Sd.end(), ddouble{});
        }
        prevg = g;
        if (in) {
            // Every regressor is read before anything is added: an observation with a missing
            // regressor stays out of all the sums.
            for (int j = 0; j < k && in; ++j) {
                const int s = src[static_cast<size_t>(j)];
                x[j] = s == src_cons ? 1.0 : s == src_dropped ? 0.0 : nxget(xc[static_cast<size_t>(j)].type, xc[static_cast<size_t>(j)].at(i));
                if (x[j] >= misval) in = false;
            }
        }
        if (in) {
            for (int j = 0; j < k; ++j) S[j] += x[j] * u;
            if (Ad) {
                for (int j = 0; j < k; ++j) {
                    Sd[static_cast<size_t>(j)].add_prod(x[j], u);
                    for (int jp = 0; jp < k; ++jp) Ad[static_cast<size_t>(j) * k + jp].add(dd_mul(ddouble{x[j] * v, std::fma(x[j], v, -(x[j] * v))}, ddouble{x[jp], 0}));
                }
            }
            c->wsum += w;
            cg += w;
            *sumy += y * w;
        }
        const bool last = g != gnext;
        if (last && cg != 0) cg = fw_alone ? w : 1;
        if (Bd && last && cg != 0)
            for (int j = 0; j < k; ++j)
                for (int jp = 0; jp < k; ++jp) {
                    ddouble t = dd_mul(Sd[static_cast<size_t>(j)], Sd[static_cast<size_t>(jp)]);
                    if (cg != 1) t = {t.hi / cg, (std::fma(-(t.hi / cg), cg, t.hi) + t.lo) / cg};
                    Bd[static_cast<size_t>(j) * k + jp].add(t);
                }
        for (int j = 0; j < k; ++j) {
            if (in) sumx[j] += w * x[j];
            if (last && cg != 0) {
                for (int jp = 0; jp < j; ++jp) A[jp * ms + j] += S[jp] * S[j] / cg;
                dB[j] += S[j] * S[j] / cg;
            }
            if (in)
                for (int jp = 0; jp <= j; ++jp) A[j * ms + jp] += x[j] * x[jp] * v;
        }
    }
    return 0;
}

// A^-1 B A^-1 about the regressors' weighted means: A and B moved there exactly, A inverted by
// the sweep and one Newton step in double-double (where it converges), the product moved back.
// V (matsize-strided) receives the variance.
int centred_huber(int k, const std::vector<int>& src, const double* sumx, double wsum, const std::vector<ddouble>& Ad,
                  const std::vector<ddouble>& Bd, double* V)
{
    const size_t ms = static_cast<size_t>(matsize);
    std::vector<double> centre(static_cast<size_t>(k), 0.0);
    for (int j = 0; j < k - 1; ++j) centre[static_cast<size_t>(j)] = sumx[j] / wsum;
    sandwich_frame f = sandwich_frame::single(k, true, centre.data());
    for (int j = 0; j < k - 1; ++j)
        if (src[static_cast<size_t>(j)] == src_dropped) f.cpos[static_cast<size_t>(j)] = -1;
    const std::vector<ddouble> Ac = f.centred(k, Ad), Bc = f.centred(k, Bd);
    std::unique_ptr<double[]> W(new (std::nothrow) double[ms * static_cast<size_t>(k)]());
    if (!W) return error(909);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) W[i * ms + j] = Ac[static_cast<size_t>(i) * k + j].value();
    if (int rc = matrin(W.get(), 0, k - 1, -1)) return rc;
    std::vector<ddouble> Dc(static_cast<size_t>(k) * k), R(Dc.size());
    std::vector<double> D0(Dc.size());
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            D0[static_cast<size_t>(i) * k + j] = W[i * ms + j];
            Dc[static_cast<size_t>(i) * k + j] = {W[i * ms + j], 0};
        }
    // R = I - Ac Dc over the kept rows; the step Dc + Dc R where R is under 1/2
    double rmax = 0;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) {
            if (D0[static_cast<size_t>(i) * k + i] == 0 || D0[static_cast<size_t>(j) * k + j] == 0) continue;
            ddouble t{i == j ? 1.0 : 0.0, 0};
            for (int l = 0; l < k; ++l) {
                ddouble p = dd_mul(Ac[static_cast<size_t>(i) * k + l], Dc[static_cast<size_t>(l) * k + j]);
                t.add(ddouble{-p.hi, -p.lo});
            }
            R[static_cast<size_t>(i) * k + j] = t;
            // in the scaled coordinates (unit diagonal of Ac), as the plain variance's step
            const double si = std::sqrt(std::fabs(Ac[static_cast<size_t>(i) * k + i].value()));
            const double sj = std::sqrt(std::fabs(Ac[static_cast<size_t>(j) * k + j].value()));
            rmax = std::max(rmax, std::fabs(t.value()) * si / (sj > 0 ? sj : 1));
        }
    if (rmax < 0.5) {
        std::vector<ddouble> N(Dc.size());
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) {
                ddouble t = Dc[static_cast<size_t>(i) * k + j];
                for (int l = 0; l < k; ++l) t.add(dd_mul(Dc[static_cast<size_t>(i) * k + l], R[static_cast<size_t>(l) * k + j]));
                N[static_cast<size_t>(i) * k + j] = t;
            }
        Dc = N;
    }
    f.product(k, Dc, Bc, D0.data(), k, V, matsize);
    return 0;
}

int show(const char* group, const char* depname, int df_r, const char* eform)
{
    if (group) {
        c_outlev = 1;
        spout21("Grouping variable: ");
        spout21(group);
        newline();
    }
    if (oo_init() || oo_depvar(depname) || old_oo_chdr(df_r, eform[0] ? eform : "Coef.") || oo_stub(nullptr))
        return stopflag;
    if (int rc = old_oo_ccoef(eform[0] ? 1 : 0, 0, df_r, 0)) return rc;
    oo_close();
    return stopflag;
}

}  // namespace

int huber()
{
    retval_clear();
    dynmattype = mt_saved;
    regress_record rec{};
    int k = 0;
    const bool ready = (lastest == 1 || lastest == 12) && lastest_op == 0 &&
                       dmuse("regress", mt_saved, &k, &rec, sizeof rec) && rec.depop[0] == '\0';
    if (!ready) return error(301);
    vable = 0;
    opable = 0;
    byable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2 | 4 | 8;
    parinfo.tsok = 0;
    if (int rc = parse()) return rc;
    if (int rc = findlevel(1)) return rc;
    char eform[12] = "";
    {
        char buf[256];
        findargn("eform", 2, buf, sizeof buf, 1);
        if (std::strlen(buf) < 10) std::snprintf(eform, sizeof eform, "%s", buf);
    }
    huber_ctx c;
    {
        int32_t g[2] = {0, 0};
        const int n = findvlist("group", 1, g, 1);
        if (n < 0) return -n;
        c.group = n == 1 ? g[0] : 0;
    }
    std::string depname = rec.depname;
    if (vrange) {
        char buf[300];
        findargn("depname", 3, buf, sizeof buf, 1);
        if (buf[0]) depname = buf;
        const int d = genfindvar(depname.c_str());
        if (d < 0) return -d;
        c.dep = d;
        if (lnvar < 2) return error(102);
        if (lnvar > 2) return error(103);
    }
    if (int rc = chkopt()) return rc;
    wgtdflt(4);
    if (!vrange) {
        if (lastest != 12) return error(301);
        return show(c.group ? varlist[c.group - 1] : nullptr, rec.depname, rec.df_r, eform);
    }
    if (int rc = numeric_vars({c.dep, c.group})) return rc;
    c.u = varlist_vr[0];
    c.v = varlist_vr[1];
    c.k = k;
    const size_t ms = static_cast<size_t>(matsize);
    if (k > matsize) return error(908);
    std::unique_ptr<double[]> A(new (std::nothrow) double[ms * ms]());
    std::vector<double> sumx(ms), S(ms), x(ms), dB(ms);
    if (!A) return error(909);

    // The coefficient sources: the stripe's variables, the constant, or 0 for a dropped one.
    matrix_handle V;
    matset("VCE", &V);
    int ncols = 0;
    auto* names = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &ncols));
    if (!names || ncols < k) return error(950);
    std::vector<int> src(static_cast<size_t>(k));
    for (int j = 0; j < k; ++j) {
        const int var = sysfindvar(names[j].siname);
        const bool dropped = V.block && j < V.rows && matel(&V, j, j) == 0;
        src[static_cast<size_t>(j)] = dropped ? src_dropped : var > 0 ? var : src_cons;
    }

    rec.sumy = 0;
    // With the constant last (and not the user's own), A and B again in double-double, for the
    // sandwich about the centred regressors (centred_huber).
    const bool centre = !rec.hascons && k > 1 && src[static_cast<size_t>(k - 1)] == src_cons;
    std::vector<ddouble> Ad(centre ? static_cast<size_t>(k) * k : 0), Bd(Ad.size());
    if (int rc = r1r2(&c, src, A.get(), dB.data(), sumx.data(), S.data(), x.data(), &rec.sumy,
                      centre ? Ad.data() : nullptr, centre ? Bd.data() : nullptr))
        return rc;
    auto a = [&](int i, int j) -> double& { return A[i * ms + j]; };
    std::vector<double> B(static_cast<size_t>(k) * k);
    for (int i = 0; i < k; ++i) {
        B[static_cast<size_t>(i) * k + i] = dB[static_cast<size_t>(i)];
        for (int j = i + 1; j < k; ++j) B[static_cast<size_t>(i) * k + j] = B[static_cast<size_t>(j) * k + i] = a(i, j);
    }
    if (!matstorx("r1", mk_full, B.data(), k, 0, k - 1, 0, k - 1)) return ab_est(0);
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j) a(i, j) = a(j, i);
    if (int rc = matrin(A.get(), 0, k - 1, rec.hascons ? k - 1 : -1)) return rc;
    if (!symatstor("ir2", A.get(), 0, k - 1)) return ab_est(0);
    if (int rc = matmulta("r2ir1r2i", "ir2", "r1", 0, A.get())) return rc;
    if (int rc = matmulta("r2ir1r2i", "r2ir1r2i", "ir2", 0, A.get())) return rc;
    if (matload("r2ir1r2i", A.get())) return error(908);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < i; ++j) a(i, j) = a(j, i) = 0.5 * (a(i, j) + a(j, i));
    if (centre && c.wsum > 0)
        if (int rc = centred_huber(k, src, sumx.data(), c.wsum, Ad, Bd, A.get())) return rc;
    if (!symatstor("VCE", A.get(), 0, k - 1)) return ab_est(0);

    rec.mse = 1.0;
    rec.rss = rec.N - rec.rank;
    if (!depname.empty()) std::snprintf(rec.depname, sizeof rec.depname, "%s", depname.c_str());
    if (!dmsave2("regress", mt_saved, k, 2, &rec, sizeof rec)) return ab_est(0);
    for (int j = 0; j < k; ++j) sumx[static_cast<size_t>(j)] = c.wsum > 0 ? sumx[static_cast<size_t>(j)] / c.wsum : misval;
    if (!vecstor("mns", sumx.data(), 0, k - 1)) return ab_est(0);

    estval_partial_clear_for_huber();
    if (int rc = postcmds("_huber", rec.depname)) return rc;
    lastest = 12;
    lastest_op = 0;
    return show(c.group ? varlist[c.group - 1] : nullptr, rec.depname, rec.df_r, eform);
}
