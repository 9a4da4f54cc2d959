// lumo/compiler/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "lumo/compiler/compiler.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"

// The least lumo_clear until the utility commands land: at the command prompt (depth 0) every
// matrix and every function that is not private to an ado program goes; deeper, only functions
// nothing else refers to. Then this depth's file handles close and the caches empty.
int lumo_clear()
{
    if (*skipblnk(wheretok())) return error(198);
    for (lumo_function* f = mo_nextfcn(nullptr); f;) {
        lumo_function* next = mo_nextfcn(f);
        if (!f->adoprivate && (lumo_xeq_depth == 0 || f->cnt == 1)) mo_freefcn(f);
        f = next;
    }
    if (lumo_xeq_depth == 0) {
        for (lumo_matrix* x = mo_nextmat(nullptr); x;) {
            lumo_matrix* next = mo_nextmat(x);
            mo_freemat_force(x);
            x = next;
        }
    }
    m_rtfidx_reset();
    mo_reinit();
    return 0;
}
int lumo_describe() { return not_yet_implemented("lumo_describe"); }
int lumo_drop() { return not_yet_implemented("lumo_drop"); }
int lumo_llib() { return not_yet_implemented("lumo_llib"); }
int lumo_memory() { return not_yet_implemented("lumo_memory"); }
int lumo_losave() { return not_yet_implemented("lumo_losave"); }
int lumo_rename() { return not_yet_implemented("lumo_rename"); }
int lumo_which() { return not_yet_implemented("lumo_which"); }
