// lumo/runtime/subscr.cpp: list subscripts x[i] and x[r, c], fetched and stored. A list is a real
// scalar or vector of 1-based positions, in any order and with repeats; a missing scalar means
// every row or column. 1 x 1 lists take a direct path with no index arrays; whole rows move as
// one block copy each. Fetches from pointer and structure arrays share the elements; stores
// into a structure array copy the instance.
#include <algorithm>
#include <cstring>
#include <vector>

#include "lumo/runtime/ops_internal.h"

using namespace opsx;
using i64 = int64_t;

// The 0-based index list of a list object selecting among n; *all = 1 for a missing scalar.
// Returns the number of entries, 0 for an empty list, -1 with 3301 for a value that is no
// position (1 <= f <= n, truncated).
int fillinidx(int32_t* idx, int* all, lumo_matrix* list, i64 n)
{
    i64 k = nelem(list);
    *all = 0;
    if (k == 0) return 0;
    if (k == 1 && relof1(list, 0) >= misval) {
        *all = 1;
        for (i64 e = 0; e < n; ++e) idx[e] = int32_t(e);
        return int(n);
    }
    for (i64 e = 0; e < k; ++e) {
        double f = relof1(list, e);
        if (!(f >= 1 && f <= double(n))) {
            m_xrc = 3301;
            return -1;
        }
        idx[e] = int32_t(f) - 1;
    }
    return int(k);
}

namespace {

inline bool isvec(const lumo_matrix* x) { return x->rows == 1 || x->cols == 1; }

// A position of a 1 x 1 list among n: 0-based, -1 for missing, -2 with 3301 when no position.
i64 onepos(lumo_matrix* list, i64 n)
{
    double f = relof1(list, 0);
    if (f >= misval) return -1;
    if (!(f >= 1 && f <= double(n))) return m_xrc = 3301, -2;
    return i64(f) - 1;
}

// An index array sized for a list (or for the bound, when the list stands for all).
struct idxarray {
    std::vector<int32_t> v;
    int all = 0;
    int n = 0;
    bool fill(lumo_matrix* list, i64 bound)
    {
        // room for every position only when a missing scalar stands for all of them
        i64 k = nelem(list);
        bool every = k == 1 && relof1(list, 0) >= misval;
        v.resize(size_t(every ? bound : k) + 1);
        n = fillinidx(v.data(), &all, list, bound);
        return n >= 0;
    }
};

// ---- copies by source type ------------------------------------------------------------------------

// Copy one element, sharing pointer and structure elements (a fetch).
int fetchel(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    if (isview(s)) return elcpy_x_x(d, dr, dc, s, sr, sc);
    switch (s->eltype) {
    case lumo_real: rdata(d)[dr * d->cols + dc] = rdata(s)[sr * s->cols + sc]; return 0;
    case lumo_complex: elcpy_ca_ca(d, dr, dc, s, sr, sc); return 0;
    case lumo_pointer:
    case lumo_struct: elcpy_pa_pa(d, dr, dc, s, sr, sc); return 0;
    case lumo_string_t: return elcpy_sa_sa(d, dr, dc, s, sr, sc);
    }
    m_xrc = 3999;
    return 1;
}

int fetchblock(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    if (isview(s)) return matcpy_x_x(d, dr, dc, s, sr, sc, nr, nc);
    switch (s->eltype) {
    case lumo_real: return matcpy_ra_ra(d, dr, dc, s, sr, sc, nr, nc);
    case lumo_complex: return matcpy_ca_ca(d, dr, dc, s, sr, sc, nr, nc);
    case lumo_pointer:
    case lumo_struct: return matcpy_pa_pa(d, dr, dc, s, sr, sc, nr, nc);
    case lumo_string_t: return matcpy_sa_sa(d, dr, dc, s, sr, sc, nr, nc);
    }
    m_xrc = 3999;
    return 1;
}

// Copy into a store's target: the specialised copy for two arrays of one type, else the
// type-checking one.
int storeel(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc)
{
    if (!isview(d) && !isview(s) && d->eltype == s->eltype) {
        switch (s->eltype) {
        case lumo_real: rdata(d)[dr * d->cols + dc] = rdata(s)[sr * s->cols + sc]; return 0;
        case lumo_complex: elcpy_ca_ca(d, dr, dc, s, sr, sc); return 0;
        case lumo_pointer: elcpy_pa_pa(d, dr, dc, s, sr, sc); return 0;
        case lumo_struct: return elcpy_stc_stc(d, dr, dc, s, sr, sc);
        }
    }
    return elcpy_x_x(d, dr, dc, s, sr, sc);
}

int storeblock(lumo_matrix* d, i64 dr, i64 dc, lumo_matrix* s, i64 sr, i64 sc, i64 nr, i64 nc)
{
    if (!isview(d) && !isview(s) && d->eltype == s->eltype) {
        switch (s->eltype) {
        case lumo_real: return matcpy_ra_ra(d, dr, dc, s, sr, sc, nr, nc);
        case lumo_complex: return matcpy_ca_ca(d, dr, dc, s, sr, sc, nr, nc);
        case lumo_pointer: return matcpy_pa_pa(d, dr, dc, s, sr, sc, nr, nc);
        case lumo_struct: return matcpy_stc_stc(d, dr, dc, s, sr, sc, nr, nc);
        }
    }
    return matcpy_x_x(d, dr, dc, s, sr, sc, nr, nc);
}

// ---- fetch -------------------------------------------------------------------------------------

// The selected rows and columns of src as a new temporary; null on failure.
lumo_matrix* oplsubscr_4(lumo_matrix* src, i64 nr, const int32_t* ri, i64 nc, int call, const int32_t* ci)
{
    lumo_matrix* r = m_mkmat(m_tname, src->eltype, uint64_t(nr), uint64_t(nc));
    if (!r || nr == 0 || nc == 0) return r;
    for (i64 i = 0; i < nr; ++i) {
        int rc = 0;
        if (call) {
            rc = fetchblock(r, i, 0, src, ri[i], 0, 1, src->cols);
        } else {
            for (i64 j = 0; j < nc && !rc; ++j) rc = fetchel(r, i, j, src, ri[i], ci[j]);
        }
        if (rc) {
            mo_free(r);
            return nullptr;
        }
    }
    return r;
}

// One element of src as a 1 x 1 temporary.
lumo_matrix* fetchone(lumo_matrix* src, i64 r, i64 c)
{
    if (src->eltype != lumo_real && src->eltype != lumo_complex && src->eltype != lumo_string_t &&
        src->eltype != lumo_pointer && src->eltype != lumo_struct)
        return m_xrc = 3999, nullptr;
    lumo_matrix* t = src->eltype == lumo_real ? m_mktsmat() : m_mkmat(m_tname, src->eltype, 1, 1);
    if (!t) return nullptr;
    if (fetchel(t, 0, 0, src, r, c)) {
        mo_free(t);
        return nullptr;
    }
    return t;
}

// The whole of src, its rows, or its columns: rows r0.. and columns c0.. of the given counts.
lumo_matrix* fetchblockof(lumo_matrix* src, i64 r0, i64 c0, i64 nr, i64 nc)
{
    lumo_matrix* t = m_mkmat(m_tname, src->eltype, uint64_t(nr), uint64_t(nc));
    if (!t) return nullptr;
    if (nr && nc && fetchblock(t, 0, 0, src, r0, c0, nr, nc)) {
        mo_free(t);
        return nullptr;
    }
    return t;
}

// src, row list, column list.
void oplsubscr_u()
{
    lumo_matrix* cl = m_stak[0];
    lumo_matrix* rl = m_stak[-1];
    lumo_matrix* src = m_stak[-2];
    if (!ismat(src) || !ismat(rl) || !ismat(cl)) return void(m_xrc = 3102);
    if (rl->eltype != lumo_real || cl->eltype != lumo_real) return void(m_xrc = 3253);
    lumo_matrix* r;
    if (isscalar(rl) && isscalar(cl)) {
        i64 i = onepos(rl, src->rows);
        if (i == -2) return;
        i64 j = onepos(cl, src->cols);
        if (j == -2) return;
        if (i >= 0 && j >= 0) r = fetchone(src, i, j);
        else if (j >= 0) r = fetchblockof(src, 0, j, src->rows, 1);
        else if (i >= 0) r = fetchblockof(src, i, 0, 1, src->cols);
        else r = fetchblockof(src, 0, 0, src->rows, src->cols);
    } else {
        if (!isvec(rl) || !isvec(cl)) return void(m_xrc = 3301);
        idxarray ri, ci;
        if (!ri.fill(rl, src->rows) || !ci.fill(cl, src->cols)) return;
        r = oplsubscr_4(src, ri.n, ri.v.data(), ci.n, ci.all, ci.v.data());
    }
    if (!r) return;
    m_pop();
    m_pop();
    ++r->cnt;
    lumo_matrix* old = *m_stak;
    *m_stak = r;
    mo_drop(old);
}

// src, index list.
void oplsubscr1_u()
{
    lumo_matrix* l = m_stak[0];
    lumo_matrix* src = m_stak[-1];
    if (!ismat(src) || !ismat(l)) return void(m_xrc = 3102);
    if (!isvec(src) || !isvec(l)) return void(m_xrc = 3201);
    if (l->eltype != lumo_real) return void(m_xrc = 3253);
    bool onerow = src->rows == 1;
    lumo_matrix* r;
    if (isscalar(l)) {
        i64 k = onepos(l, nelem(src));
        if (k == -2) return;
        if (k >= 0) r = onerow ? fetchone(src, 0, k) : fetchone(src, k, 0);
        else r = fetchblockof(src, 0, 0, src->rows, src->cols);
    } else {
        idxarray li;
        if (!li.fill(l, nelem(src))) return;
        const int32_t zero = 0;
        r = onerow ? oplsubscr_4(src, 1, &zero, li.n, 0, li.v.data())
                   : oplsubscr_4(src, li.n, li.v.data(), 1, 0, &zero);
    }
    if (r) qppp(r);
}

// ---- store -------------------------------------------------------------------------------------

// One element by the store table's rules and codes.
void storeone(lumo_matrix* t, i64 r, i64 c, lumo_matrix* s)
{
    int ts = s->eltype;
    i64 k = r * t->cols + c;
    if (isview(t)) {
        if (t->eltype == lumo_string_t) {
            if (ts != lumo_string_t) return void(m_xrc = 3254);
            elcpy_sv_s(t, r, c, s, 0, 0);
        } else {
            if (ts != lumo_real) return void(m_xrc = 3253);
            v_sto_el(t, r, c, relof1(s, 0));
        }
        return;
    }
    switch (t->eltype) {
    case lumo_real:
        if (ts != lumo_real) return void(m_xrc = 3253);
        rdata(t)[k] = relof1(s, 0);
        return;
    case lumo_complex:
        if (ts == lumo_complex) return elcpy_ca_ca(t, r, c, s, 0, 0);
        if (ts != lumo_real) return void(m_xrc = 3250);
        return elcpy_ca_r(t, r, c, s, 0, 0);
    case lumo_pointer:
        if (ts != lumo_pointer && ts != lumo_struct) return void(m_xrc = 3257);
        return pelreplace(pdata(t), k, pdata(s)[0]);
    case lumo_struct:
        if (ts != lumo_struct) return void(m_xrc = 3259);
        elcpy_stc_stc(t, r, c, s, 0, 0);
        return;
    case lumo_string_t:
        if (ts != lumo_string_t) return void(m_xrc = 3254);
        elcpy_sa_s(t, r, c, s, 0, 0);
        return;
    }
    m_xrc = 3999;
}

// Copies src into the cells of t the index arrays select; src must be nr x nc (3301).
void oplstosmat_4(lumo_matrix* t, lumo_matrix* s, i64 nr, const int32_t* ri, i64 nc, int call, const int32_t* ci)
{
    if (s->rows != nr || s->cols != nc) return void(m_xrc = 3301);
    if (nr == 0 || nc == 0) return;
    for (i64 i = 0; i < nr; ++i) {
        if (call) {
            if (storeblock(t, ri[i], 0, s, i, 0, 1, nc)) return;
        } else {
            for (i64 j = 0; j < nc; ++j)
                if (storeel(t, ri[i], ci[j], s, i, j)) return;
        }
    }
}

void oplstosmat1u(lumo_matrix* t, lumo_matrix* s, lumo_matrix* l)
{
    if (!ismat(t) || !ismat(s) || !ismat(l)) return void(m_xrc = 3102);
    if (!isvec(t) || !isvec(l)) return void(m_xrc = 3201);
    if (l->eltype != lumo_real) return void(m_xrc = 3253);
    bool onerow = t->rows == 1;
    if (isscalar(l)) {
        i64 k = onepos(l, nelem(t));
        if (k == -2) return;
        if (k >= 0) {
            if (!isscalar(s)) return void(m_xrc = 3200);
            return onerow ? storeone(t, 0, k, s) : storeone(t, k, 0, s);
        }
        if (s->rows != t->rows || s->cols != t->cols) return void(m_xrc = 3200);
        if (nelem(t)) matcpy_x_x(t, 0, 0, s, 0, 0, t->rows, t->cols);
        return;
    }
    if (onerow ? s->rows != 1 : s->cols != 1) return void(m_xrc = 3200);
    idxarray li;
    if (!li.fill(l, nelem(t))) return;
    const int32_t zero = 0;
    if (s->rows == 1) oplstosmat_4(t, s, 1, &zero, li.n, 0, li.v.data());
    else oplstosmat_4(t, s, li.n, li.v.data(), 1, 0, &zero);
}

void oplstosmat2u(lumo_matrix* t, lumo_matrix* s, lumo_matrix* rl, lumo_matrix* cl)
{
    if (!ismat(t) || !ismat(s) || !ismat(rl) || !ismat(cl)) return void(m_xrc = 3102);
    if (rl->eltype != lumo_real || cl->eltype != lumo_real) return void(m_xrc = 3253);
    if (isscalar(rl) && isscalar(cl)) {
        i64 i = onepos(rl, t->rows);
        if (i == -2) return;
        i64 j = onepos(cl, t->cols);
        if (j == -2) return;
        if (i >= 0 && j >= 0) {
            if (!isscalar(s)) return void(m_xrc = 3200);
            return storeone(t, i, j, s);
        }
        i64 r0 = i >= 0 ? i : 0, c0 = j >= 0 ? j : 0;
        i64 nr = i >= 0 ? 1 : t->rows, nc = j >= 0 ? 1 : t->cols;
        if (s->rows != nr || s->cols != nc) return void(m_xrc = 3200);
        if (nr && nc) storeblock(t, r0, c0, s, 0, 0, nr, nc);
        return;
    }
    if (!isvec(rl) || !isvec(cl)) return void(m_xrc = 3301);
    idxarray ri, ci;
    if (!ri.fill(rl, t->rows) || !ci.fill(cl, t->cols)) return;
    oplstosmat_4(t, s, ri.n, ri.v.data(), ci.n, ci.all, ci.v.data());
}

// The store from a duplicate when the value is the target itself.
template <typename F>
void selfsafe(lumo_matrix* t, lumo_matrix* s, F store)
{
    if (s != t) return store(s);
    lumo_matrix* d = m_dupmat(s);
    if (!d) return;
    store(d);
    mo_free(d);
}

// value, list; target in the frame slot.
template <bool popvalue>
void oplstosmat1_slot()
{
    lumo_matrix* t = m_rt.frame[*++m_rt.pc];
    lumo_matrix* l = m_stak[0];
    selfsafe(t, m_stak[-1], [&](lumo_matrix* s) { oplstosmat1u(t, s, l); });
    if (m_xrc) return;
    m_pop();
    if (popvalue) m_pop();
}

// value, row list, column list; target in the frame slot.
template <bool popvalue>
void oplstosmat2_slot()
{
    lumo_matrix* t = m_rt.frame[*++m_rt.pc];
    lumo_matrix* cl = m_stak[0];
    lumo_matrix* rl = m_stak[-1];
    selfsafe(t, m_stak[-2], [&](lumo_matrix* s) { oplstosmat2u(t, s, rl, cl); });
    if (m_xrc) return;
    m_pop();
    m_pop();
    if (popvalue) m_pop();
}

// value, target, list.
void oplsstosmat1_u()
{
    lumo_matrix* l = m_stak[0];
    lumo_matrix* t = m_stak[-1];
    if (t->cnt == 1) return void(m_xrc = 3011);
    selfsafe(t, m_stak[-2], [&](lumo_matrix* s) { oplstosmat1u(t, s, l); });
    if (m_xrc) return;
    m_pop();
    m_pop();
}

// value, target, row list, column list.
void oplsstosmat2_u()
{
    lumo_matrix* cl = m_stak[0];
    lumo_matrix* rl = m_stak[-1];
    lumo_matrix* t = m_stak[-2];
    if (t->cnt == 1) return void(m_xrc = 3011);
    selfsafe(t, m_stak[-3], [&](lumo_matrix* s) { oplstosmat2u(t, s, rl, cl); });
    if (m_xrc) return;
    m_pop();
    m_pop();
    m_pop();
}

}  // namespace

void oplsubscr() { oplsubscr_u(); }
void oplsubscr1() { oplsubscr1_u(); }
void oplstosmat1() { oplstosmat1_slot<false>(); }
void oplstosmat1p() { oplstosmat1_slot<true>(); }
void oplstosmat2() { oplstosmat2_slot<false>(); }
void oplstosmat2p() { oplstosmat2_slot<true>(); }
void oplsstosmat1() { oplsstosmat1_u(); }
void oplsstosmat2() { oplsstosmat2_u(); }
