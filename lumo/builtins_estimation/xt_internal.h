// lumo/builtins_estimation/xt_internal.h: what the random-effects GLM and dynamic-panel
// built-ins share inside this folder: the argument checks spelled as a short code, safe integer
// reads of row and column numbers, the block product of the dynamic-panel family, and the
// handlers that xtslots.cpp installs by slot.
#pragma once
#include <cstdint>
#include <span>

#include "lumo/builtins_core/biframe.h"
#include "lumo/compiler/registry.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

namespace xt {

using bicore::fail;

// Checks x against a requirement code, one letter per test, in the order written:
//   m matrix (3102)      a array: a matrix (3102) that is not a view (3103)
//   r real (3253)        s string (3254)         p pointer (3257)
//   1 scalar (3204)      v vector (3201)         R row vector (3202)
//   C column vector (3203)                       q square (3205)
// True, with m_xrc set, at the first failed test.
bool bad(const lumo_matrix* x, const char* req);

// A real's value truncated toward zero; missing and values beyond +-2^60 become a number far
// outside every size, so the range checks that follow reject them, and sums of a few such
// numbers cannot overflow.
constexpr int64_t far = int64_t(1) << 60;
inline int64_t ti(double v)
{
    if (v >= 0x1p60) return far;
    if (v <= -0x1p60 || v != v) return -far;
    return static_cast<int64_t>(v);
}
// The first element of a real 1 x 1, array or view, truncated.
inline int64_t tfirst(const lumo_matrix* x) { return ti(bicore::first(x)); }

// Element (i, j) of a real, from 0, array or view.
inline double rel(const lumo_matrix* x, int64_t i, int64_t j)
{
    return isview(x) ? v_el(x, i, j) : static_cast<const double*>(x->data)[i * x->cols + j];
}

// The text of a string scalar ("" for a null element).
const char* stext(lumo_matrix* x);

// Re-shapes x to a real r x c array; zero fills it. True (m_xrc 3900) when it cannot be had.
bool remake0(lumo_matrix* x, int64_t r, int64_t c);
bool remake(lumo_matrix* x, int64_t r, int64_t c);   // contents left as the re-shape leaves them

// The block product: C[rc + x, cc + y] += sum_z op(A)[x, z] op(B)[z, y] over an nr x nc
// result with inner dimension n, all positions from 0 and already inside their matrices.
// op(A)[x, z] is A[ra + x, ca + z], or A[ra + z, ca + x] with ta; op(B)[z, y] is
// B[rb + z, cb + y], or B[rb + y, cb + z] with tb. Terms whose A element is exactly 0 are
// skipped; every C element adds its terms in increasing z.
struct block {
    const double* p;
    int64_t ld;   // row length
    int64_t r, c;
};
void inmult(block A, bool ta, block B, bool tb, double* C, int64_t ldc, int64_t nr, int64_t nc, int64_t n);

// Adds sum over rows first..last (from 0) of w[row] X[row, .] into out[0 .. cols(X) - 1].
void wsum(const double* X, int64_t ldx, int64_t ncols, const double* w, int64_t first, int64_t last, double* out);

}  // namespace xt

// ---- the handlers (the built-in protocol; xtslots.cpp installs them) -------------------------
void bii_xtgm_get_G(int argc);
void bii_xtgm_update_Zgamma(int argc);
void bii_xtgm_get_gamma(int argc);
void bii_xtgm_increment_index(int argc);
void bii_xtgm_get_mu_and_V(int argc);
void bi_2x2(int argc);
void bii_xtgm_bbsetup(int argc);
void bii_xtgm_setZaugZb(int argc);
void bii_xtgm_finishZaug(int argc);
void bii_xtgm_cpyin(int argc);

void bi_xtdpd_getpinfoi(int argc);
void bi_xtdpd_update_tinfoi(int argc);
void bi_xtdpd_mkzlev_infoi(int argc);
void bi_xtdpd_mkzi(int argc);
void bi_xtdpd_inmult3i(int argc);
void bi_xtdpd_inmult4i(int argc);
void bi_xtdpd_level_mka2i(int argc);
void bi_xtdpd_glsaccum3i(int argc);
void bi_xtdpd_mka3ji(int argc);
void bi_xtdpd_mka3j_zL0i(int argc);
void bi_xtdpd_mka3j_sysi(int argc);

// The panel built-ins' registry slots (xtslots.cpp), added with the folder's own (frame.cpp).
std::span<const lumo_builtin_slot> xt_builtin_slots();
