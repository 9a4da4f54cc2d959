// engine/expr/pending.cpp: stand-ins for routines of other issues that have not landed.
// Each answers missing (or the empty string) until its real body replaces it.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/data/data.h"
#include "engine/expr/exprint.h"
#include "engine/expr/plugboard.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"

// ---- random numbers --------------------------------------------------------------------------------

// ---- strings and lists -------------------------------------------------------------------------------
double replayfcn() { return misval; }

// ---- services of other subsystems ------------------------------------------------------------------
// Replaced by opserset and opstrserset of the serset store.
double xeq_serset(double, double) { return misval; }
void xeq_strserset(char* out, double, double) { out[0] = '\0'; }
// Replaced by cls_runcmd_as_double_fcn and cls_runcmd_as_str_fcn of the class system.
double xeq_cls(const char*) { return misval; }
void xeq_scls(char* s) { s[0] = '\0'; }

// ---- lookups of the compiler ------------------------------------------------------------------------
// Replaced by ismatrixname of the matrix expression machinery.
bool ismatrixname(const char*) { return false; }
// Replaced by the estimation framework's posting: e(properties).
bool eprop_text(char*) { return false; }

// ---- matrix evaluation (replaced by the matrix expression machinery) ------------------------------------
int xeqmatop(int op, const int16_t*, xeq_stacks* s)
{
    // Keeps the stacks in the shape the compiler planned, with missing values and empty names.
    auto pushm = [&]() { s->m[++s->mt][0] = '\0'; };
    switch (op) {
    case op_matname: case op_ematrix: case op_rmatrix: case op_returnmatrix: pushm(); return 1;
    case op_str2mat: --s->st; pushm(); return 0;
    case op_trace: case op_det: case op_diag0cnt: case op_matmissing: case op_issym: case op_rowsof:
    case op_colsof:
        --s->mt; s->n[++s->nt] = misval; return 0;
    case op_mreldif: s->mt -= 2; s->n[++s->nt] = misval; return 0;
    case op_rownumb: case op_colnumb: --s->mt; --s->st; s->n[++s->nt] = misval; return 0;
    case op_el: --s->mt; s->nt -= 2; s->n[++s->nt] = misval; return 0;
    case op_subel: --s->mt; s->nt -= 4; s->n[++s->nt] = misval; return 0;
    case op_submat: s->nt -= 4; return 0;
    case op_subnames: --s->mt; --s->st; s->n[++s->nt] = misval; s->n[++s->nt] = misval; return 1;
    case op_subname: --s->mt; --s->st; s->n[++s->nt] = misval; return 1;
    case op_I: --s->nt; pushm(); return 0;
    case op_J: s->nt -= 3; pushm(); return 0;
    case op_matuniform: s->nt -= 2; pushm(); return 0;
    case op_num2mat: --s->nt; pushm(); return 0;
    case op_maddnum: --s->nt; return 0;
    case op_madd: case op_mmul: case op_coljoin: case op_rowjoin: case op_kron: case op_hadamard:
        --s->mt; return 0;
    case op_mmulnum: case op_mdivnum: case op_sweep: --s->nt; return 0;
    default: return 0;     // matrix-to-matrix operations of one operand, no-ops, unknown words
    }
}
