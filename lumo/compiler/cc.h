// lumo/compiler/cc.h: the compilers of this folder, one to another (only this folder includes
// it): the expression compiler, the operand type rules, the statement compilers and the
// compilation driver. Every failure prints its message and throws cc_error (tokenizer.h);
// cc_compile (compiler.h) turns that into 1.
#pragma once
#include <cstdint>
#include <string>

#include "lumo/compiler/compiler.h"

// ---- the compilation driver (driver.cpp) ----------------------------------------------------
void cc_istmt();
void cc_function();
void m_tokenis_valid_function_name();
void cc_farglist();
bool isstructdef();
void insert_argument_processing();
void insert_stack_initilization(bool isfcn);
bool add_structure_scalar_functions();
void insert_call_structure_scalar_functions();
void mop_add_mopalc(int sym);
void mop_add_mopolc(int sym);
void mop_add_mopextern(int sym);
void function_warning_messages();
void mention_usedbeforeset();
void mention_unused();
void epipgm();
void freepgm();
int cc_stofunc();
lumo_matrix* m_mkfcn(bool privok, const char* name, int nwords, int eltype, int org, const int32_t* code);
// One Break poll of the compiler: counts toward the event poll, leaves on Break.
void cc_poll();
// Prints msg at the error level and abandons the compilation.
[[noreturn]] void cc_fail(const std::string& msg);

// ---- structures (structs.cpp) ----------------------------------------------------------------
// struct name { declarations } at the tokenizer (on `struct`): the definition's code words.
void cc_structdef();
void cc_structdef_declare();
// The definition named name, loaded or autoloaded; else the compilation is abandoned.
lumo_matrix* ce_findstructfcn(const char* name);
// Member member of structure sname: its number, and its type rebuilt in the current type table
// (*tidx); an unknown member abandons the compilation.
int ce_structlookup(const char* sname, const char* member, int* tidx);
int findmbrname(const lumo_matrix* def, const char* member);
int sptidxof(const lumo_matrix* def, int member, int c);

// ---- the peephole optimizer (optimize.cpp) --------------------------------------------------
// Rewrites the current unit's code in place (tags resolved, literals not yet placed).
void cc_optimize();
int nxtopadr(int at);
int unxtopadr(int at);
// Removes the words [from, to): 1 (nothing done) when not forced and a jump lands there. The
// words are marked dead; the optimizer's walk squeezes them out when it ends.
int fold(int from, int to, bool forced);
// Moves the words [start, end) to stand before the word at target.
void movecode(int start, int end, int target);

// ---- statements (stmt.cpp) ------------------------------------------------------------------
void cc_stmt();
void addlinenum();
int getlibnum(double v);

// ---- expressions (expr.cpp) -----------------------------------------------------------------
// Compiles tokens up to term (consumed); 1 when the expression is an assignment.
int cc_expr(int term);

// ---- operand type rules (typerules.cpp) -----------------------------------------------------
int cc_iseltype();
int cc_isorgtype();
bool cc_istype();
int match_type();
int match_ptrtype();
void op_tyassert(int eltype, int org);
void op_tyassert_tidx(int tidx);
const char* elwordofel(int eltype);
const char* elwordoftidx(int tidx);
bool isnumericlike(int t);
bool isreallike(int t);
bool isstringlike(int t);
bool islogicallike(int t);
bool ispointerlike(int t);
void numericlike(const char* op, int t);
void reallike(const char* op, int t);
void structlike(const char* op, int t);
int pointerlike(const char* op, int t, bool strict);
int reeltype(int t, int eltype);
[[noreturn]] void abort_typemismatchstr(const char* op, int found, const char* expected);
[[noreturn]] void abort_typemismatchel(const char* op, int found, int expected_el);
[[noreturn]] void abort_typemismatch(const char* op, int found, int expected);
[[noreturn]] void abort_optypemismatch(const char* op, int left, int right);
// The rules of two operands read the two top entries of the type stack.
enum osc_rule { osc_none, osc_equality, osc_real, osc_logical, osc_cmp, osc_plus, osc_minus, osc_mult,
                osc_kron, osc_flexible };
int osc_apply(osc_rule rule, const char* op, int left, int right);
int osc_assignment(int target, int value);
// Writes a VEML paragraph at the error level in its colour.
void cc_paragraph(const std::string& body);
