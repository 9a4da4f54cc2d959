// lumo/runtime/unary.cpp: the one-operand operators ' (conjugate transpose), ! and unary -, the
// range subscript x[|...|] for fetching and storing, the ranges a..b and a::b, and the pointer
// cast of a structure matrix. The one-operand operators work in place on an unshared operand
// where the layout allows; a single real element read or written through a range subscript
// takes no range decoding and no block copy.
#include <algorithm>
#include <cstring>
#include <utility>

#include "lumo/runtime/ops_internal.h"

using namespace opsx;
using i64 = int64_t;

const char oprowtoid[] = "..";
const char opcoltoid[] = "::";

namespace {

// The result r takes the place of the top entry, which is released.
void replacetop(lumo_matrix* r)
{
    lumo_matrix* old = *m_stak;
    ++r->cnt;
    *m_stak = r;
    mo_drop(old);
}

inline double conjim(double v) { return v >= misval ? v : -v; }

// ---- transpose ---------------------------------------------------------------------------------

void optrans_u()
{
    lumo_matrix* x = *m_stak;
    if (!ismat(x)) return void(m_xrc = 3102);
    i64 m = x->rows, n = x->cols, total = nelem(x);
    bool cx = x->eltype == lumo_complex;
    if (unshared(x) && (m == 1 || n == 1)) {
        std::swap(x->rows, x->cols);
        if (cx)
            for (i64 k = 0; k < total; ++k) rdata(x)[total + k] = conjim(rdata(x)[total + k]);
        return;
    }
    if (unshared(x) && m == n && x->eltype != lumo_raw) {
        if (!cx && opbreak()) return;
        // element words are 8 bytes for every type: doubles or pointers
        auto* w = static_cast<uint64_t*>(x->data);
        for (i64 i = 0; i < m; ++i)
            for (i64 j = i + 1; j < n; ++j) std::swap(w[i * n + j], w[j * n + i]);
        if (cx) {
            double* im = rdata(x) + total;
            for (i64 i = 0; i < m; ++i)
                for (i64 j = i; j < n; ++j) {
                    double a = conjim(im[i * n + j]), b = conjim(im[j * n + i]);
                    im[i * n + j] = b;
                    im[j * n + i] = a;
                }
        }
        return;
    }
    int t = x->eltype;
    if (t != lumo_real && t != lumo_complex && t != lumo_string_t && t != lumo_pointer && t != lumo_struct)
        return void(m_xrc = 3999);
    lumo_matrix* r = m_mkmat(m_tname, t, uint64_t(n), uint64_t(m));
    if (!r) return;
    if (t == lumo_real && !isview(x)) {
        m_transpose_plane(rdata(r), rdata(x), m, n);
    } else if (cx) {
        m_transpose_plane(rdata(r), rdata(x), m, n);
        m_transpose_plane(rdata(r) + total, rdata(x) + total, m, n);
        for (i64 k = 0; k < total; ++k) rdata(r)[total + k] = conjim(rdata(r)[total + k]);
    } else {
        for (i64 i = 0; i < m; ++i)
            for (i64 j = 0; j < n; ++j)
                if (elcpy_x_x(r, j, i, x, i, j)) return mo_free(r);
    }
    replacetop(r);
}

// ---- not and minus -----------------------------------------------------------------------------

void opnot_u()
{
    lumo_matrix* x = *m_stak;
    if (!ismat(x)) return void(m_xrc = 3102);
    if (x->eltype != lumo_real) return void(m_xrc = 3253);
    lumo_matrix* r = unshared(x) ? x : m_mkmat(m_tname, lumo_real, uint64_t(x->rows), uint64_t(x->cols));
    if (!r) return;
    i64 n = nelem(x);
    double* d = rdata(r);
    for (i64 k = 0; k < n; ++k) d[k] = relof1(x, k) == 0.0 ? 1.0 : 0.0;
    if (opbreak()) return void(r != x ? mo_free(r) : void());
    if (r != x) replacetop(r);
}

void opneg_u()
{
    lumo_matrix* x = *m_stak;
    if (!ismat(x)) return void(m_xrc = 3102);
    if (!isnumeric(x)) return void(m_xrc = 3251);
    lumo_matrix* r = unshared(x) ? x : m_mkmat(m_tname, x->eltype, uint64_t(x->rows), uint64_t(x->cols));
    if (!r) return;
    i64 n = nelem(x) * (x->eltype == lumo_complex ? 2 : 1);
    double* d = rdata(r);
    if (isview(x)) {
        for (i64 k = 0; k < n; ++k) {
            double v = v_el1(x, k);
            d[k] = v >= misval ? misval : -v;
        }
    } else {
        const double* s = rdata(x);
        for (i64 k = 0; k < n; ++k) d[k] = s[k] >= misval ? misval : -s[k];
    }
    if (opbreak()) return void(r != x ? mo_free(r) : void());
    if (r != x) replacetop(r);
}

// ---- range subscripts --------------------------------------------------------------------------

struct range {
    i64 r0, c0, r1, c1;
};

// A subscript value as a 0-based position among size, -1 for missing (an open end); -2 with
// 3301 for a value that is no position.
i64 getsub(const double* v, int k, i64 size)
{
    double f = v[k];
    if (f >= misval) return -1;
    if (!(f >= 1 && f < 2147483647.0) || i64(f) > size) {
        m_xrc = 3301;
        return -2;
    }
    return i64(f) - 1;
}

// The range of x that the subscript s selects; false with 3301.
bool setsub(range* g, const lumo_matrix* x, lumo_matrix* s)
{
    i64 sr = s->rows, sc = s->cols;
    if (sr < 1 || sr > 2 || sc < 1 || sc > 2) return m_xrc = 3301, false;
    const double* v = rdata(s);
    i64 rows = x->rows, cols = x->cols;
    i64 p[4];
    if (sc == 2) {
        // (r, k) or (r1, k1 \ r2, k2)
        for (int k = 0; k < 2 * int(sr); ++k)
            if ((p[k] = getsub(v, k, k % 2 == 0 ? rows : cols)) == -2) return false;
        if (sr == 1) {
            g->r0 = p[0] < 0 ? 0 : p[0];
            g->r1 = p[0] < 0 ? rows - 1 : p[0];
            g->c0 = p[1] < 0 ? 0 : p[1];
            g->c1 = p[1] < 0 ? cols - 1 : p[1];
        } else {
            g->r0 = p[0] < 0 ? 0 : p[0];
            g->c0 = p[1] < 0 ? 0 : p[1];
            g->r1 = p[2] < 0 ? rows - 1 : p[2];
            g->c1 = p[3] < 0 ? cols - 1 : p[3];
        }
    } else {
        bool isrow = rows == 1;
        if (!isrow && cols != 1) return m_xrc = 3301, false;
        i64 len = isrow ? cols : rows;
        for (int k = 0; k < int(sr); ++k)
            if ((p[k] = getsub(v, k, len)) == -2) return false;
        i64 lo = p[0] < 0 ? 0 : p[0];
        i64 hi = sr == 1 ? (p[0] < 0 ? len - 1 : p[0]) : (p[1] < 0 ? len - 1 : p[1]);
        if (isrow) *g = {0, lo, 0, hi};
        else *g = {lo, 0, hi, 0};
    }
    if (g->r1 < g->r0 || g->c1 < g->c0) return m_xrc = 3301, false;
    return true;
}

// The checks of a subscript: a real array.
bool subok(lumo_matrix* s)
{
    if (!ismat(s)) return m_xrc = 3102, false;
    if (isview(s)) return m_xrc = 3103, false;
    if (s->eltype != lumo_real) return m_xrc = 3253, false;
    return true;
}

// The one-element fast path: the position of the element a one-row subscript names, or -1.
i64 fastelement(const lumo_matrix* x, lumo_matrix* s)
{
    if (s->rows != 1) return -1;
    const double* v = rdata(s);
    auto pos = [](double f, i64 size) -> i64 {
        return f >= 1 && f < 2147483647.0 && i64(f) <= size ? i64(f) - 1 : -1;
    };
    if (s->cols == 2) {
        i64 r = pos(v[0], x->rows), c = pos(v[1], x->cols);
        return r < 0 || c < 0 ? -1 : r * x->cols + c;
    }
    if (s->cols == 1 && (x->rows == 1 || x->cols == 1)) return pos(v[0], nelem(x));
    return -1;
}

void oprsubscr_u()
{
    lumo_matrix* s = m_stak[0];
    lumo_matrix* x = m_stak[-1];
    if (!subok(s)) return;
    if (!ismat(x)) return void(m_xrc = 3102);
    if (x->eltype == lumo_real && !isview(x)) {
        i64 k = fastelement(x, s);
        if (k >= 0) {
            lumo_matrix* r = m_mktsmatsto(rdata(x)[k]);
            if (r) qppp(r);
            return;
        }
    }
    if (opbreak()) return;
    range g;
    if (!setsub(&g, x, s)) return;
    i64 nr = g.r1 - g.r0 + 1, nc = g.c1 - g.c0 + 1;
    lumo_matrix* r = m_mkmat(m_tname, x->eltype, uint64_t(nr), uint64_t(nc));
    if (!r) return;
    if (matcpy_x_x(r, 0, 0, x, g.r0, g.c0, nr, nc)) return mo_free(r);
    qppp(r);
}

// The store shared by the three store instructions; the outcome only through m_xrc.
void oprstosmatu(lumo_matrix* t, lumo_matrix* v, lumo_matrix* s)
{
    if (!subok(s)) return;
    if (!ismat(t) || !ismat(v)) return void(m_xrc = 3102);
    if (t->eltype == lumo_real && !isview(t) && v->eltype == lumo_real && !isview(v) && isscalar(v)) {
        i64 k = fastelement(t, s);
        if (k >= 0) {
            rdata(t)[k] = rdata(v)[0];
            return;
        }
    }
    if (opbreak()) return;
    range g;
    if (!setsub(&g, t, s)) return;
    i64 nr = g.r1 - g.r0 + 1, nc = g.c1 - g.c0 + 1;
    if (v->rows != nr || v->cols != nc) return void(m_xrc = 3301);
    lumo_matrix* src = v;
    if (v == t && !(src = m_dupmat(v))) return;
    matcpy_x_x(t, g.r0, g.c0, src, 0, 0, nr, nc);
    if (src != v) mo_free(src);
}

// value, subscript on the stack; the target in the frame slot of the operand word.
template <bool popvalue>
void oprstosmat_slot()
{
    lumo_matrix* t = m_rt.frame[*++m_rt.pc];
    oprstosmatu(t, m_stak[-1], m_stak[0]);
    if (m_xrc) return;
    m_pop();
    if (popvalue) m_pop();
}

// value, target, subscript on the stack.
void oprsstosmat_u()
{
    lumo_matrix* t = m_stak[-1];
    if (t->cnt == 1) return void(m_xrc = 3011);
    oprstosmatu(t, m_stak[-2], m_stak[0]);
    if (m_xrc) return;
    m_pop();
    m_pop();
}

// ---- a..b and a::b -----------------------------------------------------------------------------

void oprcwrk(bool row)
{
    if (opbreak()) return;
    lumo_matrix* b = m_stak[0];
    lumo_matrix* a = m_stak[-1];
    if (!ismat(a) || !ismat(b)) return void(m_xrc = 3102);
    if (a->eltype != lumo_real || b->eltype != lumo_real) return void(m_xrc = 3253);
    if (!isscalar(a) || !isscalar(b)) return void(m_xrc = 3204);
    double x = relof1(a, 0), y = relof1(b, 0);
    m_pop();
    m_pop();
    lumo_matrix* r;
    if (x >= misval || y >= misval) {
        r = m_mktsmatsto(misval);
    } else if (x == y) {
        r = m_mktsmatsto(y);
    } else {
        double d = std::trunc(y - x);
        // the result holds |d| + 1 elements, at most 2147483647
        if (!(std::fabs(d) <= 2147483646.0)) return void(m_xrc = 3300);
        i64 n = i64(std::fabs(d)) + 1;
        double step = d < 0 ? -1.0 : 1.0;
        r = m_mkmat(m_tname, lumo_real, uint64_t(row ? 1 : n), uint64_t(row ? n : 1));
        if (!r) return;
        double* e = rdata(r);
        e[0] = x;
        for (i64 k = 1; k < n; ++k) e[k] = e[k - 1] + step;
    }
    if (!r) return;
    if (m_push(r)) return mo_free(r);
    m_xeqerrid = nullptr;
}

// ---- pointer cast ------------------------------------------------------------------------------

void opcastp_u()
{
    lumo_matrix* x = *m_stak;
    if (!ismat(x)) return void(m_xrc = 3102);
    if (x->eltype == lumo_pointer) return;
    if (x->eltype != lumo_struct) return void(m_xrc = 3257);
    lumo_matrix* r = m_mkmat(m_tname, lumo_pointer, uint64_t(x->rows), uint64_t(x->cols));
    if (!r) return;
    i64 n = nelem(x);
    for (i64 k = 0; k < n; ++k) pelreplace(pdata(r), k, pdata(x)[k]);
    replacetop(r);
}

}  // namespace

void optrans() { optrans_u(); }
void opnot() { opnot_u(); }
void opneg() { opneg_u(); }
void oprsubscr() { oprsubscr_u(); }
void oprstosmat() { oprstosmat_slot<false>(); }
void oprstosmatp() { oprstosmat_slot<true>(); }
void oprsstosmat() { oprsstosmat_u(); }
void oprowto()
{
    m_xeqerrid = oprowtoid;
    oprcwrk(true);
}
void opcolto()
{
    m_xeqerrid = opcoltoid;
    oprcwrk(false);
}
void opcastp() { opcastp_u(); }
