// lumo/runtime/matrix.cpp: matrix objects: creation, reshaping, whole-object copies, string and
// pointer elements, checks, filling with missing values.
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/text.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_internal.h"
#include "lumo/runtime/runtime_state.h"

const char m_tname[] = "";

const char* viname(const char* name) { return name && name[0] ? name : "<tmp>"; }

const char* mateltypestr(int code)
{
    switch (code) {
    case lumo_real: return "real";
    case lumo_complex: return "complex";
    case lumo_string_t: return "string";
    case lumo_pointer: return "pointer";
    case lumo_struct: return "struct";
    default: return "unknown";
    }
}

namespace {

// Bytes of an array of rows x cols elements; false when a count or the product is too large
// (a count above 2147483647 would not fit the record's 32-bit fields).
bool arraybytes(int eltype, uint64_t rows, uint64_t cols, uint64_t* bytes)
{
    if (rows > INT32_MAX || cols > INT32_MAX) return false;
    uint64_t el = eltype == lumo_complex ? 16 : 8;
    uint64_t n = 0;
    if (m_canmultiply(&n, rows, cols) || m_canmultiply(bytes, n, el)) return false;
    return true;
}

uint64_t viewbytes(int kind, uint64_t rows, uint64_t cols)
{
    uint64_t b = kind == 1 ? cols * 4 + 4 : (rows + cols) * 4;
    return b < 8 ? 8 : b;
}

void nullelements(lumo_matrix* x)
{
    if (x->viewkind == 0 && x->size && (x->eltype == lumo_string_t || x->eltype == lumo_pointer || x->eltype == lumo_struct)) {
        const int64_t n = nelem(x);
        if (n == 1)
            static_cast<void**>(x->data)[0] = nullptr;   // the common 1 x 1, without a call
        else
            std::memset(x->data, 0, static_cast<size_t>(n) * sizeof(void*));
    }
}

}  // namespace

lumo_matrix* unable_to_alloc(int eltype, const char* name, uint64_t rows, uint64_t cols)
{
    char msg[160];
    std::snprintf(msg, sizeof msg, "unable to allocate %s %s[%" PRIu64 ",%" PRIu64 "]", mateltypestr(eltype),
                  viname(name), rows, cols);
    m_custom_xeqerr(3900, msg);
    return nullptr;
}

lumo_matrix* m_mkmat(const char* name, int eltype, uint64_t rows, uint64_t cols)
{
    uint64_t bytes;
    if (!arraybytes(eltype, rows, cols, &bytes)) return unable_to_alloc(eltype, name, rows, cols);
    bool named = name && name[0];
    lumo_matrix* x = mo_allocmat(named ? name : m_tname, named ? -1 : m_rt.depth, bytes);
    if (!x) return unable_to_alloc(eltype, name, rows, cols);
    x->cnt = named && m_rt.depth <= 0 ? 1 : 0;   // a temporary made outside a run has level -1 too
    x->rows = static_cast<int32_t>(rows);
    x->cols = static_cast<int32_t>(cols);
    x->eltype = static_cast<int16_t>(eltype);
    x->viewkind = 0;
    nullelements(x);
    return x;
}

lumo_matrix* m_mkglobalmat(const char* name, int eltype, uint64_t rows, uint64_t cols)
{
    lumo_matrix* x = m_mkmat(name, eltype, rows, cols);
    if (x) {
        x->cnt = 1;
        x->level = -1;
    }
    return x;
}

double findglobalrs(const char* name, double dflt)
{
    lumo_matrix* x = findglobalmat(name);
    if (!x || x->eltype != lumo_real || x->rows != 1 || x->cols != 1) return dflt;
    return x->viewkind ? v_el(x, 0, 0) : rdata(x)[0];
}

lumo_matrix* m_mktsmat()
{
    lumo_matrix* x = mo_allocmat(m_tname, m_rt.depth, 8);
    if (!x) return unable_to_alloc(lumo_real, m_tname, 1, 1);
    x->cnt = 0;
    x->rows = x->cols = 1;
    x->eltype = lumo_real;
    x->viewkind = 0;
    return x;
}

lumo_matrix* m_mktsmatsto(double v)
{
    lumo_matrix* x = m_mktsmat();
    if (x) rdata(x)[0] = v;
    return x;
}

lumo_matrix* m_mktodd(size_t size)
{
    if (size == 0) size = 8;
    lumo_matrix* x = mo_allocmat(m_tname, m_rt.depth, size);
    if (!x) {
        char msg[80];
        std::snprintf(msg, sizeof msg, "unable to allocate <tmp> of %ld bytes", static_cast<long>(size));
        m_custom_xeqerr(3900, msg);
        return nullptr;
    }
    x->cnt = 0;
    x->rows = x->cols = 1;
    x->eltype = lumo_raw;
    x->viewkind = 0;
    return x;
}

lumo_matrix* m_mktview(int eltype, int kind, int rows, int cols)
{
    lumo_matrix* x = mo_allocmat(m_tname, m_rt.depth, viewbytes(kind, uint64_t(rows), uint64_t(cols)));
    if (!x) return unable_to_alloc(eltype, m_tname, uint64_t(rows), uint64_t(cols));
    x->cnt = 0;
    x->rows = rows;
    x->cols = cols;
    x->eltype = static_cast<int16_t>(eltype);
    x->viewkind = static_cast<uint8_t>(kind);
    return x;
}

lumo_matrix* m_dupmat(lumo_matrix* x)
{
    if (x->eltype == lumo_raw) {
        lumo_matrix* t = m_mktodd(x->size);
        if (t) std::memcpy(t->data, x->data, x->size);
        return t;
    }
    lumo_matrix* t = m_mkmat(m_tname, x->eltype, uint64_t(x->rows), uint64_t(x->cols));
    if (!t) return nullptr;
    if (!x->viewkind && (x->eltype == lumo_real || x->eltype == lumo_complex)) {
        if (t->size) std::memcpy(t->data, x->data, t->size);
        return t;
    }
    if (nelem(x) && matcpy_x_x(t, 0, 0, x, 0, 0, x->rows, x->cols)) {
        mo_freemat(t);
        return nullptr;
    }
    return t;
}

void* m_malloc(size_t size)
{
    void* p = mo_blockalloc(size ? size : 8);
    if (!p) m_custom_xeqerr(3900, "unable to allocate working space");
    return p;
}

void* m_tryalloc(size_t size) { return mo_blockalloc(size ? size : 8); }

void m_rmglobalmat(const char* name)
{
    // Removing a named object is the utility commands' m_rmobject: until it lands the global
    // loses its name's reference here.
    lumo_matrix* x = findglobalmat(name);
    if (!x) return;
    m_setname(x, m_tname);
    mo_drop(x);
}

// ---- reshaping and copying ---------------------------------------------------------------------

int m_remkmat(lumo_matrix* x, int eltype, int viewkind, uint64_t rows, uint64_t cols)
{
    uint64_t bytes = 0;
    bool ok = viewkind ? rows <= INT32_MAX && cols <= INT32_MAX : arraybytes(eltype, rows, cols, &bytes);
    if (ok && viewkind) bytes = viewbytes(viewkind, rows, cols);
    if (ok && bytes == 0) bytes = 8;
    if (!ok || mo_resize(x, bytes)) {
        mo_dropstorage(x);
        x->eltype = static_cast<int16_t>(eltype);
        x->viewkind = 0;
        x->rows = x->cols = 0;
        m_xrc = 3900;
        return 1;
    }
    x->eltype = static_cast<int16_t>(eltype);
    x->viewkind = static_cast<uint8_t>(viewkind);
    x->rows = static_cast<int32_t>(rows);
    x->cols = static_cast<int32_t>(cols);
    nullelements(x);
    return 0;
}

int remakemiss(lumo_matrix* x, int eltype, uint64_t rows, uint64_t cols)
{
    if (m_remkmat(x, eltype, 0, rows, cols)) return 1;
    return fillwithmissing(x);
}

void m_swapmat(lumo_matrix* a, lumo_matrix* b)
{
    std::swap(a->data, b->data);
    std::swap(a->size, b->size);
    std::swap(a->rows, b->rows);
    std::swap(a->cols, b->cols);
    std::swap(a->eltype, b->eltype);
    std::swap(a->viewkind, b->viewkind);
}

int cpymat(lumo_matrix* dst, lumo_matrix* src, int swapok)
{
    if (dst == src) return dst->viewkind ? viewtoarray(dst) : 0;
    if (!src->viewkind && swapok && src->cnt == 1) {
        m_swapmat(dst, src);
        return 0;
    }
    if (dst->viewkind || dst->rows != src->rows || dst->cols != src->cols || dst->eltype != src->eltype) {
        if (m_remkmat(dst, src->eltype, 0, uint64_t(src->rows), uint64_t(src->cols))) return 1;
    }
    if (!src->viewkind && (src->eltype == lumo_real || src->eltype == lumo_complex)) {
        size_t n = static_cast<size_t>(nelem(src)) * (src->eltype == lumo_complex ? 16 : 8);
        if (n) std::memcpy(dst->data, src->data, n);
        return 0;
    }
    if (src->eltype == lumo_raw) {
        if (mo_resize(dst, src->size)) {
            m_xrc = 3900;
            return 1;
        }
        std::memcpy(dst->data, src->data, src->size);
        return 0;
    }
    if (nelem(src) == 0) return 0;
    return matcpy_x_x(dst, 0, 0, src, 0, 0, src->rows, src->cols);
}

int viewtoarray(lumo_matrix* x)
{
    lumo_matrix* v = m_mktview(x->eltype, x->viewkind, x->rows, x->cols);
    if (!v) return 1;
    if (v->size != x->size) {
        mo_freemat(v);
        m_xrc = 3999;
        return 1;
    }
    std::memcpy(v->data, x->data, x->size);
    int rc = m_remkmat(x, x->eltype, 0, uint64_t(x->rows), uint64_t(x->cols));
    if (!rc) rc = viewtoarray2(x, v);
    mo_freemat(v);
    return rc;
}

int viewtoarray2(lumo_matrix* x, lumo_matrix* view)
{
    int64_t n = nelem(x);
    if (x->eltype == lumo_string_t) {
        char buf[256];
        for (int64_t k = 0; k < n; ++k) {
            v_sel1(view, k, buf);
            if (selreplace(sdata(x), k, buf, static_cast<int64_t>(std::strlen(buf)))) return 1;
        }
        return 0;
    }
    if (n) v_getblock(view, 0, 0, x->rows, x->cols, rdata(x), x->cols);
    return 0;
}

// ---- string and pointer elements ---------------------------------------------------------------

void selinit(lumo_matrix* x)
{
    if (x->size) std::memset(x->data, 0, static_cast<size_t>(nelem(x)) * sizeof(lumo_string*));
}

void pelinit(lumo_matrix* x)
{
    if (x->size) std::memset(x->data, 0, static_cast<size_t>(nelem(x)) * sizeof(lumo_matrix*));
}

void selfree(lumo_matrix* x)
{
    if (x->eltype != lumo_string_t || x->viewkind || !x->size) return;
    lumo_string** s = sdata(x);
    for (int64_t k = 0, n = nelem(x); k < n; ++k) {
        std::free(s[k]);
        s[k] = nullptr;
    }
}

namespace {

// The element at index made n bytes long; its bytes are zeroed when zero is set, else left as
// they come (the terminating zero is written either way).
int makeel(lumo_string** array, int64_t index, int64_t n, bool zero)
{
    lumo_string*& el = array[index];
    if (n == 0) {
        std::free(el);
        el = nullptr;
        return 0;
    }
    if (el && el->len == n + 1) return 0;
    std::free(el);
    el = nullptr;
    if (n > INT32_MAX - 5) {
        m_custom_xeqerr(3900, "unable to allocate string");
        return 1;
    }
    auto* p = static_cast<lumo_string*>(mo_blockalloc(static_cast<size_t>(n) + 5));
    if (!p) {
        m_custom_xeqerr(3900, "unable to allocate string");
        return 1;
    }
    if (zero)
        std::memset(p, 0, static_cast<size_t>(n) + 5);
    else
        lstext(p)[n] = '\0';
    p->len = static_cast<int32_t>(n + 1);
    el = p;
    return 0;
}

}  // namespace

int selrecreate(lumo_string** array, int64_t index, int64_t n) { return makeel(array, index, n, true); }

int selrecreatefill(lumo_string** array, int64_t index, int64_t n) { return makeel(array, index, n, false); }

int selreplace(lumo_string** array, int64_t index, const char* bytes, int64_t n)
{
    if (!bytes || n == 0) return selrecreate(array, index, 0);
    if (selrecreatefill(array, index, n)) return 1;
    std::memcpy(lstext(array[index]), bytes, static_cast<size_t>(n));
    return 0;
}

lumo_string* selexch(lumo_string** array, int64_t index)
{
    lumo_string* s = array[index];
    array[index] = nullptr;
    return s;
}

int exstrcmp(const lumo_string* a, const lumo_string* b)
{
    int32_t la = lslen(a), lb = lslen(b);
    if (la <= 0 && lb <= 0) return 0;
    if (la <= 0) return -1;
    if (lb <= 0) return 1;
    int c = std::memcmp(lstext(a), lstext(b), static_cast<size_t>(la < lb ? la : lb));
    if (c || la == lb) return c;
    return la < lb ? -1 : 1;
}

void pelreplace(lumo_matrix** array, int64_t index, lumo_matrix* p)
{
    if (p) ++p->cnt;
    lumo_matrix* old = array[index];
    array[index] = p;
    if (old) mo_drop(old);
}

// ---- checks ------------------------------------------------------------------------------------

int m_checkrandc(int64_t rows, int64_t cols)
{
    if (static_cast<uint64_t>(rows) <= INT32_MAX && cols >= 0 && cols <= INT32_MAX) return 0;
    m_xrc = 3300;
    return 1;
}

int m_canmultiply(uint64_t* out, uint64_t a, uint64_t b)
{
    if (a == 0 || b == 0) {
        *out = 0;
        return 0;
    }
    *out = a * b;
    return b != *out / a;
}

int m_canadd(int64_t* out, int64_t a, int64_t b)
{
    int64_t s;
    if (__builtin_add_overflow(a, b, &s)) return 1;
    *out = s;
    return 0;
}

int notpconform(const lumo_matrix* a, const lumo_matrix* b)
{
    if (a->rows == b->rows && a->cols == b->cols) return 0;
    m_xrc = 3200;
    return -1;
}

bool iscconformable(int64_t m, int64_t n, const lumo_matrix* x)
{
    return (x->rows == m && x->cols == n) || (x->rows == 1 && x->cols == 1) || (x->rows == m && x->cols == 1) ||
           (x->rows == 1 && x->cols == n);
}

int64_t cconformidx(int64_t m, int64_t n, int64_t i, int64_t j, const lumo_matrix* x)
{
    if (x->rows == m && x->cols == n) return i * n + j;
    if (x->rows == 1 && x->cols == 1) return 0;
    if (x->rows == m && x->cols == 1) return i;
    return j;
}

int64_t notvector(const lumo_matrix* x)
{
    if (x->rows == 1 || x->cols == 1) return x->rows > x->cols ? x->rows : x->cols;
    m_xrc = 3200;
    return -1;
}

namespace {
int check(bool ok, int code)
{
    if (ok) return 0;
    m_xrc = code;
    return -1;
}
}  // namespace

int notreal(const lumo_matrix* x) { return check(x->eltype == lumo_real, 3253); }
int notstr(const lumo_matrix* x) { return check(x->eltype == lumo_string_t, 3254); }
int notscalar(const lumo_matrix* x) { return check(x->rows == 1 && x->cols == 1, 3204); }
int notscalarorvoid(const lumo_matrix* x)
{
    return check((x->rows == 1 && x->cols == 1) || (x->rows == 0 && x->cols == 0), 3204);
}

// ---- fill and test -----------------------------------------------------------------------------

int fillwithmissing(lumo_matrix* x)
{
    if (x->viewkind) {
        m_xrc = 3103;
        return 1;
    }
    int64_t n = nelem(x);
    if (!x->size) n = 0;
    switch (x->eltype) {
    case lumo_real:
    case lumo_complex: {
        double* d = rdata(x);
        int64_t m = x->eltype == lumo_complex ? 2 * n : n;
        for (int64_t k = 0; k < m; ++k) d[k] = misval;
        return 0;
    }
    case lumo_string_t:
        selfree(x);
        return 0;
    case lumo_pointer:
    case lumo_struct:
        for (int64_t k = 0; k < n; ++k) pelreplace(pdata(x), k, nullptr);
        return 0;
    default:
        m_xrc = 3999;
        return 1;
    }
}

int hasmissing(const lumo_matrix* x, int allowempty)
{
    if (x->eltype == lumo_string_t) return 1;
    if (x->rows == 0 || x->cols == 0) return allowempty ? 0 : 1;
    int64_t n = nelem(x);
    if (x->viewkind) {
        for (int64_t k = 0; k < n; ++k)
            if (v_el1(x, k) >= misval) return 1;
        return 0;
    }
    const double* d = static_cast<const double*>(x->data);
    for (int64_t k = 0; k < n; ++k)
        if (d[k] >= misval) return 1;
    return 0;
}
