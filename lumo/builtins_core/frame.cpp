// lumo/builtins_core/frame.cpp: the slots of this folder's built-ins and the result helpers
// every handler shares.
#include "engine/base/poll.h"
#include "lumo/builtins_core/bicore_internal.h"
#include "lumo/builtins_core/builtins_core.h"
#include "lumo/compiler/registry.h"

namespace bicore {

bool breakpoll()
{
    if (!poll_break()) return false;
    m_xrc = 1;
    return true;
}

void finish(int argc, lumo_matrix* result)
{
    if (!result) return;
    for (int k = 0; k < argc; ++k) m_pop();
    m_push(result);   // the arguments' slots are free again, so this cannot overflow
    m_xeqerrid = nullptr;
}

void finishdbl(int argc, double v) { finish(argc, m_mktsmatsto(v)); }

void finishvoid(int argc) { finish(argc, m_mkmat(m_tname, lumo_real, 0, 0)); }

void finishfirst(int argc)
{
    for (int k = 1; k < argc; ++k) m_pop();
    m_xeqerrid = nullptr;
}

}  // namespace bicore

namespace {

// Registry slots; they are part of the compiled-code format.
const lumo_builtin_slot core_slots[] = {
    {1, birows},
    {2, bicols},
    {3, bisizeof},
    {5, biexit},
    {6, bi_error},
    {7, biI},
    {8, biJ},
    {9, birowshape},
    {10, biisreal},
    {11, biisstring},
    {16, biuniform},
    {44, bieltype},
    {45, birowmissing},
    {46, birownonmissing},
    {47, bicolmissing},
    {48, bicolnonmissing},
    {49, birowsum},
    {50, bicolsum},
    {55, bi_makesymmetric},
    {69, biissymmetriconly},
    {72, biiscomplex},
    {73, biepslon},
    {76, biall},
    {77, biany},
    {78, biallof},
    {79, bianyof},
    {83, bilength},
    {103, birowmaxabs},
    {104, bicolmaxabs},
    {105, bi_editmissing},
    {107, bireldif},
    {108, bimreldif},
    {109, biuniformseed},
    {110, bi_transposeonly},
    {113, biJ2},
    {119, bierror},
    {120, bimreldifsym},
    {121, biorgtype},
    {133, bisum},
    {134, biquadrowsum},
    {135, biquadcolsum},
    {136, biquadsum},
    {137, birowminmax},
    {138, bicolminmax},
    {139, biminmax},
    {140, bimissing},
    {141, binonmissing},
    {221, biispointer},
    {231, biswap},
    {236, bi_transpose},
    {237, bi_conj},
    {238, bimindouble},
    {239, bimaxdouble},
    {240, bismallestdouble},
    {288, bi_editvalue},
    {290, bimissingof},
    {295, biissymmetric},
    {296, biisrealvalues},
    {298, bifavorspeed},
    {299, bi_fillmissing},
    {300, bisys_linkcount},
    {301, bimreldifre},
    {302, bidiagonal},
    {359, bicolshape},
    {361, bitrace_AVBV},
    {362, bi_diag},
    {363, bitrace_ABBAV},
    {399, birunningsum},
    {400, bi_runningsum},
    {401, biquadrunningsum},
    {402, bi_quadrunningsum},
    {440, bi_dmatrix_u},
    {441, bi_lmatrix_u},
    {442, bi_kmatrix_u},
    {443, bi_vec_u},
    {444, bi_vech_u},
    {455, bi_replacevalues},
};
const lumo_builtin_registrar core_registration(core_slots);

}  // namespace

// Named by the link (CMakeLists.txt) so that this file, and the registrar above, are taken in.
extern "C" void lumo_builtins_core_link() {}
