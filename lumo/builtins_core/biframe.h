// lumo/builtins_core/biframe.h: what the handlers of every built-in folder share: the argument
// checks in the order every handler applies them, the index-argument reader, and the ways a
// handler hands its result back.
//
// Every check returns true when it fails, with m_xrc set; the handler then returns at once and
// leaves its arguments on the stack for the interpreter to release.
#pragma once
#include <cstdint>

#include "engine/base/codes.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace bicore {

// Argument k (0-based, the first deepest) of a built-in called with argc arguments.
inline lumo_matrix* arg(int argc, int k) { return m_stak[k + 1 - argc]; }

inline bool fail(int code)
{
    m_xrc = code;
    return true;
}

// ---- the checks, by code ------------------------------------------------------------------------
inline bool notmat(const lumo_matrix* x) { return mo_type(x) != mo_matrix_type && fail(3102); }
inline bool aview(const lumo_matrix* x) { return isview(x) && fail(3103); }
inline bool notnumeric(const lumo_matrix* x)   // 3251: real or complex required
{
    return x->eltype != lumo_real && x->eltype != lumo_complex && fail(3251);
}
inline bool notrealx(const lumo_matrix* x) { return x->eltype != lumo_real && fail(3253); }
inline bool notstring(const lumo_matrix* x) { return x->eltype != lumo_string_t && fail(3254); }
inline bool notrealorstr(const lumo_matrix* x)   // 3255
{
    return x->eltype != lumo_real && x->eltype != lumo_string_t && fail(3255);
}
inline bool not1x1(const lumo_matrix* x) { return (x->rows != 1 || x->cols != 1) && fail(3204); }
inline bool notsquare(const lumo_matrix* x) { return x->rows != x->cols && fail(3205); }

// The first element of a real x, read through the view when it is one.
inline double first(const lumo_matrix* x) { return isview(x) ? v_el1(x, 0) : static_cast<const double*>(x->data)[0]; }
// Element k (row-major) of a real x, array or view.
inline double relem(const lumo_matrix* x, int64_t k)
{
    return isview(x) ? v_el1(x, k) : static_cast<const double*>(x->data)[k];
}

// The index rule: a value not missing, from 0 to 2147483647, truncated toward zero; else 3300.
inline bool badindex(double v, int64_t* out)
{
    if (!(v >= 0 && v <= 2147483647.0)) return fail(3300);   // missing values are above the range
    *out = static_cast<int64_t>(v);
    return false;
}
// x's value (a real 1 x 1 already checked) by the index rule.
inline bool getidx0(const lumo_matrix* x, int64_t* out) { return badindex(first(x), out); }
// The whole check of an index argument: matrix 3102, array 3103, real 3253, 1 x 1 3204, value 3300.
inline bool idxarg(const lumo_matrix* x, int64_t* out)
{
    return notmat(x) || aview(x) || notrealx(x) || not1x1(x) || getidx0(x, out);
}

// One Break poll (the protocol's step 2): true, with m_xrc set to 1, when the handler must stop.
bool breakpoll();

// ---- results --------------------------------------------------------------------------------------
// Releases the argc arguments, pushes result (a temporary; null: its maker reported the failure,
// nothing changes) in their place and clears m_xeqerrid.
void finish(int argc, lumo_matrix* result);
// As finish with a new real 1 x 1 holding v.
void finishdbl(int argc, double v);
// Releases the arguments and leaves void.
void finishvoid(int argc);
// Releases every argument but the first, which stays as the result.
void finishfirst(int argc);

// Owns a temporary until it is handed to the stack: a failing handler frees it on the way out.
struct tmp_guard {
    lumo_matrix* x = nullptr;
    tmp_guard() = default;
    explicit tmp_guard(lumo_matrix* m) : x(m) {}
    tmp_guard(const tmp_guard&) = delete;
    tmp_guard& operator=(const tmp_guard&) = delete;
    ~tmp_guard()
    {
        if (x && x->cnt <= 0) mo_free(x);
    }
    lumo_matrix* release()
    {
        lumo_matrix* r = x;
        x = nullptr;
        return r;
    }
};

// A handler's error name, set on entry.
inline void enter(const char* errid) { m_xeqerrid = errid; }

}  // namespace bicore
