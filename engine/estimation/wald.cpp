// engine/estimation/wald.cpp: the Wald test of the constraint rows "Rr".
//
// W = R V R' over the coefficients used is inverted by the sweep operator; a constraint whose
// pivot falls below the sweep's tolerance is linearly dependent on earlier ones, is reported
// as dropped and adds nothing. The statistic is (r - Rb)' W^- (r - Rb), reported as chi2, or
// as F divided by the tested degrees of freedom (and the variance scale) when a residual df
// exists.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/estimation/constraint_internal.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/sweep.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"

namespace {

// The fields of the saved regression record that the test reads.
constexpr size_t regress_mse_at = regress_record_mse_at;
constexpr size_t regress_dfr_at = regress_record_dfr_at;

struct wald_model {
    int k = 0;
    bool has_df = false;
    int df_r = 0;
    double s = 1;
};

int model_of(int cls, wald_model* m)
{
    const char* rec = nullptr;
    switch (cls) {
    case 1: case 2: case 8: rec = "regress"; break;
    case 3: case 4: rec = "probit"; break;
    case 6: case 7: rec = "gamma"; break;
    case 9: rec = "manova"; break;
    default: return error(301);
    }
    int len = 0;
    auto* p = static_cast<unsigned char*>(dmfind(rec, mt_saved, &len));
    if (!p) return error(301);
    m->k = len;
    if (cls == 1 || cls == 2 || cls == 8) {
        if (dm_header(p)->size < regress_dfr_at + sizeof(int32_t)) return error(301);
        int32_t df;
        std::memcpy(&df, p + regress_dfr_at, sizeof df);
        m->has_df = true;
        m->df_r = df;
        if (cls != 8) m->s = matrd(p + regress_mse_at);
        return 0;
    }
    if (cls == 9) {
        const double keq = estval_get_double("k_eq");
        m->k = keq < misval ? len * static_cast<int>(keq) : len;
    }
    const double df = estval_get_double("df_r");
    if (df < misval) {
        m->has_df = true;
        m->df_r = static_cast<int>(df);
    }
    return 0;
}

void rscalar(const char* name, double x)
{
    retval_erase(name);
    retval_set_scalar(name, x);
}

std::string fmt(const char* f, double x)
{
    char buf[64];
    safereforms(buf, f, x);
    return buf;
}

void text(const char* s)
{
    outlev_guard g(1);
    spout21(s);
}

void result(const std::string& s)
{
    outlev_guard g(2);
    spout21(s.c_str());
}

}  // namespace

int useconst(bool minimum, const std::string& matvlc)
{
    wald_model m;
    if (int rc = model_of(lastest ? leclass() : 0, &m)) return rc;
    const int k = m.k;
    dynmattype = mt_saved;
    matrix_handle hb, hr, hv;
    matset("_b", &hb);
    matset("Rr", &hr);
    matset("VCE", &hv);
    if (!hb.block || hb.kind == mk_sparse || static_cast<long>(hb.rows) * hb.cols > matsize) return error(908);
    if (!hr.block) return error(302);
    if (!hv.block) return error(321);
    if (hr.cols != k + 1 || static_cast<long>(hb.rows) * hb.cols < k || hv.rows < k) return error(503);
    const int q = hr.rows;
    if (k > matsize || q > matsize) return error(908);

    std::vector<double> b(static_cast<size_t>(hb.rows) * hb.cols);
    matloadmatasvec(&hb, b.data());
    auto R = [&](int i, int j) { return matel(&hr, i, j); };

    // Coefficients used.
    std::vector<unsigned char> used(static_cast<size_t>(k), 1);
    if (minimum) {
        std::vector<int> loose;
        for (int j = 0; j < k; ++j) {
            bool zero = true;
            for (int i = 0; i < q && zero; ++i) zero = R(i, j) == 0;
            if (zero) loose.push_back(j);
        }
        loose.push_back(-1);
        std::vector<double> w(static_cast<size_t>(k) * matsize);
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) w[static_cast<size_t>(i) * matsize + j] = matel(&hv, i, j);
        if (int rc = matrinf(w.data(), 0, k - 1, loose.data(), -1)) return rc;
        for (int j = 0; j < k; ++j) used[j] = w[static_cast<size_t>(j) * matsize + j] != 0;
    }

    // v = r - R b.
    std::vector<double> v(static_cast<size_t>(q));
    for (int i = 0; i < q; ++i) {
        double s = R(i, k);
        for (int j = 0; j < k; ++j) s -= R(i, j) * b[j];
        v[i] = s;
    }

    // W = R V R' over the coefficients used (lower triangle, mirrored).
    std::vector<double> rv(static_cast<size_t>(q) * k, 0.0);
    for (int i = 0; i < q; ++i)
        for (int u = 0; u < k; ++u) {
            if (!used[u]) continue;
            double s = 0;
            for (int j = 0; j < k; ++j)
                if (used[j]) s += R(i, j) * matel(&hv, j, u);
            rv[static_cast<size_t>(i) * k + u] = s;
        }
    std::vector<double> W(static_cast<size_t>(q > 0 ? q : 1) * matsize, 0.0);
    auto at = [&](int i, int j) -> double& { return W[static_cast<size_t>(i) * matsize + j]; };
    for (int i = 0; i < q; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0;
            for (int u = 0; u < k; ++u)
                if (used[u]) s += rv[static_cast<size_t>(i) * k + u] * R(j, u);
            at(i, j) = at(j, i) = s;
        }

    if (!matvlc.empty()) {
        matrix_handle h;
        if (int rc = makeusermat(&h, matvlc.c_str(), mk_full, q, q)) return rc;
        for (int i = 0; i < q; ++i)
            for (int j = 0; j < q; ++j) matstel(&h, i, j, m.s * at(i, j));
    }

    if (q > 0)
        if (int rc = matrin(W.data(), 0, q - 1, -1)) return rc;

    int dropped = 0;
    for (int i = 0; i < q; ++i) {
        if (at(i, i) != 0) continue;
        dupblnk(7);
        char buf[48];
        std::snprintf(buf, sizeof buf, "Constraint %d dropped", i + 1);
        text(buf);
        newline();
        ++dropped;
        std::snprintf(buf, sizeof buf, "dropped_%d", dropped);
        rscalar(buf, i + 1);
    }
    rscalar("drop", dropped ? 1 : 0);
    const int mdf = q - dropped;

    if (mdf == 0) {
        rscalar("df", 0);
        usresult[3] = 0;
        if (m.has_df) {
            rscalar("df_r", m.df_r);
            usresult[5] = m.df_r;
        }
        rscalar(m.has_df ? "F" : "chi2", misval);
        rscalar("p", misval);
        return 0;
    }

    double t = 0;
    for (int i = 0; i < q; ++i) {
        t += v[i] * v[i] * at(i, i);
        for (int j = i + 1; j < q; ++j) t += 2 * v[i] * v[j] * at(i, j);
    }
    const double F = mdf * m.s > 0 ? t / (mdf * m.s) : misval;
    newline();
    char lab[64];
    double stat, p;
    if (m.has_df) {
        stat = F;
        p = F < misval ? ftail2(F, mdf, m.df_r) : misval;
        dupblnk(7);
        std::snprintf(lab, sizeof lab, "F(%3d,%6d) =", mdf, m.df_r);
        text(lab);
        result(fmt("%8.2f", stat));
        newline();
        dupblnk(12);
        text("Prob > F =");
    } else {
        stat = F < misval ? F * mdf : misval;
        p = stat < misval ? chi2tail2(stat, mdf) : misval;
        dupblnk(11);
        std::snprintf(lab, sizeof lab, "chi2(%3d) =", mdf);
        text(lab);
        result(fmt("%8.2f", stat));
        newline();
        dupblnk(9);
        text("Prob > chi2 =");
    }
    result(fmt("%10.4f", p));
    if (m.has_df) rscalar("df_r", m.df_r);
    rscalar(m.has_df ? "F" : "chi2", stat);
    rscalar("df", mdf);
    rscalar("p", p);
    usresult[3] = mdf;
    if (m.has_df) usresult[5] = m.df_r;
    usresult[6] = stat;
    newline();
    newline();
    return stopflag;
}
