// lumo/runtime/colon.cpp: the elementwise (colon) operators :+ :- :* :/ :^, :== :!= :> :>= :< :<=
// and :& :|. Operands need only be c-conformable (setcase): the same shape, or one a scalar, or
// one a row or column vector matching the other; the smaller is reused across the larger. The
// result is walked row by row with one Break poll per row. The real and numeric paths may
// overwrite an unshared operand of the result's shape, and only after every check and
// allocation has succeeded.
#include <cfloat>
#include <cstring>
#include <vector>

#include "engine/expr/expr.h"
#include "lumo/runtime/ops_internal.h"

using namespace opsx;
using i64 = int64_t;

// The case 1-7 of how two operands meet and the result's rows and columns; 3200 when they do
// not. Cases: 1 same shape; 7 A scalar; 6 B scalar; 2 B a row across A's rows; 3 B a column
// across A's columns; 4 A a row across B's rows; 5 A a column across B's columns.
int setcase(const lumo_matrix* a, const lumo_matrix* b, i64* rows, i64* cols)
{
    i64 ra = a->rows, ca = a->cols, rb = b->rows, cb = b->cols;
    int c = 0;
    if (ra == rb && ca == cb) c = 1;
    else if (ra == 1 && ca == 1) c = 7;
    else if (rb == 1 && cb == 1) c = 6;
    else if (ca == cb && rb == 1) c = 2;
    else if (ra == rb && cb == 1) c = 3;
    else if (ca == cb && ra == 1) c = 4;
    else if (ra == rb && ca == 1) c = 5;
    else {
        m_xrc = 3200;
        return 0;
    }
    bool froma = c == 1 || c == 2 || c == 3 || c == 6;
    *rows = froma ? ra : rb;
    *cols = froma ? ca : cb;
    return c;
}

namespace {

// Row-major indices of the operands' elements at result element (i, j) of an R x N walk.
struct walk {
    int cs;
    i64 n;
    i64 ia(i64 i, i64 j) const
    {
        switch (cs) {
        case 4: return j;
        case 5: return i;
        case 7: return 0;
        default: return i * n + j;
        }
    }
    i64 ib(i64 i, i64 j) const
    {
        switch (cs) {
        case 2: return j;
        case 3: return i;
        case 6: return 0;
        default: return i * n + j;
        }
    }
};

// ---- real kernels --------------------------------------------------------------------------------

// Written so that no branch stands in the vector unit's way: a missing operand or a NaN fails
// the first two tests, an infinity or NaN result the third.
inline double addk(double a, double b)
{
    double s = a + b;
    return a < misval && b < misval && std::fabs(s) <= DBL_MAX ? s : misval;
}
inline double subk(double a, double b)
{
    double s = a - b;
    return a < misval && b < misval && std::fabs(s) <= DBL_MAX ? s : misval;
}
inline double multk(double a, double b)
{
    double s = a * b;
    return a < misval && b < misval && std::fabs(s) <= DBL_MAX ? s : misval;
}
inline double divk(double a, double b)
{
    double s = a / b;
    return a < misval && b < misval && b != 0.0 && std::fabs(s) <= DBL_MAX ? s : misval;
}
inline double powk(double a, double b) { return a >= misval || b >= misval ? misval : nxpow(a, b); }
inline double eek(double a, double b) { return a == b ? 1.0 : 0.0; }
inline double nek(double a, double b) { return a != b ? 1.0 : 0.0; }
inline double gtk(double a, double b) { return a > b ? 1.0 : 0.0; }
inline double gek(double a, double b) { return a >= b ? 1.0 : 0.0; }
inline double ltk(double a, double b) { return a < b ? 1.0 : 0.0; }
inline double lek(double a, double b) { return a <= b ? 1.0 : 0.0; }
inline double andk(double a, double b) { return a != 0.0 && b != 0.0 ? 1.0 : 0.0; }
inline double ork(double a, double b) { return a != 0.0 || b != 0.0 ? 1.0 : 0.0; }

using realk = double(double, double);

// One result row: a and b are either rows (va, vb) or single values broadcast. Four elements
// are read before four are written, so d may be a or b.
template <realk f, bool va, bool vb>
void rowwrk(double* d, const double* a, double sa, const double* b, double sb, i64 n)
{
    i64 k = 0;
    for (; k + 4 <= n; k += 4) {
        double r0 = f(va ? a[k] : sa, vb ? b[k] : sb);
        double r1 = f(va ? a[k + 1] : sa, vb ? b[k + 1] : sb);
        double r2 = f(va ? a[k + 2] : sa, vb ? b[k + 2] : sb);
        double r3 = f(va ? a[k + 3] : sa, vb ? b[k + 3] : sb);
        d[k] = r0;
        d[k + 1] = r1;
        d[k + 2] = r2;
        d[k + 3] = r3;
    }
    for (; k < n; ++k) d[k] = f(va ? a[k] : sa, vb ? b[k] : sb);
}

// How a real operand enters each result row.
struct realsrc {
    lumo_matrix* x;
    enum { full, row, col, one } role;
    std::vector<double> buf;   // a view's row (full, row) or values (col)
    double s = 0;

    realsrc(lumo_matrix* m, int r) : x(m), role(static_cast<decltype(role)>(r)) {}
    void prepare()
    {
        if (role == one) s = relof1(x, 0);
        if (!isview(x)) return;
        if (role == row) {
            buf.resize(size_t(x->cols));
            for (i64 j = 0; j < x->cols; ++j) buf[size_t(j)] = v_el(x, 0, j);
        } else if (role == full) {
            buf.resize(size_t(x->cols));
        }
    }
    bool isvec() const { return role == full || role == row; }
    // The row pointer (vector roles) or value (others) for result row i.
    const double* rowp(i64 i)
    {
        if (role == row) return isview(x) ? buf.data() : rdata(x);
        if (isview(x)) {
            for (i64 j = 0; j < x->cols; ++j) buf[size_t(j)] = v_el(x, i, j);
            return buf.data();
        }
        return rdata(x) + i * x->cols;
    }
    double val(i64 i) { return role == one ? s : relof1(x, i); }
};

// Roles of A and B by case.
constexpr int arole[8] = {0, realsrc::full, realsrc::full, realsrc::full, realsrc::row, realsrc::col,
                          realsrc::full, realsrc::one};
constexpr int brole[8] = {0, realsrc::full, realsrc::row, realsrc::col, realsrc::full, realsrc::full,
                          realsrc::one, realsrc::full};

// The real path: both operands real.
template <realk f>
void opcolon_r(lumo_matrix* a, lumo_matrix* b)
{
    i64 rows, cols;
    int cs = setcase(a, b, &rows, &cols);
    if (!cs) return;
    lumo_matrix* r = nullptr;
    bool resa = cs == 1 || cs == 2 || cs == 3 || cs == 6;
    bool resb = cs == 1 || cs == 4 || cs == 5 || cs == 7;
    if (resa && unshared(a)) r = a;
    else if (resb && unshared(b)) r = b;
    else r = m_mkmat(m_tname, lumo_real, uint64_t(rows), uint64_t(cols));
    if (!r) return;
    realsrc sa(a, arole[cs]), sb(b, brole[cs]);
    sa.prepare();
    sb.prepare();
    for (i64 i = 0; i < rows; ++i) {
        if (opbreak()) {
            if (r != a && r != b) mo_free(r);
            return;
        }
        double* d = rdata(r) + i * cols;
        if (sa.isvec() && sb.isvec())
            rowwrk<f, true, true>(d, sa.rowp(i), 0, sb.rowp(i), 0, cols);
        else if (sa.isvec())
            rowwrk<f, true, false>(d, sa.rowp(i), 0, nullptr, sb.val(i), cols);
        else
            rowwrk<f, false, true>(d, nullptr, sa.val(i), sb.rowp(i), 0, cols);
    }
    ppp(r);
}

template <realk f>
void opcolon(lumo_matrix* a, lumo_matrix* b)
{
    if (a->eltype != lumo_real || b->eltype != lumo_real) return void(m_xrc = 3253);
    opcolon_r<f>(a, b);
}

// ---- complex kernels ---------------------------------------------------------------------------

using cxk = void(double*, double*, double, double, double, double);

template <realk f>
void cxaddsub(double* re, double* im, double a, double b, double c, double d)
{
    *re = f(a, c);
    if (*re >= misval) {
        *re = *im = misval;
        return;
    }
    *im = f(b, d);
    if (*im >= misval) *re = *im = misval;
}

// The parts of numeric element k: a real operand's imaginary part is 0.
inline void parts(lumo_matrix* x, i64 k, double* re, double* im)
{
    if (x->eltype == lumo_complex) {
        *re = rdata(x)[k];
        *im = rdata(x)[nelem(x) + k];
    } else {
        *re = relof1(x, k);
        *im = 0.0;
    }
}

// The numeric path: real with real goes the real way; otherwise a complex result.
template <realk f, cxk g>
void copcolon(lumo_matrix* a, lumo_matrix* b)
{
    if (a->eltype == lumo_real && b->eltype == lumo_real) return opcolon_r<f>(a, b);
    if (!isnumeric(a) || !isnumeric(b)) return void(m_xrc = 3251);
    i64 rows, cols;
    int cs = setcase(a, b, &rows, &cols);
    if (!cs) return;
    bool resa = cs == 1 || cs == 2 || cs == 3 || cs == 6;
    bool resb = cs == 1 || cs == 4 || cs == 5 || cs == 7;
    lumo_matrix* r;
    if (resa && a->eltype == lumo_complex && a->cnt == 1) r = a;
    else if (resb && b->eltype == lumo_complex && b->cnt == 1) r = b;
    else r = m_mkmat(m_tname, lumo_complex, uint64_t(rows), uint64_t(cols));
    if (!r) return;
    walk w{cs, cols};
    i64 n = rows * cols;
    double* re = rdata(r);
    double* im = re + n;
    // the scalar of cases 6 and 7 once
    double s_re = 0, s_im = 0;
    if (cs == 6) parts(b, 0, &s_re, &s_im);
    if (cs == 7) parts(a, 0, &s_re, &s_im);
    for (i64 i = 0; i < rows; ++i) {
        if (opbreak()) {
            if (r != a && r != b) mo_free(r);
            return;
        }
        for (i64 j = 0; j < cols; ++j) {
            double ar, ai, br, bi;
            if (cs == 7) ar = s_re, ai = s_im;
            else parts(a, w.ia(i, j), &ar, &ai);
            if (cs == 6) br = s_re, bi = s_im;
            else parts(b, w.ib(i, j), &br, &bi);
            i64 k = i * cols + j;
            g(re + k, im + k, ar, ai, br, bi);
        }
    }
    ppp(r);
}

// ---- strings -------------------------------------------------------------------------------------

// Bytes and length of string element k (a view's text into the slot's buffer).
inline const char* strbytes(lumo_matrix* x, i64 k, strel_buf& slot, i64* len)
{
    const lumo_string* s = slot.get(x, k);
    *len = lslen(s);
    return s ? lstext(s) : "";
}

// Concatenation of two string matrices, views or arrays.
void opcadd_s(lumo_matrix* a, lumo_matrix* b)
{
    i64 rows, cols;
    int cs = setcase(a, b, &rows, &cols);
    if (!cs) return;
    lumo_matrix* r = m_mkmat(m_tname, lumo_string_t, uint64_t(rows), uint64_t(cols));
    if (!r) return;
    walk w{cs, cols};
    strel_buf sa, sb;
    for (i64 i = 0; i < rows; ++i) {
        if (opbreak()) return mo_free(r);
        for (i64 j = 0; j < cols; ++j) {
            i64 la, lb;
            const char* ta = strbytes(a, w.ia(i, j), sa, &la);
            const char* tb = strbytes(b, w.ib(i, j), sb, &lb);
            i64 t = la + lb;
            if (t > 2147483647) {
                m_xrc = 3492;
                return mo_free(r);
            }
            if (t == 0) continue;
            i64 k = i * cols + j;
            if (selrecreate(sdata(r), k, t)) {
                if (!m_xrc) m_xrc = 3900;
                return mo_free(r);
            }
            char* out = lstext(sdata(r)[k]);
            std::memcpy(out, ta, size_t(la));
            std::memcpy(out + la, tb, size_t(lb));
            out[t] = '\0';
        }
    }
    qppp(r);
}

// String repetition: k the count operand, s the strings; a count that is not whole repeats the
// string the truncated number of times.
void opcmult_s(lumo_matrix* k, lumo_matrix* s)
{
    if (k->eltype != lumo_real) return void(m_xrc = 3253);
    i64 rows, cols;
    int cs = setcase(k, s, &rows, &cols);
    if (!cs) return;
    lumo_matrix* r = m_mkmat(m_tname, lumo_string_t, uint64_t(rows), uint64_t(cols));
    if (!r) return;
    walk w{cs, cols};
    strel_buf ss;
    for (i64 i = 0; i < rows; ++i) {
        if (opbreak()) return mo_free(r);
        for (i64 j = 0; j < cols; ++j) {
            double c = relof1(k, w.ia(i, j));
            double times = c >= 0 && c < misval ? std::trunc(c) : 0.0;
            i64 len;
            const char* text = strbytes(s, w.ib(i, j), ss, &len);
            double total = double(len) * times;
            if (total > 2147483647.0) {
                m_xrc = 3492;
                return mo_free(r);
            }
            i64 t = i64(total);
            i64 at = i * cols + j;
            if (selrecreate(sdata(r), at, t)) return mo_free(r);
            if (t == 0) continue;
            char* out = lstext(sdata(r)[at]);
            if (len == 1) {
                std::memset(out, text[0], size_t(t));
            } else {
                for (i64 c2 = 0; c2 < t; c2 += len) std::memcpy(out + c2, text, size_t(len));
            }
            out[t] = '\0';
        }
    }
    qppp(r);
}

template <bool (*test)(int)>
void opcolons_s(lumo_matrix* a, lumo_matrix* b)
{
    i64 rows, cols;
    int cs = setcase(a, b, &rows, &cols);
    if (!cs) return;
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(rows), uint64_t(cols));
    if (!r) return;
    walk w{cs, cols};
    strel_buf sa, sb;
    for (i64 i = 0; i < rows; ++i) {
        if (opbreak()) return mo_free(r);
        for (i64 j = 0; j < cols; ++j)
            rdata(r)[i * cols + j] = test(exstrcmp(sa.get(a, w.ia(i, j)), sb.get(b, w.ib(i, j)))) ? 1.0 : 0.0;
    }
    qppp(r);
}

bool s_ee(int c) { return c == 0; }
bool s_ne(int c) { return c != 0; }
bool s_gt(int c) { return c > 0; }
bool s_ge(int c) { return c >= 0; }
bool s_lt(int c) { return c < 0; }
bool s_le(int c) { return c <= 0; }

// The comparison path: reals the real way, two string matrices by exstrcmp.
template <realk f, bool (*test)(int)>
void opcolons(lumo_matrix* a, lumo_matrix* b)
{
    if (a->eltype == lumo_real && b->eltype == lumo_real) return opcolon_r<f>(a, b);
    if (a->eltype == lumo_string_t && b->eltype == lumo_string_t) return opcolons_s<test>(a, b);
    m_xrc = 3253;
}

// ---- equality with a complex operand, and of structures ------------------------------------------

void copee(lumo_matrix* a, lumo_matrix* b, bool negate)
{
    if (!isnumeric(a) || !isnumeric(b)) return void(m_xrc = 3251);
    i64 rows, cols;
    int cs = setcase(a, b, &rows, &cols);
    if (!cs) return;
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(rows), uint64_t(cols));
    if (!r) return;
    walk w{cs, cols};
    for (i64 i = 0; i < rows; ++i) {
        if (opbreak()) return mo_free(r);
        for (i64 j = 0; j < cols; ++j) {
            double ar, ai, br, bi;
            parts(a, w.ia(i, j), &ar, &ai);
            parts(b, w.ib(i, j), &br, &bi);
            bool eq = ar == br && (ai == bi || ar >= misval);
            rdata(r)[i * cols + j] = eq != negate ? 1.0 : 0.0;
        }
    }
    qppp(r);
}

void stcopee(lumo_matrix* a, lumo_matrix* b, bool negate)
{
    if (a->eltype != lumo_struct || b->eltype != lumo_struct) return void(m_xrc = 3259);
    i64 rows, cols;
    int cs = setcase(a, b, &rows, &cols);
    if (!cs) return;
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(rows), uint64_t(cols));
    if (!r) return;
    walk w{cs, cols};
    for (i64 i = 0; i < rows; ++i) {
        if (opbreak()) return mo_free(r);
        for (i64 j = 0; j < cols; ++j) {
            bool eq = structmbrsequal(pdata(a)[w.ia(i, j)], pdata(b)[w.ib(i, j)]);
            rdata(r)[i * cols + j] = eq != negate ? 1.0 : 0.0;
        }
    }
    qppp(r);
}

// ---- dispatch ------------------------------------------------------------------------------------

// Both entries must be matrix objects; then the route with A under B.
template <void (*route)(lumo_matrix*, lumo_matrix*)>
void colonop()
{
    lumo_matrix* b = m_stak[0];
    lumo_matrix* a = m_stak[-1];
    if (!ismat(a) || !ismat(b)) return void(m_xrc = 3102);
    route(a, b);
}

void r_add(lumo_matrix* a, lumo_matrix* b)
{
    if (a->eltype == lumo_string_t && b->eltype == lumo_string_t) return opcadd_s(a, b);
    copcolon<addk, cxaddsub<addk>>(a, b);
}
void r_mult(lumo_matrix* a, lumo_matrix* b)
{
    if (a->eltype == lumo_string_t) return opcmult_s(b, a);
    if (b->eltype == lumo_string_t) return opcmult_s(a, b);
    copcolon<multk, cxmult>(a, b);
}
template <bool negate, realk f, bool (*test)(int)>
void r_eq(lumo_matrix* a, lumo_matrix* b)
{
    if (a->eltype == lumo_complex || b->eltype == lumo_complex) return copee(a, b, negate);
    if (a->eltype == lumo_struct || b->eltype == lumo_struct) return stcopee(a, b, negate);
    opcolons<f, test>(a, b);
}

}  // namespace

void opcadd() { colonop<r_add>(); }
void opcsub() { colonop<copcolon<subk, cxaddsub<subk>>>(); }
void opcmult() { colonop<r_mult>(); }
void opcdiv() { colonop<copcolon<divk, cxdiv>>(); }
void opcpower() { colonop<copcolon<powk, cxpower>>(); }
void opcee() { colonop<r_eq<false, eek, s_ee>>(); }
void opcne() { colonop<r_eq<true, nek, s_ne>>(); }
void opcgt() { colonop<opcolons<gtk, s_gt>>(); }
void opcge() { colonop<opcolons<gek, s_ge>>(); }
void opclt() { colonop<opcolons<ltk, s_lt>>(); }
void opcle() { colonop<opcolons<lek, s_le>>(); }
void opcand() { colonop<opcolon<andk>>(); }
void opcor() { colonop<opcolon<ork>>(); }
