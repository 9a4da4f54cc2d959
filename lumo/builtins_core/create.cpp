// lumo/builtins_core/create.cpp: matrices made from sizes and values (I, J, J2, uniform), the
// generator's state, the missing value of a type, the diagonal, reshaping and _fillmissing.
#include <cstring>

#include "engine/base/build.h"
#include "engine/expr/expr.h"
#include "engine/numerics/numerics.h"
#include "lumo/builtins_core/bistr.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

// J() with a value that is not 1 x 1 repeats it as a block. The older build knows only the
// scalar value (any other shape 3204, a view 3103).
bool j_takes_blocks() { return !older_build(); }

// Fills every element of the m x n result r (v's element type) with v's one element.
// 0, or 1 with m_xrc set or the allocation message printed.
int fillscalar(lumo_matrix* r, lumo_matrix* v)
{
    int64_t n = nelem(r);
    switch (v->eltype) {
    case lumo_real: {
        double d = rdata(v)[0];
        double* p = rdata(r);
        for (int64_t k = 0; k < n; ++k) p[k] = d;
        return 0;
    }
    case lumo_complex: {
        double re = rdata(v)[0], im = rdata(v)[1];
        double* p = rdata(r);
        for (int64_t k = 0; k < n; ++k) p[k] = re;
        for (int64_t k = 0; k < n; ++k) p[n + k] = im;
        return 0;
    }
    case lumo_string_t: {
        lumo_string* s = sdata(v)[0];
        if (lslen(s) == 0) return 0;   // elements start null: the empty text
        for (int64_t k = 0; k < n; ++k)
            if (selreplace(sdata(r), k, lstext(s), lslen(s))) return 1;
        return 0;
    }
    default: return fail(3999);
    }
}

// J(m, n, &x): every element holds x, which gains m·n references; its 32-bit count must not
// pass 2^31 - 1.
int fillpointer(lumo_matrix* r, lumo_matrix* v)
{
    lumo_matrix* p = pdata(v)[0];
    int64_t n = nelem(r);
    if (!p || n == 0) return 0;
    lumo_matrix** d = pdata(r);
    for (int64_t k = 0; k < n; ++k) d[k] = p;
    p->cnt += static_cast<int32_t>(n);
    return 0;
}

int fillstruct(lumo_matrix* r, lumo_matrix* v)
{
    lumo_matrix* inst = pdata(v)[0];
    for (int64_t k = 0, n = nelem(r); k < n; ++k)
        if (copyastruct(&pdata(r)[k], inst)) return 1;
    return 0;
}

// The m x n result of J() for v 1 x 1 array.
lumo_matrix* jscalar(int64_t m, int64_t n, lumo_matrix* v)
{
    int type = v->eltype;
    if (type != lumo_real && type != lumo_complex && type != lumo_string_t && type != lumo_pointer && type != lumo_struct) {
        fail(3999);
        return nullptr;
    }
    // the count is checked before the result is made: a refusal must cost nothing
    lumo_matrix* p = type == lumo_pointer ? pdata(v)[0] : nullptr;
    if (p && int64_t(p->cnt) + m * n > 2147483647) {
        fail(3300);
        return nullptr;
    }
    tmp_guard r(m_mkmat(m_tname, type, uint64_t(m), uint64_t(n)));
    if (!r.x) return nullptr;
    int rc = type == lumo_pointer ? fillpointer(r.x, v) : type == lumo_struct ? fillstruct(r.x, v) : fillscalar(r.x, v);
    return rc ? nullptr : r.release();
}

// The block matrix of m x n copies of v.
lumo_matrix* jblock(int64_t m, int64_t n, lumo_matrix* v)
{
    uint64_t rows, cols;
    if (m_canmultiply(&rows, uint64_t(m), uint64_t(v->rows)) || m_canmultiply(&cols, uint64_t(n), uint64_t(v->cols))) {
        fail(3300);
        return nullptr;
    }
    int type = v->eltype;
    tmp_guard r(m_mkmat(m_tname, type, rows, cols));
    if (!r.x) return nullptr;
    if (rows == 0 || cols == 0) return r.release();
    int64_t vr = v->rows, vc = v->cols;
    if ((type == lumo_real || type == lumo_complex) && !isview(v)) {
        // copy the first block row, then whole block rows: one memcpy per row segment
        int64_t planes = type == lumo_complex ? 2 : 1;
        int64_t rn = nelem(r.x), vn = nelem(v);
        for (int64_t pl = 0; pl < planes; ++pl) {
            double* d = rdata(r.x) + pl * rn;
            const double* s = rdata(v) + pl * vn;
            for (int64_t i = 0; i < vr; ++i)
                for (int64_t b = 0; b < n; ++b) std::memcpy(d + i * int64_t(cols) + b * vc, s + i * vc, size_t(vc) * 8);
            for (int64_t a = 1; a < m; ++a) std::memcpy(d + a * vr * int64_t(cols), d, size_t(vr) * cols * 8);
        }
        return r.release();
    }
    for (int64_t a = 0; a < m; ++a)
        for (int64_t b = 0; b < n; ++b)
            if (matcpy_x_x(r.x, a * vr, b * vc, v, 0, 0, vr, vc)) return nullptr;
    return r.release();
}

// colshape() and rowshape(): A's elements in their row-major order under new dimensions.
void reshape(int argc, bool bycols)
{
    lumo_matrix* a = arg(argc, 0);
    lumo_matrix* nx = arg(argc, 1);
    int64_t n;
    if (notmat(a) || aview(a) || idxarg(nx, &n)) return;
    // the size checks come before n is popped, so that a failure leaves both arguments
    int64_t t = nelem(a), other = 0;
    if (n > 0 ? t % n != 0 || t / n > 2147483647 : t != 0) {
        fail(3300);
        return;
    }
    if (n > 0) other = t / n;
    m_pop();
    lumo_matrix* r;
    if (a->cnt == 1 && !a->name[0]) {
        r = a;   // only the stack holds it: take it over
    } else {
        r = m_dupmat(a);
        if (!r) return;
    }
    r->rows = static_cast<int32_t>(bycols ? other : n);
    r->cols = static_cast<int32_t>(bycols ? n : other);
    if (r != a) finish(1, r);
    else m_xeqerrid = nullptr;
}

}  // namespace

void biI(int argc)
{
    enter("I()");
    if (breakpoll()) return;
    int64_t m, n;
    if (argc == 1) {
        lumo_matrix* x = arg(argc, 0);
        if (notmat(x) || aview(x) || notrealx(x) || not1x1(x) || getidx0(x, &n)) return;
        m = n;
    } else {
        lumo_matrix* mx = arg(argc, 0);
        lumo_matrix* nx = arg(argc, 1);
        if (notmat(nx) || aview(nx) || notrealx(nx) || not1x1(nx)) return;
        if (notmat(mx) || aview(mx) || notrealx(mx) || not1x1(mx)) return;
        if (getidx0(mx, &m) || getidx0(nx, &n)) return;
    }
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(m), uint64_t(n));
    if (!r) return;
    double* d = rdata(r);
    if (m && n) std::memset(d, 0, size_t(m) * size_t(n) * sizeof(double));
    for (int64_t k = 0, e = m < n ? m : n; k < e; ++k) d[k * n + k] = 1;
    finish(argc, r);
}

void biJ(int argc)
{
    enter("J()");
    if (breakpoll()) return;
    lumo_matrix* mx = arg(argc, 0);
    lumo_matrix* nx = arg(argc, 1);
    lumo_matrix* v = arg(argc, 2);
    if (notmat(v) || notmat(mx) || notmat(nx)) return;
    if (aview(mx) || aview(nx) || not1x1(mx) || not1x1(nx) || notrealx(mx) || notrealx(nx)) return;
    int64_t m, n;
    if (getidx0(mx, &m) || getidx0(nx, &n)) return;
    bool scalar = v->rows == 1 && v->cols == 1 && !isview(v);
    if (!j_takes_blocks() && !scalar) {
        if (aview(v) || not1x1(v)) return;
    }
    finish(argc, scalar ? jscalar(m, n, v) : jblock(m, n, v));
}

void biJ2(int argc)
{
    enter("J2()");
    if (breakpoll()) return;
    lumo_matrix* v = arg(argc, 0);
    lumo_matrix* mx = arg(argc, 1);
    lumo_matrix* nx = arg(argc, 2);
    if (notmat(v) || notmat(mx) || notmat(nx)) return;
    if (aview(v) || aview(mx) || aview(nx) || not1x1(v) || not1x1(mx) || not1x1(nx)) return;
    if (notrealx(mx) || notrealx(nx)) return;
    int64_t m, n;
    if (getidx0(mx, &m) || getidx0(nx, &n)) return;
    if (v->eltype != lumo_real && v->eltype != lumo_complex && v->eltype != lumo_string_t) {
        fail(3999);
        return;
    }
    finish(argc, jscalar(m, n, v));
}

void biuniform(int argc)
{
    enter("uniform()");
    if (breakpoll()) return;
    lumo_matrix* mx = arg(argc, 0);
    lumo_matrix* nx = arg(argc, 1);
    if (notmat(mx) || aview(mx) || not1x1(mx) || notrealx(mx)) return;
    if (notmat(nx) || aview(nx) || not1x1(nx) || notrealx(nx)) return;
    int64_t m, n;
    if (getidx0(mx, &m) || getidx0(nx, &n)) return;
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(m), uint64_t(n));
    if (!r) return;
    double* d = rdata(r);
    for (int64_t k = 0, e = m * n; k < e; ++k) d[k] = urnuni();
    finish(argc, r);
}

void biuniformseed(int argc)
{
    enter("uniformseed()");
    if (breakpoll()) return;
    if (argc == 0) {
        char buf[64];
        geturnseed(buf);
        finish(0, strscalar(buf, static_cast<int64_t>(std::strlen(buf))));
        return;
    }
    lumo_matrix* s = arg(argc, 0);
    if (notmat(s) || aview(s) || not1x1(s)) return;
    if (s->eltype == lumo_real) {
        seturnseed_i4(int4ofdouble(rdata(s)[0]));
    } else if (s->eltype == lumo_string_t) {
        lumo_string* t = sdata(s)[0];
        if (seturnseed(t ? lstext(t) : "") != 0) {
            fail(3300);
            return;
        }
    } else {
        fail(3255);
        return;
    }
    finishvoid(argc);
}

void bimissingof(int argc)
{
    enter("missingof()");
    lumo_matrix* x = arg(argc, 0);
    int type = mo_type(x) == mo_matrix_type ? int(x->eltype) : int(lumo_real);
    if (type != lumo_complex && type != lumo_string_t && type != lumo_pointer && type != lumo_struct) type = lumo_real;
    lumo_matrix* r = m_mkmat(m_tname, type, 1, 1);
    if (!r) return;
    if (type == lumo_real) rdata(r)[0] = misval;
    if (type == lumo_complex) rdata(r)[0] = rdata(r)[1] = misval;
    finish(argc, r);
}

void bidiagonal(int argc)
{
    enter("diagonal()");
    lumo_matrix* a = arg(argc, 0);
    if (notmat(a) || notnumeric(a)) return;
    if (breakpoll()) return;
    int64_t k = a->rows < a->cols ? a->rows : a->cols;
    lumo_matrix* r = m_mkmat(m_tname, a->eltype, uint64_t(k), 1);
    if (!r) return;
    double* d = rdata(r);
    int64_t c = a->cols;
    if (isview(a)) {
        for (int64_t i = 0; i < k; ++i) d[i] = v_el(a, i, i);
    } else {
        const double* s = rdata(a);
        for (int64_t i = 0; i < k; ++i) d[i] = s[i * c + i];
        if (a->eltype == lumo_complex) {
            const double* si = s + nelem(a);
            for (int64_t i = 0; i < k; ++i) d[k + i] = si[i * c + i];
        }
    }
    finish(argc, r);
}

void bicolshape(int argc)
{
    enter("colshape()");
    reshape(argc, true);
}

void birowshape(int argc)
{
    enter("rowshape()");
    reshape(argc, false);
}

void bi_fillmissing(int argc)
{
    enter("_fillmissing()");
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || aview(x) || fillwithmissing(x)) return;
    finishvoid(argc);
}
