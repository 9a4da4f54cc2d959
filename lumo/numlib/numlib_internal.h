// lumo/numlib/numlib_internal.h: what the wrappers of this folder share: reading parameter
// matrices off the value stack and handing the result back.
#pragma once
#include <cstdint>

#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace numlib {

// Argument k (0-based, the first deepest) of a built-in called with argc arguments.
inline lumo_matrix* arg(int argc, int k) { return m_stak[k + 1 - argc]; }

// Element (i, j) of a real matrix, read through the view when it is one.
inline double el(const lumo_matrix* x, int64_t i, int64_t j)
{
    if (isview(x)) return v_el(x, i, j);
    return static_cast<const double*>(x->data)[i * x->cols + j];
}

// A parameter matrix must hold reals (3253) and be a matrix, not a function (3102). True when
// it fails, with m_xrc set.
bool badparam(const lumo_matrix* x);

// Prints one line at the error level and flushes it.
void errline(const char* text);

// Releases the argc arguments and leaves result (a temporary) in their place.
void replace_args(int argc, lumo_matrix* result);

// Owns a temporary result until it is handed to the stack.
struct result_guard {
    lumo_matrix* x;
    ~result_guard()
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

// One Break poll of a fill loop: true (m_xrc set to the Break status) when it must stop.
bool breakpoll();

}  // namespace numlib
