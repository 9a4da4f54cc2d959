// lumo/runtime/matcpy.cpp: block copies between matrices of every storage form: real, complex,
// string, pointer and structure arrays and real and string views. matcpy_x_x checks the pair of
// element types and dispatches; callers that know both forms call a kernel directly.
// Real and complex arrays move whole row segments with one memory copy (per plane for complex);
// views go element by element through the dataset accessors.
#include <cstring>

#include "engine/base/codes.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

using i64 = int64_t;

namespace {

double* rowptr(lumo_matrix* x, i64 r, i64 c) { return rdata(x) + r * x->cols + c; }
double* improw(lumo_matrix* x, i64 r, i64 c) { return rdata(x) + nelem(x) + r * x->cols + c; }

}  // namespace

int matcpy_x_x(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    matcpy_fn* k = nullptr;
    switch (d->eltype) {
    case lumo_real:
        if (s->eltype == lumo_real) k = matcpy_r_r;
        break;
    case lumo_complex:
        if (s->eltype == lumo_complex) k = matcpy_ca_ca;
        else if (s->eltype == lumo_real) k = matcpy_ca_r;
        break;
    case lumo_string_t:
        if (s->eltype == lumo_string_t) k = matcpy_s_s;
        break;
    case lumo_pointer:
        if (s->eltype == lumo_pointer || s->eltype == lumo_struct) k = matcpy_pa_pa;
        break;
    case lumo_struct:
        if (s->eltype == lumo_struct) k = matcpy_stc_stc;
        break;
    default:
        m_xrc = 3999;
        return 1;
    }
    if (!k) {
        m_xrc = 3250;
        return 1;
    }
    return k(d, dr, dc, s, sr, sc, nr, nc);
}

// ---- real -----------------------------------------------------------------------------------

int matcpy_r_r(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    return (d->viewkind ? matcpy_rv_r : matcpy_ra_r)(d, dr, dc, s, sr, sc, nr, nc);
}

int matcpy_ra_r(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    return (s->viewkind ? matcpy_ra_rv : matcpy_ra_ra)(d, dr, dc, s, sr, sc, nr, nc);
}

int matcpy_ra_ra(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    if (nc == d->cols && nc == s->cols) {   // whole rows: one copy
        std::memcpy(rowptr(d, dr, 0), rowptr(s, sr, 0), static_cast<size_t>(nr * nc) * 8);
        return 0;
    }
    for (i64 r = 0; r < nr; ++r)
        std::memcpy(rowptr(d, dr + r, dc), rowptr(s, sr + r, sc), static_cast<size_t>(nc) * 8);
    return 0;
}

int matcpy_ra_ra_full(lumo_matrix* d, lumo_matrix* s, i64 rows, i64 cols)
{
    std::memcpy(d->data, s->data, static_cast<size_t>(rows * cols) * 8);
    return 0;
}

int matcpy_ra_rv(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    if (nr > 0 && nc > 0) v_getblock(s, sr, sc, nr, nc, rowptr(d, dr, dc), d->cols);
    return 0;
}

int matcpy_rv_r(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    return (s->viewkind ? matcpy_rv_rv : matcpy_rv_ra)(d, dr, dc, s, sr, sc, nr, nc);
}

int matcpy_rv_rv(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    for (i64 r = 0; r < nr; ++r)
        for (i64 c = 0; c < nc; ++c) v_sto_el(d, dr + r, dc + c, v_el(s, sr + r, sc + c));
    return 0;
}

int matcpy_rv_ra(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    for (i64 r = 0; r < nr; ++r) {
        const double* in = rowptr(s, sr + r, sc);
        for (i64 c = 0; c < nc; ++c) v_sto_el(d, dr + r, dc + c, in[c]);
    }
    return 0;
}

// ---- complex --------------------------------------------------------------------------------

int matcpy_ca_x(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    if (s->eltype == lumo_complex) return matcpy_ca_ca(d, dr, dc, s, sr, sc, nr, nc);
    if (s->eltype == lumo_real) return matcpy_ca_r(d, dr, dc, s, sr, sc, nr, nc);
    m_xrc = 3250;
    return 1;
}

int matcpy_ca_ca(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    for (i64 r = 0; r < nr; ++r) {
        std::memcpy(rowptr(d, dr + r, dc), rowptr(s, sr + r, sc), static_cast<size_t>(nc) * 8);
        std::memcpy(improw(d, dr + r, dc), improw(s, sr + r, sc), static_cast<size_t>(nc) * 8);
    }
    return 0;
}

int matcpy_ca_r(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    return (s->viewkind ? matcpy_ca_rv : matcpy_ca_ra)(d, dr, dc, s, sr, sc, nr, nc);
}

// The real plane of a complex array is addressed like a real array of the same shape.
int matcpy_ca_ra(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    for (i64 r = 0; r < nr; ++r)
        std::memcpy(rowptr(d, dr + r, dc), rowptr(s, sr + r, sc), static_cast<size_t>(nc) * 8);
    clearim(d, dr, dc, nr, nc);
    return 0;
}

int matcpy_ca_rv(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    matcpy_ra_rv(d, dr, dc, s, sr, sc, nr, nc);
    clearim(d, dr, dc, nr, nc);
    return 0;
}

// A complex element whose real part is missing carries the same missing value as imaginary part.
void clearim(lumo_matrix* x, i64 r0, i64 c0, i64 nr, i64 nc)
{
    for (i64 r = 0; r < nr; ++r) {
        const double* re = rowptr(x, r0 + r, c0);
        double* im = improw(x, r0 + r, c0);
        for (i64 c = 0; c < nc; ++c) im[c] = re[c] >= misval ? re[c] : 0.0;
    }
}

int matcpy_cai_ra(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    for (i64 r = 0; r < nr; ++r) {
        double* re = rowptr(d, dr + r, dc);
        double* im = improw(d, dr + r, dc);
        std::memcpy(im, rowptr(s, sr + r, sc), static_cast<size_t>(nc) * 8);
        for (i64 c = 0; c < nc; ++c) {
            if (re[c] >= misval)
                im[c] = re[c];
            else if (im[c] >= misval)
                re[c] = im[c];
        }
    }
    return 0;
}

int matcpy_ra_cai(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    for (i64 r = 0; r < nr; ++r) {
        double* o = rowptr(d, dr + r, dc);
        const double* re = rowptr(s, sr + r, sc);
        std::memcpy(o, improw(s, sr + r, sc), static_cast<size_t>(nc) * 8);
        for (i64 c = 0; c < nc; ++c)
            if (re[c] >= misval) o[c] = re[c];
    }
    return 0;
}

// ---- strings ----------------------------------------------------------------------------------

int matcpy_s_s(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    return (s->viewkind ? matcpy_s_sv : matcpy_s_sa)(d, dr, dc, s, sr, sc, nr, nc);
}

int matcpy_s_sa(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    return (d->viewkind ? matcpy_sv_sa : matcpy_sa_sa)(d, dr, dc, s, sr, sc, nr, nc);
}

int matcpy_s_sv(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    return (d->viewkind ? matcpy_sv_sv : matcpy_sa_sv)(d, dr, dc, s, sr, sc, nr, nc);
}

int matcpy_sa_s(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    return (s->viewkind ? matcpy_sa_sv : matcpy_sa_sa)(d, dr, dc, s, sr, sc, nr, nc);
}

int matcpy_sa_sa(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    lumo_string** out = sdata(d);
    lumo_string** in = sdata(s);
    for (i64 r = 0; r < nr; ++r)
        for (i64 c = 0; c < nc; ++c) {
            const lumo_string* e = in[(sr + r) * s->cols + sc + c];
            if (selreplace(out, (dr + r) * d->cols + dc + c, e ? lstext(e) : nullptr, lslen(e))) return 1;
        }
    return 0;
}

int matcpy_sa_sv(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    char buf[256];
    lumo_string** out = sdata(d);
    for (i64 r = 0; r < nr; ++r)
        for (i64 c = 0; c < nc; ++c) {
            v_sel(s, sr + r, sc + c, buf);
            if (selreplace(out, (dr + r) * d->cols + dc + c, buf, static_cast<i64>(std::strlen(buf)))) return 1;
        }
    return 0;
}

int matcpy_sv_sa(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    lumo_string** in = sdata(s);
    for (i64 r = 0; r < nr; ++r)
        for (i64 c = 0; c < nc; ++c) {
            const lumo_string* e = in[(sr + r) * s->cols + sc + c];
            v_sto_sel(d, dr + r, dc + c, e ? lstext(e) : "");
        }
    return 0;
}

int matcpy_sv_sv(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    char buf[256];
    for (i64 r = 0; r < nr; ++r)
        for (i64 c = 0; c < nc; ++c) v_sto_sel(d, dr + r, dc + c, v_sel(s, sr + r, sc + c, buf));
    return 0;
}

// ---- pointers and structures ----------------------------------------------------------------------

// The old targets are released before the copied ones are counted; a target the source shares
// with the destination holds the source's reference meanwhile, so it is never released here.
int matcpy_pa_pa(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    for (i64 r = 0; r < nr; ++r) {
        lumo_matrix** out = pdata(d) + (dr + r) * d->cols + dc;
        lumo_matrix** in = pdata(s) + (sr + r) * s->cols + sc;
        for (i64 c = 0; c < nc; ++c) {
            lumo_matrix* old = out[c];
            out[c] = nullptr;
            if (old) mo_drop(old);
        }
        std::memmove(out, in, static_cast<size_t>(nc) * sizeof(lumo_matrix*));
        for (i64 c = 0; c < nc; ++c)
            if (out[c]) ++out[c]->cnt;
    }
    return 0;
}

int matcpy_stc_stc(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    for (i64 r = 0; r < nr; ++r)
        for (i64 c = 0; c < nc; ++c)
            if (copyastruct(pdata(d) + (dr + r) * d->cols + dc + c, pdata(s)[(sr + r) * s->cols + sc + c])) return 1;
    return 0;
}

int copyastruct(lumo_matrix** slot, lumo_matrix* src)
{
    lumo_matrix* inst = *slot;
    if (!src) {
        *slot = nullptr;
        if (inst) mo_drop(inst);
        return 0;
    }
    int32_t n = src->rows;
    if (!inst) {
        inst = m_mkmat(m_tname, lumo_pointer, uint64_t(n), 1);
        if (!inst) return 1;
        inst->cnt = 1;
        *slot = inst;
    } else if (inst->eltype == lumo_pointer && !inst->viewkind && inst->rows == n && inst->cols == 1 && inst->size) {
        // the same instance object: others that refer to it see the new members
        for (int32_t k = 0; k < n; ++k) pelreplace(pdata(inst), k, nullptr);
    } else if (m_remkmat(inst, lumo_pointer, 0, uint64_t(n), 1)) {
        return 1;
    }
    for (int32_t k = 0; k < n; ++k) {
        lumo_matrix* m = pdata(src)[k];
        if (!m) continue;
        lumo_matrix* t = m_mkmat(m_tname, m->eltype, uint64_t(m->rows), uint64_t(m->cols));
        if (!t) return 1;
        t->cnt = 1;
        pdata(inst)[k] = t;
        if (cpymat(t, m, 0)) return 1;
    }
    return 0;
}
