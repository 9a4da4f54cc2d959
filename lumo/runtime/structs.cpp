// lumo/runtime/structs.cpp: structure instances. Calling a compiled structure definition makes
// a matrix of new instances; an instance is a column of pointers, one per member, each member
// made empty by its declared type and holding one reference. The definition's code words
// describe the members (the layout is in the compiler's structs.cpp).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/text.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace {

constexpr int maxnest = 500;   // instances made inside one another

// Compile-time element-type and organisation codes of a type record.
enum { r_transmorphic = 0, r_real, r_string, r_complex, r_numeric, r_pointer, r_struct };
enum { o_matrix = 0, o_scalar, o_vector, o_rowvector, o_colvector, o_void };

const int32_t* codeof(const lumo_function* def) { return static_cast<const int32_t*>(def->data); }

// The definition named name; null with the run-time error set.
lumo_function* rt_findstruct(const char* name)
{
    lumo_function* f = emo_find(name, mo_function_type);
    if (!f) f = m_autoload(name);
    char msg[96];
    if (!f) {
        std::snprintf(msg, sizeof msg, "struct %s not found", name);
        m_custom_xeqerr(3499, msg);
        return nullptr;
    }
    if (!m_isstructdef(f)) {
        std::snprintf(msg, sizeof msg, "%s() not struct definition", name);
        m_custom_xeqerr(3499, msg);
        return nullptr;
    }
    return f;
}

lumo_matrix* mkstruct_u(lumo_function* def, int& nest);

// Member k's matrix, count 0; null with m_xrc set.
lumo_matrix* mkstruct_mbr(lumo_function* def, int k, int& nest)
{
    const int32_t* w = codeof(def);
    int32_t at = w[5 + 3 * k];
    if (at < 0 || at + 6 > def->rows) return m_xrc = 3999, nullptr;
    const int32_t* rec = w + at;
    int el = rec[1], org = rec[2];
    uint64_t r = 0, c = 0;
    switch (org) {
    case o_scalar: r = c = 1; break;
    case o_vector:
    case o_rowvector: r = 1; break;
    case o_colvector: c = 1; break;
    default: break;
    }
    int eltype;
    switch (el) {
    case r_transmorphic:
    case r_real:
    case r_numeric: eltype = lumo_real; break;
    case r_string: eltype = lumo_string_t; break;
    case r_complex: eltype = lumo_complex; break;
    case r_pointer: eltype = lumo_pointer; break;
    case r_struct: eltype = lumo_struct; break;
    default: return m_xrc = 3999, nullptr;
    }
    lumo_function* sub = nullptr;
    if (eltype == lumo_struct && r == 1 && c == 1) {
        if (rec[4] < 0 || rec[4] >= def->rows) return m_xrc = 3999, nullptr;
        char name[33];
        nxccpy(name, reinterpret_cast<const char*>(w + rec[4]), sizeof name);
        sub = rt_findstruct(name);
        if (!sub) return nullptr;
    }
    lumo_matrix* x = m_mkmat(m_tname, eltype, r, c);
    if (!x) return nullptr;
    if (r == 1 && c == 1) {
        if (eltype == lumo_real) rdata(x)[0] = misval;
        if (eltype == lumo_complex) rdata(x)[0] = rdata(x)[1] = misval;
        if (sub) {
            lumo_matrix* inst = mkstruct_u(sub, nest);
            if (!inst) {
                mo_freemat(x);
                return nullptr;
            }
            inst->cnt = 1;
            pdata(x)[0] = inst;
        }
    }
    return x;
}

// A new instance of def, count 0; null with m_xrc set and nothing left behind.
lumo_matrix* mkstruct_u(lumo_function* def, int& nest)
{
    if (++nest > maxnest) {
        --nest;
        return m_xrc = 3304, nullptr;
    }
    const int32_t* w = codeof(def);
    int n = def->rows > 3 ? w[3] : -1;
    if (n < 0 || 4 + 3 * int64_t(n) > def->rows) {
        --nest;
        return m_xrc = 3999, nullptr;
    }
    lumo_matrix* inst = m_mkmat(m_tname, lumo_pointer, uint64_t(n), 1);
    if (!inst) {
        --nest;
        return nullptr;
    }
    for (int k = 0; k < n; ++k) {
        lumo_matrix* mb = mkstruct_mbr(def, k, nest);
        if (!mb) {
            mo_freeptrmat(inst);   // the members made so far go with it
            --nest;
            return nullptr;
        }
        mb->cnt = 1;
        pdata(inst)[k] = mb;
    }
    --nest;
    return inst;
}

// Argument x as a dimension; -1 with the run-time error set.
int64_t intvalueof(lumo_matrix* x)
{
    if (mo_type(x) != mo_matrix_type) return m_xrc = 3102, -1;
    if (x->eltype != lumo_real) return m_xrc = 3253, -1;
    if (x->rows != 1 || x->cols != 1) return m_xrc = 3204, -1;
    double v = isview(x) ? v_el(x, 0, 0) : rdata(x)[0];
    if (v >= misval) return m_xrc = 3300, -1;
    double f = std::floor(v);
    if (f < 0 || f > 2147483647.0) return m_xrc = 3300, -1;
    return int64_t(f);
}

void xeqstruct_u(lumo_function* def, int argc)
{
    if (argc > 2) {
        char msg[80];
        std::snprintf(msg, sizeof msg, "expected 0 to 2 arguments but received %d", argc);
        m_custom_xeqerr(3001, msg);
        return;
    }
    int64_t r = 1, c = 1;
    if (argc == 1) {
        if ((c = intvalueof(m_stak[0])) < 0) return;
    } else if (argc == 2) {
        if ((r = intvalueof(m_stak[-1])) < 0 || (c = intvalueof(m_stak[0])) < 0) return;
    }
    lumo_matrix* x = m_mkmat(m_tname, lumo_struct, uint64_t(r), uint64_t(c));
    if (!x) return;
    for (int64_t k = 0, n = r * c; k < n; ++k) {
        lumo_matrix* inst = m_mkstruct(def);
        if (!inst) {
            mo_freeptrmat(x);
            return;
        }
        inst->cnt = 1;
        pdata(x)[k] = inst;
    }
    for (int i = 0; i < argc; ++i) m_pop();
    if (m_push(x)) mo_freeptrmat(x);
}

}  // namespace

bool m_isstructdef(const lumo_function* f)
{
    return f && mo_type(f) == mo_function_type && int8_t(f->cols) == -1 && f->rows >= 4 &&
           codeof(f)[2] == 139;
}

lumo_matrix* m_mkstruct(lumo_function* def)
{
    int nest = 0;
    return mkstruct_u(def, nest);
}

void m_xeqstruct(lumo_function* def, int argc)
{
    lumo_function* saved = m_rt.function;
    m_rt.function = def;
    xeqstruct_u(def, argc);
    if (m_xrc) {
        if (m_xrc_first == 0) m_xrc_first = m_xrc;
        m_xeqerrstd();
        for (int i = 0; i < argc; ++i) m_pop();
    }
    m_rt.function = saved;
}
