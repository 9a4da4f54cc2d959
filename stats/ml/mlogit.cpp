// stats/ml/mlogit.cpp: multinomial logit, _mlogit: the outcome table and base outcome, starting
// values, linear constraints by reparametrisation, the fit on the framework's Newton maximiser,
// scores, robust variance, posting and the results table with one block per equation.
// Method: one equation per non-base outcome with the same regressors; each Newton step is one
// pass that accumulates, per observation, the outer product of x once and the probability
// weights of every pair of equations. Under constraints R b = q the coefficients are written as
// b = c + M g over free parameters g, so that every g satisfies them; the evaluator maps g to b
// and the derivatives back.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/matrix/sweep.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/linear/linear.h"
#include "stats/ml/mlfit_internal.h"
#include "stats/ml/ml.h"

namespace {

constexpr int code_mlogit = 10;
constexpr int max_outcomes = 50;
constexpr int mlogit_tag = 4;

// The saved "mlogit" record; replay reads only the outcome count.
struct mlogit_result {
    double values[2 * max_outcomes + 1];   // the base value first, then the outcome values
    int32_t kout;
    void* map;
    void* text;
    unsigned char constrained;
    unsigned char predicted;               // an outcome perfectly predicted: no unique estimates
};

// The reparametrisation b = c + M g (K x m, row by row).
struct constraint_map {
    int K = 0, m = 0;
    std::vector<double> c, M;
    void to_full(const double* g, double* b) const
    {
        for (int i = 0; i < K; ++i) {
            double s = c[i];
            const double* Mi = M.data() + static_cast<size_t>(i) * m;
            for (int j = 0; j < m; ++j) s += Mi[j] * g[j];
            b[i] = s;
        }
    }
};

struct mlogit_fit {
    ml_sample s;
    std::vector<int> out;       // outcome index (ascending values) of each row
    std::vector<int> eqof;      // equation of each outcome index, -1 for the base
    int kout = 0, base = 0, e = 0, neq = 0;
    const constraint_map* cm = nullptr;
    std::vector<double> acc, gfull, Hfull, bfull;
};
mlogit_fit* cur = nullptr;

// mulf: minus the log likelihood and its derivatives over the full coefficients, then (under
// constraints) over the free parameters.
int mulf(ml_problem* /*pb*/, const double* par, double* f, double* g, double* H, int /*mode*/)
{
    mlogit_fit& F = *cur;
    const ml_sample& S = F.s;
    const int e = F.e, neq = F.neq, K = neq * e;
    const int tri = e * (e + 1) / 2, npair = neq * (neq + 1) / 2;
    F.bfull.resize(K);
    const double* b = par;
    if (F.cm) {
        F.cm->to_full(par, F.bfull.data());
        b = F.bfull.data();
    }
    F.gfull.assign(K, 0.0);
    F.acc.assign(static_cast<size_t>(npair) * tri, 0.0);
    std::vector<double> E(neq), p(neq);
    // The pair blocks' terms h_qr x_j x_l a block of observations at a time (rowsums): the
    // products of each observation kept as a row, each element's terms in the observations' order.
    constexpr int blk = 256;
    const int trip = (tri + 3) / 4 * 4;
    std::vector<double> xxb(static_cast<size_t>(blk) * trip + 4), hqb(static_cast<size_t>(blk) * npair), hc(blk);
    int nb = 0;
    const auto flush = [&] {
        for (int a = 0; a < npair && nb > 0; ++a) {
            for (int r = 0; r < nb; ++r) hc[r] = hqb[static_cast<size_t>(r) * npair + a];
            rowsums(hc.data(), xxb.data(), trip, nb, 0, tri, F.acc.data() + static_cast<size_t>(a) * tri);
        }
        nb = 0;
    };
    double ll = 0;
    std::vector<double> xbuf(S.p + 1);
    for (int i = 0; i < S.n; ++i) {
        if ((i & 0xffff) == 0 && poll_break()) return 1;
        const double* x = S.row(i, xbuf.data());
        double sum = 1;
        for (int q = 0; q < neq; ++q) {
            const double* bq = b + static_cast<size_t>(q) * e;
            double z = 0;
            for (int j = 0; j < e; ++j) z += x[j] * bq[j];
            E[q] = std::exp(z);
            if (!(E[q] < misval)) {
                *f = misval;
                return 0;
            }
            sum += E[q];
        }
        const double w = S.w[i];
        const int yq = F.eqof[F.out[i]];
        ll += w * ((yq >= 0 ? std::log(E[yq]) : 0) - std::log(sum));
        for (int q = 0; q < neq; ++q) p[q] = E[q] / sum;
        for (int q = 0; q < neq; ++q) {
            const double r = w * (p[q] - (q == yq ? 1 : 0));
            double* gq = F.gfull.data() + static_cast<size_t>(q) * e;
            for (int j = 0; j < e; ++j) gq[j] += r * x[j];
        }
        double* xx = xxb.data() + static_cast<size_t>(nb) * trip;
        double* hq = hqb.data() + static_cast<size_t>(nb) * npair;
        int t = 0;
        for (int j = 0; j < e; ++j)
            for (int l = j; l < e; ++l) xx[t++] = x[j] * x[l];
        int pr = 0;
        for (int q = 0; q < neq; ++q)
            for (int r = q; r < neq; ++r) hq[pr++] = w * (p[q] * (q == r ? 1 : 0) - p[q] * p[r]);
        if (++nb == blk) flush();
    }
    flush();
    *f = -ll;
    // The full minus-Hessian from the pair blocks (each symmetric in its regressors).
    double* Hf;
    int ld;
    if (F.cm) {
        F.Hfull.assign(static_cast<size_t>(K) * K, 0.0);
        Hf = F.Hfull.data();
        ld = K;
    } else {
        Hf = H;
        ld = matsize;
    }
    int pr = 0;
    for (int q = 0; q < neq; ++q)
        for (int r = q; r < neq; ++r, ++pr) {
            const double* A = F.acc.data() + static_cast<size_t>(pr) * tri;
            int t = 0;
            for (int j = 0; j < e; ++j)
                for (int l = j; l < e; ++l, ++t) {
                    const int I = q * e + j, J = r * e + l, I2 = q * e + l, J2 = r * e + j;
                    Hf[static_cast<size_t>(I) * ld + J] = Hf[static_cast<size_t>(J) * ld + I] = A[t];
                    Hf[static_cast<size_t>(I2) * ld + J2] = Hf[static_cast<size_t>(J2) * ld + I2] = A[t];
                }
        }
    if (!F.cm) {
        for (int i = 0; i < K; ++i) g[i] = F.gfull[i];
        return poll_break() ? 1 : 0;
    }
    // Free derivatives: M' g and M' H M.
    const constraint_map& C = *F.cm;
    const int m = C.m;
    std::vector<double> HM(static_cast<size_t>(K) * m, 0.0);
    for (int i = 0; i < K; ++i)
        for (int l = 0; l < K; ++l) {
            const double h = Hf[static_cast<size_t>(i) * K + l];
            if (h == 0) continue;
            const double* Ml = C.M.data() + static_cast<size_t>(l) * m;
            double* row = HM.data() + static_cast<size_t>(i) * m;
            for (int j = 0; j < m; ++j) row[j] += h * Ml[j];
        }
    for (int a = 0; a < m; ++a) {
        double s = 0;
        for (int i = 0; i < K; ++i) s += C.M[static_cast<size_t>(i) * m + a] * F.gfull[i];
        g[a] = s;
        for (int bcol = 0; bcol < m; ++bcol) {
            double t = 0;
            for (int i = 0; i < K; ++i) t += C.M[static_cast<size_t>(i) * m + a] * HM[static_cast<size_t>(i) * m + bcol];
            H[static_cast<size_t>(a) * matsize + bcol] = t;
        }
    }
    return poll_break() ? 1 : 0;
}

// The constraint rows "Cns" (r x K+1) into b = c + M g. Rows are orthonormalised (a row that
// vanishes is redundant or inconsistent: 412); each row's pivot is its first coefficient, not
// yet a pivot, of weight above 1e-4; the pivots are solved from the free coefficients.
// Whether the fit ran into an outcome the regressors predict perfectly, where no finite
// maximum exists and the Newton steps stop only because the likelihood no longer moves. An
// observation is determined when its own outcome's index passes every other's by more than the
// bound _logit uses (18); the outcome is perfectly predicted when the other observations alone
// leave the information singular, so that the determined ones carry a direction along which the
// likelihood rises for ever. A parameter whose variance the inversion dropped says the same
// (unless collinear regressors were kept on purpose). par: the m free parameters at the
// estimate, V their variance (matsize-strided).
bool perfectly_predicted(ml_problem* pb, mlogit_fit& F, const double* par, const double* V, int m)
{
    constexpr double bound = 18;
    bool dropped = false;
    for (int i = 0; i < m; ++i)
        if (!(V[static_cast<size_t>(i) * matsize + i] > 0)) dropped = true;
    const int e = F.e, neq = F.neq, K = neq * e;
    std::vector<double> b(par, par + K);
    if (F.cm) F.cm->to_full(par, b.data());
    ml_sample& S = F.s;
    std::vector<double> wkeep(S.w), z(neq), xbuf(S.p + 1);
    bool any = false;
    for (int i = 0; i < S.n; ++i) {
        const double* x = S.row(i, xbuf.data());
        for (int q = 0; q < neq; ++q) {
            z[q] = 0;
            for (int j = 0; j < e; ++j) z[q] += x[j] * b[static_cast<size_t>(q) * e + j];
        }
        const int own = F.eqof[F.out[i]];
        const double zown = own >= 0 ? z[own] : 0;
        double other = own >= 0 ? 0 : -misval;   // the base's index is 0
        for (int q = 0; q < neq; ++q)
            if (q != own) other = std::max(other, z[q]);
        if (zown - other > bound) {
            wkeep[i] = 0;
            any = true;
        }
    }
    if (!any) return dropped && !pb->collinear;
    std::swap(S.w, wkeep);
    std::vector<double> g(matsize, 0.0), H(static_cast<size_t>(matsize) * matsize, 0.0);
    double f = 0;
    int rc = mulf(pb, par, &f, g.data(), H.data(), 1);
    std::swap(S.w, wkeep);
    if (rc || !(f < misval)) return dropped && !pb->collinear;
    if (lclinv(1, H.data(), m)) return false;
    for (int i = 0; i < m; ++i)
        if (H[static_cast<size_t>(i) * matsize + i] == 0) return true;
    return dropped && !pb->collinear;
}

int build_map(int K, constraint_map* C, std::vector<int>* pivots, const ml_centring* cen)
{
    dynmattype = mt_saved;
    matrix_handle h;
    matset("Cns", &h);
    if (!h.block) return 0;
    if (h.cols != K + 1) return error(503);
    const int r = h.rows;
    std::vector<double> R(static_cast<size_t>(r) * (K + 1));
    matloadmatasvec(&h, R.data());
    // Constraints on the raw coefficients become constraints on those of the fit.
    if (cen) ml_centre_rows(*cen, K, R.data(), r, K + 1);
    auto row = [&](int i) { return R.data() + static_cast<size_t>(i) * (K + 1); };
    for (int i = 0; i < r; ++i) {
        double* ri = row(i);
        for (int p = 0; p < i; ++p) {
            const double* rp = row(p);
            double d = 0;
            for (int j = 0; j < K; ++j) d += ri[j] * rp[j];
            for (int j = 0; j <= K; ++j) ri[j] -= d * rp[j];
        }
        double nn = 0;
        for (int j = 0; j < K; ++j) nn += ri[j] * ri[j];
        nn = std::sqrt(nn);
        if (!(nn > 1e-10)) return errline(412, "redundant or inconsistent constraints");
        for (int j = 0; j <= K; ++j) ri[j] /= nn;
    }
    std::vector<int> piv(K, -1);
    std::vector<int> rowpiv(r, -1);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < K; ++j)
            if (piv[j] < 0 && std::fabs(row(i)[j]) > 1e-4) {
                piv[j] = i;
                rowpiv[i] = j;
                break;
            }
    for (int i = 0; i < r; ++i)
        if (rowpiv[i] < 0) return errline(412, "redundant or inconsistent constraints");
    std::vector<int> freecol;
    for (int j = 0; j < K; ++j)
        if (piv[j] < 0) freecol.push_back(j);
    const int m = static_cast<int>(freecol.size());
    // A (r x r) the pivot columns; solve A [c_p | -D] = [q | C_free] by Gauss-Jordan.
    const int w = m + 1;
    std::vector<double> A(static_cast<size_t>(r) * r), B(static_cast<size_t>(r) * w);
    for (int i = 0; i < r; ++i) {
        for (int p = 0; p < r; ++p) A[static_cast<size_t>(i) * r + p] = row(i)[rowpiv[p]];
        B[static_cast<size_t>(i) * w] = row(i)[K];
        for (int f = 0; f < m; ++f) B[static_cast<size_t>(i) * w + 1 + f] = row(i)[freecol[f]];
    }
    for (int c = 0; c < r; ++c) {
        int best = c;
        for (int i = c + 1; i < r; ++i)
            if (std::fabs(A[static_cast<size_t>(i) * r + c]) > std::fabs(A[static_cast<size_t>(best) * r + c])) best = i;
        if (!(std::fabs(A[static_cast<size_t>(best) * r + c]) > 1e-12))
            return errline(412, "redundant or inconsistent constraints");
        if (best != c) {
            for (int j = 0; j < r; ++j) std::swap(A[static_cast<size_t>(best) * r + j], A[static_cast<size_t>(c) * r + j]);
            for (int j = 0; j < w; ++j) std::swap(B[static_cast<size_t>(best) * w + j], B[static_cast<size_t>(c) * w + j]);
        }
        const double d = A[static_cast<size_t>(c) * r + c];
        for (int j = 0; j < r; ++j) A[static_cast<size_t>(c) * r + j] /= d;
        for (int j = 0; j < w; ++j) B[static_cast<size_t>(c) * w + j] /= d;
        for (int i = 0; i < r; ++i) {
            if (i == c) continue;
            const double t = A[static_cast<size_t>(i) * r + c];
            if (t == 0) continue;
            for (int j = 0; j < r; ++j) A[static_cast<size_t>(i) * r + j] -= t * A[static_cast<size_t>(c) * r + j];
            for (int j = 0; j < w; ++j) B[static_cast<size_t>(i) * w + j] -= t * B[static_cast<size_t>(c) * w + j];
        }
    }
    C->K = K;
    C->m = m;
    C->c.assign(K, 0.0);
    C->M.assign(static_cast<size_t>(K) * m, 0.0);
    for (int f = 0; f < m; ++f) C->M[static_cast<size_t>(freecol[f]) * m + f] = 1;
    for (int p = 0; p < r; ++p) {
        const int j = rowpiv[p];
        C->c[j] = B[static_cast<size_t>(p) * w];
        for (int f = 0; f < m; ++f) C->M[static_cast<size_t>(j) * m + f] = -B[static_cast<size_t>(p) * w + 1 + f];
    }
    *pivots = freecol;
    return 0;
}

struct mlogit_opts {
    bool robust = false;
    int clustvar = 0;
    double basevalue = misval;
    bool basecat = false;   // the base value came from basecategory(), which its message names
    std::string constraints, score;
    bool rrr = false, table = true;
};

// The equation names: value-label texts, else the values.
std::string eqname(int k)
{
    char buf[40];
    veqno(k, buf);
    return buf;
}

int fix_colnames(int nreg, bool cons, int neq)
{
    int n = 0;
    auto* old = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &n));
    if (!old) return error(322);
    dmrm(dmfind0("mlogit", mt_colnames));
    if (!dmsave2("mlogit", mt_colnames, n, dm_header(old)->tag, old, dm_header(old)->size)) return 950;
    const int e = nreg + (cons ? 1 : 0);
    std::vector<std::string> names;
    std::vector<std::string> ops;
    for (int p = 1; p <= nreg; ++p) {
        std::string op, name;
        element_name(p, &op, &name);
        names.push_back(name);
        ops.push_back(op);
    }
    if (cons) {
        names.push_back("_cons");
        ops.push_back("");
    }
    dmrm(dmfind0("colnames", mt_colnames));
    mstripe_element* s = make_mstripe("colnames", mt_colnames, neq * e);
    if (!s) return 950;
    for (int q = 0; q < neq; ++q) {
        const std::string eq = eqname(q);
        for (int j = 0; j < e; ++j)
            put_simple_mstripe(s, q * e + j, eq.c_str(), ops[j].empty() ? nullptr : ops[j].c_str(), names[j].c_str());
    }
    return 0;
}

// Scores of each non-base equation, unweighted.
int mlogscore(const mlogit_fit& F, const double* b, int first)
{
    const ml_sample& S = F.s;
    std::vector<double> z(F.neq), E(F.neq);
    std::vector<double> xbuf(S.p + 1);
    for (int i = 0; i < S.n; ++i) {
        if ((i & 0xffff) == 0 && poll_break()) return 1;
        const double* x = S.row(i, xbuf.data());
        double T = 0;
        bool over = false;
        int hq = -1;
        for (int q = 0; q < F.neq; ++q) {
            double s = 0;
            for (int j = 0; j < F.e; ++j) s += x[j] * b[q * F.e + j];
            z[q] = s;
            E[q] = nxexp(s);
            if (E[q] >= misval) over = true;
            else T += E[q];
            if (s > 1 && (hq < 0 || s > z[hq])) hq = q;
        }
        const int yq = F.eqof[F.out[i]];
        for (int q = 0; q < F.neq; ++q) {
            const double ind = yq == q ? 1 : 0;
            store(first + q, S.obs[i], over ? ind - (q == hq ? 1 : 0) : ind - E[q] / (1 + T));
        }
    }
    return 0;
}

// A centred fit's sandwich is taken in its own coordinates (Vc its full variance there) and moved
// back.
int makerob(const ml_problem& pb, const mlogit_fit& F, int first, int clustvar, bool constrained, bool cons,
            const ml_centring* cen, const std::vector<double>& Vc)
{
    const int K = F.neq * F.e;
    std::vector<double> V(static_cast<size_t>(matsize) * matsize, 0.0);
    // The test's drops are found on a centred fit's variance in its own coordinates (in the raw
    // ones the slopes given the constants are nearly singular); the test itself reads "VCE".
    std::vector<double> Vd;
    dynmattype = mt_saved;
    if (cen)
        Vd = Vc;
    else if (matload("VCE", V.data()))
        return 9802;
    robust_design d;
    robustsvyinit(&d);
    if (int rc = robust_sample(&d, F.s, pb.N)) return rc;
    d.psuvar = clustvar;
    std::vector<int32_t> svars(F.neq);
    std::vector<int32_t> ranges(2 * static_cast<size_t>(F.neq));
    const int nreg = F.e - (cons ? 1 : 0);
    for (int q = 0; q < F.neq; ++q) {
        svars[q] = first + q;
        ranges[2 * q] = 0;
        ranges[2 * q + 1] = F.e - 1;
    }
    d.nlist = nreg + 1;
    d.neq = F.neq;
    d.scorevars = svars.data();
    d.eqrange = reinterpret_cast<int32_t(*)[2]>(ranges.data());
    d.nparm = K;
    if (int rc = ml_robust(&d, F.s, nreg, cen, K, V.data(), Vd)) return rc;
    dynmattype = mt_saved;
    if (!matstorx("VCE", mk_sym, V.data(), matsize, 0, K - 1, 0, K - 1)) return 9803;
    std::vector<double> b(matsize, 0.0);
    matrix_handle hb;
    matset("_b", &hb);
    if (hb.block) matloadmatasvec(&hb, b.data());
    std::vector<int> excl;
    if (cons)
        for (int q = 0; q < F.neq; ++q) excl.push_back(q * F.e + F.e - 1);
    excl.push_back(-1);
    int df = 0;
    double chi2 = misval;
    tzero(&df, &chi2, constrained ? -2 : -1, K, excl.data(), b.data(), cen ? Vd.data() : V.data());
    if (poll_break()) return 1;
    return ml_repost_chi2(1, df, chi2);
}

int mlogit_fit_post(ml_problem& pb, const mlogit_opts& o)
{
    // Outcome set-up.
    const int nreg = lnvar - 1;
    const bool cons = pb.cons != 0;
    mlogit_fit F;
    if (int rc = load_ml_sample(&F.s, fastaccess0, nreg, cons, 0)) return rc;
    // A regressor far from zero beside its spread: the fit about the means, reported raw.
    const bool centred = pb.centre_fit && cons && nreg > 0;
    ml_centring cen;
    if (centred)
        if (int rc = ml_centre_sample(&F.s, pb.means, &cen)) return rc;
    const ml_sample& S = F.s;
    std::vector<double> vals, counts;
    for (int i = 0; i < S.n; ++i) {
        const double y = S.y[i];
        const auto it = std::lower_bound(vals.begin(), vals.end(), y);
        size_t at = static_cast<size_t>(it - vals.begin());
        if (it == vals.end() || *it != y) {
            if (vals.size() == max_outcomes) return errline(149, "too many categories");
            vals.insert(it, y);
            counts.insert(counts.begin() + static_cast<long>(at), 0.0);
        }
        counts[at] += S.w[i];
    }
    const int kout = static_cast<int>(vals.size());
    int base = -1;
    if (o.basevalue >= misval) {
        for (int c = 0; c < kout; ++c)
            if (base < 0 || counts[c] > counts[base]) base = c;
    } else {
        for (int c = 0; c < kout; ++c)
            if (vals[c] == o.basevalue) base = c;
        if (base < 0) return errline(111, o.basecat ? "basecategory not found" : "baseoutcome not found");
    }
    if (S.n <= 1) return errline(2000, "insufficient observations");
    if (kout == 1) return errline(148, "too few categories");
    const int e = nreg + (cons ? 1 : 0), neq = kout - 1, K = neq * e;
    if (K >= matsize) return error(908);
    F.kout = kout;
    F.base = base;
    F.e = e;
    F.neq = neq;
    F.eqof.assign(kout, -1);
    std::vector<int> outof(neq);   // outcome index of each equation
    for (int c = 0, q = 0; c < kout; ++c)
        if (c != base) {
            F.eqof[c] = q;
            outof[q++] = c;
        }
    F.out.resize(S.n);
    for (int i = 0; i < S.n; ++i)
        F.out[i] = static_cast<int>(std::lower_bound(vals.begin(), vals.end(), S.y[i]) - vals.begin());
    std::vector<double> b(matsize, 0.0), g(matsize, 0.0), V(static_cast<size_t>(matsize) * matsize, 0.0);
    if (cons)
        for (int q = 0; q < neq; ++q) b[q * e + e - 1] = std::log(counts[outof[q]] / counts[base]);
    // "_bv", "_bn", the starting "_b" (one row per equation).
    dynmattype = mt_saved;
    {
        std::vector<double> bv;
        for (int q = 0; q < neq; ++q) bv.push_back(vals[outof[q]]);
        bv.push_back(vals[base]);
        dmrm(dmfind0("_bv", mt_saved));
        if (!vecstor("_bv", bv.data(), 0, kout - 1)) return ab_est(0);
        dmrm(dmfind0("_bn", mt_colnames));
        const int dv = varlist_vr[0];
        if (dv > 0 && lbllist && lbllist[dv - 1][0]) {
            mstripe_element* s = make_mstripe("_bn", mt_colnames, kout);
            if (!s) return ab_est(0);
            const value_label_table* t = vlfind(lbllist[dv - 1]);
            for (int c = 0; c < kout; ++c) {
                char buf[400] = "";
                if (t && vlfindval(t, bv[c], buf, sizeof buf) < 0) buf[0] = '\0';
                buf[32] = '\0';
                put_simple_mstripe(s, c, buf, nullptr, "");
            }
        }
        dmrm(dmfind0("_b", mt_saved));
        if (!matstorx("_b", mk_full, b.data(), e, 0, neq - 1, 0, e - 1)) return ab_est(0);
    }
    double N = S.n;
    if (weclause && wgttype == 2) {
        N = 0;
        for (double w : S.w) N += w;
    }
    if (int rc = set_fit_nobs(&pb, N)) return rc;
    pb.k = K;
    pb.n_anc = 0;
    if (centred) ml_layout_equations(&cen, K, neq, true);
    constraint_map C;
    const bool constrained = !o.constraints.empty();
    if (constrained) {
        dmrm(dmfind0("Cns", mt_saved));
        if (int rc = mkconstr(code_mlogit, o.constraints.c_str())) return rc;
        std::vector<int> freecol;
        if (int rc = build_map(K, &C, &freecol, centred ? &cen : nullptr)) return rc;
        if (C.K == K) {
            for (int f = 0; f < C.m; ++f) b[f] = b[freecol[f]];
            pb.k = C.m;
            F.cm = &C;
        }
    }
    cur = &F;
    struct reset_cur {
        ~reset_cur() { cur = nullptr; }
    } guard;
    double f = 0;
    if (int rc = mulf(&pb, b.data(), &f, g.data(), V.data(), 1)) return rc;
    pb.ll_0 = f < misval ? -f : misval;
    if (int rc = doopt(1, &pb, mulf, b.data(), g.data(), V.data())) return rc;
    const int m = pb.k;
    const double df_m = m - (cons ? neq : 0);
    if (int rc = ml_post(0, N, df_m, -1, 0, pb.ll_0, pb.value, misval)) return rc;
    pb.k = K;
    if (save_prob_record(pb, "", 0, code_mlogit, false)) return ab_est(0);
    // Full coefficients and variance.
    std::vector<double> bf(K), Vf(static_cast<size_t>(matsize) * matsize, 0.0);
    if (F.cm) {
        C.to_full(b.data(), bf.data());
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j) {
                double s = 0;
                for (int a = 0; a < m; ++a) {
                    const double Mia = C.M[static_cast<size_t>(i) * m + a];
                    if (Mia == 0) continue;
                    for (int c = 0; c < m; ++c)
                        s += Mia * V[static_cast<size_t>(a) * matsize + c] * C.M[static_cast<size_t>(j) * m + c];
                }
                Vf[static_cast<size_t>(i) * matsize + j] = s;
            }
    } else {
        for (int i = 0; i < K; ++i) {
            bf[i] = b[i];
            for (int j = 0; j < K; ++j) Vf[static_cast<size_t>(i) * matsize + j] = V[static_cast<size_t>(i) * matsize + j];
        }
    }
    // The scores from the coefficients of the sample's regressors; b and V on the raw ones.
    const std::vector<double> bs = bf;
    std::vector<double> Vfc;
    if (centred) {
        Vfc = Vf;
        ml_uncentre(cen, K, bf.data(), Vf.data());
    }
    dynmattype = mt_saved;
    dmrm(dmfind0("VCE", mt_saved));
    if (!matstorx("VCE", mk_sym, Vf.data(), matsize, 0, K - 1, 0, K - 1)) return ab_est(0);
    dmrm(dmfind0("_b", mt_saved));
    if (!matstorx("_b", mk_full, bf.data(), e, 0, neq - 1, 0, e - 1)) return ab_est(0);
    mlogit_result R{};
    R.values[0] = vals[base];
    for (int c = 0; c < kout; ++c) R.values[1 + c] = vals[c];
    R.kout = kout;
    R.constrained = constrained ? 1 : 0;
    R.predicted = perfectly_predicted(&pb, F, b.data(), V.data(), m) ? 1 : 0;
    dmrm(dmfind0("mlogit", mt_saved));
    if (!dmsave2("mlogit", mt_saved, kout, mlogit_tag, &R, sizeof R)) return ab_est(0);
    std::string eqn;
    for (int q = 0; q < neq; ++q) {
        if (q) eqn += ' ';
        eqn += "`\"" + eqname(q) + "\"'";
    }
    if (eqn.size() >= static_cast<size_t>(macrolen)) return 9710;
    if (int rc = estval_reset_local("eqnames", eqn.c_str())) return rc;
    if (int rc = estval_reset_local("properties", "b V")) return rc;
    if (int rc = estval_reset_local("predict", "mlogit_p")) return rc;
    if (int rc = estval_reset_local("crittype", pb.crittype)) return rc;
    if (int rc = postcmds("mlogit", pb.depvar)) return rc;
    const bool old = vernum < 1000;
    if (old) {
        if (int rc = estval_reset_scalar("basecat", vals[base])) return rc;
        if (int rc = estval_reset_scalar("ibasecat", base + 1)) return rc;
        if (int rc = estval_reset_scalar("k_cat", kout)) return rc;
    }
    if (int rc = estval_reset_scalar("baseout", vals[base])) return rc;
    if (int rc = estval_reset_scalar("ibaseout", base + 1)) return rc;
    if (int rc = estval_reset_scalar("k_out", kout)) return rc;
    lastest = code_mlogit;
    lastest_op = 0;
    if (old)
        if (int rc = post_e_row("cat", vals)) return rc;
    if (int rc = post_e_row("out", vals)) return rc;
    if (int rc = fix_colnames(nreg, cons, neq)) return rc;
    // Scores and the robust variance.
    int first = 0;
    if (int rc = setscorevars(&first, o.robust ? 1 : 0, neq, o.score.c_str(), 1)) return rc;
    F.s.refresh();
    if (first) {
        if (int rc = mlogscore(F, bs.data(), first)) return rc;
        if (!o.score.empty()) {
            makescorevarsreal(neq, o.score.c_str());
            ml_post_score(first, neq);
        }
        if (o.robust)
            if (int rc = makerob(pb, F, first, o.clustvar, constrained, cons, centred ? &cen : nullptr, Vfc)) return rc;
    }
    return 0;
}

int muout(bool rrr)
{
    if (lastest != code_mlogit) return error(301);
    ml_problem pb;
    if (!load_prob_record(&pb)) return error(301);
    int len = 0;
    const void* p = dmfind("mlogit", mt_saved, &len);
    if (!p) return error(301);
    mlogit_result R;
    std::memcpy(&R, p, sizeof R);
    set_old_usresult();
    if (s_outlev > outlev_result) return 0;
    if (oo_ml1(&pb, "Multinomial logistic regression")) return 1;
    if (oo_ml2(&pb)) return 1;
    if (poll_break()) return 1;
    if (R.constrained) diconstr(code_mlogit, false);
    mentioncluster();
    oo_init();
    oo_depvar(pb.depvar);
    oo_chdr(rrr ? "RRR" : "Coef.");
    const int neq = R.kout - 1;
    const int e = neq > 0 ? pb.k / neq : 0;
    for (int q = 0; q < neq; ++q) {
        oo_stub(eqname(q).c_str());
        if (int rc = oo_ccoef2(rrr ? 1 : 0, 0, q, 0, e, -1, 1)) return rc;
    }
    oo_close();
    outlev_guard lev(outlev_result);
    char buf[200];
    std::snprintf(buf, sizeof buf, "(%s==%s is the base outcome)", pb.depvar, eqname(neq).c_str());
    spout21(buf);
    newline();
    if (R.predicted) {
        spout21("note: outcome perfectly predicted; estimates are not unique");
        newline();
    }
    return poll_break() ? 1 : 0;
}

}  // namespace

int mlogit()
{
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
    if (int rc = findlevel(1)) return rc;
    mlogit_opts o;
    o.table = findopt("table", 5, 1) != 0;
    ml_problem pb;
    if (vrange) {
        pb.code = code_mlogit;
        pb.n_anc = 0;
        o.robust = findopt("robust", 2, 0) != 0;
        o.clustvar = findcluster(2);
        if (o.clustvar) o.robust = true;
        if (weclause && wgttype == 4) {
            wgttype = 1;
            o.robust = true;
        }
        double v[2];
        if (vernum < 1000) {
            const int n = findoptv("basecategory", 1, v, 1, 0);
            if (n < 0) return -n;
            if (n > 0) {
                o.basevalue = v[0];
                o.basecat = true;
            }
        }
        {
            const int n = findoptv("baseoutcome", 1, v, 1, 0);
            if (n < 0) return -n;
            if (n > 0) {
                o.basevalue = v[0];
                o.basecat = false;
            }
        }
        char buf[1650];
        findargasis("constraints", 1, buf, 100);
        o.constraints = trimblnk(buf);
        findargasis("score", 2, buf, sizeof buf);
        o.score = trimblnk(buf);
        if (!o.score.empty() && byvar) return errline(190, "option score may not be combined with by");
        pb.log = 1;
        if (int rc = mlopts(&pb, 4, 3, 4, 2, 2, 0)) return rc;
        reset_ll_str(pb.crittype, o.robust, pb.crittype_given);
        pb.cons = findopt("constant", 1, 1) ? 1 : 0;
        pb.collinear = findopt("collinear", 3, 0) ? 1 : 0;
        pb.fits_centred = 1;
    }
    o.rrr = findopt("rrr", 2, 0) != 0;
    if (int rc = chkopt()) return rc;
    if (vrange) {
        wgtdflt(2);
        int rc = setfa(1, 3, 0, o.clustvar, 0);
        if (!rc) rc = qdvredux(1, &pb, 1);
        if (!rc) {
            rc = mlogit_fit_post(pb, o);
            if (rc) ab_est(0);
        }
        if (rc) return ret2000(rc);
    }
    if (lastest != code_mlogit) return error(301);
    return o.table ? muout(o.rrr) : 0;
}
