// lumo/builtins_core/reduce.cpp: the reductions (largest absolute values, minima and maxima,
// plain and compensated sums by matrix, column or row) and the relative differences.
//
// Column reductions walk the rows and keep one accumulator per column: each column still sees
// its elements from the first row down, and the walk reads the storage in order.
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <vector>

#include "engine/base/codes.h"
#include "engine/expr/expr.h"
#include "engine/numerics/numerics.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

// Reads element k (row-major) of a real array or view.
struct reader {
    const lumo_matrix* x;
    const double* a;
    explicit reader(const lumo_matrix* m) : x(m), a(isview(m) ? nullptr : static_cast<const double*>(m->data)) {}
    double operator[](int64_t k) const { return a ? a[k] : v_el1(x, k); }
};

inline bool finite(double v) { return std::isfinite(v); }

// ---- largest absolute values ----------------------------------------------------------------

// One scan of A by columns (bycol) or by rows into r.
void maxabs(const lumo_matrix* A, double* r, bool bycol)
{
    const int64_t m = A->rows, n = A->cols;
    const int64_t units = bycol ? n : m;
    constexpr double start = -DBL_MAX;
    for (int64_t u = 0; u < units; ++u) r[u] = start;
    if (A->eltype == lumo_complex) {
        const double* re = static_cast<const double*>(A->data);
        const double* im = re + m * n;
        for (int64_t i = 0; i < m; ++i)
            for (int64_t j = 0; j < n; ++j) {
                const int64_t k = i * n + j;
                if (is_missing(re[k])) continue;
                const double v = pythag(re[k], im[k]);
                double& t = r[bycol ? j : i];
                if (v > t) t = v;
            }
    } else {
        reader x(A);
        for (int64_t i = 0; i < m; ++i)
            for (int64_t j = 0; j < n; ++j) {
                const double e = x[i * n + j];
                if (is_missing(e)) continue;
                const double v = std::fabs(e);
                double& t = r[bycol ? j : i];
                if (v > t) t = v;
            }
    }
    for (int64_t u = 0; u < units; ++u)
        if (r[u] == start) r[u] = misval;
}

void maxabs_handler(int argc, const char* errid, bool bycol)
{
    enter(errid);
    lumo_matrix* A = arg(argc, 0);
    if (notmat(A) || notnumeric(A)) return;
    lumo_matrix* r = bycol ? m_mkmat(m_tname, lumo_real, 1, uint64_t(A->cols)) : m_mkmat(m_tname, lumo_real, uint64_t(A->rows), 1);
    if (!r) return;
    maxabs(A, rdata(r), bycol);
    finish(argc, r);
}

// ---- minima and maxima ------------------------------------------------------------------------

enum class unit { all, col, row };

// The usemissing argument, when given: matrix 3102, real 3253, 1 x 1 3204.
bool usemissing_arg(int argc, int k, bool* use)
{
    *use = false;
    if (argc <= k) return false;
    lumo_matrix* u = arg(argc, k);
    if (notmat(u) || notrealx(u) || not1x1(u)) return true;
    *use = first(u) != 0;
    return false;
}

void minmax_handler(int argc, const char* errid, unit how)
{
    enter(errid);
    lumo_matrix* X = arg(argc, 0);
    if (notmat(X) || notrealx(X)) return;
    bool use = false;
    if (usemissing_arg(argc, 1, &use)) return;
    const int64_t m = X->rows, n = X->cols;
    const int64_t units = how == unit::all ? 1 : how == unit::col ? n : m;
    lumo_matrix* r = how == unit::all   ? m_mkmat(m_tname, lumo_real, 1, 2)
                     : how == unit::col ? m_mkmat(m_tname, lumo_real, 2, uint64_t(n))
                                        : m_mkmat(m_tname, lumo_real, uint64_t(m), 2);
    if (!r) return;
    std::vector<double> lo(size_t(units), misval), hi(size_t(units), misval);
    std::vector<unsigned char> started(size_t(units), 0);
    reader x(X);
    for (int64_t i = 0; i < m; ++i)
        for (int64_t j = 0; j < n; ++j) {
            const double v = x[i * n + j];
            if (!use && is_missing(v)) continue;
            const size_t u = how == unit::all ? 0 : how == unit::col ? size_t(j) : size_t(i);
            if (!started[u]) {
                started[u] = 1;
                lo[u] = hi[u] = v;
            } else if (v < lo[u]) {
                lo[u] = v;
            } else if (v > hi[u]) {
                hi[u] = v;
            }
        }
    double* d = rdata(r);
    for (int64_t u = 0; u < units; ++u) {
        if (how == unit::row) {
            d[2 * u] = lo[size_t(u)];
            d[2 * u + 1] = hi[size_t(u)];
        } else {
            d[u] = lo[size_t(u)];
            d[units + u] = hi[size_t(u)];
        }
    }
    finish(argc, r);
}

// ---- sums -------------------------------------------------------------------------------------

// The sums skip the missing values themselves (. and .a to .z); a number above them, such as a
// sum that overflowed past misval and was stored, is added, so that the total overflows and
// the unit becomes missing rather than silently dropping it.
inline bool missing_code(double v)
{
    const uint64_t u = std::bit_cast<uint64_t>(v);
    const uint64_t base = std::bit_cast<uint64_t>(misval);
    return u >= base && (u & ((uint64_t(1) << 40) - 1)) == 0 && ((u - base) >> 40) <= 26;
}

// The plain accumulator and the compensated one share the walk.
struct plainsum {
    double s = 0;
    void add(double v) { s += v; }
    double value() const { return s; }
    double raw() const { return s; }
};
struct quadsum {
    compsum c;
    void add(double v) { c.add(v); }
    double value() const { return c.value(); }
    double raw() const { return c.sum; }
};

// Sums of one plane (or a real view) by unit; stop[u] set when a missing element ended unit u
// under propagation. cx: re is the real plane deciding missingness, v the plane summed.
template <class Acc>
void sumplane(const lumo_matrix* X, const double* re, const double* v, unit how, bool propagate, std::vector<Acc>& acc,
              std::vector<unsigned char>& stop)
{
    const int64_t m = X->rows, n = X->cols;
    if (!isview(X) && !re && how == unit::col) {
        // The common case, a real array by columns: one branch-free pass over the storage. A
        // unit stopped by a missing value goes on adding; its result is missing all the same.
        const double* a = static_cast<const double*>(X->data);
        for (int64_t i = 0; i < m; ++i) {
            const double* row = a + i * n;
            for (int64_t j = 0; j < n; ++j) {
                const double e = row[j];
                const bool miss = e >= misval && missing_code(e);
                acc[size_t(j)].add(miss ? 0.0 : e);
                stop[size_t(j)] |= static_cast<unsigned char>(miss & propagate);
            }
        }
        return;
    }
    reader x(X);
    for (int64_t i = 0; i < m; ++i) {
        for (int64_t j = 0; j < n; ++j) {
            const int64_t k = i * n + j;
            const size_t u = how == unit::all ? 0 : how == unit::col ? size_t(j) : size_t(i);
            if (stop[u]) continue;
            const double key = re ? re[k] : x[k];
            if (missing_code(key)) {
                if (propagate) stop[u] = 1;
                continue;
            }
            acc[u].add(v ? v[k] : key);
        }
    }
}

template <class Acc>
void sum_handler(int argc, const char* errid, unit how)
{
    enter(errid);
    bool propagate = false;
    if (argc > 1) {
        lumo_matrix* p = arg(argc, 1);
        if (notmat(p) || not1x1(p) || notrealx(p)) return;
        propagate = first(p) != 0;
    }
    lumo_matrix* X = arg(argc, 0);
    if (notmat(X) || notnumeric(X)) return;
    const int64_t m = X->rows, n = X->cols;
    const int64_t units = how == unit::all ? 1 : how == unit::col ? n : m;
    const bool cx = X->eltype == lumo_complex;
    const int16_t type = cx ? lumo_complex : lumo_real;
    lumo_matrix* r = how == unit::all   ? m_mkmat(m_tname, type, 1, 1)
                     : how == unit::col ? m_mkmat(m_tname, type, 1, uint64_t(n))
                                        : m_mkmat(m_tname, type, uint64_t(m), 1);
    if (!r) return;
    std::vector<unsigned char> stop(size_t(units), 0);
    std::vector<Acc> re(static_cast<size_t>(units));
    std::vector<Acc> im(cx ? size_t(units) : 0);
    if (cx) {
        const double* xr = static_cast<const double*>(X->data);
        std::vector<unsigned char> stop2(stop);
        sumplane(X, xr, xr, how, propagate, re, stop);
        sumplane(X, xr, xr + m * n, how, propagate, im, stop2);
    } else {
        sumplane(X, nullptr, nullptr, how, propagate, re, stop);
    }
    double* d = rdata(r);
    for (int64_t u = 0; u < units; ++u) {
        const size_t w = size_t(u);
        // The compensated value is s + e, tested on s alone.
        const bool bad = stop[w] || !finite(re[w].raw()) || (cx && !finite(im[w].raw()));
        const double a = re[w].value();
        const double b = cx ? im[w].value() : 0;
        d[u] = bad ? misval : a;
        if (cx) d[units + u] = bad ? misval : b;
    }
    finish(argc, r);
}

// ---- relative differences -----------------------------------------------------------------------

inline double rreldif(double x, double y) { return reldif(1, x, y); }

// z1 = a + bi against z2 = c + di.
double creldif(double a, double b, double c, double d)
{
    if (a == c && b == d) return 0;
    if (is_missing(a) || is_missing(c)) return misval;
    const double num = nxpythag(a - c, b - d);
    const double den = nxpythag(c, d);
    if (is_missing(num) || is_missing(den)) return misval;
    return num / (den + 1);
}

// Element k of a numeric X as (re, im): views and real arrays have im 0.
struct cxreader {
    reader x;
    const double* im;
    explicit cxreader(const lumo_matrix* m)
        : x(m), im(m->eltype == lumo_complex ? static_cast<const double*>(m->data) + nelem(m) : nullptr)
    {
    }
    double re(int64_t k) const { return x[k]; }
    double imag(int64_t k) const { return im ? im[k] : 0.0; }
};

bool twoargs_conformable(lumo_matrix* X, lumo_matrix* Y)
{
    if (notmat(X) || notnumeric(X) || notmat(Y) || notnumeric(Y)) return true;
    if (X->rows != Y->rows || X->cols != Y->cols) return fail(3200);
    return false;
}

// The relative difference of element k of X and of Y.
double elreldif(const cxreader& x, const cxreader& y, bool cx, int64_t k)
{
    return cx ? creldif(x.re(k), x.imag(k), y.re(k), y.imag(k)) : rreldif(x.re(k), y.re(k));
}

}  // namespace

void bicolmaxabs(int argc) { maxabs_handler(argc, "colmaxabs()", true); }
void birowmaxabs(int argc) { maxabs_handler(argc, "rowmaxabs()", false); }
void biminmax(int argc) { minmax_handler(argc, "minmax()", unit::all); }
void bicolminmax(int argc) { minmax_handler(argc, "colminmax()", unit::col); }
void birowminmax(int argc) { minmax_handler(argc, "rowminmax()", unit::row); }
void bisum(int argc) { sum_handler<plainsum>(argc, "sum()", unit::all); }
void bicolsum(int argc) { sum_handler<plainsum>(argc, "colsum()", unit::col); }
void birowsum(int argc) { sum_handler<plainsum>(argc, "rowsum()", unit::row); }
void biquadsum(int argc) { sum_handler<quadsum>(argc, "quadsum()", unit::all); }
void biquadcolsum(int argc) { sum_handler<quadsum>(argc, "quadcolsum()", unit::col); }
void biquadrowsum(int argc) { sum_handler<quadsum>(argc, "quadrowsum()", unit::row); }

void bireldif(int argc)
{
    enter("reldif()");
    lumo_matrix* X = arg(argc, 0);
    lumo_matrix* Y = arg(argc, 1);
    if (twoargs_conformable(X, Y)) return;
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(X->rows), uint64_t(X->cols));
    if (!r) return;
    const bool cx = X->eltype == lumo_complex || Y->eltype == lumo_complex;
    cxreader x(X), y(Y);
    double* d = rdata(r);
    const int64_t n = nelem(X);
    for (int64_t k = 0; k < n; ++k) d[k] = elreldif(x, y, cx, k);
    finish(argc, r);
}

void bimreldif(int argc)
{
    enter("mreldif()");
    if (breakpoll()) return;
    lumo_matrix* X = arg(argc, 0);
    lumo_matrix* Y = arg(argc, 1);
    if (twoargs_conformable(X, Y)) return;
    const bool cx = X->eltype == lumo_complex || Y->eltype == lumo_complex;
    cxreader x(X), y(Y);
    double r = 0;
    const int64_t n = nelem(X);
    for (int64_t k = 0; k < n; ++k) {
        const double d = elreldif(x, y, cx, k);
        if (d > r) r = d;
    }
    finishdbl(argc, r);
}

void bimreldifre(int argc)
{
    enter("mreldifre()");
    if (breakpoll()) return;
    lumo_matrix* Z = arg(argc, 0);
    if (notmat(Z) || notnumeric(Z)) return;
    double r = 0;
    if (Z->eltype == lumo_complex) {
        const double* re = static_cast<const double*>(Z->data);
        const int64_t n = nelem(Z);
        const double* im = re + n;
        for (int64_t k = 0; k < n; ++k) {
            if (is_missing(re[k])) continue;
            const double d = creldif(re[k], 0, re[k], im[k]);
            if (d > r) r = d;
        }
    }
    finishdbl(argc, r);
}

void bimreldifsym(int argc)
{
    enter("mreldifsym()");
    if (breakpoll()) return;
    lumo_matrix* A = arg(argc, 0);
    if (notmat(A) || aview(A) || notnumeric(A) || notsquare(A)) return;
    const int64_t n = A->rows;
    const double* a = static_cast<const double*>(A->data);
    double r = 0;
    if (A->eltype == lumo_complex) {
        const double* im = a + n * n;
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = 0; j < n; ++j) {
                const double b = im[i * n + j];
                const double d = creldif(a[i * n + j], is_missing(b) ? b : -b, a[j * n + i], im[j * n + i]);
                if (d > r) r = d;
            }
    } else {
        for (int64_t i = 0; i < n; ++i)
            for (int64_t j = 0; j < n; ++j) {
                const double d = rreldif(a[i * n + j], a[j * n + i]);
                if (d > r) r = d;
            }
    }
    finishdbl(argc, r);
}
