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
// retval_lookup (0 none, 1 number, 2 string, 3 matrix, 4 other) stands in the stored results'
// pending.cpp until gretval_find replaces it.
// Replaced by the estimation framework: whether results are posted, e(properties), _b and VCE.
bool estimates_posted() { return false; }
bool eprop_text(char*) { return false; }
bool stored_matrix_exists(const char*) { return false; }

// ---- matrix evaluation (replaced by the matrix expression machinery) ------------------------------------
int xeqmatop(int op, const int16_t*, xeq_stacks* s)
{
    // Keeps the stacks in the shape the compiler planned, with missing values and empty names.
    auto pushm = [&]() { s->m[++s->mt][0] = '\0'; };
    switch (op) {
    case 112: case 143: case 144: case 145: pushm(); return 1;
    case 111: --s->st; pushm(); return 0;
    case 44: case 45: case 52: case 208: case 229: case 47: case 48:
        --s->mt; s->n[++s->nt] = misval; return 0;
    case 46: s->mt -= 2; s->n[++s->nt] = misval; return 0;
    case 49: case 50: --s->mt; --s->st; s->n[++s->nt] = misval; return 0;
    case 139: --s->mt; s->nt -= 2; s->n[++s->nt] = misval; return 0;
    case 51: --s->mt; s->nt -= 4; s->n[++s->nt] = misval; return 0;
    case 138: s->nt -= 4; return 0;
    case 136: --s->mt; --s->st; s->n[++s->nt] = misval; s->n[++s->nt] = misval; return 1;
    case 137: --s->mt; --s->st; s->n[++s->nt] = misval; return 1;
    case 113: --s->nt; pushm(); return 0;
    case 114: s->nt -= 3; pushm(); return 0;
    case 115: s->nt -= 2; pushm(); return 0;
    case 119: --s->nt; pushm(); return 0;
    case 117: --s->nt; return 0;
    case 118: case 120: case 124: case 125: case 126: case 206: --s->mt; return 0;
    case 122: case 121: case 133: --s->nt; return 0;
    default: return 0;     // matrix-to-matrix operations of one operand, no-ops, unknown words
    }
}

// Replaced by sysfindvar(esamplename) once estimation results can be posted.
int esample_var() { return 0; }
