// engine/expr/exprint.h: internals shared by the compiler's files (not for other subsystems).
#pragma once
#include <cstdint>

#include "engine/expr/expr.h"

// Operation words the compiler emits by name; the function tables hold the rest.
enum : int {
    op_or = 1, op_and = 2, op_eq = 3, op_ne = 4, op_ge = 5, op_le = 6, op_lt = 7, op_gt = 8,
    op_add = 9, op_sub = 10, op_mul = 11, op_pow = 12, op_div = 13, op_not = 18,
    op_lit = 21, op_sum = 22, op_sadd = 23, op_slit = 35, op_svarsub = 36, op_svar = 37,
    op_neg = 54, op_var = 74, op_varsub = 75, op_n = 76, op_N = 77, op_cons = 84, op_rc = 85,
    op_coef = 91, op_tsvar = 109, op_str2mat = 111, op_matname = 112, op_mneg = 116,
    op_num2mat = 119, op_transpose = 123, op_coljoin = 124, op_rowjoin = 125, op_kron = 126,
    op_dup = 135, op_mstart = 209, op_mnum = 210, op_mstr = 211, op_mend = 212,
};

// Type-stack entries.
constexpr int ty_num = 0, ty_str = 1, ty_mat = 2, ty_none = 128;

// The context of the running compilation (ct points at it while compexp_u runs).
struct compile_context {
    compiled_expression* target;
    int depth;               // entries on the type stack
    int strings;             // string entries
    int matrices;            // matrix entries
    int nest;                // recursion and bracket nesting, bounded so the C++ stack is safe
    unsigned char types[maxnstk];
};
extern compile_context* ct;

// Deepest nesting of the compiler's recursion: no expression that fits in maxpgm words can need more.
constexpr int maxnest = maxpgm;

// Numeric value of a literal text the way the compiler reads numbers; true when it is one.
bool eqnumber(const char* b, const char* e, double* v);
// Compiles a string or value-label literal.
void qstr(const char* b, const char* e);
// Emits a numeric literal.
void eqlit(double v);
// Emits a string literal.
void eqslit(const char* s);

// ---- lookups in other subsystems (stand-ins in pending.cpp until those land) ------------------------
bool ismatrixname(const char* name);
// The scalar store's loaders (engine/matrix): 0 when name is a numeric, or string, scalar;
// report 0 keeps them silent. The text is cut to cap - 1 characters.
int sclrld(const char* name, double* v, int report);
int ssclrld_n(const char* name, char* buf, size_t cap, int report);
bool vallabvalue(const char* label, const char* text, double* v);
void compile_tsvar(const char* name);            // an operator-prefixed variable such as L.x
int cfcn_value(const char* name, double* v, char* s, int* isstr);
int retval_lookup(int kind, const char* name, double* v, char* s);
bool estimates_posted();
bool eprop_text(char* buf);
bool stored_matrix_exists(const char* name);
int esample_var();                               // the hidden estimation-sample variable, 0 when none
