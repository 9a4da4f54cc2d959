// stats/linear/anoreg2.cpp: the regression step of analysis of variance. The design left the
// record "regress", "xTy" and the generalised inverse "VCE"; the coefficients come from the
// inverse, the sums of squares from the normal equations (no pass over the data).
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/linear/linear.h"

namespace {

int anoreg2wrk(double depshift, double* V, double* q, double* b)
{
    const size_t ms = static_cast<size_t>(matsize);
    regress_record rec{};
    int k = 0;
    dynmattype = mt_saved;
    if (!dmuse("regress", mt_saved, &k, &rec, sizeof rec)) return error(301);
    if (k > matsize) return error(908);
    if (matload("VCE", V) || matloadasvec("xTy", q)) return error(908);
    int rank = k;
    for (int i = 0; i < k; ++i) {
        if (poll_break()) return 1;
        if (V[i * ms + i] == 0) --rank;
    }
    for (int i = 0; i < k; ++i) {
        if (poll_break()) return 1;
        compsum s;
        for (int j = 0; j < k; ++j) s.add(V[i * ms + j] * q[j]);
        b[i] = s.value();
    }
    int Ni = 0;
    ztol(&Ni, rec.N);
    const int cons = rec.cons ? 1 : 0;
    rec.rank = rank;
    rec.df_r = Ni - rank;
    rec.df_t = Ni - cons;
    rec.df_m = rank - cons;
    compsum bxy;
    for (int i = 0; i < k; ++i) {
        if (poll_break()) return 1;
        bxy.add(b[i] * q[i]);
    }
    const double S = rec.sumsqy, sy = rec.sumy, N = rec.N;
    double tss, mss, rss;
    if (!cons) {
        tss = S;
        mss = bxy.value();
        rss = S - bxy.value();
    } else {
        compsum t, r, m;
        t.add(S);
        t.add(-sy * sy / N);
        r.add(S);
        r.add(-bxy.sum);
        r.add(-bxy.err);
        m.add(bxy.sum);
        m.add(bxy.err);
        m.add(-sy * sy / N);
        tss = t.value();
        rss = r.value();
        mss = m.value();
    }
    // A residual within rounding of the total is an exact fit: its F tests are missing, not huge.
    if (rss < 0 || rss <= 1e-13 * (cons ? tss : S)) {
        rss = 0;
        mss = tss;
    }
    if (mss < 0) mss = 0;
    rec.tss = tss;
    rec.mss = mss;
    rec.rss = rss;
    rec.mse = rec.df_r > 0 ? rss / rec.df_r : 0;
    if (k > 0) b[0] += depshift;
    rec.r2 = misval;
    if (tss > 0) {
        const double r2 = 1 - rss / tss;
        rec.r2 = r2 < 0 ? misval : r2;
    }
    rec.F = (rec.mse > 0 && rec.df_m > 0) ? mss / rec.df_m / rec.mse : misval;
    rec.r2_a = (rec.r2 < misval && rec.df_r > 0) ? 1 - (1 - rec.r2) * rec.df_t / rec.df_r : misval;
    if (!vecstor("_b", b, 0, k - 1)) {
        ab_est(0);
        return 950;
    }
    if (int rc = reg2post(rec, k, "anova_estat", 0)) return rc;
    return poll_break() ? 1 : 0;
}

}  // namespace

int anoreg2(double depshift)
{
    const size_t ms = static_cast<size_t>(matsize);
    big_array<double> V = work_rows(matsize);
    std::unique_ptr<double[]> q(new (std::nothrow) double[ms + 1]());
    std::unique_ptr<double[]> b(new (std::nothrow) double[ms + 1]());
    if (!V || !q || !b) return error(909);
    return anoreg2wrk(depshift, V.get(), q.get(), b.get());
}
