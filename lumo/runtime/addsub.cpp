// lumo/runtime/addsub.cpp: the operators + and - (with + of strings as concatenation).
// Operands must have the same dimensions; an unshared operand of the right type is reused as the
// result, and operands are overwritten only after every check and allocation has succeeded.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace {

inline double guard(double v) { return std::isfinite(v) ? v : misval; }
inline bool unshared(const lumo_matrix* x) { return x->cnt == 1 && !isview(x); }

using arraykernel = void(double* dst, const double* a, const double* b, int64_t n);
using viewkernel = void(lumo_matrix* p, lumo_matrix* a, lumo_matrix* b);
using imkernel = void(lumo_matrix* p, lumo_matrix* a, lumo_matrix* b);
using strfn = void(lumo_matrix* a, lumo_matrix* b);

// The real rule for four elements at a time: every operand is read before any result is
// written, so dst may be a or b, and no branch stands in the way of the vector unit. A missing
// operand (or a NaN) fails the first two tests, an overflow to infinity the third.
template <bool plus>
inline double realrule(double x, double y)
{
    double s = plus ? x + y : x - y;
    return x < misval && y < misval && std::fabs(s) <= DBL_MAX ? s : misval;
}

template <bool plus>
void arraywrk(double* d, const double* a, const double* b, int64_t n)
{
    int64_t k = 0;
    for (; k + 4 <= n; k += 4) {
        double r0 = realrule<plus>(a[k], b[k]);
        double r1 = realrule<plus>(a[k + 1], b[k + 1]);
        double r2 = realrule<plus>(a[k + 2], b[k + 2]);
        double r3 = realrule<plus>(a[k + 3], b[k + 3]);
        d[k] = r0;
        d[k + 1] = r1;
        d[k + 2] = r2;
        d[k + 3] = r3;
    }
    for (; k < n; ++k) d[k] = realrule<plus>(a[k], b[k]);
}

void oppluswrk(double* d, const double* a, const double* b, int64_t n) { arraywrk<true>(d, a, b, n); }
void opsubwrk(double* d, const double* a, const double* b, int64_t n) { arraywrk<false>(d, a, b, n); }

inline double elof(lumo_matrix* x, int64_t i, int64_t j)
{
    return isview(x) ? v_el(x, i, j) : rdata(x)[i * x->cols + j];
}

template <bool plus>
void gwrk(lumo_matrix* p, lumo_matrix* a, lumo_matrix* b)
{
    // p may be a or b (an unshared array): each element is read before it is written
    for (int64_t i = 0; i < a->rows; ++i)
        for (int64_t j = 0; j < a->cols; ++j) {
            double x = elof(a, i, j), y = elof(b, i, j);
            rdata(p)[i * a->cols + j] = x >= misval || y >= misval ? misval : guard(plus ? x + y : x - y);
        }
}

void opplusim(lumo_matrix* p, lumo_matrix* a, lumo_matrix* b)
{
    lumo_matrix* z = a->eltype == lumo_complex ? a : b;
    int64_t n = nelem(p);
    std::memcpy(rdata(p) + n, rdata(z) + n, size_t(n) * sizeof(double));
}

void opsubim(lumo_matrix* p, lumo_matrix* a, lumo_matrix* b)
{
    bool za = a->eltype == lumo_complex;
    lumo_matrix* z = za ? a : b;
    int64_t n = nelem(p);
    double* re = rdata(p);
    double* im = re + n;
    const double* zi = rdata(z) + n;
    for (int64_t k = 0; k < n; ++k) {
        if (re[k] >= misval)
            im[k] = re[k];
        else
            im[k] = za ? zi[k] : zi[k] >= misval ? misval : -zi[k];
    }
}

// A mixed sum or difference is missing in both parts when either part is.
void mixadjust(lumo_matrix* p)
{
    int64_t n = nelem(p);
    double* re = rdata(p);
    double* im = re + n;
    for (int64_t k = 0; k < n; ++k) {
        if (re[k] >= misval)
            im[k] = re[k];
        else if (im[k] >= misval)
            re[k] = im[k];
    }
}

// The bytes of string element k of x; a view's go through buffer.
inline const char* strel(lumo_matrix* x, int64_t k, char* buffer, int64_t* len)
{
    if (isview(x)) {
        v_sel1(x, k, buffer);
        *len = int64_t(std::strlen(buffer));
        return buffer;
    }
    lumo_string* s = sdata(x)[k];
    *len = lslen(s);
    return s ? lstext(s) : "";
}

void oppluss(lumo_matrix* a, lumo_matrix* b)
{
    lumo_matrix* r = m_mkmat(m_tname, lumo_string_t, uint64_t(a->rows), uint64_t(b->cols));
    if (!r) return;
    char ba[256], bb[256];
    int64_t n = nelem(r);
    for (int64_t k = 0; k < n; ++k) {
        if (poll_break()) {
            m_xrc = 1;
            mo_free(r);
            return;
        }
        int64_t la, lb;
        const char* sa = strel(a, k, ba, &la);
        const char* sb = strel(b, k, bb, &lb);
        int64_t t = la + lb;
        if (t > 2147483647) {
            m_xrc = 3492;
            mo_free(r);
            return;
        }
        if (t == 0) continue;
        if (selrecreate(sdata(r), k, t)) {
            if (!m_xrc) m_xrc = 3900;
            mo_free(r);
            return;
        }
        char* out = lstext(sdata(r)[k]);
        std::memcpy(out, sa, size_t(la));
        std::memcpy(out + la, sb, size_t(lb));
        out[t] = '\0';
    }
    qppp(r);
}

void nostr(lumo_matrix*, lumo_matrix*) { m_xrc = 3253; }

inline bool isptrlike(const lumo_matrix* x) { return x->eltype == lumo_pointer || x->eltype == lumo_struct; }

void byel(arraykernel* wrk, imkernel* im, strfn* str, viewkernel* gwrk, strfn* gstr)
{
    lumo_matrix* b = m_stak[0];
    lumo_matrix* a = m_stak[-1];
    if (poll_break()) {
        m_xrc = 1;
        return;
    }
    if (a->rows != b->rows || a->cols != b->cols) {
        m_xrc = 3200;
        return;
    }
    bool views = isview(a) || isview(b);
    if (a->eltype == lumo_string_t) {
        if (b->eltype == lumo_string_t)
            (views ? gstr : str)(a, b);
        else
            m_xrc = 3250;
        return;
    }
    if (b->eltype == lumo_string_t) {
        m_xrc = 3250;
        return;
    }
    if (isptrlike(a) || isptrlike(b) || a->eltype == lumo_raw || b->eltype == lumo_raw) {
        m_xrc = 3012;
        return;
    }
    int64_t n = nelem(a);
    if (a->eltype == lumo_real && b->eltype == lumo_real) {
        lumo_matrix* r = unshared(a) ? a : unshared(b) ? b : m_mkmat(m_tname, lumo_real, uint64_t(a->rows), uint64_t(a->cols));
        if (!r) return;
        if (views)
            gwrk(r, a, b);
        else
            wrk(rdata(r), rdata(a), rdata(b), n);
        ppp(r);
        return;
    }
    if (a->eltype == lumo_complex && b->eltype == lumo_complex) {
        lumo_matrix* r = unshared(a) ? a : unshared(b) ? b : m_mkmat(m_tname, lumo_complex, uint64_t(a->rows), uint64_t(a->cols));
        if (!r) return;
        wrk(rdata(r), rdata(a), rdata(b), 2 * n);
        ppp(r);
        return;
    }
    // one real (perhaps a view), one complex
    lumo_matrix* r = m_mkmat(m_tname, lumo_complex, uint64_t(a->rows), uint64_t(a->cols));
    if (!r) return;
    if (views)
        gwrk(r, a, b);
    else
        wrk(rdata(r), rdata(a), rdata(b), n);
    im(r, a, b);
    mixadjust(r);
    qppp(r);
}

template <bool plus>
void addsub()
{
    lumo_matrix* b = m_stak[0];
    lumo_matrix* a = m_stak[-1];
    if (mo_type(a) != mo_matrix_type || mo_type(b) != mo_matrix_type) {
        m_xrc = 3102;
        return;
    }
    if (a->eltype == lumo_real && b->eltype == lumo_real && a->rows == 1 && a->cols == 1 && b->rows == 1 &&
        b->cols == 1) {
        lumo_matrix* r = unshared(a) ? a : unshared(b) ? b : m_mktsmat();
        if (!r) return;
        double x = isview(a) ? v_el1(a, 0) : rdata(a)[0];
        double y = isview(b) ? v_el1(b, 0) : rdata(b)[0];
        rdata(r)[0] = x >= misval || y >= misval ? misval : guard(plus ? x + y : x - y);
        ppp(r);
        return;
    }
    if (plus)
        byel(oppluswrk, opplusim, oppluss, gwrk<true>, oppluss);
    else
        byel(opsubwrk, opsubim, nostr, gwrk<false>, nostr);
}

}  // namespace

void opplus() { addsub<true>(); }
void opsub() { addsub<false>(); }
