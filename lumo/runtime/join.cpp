// lumo/runtime/join.cpp: one element copied between matrices of every storage form (the
// single-element side of matcpy.cpp), the row join \ and the column join , of every element
// type, and the splitter that walks a list of library names.
#include <cstdint>
#include <cstring>

#include "engine/base/codes.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

using i64 = int64_t;

namespace {

// Room for the longest string a dataset variable holds and its NUL.
constexpr int viewbuf = 248;

inline i64 at(const lumo_matrix* x, i64 r, i64 c) { return r * x->cols + c; }

// The real value of element (r, c) of a real array or view.
inline double realof(const lumo_matrix* s, i64 r, i64 c)
{
    return s->viewkind ? v_el(s, r, c) : static_cast<const double*>(s->data)[at(s, r, c)];
}

// A real value as complex element k: the missing-value rule of clearim.
inline void tocomplex(lumo_matrix* d, i64 k, double v)
{
    rdata(d)[k] = v;
    rdata(d)[nelem(d) + k] = v >= misval ? v : 0.0;
}

inline bool ismatrix(const lumo_matrix* x) { return mo_type(x) == mo_matrix_type; }

}  // namespace

// ---- one element -----------------------------------------------------------------------------

int elcpy_x_x(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    switch (d->eltype) {
    case lumo_real:
        if (s->eltype == lumo_real) return elcpy_r_r(d, dr, dc, s, sr, sc), 0;
        break;
    case lumo_complex:
        if (s->eltype == lumo_complex) return elcpy_ca_ca(d, dr, dc, s, sr, sc), 0;
        if (s->eltype == lumo_real) return elcpy_ca_r(d, dr, dc, s, sr, sc), 0;
        break;
    case lumo_string_t:
        if (s->eltype == lumo_string_t) return elcpy_s_s(d, dr, dc, s, sr, sc);
        break;
    case lumo_pointer:
        if (s->eltype == lumo_pointer) return elcpy_pa_pa(d, dr, dc, s, sr, sc), 0;
        break;
    case lumo_struct:
        if (s->eltype == lumo_struct) return elcpy_stc_stc(d, dr, dc, s, sr, sc);
        break;
    default:
        m_xrc = 3999;
        return 1;
    }
    m_xrc = 3250;
    return 1;
}

void elcpy_r_r(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    (d->viewkind ? elcpy_rv_r : elcpy_ra_r)(d, dr, dc, s, sr, sc);
}

void elcpy_ra_r(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    rdata(d)[at(d, dr, dc)] = realof(s, sr, sc);
}

void elcpy_rv_r(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    v_sto_el(d, dr, dc, realof(s, sr, sc));
}

void elcpy_ca_r(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    (s->viewkind ? elcpy_ca_rv : elcpy_ca_ra)(d, dr, dc, s, sr, sc);
}

void elcpy_ca_ra(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    tocomplex(d, at(d, dr, dc), rdata(s)[at(s, sr, sc)]);
}

void elcpy_ca_rv(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    tocomplex(d, at(d, dr, dc), v_el(s, sr, sc));
}

void elcpy_ca_ca(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    i64 k = at(d, dr, dc), j = at(s, sr, sc);
    std::memcpy(rdata(d) + k, rdata(s) + j, 8);
    std::memcpy(rdata(d) + nelem(d) + k, rdata(s) + nelem(s) + j, 8);
}

void elcpy_pa_pa(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    pelreplace(pdata(d), at(d, dr, dc), pdata(s)[at(s, sr, sc)]);
}

int elcpy_stc_stc(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    return matcpy_stc_stc(d, dr, dc, s, sr, sc, 1, 1);
}

int elcpy_s_s(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    return (s->viewkind ? elcpy_s_sv : elcpy_s_sa)(d, dr, dc, s, sr, sc);
}

int elcpy_s_sa(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    if (!d->viewkind) return elcpy_sa_sa(d, dr, dc, s, sr, sc);
    const lumo_string* e = sdata(s)[at(s, sr, sc)];
    v_sto_sel(d, dr, dc, e ? lstext(e) : "");
    return 0;
}

int elcpy_s_sv(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    return (d->viewkind ? elcpy_sv_sv : elcpy_sa_sv)(d, dr, dc, s, sr, sc);
}

int elcpy_sa_s(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    return (s->viewkind ? elcpy_sa_sv : elcpy_sa_sa)(d, dr, dc, s, sr, sc);
}

int elcpy_sa_sa(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    const lumo_string* e = sdata(s)[at(s, sr, sc)];
    if (selreplace(sdata(d), at(d, dr, dc), e ? lstext(e) : nullptr, lslen(e))) {
        if (!m_xrc) m_xrc = 3900;
        return 1;
    }
    return 0;
}

int elcpy_sa_sv(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    char buf[viewbuf];
    v_sel(s, sr, sc, buf);
    if (selreplace(sdata(d), at(d, dr, dc), buf, static_cast<i64>(std::strlen(buf)))) {
        if (!m_xrc) m_xrc = 3900;
        return 1;
    }
    return 0;
}

int elcpy_sv_s(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    if (s->viewkind) return elcpy_sv_sv(d, dr, dc, s, sr, sc);
    const lumo_string* e = sdata(s)[at(s, sr, sc)];
    v_sto_sel(d, dr, dc, e ? lstext(e) : "");
    return 0;
}

int elcpy_sv_sv(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    char buf[viewbuf];
    v_sto_sel(d, dr, dc, v_sel(s, sr, sc, buf));
    return 0;
}

// ---- the joins -------------------------------------------------------------------------------

namespace {

// The element type of a \ b or a , b; 0 with m_xrc 3250 when they cannot be joined. A string,
// pointer or structure a beside a complex b takes the complex rule, whose copy of a fails.
int jointype(const lumo_matrix* a, const lumo_matrix* b, int* type)
{
    int ta = a->eltype, tb = b->eltype;
    if (ta == lumo_complex || tb == lumo_complex) {
        if ((ta != lumo_real && ta != lumo_complex) || (tb != lumo_real && tb != lumo_complex)) return m_xrc = 3250, 0;
        *type = lumo_complex;
        return 1;
    }
    if (ta != tb || (ta != lumo_real && ta != lumo_string_t && ta != lumo_pointer && ta != lumo_struct))
        return m_xrc = 3250, 0;
    *type = ta;
    return 1;
}

// Copies src into dst at (r0, c0) by the result's type; 0, or 1 with m_xrc set.
int joincopy(lumo_matrix* dst, i64 r0, i64 c0, lumo_matrix* src)
{
    i64 nr = src->rows, nc = src->cols;
    switch (dst->eltype) {
    case lumo_real: return matcpy_r_r(dst, r0, c0, src, 0, 0, nr, nc);
    case lumo_complex: return matcpy_ca_x(dst, r0, c0, src, 0, 0, nr, nc);
    case lumo_pointer: return matcpy_pa_pa(dst, r0, c0, src, 0, 0, nr, nc);
    case lumo_struct: return matcpy_stc_stc(dst, r0, c0, src, 0, 0, nr, nc);
    default: return matcpy_s_s(dst, r0, c0, src, 0, 0, nr, nc);
    }
}

// Both joins: rows true stacks b under a, else sets it beside a.
void join(bool rows)
{
    lumo_matrix* b = m_stak[0];
    lumo_matrix* a = m_stak[-1];
    if (!ismatrix(a) || !ismatrix(b)) return void(m_xrc = 3102);
    if (rows ? a->cols != b->cols : a->rows != b->rows) return void(m_xrc = 3200);
    int type;
    if (!jointype(a, b, &type)) return;
    i64 n = rows ? i64(a->rows) + b->rows : i64(a->cols) + b->cols;
    if (n > INT32_MAX) return void(m_xrc = 3900);
    lumo_matrix* r = rows ? m_mkmat(m_tname, type, uint64_t(n), uint64_t(a->cols))
                          : m_mkmat(m_tname, type, uint64_t(a->rows), uint64_t(n));
    if (!r) {
        if (!m_xrc) m_xrc = 3900;
        return;
    }
    int failed;
    if (type == lumo_real && !a->viewkind && !b->viewkind) {
        // the left operand of a row join is one contiguous block of the result
        failed = rows ? (nelem(a) ? matcpy_ra_ra_full(r, a, a->rows, a->cols) : 0)
                      : matcpy_ra_ra(r, 0, 0, a, 0, 0, a->rows, a->cols);
        if (!failed)
            failed = rows ? matcpy_ra_ra(r, a->rows, 0, b, 0, 0, b->rows, b->cols)
                          : matcpy_ra_ra(r, 0, a->cols, b, 0, 0, b->rows, b->cols);
    } else {
        failed = joincopy(r, 0, 0, a);
        if (!failed) failed = rows ? joincopy(r, a->rows, 0, b) : joincopy(r, 0, a->cols, b);
    }
    if (failed) {
        if (!m_xrc) m_xrc = 3900;
        mo_free(r);
        return;
    }
    qppp(r);
}

}  // namespace

void opaddr() { join(true); }
void opaddc() { join(false); }

// ---- the library-name splitter -----------------------------------------------------------------

bool endch(char c) { return c == ' ' || c == ':' || c == ';' || c == '\0'; }

const char* nxtpel(const char* text, char* buffer)
{
    buffer[0] = '\0';
    if (!text) return nullptr;
    while (*text && endch(*text)) ++text;
    if (!*text) return nullptr;
    size_t n = 0;
    while (!endch(text[n])) {
        buffer[n] = text[n];
        ++n;
    }
    buffer[n] = '\0';
    return text + n;
}
