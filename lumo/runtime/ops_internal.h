// lumo/runtime/ops_internal.h: small helpers shared by the operator files of lumo/runtime only.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

// ---- operator handlers (opcodes of the machine; outside this folder only vm.cpp's table names
// them, so that the compiler's opcode names stay unambiguous) ----------------------------------
// Whole-object comparisons (compare.cpp): a real 1 x 1 truth replaces both operands and is kept in
// m_condflag. == and != never fail on types or shapes; the orderings want equal shapes (3200)
// and comparable types (3250; two pointers or structs 3012).
void opee();
void opne();
void opge();
void ople();
void opgt();
void oplt();
// & and | of two 1 x 1 operands (3204), real, pointer or structure (3250); m_condflag unchanged.
void opand();
void opor();
// The colon operators (colon.cpp): elementwise over c-conformable operands (3200); the type
// rules by operator are in the file. A matrix replaces both operands.
int setcase(const lumo_matrix* a, const lumo_matrix* b, int64_t* rows, int64_t* cols);
void opcadd();
void opcsub();
void opcmult();
void opcdiv();
void opcpower();
void opcee();
void opcne();
void opcgt();
void opcge();
void opclt();
void opcle();
void opcand();
void opcor();
// Products, division and power (mult.cpp): the operator's text names it in an error line.
void opmult();
void opdmult();
void opdiv();
void oppower();
// Transpose, not, minus, range subscripts, a..b, a::b and the pointer cast (unary.cpp).
void optrans();
void opnot();
void opneg();
void oprsubscr();
void oprstosmat();
void oprstosmatp();
void oprsstosmat();
void oprowto();
void opcolto();
void opcastp();
// List subscripts (subscr.cpp); fillinidx builds the 0-based index list of a list object
// selecting among n: the count, 0 for an empty list, -1 with 3301; *all = 1 for a missing scalar.
int fillinidx(int32_t* idx, int* all, lumo_matrix* list, int64_t n);
void oplsubscr();
void oplsubscr1();
void oplstosmat1();
void oplstosmat1p();
void oplstosmat2();
void oplstosmat2p();
void oplsstosmat1();
void oplsstosmat2();

namespace opsx {

inline bool ismat(const lumo_matrix* x) { return mo_type(x) == mo_matrix_type; }
// Only the value stack holds it and it is an array: it may be overwritten as the result.
inline bool unshared(const lumo_matrix* x) { return x->cnt == 1 && !isview(x); }
inline bool isscalar(const lumo_matrix* x) { return x->rows == 1 && x->cols == 1; }
inline bool isnumeric(const lumo_matrix* x) { return x->eltype == lumo_real || x->eltype == lumo_complex; }
inline bool isptrlike(const lumo_matrix* x) { return x->eltype == lumo_pointer || x->eltype == lumo_struct; }
// An infinity or a NaN becomes the system missing value.
inline double guard(double v) { return std::isfinite(v) ? v : misval; }

// One Break poll of an operator: true (status 1 set) when the operation must stop.
inline bool opbreak()
{
    if (!poll_break()) return false;
    m_xrc = 1;
    return true;
}

// Element (i, j) of a real array or view.
inline double relof(const lumo_matrix* x, int64_t i, int64_t j)
{
    return isview(x) ? v_el(x, i, j) : static_cast<const double*>(x->data)[i * x->cols + j];
}
// Element k (row-major) of a real array or view.
inline double relof1(const lumo_matrix* x, int64_t k)
{
    return isview(x) ? v_el1(x, k) : static_cast<const double*>(x->data)[k];
}

// A string element read for comparison: an array's own record, or a view's text copied into
// the buffer with its length word.
struct strel_buf {
    alignas(4) char buf[4 + 256];
    const lumo_string* get(const lumo_matrix* x, int64_t k)
    {
        if (!isview(x)) return static_cast<lumo_string* const*>(x->data)[k];
        lumo_string* s = reinterpret_cast<lumo_string*>(buf);
        v_exsel1(x, k, s);
        return s;
    }
};

}  // namespace opsx
