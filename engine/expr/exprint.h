// engine/expr/exprint.h: internals shared by the compiler's files (not for other subsystems).
#pragma once
#include <cstdint>

#include "engine/expr/expr.h"
#include "engine/expr/opcodes.h"

// Type-stack entries.
constexpr int ty_num = 0, ty_str = 1, ty_mat = 2, ty_none = 128;

// The context of the running compilation (ct points at it while compexp_u runs).
struct compile_context {
    compiled_expression* target;
    int depth;               // entries on the type stack
    int strings;             // string entries
    int matrices;            // matrix entries
    int nest;                // recursion and bracket nesting, bounded so the C++ stack is safe
    unsigned char estmat;    // e(b) (1) or e(V) (2) copied where matrix operations are not allowed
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

// While set, a name that is nothing else compiles as a matrix name (the arguments of the
// functions that give missing for an absent matrix).
extern bool barematnames;
struct barematnames_scope {
    bool saved = barematnames;
    barematnames_scope() { barematnames = true; }
    ~barematnames_scope() { barematnames = saved; }
};

// ---- lookups in other subsystems (stand-ins in pending.cpp until those land) ------------------------
bool ismatrixname(const char* name);
// The scalar store's loaders (engine/matrix): 0 when name is a numeric, or string, scalar;
// report 0 keeps them silent. The text is cut to cap - 1 characters.
int sclrld(const char* name, double* v, int report);
int ssclrld_n(const char* name, char* buf, size_t cap, int report);
bool vallabvalue(const char* label, const char* text, double* v);
void compile_tsvar(const char* name);            // an operator-prefixed variable such as L.x
int cfcn_value(const char* name, double* v, char* s, int* isstr);
bool estimates_posted();
bool eprop_text(char* buf);
bool stored_matrix_exists(const char* name);
int esample_var();                               // the hidden estimation-sample variable, 0 when none
