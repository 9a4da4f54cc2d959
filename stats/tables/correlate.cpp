// stats/tables/correlate.cpp: correlate: the correlation (or covariance) matrix of variables,
// casewise over the observations without missing values, from the cross-product accumulator;
// with _coef that of the current estimation's coefficients. The matrix is left in r(C).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/fv.h"
#include "engine/parse/parse.h"
#include "stats/linear/linear.h"
#include "stats/tables/tables.h"

namespace {

void txt(const char* s)
{
    c_outlev = 1;
    spout21(s);
}

// The display and the results of the k x k block of A from (first, first); sd on its diagonal
// (correlations) or the covariances (covariance set). names: one stripe element per column.
int corrshow(double* A, int first, int k, const std::vector<mstripe_element>& names, int covariance, int wrap,
             int coef)
{
    const int ms = matsize;
    auto a = [&](int i, int j) -> double& { return A[static_cast<size_t>(first + i) * ms + first + j]; };
    bool anyop = false, anyeq = false;
    for (const mstripe_element& e : names) anyop = anyop || e.opname[0];
    if (coef && k > 0) anyeq = names[0].eqname[0] && std::strcmp(names[0].eqname, "_") != 0;
    const int per = wrap ? std::max(k, 1) : std::max(1, (nexum_linewidth - 14) / 9);
    if (newline()) return 1;
    for (int c0 = 0; c0 < k; c0 += per) {
        const int c1 = std::min(k, c0 + per);
        if (anyeq) {
            c_outlev = 1;
            dupblnk(13);
            spoutvmllev("{c |}");
            txt(" ");
            for (int c = c0; c < c1; ++c) {
                if (c == c0 || std::strcmp(names[c].eqname, names[c - 1].eqname) != 0) {
                    std::string e = std::string(abvar(names[c].eqname, 8)) + ":";
                    c_outlev = 0;
                    spout21(e.c_str());
                    dupblnk(9 - text_columns(e));
                } else {
                    dupblnk(9);
                }
            }
            if (newline()) return 1;
        }
        if (anyop) {
            c_outlev = 1;
            dupblnk(13);
            spoutvmllev("{c |}");
            txt(" ");
            for (int c = c0; c < c1; ++c) {
                std::string op = names[c].opname;
                if (op.empty()) {
                    dupblnk(9);
                    continue;
                }
                if (op.size() > 7) op = op.substr(0, 6) + ".";
                dupblnk(8 - static_cast<int>(op.size()));
                txt((op + ".").c_str());
            }
            if (newline()) return 1;
        }
        c_outlev = 1;
        dupblnk(13);
        spoutvmllev("{c |}");
        for (int c = c0; c < c1; ++c) {
            // Padded by the columns the name takes, which may hold UTF-8 letters.
            std::string head;
            text_pad(head, abvar(names[c].siname, 8), 9);
            txt(head.c_str());
        }
        if (newline()) return 1;
        char rule[80];
        std::snprintf(rule, sizeof rule, "{hline 13}{c +}{hline %d}", 9 * (c1 - c0));
        c_outlev = 1;
        spoutvmllev(rule);
        if (newline()) return 1;
        for (int j = c0; j < k; ++j) {
            if (coef && (j == c0 || std::strcmp(names[j].eqname, names[j - 1].eqname) != 0) && anyeq) {
                std::string eq;
                text_pad(eq, abvar(names[j].eqname, 12), 13, true);
                c_outlev = 0;
                spout21(eq.c_str());
                c_outlev = 1;
                spoutvmllev("{c |}");
                if (newline()) return 1;
            }
            divarstub(names.data(), j, k, 14);
            for (int c = c0; c <= std::min(j, c1 - 1); ++c) {
                c_outlev = 0;
                if (!covariance) {
                    const double p = a(j, j) * a(c, c);
                    if (p == 0 || p >= misval) {
                        if (j != c) a(j, c) = misval;
                        reforms("%9.0f", misval);
                    } else {
                        const double r = j == c ? 1.0 : a(j, c) / p;
                        if (j != c) a(j, c) = r;
                        reforms("%9.4f", r);
                    }
                } else {
                    spout21(" ");
                    reforms("%8.0g", a(j, c));
                }
            }
            if (newline()) return 1;
        }
        if (newline()) return 1;
    }
    if (!covariance)
        for (int i = 0; i < k; ++i) a(i, i) = a(i, i) > 0 && a(i, i) < misval ? 1.0 : misval;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < i; ++j) a(j, i) = a(i, j);
    // A single variable has no element (2,1): those results hold missing values.
    const double e11 = a(0, 0), e21 = k > 1 ? a(1, 0) : misval, e22 = k > 1 ? a(1, 1) : misval;
    usresult[3] = e11;
    usresult[4] = e21;
    usresult[5] = e22;
    if (!covariance) {
        if (int rc = retval_set_scalar("rho", e21)) return rc;
    } else {
        if (int rc = retval_set_scalar("cov_12", e21)) return rc;
        if (int rc = retval_set_scalar("Var_2", e22)) return rc;
        if (int rc = retval_set_scalar("Var_1", e11)) return rc;
    }
    dynmattype = mt_r;
    retval_flag |= 2;   // r() now has blocks in the store for the next clear
    if (!symatstor("C", A, first, first + k - 1)) return 950;
    for (int cols = 0; cols <= 1; ++cols) {
        mstripe_element* s = declare_mstripe("C", mt_r, cols, k);
        if (!s) return 950;
        for (int i = 0; i < k; ++i) {
            s[i] = names[static_cast<size_t>(i)];
            if (coef) s[i].eqname[0] = '\0';
        }
    }
    return 0;
}

int corrvars(double* A, int covariance, int wrap, int means, int format)
{
    int centre = 1;
    // A work marker: correlate is no estimation, so the last one's e(sample) stays as it was.
    if (int rc = buildmtx(0, A, 1, means, format, &centre, 0)) {
        retval_set_scalar("N", 0);
        usresult[1] = 0;
        return ret2000(rc);
    }
    const int k = fv_parinfo_lnvar();
    const int ms = matsize;
    auto a = [&](int i, int j) -> double& { return A[static_cast<size_t>(i) * ms + j]; };
    const double N = a(0, 0);
    usresult[1] = N;
    if (int rc = retval_set_scalar("N", N)) return rc;
    for (int i = 1; i <= k; ++i) {
        const double mi = centre ? 0 : a(0, i) / N;
        a(0, i) = mi;
        for (int j = 1; j <= i; ++j) a(i, j) = (a(i, j) / N - mi * a(0, j)) * N / (N - 1);
    }
    if (!covariance)
        for (int i = 1; i <= k; ++i) a(i, i) = a(i, i) > 0 ? nxsqrt(a(i, i)) : 0;
    std::vector<mstripe_element> names(static_cast<size_t>(k));
    sysvarlist_to_mstripe(names.data(), nullptr, 0, k, 0);
    return corrshow(A, 1, k, names, covariance, wrap, 0);
}

int corrcoef(double* A, int covariance, int wrap)
{
    const int cls = leclass();
    int len = 0;
    auto* cn = static_cast<mstripe_element*>(dmfind("colnames", mt_colnames, &len));
    dynmattype = mt_saved;
    matrix_handle V;
    matset("VCE", &V);
    if (!cn || !V.block || V.rows > matsize || matloadx("VCE", A, matsize)) return error(908);
    int k = std::min(len, V.rows);
    std::vector<mstripe_element> names(cn, cn + k);
    if (cls == 1 || cls == 2 || cls == 8) {
        len = 0;
        auto* rec = static_cast<unsigned char*>(dmfind("regress", mt_saved, &len));
        if (k > 0 && std::strcmp(names[static_cast<size_t>(k - 1)].siname, "_cons") == 0 &&
            A[static_cast<size_t>(k - 1) * matsize + k - 1] == 0)
            --k;
        if (cls != 8 && rec && dm_header(rec)->size >= 6 * sizeof(double)) {
            const double mse = matrd(rec + 5 * sizeof(double));
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j) A[static_cast<size_t>(i) * matsize + j] *= mse;
        }
    } else if (!(cls == 3 || cls == 4 || cls == 6 || cls == 7 || cls == 9)) {
        return errline(301, {"last estimates", " not found"});
    }
    names.resize(static_cast<size_t>(k));
    if (!covariance)
        for (int i = 0; i < k; ++i) {
            double& d = A[static_cast<size_t>(i) * matsize + i];
            d = d > 0 && d < misval ? nxsqrt(d) : 0;
        }
    return corrshow(A, 0, k, names, covariance, wrap, 1);
}

}  // namespace

int correlat()
{
    vable = 0;
    byable = 0;
    opable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2;
    parinfo.tsok = 0;
    if (int rc = parse()) return rc;
    if (byvar) resetopt();
    const int covariance = findopt("covariance", 1, 0);
    const int coef = findopt("_coef", 2, 0);
    const int wrap = findopt("wrap", 1, 0);
    int means = 0, format = 1;
    if (!coef) {
        means = findopt("means", 1, 0);
        format = findopt("format", 1, 1);
        findscal(1, 1);
    }
    if (int rc = chkopt()) return rc;
    if (!coef)
        if (int rc = rcpfixvarlist()) return rc;
    killus();
    std::vector<double> A;
    try {
        A.assign(static_cast<size_t>(matsize) * matsize, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return coef ? corrcoef(A.data(), covariance, wrap) : corrvars(A.data(), covariance, wrap, means, format);
}
