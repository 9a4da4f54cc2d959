// stats/multivariate/factorwork.cpp: the pieces the factor commands share: dense work
// matrices and their decompositions, the class-5 objects of the last analysis, and the
// eigenvalue and loading tables.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/base/frontend.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/linear/linear.h"
#include "stats/multivariate/factor_internal.h"

namespace factor {

dense mul(const dense& x, const dense& y)
{
    dense z(x.r, y.c);
    for (int i = 0; i < x.r; ++i)
        for (int k = 0; k < x.c; ++k) {
            const double v = x(i, k);
            if (v == 0) continue;
            for (int j = 0; j < y.c; ++j) z(i, j) += v * y(k, j);
        }
    return z;
}

dense tmul(const dense& x, const dense& y)
{
    dense z(x.c, y.c);
    for (int k = 0; k < x.r; ++k)
        for (int i = 0; i < x.c; ++i) {
            const double v = x(k, i);
            if (v == 0) continue;
            for (int j = 0; j < y.c; ++j) z(i, j) += v * y(k, j);
        }
    return z;
}

dense transpose(const dense& x)
{
    dense z(x.c, x.r);
    for (int i = 0; i < x.r; ++i)
        for (int j = 0; j < x.c; ++j) z(j, i) = x(i, j);
    return z;
}

dense identity(int n)
{
    dense z(n, n);
    for (int i = 0; i < n; ++i) z(i, i) = 1;
    return z;
}

int eigen(const dense& s, std::vector<double>* values, dense* vectors)
{
    const int n = s.r;
    dense z = s;
    values->assign(static_cast<size_t>(n), 0.0);
    std::vector<double> e(static_cast<size_t>(n) + 1, 0.0);
    if (n == 0) {
        *vectors = z;
        return 0;
    }
    tred2(n, n, z.a.data(), values->data(), e.data(), z.a.data());
    if (tql2(n, n, values->data(), e.data(), z.a.data())) return error(9802);
    *vectors = std::move(z);
    return 0;
}

int sweepinv(dense* s)
{
    const int n = s->r;
    if (n + 1 > matsize) return error(908);
    std::vector<double> w;
    try {
        w.assign(static_cast<size_t>(matsize) * matsize, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) w[static_cast<size_t>(i) * matsize + j] = (*s)(i, j);
    if (int rc = matrin(w.data(), 0, n - 1, -1)) return rc;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) (*s)(i, j) = w[static_cast<size_t>(i) * matsize + j];
    return 0;
}

int luinv(dense* s)
{
    // Gauss-Jordan with partial pivoting; the matrices here are small (factors, or p x p).
    const int n = s->r;
    dense a = *s, inv = identity(n);
    for (int col = 0; col < n; ++col) {
        int piv = col;
        for (int i = col + 1; i < n; ++i)
            if (std::fabs(a(i, col)) > std::fabs(a(piv, col))) piv = i;
        if (!(std::fabs(a(piv, col)) > 1e-300) || !std::isfinite(a(piv, col))) return 504;
        if (piv != col)
            for (int j = 0; j < n; ++j) {
                std::swap(a(piv, j), a(col, j));
                std::swap(inv(piv, j), inv(col, j));
            }
        const double d = a(col, col);
        for (int j = 0; j < n; ++j) {
            a(col, j) /= d;
            inv(col, j) /= d;
        }
        for (int i = 0; i < n; ++i) {
            if (i == col) continue;
            const double f = a(i, col);
            if (f == 0) continue;
            for (int j = 0; j < n; ++j) {
                a(i, j) -= f * a(col, j);
                inv(i, j) -= f * inv(col, j);
            }
        }
    }
    *s = std::move(inv);
    return 0;
}

int put(const char* name, const dense& m)
{
    dynmattype = mt_saved;
    if (m.r < 1 || m.c < 1) {
        drop(name);
        return 0;
    }
    return matstorx(name, mk_full, m.a.data(), m.c, 0, m.r - 1, 0, m.c - 1) ? 0 : 950;
}

int putsym(const char* name, const dense& m)
{
    dynmattype = mt_saved;
    if (m.r < 1) return 0;
    return matstorx(name, mk_sym, m.a.data(), m.c, 0, m.r - 1, 0, m.c - 1) ? 0 : 950;
}

int putvec(const char* name, const std::vector<double>& v)
{
    dense m(1, static_cast<int>(v.size()));
    m.a = v;
    return put(name, m);
}

bool get(const char* name, dense* m)
{
    dynmattype = mt_saved;
    matrix_handle h;
    matset(name, &h);
    if (!h.block) return false;
    *m = dense(h.rows, h.cols);
    for (int i = 0; i < h.rows; ++i)
        for (int j = 0; j < h.cols; ++j) (*m)(i, j) = matel(&h, i, j);
    return true;
}

bool getvec(const char* name, std::vector<double>* v)
{
    dense m;
    if (!get(name, &m)) return false;
    *v = m.a;
    return true;
}

void drop(const char* name) { dmrm(dmfind0(name, mt_saved)); }

int save_record(const factor_record& rec)
{
    factor_record copy = rec;
    copy.work = nullptr;
    void* p = dmreadd("factor", mt_saved, rec.nvars, factor_tag, sizeof copy);
    if (!p) return 950;
    std::memcpy(p, &copy, sizeof copy);
    return 0;
}

bool load_record(factor_record* rec)
{
    int len = 0;
    void* p = dmfind("factor", mt_saved, &len);
    if (!p || dm_header(p)->size < sizeof(factor_record)) return false;
    std::memcpy(rec, p, sizeof *rec);
    rec->work = nullptr;
    return true;
}

int save_names(const std::vector<std::string>& names)
{
    std::vector<char> buf(names.size() * 33, '\0');
    for (size_t i = 0; i < names.size(); ++i) std::snprintf(&buf[i * 33], 33, "%s", names[i].c_str());
    void* p = dmreadd("Nam", mt_saved, static_cast<int>(names.size()), names_tag, buf.size() ? buf.size() : 1);
    if (!p) return 950;
    if (!buf.empty()) std::memcpy(p, buf.data(), buf.size());
    return 0;
}

bool load_names(std::vector<std::string>* names)
{
    int len = 0;
    auto* p = static_cast<const char*>(dmfind("Nam", mt_saved, &len));
    if (!p) return false;
    names->clear();
    for (int i = 0; i < len; ++i) {
        char b[34] = {};
        std::memcpy(b, p + static_cast<size_t>(i) * 33, 33);
        names->emplace_back(b);
    }
    return true;
}

namespace {

const char* method_name(int m)
{
    static const char* const names[] = {"principal components", "principal component factors", "principal factors",
                                        "maximum likelihood factors", "iterated principal factors"};
    return m >= 0 && m <= 4 ? names[m] : "";
}

void text(const char* s)
{
    outlev_guard lev(outlev_proc);
    spout21(s);
}

void result(const char* s)
{
    outlev_guard lev(outlev_result);
    spout21(s);
}

void resultf(const char* fmt, double x)
{
    outlev_guard lev(outlev_result);
    reforms(fmt, x);
}

}  // namespace

int prevals(const factor_record& rec)
{
    std::vector<double> ev;
    getvec("Ev", &ev);
    newline();
    text("            (");
    text(method_name(rec.method));
    text("; ");
    char b[64];
    if (rec.citerate != -1) {
        std::snprintf(b, sizeof b, "%d", rec.citerate);
        result(b);
        text(rec.citerate == 1 ? " iteration" : " iterations");
        text("; ");
    }
    std::snprintf(b, sizeof b, "%d", rec.nfactors);
    result(b);
    text(rec.method == method_pc ? " component" : " factor");
    if (rec.nfactors != 1) text("s");
    text(" retained)\n");
    std::string head = "Component    Eigenvalue     Difference    Proportion    Cumulative\n";
    if (rec.method != method_pc) head.replace(0, 9, "  Factor ");
    if (rec.method == method_ml) head.replace(13, 10, "Variance  ");
    text(head.c_str());
    {
        outlev_guard lev(outlev_proc);
        spoutvml("{hline 66}\n");
    }
    double total = 0;
    for (double v : ev)
        if (v < misval) total += v;
    double cum = 0;
    for (size_t i = 0; i < ev.size() && ev[i] < misval; ++i) {
        if (poll_break()) return 1;
        std::snprintf(b, sizeof b, "%6d", static_cast<int>(i + 1));
        text(b);
        text("   ");
        resultf("%12.5f", ev[i]);
        if (i < 13) {
            std::snprintf(b, sizeof b, "lambda%d", static_cast<int>(i + 1));
            retval_erase(b);
            retval_set_scalar(b, ev[i]);
            usresult[7 + i] = ev[i];
        }
        text("    ");
        const double next = i + 1 < ev.size() ? ev[i + 1] : misval;
        resultf("%12.5f", next < misval ? ev[i] - next : misval);
        text("     ");
        const double prop = ev[i] / total;
        resultf("%7.4f", prop);
        cum += prop;
        text("        ");
        resultf("%7.4f", cum);
        newline();
    }
    return poll_break() ? 1 : 0;
}

int preval(const factor_record& rec, int type)
{
    dense m;
    int ncol = 0;
    const char* src = type == 0 ? "Ld" : type == 1 ? "L" : "B";
    ncol = type == 0 ? rec.nfactors : type == 1 ? rec.nrotated : rec.nscores;
    get(src, &m);
    std::vector<double> psi;
    const bool uniq = type != 2 && rec.method != method_pc && getvec("Psi", &psi);
    std::vector<std::string> names;
    if (!load_names(&names)) return error(950);
    const int p = rec.nvars;
    ncol = std::min(ncol, m.c);
    const int total = ncol + (uniq ? 1 : 0);
    for (int first = 0; first < total; first += 6) {
        const int last = std::min(total, first + 6);   // columns first..last-1; ncol is uniqueness
        newline();
        text("               ");
        if (type == 0 && rec.method == method_pc) text("Eigenvectors");
        else if (type == 1) text("Rotated Factor Loadings");
        else if (type == 2) text("Scoring Coefficients");
        else text("Factor Loadings");
        newline();
        {
            outlev_guard lev(outlev_proc);
            spoutvml("    Variable {c |}");
            char b[64];
            for (int j = first; j < last; ++j) {
                if (j > first) spout21("    ");
                if (j == ncol) {
                    spout21("Uniqueness");
                } else {
                    std::snprintf(b, sizeof b, "%7d", j + 1);
                    spout21(b);
                }
            }
            newline();
            std::snprintf(b, sizeof b, "{hline 13}{c +}{hline %d}\n", 11 * (last - first) - 1);
            spoutvml(b);
        }
        for (int i = 0; i < p && i < static_cast<int>(names.size()); ++i) {
            if (poll_break()) return 1;
            {
                outlev_guard lev(outlev_proc);
                char b[64];
                std::snprintf(b, sizeof b, "%12s ", abvar(names[static_cast<size_t>(i)].c_str(), 12));
                spout21(b);
                spoutvml("{c |} ");
            }
            for (int j = first; j < last; ++j) {
                if (j > first) text("  ");
                if (j == ncol) resultf("%9.5f", psi[static_cast<size_t>(i)]);
                else resultf("%9.5f", i < m.r ? m(i, j) : misval);
            }
            newline();
        }
    }
    if (byvar == 1) newline();
    search_event_now();
    return poll_break() ? 1 : 0;
}

}  // namespace factor
